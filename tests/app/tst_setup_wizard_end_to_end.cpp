// The first-run setup against the in-process sandbox: the new account signs
// in, the home screen opens the wizard, every step is walked (a real logo
// upload included), "Add Funds & Activate Store" lands on the Wallet tab, and
// the next sign-in no longer opens the wizard.
#include "app/main_window.h"
#include "navigation/navigator.h"
#include "app/quorvane_app.h"
#include "components/bottom_nav_bar.h"
#include "components/button_base.h"
#include "components/network_image.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_image_picker.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_tray_icon.h"
#include "fakes/fake_url_opener.h"
#include "fakes/process_lifetime.h"
#include "models/color_preset.h"
#include "providers/registry.h"
#include "providers/tab_index_provider.h"
#include "sandbox/server/sandbox_server.h"
#include "screens/home/home_screen.h"
#include "screens/home/home_tabs.h"
#include "screens/setup_wizard/product_list_model.h"
#include "screens/setup_wizard/setup_wizard_screen.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/desktop_notification_service.h"
#include "services/session_storage.h"
#include "support/test_helpers.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

class TestSetupWizardEndToEnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<sandbox::SandboxServer> m_server;
    FakeTrayIcon m_tray;
    FakeDesktopNotifier m_notifier;
    FakeLaunchAtLogin m_launchAtLogin;
    FakeAppInfo m_appInfo;
    FakeUrlOpener m_opener;
    FakeClipboard m_clipboard;
    FakeImagePicker m_picker;
    FakeCredentialStore *m_credentials = nullptr;
    FakePreferencesStore *m_preferences = nullptr;

    PlatformServices platform()
    {
        PlatformServices s;
        s.credentials = m_credentials;
        s.preferences = m_preferences;
        s.trayIcon = &m_tray;
        s.desktopNotifier = &m_notifier;
        s.launchAtLogin = &m_launchAtLogin;
        s.appInfo = &m_appInfo;
        s.urlOpener = &m_opener;
        s.clipboard = &m_clipboard;
        s.imagePicker = &m_picker;
        return s;
    }

    void signIn()
    {
        const AuthService auth(SessionStorage(*m_credentials, *m_preferences));
        const AuthResult result = testing::await(auth.login(QStringLiteral("new@quorvane.test"), QStringLiteral("demo1234")));
        QVERIFY(result.success);
    }

    QTemporaryDir m_logDir;

    int setupStatusRequests() const
    {
        QFile log(m_logDir.filePath(QStringLiteral("requests.log")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(log.readAll().count("\"action\":\"quorvane_mobile_get_setup_status\""));
    }

    static QWidget *shown(QWidget *root, const QString &name)
    {
        for (QWidget *child : root->findChildren<QWidget *>(name)) {
            if (child->isVisible())
                return child;
        }
        return nullptr;
    }

    static void click(QWidget *root, const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(shown(root, name), 10000);
        QTest::mouseClick(shown(root, name), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        sandbox::SandboxOptions options;
        options.port = 0;
        options.quiet = true;
        QFile::remove(m_logDir.filePath(QStringLiteral("requests.log")));
        options.logFile = m_logDir.filePath(QStringLiteral("requests.log"));
        m_server = std::make_unique<sandbox::SandboxServer>(options);
        QVERIFY(m_server->start());
        const QByteArray base = m_server->baseUrl().toString().toUtf8();
        qputenv("QUORVANE_PANEL_BASE_URL", base);
        qputenv("QUORVANE_SITE_BASE_URL", base);
        m_credentials = &forProcessLifetime<FakeCredentialStore>();
        m_preferences = &forProcessLifetime<FakePreferencesStore>();
        Registry::instance().read(tabIndexProvider).set(0);
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        m_server.reset();
    }

    void newAccountWalksTheWizardToTheWallet()
    {
        QTemporaryDir dir;
        const QString logoPath = dir.filePath(QStringLiteral("sam logo.png"));
        QImage logo(64, 64, QImage::Format_ARGB32);
        logo.fill(QColor(0x60, 0x11, 0xEE));
        QVERIFY(logo.save(logoPath, "PNG"));
        m_picker.setAnswer(logoPath);
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");

        signIn();
        {
            QuorvaneApp app(platform());
            testing::await(app.start());
            Navigator *navigator = app.window()->navigator();
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<SetupWizardScreen *>(navigator->top()), 10000);
            auto *wizard = qobject_cast<SetupWizardScreen *>(navigator->top());
            QCOMPARE(navigator->depth(), 2);
            QVERIFY(wizard->showsWelcome());
            if (!output.isEmpty())
                app.window()->grab().save(output + QStringLiteral("/wizard_sandbox_welcome.png"));

            click(wizard, QStringLiteral("startSetupButton"));
            auto *name = qobject_cast<TextField *>(shown(wizard, QStringLiteral("storeNameField")));
            QTest::keyClicks(name->editor(), QStringLiteral("Carter Hosting"));
            auto *subdomain = qobject_cast<TextField *>(shown(wizard, QStringLiteral("subdomainField")));
            QTest::keyClicks(subdomain->editor(), QStringLiteral("Carter-Hosting"));
            click(wizard, QStringLiteral("continueButton"));
            QTRY_COMPARE_WITH_TIMEOUT(wizard->stepIndex(), 1, 10000);

            const ColorPreset &preset = colorPresets().at(2);
            click(wizard, QStringLiteral("swatch_") + preset.name);
            click(wizard, QStringLiteral("uploadLogoButton"));
            QTRY_VERIFY_WITH_TIMEOUT(!wizard->isUploadingLogo() && !wizard->logoUrl().isEmpty(), 10000);
            QCOMPARE(qobject_cast<QLabel *>(shown(wizard, QStringLiteral("logoFileText")))->accessibleName(),
                     QStringLiteral("sam logo.png"));
            // The sandbox serves the stored logo back at its address.
            auto *image = qobject_cast<NetworkImage *>(shown(wizard, QStringLiteral("logoImage")));
            QTRY_COMPARE_WITH_TIMEOUT(image->state(), NetworkImage::State::Loaded, 10000);
            QCOMPARE(image->image().pixelColor(32, 32), QColor(0x60, 0x11, 0xEE));
            click(wizard, QStringLiteral("continueButton"));
            QTRY_COMPARE_WITH_TIMEOUT(wizard->stepIndex(), 2, 10000);

            QTRY_VERIFY_WITH_TIMEOUT(shown(wizard, QStringLiteral("selectAllSwitch")), 10000);
            click(wizard, QStringLiteral("selectAllSwitch"));
            QTRY_VERIFY_WITH_TIMEOUT(!wizard->products()->anyPending(), 10000);
            QVERIFY(wizard->products()->allActive());
            click(wizard, QStringLiteral("continueButton"));
            QCOMPARE(wizard->stepIndex(), 3);
            click(wizard, QStringLiteral("continueButton"));
            QTRY_COMPARE_WITH_TIMEOUT(wizard->stepIndex(), 4, 10000);
            auto *address = qobject_cast<QLabel *>(shown(wizard, QStringLiteral("storeAddress")));
            QVERIFY(address->accessibleName().startsWith(QStringLiteral("https://carter-hosting.")));
            if (!output.isEmpty())
                app.window()->grab().save(output + QStringLiteral("/wizard_sandbox_launch.png"));

            const QString uploadedLogo = wizard->logoUrl();
            QPointer<SetupWizardScreen> alive(wizard);
            click(wizard, QStringLiteral("addFundsButton"));
            QTRY_VERIFY_WITH_TIMEOUT(!alive, 10000);
            QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
            QCOMPARE(navigator->depth(), 1);
            QCOMPARE(Registry::instance().read(tabIndexProvider).value(), walletTabIndex);
            QCOMPARE(qobject_cast<HomeScreen *>(navigator->top())->tabBar()->currentIndex(), walletTabIndex);

            // What the wizard saved is what the backend now reports.
            const ApiService api(AuthService(SessionStorage(*m_credentials, *m_preferences)));
            const nlohmann::json status = testing::await(api.getSetupStatus());
            QVERIFY(status["onboarding_complete"] == nlohmann::json(true));
            QVERIFY(status["store_settings"]["portal_name"] == nlohmann::json("Carter Hosting"));
            QVERIFY(status["store_settings"]["storefront_subdomain"] == nlohmann::json("carter-hosting"));
            QVERIFY(status["store_settings"]["primary_color"] == nlohmann::json(preset.primary.toStdString()));
            QVERIFY(status["store_settings"]["profit_margin"] == nlohmann::json(20));
            QCOMPARE(QString::fromStdString(status["store_settings"]["portal_logo"].get<std::string>()), uploadedLogo);
            app.quit();
        }

        // The next sign-in goes straight to the home screen.
        Registry::reset();
        ApiService::resetHooks();
        DesktopNotificationService::reset();
        signIn();
        QuorvaneApp again(platform());
        testing::await(again.start());
        Navigator *navigator = again.window()->navigator();
        QTRY_COMPARE_WITH_TIMEOUT(navigator->top()->objectName(), QStringLiteral("homeScreen"), 10000);
        // Once the home screen's own status request (the third: two home
        // starts and the check above) has been answered (and
        // one more round trip has passed), nothing was pushed above it.
        QTRY_COMPARE_WITH_TIMEOUT(setupStatusRequests(), 3, 10000);
        const ApiService api(AuthService(SessionStorage(*m_credentials, *m_preferences)));
        QVERIFY(testing::await(api.getSetupStatus())["onboarding_complete"] == nlohmann::json(true));
        QCOMPARE(navigator->depth(), 1);
        QVERIFY(!navigator->findChild<SetupWizardScreen *>());
        again.quit();
    }
};

QTEST_MAIN(TestSetupWizardEndToEnd)
#include "tst_setup_wizard_end_to_end.moc"
