/*
 * Exercises the stacked screen container: pushing, replacing, popping and clearing screens, back
 * requests from Escape and the mouse back button, the cross-fade transition, and finding the
 * navigator from a nested widget. The helpers build label pages named after their text and read
 * the stack's names in the order screens() gives them, so each comparison shows the whole stack.
 * Removed screens are watched through QPointer and checked with QTRY_VERIFY, so their deletion may
 * come after the call that removed them. A back request pops only when a screen lies below and the
 * top screen's allowsBack agrees.
 */
#include "navigation/navigator.h"
#include "navigation/screen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace quorvane;

namespace {

// A screen whose allowsBack answer the test switches through the public allow field, so back
// requests can be refused and then allowed.
class GuardedScreen final : public Screen
{
public:
    bool allowsBack() const override { return allow; }
    // False at first, so the first back request on this screen is refused.
    bool allow = false;
};

// The label has no parent; the tests hand it to the navigator and never delete it themselves.
QWidget *page(const QString &name)
{
    auto *w = new QLabel(name);
    w->setObjectName(name);
    return w;
}

// After pushing "a" then "b" this gives {"a", "b"}, so screens() lists the bottom screen first.
QStringList names(const Navigator &navigator)
{
    QStringList result;
    for (QWidget *w : navigator.screens())
        result << w->objectName();
    return result;
}

} // namespace

class TestNavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stackOperations()
    {
        Navigator navigator;
        navigator.resize(480, 820);
        // The navigator is shown so that isVisible on its top screen can become true; children of
        // a hidden window always report not visible.
        navigator.show();
        navigator.push(page(QStringLiteral("a")));
        navigator.push(page(QStringLiteral("b")));
        QCOMPARE(names(navigator), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(navigator.top()->objectName(), QStringLiteral("b"));
        QVERIFY(navigator.top()->isVisible());

        // A QPointer becomes null once its widget is destroyed, which lets the test see that the
        // replaced screen is deleted.
        QPointer<QWidget> b = navigator.top();
        navigator.replace(page(QStringLiteral("c")));
        QCOMPARE(names(navigator), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        // QTRY_VERIFY keeps the event loop running while it polls, so a deletion deferred past
        // replace() still passes.
        QTRY_VERIFY(!b); // replaced screens are deleted

        navigator.pop();
        QCOMPARE(names(navigator), QStringList{QStringLiteral("a")});
        // Popping a stack of one screen leaves it at depth 1 instead of emptying it.
        navigator.pop(); // the last screen stays
        QCOMPARE(navigator.depth(), 1);

        navigator.push(page(QStringLiteral("d")));
        // Watches the bottom screen "a" to show that pushAndRemoveAll destroys every earlier
        // screen, not only the top one, "d".
        QPointer<QWidget> a = navigator.screens().first();
        navigator.pushAndRemoveAll(page(QStringLiteral("e")));
        QCOMPARE(names(navigator), QStringList{QStringLiteral("e")});
        QTRY_VERIFY(!a);
    }

    void screensBelowKeepTheirState()
    {
        Navigator navigator;
        auto *below = page(QStringLiteral("below"));
        navigator.push(below);
        // The dynamic property stands in for user input; it survives only if popping "above"
        // uncovers the same widget object rather than a rebuilt one.
        below->setProperty("typed", QStringLiteral("kept"));
        navigator.push(page(QStringLiteral("above")));
        navigator.pop();
        QCOMPARE(navigator.top(), below);
        QCOMPARE(below->property("typed").toString(), QStringLiteral("kept"));
    }

    void backRequestRespectsTheTopScreen()
    {
        Navigator navigator;
        navigator.show();
        navigator.push(page(QStringLiteral("root")));
        // With a single screen maybePop returns false and pops nothing.
        QVERIFY(!navigator.maybePop()); // nothing below the only screen

        auto *guarded = new GuardedScreen;
        navigator.push(guarded);
        // Refused because allow is still false; the guarded screen stays on top.
        QVERIFY(!navigator.maybePop());
        QCOMPARE(navigator.top(), guarded);

        guarded->allow = true;
        // Escape sent to the navigator counts as a back request; now that allow is true, the depth
        // drops from 2 to 1.
        QTest::keyClick(&navigator, Qt::Key_Escape);
        QCOMPARE(navigator.depth(), 1);
    }

    void mouseBackButtonPops()
    {
        Navigator navigator;
        navigator.resize(200, 200);
        navigator.show();
        // Waits until the window is exposed so that the mouse event reaches a mapped widget.
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        navigator.push(page(QStringLiteral("root")));
        navigator.push(page(QStringLiteral("detail")));
        QTest::mouseClick(navigator.top(), Qt::BackButton);
        QCOMPARE(navigator.depth(), 1);
    }

    void crossFadeShowsTheNewScreenAtOnceAndCleansUp()
    {
        Navigator navigator;
        navigator.resize(200, 200);
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        navigator.push(page(QStringLiteral("register")));
        // The new screen is visible and on top at once; only the veil label covers it while the
        // fade runs.
        navigator.pushAndRemoveAll(page(QStringLiteral("home")), Navigator::Transition::CrossFade);
        QCOMPARE(navigator.top()->objectName(), QStringLiteral("home"));
        QVERIFY(navigator.top()->isVisible());
        // While fading, a picture of the old screen lies on top; afterwards only the screens remain.
        auto *veil = navigator.findChild<QLabel *>(QStringLiteral("crossFadeVeil"));
        QVERIFY(veil);
        QVERIFY(veil->isVisible());
        // Polls for up to QTRY_VERIFY's default five seconds until the veil is removed.
        QTRY_VERIFY(!navigator.findChild<QLabel *>(QStringLiteral("crossFadeVeil")));
    }

    void ofFindsTheEnclosingNavigator()
    {
        Navigator navigator;
        auto *screen = page(QStringLiteral("s"));
        navigator.push(screen);
        auto *inner = new QWidget(screen);
        // The lookup climbs from a widget nested inside a pushed screen up to the navigator; a
        // widget outside any navigator gives nullptr.
        QCOMPARE(Navigator::of(inner), &navigator);
        QWidget loose;
        QCOMPARE(Navigator::of(&loose), nullptr);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
