#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace quorvane {

class PaymentConnectionsNotifier;

// Whether card payments (Stripe Connect) and manual payments are set up, read
// once from the setup status when the card is created, with the ways to set
// up what is missing in the browser.
class PaymentSettingsCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentSettingsCard)

public:
    explicit PaymentSettingsCard(QWidget *parent = nullptr);
    ~PaymentSettingsCard() override;

private:
    void redraw();

    static QCoro::Task<void> connectStripe(QPointer<PaymentSettingsCard> self);
    static QCoro::Task<void> openDashboard(QPointer<PaymentSettingsCard> self);

    std::unique_ptr<PaymentConnectionsNotifier> m_connections;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    bool m_connectingStripe = false;
};

} // namespace quorvane
