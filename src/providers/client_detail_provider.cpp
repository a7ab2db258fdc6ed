#include "providers/client_detail_provider.h"

#include "providers/session_services.h"

#include <exception>

namespace quorvane {

const Provider<ClientDetailNotifier> clientDetailProvider{
    providerNames::clientDetail,
    [](Registry &registry) { return std::make_unique<ClientDetailNotifier>(apiServiceFor(registry.platform())); }};

namespace {

// The base's own parameterless read has no client to ask for; it is never
// started (load takes the client), and would describe no client if it were.
QCoro::Task<ClientDetailState> noClient(const ApiService &)
{
    co_return ClientDetailState{LoadingStatus::loaded, std::nullopt, {}, std::nullopt, std::nullopt};
}

} // namespace

ClientDetailNotifier::ClientDetailNotifier(ApiService api)
    : RemoteNotifier(std::move(api), &noClient)
{
}

QCoro::Task<void> ClientDetailNotifier::load(qint64 clientId)
{
    const quint64 request = ++m_request;
    ClientDetailState loading;
    loading.status = LoadingStatus::loading;
    loading.clientId = clientId;
    setState(std::move(loading));
    return fetch(QPointer<ClientDetailNotifier>(this), api(), clientId, request);
}

ClientDetailState ClientDetailNotifier::loadedState(const ClientDetailState &, ClientDetailState value) const
{
    return value;
}

QCoro::Task<void> ClientDetailNotifier::fetch(QPointer<ClientDetailNotifier> self, ApiService api, qint64 clientId,
                                              quint64 request)
{
    self->supersedeReads();
    // Both requests are in flight together; both are awaited whatever the first one's outcome.
    QCoro::Task<Client> clientTask = api.getClientDetail(clientId);
    QCoro::Task<QList<Service>> servicesTask = api.getClientServices(clientId);
    std::optional<Client> client;
    QList<Service> services;
    std::optional<QString> failure;
    try {
        client.emplace(co_await std::move(clientTask));
    } catch (const std::exception &error) {
        failure = errorText(error);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    try {
        services = co_await std::move(servicesTask);
    } catch (const std::exception &error) {
        if (!failure)
            failure = errorText(error);
    } catch (...) {
        if (!failure)
            failure = errorText(std::current_exception());
    }
    if (!self || self->m_request != request)
        co_return;
    ClientDetailState next;
    next.clientId = clientId;
    if (client && !failure) {
        next.status = LoadingStatus::loaded;
        next.client = std::move(client);
        next.services = std::move(services);
    } else {
        next.status = LoadingStatus::error;
        next.error = failure;
    }
    self->publish(std::move(next));
}

} // namespace quorvane
