// The first-run setup against the in-process sandbox: the new account signs
// in, the home screen opens the wizard, every step is walked (a real logo
// upload included), "Add Funds & Activate Store" lands on the Wallet tab, and
// the next sign-in no longer opens the wizard.
#include "components/bottom_nav_bar.h"
#include "components/button_base.h"
#include "components/network_image.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "models/color_preset.h"
#include "providers/setup_wizard_provider.h"
#include "providers/tab_index_provider.h"
#include "screens/home/home_tabs.h"
#include "screens/setup_wizard/setup_wizard_screen.h"
#include "support/end_to_end_fixture.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

// Holds the in-process sandbox and a log directory for the whole test object. Each test function
// restarts the sandbox with a fresh request log, so request counts start from zero.
class TestSetupWizardEndToEnd : public QObject
{
    Q_OBJECT

private:
    EndToEndFixture m_e2e;
    // Lives as long as the test object, so the log file path stays valid between init(), the test
    // and setupStatusRequests().
    QTemporaryDir m_logDir;

    // Counts occurrences of the setup-status action in the sandbox log. A log that is missing or
    // cannot be opened counts as 0, so a wait on this count keeps polling instead of failing.
    int setupStatusRequests() const
    {
        QFile log(m_logDir.filePath(QStringLiteral("requests.log")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(log.readAll().count("\"action\":\"quorvane_mobile_get_setup_status\""));
    }

    // Waits up to 10 s for the named child to be shown, then looks it up again for the click,
    // because the macro only checks the value.
    static void click(QWidget *root, const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(shownChild(root, name), 10000);
        QTest::mouseClick(shownChild(root, name), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        sandbox::SandboxOptions options;
        // Removed before every start so requests from an earlier test function are not counted
        // again.
        QFile::remove(m_logDir.filePath(QStringLiteral("requests.log")));
        options.logFile = m_logDir.filePath(QStringLiteral("requests.log"));
        QVERIFY(m_e2e.start(options));
        // Starting from tab 0 means the later wallet-index checks prove the wizard changed the
        // tab.
        Registry::instance().read(tabIndexProvider).set(0);
    }

    void cleanup() { m_e2e.stop(); }

    void newAccountWalksTheWizardToTheWallet()
    {
        QTemporaryDir dir;
        // The space in the file name checks that the file label shows the picked name unchanged
        // (see the logoFileText check).
        const QString logoPath = dir.filePath(QStringLiteral("sam logo.png"));
        QImage logo(64, 64, QImage::Format_ARGB32);
        // This colour is read back at the image centre after the round trip through the sandbox.
        logo.fill(QColor(0x60, 0x11, 0xEE));
        QVERIFY(logo.save(logoPath, "PNG"));
        // The picker will answer the upload button with this path instead of opening a dialog.
        m_e2e.picker.setAnswer(logoPath);
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");

        QVERIFY(m_e2e.signIn(EndToEndFixture::newAccountEmail()));
        {
            QuorvaneApp app(m_e2e.platform());
            testing::await(app.start());
            Navigator *navigator = app.window()->navigator();
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SetupWizardScreen *>(navigator->top()), 10000);
            auto *wizard = qobject_cast<SetupWizardScreen *>(navigator->top());
            // Depth 2 means the wizard was pushed over the home screen.
            QCOMPARE(navigator->depth(), 2);
            const SetupWizardState &state = wizard->wizard().state();
            QVERIFY(state.showWelcome);
            if (!output.isEmpty())
                app.window()->grab().save(output + QStringLiteral("/wizard_sandbox_welcome.png"));

            click(wizard, QStringLiteral("startSetupButton"));
            auto *name = qobject_cast<TextField *>(shownChild(wizard, QStringLiteral("storeNameField")));
            QTest::keyClicks(name->editor(), QStringLiteral("Carter Hosting"));
            auto *subdomain = qobject_cast<TextField *>(shownChild(wizard, QStringLiteral("subdomainField")));
            QTest::keyClicks(subdomain->editor(), QStringLiteral("Carter-Hosting"));
            click(wizard, QStringLiteral("continueButton"));
            QTRY_COMPARE_WITH_TIMEOUT(wizard->wizard().state().stepIndex, 1, 10000);

            // The swatch's object name is built from the preset name, and the backend's primary
            // colour is later compared with this same preset.
            const ColorPreset &preset = colorPresets().at(2);
            click(wizard, QStringLiteral("swatch_") + preset.name);
            click(wizard, QStringLiteral("uploadLogoButton"));
            // Both conditions are needed: the upload must have finished, and it must have produced
            // a URL rather than failing.
            QTRY_VERIFY_WITH_TIMEOUT(!wizard->wizard().state().uploadingLogo && !wizard->wizard().state().logoUrl.isEmpty(),
                                     10000);
            QCOMPARE(qobject_cast<QLabel *>(shownChild(wizard, QStringLiteral("logoFileText")))->accessibleName(),
                     QStringLiteral("sam logo.png"));
            // The sandbox serves the stored logo back at its address.
            auto *image = qobject_cast<NetworkImage *>(shownChild(wizard, QStringLiteral("logoImage")));
            QTRY_COMPARE_WITH_TIMEOUT(image->state(), NetworkImage::State::Loaded, 10000);
            QCOMPARE(image->image().pixelColor(32, 32), QColor(0x60, 0x11, 0xEE));
            click(wizard, QStringLiteral("continueButton"));
            QTRY_COMPARE_WITH_TIMEOUT(wizard->wizard().state().stepIndex, 2, 10000);

            QTRY_VERIFY_WITH_TIMEOUT(shownChild(wizard, QStringLiteral("selectAllSwitch")), 10000);
            click(wizard, QStringLiteral("selectAllSwitch"));
            const ProductsNotifier &products = wizard->wizard().products();
            // An empty pending set means every toggle sent by the select-all switch has been
            // answered. Only then is checking each product's active flag meaningful.
            QTRY_VERIFY_WITH_TIMEOUT(products.state().pending.isEmpty(), 10000);
            QVERIFY(!products.state().products.isEmpty());
            for (const Product &product : products.state().products)
                QVERIFY2(product.active, qPrintable(product.key));
            click(wizard, QStringLiteral("continueButton"));
            // Checked without waiting: continuing from the products step is expected to advance at
            // once.
            QCOMPARE(wizard->wizard().state().stepIndex, 3);
            click(wizard, QStringLiteral("continueButton"));
            QTRY_COMPARE_WITH_TIMEOUT(wizard->wizard().state().stepIndex, 4, 10000);
            auto *address = qobject_cast<QLabel *>(shownChild(wizard, QStringLiteral("storeAddress")));
            // "Carter-Hosting" was typed with capitals, yet the address begins in lower case, and
            // the backend later reports "carter-hosting".
            QVERIFY(address->accessibleName().startsWith(QStringLiteral("https://carter-hosting.")));
            if (!output.isEmpty())
                app.window()->grab().save(output + QStringLiteral("/wizard_sandbox_launch.png"));

            // Read before the click, because the wizard screen is deleted once it is dismissed.
            const QString uploadedLogo = wizard->wizard().state().logoUrl;
            // The QPointer becomes null when the wizard is deleted, so the wait below proves the
            // screen was popped, not just hidden.
            QPointer<SetupWizardScreen> alive(wizard);
            click(wizard, QStringLiteral("addFundsButton"));
            QTRY_VERIFY_WITH_TIMEOUT(!alive, 10000);
            QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
            QCOMPARE(navigator->depth(), 1);
            QCOMPARE(Registry::instance().read(tabIndexProvider).value(), walletTabIndex);
            QCOMPARE(qobject_cast<HomeScreen *>(navigator->top())->tabBar()->currentIndex(), walletTabIndex);

            // What the wizard saved is what the backend now reports.
            const ApiService api = m_e2e.api();
            // This is the second setup-status request in the log; the first came from the home
            // screen's start.
            const SetupStatus status = testing::await(api.getSetupStatus());
            QVERIFY(!status.needsOnboarding());
            QVERIFY(status.storeNameDone());
            QCOMPARE(status.portalName(), std::optional(QStringLiteral("Carter Hosting")));
            QCOMPARE(status.storefrontSubdomain(), std::optional(QStringLiteral("carter-hosting")));
            QCOMPARE(status.primaryColor(), std::optional(preset.primary));
            // No step here touches the margin, so 20.0 is what the backend holds after the wizard.
            QCOMPARE(status.profitMargin(), std::optional(20.0));
            QCOMPARE(status.portalLogo(), std::optional(uploadedLogo));
            app.quit();
        }

        // The next sign-in goes straight to the home screen.
        EndToEndFixture::resetProcessState();
        QVERIFY(m_e2e.signIn(EndToEndFixture::newAccountEmail()));
        QuorvaneApp again(m_e2e.platform());
        testing::await(again.start());
        Navigator *navigator = again.window()->navigator();
        QTRY_COMPARE_WITH_TIMEOUT(navigator->top()->objectName(), QStringLiteral("homeScreen"), 10000);
        // Once the home screen's own status request (the third: two home
        // starts and the check above) has been answered (and
        // one more round trip has passed), nothing was pushed above it.
        QTRY_COMPARE_WITH_TIMEOUT(setupStatusRequests(), 3, 10000);
        const ApiService api = m_e2e.api();
        // Sent only after the count reached 3, so this fourth request cannot satisfy the wait
        // above.
        QVERIFY(!testing::await(api.getSetupStatus()).needsOnboarding());
        QCOMPARE(navigator->depth(), 1);
        // findChild searches the whole navigator, so a wizard created anywhere beneath it would
        // fail this, not only one on top.
        QVERIFY(!navigator->findChild<SetupWizardScreen *>());
        again.quit();
    }
};

QTEST_MAIN(TestSetupWizardEndToEnd)
#include "tst_setup_wizard_end_to_end.moc"
