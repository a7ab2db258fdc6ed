/*
 * Lays out a muted "or" between two horizontal dividers with 16-pixel gaps.
 */
#include "screens/auth/or_divider.h"

#include "components/divider.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvane {

OrDivider::OrDivider(QWidget *parent)
    : QWidget(parent)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Both lines take stretch 1, so they split the leftover width evenly and keep the word
    // centred.
    layout->addWidget(new Divider(Qt::Horizontal, this), 1, Qt::AlignVCenter);
    auto *label = new QLabel(QStringLiteral("or"), this);
    TextStyle{14, QFont::Normal, theme.textMuted}.applyTo(label);
    layout->addWidget(label);
    layout->addWidget(new Divider(Qt::Horizontal, this), 1, Qt::AlignVCenter);
}

} // namespace quorvane
