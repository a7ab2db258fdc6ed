#include "theme/app_theme.h"

#include "theme/app_style.h"
#include "theme/desktop_flag.h"
#include "theme/material_icons.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace quorvane {

AppTheme AppTheme::darkTheme()
{
    AppTheme t;
    t.primary = QColor(0x60, 0x11, 0xEE);
    t.secondary = QColor(0x7C, 0x3A, 0xED);
    t.background = QColor(0x12, 0x12, 0x12);
    t.surface = QColor(0x1E, 0x1E, 0x1E);
    t.onColor = QColor(Qt::white);
    t.textSecondary = QColor(0xB0, 0xB0, 0xB0);
    t.textMuted = QColor(0x75, 0x75, 0x75);
    t.line = QColor(0x2C, 0x2C, 0x2C);
    t.fieldBorder = QColor(0x33, 0x41, 0x55);
    t.error = QColor(0xEF, 0x44, 0x44);
    t.success = QColor(0x22, 0xC5, 0x5E);
    t.info = QColor(0x3B, 0x82, 0xF6);
    t.attention = QColor(0xF9, 0x73, 0x16);
    t.amber = QColor(0xF5, 0x9E, 0x0B);
    t.scrim = QColor(0, 0, 0, 138);

    t.cardRadius = 16;
    t.fieldRadius = 12;
    t.fieldPadding = 16;
    t.fieldBorderWidth = 1;
    t.fieldFocusedBorderWidth = 2;
    t.fieldErrorBorderWidth = 1;
    t.buttonRadius = 12;
    t.buttonPaddingH = 24;
    t.buttonPaddingV = 16;
    t.chipRadius = 20;
    t.chipPaddingH = 12;
    t.chipPaddingV = 8;
    t.messageBarRadius = 12;
    t.dividerThickness = 1;
    t.dialogRadius = 28;
    t.sheetRadius = 28;
    t.appBarHeight = 56;
    t.bottomNavHeight = 64;
    t.screenPadding = 16;

    t.fontFamily = QStringLiteral("Roboto");
    // The embedded Material Icons, under a family name no system font shares.
    t.iconFontFamily = QStringLiteral("Quorvane Icons");
    t.bodyFontSize = 14;
    t.buttonFontSize = 16;
    t.buttonFontWeight = QFont::DemiBold;
    t.navLabelFontSize = 12;
    t.titleFontSize = 22;
    t.appBarTitleFontSize = 20;
    t.labelFontSize = 16;
    t.smallFontSize = 12;
    t.iconSize = 24;

    t.isDesktop = runsOnDesktop();
    return t;
}

QFont AppTheme::font(int pixelSize, QFont::Weight weight) const
{
    QFont f(fontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void AppTheme::fillBackground(QWidget *screen) const
{
    screen->setAutoFillBackground(true);
    QPalette p = screen->palette();
    p.setColor(QPalette::Window, background);
    screen->setPalette(p);
}

QPalette AppTheme::palette() const
{
    QPalette p;
    const QColor transparent(0, 0, 0, 0);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? textMuted : onColor;
        p.setColor(group, QPalette::Window, background);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, textMuted);
        p.setColor(group, QPalette::Button, surface);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, onColor);
        p.setColor(group, QPalette::Highlight, primary);
        p.setColor(group, QPalette::HighlightedText, onColor);
        p.setColor(group, QPalette::Link, primary);
        p.setColor(group, QPalette::LinkVisited, secondary);
        p.setColor(group, QPalette::ToolTipBase, surface);
        p.setColor(group, QPalette::ToolTipText, onColor);
        p.setColor(group, QPalette::Light, line);
        p.setColor(group, QPalette::Midlight, line);
        p.setColor(group, QPalette::Mid, line);
        p.setColor(group, QPalette::Dark, background);
        p.setColor(group, QPalette::Shadow, transparent);
    }
    return p;
}

bool AppTheme::loadFonts()
{
    static const bool loaded = [] {
        bool ok = true;
        // Where the system has Roboto, Qt draws with the system's files, which it
        // found first; the embedded copies are then left unread.
        const QStringList systemRoboto = QFontDatabase::styles(QStringLiteral("Roboto"));
        const std::pair<const char *, const char *> fonts[] = {{"Roboto-Regular", "Regular"},
                                                               {"Roboto-Medium", "Medium"},
                                                               {"Roboto-Bold", "Bold"},
                                                               {"QuorvaneIcons-Regular", nullptr}};
        for (const auto &[name, robotoStyle] : fonts) {
            if (robotoStyle && systemRoboto.contains(QLatin1String(robotoStyle)))
                continue;
            const QString path = QStringLiteral(":/fonts/") + QLatin1String(name) + QStringLiteral(".ttf");
            const QResource resource(path);
            if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
                // Registered in place: the font data stays in the library's mapped pages.
                const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                                                static_cast<qsizetype>(resource.size()));
                ok = QFontDatabase::addApplicationFontFromData(data) >= 0 && ok;
            } else {
                ok = QFontDatabase::addApplicationFont(path) >= 0 && ok;
            }
        }
        return ok;
    }();
    return loaded;
}

