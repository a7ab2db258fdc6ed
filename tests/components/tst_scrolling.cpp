/*
 * Qt Test suite that drives pull-to-refresh, swipe-to-dismiss and themed list activation using
 * synthetic mouse, wheel and key events. RefreshFixture puts a 50-row QListWidget inside a
 * PullToRefresh. Its refresh coroutine waits on a PendingAnswer gate, so each test decides when a
 * refresh ends and whether it throws. SwipeList builds a three-row model with a ThemedItemDelegate
 * and a SwipeToDismiss, and removes a row when a completion reports Leave. Each test builds its
 * own fixture, and refresh tests open the gate before returning so a started coroutine can finish.
 */
#include "components/circular_progress.h"
#include "components/component_accessible.h"
#include "components/dialog.h"
#include "components/pending_answer.h"
#include "components/pull_to_refresh.h"
#include "components/swipe_to_dismiss.h"
#include "components/themed_item_delegate.h"
#include "components/themed_list_view.h"
#include "theme/app_theme.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace quorvane;

namespace {

// Presses at from, then sends steps MouseMove events along a straight line, then releases at to.
// Moves report no button change but LeftButton held. With from (100,20), to (100,120) and 10
// steps, the moves land at y 30, 40, … 120.
void drag(QWidget *target, QPoint from, QPoint to, int steps = 10)
{
    // Points are built in global coordinates and mapped back, so the local and global positions in
    // each event agree.
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPointF global = QPointF(origin + from + (to - from) * i / steps);
        // Events go straight through sendEvent, so gesture handling runs synchronously before the
        // next step.
        QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
    const QPointF global = QPointF(origin + to);
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(target, &release);
}

// One move with the left button held and no release, so a test can inspect the gesture state
// part-way.
void mouseMove(QWidget *target, QPoint pos)
{
    const QPointF global = target->mapToGlobal(QPointF(pos));
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), global, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
}

// Writes a PNG into QUORVANE_TEST_OUTPUT, or the temp directory when that variable is unset. The
// save result is not checked, so a failed write does not fail the test.
void save(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath());
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Three saved cards in a themed list with swipe-to-dismiss; the owner takes a
// row out when its swipe completes with Leave. Rows move at once (no slide)
// unless a test asks for one.
struct SwipeList
{
    ThemedListView list;
    QStandardItemModel model;
    // Delegate and swipe handler are parented to the list, so Qt deletes them with it.
    ThemedItemDelegate *delegate = new ThemedItemDelegate(&list);
    SwipeToDismiss *swipe = new SwipeToDismiss(&list, delegate);

    SwipeList()
    {
        for (const char *card : {"Visa 4242", "Mastercard 4444", "Amex 0005"}) {
            auto *item = new QStandardItem(QString::fromLatin1(card));
            item->setData(QStringLiteral("credit_card"), ThemedItemDelegate::IconNameRole);
            model.appendRow(item);
        }
        list.setModel(&model);
        list.setItemDelegate(delegate);
        // A zero slide makes a completion report without waiting for an animation; slidingOut sets
        // 200 ms instead.
        swipe->setSlideDuration(std::chrono::milliseconds(0));
        // The list is the connection context, so the lambda is disconnected once the list is gone.
        // The row is removed only for Leave; Return keeps all three rows.
        QObject::connect(swipe, &SwipeToDismiss::completed, &list, [this](int row) {
            if (swipe->onComplete() == SwipeToDismiss::OnComplete::Leave)
                model.removeRow(row);
        });
        list.resize(448, 300);
        list.show();
    }

    // Current row texts in model order, compared against the expected list after a swipe.
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.item(row)->text());
        return texts;
    }
};

