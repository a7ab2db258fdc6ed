/*
 * A Fusion-based proxy style that draws its own scroll bars (no arrow buttons, a rounded handle,
 * nothing when there is nothing to scroll) and square tool tips in the theme's colours. It gives
 * scroll areas no frame and gives menus a style sheet built once from the theme at construction.
 * subControlRect lays out the scroll bar, and drawComplexControl paints the handle in the
 * rectangle it returns.
 */
#include "theme/app_style.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace quorvane {

namespace {

// Alpha goes in as the 0 to 255 integer QColor gives, which the style sheet rgba() accepts.
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

const QColor scrollHandle(0x55, 0x55, 0x55);

} // namespace

AppStyle::AppStyle(const AppTheme &theme)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    , m_theme(theme)
    , m_menuSheet(menuStyleSheet(theme))
{
}

QString AppStyle::menuStyleSheet(const AppTheme &theme)
{
    // %3 is used twice, for the menu border and the separator; the selected background is white at
    // alpha 20 of 255.
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 8px 0; }\n"
                          "QMenu::item { padding: 10px 24px; background: transparent; }\n"
                          "QMenu::item:selected { background: %4; }\n"
                          "QMenu::item:disabled { color: %5; }\n"
                          "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }\n")
        .arg(rgba(theme.surface), rgba(theme.onColor), rgba(theme.line), rgba(QColor(255, 255, 255, 20)),
             rgba(theme.textMuted));
}

void AppStyle::polish(QWidget *widget)
{
    // The Fusion polish runs first so the changes below override it.
    QProxyStyle::polish(widget);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
        area->setFrameShape(QFrame::NoFrame);
        // The viewport stops filling its background, so what lies behind the area shows through.
        area->viewport()->setAutoFillBackground(false);
        // A scroll area of widgets is a page, not a control: Tab goes to the
        // controls inside it (and scrolls them into view), and a screen reader
        // never lands on a nameless pane. Lists and text editors keep their focus.
        if (qobject_cast<QScrollArea *>(widget))
            area->setFocusPolicy(Qt::NoFocus);
    } else if (auto *menu = qobject_cast<QMenu *>(widget)) {
        // The sheet re-polishes the menu through this style; it is set once.
        if (menu->styleSheet().isEmpty())
            menu->setStyleSheet(m_menuSheet);
    }
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarWidth;
    case PM_ScrollBarSliderMin:
        return scrollBarHandleMin;
    // The tool tip label uses this frame width as its margin around the text.
    case PM_ToolTipLabelFrameWidth:
        return 6;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                               const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    // No arrow buttons: the groove is the whole bar and the handle runs its length.
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect all = bar->rect;
    const int length = horizontal ? all.width() : all.height();
    // Example: a bar 200 long, range 800 and page step 200 gives a handle of 200*200/1000 = 40,
    // raised to scrollBarHandleMin when smaller; with no range the handle fills the bar.
    const int range = bar->maximum - bar->minimum;
    int handle = length;
    if (range > 0) {
        // Widened to 64 bits so page step times length cannot overflow.
        const qint64 proportional = qint64(bar->pageStep) * length / (qint64(range) + bar->pageStep);
        // The lower bound is capped at the length, so a bar shorter than the minimum still
        // satisfies qBound's order.
        handle = qBound(qMin(scrollBarHandleMin, length), static_cast<int>(proportional), length);
    }
    // Maps the slider position onto 0 to length minus handle, reversed when upsideDown.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                              bar->upsideDown);
    auto span = [&](int from, int size) {
        return horizontal ? QRect(all.left() + from, all.top(), size, all.height())
                          : QRect(all.left(), all.top() + from, all.width(), size);
    };
    switch (sub) {
    case SC_ScrollBarSlider:
        return span(start, handle);
    case SC_ScrollBarSubPage:
        return span(0, start);
    case SC_ScrollBarAddPage:
        return span(start + handle, length - start - handle);
    case SC_ScrollBarGroove:
        return all;
    // Arrow buttons and any other part get an empty rectangle, so they take no space and no
    // clicks.
    default:
        return {};
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // With nothing to scroll nothing is drawn, not even the groove; otherwise only the handle is
    // painted.
    if (bar->maximum <= bar->minimum)
        return;
    const QRectF handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    // Half the shorter side as radius gives a pill-shaped handle.
    const qreal radius = qMin(handle.width(), handle.height()) / 2.0;
    // Saved and restored so the brush, pen and antialiasing do not leak into later drawing.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(scrollHandle);
    painter->drawRoundedRect(handle, radius, radius);
    painter->restore();
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    if (element == PE_PanelTipLabel) {
        // A tool tip is an opaque window: square corners, so nothing shows around a curve.
        painter->fillRect(option->rect, m_theme.surface);
        painter->save();
        painter->setPen(QPen(m_theme.line, 1));
        // The half-pixel inset puts the 1-pixel pen on whole pixels inside the rectangle.
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace quorvane
