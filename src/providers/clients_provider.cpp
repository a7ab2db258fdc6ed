#include "providers/clients_provider.h"

#include "providers/session_services.h"

#include <exception>

namespace quorvane {

const Provider<ClientsNotifier> clientsProvider{
    providerNames::clients,
    [](Registry &registry) { return std::make_unique<ClientsNotifier>(apiServiceFor(registry.platform())); }};

ClientsNotifier::ClientsNotifier(ApiService api)
    // The base's own read is the whole list; this holder runs every read itself so
    // that each one knows the query it sent.
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getClients(); })
{
}

QCoro::Task<void> ClientsNotifier::load()
{
    const quint64 request = ++m_request;
    setState(loadingState(state()));
    return fetch(QPointer<ClientsNotifier>(this), api(), QString(), request);
}

QCoro::Task<void> ClientsNotifier::search(QString query)
{
    return fetch(QPointer<ClientsNotifier>(this), api(), query.trimmed(), ++m_request);
}

QCoro::Task<void> ClientsNotifier::refresh()
{
    return fetch(QPointer<ClientsNotifier>(this), api(), state().searchQuery, ++m_request);
}

ClientsState ClientsNotifier::loadedState(const ClientsState &, QList<Client> clients) const
{
    // Only the base's own read lands here, and it asks for the whole list.
    return ClientsState{LoadingStatus::loaded, std::move(clients), std::nullopt, QString()};
}

QCoro::Task<void> ClientsNotifier::fetch(QPointer<ClientsNotifier> self, ApiService api, QString query,
                                         quint64 request)
{
    // A read the base may have started is older than this one.
    self->supersedeReads();
    std::optional<QList<Client>> clients;
    QString failure;
    try {
        clients.emplace(co_await api.getClients(query));
    } catch (const std::exception &error) {
        failure = errorText(error);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || self->m_request != request)
        co_return;
    if (clients)
        self->publish(ClientsState{LoadingStatus::loaded, std::move(*clients), std::nullopt, query});
    else
        self->publish(self->failedState(self->state(), failure, true));
}

} // namespace quorvane
