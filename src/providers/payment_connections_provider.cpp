/*
 * Reads the onboarding record through getSetupStatus on the running session's API service and
 * turns each successful answer into the card's loaded state.
 */
#include "providers/payment_connections_provider.h"

#include "providers/registry.h"
#include "providers/session_services.h"

namespace quorvane {

PaymentConnectionsNotifier::PaymentConnectionsNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getSetupStatus(); })
{
}

std::unique_ptr<PaymentConnectionsNotifier> PaymentConnectionsNotifier::create()
{
    return std::make_unique<PaymentConnectionsNotifier>(apiServiceFor(Registry::instance().platform()));
}

PaymentConnectionsState PaymentConnectionsNotifier::loadedState(const PaymentConnectionsState &,
                                                                SetupStatus setup) const
{
    // The previous state is ignored: every field comes from the new record, and the error is
    // cleared.
    return PaymentConnectionsState{LoadingStatus::loaded, setup.stripeConnected(), setup.manualPayment(), std::nullopt};
}

} // namespace quorvane
