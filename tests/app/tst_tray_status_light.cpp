// The tray icon as a status light: what it says about the account (badge,
// tint, status, tool tip) from the holders' states, and how the badge is
// drawn at every size a tray asks for, HiDPI included.
#include "app/tray_controller.h"
#include "app/tray_icon_painter.h"
#include "app/tray_look.h"
#include "models/notification_type.h"
#include "providers/notifications_provider.h"
#include "providers/wallet_provider.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>

#include <cmath>

using namespace quorvane;

namespace {

// The brand colour of the plain icon (its green channel is what the tint reads).
const QColor brand(0x60, 0x11, 0xEE);

// The plain icon is a 64 × 64 square of brand colour. Any pixel that is not brand colour was
// therefore put there by the painter, whether as tint, badge or transparency.
QImage solidBase()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(brand);
    return image;
}

// A pixel counts as a match only when it is fully opaque and every channel is within the
// tolerance. For example (0x66, 0x11, 0xEE) matches the brand colour, since 6 ≤ 8, while a
// half-transparent brand pixel never does.
bool near(QRgb pixel, const QColor &colour, int tolerance = 8)
{
    return qAlpha(pixel) == 255 && qAbs(qRed(pixel) - colour.red()) <= tolerance
           && qAbs(qGreen(pixel) - colour.green()) <= tolerance && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int countNear(const QImage &image, const QColor &colour)
{
    // The image is converted first so that pixel() yields unpremultiplied ARGB whatever format the
    // painter returned.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (near(argb.pixel(x, y), colour))
                ++count;
        }
    }
    return count;
}

// "read:" before a key marks the notification read.
QList<AppNotification> notificationsOf(const QStringList &entries)
{
    QList<AppNotification> list;
    // Ids start at 1 and rise by one per entry, so the entries in a list are distinct
    // notifications.
    qint64 id = 1;
    for (QString entry : entries) {
        const bool read = entry.startsWith(QStringLiteral("read:"));
        // The prefix is five characters long, so removing them leaves just the notification type
        // key.
        if (read)
            entry.remove(0, 5);
        list.append(AppNotification(id++, notificationTypeFromKey(entry).value(), QStringLiteral("t"),
                                    QStringLiteral("m"), QDateTime::currentDateTimeUtc(), read));
    }
    return list;
}

} // namespace

