#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace quorvane {

// The four-colour "G" of Google's sign-in branding, drawn from four filled
// shapes on a 48 × 48 grid that is scaled to the square it is painted in.
class GoogleMark final
{
public:
    enum class Part { Blue, Green, Yellow, Red };

    static QColor color(Part part);
    // The part's outline on the 48 × 48 grid.
    static QPainterPath path(Part part);
    // Paints the parts in the branding's order: blue, green, yellow, red.
    static void paint(QPainter &painter, const QRectF &square);
};

} // namespace quorvane
