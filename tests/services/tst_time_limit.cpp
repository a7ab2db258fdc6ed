// Waiting for a platform call at most so long: the call's own outcome when it
// comes in time, TimeoutError when it does not, and a late outcome dropped.
#include <QTest>
#include <QTimer>

// After the Qt headers: moc cannot parse <coroutine> before them.
#include "fakes/fake_gate.h"
#include "services/time_limit.h"
#include "support/test_helpers.h"

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

struct Call
{
    FakeGate gate;
    bool fails = false;
    bool finished = false;
};

// A call that answers 42 (or fails) once its gate lets it.
QCoro::Task<int> heldCall(std::shared_ptr<Call> call)
{
    co_await call->gate.wait();
    call->finished = true;
    if (call->fails)
        throw std::runtime_error("refused");
    co_return 42;
}

} // namespace

class TestTimeLimit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("answered at once") << false << false << QStringLiteral("42");
        QTest::newRow("failed at once") << false << true << QStringLiteral("other");
        QTest::newRow("no answer") << true << false << QStringLiteral("timeout");
        QTest::newRow("no failure either") << true << true << QStringLiteral("timeout");
    }

    void outcomes()
    {
        QFETCH(bool, held);
        QFETCH(bool, fails);
        QFETCH(QString, outcome);
        auto call = std::make_shared<Call>();
        call->fails = fails;
        if (held)
            call->gate.close();
        QString seen;
        try {
            seen = QString::number(
                await(withinTimeLimit(heldCall(call), std::chrono::milliseconds(30), QStringLiteral("no answer"))));
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            seen = failureKind(failure);
            if (raised<TimeoutError>(failure)) {
                try {
                    std::rethrow_exception(failure);
                } catch (const TimeoutError &error) {
                    QCOMPARE(error.message(), QStringLiteral("no answer"));
                }
            }
        }
        QCOMPARE(seen, outcome);
        QCOMPARE(call->finished, !held);
        // The call itself is not cancelled: it still ends, and nothing hears of it.
        call->gate.open();
        QVERIFY(call->finished);
    }

    // An answer that comes after a while but within the limit is the answer.
    void answerWithinTheLimit()
    {
        auto call = std::make_shared<Call>();
        call->gate.close();
        QTimer::singleShot(0, [call] { call->gate.open(); });
        QCOMPARE(await(withinTimeLimit(heldCall(call), std::chrono::minutes(1), QString())), 42);
    }
};

QTEST_GUILESS_MAIN(TestTimeLimit)
#include "tst_time_limit.moc"
