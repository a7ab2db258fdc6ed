// "Find anything" on a loaded account: the sandbox with 10,000 clients and
// 10,000 wallet transactions, the signed-in home screen with every list
// loaded. Measured with typed keys, each from the key to the end of the
// frame that paints its result:
//   - opening: Ctrl+K to the palette painted with its recent list, places and
//     actions (the first opening of a home builds the palette and folds the
//     lists' texts; the later ones open it again, which is the median);
//   - a keystroke: each letter of a query typed into the field to its local
//     results painted (tickets, the 10,000 transactions, places and actions;
//     the clients follow from the backend after the pause in typing);
//   - the client answer: the longest event-loop stall while the backend's
//     answer for a short query arrives and is shown.
// The floor is the bare window's first frame (bench_bare_window, from process
// start to its first frame, in the same run and on the same CPU); the goal is
// opening and each keystroke at most 0.25 of it, and within one frame at
// 60 Hz (16.7 ms). Prints the figures and ratios; never fails on them.
//   bench_palette SANDBOX BARE_WINDOW [ROUNDS]
// Pin it with taskset; the sandbox it starts is given back every CPU.
#include "app/screen_routes.h"
#include "bench_process.h"
#include "components/themed_list_view.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_clipboard.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_url_opener.h"
#include "navigation/navigator.h"
#include "platform/platform_services.h"
#include "providers/auth_provider.h"
#include "providers/clients_provider.h"
#include "providers/palette_provider.h"
#include "providers/registry.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/home/home_screen.h"
#include "screens/palette/command_palette.h"
#include "screens/palette/palette_list_model.h"
#include "services/auth_service.h"
#include "services/backend_config.h"
#include "services/http_transport.h"
#include "services/session_storage.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace quorvane;

namespace {

constexpr int kClients = 10000;
constexpr int kTransactions = 10000;
constexpr int kFloorRuns = 7;
constexpr double kFrameMs = 1000.0 / 60.0;
// Letters that meet many of the sandbox's transactions ("Renewal: …",
// "Wallet top-up …", "Auto top-up …") and places.
const char *const kTyped = "renewal";
// A short query whose client answer is long.
const char *const kClientQuery = "an";

// Process start to first frame of the bare window, in milliseconds; -1 when it did not report.
double bareFirstFrameMs(const char *bare)
{
    setenv("QUORVANE_EXIT_AFTER_FIRST_FRAME", "1", 1);
    int fd = -1;
    const long long start = bench::monotonicNs();
    const pid_t pid = bench::spawnBackground({bare}, &fd);
    unsetenv("QUORVANE_EXIT_AFTER_FIRST_FRAME");
    if (pid < 0)
        return -1;
    std::string output;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    close(fd);
    waitpid(pid, nullptr, 0);
    const char *marker = "first-frame-ns ";
    const auto at = output.find(marker);
    if (at == std::string::npos)
        return -1;
    return static_cast<double>(std::atoll(output.c_str() + at + std::strlen(marker)) - start) / 1e6;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * double(values.size())))];
}

template <typename T>
std::optional<T> awaitTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    QCoro::waitFor([](QCoro::Task<T> running, std::optional<T> *out) -> QCoro::Task<void> {
        try {
            out->emplace(co_await std::move(running));
        } catch (...) {
        }
    }(std::move(task), &value));
    return value;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

CommandPalette *shownPalette(QWidget *window)
{
    for (CommandPalette *palette : window->findChildren<CommandPalette *>()) {
        if (palette->isVisible() && !palette->isFinished())
            return palette;
    }
    return nullptr;
}

