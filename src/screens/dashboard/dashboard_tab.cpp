/*
 * Shows the dashboard through a RemoteStateView, which displays a shimmer while loading, an error
 * with retry, nothing, or a scrolling page built from the dashboard provider's data. redraw
 * follows the dashboard provider and picks which of these to show; fillList builds the page afresh
 * from the current data and the store's currency, remembering both in m_listData and
 * m_listCurrency so repeated notifications can be skipped. Pull-to-refresh runs refreshAll over
 * both providers and the extra callbacks given at construction. The stat row has no layout:
 * eventFilter sizes and places its cards on every resize.
 */
#include "screens/dashboard/dashboard_tab.h"

#include "components/animated_count.h"
#include "components/card.h"
#include "components/dashboard_shimmer.h"
#include "components/icon_label.h"
#include "components/pull_to_refresh.h"
#include "components/remote_state_view.h"
#include "components/scroll_page.h"
#include "components/staggered_list_item.h"
#include "components/tap_scale.h"
#include "models/money.h"
#include "providers/dashboard_provider.h"
#include "providers/provider_watch.h"
#include "providers/store_settings_provider.h"
#include "screens/dashboard/activation_checklist_card.h"
#include "screens/dashboard/activity_format.h"
#include "screens/dashboard/activity_tile.h"
#include "screens/dashboard/stat_card.h"
#include "theme/date_formats.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QScrollArea *scrollArea()
{
    // Every content area is a ScrollPage, which fillList relies on when it casts contentArea back.
    auto *scroll = new ScrollPage(QStringLiteral("Dashboard"));
    return scroll;
}

} // namespace

