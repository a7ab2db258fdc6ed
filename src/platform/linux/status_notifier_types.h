#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

class QIcon;

namespace quorvane {

// One image of a StatusNotifierItem (D-Bus "(iiay)"): ARGB32 pixels in
// network byte order, row after row.
struct SniImage
{
    int width = 0;
    int height = 0;
    QByteArray argb;

    friend bool operator==(const SniImage &, const SniImage &) = default;
};
using SniImageList = QList<SniImage>;

// A StatusNotifierItem's tool tip (D-Bus "(sa(iiay)ss)").
struct SniToolTip
{
    QString iconName;
    SniImageList images;
    QString title;
    QString description;
};

QDBusArgument &operator<<(QDBusArgument &argument, const SniImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniImage &image);
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip);

// Makes the types above known to Qt D-Bus; safe to call more than once.
void registerStatusNotifierTypes();

// Every image the icon holds, at its own pixel size, as the item hands them
// to the tray (which picks the size it draws).
SniImageList sniImages(const QIcon &icon);

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::SniImage)
Q_DECLARE_METATYPE(quorvane::SniToolTip)
