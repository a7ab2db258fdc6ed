// Memory over time: the signed-in home screen against the sandbox (its own
// process, so that only the application's memory is read), driven as fast as
// it takes it through refresh cycles of every holder it loads (dashboard,
// clients, store settings, notifications, tickets, wallet), tab switches
// spread evenly over those cycles and notification sheet open/close cycles.
// Resident memory is read after the first 200 cycles, once the caches and
// pools of a running session have formed, and at the end; the goal is growth
// of at most 2 MiB. Prints the figures; never fails on them.
//
// At the end everything is torn down (window, holders, process-wide state),
// so that a build with LeakSanitizer reports only what was really lost.
//   bench_soak SANDBOX [CYCLES [TAB_SWITCHES [SHEETS]]]   (5000 1000 500)
#include "bench_process.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_image_picker.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_url_opener.h"
#include "app/main_window.h"
#include "components/bottom_sheet.h"
#include "navigation/navigator.h"
#include "platform/credential_store.h"
#include "platform/platform_services.h"
#include "providers/clients_provider.h"
#include "providers/dashboard_provider.h"
#include "providers/notifications_provider.h"
#include "providers/registry.h"
#include "providers/store_settings_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/home/home_screen.h"
#include "components/notification_bell.h"
#include "components/notifications_sheet.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/desktop_notification_service.h"
#include "services/local_time_zone.h"
#include "services/session_storage.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTcpServer>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace quorvane;
using namespace std::chrono_literals;

namespace {

constexpr int settledAfter = 200;

// The credential store as the running application has it once the session
// has been read: the keychain store keeps what it read in memory and answers
// from there (the tests' fake logs every operation, which would grow with
// every request and be counted here).
class RememberingCredentialStore final : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override { return readTask(m_entries.value(key)); }
    QCoro::Task<void> write(QString key, QString value) override
    {
        m_entries.insert(key, value);
        return done();
    }
    QCoro::Task<void> remove(QString key) override
    {
        m_entries.remove(key);
        return done();
    }

private:
    static QCoro::Task<std::optional<QString>> readTask(QString value)
    {
        co_return value.isNull() ? std::nullopt : std::optional<QString>(value);
    }
    static QCoro::Task<void> done() { co_return; }

    QMap<QString, QString> m_entries;
};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

template<typename State>
bool loaded(const State &state)
{
    return state.status == LoadingStatus::loaded;
}

bool everyHolderLoaded()
{
    Registry &registry = Registry::instance();
    return loaded(registry.read(dashboardProvider).state()) && loaded(registry.read(clientsProvider).state())
        && loaded(registry.read(ticketsProvider).state()) && loaded(registry.read(walletProvider).state())
        && loaded(registry.read(storeSettingsProvider).state())
        && loaded(registry.read(notificationsProvider).state());
}

