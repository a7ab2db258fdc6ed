/*
 * Both reading and writing use the desktop clipboard mode, so text set here never reaches the X11
 * primary selection.
 */
#include "platform/linux/system_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvane {

void SystemClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QString SystemClipboard::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace quorvane
