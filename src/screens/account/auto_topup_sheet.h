#pragma once

#include "models/account.h"

#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QWidget>

#include <optional>

namespace quorvane {

class MainButton;
class TextField;
class ToggleSwitch;

// What "Save" hands back: the switch and both amounts in cents.
struct AutoTopupChoice
{
    bool enabled = false;
    qint64 minimumBalanceCents = 0;
    qint64 topupAmountCents = 0;

    friend bool operator==(const AutoTopupChoice &, const AutoTopupChoice &) = default;
};

// The auto top-up editor shown in a bottom sheet: a switch, the threshold and
// the amount, "Save". It never talks to the backend; the page that opens it
// sends the choice.
//
// Fields open with whole dollars, but a stored 12.5 must not become 13 just
// because the reseller saved to flip the switch: a field whose text is still
// the one it opened with hands back the stored value unchanged. Typed amounts
// follow the wallet's rule (dollars, optionally a point and at most two
// decimals); a field holding anything else says so under itself and "Save"
// keeps the sheet open, so "12.345" never turns into 12345 dollars.
class AutoTopupSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoTopupSheet)

public:
    static constexpr int maxDigits = 7;
    static constexpr qint64 minimumTopupCents = 500;
    static QString tooSmallMessage() { return QStringLiteral("Top-up amount must be at least $5"); }
    static QString notAnAmountMessage() { return QStringLiteral("Enter an amount in dollars and cents"); }

    // Opens with the account's confirmed setting (50 and 100 for absent amounts).
    explicit AutoTopupSheet(const AutoTopupSetting &stored, QWidget *parent = nullptr);

    // Opens the sheet over the window of the given widget; completes with the
    // choice, or with nothing when the sheet is dismissed.
    static QCoro::Task<std::optional<AutoTopupChoice>> ask(QWidget *anyWidgetInWindow, AutoTopupSetting autoTopup);

    // A stored amount as the field shows it: rounded to whole dollars.
    static QString wholeDollars(qint64 cents);

    ToggleSwitch *enabledSwitch() const { return m_switch; }
    TextField *thresholdField() const { return m_threshold; }
    TextField *amountField() const { return m_amount; }

    // Checks the amount; emits `saved` or shows why not.
    void save();

Q_SIGNALS:
    void saved(const quorvane::AutoTopupChoice &choice);

private:
    void updateFields();
    // The field's amount in cents; nothing when its text is not an amount.
    static std::optional<qint64> valueOf(const TextField *field, const QString &openedText, qint64 openedCents);

    ToggleSwitch *m_switch;
    TextField *m_threshold;
    TextField *m_amount;
    MainButton *m_save;
    qint64 m_openedThreshold;
    qint64 m_openedAmount;
    QString m_openedThresholdText;
    QString m_openedAmountText;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::AutoTopupChoice)
