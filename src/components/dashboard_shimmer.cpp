/*
 * Builds a static loading placeholder: a scroll area whose single column holds plain rounded boxes
 * in the theme surface colour, laid out in the shape of the dashboard. Nothing animates; the boxes
 * only reserve the space until the real view takes over.
 */
#include "components/dashboard_shimmer.h"

#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// One dark box of a size (width 0: full width) and corner radius.
class ShimmerBox final : public QWidget
{
public:
    ShimmerBox(int width, int height, int radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {
        // A positive width fixes both sides; a width of 0 keeps the height fixed and lets the box
        // take all the width its layout gives.
        if (width > 0)
            setFixedSize(width, height);
        else {
            setFixedHeight(height);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::darkTheme().surface);
        p.drawRoundedRect(rect(), m_radius, m_radius);
    }

private:
    int m_radius;
};

} // namespace

DashboardShimmer::DashboardShimmer(QWidget *parent)
    : QScrollArea(parent)
{
    // The column is resized to the viewport's width, so full-width boxes follow the window and
    // only vertical scrolling is left.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("dashboardShimmerColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);

    layout->addWidget(new ShimmerBox(180, 28, 8, column), 0, Qt::AlignLeft);
    layout->addSpacing(4);
    layout->addWidget(new ShimmerBox(120, 16, 8, column), 0, Qt::AlignLeft);
    layout->addSpacing(20);
    layout->addWidget(new ShimmerBox(0, 100, 16, column));
    layout->addSpacing(16);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(8);
    for (int i = 0; i < 4; ++i)
        figures->addWidget(new ShimmerBox(0, 80, 12, column), 1);
    layout->addLayout(figures);
    layout->addSpacing(24);
    for (int i = 0; i < 5; ++i) {
        layout->addWidget(new ShimmerBox(0, 64, 12, column));
        layout->addSpacing(8);
    }
    // Pushes the boxes to the top when the viewport is taller than their 680 px total (16 + 28 + 4
    // + 16 + 20 + 100 + 16 + 80 + 24 + 5 × 72 + 16).
    layout->addStretch(1);
    setWidget(column);
}

} // namespace quorvane
