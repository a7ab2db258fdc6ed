#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace quorvane {

// A decorative Material icon of `size` pixels at `parent`'s pixel ratio. It
// carries no accessible name: the text beside it says what it means.
QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent);

} // namespace quorvane
