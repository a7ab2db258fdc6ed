#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <optional>

class QVBoxLayout;

namespace quorvane {

class ButtonBase;

// Whether card payments (Stripe Connect) and manual payments are set up, read
// once from the setup status when the card is created, with the ways to set
// up what is missing in the browser.
class PaymentSettingsCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentSettingsCard)

public:
    explicit PaymentSettingsCard(QWidget *parent = nullptr);

    // Only the literal true counts: 1 and "true" do not.
    static bool isLiteralTrue(const std::optional<nlohmann::json> &methods, const char *key);

private:
    void redraw();

    static QCoro::Task<void> loadPaymentStatus(QPointer<PaymentSettingsCard> self);
    static QCoro::Task<void> connectStripe(QPointer<PaymentSettingsCard> self);
    static QCoro::Task<void> openDashboard(QPointer<PaymentSettingsCard> self);

    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    std::optional<nlohmann::json> m_paymentMethods;
    bool m_statusLoaded = false;
    bool m_connectingStripe = false;
};

} // namespace quorvane
