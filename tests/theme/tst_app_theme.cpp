/*
 * Checks the dark theme end to end: its colour table and size constants, what applyTo installs on
 * the running application (style, palette, fonts), how the resulting style sizes and hit-tests
 * scroll bars, how it polishes scroll areas, lists and menus, and that icon names render through
 * the embedded icon font as single glyphs. The application object is shared by every slot, so each
 * test that reads application-wide state calls applyTo itself rather than relying on an earlier
 * slot having done so.
 */
#include "theme/app_style.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QStyleOptionSlider>
#include <QStyle>
#include <QTest>
#include <QTextLayout>

using namespace quorvane;

class AppThemeTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs one field of darkTheme() with its expected RGB value, so a single changed
    // colour fails only its own named row.
    void palette_data()
    {
        QTest::addColumn<QColor>("actual");
        QTest::addColumn<QColor>("expected");
        const AppTheme t = AppTheme::darkTheme();
        QTest::newRow("primary") << t.primary << QColor(0x60, 0x11, 0xEE);
        QTest::newRow("secondary") << t.secondary << QColor(0x7C, 0x3A, 0xED);
        QTest::newRow("background") << t.background << QColor(0x12, 0x12, 0x12);
        QTest::newRow("surface") << t.surface << QColor(0x1E, 0x1E, 0x1E);
        QTest::newRow("on colour") << t.onColor << QColor(Qt::white);
        QTest::newRow("secondary text") << t.textSecondary << QColor(0xB0, 0xB0, 0xB0);
        QTest::newRow("muted text") << t.textMuted << QColor(0x75, 0x75, 0x75);
        QTest::newRow("lines") << t.line << QColor(0x2C, 0x2C, 0x2C);
        QTest::newRow("field border") << t.fieldBorder << QColor(0x33, 0x41, 0x55);
        QTest::newRow("error") << t.error << QColor(0xEF, 0x44, 0x44);
        QTest::newRow("success") << t.success << QColor(0x22, 0xC5, 0x5E);
        QTest::newRow("info") << t.info << QColor(0x3B, 0x82, 0xF6);
        QTest::newRow("attention") << t.attention << QColor(0xF9, 0x73, 0x16);
        QTest::newRow("amber") << t.amber << QColor(0xF5, 0x9E, 0x0B);
    }

    void palette()
    {
        QFETCH(QColor, actual);
        QFETCH(QColor, expected);
        QCOMPARE(actual, expected);
    }

    // Pins the geometry constants that the style and widgets read from the theme; isDesktop is
    // expected to be true in the test environment.
    void sizes()
    {
        const AppTheme t = AppTheme::darkTheme();
        QCOMPARE(t.cardRadius, 16);
        QCOMPARE(t.fieldRadius, 12);
        QCOMPARE(t.fieldPadding, 16);
        QCOMPARE(t.fieldBorderWidth, 1);
        QCOMPARE(t.fieldFocusedBorderWidth, 2);
        QCOMPARE(t.fieldErrorBorderWidth, 1);
        QCOMPARE(t.buttonRadius, 12);
        QCOMPARE(t.buttonPaddingH, 24);
        QCOMPARE(t.buttonPaddingV, 16);
        QCOMPARE(t.buttonFontSize, 16);
        QCOMPARE(t.buttonFontWeight, QFont::DemiBold);
        QCOMPARE(t.chipRadius, 20);
        QCOMPARE(t.chipPaddingH, 12);
        QCOMPARE(t.chipPaddingV, 8);
        QCOMPARE(t.messageBarRadius, 12);
        QCOMPARE(t.dividerThickness, 1);
        QCOMPARE(t.navLabelFontSize, 12);
        QVERIFY(t.isDesktop);
    }

    void appliesPaletteStyleAndFonts()
    {
        const AppTheme t = AppTheme::darkTheme();
        t.applyTo(*qApp);
        // Fusion under the app's own style; no application-wide style sheet.
        const auto *style = qobject_cast<AppStyle *>(QApplication::style());
        // The cast yields null, and QVERIFY stops the test, if applyTo installed anything other
        // than an AppStyle as the application style.
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(QApplication::palette().color(QPalette::Window), t.background);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), t.primary);
        QCOMPARE(QApplication::palette().color(QPalette::WindowText), t.onColor);
        // QFontInfo reports the family actually resolved rather than the one requested, so this
        // fails if the bundled text font was not loaded.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Roboto"));
        // The embedded icon font, whatever icon fonts the system has.
        QCOMPARE(QFontInfo(materialIconFont(24)).family(), QStringLiteral("Quorvane Icons"));
    }

    // The expected handle follows from the range and page: with maximum 300 the span is 300 + 100
    // = 400 units, so the handle is 100/400 of the 400 px track, which is 100 px.
    void scrollBarsAreThinWithoutArrows_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QRect>("handle");
        // A 8 × 400 bar; the page is 100.
        QTest::newRow("top of 300") << 0 << 300 << QRect(0, 0, 8, 100);
        QTest::newRow("end of 300") << 300 << 300 << QRect(0, 300, 8, 100);
        // Value 150 of 300 puts the handle's top halfway along the free 300 px, at 150.
        QTest::newRow("middle of 300") << 150 << 300 << QRect(0, 150, 8, 100);
        // Here the handle would be 100/100100 of 400 px, under half a pixel, so the style clamps
        // it to 32 px.
        QTest::newRow("long content keeps the minimum") << 0 << 100000 << QRect(0, 0, 8, 32);
        // With no range to scroll, the handle fills the whole track.
        QTest::newRow("nothing to scroll") << 0 << 0 << QRect(0, 0, 8, 400);
    }

    void scrollBarsAreThinWithoutArrows()
    {
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(QRect, handle);
        AppTheme::darkTheme().applyTo(*qApp);
        QStyle *style = QApplication::style();
        // Extent 8 is the bar's thickness; the arrow buttons are removed, so their rects must be
        // empty and the handle can use the full 400 px track.
        QCOMPARE(style->pixelMetric(QStyle::PM_ScrollBarExtent), 8);
        QStyleOptionSlider bar;
        bar.orientation = Qt::Vertical;
        bar.rect = QRect(0, 0, 8, 400);
        bar.minimum = 0;
        bar.maximum = maximum;
        bar.pageStep = 100;
        bar.sliderPosition = value;
        bar.sliderValue = value;
        QCOMPARE(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider), handle);
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarAddLine).isEmpty());
        QVERIFY(style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSubLine).isEmpty());
        // A click below the handle pages down; on the handle it grabs it.
        if (handle.bottom() < 399) {
            // These hit tests run only when there is room below the handle: in the end-of-300 and
            // nothing-to-scroll rows the handle's bottom is 399, so point (4, 399) would land on
            // the handle itself.
            QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &bar, QPoint(4, 399)), QStyle::SC_ScrollBarAddPage);
            QCOMPARE(style->hitTestComplexControl(QStyle::CC_ScrollBar, &bar, handle.center()), QStyle::SC_ScrollBarSlider);
        }
    }

    // ensurePolished runs the style's polish on each widget, so the checks see what AppStyle set:
    // scroll areas lose their frame and viewports paint no background of their own, letting the
    // window colour show through.
    void scrollAreasAndMenusAreStyled()
    {
        AppTheme::darkTheme().applyTo(*qApp);
        QScrollArea area;
        area.ensurePolished();
        QCOMPARE(area.frameShape(), QFrame::NoFrame);
        QVERIFY(!area.viewport()->autoFillBackground());
        QListView list;
        list.ensurePolished();
        QVERIFY(!list.viewport()->autoFillBackground());
        QMenu menu;
        menu.ensurePolished();
        // Menus are the one widget given a style sheet, and it must be exactly the text that
        // AppStyle::menuStyleSheet builds from the same theme.
        QCOMPARE(menu.styleSheet(), AppStyle::menuStyleSheet(AppTheme::darkTheme()));
        // Other widgets stay out of the style-sheet machinery.
        QLabel label;
        label.ensurePolished();
        // A widget with a style sheet is drawn through Qt's style-sheet style, so a label still
        // reporting the application style object shows it was left out of that path.
        QCOMPARE(label.style(), static_cast<QStyle *>(QApplication::style()));
    }

    // The names mix single words and underscored ones; each should shape into one ligature glyph
    // of the icon font.
    void iconNamesBecomeOneGlyph_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"home", "arrow_back", "delete", "notifications", "broken_image", "people_outline"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }

    void iconNamesBecomeOneGlyph()
    {
        QFETCH(QString, name);
        // The fonts are loaded here so the icon font is registered even if no earlier slot applied
        // the theme.
        AppTheme::loadFonts();
        // The name is laid out as plain text in the icon font; one run holding one glyph index
        // means the font turned the whole word into a single glyph instead of drawing its letters.
        QTextLayout layout(name, materialIconFont(24));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const auto runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().glyphIndexes().size(), 1);

        // Pixels with alpha above 128 are counted out of 24 × 24 = 576: more than 20 shows that
        // something was drawn, and fewer than 556 shows it is not a solid block.
        const QImage img = materialIconPixmap(name, Qt::white, 24).toImage();
        QCOMPARE(img.size(), QSize(24, 24));
        int painted = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                painted += qAlpha(img.pixel(x, y)) > 128 ? 1 : 0;
        QVERIFY2(painted > 20, "the icon draws something");
        QVERIFY2(painted < 24 * 24 - 20, "the icon is not a filled box");
    }
};

// QTEST_MAIN creates a full QApplication, which the style, widgets and font tests need.
QTEST_MAIN(AppThemeTest)
#include "tst_app_theme.moc"
