#include "providers/client_detail_provider.h"

#include "providers/session_services.h"

#include <exception>

namespace quorvane {

const Provider<ClientDetailNotifier> clientDetailProvider{
    providerNames::clientDetail,
    [](Registry &registry) { return std::make_unique<ClientDetailNotifier>(apiServiceFor(registry.platform())); }};

namespace {

// What the holder reads before its first load: there is no client to ask
// for yet. Nothing starts it (every screen loads its client), and it would
// describe no client if something did.
QCoro::Task<ClientDetailState> noClient(const ApiService &)
{
    co_return ClientDetailState{LoadingStatus::loaded, std::nullopt, {}, std::nullopt, std::nullopt};
}

// The client and its services. Both requests are in flight together and both
// are awaited whatever the first one's outcome, so that neither outlives the
// read; the client's failure is the one reported when both fail.
QCoro::Task<ClientDetailState> readClientDetail(ApiService api, qint64 clientId)
{
    QCoro::Task<Client> clientTask = api.getClientDetail(clientId);
    QCoro::Task<QList<Service>> servicesTask = api.getClientServices(clientId);
    std::optional<Client> client;
    QList<Service> services;
    std::exception_ptr failure;
    try {
        client.emplace(co_await std::move(clientTask));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        services = co_await std::move(servicesTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return ClientDetailState{LoadingStatus::loaded, std::move(client), std::move(services), std::nullopt, clientId};
}

} // namespace

ClientDetailNotifier::ClientDetailNotifier(ApiService api)
    : RemoteNotifier(std::move(api), &noClient)
{
}

QCoro::Task<void> ClientDetailNotifier::load(qint64 clientId)
{
    // Loading already names the client, so a screen for another one never
    // takes this load for its own.
    ClientDetailState loading;
    loading.status = LoadingStatus::loading;
    loading.clientId = clientId;
    return RemoteNotifier::load([clientId](const ApiService &service) { return readClientDetail(service, clientId); },
                                std::move(loading));
}

ClientDetailState ClientDetailNotifier::loadedState(const ClientDetailState &, ClientDetailState value) const
{
    return value;
}

ClientDetailState ClientDetailNotifier::failedState(const ClientDetailState &current, const QString &error, bool) const
{
    // Only the newest read publishes, and the load that started it named its
    // client in the loading state, so the current state names the failed one.
    ClientDetailState next;
    next.status = LoadingStatus::error;
    next.error = error;
    next.clientId = current.clientId;
    return next;
}

} // namespace quorvane
