/*
 * Shows one ticket's conversation. It relies on a shared messages provider that holds one ticket's
 * conversation at a time, and on the tickets provider, which knows which tickets are closed and
 * which accept replies. A change in either provider triggers redraw(). redraw() hides the reply
 * bar and cross once the ticket is closed. It enables send only when the loaded conversation is
 * this ticket and no send or close is running, and it picks the state view's page. Sending and
 * closing run as static coroutines that hold a QPointer to the screen and check it after each
 * await, since the screen may be popped in the meantime.
 */
#include "screens/support/ticket_detail_screen.h"

#include "components/button_base.h"
#include "components/dialog.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/offline_guard.h"
#include "components/remote_state_view.h"
#include "components/shimmer_list.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "navigation/navigator.h"
#include "services/error_text.h"
#include "providers/provider_watch.h"
#include "providers/ticket_messages_provider.h"
#include "providers/tickets_provider.h"
#include "screens/support/conversation.h"
#include "screens/support/message_list_model.h"
#include "screens/support/send_button.h"
#include "screens/support/ticket_header.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace quorvane {

namespace {
// Placeholder rows and their height while messages load.
constexpr int kShimmerRows = 4;
constexpr int kShimmerRowHeight = 60;

// The reply bar's strip: a shade lighter than the page, with a thin top border.
class ReplyStrip final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme theme = AppTheme::darkTheme();
        QPainter p(this);
        // The strip is the background made 35% lighter, with a one-pixel top row in the line
        // colour as its border.
        p.fillRect(rect(), theme.background.lighter(135));
        p.fillRect(QRect(0, 0, width(), 1), theme.line);
    }
};
} // namespace

TicketDetailScreen::TicketDetailScreen(qint64 ticketId, QString subject, TicketStatus status, QWidget *parent)
    : Screen(parent)
    , m_ticketId(ticketId)
    , m_closed(status == TicketStatus::closed)
    , m_header(new TicketHeader(subject, ticketId, !m_closed, this))
    , m_view(new RemoteStateView(QStringLiteral("messages"), this))
    , m_model(new MessageListModel(this))
{
    setObjectName(QStringLiteral("ticketDetailScreen"));
    setAccessibleName(subject);
    const AppTheme theme = AppTheme::darkTheme();
    theme.fillBackground(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_view, 1);
    // The reply bar exists only for a ticket opened as open, so m_reply and m_send stay null
    // otherwise, and every use checks them.
    if (!m_closed) {
        m_replyBar = buildReplyBar();
        layout->addWidget(m_replyBar);
    }

    m_view->setLoadingFactory([] { return new ShimmerList(kShimmerRows, kShimmerRowHeight); });
    m_view->setEmptyFactory([theme] {
        auto *empty = new QLabel(QStringLiteral("No messages"));
        empty->setAlignment(Qt::AlignCenter);
        TextStyle{15, QFont::Normal, theme.textSecondary}.applyTo(empty);
        return empty;
    });
    m_view->setContentFactory([this] { return Conversation::createList(m_model); });
    // The id is copied so the retry and refresh callbacks do not capture this.
    const qint64 id = m_ticketId;
    m_view->setOnRetry([id] { Registry::instance().read(ticketMessagesProvider).load(id); });
    m_view->setOnRefresh([id]() -> QCoro::Task<void> {
        TicketMessagesNotifier &holder = Registry::instance().read(ticketMessagesProvider);
        // Another conversation opened meanwhile: this one is loaded afresh.
        return holder.ticketId() == id ? holder.refresh() : holder.load(id);
    });

    connect(m_header, &TicketHeader::backRequested, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->maybePop();
    });
    connect(m_header, &TicketHeader::closeRequested, this, &TicketDetailScreen::askToClose);
    // closeButton() is null when the header was built for a closed ticket.
    if (IconButton *cross = m_header->closeButton())
        OfflineGuard::guard(cross);

    // The tickets provider is watched too, because the closed and accepts-replies state comes from
    // it.
    watch(ticketMessagesProvider, this, [this] { redraw(); });
    watch(ticketsProvider, this, [this] { redraw(); });
    // The first redraw shows loading, since the holder may still hold another ticket until the
    // deferred load below starts.
    redraw();
    // Right after the start, not inside it.
    QTimer::singleShot(0, this, [id] { Registry::instance().read(ticketMessagesProvider).load(id); });
}

