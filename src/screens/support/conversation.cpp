/*
 * Builds a conversation list and hangs a Conversation object on it as a child, so the behaviour
 * lives and dies with the list, and of() finds it again among the list's direct children. show()
 * hands each new message list to the model and uses the change the model reports to decide whether
 * to act. It then calls scrollToBottom, which waits one event-loop turn so the new rows are laid
 * out before it reads the scroll bar's maximum. Copying goes through the list's current index,
 * which the context menu first sets to the clicked row.
 */
#include "screens/support/conversation.h"

#include "components/themed_list_view.h"
#include "platform/clipboard.h"
#include "platform/platform_services.h"
#include "providers/registry.h"
#include "screens/support/message_bubble.h"
#include "screens/support/message_list_model.h"
#include "theme/app_style.h"
#include "theme/app_theme.h"

#include <QClipboard>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVariantAnimation>

namespace quorvane {

ThemedListView *Conversation::createList(MessageListModel *model)
{
    auto *list = new ThemedListView;
    // The object is parented to the list, which owns it; the returned list is all the caller needs
    // to keep.
    new Conversation(list, model);
    return list;
}

Conversation *Conversation::of(const ThemedListView *list)
{
    return list ? list->findChild<Conversation *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Conversation::Conversation(ThemedListView *list, MessageListModel *model)
    : QObject(list)
    , m_list(list)
    , m_model(model)
    , m_bubbles(new MessageBubble(list))
    , m_scroll(new QVariantAnimation(this))
{
    list->setAccessibleName(QStringLiteral("Conversation"));
    list->setItemDelegate(m_bubbles);
    list->setModel(model);
    // The delegate drops its cached row heights on the model's change signals, so it must watch
    // the same model the list shows.
    m_bubbles->watchModel(model);
    // A bubble can be chosen (click, arrow keys) so that its text can be copied.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Heights follow the width: the bubbles wrap at 75% of it.
    list->setResizeMode(QListView::Adjust);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &Conversation::openMenu);
    auto *copy = new QShortcut(QKeySequence::Copy, list);
    copy->setContext(Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &Conversation::copyCurrent);

    m_scroll->setDuration(scrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_list->verticalScrollBar()->setValue(value.toInt()); });
    // The end value was the maximum when the slide started; rows laid out during the slide can
    // raise it, so the bar is set to the current maximum once more.
    connect(m_scroll, &QVariantAnimation::finished, this,
            [this] { m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->maximum()); });
}

void Conversation::show(const QList<TicketMessage> &messages)
{
    if (!m_model)
        return;
    const MessageListModel::Change change = m_model->setMessages(messages);
    // Only the first call is fresh, even when it carries no messages; every later call scrolls
    // smoothly.
    const bool fresh = std::exchange(m_fresh, false);
    if (messages.isEmpty() || (change == MessageListModel::Change::none && !fresh))
        return;
    // Only a bubble that has just come on screen slides in, and only the reseller's own.
    if ((change != MessageListModel::Change::none || fresh) && !messages.last().isAdmin())
        m_bubbles->animateEntry(int(messages.size() - 1));
    // The first list jumps straight to the end; later changes, a full replacement included, slide
    // there.
    scrollToBottom(!fresh);
}

void Conversation::scrollToBottom(bool animated)
{
    // After the rows just changed have been laid out.
    QTimer::singleShot(0, this, [this, animated] {
        // A hidden list skips a smooth scroll but still takes an immediate jump, so a list filled
        // before it is shown opens at its end.
        if (!m_list->isVisible() && animated)
            return;
        // Forces the pending layout so maximum() already counts the new rows.
        m_list->doItemsLayout();
        QScrollBar *bar = m_list->verticalScrollBar();
        m_scroll->stop();
        // At the end already, or asked for a jump, the bar is set directly and no animation runs.
        if (!animated || bar->value() == bar->maximum()) {
            bar->setValue(bar->maximum());
            return;
        }
        m_scroll->setStartValue(bar->value());
        m_scroll->setEndValue(bar->maximum());
        m_scroll->start();
    });
}

void Conversation::copyCurrent()
{
    const QModelIndex index = m_list->currentIndex();
    if (!index.isValid() || !m_model)
        return;
    // The model's full text, not the shortened text a bubble shows.
    const QString text = m_model->at(index.row()).message();
    // A registered platform clipboard takes precedence; the system clipboard is the fallback.
    Clipboard *clipboard = Registry::instance().platform().clipboard;
    if (clipboard)
        clipboard->setText(text);
    else
        QGuiApplication::clipboard()->setText(text);
}

void Conversation::openMenu(const QPoint &position)
{
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid())
        return;
    // Makes the clicked row current, because copyCurrent reads the current index.
    m_list->setCurrentIndex(index);
    auto *menu = new QMenu(m_list);
    menu->setObjectName(QStringLiteral("messageMenu"));
    // The menu deletes itself once closed, so a new one per right-click does not pile up.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(AppStyle::menuStyleSheet(AppTheme::darkTheme()));
    QAction *copy = menu->addAction(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &Conversation::copyCurrent);
    // The requested position is in viewport coordinates, so the viewport maps it to the screen.
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

} // namespace quorvane
