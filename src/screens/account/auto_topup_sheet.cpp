/*
 * Lets the reseller edit auto top-up inside a bottom sheet: ask() opens a BottomSheet holding a
 * new AutoTopupSheet, waits for it, and returns the saved choice or nothing. The form opens from
 * the stored setting, shown as whole dollars, and remembers both the opened text and the opened
 * cents. updateFields() enables the two fields with the switch and flags text that is not an
 * amount. save() checks the fields and the minimum amount, then emits saved, which closes the
 * sheet with the choice as its answer.
 */
#include "screens/account/auto_topup_sheet.h"

#include "components/bottom_sheet.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/offline_guard.h"
#include "components/text_field.h"
#include "components/toggle_switch.h"
#include "models/account.h"
#include "models/money.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The validator is parented to the field, so it is destroyed with it.
TextField *moneyField(const QString &objectName, const QString &accessibleName, const QString &value,
                       QWidget *parent)
{
    auto *field = new TextField(parent);
    field->setObjectName(objectName);
    field->setPrefix(QStringLiteral("$ "));
    // Only digits and points get in, at most seven digits of dollars; an edit
    // with anything else is turned away whole ("1,000" must not become 1000).
    // Too many decimals do get in, and the field says what it wants.
    field->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}(\\.[0-9]*)?").arg(AutoTopupSheet::maxDigits)), field));
    // The validator puts no limit on decimals, so this cap bounds the whole text: seven dollar
    // digits, the point and up to eight decimals.
    field->setMaxLength(16);
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setText(value);
    field->editor()->setAccessibleName(accessibleName);
    return field;
}

} // namespace

AutoTopupSheet::AutoTopupSheet(const AutoTopupSetting &stored, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("autoTopupSheet"));
    const AppTheme theme = AppTheme::darkTheme();
    // A missing stored value falls back to 5000 cents for the threshold and 10000 for the amount,
    // so neither field opens empty.
    m_openedThreshold = stored.minimumBalanceCents.value_or(5000);
    m_openedAmount = stored.topupAmountCents.value_or(10000);
    // The opened text is kept beside the opened cents: while a field still shows it, valueOf
    // returns the stored cents instead of reparsing the dollar text, so a stored 5050 shown in
    // whole dollars stays 5050 when saved untouched.
    m_openedThresholdText = wholeDollars(m_openedThreshold);
    m_openedAmountText = wholeDollars(m_openedAmount);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 4, 24, 24);
    column->setSpacing(0);
    column->addWidget(wrappedLabel(QStringLiteral("Auto Top-up"), TextStyle{20, QFont::Bold, theme.onColor}, this,
                                   QStringLiteral("autoTopupTitle")));
    column->addSpacing(8);
    column->addWidget(
        wrappedLabel(QStringLiteral("When your wallet drops below the threshold, we charge your default card."),
                     TextStyle{14, QFont::Normal, theme.textSecondary}, this, QStringLiteral("autoTopupText")));
    column->addSpacing(20);

    auto *switchRow = new QHBoxLayout;
    QLabel *switchLabel = wrappedLabel(QStringLiteral("Enable auto top-up"),
                                       TextStyle{16, QFont::Medium, theme.onColor}, this,
                                       QStringLiteral("autoTopupSwitchLabel"));
    switchRow->addWidget(switchLabel, 1);
    m_switch = new ToggleSwitch(QStringLiteral("Enable auto top-up"), this);
    m_switch->setObjectName(QStringLiteral("autoTopupSwitch"));
    m_switch->setCheckable(true);
    m_switch->setChecked(stored.enabled);
    // The buddy links the label to the switch, so the label's mnemonic moves focus to the switch.
    switchLabel->setBuddy(m_switch);
    switchRow->addWidget(m_switch, 0, Qt::AlignVCenter);
    column->addLayout(switchRow);
    column->addSpacing(20);

    const QString thresholdLabel = QStringLiteral("Top up when balance falls below");
    column->addWidget(wrappedLabel(thresholdLabel, TextStyle{14, QFont::Normal, theme.textSecondary}, this,
                                   QStringLiteral("thresholdLabel")));
    column->addSpacing(8);
    m_threshold = moneyField(QStringLiteral("thresholdField"), thresholdLabel, m_openedThresholdText, this);
    column->addWidget(m_threshold);
    column->addSpacing(16);

    const QString amountLabel = QStringLiteral("Top-up amount");
    column->addWidget(wrappedLabel(amountLabel, TextStyle{14, QFont::Normal, theme.textSecondary}, this,
                                   QStringLiteral("amountLabel")));
    column->addSpacing(8);
    m_amount = moneyField(QStringLiteral("amountField"), amountLabel, m_openedAmountText, this);
    column->addWidget(m_amount);
    column->addSpacing(24);

    m_save = new MainButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("autoTopupSave"));
    m_save->setFixedHeight(50);
    column->addWidget(m_save);

    connect(m_switch, &ToggleSwitch::toggled, this, &AutoTopupSheet::updateFields);
    for (TextField *field : {m_threshold, m_amount})
        connect(field, &TextField::textChanged, this, &AutoTopupSheet::updateFields);
    connect(m_save, &MainButton::clicked, this, &AutoTopupSheet::save);
    OfflineGuard::guard(m_save);
    // Enter in either field saves as well; save() rechecks the button's enabled state, so this
    // path obeys the same offline guard.
    connect(m_threshold, &TextField::submitted, this, &AutoTopupSheet::save);
    connect(m_amount, &TextField::submitted, this, &AutoTopupSheet::save);
    // Tab order runs through the inner editors, because those, not the TextField wrappers, take
    // focus.
    setTabOrder(m_switch, m_threshold->editor());
    setTabOrder(m_threshold->editor(), m_amount->editor());
    setTabOrder(m_amount->editor(), m_save);
    // Called once so the fields start disabled when the stored setting is off.
    updateFields();
}

