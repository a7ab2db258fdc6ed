/*
 * Keeps the mark's four outlines as relative path commands on a 48 × 48 grid, built with a small
 * cursor-style path builder. Each outline is painted in its own colour after the grid is scaled to
 * the target square. Paths are rebuilt on each call to path, so paint builds all four every time
 * it runs.
 */
#include "screens/auth/google_mark.h"

#include <QPainter>

namespace quorvane {

namespace {

// Builds a path from relative moves, as the mark's outlines are written.
class Pen final
{
public:
    // The starting point is absolute; every later move is relative to the current point.
    explicit Pen(qreal x, qreal y)
        : m_point(x, y)
    {
        m_path.moveTo(m_point);
    }
    Pen &lineBy(qreal dx, qreal dy)
    {
        m_point += QPointF(dx, dy);
        m_path.lineTo(m_point);
        // A straight segment resets the reflection point, so a smooth curve after a line starts
        // with its first control point on the current point.
        m_control = m_point;
        return *this;
    }
    // The only absolute move: it draws horizontally to x, whatever the current x is.
    Pen &horizontalTo(qreal x) { return lineBy(x - m_point.x(), 0); }
    Pen &horizontalBy(qreal dx) { return lineBy(dx, 0); }
    Pen &verticalBy(qreal dy) { return lineBy(0, dy); }
    Pen &curveBy(qreal c1x, qreal c1y, qreal c2x, qreal c2y, qreal x, qreal y)
    {
        const QPointF c1 = m_point + QPointF(c1x, c1y);
        const QPointF c2 = m_point + QPointF(c2x, c2y);
        const QPointF end = m_point + QPointF(x, y);
        m_path.cubicTo(c1, c2, end);
        // Keeps the second control point for a following smoothBy.
        m_control = c2;
        m_point = end;
        return *this;
    }
    // A curve whose first control point mirrors the previous curve's last one.
    Pen &smoothBy(qreal c2x, qreal c2y, qreal x, qreal y)
    {
        // Reflection through the current point: at (10, 10) after a control at (8, 6), c1 is (12,
        // 14); it is then turned back into an offset for curveBy.
        const QPointF c1 = 2 * m_point - m_control;
        return curveBy(c1.x() - m_point.x(), c1.y() - m_point.y(), c2x, c2y, x, y);
    }
    QPainterPath close()
    {
        m_path.closeSubpath();
        return m_path;
    }

private:
    QPainterPath m_path;
    QPointF m_point;
    QPointF m_control;
};

} // namespace

QColor GoogleMark::color(Part part)
{
    switch (part) {
    case Part::Blue:
        return QColor(0x42, 0x85, 0xF4);
    case Part::Green:
        return QColor(0x34, 0xA8, 0x53);
    case Part::Yellow:
        return QColor(0xFB, 0xBC, 0x05);
    case Part::Red:
        return QColor(0xEA, 0x43, 0x35);
    }
    // Reached only for a value outside the enum; gives an invalid colour.
    return {};
}

QPainterPath GoogleMark::path(Part part)
{
    switch (part) {
    case Part::Blue: // the right-hand arm with the crossbar
        return Pen(46.98, 24.55)
            .curveBy(0, -1.57, -0.15, -3.09, -0.38, -4.55)
            .horizontalTo(24)
            .verticalBy(9.02)
            .horizontalBy(12.94)
            .curveBy(-0.58, 2.96, -2.26, 5.48, -4.78, 7.18)
            .lineBy(7.73, 6)
            .curveBy(4.51, -4.18, 7.09, -10.36, 7.09, -17.65)
            .close();
    case Part::Green: // the lower arc
        return Pen(24, 48)
            .curveBy(6.48, 0, 11.93, -2.13, 15.89, -5.81)
            .lineBy(-7.73, -6)
            .curveBy(-2.15, 1.45, -4.92, 2.3, -8.16, 2.3)
            .curveBy(-6.26, 0, -11.57, -4.22, -13.47, -9.91)
            .lineBy(-7.98, 6.19)
            .curveBy(3.96, 7.85, 12.07, 13.23, 21.45, 13.23)
            .close();
    case Part::Yellow: // the left arc
        return Pen(10.53, 28.59)
            .curveBy(-0.48, -1.45, -0.76, -2.99, -0.76, -4.59)
            .smoothBy(0.27, -3.14, 0.76, -4.59)
            .lineBy(-7.98, -6.19)
            .curveBy(-1.63, 3.24, -2.55, 6.9, -2.55, 10.78)
            .smoothBy(0.92, 7.54, 2.56, 10.78)
            .lineBy(7.97, -6.19)
            .close();
    case Part::Red: // the upper arc
        return Pen(24, 9.5)
            .curveBy(3.54, 0, 6.71, 1.22, 9.21, 3.6)
            .lineBy(6.85, -6.85)
            .curveBy(-4.16, -3.87, -9.59, -6.25, -16.06, -6.25)
            .curveBy(-9.38, 0, -17.49, 5.38, -21.44, 13.22)
            .lineBy(7.98, 6.19)
            .curveBy(1.89, -5.69, 7.2, -9.91, 13.46, -9.91)
            .close();
    }
    return {};
}

void GoogleMark::paint(QPainter &painter, const QRectF &square)
{
    // Saving and restoring leaves the caller's transform, pen and brush as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // Together with the translation this maps the grid onto the square: a 20-pixel square scales
    // by about 0.417.
    painter.scale(square.width() / 48.0, square.height() / 48.0);
    painter.setPen(Qt::NoPen);
    for (Part part : {Part::Blue, Part::Green, Part::Yellow, Part::Red}) {
        painter.setBrush(color(part));
        painter.drawPath(path(part));
    }
    painter.restore();
}

} // namespace quorvane
