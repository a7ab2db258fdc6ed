#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>

namespace quorvane {

// Draws the tray icon as a status light: the application's icon, tinted
// orange while the balance is low, with the unread count on a red badge at
// its top right ("9+" above nine). Each size is drawn on its own pixel grid,
// so the badge stays legible from 16 px up.
class TrayIconPainter final
{
public:
    // The pixel sizes drawn: what trays ask for (16, 22, 24, 32) and their
    // doubles on HiDPI screens.
    static QList<int> pixelSizes();
    static QColor badgeColor() { return QColor(0xEF, 0x44, 0x44); }
    static QColor warningColor() { return QColor(0xF9, 0x73, 0x16); }

    // `base` is the plain icon (any size; scaled smoothly).
    explicit TrayIconPainter(QImage base);

    QImage paint(int pixelSize, int unread, bool warning) const;
    // Every size of pixelSizes().
    QIcon icon(int unread, bool warning) const;

    // Where the badge is drawn at this size for this text (empty for none).
    static QRectF badgeRect(int pixelSize, const QString &text);

private:
    QImage m_base;
};

} // namespace quorvane
