/*
 * Tests the app's overlays: message bars, modal dialogs and bottom sheets, each inside a 480 × 820
 * test window. Two fixtures build that window. Window puts one button on a screen widget, and Tabs
 * copies the app's layout: a navigator whose first screen ends in a bottom navigation bar. Each
 * overlay is opened from a widget nested inside the window. The tests then check which widget it
 * attaches to, its geometry, how screen readers see it, and the value its QCoro task yields for
 * each way of closing it. The drag helper sends mouse moves in global coordinates, so a target
 * that moves under the pointer still gets matching local positions.
 */
#include "components/bottom_nav_bar.h"
#include "components/bottom_sheet.h"
#include "components/dialog.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "navigation/navigator.h"
#include "theme/app_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvane;

namespace {

// A stand-in for the application window: 480 × 820 with a screen inside.
struct Window
{
    // Held by value, so it is destroyed with the struct and takes every child widget and overlay
    // with it.
    QWidget window;
    QWidget *screen;
    // The widget the overlays are opened from; it sits two levels below the window, so the tests
    // show that overlays find the top-level window themselves.
    QPushButton *below;

    Window()
    {
        window.setFixedSize(480, 820);
        auto *layout = new QVBoxLayout(&window);
        // No margins, so the screen fills the window edge to edge and the expected geometries can
        // use the window's own numbers.
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new QWidget;
        auto *inner = new QVBoxLayout(screen);
        below = new QPushButton(QStringLiteral("Underneath"));
        inner->addWidget(below);
        layout->addWidget(screen);
        // Shown and activated so that focus and key clicks reach widgets in this window; the
        // Escape and Tab tests depend on it.
        window.show();
        window.activateWindow();
    }
};

// The application's shape: a navigator whose first screen holds the tabs'
// content with the bottom navigation below it.
struct Tabs
{
    QWidget window;
    Navigator *navigator;
    QPushButton *tab;
    BottomNavBar *nav;

    Tabs()
        : navigator(new Navigator(&window))
        , tab(new QPushButton(QStringLiteral("In a tab")))
        , nav(new BottomNavBar)
    {
        window.setFixedSize(480, 820);
        // The window has no layout, so the navigator is sized by hand to cover all of it.
        navigator->setGeometry(0, 0, 480, 820);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(tab);
        column->addStretch(1);
        nav->addItem(QStringLiteral("Home"), QStringLiteral("home"), QStringLiteral("home"));
        column->addWidget(nav);
        // Pushed as the navigator's first screen, which is where the navigation bar is visible.
        navigator->push(content);
    }

    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void expectAboveNavigation(const QPointer<MessageBar> &bar)
    {
        QTRY_VERIFY(nav->isVisible());
        // The content's layout places the navigation at the bottom once it runs.
        QTRY_COMPARE(nav->mapTo(&window, QPoint(0, 0)).y(), 820 - nav->height());
        QVERIFY(bar);
        // The bar must be inset 16 px at each side (width 448) with its bottom 12 px above the
        // navigation's top; for example, a 64 px navigation and a 48 px bar give a top of 820 - 64
        // - 12 - 48 = 696.
        const int navTop = 820 - nav->height();
        QCOMPARE(bar->geometry(), QRect(16, navTop - 12 - bar->height(), 480 - 32, bar->height()));
    }
};

// The list is returned without a parent, and the caller hands it to a sheet as its content.
QListWidget *makeList(int rows)
{
    auto *list = new QListWidget;
    for (int i = 0; i < rows; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    return list;
}

// Moves the pointer over the screen (the target may move under it, as a
// sheet does while dragged); the mouse stays grabbed by the target.
void drag(QWidget *target, QPoint from, QPoint to, int steps = 10)
{
    // The origin is taken once, before the press, so the whole path is fixed on the screen even if
    // the target moves or resizes during the drag.
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        // Linear steps with integer division; from (200, 300) to (200, 20) in 28 steps moves the
        // pointer 10 px per event.
        const QPointF global = QPointF(origin + from + (to - from) * i / steps);
        // A move carries no button of its own but reports the left button as held, as a real drag
        // does.
        QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
    const QPointF global = QPointF(origin + to);
    // The release position is mapped through the target's current place, which may differ from
    // where the press landed.
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(target, &release);
}

} // namespace

class OverlaysTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Applies the dark theme once for every test, so the colours compared below are the same
    // values AppTheme::darkTheme() returns.
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void messageBarKinds_data()
    {
        // kind picks the factory used in messageBarKinds: 0 is success, 1 is failure, 2 is plain
        // text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("colour");
        const AppTheme t = AppTheme::darkTheme();
        QTest::newRow("success") << 0 << t.success;
        QTest::newRow("failure") << 1 << t.error;
        QTest::newRow("plain") << 2 << t.surface;
    }

