/*
 * Shows the status of Stripe Connect and of manual payments, read from a
 * PaymentConnectionsNotifier that this card creates. It offers an action for each one that is not
 * set up. Each change of the notifier's state, and each change of m_connectingStripe, rebuilds the
 * whole body through redraw(). The constructor connects to the notifier before calling load(), so
 * both the spinner and the result get drawn. Both actions fetch an address from the store settings
 * provider and open it.
 */
#include "screens/store/payment_settings_card.h"

#include "components/card.h"
#include "components/circular_progress.h"
#include "components/divider.h"
#include "components/list_tile.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/status_badge.h"
#include "components/text_button.h"
#include "providers/payment_connections_provider.h"
#include "providers/registry.h"
#include "providers/store_settings_provider.h"
#include "screens/store/store_card_parts.h"
#include "screens/store/store_platform.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The colour of the badge for a connection that is not set up.
const QColor grey(0x9C, 0xA3, 0xAF);

} // namespace

PaymentSettingsCard::PaymentSettingsCard(QWidget *parent)
    : QWidget(parent)
    , m_connections(PaymentConnectionsNotifier::create())
{
    setObjectName(QStringLiteral("paymentSettingsCard"));
    Card *card = store::addSectionCard(this, QStringLiteral("Payment Connections"));
    m_column = card->contentLayout();
    m_column->setSpacing(8);
    store::addCardHeading(card, QStringLiteral("payment"), QStringLiteral("Payment Connections"));
    // Connecting before load() makes sure no state change from the load is missed.
    connect(m_connections.get(), &StateHolder::changed, this, &PaymentSettingsCard::redraw);
    redraw();
    m_connections->load();
}

PaymentSettingsCard::~PaymentSettingsCard() = default;

void PaymentSettingsCard::redraw()
{
    // The old body is hidden at once but deleted later. redraw() can run from a click on a button
    // inside that body, and deleting it at once would destroy the sender during its own signal.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    const AppTheme theme = AppTheme::darkTheme();
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    // The new body is appended after the heading, where the old one was.
    m_column->addWidget(m_body);
    const PaymentConnectionsState &state = m_connections->state();
    // A failed read shows both connections as not set up.
    if (state.status == LoadingStatus::initial || state.status == LoadingStatus::loading) {
        // While loading, the body holds only the spinner and no status rows.
        auto *progress = new CircularProgress(CircularProgress::Size::Small, m_body);
        progress->setObjectName(QStringLiteral("paymentStatusLoading"));
        body->addWidget(progress, 0, Qt::AlignCenter);
        return;
    }
    const bool stripe = state.stripeConnected;
    const bool manual = state.manualPayment;

    auto *stripeBadge = new StatusBadge(stripe ? QStringLiteral("Connected") : QStringLiteral("Not Connected"),
                                        stripe ? theme.success : grey);
    stripeBadge->setObjectName(QStringLiteral("stripeBadge"));
    body->addWidget(store::settingRow(QStringLiteral("credit_card"), QStringLiteral("Stripe Connect"), stripeBadge, m_body));
    if (!stripe) {
        auto *connectButton = new MainButton(QStringLiteral("Connect Stripe"), m_body);
        connectButton->setObjectName(QStringLiteral("connectStripe"));
        // The button is rebuilt on each redraw, so its busy look comes from m_connectingStripe.
        connectButton->setBusy(m_connectingStripe);
        body->addWidget(connectButton);
        connect(connectButton, &QAbstractButton::clicked, this, [this] { connectStripe(this); });
    }
    body->addWidget(new Divider(Qt::Horizontal, m_body));
    auto *manualBadge = new StatusBadge(manual ? QStringLiteral("Configured") : QStringLiteral("Not Set Up"),
                                        manual ? theme.success : grey);
    manualBadge->setObjectName(QStringLiteral("manualBadge"));
    body->addWidget(store::settingRow(QStringLiteral("payments"), QStringLiteral("Manual Payments"), manualBadge, m_body));
    if (!manual) {
        auto *setUp = new TextButton(QStringLiteral("Set up in dashboard"), m_body);
        setUp->setObjectName(QStringLiteral("setUpManual"));
        body->addWidget(setUp, 0, Qt::AlignLeft);
        connect(setUp, &QAbstractButton::clicked, this, [this] { openDashboard(this); });
    }
    store::followInTabOrder(this, m_body);
}

QCoro::Task<void> PaymentSettingsCard::connectStripe(QPointer<PaymentSettingsCard> self)
{
    // A second click while an address is being fetched does nothing.
    if (self->m_connectingStripe)
        co_return;
    self->m_connectingStripe = true;
    // Redrawing here shows the Connect button as busy.
    self->redraw();
    QCoro::Task<Attempted<QString>> fetching = Registry::instance().read(storeSettingsProvider).stripeConnectAddress();
    const Attempted<QString> address = co_await std::move(fetching);
    // If the card was destroyed while waiting, the coroutine stops before touching any member.
    if (!self)
        co_return;
    if (!address)
        MessageBar::showFailure(self, address.failure);
    else if (!address.value->isEmpty())
        store::openBackendAddress(*address.value);
    // The busy flag is cleared, and the body redrawn, whether the fetch failed or succeeded.
    self->m_connectingStripe = false;
    self->redraw();
}

QCoro::Task<void> PaymentSettingsCard::openDashboard(QPointer<PaymentSettingsCard> self)
{
    // This has no busy guard, so repeated clicks each start their own fetch.
    QCoro::Task<Attempted<QString>> fetching =
        Registry::instance().read(storeSettingsProvider).panelAddress(QStringLiteral("branding"));
    const Attempted<QString> address = co_await std::move(fetching);
    if (!address) {
        // The failure is shown only if the card still exists. A successful address is opened even
        // when the card is gone, since opening it does not use the card.
        if (self)
            MessageBar::showFailure(self, address.failure);
        co_return;
    }
    if (!address.value->isEmpty())
        store::openBackendAddress(*address.value);
}

} // namespace quorvane
