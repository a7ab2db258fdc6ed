/*
 * Hosts a form in a scroll area whose content follows the viewport's width. The screen's column
 * sits inside an outer box of margins and stretches. placeColumn sets the side margins from the
 * width at construction and on every resize, and columnWidth reads them back.
 */
#include "screens/auth/form_column.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorvane {

FormColumn::FormColumn(bool narrowInWideWindows, Placement placement, QWidget *parent)
    : QScrollArea(parent)
    , m_narrowInWideWindows(narrowInWideWindows)
{
    setObjectName(QStringLiteral("formColumn"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(this);
    content->setAutoFillBackground(false);
    m_outer = new QVBoxLayout(content);
    m_outer->setSpacing(0);
    // Top placement gets only the trailing stretch, so the column sits at the top; Centred gets
    // equal stretches on both sides.
    if (placement == Placement::Centred)
        m_outer->addStretch(1);
    m_column = new QVBoxLayout;
    m_column->setSpacing(0);
    m_outer->addLayout(m_column);
    m_outer->addStretch(1);
    setWidget(content);
    placeColumn();
}

int FormColumn::columnWidth() const
{
    const QMargins margins = m_outer->contentsMargins();
    return viewport()->width() - margins.left() - margins.right();
}

void FormColumn::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeColumn();
}

void FormColumn::placeColumn()
{
    const int available = width();
    int side = sideMargin;
    // A 1000-pixel window gives (1000 - 400) / 2 = 300 per side; at exactly 600 the 32-pixel
    // margins still apply.
    if (m_narrowInWideWindows && available > wideWindow)
        side = (available - wideColumnWidth) / 2;
    m_outer->setContentsMargins(side, 24, side, 24);
}

} // namespace quorvane
