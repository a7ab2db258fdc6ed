/*
 * Implements a rounded container. Its vertical layout, made in the constructor with 16 px margins
 * and 8 px spacing, holds the content. paintEvent fills the whole rectangle with m_color at the
 * theme's card radius, and setColor repaints.
 */
#include "components/card.h"

#include "components/component_accessible.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

Card::Card(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_color(AppTheme::darkTheme().surface)
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(8);
}

void Card::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QString Card::accessibleFallbackName() const
{
    // The card's first line of text (usually its heading) names it.
    const auto labels = findChildren<QLabel *>();
    // findChildren searches recursively, so a nested label can name the card. Hidden or empty
    // labels are skipped.
    for (const QLabel *label : labels) {
        if (label->isVisibleTo(this) && !label->text().isEmpty())
            return label->text();
    }
    return {};
}

void Card::paintEvent(QPaintEvent *)
{
    const int radius = AppTheme::darkTheme().cardRadius;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(rect(), radius, radius);
}

} // namespace quorvane
