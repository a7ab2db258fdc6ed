// The auto top-up sheet on its own: what it opens with, what "Save" returns,
// what the fields let in, and that dismissing returns nothing.
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "screens/account/auto_topup_sheet.h"
#include "support/test_helpers.h"
#include "theme/app_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The setting as the account record reads it from the backend's part.
AutoTopupSetting parse(const QByteArray &text)
{
    // Goes through nlohmann::json::parse and then AutoTopupSetting::fromJson, so each test starts
    // from the same reading the account record uses; malformed JSON throws from json::parse before
    // any sheet exists.
    return AutoTopupSetting::fromJson(nlohmann::json::parse(text.toStdString()));
}

// Clears the field the way a user would (select all, then Backspace) and types the new text one
// key at a time, so the field's input filtering sees every keystroke; an empty text leaves the
// field blank.
void retype(TextField *field, const QString &text)
{
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
}

} // namespace

class TestAutoTopupSheet : public QObject
{
    Q_OBJECT

private:
    // A fresh window is made for each data row in init() and destroyed in cleanup(); sheets are
    // its children, so resetting it also deletes them.
    std::unique_ptr<QWidget> m_window;

    // Waits for the window to become active so that key clicks and focus checks reach the sheet
    // rather than another window.
    void showWindow()
    {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // The sheet is parented to the window and placed in its lower part (y 300, 480 by 520) before
    // showing; the caller does not own it.
    AutoTopupSheet *sheetFor(const QByteArray &autoTopup)
    {
        auto *sheet = new AutoTopupSheet(parse(autoTopup), m_window.get());
        sheet->setGeometry(0, 300, 480, 520);
        showWindow();
        return sheet;
    }

private Q_SLOTS:
    // Applied once for all tests; save() compares the error bar's background against
    // darkTheme().error, so both must use this same theme.
    void initTestCase() { AppTheme::darkTheme().applyTo(*qApp); }

    // A new window per row keeps sheets and message bars from an earlier row out of later checks.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setFixedSize(480, 820);
    }

    void cleanup() { m_window.reset(); }

    // Whole dollars are shown rounded: 12.5 shows "13" and 40.2 shows "40". A non-boolean
    // "enabled" (1) counts as off, amounts given as text fall back to the 50 and 100 defaults, and
    // -0.2 shows as "0", not "-0".
    void opens_data()
    {
        QTest::addColumn<QByteArray>("autoTopup");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("amount");
        QTest::newRow("nothing stored") << QByteArray("{}") << false << "50" << "100";
        QTest::newRow("stored values, whole dollars shown")
            << QByteArray(R"({"enabled":true,"minimum_balance":12.5,"topup_amount":40.2})") << true << "13" << "40";
        QTest::newRow("1 is not on") << QByteArray(R"({"enabled":1,"minimum_balance":0})") << false << "0" << "100";
        QTest::newRow("amounts as text read as absent")
            << QByteArray(R"({"enabled":true,"minimum_balance":"20","topup_amount":"30"})") << true << "50" << "100";
        QTest::newRow("no minus zero") << QByteArray(R"({"minimum_balance":-0.2})") << false << "0" << "100";
    }

    void opens()
    {
        QFETCH(QByteArray, autoTopup);
        QFETCH(bool, on);
        QFETCH(QString, threshold);
        QFETCH(QString, amount);
        AutoTopupSheet *sheet = sheetFor(autoTopup);
        QCOMPARE(sheet->enabledSwitch()->isChecked(), on);
        QCOMPARE(sheet->thresholdField()->text(), threshold);
        QCOMPARE(sheet->amountField()->text(), amount);
        // The fields are enabled only while the switch is on.
        QCOMPARE(sheet->thresholdField()->isEnabled(), on);
        QCOMPARE(sheet->amountField()->isEnabled(), on);

        // Switching redraws the fields, which keep their text.
        QTest::keyClick(sheet->enabledSwitch(), Qt::Key_Space);
        // Space toggles the switch; the fields' enabled state follows it, but their text must not
        // be reset.
        QCOMPARE(sheet->amountField()->isEnabled(), !on);
        QCOMPARE(sheet->amountField()->text(), amount);
    }