    void messageBarKinds()
    {
        QFETCH(int, kind);
        QFETCH(QColor, colour);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // The bar is requested from the nested button but must end up as a child of the top-level
        // window.
        MessageBar *bar = kind == 0 ? MessageBar::showSuccess(w.below, QStringLiteral("Saved"))
                          : kind == 1 ? MessageBar::showFailure(w.below, QStringLiteral("Failed"))
                                      : MessageBar::showText(w.below, QStringLiteral("Copied"));
        QCOMPARE(bar->parentWidget(), &w.window);
        QCOMPARE(bar->background(), colour);
        // None of these calls passes a duration, so 4000 ms is the default.
        QCOMPARE(bar->duration(), std::chrono::milliseconds(4000));
        QVERIFY(bar->isVisible());
        // Floating above the bottom edge, inset at the sides.
        QCOMPARE(bar->geometry().left(), 16);
        // QRect::right() is left + width - 1, so 463 means the bar is 448 px wide: 480 minus 16 px
        // on each side.
        QCOMPARE(bar->geometry().right(), 480 - 16 - 1);
        // The bottom must fall within the last 40 px of the 820 px window.
        QVERIFY(bar->geometry().bottom() < 820);
        QVERIFY(bar->geometry().bottom() > 780);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(iface->role(), QAccessible::AlertMessage);
        QCOMPARE(iface->text(QAccessible::Name), bar->text());
    }

