// The pieces several screens share: the colour swatch (store design card and
// wizard), the product list model, the elided label and the lines of a
// wrapped text.
#include "components/color_swatch.h"
#include "components/elided_label.h"
#include "components/product_list_model.h"
#include "components/tile_painter.h"
#include "models/color_preset.h"
#include "theme/app_theme.h"

#include <QAbstractAnimation>
#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;

namespace {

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
