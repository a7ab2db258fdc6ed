/*
 * Attaches a child object to a QLabel that keeps the label's full text and writes a cut copy into
 * the label whenever the label is resized or its font changes. set() looks for that child by
 * object name among the label's direct children and creates it only if none is found, so repeated
 * calls reuse one elider. fullText() reads the stored text back, or the label's own text when the
 * label has no elider.
 */
#include "screens/clients/elided_text.h"

#include "components/plain_tool_tip.h"

#include <QEvent>
#include <QLabel>

namespace quorvane {

ElidedText::ElidedText(QLabel *label)
    : QObject(label)
    , m_label(label)
{
    setObjectName(QStringLiteral("elidedText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setMinimumWidth(0);
    // An ignored horizontal policy lets the layout make the label narrower than its text; the text
    // is cut instead of the window growing.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    label->installEventFilter(this);
}

void ElidedText::set(QLabel *label, const QString &text)
{
    // Reuses the elider from an earlier call, so each call only replaces the stored text.
    auto *elider = label->findChild<ElidedText *>(QStringLiteral("elidedText"), Qt::FindDirectChildrenOnly);
    if (!elider)
        elider = new ElidedText(label);
    elider->m_text = text;
    label->setAccessibleName(text);
    setPlainToolTip(label, text);
    elider->apply();
}

QString ElidedText::fullText(const QLabel *label)
{
    const auto *elider = label->findChild<ElidedText *>(QStringLiteral("elidedText"), Qt::FindDirectChildrenOnly);
    return elider ? elider->m_text : label->text();
}

void ElidedText::apply()
{
    const int width = m_label->contentsRect().width();
    // Before the first layout the label has no width yet: show everything until it does.
    const QString shown = width > 0 ? m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, width) : m_text;
    if (shown != m_label->text())
        m_label->setText(shown);
}

bool ElidedText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace quorvane
