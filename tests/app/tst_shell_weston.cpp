// The real window on a Wayland compositor (a private headless Weston), with
// this OS's platform services: Debian's GNOME starts a Wayland session, where
// Quorvane runs natively through Qt's wayland platform. The compositor's own
// screenshot must show the sign-in screen as the app painted it.
#include "app/application.h"
#include "app/main_window.h"
#include "app/quorvane_app.h"
#include "navigation/navigator.h"
#include "platform/native_platform.h"
#include "support/stdout_capture.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <dlfcn.h>
#include <optional>
#include <vector>

using namespace quorvane;

namespace {

// What the compositor shows, from its screenshot client (allowed by the
// runner's Weston); a null image when it took none.
QImage compositorScreenshot()
{
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    QSignalSpy finished(&shooter, &QProcess::finished);
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!finished.wait(20000) || shooter.exitStatus() != QProcess::NormalExit || shooter.exitCode() != 0)
        return {};
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    return shots.isEmpty() ? QImage() : QImage(dir.filePath(shots.constFirst())).convertToFormat(QImage::Format_RGB32);
}

// Where `content` appears in `shot`: its pixels on a 16 px grid, all but a few
// (a blinking caret), at one offset. Decorations and placement are the
// compositor's, so the offset is searched for; points that differ from the
// page background are tried first, which rules most offsets out at once.
std::optional<QPoint> placeIn(const QImage &shot, const QImage &content)
{
    std::vector<QPoint> samples;
    for (int y = 8; y < content.height(); y += 16) {
        for (int x = 8; x < content.width(); x += 16)
            samples.emplace_back(x, y);
    }
    const QRgb background = content.pixel(0, 0);
    std::stable_partition(samples.begin(), samples.end(),
                          [&](const QPoint &p) { return content.pixel(p) != background; });
    const auto allowed = static_cast<qsizetype>(samples.size() / 50);
    for (int dy = 0; dy + content.height() <= shot.height(); ++dy) {
        for (int dx = 0; dx + content.width() <= shot.width(); ++dx) {
            qsizetype misses = 0;
            bool matches = true;
            for (size_t i = 0; i < samples.size() && matches; ++i) {
                const QPoint &p = samples[i];
                // A miss among the first few rules this offset out at once.
                if (shot.pixel(dx + p.x(), dy + p.y()) != content.pixel(p))
                    matches = i >= 16 && ++misses <= allowed;
            }
            if (matches)
                return QPoint(dx, dy);
        }
    }
    return std::nullopt;
}

} // namespace

class TestShellWeston : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInOnWayland()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        const auto platform = createNativePlatform();
        QuorvaneApp app(platform->services());
        testing::StdoutCapture out;
        testing::await(app.start());
        QPointer<MainWindow> window = app.window();
        QTRY_VERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Weston has no tray either: the calm line, once, after the first frame.
        const bool logged = QTest::qWaitFor([&] { return !out.peek().isEmpty(); });
        const QByteArray log = out.text();
        QVERIFY(logged);
        QVERIFY2(log.startsWith("No system tray: closing the window quits Quorvane\n"), log.constData());
        QCOMPARE(window->size(), QSize(480, 820)); // the 1280 × 1024 output has room
        // Qt draws the title bar itself (Weston draws none): without it the
        // window could be neither moved nor closed.
        QVERIFY(window->windowHandle()->frameMargins().top() > 0);

        // A fresh keyring holds no session: the splash hands over to sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(window->navigator()->top()->objectName(), QStringLiteral("loginScreen"), 60000);

        // The compositor shows what the app painted (once its frame is committed).
        const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(painted.size(), QSize(480, 820));
        QImage shot;
        std::optional<QPoint> place;
        QTRY_VERIFY_WITH_TIMEOUT((shot = compositorScreenshot(), place = placeIn(shot, painted), place.has_value()),
                                 30000);
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");
        if (!output.isEmpty())
            QVERIFY(shot.save(QDir(output).filePath(QStringLiteral("shell_weston_sign_in.png"))));

        // No tray: closing the window ends the app.
        QSignalSpy quitting(&app, &QuorvaneApp::quitting);
        QVERIFY(!window->close());
        QVERIFY(quitting.wait(10000));
        QTRY_VERIFY(!window);
    }
};

int main(int argc, char **argv)
{
    // Qt's wayland plug-in starts EGL (its window decorations need it), which
    // loads Mesa's software driver; Mesa unloads the driver at exit with memory
    // of its own still allocated, and LeakSanitizer then reports an unknown
    // module. Kept loaded, the driver is named, and its leak is suppressed
    // (tests/support/lsan.supp).
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    Application app(argc, argv);
    TestShellWeston test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shell_weston.moc"