// One turn of the event loop: what was posted (paints, deferred deletions) runs.
QCoro::Task<void> turn()
{
    co_await QCoro::sleepFor(0ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Plan
{
    int cycles = 5000;
    int tabSwitches = 1000;
    int sheets = 500;
};

struct Result
{
    bool ok = false;
    long settledKiB = 0;
    long endKiB = 0;
    int tabSwitches = 0;
    int sheets = 0;
    double seconds = 0;
};

// Whether cycle `cycle` (1-based) of `cycles` is one of `count` evenly spread.
bool due(int cycle, int cycles, int count)
{
    return count > 0 && (static_cast<long long>(cycle) * count / cycles)
        != (static_cast<long long>(cycle - 1) * count / cycles);
}

QCoro::Task<void> refreshEveryHolder()
{
    Registry &registry = Registry::instance();
    // All six in flight at once, as the home screen's start has them.
    QCoro::Task<void> dashboard = registry.read(dashboardProvider).refresh();
    QCoro::Task<void> clients = registry.read(clientsProvider).refresh();
    QCoro::Task<void> store = registry.read(storeSettingsProvider).refresh();
    QCoro::Task<void> notifications = registry.read(notificationsProvider).refresh();
    QCoro::Task<void> tickets = registry.read(ticketsProvider).refresh();
    QCoro::Task<void> wallet = registry.read(walletProvider).refresh();
    co_await dashboard;
    co_await clients;
    co_await store;
    co_await notifications;
    co_await tickets;
    co_await wallet;
}

QCoro::Task<Result> soak(MainWindow *window, Plan plan)
{
    Result result;
    QElapsedTimer waited;
    waited.start();
    while (!everyHolderLoaded() && waited.elapsed() < 20000)
        co_await QCoro::sleepFor(20ms);
    if (!everyHolderLoaded()) {
        std::fprintf(stderr, "the home screen did not load its data from the sandbox\n");
        co_return result;
    }
    QElapsedTimer clock;
    clock.start();
    int tab = 0;
    for (int cycle = 1; cycle <= plan.cycles; ++cycle) {
        co_await refreshEveryHolder();
        if (due(cycle, plan.cycles, plan.tabSwitches)) {
            tab = (tab + 1) % HomeScreen::tabCount;
            Registry::instance().read(tabIndexProvider).set(tab);
            ++result.tabSwitches;
            co_await turn();
        }
        if (due(cycle, plan.cycles, plan.sheets)) {
            auto *bell = window->findChild<NotificationBell *>();
            if (bell)
                bell->click();
            co_await turn();
            for (BottomSheet *sheet : window->findChildren<BottomSheet *>())
                sheet->dismiss();
            co_await turn();
            if (bell)
                ++result.sheets;
        }
        if (cycle == std::min(settledAfter, plan.cycles)) {
            co_await turn();
            result.settledKiB = residentKiB();
        }
    }
    co_await turn();
    result.endKiB = residentKiB();
    result.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    result.ok = true;
    co_return result;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform warns at every window-manager request it cannot
    // honour (size hints of the fixed-size window); thousands of cycles would
    // drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message.startsWith(u"This plugin does not support"))
            return;
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    });
    pinLocalTimeZone();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_soak SANDBOX [CYCLES [TAB_SWITCHES [SHEETS]]]\n");
        return 2;
    }
    Plan plan;
    plan.cycles = std::max(1, args.value(2, QStringLiteral("5000")).toInt());
    plan.tabSwitches = args.value(3, QStringLiteral("1000")).toInt();
    plan.sheets = args.value(4, QStringLiteral("500")).toInt();

    // A port the system has just handed out, tried again should another
    // program take it first.
    QProcess sandbox;
    sandbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sandbox.setStandardOutputFile(QProcess::nullDevice());
    quint16 port = 0;
    for (int attempt = 0; attempt < 5 && sandbox.state() != QProcess::Running; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            continue;
        port = probe.serverPort();
        probe.close();
        sandbox.start(args.at(1), {QStringLiteral("--port"), QString::number(port)});
        if (!sandbox.waitForStarted() || !bench::waitForPort(port, 15000) || sandbox.state() != QProcess::Running) {
            sandbox.kill();
            sandbox.waitForFinished();
        }
    }
    if (sandbox.state() != QProcess::Running) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return 1;
    }
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(port);
    qputenv("QUORVANE_PANEL_BASE_URL", base);
    qputenv("QUORVANE_SITE_BASE_URL", base);

    RememberingCredentialStore credentials;
    testing::FakePreferencesStore preferences;
    testing::FakeDesktopNotifier notifier;
    testing::FakeAppInfo appInfo;
    testing::FakeUrlOpener opener;
    testing::FakeClipboard clipboard;
    testing::FakeImagePicker picker;
    testing::FakeLaunchAtLogin launchAtLogin;
    PlatformServices platform;
    platform.credentials = &credentials;
    platform.preferences = &preferences;
    platform.desktopNotifier = &notifier;
    platform.appInfo = &appInfo;
    platform.urlOpener = &opener;
    platform.clipboard = &clipboard;
    platform.imagePicker = &picker;
    platform.launchAtLogin = &launchAtLogin;
    Registry::instance().setPlatform(platform);
    DesktopNotificationService::setNotifier(&notifier);
    AppTheme::darkTheme().applyTo(app);

    const AuthService auth(SessionStorage(credentials, preferences));
    if (!QCoro::waitFor(auth.login(QStringLiteral("demo@quorvane.test"), QStringLiteral("demo1234"))).success) {
        std::fprintf(stderr, "could not sign in to the sandbox\n");
        sandbox.terminate();
        sandbox.waitForFinished();
        return 1;
    }

    auto window = std::make_unique<MainWindow>();
    window->navigator()->push(new HomeScreen);
    window->show();
    const Result result = QCoro::waitFor(soak(window.get(), plan));

    // Torn down in the order a sign-out and Quit would, so that what remains
    // at exit is what leaked.
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Registry::reset();
    ApiService::resetHooks();
    DesktopNotificationService::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sandbox.terminate();
    sandbox.waitForFinished();
    if (!result.ok)
        return 1;

    const long growth = result.endKiB - result.settledKiB;
    std::printf("memory soak: %d refresh cycles of the six holders, %d tab switches, %d sheet open/close cycles "
                "in %.1f s\n",
                plan.cycles, result.tabSwitches, result.sheets, result.seconds);
    std::printf("  resident after %d cycles %ld KiB, at the end %ld KiB, growth %ld KiB (goal <= 2048 KiB)\n",
                std::min(settledAfter, plan.cycles), result.settledKiB, result.endKiB, growth);
    return 0;
}
