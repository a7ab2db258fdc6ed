/*
 * Builds the content of the notification sheet: a header with Clear All, the swipeable list of
 * notifications, and an empty-state label, all refreshed from notificationsProvider whenever it
 * changes. Rows swiped away are hidden at once, and their ids stay in m_leaving until the
 * backend's dismiss returns, so a refresh in between does not bring them back. A highlighted
 * notification is revealed once per highlight() call. The free functions find a visible sheet in a
 * window, or open a new BottomSheet around one.
 */
#include "components/notifications_sheet.h"

#include "components/bottom_sheet.h"
#include "components/divider.h"
#include "components/offline_guard.h"
#include "components/swipe_to_dismiss.h"
#include "components/text_button.h"
#include "components/themed_list_view.h"
#include "providers/notifications_provider.h"
#include "providers/offline_provider.h"
#include "providers/provider_watch.h"
#include "components/notification_list_model.h"
#include "components/notification_tile.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

NotificationsSheet::NotificationsSheet(BottomSheet *sheet, QWidget *parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_list(new ThemedListView(this))
    , m_model(new NotificationListModel(this))
    , m_tile(new NotificationTile(m_list))
    , m_swipe(new SwipeToDismiss(m_list, m_tile))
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
    layout->addWidget(m_list, 1);

    m_empty->setObjectName(QStringLiteral("notificationsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    QPalette emptyPalette = m_empty->palette();
    emptyPalette.setColor(QPalette::WindowText, theme.textSecondary);
    m_empty->setPalette(emptyPalette);
    layout->addWidget(m_empty, 1);

    connect(m_clearAll, &TextButton::clicked, this, &NotificationsSheet::clearAll);
    OfflineGuard::guard(m_clearAll);
    connect(m_swipe, &SwipeToDismiss::completed, this, &NotificationsSheet::dismissRow);
    // Every provider change rebuilds the shown list; the direct call fills it before the first
    // change arrives.
    watch(notificationsProvider, this, [this] { redraw(); });
    redraw();
}

void NotificationsSheet::redraw()
{
    QList<AppNotification> shown = Registry::instance().read(notificationsProvider).state().notifications;
    // Ids swiped away but not yet confirmed stay hidden, even while the provider still lists them.
    if (!m_leaving.isEmpty())
        shown.removeIf([this](const AppNotification &n) { return m_leaving.contains(n.id()); });
    m_model->setNotifications(shown);
    const bool empty = shown.isEmpty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
    m_clearAll->setVisible(!empty);
    // Runs after every refresh, so a highlight set before its notification arrived is revealed
    // once that row appears.
    revealHighlight();
}

void NotificationsSheet::highlight(std::optional<qint64> notificationId)
{
    m_model->setHighlightedId(notificationId);
    // Reset so that a repeated highlight, even of the same id, scrolls to its row again.
    m_highlightShown = false;
    revealHighlight();
}

void NotificationsSheet::revealHighlight()
{
    const int row = m_model->highlightedRow();
    // m_highlightShown stops later refreshes from pulling the scroll position and focus back to
    // the row after the user has moved on.
    if (row < 0 || m_highlightShown)
        return;
    m_highlightShown = true;
    const QModelIndex index = m_model->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Keyboard and screen-reader users land on the row too.
    m_list->setFocus(Qt::OtherFocusReason);
}

void NotificationsSheet::clearAll()
{
    // The notifier comes from the registry rather than from this widget, so dismissAll is still
    // reached after done() has closed the sheet.
    NotificationsNotifier &notifier = Registry::instance().read(notificationsProvider);
    // The sheet goes first; the list empties once the backend has agreed.
    if (m_sheet)
        m_sheet->done(QVariant());
    notifier.dismissAll();
}

void NotificationsSheet::dismissRow(int row)
{
    // Ignores a row outside the current model.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Offline nothing is sent (nor kept to send later): the row comes back.
    if (!Registry::instance().read(offlineProvider).allowsChanges()) {
        redraw();
        return;
    }
    const qint64 id = m_model->at(row).id();
    // The id is marked as leaving before the row is removed, so a provider refresh during the
    // backend call keeps it hidden.
    m_leaving.insert(id);
    m_model->removeRow(row);
    // With the last row gone, redraw swaps the list for the empty label and hides Clear All.
    if (m_model->rowCount() == 0)
        redraw();
    // The returned task is not awaited; it clears the id from m_leaving when the backend answers.
    dismissId(id);
}

QCoro::Task<void> NotificationsSheet::dismissId(qint64 id)
{
    // The sheet may be destroyed while the dismiss is under way; self guards the later update of
    // m_leaving.
    QPointer<NotificationsSheet> self(this);
    QPointer<NotificationsNotifier> notifier(&Registry::instance().read(notificationsProvider));
    co_await notifier->dismiss(id);
    if (self)
        m_leaving.remove(id);
}

NotificationsSheet *openNotificationsSheet(QWidget *anyWidgetInWindow)
{
    // Returns nullptr when no widget is given or no visible sheet is found in its window.
    if (!anyWidgetInWindow)
        return nullptr;
    // One that was answered and is on its way out no longer counts.
    const auto sheets = anyWidgetInWindow->window()->findChildren<NotificationsSheet *>(QStringLiteral("notificationsSheet"));
    for (NotificationsSheet *sheet : sheets) {
        if (sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

QCoro::Task<void> showNotificationsSheet(QWidget *anyWidgetInWindow, std::optional<qint64> highlighted)
{
    // When a sheet is already open, only its highlight changes and no second sheet is stacked.
    if (NotificationsSheet *open = openNotificationsSheet(anyWidgetInWindow)) {
        open->highlight(highlighted);
        co_return;
    }
    auto *sheet = new BottomSheet(anyWidgetInWindow);
    sheet->setObjectName(QStringLiteral("notificationsBottomSheet"));
    auto *content = new NotificationsSheet(sheet);
    sheet->setContent(content);
    sheet->setDraggable(0.6, 0.3, 0.85);
    sheet->setScrollArea(content->listView());
    // Named: g++ 12 mishandles temporaries inside a co_await.
    auto opening = sheet->open();
    // The highlight is set before the await, because awaiting open() returns only when the sheet
    // closes.
    content->highlight(highlighted);
    co_await std::move(opening);
}

} // namespace quorvane