QWidget *TicketDetailScreen::buildReplyBar()
{
    auto *strip = new ReplyStrip(this);
    strip->setObjectName(QStringLiteral("replyBar"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 10, 12, 12);
    row->setSpacing(10);
    m_reply = new TextField(TextField::Kind::MultiLine, strip);
    m_reply->setObjectName(QStringLiteral("replyField"));
    m_reply->setHint(QStringLiteral("Type your message..."));
    m_reply->setVisibleLines(2);
    m_reply->editor()->setAccessibleName(QStringLiteral("Type your message..."));
    // The filter sees Enter before the editor does, so Enter can send instead of breaking the
    // line.
    m_reply->textEdit()->installEventFilter(this);
    row->addWidget(m_reply, 1);
    m_send = new SendButton(strip);
    m_send->setObjectName(QStringLiteral("sendButton"));
    // Aligned to the bottom, so the button stays level with the last line as the field grows.
    row->addWidget(m_send, 0, Qt::AlignBottom);
    connect(m_send, &SendButton::clicked, this, &TicketDetailScreen::send);
    // The guard calls redraw() so the button's enabled state is recomputed by the same rules as
    // everywhere else.
    OfflineGuard::guard(m_send, [this] { redraw(); });
    return strip;
}

ThemedListView *TicketDetailScreen::listView() const
{
    return qobject_cast<ThemedListView *>(m_view->contentArea());
}

bool TicketDetailScreen::isClosedTicket() const
{
    // m_closed covers a ticket opened as closed; the provider's closed set covers one closed
    // afterwards.
    return m_closed || Registry::instance().read(ticketsProvider).state().closed.contains(m_ticketId);
}

bool TicketDetailScreen::acceptsReplies() const
{
    // All three must hold: no close in progress, not closed, and the provider says the ticket
    // takes replies.
    return !m_closing && !isClosedTicket()
           && Registry::instance().read(ticketsProvider).state().acceptsReplies(m_ticketId);
}

void TicketDetailScreen::redraw()
{
    const TicketMessagesNotifier &holder = Registry::instance().read(ticketMessagesProvider);
    const TicketMessagesState &state = holder.state();
    // Hiding here is one-way: nothing in this screen shows the bar or the cross again.
    if (isClosedTicket()) {
        // Closed from here: the conversation stays to read, and only to read.
        if (m_replyBar)
            m_replyBar->hide();
        if (IconButton *cross = m_header->closeButton())
            cross->hide();
    }
    if (m_send) {
        // Replies go to a conversation that is on screen and open; one at a time.
        m_send->setBusy(state.sending);
        // For example, a loaded conversation for ticket 5 enables send on ticket 5's screen. It
        // stays disabled while a send runs or while the holder holds ticket 9.
        m_send->setEnabled(!state.sending && state.status == LoadingStatus::loaded && holder.ticketId() == m_ticketId
                           && acceptsReplies());
    }
    // The holder still shows the conversation opened before until this one's load starts.
    if (holder.ticketId() != m_ticketId) {
        m_view->showLoading();
        return;
    }
    switch (state.status) {
    case LoadingStatus::initial:
    case LoadingStatus::loading:
        m_view->showLoading();
        return;
    case LoadingStatus::error:
        m_view->showError();
        return;
    case LoadingStatus::loaded:
        break;
    }
    if (state.messages.isEmpty()) {
        // The model is cleared so messages from an earlier load do not reappear.
        m_model->setMessages({});
        m_view->showEmpty();
        return;
    }
    // showContent() returns the content widget; if it is not a list with a Conversation attached,
    // the messages are not pushed.
    auto *list = qobject_cast<ThemedListView *>(m_view->showContent());
    if (Conversation *conversation = Conversation::of(list))
        conversation->show(state.messages);
}

bool TicketDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the reply editor are handled; everything else goes to the base filter.
    if (m_reply && watched == m_reply->textEdit() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The event is consumed either way, so Shift+Enter has to insert the line break
            // itself.
            if (key->modifiers() & Qt::ShiftModifier)
                m_reply->textEdit()->insertPlainText(QStringLiteral("\n"));
            else
                send();
            // Consumed, so the editor never inserts its own newline for Enter.
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}

void TicketDetailScreen::send()
{
    // Enter arrives through the event filter without passing the button, so the same gate is
    // checked again here.
    if (!m_reply || !m_send || !m_send->isEnabled() || !acceptsReplies())
        return;
    // A whitespace-only reply is ignored, and the text that is sent is trimmed.
    const QString text = m_reply->text().trimmed();
    if (text.isEmpty())
        return;
    // The field is emptied before the request so the next message can be typed; on failure the
    // text goes back into it.
    m_reply->setText(QString());
    sendReply(QPointer<TicketDetailScreen>(this), m_ticketId, text);
}

QCoro::Task<void> TicketDetailScreen::sendReply(QPointer<TicketDetailScreen> self, qint64 ticketId, QString text)
{
    // The holder is tracked with a QPointer so it can be checked after the await.
    QPointer<TicketMessagesNotifier> holder(&Registry::instance().read(ticketMessagesProvider));
    QCoro::Task<bool> request = holder->sendReply(ticketId, text);
    const bool accepted = co_await std::move(request);
    if (!self)
        co_return;
    if (accepted) {
        // listView() is null when the list is not on screen, in which case no scroll happens.
        if (ThemedListView *list = self->listView()) {
            if (Conversation *conversation = Conversation::of(list))
                conversation->scrollToBottom(true);
        }
        co_return;
    }
    // What the user wrote is not lost: back into the field unless they have started anew.
    if (self->m_reply && self->m_reply->text().isEmpty())
        self->m_reply->setText(text);
    // The holder's error is used only if the holder still has this ticket. If it moved from ticket
    // 5 to 9 during the send, the generic text is shown instead.
    const std::optional<QString> error = holder && holder->ticketId() == ticketId ? holder->state().error : std::nullopt;
    MessageBar::showFailure(self, error && !error->isEmpty() ? *error : somethingWentWrong());
}

void TicketDetailScreen::askToClose()
{
    // Stops a second dialog while one close is already being asked or sent.
    if (m_closing || isClosedTicket())
        return;
    closeFlow(QPointer<TicketDetailScreen>(this), m_ticketId);
}

QCoro::Task<void> TicketDetailScreen::closeFlow(QPointer<TicketDetailScreen> self, qint64 ticketId)
{
    // m_closing is set before the dialog opens, and redraw() then disables send while the question
    // is open.
    self->m_closing = true;
    self->redraw();
    auto *dialog = new Dialog(self);
    dialog->setObjectName(QStringLiteral("closeTicketDialog"));
    dialog->setTitle(QStringLiteral("Close Ticket"));
    dialog->setText(QStringLiteral("Are you sure you want to close this ticket?"));
    dialog->addAnswerButton(QStringLiteral("Cancel"), false)->setObjectName(QStringLiteral("cancelButton"));
    dialog->addAnswerButton(QStringLiteral("Close Ticket"), true, Dialog::ButtonKind::Destructive)
        ->setObjectName(QStringLiteral("confirmCloseButton"));
    QCoro::Task<QVariant> asking = dialog->open();
    // An answer that is not true, including an invalid QVariant from a dismissed dialog, counts as
    // cancel.
    const bool confirmed = (co_await std::move(asking)).toBool();
    if (!self)
        co_return;
    if (!confirmed) {
        self->m_closing = false;
        self->redraw();
        co_return;
    }
    // The cross exists here, because askToClose passed only for a ticket that was not opened as
    // closed.
    IconButton *cross = self->m_header->closeButton();
    // Not pressed twice while the request runs.
    cross->setEnabled(false);
    cross->setBusy(true);
    QCoro::Task<std::optional<QString>> closing = Registry::instance().read(ticketsProvider).closeTicket(ticketId);
    // nullopt means the close succeeded; a value carries the failure text, which may be empty.
    const std::optional<QString> failure = co_await std::move(closing);
    if (!self)
        co_return;
    // On failure the flag, busy state and button are all restored, so the user can try again.
    if (failure) {
        self->m_closing = false;
        cross->setBusy(false);
        cross->setEnabled(true);
        self->redraw();
        MessageBar::showFailure(self, failure->isEmpty() ? somethingWentWrong() : *failure);
        co_return;
    }
    // On success m_closing stays true, which keeps replies off along with the closed state.
    MessageBar::showText(self, QStringLiteral("Ticket closed"));
    // Pops only when this screen is still on top, so a screen pushed in the meantime is not popped
    // instead.
    if (Navigator *navigator = Navigator::of(self); navigator && navigator->top() == self)
        navigator->pop();
}

} // namespace quorvane
