/*
 * Builds the clients tab's search box: a rounded frame holding a search icon, a frameless
 * transparent line edit and a clear button, with the frame painted by the widget itself. Edits
 * leave through textChanged once the clear button's visibility has been updated. The clear button
 * and Escape in a non-empty edit both leave as clearRequested; the owner decides what clearing
 * means and may call clear(). The widget filters its own line edit's events, so a focus change
 * repaints the border and Escape is claimed only when there is text to clear.
 */
#include "screens/clients/client_search_field.h"

#include "components/icon_button.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace quorvane {

ClientSearchField::ClientSearchField(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_clear(new IconButton(QStringLiteral("close"), QStringLiteral("Clear search"), this))
{
    setObjectName(QStringLiteral("clientSearchField"));
    const AppTheme theme = AppTheme::darkTheme();
    setFixedHeight(52);
    // The rounded frame leaves its corners unpainted, so the widget must not promise to cover its
    // whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 2, 0);
    layout->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("clientSearchIcon"));
    icon->setPixmap(materialIconPixmap(QStringLiteral("search"), theme.textMuted, 22, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Search"));
    layout->addWidget(icon);

    m_edit->setObjectName(QStringLiteral("clientSearchInput"));
    m_edit->setPlaceholderText(QStringLiteral("Search clients and services..."));
    m_edit->setAccessibleName(QStringLiteral("Search clients"));
    m_edit->setFrame(false);
    m_edit->setFont(theme.font(15));
    // At most 200 characters; QLineEdit cuts longer pasted text to that length.
    m_edit->setMaxLength(200);
    QPalette palette = m_edit->palette();
    // A transparent base lets the frame drawn in paintEvent show through the edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.onColor);
    palette.setColor(QPalette::PlaceholderText, theme.textMuted);
    m_edit->setPalette(palette);
    // The field watches its own edit, so eventFilter below sees its focus and key events.
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);

    m_clear->setObjectName(QStringLiteral("clientSearchClear"));
    m_clear->setColor(theme.textMuted);
    m_clear->setIconPixelSize(20);
    // Hidden at start because the edit starts empty; the textChanged handler shows it once text
    // appears.
    m_clear->hide();
    layout->addWidget(m_clear);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        update();
        // Re-emitted only after the button's visibility is set, so listeners always find the
        // button matching the text.
        Q_EMIT textChanged(text);
    });
    connect(m_clear, &IconButton::clicked, this, [this] {
        // The field keeps the keyboard while the button that had it goes away.
        m_edit->setFocus(Qt::OtherFocusReason);
        // Only a request: the edit is not emptied here, so the owner must call clear() itself.
        Q_EMIT clearRequested();
    });
}

QString ClientSearchField::text() const
{
    return m_edit->text();
}

void ClientSearchField::clear()
{
    m_edit->clear();
}

bool ClientSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(); // the border follows the focus
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape with text is consumed here and turned into a clear request, so it never reaches
        // the window.
        if (key->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
            Q_EMIT clearRequested();
            return true;
        }
    }
    // An empty field lets Escape go on to the window (the back request).
    if (watched == m_edit && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the ShortcutOverride makes Escape arrive as a key press on the edit instead of
        // firing a window shortcut; an empty field leaves it unaccepted, so the shortcut still
        // fires.
        if (key->key() == Qt::Key_Escape && !m_edit->text().isEmpty())
            event->accept();
    }
    return QWidget::eventFilter(watched, event);
}

void ClientSearchField::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    const int border = focused ? 2 : 1;
    p.setPen(QPen(focused ? theme.primary : theme.fieldBorder, border));
    p.setBrush(theme.surface);
    // The stroke is inset by half its width so it stays inside the widget: a focused 2 px border
    // is inset by 1, the unfocused 1 px border by 0.5.
    const qreal inset = border / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 14, 14);
}

} // namespace quorvane
