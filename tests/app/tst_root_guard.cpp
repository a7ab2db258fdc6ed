// The root guard: an exception escaping an event handler must not end the process.
#include "app/application.h"

#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Counts each User event it receives and then throws from event(), so the same kind of failure can
// be delivered both synchronously and through the event loop.
class Throwing final : public QObject
{
public:
    int handled = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("escaped");
        }
        return QObject::event(event);
    }
};

} // namespace

class TestRootGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapingErrorsAreDiscarded()
    {
        Throwing target;
        QEvent direct(QEvent::User);
        // The direct delivery returns to the test instead of ending the process, and the throwing
        // handler is reported as not having handled the event.
        QVERIFY(!QCoreApplication::sendEvent(&target, &direct));
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QTimer::singleShot(0, [] { throw std::logic_error("from a timer"); });
        // The count reaches 2 only once the loop has dispatched the posted event; the direct send
        // above already gave the first.
        QTRY_COMPARE(target.handled, 2);
        QTest::qWait(10); // the event loop survives both
        QCOMPARE(target.handled, 2);
    }
};

int main(int argc, char **argv)
{
    quorvane::Application app(argc, argv);
    TestRootGuard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_root_guard.moc"
