#pragma once

#include "components/form_validator.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace quorvane {

class BottomSheet;
class ChoiceChipGroup;
class MainButton;
class TextField;

// The content of the "New Ticket" bottom sheet: a topic chosen from chips
// ("Other" asks for its own), the first message and "Submit Ticket". The
// sheet closes with whether the ticket was created; a dismissed sheet answers
// nothing, and a request already sent still completes and refreshes the list.
class NewTicketSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewTicketSheet)

public:
    static constexpr int otherTopic = 3;

    explicit NewTicketSheet(BottomSheet *sheet, QWidget *parent = nullptr);

    // Shows the sheet over the window, then "Ticket created" or "Something
    // went wrong" once it has closed after a submission.
    static QCoro::Task<void> open(QWidget *anyWidgetInWindow);

    static const QStringList &topics();
    // The subject a submission sends: the topic, or the custom topic trimmed for "Other".
    static QString subjectFor(int topic, const QString &customTopic);

    ChoiceChipGroup *topicChips() const { return m_topics; }
    TextField *customTopicField() const { return m_customTopic; }
    TextField *messageField() const { return m_message; }
    MainButton *submitButton() const { return m_submit; }

private:
    void submit();
    void setSubmitting(bool submitting);
    static QCoro::Task<void> send(QPointer<NewTicketSheet> self, QString subject, QString message);

    QPointer<BottomSheet> m_sheet;
    ChoiceChipGroup *m_topics;
    TextField *m_customTopic;
    TextField *m_message;
    MainButton *m_submit;
    FormValidator m_form;
    bool m_submitting = false;
    // Where the space under the custom topic field sits in the column.
    int m_customTopicGap = -1;
};

} // namespace quorvane
