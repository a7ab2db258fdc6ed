/*
 * Lays out an app-bar row: a back button, a title block with the subject over "#id", the
 * notification bell, and a close cross only when closable. Clicks on the buttons are forwarded as
 * backRequested and closeRequested. The subject is flattened to one line and elided to the title
 * label's width, and this is redone after each resize through a queued call.
 */
#include "screens/support/ticket_header.h"

#include "components/icon_button.h"
#include "components/notification_bell.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

TicketHeader::TicketHeader(const QString &subject, qint64 ticketId, bool closable, QWidget *parent)
    : QWidget(parent)
    , m_subject(subject)
    , m_back(new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), this))
    , m_title(new QLabel(this))
    , m_number(new QLabel(QStringLiteral("#") + QString::number(ticketId), this))
{
    const AppTheme theme = AppTheme::darkTheme();
    setObjectName(QStringLiteral("ticketHeader"));
    setFixedHeight(theme.appBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    m_back->setObjectName(QStringLiteral("appBarBack"));
    row->addWidget(m_back);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    // The stretches above and below centre the two lines vertically.
    titles->addStretch(1);
    m_title->setObjectName(QStringLiteral("ticketSubject"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumWidth(0);
    // The Ignored horizontal policy stops a long subject from widening the row; the label takes
    // whatever width the layout gives it.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setAccessibleName(subject);
    TextStyle{17, QFont::DemiBold, theme.onColor}.applyTo(m_title);
    titles->addWidget(m_title);
    m_number->setObjectName(QStringLiteral("ticketNumber"));
    m_number->setTextFormat(Qt::PlainText);
    TextStyle{12, QFont::Normal, theme.textSecondary}.applyTo(m_number);
    titles->addWidget(m_number);
    titles->addStretch(1);
    row->addLayout(titles, 1);

    row->addWidget(new NotificationBell(this));
    if (closable) {
        m_close = new IconButton(QStringLiteral("close"), QStringLiteral("Close Ticket"), this);
        m_close->setObjectName(QStringLiteral("closeTicketButton"));
        row->addWidget(m_close);
        connect(m_close, &IconButton::clicked, this, &TicketHeader::closeRequested);
    }
    connect(m_back, &IconButton::clicked, this, &TicketHeader::backRequested);
    // This first call runs before any layout, when the width is still 0, so the fallback width
    // applies.
    elide();
}

QString TicketHeader::shownSubject() const
{
    return m_title->text();
}

void TicketHeader::elide()
{
    // qMax keeps the width from going negative.
    const int width = qMax(0, m_title->width());
    QString oneLine = m_subject;
    // Newlines become spaces, so "A\nB" shows as "A B".
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A width of 0 means the label is not laid out yet; 10000 lets the full subject through until
    // the real width is known.
    m_title->setText(m_title->fontMetrics().elidedText(oneLine, Qt::ElideRight, width > 0 ? width : 10000));
}

void TicketHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The title's own width is known only once the row has been laid out.
    QMetaObject::invokeMethod(this, [this] { elide(); }, Qt::QueuedConnection);
}

void TicketHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole header with the page background.
    p.fillRect(rect(), AppTheme::darkTheme().background);
}

} // namespace quorvane
