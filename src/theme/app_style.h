#pragma once

#include "theme/app_theme.h"

#include <QProxyStyle>

namespace quorvane {

// Fusion with the few looks the palette cannot give: thin dark scroll bars
// without arrows, borderless scroll areas that let what is behind them show,
// framed tool tips, and the pop-up menu's shape.
//
// These used to be one application-wide style sheet; any such sheet puts every
// widget of the application through Qt's style-sheet machinery (about a
// megabyte and a noticeable share of building each screen), so only menus, shown
// seldom, keep a sheet of their own (`menuStyleSheet`).
class AppStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int scrollBarWidth = 8;
    static constexpr int scrollBarHandleMin = 32;

    explicit AppStyle(const AppTheme &theme);

    static QString menuStyleSheet(const AppTheme &theme);

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    AppTheme m_theme;
    QString m_menuSheet;
};

} // namespace quorvane
