/*
 * Builds the top of the wallet page: the balance card, runway line, preset chips, amount field
 * with Top Up button, auto top-up card, payment methods section and the history title with its
 * chart. setState updates only the parts whose inputs differ from the stored previous state, then
 * stores the state and refreshes the button. The amount comes from the selected chip if there is
 * one, otherwise from parsing the field. chipClicked, the field's edit handlers and updateButton
 * keep the chips, the field text and the button in step. requestTopUp emits topUpRequested only
 * with an amount the button would accept.
 */
#include "screens/wallet/wallet_head.h"

#include "components/animated_count.h"
#include "components/card.h"
#include "components/main_button.h"
#include "components/offline_guard.h"
#include "components/radio_focus_group.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "models/money.h"
#include "screens/wallet/balance_history_section.h"
#include "screens/wallet/payment_methods_section.h"
#include "screens/wallet/top_up_chip.h"
#include "theme/app_theme.h"
#include "theme/date_formats.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// In cents: 2000 is $20 for a first top-up and 1000 is $10 afterwards, as the hint under the field
// says.
constexpr qint64 kFirstMinimumCents = 2000;
constexpr qint64 kLaterMinimumCents = 1000;

// A label on a rounded tint of its own text colour.
class Pill final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The tint follows the label's WindowText colour, so setPillColours changes the text and
        // the background together.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlpha(38);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // A radius of half the height gives fully rounded ends.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The painter is ended before QLabel paints its text on top, since only one painter can be
        // active on the widget at a time.
        p.end();
        QLabel::paintEvent(event);
    }
};

QLabel *pill(const TextStyle &style, QWidget *parent, const QString &name)
{
    auto *l = new Pill(parent);
    l->setTextFormat(Qt::PlainText);
    style.applyTo(l);
    l->setObjectName(name);
    // Margins give the text room inside the rounded tint: 10 at the sides, 4 above and below.
    l->setContentsMargins(10, 4, 10, 4);
    return l;
}

void setPillColours(QLabel *pill, const QColor &colour)
{
    QPalette p = pill->palette();
    p.setColor(QPalette::WindowText, colour);
    // Both colour roles are set so the text takes the colour whichever role the label's style
    // reads.
    p.setColor(QPalette::Text, colour);
    pill->setPalette(p);
}

} // namespace

WalletHead::WalletHead(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("walletHead"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(0);
    // The builders assign the member pointers as they run, so updateButton at the end finds the
    // field and the button in place.
    column->addWidget(balanceCard());
    m_runway = plainLabel(QString(), TextStyle{13, QFont::Normal, theme.textSecondary}, this,
                          QStringLiteral("runwayLine"));
    m_runway->setWordWrap(true);
    m_runway->setContentsMargins(4, 10, 4, 0);
    // Hidden until a state that carries a runway arrives.
    m_runway->setVisible(false);
    column->addWidget(m_runway);
    column->addSpacing(20);
    column->addWidget(chipRow());
    column->addSpacing(12);
    column->addWidget(amountRow());
    column->addSpacing(8);
    QLabel *hint = plainLabel(QStringLiteral("Minimum $20 for first top-up, $10 after"),
                         TextStyle{12, QFont::Normal, theme.textMuted}, this, QStringLiteral("minimumHint"));
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(16);
    column->addWidget(autoTopupRow());
    column->addSpacing(24);
    m_cards = new PaymentMethodsSection(this);
    column->addWidget(m_cards);
    column->addSpacing(24);
    column->addWidget(historyTitleRow());
    m_history = new BalanceHistorySection(this);
    column->addWidget(m_history);
    // Sets the button before any WalletState has arrived, from the default m_state.
    updateButton();
}

QSize WalletHead::sizeHint() const
{
    return layout()->sizeHint();
}

QWidget *WalletHead::balanceCard()
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("walletBalanceCard"));
    card->contentLayout()->setContentsMargins(20, 20, 20, 20);
    card->contentLayout()->setSpacing(6);
    card->contentLayout()->addWidget(
        plainLabel(QStringLiteral("Main Balance"), TextStyle{14, QFont::Normal, theme.textSecondary}, card));
    m_mainBalance = new AnimatedCount(0, QStringLiteral("$"), TextStyle{34, QFont::Bold, theme.onColor}, card);
    m_mainBalance->setObjectName(QStringLiteral("mainBalance"));
    card->contentLayout()->addWidget(m_mainBalance);
    card->contentLayout()->addSpacing(4);
    m_profit = pill(TextStyle{12, QFont::DemiBold, theme.success}, card, QStringLiteral("profitBalance"));
    card->contentLayout()->addWidget(m_profit, 0, Qt::AlignLeft);
    return card;
}