namespace {

struct Style
{
    int size;
    QFont::Weight weight;
};

// Body, lists and labels; the app bar and the navigation; the dashboard's figures.
constexpr Style startStyles[] = {
    {14, QFont::Normal}, {14, QFont::Medium}, {14, QFont::DemiBold}, {12, QFont::Normal},
    {12, QFont::DemiBold}, {13, QFont::Normal}, {20, QFont::Normal}, {11, QFont::Normal},
    {17, QFont::Bold}, {18, QFont::Bold}, {24, QFont::Bold}, {32, QFont::Bold},
};
constexpr int startIconSizes[] = {24, 20};
// What the other tabs draw with (rows, search fields, cards, the wallet's
// balance), made once the start is done so that the first switch to a tab
// does not build its font engines.
constexpr Style tabStyles[] = {
    {15, QFont::Normal}, {13, QFont::DemiBold}, {16, QFont::DemiBold}, {11, QFont::DemiBold},
    {15, QFont::DemiBold}, {16, QFont::Normal}, {11, QFont::Bold}, {34, QFont::Bold}, {16, QFont::Bold},
};
constexpr int tabIconSizes[] = {18, 26, 16};
// Long enough for the signed-in home screen's first requests and paint.
constexpr int tabWarmUpDelayMs = 1500;

template <std::size_t styleCount, std::size_t iconCount>
void warmUpFrom(const Style (&styles)[styleCount], const int (&iconSizes)[iconCount], std::size_t next,
                void (*then)())
{
    constexpr std::size_t count = styleCount + iconCount;
    if (next >= count) {
        if (then)
            then();
        return;
    }
    // Measuring shapes a little text, which makes the engine and its shaper.
    if (next < styleCount) {
        const QFont font = AppTheme::darkTheme().font(styles[next].size, styles[next].weight);
        QFontMetricsF(font).horizontalAdvance(QStringLiteral("Ag0"));
    } else {
        const QFont font = materialIconFont(iconSizes[next - styleCount]);
        QFontMetricsF(font).horizontalAdvance(QStringLiteral("home"));
    }
    QTimer::singleShot(0, qApp, [&styles, &iconSizes, next, then] { warmUpFrom(styles, iconSizes, next + 1, then); });
}

// Draws the printable ASCII characters in the tab styles once, at each
// quarter-pixel offset text lands on, so that a tab's first frame finds their
// glyphs rasterised: a list of names and addresses drawn for the first time
// spends a good part of its frame on glyphs otherwise. One style a turn.
void warmUpTabGlyphs(std::size_t next)
{
    if (next >= std::size(tabStyles))
        return;
    static const QString printable = [] {
        QString text;
        for (char16_t c = 0x20; c < 0x7f; ++c)
            text += QChar(c);
        return text;
    }();
    const Style &style = tabStyles[next];
    const QFont font = AppTheme::darkTheme().font(style.size, style.weight);
    QImage canvas(QFontMetrics(font).horizontalAdvance(printable) + 8, QFontMetrics(font).height() + 4,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (const qreal offset : {0.0, 0.25, 0.5, 0.75})
        painter.drawText(QPointF(offset, QFontMetricsF(font).ascent()), printable);
    painter.end();
    QTimer::singleShot(0, qApp, [next] { warmUpTabGlyphs(next + 1); });
}

void warmUpTabFonts()
{
    QTimer::singleShot(tabWarmUpDelayMs, qApp, [] {
        warmUpFrom(tabStyles, tabIconSizes, 0, [] { warmUpTabGlyphs(0); });
    });
}

} // namespace

void AppTheme::warmUpFontEngines()
{
    loadFonts();
    warmUpFrom(startStyles, startIconSizes, 0, &warmUpTabFonts);
}

void AppTheme::applyTo(QApplication &app, Fonts fonts) const
{
    if (fonts == Fonts::LoadNow)
        loadFonts();
    app.setStyle(new AppStyle(*this));
    app.setPalette(palette());
    QToolTip::setPalette(palette());
    app.setFont(font(bodyFontSize));
    app.setEffectEnabled(Qt::UI_AnimateMenu, false);
    app.setEffectEnabled(Qt::UI_FadeMenu, false);
    app.setEffectEnabled(Qt::UI_AnimateCombo, false);
    app.setEffectEnabled(Qt::UI_AnimateTooltip, false);
    app.setEffectEnabled(Qt::UI_FadeTooltip, false);
}

} // namespace quorvane
