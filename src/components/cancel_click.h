#pragma once

class QMouseEvent;
class QObject;

namespace quorvane {

// Ends a press that turned into a drag (a swipe, a pull, a sheet drag) without
// a click: hands the widget holding the mouse a release far outside itself,
// so a button under the pointer lets go without firing. The caller then
// swallows the real release.
void cancelClick(QObject *pressedWidget, const QMouseEvent &release);

} // namespace quorvane
