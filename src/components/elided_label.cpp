#include "components/elided_label.h"

#include "components/plain_tool_tip.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>

namespace quorvane {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_text = text.left(maxLength);
    m_text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setAccessibleName(m_text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    // Rounded up, so that a label given exactly this width shows the text uncut.
    const int textWidth = qCeil(QFontMetricsF(font()).horizontalAdvance(m_text));
    return {textWidth + width() - contentsRect().width(), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    const int width = contentsRect().width();
    // Before the first layout the label has no width yet: everything shows until it does.
    const QString shown = width > 0 ? fontMetrics().elidedText(m_text, Qt::ElideRight, width) : m_text;
    if (shown != text())
        setText(shown);
    setPlainToolTip(this, shown == m_text ? QString() : m_text);
}

} // namespace quorvane
