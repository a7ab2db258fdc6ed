/*
 * Tests the D-Bus notifier against a TestNotificationServer that is created again for each test.
 * The checks cover what Notify receives (application name, hints, action pairs, a body escaped by
 * capability), how a reused local id maps to the server's id through replacesId, and which
 * ActionInvoked and ActivationToken signals become activated emissions. The helpers turn the show
 * coroutine into a plain call that returns the error text, where empty means success. The server
 * numbers notifications from 100, so the tests click 100, 101 in the order they were shown, and
 * they wait for delivery with QSignalSpy::wait or QTRY_COMPARE.
 */
#include "platform/linux/dbus_desktop_notifier.h"
#include "platform/test_notification_server.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Runs show() to completion; the text of what it threw, or nothing.
QCoro::Task<QString> showCapturingError(DesktopNotifier *notifier, int id, QString title, QString body, QString payload)
{
    // The coroutine takes its strings by value so that its frame owns copies that stay valid
    // across a suspension.
    QString error;
    try {
        co_await notifier->show(id, title, body, payload);
    } catch (const std::exception &e) {
        // Any std::exception becomes text; a show that completes leaves the string empty.
        error = QString::fromUtf8(e.what());
    }
    co_return error;
}

QString show(DesktopNotifier &notifier, int id, const QString &title, const QString &body, const QString &payload)
{
    // waitFor runs an event loop until the task ends, so D-Bus replies can be delivered meanwhile.
    return QCoro::waitFor(showCapturingError(&notifier, id, title, body, payload));
}

} // namespace

// Runs on a private session bus where the test itself is the notification service.
class TestDBusDesktopNotifier : public QObject
{
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup, so each test starts with no calls, the default
    // capabilities and ids from 100.
    std::unique_ptr<TestNotificationServer> m_server;

private Q_SLOTS:
    void init()
    {
        // Stops early when no session bus is reachable, before any server is built.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        m_server = std::make_unique<TestNotificationServer>();
        // Without the name, the notifier's calls would not reach this server.
        QVERIFY(m_server->isRegistered());
    }

    void cleanup() { m_server.reset(); }

    void permissionIsAlwaysGranted()
    {
        DBusDesktopNotifier notifier;
        QCOMPARE(QCoro::waitFor(notifier.requestPermission()), true);
    }

