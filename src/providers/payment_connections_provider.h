#pragma once

#include "models/setup_status.h"
#include "models/loading_status.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QString>

#include <memory>
#include <optional>

namespace quorvane {

struct PaymentConnectionsState
{
    LoadingStatus status = LoadingStatus::initial;
    bool stripeConnected = false;
    bool manualPayment = false;
    std::optional<QString> error;
};

// Whether card payments (Stripe Connect) and manual payments are set up for
// the storefront, as the onboarding record says (its own answer, read at its
// own time: the store record's flags may say otherwise). The payment card
// owns one and reads it once; a failed read shows both as not set up.
class PaymentConnectionsNotifier final : public RemoteNotifier<PaymentConnectionsState, SetupStatus>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentConnectionsNotifier)

public:
    explicit PaymentConnectionsNotifier(ApiService api);
    // Over the running application's session.
    static std::unique_ptr<PaymentConnectionsNotifier> create();

protected:
    PaymentConnectionsState loadedState(const PaymentConnectionsState &current, SetupStatus setup) const override;
};

} // namespace quorvane
