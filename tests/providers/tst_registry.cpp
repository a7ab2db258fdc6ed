/*
 * Tests that the registry builds a holder on its first read and returns that same holder
 * afterwards. Invalidation puts a fresh holder in place and disposes the old one, which is deleted
 * only when deferred deletes run. Watchers follow the successor, ignore the discarded holder and
 * stop once their screen object is destroyed. Each test starts from a reset registry and a zeroed
 * creation count.
 */
#include "providers/provider_watch.h"
#include "providers/registry.h"
#include "providers/tab_index_provider.h"

#include <QPointer>
#include <QTest>

using namespace quorvane;

namespace {

class CounterHolder final : public StateNotifier<int>
{
public:
    void bump() { setState(state() + 1); }
};

// Counts factory calls; two reads in a row must leave it at 1.
int g_created = 0;

const Provider<CounterHolder> counterProvider{"counter", [](Registry &) {
                                                  ++g_created;
                                                  return std::make_unique<CounterHolder>();
                                              }};

void flushDeferredDeletes()
{
    // Invalidated holders wait for a deferred delete, and this runs it without an event loop, so a
    // QPointer to them becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Resetting here keeps holders and watchers from leaking between tests.
        Registry::reset();
        g_created = 0;
    }

    void createsOnFirstReadAndKeepsTheHolder()
    {
        QCOMPARE(Registry::instance().peek(counterProvider), nullptr);
        CounterHolder &first = Registry::instance().read(counterProvider);
        CounterHolder &again = Registry::instance().read(counterProvider);
        QCOMPARE(&first, &again);
        QCOMPARE(g_created, 1);
        QCOMPARE(Registry::instance().peek(counterProvider), &first);
    }

    void invalidateGivesAFreshHolderAndDeletesTheOldOneLater()
    {
        CounterHolder &old = Registry::instance().read(counterProvider);
        old.bump();
        QPointer<CounterHolder> oldPtr(&old);
        Registry::instance().invalidate(counterProvider);
        QVERIFY(oldPtr); // still alive until the event loop runs: its caller may be on the stack
        QVERIFY(oldPtr->isDisposed());
        QCOMPARE(Registry::instance().peek(counterProvider), nullptr);

        CounterHolder &fresh = Registry::instance().read(counterProvider);
        QVERIFY(&fresh != oldPtr.data());
        QCOMPARE(fresh.state(), 0);
        flushDeferredDeletes();
        QVERIFY(!oldPtr);
    }

    void watcherFollowsTheSuccessorAndIgnoresLateCompletions()
    {
        QObject screen;
        int notified = 0;
        // Expected counts: the bump gives 1, the invalidation 2, and the successor's bump 3.
        watch(counterProvider, &screen, [&] { ++notified; });
        CounterHolder *old = &Registry::instance().read(counterProvider);

        old->bump();
        QCOMPARE(notified, 1);

        Registry::instance().invalidate(counterProvider);
        QCOMPARE(notified, 2); // told about the replacement
        CounterHolder *successor = Registry::instance().peek(counterProvider);
        QVERIFY(successor);
        QVERIFY(successor != old);

        // A late completion in the discarded holder publishes nothing.
        old->bump();
        // The state stays 1 after the second bump, so the disposed holder's update changed
        // nothing.
        QCOMPARE(old->state(), 1);
        QCOMPARE(notified, 2);

        successor->bump();
        QCOMPARE(notified, 3);
        flushDeferredDeletes();
    }

    void watcherStopsWithItsScreen()
    {
        int notified = 0;
        {
            QObject screen;
            watch(counterProvider, &screen, [&] { ++notified; });
        }
        // The screen is gone by now, so neither this bump nor the invalidation reaches the
        // watcher.
        Registry::instance().read(counterProvider).bump();
        Registry::instance().invalidate(counterProvider);
        QCOMPARE(notified, 0);
        flushDeferredDeletes();
    }

    void valueCellsHoldTheirValue()
    {
        TabIndexCell &tab = Registry::instance().read(tabIndexProvider);
        QCOMPARE(tab.value(), 0);
        tab.set(3);
        // A second read returns the same cell, so the 3 set above is still there.
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 3);
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