// Times a key from its press to the end of the frame that paints the
// palette's results: the list's paint, then the rest of that frame.
class FrameClock final : public QObject
{
public:
    // Sends the key to the keyboard's widget and returns the milliseconds to
    // the end of that frame, or -1 when nothing painted within a second.
    double time(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, char text = 0)
    {
        m_painted = false;
        m_done = false;
        qApp->installEventFilter(this);
        m_clock.start();
        if (text)
            QTest::keyClick(target, text, modifiers);
        else
            QTest::keyClick(target, key, modifiers);
        const bool ok = waitFor([this] { return m_done; }, 1000);
        qApp->removeEventFilter(this);
        return ok ? m_ns / 1e6 : -1;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType()) {
            QWidget *parent = static_cast<QWidget *>(watched)->parentWidget();
            if (parent && parent->objectName() == u"paletteResults") {
                m_painted = true;
                // The rest of the frame is painted and flushed before the loop turns.
                QTimer::singleShot(0, this, [this] {
                    m_ns = m_clock.nsecsElapsed();
                    m_done = true;
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_clock;
    qint64 m_ns = 0;
    bool m_painted = false;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SANDBOX BARE_WINDOW [ROUNDS]\n", argv[0]);
        return 2;
    }
    const char *sandbox = argv[1];
    const char *bare = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // The sandbox is the backend, not the window being measured: it runs on every CPU.
    const int port = 21000 + static_cast<int>(getpid() % 20000);
    const pid_t server = bench::spawnBackground({sandbox, "--port", std::to_string(port), "--clients", std::to_string(kClients),
                                     "--wallet-transactions", std::to_string(kTransactions)});
    if (server > 0) {
        cpu_set_t every;
        CPU_ZERO(&every);
        const long cpus = sysconf(_SC_NPROCESSORS_CONF);
        for (long i = 0; i < cpus && i < CPU_SETSIZE; ++i)
            CPU_SET(static_cast<int>(i), &every);
        sched_setaffinity(server, sizeof every, &every);
    }
    if (server < 0 || !bench::waitForPort(port, 20000)) {
        std::fprintf(stderr, "the sandbox did not start\n");
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    setenv("QUORVANE_PANEL_BASE_URL", base.c_str(), 1);
    setenv("QUORVANE_SITE_BASE_URL", base.c_str(), 1);

    std::vector<double> floor;
    for (int i = 0; i < kFloorRuns; ++i) {
        const double ms = bareFirstFrameMs(bare);
        if (ms > 0)
            floor.push_back(ms);
    }
    if (floor.empty()) {
        std::fprintf(stderr, "the bare window did not report its first frame\n");
        kill(server, SIGKILL);
        return 1;
    }
    const double floorMs = percentile(floor, 0.5);

    QApplication app(argc, argv);
    AppTheme::darkTheme().applyTo(app);
    testing::FakeCredentialStore credentials;
    testing::FakePreferencesStore preferences;
    testing::FakeAppInfo appInfo;
    testing::FakeUrlOpener opener;
    testing::FakeClipboard clipboard;
    testing::FakeDesktopNotifier notifier;
    PlatformServices platform;
    platform.credentials = &credentials;
    platform.preferences = &preferences;
    platform.appInfo = &appInfo;
    platform.urlOpener = &opener;
    platform.clipboard = &clipboard;
    platform.desktopNotifier = &notifier;
    Registry::instance().setPlatform(platform);
    setScreenRoutes(standardScreenRoutes());
    HttpTransport::warmUp(BackendConfig::fromBuildSettings().endpoint);
    const AuthService auth(SessionStorage(credentials, preferences));
    const std::optional<AuthResult> signedIn =
        awaitTask(auth.login(QStringLiteral("demo@quorvane.test"), QStringLiteral("demo1234")));
    int rc = 0;
    if (!signedIn || !signedIn->success) {
        std::fprintf(stderr, "could not sign in to the sandbox\n");
        kill(server, SIGKILL);
        return 1;
    }
    Registry &registry = Registry::instance();
    registry.read(authProvider);
    waitFor([&] { return registry.read(authProvider).state().status == AuthStatus::authenticated; }, 10000);

    QWidget window;
    window.setFixedSize(480, 820);
    auto *navigator = new Navigator(&window);
    navigator->setGeometry(window.rect());
    auto *home = new HomeScreen(HomeLoaders::standard());
    navigator->push(home);
    window.show();
    const bool loaded = waitFor([&] {
        return registry.read(walletProvider).state().transactions.size() == kTransactions
            && registry.read(clientsProvider).state().clients.size() == kClients
            && registry.read(ticketsProvider).state().status == LoadingStatus::loaded;
    }, 60000);
    if (!loaded) {
        const auto &wallet = registry.read(walletProvider).state();
        const auto &clients = registry.read(clientsProvider).state();
        std::fprintf(stderr, "the account did not load (%lld transactions: %s; %lld clients: %s)\n",
                     static_cast<long long>(wallet.transactions.size()),
                     qPrintable(wallet.error.value_or(QStringLiteral("no error"))),
                     static_cast<long long>(clients.clients.size()),
                     qPrintable(clients.error.value_or(QStringLiteral("no error"))));
        kill(server, SIGKILL);
        return 1;
    }
    // Past the start's one-off work (the first-run check, the update check two seconds in).
    settle(3000);

    FrameClock clock;
    std::vector<double> opens;
    std::vector<double> firstKeys;
    std::vector<double> keys;
    for (int round = 0; round < rounds && rc == 0; ++round) {
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : home;
        const double open = clock.time(focus, Qt::Key_K, Qt::ControlModifier);
        CommandPalette *palette = shownPalette(&window);
        if (open < 0 || !palette) {
            std::fprintf(stderr, "the palette did not open\n");
            rc = 1;
            break;
        }
        opens.push_back(open);
        settle(30);
        for (const char *letter = kTyped; *letter; ++letter) {
            const double key = clock.time(palette->field(), Qt::Key_unknown, Qt::NoModifier, *letter);
            if (key < 0) {
                std::fprintf(stderr, "a keystroke painted nothing\n");
                rc = 1;
                break;
            }
            (letter == kTyped ? firstKeys : keys).push_back(key);
            settle(20);
        }
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        settle(150);
    }

    // The clients' answer for a short query: the longest gap between ticks
    // of a 1 ms timer from the pause in typing until the clients are shown.
    double stallMs = -1;
    qsizetype clientTotal = 0;
    if (rc == 0) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : home, Qt::Key_K,
                        Qt::ControlModifier);
        CommandPalette *palette = nullptr;
        waitFor([&] { return (palette = shownPalette(&window)) != nullptr; }, 2000);
        if (palette) {
            QTest::keyClicks(palette->field(), QString::fromLatin1(kClientQuery));
            QElapsedTimer sinceTick;
            qint64 longest = 0;
            QTimer heartbeat;
            heartbeat.setInterval(1);
            QObject::connect(&heartbeat, &QTimer::timeout, [&] {
                longest = std::max(longest, sinceTick.nsecsElapsed());
                sinceTick.restart();
            });
            sinceTick.start();
            heartbeat.start();
            const bool shown = waitFor([&] {
                for (int row = 0; row < palette->model()->rowCount(); ++row) {
                    if (palette->model()->entryAt(row).kind == PaletteKind::client)
                        return true;
                }
                return false;
            }, 30000);
            settle(100);
            heartbeat.stop();
            if (shown) {
                stallMs = longest / 1e6;
                clientTotal = registry.read(paletteProvider).state().clientTotal;
            }
            QTest::keyClick(palette->field(), Qt::Key_Escape);
        }
    }

    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    if (rc != 0)
        return rc;

    cpu_set_t mine;
    CPU_ZERO(&mine);
    sched_getaffinity(0, sizeof mine, &mine);
    std::printf("palette with %d clients in the sandbox and %d transactions loaded, %d rounds on %d CPU(s)\n",
                kClients, kTransactions, rounds, CPU_COUNT(&mine));
    std::printf("  floor: bare Qt window, process start to first frame, median of %zu: %.1f ms\n", floor.size(),
                floorMs);
    const auto line = [&](const char *what, const std::vector<double> &samples) {
        const double median = percentile(samples, 0.5);
        const double worst = percentile(samples, 1.0);
        std::printf("  %s: median %.2f ms, p90 %.2f ms, max %.2f ms; ratio %.3f of the floor (goal <= 0.25), "
                    "%.2f of a 60 Hz frame (goal <= 1)\n",
                    what, median, percentile(samples, 0.9), worst, median / floorMs, median / kFrameMs);
    };
    line("opening (Ctrl+K to the palette painted)", opens);
    line("first keystroke of an opening (its results painted)", firstKeys);
    line("later keystrokes (their results painted)", keys);
    if (stallMs >= 0)
        std::printf("  clients for \"%s\" (%lld found by the backend, after the 300 ms pause): longest stall %.2f ms\n",
                    kClientQuery, static_cast<long long>(clientTotal), stallMs);
    else
        std::printf("  clients for \"%s\": not shown within 30 s\n", kClientQuery);
    return 0;
}
