#include "screens/store/payment_settings_card.h"

#include "components/card.h"
#include "components/circular_progress.h"
#include "components/divider.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/status_badge.h"
#include "components/text_button.h"
#include "providers/registry.h"
#include "providers/session_services.h"
#include "screens/store/setting_row.h"
#include "screens/store/store_card_parts.h"
#include "screens/store/store_platform.h"
#include "services/error_text.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvane {

namespace {

const QColor grey(0x9C, 0xA3, 0xAF);

} // namespace

bool PaymentSettingsCard::isLiteralTrue(const std::optional<nlohmann::json> &methods, const char *key)
{
    if (!methods || !methods->is_object())
        return false;
    const auto found = methods->find(key);
    return found != methods->end() && found->is_boolean() && found->get<bool>();
}

PaymentSettingsCard::PaymentSettingsCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentSettingsCard"));
    Card *card = store::addSectionCard(this, QStringLiteral("Payment Connections"));
    m_column = card->contentLayout();
    m_column->setSpacing(8);
    store::addCardHeading(card, QStringLiteral("payment"), QStringLiteral("Payment Connections"));
    redraw();
    loadPaymentStatus(this);
}

void PaymentSettingsCard::redraw()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    const AppTheme theme = AppTheme::darkTheme();
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    m_column->addWidget(m_body);
    if (!m_statusLoaded) {
        auto *progress = new CircularProgress(CircularProgress::Size::Small, m_body);
        progress->setObjectName(QStringLiteral("paymentStatusLoading"));
        body->addWidget(progress, 0, Qt::AlignCenter);
        return;
    }
    const bool stripe = isLiteralTrue(m_paymentMethods, "stripe_connected");
    const bool manual = isLiteralTrue(m_paymentMethods, "manual_payment");

    auto *stripeBadge = new StatusBadge(stripe ? QStringLiteral("Connected") : QStringLiteral("Not Connected"),
                                        stripe ? theme.success : grey);
    stripeBadge->setObjectName(QStringLiteral("stripeBadge"));
    body->addWidget(new SettingRow(QStringLiteral("credit_card"), QStringLiteral("Stripe Connect"), stripeBadge, m_body));
    if (!stripe) {
        auto *connectButton = new MainButton(QStringLiteral("Connect Stripe"), m_body);
        connectButton->setObjectName(QStringLiteral("connectStripe"));
        connectButton->setBusy(m_connectingStripe);
        body->addWidget(connectButton);
        connect(connectButton, &QAbstractButton::clicked, this, [this] { connectStripe(this); });
    }
    body->addWidget(new Divider(Qt::Horizontal, m_body));
    auto *manualBadge = new StatusBadge(manual ? QStringLiteral("Configured") : QStringLiteral("Not Set Up"),
                                        manual ? theme.success : grey);
    manualBadge->setObjectName(QStringLiteral("manualBadge"));
    body->addWidget(new SettingRow(QStringLiteral("payments"), QStringLiteral("Manual Payments"), manualBadge, m_body));
    if (!manual) {
        auto *setUp = new TextButton(QStringLiteral("Set up in dashboard"), m_body);
        setUp->setObjectName(QStringLiteral("setUpManual"));
        body->addWidget(setUp, 0, Qt::AlignLeft);
        connect(setUp, &QAbstractButton::clicked, this, [this] { openDashboard(this); });
    }
}

QCoro::Task<void> PaymentSettingsCard::loadPaymentStatus(QPointer<PaymentSettingsCard> self)
{
    const ApiService api = apiServiceFor(Registry::instance().platform());
    std::optional<nlohmann::json> methods;
    try {
        const nlohmann::json status = co_await api.getSetupStatus();
        const auto found = status.find("payment_methods");
        if (found != status.end() && !found->is_null())
            methods = *found;
    } catch (...) {
        methods.reset();
    }
    if (!self)
        co_return;
    self->m_paymentMethods = methods;
    self->m_statusLoaded = true;
    self->redraw();
}

QCoro::Task<void> PaymentSettingsCard::connectStripe(QPointer<PaymentSettingsCard> self)
{
    if (self->m_connectingStripe)
        co_return;
    self->m_connectingStripe = true;
    self->redraw();
    const ApiService api = apiServiceFor(Registry::instance().platform());
    QString address;
    QString failure;
    try {
        address = co_await api.getStripeConnectUrl();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        MessageBar::showFailure(self, failure);
    else if (!address.isEmpty())
        store::openBackendAddress(address);
    self->m_connectingStripe = false;
    self->redraw();
}

QCoro::Task<void> PaymentSettingsCard::openDashboard(QPointer<PaymentSettingsCard> self)
{
    const ApiService api = apiServiceFor(Registry::instance().platform());
    QString address;
    QString failure;
    try {
        address = co_await api.getAutoLoginUrl(QStringLiteral("branding"));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!failure.isEmpty()) {
        if (self)
            MessageBar::showFailure(self, failure);
        co_return;
    }
    if (!address.isEmpty())
        store::openBackendAddress(address);
}

} // namespace quorvane
