/*
 * Tests NotificationBell against the NotificationsBackend fixture, which publishes unread lists to
 * the shared notifications state. The bell records the last unread count and bounces its badge
 * scale when that count rises. It draws a badge whose text caps at "99+", placed at the glyph's
 * top right so that most of the strokes stay visible. Other tests cover a failed refresh or a
 * registry invalidation emptying the badge, a click opening the notifications sheet, and a
 * screenshot sampled for the badge's colour.
 */
#include "components/app_bar.h"
#include "components/bottom_sheet.h"
#include "components/notification_bell.h"
#include "components/notification_list_model.h"
#include "components/notifications_sheet.h"
#include "support/notifications_backend.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Event filter that counts paint events reaching the watched widget; it never consumes an event.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(int *count)
        : m_count(count)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    // Points at a counter owned by the caller, which must outlive the filter.
    int *m_count;
};

} // namespace

class TestNotificationBell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    // The badge bounces on the first count above zero and each time the count rises.
    void bouncesOnlyWhenTheCountRises()
    {
        NotificationsBackend backend;
        NotificationBell bell;
        QCOMPARE(bell.lastUnreadCount(), 0);
        QCOMPARE(bell.bounceCount(), 0);
        // Paired steps: publishing 0 gives no bounce, 3 bounces as the first count above zero, a
        // repeated 3 and a drop to 2 do not bounce, and 5 rises again, so bounceCount runs 0, 1,
        // 1, 1, 2.
        const QList<int> counts{0, 3, 3, 2, 5};
        const QList<int> bounces{0, 1, 1, 1, 2};
        for (qsizetype i = 0; i < counts.size(); ++i) {
            backend.publish(NotificationsBackend::unreadList(counts.at(i)));
            QCOMPARE(bell.lastUnreadCount(), counts.at(i));
            QVERIFY2(bell.bounceCount() == bounces.at(i), qPrintable(QStringLiteral("at count %1").arg(counts.at(i))));
        }
    }

    // A refresh that brings the same count leaves the bell as drawn.
    void sameCountDrawsNothing()
    {
        NotificationsBackend backend;
        backend.publish(NotificationsBackend::unreadList(3));
        NotificationBell bell;
        bell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bell));
        // The first count of 3 started a bounce; waiting for it to stop keeps its animation
        // repaints out of the count.
        QTRY_COMPARE(bell.bounceAnimation()->state(), QAbstractAnimation::Stopped);
        int paints = 0;
        PaintCounter counter(&paints);
        bell.installEventFilter(&counter);
        backend.publish(NotificationsBackend::unreadList(3));
        // Gives any queued repaint time to arrive; an unchanged count must produce none.
        QTest::qWait(50);
        QCOMPARE(paints, 0);
        // A falling count changes the badge text without a bounce, so the bell must still repaint.
        backend.publish(NotificationsBackend::unreadList(2));
        QTRY_VERIFY(paints > 0);
    }

    void bounceGoesOutAndBack()
    {
        NotificationsBackend backend;
        NotificationBell bell;
        QVariantAnimation *bounce = bell.bounceAnimation();
        // The bounce runs the scale from 1.0 to 1.3 over 600 ms on an elastic curve.
        QCOMPARE(bounce->startValue().toDouble(), 1.0);
        QCOMPARE(bounce->endValue().toDouble(), 1.3);
        QCOMPARE(bounce->duration(), 600);
        QCOMPARE(bounce->easingCurve().type(), QEasingCurve::OutElastic);
        QCOMPARE(bounce->state(), QAbstractAnimation::Stopped); // nothing runs while idle

        // Publishing starts the bounce synchronously, running forward first.
        backend.publish(NotificationsBackend::unreadList(2));
        QCOMPARE(bounce->state(), QAbstractAnimation::Running);
        QCOMPARE(bounce->direction(), QAbstractAnimation::Forward);
        double peak = 1.0;
        // Records the largest scale seen; the elastic curve can overshoot 1.3, hence the >= check
        // below.
        connect(bounce, &QVariantAnimation::valueChanged, this, [&](const QVariant &v) { peak = qMax(peak, v.toDouble()); });
        // The animation turns backward after reaching 1.3 and then stops, leaving the badge at
        // scale 1.0.
        QTRY_COMPARE_WITH_TIMEOUT(bounce->direction(), QAbstractAnimation::Backward, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(bounce->state(), QAbstractAnimation::Stopped, 5000);
        QVERIFY(peak >= 1.3);
        QCOMPARE(bell.badgeScale(), 1.0);
    }

    void badgeText_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("text");
        // Zero gives no text and an empty badge; any count above 99 reads "99+".
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("99") << 99 << QStringLiteral("99");
        QTest::newRow("100") << 100 << QStringLiteral("99+");
        QTest::newRow("250") << 250 << QStringLiteral("99+");
    }

    // The badge says how many are unread; it marks the bell's top-right
    // corner and leaves most of the glyph in view, also at its widest ("99+"),
    // and is never cut off by the button.
    void badgeText()
    {
        QFETCH(int, unread);
        QFETCH(QString, text);
        NotificationsBackend backend;
        NotificationBell bell;
        // Sized to its hint so that badgeRect and glyphRect are laid out as they are in real use.
        bell.resize(bell.sizeHint());
        backend.publish(NotificationsBackend::unreadList(unread));
        QCOMPARE(bell.badgeText(), text);
        const QRectF badge = bell.badgeRect();
        QCOMPARE(badge.isEmpty(), text.isEmpty());
        if (badge.isEmpty())
            return;
        const QRect glyph = bell.glyphRect();
        // Containment in the widget's own rect means the badge is not clipped.
        QVERIFY(QRectF(bell.rect()).contains(badge));
        QVERIFY(badge.center().x() > glyph.center().x() && badge.center().y() < glyph.center().y());
        // Box check: the area where the badge meets the glyph rectangle must be under a quarter of
        // the glyph's area.
        const QRectF overlap = badge.intersected(QRectF(glyph));
        QVERIFY2(overlap.width() * overlap.height() < 0.25 * glyph.width() * glyph.height(),
                 qPrintable(QStringLiteral("the badge covers %1 of %2 px²")
                                .arg(overlap.width() * overlap.height())
                                .arg(glyph.width() * glyph.height())));
        // What the eye sees: the bell's own strokes, most of them left uncovered.
        const QImage ink = materialIconPixmap(QStringLiteral("notifications_none"), Qt::white, glyph.width(), 1.0).toImage();
        // Pixels with alpha of at least 128 count as strokes. Each one is tested at its centre
        // (+0.5), offset into widget coordinates by glyph's top-left.
        int strokes = 0;
        int covered = 0;
        for (int y = 0; y < ink.height(); ++y) {
            for (int x = 0; x < ink.width(); ++x) {
                if (qAlpha(ink.pixel(x, y)) < 128)
                    continue;
                ++strokes;
                if (badge.contains(QPointF(glyph.left() + x + 0.5, glyph.top() + y + 0.5)))
                    ++covered;
            }
        }
        QVERIFY(strokes > 0);
        // covered * 4 < strokes means fewer than a quarter of the stroke pixels lie under the
        // badge.
        QVERIFY2(covered * 4 < strokes, qPrintable(QStringLiteral("%1 of %2 stroke pixels covered").arg(covered).arg(strokes)));
    }

    // A failed refresh empties the list, so the badge goes until a later refresh succeeds.
    void failedRefreshHidesTheBadge()
    {
        NotificationsBackend backend;
        NotificationBell bell;
        backend.publish(NotificationsBackend::unreadList(4));
        QCOMPARE(bell.badgeText(), QStringLiteral("4"));
        // The queued reply answers the refresh awaited next; "success": false makes that refresh a
        // failure.
        backend.server.enqueueJson(R"({"success":false,"data":{"message":"Server busy"}})");
        await(backend.notifier().refresh());
        QCOMPARE(bell.badgeText(), QString());
        QCOMPARE(bell.lastUnreadCount(), 0);
    }

    // Each new bell starts from zero, so it bounces at once when there are unread ones.
    void aNewBellStartsFromZero()
    {
        NotificationsBackend backend;
        // Published before either bell exists; each bell counts from zero when built, so meeting 5
        // unread is a rise and bounces once.
        backend.publish(NotificationsBackend::unreadList(5));
        NotificationBell first;
        QCOMPARE(first.bounceCount(), 1);
        QCOMPARE(first.lastUnreadCount(), 5);
        NotificationBell second;
        QCOMPARE(second.bounceCount(), 1);
        // A sign-out discards the list; the bell follows the fresh, empty one.
        Registry::instance().invalidate(notificationsProvider);
        // The bell follows the fresh empty list at once. The later count of 1 is then a rise from
        // 0, so the bounce count reaches 2.
        QCOMPARE(first.badgeText(), QString());
        backend.publish(NotificationsBackend::unreadList(1));
        QCOMPARE(first.badgeText(), QStringLiteral("1"));
        QCOMPARE(first.bounceCount(), 2);
    }

    void clickOpensTheSheet()
    {
        NotificationsBackend backend;
        backend.publish(NotificationsBackend::unreadList(2));
        QWidget window;
        window.resize(480, 820);
        auto *bar = new AppBar(QStringLiteral("Dashboard"), &window);
        bar->setGeometry(0, 0, 480, 56);
        auto *bell = new NotificationBell;
        bar->addAction(bell);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.findChild<NotificationsSheet *>());
        // The sheet is found right after the click without waiting, so opening it is synchronous.
        QTest::mouseClick(bell, Qt::LeftButton);
        auto *content = window.findChild<NotificationsSheet *>();
        QVERIFY(content);
        auto *sheet = window.findChild<BottomSheet *>();
        QVERIFY(sheet);
        // The sheet opens at a fraction of 0.6, bounded between 0.3 and 0.85.
        QCOMPARE(sheet->fraction(), 0.6);
        QCOMPARE(sheet->minimumFraction(), 0.3);
        QCOMPARE(sheet->maximumFraction(), 0.85);
        QTRY_VERIFY(sheet->isVisible());
        // unreadList(2) yields three rows, so the sheet lists more than the unread entries.
        QCOMPARE(content->model()->rowCount(), 3);
        sheet->dismiss();
        // Dismissal destroys the sheet's content instead of merely hiding it.
        QTRY_VERIFY(!window.findChild<NotificationsSheet *>());
    }

    void screenshot()
    {
        NotificationsBackend backend;
        backend.publish(NotificationsBackend::unreadList(7));
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(480, 56);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *bar = new AppBar(QStringLiteral("Dashboard"));
        auto *bell = new NotificationBell;
        bar->addAction(bell);
        layout->addWidget(bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits for the bounce set off by the 7 unread to finish, so the grab shows the badge at
        // rest.
        QTRY_COMPARE_WITH_TIMEOUT(bell->bounceAnimation()->state(), QAbstractAnimation::Stopped, 5000);
        const QImage shot = window.grab().toImage();
        // Images go to QUORVANE_TEST_OUTPUT, or to the system temp directory when it is unset.
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath());
        QVERIFY(shot.save(dir + QStringLiteral("/notification_bell.png")));
        // The badge, in the accent colour, sits at the bell's top right (sampled
        // beside its digit).
        const QRectF badgeRect = bell->badgeRect();
        QVERIFY(badgeRect.center().x() > bell->glyphRect().center().x());
        // Samples 3 px inside the badge's left edge at its vertical centre, beside the digit,
        // mapped into window coordinates.
        const QPoint badge = bell->mapTo(&window, QPoint(int(badgeRect.left()) + 3, int(badgeRect.center().y())));
        // Scaled by the device pixel ratio because the grabbed image is in device pixels.
        const QColor seen = shot.pixelColor(badge * shot.devicePixelRatio());
        // Each channel may differ by less than 24 from the expected accent value, which allows for
        // antialiasing.
        QVERIFY2(qAbs(seen.red() - 0x60) < 24 && qAbs(seen.green() - 0x11) < 24 && qAbs(seen.blue() - 0xEE) < 24,
                 qPrintable(seen.name()));
    }
};

QTEST_MAIN(TestNotificationBell)
#include "tst_notification_bell.moc"
