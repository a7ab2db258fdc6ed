#include "providers/payment_connections_provider.h"

namespace quorvane {

PaymentConnectionsNotifier::PaymentConnectionsNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getSetupStatus(); })
{
}

PaymentConnectionsState PaymentConnectionsNotifier::loadedState(const PaymentConnectionsState &,
                                                                SetupStatus setup) const
{
    return PaymentConnectionsState{LoadingStatus::loaded, setup.stripeConnected(), setup.manualPayment(), std::nullopt};
}

} // namespace quorvane
