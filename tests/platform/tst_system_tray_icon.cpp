#include "platform/linux/system_tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <stdexcept>

using namespace quorvane;

namespace {

QList<TrayMenuItem> shellMenu()
{
    return {
        {TrayMenuItem::Kind::Normal, QStringLiteral("show"), QStringLiteral("Open Quorvane")},
        {TrayMenuItem::Kind::Normal, QStringLiteral("test_toast"), QStringLiteral("Send test toast")},
        {TrayMenuItem::Kind::Separator, QString(), QString()},
        {TrayMenuItem::Kind::Normal, QStringLiteral("quit"), QStringLiteral("Quit")},
    };
}

QAction *actionWithKey(QMenu *menu, const QString &key)
{
    for (QAction *action : menu->actions()) {
        if (action->data().toString() == key)
            return action;
    }
    return nullptr;
}


} // namespace

class TestSystemTrayIcon : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_iconPath;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_iconPath = m_dir.filePath(QStringLiteral("tray.png"));
        QImage image(36, 36, QImage::Format_ARGB32);
        image.fill(QColor(0x60, 0x11, 0xEE));
        QVERIFY(image.save(m_iconPath));
    }

    // The offscreen platform has no tray, like a desktop without one.
    void settersThrowWithoutATray_data()
    {
        QTest::addColumn<int>("setter");
        QTest::newRow("setIcon") << 0;
        QTest::newRow("setToolTip") << 1;
        QTest::newRow("setContextMenu") << 2;
    }

    void settersThrowWithoutATray()
    {
        QFETCH(int, setter);
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        SystemTrayIcon tray;
        try {
            switch (setter) {
            case 0: tray.setIcon(QIcon(m_iconPath)); break;
            case 1: tray.setToolTip(QStringLiteral("Quorvane")); break;
            default: tray.setContextMenu(shellMenu()); break;
            }
            QFAIL("the setter did not throw");
        } catch (const TrayUnavailable &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("System tray unavailable"));
        }
        QCOMPARE(tray.systemTrayIcon(), nullptr);
        QCOMPARE(tray.menu(), nullptr);
        // Neither of these is a setter: they have nothing to do and stay quiet.
        tray.popUpContextMenu();
        tray.destroy();
    }

    // A StatusNotifier host registering on the (private) session bus is the tray appearing.
    void aTrayHostArrivingIsReported()
    {
        SystemTrayIcon tray([] { return true; });
        QSignalSpy appeared(&tray, &TrayIcon::trayAppeared);
        tray.watchForTray();
        tray.watchForTray(); // watching twice reports once
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        QTRY_COMPARE(appeared.count(), 1);
        bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("host"));
    }

    void iconAndToolTipReachTheTray()
    {
        SystemTrayIcon tray([] { return true; });
        tray.setIcon(QIcon(m_iconPath));
        tray.setToolTip(QStringLiteral("Quorvane"));
        QVERIFY(tray.systemTrayIcon());
        QVERIFY(!tray.systemTrayIcon()->icon().isNull());
        QCOMPARE(tray.systemTrayIcon()->toolTip(), QStringLiteral("Quorvane"));
    }

    void anUnreadableIconImageThrows()
    {
        SystemTrayIcon tray([] { return true; });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, tray.setIcon(QIcon(m_dir.filePath(QStringLiteral("missing.png")))));
    }

    void menuKeepsOrderLabelsAndKeys()
    {
        SystemTrayIcon tray([] { return true; });
        tray.setContextMenu(shellMenu());
        QMenu *menu = tray.menu();
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Open Quorvane"));
        QCOMPARE(actions.at(0)->data().toString(), QStringLiteral("show"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Send test toast"));
        QCOMPARE(actions.at(1)->data().toString(), QStringLiteral("test_toast"));
        QVERIFY(actions.at(2)->isSeparator());
        QCOMPARE(actions.at(3)->text(), QStringLiteral("Quit"));
        QCOMPARE(actions.at(3)->data().toString(), QStringLiteral("quit"));
        // The menu is the application's to pop up, not attached to the icon.
        QCOMPARE(tray.systemTrayIcon()->contextMenu(), nullptr);
    }

    void choosingAnItemReportsItsKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("show") << QStringLiteral("show");
        QTest::newRow("test_toast") << QStringLiteral("test_toast");
        QTest::newRow("quit") << QStringLiteral("quit");
    }

    void choosingAnItemReportsItsKey()
    {
        QFETCH(QString, key);
        SystemTrayIcon tray([] { return true; });
        tray.setContextMenu(shellMenu());
        QSignalSpy chosen(&tray, &TrayIcon::menuItemClicked);
        QAction *action = actionWithKey(tray.menu(), key);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), key);
    }

    void settingTheMenuAgainReplacesIt()
    {
        SystemTrayIcon tray([] { return true; });
        tray.setContextMenu(shellMenu());
        tray.setContextMenu({{TrayMenuItem::Kind::Normal, QStringLiteral("only"), QStringLiteral("Only")}});
        QCOMPARE(tray.menu()->actions().size(), 1);
        QSignalSpy chosen(&tray, &TrayIcon::menuItemClicked);
        tray.menu()->actions().constFirst()->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("only"));
    }

    void onlyThePrimaryClickCounts_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("clicks");
        QTest::newRow("primary") << int(QSystemTrayIcon::Trigger) << 1;
        QTest::newRow("secondary") << int(QSystemTrayIcon::Context) << 0;
        QTest::newRow("middle") << int(QSystemTrayIcon::MiddleClick) << 0;
        QTest::newRow("double") << int(QSystemTrayIcon::DoubleClick) << 0;
    }

    void onlyThePrimaryClickCounts()
    {
        QFETCH(int, reason);
        QFETCH(int, clicks);
        SystemTrayIcon tray([] { return true; });
        tray.setIcon(QIcon(m_iconPath));
        QSignalSpy clicked(&tray, &TrayIcon::clicked);
        Q_EMIT tray.systemTrayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(clicked.size(), clicks);
    }

    void popUpShowsTheMenu()
    {
        SystemTrayIcon tray([] { return true; });
        tray.popUpContextMenu(); // no menu yet: nothing happens
        tray.setContextMenu(shellMenu());
        QVERIFY(!tray.menu()->isVisible());
        tray.popUpContextMenu();
        QTRY_VERIFY(tray.menu()->isVisible());
        tray.menu()->hide();
    }

    void destroyRemovesTheIconForGood()
    {
        SystemTrayIcon tray([] { return true; });
        tray.setIcon(QIcon(m_iconPath));
        tray.setContextMenu(shellMenu());
        QPointer<QSystemTrayIcon> icon = tray.systemTrayIcon();
        QPointer<QMenu> menu = tray.menu();
        tray.destroy();
        QCOMPARE(tray.systemTrayIcon(), nullptr);
        QCOMPARE(tray.menu(), nullptr);
        QTRY_VERIFY(icon.isNull());
        QTRY_VERIFY(menu.isNull());
        // Nothing comes back afterwards.
        tray.setIcon(QIcon(m_iconPath));
        tray.setToolTip(QStringLiteral("Quorvane"));
        tray.setContextMenu(shellMenu());
        tray.popUpContextMenu();
        QCOMPARE(tray.systemTrayIcon(), nullptr);
        QCOMPARE(tray.menu(), nullptr);
    }

    // "Quit" removes the tray from inside the menu's own signal.
    void destroyFromTheMenusOwnItem()
    {
        SystemTrayIcon tray([] { return true; });
        tray.setIcon(QIcon(m_iconPath));
        tray.setContextMenu(shellMenu());
        connect(&tray, &TrayIcon::menuItemClicked, &tray, [&tray](const QString &key) {
            if (key == u"quit")
                tray.destroy();
        });
        QPointer<QMenu> menu = tray.menu();
        actionWithKey(menu, QStringLiteral("quit"))->trigger();
        QCOMPARE(tray.menu(), nullptr);
        QTRY_VERIFY(menu.isNull());
    }
};

QTEST_MAIN(TestSystemTrayIcon)
#include "tst_system_tray_icon.moc"
