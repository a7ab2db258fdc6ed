/*
 * Makes a pressed widget let go without clicking. It builds a release event for the same button,
 * buttons and modifiers at a point far off any widget's area, and sends it straight to that
 * widget.
 */
#include "components/cancel_click.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace quorvane {

void cancelClick(QObject *pressedWidget, const QMouseEvent &release)
{
    if (!pressedWidget || !pressedWidget->isWidgetType())
        return;
    const QPointF far(-100000, -100000);
    QMouseEvent outside(QEvent::MouseButtonRelease, far, far, release.button(), release.buttons(), release.modifiers());
    QCoreApplication::sendEvent(pressedWidget, &outside);
}

} // namespace quorvane
