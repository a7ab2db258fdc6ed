#include "providers/clients_provider.h"

#include "providers/session_services.h"

namespace quorvane {

const Provider<ClientsNotifier> clientsProvider{
    providerNames::clients,
    [](Registry &registry) { return std::make_unique<ClientsNotifier>(apiServiceFor(registry.platform())); }};

namespace {

// The answer keeps the query this request sent, so that it is labelled with
// that one and not with whatever the holder shows when it lands.
QCoro::Task<ClientsPage> readClients(ApiService api, QString query)
{
    QCoro::Task<QList<Client>> request = api.getClients(query);
    QList<Client> clients = co_await std::move(request);
    co_return ClientsPage{std::move(query), std::move(clients)};
}

RemoteNotifier<ClientsState, ClientsPage>::BoundFetch listFor(QString query)
{
    return [query = std::move(query)](const ApiService &service) { return readClients(service, query); };
}

} // namespace

ClientsNotifier::ClientsNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return readClients(service, QString()); })
{
}

QCoro::Task<void> ClientsNotifier::load()
{
    // Unfiltered whatever the last search asked for.
    return RemoteNotifier::load(listFor(QString()));
}

QCoro::Task<void> ClientsNotifier::search(QString query)
{
    return RemoteNotifier::refresh(listFor(query.trimmed()));
}

QCoro::Task<void> ClientsNotifier::refresh()
{
    return RemoteNotifier::refresh(listFor(state().searchQuery));
}

QCoro::Task<Attempted<QString>> ClientsNotifier::addClientPageAddress()
{
    if (busyCount(&ClientsState::openingAddClientPage) > 0)
        co_return Attempted<QString>{};
    auto running = busy(&ClientsState::openingAddClientPage);
    auto asking = attemptValue(api(), [](const ApiService &service) {
        return service.getAutoLoginUrl(QStringLiteral("add-client"));
    });
    co_return co_await std::move(asking);
}

ClientsState ClientsNotifier::loadedState(const ClientsState &, ClientsPage page) const
{
    return ClientsState{LoadingStatus::loaded, std::move(page.clients), std::nullopt, std::move(page.query)};
}

} // namespace quorvane