DashboardTab::DashboardTab(std::vector<Refresh> alsoRefresh, QWidget *parent)
    : QWidget(parent)
    , m_alsoRefresh(std::move(alsoRefresh))
    , m_view(new RemoteStateView(QStringLiteral("dashboard"), this))
{
    setObjectName(QStringLiteral("dashboardTab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setLoadingFactory([] { return new DashboardShimmer; });
    m_view->setContentFactory([] { return scrollArea(); });
    m_view->setOnRetry([] { Registry::instance().read(dashboardProvider).load(); });
    // The refresh list is copied into the lambda, so the closure holds its own callbacks and does
    // not reach through this.
    const std::vector<Refresh> also = m_alsoRefresh;
    m_view->setOnRefresh([also] { return refreshAll(also); });
    watch(dashboardProvider, this, [this] { redraw(); });
    // The feed shows amounts in the store's currency; the checklist follows the
    // store by itself, so the list is rebuilt only when the currency changes.
    watch(storeSettingsProvider, this, [this] {
        if (m_view->part() == RemoteStateView::Part::content && storeCurrency() != m_listCurrency)
            fillList();
    });
    redraw();
}

PullToRefresh *DashboardTab::pullToRefresh() const
{
    // Outside the content part there is no list to pull, so callers get nullptr.
    return m_view->part() == RemoteStateView::Part::content ? m_view->pullToRefresh() : nullptr;
}

QString DashboardTab::storeCurrency()
{
    const StoreSettingsState &store = Registry::instance().read(storeSettingsProvider).state();
    // Until store settings have loaded, amounts are shown in USD.
    return store.settings ? store.settings->currency() : QStringLiteral("USD");
}

QString DashboardTab::revenueText(qint64 revenueCents)
{
    // Only whole dollars are shown, without digit grouping from QString::number, and the symbol is
    // "$" whatever the store currency.
    return QStringLiteral("$") + QString::number(money::wholeDollars(revenueCents));
}

void DashboardTab::redraw()
{
    const DashboardState &state = Registry::instance().read(dashboardProvider).state();
    // A true result means the view is now showing a loading or error state; a missing error
    // becomes an empty message.
    if (m_view->showLoadingOrError(state.status, state.error.value_or(QString())))
        return;
    if (!state.data) {
        m_view->showNothing();
        return;
    }
    // The same record again (the cached one kept on screen while the first
    // load runs, an answer that changed nothing): the list stays as it is,
    // rather than being built a second time before the first frame.
    if (m_view->part() == RemoteStateView::Part::content && m_listData == state.data)
        return;
    m_view->showContent();
    fillList();
}

void DashboardTab::fillList()
{
    const DashboardState &state = Registry::instance().read(dashboardProvider).state();
    auto *scroll = qobject_cast<ScrollPage *>(m_view->contentArea());
    // Nothing is built unless the content part is a ScrollPage and data exists, so a call before
    // showContent returns at once.
    if (!scroll || !state.data)
        return;
    const DashboardData &data = *state.data;
    const QString currency = storeCurrency();
    // Recording currency and data here is what lets redraw and the settings watcher skip rebuilds
    // that would change nothing.
    m_listCurrency = currency;
    m_listData = data;
    const AppTheme theme = AppTheme::darkTheme();

    // The offset is read before the page is replaced and written back after setPage, so a rebuild
    // keeps the reader's place.
    const int scrolled = scroll->verticalScrollBar()->value();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    // The checklist watches its own providers and hides itself, so it is added on every rebuild
    // and takes space only while shown.
    column->addWidget(new ActivationChecklistCard(content));

    column->addWidget(plainLabel(greeting(data.resellerName()), TextStyle{24, QFont::Bold, theme.onColor}, content, QStringLiteral("greeting")));
    column->addSpacing(4);
    column->addWidget(plainLabel(formatLongDate(activity::now()), TextStyle{14, QFont::Normal, theme.textSecondary}, content, QStringLiteral("todayDate")));
    column->addSpacing(20);

    auto *balanceCard = new Card;
    balanceCard->setObjectName(QStringLiteral("balanceCard"));
    auto *balanceHeader = new QHBoxLayout;
    balanceHeader->setSpacing(8);
    balanceHeader->addWidget(iconLabel(QStringLiteral("account_balance_wallet"), theme.primary, 20, balanceCard));
    balanceHeader->addWidget(plainLabel(QStringLiteral("Wallet Balance"), TextStyle{14, QFont::Normal, theme.textSecondary},
                                   balanceCard));
    balanceHeader->addStretch(1);
    balanceCard->contentLayout()->addLayout(balanceHeader);
    auto *balance = new AnimatedCount(data.balanceCents(), QStringLiteral("$"),
                                      TextStyle{32, QFont::Bold, theme.onColor}, balanceCard);
    balance->setObjectName(QStringLiteral("balanceFigure"));
    balanceCard->contentLayout()->addWidget(balance);
    // The balance card, the stat row, the empty state and each tile are each wrapped in a
    // StaggeredListItem.
    column->addWidget(new StaggeredListItem(new TapScale(balanceCard), content));
    column->addSpacing(16);

    column->addWidget(new StaggeredListItem(
        statRow(data.monthRevenueCents(), data.activeClients(), data.activeServices(), data.monthSales()), content));
    column->addSpacing(24);

    column->addWidget(plainLabel(QStringLiteral("Recent Activity"), TextStyle{18, QFont::Bold, theme.onColor}, content, QStringLiteral("recentActivityTitle")));
    column->addSpacing(12);

    const QList<ActivityEvent> events = data.recentActivity();
    if (events.isEmpty()) {
        auto *empty = new Card;
        empty->setObjectName(QStringLiteral("emptyActivity"));
        empty->contentLayout()->setContentsMargins(24, 28, 24, 28);
        empty->contentLayout()->setSpacing(10);
        auto *circle = new QLabel(empty);
        circle->setFixedSize(64, 64);
        circle->setAlignment(Qt::AlignCenter);
        QColor tint = theme.primary;
        tint.setAlpha(38);
        circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 32px;").arg(tint.name(QColor::HexArgb)));
        circle->setPixmap(materialIconPixmap(QStringLiteral("receipt_long"), theme.primary, 30, devicePixelRatioF()));
        empty->contentLayout()->addWidget(circle, 0, Qt::AlignHCenter);
        QLabel *title = plainLabel(QStringLiteral("No activity yet"), TextStyle{16, QFont::DemiBold, theme.onColor}, empty);
        title->setAlignment(Qt::AlignCenter);
        empty->contentLayout()->addWidget(title);
        QLabel *text = plainLabel(QStringLiteral("Your orders, sales, and wallet activity will appear here once your "
                                            "customers start buying."),
                             TextStyle{13, QFont::Normal, theme.textSecondary}, empty);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        empty->contentLayout()->addWidget(text);
        column->addWidget(new StaggeredListItem(empty, content));
    } else {
        for (const ActivityEvent &event : events) {
            // Every tile uses the currency read at the start of this rebuild, and 8 pixels follow
            // each tile, the last one included.
            column->addWidget(new StaggeredListItem(new ActivityTile(event, currency), content));
            column->addSpacing(8);
        }
    }
    // The stretch keeps a short page's blocks at the top.
    column->addStretch(1);

    scroll->setPage(content); // deletes the previous content
    scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *DashboardTab::statRow(qint64 revenueCents, qint64 clients, qint64 services, qint64 sales)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("statRow"));
    // The fixed height holds the row open although it has no layout; only eventFilter positions
    // its StatCards.
    row->setFixedHeight(StatCard::height);
    row->setMinimumWidth(0);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new StatCard(0, QStringLiteral("Active Clients"), QString::number(clients), QStringLiteral("people"), row);
    new StatCard(0, QStringLiteral("Active Services"), QString::number(services), QStringLiteral("inventory_2"), row);
    new StatCard(0, QStringLiteral("This Month's Sales"), QString::number(sales), QStringLiteral("trending_up"), row);
    new StatCard(0, QStringLiteral("Revenue This Month"), revenueText(revenueCents), QStringLiteral("attach_money"),
                 row);
    // eventFilter recognises this row by its object name "statRow", not by pointer.
    row->installEventFilter(this);
    return row;
}

bool DashboardTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched->objectName() == u"statRow") {
        auto *row = static_cast<QWidget *>(watched);
        // Each card gets the width StatCard::widthFor gives for the row's width and is placed left
        // to right with 8 pixels between; e.g. a width of 150 puts the cards at x = 0, 158, 316
        // and 474.
        const int width = StatCard::widthFor(row->width());
        int x = 0;
        for (StatCard *card : row->findChildren<StatCard *>(Qt::FindDirectChildrenOnly)) {
            card->setCardWidth(width);
            card->move(x, 0);
            x += width + 8;
        }
    }
    // The event is passed on, so the row still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// alsoRefresh is taken by value, so the callbacks live in the coroutine frame across every
// co_await.
QCoro::Task<void> DashboardTab::refreshAll(std::vector<Refresh> alsoRefresh)
{
    // All start together; the indicator ends when the last one has finished.
    std::vector<QCoro::Task<void>> running;
    running.push_back(Registry::instance().read(dashboardProvider).refresh());
    running.push_back(Registry::instance().read(storeSettingsProvider).refresh());
    for (const Refresh &refresh : alsoRefresh)
        running.push_back(refresh());
    // Waiting on each task in turn is enough: the loop ends when the slowest one has finished,
    // whatever order they end in.
    for (QCoro::Task<void> &task : running)
        co_await std::move(task);
}

} // namespace quorvane
