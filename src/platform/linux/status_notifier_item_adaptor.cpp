#include "platform/linux/status_notifier_item_adaptor.h"

#include "platform/linux/status_notifier_item.h"

namespace quorvane {

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem *item)
    : QDBusAbstractAdaptor(item)
    , m_item(item)
{
}

StatusNotifierItemAdaptor::~StatusNotifierItemAdaptor() = default;

QString StatusNotifierItemAdaptor::category() const
{
    return QStringLiteral("ApplicationStatus");
}

QString StatusNotifierItemAdaptor::id() const
{
    return QStringLiteral("quorvane");
}

QString StatusNotifierItemAdaptor::title() const
{
    return QStringLiteral("Quorvane");
}

QString StatusNotifierItemAdaptor::status() const
{
    return m_item->status();
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const
{
    // The menu is the application's to pop up on a primary click; the tray
    // is given none of its own (the path hosts know to mean "no menu").
    return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU"));
}

SniImageList StatusNotifierItemAdaptor::iconPixmap() const
{
    return m_item->images();
}

SniImageList StatusNotifierItemAdaptor::attentionIconPixmap() const
{
    // The icon already carries the warning; a tray that swaps in the
    // attention icon shows the same one.
    return m_item->images();
}

SniToolTip StatusNotifierItemAdaptor::toolTip() const
{
    SniToolTip tip;
    tip.title = m_item->toolTip();
    return tip;
}

void StatusNotifierItemAdaptor::Activate(int, int)
{
    m_item->activate();
}

void StatusNotifierItemAdaptor::SecondaryActivate(int, int)
{
    // A middle click does nothing.
}

void StatusNotifierItemAdaptor::ContextMenu(int, int)
{
    // A secondary click does nothing: the menu comes with the primary one.
}

void StatusNotifierItemAdaptor::Scroll(int, const QString &)
{
}

} // namespace quorvane
