#pragma once

#include "components/accessible_source.h"

#include <QWidget>

class QLabel;

namespace quorvane {

class IconButton;

// The conversation's app bar: back, the subject on one line (cut with an
// ellipsis) over "#<id>" in grey, the notification bell and, for a ticket
// that is not closed, the "Close Ticket" cross.
class TicketHeader final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TicketHeader)

public:
    TicketHeader(const QString &subject, qint64 ticketId, bool closable, QWidget *parent = nullptr);

    IconButton *backButton() const { return m_back; }
    // nullptr for a closed ticket.
    IconButton *closeButton() const { return m_close; }
    QString subject() const { return m_subject; }
    // The subject as shown now (elided to the space it has).
    QString shownSubject() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::ToolBar; }
    QString accessibleFallbackName() const override { return m_subject; }

Q_SIGNALS:
    void backRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_subject;
    IconButton *m_back;
    QLabel *m_title;
    QLabel *m_number;
    IconButton *m_close = nullptr;
};

} // namespace quorvane
