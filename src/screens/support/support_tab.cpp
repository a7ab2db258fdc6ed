/*
 * Builds the support tab: a "New Ticket" button above a state view that switches between shimmer
 * rows, an error, a "No tickets yet" label and a ticket list backed by a TicketListModel. The tab
 * watches the tickets provider and redraws on each change, copying the provider's tickets into the
 * model. Activating a row pushes a detail screen for that ticket onto the nearest navigator. The
 * button opens the new-ticket sheet, and the view's retry and refresh calls go straight to the
 * provider.
 */
#include "screens/support/support_tab.h"

#include "navigation/navigator.h"
#include "components/main_button.h"
#include "components/offline_guard.h"
#include "components/remote_state_view.h"
#include "components/shimmer_list.h"
#include "components/themed_list_view.h"
#include "providers/provider_watch.h"
#include "providers/tickets_provider.h"
#include "screens/support/new_ticket_sheet.h"
#include "screens/support/ticket_detail_screen.h"
#include "screens/support/ticket_list_model.h"
#include "screens/support/ticket_tile.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

namespace {
// Number of placeholder rows shown while loading.
constexpr int kShimmerRows = 5;
} // namespace

SupportTab::SupportTab(QWidget *parent)
    : QWidget(parent)
    , m_newTicket(new MainButton(QStringLiteral("New Ticket"), this))
    , m_view(new RemoteStateView(QStringLiteral("tickets"), this))
    , m_model(new TicketListModel(this))
{
    setObjectName(QStringLiteral("supportTab"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QVBoxLayout;
    top->setContentsMargins(16, 16, 16, 8);
    m_newTicket->setObjectName(QStringLiteral("newTicketButton"));
    m_newTicket->setIconName(QStringLiteral("add"));
    m_newTicket->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(m_newTicket);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);

    // The state view calls these factories to build each state's widget. The shimmer rows use the
    // tile's card height so the placeholder matches the real list.
    m_view->setLoadingFactory([] { return new ShimmerList(kShimmerRows, TicketTile::cardHeight); });
    m_view->setEmptyFactory([theme] {
        auto *empty = new QLabel(QStringLiteral("No tickets yet"));
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        TextStyle{15, QFont::Normal, theme.textSecondary}.applyTo(empty);
        return empty;
    });
    // The list is built on demand, and each list built uses the one model the tab owns; the
    // delegate is parented to the list.
    m_view->setContentFactory([this] {
        auto *list = new ThemedListView;
        list->setAccessibleName(QStringLiteral("Support tickets"));
        list->setItemDelegate(new TicketTile(list));
        list->setModel(m_model);
        list->setUniformItemSizes(true);
        connect(list, &ThemedListView::rowActivated, this, [this](const QModelIndex &index) { openTicket(index.row()); });
        return list;
    });
    // Retry starts a load without waiting; refresh hands the provider's refresh() result back to
    // the view.
    m_view->setOnRetry([] { Registry::instance().read(ticketsProvider).load(); });
    m_view->setOnRefresh([] { return Registry::instance().read(ticketsProvider).refresh(); });

    // The task from open() is not awaited here; the tab only tells it which window to cover.
    connect(m_newTicket, &MainButton::clicked, this, [this] { NewTicketSheet::open(this); });
    OfflineGuard::guard(m_newTicket);
    // Redraws on every provider change, and once now so the current state shows before any change
    // arrives.
    watch(ticketsProvider, this, [this] { redraw(); });
    redraw();
}

ThemedListView *SupportTab::listView() const
{
    // qobject_cast yields nullptr whenever the content area holds anything other than the list,
    // such as the shimmer or empty label.
    return qobject_cast<ThemedListView *>(m_view->contentArea());
}

void SupportTab::redraw()
{
    const TicketsState &state = Registry::instance().read(ticketsProvider).state();
    // The error's own text stays out of sight here.
    if (m_view->showLoadingOrError(state.status))
        return;
    // The model is updated even for an empty list, so rows from an earlier load do not linger.
    m_model->setTickets(state.tickets);
    if (state.tickets.isEmpty())
        m_view->showEmpty();
    else
        m_view->showContent();
}

void SupportTab::openTicket(int row)
{
    // Guards against a row index that no longer fits the model.
    if (row < 0 || row >= m_model->rowCount())
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The ticket's id, subject and status are passed to the new screen at push time.
    const Ticket &ticket = m_model->at(row);
    navigator->push(new TicketDetailScreen(ticket.id(), ticket.subject(), ticket.status()));
}

} // namespace quorvane
