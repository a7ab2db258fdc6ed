#pragma once

#include "components/accessible_source.h"
#include "providers/wallet_provider.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorvane {

class AnimatedCount;
class BalanceHistorySection;
class MainButton;
class TextButton;
class PaymentMethodsSection;
class RadioFocusGroup;
class TextField;
class TopUpChip;

// The top of the wallet page, above the transaction history: the balance
// card, the preset chips, the custom amount with "Top Up", the minimum hint,
// the auto top-up status, the saved cards and the history's title.
//
// It follows the wallet state in place (setState), so a refresh neither
// loses what the user typed nor repaints more than the figures that changed.
//
// It sits in the first row of the history's list, which screen readers read
// as an empty row: to them it is a group of its own, read inside the widget
// given to setAccessibleHost (the wallet tab), ahead of the list.
class WalletHead final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletHead)

public:
    static constexpr int presets[] = {25, 50, 100, 250};

    explicit WalletHead(QWidget *parent = nullptr);

    void setState(const WalletState &state);

    // The amount chosen now, in cents: the selected chip's, else the field's
    // text read strictly (nothing when empty or not a plain amount).
    std::optional<qint64> currentCents() const;
    // Whether an amount may be charged: above zero and at least the minimum
    // ($20 until a top-up answer says it is not the first, $10 after).
    static bool isAmountValid(std::optional<qint64> cents, std::optional<bool> isFirstTopUp);
    // Said under the amount field while its text is not an amount.
    static QString notAnAmountMessage() { return QStringLiteral("Enter an amount in dollars and cents"); }

    // Puts the cursor in the custom amount, ready for the user to type.
    void focusAmount();


    // The line under the balance card: how long the balance lasts at the
    // last 30 days' pace, or, with auto top-up on, when the top-up is due.
    static QString runwayText(const Runway &runway, bool autoTopupEnabled);


    TextField *amountField() const { return m_amount; }
    QLabel *runwayLine() const { return m_runway; }
    BalanceHistorySection *history() const { return m_history; }
    TextButton *exportButton() const { return m_export; }

    // Selects the preset chip of this amount (kept selected when it is
    // already), as a click on an unselected chip does. Nothing is paid.
    void choosePreset(int dollars);
    MainButton *topUpButton() const { return m_topUp; }

    QSize sizeHint() const override;

    static QString accessibleTitle() { return QStringLiteral("Balance and top-up"); }
    void setAccessibleHost(QWidget *host) { m_accessibleHost = host; }
    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleFallbackName() const override { return accessibleTitle(); }
    QWidget *accessibleParentWidget() const override { return m_accessibleHost; }

Q_SIGNALS:
    // "Top Up" was chosen for this amount.
    void topUpRequested(qint64 cents);
    // "Export CSV…" was chosen.
    void exportRequested();

private:
    QWidget *balanceCard();
    QWidget *chipRow();
    QWidget *amountRow();
    QWidget *autoTopupRow();
    QWidget *historyTitleRow();
    void chipClicked(int dollars);
    void updateButton();
    void requestTopUp();

    WalletState m_state;
    bool m_hasState = false;
    std::optional<int> m_selectedChip;
    AnimatedCount *m_mainBalance = nullptr;
    QLabel *m_profit = nullptr;
    QList<TopUpChip *> m_chips;
    RadioFocusGroup *m_chipFocus = nullptr;
    TextField *m_amount = nullptr;
    MainButton *m_topUp = nullptr;
    QLabel *m_autoIcon = nullptr;
    QLabel *m_autoStatus = nullptr;
    QLabel *m_autoPill = nullptr;
    PaymentMethodsSection *m_cards = nullptr;
    QPointer<QWidget> m_accessibleHost;
    QLabel *m_runway = nullptr;
    TextButton *m_export = nullptr;
    BalanceHistorySection *m_history = nullptr;
    // The clock the chart was last drawn for.
    QDateTime m_historyAsOf;
};

} // namespace quorvane
