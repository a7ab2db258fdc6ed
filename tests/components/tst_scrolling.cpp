#include "components/circular_progress.h"
#include "components/component_accessible.h"
#include "components/dialog.h"
#include "components/list_tile.h"
#include "components/pending_answer.h"
#include "components/pull_to_refresh.h"
#include "components/swipe_to_dismiss.h"
#include "components/themed_item_delegate.h"
#include "components/themed_list_view.h"
#include "theme/app_theme.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QListWidget>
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

void drag(QWidget *target, QPoint from, QPoint to, int steps = 10)
{
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        const QPointF global = QPointF(origin + from + (to - from) * i / steps);
        QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
    const QPointF global = QPointF(origin + to);
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(target, &release);
}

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
    ++*runs;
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
        pull->setOnRefresh([this] { return gatedRefresh(gate, &runs, fail); });
        window.show();
        window.activateWindow();
    }
};

} // namespace

class ScrollingTest final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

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
            f.list->verticalScrollBar()->setValue(200);
            drag(vp, QPoint(100, 20), QPoint(100, 20 + PullToRefresh::threshold + 20));
        }
        QCOMPARE(started.count(), fires ? 1 : 0);
        QCOMPARE(f.runs, fires ? 1 : 0);
        QCOMPARE(f.pull->isRefreshing(), fires);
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
        QVERIFY(!f.pull->refresh());
        QCOMPARE(f.runs, 1);
        QCoreApplication::processEvents();
        QVERIFY(indicator->isVisible());
        QCOMPARE(finished.count(), 0);

        f.gate.answer(true);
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
        f.gate.answer(true); // refreshes finish at once
        QSignalSpy started(f.pull, &PullToRefresh::refreshStarted);
        wheelUp(f.list->viewport(), 20); // one long flick at the top
        QCOMPARE(started.count(), 1);
    }

    void noRefreshUnderADialog()
    {
        RefreshFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        auto *dialog = new Dialog(f.list);
        dialog->addAnswerButton(QStringLiteral("OK"), 1);
        auto task = dialog->open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(f.runs, 0);
        dialog->done(1);
        QCoro::waitFor(task);
        f.gate.answer(true);
    }

    void swipe_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("decision");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("right to left past threshold, leaves") << -300 << true << true << true;
        QTest::newRow("right to left past threshold, returns") << -300 << false << true << false;
        QTest::newRow("short swipe returns") << -100 << true << false << false;
        QTest::newRow("left to right does nothing") << 300 << true << false << false;
    }

    void swipe()
    {
        QFETCH(int, dx);
        QFETCH(bool, decision);
        QFETCH(bool, asked);
        QFETCH(bool, leaves);
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *tile = new ListTile(QStringLiteral("Visa ending in 4242"));
        auto *row = new SwipeToDismiss(tile);
        layout->addWidget(row);
        page.resize(448, 100);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(row->threshold(), 0.4);
        int decisions = 0;
        row->setDecide([&] {
            ++decisions;
            return decision;
        });
        QSignalSpy dismissed(row, &SwipeToDismiss::dismissed);

        // Part-way, the row is moved only leftwards.
        const QPoint start(dx < 0 ? 400 : 20, 20);
        const QPoint origin = tile->mapToGlobal(QPoint(0, 0));
        QTest::mousePress(tile, Qt::LeftButton, {}, start);
        const QPointF mid = QPointF(origin + start + QPoint(dx / 2, 0));
        QMouseEvent move(QEvent::MouseMove, tile->mapFromGlobal(mid), mid, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(tile, &move);
        if (dx < 0)
            QCOMPARE(row->offset(), dx / 2);
        else
            QCOMPARE(row->offset(), 0);
        const QPointF end = QPointF(origin + start + QPoint(dx, 0));
        QMouseEvent move2(QEvent::MouseMove, tile->mapFromGlobal(end), end, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(tile, &move2);
        QMouseEvent release(QEvent::MouseButtonRelease, tile->mapFromGlobal(end), end, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(tile, &release);

        QCOMPARE(decisions, asked ? 1 : 0);
        QCOMPARE(dismissed.count(), leaves ? 1 : 0);
        QCOMPARE(row->isVisible(), !leaves);
        QCOMPARE(row->offset(), 0);
    }

    void swipeOverAControlDoesNotClickIt()
    {
        auto *button = new QPushButton(QStringLiteral("Set as default"));
        button->setMinimumSize(400, 60);
        SwipeToDismiss row(button);
        row.resize(420, 60);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        row.setDecide([] { return false; });
        QSignalSpy clicked(button, &QPushButton::clicked);
        drag(button, QPoint(380, 30), QPoint(330, 30));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!button->isDown());
        QCOMPARE(row.offset(), 0);
    }

    void swipeWithKeyboardAndAccessibility()
    {
        auto *tile = new ListTile(QStringLiteral("New client"));
        tile->setSubtitle(QStringLiteral("Acme Corp signed up"));
        SwipeToDismiss row(tile);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        int decisions = 0;
        row.setDecide([&] {
            ++decisions;
            return false;
        });
        QVERIFY(row.focusPolicy() & Qt::TabFocus);
        row.setFocus();
        QTest::keyClick(&row, Qt::Key_Delete);
        QCOMPARE(decisions, 1);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&row);
        QCOMPARE(iface->role(), QAccessible::ListItem);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("New client, Acme Corp signed up"));
        QVERIFY(iface->actionInterface()->actionNames().contains(QStringLiteral("Delete")));
        iface->actionInterface()->doAction(QStringLiteral("Delete"));
        QCOMPARE(decisions, 2);
    }

    void listViewActivation()
    {
        QStandardItemModel model;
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