    void notifySendsTheNotification()
    {
        DBusDesktopNotifier notifier;
        // An empty string means show completed without throwing.
        QCOMPARE(show(notifier, 42, QStringLiteral("New client"), QStringLiteral("Ada signed up"), QStringLiteral("new_client")),
                 QString());
        QCOMPARE(m_server->calls().size(), 1);
        const TestNotificationServer::NotifyCall &call = m_server->calls().constFirst();
        QCOMPARE(call.appName, QStringLiteral("Quorvane"));
        // The first showing of local id 42 passes 0, so the server assigns a new id.
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("New client"));
        QCOMPARE(call.body, QStringLiteral("Ada signed up"));
        // Actions come as key, label pairs; "default" is what a click on the body invokes.
        QCOMPARE(call.actions.size() % 2, 0);
        // An even index puts "default" in a key slot, not a label slot; if it is missing, indexOf
        // gives -1, and -1 % 2 is -1 in C++, so the check fails.
        QVERIFY(call.actions.indexOf(QStringLiteral("default")) % 2 == 0);
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("quorvane"));
        // In the notification specification, urgency 1 is normal, and an expireTimeout of -1
        // leaves the display time to the server.
        QCOMPARE(call.hints.value(QStringLiteral("urgency")).toInt(), 1);
        QCOMPARE(call.expireTimeout, -1);
    }

    // A service that renders markup in the body would render the backend's
    // markup too; the summary is plain text for every service.
    void bodyMarkupIsEscapedOnlyWhereItIsRendered_data()
    {
        // Each row pairs the server's capabilities with the body passed to show and the body the
        // server must receive.
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("sent");
        const QStringList plain{QStringLiteral("actions"), QStringLiteral("body")};
        const QStringList markup{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
        // Tags, a link, an image and a bare ampersand, each of which must be escaped wherever the
        // body is rendered as markup.
        const QString hostile = QStringLiteral("<b>Paid</b> & <a href=\"file:///etc/passwd\">see</a><img src=\"file:///tmp/x.png\"/>");
        QTest::newRow("body-markup: escaped")
            << markup << hostile
            << QStringLiteral("&lt;b&gt;Paid&lt;/b&gt; &amp; &lt;a href=\"file:///etc/passwd\"&gt;see&lt;/a&gt;"
                              "&lt;img src=\"file:///tmp/x.png\"/&gt;");
        // An entity that is already present is escaped again, "&amp;" to "&amp;amp;", so the
        // reader sees exactly what was typed; quotes and apostrophes are left alone.
        QTest::newRow("body-markup: an entity stays as typed")
            << markup << QStringLiteral("Fish &amp; chips 'n' \"more\"")
            << QStringLiteral("Fish &amp;amp; chips 'n' \"more\"");
        QTest::newRow("body-markup: plain text unchanged") << markup << QStringLiteral("Ada signed up") << QStringLiteral("Ada signed up");
        // A server without body-markup shows text literally, so the body is passed unchanged.
        QTest::newRow("no body-markup: as it is") << plain << hostile << hostile;
    }

    void bodyMarkupIsEscapedOnlyWhereItIsRendered()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(QString, sent);
        // Set before any show, so GetCapabilities answers with this row's list.
        m_server->setCapabilities(capabilities);
        DBusDesktopNotifier notifier;
        const QString title = QStringLiteral("<i>Sale</i> & more");
        QCOMPARE(show(notifier, 4, title, body, QStringLiteral("storefront_sale")), QString());
        QCOMPARE(m_server->calls().size(), 1);
        QCOMPARE(m_server->calls().constFirst().body, sent);
        // The title, markup included, arrives unchanged in every row.
        QCOMPARE(m_server->calls().constFirst().summary, title);
    }

    void showingTheSameIdAgainReplacesIt()
    {
        DBusDesktopNotifier notifier;
        QCOMPARE(show(notifier, 7, QStringLiteral("First"), QStringLiteral("one"), QStringLiteral("renewal")), QString());
        QCOMPARE(show(notifier, 8, QStringLiteral("Other"), QStringLiteral("two"), QStringLiteral("low_balance")), QString());
        // Reusing id 7 after id 8 shows that the mapping is kept per local id, not only for the
        // latest notification.
        QCOMPARE(show(notifier, 7, QStringLiteral("Again"), QStringLiteral("three"), QStringLiteral("announcement")), QString());
        QCOMPARE(m_server->calls().size(), 3);
        // Ids 7 and 8 are new at first, so both pass 0; the server gives them 100 and 101.
        QCOMPARE(m_server->calls().at(0).replacesId, 0u);
        QCOMPARE(m_server->calls().at(1).replacesId, 0u);
        // The server numbered the first notification 100.
        QCOMPARE(m_server->calls().at(2).replacesId, 100u);

        // A click on the replaced notification gives the newer payload.
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        // Server id 100 now stands for the third showing, so the payload must be "announcement",
        // not "renewal".
        m_server->invokeAction(100, QStringLiteral("default"));
        QVERIFY(activated.wait());
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("announcement"));
    }

    // The service broadcasts every application's clicks. Each check sends the
    // click that must be ignored first and ours last; signals from one sender
    // keep their order, so exactly one activation must arrive.
    void onlyOurDefaultActionsActivate_data()
    {
        // Each row gives the server id and action key of a click that must not activate anything.
        QTest::addColumn<uint>("ignoredId");
        QTest::addColumn<QString>("ignoredAction");
        // The server never handed out 555.
        QTest::newRow("another application's notification") << 555u << QStringLiteral("default");
        // The id is ours, but "reply" is not an action that was offered.
        QTest::newRow("an action we did not offer") << 100u << QStringLiteral("reply");
    }

    void onlyOurDefaultActionsActivate()
    {
        QFETCH(uint, ignoredId);
        QFETCH(QString, ignoredAction);
        DBusDesktopNotifier notifier;
        QCOMPARE(show(notifier, 3, QStringLiteral("Sale"), QStringLiteral("A sale"), QStringLiteral("storefront_sale")), QString());
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);

        // Sent before the real click; if it activated, it would be the first emission and carry
        // the wrong payload or raise the count.
        m_server->invokeAction(ignoredId, ignoredAction);
        m_server->invokeAction(100, QStringLiteral("default"));
        QVERIFY(activated.wait());
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("storefront_sale"));
    }

    // Only the owner of the service name speaks for it.
    void aClickSentByAnotherProgramIsIgnored()
    {
        DBusDesktopNotifier notifier;
        QCOMPARE(show(notifier, 3, QStringLiteral("Sale"), QStringLiteral("A sale"), QStringLiteral("storefront_sale")), QString());
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);

        // A separate named connection has its own unique bus name, so its signals carry a sender
        // other than the owner of the service name.
        QDBusConnection impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
        QVERIFY(impostor.isConnected());
        QDBusMessage fake = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("ActionInvoked"));
        fake << 100u << QStringLiteral("default");
        // Same path, interface, member and a real id as the server's signal, so only the sender
        // tells them apart.
        QVERIFY(impostor.send(fake));
        // A round trip through the bus from the impostor: its signal was delivered before this reply.
        QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus.Peer"),
                                                           QStringLiteral("Ping"));
        QCOMPARE(impostor.call(ping).type(), QDBusMessage::ReplyMessage);
        m_server->invokeAction(100, QStringLiteral("default"));
        QVERIFY(activated.wait());
        QCOMPARE(activated.size(), 1);
        // Releases the named connection so the name can be used again.
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    }

    void eachNotificationKeepsItsOwnPayload()
    {
        DBusDesktopNotifier notifier;
        // An empty body is allowed; only the payloads are compared here.
        QCOMPARE(show(notifier, 1, QStringLiteral("a"), QString(), QStringLiteral("payment_failed")), QString());
        QCOMPARE(show(notifier, 2, QStringLiteral("b"), QString(), QStringLiteral("new_client")), QString());
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        // The clicks come in the reverse order of showing: 101 belongs to the second notification
        // and 100 to the first.
        m_server->invokeAction(101, QStringLiteral("default"));
        m_server->invokeAction(100, QStringLiteral("default"));
        QTRY_COMPARE(activated.size(), 2);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("new_client"));
        QCOMPARE(activated.at(1).at(0).toString(), QStringLiteral("payment_failed"));
    }

    // The server's activation token for a click comes with that click only:
    // not with a click on another notification, nor with a later click.
    void theActivationTokenComesWithItsClick()
    {
        DBusDesktopNotifier notifier;
        QCOMPARE(show(notifier, 1, QStringLiteral("a"), QString(), QStringLiteral("payment_failed#1")), QString());
        QCOMPARE(show(notifier, 2, QStringLiteral("b"), QString(), QStringLiteral("new_client#2")), QString());
        QSignalSpy activated(&notifier, &DesktopNotifier::activated);
        // The token goes with the first click on 100 only.
        m_server->invokeAction(100, QStringLiteral("default"), QStringLiteral("token-for-100"));
        m_server->invokeAction(101, QStringLiteral("default"));
        m_server->invokeAction(100, QStringLiteral("default"));
        // Another application's token is none of ours.
        m_server->invokeAction(555, QStringLiteral("default"), QStringLiteral("token-for-555"));
        m_server->invokeAction(101, QStringLiteral("default"));
        // Four activations, because the click on 555 yields none; its token must not attach to the
        // click on 101 that follows.
        QTRY_COMPARE(activated.size(), 4);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("payment_failed#1"));
        QCOMPARE(activated.at(0).at(1).toString(), QStringLiteral("token-for-100"));
        QCOMPARE(activated.at(1).at(0).toString(), QStringLiteral("new_client#2"));
        QCOMPARE(activated.at(1).at(1).toString(), QString());
        QCOMPARE(activated.at(2).at(1).toString(), QString());
        // The second argument of activated is the token; it is empty right after 555's token, so a
        // foreign token is not kept.
        QCOMPARE(activated.at(3).at(1).toString(), QString());
    }

    void aRefusedNotificationThrows()
    {
        DBusDesktopNotifier notifier;
        // Only the next Notify is refused, with this D-Bus error name.
        m_server->failNextNotify(QStringLiteral("org.freedesktop.Notifications.Error.Refused"));
        const QString error = show(notifier, 9, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("renewal"));
        // The error text must contain the D-Bus error name; QVERIFY2 prints the text if it does
        // not.
        QVERIFY2(error.contains(QStringLiteral("Refused")), qPrintable(error));
    }

    void noNotificationServiceThrows()
    {
        // Destroying the server gives up the service name, so Notify has no one to answer it.
        m_server.reset();
        DBusDesktopNotifier notifier;
        const QString error = show(notifier, 9, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("renewal"));
        QVERIFY2(!error.isEmpty(), "showing without a notification service must fail");
    }

    // The notifier may go away while the service has not answered yet.
    void notifierDeletedWhileShowing()
    {
        auto notifier = std::make_unique<DBusDesktopNotifier>();
        // QCoro tasks start eagerly, so Notify is sent before the notifier is destroyed on the
        // next line.
        QCoro::Task<QString> pending = showCapturingError(notifier.get(), 5, QStringLiteral("x"), QString(), QStringLiteral("renewal"));
        notifier.reset();
        // Expected to end with an empty error even though the notifier is gone, and the server
        // still records the single call.
        QCOMPARE(QCoro::waitFor(std::move(pending)), QString());
        QCOMPARE(m_server->calls().size(), 1);
    }
};

// QTEST_GUILESS_MAIN makes a QCoreApplication, which is enough here because no widgets are used.
QTEST_GUILESS_MAIN(TestDBusDesktopNotifier)
#include "tst_dbus_desktop_notifier.moc"
