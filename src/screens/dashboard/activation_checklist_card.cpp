/*
 * Shows the store-activation checklist on the dashboard and rebuilds it whenever store settings or
 * dashboard data change. redraw empties the layout, works out from both providers whether a
 * payment method is connected and whether the wallet reaches walletTargetCents, then either hides
 * the card or fills it with a header, a line of text and two ChecklistRow steps. Each pending
 * step's button calls a free function that writes the shared tab-index provider to move to the tab
 * where the step is done.
 */
#include "screens/dashboard/activation_checklist_card.h"

#include "providers/dashboard_provider.h"
#include "providers/provider_watch.h"
#include "providers/store_scroll_provider.h"
#include "providers/store_settings_provider.h"
#include "providers/tab_index_provider.h"
#include "screens/dashboard/checklist_row.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int walletTab = 3;
constexpr int storeTab = 4;

void connectPayment()
{
    // The scroll target is written before the tab index, so it is already in place when the tab
    // change is handled.
    Registry::instance().read(storeScrollTargetProvider).set(QStringLiteral("payments"));
    Registry::instance().read(tabIndexProvider).set(storeTab);
}

void topUpWallet()
{
    Registry::instance().read(tabIndexProvider).set(walletTab);
}

} // namespace

ActivationChecklistCard::ActivationChecklistCard(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("activationChecklist"));
    // The bottom margin includes gapBelow, which paintEvent leaves unpainted, so the gap belongs
    // to this widget and disappears with it when hidden.
    m_layout->setContentsMargins(16, 16, 16, 12 + gapBelow);
    m_layout->setSpacing(6);
    watch(storeSettingsProvider, this, [this] { redraw(); });
    watch(dashboardProvider, this, [this] { redraw(); });
    // Running redraw now puts the card in the right state without waiting for a provider change.
    redraw();
}

void ActivationChecklistCard::clear()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // A row's own button may be what asked for this redraw.
            widget->deleteLater();
        }
        // Every layout item is deleted here, including the spacing items that own no widget.
        delete item;
    }
}

void ActivationChecklistCard::redraw()
{
    clear();
    const StoreSettingsState &store = Registry::instance().read(storeSettingsProvider).state();
    const DashboardState &dashboard = Registry::instance().read(dashboardProvider).state();
    // Either of the two payment connections counts as done.
    const bool paymentDone = store.settings
        && (store.settings->stripeConnected() || store.settings->manualPaymentConnected());
    const bool walletDone = dashboard.data && dashboard.data->balanceCents() >= walletTargetCents;
    // Shown only when settings are loaded, dashboard data exists, the storefront is not active and
    // at least one step remains; e.g. a connected payment method and a balance of 1500 cents show
    // the card with only the wallet row pending.
    const bool shown = store.status == LoadingStatus::loaded && store.settings && dashboard.data
        && !store.settings->storefrontActive() && !(paymentDone && walletDone);
    setVisible(shown);
    if (!shown)
        return;

    const AppTheme theme = AppTheme::darkTheme();
    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    auto *icon = new QLabel(header);
    icon->setPixmap(materialIconPixmap(QStringLiteral("info"), theme.amber, 22, devicePixelRatioF()));
    headerLayout->addWidget(icon);
    auto *title = new QLabel(QStringLiteral("Activate Your Store"), header);
    title->setObjectName(QStringLiteral("checklistTitle"));
    TextStyle{16, QFont::Bold, theme.onColor}.applyTo(title);
    headerLayout->addWidget(title, 1);
    m_layout->addWidget(header);

    auto *line = new QLabel(QStringLiteral("Finish these to start accepting orders"), this);
    TextStyle{13, QFont::Normal, theme.textSecondary}.applyTo(line);
    m_layout->addWidget(line);
    m_layout->addSpacing(4);

    m_layout->addWidget(new ChecklistRow(paymentDone, QStringLiteral("Connect a payment method"),
                                         QStringLiteral("Connect"), &connectPayment, this));
    m_layout->addWidget(
        new ChecklistRow(walletDone, QStringLiteral("Top up wallet to $20"), QStringLiteral("Top up"), &topUpWallet, this));
}

void ActivationChecklistCard::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1-pixel outline on pixel centres, and taking gapBelow off the
    // bottom keeps the gap under the card empty.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - gapBelow), theme.cardRadius, theme.cardRadius);
    p.fillPath(shape, theme.surface);
    p.setPen(QPen(theme.amber, 1));
    p.drawPath(shape);
}

} // namespace quorvane
