/*
 * Builds a fixed-size label that shows a Material icon rendered for its parent's screen.
 */
#include "components/icon_label.h"

#include "theme/material_icons.h"

#include <QLabel>

namespace quorvane {

QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // parent is dereferenced here, so it must not be null.
    label->setPixmap(materialIconPixmap(name, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    // An empty name, so screen readers skip the decorative icon.
    label->setAccessibleName(QString());
    return label;
}

} // namespace quorvane
