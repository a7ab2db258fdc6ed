#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace quorvane {

// The application's one look: a dark theme with a violet accent, flat cards and
// rounded controls. A plain value, built on each read; components read their
// colours and sizes from it so every screen looks alike.
//
// Sizes are logical pixels; font sizes in points are pixel sizes here (on the
// desktop one point is one logical pixel).
struct AppTheme
{
    // Palette.
    QColor primary;        // accent: main buttons, links, focused fields, selected items
    QColor secondary;
    QColor background;     // screens, app bars, text-field fill
    QColor surface;        // cards, chips, bottom navigation, message bars
    QColor onColor;        // text on primary, surface and background
    QColor textSecondary;  // subtitles, field labels
    QColor textMuted;      // hints, icons in fields, unselected items
    QColor line;           // dividers, chip borders
    QColor fieldBorder;    // field border at rest
    QColor error;          // error text, error borders, failure message bars
    QColor success;        // success message bars, money in
    QColor info;           // informational types
    QColor attention;      // support reply badge, low balance
    QColor amber;          // the store-activation checklist
    QColor scrim;          // behind dialogs and sheets

    // Shapes and spacing.
    int cardRadius = 0;
    int fieldRadius = 0;
    int fieldPadding = 0;
    int fieldBorderWidth = 0;
    int fieldFocusedBorderWidth = 0;
    int fieldErrorBorderWidth = 0;
    int buttonRadius = 0;
    int buttonPaddingH = 0;
    int buttonPaddingV = 0;
    int chipRadius = 0;
    int chipPaddingH = 0;
    int chipPaddingV = 0;
    int messageBarRadius = 0;
    int dividerThickness = 0;
    int dialogRadius = 0;
    int sheetRadius = 0;
    int appBarHeight = 0;
    int bottomNavHeight = 0;
    int screenPadding = 0;

    // Type.
    QString fontFamily;
    QString iconFontFamily;
    int bodyFontSize = 0;
    int buttonFontSize = 0;
    QFont::Weight buttonFontWeight = QFont::Normal;
    int navLabelFontSize = 0;
    int titleFontSize = 0;
    int appBarTitleFontSize = 0;
    int labelFontSize = 0;
    int smallFontSize = 0;
    int iconSize = 0;

    // No ripple, no hover, no page transitions, no decorative motion.
    bool isDesktop = true;

    static AppTheme darkTheme();

    // A font of the theme's family in a pixel size and weight.
    QFont font(int pixelSize, QFont::Weight weight = QFont::Normal) const;

    QPalette palette() const;

    // Fills `screen` with the page background: a pushed screen covers the one
    // below it, which would otherwise show through its gaps.
    void fillBackground(QWidget *screen) const;

    // Loads the embedded fonts (once per process) and installs the style
    // (AppStyle), palette and default font for every widget of the application.
    enum class Fonts { LoadNow, LoadLater };
    // With LoadLater the caller runs loadFonts() before the first screen that
    // shows text; start-up uses it to get the text-free splash on screen sooner.
    void applyTo(QApplication &app, Fonts fonts = Fonts::LoadNow) const;

    // Registers the embedded Roboto and the Material Icons (as "Quorvane Icons") fonts; safe to call often.
    static bool loadFonts();

    // Qt makes a font engine (a fontconfig match, a face, a shaper) the first
    // time a size and weight is measured or drawn: a few tenths of a
    // millisecond each, and building the first screens needs a dozen or two.
    // This makes the engines of the theme's common text styles ahead of time,
    // one per turn of the event loop so it never holds up other work; start-up
    // runs it while it waits on the credential store and the network.
    static void warmUpFontEngines();
};

} // namespace quorvane
