// Tool tips that hold outside text (client, store and account names, service
// values, colour names) read as exactly that text: Qt shows a tool tip that
// looks like markup as rich text, images from local files included.
#include "components/color_swatch.h"
#include "components/elided_label.h"
#include "components/plain_tool_tip.h"
#include "models/color_preset.h"
#include "screens/account/info_row.h"
#include "screens/clients/client_detail_screen.h"
#include "screens/clients/info_chip.h"
#include "screens/store/store_settings_card.h"
#include "store_test_support.h"
#include "theme/app_theme.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <nlohmann/json.hpp>

#include <memory>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// A name that renders bold and with a local image when taken as markup.
const QString hostileName = QStringLiteral("<b>X</b><img src=\"file:///tmp/red.png\"> & <i>co</i>");

// The document Qt shows for a tool tip: rich text when it looks like markup.
std::unique_ptr<QTextDocument> shownDocument(const QString &toolTip)
{
    auto document = std::make_unique<QTextDocument>();
    if (Qt::mightBeRichText(toolTip))
        document->setHtml(toolTip);
    else
        document->setPlainText(toolTip);
    return document;
}

bool hasImage(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

// The characters a tool tip shows, and that it shows no image.
#define QCOMPARE_SHOWN(toolTip, expected)                                                                              \
    do {                                                                                                               \
        const auto shown = shownDocument(toolTip);                                                                     \
        QCOMPARE(shown->toPlainText(), expected);                                                                      \
        QVERIFY(!hasImage(*shown));                                                                                    \
    } while (false)

// A widget's tool tip shows the text, and a screen reader reads the text as
// its description, not the markup that frames it.
#define QCOMPARE_TOOL_TIP(widget, expected)                                                                            \
    do {                                                                                                               \
        QCOMPARE_SHOWN((widget)->toolTip(), expected);                                                                 \
        QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description), expected);             \
    } while (false)

} // namespace

class TestPlainToolTips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void helperShowsTheTextItself_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("Ada Lovelace");
        QTest::newRow("markup and a local image") << hostileName;
        QTest::newRow("an entity stays as typed") << QStringLiteral("Fish &amp; chips");
        QTest::newRow("a tag name alone") << QStringLiteral("<p>");
        QTest::newRow("line breaks and spaces kept") << QStringLiteral("  two\nlines");
        QTest::newRow("quotes") << QStringLiteral("\"quoted\" 'too'");
    }

    void helperShowsTheTextItself()
    {
        QFETCH(QString, text);
        QCOMPARE_SHOWN(plainToolTip(text), text);
        // Given as it is, the same text would have shown something else.
        if (text == hostileName) {
            const auto raw = shownDocument(text);
            QVERIFY(raw->toPlainText() != text);
            QVERIFY(hasImage(*raw));
        }
    }

    void noTextNoToolTip()
    {
        QCOMPARE(plainToolTip(QString()), QString());
        QLabel label;
        setPlainToolTip(&label, QStringLiteral("Ann"));
        setPlainToolTip(&label, QString());
        QCOMPARE(label.toolTip(), QString());
        QCOMPARE(label.accessibleDescription(), QString());
    }

    // The pieces of the clients, account and setup screens that take a name
    // (the clients' one-line texts are the account's elided lines below).
    void clientLinesAndChips()
    {
        InfoChip chip(QStringLiteral("calendar_today"), hostileName);
        QCOMPARE_TOOL_TIP(&chip, hostileName);
    }

    // The elided lines (the account page's, the clients') show their tool tip
    // only when they are cut short.
    void accountLines()
    {
        ElidedLabel name;
        name.resize(60, 20);
        name.setFullText(hostileName + hostileName);
        QVERIFY(name.text() != hostileName + hostileName);
        QCOMPARE_TOOL_TIP(&name, hostileName + hostileName);

        InfoRow row(QStringLiteral("devices"), QStringLiteral("Active sign-ins"));
        row.resize(160, 56);
        row.setValue(hostileName + hostileName);
        auto *value = row.findChild<QLabel *>(QStringLiteral("rowValue"));
        QVERIFY(value->text() != hostileName + hostileName);
        QCOMPARE_TOOL_TIP(value, hostileName + hostileName);

        name.resize(2000, 20);
        name.setFullText(QStringLiteral("Ann"));
        QCOMPARE(name.toolTip(), QString());
        QCOMPARE(name.accessibleDescription(), QString());
    }

    void colourSwatch()
    {
        ColorSwatch swatch(ColorPreset{hostileName, QStringLiteral("#6011EE"), QStringLiteral("#121212")});
        QCOMPARE_TOOL_TIP(&swatch, hostileName);
    }

    // The client detail screen's title is the client's name from the list,
    // cut to the bar when it is long.
    void clientDetailTitle()
    {
        ScreenFixture f;
        auto *screen = new ClientDetailScreen(7, hostileName.repeated(8));
        f.navigator->push(screen);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        auto *title = screen->findChild<QLabel *>(QStringLiteral("client_name_7"));
        QVERIFY(title);
        QTRY_VERIFY(title->text() != hostileName.repeated(8));
        QCOMPARE_TOOL_TIP(title, hostileName.repeated(8));
    }

    // The store name on the store settings card, as the backend sends it.
    void storeName()
    {
        StoreTabFixture f;
        // The store's fields without their braces, the name escaped for JSON.
        const std::string fields = nlohmann::json{{"portal_name", hostileName.toStdString()}}.dump();
        f.answerStore(QByteArray::fromStdString(fields.substr(1, fields.size() - 2)));
        f.loadStore();
        StoreTab *tab = f.showTab();
        auto *name = tab->findChild<QLabel *>(QStringLiteral("storeName"));
        QVERIFY(name);
        QCOMPARE_TOOL_TIP(name, hostileName);
    }
};

QTEST_MAIN(TestPlainToolTips)
#include "tst_plain_tool_tips.moc"