    // Results are in cents. "=" skips retyping a field, and wrongField holds the objectName of the
    // field expected to show the not-an-amount error. For example, untouched fields on the stored
    // row give 1250 and 4020 even though the fields show "13" and "40", and typing "13" back keeps
    // 1250. The $5 minimum refuses 4.99 and accepts 5. A stored 4.5 shows "5" but is still
    // refused. While off, no field is checked.
    void save_data()
    {
        QTest::addColumn<QByteArray>("autoTopup");
        QTest::addColumn<bool>("flip");
        QTest::addColumn<QString>("threshold"); // "=" leaves the field untouched
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("topup");
        QTest::addColumn<QString>("wrongField"); // the field that says it holds no amount
        const QByteArray stored = R"({"enabled":true,"minimum_balance":12.5,"topup_amount":40.2})";
        QTest::newRow("untouched fields keep the stored money") << stored << false << "=" << "=" << true << true << qint64(1250) << qint64(4020) << "";
        QTest::newRow("flip off keeps the stored money") << stored << true << "=" << "=" << true << false << qint64(1250) << qint64(4020) << "";
        QTest::newRow("typed back to the shown text keeps it") << stored << false << "13" << "40" << true << true << qint64(1250) << qint64(4020) << "";
        QTest::newRow("typed values") << stored << false << "20" << "75" << true << true << qint64(2000) << qint64(7500) << "";
        QTest::newRow("typed dollars and cents") << stored << false << "20.5" << "75.25" << true << true << qint64(2050) << qint64(7525) << "";
        QTest::newRow("nothing stored, switched on") << QByteArray("{}") << true << "=" << "=" << true << true << qint64(5000) << qint64(10000) << "";
        QTest::newRow("amount 4 is refused") << stored << false << "=" << "4" << false << false << qint64(0) << qint64(0) << "";
        QTest::newRow("amount 4.99 is refused") << stored << false << "=" << "4.99" << false << false << qint64(0) << qint64(0) << "";
        QTest::newRow("amount 5 is accepted") << stored << false << "=" << "5" << true << true << qint64(1250) << qint64(500) << "";
        QTest::newRow("empty amount while on is refused") << stored << false << "=" << "" << false << false << qint64(0) << qint64(0) << "";
        QTest::newRow("threshold 0 is accepted") << stored << false << "0" << "=" << true << true << qint64(0) << qint64(4020) << "";
        QTest::newRow("while off nothing is checked") << QByteArray(R"({"enabled":true})") << true << "" << "" << true << false << qint64(0) << qint64(0) << "";
        QTest::newRow("stored 4.5 shows 5 but is still too small")
            << QByteArray(R"({"enabled":true,"topup_amount":4.5})") << false << "=" << "=" << false << false << qint64(0) << qint64(0) << "";
        QTest::newRow("three decimals in the amount are no amount") << stored << false << "=" << "12.345" << false << false << qint64(0) << qint64(0) << "amountField";
        QTest::newRow("three decimals in the threshold are no amount") << stored << false << "12.345" << "=" << false << false << qint64(0) << qint64(0) << "thresholdField";
        QTest::newRow("a lone point is no amount") << stored << false << "=" << "." << false << false << qint64(0) << qint64(0) << "amountField";
        QTest::newRow("while off a wrong amount is not checked") << stored << true << "=" << "12.345" << true << false << qint64(1250) << qint64(0) << "";
    }

