#include "screens/wallet/payment_methods_section.h"

#include "components/button_base.h"
#include "components/circular_progress.h"
#include "components/dialog.h"
#include "components/message_bar.h"
#include "components/swipe_to_dismiss.h"
#include "components/themed_list_view.h"
#include "screens/wallet/card_list_model.h"
#include "screens/wallet/card_tile.h"
#include "services/error_text.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

PaymentMethodsSection::PaymentMethodsSection(ApiService api, QWidget *parent)
    : QWidget(parent)
    , m_api(std::move(api))
    , m_spinner(new CircularProgress(CircularProgress::Size::Small, this))
    , m_empty(new QLabel(QStringLiteral("No saved cards"), this))
    , m_list(new ThemedListView(this))
    , m_model(new CardListModel(this))
    , m_swipe(nullptr)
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

    m_list->setObjectName(QStringLiteral("savedCardsList"));
    m_list->setAccessibleName(QStringLiteral("Saved cards"));
    m_list->setModel(m_model);
    auto *tile = new CardTile(m_list);
    m_list->setItemDelegate(tile);
    // The whole list is always in view (its height follows its rows), so a
    // wheel turned over it scrolls the wallet page instead.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_list->installEventFilter(this);
    column->addWidget(m_list);

    m_swipe = new SwipeToDismiss(m_list, tile);
    // The row always returns to its place: it leaves the list only through
    // the reload after a confirmed deletion.
    m_swipe->setOnComplete(SwipeToDismiss::OnComplete::Return);
    connect(m_swipe, &SwipeToDismiss::completed, this, &PaymentMethodsSection::swiped);
    connect(m_list, &ThemedListView::rowActivated, this, [this](const QModelIndex &index) { chosen(index.row()); });
    loadCards();
}

const QList<PaymentCard> &PaymentMethodsSection::cards() const
{
    return m_model->cards();
}

void PaymentMethodsSection::loadCards()
{
    m_loading = true;
    m_spinner->show();
    m_empty->hide();
    m_list->hide();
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
    m_model->setCards(cards.value_or(QList<PaymentCard>()));
    m_loading = false;
    m_spinner->hide();
    showRows();
}

void PaymentMethodsSection::showRows()
{
    const int rows = m_model->rowCount();
    m_empty->setVisible(rows == 0);
    m_list->setVisible(rows > 0);
    int height = 2 * m_list->frameWidth();
    for (int row = 0; row < rows; ++row)
        height += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(height);
}

void PaymentMethodsSection::chosen(int row)
{
    if (row >= 0 && row < m_model->rowCount())
        setDefault(m_model->at(row));
}

void PaymentMethodsSection::swiped(int row)
{
    // deleteCard refuses a card without an id and any card while a change runs.
    if (row >= 0 && row < m_model->rowCount())
        deleteCard(m_model->at(row));
}

bool PaymentMethodsSection::eventFilter(QObject *watched, QEvent *event)
{
    // Space on the current row does what a click does, as Enter does.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && m_list->currentIndex().isValid()) {
        chosen(m_list->currentIndex().row());
        return true;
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
