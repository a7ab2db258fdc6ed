#pragma once

#include "providers/wallet_provider.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorvane {

class AnimatedCount;
class MainButton;
class PaymentMethodsSection;
class TextField;
class TopUpChip;

// The top of the wallet page, above the transaction history: the balance
// card, the preset chips, the custom amount with "Top Up", the minimum hint,
// the auto top-up status, the saved cards and the history's title.
//
// It follows the wallet state in place (setState), so a refresh neither
// loses what the user typed nor repaints more than the figures that changed.
class WalletHead final : public QWidget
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

    // Puts the cursor in the custom amount, ready for the user to type.
    void focusAmount();


    QSize sizeHint() const override;

Q_SIGNALS:
    // "Top Up" was chosen for this amount.
    void topUpRequested(qint64 cents);

private:
    QWidget *balanceCard();
    QWidget *chipRow();
    QWidget *amountRow();
    QWidget *autoTopupRow();
    void chipClicked(int dollars);
    void updateButton();
    void requestTopUp();

    WalletState m_state;
    bool m_hasState = false;
    std::optional<int> m_selectedChip;
    AnimatedCount *m_mainBalance = nullptr;
    QLabel *m_profit = nullptr;
    QList<TopUpChip *> m_chips;
    TextField *m_amount = nullptr;
    MainButton *m_topUp = nullptr;
    QLabel *m_autoIcon = nullptr;
    QLabel *m_autoStatus = nullptr;
    QLabel *m_autoPill = nullptr;
    PaymentMethodsSection *m_cards = nullptr;
};

} // namespace quorvane
