#pragma once

#include "theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace quorvane {

// A text look: size, weight and colour in the theme's typeface.
struct TextStyle
{
    int pixelSize = 14;
    QFont::Weight weight = QFont::Normal;
    QColor color = QColor(Qt::white);

    QFont font() const { return AppTheme::darkTheme().font(pixelSize, weight); }

    // Gives a widget this font and text colour.
    void applyTo(QWidget *widget) const
    {
        widget->setFont(font());
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, color);
        p.setColor(QPalette::Text, color);
        widget->setPalette(p);
    }
};

// A label in the look that shows its text as it is, never as markup: many
// texts come from the backend.
inline QLabel *plainLabel(const QString &text, const TextStyle &style, QWidget *parent, const QString &objectName = {})
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    style.applyTo(l);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

// The same, wrapping at word boundaries: a sentence or a heading that may
// take more than one line.
inline QLabel *wrappedLabel(const QString &text, const TextStyle &style, QWidget *parent, const QString &objectName = {})
{
    QLabel *l = plainLabel(text, style, parent, objectName);
    l->setWordWrap(true);
    return l;
}

} // namespace quorvane
