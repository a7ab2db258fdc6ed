/*
 * Tests the notifications sheet and its parts: NotificationTile's timestamp text, type colours and
 * icons, NotificationListModel's rows and accessible text, and the sheet opened over a window.
 * OpenSheet shows a 480 × 820 window, starts showNotificationsSheet and finds the
 * NotificationsSheet and BottomSheet children. sendMouse delivers synthetic mouse events straight
 * to the list viewport to drive swipes. The dismissal tests compare the visible rows against
 * requests to the scripted backend server. A row leaves the view at once, the backend state
 * follows only when the server agrees, and a refused dismissal is restored by a later refresh.
 */
#include "components/bottom_sheet.h"
#include "components/swipe_to_dismiss.h"
#include "components/text_button.h"
#include "components/themed_list_view.h"
#include "components/notification_list_model.h"
#include "components/notification_tile.h"
#include "components/notifications_sheet.h"
#include "support/notifications_backend.h"
#include "theme/app_theme.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

using Entry = NotificationsBackend::Entry;

// Three entries with ids 11, 12 and 13, of which only the last is marked read.
QList<Entry> threeRows()
{
    return {{11, "sale", "New sale", "Order #1001", false, "2025-03-01 10:00:00"},
            {12, "new_client", "New client", "Ada signed up", false, "2025-03-01 09:00:00"},
            {13, "renewal", "Renewal", "Hosting renewed", true, "2025-03-01 08:00:00"}};
}

// Ids in the order the sheet's model shows them, for comparing against expected lists.
QList<qint64> shownIds(const NotificationsSheet *sheet)
{
    QList<qint64> ids;
    for (int row = 0; row < sheet->model()->rowCount(); ++row)
        ids.append(sheet->model()->at(row).id());
    return ids;
}

// The sheet opened over a window of the application's size.
struct OpenSheet
{
    QWidget window;
    // Holds the task returned by showNotificationsSheet; optional because the task is only started
    // in open().
    std::optional<QCoro::Task<void>> shown;
    NotificationsSheet *content = nullptr;
    BottomSheet *sheet = nullptr;

    bool open()
    {
        window.resize(480, 820);
        window.setAutoFillBackground(true);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // The sheet's widgets exist once the call returns, so findChild works before any
        // event-loop turn.
        shown.emplace(showNotificationsSheet(&window));
        content = window.findChild<NotificationsSheet *>();
        sheet = window.findChild<BottomSheet *>();
        // Processes pending events once before the tests inspect visibility and geometry.
        QCoreApplication::processEvents();
        // False when the window never exposed or either widget is missing, which the callers'
        // QVERIFY reports.
        return content && sheet;
    }
};

void sendMouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The event is sent, not posted, so it is handled before sendMouse returns and the swipe state
    // can be checked at once; keyboard modifiers are empty.
    const QPointF global = target->mapToGlobal(QPointF(pos));
    QMouseEvent event(type, QPointF(pos), global, button, buttons, {});
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestNotificationsSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void formatTimestamp_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        // Under 60 s reads "0m ago", 3600 s switches to hours, and a full 24 h switches to an
        // absolute month, day and time. Up to 59 s in the future still reads "0m ago", while 60 s
        // or more ahead reads "just now".
        QTest::newRow("now") << qint64(0) << QStringLiteral("0m ago");
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("0m ago");
        QTest::newRow("1 min") << qint64(60) << QStringLiteral("1m ago");
        QTest::newRow("59 min 59 s") << qint64(59 * 60 + 59) << QStringLiteral("59m ago");
        QTest::newRow("60 min") << qint64(3600) << QStringLiteral("1h ago");
        QTest::newRow("23 h 59 min") << qint64(24 * 3600 - 60) << QStringLiteral("23h ago");
        QTest::newRow("24 h") << qint64(24 * 3600) << QStringLiteral("Mar 2, 2:05 PM");
        QTest::newRow("30 s ahead") << qint64(-30) << QStringLiteral("0m ago");
        QTest::newRow("a minute ahead") << qint64(-60) << QStringLiteral("just now");
        QTest::newRow("hours ahead") << qint64(-5 * 3600) << QStringLiteral("just now");
    }

    // Against a fixed clock, in the test's fixed zone (UTC) and US English.
    void formatTimestamp()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // The expected strings assume local time is UTC, so the environment is checked first.
        QCOMPARE(qEnvironmentVariable("TZ"), QStringLiteral("UTC"));
        // A fixed "now" in place of the real clock keeps the expected texts stable.
        const QDateTime now(QDate(2025, 3, 3), QTime(14, 5, 0), Qt::LocalTime);
        QCOMPARE(NotificationTile::formatTimestamp(now.addSecs(-secondsAgo), now), text);
    }

    // A screen reader hears a row's time as well as its title and message.
    void rowsSpeakTheirTime()
    {
        NotificationListModel model;
        // An age of 5 min 10 s floors to "5m", leaving margin on both sides for a slow run.
        const QDateTime fiveMinutesAgo = QDateTime::currentDateTime().addSecs(-5 * 60 - 10);
        model.setNotifications({AppNotification(1, NotificationType::renewal, QStringLiteral("Renewed"),
                                                QStringLiteral("Hosting renewed."), fiveMinutesAgo, false)});
        // The accessible text joins title, message and age, separated by ". " after the title and
        // message.
        QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Renewed. Hosting renewed. 5m ago"));
    }

    // The list model through replacement, removal down to empty, and refill, under Qt's model checker.
    void listModelStaysConsistent()
    {
        NotificationListModel model;
        // QtTest mode turns any breach of the model contract into a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDateTime when = QDateTime::currentDateTime().addSecs(-60);
        const auto entry = [when](qint64 id) {
            return AppNotification(id, NotificationType::newClient, QStringLiteral("T%1").arg(id), QStringLiteral("m"),
                                   when, false);
        };
        model.setNotifications({entry(1), entry(2), entry(3)});
        QCOMPARE(model.rowCount(), 3);
        // Removing the middle row of ids 1, 2, 3 leaves 1 and 3, so row 1 now holds id 3.
        model.removeRow(1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.at(1).id(), qint64(3));
        model.removeRow(0);
        model.removeRow(0);
        QCOMPARE(model.rowCount(), 0);
        model.setNotifications({entry(4)});
        // After refilling from empty, the first row's accessible text starts with its title, "T4".
        QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString().left(4), QStringLiteral("T4. "));
        model.setNotifications({});
        QCOMPARE(model.rowCount(), 0);
    }

    void typeLook_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");
        // Each type maps to a colour and a Material icon name; newClient, serviceActivated and
        // renewal share one colour value.
        QTest::newRow("storefrontSale") << int(NotificationType::storefrontSale) << QColor(0xFF22C55E) << QStringLiteral("storefront");
        QTest::newRow("newClient") << int(NotificationType::newClient) << QColor(0xFF3B82F6) << QStringLiteral("person_add");
        QTest::newRow("serviceActivated") << int(NotificationType::serviceActivated) << QColor(0xFF3B82F6) << QStringLiteral("check_circle");
        QTest::newRow("paymentFailed") << int(NotificationType::paymentFailed) << QColor(0xFFEF4444) << QStringLiteral("error");
        QTest::newRow("lowBalance") << int(NotificationType::lowBalance) << QColor(0xFFF97316) << QStringLiteral("account_balance_wallet");
        QTest::newRow("renewal") << int(NotificationType::renewal) << QColor(0xFF3B82F6) << QStringLiteral("sync");
        QTest::newRow("announcement") << int(NotificationType::announcement) << QColor(0xFF6011EE) << QStringLiteral("campaign");
    }

    void typeLook()
    {
        QFETCH(int, type);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        QCOMPARE(NotificationTile::typeColor(NotificationType(type)), color);
        QCOMPARE(NotificationTile::typeIconName(NotificationType(type)), icon);
    }

    void emptyListShowsNoNotifications()
    {
        NotificationsBackend backend;
        backend.publish({});
        OpenSheet s;
        QVERIFY(s.open());
        // With no notifications only the empty label shows; the list view and Clear All stay
        // hidden.
        QVERIFY(s.content->emptyLabel()->isVisible());
        QCOMPARE(s.content->emptyLabel()->text(), QStringLiteral("No notifications"));
        QVERIFY(!s.content->clearAllButton()->isVisible());
        QVERIFY(!s.content->listView()->isVisible());
    }

    void swipe_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("dismissed");
        // Only a leftward drag dismisses, and only past a threshold: -300 dismisses, -80 springs
        // back, and +300 never moves the row.
        QTest::newRow("right to left past the threshold") << -300 << true;
        QTest::newRow("right to left, short") << -80 << false;
        QTest::newRow("left to right") << 300 << false;
    }

    void swipe()
    {
        QFETCH(int, dx);
        QFETCH(bool, dismissed);
        NotificationsBackend backend;
        backend.publish(threeRows());
        OpenSheet s;
        QVERIFY(s.open());
        QCOMPARE(shownIds(s.content), (QList<qint64>{11, 12, 13}));
        // Requests made while opening are cleared so requestCount counts the dismissal alone; the
        // queued success is its reply.
        backend.server.clearRequests();
        backend.server.enqueueJson(R"({"success":true,"data":{}})");

        QWidget *viewport = s.content->listView()->viewport();
        SwipeToDismiss *swipe = s.content->swipe();
        QSignalSpy completed(swipe, &SwipeToDismiss::completed);
        const QRect second = s.content->listView()->visualRect(s.content->model()->index(1, 0));
        // Starts 20 px inside the row's edge on the side the drag moves away from, on its vertical
        // centre, so the whole drag stays over the row.
        const QPoint start(dx < 0 ? second.right() - 20 : second.left() + 20, second.center().y());
        sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, start + QPoint(dx / 2, 0), Qt::NoButton, Qt::LeftButton);
        // Part-way the row follows only leftwards.
        QCOMPARE(swipe->row(), dx < 0 ? 1 : -1);
        // Halfway through, a leftward drag offsets the row by dx / 2 (-150 or -40), while a
        // rightward one tracks no row (-1) and keeps offset 0.
        QCOMPARE(swipe->offset(), dx < 0 ? dx / 2 : 0);
        sendMouse(viewport, QEvent::MouseMove, start + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        // On release, a drag past the threshold slides the row out; a shorter one animates it
        // back.
        sendMouse(viewport, QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
        // The row slides out or back; then nothing is moved any more.
        QTRY_COMPARE(swipe->row(), -1);
        QCOMPARE(swipe->offset(), 0);

        if (!dismissed) {
            // A short or rightward swipe leaves the model, the backend state and the server
            // untouched.
            QCOMPARE(completed.count(), 0);
            QCOMPARE(shownIds(s.content), (QList<qint64>{11, 12, 13}));
            QCOMPARE(backend.notifier().state().notifications.size(), 3);
            return;
        }
        // The row leaves once it has slid out; the list follows when the backend agrees.
        QCOMPARE(completed.count(), 1);
        // Row 12 leaves the model before the server has replied.
        QCOMPARE(shownIds(s.content), (QList<qint64>{11, 13}));
        QTRY_COMPARE(backend.server.requestCount(), 1);
        // The request names the dismissed notification by its id in the form fields.
        QVERIFY(backend.server.lastRequest().formFields().contains(
            qMakePair(QStringLiteral("notification_id"), QStringLiteral("12"))));
        // The backend's list shrinks only once the success reply is taken in.
        QTRY_COMPARE(backend.notifier().state().notifications.size(), 2);
        QCOMPARE(shownIds(s.content), (QList<qint64>{11, 13}));
    }

    // A refused dismissal leaves the notification in the list; the row comes
    // back with the next refresh rather than staying hidden for good.
    void refusedSwipeComesBackOnTheNextRefresh()
    {
        NotificationsBackend backend;
        backend.publish(threeRows());
        OpenSheet s;
        QVERIFY(s.open());
        // The queued refusal answers the dismissal triggered by Delete on row 11.
        backend.server.enqueueJson(R"({"success":false,"data":{"message":"Not allowed"}})");
        s.content->listView()->setCurrentIndex(s.content->model()->index(0, 0));
        // Delete on the current row dismisses it the same way a swipe does.
        QTest::keyClick(s.content->listView(), Qt::Key_Delete);
        QTRY_COMPARE(shownIds(s.content), (QList<qint64>{12, 13}));
        QTRY_COMPARE(backend.server.requestCount(), 2);
        // The refusal keeps all three notifications in the backend state even while row 11 is
        // hidden.
        QCOMPARE(backend.notifier().state().notifications.size(), 3);
        // Refreshes until the refusal has been taken in; the row must come back.
        QTRY_VERIFY_WITH_TIMEOUT((backend.publish(threeRows()), shownIds(s.content) == QList<qint64>{11, 12, 13}), 15000);
    }

    void clearAllClosesTheSheetFirst()
    {
        NotificationsBackend backend;
        backend.publish(threeRows());
        OpenSheet s;
        QVERIFY(s.open());
        QVERIFY(s.content->clearAllButton()->isVisible());
        QCOMPARE(s.content->clearAllButton()->text(), QStringLiteral("Clear All"));
        backend.server.clearRequests();
        // A success reply delayed by 300 ms shows that the sheet closes before the backend
        // answers.
        ScriptedReply slow = ScriptedReply::json(R"({"success":true,"data":{}})");
        slow.delayMs = 300;
        backend.server.enqueue(slow);
        // QPointer becomes null once the sheet is deleted, so its removal can be awaited.
        QPointer<BottomSheet> sheet = s.sheet;
        QTest::mouseClick(s.content->clearAllButton(), Qt::LeftButton);
        // Closed before the backend has answered; no confirmation asked.
        QVERIFY(!sheet || sheet->isFinished());
        // Straight after the click the state still holds 3; the list is only cleared when the
        // reply arrives.
        QCOMPARE(backend.notifier().state().notifications.size(), 3);
        QTRY_VERIFY(!sheet);
        QTRY_VERIFY(backend.notifier().state().notifications.isEmpty());
        QCOMPARE(backend.server.requestCount(), 1);
        // Clear All sends a single request carrying all=1, not one request per row.
        QVERIFY(backend.server.lastRequest().formFields().contains(qMakePair(QStringLiteral("all"), QStringLiteral("1"))));
    }

    void followsTheListWhileOpen()
    {
        NotificationsBackend backend;
        backend.publish(threeRows());
        OpenSheet s;
        QVERIFY(s.open());
        QList<Entry> more = threeRows();
        // Id 14 is prepended and shows first, so the sheet follows the published order.
        more.prepend({14, "low_balance", "Low balance", "Top up your wallet", false, "2025-03-01 11:00:00"});
        backend.publish(more);
        QCOMPARE(shownIds(s.content), (QList<qint64>{14, 11, 12, 13}));
        // Publishing an empty list swaps in the empty label, and refilling brings back the list
        // and the button.
        backend.publish({});
        QVERIFY(s.content->emptyLabel()->isVisible());
        QVERIFY(!s.content->clearAllButton()->isVisible());
        backend.publish(threeRows());
        QVERIFY(!s.content->emptyLabel()->isVisible());
        QVERIFY(s.content->clearAllButton()->isVisible());
        // A sign-out discards the list; the open sheet follows the fresh one.
        Registry::instance().invalidate(notificationsProvider);
        // Checked without waiting, so the open sheet takes the fresh empty list at once.
        QVERIFY(s.content->emptyLabel()->isVisible());
    }

    void screenshotOfEveryType()
    {
        NotificationsBackend backend;
        // ISO UTC timestamps 5 minutes and 3 hours back produce the "m ago" and "h ago" forms; the
        // fixed older strings produce absolute dates.
        const QByteArray now = QDateTime::currentDateTimeUtc().addSecs(-5 * 60).toString(Qt::ISODate).toLatin1();
        const QByteArray hours = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODate).toLatin1();
        backend.publish({
            {1, "storefront_sale", "New storefront sale", "Jane bought Premium Hosting for $24.00", false, now},
            {2, "new_client", "New client", "Ada Lovelace signed up through your storefront", false, now},
            {3, "service_activated", "Service activated", "VPS Basic for Ada Lovelace is now active", false, hours},
            {4, "payment_failed", "Payment failed", "A wallet top-up was declined by the card issuer. Try another card or contact your bank.", false, hours},
            {5, "low_balance", "Low balance", "Your wallet balance is below $10.00", true, "2025-03-01 10:00:00"},
            {6, "renewal", "Renewal", "Domain example.com renewed for one year", true, "2025-03-01 09:00:00"},
            {7, "announcement", "Announcement", "New payment methods are available for your store", true, "2025-02-27 16:30:00"},
        });
        OpenSheet s;
        QVERIFY(s.open());
        // The largest allowed fraction, so that as many of the seven rows as fit are visible in
        // the grab.
        s.sheet->setFraction(0.85);
        QCoreApplication::processEvents();
        QCOMPARE(s.content->model()->rowCount(), 7);
        const QImage shot = s.window.grab().toImage();
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath());
        QVERIFY(shot.save(dir + QStringLiteral("/notifications_sheet.png")));

        // Mid-swipe: the red strip with the delete icon behind the second row.
        QWidget *viewport = s.content->listView()->viewport();
        const QRect second = s.content->listView()->visualRect(s.content->model()->index(1, 0));
        // Presses near the second row's right edge and then drags 120 px left without releasing,
        // so the grab shows the row mid-swipe.
        const QPoint start(second.right() - 20, second.center().y());
        sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, start - QPoint(120, 0), Qt::NoButton, Qt::LeftButton);
        const QImage swiping = s.window.grab().toImage();
        QVERIFY(swiping.save(dir + QStringLiteral("/notifications_sheet_swipe.png")));
        // Samples 100 px in from the row's right edge and 4 px below its top, inside the strip the
        // 120 px offset uncovers.
        const QPoint inStrip = viewport->mapTo(&s.window, QPoint(second.right() - 100, second.top() + 4));
        const QColor strip = swiping.pixelColor(inStrip * swiping.devicePixelRatio());
        // Red clearly above green tells the strip apart from the neutral backgrounds around it.
        QVERIFY2(strip.red() > strip.green() + 10, qPrintable(strip.name()));
        // Releasing ends the gesture so the row is not left mid-drag.
        sendMouse(viewport, QEvent::MouseButtonRelease, start - QPoint(120, 0), Qt::LeftButton, Qt::NoButton);
    }
};

QTEST_MAIN(TestNotificationsSheet)
#include "tst_notifications_sheet.moc"
