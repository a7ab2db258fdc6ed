/*
 * Checks how the components behave rather than how they look: accessible roles and names,
 * activation by keyboard, mouse and accessibility actions, busy and disabled states, text-field
 * borders and validation, digit filtering, slider snapping, chip focus and bottom-navigation
 * badges. initTestCase applies the dark theme before any widget exists, and the border checks
 * compare against that same theme's colours. Data functions build their widgets without parents
 * and the matching test function takes ownership of each one. Slots that send key or focus events
 * first show the widget and wait for exposure, and activate the window where focus must move.
 */
#include "components/app_bar.h"
#include "components/bottom_nav_bar.h"
#include "components/bottom_nav_item.h"
#include "components/card.h"
#include "components/choice_chip.h"
#include "components/choice_chip_group.h"
#include "components/circular_progress.h"
#include "components/digits_only_validator.h"
#include "components/divider.h"
#include "components/form_validator.h"
#include "components/icon_button.h"
#include "components/list_tile.h"
#include "components/main_button.h"
#include "components/slider.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "theme/app_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvane;

namespace {
// Returns the interface Qt's accessibility registry keeps for the widget; the registry owns it, so
// callers must not delete it.
QAccessibleInterface *accessible(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w);
}
} // namespace

class ControlsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Dark theme first, so the colour comparisons in textFieldBorders match the same theme's
    // values.
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    void accessibleRolesAndNames_data()
    {
        // Widgets are created here without a parent and stored as QWidget pointers;
        // accessibleRolesAndNames deletes each one.
        QTest::addColumn<QWidget *>("widget");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        auto *bar = new AppBar(QStringLiteral("Account"));
        auto *card = new Card;
        card->contentLayout()->addWidget(new QLabel(QStringLiteral("Wallet balance")));
        auto *tile = new ListTile(QStringLiteral("lock_outline"), QStringLiteral("Change password"));
        tile->setSubtitle(QStringLiteral("Last changed in May"));
        auto *clickable = new ListTile(QStringLiteral("description"), QStringLiteral("Terms"));
        clickable->setActs(true);
        auto *valued = new ListTile(QStringLiteral("store"), QStringLiteral("Store Name"), nullptr, ListTile::Density::compact);
        valued->setValueText(QStringLiteral("Ann's Shop"));
        QTest::newRow("main button") << static_cast<QWidget *>(new MainButton(QStringLiteral("Sign In"))) << int(QAccessible::Button) << QStringLiteral("Sign In");
        QTest::newRow("text button") << static_cast<QWidget *>(new TextButton(QStringLiteral("Forgot password?"))) << int(QAccessible::Button) << QStringLiteral("Forgot password?");
        // The icon button's name comes from its tool tip text, not its icon name.
        QTest::newRow("icon button: its tool tip") << static_cast<QWidget *>(new IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"))) << int(QAccessible::Button) << QStringLiteral("Refresh");
        QTest::newRow("switch") << static_cast<QWidget *>(new ToggleSwitch(QStringLiteral("Launch at login"))) << int(QAccessible::CheckBox) << QStringLiteral("Launch at login");
        QTest::newRow("chip") << static_cast<QWidget *>(new ChoiceChip(QStringLiteral("Billing"))) << int(QAccessible::RadioButton) << QStringLiteral("Billing");
        QTest::newRow("app bar: its title") << static_cast<QWidget *>(bar) << int(QAccessible::ToolBar) << QStringLiteral("Account");
        // The card has no text of its own, so its name comes from the heading label placed in its
        // content layout.
        QTest::newRow("card: its heading") << static_cast<QWidget *>(card) << int(QAccessible::Grouping) << QStringLiteral("Wallet balance");
        // A divider has no name: the expected text is an empty QString.
        QTest::newRow("divider") << static_cast<QWidget *>(new Divider) << int(QAccessible::Separator) << QString();
        // A plain tile joins title and subtitle with a comma and a space; once it acts, as in the
        // next row, it becomes a Button named by its title alone.
        QTest::newRow("list tile: its visible text") << static_cast<QWidget *>(tile) << int(QAccessible::Grouping) << QStringLiteral("Change password, Last changed in May");
        QTest::newRow("clickable tile") << static_cast<QWidget *>(clickable) << int(QAccessible::Button) << QStringLiteral("Terms");
        // A tile with a value reads as title, colon, value.
        QTest::newRow("tile with a value") << static_cast<QWidget *>(valued) << int(QAccessible::Grouping) << QStringLiteral("Store Name: Ann's Shop");
        // A spinner with no label of its own is still named Loading.
        QTest::newRow("progress") << static_cast<QWidget *>(new CircularProgress) << int(QAccessible::ProgressBar) << QStringLiteral("Loading");
    }

    void accessibleRolesAndNames()
    {
        QFETCH(QWidget *, widget);
        QFETCH(int, role);
        QFETCH(QString, name);
        // Takes ownership of the row's widget, so it is deleted when the row ends, even when a
        // check fails early.
        std::unique_ptr<QWidget> owner(widget);
        QAccessibleInterface *iface = accessible(widget);
        QVERIFY(iface);
        // Compared as int because the data column stores the role as int.
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    void buttonActivatesWithEnterAndIgnoresClicksWhileBusy()
    {
        MainButton button(QStringLiteral("Save"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &MainButton::clicked);
        button.setFocus();
        // Return, Space and a left click each emit clicked once, giving the 3 checked below.
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Space);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 3);

        // While busy, the accessible state reports busy and the same three inputs are ignored, so
        // the count stays at 3, while a CircularProgress child shows and spins.
        button.setBusy(true);
        QVERIFY(accessible(&button)->state().busy);
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 3);
        auto *spinner = button.findChild<CircularProgress *>();
        QVERIFY(spinner && spinner->isVisible());
        QVERIFY(spinner->isSpinning());

        // Leaving busy hides and stops the same spinner and restores clicking, so one more click
        // makes 4.
        button.setBusy(false);
        QVERIFY(!spinner->isVisible());
        QVERIFY(!spinner->isSpinning());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 4);
    }

    void mainButtonSize()
    {
        MainButton button(QStringLiteral("Sign In"));
        // QFontInfo reports the pixel size the font actually resolved to, so this checks the
        // applied 16 px rather than only the request.
        const QFontInfo info(button.font());
        QCOMPARE(info.pixelSize(), 16);
        QCOMPARE(button.font().weight(), QFont::DemiBold);
        const int textWidth = QFontMetrics(button.font()).horizontalAdvance(button.text());
        // The width hint is the text advance plus 48 px of padding in total; for example a 60 px
        // label gives 108.
        QCOMPARE(button.sizeHint().width(), textWidth + 48);
        // The height only has a floor of 32 + 16 = 48 px.
        QVERIFY(button.sizeHint().height() >= 32 + 16);
    }

    void textFieldBorders()
    {
        // Two fields, so focus can be moved off the first; the page must be exposed and active for
        // setFocus to take effect.
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *field = new TextField;
        field->setLabel(QStringLiteral("Email"));
        field->setValidator([](const QString &t) { return t.contains(u'@') ? QString() : QStringLiteral("Enter a valid email"); });
        auto *other = new TextField;
        layout->addWidget(field);
        layout->addWidget(other);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        // Colours come from the same dark theme applied in initTestCase.
        const AppTheme t = AppTheme::darkTheme();

        // At rest: 1 px 0xFF334155, label not floating.
        other->setFocus();
        // Waiting for the other field's focus means the checked field starts unfocused and empty.
        QTRY_VERIFY(other->hasEditorFocus());
        QCOMPARE(field->borderWidth(), 1);
        QCOMPARE(field->borderColor(), t.fieldBorder);
        QVERIFY(!field->isLabelFloating());

        // Focused: 2 px primary, label floats.
        field->setFocus();
        QTRY_VERIFY(field->hasEditorFocus());
        QCOMPARE(field->borderWidth(), 2);
        QCOMPARE(field->borderColor(), t.primary);
        QVERIFY(field->isLabelFloating());

        // Invalid: error colour and the message under the field.
        QTest::keyClicks(field->lineEdit(), QStringLiteral("nobody"));
        // Text without @ fails the validator; the error colour is checked only after focus leaves,
        // with the border back to 1 px.
        QVERIFY(!field->validate());
        other->setFocus();
        QTRY_VERIFY(!field->hasEditorFocus());
        QCOMPARE(field->borderWidth(), 1);
        QCOMPARE(field->borderColor(), t.error);
        // The message label is found by its object name among the field's children.
        auto *message = field->findChild<QLabel *>(QStringLiteral("textFieldMessage"));
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Enter a valid email"));
        // The error text also becomes the editor's accessible description, so assistive tools
        // announce it.
        QCOMPARE(accessible(field->lineEdit())->text(QAccessible::Description), QStringLiteral("Enter a valid email"));
        QVERIFY(field->isLabelFloating()); // it has text

        // Valid text followed by validate() clears the error: the message hides and the border
        // returns to the rest colour.
        field->setText(QStringLiteral("a@b.c"));
        QVERIFY(field->validate());
        QVERIFY(!message->isVisible());
        QCOMPARE(field->borderColor(), t.fieldBorder);
    }

    void textFieldAccessibleName_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("name");
        QTest::newRow("label") << QStringLiteral("Email") << QStringLiteral("you@example.com") << QStringLiteral("Email");
        // With an empty label the editor's accessible name falls back to the hint.
        QTest::newRow("hint when no label") << QString() << QStringLiteral("Store name") << QStringLiteral("Store name");
    }

    void textFieldAccessibleName()
    {
        QFETCH(QString, label);
        QFETCH(QString, hint);
        QFETCH(QString, name);
        TextField field;
        field.setLabel(label);
        field.setHint(hint);
        QAccessibleInterface *iface = accessible(field.lineEdit());
        // The name is checked on the inner line edit, not on the TextField wrapper.
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    void passwordAndPrefix()
    {
        TextField field;
        // Password mode maps onto the line edit's echo mode, and turning it off restores Normal.
        field.setPasswordMode(true);
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Password);
        field.setPasswordMode(false);
        QCOMPARE(field.lineEdit()->echoMode(), QLineEdit::Normal);
        field.setPrefix(QStringLiteral("$ "));
        field.setText(QStringLiteral("12"));
        QCOMPARE(field.text(), QStringLiteral("12")); // the prefix is not part of the text
        // The field is shown and exposed before Return is sent; one Return gives exactly one
        // submitted.
        QSignalSpy submitted(&field, &TextField::submitted);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QTest::keyClick(field.lineEdit(), Qt::Key_Return);
        QCOMPARE(submitted.count(), 1);
    }

    void digitsOnlyFilter_data()
    {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // A limit of 0 still keeps all three digits of 1a2b3, so 0 means no length limit; 6 cuts
        // 12345678 to 123456; with 4, the sign, space and dot are dropped and 1, 2, 5 fit under
        // it.
        QTest::newRow("letters dropped") << 0 << QStringLiteral("1a2b3") << QStringLiteral("123");
        QTest::newRow("limit") << 6 << QStringLiteral("12345678") << QStringLiteral("123456");
        QTest::newRow("signs and spaces") << 4 << QStringLiteral("-1 2.5") << QStringLiteral("125");
    }

    void digitsOnlyFilter()
    {
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        TextField field;
        // Installs the digits-only filter with the row's limit before the text is typed key by
        // key.
        field.setDigitsOnly(maxLength);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QTest::keyClicks(field.lineEdit(), typed);
        QCOMPARE(field.text(), result);
    }

    void digitsOnlyPaste()
    {
        // Calls the validator directly, as a paste would: every non-digit is stripped and the rest
        // cut to 6.
        DigitsOnlyValidator v(6);
        QString input = QStringLiteral("12 34-56 78");
        // The cursor starts at the end of the 11-character input; after validation it sits at 6,
        // the end of 123456.
        int pos = static_cast<int>(input.size());
        // A stripped and shortened result is returned as Acceptable rather than Invalid, so the
        // edit is kept.
        QCOMPARE(v.validate(input, pos), QValidator::Acceptable);
        QCOMPARE(input, QStringLiteral("123456"));
        QCOMPARE(pos, 6);
    }

    void digitsOnlyPasteIntoField()
    {
        TextField field;
        field.setDigitsOnly(6);
        // insert puts the whole string in at once, like a paste; the field keeps the first six
        // digits, 123456, and drops the 7.
        field.lineEdit()->insert(QStringLiteral("1a2b3c4d5e6f7g"));
        QCOMPARE(field.text(), QStringLiteral("123456"));
    }

    void multiLine()
    {
        TextField field(TextField::Kind::MultiLine);
        // A multi-line field has a text edit and no line edit, so lineEdit() is null here.
        QVERIFY(field.textEdit());
        QVERIFY(!field.lineEdit());
        field.setText(QStringLiteral("line one\nline two"));
        QCOMPARE(field.text(), QStringLiteral("line one\nline two"));
        QSignalSpy changed(&field, &TextField::textChanged);
        // One setText emits textChanged exactly once, even though the whole content is replaced.
        field.setText(QStringLiteral("x"));
        QCOMPARE(changed.count(), 1);
    }

    void formValidatorShowsEveryMessageAndFocusesFirst()
    {
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *email = new TextField;
        auto *password = new TextField;
        // Email fails only when empty and password when shorter than 6 characters; abc fails with
        // 3.
        email->setValidator([](const QString &t) { return t.isEmpty() ? QStringLiteral("Please enter your email") : QString(); });
        password->setValidator([](const QString &t) { return t.size() < 6 ? QStringLiteral("Password must be at least 6 characters") : QString(); });
        layout->addWidget(email);
        layout->addWidget(password);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        FormValidator form;
        form.addField(email);
        form.addField(password);
        password->setText(QStringLiteral("abc"));
        // Password holds focus before validating, so the check below shows focus moving to the
        // first failing field, email.
        password->setFocus();

        // validate checks every field rather than stopping at the first failure, so both messages
        // are set.
        QVERIFY(!form.validate());
        QCOMPARE(email->errorText(), QStringLiteral("Please enter your email"));
        QCOMPARE(password->errorText(), QStringLiteral("Password must be at least 6 characters"));
        QTRY_VERIFY(email->hasEditorFocus());

        // With both valid, validate returns true and clears both errors.
        email->setText(QStringLiteral("a@b.c"));
        password->setText(QStringLiteral("abcdef"));
        QVERIFY(form.validate());
        QVERIFY(!email->hasError());
        QVERIFY(!password->hasError());
    }

    void switchToggles()
    {
        ToggleSwitch sw(QStringLiteral("Enable auto top-up"));
        sw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sw));
        QSignalSpy toggled(&sw, &ToggleSwitch::toggled);
        // A click turns it on, Space off and Return on again; each toggle emits once, giving 3.
        QTest::mouseClick(&sw, Qt::LeftButton);
        QVERIFY(sw.isChecked());
        sw.setFocus();
        QTest::keyClick(&sw, Qt::Key_Space);
        QVERIFY(!sw.isChecked());
        QTest::keyClick(&sw, Qt::Key_Return);
        QVERIFY(sw.isChecked());
        QCOMPARE(toggled.count(), 3);
        // The final checked state is reported to accessibility too.
        QVERIFY(accessible(&sw)->state().checked);
    }

    void sliderSnapsToDivisions()
    {
        Slider slider;
        slider.setRange(10, 100, 9);
        // Snapping uses steps of (100 - 10) / 9 = 10: 47 lies nearest 50, and 500 is clamped to
        // the top, 100.
        slider.setRealValue(47);
        QCOMPARE(slider.realValue(), 50.0);
        slider.setRealValue(500);
        QCOMPARE(slider.realValue(), 100.0);
        // Given a 300 px width and its hinted height for the mouse positions used below.
        slider.resize(300, slider.sizeHint().height());
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        slider.setFocus();
        // Left moves one step down from 100 to 90; Home jumps to the minimum, 10.
        QTest::keyClick(&slider, Qt::Key_Left);
        QCOMPARE(slider.realValue(), 90.0);
        QTest::keyClick(&slider, Qt::Key_Home);
        QCOMPARE(slider.realValue(), 10.0);

        QSignalSpy changed(&slider, &Slider::realValueChanged);
        const int y = slider.height() - 20;
        QVERIFY(!slider.isShowingValueLabel());
        // A press 12 px from the right edge lands on the top stop, 100, and shows the value bubble
        // until the release.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 12, y));
        QVERIFY(slider.isShowingValueLabel());
        QCOMPARE(slider.realValue(), 100.0);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 12, y));
        QVERIFY(!slider.isShowingValueLabel());
        // Only at least one change is required, since the value went from 10 to 100.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(accessible(&slider)->role(), QAccessible::Slider);
    }

    void chipsSelectOne()
    {
        ChoiceChipGroup group({QStringLiteral("Billing"), QStringLiteral("Technical"), QStringLiteral("Sales")});
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));
        QSignalSpy changed(&group, &ChoiceChipGroup::selectionChanged);
        // The first click selects Technical; a second click on it keeps the selection and emits
        // nothing, so after Return picks Sales only two selectionChanged signals are counted.
        QTest::mouseClick(group.chip(1), Qt::LeftButton);
        QCOMPARE(group.selectedIndex(), 1);
        QTest::mouseClick(group.chip(1), Qt::LeftButton); // clicking the selected chip keeps it
        QCOMPARE(group.selectedIndex(), 1);
        QVERIFY(group.chip(1)->isChecked());
        group.chip(2)->setFocus();
        QTest::keyClick(group.chip(2), Qt::Key_Return);
        QCOMPARE(group.selectedIndex(), 2);
        QVERIFY(!group.chip(1)->isChecked());
        QCOMPARE(changed.count(), 2);
        QVERIFY(accessible(group.chip(2))->state().checked);

        // One Tab stop: the selected chip; the arrows move the focus and pick nothing.
        group.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&group));
        group.chip(2)->setFocus();
        // Only the selected chip takes Tab focus; the others take click focus only.
        QCOMPARE(group.chip(2)->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(group.chip(0)->focusPolicy(), Qt::ClickFocus);
        // Right from the last chip wraps to the first and moves the Tab stop with it, while the
        // selection stays at 2.
        QTest::keyClick(group.chip(2), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), group.chip(0));
        QCOMPARE(group.chip(0)->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(group.chip(2)->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(group.selectedIndex(), 2);
        // Space on the focused chip selects it.
        QTest::keyClick(group.chip(0), Qt::Key_Space);
        QCOMPARE(group.selectedIndex(), 0);
        // New options: none selected, the first chip is the stop.
        group.setOptions({QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(group.chip(0)->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(group.chip(1)->focusPolicy(), Qt::ClickFocus);
    }

    void bottomNavigation()
    {
        BottomNavBar nav;
        nav.addItem(QStringLiteral("Home"), QStringLiteral("home_outlined"), QStringLiteral("home"));
        nav.addItem(QStringLiteral("Support"), QStringLiteral("support_agent"), QStringLiteral("support_agent"));
        nav.resize(480, 64);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        // The first item added is current before any input.
        QCOMPARE(nav.currentIndex(), 0);
        QSignalSpy changed(&nav, &BottomNavBar::currentChanged);
        // Clicking item 1 changes the current item once; Return on the focused item 0 then
        // switches back.
        QTest::mouseClick(nav.item(1), Qt::LeftButton);
        QCOMPARE(nav.currentIndex(), 1);
        QCOMPARE(changed.count(), 1);
        nav.item(0)->setFocus();
        QTest::keyClick(nav.item(0), Qt::Key_Return);
        QCOMPARE(nav.currentIndex(), 0);

        // The badge shows the count as given, 120 in full, and 0 clears it to an empty string.
        nav.setBadgeCount(1, 3);
        QCOMPARE(nav.item(1)->badgeText(), QStringLiteral("3"));
        nav.setBadgeCount(1, 120);
        QCOMPARE(nav.item(1)->badgeText(), QStringLiteral("120"));
        nav.setBadgeCount(1, 0);
        QCOMPARE(nav.item(1)->badgeText(), QString());

        // The bar is a page tab list and each item a page tab whose selected state follows the
        // current index.
        QCOMPARE(accessible(&nav)->role(), QAccessible::PageTabList);
        QAccessibleInterface *tab = accessible(nav.item(0));
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), QStringLiteral("Home"));
        QVERIFY(tab->state().selected);
        QVERIFY(!accessible(nav.item(1))->state().selected);
    }

    void appBarBack()
    {
        AppBar bar(QStringLiteral("Change Password"));
        // The back button stays hidden until setBackButtonVisible(true); isVisibleTo works before
        // the bar is shown.
        QVERIFY(!bar.backButton()->isVisibleTo(&bar));
        bar.setBackButtonVisible(true);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QSignalSpy back(&bar, &AppBar::backRequested);
        // Clicking it emits backRequested once, and its accessible name is Back.
        QTest::mouseClick(bar.backButton(), Qt::LeftButton);
        QCOMPARE(back.count(), 1);
        QCOMPARE(accessible(bar.backButton())->text(QAccessible::Name), QStringLiteral("Back"));
    }

    // A tile that acts answers a click, Enter and the press action, but not
    // while busy or disabled. A regular tile always takes the focus (a screen
    // reader reads it); a compact one only when it acts.
    void clickableTile_data()
    {
        // Densities pass through the data table as int and are cast back in clickableTile.
        QTest::addColumn<int>("density");
        QTest::newRow("regular") << int(ListTile::Density::regular);
        QTest::newRow("compact") << int(ListTile::Density::compact);
    }

    void clickableTile()
    {
        QFETCH(int, density);
        const auto kind = static_cast<ListTile::Density>(density);
        ListTile tile(QStringLiteral("policy"), QStringLiteral("Privacy Policy"), nullptr, kind);
        // Before setActs only a regular tile accepts Tab focus; after it, both densities do.
        QCOMPARE(bool(tile.focusPolicy() & Qt::TabFocus), kind == ListTile::Density::regular);
        tile.setActs(true);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QSignalSpy activated(&tile, &ListTile::activated);
        QTest::mouseClick(&tile, Qt::LeftButton);
        tile.setFocus();
        // Together with the click above and the press action below, Enter makes 3 activations.
        QTest::keyClick(&tile, Qt::Key_Enter);
        accessible(&tile)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(activated.count(), 3);
        QVERIFY(tile.focusPolicy() & Qt::TabFocus);
        // Busy ignores Space and clicks and shows the rowBusy child; disabled then ignores clicks
        // too.
        tile.setBusy(true);
        QTest::keyClick(&tile, Qt::Key_Space);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(activated.count(), 3);
        QVERIFY(tile.findChild<QWidget *>(QStringLiteral("rowBusy"))->isVisible());
        tile.setBusy(false);
        tile.setEnabled(false);
        QTest::mouseClick(&tile, Qt::LeftButton);
        QCOMPARE(activated.count(), 3);
    }

    void tabOrderFollowsLayout()
    {
        // Tab order follows the order the widgets were added to the layout: field, button, link.
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *field = new TextField;
        auto *button = new MainButton(QStringLiteral("Sign In"));
        auto *link = new TextButton(QStringLiteral("Create account"));
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addWidget(link);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        field->setFocus();
        // Focus sits in the field's inner editor, so keys are sent to QApplication::focusWidget()
        // rather than to the field.
        QTRY_VERIFY(field->hasEditorFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), link);
    }
};

// Runs every slot of ControlsTest under a QApplication; data-driven slots run once per row.
QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