QWidget *WalletHead::chipRow()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("chipRow"));
    row->setAccessibleName(QStringLiteral("Top-up amount"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each chip keeps a few units around its pill for the glow: 12 between pills.
    layout->setSpacing(12 - 6);
    m_chipFocus = new RadioFocusGroup(row);
    for (const int dollars : presets) {
        auto *chip = new TopUpChip(dollars, row);
        // dollars is captured by value, so each chip reports its own amount.
        connect(chip, &TopUpChip::clicked, this, [this, dollars] { chipClicked(dollars); });
        layout->addWidget(chip, 1);
        m_chips.append(chip);
        m_chipFocus->addChoice(chip);
    }
    return row;
}

QWidget *WalletHead::amountRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_amount = new TextField(row);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setHint(QStringLiteral("Custom amount"));
    m_amount->setPrefix(QStringLiteral("$"));
    m_amount->setMaxLength(16);
    // Hints input methods to offer a number-style keyboard for the amount.
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setAccessibleName(QStringLiteral("Custom amount in dollars"));
    // Only what the user types deselects a chip; filling the field from a chip does not.
    connect(m_amount->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // Typing while a chip is selected clears every chip, so currentCents reads the typed text
        // instead.
        if (m_selectedChip) {
            m_selectedChip.reset();
            for (TopUpChip *chip : std::as_const(m_chips))
                chip->setSelected(false);
            m_chipFocus->setChosen(nullptr);
        }
        updateButton();
    });
    // Any text change checks the button again.
    connect(m_amount, &TextField::textChanged, this, [this] { updateButton(); });
    connect(m_amount, &TextField::submitted, this, [this] { requestTopUp(); });
    layout->addWidget(m_amount, 1);
    m_topUp = new MainButton(QStringLiteral("Top Up"), row);
    m_topUp->setObjectName(QStringLiteral("topUpButton"));
    connect(m_topUp, &MainButton::clicked, this, [this] { requestTopUp(); });
    OfflineGuard::guard(m_topUp, [this] { updateButton(); });
    layout->addWidget(m_topUp, 0, Qt::AlignVCenter);
    return row;
}

QWidget *WalletHead::autoTopupRow()
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("autoTopupRow"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_autoIcon = new QLabel(card);
    m_autoIcon->setFixedSize(24, 24);
    row->addWidget(m_autoIcon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(QStringLiteral("Auto Top-Up"), TextStyle{15, QFont::DemiBold, theme.onColor}, card));
    m_autoStatus = plainLabel(QString(), TextStyle{12, QFont::Normal, theme.textSecondary}, card,
                         QStringLiteral("autoTopupStatus"));
    texts->addWidget(m_autoStatus);
    row->addLayout(texts, 1);
    m_autoPill = pill(TextStyle{11, QFont::Bold, theme.textMuted}, card, QStringLiteral("autoTopupPill"));
    row->addWidget(m_autoPill, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(row);
    return card;
}

QWidget *WalletHead::historyTitleRow()
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plainLabel(QStringLiteral("Transaction History"), TextStyle{18, QFont::Bold, theme.onColor}, row,
                                 QStringLiteral("historyTitle")),
                      1);
    m_export = new TextButton(QStringLiteral("Export CSV…"), row);
    m_export->setObjectName(QStringLiteral("exportTransactionsButton"));
    m_export->setAccessibleName(QStringLiteral("Export transactions as CSV"));
    m_export->setIconName(QStringLiteral("file_download"));
    connect(m_export, &TextButton::clicked, this, &WalletHead::exportRequested);
    layout->addWidget(m_export, 0, Qt::AlignVCenter);
    return row;
}

QString WalletHead::runwayText(const Runway &runway, bool autoTopupEnabled)
{
    // The auto top-up date is shown only when auto top-up is on and a date is known; otherwise the
    // line says how long the balance lasts.
    if (autoTopupEnabled && runway.autoTopUpAround)
        return QStringLiteral("Auto top-up is expected around ")
            + formatMonthDay(QDateTime(*runway.autoTopUpAround, QTime(12, 0)));
    // Zero or fewer days reads "less than a day", one reads "about 1 day", and 5 reads "about 5
    // days".
    const QString lasts = runway.days <= 0 ? QStringLiteral("less than a day")
        : runway.days == 1                 ? QStringLiteral("about 1 day")
                                           : QStringLiteral("about %1 days").arg(runway.days);
    return QStringLiteral("At the last 30 days' pace, $") + money::formatCents(runway.balanceCents)
        + QStringLiteral(" lasts ") + lasts;
}