    void save()
    {
        QFETCH(QByteArray, autoTopup);
        QFETCH(bool, flip);
        QFETCH(QString, threshold);
        QFETCH(QString, amount);
        QFETCH(bool, accepted);
        QFETCH(bool, enabled);
        QFETCH(qint64, minimum);
        QFETCH(qint64, topup);
        QFETCH(QString, wrongField);
        AutoTopupSheet *sheet = sheetFor(autoTopup);
        // Edit while the fields are live, then set the switch.
        const bool startedOn = sheet->enabledSwitch()->isChecked();
        // The fields are disabled while off and cannot take typing, so the switch goes on before
        // any edit.
        if (!startedOn)
            QTest::keyClick(sheet->enabledSwitch(), Qt::Key_Space);
        if (threshold != u"=")
            retype(sheet->thresholdField(), threshold);
        if (amount != u"=")
            retype(sheet->amountField(), amount);
        // Sets the final state to flip != startedOn. Started on with flip true: one click turns it
        // off. Started off: it was switched on above, so flip false clicks it back off and flip
        // true leaves it on.
        if (flip == startedOn)
            QTest::keyClick(sheet->enabledSwitch(), Qt::Key_Space);
        QCOMPARE(sheet->enabledSwitch()->isChecked(), flip != startedOn);

        // The spy is made just before the click, so only this Save is counted.
        QSignalSpy saved(sheet, &AutoTopupSheet::saved);
        QTest::mouseClick(sheet->findChild<MainButton *>(QStringLiteral("autoTopupSave")), Qt::LeftButton);
        QCOMPARE(saved.count(), accepted ? 1 : 0);
        // Both fields are checked in every row: the named field must carry the message, and the
        // other must carry none.
        for (TextField *field : {sheet->thresholdField(), sheet->amountField()}) {
            // Said under the field and to screen readers, as the field's description.
            const QString expected = field->objectName() == wrongField ? AutoTopupSheet::notAnAmountMessage() : QString();
            QCOMPARE(field->errorText(), expected);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(field->editor());
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Description), expected);
        }
        // A malformed amount is reported on the field itself, with no message bar, and focus moves
        // into that field's editor.
        if (!wrongField.isEmpty()) {
            QVERIFY(!MessageBar::current(m_window.get()));
            if (wrongField == u"amountField" && amount == u"12.345") {
                // Written under QUORVANE_TEST_OUTPUT, or the system temp directory when that is
                // unset; mkpath creates the account subdirectory if it is missing.
                const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/account");
                QDir().mkpath(dir);
                // Pending layout requests are flushed so the grab shows the error text laid out
                // under the field.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QVERIFY(sheet->grab().save(dir + QStringLiteral("/auto_topup_sheet_not_cents.png")));
            }
            QCOMPARE(QApplication::focusWidget(), sheet->findChild<TextField *>(wrongField)->editor());
            return;
        }
        // Any other refusal here is the $5 minimum, reported in a message bar with the theme's
        // error background.
        if (!accepted) {
            QVERIFY(MessageBar::current(m_window.get()));
            QCOMPARE(MessageBar::current(m_window.get())->text(), QStringLiteral("Top-up amount must be at least $5"));
            QCOMPARE(MessageBar::current(m_window.get())->background(), AppTheme::darkTheme().error);
            return;
        }
        // The saved signal's first argument carries the AutoTopupChoice as a QVariant.
        const auto choice = saved.first().first().value<AutoTopupChoice>();
        QCOMPARE(choice.enabled, enabled);
        QCOMPARE(choice.minimumBalanceCents, minimum);
        QCOMPARE(choice.topupAmountCents, topup);
    }

    // Each row types start, then pastes pasted through the clipboard, then types typed. A paste is
    // refused whole when invalid ("1,000" leaves "40", and eight digits leave ""), while typed
    // keys are filtered one by one ("a-5" keeps only the 5). Three decimals pass this filter and
    // are refused only on save.
    void onlyAmountEditsGetIn_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("pasted dollars and cents") << "" << "12.50" << "" << "12.50";
        QTest::newRow("pasted separators are refused, not stripped") << "40" << "1,000" << "" << "40";
        QTest::newRow("pasted digits") << "" << "250" << "" << "250";
        QTest::newRow("pasted past the cap") << "" << "12345678" << "" << "";
        QTest::newRow("typed letter and minus") << "4" << "" << "a-5" << "45";
        QTest::newRow("typed point stays") << "12" << "" << ".345" << "12.345";
        QTest::newRow("a second point is refused") << "1.2" << "" << ".3" << "1.23";
        QTest::newRow("typing stops at seven digits") << "" << "" << "123456789" << "1234567";
    }

    void onlyAmountEditsGetIn()
    {
        QFETCH(QString, start);
        QFETCH(QString, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        // The stored setting is on so that the amount field is enabled and takes input.
        AutoTopupSheet *sheet = sheetFor(R"({"enabled":true})");
        QLineEdit *edit = sheet->amountField()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, start);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            // Confirms the clipboard really holds the text, so a failure here points at the
            // clipboard rather than at the field's filter.
            QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
            QTest::keySequence(edit, QKeySequence::Paste);
        }
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), result);
    }

    // ask() returns a coroutine task that resolves when the sheet closes: the choice on Save, or
    // an empty optional on dismissal.
    void askReturnsTheChoiceOrNothing()
    {
        showWindow();
        QCoro::Task<std::optional<AutoTopupChoice>> saving = AutoTopupSheet::ask(m_window.get(), parse(R"({"enabled":true,"minimum_balance":10,"topup_amount":20})"));
        // ask() parents the sheet to the given window, so it can be found there while the task is
        // pending.
        auto *sheet = m_window->findChild<AutoTopupSheet *>();
        QVERIFY(sheet);
        // Tab walks the switch, both fields and "Save".
        sheet->enabledSwitch()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sheet->thresholdField()->editor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), sheet->amountField()->editor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("autoTopupSave"));
        // Return on the focused Save button completes the task; the stored 10 and 20 dollars come
        // back as 1000 and 2000 cents.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const std::optional<AutoTopupChoice> choice = testing::await(std::move(saving));
        QVERIFY(choice);
        QCOMPARE(*choice, (AutoTopupChoice{true, 1000, 2000}));

        QCoro::Task<std::optional<AutoTopupChoice>> dismissing = AutoTopupSheet::ask(m_window.get(), parse("{}"));
        QVERIFY(m_window->findChild<AutoTopupSheet *>());
        // Escape dismisses the sheet, and the task must then resolve to no choice at all.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(testing::await(std::move(dismissing)), std::optional<AutoTopupChoice>());
    }
};

// QTEST_MAIN creates the QApplication that the widgets, clipboard and accessibility queries need.
QTEST_MAIN(TestAutoTopupSheet)
#include "tst_auto_topup_sheet.moc"
