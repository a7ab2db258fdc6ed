/*
 * A one-line status strip that turns an OfflineState into a short plain-text message and hides
 * itself when that message is empty. textFor is the pure mapping from state to text. display
 * applies that text to the label, the label's accessible name and the strip's visibility. It
 * raises a screen-reader name change only when the text changes to something non-empty.
 */
#include "screens/home/offline_bar.h"

#include "theme/app_theme.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>

namespace quorvane {

OfflineBar::OfflineBar(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    const AppTheme theme = AppTheme::darkTheme();
    setObjectName(QStringLiteral("offlineBar"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.surface);
    setPalette(palette);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    m_label->setObjectName(QStringLiteral("offlineBarText"));
    // Plain text, so the message is shown as it is and never read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(theme.font(theme.smallFontSize));
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, theme.textSecondary);
    m_label->setPalette(text);
    row->addWidget(m_label);
    setAccessibleName(QStringLiteral("Connection status"));
    // Starts hidden; only display makes it visible, once there is text.
    hide();
}

QString OfflineBar::textFor(const OfflineState &state)
{
    if (!state.showsBar())
        return {};
    // Offline outranks updating: a state that is both updating and offline falls through to the
    // offline text.
    if (state.updating && !state.offline)
        return QStringLiteral("Updating…");
    if (!state.offline)
        return {};
    // An invalid time gives just "Offline". A valid one is converted to local time, so 12:32 UTC
    // in a UTC+2 zone reads "Offline — showing data from 14:32".
    if (!state.shownFrom.isValid())
        return QStringLiteral("Offline");
    return QStringLiteral("Offline — showing data from ") + state.shownFrom.toLocalTime().toString(QStringLiteral("HH:mm"));
}

void OfflineBar::display(const OfflineState &state)
{
    const QString next = textFor(state);
    // Compared before setText, so an unchanged message is not announced again.
    const bool changed = next != m_label->text();
    m_label->setText(next);
    m_label->setAccessibleName(next);
    setVisible(!next.isEmpty());
    // Screen readers hear the connection change without moving the focus.
    if (changed && !next.isEmpty()) {
        QAccessibleEvent event(m_label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString OfflineBar::text() const
{
    return m_label->text();
}

} // namespace quorvane
