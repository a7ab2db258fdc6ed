// The setup wizard driven as a user drives it, against a scripted backend:
// where it starts, what each step sends and in which order, how failures
// show, the logo upload with a fake image picker, the product switches and
// the two ways out.
#include "navigation/navigator.h"
#include "components/button_base.h"
#include "components/color_swatch.h"
#include "components/message_bar.h"
#include "components/network_image.h"
#include "components/product_list_model.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "components/toggle_switch.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_image_picker.h"
#include "models/color_preset.h"
#include "models/domain_rules.h"
#include "providers/offline_provider.h"
#include "providers/setup_wizard_provider.h"
#include "screens/setup_wizard/progress_header.h"
#include "screens/setup_wizard/setup_wizard_screen.h"
#include "screens/setup_wizard/wizard_rules.h"
#include "services/backend_reachability.h"
#include "config/build_settings.h"
#include "screen_fixture.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;
using Json = nlohmann::json;

namespace {

// The plain success reply with an empty data object. The responder in answerUploads falls back to
// it for any action that has no script, so a request the test did not set up still succeeds.
const QByteArray ok = R"({"success":true,"data":{}})";

// Builds the steps object that status() wraps: the first count keys are true and the rest false,
// in wizard order. For example, stepsDone(2) marks store_name and color_scheme done, so the wizard
// opens on the products step. A count of 4 or more marks all four, and 0 or less marks none.
Json stepsDone(int count)
{
    // The order matters: key i is the flag for wizard step i, so a count picks the first step not
    // yet done.
    const char *keys[] = {"store_name", "color_scheme", "products_selected", "profit_margin_set"};
    Json steps = Json::object();
    // The bound of 4 matches the four keys above; the fifth wizard step, launch, has no flag.
    for (int i = 0; i < 4; ++i)
        steps[keys[i]] = i < count;
    return steps;
}

// The setup status JSON the wizard is built from in open(): never complete, with the given steps
// and the store settings object. The store defaults to empty, so fields such as portal_name or
// profit_margin are missing unless a test passes them.
Json status(Json steps, Json store = Json::object())
{
    return Json{{"onboarding_complete", false}, {"steps", std::move(steps)}, {"store_settings", std::move(store)}};
}

// A failure reply carrying a message. The text is pasted between quotes as it is, so it must not
// hold a double quote or a backslash, or the reply is no longer valid JSON.
QByteArray refusal(const char *message)
{
    return QByteArray(R"({"success":false,"data":{"message":")") + message + "\"}}";
}

// Shortcut to the holder's current state (step index, busy, uploading and so on), which the tests
// read instead of the widgets.
const SetupWizardState &state(SetupWizardScreen *wizard)
{
    return wizard->wizard().state();
}

// The shown widget of that name (pages that were left are hidden until they go).
template<typename T = QWidget>
T *visible(SetupWizardScreen *wizard, const QString &name)
{
    // findChildren also returns pages that were left but not yet deleted, so the first visible
    // match is taken. When none is visible the result is nullptr, which the tests use to check
    // that a control is absent.
    for (T *child : wizard->findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

} // namespace

// The test object lives for the whole run, while init() and cleanup() rebuild the fixture and
// fakes around each test slot. Every test opens its wizard through open(), which also starts
// recording how it closes.
class TestSetupWizard : public QObject
{
    Q_OBJECT

private:
    // A fresh fixture for each test (scripted server, navigator, window), so requests from one
    // test never show up in another's counts.
    std::unique_ptr<ScreenFixture> f;
    // The fakes are owned here and placed into the registry's platform by open(). cleanup() resets
    // the fixture first and deletes these afterwards.
    FakeImagePicker *picker = nullptr;
    FakeClipboard *clipboard = nullptr;
    // Stays empty while the wizard is open. It gets a Result when the wizard finishes: "wallet"
    // after Add funds, an empty Result after Skip or when the wizard is removed from under it.
    std::optional<SetupWizardScreen::Result> closedWith;

    // The scripted backend also answers the logo upload, whose multipart body
    // the fixture's form reader does not parse.
    void answerUploads()
    {
        // Requests are matched to scripts by their action. A request whose action is
        // "quorvane_mobile_update_colors" has its first 16 characters dropped and is answered by
        // the "update_colors" script, or by ok when there is none.
        f->server.setResponder([this](const RecordedRequest &request) {
            // The multipart check has to come first, because the logo upload's fields cannot be
            // read from its body, so it would never match an action.
            if (request.header("Content-Type").startsWith("multipart/form-data"))
                return f->byAction.value(QStringLiteral("upload_logo"), ScriptedReply::json(ok));
            for (const auto &[key, value] : request.formFields()) {
                if (key == u"action")
                    return f->byAction.value(value.mid(16), ScriptedReply::json(ok));
            }
            // Only a request with neither a multipart body nor an action field gets the 404, so an
            // unexpected request fails loudly instead of succeeding.
            return ScriptedReply::json("{}", 404);
        });
    }

    // Counts logo uploads by their content type. They have no readable action field, so
    // actionsSent() and requestsFor by action cannot see them.
    int uploads() const
    {
        int count = 0;
        for (const RecordedRequest &request : f->server.requests())
            count += request.header("Content-Type").startsWith("multipart/form-data") ? 1 : 0;
        return count;
    }

    // Everything sent except the product list the wizard reads when it opens.
    QStringList actionsSent() const
    {
        // Collects the actions in the order they were sent, without the "quorvane_mobile_" prefix.
        // The product list request is left out because every wizard sends it when it opens,
        // whatever the step. Uploads are missing too, since their form fields are not parsed.
        QStringList actions;
        for (const RecordedRequest &request : f->server.requests()) {
            for (const auto &[key, value] : request.formFields()) {
                // The comparison uses the full action name, while the stored entry is the
                // shortened one.
                if (key == u"action" && value != u"quorvane_mobile_get_products")
                    actions << value.mid(16);
            }
        }
        return actions;
    }

    // Returns a field from the earliest request for an action. A request counts only when its
    // first form field is the full action value, so a second request for the same action is never
    // read. For example, after two colour saves this still returns the first one's colours.
    QString fieldOf(const QString &action, const QString &field) const
    {
        for (const RecordedRequest &request : f->server.requests()) {
            const auto fields = request.formFields();
            if (fields.isEmpty() || fields.first().second != QStringLiteral("quorvane_mobile_") + action)
                continue;
            for (const auto &[key, value] : fields) {
                if (key == field)
                    return value;
            }
        }
        // A value no real field holds, so a missing request fails the comparison instead of
        // matching an expected empty string.
        return QStringLiteral("<not sent>");
    }

    SetupWizardScreen *open(const Json &setupStatus)
    {
        // The registry's platform is copied, given the fakes, stored back and then passed to the
        // wizard. Code that reads the registry and the wizard itself therefore see the same picker
        // and clipboard.
        PlatformServices platform = Registry::instance().platform();
        platform.imagePicker = picker;
        platform.clipboard = clipboard;
        Registry::instance().setPlatform(platform);
        auto *wizard = new SetupWizardScreen(SetupStatus::fromJson(setupStatus), platform);
        // The wizard stands above the home screen.
        auto *below = new QWidget;
        below->setObjectName(QStringLiteral("belowWizard"));
        f->navigator->push(below);
        f->navigator->push(wizard);
        f->window->show();
        // closedWith is a member of the long-lived test object, so it is cleared before the new
        // wait begins; otherwise an earlier test's result would make the QTRY checks on it pass at
        // once.
        closedWith.reset();
        // The wait starts right after the push, so no close is missed. It runs on its own and the
        // tests poll closedWith.
        waitForResult(wizard);
        return wizard;
    }

    // Coroutine that is started and never awaited. It suspends until the wizard's pending answer
    // resolves, then writes the result through out, which points at the member closedWith.
    static QCoro::Task<void> recordResult(SetupWizardScreen *wizard, std::optional<SetupWizardScreen::Result> *out)
    {
        const PendingAnswer<SetupWizardScreen::Result> answer = wizard->result();
        *out = co_await answer.wait();
    }
    void waitForResult(SetupWizardScreen *wizard) { recordResult(wizard, &closedWith); }

    // Pages can change after an answer arrives, so the click first waits, within the QTRY timeout,
    // for a visible button of that name and fails the test if none appears.
    void click(SetupWizardScreen *wizard, const QString &button)
    {
        QTRY_VERIFY(visible<ButtonBase>(wizard, button));
        QTest::mouseClick(visible<ButtonBase>(wizard, button), Qt::LeftButton);
    }

    // Text of the message bar now on the window, or an empty string when no bar is shown, so "no
    // message" is checked as an empty string.
    QString messageText() const
    {
        MessageBar *bar = MessageBar::current(f->window.get());
        return bar ? bar->text() : QString();
    }

    // Writes a file that begins with the PNG signature and is padded with 'x' bytes to size. For
    // example, 2048 gives 8 signature bytes and 2040 padding bytes. An empty path comes back when
    // the file cannot be opened.
    QString writeFile(const QTemporaryDir &dir, const QString &name, qint64 size)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8);
        // resize grows the array with the given fill, so the file has exactly size bytes. This is
        // what lets the 5 MB limit be tested to the byte.
        bytes.resize(size, 'x');
        file.write(bytes);
        return file.fileName();
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets new fakes and a new fixture, and the responder is installed before any
        // wizard can send.
        f = std::make_unique<ScreenFixture>();
        picker = new FakeImagePicker;
        clipboard = new FakeClipboard;
        answerUploads();
        // The default answer to the product list that every wizard reads when it opens. Tests that
        // need products replace it before calling open().
        f->answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[]}})");
    }

    void cleanup()
    {
        // The reachability service outlives the fixture. Resetting it keeps a report(false) from
        // one test from holding the next test's controls.
        BackendReachability::reset();
        // The fixture is destroyed before the fakes that its screens were given.
        f.reset();
        delete picker;
        delete clipboard;
    }

    // The screen shows the page the holder starts at (the holder's and the
    // setup status's own tests have the rules): the welcome page, or the
    // first step not done, with the title bar and progress header.
    void startingPage_data()
    {
        // Each row gives the steps JSON, whether the welcome page shows, the expected step index
        // and the page object name that must be visible.
        QTest::addColumn<QByteArray>("steps");
        QTest::addColumn<bool>("welcome");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("page");
        // JSON null as the steps means nothing is done, which shows the welcome page; its step
        // index is 0.
        QTest::newRow("none done") << QByteArray("null") << true << 0 << "welcomePage";
        QTest::newRow("brand done") << QByteArray(R"({"store_name":true})") << false << 1 << "designPage";
        // With every step done, the wizard starts again at the brand step, not at launch.
        QTest::newRow("all four done") << QByteArray(R"({"store_name":true,"color_scheme":true,"products_selected":true,"profit_margin_set":true})")
                                       << false << 0 << "brandPage";
    }

    void startingPage()
    {
        QFETCH(QByteArray, steps);
        QFETCH(bool, welcome);
        QFETCH(int, step);
        QFETCH(QString, page);
        // Json::parse of "null" passes a null value as the steps, not an empty object.
        SetupWizardScreen *wizard = open(status(Json::parse(steps.toStdString())));
        QCOMPARE(state(wizard).showWelcome, welcome);
        QCOMPARE(state(wizard).stepIndex, step);
        QVERIFY(visible(wizard, page));
        // The title bar and progress header belong to the steps only.
        QCOMPARE(wizard->findChild<ProgressHeader *>()->isVisible(), !welcome);
        if (welcome) {
            // Start setup leaves the welcome page for the brand step, with the header at index 0.
            click(wizard, QStringLiteral("startSetupButton"));
            QVERIFY(visible(wizard, QStringLiteral("brandPage")));
            QCOMPARE(wizard->findChild<ProgressHeader *>()->stepIndex(), 0);
        }
    }

    void headerMarkers_data()
    {
        // done is the count given to stepsDone; looks has one character per marker, and the loop
        // below reads its first five.
        QTest::addColumn<int>("done");
        QTest::addColumn<QString>("looks");
        // d = done (green, check), c = current (accent, white label), l = later (dark, grey outline).
        QTest::newRow("brand") << 4 << "clllll";
        QTest::newRow("design") << 1 << "dcllll";
        // Three done: brand, design and products are done and pricing is current.
        QTest::newRow("pricing") << 3 << "dddcll";
    }

    void headerMarkers()
    {
        QFETCH(int, done);
        QFETCH(QString, looks);
        SetupWizardScreen *wizard = open(status(stepsDone(done)));
        const auto *header = wizard->findChild<ProgressHeader *>();
        const AppTheme theme = AppTheme::darkTheme();
        // Five markers, one per step including launch; this matches the "of 5" in the header's
        // accessible name.
        for (int i = 0; i < 5; ++i) {
            const ProgressHeader::Look look = header->lookOf(i);
            // Any character other than 'd' or 'c' is checked as a later step.
            switch (looks.at(i).toLatin1()) {
            case 'd':
                QCOMPARE(look.fill, theme.success);
                QVERIFY(look.check);
                QCOMPARE(look.label, theme.textSecondary);
                break;
            case 'c':
                QCOMPARE(look.fill, theme.primary);
                QVERIFY(!look.check);
                QCOMPARE(look.label, theme.onColor);
                break;
            default:
                QCOMPARE(look.fill, theme.surface);
                QCOMPARE(look.outline, theme.textMuted);
                QVERIFY(!look.check);
                QCOMPARE(look.label, theme.textSecondary);
            }
        }
        // The header's spoken name starts with the 1-based step. For the pricing row, stepIndex 3
        // reads "Step 4 of 5".
        QVERIFY(header->accessibleFallbackName().startsWith(QStringLiteral("Step %1 of 5").arg(state(wizard).stepIndex + 1)));
    }

    void brandSavesNameThenSubdomain()
    {
        SetupWizardScreen *wizard = open(status(Json::object()));
        click(wizard, QStringLiteral("startSetupButton"));
        // Typed with spaces around it, to show that the values are trimmed before they are sent.
        QTest::keyClicks(visible<TextField>(wizard, QStringLiteral("storeNameField"))->editor(), QStringLiteral("  Tech Hub  "));
        QTest::keyClicks(visible<TextField>(wizard, QStringLiteral("subdomainField"))->editor(), QStringLiteral(" TechHub-1 "));
        // The suffix beside the field shows the domain once; no grey line repeats the address.
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("storefrontDomainText"))->text(),
                 QLatin1Char('.') + BuildSettings::storefrontDomain());
        // findChild, not visible(), so the check is that no such label exists at all, hidden or
        // not.
        QVERIFY(!wizard->findChild<QLabel *>(QStringLiteral("subdomainPreview")));
        // The second request waits for the first to succeed.
        f->answer(QStringLiteral("update_store_name"), ok, 300);
        // The name reply is delayed by 300 ms, so right after the click the request is still
        // running and the busy state can be checked.
        click(wizard, QStringLiteral("continueButton"));
        QVERIFY(state(wizard).busy);
        QVERIFY(visible(wizard, QStringLiteral("wizardBusy")));
        QVERIFY(!visible(wizard, QStringLiteral("continueButton")));
        // QTRY waits for both requests and the move to the design step.
        QTRY_COMPARE(state(wizard).stepIndex, 1);
        QVERIFY(!state(wizard).busy);
        const QStringList sent = actionsSent();
        QCOMPARE(sent.indexOf(QStringLiteral("update_store_name")), 0);
        QVERIFY(sent.indexOf(QStringLiteral("update_subdomain")) > 0);
        QCOMPARE(sent.count(QStringLiteral("update_subdomain")), 1);
        // The name is trimmed of its spaces.
        QCOMPARE(fieldOf(QStringLiteral("update_store_name"), QStringLiteral("portal_name")), QStringLiteral("Tech Hub"));
        // The sub-domain is trimmed and lowercased: " TechHub-1 " becomes "techhub-1".
        QCOMPARE(fieldOf(QStringLiteral("update_subdomain"), QStringLiteral("subdomain")), QStringLiteral("techhub-1"));
        QVERIFY(visible(wizard, QStringLiteral("designPage")));
    }

    void brandRefusedBeforeSending_data()
    {
        // Each row sets both fields and expects the message bar text; nothing may be sent in any
        // row.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subdomain");
        QTest::addColumn<QString>("message");
        const QString both = QStringLiteral("Please fill in both fields");
        QTest::newRow("no name") << "   " << "shop" << both;
        QTest::newRow("no sub-domain") << "Shop" << "  " << both;
        // The emptiness check comes first, then the one-label rule (its own
        // test has every case).
        QTest::newRow("empty name, bad sub-domain") << "" << "a_b" << both;
        // An underscore fails the one-label rule, and the message is the rule's own text.
        QTest::newRow("refused by the rule") << "Shop" << "my_shop" << domain_rules::subdomainRule();
    }

    void brandRefusedBeforeSending()
    {
        QFETCH(QString, name);
        QFETCH(QString, subdomain);
        QFETCH(QString, message);
        SetupWizardScreen *wizard = open(status(Json::object()));
        click(wizard, QStringLiteral("startSetupButton"));
        // setText replaces the field's contents without typing, so an empty or blank value can be
        // given directly.
        visible<TextField>(wizard, QStringLiteral("storeNameField"))->setText(name);
        visible<TextField>(wizard, QStringLiteral("subdomainField"))->setText(subdomain);
        // Enter in a field saves as the button does.
        QTest::keyClick(visible<TextField>(wizard, QStringLiteral("subdomainField"))->editor(), Qt::Key_Return);
        QCOMPARE(messageText(), message);
        // A validation failure shows on the bar with the theme's error colour.
        QCOMPARE(MessageBar::current(f->window.get())->background(), AppTheme::darkTheme().error);
        QVERIFY(!state(wizard).busy);
        QCOMPARE(state(wizard).stepIndex, 0);
        // An empty list shows that nothing left before validation passed.
        QCOMPARE(actionsSent(), QStringList());
    }

    void refusedSubdomainStaysOnBrand()
    {
        // Stored values pre-fill the brand fields when every step is done and the wizard opens at
        // brand.
        Json store = {{"portal_name", "Old"}, {"storefront_subdomain", "old"}};
        SetupWizardScreen *wizard = open(status(stepsDone(4), store));
        QCOMPARE(visible<TextField>(wizard, QStringLiteral("storeNameField"))->text(), QStringLiteral("Old"));
        // Only the sub-domain is refused. The name request has no script, so the responder answers
        // it with ok and the chain reaches the second request.
        f->answer(QStringLiteral("update_subdomain"), refusal("This subdomain is already taken."));
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(messageText(), QStringLiteral("This subdomain is already taken."));
        QVERIFY(!state(wizard).busy);
        QCOMPARE(state(wizard).stepIndex, 0);
        QVERIFY(visible(wizard, QStringLiteral("continueButton")));
        // Each request was sent once: the refusal is not retried, and the name is not sent again.
        QCOMPARE(f->requestsFor(QStringLiteral("update_store_name")), 1);
        QCOMPARE(f->requestsFor(QStringLiteral("update_subdomain")), 1);
        // What was typed survives the failure.
        QCOMPARE(visible<TextField>(wizard, QStringLiteral("subdomainField"))->text(), QStringLiteral("old"));
    }

    void swatchMark_data()
    {
        // primary is the stored colour, left out when empty; marked is the name of the one swatch
        // expected to be marked, empty for none.
        QTest::addColumn<QByteArray>("primary");
        QTest::addColumn<QString>("marked");
        const QList<ColorPreset> &presets = colorPresets();
        QTest::newRow("missing: default") << QByteArray() << presets.first().name;
        QTest::newRow("exact") << presets.at(3).primary.toUtf8() << presets.at(3).name;
        // Matching is by exact string, so the same colour in capitals marks no swatch.
        QTest::newRow("capitals match none") << presets.at(3).primary.toUpper().toUtf8() << QString();
        QTest::newRow("unknown") << QByteArray("#123456") << QString();
    }

    void swatchMark()
    {
        QFETCH(QByteArray, primary);
        QFETCH(QString, marked);
        Json store = Json::object();
        // An empty primary leaves primary_color out of the store, which is the "missing" row.
        if (!primary.isEmpty())
            store["primary_color"] = primary.toStdString();
        SetupWizardScreen *wizard = open(status(stepsDone(1), store));
        const QList<ColorSwatch *> swatches = wizard->findChildren<ColorSwatch *>();
        // One swatch per preset.
        QCOMPARE(swatches.size(), colorPresets().size());
        QStringList markedNames;
        for (ColorSwatch *swatch : swatches) {
            if (swatch->isMarked())
                markedNames << swatch->preset().name;
        }
        // Comparing whole lists also checks that no more than one swatch is marked.
        QCOMPARE(markedNames, marked.isEmpty() ? QStringList() : QStringList{marked});
    }

    void designSendsColoursEvenUnchanged()
    {
        // The stored colour in capitals matches no preset, yet Continue must send it as it was
        // stored.
        const QString upper = colorPresets().at(3).primary.toUpper();
        Json store = {{"primary_color", upper.toStdString()}, {"secondary_color", "#0f0f0f"}};
        SetupWizardScreen *wizard = open(status(stepsDone(1), store));
        click(wizard, QStringLiteral("continueButton"));
        // Continue with no swatch chosen still sends update_colors, and the step moves once the ok
        // arrives.
        QTRY_COMPARE(state(wizard).stepIndex, 2);
        QCOMPARE(fieldOf(QStringLiteral("update_colors"), QStringLiteral("primary_color")), upper);
        QCOMPARE(fieldOf(QStringLiteral("update_colors"), QStringLiteral("secondary_color")), QStringLiteral("#0f0f0f"));

        // Back, choose a preset: nothing goes until Continue, then its pair.
        click(wizard, QStringLiteral("backButton"));
        // fieldOf reads only the first update_colors request, so for the chosen preset only the
        // count is checked below.
        const ColorPreset &chosen = colorPresets().at(5);
        QTest::mouseClick(visible<ColorSwatch>(wizard, QStringLiteral("swatch_") + chosen.name), Qt::LeftButton);
        QVERIFY(visible<ColorSwatch>(wizard, QStringLiteral("swatch_") + chosen.name)->isMarked());
        // Choosing a swatch sends nothing by itself; the count is still the one request from the
        // first Continue.
        QCOMPARE(f->requestsFor(QStringLiteral("update_colors")), 1);
        f->answer(QStringLiteral("update_colors"), refusal("Colours refused"));
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(messageText(), QStringLiteral("Colours refused"));
        // A refused save keeps the design step, and the chosen swatch stays marked.
        QCOMPARE(state(wizard).stepIndex, 1);
        QCOMPARE(f->requestsFor(QStringLiteral("update_colors")), 2);
        QVERIFY(visible<ColorSwatch>(wizard, QStringLiteral("swatch_") + chosen.name)->isMarked());
    }

    void backMovesSendNothingAndBackRequestsAreRefused()
    {
        SetupWizardScreen *wizard = open(status(stepsDone(3)));
        // The profit margin save has to succeed so that the wizard reaches launch, step 4.
        f->answer(QStringLiteral("update_profit_margin"), ok);
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(state(wizard).stepIndex, 4);
        const QStringList before = actionsSent();
        // Each Back moves one step at once, without QTRY, and sends nothing. The loop walks from 3
        // down to 0.
        for (int expected = 3; expected >= 0; --expected) {
            click(wizard, QStringLiteral("backButton"));
            QCOMPARE(state(wizard).stepIndex, expected);
        }
        // On the first step there is no Back button at all.
        QVERIFY(!visible(wizard, QStringLiteral("backButton")));
        QCOMPARE(actionsSent(), before);
        // Escape and the navigator's back request leave the wizard where it is.
        QTest::keyClick(f->navigator, Qt::Key_Escape);
        // maybePop returning false means the navigator refused to leave the wizard.
        QVERIFY(!f->navigator->maybePop());
        QCOMPARE(f->navigator->top(), wizard);
        QCOMPARE(state(wizard).stepIndex, 0);
    }

    // What a client pays for $10.00, as the pricing step shows it.
    void priceExampleRule_data()
    {
        // Each row gives a margin, the percent text and what a client pays for a $10.00 cost. The
        // rows follow cost times one plus the rounded margin: 33 gives $13.30, and 47.5 becomes
        // 48, giving $14.80.
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("pays");
        QTest::newRow("20") << 20.0 << "20%" << "$12.00";
        QTest::newRow("50") << 50.0 << "50%" << "$15.00";
        QTest::newRow("200") << 200.0 << "200%" << "$30.00";
        QTest::newRow("33 between divisions") << 33.0 << "33%" << "$13.30";
        // The example shows what will be saved: 47.5 is saved as 48.
        QTest::newRow("47.5 rounds to 48") << 47.5 << "48%" << "$14.80";
    }

    // The text helpers are checked directly, without opening a screen.
    void priceExampleRule()
    {
        QFETCH(double, margin);
        QFETCH(QString, figure);
        QFETCH(QString, pays);
        QCOMPARE(wizard::marginText(margin), figure);
        QCOMPARE(wizard::clientPaysText(margin), pays);
    }

    // The step starts from the stored margin (the setup status's own test has
    // its clamping), shows the example and saves the rounded margin.
    void startingMarginAndPriceExample_data()
    {
        // margin is JSON text put into profit_margin; sent is the form value expected in the save.
        QTest::addColumn<QByteArray>("margin");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("pays");
        QTest::addColumn<QString>("sent");
        QTest::newRow("50") << QByteArray("50") << "50%" << "$15.00" << "50";
        // A stored 47.5 is shown and saved as 48, so what is shown is what is sent.
        QTest::newRow("47.5 rounds to 48") << QByteArray("47.5") << "48%" << "$14.80" << "48";
    }

    void startingMarginAndPriceExample()
    {
        QFETCH(QByteArray, margin);
        QFETCH(QString, figure);
        QFETCH(QString, pays);
        QFETCH(QString, sent);
        Json store = Json::object();
        // An empty margin would leave profit_margin out of the store; neither row uses it.
        if (!margin.isEmpty())
            store["profit_margin"] = Json::parse(margin.toStdString());
        SetupWizardScreen *wizard = open(status(stepsDone(3), store));
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("marginFigure"))->text(), figure);
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("clientPays"))->text(), pays);
        // The cost side of the example is fixed at $10.00 whatever the margin.
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("yourCost"))->text(), QStringLiteral("$10.00"));
        f->answer(QStringLiteral("update_profit_margin"), ok);
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(state(wizard).stepIndex, 4);
        // The margin goes as text: "48", not "47.5".
        QCOMPARE(fieldOf(QStringLiteral("update_profit_margin"), QStringLiteral("profit_margin")), sent);
    }

    void sliderMovesTheExample()
    {
        // The braced pair converts to the store object, with profit_margin 33.
        SetupWizardScreen *wizard = open(status(stepsDone(3), {{"profit_margin", 33}}));
        QWidget *slider = visible(wizard, QStringLiteral("marginSlider"));
        slider->setFocus();
        // The thumb sits on the division nearest 33 (35); one division up is 40. End goes to 200.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("marginFigure"))->text(), QStringLiteral("40%"));
        // At 40% a $10.00 cost becomes 10 times 1.40, so $14.00.
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("clientPays"))->text(), QStringLiteral("$14.00"));
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("marginFigure"))->text(), QStringLiteral("200%"));
        // At 200% the client pays 10 times 3, so $30.00.
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("clientPays"))->text(), QStringLiteral("$30.00"));
        // Moving on and back keeps the margin.
        f->answer(QStringLiteral("update_profit_margin"), refusal("Margin refused"));
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(messageText(), QStringLiteral("Margin refused"));
        // The refused save keeps the pricing step, and the slider's value is still shown.
        QCOMPARE(state(wizard).stepIndex, 3);
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("marginFigure"))->text(), QStringLiteral("200%"));
    }

    void finalButtonsActOnce_data()
    {
        // result is the string the wizard closes with. An empty string stands for an empty Result,
        // compared through value_or.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        QTest::newRow("add funds") << "addFundsButton" << ok << "wallet";
        QTest::newRow("skip") << "skipButton" << ok << "";
        // A refused completion closes the wizard as if it had succeeded.
        QTest::newRow("add funds, refused") << "addFundsButton" << refusal("Nope") << "wallet";
        // A refused completion still closes the wizard, with the same result as a success.
        QTest::newRow("skip, refused") << "skipButton" << refusal("Nope") << "";
    }

    void finalButtonsActOnce()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        SetupWizardScreen *wizard = open(status(stepsDone(3)));
        f->answer(QStringLiteral("update_profit_margin"), ok);
        click(wizard, QStringLiteral("continueButton"));
        // The reply to the completion is delayed by 300 ms, so the presses that follow all land
        // while the first request is still running.
        QTRY_COMPARE(state(wizard).stepIndex, 4);
        f->answer(QStringLiteral("complete_onboarding"), reply, 300);
        // A QPointer becomes null when the wizard is deleted, which is checked after it closes.
        QPointer<SetupWizardScreen> alive(wizard);
        ButtonBase *first = visible<ButtonBase>(wizard, button);
        ButtonBase *other = visible<ButtonBase>(wizard, button == u"skipButton" ? QStringLiteral("addFundsButton")
                                                                                   : QStringLiteral("skipButton"));
        // Two clicks on the same button, a click on the other button and Enter: only the first may
        // act.
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::keyClick(first, Qt::Key_Return);
        QTRY_VERIFY(closedWith.has_value());
        // The inner value is read with an empty default, so Skip's empty Result compares equal to
        // "".
        QCOMPARE(closedWith->value_or(QString()), result);
        // One completion request, whatever was pressed during the wait.
        QCOMPARE(f->requestsFor(QStringLiteral("complete_onboarding")), 1);
        // QTRY waits for the wizard to be deleted, after which the placeholder is back on top.
        QTRY_VERIFY(!alive);
        QCOMPARE(f->navigator->top()->objectName(), QStringLiteral("belowWizard"));
    }

    // While the backend is out of reach the controls of a step that send are
    // held with the reason: a click, Space or Enter sends nothing, and nothing
    // is kept to send later. Once it answers again they are given back and send.
    void changesAreHeldOffline_data()
    {
        // done picks the step to open at, toLaunch moves on to launch first, held lists the
        // controls that must be held, and sends is the action the first held control sends once
        // the backend is back.
        QTest::addColumn<int>("done");
        QTest::addColumn<bool>("toLaunch");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("sends");
        const auto names = [](std::initializer_list<const char *> list) {
            QStringList out;
            for (const char *name : list)
                out << QString::fromLatin1(name);
            return out;
        };
        // Four done opens at brand with the stored name and sub-domain filled in, so Continue has
        // something valid to send.
        QTest::newRow("brand") << 4 << false << names({"continueButton"}) << "update_store_name";
        QTest::newRow("design") << 1 << false << names({"continueButton", "uploadLogoButton"}) << "update_colors";
        // On the products step the first held control is the Select All switch, which sends
        // toggle_product.
        QTest::newRow("products") << 2 << false << names({"selectAllSwitch", "productList"}) << "toggle_product";
        QTest::newRow("pricing") << 3 << false << names({"continueButton"}) << "update_profit_margin";
        // From pricing, the Continue to launch gets the default ok, since update_profit_margin has
        // no script in this test.
        QTest::newRow("launch") << 3 << true << names({"addFundsButton"}) << "complete_onboarding";
    }

    void changesAreHeldOffline()
    {
        QFETCH(int, done);
        QFETCH(bool, toLaunch);
        QFETCH(QStringList, held);
        QFETCH(QString, sends);
        // One inactive product, so the list has a row to click and Select All has something to
        // send.
        f->answer(QStringLiteral("get_products"),
                  R"({"success":true,"data":{"products":[{"key":"vps","name":"VPS Server","is_active":false}]}})");
        SetupWizardScreen *wizard =
            open(status(stepsDone(done), Json{{"portal_name", "Tech Hub"}, {"storefront_subdomain", "techhub"}}));
        // The product list's answer is in: an answer counts as the backend being back.
        QTRY_COMPARE(wizard->wizard().products().state().status, LoadingStatus::loaded);
        if (toLaunch) {
            click(wizard, QStringLiteral("continueButton"));
            QTRY_COMPARE(state(wizard).stepIndex, int(SetupWizardNotifier::launchStep));
        }
        const int step = state(wizard).stepIndex;
        QList<QPointer<QWidget>> controls;
        QStringList toolTips;
        // Each held control must be shown and enabled before going offline; its tool tip is kept
        // to compare after it is given back.
        for (const QString &name : std::as_const(held)) {
            QWidget *control = visible(wizard, name);
            QVERIFY2(control && control->isEnabled(), qPrintable(name));
            controls << control;
            toolTips << control->toolTip();
        }
        // Every attempt below must leave this request count unchanged.
        const qsizetype sentBefore = f->server.requests().size();

        // report(false) holds the controls at once; they are checked without waiting.
        BackendReachability::instance().report(false);
        const QString reason = OfflineNotifier::offlineReason();
        for (const QPointer<QWidget> &control : std::as_const(controls)) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
            // The tool tip has to contain the reason, while the accessible description is exactly
            // the reason.
            QVERIFY(control->toolTip().contains(reason));
            QCOMPARE(control->accessibleDescription(), reason);
        }
        for (const QPointer<QWidget> &control : std::as_const(controls)) {
            // A list view is clicked on its viewport at the first row's centre, where a user's
            // click lands on an item.
            if (auto *view = qobject_cast<QAbstractItemView *>(control.data())) {
                const QPoint row = view->visualRect(view->model()->index(0, 0)).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
            } else {
                QTest::mouseClick(control, Qt::LeftButton);
            }
            QTest::keyClick(control, Qt::Key_Space);
            QTest::keyClick(control, Qt::Key_Return);
        }
        // Enter in each visible text field is the brand step's other way to save.
        for (TextField *field : wizard->findChildren<TextField *>()) {
            if (field->isVisible())
                QTest::keyClick(field->editor(), Qt::Key_Return);
        }
        // Whoever asks the holder (a sheet or key the screen forgot) gets the reason, unsent.
        QCOMPARE(await(wizard->wizard().products().setAllActive(true)), std::optional<QString>(reason));
        QTemporaryDir dir;
        const QString logo = writeFile(dir, QStringLiteral("logo.png"), 2048);
        // The upload called directly with a 2048-byte file is refused with the same reason and
        // sends nothing.
        QCOMPARE(await(wizard->wizard().uploadLogo(logo)), std::optional<QString>(reason));
        // Lets any queued send go out before the requests are counted.
        QCoreApplication::processEvents();
        QCOMPARE(f->server.requests().size(), sentBefore);
        QCOMPARE(state(wizard).stepIndex, step);
        QVERIFY(!state(wizard).busy && !state(wizard).finishing);
        QVERIFY(!closedWith.has_value());

        // Back online: each control is enabled again, with its old tool tip and no description.
        BackendReachability::instance().report(true);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QVERIFY2(controls.at(i)->isEnabled(), qPrintable(controls.at(i)->objectName()));
            QCOMPARE(controls.at(i)->toolTip(), toolTips.at(i));
            QCOMPARE(controls.at(i)->accessibleDescription(), QString());
        }
        // Only the first held control is clicked.
        QTest::mouseClick(controls.first(), Qt::LeftButton);
        QTRY_COMPARE(f->requestsFor(sends), 1);
        if (toLaunch) {
            QTRY_VERIFY(closedWith.has_value());
            QCOMPARE(*closedWith, SetupWizardScreen::Result(QStringLiteral("wallet")));
        } else {
            QTRY_VERIFY(!state(wizard).busy);
        }
        // Checked again after the wait: still one request, so nothing tried while offline was sent
        // afterwards.
        QCOMPARE(f->requestsFor(sends), 1);
    }

    // "Skip for now" stays while the backend is out of reach, so the wizard can
    // always be left: it goes without telling the backend (which then opens it
    // again on the next start).
    void skipLeavesOfflineWithoutSending()
    {
        SetupWizardScreen *wizard = open(status(stepsDone(3)));
        QTRY_COMPARE(wizard->wizard().products().state().status, LoadingStatus::loaded);
        click(wizard, QStringLiteral("continueButton"));
        // launchStep is the last step, reached from pricing through the default ok answer.
        QTRY_COMPARE(state(wizard).stepIndex, int(SetupWizardNotifier::launchStep));
        BackendReachability::instance().report(false);
        auto *skip = visible<ButtonBase>(wizard, QStringLiteral("skipButton"));
        QVERIFY(skip && skip->isEnabled());
        QTest::mouseClick(skip, Qt::LeftButton);
        QTRY_VERIFY(closedWith.has_value());
        // Skip gives an empty Result, the same as when it is online.
        QCOMPARE(*closedWith, SetupWizardScreen::Result());
        QCOMPARE(f->requestsFor(QStringLiteral("complete_onboarding")), 0);
    }

    void logoUpload_data()
    {
        // sent is the number of uploads expected, bar is the expected message ("" for none),
        // fileText is the file label's accessible name afterwards, and newLogo tells whether
        // logoUrl becomes the stored address.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<bool>("newLogo");
        const QByteArray stored = R"({"success":true,"data":{"url":"https://cdn.test/logos/stored.png"}})";
        QTest::newRow("uploaded") << "brand.png" << qint64(2048) << stored << 1 << "" << "brand.png" << true;
        // 5 * 1024 * 1024 bytes is exactly 5242880, which is still accepted; one byte more is
        // refused without an upload.
        QTest::newRow("exactly 5 MB") << "big.webp" << qint64(5 * 1024 * 1024) << stored << 1 << "" << "big.webp" << true;
        QTest::newRow("refused") << "brand.png" << qint64(2048) << refusal("Image could not be processed") << 1
                                 << "Image could not be processed" << "old.png" << false;
        // A refusal without a message falls back to "Upload failed".
        QTest::newRow("refused without text") << "brand.svg" << qint64(100) << QByteArray(R"({"success":false})") << 1
                                              << "Upload failed" << "old.png" << false;
        QTest::newRow("over 5 MB") << "huge.png" << qint64(5 * 1024 * 1024 + 1) << stored << 0
                                   << "The logo is larger than 5MB" << "old.png" << false;
        // A .bmp is refused by type before anything is sent.
        QTest::newRow("another type") << "brand.bmp" << qint64(100) << stored << 0
                                      << "Choose a PNG, JPG, GIF, WEBP or SVG image" << "old.png" << false;
    }

    void logoUpload()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, size);
        QFETCH(QByteArray, reply);
        QFETCH(int, sent);
        QFETCH(QString, bar);
        QFETCH(QString, fileText);
        QFETCH(bool, newLogo);
        QTemporaryDir dir;
        // The file stays in a temporary directory that lasts for the whole test; the picker
        // returns its path.
        picker->setAnswer(writeFile(dir, fileName, size));
        ScriptedReply scripted = ScriptedReply::json(reply);
        // The delay keeps the upload running long enough to see the uploading state.
        scripted.delayMs = 300;
        // Stored in byAction directly, since the upload is answered by the responder's multipart
        // branch under "upload_logo".
        f->byAction.insert(QStringLiteral("upload_logo"), scripted);
        const QString oldLogo = QStringLiteral("https://cdn.test/logos/old.png");
        SetupWizardScreen *wizard = open(status(stepsDone(1), {{"portal_logo", oldLogo.toStdString()}}));
        // The label names only the last part of the stored address, "old.png".
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("logoFileText"))->accessibleName(), QStringLiteral("old.png"));

        click(wizard, QStringLiteral("uploadLogoButton"));
        QCOMPARE(picker->pickCount(), 1);
        // While an upload runs, the label reads "Uploading…" and the button is disabled; the test
        // then waits for the upload to end.
        if (sent) {
            QTRY_VERIFY(state(wizard).uploadingLogo);
            QCOMPARE(visible<QLabel>(wizard, QStringLiteral("logoFileText"))->accessibleName(), QStringLiteral("Uploading…"));
            QVERIFY(!visible<ButtonBase>(wizard, QStringLiteral("uploadLogoButton"))->isEnabled());
            QTRY_VERIFY(!state(wizard).uploadingLogo);
        }
        // QTRY also for an empty expected message, so the bar has had time to appear when one is
        // expected.
        QTRY_COMPARE(messageText(), bar);
        QCOMPARE(uploads(), sent);
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("logoFileText"))->accessibleName(), fileText);
        // A failed or refused upload keeps the old address.
        QCOMPARE(state(wizard).logoUrl, newLogo ? QStringLiteral("https://cdn.test/logos/stored.png") : oldLogo);
        QVERIFY(visible<ButtonBase>(wizard, QStringLiteral("uploadLogoButton"))->isEnabled());
        // The upload is the only request about the logo; Continue sends the colours only.
        QCOMPARE(actionsSent(), QStringList());
    }

    void cancelledPickerChangesNothing()
    {
        // nullopt stands for a picker the user cancelled.
        picker->setAnswer(std::nullopt);
        SetupWizardScreen *wizard = open(status(stepsDone(1)));
        click(wizard, QStringLiteral("uploadLogoButton"));
        QCOMPARE(picker->pickCount(), 1);
        // With no logo stored, the label reads "No file chosen" before and after.
        QCOMPARE(visible<QLabel>(wizard, QStringLiteral("logoFileText"))->accessibleName(), QStringLiteral("No file chosen"));
        QVERIFY(!state(wizard).uploadingLogo);
        QCOMPARE(uploads(), 0);
        QCOMPARE(messageText(), QString());
    }

    void logoPreviewLoadsOnlyWebImages_data()
    {
        // address is the stored portal_logo; fetched tells whether the preview requests it.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("fetched");
        // Only an https address with a host is fetched. The state is checked right after opening,
        // while the fetch is under way.
        QTest::newRow("https") << "https://127.0.0.1:1/logo.png" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "http:///logo.png" << false;
        // A data address is not loaded either, even though it holds the image itself.
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
    }

    void logoPreviewLoadsOnlyWebImages()
    {
        QFETCH(QString, address);
        QFETCH(bool, fetched);
        SetupWizardScreen *wizard = open(status(stepsDone(1), {{"portal_logo", address.toStdString()}}));
        auto *image = visible<NetworkImage>(wizard, QStringLiteral("logoImage"));
        QVERIFY(image);
        // A web address is being fetched; anything else is shown broken without a request.
        QCOMPARE(image->state(), fetched ? NetworkImage::State::Loading : NetworkImage::State::Broken);
    }

    void productSwitches()
    {
        // Rows are read whether the key comes as key or product_key. A null name falls back to
        // product_name, and a row with no name uses its key. is_active comes as true, as 0 and as
        // "1".
        f->answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[
            {"key":"vps","name":"VPS Server","is_active":true},
            {"product_key":"ssl","name":null,"product_name":"SSL Certificate","is_active":0},
            {"key":"seo","is_active":"1"}]}})");
        SetupWizardScreen *wizard = open(status(stepsDone(2)));
        QTRY_VERIFY(visible(wizard, QStringLiteral("productList")));
        auto *model = qobject_cast<ProductListModel *>(visible<ThemedListView>(wizard, QStringLiteral("productList"))->model());
        QVERIFY(model);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->at(1).name, QStringLiteral("SSL Certificate"));
        QCOMPARE(model->at(1).key, QStringLiteral("ssl"));
        QCOMPARE(model->at(2).name, QStringLiteral("seo"));
        // Read as the store card reads them (the product record's test has the rules).
        QCOMPARE(model->at(0).active, true);
        QCOMPARE(model->at(1).active, false);
        QCOMPARE(model->at(2).active, true);
        auto *selectAll = visible<ToggleSwitch>(wizard, QStringLiteral("selectAllSwitch"));
        // One row is inactive, so Select All starts unchecked.
        QVERIFY(!selectAll->isChecked());

        // A switch is disabled while its request runs; a refusal puts it back with a red bar.
        auto *list = visible<ThemedListView>(wizard, QStringLiteral("productList"));
        // The 300 ms delay keeps the toggle running while the checks below run.
        f->answer(QStringLiteral("toggle_product"), refusal("Product unavailable"), 300);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(1)).center());
        // The row shows the new state at once, before the answer.
        QCOMPARE(model->at(1).active, true);
        QVERIFY(!(model->flags(model->index(1)) & Qt::ItemIsEnabled));
        QVERIFY(!selectAll->isEnabled());
        // A second click on the row while it is disabled does nothing, so the count below stays at
        // one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(model->index(1)).center());
        QTRY_COMPARE(messageText(), QStringLiteral("Product unavailable"));
        // The refusal puts the row back to inactive.
        QCOMPARE(model->at(1).active, false);
        QVERIFY(model->flags(model->index(1)) & Qt::ItemIsEnabled);
        QCOMPARE(f->requestsFor(QStringLiteral("toggle_product")), 1);
        QCOMPARE(fieldOf(QStringLiteral("toggle_product"), QStringLiteral("product_key")), QStringLiteral("ssl"));
        // Turning a product on sends is_active as "1".
        QCOMPARE(fieldOf(QStringLiteral("toggle_product"), QStringLiteral("is_active")), QStringLiteral("1"));

        // Select All sends one request per product, also for the one already offered.
        f->answer(QStringLiteral("toggle_product"), ok);
        QTest::mouseClick(selectAll, Qt::LeftButton);
        // Right after the click nothing more has been sent; the requests go out later.
        QCOMPARE(f->requestsFor(QStringLiteral("toggle_product")), 1);
        // Select All sends one request per row, so the count goes from 1 to 4, including the row
        // that was already active.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("toggle_product")), 4);
        QTRY_VERIFY(!model->anyPending());
        QVERIFY(model->allActive());
        QVERIFY(selectAll->isChecked());

        // Space on the focused row switches it as well.
        list->setFocus();
        list->setCurrentIndex(model->index(0));
        QTest::keyClick(list, Qt::Key_Space);
        // Space flips the current row at once.
        QCOMPARE(model->at(0).active, false);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("toggle_product")), 5);
        QTRY_VERIFY(!model->anyPending());
        // One inactive row again, so Select All is unchecked.
        QVERIFY(!selectAll->isChecked());

        click(wizard, QStringLiteral("continueButton"));
        // Leaving the products step sends nothing and moves at once, without QTRY.
        QCOMPARE(state(wizard).stepIndex, 3);
    }

    void noProductsStillGoesOn_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty") << QByteArray(R"({"success":true,"data":{"products":[]}})");
        QTest::newRow("failed") << refusal("No products");
    }

    void noProductsStillGoesOn()
    {
        QFETCH(QByteArray, reply);
        // The 200 ms delay keeps the loading indicator visible for the first check.
        f->answer(QStringLiteral("get_products"), reply, 200);
        SetupWizardScreen *wizard = open(status(stepsDone(2)));
        QVERIFY(visible(wizard, QStringLiteral("productsLoading")));
        QTRY_VERIFY(!visible(wizard, QStringLiteral("productsLoading")));
        // After an empty or failed load, neither the Select All card nor the list shows.
        QVERIFY(!visible(wizard, QStringLiteral("selectAllCard")));
        QVERIFY(!visible(wizard, QStringLiteral("productList")));
        // A failed product list shows no message bar.
        QCOMPARE(messageText(), QString());
        click(wizard, QStringLiteral("continueButton"));
        // Continue still moves on at once.
        QCOMPARE(state(wizard).stepIndex, 3);
    }

    void launchAddress_data()
    {
        // store holds the settings, typed is a sub-domain typed on the brand step (empty to skip
        // it), address is the expected storefront address, and opens tells whether Open passes it
        // to the URL opener.
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        const QString domain = QStringLiteral(".") + BuildSettings::storefrontDomain();
        // A custom domain, trimmed, wins over both sub-domains.
        QTest::newRow("custom domain wins") << QByteArray(R"({"custom_domain":" shop.example.com ","storefront_subdomain":"x"})")
                                            << "typed" << "https://shop.example.com" << true;
        // The typed sub-domain is trimmed and lowercased and wins over the stored one.
        QTest::newRow("typed sub-domain") << QByteArray(R"({"storefront_subdomain":"saved"})") << " Typed "
                                          << QStringLiteral("https://typed") + domain << true;
        QTest::newRow("stored sub-domain") << QByteArray(R"({"storefront_subdomain":" Saved "})") << ""
                                           << QStringLiteral("https://saved") + domain << true;
        // With neither, there is no address, and the address controls are hidden.
        QTest::newRow("neither") << QByteArray(R"({"custom_domain":"  "})") << "" << "" << false;
        // Shown as an address, but Open passes nothing to the opener.
        QTest::newRow("custom domain that is no host") << QByteArray("{\"custom_domain\":\"javascript:alert(1)\"}") << ""
                                                       << "https://javascript:alert(1)" << false;
        // Backend text is shown as it is, never as markup.
        QTest::newRow("markup in the custom domain") << QByteArray(R"({"custom_domain":"<b>shop</b>"})") << ""
                                                     << "https://<b>shop</b>" << false;
    }

    void launchAddress()
    {
        QFETCH(QByteArray, store);
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QFETCH(bool, opens);
        // With typed text the wizard opens at brand and walks through every step; otherwise it
        // opens at pricing.
        SetupWizardScreen *wizard = open(status(stepsDone(typed.isEmpty() ? 3 : 4), Json::parse(store.toStdString())));
        if (!typed.isEmpty()) {
            visible<TextField>(wizard, QStringLiteral("storeNameField"))->setText(QStringLiteral("Shop"));
            visible<TextField>(wizard, QStringLiteral("subdomainField"))->setText(typed);
            // Each Continue moves one step; the requests it sends get the default ok answer.
            for (int step = 1; step <= 3; ++step) {
                click(wizard, QStringLiteral("continueButton"));
                QTRY_COMPARE(state(wizard).stepIndex, step);
            }
        }
        f->answer(QStringLiteral("update_profit_margin"), ok);
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(state(wizard).stepIndex, 4);

        auto *addressLabel = visible<QLabel>(wizard, QStringLiteral("storeAddress"));
        // With no label the name compares as empty, which matches the "neither" row.
        QCOMPARE(addressLabel ? addressLabel->accessibleName() : QString(), address);
        if (addressLabel) {
            // Plain text format, so the markup row shows "<b>shop</b>" as typed.
            QCOMPARE(addressLabel->textFormat(), Qt::PlainText);
            QCOMPARE(addressLabel->text(), address);
        }
        // The open button and draft panel show only with an address; Add funds, Skip and Back
        // always show.
        QCOMPARE(bool(visible(wizard, QStringLiteral("openStorefrontButton"))), !address.isEmpty());
        QCOMPARE(bool(visible(wizard, QStringLiteral("draftModePanel"))), !address.isEmpty());
        QVERIFY(visible(wizard, QStringLiteral("addFundsButton")));
        QVERIFY(visible(wizard, QStringLiteral("skipButton")));
        QVERIFY(visible(wizard, QStringLiteral("backButton")));
        if (address.isEmpty())
            return;
        click(wizard, QStringLiteral("copyAddressButton"));
        QCOMPARE(clipboard->text(), address);
        QCOMPARE(messageText(), QStringLiteral("Storefront URL copied to clipboard"));
        // The copy message stays for 2000 ms.
        QCOMPARE(MessageBar::current(f->window.get())->duration(), std::chrono::milliseconds(2000));
        click(wizard, QStringLiteral("openStorefrontButton"));
        // The fake opener records each address it is given; a non-host address is never passed to
        // it.
        QCOMPARE(f->urlOpener.opened().size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(f->urlOpener.opened().first(), QUrl(address));
    }

    // The field's text comes first; only when it is blank does the stored sub-domain stand in.
    void addressRule_data()
    {
        // store is the settings, field is the brand field's text, and address is the expected
        // result with "d.test" as the storefront domain.
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("address");
        // A blank field uses the stored sub-domain, trimmed: " saved " gives saved.d.test.
        QTest::newRow("blank field, stored") << QByteArray(R"({"storefront_subdomain":" saved "})") << "   "
                                             << "https://saved.d.test";
        QTest::newRow("field in capitals") << QByteArray(R"({"storefront_subdomain":"saved"})") << " NEW "
                                           << "https://new.d.test";
        QTest::newRow("custom domain") << QByteArray(R"({"custom_domain":"a.b","storefront_subdomain":"saved"})") << "x"
                                       << "https://a.b";
        // A sub-domain that is a number and not a string counts as missing, so there is no
        // address.
        QTest::newRow("nothing") << QByteArray(R"({"storefront_subdomain":7})") << "" << "";
    }

    void addressRule()
    {
        QFETCH(QByteArray, store);
        QFETCH(QString, field);
        QFETCH(QString, address);
        const SetupStatus setup = SetupStatus::fromJson(status(Json::object(), Json::parse(store.toStdString())));
        // An absent address is compared as an empty string.
        QCOMPARE(SetupWizardNotifier::storefrontAddress(setup, field, QStringLiteral("d.test")).value_or(QString()), address);
    }

    void signOutUnderTheWizardEndsItsWait()
    {
        SetupWizardScreen *wizard = open(status(Json::object()));
        // Replacing the whole navigator stack removes the wizard, and its wait ends with an empty
        // Result, as a skip does.
        f->navigator->pushAndRemoveAll(new QWidget);
        QTRY_VERIFY(closedWith.has_value());
        QCOMPARE(*closedWith, SetupWizardScreen::Result());
        Q_UNUSED(wizard);
    }

    // Pictures of every page for the documentation (build/test-output/wizard).
    void screenshots()
    {
        // The output folder comes from the environment variable and falls back to the temporary
        // folder; mkpath creates it when missing.
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/wizard");
        QDir().mkpath(dir);
        f->answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[
            {"key":"web_hosting","name":"Web Hosting","is_active":true},{"key":"wordpress","name":"WordPress Hosting","is_active":true},
            {"key":"vps","name":"VPS Server","is_active":false},{"key":"domain","name":"Domain Registration","is_active":false},
            {"key":"ssl","name":"SSL Certificate","is_active":true},{"key":"email","name":"Business Email","is_active":false}]}})");
        // Empty steps open on the welcome page; the stored margin of 35 is what the pricing
        // picture shows.
        SetupWizardScreen *wizard = open(status(Json::object(), {{"profit_margin", 35}}));
        const auto save = [&](const QString &name) {
            // Pending paints and layouts run before the window is grabbed.
            QCoreApplication::processEvents();
            QVERIFY(f->window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
        };
        save(QStringLiteral("wizard_welcome"));
        click(wizard, QStringLiteral("startSetupButton"));
        QTest::keyClicks(visible<TextField>(wizard, QStringLiteral("storeNameField"))->editor(), QStringLiteral("TechHub Solutions"));
        QTest::keyClicks(visible<TextField>(wizard, QStringLiteral("subdomainField"))->editor(), QStringLiteral("techhub"));
        save(QStringLiteral("wizard_brand"));
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(state(wizard).stepIndex, 1);
        QTest::mouseClick(visible<ColorSwatch>(wizard, QStringLiteral("swatch_") + colorPresets().at(4).name), Qt::LeftButton);
        save(QStringLiteral("wizard_design"));
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(state(wizard).stepIndex, 2);
        QTRY_VERIFY(visible(wizard, QStringLiteral("productList")));
        save(QStringLiteral("wizard_products"));
        click(wizard, QStringLiteral("continueButton"));
        // The pricing picture is saved without waiting, since leaving the products step moves at
        // once.
        save(QStringLiteral("wizard_pricing"));
        click(wizard, QStringLiteral("continueButton"));
        QTRY_COMPARE(state(wizard).stepIndex, 4);
        save(QStringLiteral("wizard_launch"));
    }
};

// Creates the application and runs each test slot in turn, with init() before and cleanup() after
// each one.
QTEST_MAIN(TestSetupWizard)
#include "tst_setup_wizard.moc"