class TestTrayStatusLight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badgeText_data()
    {
        // The badge text drops to empty for zero and for negative counts, shows one digit from 1
        // to 9, and shows "9+" for anything from 10 up.
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("negative") << -2 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("1");
        QTest::newRow("nine") << 9 << QStringLiteral("9");
        QTest::newRow("ten") << 10 << QStringLiteral("9+");
        QTest::newRow("many") << 250 << QStringLiteral("9+");
    }

    void badgeText()
    {
        QFETCH(int, unread);
        QFETCH(QString, text);
        QCOMPARE(TrayLook::badgeText(unread), text);
    }

    void lookFollowsTheHolders_data()
    {
        QTest::addColumn<bool>("listLoaded");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("walletLoaded");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<bool>("autoTopup");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("attention");
        QTest::addColumn<QString>("toolTip");

        // Four calm notifications, one of them already read, so three are unread and none of them
        // calls for attention.
        const QStringList calm{QStringLiteral("storefront_sale"), QStringLiteral("new_client"),
                               QStringLiteral("announcement"), QStringLiteral("read:renewal")};
        // With nothing loaded, the tool tip falls back to the bare application name.
        QTest::newRow("nothing loaded") << false << QStringList() << false << qint64(0) << false << qint64(0) << 0
                                        << false << false << QStringLiteral("Quorvane");
        QTest::newRow("three unread, balance fine")
            << true << calm << true << qint64(1250) << false << qint64(0) << 3 << false << false
            << QStringLiteral("Quorvane — 3 unread · balance $12.50");
        // When the wallet is not loaded, its part of the tool tip is left out.
        QTest::newRow("list only") << true << calm << false << qint64(0) << false << qint64(0) << 3 << false << false
                                   << QStringLiteral("Quorvane — 3 unread");
        // Here the entries are present but the list is not loaded, and unread stays 0, so the
        // count comes only from a loaded list.
        QTest::newRow("wallet only") << false << calm << true << qint64(1250) << false << qint64(0) << 0 << false
                                     << false << QStringLiteral("Quorvane — balance $12.50");
        // Without auto top-up the low line is $10: 999 cents is low, while 1000 cents is not, even
        // though a threshold of 5000 is set, because the threshold is ignored while auto top-up is
        // off.
        QTest::newRow("no auto top-up, just below $10")
            << true << QStringList() << true << qint64(999) << false << qint64(0) << 0 << true << true
            << QStringLiteral("Quorvane — 0 unread · balance $9.99");
        QTest::newRow("no auto top-up, exactly $10") << true << QStringList() << true << qint64(1000) << false
                                                     << qint64(5000) << 0 << false << false
                                                     << QStringLiteral("Quorvane — 0 unread · balance $10.00");
        // With auto top-up on, its threshold replaces the $10 line: 4999 is below 5000 and is low,
        // while 800 is above a 500 threshold and is not low, though it is under $10.
        QTest::newRow("auto top-up, below its threshold")
            << true << QStringList() << true << qint64(4999) << true << qint64(5000) << 0 << true << true
            << QStringLiteral("Quorvane — 0 unread · balance $49.99");
        QTest::newRow("auto top-up, below $10 but above its threshold")
            << true << QStringList() << true << qint64(800) << true << qint64(500) << 0 << false << false
            << QStringLiteral("Quorvane — 0 unread · balance $8.00");
        // An unread payment failure or low-balance notice asks for attention while the balance
        // itself is fine. Once read, the same notice no longer does.
        QTest::newRow("unread payment failure") << true << QStringList{QStringLiteral("payment_failed")} << true
                                                << qint64(5000) << false << qint64(0) << 1 << false << true
                                                << QStringLiteral("Quorvane — 1 unread · balance $50.00");
        QTest::newRow("unread low balance notice") << true << QStringList{QStringLiteral("low_balance")} << true
                                                   << qint64(5000) << false << qint64(0) << 1 << false << true
                                                   << QStringLiteral("Quorvane — 1 unread · balance $50.00");
        QTest::newRow("read payment failure") << true << QStringList{QStringLiteral("read:payment_failed")} << true
                                              << qint64(5000) << false << qint64(0) << 0 << false << false
                                              << QStringLiteral("Quorvane — 0 unread · balance $50.00");
        // The tool tip keeps the full count of 12, even though the badge for the same count reads
        // "9+".
        QTest::newRow("twelve unread") << true << QStringList(12, QStringLiteral("renewal")) << true << qint64(1250)
                                       << false << qint64(0) << 12 << false << false
                                       << QStringLiteral("Quorvane — 12 unread · balance $12.50");
    }

    void lookFollowsTheHolders()
    {
        QFETCH(bool, listLoaded);
        QFETCH(QStringList, entries);
        QFETCH(bool, walletLoaded);
        QFETCH(qint64, balance);
        QFETCH(bool, autoTopup);
        QFETCH(qint64, threshold);
        NotificationsState notifications;
        // The list uses loading and the wallet uses initial as its not-loaded state. Each row
        // therefore checks that any status other than loaded counts as not loaded.
        notifications.status = listLoaded ? LoadingStatus::loaded : LoadingStatus::loading;
        notifications.notifications = notificationsOf(entries);
        WalletState wallet;
        wallet.status = walletLoaded ? LoadingStatus::loaded : LoadingStatus::initial;
        wallet.mainBalanceCents = balance;
        wallet.autoTopupEnabled = autoTopup;
        wallet.autoTopupThresholdCents = threshold;

        const TrayLook look = TrayLook::from(notifications, wallet);
        QTEST(look.unread, "unread");
        QTEST(look.lowBalance, "low");
        QTEST(look.needsAttention, "attention");
        QTEST(look.toolTip, "toolTip");
    }

    // Every size a tray asks for: the icon fills it, the badge is there with
    // its text exactly when something is unread, the tint only while low.
    void everySizeCarriesTheBadge_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("unread");
        QTest::addColumn<bool>("warning");
        // A row is made for every size the painter lists, crossed with no, few and above-nine
        // unread counts, each with and without the low tint.
        for (int size : TrayIconPainter::pixelSizes()) {
            for (int unread : {0, 3, 12}) {
                for (bool warning : {false, true}) {
                    QTest::addRow("%d px, %d unread%s", size, unread, warning ? ", low" : "")
                        << size << unread << warning;
                }
            }
        }
    }

    void everySizeCarriesTheBadge()
    {
        QFETCH(int, size);
        QFETCH(int, unread);
        QFETCH(bool, warning);
        const TrayIconPainter painter(solidBase());
        // The result is converted to ARGB32 so that pixel reads and the colour checks are
        // independent of the painter's own format.
        const QImage image = painter.paint(size, unread, warning).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));

        // The bottom left is the icon's, away from the badge: brand or warning colour.
        const QColor body = warning ? TrayIconPainter::warningColor() : brand;
        QVERIFY2(near(image.pixel(1, size - 2), body), qPrintable(QColor(image.pixel(1, size - 2)).name()));
        // The colour that should not be present must be entirely absent, so the tint recolours the
        // whole body rather than part of it.
        QCOMPARE(countNear(image, warning ? brand : TrayIconPainter::warningColor()), 0);

        // The badge rect is derived from the same text the painter uses for this count, so an
        // empty text must give an empty rect.
        const QRectF badge = TrayIconPainter::badgeRect(size, TrayLook::badgeText(unread));
        const int red = countNear(image, TrayIconPainter::badgeColor());
        if (unread == 0) {
            QVERIFY(badge.isEmpty());
            QCOMPARE(red, 0);
            return;
        }
        // Top right, within the icon, at least half its height: legible at 16 px.
        QVERIFY(QRectF(0, 0, size, size).contains(badge));
        // The badge sits flush with the top and right edges. Its left edge falls on a whole pixel,
        // so the column just left of it, sampled below, is a full column.
        QCOMPARE(badge.right(), qreal(size));
        QCOMPARE(badge.top(), 0.0);
        QCOMPARE(badge.left(), std::floor(badge.left()));
        // For example, at 16 px the badge must be at least 8 px tall.
        QVERIFY(badge.height() >= size / 2.0);
        // Mostly the badge's red, with white text on it.
        QVERIFY2(red >= badge.width() * badge.height() * 0.3, qPrintable(QString::number(red)));
        // The badge's red has little green; the white text has much.
        bool text = false;
        // The badge rect is rounded out to whole pixels and clipped to the image, so that the
        // loops stay within pixel() bounds.
        const QRect inside = badge.toAlignedRect().intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                text = text || (qAlpha(image.pixel(x, y)) == 255 && qGreen(image.pixel(x, y)) > 160);
        }
        QVERIFY(text);
        // Left of the badge a transparent ring parts it from the icon.
        if (badge.left() >= 2) {
            const QPoint ring(qFloor(badge.left()) - 1, qFloor(badge.center().y()));
            QVERIFY2(qAlpha(image.pixel(ring)) < 128, qPrintable(QString::number(qAlpha(image.pixel(ring)))));
        }
    }

    // "9+" takes more room than one digit where there is room for it, and
    // the counts above nine all look the same.
    void aboveNineReadsNinePlus()
    {
        const TrayIconPainter painter(solidBase());
        for (int size : TrayIconPainter::pixelSizes()) {
            // At every size, "9+" must be wider than a single digit.
            QVERIFY(TrayIconPainter::badgeRect(size, QStringLiteral("9+")).width()
                    > TrayIconPainter::badgeRect(size, QStringLiteral("9")).width());
            // 9 and 10 must be drawn differently, while 10 and 99 must give identical images. 3
            // and 4 must also differ, which shows the digit itself is drawn and not just a blank
            // badge.
            QVERIFY(painter.paint(size, 9, false) != painter.paint(size, 10, false));
            QCOMPARE(painter.paint(size, 10, false), painter.paint(size, 99, false));
            QVERIFY(painter.paint(size, 3, false) != painter.paint(size, 4, false));
        }
    }

    // On a HiDPI screen the tray asks for 22 px at twice the density: it gets
    // the image drawn for 44 px, not the 22 px one blown up.
    void hiDpiTraysGetTheirOwnDrawing_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("16 @1x") << 16 << 1.0;
        QTest::newRow("22 @1x") << 22 << 1.0;
        QTest::newRow("24 @1x") << 24 << 1.0;
        QTest::newRow("32 @1x") << 32 << 1.0;
        QTest::newRow("22 @2x") << 22 << 2.0;
        QTest::newRow("24 @2x") << 24 << 2.0;
        QTest::newRow("32 @2x") << 32 << 2.0;
    }

    void hiDpiTraysGetTheirOwnDrawing()
    {
        QFETCH(int, logical);
        QFETCH(qreal, ratio);
        const TrayIconPainter painter(solidBase());
        // The icon is built once, with 12 unread and the low tint, and is then asked for each
        // logical size and ratio.
        const QIcon icon = painter.icon(12, true);
        // This is the device pixel size expected, for example 22 × 2.0 = 44.
        const int pixels = qRound(logical * ratio);
        QImage image = icon.pixmap(QSize(logical, logical), ratio).toImage();
        QCOMPARE(image.devicePixelRatio(), ratio);
        // The ratio is reset to 1 after it has been checked, so that size() reads in device pixels
        // and the comparison below is between two 1× images.
        image.setDevicePixelRatio(1.0);
        QCOMPARE(image.size(), QSize(pixels, pixels));
        // The image must equal the painter's direct drawing at the device size exactly, which
        // excludes a smaller drawing that was scaled up.
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                 painter.paint(pixels, 12, true).convertToFormat(QImage::Format_ARGB32));
    }

    // The application's own icon in a dark panel at 22 px and at 44 px (a
    // 22 px panel on a HiDPI screen): plain, 3 unread, above nine, low balance.
    void screenshots()
    {
        // The real application icon is used instead of the solid square; a null image would make
        // every drawing meaningless.
        const QImage base = TrayController::iconImage();
        QVERIFY(!base.isNull());
        const TrayIconPainter painter(base);
        // When the variable is empty, the panels are still drawn and their icon sizes checked, but
        // nothing is written to disk.
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");
        for (int size : {22, 44}) {
            const int gap = size / 2;
            // The panel has room for four icons, each followed by a gap, plus a leading gap, and
            // half a gap above and below. At 22 px the gap is 11, giving a panel 11 + 4 × 33 = 143
            // wide and 22 + 2 × 5 = 32 tall.
            QImage panel(gap + 4 * (size + gap), size + 2 * (gap / 2), QImage::Format_ARGB32);
            panel.fill(QColor(0x20, 0x22, 0x28));
            QPainter p(&panel);
            int x = gap;
            // The four cases are: plain, 3 unread, above nine, and 3 unread with the low tint.
            for (const auto &[unread, warning] : {std::pair{0, false}, std::pair{3, false}, std::pair{12, false},
                                                  std::pair{3, true}}) {
                const QImage icon = painter.paint(size, unread, warning);
                QCOMPARE(icon.size(), QSize(size, size));
                p.drawImage(x, gap / 2, icon);
                x += size + gap;
            }
            p.end();
            if (!output.isEmpty()) {
                // The output folder is created on demand, and a failed save fails the test.
                QDir().mkpath(output);
                QVERIFY(panel.save(output + QStringLiteral("/tray_icon_%1px.png").arg(size)));
            }
        }
    }
};

QTEST_MAIN(TestTrayStatusLight)
#include "tst_tray_status_light.moc"
