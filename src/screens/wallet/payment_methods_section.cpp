#include "screens/wallet/payment_methods_section.h"

#include "components/button_base.h"
#include "components/circular_progress.h"
#include "components/dialog.h"
#include "components/message_bar.h"
#include "components/swipe_to_dismiss.h"
#include "screens/wallet/card_row.h"
#include "services/error_text.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

namespace {
const char *const kCardIndex = "quorvaneCardIndex";
} // namespace

PaymentMethodsSection::PaymentMethodsSection(ApiService api, QWidget *parent)
    : QWidget(parent)
    , m_api(std::move(api))
    , m_spinner(new CircularProgress(CircularProgress::Size::Small, this))
    , m_empty(new QLabel(QStringLiteral("No saved cards"), this))
    , m_rows(new QWidget(this))
    , m_rowsLayout(new QVBoxLayout(m_rows))
{
    setObjectName(QStringLiteral("paymentMethods"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Payment Methods"), this);
    title->setObjectName(QStringLiteral("paymentMethodsTitle"));
    title->setTextFormat(Qt::PlainText);
    TextStyle{18, QFont::Bold, theme.onColor}.applyTo(title);
    column->addWidget(title);
    m_spinner->setObjectName(QStringLiteral("cardsSpinner"));
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_empty->setObjectName(QStringLiteral("noCards"));
    m_empty->setTextFormat(Qt::PlainText);
    TextStyle{14, QFont::Normal, theme.textSecondary}.applyTo(m_empty);
    column->addWidget(m_empty);
    m_rows->setObjectName(QStringLiteral("cardRows"));
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    column->addWidget(m_rows);
    loadCards();
}

void PaymentMethodsSection::loadCards()
{
    m_loading = true;
    m_spinner->show();
    m_empty->hide();
    m_rows->hide();
    loadTask(QPointer(this), m_api, ++m_generation);
}

QCoro::Task<void> PaymentMethodsSection::loadTask(QPointer<PaymentMethodsSection> self, ApiService api,
                                                  quint64 generation)
{
    std::optional<QList<PaymentCard>> cards;
    try {
        cards = co_await api.getCards();
    } catch (...) {
        // A list that cannot be loaded shows "No saved cards", without a message.
    }
    if (!self || self->m_generation != generation)
        co_return;
    self->showCards(std::move(cards));
}

void PaymentMethodsSection::showCards(std::optional<QList<PaymentCard>> cards)
{
    m_cards = cards.value_or(QList<PaymentCard>());
    m_loading = false;
    m_spinner->hide();
    rebuildRows();
}

void PaymentMethodsSection::rebuildRows()
{
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_empty->setVisible(m_cards.isEmpty());
    m_rows->setVisible(!m_cards.isEmpty());
    for (int i = 0; i < m_cards.size(); ++i) {
        const PaymentCard &card = m_cards.at(i);
        auto *row = new CardRow(card);
        QWidget *entry = row;
        if (!card.id().isEmpty()) {
            auto *swipe = new SwipeToDismiss(row);
            // The row always returns to its place: it leaves the list only
            // through the reload after a confirmed deletion.
            swipe->setDecide([this, i] {
                if (i < m_cards.size())
                    deleteCard(m_cards.at(i));
                return false;
            });
            connect(row, &CardRow::clicked, this, [this, i] {
                if (i < m_cards.size())
                    setDefault(m_cards.at(i));
            });
            swipe->installEventFilter(this);
            entry = swipe;
        } else {
            row->setFocusPolicy(Qt::StrongFocus);
        }
        entry->setObjectName(QStringLiteral("cardEntry%1").arg(i));
        entry->setProperty(kCardIndex, i);
        entry->setAccessibleName(CardRow::describe(card));
        m_rowsLayout->addWidget(entry);
    }
}

bool PaymentMethodsSection::eventFilter(QObject *watched, QEvent *event)
{
    // Enter or Space on a focused row does what a click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            const int i = watched->property(kCardIndex).toInt();
            if (i >= 0 && i < m_cards.size())
                setDefault(m_cards.at(i));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool PaymentMethodsSection::canChange(const PaymentCard &card) const
{
    return !m_changing && !m_loading && !card.id().isEmpty();
}

void PaymentMethodsSection::setDefault(const PaymentCard &card)
{
    if (!canChange(card) || card.isDefault())
        return;
    m_changing = true;
    setDefaultTask(QPointer(this), m_api, card.id());
}

QCoro::Task<void> PaymentMethodsSection::setDefaultTask(QPointer<PaymentMethodsSection> self, ApiService api,
                                                        QString id)
{
    std::optional<QString> failure;
    try {
        co_await api.setDefaultCard(id);
    } catch (const std::exception &error) {
        failure = errorText(error);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    self->m_changing = false;
    if (failure)
        MessageBar::showFailure(self, *failure);
    else
        self->loadCards();
}

void PaymentMethodsSection::deleteCard(const PaymentCard &card)
{
    if (!canChange(card))
        return;
    m_changing = true;
    deleteTask(QPointer(this), m_api, card.id(), card.last4());
}

QCoro::Task<void> PaymentMethodsSection::deleteTask(QPointer<PaymentMethodsSection> self, ApiService api, QString id,
                                                    QString last4)
{
    std::optional<QString> failure;
    bool confirmed = false;
    try {
        auto *dialog = new Dialog(self);
        dialog->setObjectName(QStringLiteral("deleteCardDialog"));
        dialog->setTitle(QStringLiteral("Delete Card"));
        dialog->setText(QStringLiteral("Remove this card ending in ") + last4 + u'?');
        dialog->addAnswerButton(QStringLiteral("Cancel"), false);
        dialog->addAnswerButton(QStringLiteral("Delete Card"), true, Dialog::ButtonKind::Destructive);
        // Cancel, Escape or a click outside all answer "no".
        confirmed = (co_await dialog->open()).toBool();
        if (confirmed && self)
            co_await api.deleteCard(id);
    } catch (const std::exception &error) {
        failure = errorText(error);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    self->m_changing = false;
    if (failure) {
        MessageBar::showFailure(self, *failure);
    } else if (confirmed) {
        MessageBar::showSuccess(self, QStringLiteral("Card removed"));
        self->loadCards();
    }
}

} // namespace quorvane
