/*
 * Builds one checklist step as an icon, a text label and, only for a pending step, a TextButton
 * that runs the given action. The done flag is fixed at construction and decides the icon and its
 * colour, the text colour and strike-through, and whether the button exists at all.
 */
#include "screens/dashboard/checklist_row.h"

#include "components/text_button.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvane {

ChecklistRow::ChecklistRow(bool done, const QString &text, const QString &actionLabel, std::function<void()> action,
                           QWidget *parent)
    : QWidget(parent)
    , m_done(done)
{
    setObjectName(QStringLiteral("checklistRow"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("checklistIcon"));
    icon->setPixmap(materialIconPixmap(done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                                       done ? theme.success : theme.textMuted, 20, devicePixelRatioF()));
    layout->addWidget(icon);

    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("checklistText"));
    TextStyle style{14, QFont::Normal, done ? theme.textMuted : theme.onColor};
    style.applyTo(m_text);
    if (done) {
        QFont struck = m_text->font();
        struck.setStrikeOut(true);
        m_text->setFont(struck);
    }
    layout->addWidget(m_text, 1);

    if (!done) {
        m_button = new TextButton(actionLabel, this);
        m_button->setObjectName(QStringLiteral("checklistAction"));
        // The action is copied into the slot and checked there, so an empty std::function leaves
        // the button doing nothing.
        connect(m_button, &TextButton::clicked, this, [action] {
            if (action)
                action();
        });
        layout->addWidget(m_button);
    }
    // Every row keeps at least 36 pixels of height whether or not it holds a button.
    setMinimumHeight(36);
}

QString ChecklistRow::text() const
{
    return m_text->text();
}

} // namespace quorvane
