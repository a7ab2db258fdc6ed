/*
 * Styles the label once, at construction, from the dark theme; plain text format shows any markup
 * in the text literally.
 */
#include "components/section_label.h"

#include "theme/app_theme.h"

namespace quorvane {

SectionLabel::SectionLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    setTextFormat(Qt::PlainText);
    setFont(theme.font(14, QFont::DemiBold));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, theme.textSecondary);
    setPalette(p);
    setContentsMargins(0, 8, 0, 4);
}

} // namespace quorvane
