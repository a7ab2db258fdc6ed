#include "screens/account/elided_label.h"

#include "components/plain_tool_tip.h"

namespace quorvane {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    // One line: a line break from the backend must not grow the card.
    // Outside text has a size; a name of a megabyte would only cost time.
    m_text = text.left(maxLength);
    m_text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setAccessibleName(m_text);
    elide();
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

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, width()));
    setText(shown);
    setPlainToolTip(this, shown == m_text ? QString() : m_text);
}

} // namespace quorvane
