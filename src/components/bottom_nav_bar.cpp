#include "components/bottom_nav_bar.h"

#include "components/bottom_nav_item.h"
#include "components/message_bar.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace quorvane {

BottomNavBar::BottomNavBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(AppTheme::darkTheme().bottomNavHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

bool BottomNavBar::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // A message shown before the navigation came (or while it was
        // covered by a pushed screen) moves to stay just above it.
        MessageBar::followBottomEdge(window());
        break;
    default:
        break;
    }
    return handled;
}

int BottomNavBar::addItem(const QString &label, const QString &outlinedIcon, const QString &filledIcon)
{
    auto *item = new BottomNavItem(label, outlinedIcon, filledIcon, this);
    const int index = count();
    item->setObjectName(QStringLiteral("navItem%1").arg(index));
    m_items << item;
    layout()->addWidget(item);
    connect(item, &BottomNavItem::clicked, this, [this, index] {
        select(index, true);
        Q_EMIT itemClicked(index);
    });
    if (m_current < 0)
        select(0, false);
    return index;
}

BottomNavItem *BottomNavBar::item(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : nullptr;
}

void BottomNavBar::setCurrentIndex(int index)
{
    select(index, false);
}

void BottomNavBar::setBadgeCount(int index, int count)
{
    if (BottomNavItem *it = item(index))
        it->setBadgeCount(count);
}

void BottomNavBar::select(int index, bool notify)
{
    if (index < 0 || index >= count())
        return;
    for (int i = 0; i < count(); ++i)
        m_items.at(i)->setChecked(i == index);
    if (m_current == index)
        return;
    m_current = index;
    if (notify)
        Q_EMIT currentChanged(index);
}

void BottomNavBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::darkTheme().surface);
}

} // namespace quorvane
