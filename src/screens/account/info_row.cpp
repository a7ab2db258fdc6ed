/*
 * Shows a title with a grey value at its right, cut with an ellipsis to about half the row.
 * setValue keeps the full text, and every resize cuts it again; the whole value goes into a tool
 * tip only when it was cut.
 */
#include "screens/account/info_row.h"

#include "components/plain_tool_tip.h"
#include "theme/app_theme.h"

#include <QLabel>

namespace quorvane {

InfoRow::InfoRow(const QString &iconName, const QString &title, QWidget *parent)
    : ListTile(iconName, title, parent)
    , m_value(new QLabel)
{
    const AppTheme theme = AppTheme::darkTheme();
    m_value->setObjectName(QStringLiteral("rowValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(theme.font(14));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setMinimumWidth(0);
    QPalette vp = m_value->palette();
    vp.setColor(QPalette::WindowText, theme.textSecondary);
    m_value->setPalette(vp);
    setTrailing(m_value);
}

void InfoRow::setValue(const QString &value)
{
    m_text = value;
    elide();
}

void InfoRow::resizeEvent(QResizeEvent *event)
{
    ListTile::resizeEvent(event);
    elide();
}

void InfoRow::elide()
{
    // At most half the row, so the title always stays readable.
    const int room = qMax(40, width() / 2 - 16);
    // A 300-pixel row leaves 300 / 2 - 16 = 134 pixels for the value. A 100-pixel row would leave
    // 34, which is raised to the floor of 40.
    m_value->setText(m_value->fontMetrics().elidedText(m_text, Qt::ElideRight, room));
    setPlainToolTip(m_value, m_value->text() == m_text ? QString() : m_text);
}

} // namespace quorvane
