/*
 * Checks SystemTrayIcon on two paths. Without a StatusNotifierWatcher it uses QSystemTrayIcon and
 * a QMenu: setters throw TrayUnavailable when no tray is available, and menu items report their
 * keys through menuItemClicked. Only the primary activation counts as a click, and destroy()
 * removes the icon and menu for good. With a watcher on the session bus, the tray becomes a
 * StatusNotifierItem that registers itself and is read over D-Bus by TestStatusNotifierWatcher,
 * which plays the desktop's side on its own connection. The session bus is only connected once a
 * setter first needs the tray.
 */
#include "platform/linux/status_notifier_item.h"
#include "platform/linux/status_notifier_types.h"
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
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTest>

#include <algorithm>
#include <stdexcept>

using namespace quorvane;

namespace {

// The menu used throughout, in display order: three items with a key and a label, and one
// separator with neither.
QList<TrayMenuItem> shellMenu()
{
    return {
        {TrayMenuItem::Kind::Normal, QStringLiteral("show"), QStringLiteral("Open Quorvane")},
        {TrayMenuItem::Kind::Normal, QStringLiteral("test_toast"), QStringLiteral("Send test toast")},
        {TrayMenuItem::Kind::Separator, QString(), QString()},
        {TrayMenuItem::Kind::Normal, QStringLiteral("quit"), QStringLiteral("Quit")},
    };
}

// Finds an action by the key kept in its data(), or nullptr when no action carries that key, as
// with the separator.
QAction *actionWithKey(QMenu *menu, const QString &key)
{
    for (QAction *action : menu->actions()) {
        if (action->data().toString() == key)
            return action;
    }
    return nullptr;
}

} // namespace

