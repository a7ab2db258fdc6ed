// The window on screens of several sizes: Qt's offscreen platform with three
// virtual screens side by side. It keeps 480 × 820 where that fits; on a
// 1366 × 768 laptop and a 1080p screen at 150 % it takes the available height
// and its content scrolls, so every control of the sign-in screens can still
// be reached with Tab and is shown whole when it has the focus.
#include "app/application.h"
#include "app/main_window.h"
#include "app/quorvane_app.h"
#include "fakes/fake_app_info.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_launch_at_login.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_tray_icon.h"
#include "fakes/process_lifetime.h"
#include "navigation/navigator.h"
#include "providers/registry.h"
#include "services/desktop_notification_service.h"
#include "support/test_helpers.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Sizes in logical pixels: "scaled" is a 1920 × 1080 panel at 150 %.
const char screensConfig[] = R"({"screens": [
  {"name": "roomy", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "laptop", "x": 1920, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "scaled", "x": 3286, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.5}
]})";

QScreen *screenNamed(const QString &name)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

struct Platform
{
    FakeTrayIcon tray;
    FakeDesktopNotifier notifier;
    FakeLaunchAtLogin launchAtLogin;
    FakeAppInfo appInfo;
    FakeCredentialStore &credentials = forProcessLifetime<FakeCredentialStore>();
    FakePreferencesStore &preferences = forProcessLifetime<FakePreferencesStore>();

    PlatformServices services()
    {
        PlatformServices s;
        s.credentials = &credentials;
        s.preferences = &preferences;
        s.trayIcon = &tray;
        s.desktopNotifier = &notifier;
        s.launchAtLogin = &launchAtLogin;
        s.appInfo = &appInfo;
        return s;
    }
};

// The part of `widget` that the window shows, in the window's coordinates:
// every scroll area and container above it clips it.
QRect shownInWindow(const QWidget *widget)
{
    QRect part = widget->rect();
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        part.translate(w->pos());
        part &= w->parentWidget()->rect();
    }
    return part;
}

QRect wholeInWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

} // namespace

class TestMainWindowFit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Platform> m_platform;

    // Tabs once round the screen on top; each stop must end up shown whole.
    // `stops` counts them.
    static void tabRound(MainWindow *window, int *stops)
    {
        QSet<QWidget *> seen;
        for (int i = 0; i < 60; ++i) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from ? from : window, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || seen.contains(now))
                break;
            seen.insert(now);
            *stops = int(seen.size());
            QTRY_VERIFY2_WITH_TIMEOUT(shownInWindow(now) == wholeInWindow(now), qPrintable(describe(now)), 2000);
        }
    }

private Q_SLOTS:
    void init()
    {
        Registry::reset();
        DesktopNotificationService::reset();
        m_platform = std::make_unique<Platform>();
        m_platform->appInfo.setAppName(QStringLiteral("Quorvane"));
    }

    void fitsItsScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("roomy");
        QTest::newRow("room for 820") << "roomy" << true;
        QTest::newRow("1366 x 768 laptop") << "laptop" << false;
        QTest::newRow("1080p at 150 %") << "scaled" << false;
    }

    void fitsItsScreen()
    {
        QFETCH(QString, screen);
        QFETCH(bool, roomy);
        QScreen *target = screenNamed(screen);
        QVERIFY(target);
        QCursor::setPos(target->geometry().center()); // the window opens on the screen under the pointer

        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        MainWindow *window = app.window();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->screen(), target);
        // Where 820 does not fit, the window with its frame takes the whole available height.
        const QRect area = target->availableGeometry();
        const int height = roomy ? 820 : area.height() - (window->frameGeometry().height() - window->size().height());
        QVERIFY(height <= 820);
        QCOMPARE(window->size(), QSize(480, height));
        QCOMPARE(window->minimumSize(), QSize(480, height));
        QCOMPARE(window->maximumSize(), QSize(480, height));
        QVERIFY(area.contains(window->frameGeometry()));
        QVERIFY(QTest::qWaitForWindowActive(window));

        // Signed out: the sign-in screen, then the longest form, registration.
        QTRY_COMPARE(window->navigator()->top()->objectName(), QStringLiteral("loginScreen"));
        int stops = 0;
        tabRound(window, &stops);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(stops >= 6);
        QWidget *create = window->findChild<QWidget *>(QStringLiteral("createAccountLink"));
        QVERIFY(create);
        create->setFocus(Qt::TabFocusReason);
        QTest::keyClick(create, Qt::Key_Return);
        QTRY_COMPARE(window->navigator()->top()->objectName(), QStringLiteral("registerScreen"));
        tabRound(window, &stops);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(stops >= 6);
    }

    // A screen whose layout needs more height than the window has scrolls as
    // a whole: the focus brings each control into view.
    void aTallerScreenScrolls()
    {
        QCursor::setPos(screenNamed(QStringLiteral("laptop"))->geometry().center());
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        MainWindow *window = app.window();
        QTRY_VERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Once the splash has handed over, nothing replaces the screens.
        QTRY_COMPARE(window->navigator()->top()->objectName(), QStringLiteral("loginScreen"));
        auto *tall = new QWidget;
        auto *layout = new QVBoxLayout(tall);
        auto *first = new QPushButton(QStringLiteral("First"), tall);
        auto *last = new QPushButton(QStringLiteral("Last"), tall);
        last->setObjectName(QStringLiteral("last"));
        layout->addWidget(first);
        layout->addSpacing(MainWindow::height);
        layout->addWidget(last);
        window->navigator()->push(tall);
        QTRY_COMPARE(window->navigator()->top(), tall);

        auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("windowScrollArea"));
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        QVERIFY(shownInWindow(last).isEmpty());
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), last);
        QTRY_COMPARE(shownInWindow(last), wholeInWindow(last));
        QTest::keyClick(last, Qt::Key_Backtab);
        QTRY_COMPARE(shownInWindow(first), wholeInWindow(first));
        // Focus given by the program (a form showing its first invalid field)
        // brings the control into view too, not only Tab.
        QVERIFY(shownInWindow(last).isEmpty());
        last->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(shownInWindow(last), wholeInWindow(last));
    }

    void followsItsScreen()
    {
        QCursor::setPos(screenNamed(QStringLiteral("roomy"))->geometry().center());
        QuorvaneApp app(m_platform->services());
        testing::await(app.start());
        MainWindow *window = app.window();
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(480, 820));

        // Dragged to the laptop's screen it takes that screen's height, inside
        // its available area; back, its own.
        QScreen *laptop = screenNamed(QStringLiteral("laptop"));
        window->move(laptop->geometry().topLeft() + QPoint(100, 100));
        QTRY_COMPARE(window->screen(), laptop);
        QTRY_COMPARE(window->frameGeometry().height(), 768);
        QCOMPARE(window->size().width(), 480);
        QVERIFY(laptop->availableGeometry().contains(window->frameGeometry()));
        window->move(QPoint(100, 100));
        QTRY_COMPARE(window->size(), QSize(480, 820));
    }
};

int main(int argc, char **argv)
{
    // The virtual screens must be in place before the application starts.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(screensConfig) < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    Application app(argc, argv);
    TestMainWindowFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window_fit.moc"