    void messageBarOneAtATimeAndTimesOut()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // QPointer is used because bars delete themselves; it becomes null once a bar is gone.
        QPointer<MessageBar> first = MessageBar::showText(w.below, QStringLiteral("One"));
        // Showing a second bar in the same window replaces the first; a 50 ms duration lets the
        // timeout be seen quickly.
        QPointer<MessageBar> second = MessageBar::showFailure(w.below, QStringLiteral("Two"), std::chrono::milliseconds(50));
        // QTRY polls the event loop, so the first bar's removal may happen after the call returns.
        QTRY_VERIFY(!first);
        QCOMPARE(MessageBar::current(&w.window), second.data());
        QTRY_VERIFY(!second); // gone after its duration
        QCOMPARE(MessageBar::current(&w.window), nullptr);
    }

    void messageBarSitsAboveBottomNavigation()
    {
        Window w;
        auto *nav = new BottomNavBar;
        nav->addItem(QStringLiteral("Home"), QStringLiteral("home"), QStringLiteral("home"));
        // The navigation goes into the window's own layout, below the screen, so it takes the
        // bottom of the window.
        w.window.layout()->addWidget(nav);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QTRY_VERIFY(nav->isVisible());
        MessageBar *bar = MessageBar::showText(w.below, QStringLiteral("Hello"));
        QVERIFY(bar->geometry().bottom() < nav->geometry().top());
    }

    // One place for every message: a bar from a tab and a bar from a screen
    // pushed above the tabs end up at the same spot above the navigation, also
    // when the navigation is laid out or uncovered after the bar appeared.
    void messageBarFromATabSitsAboveTheNavigation()
    {
        Tabs tabs;
        tabs.show();
        tabs.expectAboveNavigation(MessageBar::showText(tabs.tab, QStringLiteral("Hello")));
    }

    void messageBarShownBeforeTheWindowMovesAboveTheNavigation()
    {
        Tabs tabs;
        // The bar appears before the window is shown and laid out; it must move once the
        // navigation gets its final place.
        QPointer<MessageBar> bar = MessageBar::showText(tabs.tab, QStringLiteral("Hello"));
        tabs.show();
        tabs.expectAboveNavigation(bar);
    }

    void messageBarFromAPushedScreenMovesAboveTheNavigationOnBack()
    {
        Tabs tabs;
        tabs.show();
        auto *pushed = new QPushButton(QStringLiteral("Pushed"));
        tabs.navigator->push(pushed);
        // Pushing a screen covers the first screen, which hides the navigation bar.
        QTRY_VERIFY(!tabs.nav->isVisible());
        QPointer<MessageBar> bar = MessageBar::showText(pushed, QStringLiteral("Hello"));
        // No navigation under a pushed screen: the window's bottom edge.
        QCOMPARE(bar->geometry().bottom(), 820 - 12 - 1);
        // Popping uncovers the navigation, and the bar that is already shown must move up above
        // it.
        tabs.navigator->pop();
        tabs.expectAboveNavigation(bar);
    }

    void messageBarShowsAboveAnOpenSheet()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *sheet = new BottomSheet(w.below);
        sheet->setContent(new QLabel(QStringLiteral("Auto top-up")));
        // The task is kept and awaited only after the dismiss below.
        auto answer = sheet->open();
        MessageBar *bar = MessageBar::showFailure(w.below, QStringLiteral("Top-up amount must be at least $5"));
        const auto children = w.window.children();
        QVERIFY(children.indexOf(bar) > children.indexOf(sheet)); // later sibling: painted on top
        sheet->dismiss();
        // A sheet dismissed by code answers with an empty QVariant.
        QCOMPARE(QCoro::waitFor(answer), QVariant());
    }

    void dialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("answer");
        // Buttons answer with the value they were added with; every other way of closing yields an
        // empty QVariant.
        QTest::newRow("confirm button") << QStringLiteral("delete") << QVariant(true);
        QTest::newRow("cancel button") << QStringLiteral("cancel") << QVariant(false);
        QTest::newRow("escape") << QStringLiteral("escape") << QVariant();
        QTest::newRow("click outside") << QStringLiteral("outside") << QVariant();
        QTest::newRow("window goes away") << QStringLiteral("destroy") << QVariant();
    }

    void dialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(QVariant, answer);
        // Held in a unique_ptr so the "destroy" row can delete the window while the dialog is
        // still open.
        auto w = std::make_unique<Window>();
        QVERIFY(QTest::qWaitForWindowExposed(&w->window));
        auto *dialog = new Dialog(w->below);
        dialog->setTitle(QStringLiteral("Delete Card"));
        dialog->setText(QStringLiteral("Remove this card ending in 4242?"));
        auto *cancel = dialog->addAnswerButton(QStringLiteral("Cancel"), false);
        // The second argument is the value the dialog's task returns when this button is clicked.
        auto *del = dialog->addAnswerButton(QStringLiteral("Delete Card"), true, Dialog::ButtonKind::Destructive);
        QCOMPARE(dialog->parentWidget(), &w->window);
        auto task = dialog->open();
        QVERIFY(dialog->isVisible());
        // The dialog covers the whole window, so clicks outside its panel still land on it.
        QCOMPARE(dialog->geometry(), w->window.rect());
        QVERIFY(ModalOverlay::isOpenIn(&w->window));
        // The static_cast assumes the returned button is a TextButton; a destructive button takes
        // the theme's error colour.
        QCOMPARE(static_cast<TextButton *>(del)->color(), AppTheme::darkTheme().error);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(iface->role(), QAccessible::Dialog);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Delete Card"));

        if (how == QLatin1String("delete"))
            QTest::mouseClick(del, Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
        else
            w.reset();

        // waitFor runs the event loop until the task has a result.
        QCOMPARE(QCoro::waitFor(task), answer);
        // In the "destroy" row the window is gone, so there is nothing left to check.
        if (w)
            QVERIFY(!ModalOverlay::isOpenIn(&w->window));
    }

    void nonDismissibleDialogStays()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *dialog = new Dialog(w.below);
        dialog->setTitle(QStringLiteral("Update required"));
        dialog->setDismissible(false);
        // The answer here is the int 1, which the task hands back unchanged.
        auto *ok = dialog->addAnswerButton(QStringLiteral("Update"), 1, Dialog::ButtonKind::Main);
        auto task = dialog->open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        // Flushes any deferred close so the visibility check sees the result of Escape and the
        // outside click.
        QCoreApplication::processEvents();
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(task), QVariant(1));
    }

    void escapeDoesNotReachTheWindowShortcut()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        // A window-wide Escape shortcut, such as a back action, that the open dialog must keep
        // from firing.
        auto *back = new QShortcut(QKeySequence(Qt::Key_Escape), &w.window);
        QSignalSpy backs(back, &QShortcut::activated);
        auto *dialog = new Dialog(w.below);
        dialog->addAnswerButton(QStringLiteral("OK"), 1);
        auto task = dialog->open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(task), QVariant());
        // No activation shows the dialog consumed the key before it reached the shortcut.
        QCOMPARE(backs.count(), 0);
    }

    void dialogKeepsTabInside()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *dialog = new Dialog(w.below);
        dialog->setTitle(QStringLiteral("Edit Store Name"));
        auto *field = new TextField;
        field->setHint(QStringLiteral("Store name"));
        dialog->setContent(field);
        auto *cancel = dialog->addAnswerButton(QStringLiteral("Cancel"), false);
        // addButton gives a button that does not answer by itself; the connection below decides
        // what it does.
        auto *save = dialog->addButton(QStringLiteral("Save"));
        auto task = dialog->open();
        QTRY_VERIFY(field->hasEditorFocus()); // the first control takes the focus
        QList<QWidget *> seen;
        // Six Tab presses are more than the field and two buttons, so the focus chain must wrap at
        // least once.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget();
        }
        for (QWidget *f : std::as_const(seen))
            QVERIFY2(dialog->isAncestorOf(f), "focus stays in the dialog");
        QVERIFY(seen.contains(cancel));
        QVERIFY(seen.contains(save));
        QVERIFY(!seen.contains(w.below));

        // A caller-handled button: busy while saving, then closes with a value.
        QObject::connect(save, &ButtonBase::clicked, dialog, [dialog, save, field] {
            // The button is set busy before done closes the dialog with the field's text as its
            // answer.
            save->setBusy(true);
            dialog->done(field->text());
        });
        field->setText(QStringLiteral("My Store"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(task), QVariant(QStringLiteral("My Store")));
        QTRY_COMPARE(QApplication::focusWidget(), w.below); // focus goes back
    }

    void dialogGrowsWithItsContent()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *dialog = new Dialog(w.below);
        dialog->setTitle(QStringLiteral("Edit Store Name"));
        auto *field = new TextField;
        field->setValidator([](const QString &t) { return t.isEmpty() ? QStringLiteral("Required") : QString(); });
        dialog->setContent(field);
        dialog->addAnswerButton(QStringLiteral("Cancel"), false);
        auto task = dialog->open();
        const int before = dialog->panel()->height();
        // Validating the empty field fails and shows its error, which makes the field taller.
        QVERIFY(!field->validate());
        QTRY_VERIFY(dialog->panel()->height() > before);
        // The field's last pixel row must still lie inside the panel, so the panel grew to hold it
        // rather than clip it.
        QVERIFY(dialog->panel()->geometry().contains(field->mapTo(dialog, QPoint(0, field->height() - 1))));
        dialog->dismiss();
        QCOMPARE(QCoro::waitFor(task), QVariant());
    }

    void draggableSheetSizes_data()
    {
        QTest::addColumn<double>("initial");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        // Sizes are fractions of the window height: 0.6 gives qRound(0.6 * 820) = 492 px.
        QTest::newRow("notifications") << 0.6 << 0.3 << 0.85;
        QTest::newRow("currency") << 0.7 << 0.4 << 0.95;
    }

    void draggableSheetSizes()
    {
        QFETCH(double, initial);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *sheet = new BottomSheet(w.below);
        auto *list = makeList(100);
        sheet->setContent(list);
        sheet->setScrollArea(list);
        sheet->setDraggable(initial, minimum, maximum);
        auto task = sheet->open();
        QCOMPARE(sheet->panel()->height(), qRound(initial * 820));
        // Bottom 819 is the last pixel row of the 820 px window, so the panel is anchored to the
        // bottom edge.
        QCOMPARE(sheet->panel()->geometry().bottom(), 819);

        // Dragging the list up grows the sheet to its maximum, then scrolls the list.
        QWidget *vp = list->viewport();
        // A 280 px upward drag in 10 px steps; growing from 0.6 to 0.85 takes only 0.25 * 820 =
        // 205 px, so the rest of the drag can only scroll the list.
        drag(vp, QPoint(200, 300), QPoint(200, 20), 28);
        QCOMPARE(sheet->fraction(), maximum);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        const int scrolled = list->verticalScrollBar()->value();

        // Dragging down first scrolls the list back to its top, then shrinks the sheet.
        drag(vp, QPoint(200, 50), QPoint(200, 50 + scrolled + 40), 20);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QVERIFY(sheet->fraction() < maximum);
        QVERIFY(sheet->fraction() >= minimum);
        QVERIFY(sheet->isVisible());

        // The wheel resizes within the range but never closes it.
        for (int i = 0; i < 40; ++i) {
            QWheelEvent wheel(QPointF(200, 100), vp->mapToGlobal(QPointF(200, 100)), QPoint(), QPoint(0, 120), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &wheel);
        }
        QCOMPARE(sheet->fraction(), minimum);
        QVERIFY(sheet->isVisible());

        // Dragging below the minimum closes it.
        drag(vp, QPoint(200, 20), QPoint(200, 400), 20);
        QCOMPARE(QCoro::waitFor(task), QVariant());
    }

    void sheetDragFromHandleAndClicksStillWork()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *sheet = new BottomSheet(w.below);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *pick = new TextButton(QStringLiteral("USD"));
        layout->addWidget(pick);
        layout->addStretch();
        sheet->setContent(content);
        sheet->setDraggable(0.6, 0.3, 0.85);
        QObject::connect(pick, &TextButton::clicked, sheet, [sheet] { sheet->done(QStringLiteral("USD")); });
        auto task = sheet->open();
        // The handle strip drags the sheet.
        drag(sheet->panel(), QPoint(240, 10), QPoint(240, 60));
        QCOMPARE(sheet->panel()->height(), qRound(0.6 * 820) - 50);
        QVERIFY(sheet->isVisible());
        // A drag that starts on a control moves the sheet and does not click it.
        QSignalSpy picked(pick, &TextButton::clicked);
        // Dragging 50 px up from the button restores the 492 px height without clicking the
        // button.
        drag(pick, QPoint(10, 10), QPoint(10, -40));
        QCOMPARE(picked.count(), 0);
        QVERIFY(!pick->isDown());
        QCOMPARE(sheet->panel()->height(), qRound(0.6 * 820));
        // After the drags, a plain click still reaches the button, whose handler closes the sheet
        // with "USD".
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(task), QVariant(QStringLiteral("USD")));
    }

    void contentSizedSheet_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("closes");
        QTest::newRow("escape") << QStringLiteral("escape") << true;
        QTest::newRow("outside") << QStringLiteral("outside") << true;
        QTest::newRow("drag down far") << QStringLiteral("drag far") << true;
        QTest::newRow("drag down a little") << QStringLiteral("drag little") << false;
    }

    void contentSizedSheet()
    {
        QFETCH(QString, how);
        QFETCH(bool, closes);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *sheet = new BottomSheet(w.below);
        auto *content = new QWidget;
        content->setFixedHeight(300);
        sheet->setContent(content);
        auto task = sheet->open();
        // The panel is the content's fixed 300 px plus 28 px added by the sheet.
        QCOMPARE(sheet->panel()->height(), 300 + 28);
        QCOMPARE(QAccessible::queryAccessibleInterface(sheet)->role(), QAccessible::Dialog);
        if (how == QLatin1String("escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(240, 100));
        else if (how == QLatin1String("drag far"))
            drag(content, QPoint(100, 50), QPoint(100, 250));
        else
            drag(content, QPoint(100, 50), QPoint(100, 80));
        // Lets any deferred close or spring-back finish before the result is checked.
        QCoreApplication::processEvents();
        if (closes) {
            QCOMPARE(QCoro::waitFor(task), QVariant());
        } else {
            QVERIFY(sheet->isVisible());
            QCOMPARE(sheet->panel()->height(), 328);
            // Closing by code with 5 shows that the task still answers after a drag that did not
            // close the sheet.
            sheet->done(5);
            QCOMPARE(QCoro::waitFor(task), QVariant(5));
        }
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need, and then runs every private
// slot as a test.
QTEST_MAIN(OverlaysTest)
#include "tst_overlays.moc"
