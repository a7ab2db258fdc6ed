/*
 * Builds the saved-cards block and keeps it in step with the wallet provider. The constructor lays
 * out the title, spinner, empty label and list, and wires up row activation and swipes. It then
 * subscribes redraw to the provider and starts a load. redraw picks the spinner, the empty label
 * or the list from the provider's state and copies the cards into the model. Clicks, Space and
 * swipes go through chosen or swiped, which check for offline, then through setDefault or
 * deleteCard, which check canChange and start coroutine tasks that call the provider and report
 * failures in a message bar.
 */
#include "screens/wallet/payment_methods_section.h"

#include "components/button_base.h"
#include "components/circular_progress.h"
#include "components/dialog.h"
#include "components/message_bar.h"
#include "components/swipe_to_dismiss.h"
#include "components/themed_list_view.h"
#include "providers/offline_provider.h"
#include "providers/provider_watch.h"
#include "providers/wallet_provider.h"
#include "screens/wallet/card_list_model.h"
#include "screens/wallet/card_tile.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

PaymentMethodsSection::PaymentMethodsSection(QWidget *parent)
    : QWidget(parent)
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
    // The delegate is parented to the list and is also handed to the swipe helper below.
    auto *tile = new CardTile(m_list);
    m_list->setItemDelegate(tile);
    // The whole list is always in view (its height follows its rows), so a
    // wheel turned over it scrolls the wallet page instead.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed vertical policy leaves the height to showRows, which sets it from the rows.
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The filter sends Space presses on the list to eventFilter.
    m_list->installEventFilter(this);
    column->addWidget(m_list);

    m_swipe = new SwipeToDismiss(m_list, tile);
    // The row always returns to its place: it leaves the list only through
    // the reload after a confirmed deletion.
    m_swipe->setOnComplete(SwipeToDismiss::OnComplete::Return);
    connect(m_swipe, &SwipeToDismiss::completed, this, &PaymentMethodsSection::swiped);
    // Activation passes only the row number; chosen checks it against the model again before using
    // it.
    connect(m_list, &ThemedListView::rowActivated, this, [this](const QModelIndex &index) { chosen(index.row()); });
    // redraw runs on each notification from the wallet provider, so the results of the load
    // started next reach the section through it.
    watch(walletProvider, this, [this] { redraw(); });
    loadCards();
}

const QList<PaymentCard> &PaymentMethodsSection::cards() const
{
    return m_model->cards();
}

namespace {

WalletNotifier &wallet()
{
    // The notifier is looked up in the registry on every call; the section keeps no pointer to it.
    return Registry::instance().read(walletProvider);
}

} // namespace

bool PaymentMethodsSection::isLoading() const
{
    const LoadingStatus status = wallet().state().cards.status;
    // Both initial and loading count as loading, so the spinner shows before the first load has
    // begun.
    return status == LoadingStatus::initial || status == LoadingStatus::loading;
}

bool PaymentMethodsSection::isChanging() const
{
    // The open delete dialog counts as a change, so no click or swipe can start a second action
    // while the user is being asked.
    return m_asking || wallet().state().changingCards;
}

void PaymentMethodsSection::loadCards()
{
    wallet().loadCards();
}

void PaymentMethodsSection::redraw()
{
    // While loading, only the spinner shows and the model keeps the cards it had.
    if (isLoading()) {
        m_spinner->show();
        m_empty->hide();
        m_list->hide();
        return;
    }
    // A list that cannot be loaded shows "No saved cards", without a message.
    const QList<PaymentCard> &cards = wallet().state().cards.value;
    // setCards is called only when the list differs, so provider notifications about other state
    // leave the model as it is.
    if (cards != m_model->cards())
        m_model->setCards(cards);
    m_spinner->hide();
    showRows();
}

void PaymentMethodsSection::showRows()
{
    const int rows = m_model->rowCount();
    m_empty->setVisible(rows == 0);
    m_list->setVisible(rows > 0);
    // The list is exactly as tall as its rows plus the frame at the top and bottom: rows reporting
    // 72, 72 and 64 with a 1-pixel frame give 2 + 208 = 210.
    int height = 2 * m_list->frameWidth();
    for (int row = 0; row < rows; ++row)
        height += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(height);
}

