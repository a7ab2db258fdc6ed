/*
 * Builds the form that goes inside a bottom sheet to start a support ticket: topic chips, a
 * custom-topic field that shows only for the "Other" chip, a multi-line message and a submit
 * button. Submitting stops unless a topic is picked and both text fields pass their validators. It
 * then locks the form and sends the subject and message through the tickets provider in a
 * coroutine, which closes the sheet with the result. The static open() creates the sheet, waits
 * for its answer and shows a message bar on the window only when a real answer came back.
 */
#include "screens/support/new_ticket_sheet.h"

#include "components/bottom_sheet.h"
#include "components/choice_chip_group.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/offline_guard.h"
#include "components/text_field.h"
#include "providers/tickets_provider.h"
#include "services/error_text.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

namespace {
// Fixed height of the submit button in pixels; its width stretches through the Expanding size
// policy.
constexpr int kSubmitHeight = 50;
// How many text lines the message field shows at once.
constexpr int kMessageLines = 5;
} // namespace

const QStringList &NewTicketSheet::topics()
{
    // The order is load-bearing: "Other" sits at index 3, which must match otherTopic for the
    // chips, the validator and subjectFor to agree. The list is built once, on the first call.
    static const QStringList list = {QStringLiteral("Billing Inquiry"), QStringLiteral("Technical Issue"),
                                     QStringLiteral("Feature Request"), QStringLiteral("Other")};
    return list;
}

QString NewTicketSheet::subjectFor(int topic, const QString &customTopic)
{
    // For "Other" the subject is the typed topic, trimmed: "  Refund  " becomes "Refund".
    if (topic == otherTopic)
        return customTopic.trimmed();
    // QStringList::value gives an empty string for an index out of range such as -1, so a bad
    // index yields an empty subject rather than a crash; 0 gives "Billing Inquiry".
    return topics().value(topic);
}