void WalletHead::setState(const WalletState &state)
{
    const AppTheme theme = AppTheme::darkTheme();
    // first is true only on the first call; every part is then set regardless of what m_state
    // holds.
    const bool first = !m_hasState;
    m_hasState = true;
    if (first || state.mainBalanceCents != m_state.mainBalanceCents)
        m_mainBalance->setCents(state.mainBalanceCents);
    if (first || state.profitBalanceCents != m_state.profitBalanceCents)
        m_profit->setText(QStringLiteral("Profit Balance $") + money::formatCents(state.profitBalanceCents));
    if (first || state.autoTopupEnabled != m_state.autoTopupEnabled
        || state.autoTopupThresholdCents != m_state.autoTopupThresholdCents) {
        // The icon and the pill share one colour for on or off.
        const QColor colour = state.autoTopupEnabled ? QColor(0xFF22C55E) : QColor(0xFF757575);
        m_autoIcon->setPixmap(materialIconPixmap(QStringLiteral("autorenew"), colour, 24, devicePixelRatioF()));
        // Rounded to whole dollars, half away from zero (24.6 → $25).
        m_autoStatus->setText(state.autoTopupEnabled
                                  ? QStringLiteral("Enabled · Threshold: $")
                                      + QString::number(money::wholeDollars(state.autoTopupThresholdCents))
                                  : QStringLiteral("Disabled"));
        m_autoPill->setText(state.autoTopupEnabled ? QStringLiteral("ON") : QStringLiteral("OFF"));
        setPillColours(m_autoPill, colour);
        m_autoIcon->setAccessibleName(state.autoTopupEnabled ? QStringLiteral("Auto top-up on")
                                                             : QStringLiteral("Auto top-up off"));
    }
    if (first || state.runway != m_state.runway || state.autoTopupEnabled != m_state.autoTopupEnabled) {
        // The line is emptied and hidden when the state carries no runway.
        m_runway->setText(state.runway ? runwayText(*state.runway, state.autoTopupEnabled) : QString());
        m_runway->setVisible(state.runway.has_value());
    }
    // A refresh a few seconds on moves the chart's window by less than a
    // pixel (an hour is under one even for 30 days): it is drawn again when
    // the history changed, the day turned or an hour passed, so that a new
    // balance figure repaints that figure and not the chart.
    const bool clockMoved = !m_historyAsOf.isValid() || state.insightsAsOf.date() != m_historyAsOf.date()
        || qAbs(m_historyAsOf.secsTo(state.insightsAsOf)) >= 3600;
    // With the previous as-of at 10:00, a new one at 10:59 the same day keeps the chart; 11:00
    // redraws it, as does any change of date, whatever the gap.
    if (first || clockMoved || state.balanceHistory != m_state.balanceHistory) {
        m_history->setHistory(state.balanceHistory, state.insightsAsOf);
        m_historyAsOf = state.insightsAsOf;
    }
    // Export is offered only when there are transactions.
    m_export->setEnabled(!state.transactions.isEmpty());
    // Stored only after the comparisons, so each comparison is made against the previous state.
    m_state = state;
    updateButton();
}

std::optional<qint64> WalletHead::currentCents() const
{
    if (m_selectedChip)
        return qint64(*m_selectedChip) * 100;
    return money::parseTypedCents(m_amount->text());
}

bool WalletHead::isAmountValid(std::optional<qint64> cents, std::optional<bool> isFirstTopUp)
{
    // An unknown first-top-up status counts as first, so the higher minimum applies: 1500 cents is
    // refused until the state says this is not the first top-up.
    const qint64 minimum = isFirstTopUp.value_or(true) ? kFirstMinimumCents : kLaterMinimumCents;
    // An amount that did not parse (nullopt) is never valid.
    return cents && *cents > 0 && *cents >= minimum;
}

void WalletHead::chipClicked(int dollars)
{
    // Clicking the selected chip again clears both the selection and the field.
    if (m_selectedChip == dollars) {
        m_selectedChip.reset();
        m_amount->setText(QString());
    } else {
        m_selectedChip = dollars;
        m_amount->setText(QString::number(dollars));
    }
    // Exactly the chip whose amount matches is marked selected and given to the focus group.
    for (TopUpChip *chip : std::as_const(m_chips)) {
        chip->setSelected(m_selectedChip == chip->dollars());
        if (chip->isSelected())
            m_chipFocus->setChosen(chip);
    }
    if (!m_selectedChip)
        m_chipFocus->setChosen(nullptr);
    updateButton();
}

void WalletHead::choosePreset(int dollars)
{
    // Unlike a click, this never deselects: a preset that is already selected is left as it is.
    if (m_selectedChip != dollars)
        chipClicked(dollars);
}

void WalletHead::updateButton()
{
    // Returns until the Top Up button has been created.
    if (!m_topUp)
        return;
    // "Top Up" off for a text that is no amount ("12.345") says why under
    // the field; an amount under the minimum is what the hint below says.
    const QString typed = m_amount->text().trimmed();
    // The error shows only when no chip is selected and the field holds text that does not parse;
    // an empty field shows none.
    m_amount->setErrorText(!m_selectedChip && !typed.isEmpty() && !money::parseTypedCents(typed)
                               ? notAnAmountMessage()
                               : QString());
    m_topUp->setBusy(m_state.isToppingUp);
    // While a top-up runs, the button is busy and disabled whatever the amount.
    m_topUp->setEnabled(!m_state.isToppingUp && isAmountValid(currentCents(), m_state.isFirstTopUp));
}

void WalletHead::requestTopUp()
{
    const std::optional<qint64> cents = currentCents();
    // Enter in the amount field goes no further than the button could.
    if (m_state.isToppingUp || !isAmountValid(cents, m_state.isFirstTopUp) || !m_topUp || !m_topUp->isEnabled())
        return;
    // cents has a value here, since isAmountValid refuses nullopt.
    Q_EMIT topUpRequested(*cents);
}

void WalletHead::focusAmount()
{
    m_amount->lineEdit()->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text means the next keystrokes replace the amount already there.
    m_amount->lineEdit()->selectAll();
}

} // namespace quorvane
