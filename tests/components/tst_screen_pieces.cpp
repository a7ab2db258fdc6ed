// The pieces several screens share: the colour swatch (store design card and
// wizard), the product list model, the elided label and the lines of a
// wrapped text.
#include "components/card.h"
#include "components/color_swatch.h"
#include "components/flow_layout.h"
#include "components/elided_label.h"
#include "components/product_list_model.h"
#include "components/tile_painter.h"
#include "models/color_preset.h"
#include "theme/app_theme.h"

#include <QAbstractAnimation>
#include <cmath>
#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;

namespace {

qreal luminance(const QColor &c)
{
    const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QList<Product> products(std::initializer_list<std::pair<const char *, bool>> rows)
{
    QList<Product> list;
    for (const auto &[key, active] : rows)
        list.append(Product{QString::fromLatin1(key), QString::fromLatin1(key).toUpper(), active});
    return list;
}

} // namespace

class TestScreenPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    // One of the presets: a radio button to screen readers, checked when
    // marked; a click, Enter or Space chooses it.
    void swatchIsAChoice()
    {
        ColorSwatch swatch(colorPresets().at(1));
        QCOMPARE(swatch.objectName(), QStringLiteral("swatch_Ocean"));
        swatch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&swatch));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&swatch);
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Ocean"));
        QVERIFY(iface->state().checkable);
        QVERIFY(!iface->state().checked);
        swatch.setMarked(true);
        QVERIFY(swatch.isMarked());
        QVERIFY(iface->state().checked);

        QSignalSpy clicked(&swatch, &ColorSwatch::clicked);
        QTest::mouseClick(&swatch, Qt::LeftButton);
        swatch.setFocus();
        QTest::keyClick(&swatch, Qt::Key_Return);
        QTest::keyClick(&swatch, Qt::Key_Space);
        QCOMPARE(clicked.count(), 3);
    }

    // Every swatch's edge can be seen on the dark card: its own colour, or
    // for the darkest presets a lighter outline, stands 3:1 from the card.
    void darkSwatchesHaveAVisibleOutline()
    {
        const AppTheme theme = AppTheme::darkTheme();
        Card card;
        card.setFixedWidth(448);
        auto *grid = new QWidget(&card);
        auto *flow = new FlowLayout(grid);
        QStringList outlined;
        for (const ColorPreset &preset : colorPresets()) {
            auto *swatch = new ColorSwatch(preset, grid);
            flow->addWidget(swatch);
            const QColor fill = QColor::fromRgba(hex(preset.primary));
            const qreal edge = qMax(contrast(fill, theme.surface), contrast(swatch->outlineColor(), theme.surface));
            QVERIFY2(edge >= 3.0, qPrintable(preset.name + QStringLiteral(" hardly shows: ") + QString::number(edge)));
            if (swatch->outlineColor() != theme.line)
                outlined << preset.name;
        }
        QVERIFY(outlined.contains(QStringLiteral("Default")));
        QVERIFY(outlined.contains(QStringLiteral("Midnight")));
        QVERIFY(outlined.size() < colorPresets().size());
        card.contentLayout()->addWidget(grid);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/home");
        QDir().mkpath(dir);
        QVERIFY(card.grab().save(dir + QStringLiteral("/swatches_on_card.png")));
    }

    // The store's mark fades over 200 ms while shown; the wizard's, and one
    // set while hidden, changes at once. Either way nothing runs afterwards.
    void swatchMarkFadesOnlyWhenAsked()
    {
        ColorSwatch swatch(colorPresets().first());
        swatch.setMarked(true, true);
        QVERIFY(swatch.isMarked());
        QVERIFY(!swatch.isFading());
        swatch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&swatch));
        swatch.setMarked(false);
        QVERIFY(!swatch.isMarked());
        QVERIFY(!swatch.isFading());
        swatch.setMarked(true, true);
        QVERIFY(swatch.isMarked());
        QVERIFY(swatch.isFading());
        QTRY_VERIFY(!swatch.isFading());
    }

    void productModelUpdatesInPlace()
    {
        ProductListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.show(products({{"vps", true}, {"ssl", false}, {"dns", false}}), {});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("VPS"));
        QCOMPARE(model.index(1).data(ProductListModel::KeyRole).toString(), QStringLiteral("ssl"));
        QCOMPARE(model.index(0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.index(1).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Not offered"));
        QVERIFY(!model.allActive());

        // The same products: only the rows that changed are told, and a
        // pending row is disabled until its answer.
        model.show(products({{"vps", true}, {"ssl", true}, {"dns", false}}), {QStringLiteral("ssl")});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QVERIFY(!(model.flags(model.index(1)) & Qt::ItemIsEnabled));
        QVERIFY(model.flags(model.index(0)) & Qt::ItemIsEnabled);
        QVERIFY(model.index(1).data(ProductListModel::PendingRole).toBool());
        QVERIFY(model.anyPending());
        model.show(products({{"vps", true}, {"ssl", true}, {"dns", true}}), {});
        QCOMPARE(changes.count(), 3);
        QVERIFY(model.allActive());

        // Other products replace the rows.
        model.show(products({{"mail", false}}), {});
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.count(), 1);
    }

    void elidedLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("full");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "Ann Lee" << "Ann Lee" << false;
        QTest::newRow("too long") << QString(200, u'W') << QString(200, u'W') << true;
        QTest::newRow("line breaks read as spaces") << "two\nlines" << "two lines" << false;
        QTest::newRow("capped") << QString(5000, u'a') << QString(ElidedLabel::maxLength, u'a') << true;
        QTest::newRow("markup stays text") << "<b>Bo</b>" << "<b>Bo</b>" << false;
    }

    void elidedLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, full);
        QFETCH(bool, cut);
        QWidget window;
        window.setFixedWidth(300);
        auto *label = new ElidedLabel(&window);
        label->setGeometry(0, 0, 200, 20);
        label->setFullText(text);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->fullText(), full);
        QCOMPARE(label->accessibleName(), full);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text().endsWith(QChar(0x2026)), cut);
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 200);
        // The whole text in the tool tip when it is cut, as characters, never markup.
        QCOMPARE(label->toolTip().isEmpty(), !cut);
        if (cut)
            QVERIFY(label->toolTip().contains(full.toHtmlEscaped()));
        // Wider: more shows.
        label->setGeometry(0, 0, 3000, 20);
        QCOMPARE(label->text(), full.size() <= 200 ? full : label->fontMetrics().elidedText(full, Qt::ElideRight, 3000));
    }

    // A label given its text before the window is laid out (at a widget's
    // default width of 100 px) and placed by a layout that aligns it, so that
    // the layout sizes it from its hint: once shown at its real size, it is cut
    // against the room it has, not against that first width.
    void elidedLabelAlignedInALayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QString::fromUtf8("Zoë Ångström-Lindqvist") << false;
        QTest::newRow("too long")
            << QString::fromUtf8("Zoë Ångström-Lindqvist of the Northern Fjord Trading Company") << true;
    }

    void elidedLabelAlignedInALayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        QWidget window;
        window.setFixedSize(480, 56);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *label = new ElidedLabel(&window);
        label->setFont(AppTheme::darkTheme().font(20, QFont::Bold));
        label->setFullText(text);
        row->addWidget(label, 1, Qt::AlignLeft | Qt::AlignVCenter);
        auto *action = new QWidget(&window);
        action->setFixedSize(48, 48);
        row->addWidget(action);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const int room = 480 - 48;
        QVERIFY(label->fontMetrics().horizontalAdvance(text.left(12)) > 100);
        QCOMPARE(label->text() == text, !cut);
        QCOMPARE(label->text().endsWith(QChar(0x2026)), cut);
        QVERIFY(label->geometry().right() < room);
        if (cut) {
            // Cut at the room it has: the label spans it and the text nearly fills it.
            QCOMPARE(label->width(), room);
            QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) > room - 40);
        }
        // Grown text grows into the room again; shrunk text leaves the rest.
        label->setFullText(QStringLiteral("Ann"));
        QCoreApplication::processEvents();
        QCOMPARE(label->text(), QStringLiteral("Ann"));
        label->setFullText(text);
        QCoreApplication::processEvents();
        QCOMPARE(label->text() == text, !cut);
    }

    void textLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("one short line") << "Order placed" << 300 << 2 << 1 << false;
        QTest::newRow("empty") << "" << 300 << 2 << 0 << false;
        QTest::newRow("no room") << "Order placed" << 0 << 2 << 0 << false;
        QTest::newRow("two lines") << "A new ticket reply from support about your VPS" << 200 << 2 << 2 << false;
        QTest::newRow("the rest cut on the last line")
            << QStringLiteral("word ").repeated(60) << 200 << 2 << 2 << true;
        QTest::newRow("one line allowed") << QStringLiteral("word ").repeated(60) << 200 << 1 << 1 << true;
        QTest::newRow("a word longer than a line") << QString(300, u'x') << 200 << 3 << 3 << true;
    }

    void textLines()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, maxLines);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        const QFont font = AppTheme::darkTheme().font(13);
        const QStringList shown = tile::textLines(text, font, width, maxLines);
        QCOMPARE(shown.size(), lines);
        const QFontMetrics metrics(font);
        for (const QString &line : shown) {
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
            QCOMPARE(line, line.trimmed());
        }
        QCOMPARE(!shown.isEmpty() && shown.last().endsWith(QChar(0x2026)), ellipsis);
        if (!ellipsis && !shown.isEmpty())
            QCOMPARE(shown.join(u' ').simplified(), text.simplified());
    }
};

QTEST_MAIN(TestScreenPieces)
#include "tst_screen_pieces.moc"
