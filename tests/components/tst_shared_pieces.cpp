/*
 * Qt Test suite that checks size, colour, animation and accessibility of shared widgets: badges,
 * shimmer placeholders, the tap wrapper, the animated count and staggered items. It ends with a
 * check that a screen built from many of these widgets leaves no timer or animation running. Pixel
 * checks grab a widget's image and compare it with theme colours blended by over(), within a
 * per-channel tolerance from closeColour. The dark theme is applied once before all tests.
 */
#include "components/animated_count.h"
#include "components/app_bar.h"
#include "components/bottom_nav_bar.h"
#include "components/card.h"
#include "components/choice_chip_group.h"
#include "components/dashboard_shimmer.h"
#include "components/divider.h"
#include "components/list_tile.h"
#include "components/main_button.h"
#include "components/pull_to_refresh.h"
#include "components/pulsing_badge.h"
#include "components/section_label.h"
#include "components/shimmer_card.h"
#include "components/shimmer_list.h"
#include "components/slider.h"
#include "components/staggered_list_item.h"
#include "components/status_badge.h"
#include "components/swipe_to_dismiss.h"
#include "components/themed_item_delegate.h"
#include "components/tap_scale.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "components/toggle_switch.h"
#include "theme/app_theme.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvane;

namespace {
// Channel-wise comparison of red, green and blue within tolerance, ignoring alpha. A tolerance of
// 0 demands an exact match.
bool closeColour(QRgb actual, const QColor &expected, int tolerance = 3)
{
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
        && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Source-over blend of top at alpha (0–255) onto an opaque bottom, truncating each channel. Red
// 255 at alpha 30 over 0 gives 255*30/255 = 30.
QColor over(const QColor &top, int alpha, const QColor &bottom)
{
    const auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha)) / 255; };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}
} // namespace

class SharedPiecesTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void statusBadgeLook()
    {
        const QColor green = AppTheme::darkTheme().success;
        StatusBadge badge(QStringLiteral("Active"), green);
        const QFont f = AppTheme::darkTheme().font(11, QFont::DemiBold);
        const QFontMetrics fm(f);
        // The expected width is the text advance plus 20 and 2 more, and the height the font
        // height plus 8 and 2, measured with the theme's 11 pt DemiBold font.
        QCOMPARE(badge.sizeHint().width(), fm.horizontalAdvance(QStringLiteral("Active")) + 20 + 2);
        QCOMPARE(badge.sizeHint().height(), fm.height() + 8 + 2);
        badge.resize(badge.sizeHint());
        badge.show();
        QVERIFY(QTest::qWaitForWindowExposed(&badge));
        const QImage img = badge.grab().toImage();
        const QColor page = AppTheme::darkTheme().background;
        // Fill: the colour at alpha 30 over the page (inside, away from the text).
        QVERIFY(closeColour(img.pixel(6, img.height() / 2), over(green, 30, page)));
        // Outline: the colour at alpha 80 on top of the fill, along the top edge.
        QVERIFY(closeColour(img.pixel(img.width() / 2, 0), over(green, 80, over(green, 30, page)), 12));
        // A badge made without the pulse flag has no pulse and no graphics effect.
        QVERIFY(!badge.pulses());
        QVERIFY(!badge.graphicsEffect());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&badge);
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Active"));
    }

    void pulsingBadgeRunsOnlyWhileShown()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        // The third argument requests pulsing, so pulsing() is non-null, yet it runs only once
        // shown.
        auto *badge = new StatusBadge(QStringLiteral("Installing"), AppTheme::darkTheme().amber, true);
        layout->addWidget(badge);
        PulsingBadge *pulse = badge->pulsing();
        QVERIFY(pulse);
        QVERIFY(!pulse->isRunning());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(pulse->isRunning());

        QSequentialAnimationGroup *group = pulse->animation();
        // Loops forever over two 1500 ms halves, so one cycle is 3000 ms.
        QCOMPARE(group->loopCount(), -1);
        QCOMPARE(group->animationCount(), 2);
        for (int i = 0; i < 2; ++i) {
            auto *half = qobject_cast<QPropertyAnimation *>(group->animationAt(i));
            QCOMPARE(half->duration(), 1500);
            QCOMPARE(half->easingCurve().type(), QEasingCurve::BezierSpline);
        }
        // Pausing before seeking makes each setCurrentTime read a fixed opacity: 0.7 at 0 ms, 1.0
        // at 1500 ms, back near 0.7 at 2999 ms.
        group->pause();
        const std::pair<int, qreal> points[] = {{0, 0.7}, {750, 0.85}, {1500, 1.0}, {2250, 0.85}, {2999, 0.7}};
        for (const auto &[ms, opacity] : points) {
            group->setCurrentTime(ms);
            QVERIFY2(qAbs(pulse->opacity() - opacity) < 0.01, qPrintable(QStringLiteral("%1 ms: %2").arg(ms).arg(pulse->opacity())));
        }
        // Ease in-out: slow at the ends.
        group->setCurrentTime(150);
        // A linear ramp would give 0.7 + 0.3 × 150/1500 = 0.73 at 150 ms; easing must keep it
        // below that.
        QVERIFY(pulse->opacity() < 0.7 + 0.03);
        group->resume();

        // Hiding stops the pulse and frees its animation group; showing again must start a new
        // one.
        page.hide();
        QVERIFY(!pulse->isRunning());
        QVERIFY(!pulse->animation()); // released
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(pulse->isRunning());
    }

    void shimmerCard()
    {
        ShimmerCard card(72);
        // A 72 px box plus a 12 px gap below it gives an 84 px hint.
        QCOMPARE(card.sizeHint().height(), 72 + 12);
        card.resize(300, card.sizeHint().height());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QImage img = card.grab().toImage();
        // Inside the box the grey is exact. In the gap at y 78 the page background is exact, and
        // the corner pixel matches the background within 2.
        QVERIFY(closeColour(img.pixel(150, 36), QColor(0x1E, 0x1E, 0x1E), 0));
        QVERIFY(closeColour(img.pixel(150, 72 + 6), AppTheme::darkTheme().background, 0)); // the gap
        QVERIFY(closeColour(img.pixel(1, 1), AppTheme::darkTheme().background, 2));       // rounded corner
        // The placeholder reports the busy state to accessibility.
        QCOMPARE(QAccessible::queryAccessibleInterface(&card)->state().busy, true);
    }

    void shimmerList_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("five") << 5;
    }

    void shimmerList()
    {
        QFETCH(int, count);
        ShimmerList list(count, 80);
        const auto cards = list.findChildren<ShimmerCard *>();
        QCOMPARE(cards.size(), count);
        // Each card adds 80 + 12, so five give 460 and none give 0.
        QCOMPARE(list.sizeHint().height(), count * (80 + 12));
        for (const ShimmerCard *c : cards)
            QCOMPARE(c->boxHeight(), 80.0);
    }

    void dashboardShimmerLayout()
    {
        DashboardShimmer shimmer;
        shimmer.resize(480, 900);
        shimmer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shimmer));
        QWidget *column = shimmer.widget();
        QList<QRect> boxes;
        for (QObject *o : column->children()) {
            if (auto *w = qobject_cast<QWidget *>(o))
                boxes << w->geometry();
        }
        // Boxes are ordered by top, then left, so boxes in one row read left to right.
        std::sort(boxes.begin(), boxes.end(), [](const QRect &a, const QRect &b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        // Two boxes on top, one full-width box, four side by side and five full-width rows make
        // 12.
        QCOMPARE(boxes.size(), 2 + 1 + 4 + 5);
        const int full = 480 - 32;
        QCOMPARE(boxes[0], QRect(16, 16, 180, 28));
        QCOMPARE(boxes[1], QRect(16, 48, 120, 16));
        QCOMPARE(boxes[2], QRect(16, 84, full, 100));
        // With full = 448, (448 − 3 × 8) / 4 = 106; one pixel of slack allows for layout rounding.
        const int figure = (full - 3 * 8) / 4;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(boxes[3 + i].top(), 200);
            QCOMPARE(boxes[3 + i].height(), 80);
            QVERIFY(qAbs(boxes[3 + i].width() - figure) <= 1);
        }
        // QRect::right() is inclusive, so the gap is left minus right minus 1, expected 8.
        QCOMPARE(boxes[4].left() - boxes[3].right() - 1, 8);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(boxes[7 + i], QRect(16, 304 + i * 72, full, 64));
    }

    void tapScale()
    {
        int taps = 0;
        TapScale tap(new QLabel(QStringLiteral("Balance")), [&taps] { ++taps; });
        tap.resize(200, 60);
        tap.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tap));
        const QImage before = tap.grab().toImage();
        QTest::mousePress(tap.child(), Qt::LeftButton, {}, QPoint(10, 10));
        // Pressing must not change the rendering, so the grab equals the one taken before.
        QCOMPARE(tap.grab().toImage(), before); // no press effect on the desktop
        QTest::mouseRelease(tap.child(), Qt::LeftButton, {}, QPoint(10, 10));
        // Press and release together count as one tap; Return with focus counts as another.
        QCOMPARE(taps, 1);
        tap.setFocus();
        QTest::keyClick(&tap, Qt::Key_Return);
        QCOMPARE(taps, 2);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&tap);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Balance"));

        // Without a callback the wrapper takes no focus, a click does nothing, and it reports
        // Grouping instead of Button.
        TapScale inert(new QLabel(QStringLiteral("Static")));
        inert.show();
        QVERIFY(QTest::qWaitForWindowExposed(&inert));
        QTest::mouseClick(inert.child(), Qt::LeftButton);
        QCOMPARE(inert.focusPolicy(), Qt::NoFocus);
        QCOMPARE(QAccessible::queryAccessibleInterface(&inert)->role(), QAccessible::Grouping);
    }

    void animatedCount_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        // The expected text is the prefix, an optional minus, whole units without separators and
        // two decimals. The largest qint64, 9223372036854775807 cents, gives 92233720368547758.07.
        QTest::newRow("balance") << qint64(15240) << QStringLiteral("$") << QStringLiteral("$152.40");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("$") << QStringLiteral("$0.00");
        QTest::newRow("negative") << qint64(-346) << QStringLiteral("$") << QStringLiteral("$-3.46");
        QTest::newRow("one cent below zero") << qint64(-1) << QStringLiteral("$") << QStringLiteral("$-0.01");
        QTest::newRow("no thousands separator") << qint64(123456789) << QStringLiteral("$") << QStringLiteral("$1234567.89");
        QTest::newRow("other prefix") << qint64(1000) << QStringLiteral("€") << QStringLiteral("€10.00");
        QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << QStringLiteral("$")
                                       << QStringLiteral("$92233720368547758.07");
    }

    void animatedCount()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        // A comma-decimal default locale must not change the output; the default goes back to C at
        // the end.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // a comma locale changes nothing
        const TextStyle style{28, QFont::Bold, Qt::white};
        AnimatedCount count(0, prefix, style);
        // Setting cents directly shows the value with no count-up, so text() can be checked at
        // once.
        count.setCents(cents); // shown at once
        QCOMPARE(count.text(), text);
        // The style's size 28 must become a 28-pixel font.
        QCOMPARE(QFontInfo(count.font()).pixelSize(), 28);
        QCOMPARE(QAccessible::queryAccessibleInterface(&count)->text(QAccessible::Name), text);
        QLocale::setDefault(QLocale::c());
    }

    void staggeredItemShowsAtOnce()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        QList<StaggeredListItem *> items;
        for (int i = 0; i < 3; ++i) {
            items << new StaggeredListItem(new QLabel(QStringLiteral("Row %1").arg(i)));
            layout->addWidget(items.last());
        }
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Each item must show at once, with no opacity effect on it or its child, and the child
        // filling the item.
        for (StaggeredListItem *item : items) {
            QVERIFY(item->child()->isVisible());
            QVERIFY(!item->graphicsEffect());
            QVERIFY(!item->child()->graphicsEffect());
            QCOMPARE(item->child()->geometry(), item->rect());
        }
    }

    // A screen built of the pieces, shown and left alone, runs no timers
    // and no animations.
    void idleScreenRunsNothing()
    {
        QWidget window;
        window.resize(480, 820);
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new AppBar(QStringLiteral("Account"));
        bar->setBackButtonVisible(true);
        layout->addWidget(bar);
        auto *body = new QWidget;
        auto *bl = new QVBoxLayout(body);
        auto *field = new TextField;
        field->setLabel(QStringLiteral("Name"));
        bl->addWidget(field);
        bl->addWidget(new MainButton(QStringLiteral("Save")));
        bl->addWidget(new SectionLabel(QStringLiteral("Preferences")));
        auto *card = new Card;
        card->contentLayout()->addWidget(new ListTile(QStringLiteral("power_settings_new"), QStringLiteral("Launch at login")));
        card->contentLayout()->addWidget(new ToggleSwitch(QStringLiteral("Launch at login")));
        bl->addWidget(card);
        bl->addWidget(new Divider);
        auto *slider = new Slider;
        slider->setRange(5, 500, 99);
        bl->addWidget(slider);
        bl->addWidget(new ChoiceChipGroup({QStringLiteral("A"), QStringLiteral("B")}));
        bl->addWidget(new StatusBadge(QStringLiteral("Open"), AppTheme::darkTheme().info));
        bl->addWidget(new ShimmerList(2, 64));
        bl->addWidget(new AnimatedCount(1, QStringLiteral("$"), TextStyle{}));
        auto *list = new ThemedListView;
        auto *model = new QStandardItemModel(list);
        model->appendRow(new QStandardItem(QStringLiteral("Row")));
        list->setModel(model);
        auto *delegate = new ThemedItemDelegate(list);
        list->setItemDelegate(delegate);
        // The swipe handler is parented to the list and needs no variable.
        new SwipeToDismiss(list, delegate);
        bl->addWidget(new PullToRefresh(list));
        layout->addWidget(body, 1);
        auto *nav = new BottomNavBar;
        nav->addItem(QStringLiteral("Home"), QStringLiteral("home"), QStringLiteral("home"));
        layout->addWidget(nav);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Once the first frames have settled nothing may keep ticking: a timer
        // or animation still alive after that wakes the idle app for ever.
        const auto ticking = [&window] {
            // Collects the class names of the window and every descendant that still has a
            // registered timer or a running animation.
            QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
            QList<QObject *> objects = window.findChildren<QObject *>();
            objects << &window;
            QStringList names;
            for (QObject *o : std::as_const(objects)) {
                auto *anim = qobject_cast<QAbstractAnimation *>(o);
                if (!dispatcher->registeredTimers(o).isEmpty() || (anim && anim->state() == QAbstractAnimation::Running))
                    names << QString::fromLatin1(o->metaObject()->className());
            }
            return names;
        };
        // QTRY retries until the list is empty, so timers from the first frames may run out; on
        // timeout the names left are shown.
        QTRY_COMPARE(ticking(), QStringList());
    }
};

QTEST_MAIN(SharedPiecesTest)
#include "tst_shared_pieces.moc"
