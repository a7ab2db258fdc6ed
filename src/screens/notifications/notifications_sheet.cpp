/*
 * Shows the notification list inside a bottom sheet, with a Clear All button, an empty-state
 * label, and two ways to dismiss one notification. The Delete key dismisses the current row, and a
 * leftward swipe past a share of the list's width dismisses the swiped row. The model is rebuilt
 * from the notifications provider on every change, leaving out ids in m_leaving: those dismissed
 * here whose backend call has not finished. A dismissal removes the row at once, records the id
 * and starts dismissId without waiting. The event filter tracks the swipe over press, move and
 * release on the viewport, and draws the offset through the tile delegate.
 */
#include "screens/notifications/notifications_sheet.h"

#include "components/bottom_sheet.h"
#include "components/cancel_click.h"
#include "components/divider.h"
#include "components/text_button.h"
#include "components/themed_list_view.h"
#include "providers/notifications_provider.h"
#include "providers/provider_watch.h"
#include "screens/notifications/notification_list_model.h"
#include "screens/notifications/notification_tile.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace quorvane {

namespace {
// Pixels a drag must go to the left before it counts as a swipe.
constexpr int kSwipeStart = 8;
}

NotificationsSheet::NotificationsSheet(BottomSheet *sheet, QWidget *parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_list(new ThemedListView(this))
    , m_model(new NotificationListModel(this))
    , m_tile(new NotificationTile(m_list))
    , m_clearAll(new TextButton(QStringLiteral("Clear All"), this))
    , m_empty(new QLabel(QStringLiteral("No notifications"), this))
{
    setObjectName(QStringLiteral("notificationsSheet"));
    const AppTheme theme = AppTheme::darkTheme();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 4, 8, 8);
    auto *title = new QLabel(QStringLiteral("Notifications"), this);
    title->setObjectName(QStringLiteral("notificationsTitle"));
    title->setFont(theme.font(18, QFont::Bold));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    header->addWidget(title);
    header->addStretch();
    m_clearAll->setObjectName(QStringLiteral("clearAllButton"));
    m_clearAll->setColor(theme.primary);
    header->addWidget(m_clearAll);
    layout->addLayout(header);
    layout->addWidget(new Divider(Qt::Horizontal, this));

    m_list->setObjectName(QStringLiteral("notificationsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_tile);
    // Row heights depend on how many lines the message takes at the list's width.
    m_list->setResizeMode(QListView::Adjust);
    // Mouse events arrive at the viewport and key events at the list, so both are filtered.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);

    m_empty->setObjectName(QStringLiteral("notificationsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    QPalette emptyPalette = m_empty->palette();
    emptyPalette.setColor(QPalette::WindowText, theme.textSecondary);
    m_empty->setPalette(emptyPalette);
    layout->addWidget(m_empty, 1);

    connect(m_clearAll, &TextButton::clicked, this, &NotificationsSheet::clearAll);
    watch(notificationsProvider, this, [this] { redraw(); });
    redraw();
}

void NotificationsSheet::redraw()
{
    QList<AppNotification> shown = Registry::instance().read(notificationsProvider).state().notifications;
    // Rows dismissed here stay hidden while their backend call runs, even if a refresh still lists
    // them.
    if (!m_leaving.isEmpty())
        shown.removeIf([this](const AppNotification &n) { return m_leaving.contains(n.id()); });
    if (m_swiping && !shown.isEmpty()) {
        // The list changed under a swipe: the finger no longer points at the same row.
        m_swiping = false;
        m_pressRow = -1;
        m_tile->setSwipe(-1, 0);
    }
    // When the list goes from empty to non-empty, the rows are shown, and the empty label and
    // Clear All swap visibility.
    m_model->setNotifications(shown);
    const bool empty = shown.isEmpty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    m_clearAll->setVisible(!empty);
}

void NotificationsSheet::clearAll()
{
    NotificationsNotifier &notifier = Registry::instance().read(notificationsProvider);
    // The sheet goes first; the list empties once the backend has agreed.
    if (m_sheet)
        m_sheet->done(QVariant());
    notifier.dismissAll();
}

void NotificationsSheet::dismissRow(int row)
{
    // Out-of-range rows, including the -1 of a press on empty space, are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const qint64 id = m_model->at(row).id();
    // The id is recorded before the row goes, so a redraw triggered meanwhile does not bring the
    // row back.
    m_leaving.insert(id);
    m_model->removeRow(row);
    // Removing the last row by hand leaves the list visible; redraw swaps in the empty label.
    if (m_model->rowCount() == 0)
        redraw();
    // Not awaited: the row is already gone, and the backend call finishes on its own.
    dismissId(id);
}

QCoro::Task<void> NotificationsSheet::dismissId(qint64 id)
{
    // The sheet may be closed and destroyed while the dismissal is awaited, so self is checked
    // before m_leaving is touched.
    QPointer<NotificationsSheet> self(this);
    QPointer<NotificationsNotifier> notifier(&Registry::instance().read(notificationsProvider));
    co_await notifier->dismiss(id);
    if (self)
        m_leaving.remove(id);
}

bool NotificationsSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Delete acts only when a row is current, and the key is then consumed.
        if (key->key() == Qt::Key_Delete && m_list->currentIndex().isValid()) {
            dismissRow(m_list->currentIndex().row());
            return true;
        }
        return false;
    }
    if (watched != m_list->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_pressPos = me->position().toPoint();
            // indexAt gives an invalid index on empty space, so m_pressRow becomes -1 and no swipe
            // can start from there.
            m_pressRow = m_list->indexAt(m_pressPos).row();
            m_swiping = false;
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        // Moves without a press on a row, or with the left button no longer held, are left to the
        // list.
        if (m_pressRow < 0 || !(me->buttons() & Qt::LeftButton))
            return false;
        const QPoint delta = me->position().toPoint() - m_pressPos;
        if (!m_swiping) {
            // Only a mostly sideways drag to the left is a swipe; to the right nothing happens.
            if (delta.x() > -kSwipeStart || qAbs(delta.x()) <= qAbs(delta.y()))
                return false;
            m_swiping = true;
        }
        // Once swiping, every move redraws the pressed row offset by the horizontal distance. The
        // move is consumed, so the list does not drag-select under it.
        m_tile->setSwipe(m_pressRow, delta.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        // The press state is cleared before any dismissal, so the next press starts fresh either
        // way.
        const int row = m_pressRow;
        const bool wasSwiping = m_swiping;
        m_pressRow = -1;
        m_swiping = false;
        if (!wasSwiping)
            return false;
        // The swipe must pass a fraction of the viewport's width: with a threshold of 0.4 and a
        // viewport 400 pixels wide, more than 160 pixels to the left.
        const bool past = -m_tile->swipeOffset() > swipeThreshold * m_list->viewport()->width();
        // The row is drawn back in place before it may be removed.
        m_tile->setSwipe(-1, 0);
        cancelClick(m_list->viewport(), *me); // a swipe is not a click
        if (past)
            dismissRow(row);
        return true;
    }
    default:
        return false;
    }
}

QCoro::Task<void> showNotificationsSheet(QWidget *anyWidgetInWindow)
{
    auto *sheet = new BottomSheet(anyWidgetInWindow);
    sheet->setObjectName(QStringLiteral("notificationsBottomSheet"));
    // The content keeps the sheet, so Clear All can close it.
    auto *content = new NotificationsSheet(sheet);
    sheet->setContent(content);
    sheet->setDraggable(0.6, 0.3, 0.85);
    sheet->setScrollArea(content->listView());
    // Ends when the sheet closes, whatever its answer.
    co_await sheet->open();
}

} // namespace quorvane