// The sheet is held in a QPointer so the send coroutine can tell, after its await, whether the
// sheet still exists.
NewTicketSheet::NewTicketSheet(BottomSheet *sheet, QWidget *parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_topics(new ChoiceChipGroup(topics(), this))
    , m_customTopic(new TextField(this))
    , m_message(new TextField(TextField::Kind::MultiLine, this))
    , m_submit(new MainButton(QStringLiteral("Submit Ticket"), this))
{
    setObjectName(QStringLiteral("newTicketSheet"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 4, 20, 20);
    // Zero spacing, so every gap in the column comes from an explicit addSpacing and the
    // custom-topic gap can be resized on its own.
    layout->setSpacing(0);

    auto *title = new QLabel(QStringLiteral("New Ticket"), this);
    title->setObjectName(QStringLiteral("newTicketTitle"));
    TextStyle{20, QFont::Bold, theme.onColor}.applyTo(title);
    layout->addWidget(title);
    layout->addSpacing(16);

    auto *topicLabel = new QLabel(QStringLiteral("Select a topic"), this);
    TextStyle{14, QFont::Normal, theme.textSecondary}.applyTo(topicLabel);
    layout->addWidget(topicLabel);
    layout->addSpacing(8);

    m_topics->setObjectName(QStringLiteral("topicChips"));
    m_topics->setAccessibleName(QStringLiteral("Select a topic"));
    layout->addWidget(m_topics);
    layout->addSpacing(16);

    m_customTopic->setObjectName(QStringLiteral("customTopicField"));
    m_customTopic->setHint(QStringLiteral("Describe the topic"));
    m_customTopic->editor()->setAccessibleName(QStringLiteral("Describe the topic"));
    // Returns an error text or an empty string. It reads the current chip, so an empty custom
    // topic only fails while "Other" is selected.
    m_customTopic->setValidator([this](const QString &text) {
        if (m_topics->selectedIndex() == otherTopic && text.trimmed().isEmpty())
            return QStringLiteral("Enter a topic");
        return QString();
    });
    // Hidden until "Other" is chosen.
    m_customTopic->hide();
    layout->addWidget(m_customTopic);
    // count() taken before addSpacing is the index the spacer will get. Title, spacing, label,
    // spacing, chips, spacing and custom field make 7 items, so the gap sits at index 7.
    m_customTopicGap = layout->count();
    // A zero-height spacer that grows to 16 when "Other" shows and shrinks back when it hides.
    layout->addSpacing(0);

    m_message->setObjectName(QStringLiteral("messageField"));
    m_message->setHint(QStringLiteral("Describe your issue in detail"));
    m_message->editor()->setAccessibleName(QStringLiteral("Describe your issue in detail"));
    m_message->setVisibleLines(kMessageLines);
    // A whitespace-only message is rejected, though the message that is sent is not trimmed.
    m_message->setValidator([](const QString &text) {
        return text.trimmed().isEmpty() ? QStringLiteral("Message is required") : QString();
    });
    layout->addWidget(m_message);
    layout->addSpacing(20);

    m_submit->setObjectName(QStringLiteral("submitTicketButton"));
    m_submit->setFixedHeight(kSubmitHeight);
    m_submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_submit);

    // Both fields are checked together by m_form.validate() in submit().
    m_form.addField(m_customTopic);
    m_form.addField(m_message);

    connect(m_topics, &ChoiceChipGroup::selectionChanged, this, [this](int index) {
        const bool other = index == otherTopic;
        m_customTopic->setVisible(other);
        // Clears an "Enter a topic" error left from an earlier attempt when the field is hidden.
        if (!other)
            m_customTopic->setErrorText(QString());
        auto *column = static_cast<QVBoxLayout *>(this->layout());
        // spacerItem() is null if the item at that index is not a spacer, in which case the resize
        // is skipped.
        if (auto *gap = column->itemAt(m_customTopicGap)->spacerItem())
            gap->changeSize(0, other ? 16 : 0);
        // changeSize alone does not tell the layout, so it is invalidated; updateGeometry lets the
        // containing sheet pick up the new height.
        column->invalidate();
        updateGeometry();
    });
    connect(m_submit, &MainButton::clicked, this, &NewTicketSheet::submit);
    // The guard's callback re-enables the button only when no submission is running.
    OfflineGuard::guard(m_submit, [this] { m_submit->setEnabled(!m_submitting); });
}

void NewTicketSheet::submit()
{
    // Enter in the form goes no further than the button could (held offline, say).
    if (m_submitting || !m_submit->isEnabled())
        return;
    const int topic = m_topics->selectedIndex();
    // A selected index below zero means no chip is chosen.
    if (topic < 0) {
        MessageBar::showFailure(this, QStringLiteral("Pick a topic"));
        return;
    }
    // Stops when either field fails its validator.
    if (!m_form.validate())
        return;
    // Locked before the request starts, so a second click or Enter returns at the first check.
    setSubmitting(true);
    // The message goes exactly as typed; only the custom topic is trimmed.
    send(QPointer<NewTicketSheet>(this), subjectFor(topic, m_customTopic->text()), m_message->text());
}

// Marks the button busy and disables every input so nothing can be edited while the request runs.
void NewTicketSheet::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_submit->setBusy(submitting);
    m_submit->setEnabled(!submitting);
    m_topics->setEnabled(!submitting);
    m_customTopic->setEnabled(!submitting);
    m_message->setEnabled(!submitting);
}

// A static coroutine that takes a QPointer instead of this, so the widget can be checked after the
// await. The strings are taken by value, so they outlive the caller across the suspension.
QCoro::Task<void> NewTicketSheet::send(QPointer<NewTicketSheet> self, QString subject, QString message)
{
    QCoro::Task<bool> request = Registry::instance().read(ticketsProvider).createTicket(subject, message);
    const bool created = co_await std::move(request);
    // Dismissed meanwhile: the list has been refreshed, nothing is said.
    if (!self || !self->m_sheet)
        co_return;
    // Closes the sheet with a bool answer, which open() receives as the QVariant it awaits.
    self->m_sheet->done(created);
}

QCoro::Task<void> NewTicketSheet::open(QWidget *anyWidgetInWindow)
{
    // The window is tracked with a QPointer so no message bar goes to a window destroyed while the
    // sheet was open.
    QPointer<QWidget> window(anyWidgetInWindow->window());
    auto *sheet = new BottomSheet(anyWidgetInWindow);
    sheet->setObjectName(QStringLiteral("newTicketBottomSheet"));
    sheet->setContent(new NewTicketSheet(sheet));
    const QVariant answer = co_await sheet->open();
    // An invalid answer means the sheet closed without done(), for example when dismissed, so
    // nothing is shown.
    if (!window || !answer.isValid())
        co_return;
    // true shows "Ticket created"; false shows the shared generic failure text.
    MessageBar::showText(window, answer.toBool() ? QStringLiteral("Ticket created") : somethingWentWrong());
}

} // namespace quorvane
