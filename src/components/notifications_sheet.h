#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorvane {

class BottomSheet;
class NotificationListModel;
class NotificationTile;
class SwipeToDismiss;
class TextButton;
class ThemedListView;

// The content of the notification sheet: the header with "Clear All", and the
// list (or "No notifications"). It watches the notification list, so refreshes
// and dismissals show while it is open. Rows are swiped from right to left to
// dismiss them (Delete on the focused row does the same).
class NotificationsSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsSheet)

public:
    // `sheet` is the bottom sheet this content sits in; "Clear All" closes it.
    explicit NotificationsSheet(BottomSheet *sheet, QWidget *parent = nullptr);

    ThemedListView *listView() const { return m_list; }
    NotificationListModel *model() const { return m_model; }
    NotificationTile *tile() const { return m_tile; }
    SwipeToDismiss *swipe() const { return m_swipe; }
    TextButton *clearAllButton() const { return m_clearAll; }
    QLabel *emptyLabel() const { return m_empty; }

    // Shows this notification's row, highlighted and current, as soon as the
    // list holds it (the poller may know a notification before the list does).
    void highlight(std::optional<qint64> notificationId);

private:
    void redraw();
    void revealHighlight();
    void clearAll();
    void dismissRow(int row);
    QCoro::Task<void> dismissId(qint64 id);

    QPointer<BottomSheet> m_sheet;
    ThemedListView *m_list;
    NotificationListModel *m_model;
    NotificationTile *m_tile;
    SwipeToDismiss *m_swipe;
    TextButton *m_clearAll;
    QLabel *m_empty;
    // Swiped rows whose dismissal the backend has not answered yet stay out of view.
    QSet<qint64> m_leaving;
    // The highlighted row is brought into view once, when it first appears.
    bool m_highlightShown = false;
};

// Opens the notification sheet over the window of `anyWidgetInWindow`
// (60 % of the window's height, draggable between 30 % and 85 %), at the
// notification `highlighted` when given. When the sheet is open already, it
// is that sheet that shows the notification.
QCoro::Task<void> showNotificationsSheet(QWidget *anyWidgetInWindow, std::optional<qint64> highlighted = std::nullopt);

// The notification sheet open in this widget's window, or nullptr.
NotificationsSheet *openNotificationsSheet(QWidget *anyWidgetInWindow);

} // namespace quorvane
