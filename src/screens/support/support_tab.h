#pragma once

#include <QWidget>

namespace quorvane {

class MainButton;
class RemoteStateView;
class ThemedListView;
class TicketListModel;

// The reseller's support tickets: a "New Ticket" button over the list (or its
// loading, error and empty states), pull-to-refresh and F5. A tile opens the
// ticket's conversation. It watches the tickets holder; the home screen loads it.
class SupportTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportTab)

public:
    explicit SupportTab(QWidget *parent = nullptr);

    RemoteStateView *stateView() const { return m_view; }
    MainButton *newTicketButton() const { return m_newTicket; }
    TicketListModel *model() const { return m_model; }
    // The ticket list while it is shown, else nullptr.
    ThemedListView *listView() const;

private:
    void redraw();
    void openTicket(int row);

    MainButton *m_newTicket;
    RemoteStateView *m_view;
    TicketListModel *m_model;
};

} // namespace quorvane
