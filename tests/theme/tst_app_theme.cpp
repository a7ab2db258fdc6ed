#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QApplication>
#include <QStyle>
#include <QTest>
#include <QTextLayout>

using namespace quorvane;

class AppThemeTest final : public QObject
{
    Q_OBJECT

private slots:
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
        const QString sheet = qApp->styleSheet();
        QVERIFY(!sheet.isEmpty());
        qApp->setStyleSheet(QString()); // uncovers the style under the sheet
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        qApp->setStyleSheet(sheet);
        QCOMPARE(QApplication::palette().color(QPalette::Window), t.background);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), t.primary);
        QCOMPARE(QApplication::palette().color(QPalette::WindowText), t.onColor);
        QVERIFY(!qApp->styleSheet().isEmpty());
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Roboto"));
        // The embedded icon font, whatever icon fonts the system has.
        QCOMPARE(QFontInfo(materialIconFont(24)).family(), QStringLiteral("Quorvane Icons"));
    }

    void iconNamesBecomeOneGlyph_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"home", "arrow_back", "delete", "notifications", "broken_image", "people_outline"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }

    void iconNamesBecomeOneGlyph()
    {
        QFETCH(QString, name);
        AppTheme::loadFonts();
        QTextLayout layout(name, materialIconFont(24));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const auto runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().glyphIndexes().size(), 1);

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

QTEST_MAIN(AppThemeTest)
#include "tst_app_theme.moc"