// Stands in for the desktop's StatusNotifierWatcher (the tray's side) on its
// own connection to the private session bus: records the items that register
// and the status changes they announce.
class TestStatusNotifierWatcher final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    // Named connection of its own, so the watcher and the item hold different names on the bus and
    // talk through it.
    static constexpr const char *connectionName = "watcher";

    TestStatusNotifierWatcher()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(connectionName)))
    {
        // ExportAllSlots makes the public slots callable over the bus, among them
        // RegisterStatusNotifierItem, which an item calls to register.
        m_bus.registerObject(QString::fromLatin1(StatusNotifierItem::watcherPath), this, QDBusConnection::ExportAllSlots);
    }
    ~TestStatusNotifierWatcher() override
    {
        // Gives up the well-known name first, then the object, then closes the connection, so a
        // later case starts with no watcher on the bus.
        m_bus.unregisterService(QString::fromLatin1(StatusNotifierItem::watcherService));
        m_bus.unregisterObject(QString::fromLatin1(StatusNotifierItem::watcherPath));
        QDBusConnection::disconnectFromBus(QString::fromLatin1(connectionName));
    }

    // Taking or giving up the watcher's well-known name is what makes a watcher appear or vanish
    // for the item; both return false if the bus refuses.
    bool appear() { return m_bus.registerService(QString::fromLatin1(StatusNotifierItem::watcherService)); }
    bool vanish() { return m_bus.unregisterService(QString::fromLatin1(StatusNotifierItem::watcherService)); }
    QDBusConnection &bus() { return m_bus; }

    // Follows the item's change signals, as a tray does.
    bool follow(const QString &service)
    {
        const QString path = QString::fromLatin1(StatusNotifierItem::itemPath);
        const QString interface = QStringLiteral("org.kde.StatusNotifierItem");
        // All three subscriptions must succeed; any change the item announced before this call is
        // not counted.
        return m_bus.connect(service, path, interface, QStringLiteral("NewStatus"), this, SLOT(onNewStatus(QString)))
               && m_bus.connect(service, path, interface, QStringLiteral("NewToolTip"), this, SLOT(onNewToolTip()))
               && m_bus.connect(service, path, interface, QStringLiteral("NewIcon"), this, SLOT(onNewIcon()));
    }

    // A property of the item as the tray reads it over the bus.
    QVariant property(const QString &service, const QString &name)
    {
        // Calls org.freedesktop.DBus.Properties.Get with the item's interface and the property
        // name, as a tray host does.
        QDBusMessage call = QDBusMessage::createMethodCall(service, QString::fromLatin1(StatusNotifierItem::itemPath),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << QStringLiteral("org.kde.StatusNotifierItem") << name;
        // The item answers from this same process, so BlockWithGui keeps events flowing while the
        // call waits; a failed or empty reply gives an invalid QVariant.
        const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        // Get wraps its value in a variant, so the QDBusVariant is unwrapped to reach the value
        // itself.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    // Service names in the order their items registered, duplicates kept so that a re-registration
    // shows up twice.
    QStringList registered;
    QStringList statuses;
    // Plain counters, since these signals are connected to slots that take no arguments.
    int toolTipChanges = 0;
    int iconChanges = 0;

public Q_SLOTS:
    // Named after the D-Bus method of the watcher interface, hence the capitalised slot.
    void RegisterStatusNotifierItem(const QString &service) { registered.append(service); }
    void onNewStatus(const QString &status) { statuses.append(status); }
    void onNewToolTip() { ++toolTipChanges; }
    void onNewIcon() { ++iconChanges; }

private:
    QDBusConnection m_bus;
};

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
        // A real icon file, so setIcon has an image it can read, unlike missing.png further down.
        QImage image(36, 36, QImage::Format_ARGB32);
        image.fill(QColor(0x60, 0x11, 0xEE));
        QVERIFY(image.save(m_iconPath));
    }

    // First in this program, before anything else takes the session bus:
    // the icon is built before the first frame, the bus is only needed once
    // the tray is asked for.
    void theSessionBusWaitsForTheFirstSetter()
    {
        // A separate connection that watches the bus; its own unique name is already there before
        // the first count.
        QDBusConnection observer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer"));
        QVERIFY(observer.isConnected());
        // Every connection to the bus holds a unique name (":1.42").
        const auto clients = [&] {
            // Counts names beginning with ":", one per connection, so a new connection from the
            // tray shows as one more.
            return observer.interface()->registeredServiceNames().value().filter(QStringLiteral(":")).size();
        };
        const qsizetype before = clients();
        SystemTrayIcon tray;
        // Lets deferred work run, so a connection made during or just after construction would
        // already be counted.
        QCoreApplication::processEvents();
        QCOMPARE(clients(), before);
        QVERIFY_THROWS_EXCEPTION(TrayUnavailable, tray.setToolTip(QStringLiteral("Quorvane")));
        // The setter connects to the bus before it finds no tray and throws, so the count rises by
        // exactly one.
        QCOMPARE(clients(), before + 1);
        QDBusConnection::disconnectFromBus(QStringLiteral("observer"));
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
        // The row number picks the setter in the switch below; 2 falls to the default branch.
        QFETCH(int, setter);
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        SystemTrayIcon tray;
        try {
            switch (setter) {
            case 0: tray.setIcon(QIcon(m_iconPath)); break;
            case 1: tray.setToolTip(QStringLiteral("Quorvane")); break;
            default: tray.setContextMenu(shellMenu()); break;
            }
            // Reached only if the chosen setter returned normally.
            QFAIL("the setter did not throw");
        } catch (const TrayUnavailable &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("System tray unavailable"));
        }
        // A failed setter leaves neither an icon nor a menu behind.
        QCOMPARE(tray.systemTrayIcon(), nullptr);
        QCOMPARE(tray.menu(), nullptr);
        // Neither of these is a setter: they have nothing to do and stay quiet.
        tray.popUpContextMenu();
        tray.destroy();
    }

    // A StatusNotifier host registering on the (private) session bus is the tray appearing.
    void aTrayHostArrivingIsReported()
    {
        // Built with a callable that answers true; watchForTray() then follows the bus for a
        // host's name, and trayAppeared fires once that name is registered.
        SystemTrayIcon tray([] { return true; });
        QSignalSpy appeared(&tray, &TrayIcon::trayAppeared);
        tray.watchForTray();
        tray.watchForTray(); // watching twice reports once
        // A separate connection takes the watcher's name, as a desktop's tray host would.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        // Polled because the name-owner change reaches the tray through the event loop.
        QTRY_COMPARE(appeared.count(), 1);
        bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("host"));
    }

    void iconAndToolTipReachTheTray()
    {
        // With a callable that answers true, the setters work on the offscreen platform where the
        // default-constructed tray threw, and the first one creates a QSystemTrayIcon.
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
        // The icon names a file that does not exist, so no image can be read from it and the
        // setter throws std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, tray.setIcon(QIcon(m_dir.filePath(QStringLiteral("missing.png")))));
    }

    void menuKeepsOrderLabelsAndKeys()
    {
        SystemTrayIcon tray([] { return true; });
        tray.setContextMenu(shellMenu());
        QMenu *menu = tray.menu();
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        // One action per item: the separator becomes a separator action, and each other item
        // carries its label as text and its key as data.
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
        // trigger() acts as a user picking the item, and menuItemClicked carries the key kept on
        // the action.
        action->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), key);
    }

    void settingTheMenuAgainReplacesIt()
    {
        SystemTrayIcon tray([] { return true; });
        tray.setContextMenu(shellMenu());
        // The second menu replaces the first wholly: one action remains, and its trigger reports
        // only the new key.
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
        // Reasons travel as ints and are cast back below; only Trigger produces a clicked signal.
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
        // The activation is emitted straight on the QSystemTrayIcon, as the desktop would report
        // it.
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
        // The menu shows through the event loop, hence the poll; it is hidden again so it does not
        // stay open for later cases.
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
        // destroy() clears both pointers at once, while the objects themselves are deleted later
        // through the event loop, as the polled QPointers show.
        tray.destroy();
        QCOMPARE(tray.systemTrayIcon(), nullptr);
        QCOMPARE(tray.menu(), nullptr);
        QTRY_VERIFY(icon.isNull());
        QTRY_VERIFY(menu.isNull());
        // Nothing comes back afterwards.
        tray.setIcon(QIcon(m_iconPath));
        tray.setToolTip(QStringLiteral("Quorvane"));
        tray.setContextMenu(shellMenu());
        // None of these calls throws or builds a new icon or menu.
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
        // destroy() runs inside the slot handling the menu's own signal, so the menu must outlast
        // that signal; it is deleted only afterwards, as the polled QPointer shows.
        connect(&tray, &TrayIcon::menuItemClicked, &tray, [&tray](const QString &key) {
            if (key == u"quit")
                tray.destroy();
        });
        QPointer<QMenu> menu = tray.menu();
        actionWithKey(menu, QStringLiteral("quit"))->trigger();
        QCOMPARE(tray.menu(), nullptr);
        QTRY_VERIFY(menu.isNull());
    }

    // Where the desktop runs a StatusNotifierWatcher, the icon is an item of
    // our own on the bus: it registers with the watcher (again when a new
    // watcher comes), and the tray reads its icon in every size, tool tip and
    // status, and is told of each change; its Activate is the primary click.
    void aStatusNotifierItemOverTheBus()
    {
        TestStatusNotifierWatcher watcher;
        QVERIFY(watcher.appear());
        // Built on the session bus while a watcher is present, so the icon becomes a
        // StatusNotifierItem and no QSystemTrayIcon is made.
        SystemTrayIcon tray(QDBusConnection::sessionBus(), {});
        QIcon icon;
        // One QIcon holding images of 22 and 44 pixels; the item must publish both.
        for (int size : {22, 44}) {
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(QColor(0x60, 0x11, 0xEE));
            icon.addPixmap(QPixmap::fromImage(image));
        }
        tray.setIcon(icon);
        StatusNotifierItem *item = tray.statusNotifierItem();
        QVERIFY(item);
        QCOMPARE(tray.systemTrayIcon(), nullptr);
        const QString service = item->serviceName();
        // Registration is a bus call from the item and arrives through the event loop; the watcher
        // records the item's own service name.
        QTRY_COMPARE(watcher.registered, QStringList{service});
        // Following starts after the first setIcon, so that icon's announcement is not counted and
        // iconChanges starts at 0.
        QVERIFY(watcher.follow(service));

        QCOMPARE(watcher.property(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        QCOMPARE(watcher.property(service, QStringLiteral("Id")).toString(), QStringLiteral("quorvane"));
        // IconPixmap is a list of images, one per size held in the icon.
        const auto images = qdbus_cast<SniImageList>(watcher.property(service, QStringLiteral("IconPixmap")));
        QCOMPARE(images.size(), 2);
        QList<int> widths;
        for (const SniImage &image : images) {
            QCOMPARE(image.width, image.height);
            // Four bytes per pixel: 22 × 22 × 4 = 1936 bytes for the small image and 44 × 44 × 4 =
            // 7744 for the large one.
            QCOMPARE(image.argb.size(), image.width * image.height * 4);
            // ARGB in network byte order: opaque, then the colour.
            QCOMPARE(image.argb.left(4), QByteArray::fromHex("ff6011ee"));
            widths.append(image.width);
        }
        // Sorted because the order of the images in the list is not checked.
        std::sort(widths.begin(), widths.end());
        QCOMPARE(widths, (QList<int>{22, 44}));

        const QString tip = QStringLiteral("Quorvane — 3 unread · balance $12.50");
        tray.setToolTip(tip);
        QTRY_COMPARE(watcher.toolTipChanges, 1);
        QCOMPARE(qdbus_cast<SniToolTip>(watcher.property(service, QStringLiteral("ToolTip"))).title, tip);
        tray.setToolTip(tip); // unchanged: the tray is not bothered
        // Setting the same icon again still announces NewIcon, unlike an unchanged tool tip, so
        // the count goes from 0 to 1.
        tray.setIcon(icon);
        QTRY_COMPARE(watcher.iconChanges, 1);

        tray.setStatus(TrayStatus::needsAttention);
        QTRY_COMPARE(watcher.statuses, QStringList{QStringLiteral("NeedsAttention")});
        QCOMPARE(watcher.property(service, QStringLiteral("Status")).toString(), QStringLiteral("NeedsAttention"));
        // A repeated status sends nothing: needsAttention twice then active leaves two entries,
        // not three.
        tray.setStatus(TrayStatus::needsAttention);
        tray.setStatus(TrayStatus::active);
        QTRY_COMPARE(watcher.statuses, (QStringList{QStringLiteral("NeedsAttention"), QStringLiteral("Active")}));
        QCOMPARE(watcher.property(service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        // Status changes send no NewToolTip, so the count from the first tool tip stays at 1.
        QCOMPARE(watcher.toolTipChanges, 1);

        QSignalSpy clicked(&tray, &TrayIcon::clicked);
        QDBusMessage activate = QDBusMessage::createMethodCall(service, QString::fromLatin1(StatusNotifierItem::itemPath),
                                                               QStringLiteral("org.kde.StatusNotifierItem"),
                                                               QStringLiteral("Activate"));
        // Activate takes the click position as two ints; the item replies, then the tray emits
        // clicked.
        activate << 10 << 10;
        QCOMPARE(watcher.bus().call(activate, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(clicked.size(), 1);

        // The tray restarts: the new watcher learns of the item too.
        QVERIFY(watcher.vanish());
        // Taking the name again makes the item register anew, so its service name is recorded a
        // second time.
        QVERIFY(watcher.appear());
        QTRY_COMPARE(watcher.registered, (QStringList{service, service}));

        // Removed: the item's name leaves the bus, so the tray forgets it.
        tray.destroy();
        // Polled because the name's release reaches the watcher's connection through the event
        // loop.
        QTRY_VERIFY(!watcher.bus().interface()->isServiceRegistered(service).value());
    }
};

QTEST_MAIN(TestSystemTrayIcon)
#include "tst_system_tray_icon.moc"
