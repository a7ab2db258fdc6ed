/*
 * Builds the clients list holder. At creation it seeds its state from the offline cache's
 * "clients" section when that section reads, then fetches pages of clients from the backend, each
 * labelled with the query it was sent with. Load fetches the unfiltered list, while search and
 * refresh fetch a filtered one, and keepAnswer writes only unfiltered pages back to the cache.
 * While a kept list is shown, loading and failure leave it in place. Opening the add-client page
 * address and exporting to CSV each refuse to start while another of their kind is running.
 */
#include "providers/clients_provider.h"

#include "models/record_list.h"
#include "providers/offline_provider.h"
#include "providers/session_services.h"
#include "services/csv_tables.h"

#include <QDate>

#include <nlohmann/json.hpp>

namespace quorvane {

namespace {

std::optional<QList<Client>> cachedList(const nlohmann::json *kept)
{
    // A missing section, a non-object section or a "clients" list that fails to read all count as
    // no cache, so the holder starts from its plain initial state.
    if (!kept || !kept->is_object())
        return std::nullopt;
    try {
        return readRecordList<Client>(*kept, {"clients"}, ListPresence::Required);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::unique_ptr<ClientsNotifier> createClients(Registry &registry)
{
    const OfflineNotifier &offline = registry.read(offlineProvider);
    std::optional<QList<Client>> cached = cachedList(offline.cached(ClientsNotifier::cacheSection));
    // The time is asked for only when the list read; an invalid QDateTime means "nothing kept",
    // which loadingState and failedState test through cachedAt.isValid().
    const QDateTime at = cached ? offline.cachedAt(ClientsNotifier::cacheSection) : QDateTime();
    return std::make_unique<ClientsNotifier>(apiServiceFor(registry.platform()), std::move(cached), at);
}

} // namespace

const Provider<ClientsNotifier> clientsProvider{providerNames::clients, &createClients};

// The answer keeps the query this request sent, so that it is labelled with
// that one and not with whatever the holder shows when it lands.
QCoro::Task<ClientsPage> readClientsPage(ApiService api, QString query)
{
    QCoro::Task<QList<Client>> request = api.getClients(query);
    QList<Client> clients = co_await std::move(request);
    co_return ClientsPage{std::move(query), std::move(clients)};
}

namespace {

RemoteNotifier<ClientsState, ClientsPage>::BoundFetch listFor(QString query)
{
    return [query = std::move(query)](const ApiService &service) { return readClientsPage(service, query); };
}

} // namespace

ClientsNotifier::ClientsNotifier(ApiService api, std::optional<QList<Client>> cached, QDateTime cachedAt)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return readClientsPage(service, QString()); })
{
    // Publishing a loaded state here lets the first screen show the kept list before any request
    // answers.
    if (cached) {
        ClientsState start;
        start.status = LoadingStatus::loaded;
        start.clients = std::move(*cached);
        start.cachedAt = std::move(cachedAt);
        publish(std::move(start));
    }
}

QCoro::Task<void> ClientsNotifier::load()
{
    // Unfiltered whatever the last search asked for.
    return RemoteNotifier::load(listFor(QString()));
}

QCoro::Task<void> ClientsNotifier::search(QString query)
{
    // The query is trimmed, so " abc " and "abc" send the same request and label the page alike.
    return RemoteNotifier::refresh(listFor(query.trimmed()));
}

QCoro::Task<void> ClientsNotifier::refresh()
{
    // Repeats the search shown now; an empty searchQuery reads the full list.
    return RemoteNotifier::refresh(listFor(state().searchQuery));
}

QCoro::Task<Attempted<QString>> ClientsNotifier::addClientPageAddress()
{
    // A repeated request while one runs gets an empty Attempted: no value and an empty failure
    // text, so the caller can tell it apart from a real failure.
    if (busyCount(&ClientsState::openingAddClientPage) > 0)
        co_return Attempted<QString>{};
    auto running = busy(&ClientsState::openingAddClientPage);
    auto asking = attemptValue(api(), [](const ApiService &service) {
        return service.getAutoLoginUrl(QStringLiteral("add-client"));
    });
    co_return co_await std::move(asking);
}

ClientsState ClientsNotifier::loadingState(const ClientsState &current) const
{
    // The kept list stays while the fresh one is read: no spinner flash.
    if (current.cachedAt.isValid())
        return current;
    return RemoteNotifier::loadingState(current);
}

QCoro::Task<ExportOutcome> ClientsNotifier::exportCsv(QString path)
{
    // A second export while one runs returns a default ExportOutcome and writes nothing.
    if (busyCount(&ClientsState::exporting) > 0)
        co_return ExportOutcome{};
    auto running = busy(&ClientsState::exporting);
    // Copied before the await, so the file matches the list the user asked to export even if a
    // search changes the query meanwhile.
    const QString query = state().searchQuery;
    auto reading = attemptValue(api(), [query](const ApiService &service) { return service.getAllClients(query); });
    const Attempted<QList<Client>> clients = co_await std::move(reading);
    if (!clients.succeeded())
        co_return ExportOutcome{ExportOutcome::Kind::failed, clients.failure, path, 0};
    // The file is the user's whether or not the holder still stands.
    const CsvWriter csv = clientsCsv(*clients.value);
    if (const std::optional<QString> failure = csv.save(path))
        co_return ExportOutcome{ExportOutcome::Kind::failed, *failure, path, 0};
    co_return ExportOutcome{ExportOutcome::Kind::written, {}, path, csv.rowCount()};
}

QString ClientsNotifier::exportFileName()
{
    return quorvane::exportFileName(QStringLiteral("clients"), QDate::currentDate());
}

ClientsState ClientsNotifier::loadedState(const ClientsState &, ClientsPage page) const
{
    // The state is rebuilt from the page, so any earlier error is dropped and the shown query
    // becomes the one this page was read for.
    return ClientsState{LoadingStatus::loaded, std::move(page.clients), std::nullopt, std::move(page.query), false, {}};
}

ClientsState ClientsNotifier::failedState(const ClientsState &current, const QString &error, bool wasRefresh) const
{
    // Offline: the kept list is what there is; the offline bar says how old it is.
    if (current.cachedAt.isValid())
        return current;
    return RemoteNotifier::failedState(current, error, wasRefresh);
}

void ClientsNotifier::keepAnswer(const ClientsPage &page)
{
    // A filtered result would otherwise overwrite the full list that a later offline start reads.
    if (!page.query.isEmpty())
        return;
    nlohmann::json clients = nlohmann::json::array();
    for (const Client &client : page.clients)
        clients.push_back(client.toJson());
    // The same {"clients": [...]} shape that cachedList reads back.
    Registry::instance().read(offlineProvider).keep(cacheSection, nlohmann::json{{"clients", std::move(clients)}});
}

} // namespace quorvane