void PaymentMethodsSection::chosen(int row)
{
    // The row can be stale by the time this runs; indices outside the model are dropped.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The cards stay readable offline; a change says why it is not made (the row stays).
    if (const std::optional<QString> held = OfflineNotifier::changesHeld()) {
        // changesHeld yields a reason while changes are held offline; clicking the card that is
        // already default shows nothing, since it would change nothing.
        if (!m_model->at(row).isDefault())
            MessageBar::showFailure(this, *held);
        return;
    }
    // setDefault checks again: no change in progress, not loading, a non-empty id, and not already
    // default.
    setDefault(m_model->at(row));
}

void PaymentMethodsSection::swiped(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Unlike a click, a swipe while offline always shows the reason; the row returns because
    // OnComplete is Return.
    if (const std::optional<QString> held = OfflineNotifier::changesHeld()) {
        MessageBar::showFailure(this, *held);
        return;
    }
    // deleteCard refuses a card without an id and any card while a change runs.
    deleteCard(m_model->at(row));
}

bool PaymentMethodsSection::eventFilter(QObject *watched, QEvent *event)
{
    // Space on the current row does what a click does, as Enter does.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && m_list->currentIndex().isValid()) {
        chosen(m_list->currentIndex().row());
        // Returning true keeps the list from also handling the Space key.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PaymentMethodsSection::canChange(const PaymentCard &card) const
{
    // An empty id blocks both actions, as does loading or any change in progress.
    return !isChanging() && !isLoading() && !card.id().isEmpty();
}

void PaymentMethodsSection::setDefault(const PaymentCard &card)
{
    if (!canChange(card) || card.isDefault())
        return;
    // The task is started and not awaited; the QPointer lets it tell whether the section was
    // destroyed while it waited, and the id is passed by value so it outlives card.
    setDefaultTask(QPointer(this), card.id());
}

QCoro::Task<void> PaymentMethodsSection::setDefaultTask(QPointer<PaymentMethodsSection> self, QString id)
{
    QCoro::Task<std::optional<QString>> changing = wallet().setDefaultCard(id);
    // failure holds a message when the change failed and is empty when it succeeded.
    const std::optional<QString> failure = co_await std::move(changing);
    // On success the holder reads the cards again.
    if (self && failure)
        MessageBar::showFailure(self, *failure);
}

void PaymentMethodsSection::deleteCard(const PaymentCard &card)
{
    if (!canChange(card))
        return;
    deleteTask(QPointer(this), card.id(), card.last4());
}

QCoro::Task<void> PaymentMethodsSection::deleteTask(QPointer<PaymentMethodsSection> self, QString id, QString last4)
{
    // self is valid here because the task runs synchronously up to its first co_await; setting
    // m_asking before the dialog opens keeps isChanging true for the whole time the dialog waits.
    self->m_asking = true;
    auto *dialog = new Dialog(self);
    dialog->setObjectName(QStringLiteral("deleteCardDialog"));
    dialog->setTitle(QStringLiteral("Delete Card"));
    dialog->setText(QStringLiteral("Remove this card ending in ") + last4 + u'?');
    dialog->addAnswerButton(QStringLiteral("Cancel"), false);
    dialog->addAnswerButton(QStringLiteral("Delete Card"), true, Dialog::ButtonKind::Destructive);
    // Cancel, Escape or a click outside all answer "no".
    QCoro::Task<QVariant> asking = dialog->open();
    // Any answer that is not a true value counts as a refusal.
    const bool confirmed = (co_await std::move(asking)).toBool();
    // If the section was destroyed while the dialog was open, nothing more is touched, not even
    // m_asking.
    if (!self)
        co_return;
    // Cleared on both answers, before any delete starts.
    self->m_asking = false;
    if (!confirmed)
        co_return;
    QCoro::Task<std::optional<QString>> deleting = wallet().deleteCard(id);
    const std::optional<QString> failure = co_await std::move(deleting);
    // Checked again because the section may be gone after the second await.
    if (!self)
        co_return;
    // On success the holder reads the cards again.
    if (failure)
        MessageBar::showFailure(self, *failure);
    else
        MessageBar::showSuccess(self, QStringLiteral("Card removed"));
}

} // namespace quorvane