// Each notch is one standard 120-unit step with a positive y delta (wheel turned away, scrolling
// up), sent at (50,50) with no scroll phase.
void wheelUp(QWidget *target, int notches)
{
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(QPointF(50, 50), target->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
}

// A refresh that finishes when the test opens its gate, then maybe fails.
QCoro::Task<void> gatedRefresh(PendingAnswer<bool> gate, int *runs, bool fail)
{
    // Counted before the await, so runs records a start even while the gate stays closed.
    ++*runs;
    // The answer's value is ignored; only the moment the gate opens matters.
    const bool open = co_await gate.wait();
    Q_UNUSED(open)
    if (fail)
        throw std::runtime_error("refresh failed");
}

struct RefreshFixture
{
    QWidget window;
    QListWidget *list = new QListWidget;
    PullToRefresh *pull = nullptr;
    PendingAnswer<bool> gate;
    int runs = 0;
    bool fail = false;

    RefreshFixture()
    {
        for (int i = 0; i < 50; ++i)
            list->addItem(QStringLiteral("Row %1").arg(i));
        window.resize(480, 600);
        auto *layout = new QVBoxLayout(&window);
        pull = new PullToRefresh(list);
        layout->addWidget(pull);
        // fail is read when the refresh starts, not at construction, so a test may set f.fail
        // after building the fixture.
        pull->setOnRefresh([this] { return gatedRefresh(gate, &runs, fail); });
        window.show();
        window.activateWindow();
    }
};

} // namespace

class ScrollingTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The dark theme is applied once to the whole application before any test.
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    // Each row names a trigger and whether it should start exactly one refresh.
    void pullTriggers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("fires");
        QTest::newRow("drag past threshold") << QStringLiteral("drag far") << true;
        QTest::newRow("short drag") << QStringLiteral("drag short") << false;
        QTest::newRow("drag up") << QStringLiteral("drag up") << false;
        QTest::newRow("wheel overscroll") << QStringLiteral("wheel") << true;
        QTest::newRow("one wheel notch") << QStringLiteral("wheel short") << false;
        QTest::newRow("F5") << QStringLiteral("f5") << true;
        QTest::newRow("Ctrl+R") << QStringLiteral("ctrl r") << true;
        QTest::newRow("drag when not at the top") << QStringLiteral("scrolled") << false;
    }

    void pullTriggers()
    {
        QFETCH(QString, how);
        QFETCH(bool, fires);
        RefreshFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy started(f.pull, &PullToRefresh::refreshStarted);
        // Drags and wheel events go to the viewport, where a scroll view receives its mouse input.
        QWidget *vp = f.list->viewport();
        if (how == QLatin1String("drag far"))
            drag(vp, QPoint(100, 20), QPoint(100, 20 + PullToRefresh::threshold + 20));
        else if (how == QLatin1String("drag short"))
            drag(vp, QPoint(100, 20), QPoint(100, 20 + PullToRefresh::threshold / 2));
        else if (how == QLatin1String("drag up"))
            drag(vp, QPoint(100, 300), QPoint(100, 100));
        else if (how == QLatin1String("wheel"))
            wheelUp(vp, 5);
        else if (how == QLatin1String("wheel short"))
            wheelUp(vp, 1);
        else if (how == QLatin1String("f5"))
            QTest::keyClick(f.list, Qt::Key_F5);
        else if (how == QLatin1String("ctrl r"))
            QTest::keyClick(f.list, Qt::Key_R, Qt::ControlModifier);
        else {
            // Scrolling away from the top first makes the same far drag that fires at the top
            // start nothing.
            f.list->verticalScrollBar()->setValue(200);
            drag(vp, QPoint(100, 20), QPoint(100, 20 + PullToRefresh::threshold + 20));
        }
        // The signal, the coroutine run count and isRefreshing must agree for every trigger.
        QCOMPARE(started.count(), fires ? 1 : 0);
        QCOMPARE(f.runs, fires ? 1 : 0);
        QCOMPARE(f.pull->isRefreshing(), fires);
        // Opening the gate lets a started refresh coroutine finish before the fixture is
        // destroyed.
        f.gate.answer(true);
    }

    void refreshRunsOnceAndIndicatorEndsAfterTheWork_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("succeeds") << false;
        QTest::newRow("fails") << true;
    }

    void refreshRunsOnceAndIndicatorEndsAfterTheWork()
    {
        QFETCH(bool, fail);
        RefreshFixture f;
        f.fail = fail;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QSignalSpy finished(f.pull, &PullToRefresh::refreshFinished);
        // The indicator is found by its object name and is expected hidden before any refresh.
        QWidget *indicator = f.pull->findChild<QWidget *>(QStringLiteral("refreshIndicator"));
        QVERIFY(!indicator->isVisible());

        QTest::keyClick(f.list, Qt::Key_F5);
        QVERIFY(f.pull->isRefreshing());
        QVERIFY(indicator->isVisible());
        QVERIFY(f.pull->indicator()->isSpinning());
        // Further pulls, wheels and keys while it runs start nothing.
        QTest::keyClick(f.list, Qt::Key_F5);
        drag(f.list->viewport(), QPoint(100, 20), QPoint(100, 200));
        wheelUp(f.list->viewport(), 6);
        // refresh() returns false while one is running, as the second start is refused.
        QVERIFY(!f.pull->refresh());
        QCOMPARE(f.runs, 1);
        // Pending events are processed so any queued finish would show up; none may have happened
        // yet.
        QCoreApplication::processEvents();
        QVERIFY(indicator->isVisible());
        QCOMPARE(finished.count(), 0);

        f.gate.answer(true);
        // QTRY because the finish arrives only after the coroutine resumes through the event loop.
        // Both data rows, succeeding and throwing, must end the same way.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!f.pull->isRefreshing());
        QVERIFY(!indicator->isVisible());
        QVERIFY(!f.pull->indicator()->isSpinning());
    }

    void pullStartingOnAControlDoesNotClickIt()
    {
        QWidget window;
        window.resize(480, 600);
        auto *layout = new QVBoxLayout(&window);
        auto *area = new QScrollArea;
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *cl = new QVBoxLayout(content);
        auto *card = new QPushButton(QStringLiteral("A big clickable card"));
        card->setMinimumHeight(300);
        cl->addWidget(card);
        cl->addStretch();
        area->setWidget(content);
        auto *pull = new PullToRefresh(area);
        layout->addWidget(pull);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy started(pull, &PullToRefresh::refreshStarted);
        QSignalSpy clicked(card, &QPushButton::clicked);
        // The drag begins on the button itself. It must start the refresh without emitting clicked
        // or leaving the button pressed.
        drag(card, QPoint(100, 20), QPoint(100, 20 + PullToRefresh::threshold + 10));
        QCOMPARE(started.count(), 1);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!card->isDown());
        // A plain click on it still works.
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void wheelGestureFiresOnce()
    {
        RefreshFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // With the gate already open each refresh ends at once, so a second start could only be
        // blocked by gesture handling, not by a running refresh.
        f.gate.answer(true); // refreshes finish at once
        QSignalSpy started(f.pull, &PullToRefresh::refreshStarted);
        // Twenty notches in a row count as one gesture and must give one start.
        wheelUp(f.list->viewport(), 20); // one long flick at the top
        QCOMPARE(started.count(), 1);
    }

    void noRefreshUnderADialog()
    {
        RefreshFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The dialog is parented to the list. F5 goes to whatever has focus while it is open and
        // must not start a run. done(1) then waitFor lets the dialog task finish before teardown.
        auto *dialog = new Dialog(f.list);
        dialog->addAnswerButton(QStringLiteral("OK"), 1);
        auto task = dialog->open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(f.runs, 0);
        dialog->done(1);
        QCoro::waitFor(task);
        f.gate.answer(true);
    }

    void destroyedWhileRefreshing_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("the refresh succeeds") << false;
        QTest::newRow("the refresh fails") << true;
    }

    // The view goes (its tab is switched away) while its refresh is still
    // running; when the refresh ends, nothing of the view is touched. The
    // sanitizer run turns any touch into a failure.
    void destroyedWhileRefreshing()
    {
        QFETCH(bool, fail);
        RefreshFixture f;
        f.fail = fail;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QTest::keyClick(f.list, Qt::Key_F5);
        QCOMPARE(f.runs, 1);
        QVERIFY(f.pull->isRefreshing());
        // QPointer confirms the widget is really gone before the gate opens the awaiting
        // coroutine.
        QPointer<PullToRefresh> pull = f.pull;
        delete f.pull;
        QVERIFY(!pull);
        f.gate.answer(true);
        QCoreApplication::processEvents();
        QCOMPARE(f.runs, 1);
    }

    // dx is the total horizontal drag in two equal moves, returns picks Return over Leave,
    // completed is the expected signal count and rowsAfter is the model afterwards.
    void swipe_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("returns");
        QTest::addColumn<int>("completed");
        QTest::addColumn<QStringList>("rowsAfter");
        const QStringList all{QStringLiteral("Visa 4242"), QStringLiteral("Mastercard 4444"), QStringLiteral("Amex 0005")};
        const QStringList without{all.at(0), all.at(2)};
        QTest::newRow("past the threshold, leaves") << -300 << false << 1 << without;
        QTest::newRow("past the threshold, returns") << -300 << true << 1 << all;
        QTest::newRow("short swipe slides back") << -100 << false << 0 << all;
        QTest::newRow("left to right does nothing") << 300 << false << 0 << all;
        QTest::newRow("mostly vertical is no swipe") << -30 << false << 0 << all;
    }

    // A list of cards whose owner takes a row out of the model when its swipe
    // completes, as the notification sheet does.
    void swipe()
    {
        QFETCH(int, dx);
        QFETCH(bool, returns);
        QFETCH(int, completed);
        QFETCH(QStringList, rowsAfter);
        SwipeList f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        f.swipe->setOnComplete(returns ? SwipeToDismiss::OnComplete::Return : SwipeToDismiss::OnComplete::Leave);
        // The handler's default threshold is 0.4; -300 passes it and -100 does not, as the row
        // names state.
        QCOMPARE(f.swipe->threshold(), 0.4);
        QSignalSpy done(f.swipe, &SwipeToDismiss::completed);
        QSignalSpy clicked(&f.list, &QListView::clicked);

        QWidget *viewport = f.list.viewport();
        const QRect second = f.list.visualRect(f.model.index(1, 0));
        // A leftward drag starts 20 px from the row's right edge and a rightward one 20 px from
        // its left, so both moves stay within the view.
        const QPoint start(dx < 0 ? second.right() - 20 : second.left() + 20, second.center().y());
        // The vertical case moves further down than sideways.
        const QPoint step = dx == -30 ? QPoint(dx / 2, 40) : QPoint(dx / 2, 0);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        mouseMove(viewport, start + step);
        // Part-way the row follows only leftwards, and only a sideways drag.
        const bool swiping = dx < 0 && step.y() == 0;
        // After half the drag only a leftward, purely sideways gesture has taken row 1. For dx
        // -300 the offset is then -150, and row 0 stays at 0.
        QCOMPARE(f.swipe->row(), swiping ? 1 : -1);
        QCOMPARE(f.swipe->offset(), swiping ? dx / 2 : 0);
        QCOMPARE(f.swipe->offsetFor(f.model.index(0, 0)), 0);
        mouseMove(viewport, start + 2 * step);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + 2 * step);

        // QTRY because the row may animate back or out before the gesture clears.
        QTRY_COMPARE(f.swipe->row(), -1);
        QCOMPARE(f.swipe->offset(), 0);
        QCOMPARE(done.count(), completed);
        if (completed)
            QCOMPARE(done.at(0).at(0).toInt(), 1);
        QCOMPARE(f.rows(), rowsAfter);
        // A swipe is not a click on the row it started on.
        if (swiping)
            QCOMPARE(clicked.count(), 0);
    }

    // While it moves, the row is drawn shifted over a red strip with the
    // delete icon at its right edge.
    void swipedRowIsDrawnOverTheRedStrip()
    {
        SwipeList f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        QWidget *viewport = f.list.viewport();
        const QRect second = f.list.visualRect(f.model.index(1, 0));
        const QPoint start(second.right() - 20, second.center().y());
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        mouseMove(viewport, start - QPoint(140, 0));
        // Grabbed mid-drag, with the row shifted 140 px left and the button still held.
        const QImage shot = viewport->grab().toImage();
        save(shot, QStringLiteral("swipe_to_dismiss"));
        // Sample points are in logical pixels and scaled by the device pixel ratio to address the
        // high-DPI image.
        const qreal dpr = shot.devicePixelRatio();
        // 100 px in from the right edge, near the row's top, is uncovered by the 140 px shift, so
        // red must exceed green by more than 20.
        const QColor tint = shot.pixelColor(QPoint(second.right() - 100, second.top() + 4) * dpr);
        QVERIFY2(tint.red() > tint.green() + 20, qPrintable(tint.name()));
        // 32 px in from the right edge, at the row's vertical centre, must be strongly red with
        // little green.
        const QColor icon = shot.pixelColor(QPoint(second.right() - 20 - 12, second.center().y()) * dpr);
        QVERIFY2(icon.red() > 200 && icon.green() < 120, qPrintable(icon.name()));
        // The first row is not moved: no red behind it.
        const QColor untouched = shot.pixelColor(QPoint(second.right() - 100, f.list.visualRect(f.model.index(0, 0)).top() + 4) * dpr);
        QVERIFY2(untouched.red() <= untouched.green() + 20, qPrintable(untouched.name()));
        // Releasing ends the gesture so the fixture is torn down with no drag in progress.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start - QPoint(140, 0));
    }

    void deleteKeyCompletesTheCurrentRow_data()
    {
        QTest::addColumn<bool>("returns");
        QTest::newRow("leaves") << false;
        QTest::newRow("returns") << true;
    }

    void deleteKeyCompletesTheCurrentRow()
    {
        QFETCH(bool, returns);
        SwipeList f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        f.swipe->setOnComplete(returns ? SwipeToDismiss::OnComplete::Return : SwipeToDismiss::OnComplete::Leave);
        QSignalSpy done(f.swipe, &SwipeToDismiss::completed);
        // Nothing current: Delete does nothing.
        f.list.setCurrentIndex(QModelIndex());
        QTest::keyClick(&f.list, Qt::Key_Delete);
        QCOMPARE(done.count(), 0);
        f.list.setCurrentIndex(f.model.index(2, 0));
        QTest::keyClick(&f.list, Qt::Key_Delete);
        // Delete on current row 2 completes it. The signal carries 2, and the row is gone only
        // under Leave.
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), 2);
        QCOMPARE(f.rows().size(), returns ? 3 : 2);
    }

    // The row slides out over the set time before it is reported; a refresh
    // that replaces the rows meanwhile leaves nothing to remove.
    void slidingOut_data()
    {
        QTest::addColumn<bool>("resetWhileSliding");
        QTest::newRow("completes") << false;
        QTest::newRow("list replaced while sliding") << true;
    }

    void slidingOut()
    {
        QFETCH(bool, resetWhileSliding);
        SwipeList f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.list));
        // A 200 ms slide leaves time to observe the state before the completion report.
        f.swipe->setSlideDuration(std::chrono::milliseconds(200));
        QSignalSpy done(f.swipe, &SwipeToDismiss::completed);
        // complete(0) starts the slide without a gesture. row() reads 0 during it and no signal
        // has fired yet.
        f.swipe->complete(0);
        QCOMPARE(f.swipe->row(), 0);
        QCOMPARE(done.count(), 0);
        if (resetWhileSliding) {
            // Clearing and refilling the model mid-slide must drop the slide with no completion,
            // so the owner removes nothing and "Fresh" survives.
            f.model.clear();
            f.model.appendRow(new QStandardItem(QStringLiteral("Fresh")));
            QTRY_COMPARE(f.swipe->row(), -1);
            QCOMPARE(done.count(), 0);
            QCOMPARE(f.rows(), QStringList{QStringLiteral("Fresh")});
            return;
        }
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(f.swipe->row(), -1);
        // Under the default Leave the completed slide removes row 0, leaving two rows.
        QCOMPARE(f.rows().size(), 2);
    }

    void listViewActivation()
    {
        QStandardItemModel model;
        // The tester checks model consistency on every change and reports breaches as QtTest
        // failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const char *name : {"Acme Corp", "Globex", "Initech"}) {
            auto *item = new QStandardItem(QString::fromLatin1(name));
            item->setData(QStringLiteral("2 services"), ThemedItemDelegate::SubtitleRole);
            model.appendRow(item);
        }
        model.appendRow(new QStandardItem(QStringLiteral("No subtitle")));
        ThemedListView view;
        view.setModel(&model);
        view.resize(400, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A row with a subtitle is 72 px high; the last row, with none, is 56 px.
        QCOMPARE(view.visualRect(model.index(0, 0)).height(), 72);
        QCOMPARE(view.visualRect(model.index(3, 0)).height(), 56);
        QVERIFY(!view.viewport()->testAttribute(Qt::WA_Hover));

        QSignalSpy activated(&view, &ThemedListView::rowActivated);
        const QRect second = view.visualRect(model.index(1, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().value<QModelIndex>().row(), 1);

        // Pressed on one row and released on another: no choice.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0, 0)).center());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0)).center());
        QCOMPARE(activated.count(), 1);

        view.setFocus();
        view.setCurrentIndex(model.index(2, 0));
        // Return on the current row activates it and reports row 2.
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.last().first().value<QModelIndex>().row(), 2);

        // Rows are read by their visible text.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Acme Corp"));
    }
};

QTEST_MAIN(ScrollingTest)
#include "tst_scrolling.moc"