QString AutoTopupSheet::wholeDollars(qint64 cents)
{
    return QString::number(money::wholeDollars(cents));
}

void AutoTopupSheet::updateFields()
{
    // Disabled fields keep their text; it is still sent with the switch off.
    const bool on = m_switch->isChecked();
    m_threshold->setEnabled(on);
    m_amount->setEnabled(on);
    // An empty field says nothing: it counts as zero.
    const auto check = [on](TextField *field, const QString &openedText, qint64 openedCents) {
        // With the switch off no field shows an error, so a sheet that is turned off never blocks
        // saving.
        const bool wrong = on && !field->text().trimmed().isEmpty() && !valueOf(field, openedText, openedCents);
        field->setErrorText(wrong ? notAnAmountMessage() : QString());
    };
    check(m_threshold, m_openedThresholdText, m_openedThreshold);
    check(m_amount, m_openedAmountText, m_openedAmount);
}

// Text equal to the opened text maps back to the stored cents exactly; other text goes through
// money::parseTypedCents, and an empty result marks text that is not an amount.
std::optional<qint64> AutoTopupSheet::valueOf(const TextField *field, const QString &openedText, qint64 openedCents)
{
    const QString typed = field->text().trimmed();
    if (typed == openedText)
        return openedCents;
    return money::parseTypedCents(typed);
}

void AutoTopupSheet::save()
{
    // Enter in a field goes no further than the button could (held offline, say).
    if (!m_save->isEnabled())
        return;
    AutoTopupChoice choice;
    choice.enabled = m_switch->isChecked();
    // Errors are worked out again here, so the check below sees the current switch and text.
    updateFields();
    for (TextField *field : {m_threshold, m_amount}) {
        if (field->hasError()) {
            // Focus goes to the first field in error, the threshold before the amount, and nothing
            // is emitted.
            field->editor()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const std::optional<qint64> amount = valueOf(m_amount, m_openedAmountText, m_openedAmount);
    // Any threshold valueOf cannot read becomes 0; with the switch on, an unreadable one has
    // already stopped the save above.
    choice.minimumBalanceCents = valueOf(m_threshold, m_openedThresholdText, m_openedThreshold).value_or(0);
    choice.topupAmountCents = amount.value_or(0);
    // Only an enabled choice needs a usable amount: an unreadable one, or one under
    // minimumTopupCents, is refused with a message bar. A disabled choice is still sent, with 0
    // wherever a field could not be read.
    if (choice.enabled && (!amount || *amount < minimumTopupCents)) {
        MessageBar::showFailure(this, tooSmallMessage());
        return;
    }
    Q_EMIT saved(choice);
}

QCoro::Task<std::optional<AutoTopupChoice>> AutoTopupSheet::ask(QWidget *anyWidgetInWindow, AutoTopupSetting autoTopup)
{
    auto *sheet = new BottomSheet(anyWidgetInWindow);
    sheet->setObjectName(QStringLiteral("autoTopupBottomSheet"));
    sheet->setAccessibleName(QStringLiteral("Auto Top-up"));
    auto *content = new AutoTopupSheet(autoTopup);
    sheet->setContent(content);
    // The sheet is the connection's context, so the connection ends with the sheet.
    connect(content, &AutoTopupSheet::saved, sheet,
            [sheet](const AutoTopupChoice &choice) { sheet->done(QVariant::fromValue(choice)); });
    const QVariant answer = co_await sheet->open();
    // Dismissing the sheet gives no valid answer; that, or an answer of another type, returns
    // nullopt.
    if (!answer.isValid() || !answer.canConvert<AutoTopupChoice>())
        co_return std::nullopt;
    co_return answer.value<AutoTopupChoice>();
}

} // namespace quorvane
