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

// What "Save" hands back: the switch and both amounts in dollars.
struct AutoTopupChoice
{
    bool enabled = false;
    double minimumBalance = 0;
    double topupAmount = 0;

    friend bool operator==(const AutoTopupChoice &, const AutoTopupChoice &) = default;
};

// The auto top-up editor shown in a bottom sheet: a switch, the threshold and
// the amount (whole dollars, digits only), "Save". It never talks to the
// backend; the page that opens it sends the choice.
//
// Fields show whole dollars, but a stored 12.5 must not become 13 just because
// the reseller saved to flip the switch: a field whose text is still the one
// it opened with hands back the stored value unchanged.
class AutoTopupSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoTopupSheet)

public:
    static constexpr int maxDigits = 7;
    static constexpr qint64 minimumTopupCents = 500;
    static QString tooSmallMessage() { return QStringLiteral("Top-up amount must be at least $5"); }

    // Opens with the account's confirmed setting (50 and 100 for absent amounts).
    explicit AutoTopupSheet(const AutoTopupSetting &stored, QWidget *parent = nullptr);

    // Opens the sheet over the window of the given widget; completes with the
    // choice, or with nothing when the sheet is dismissed.
    static QCoro::Task<std::optional<AutoTopupChoice>> ask(QWidget *anyWidgetInWindow, AutoTopupSetting autoTopup);

    // A stored amount as the field shows it: rounded to whole dollars.
    static QString wholeDollars(double amount);

    ToggleSwitch *enabledSwitch() const { return m_switch; }
    TextField *thresholdField() const { return m_threshold; }
    TextField *amountField() const { return m_amount; }

    // Checks the amount; emits `saved` or shows why not.
    void save();

Q_SIGNALS:
    void saved(const quorvane::AutoTopupChoice &choice);

private:
    void updateFields();
    static double valueOf(const TextField *field, const QString &openedText, double openedValue);

    ToggleSwitch *m_switch;
    TextField *m_threshold;
    TextField *m_amount;
    MainButton *m_save;
    double m_openedThreshold;
    double m_openedAmount;
    QString m_openedThresholdText;
    QString m_openedAmountText;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::AutoTopupChoice)
