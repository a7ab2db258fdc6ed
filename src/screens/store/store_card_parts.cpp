/*
 * Helpers that build the parts of the store screen's cards. They cover a section holding one
 * edge-to-edge card, the card's heading row, a compact list-tile row, and a caption over a text
 * field with a Save button. For that field, the same save callback runs from both the button and
 * Enter. followInTabOrder rewires the Tab chain for controls added to a widget after it has joined
 * its window, so they come right after the holder's last focusable control.
 */
#include "screens/store/store_card_parts.h"

#include "components/card.h"
#include "components/list_tile.h"
#include "components/main_button.h"
#include "components/offline_guard.h"
#include "components/text_field.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"
#include "theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane::store {

// Works in three passes. First it finds where the holder's own run in the focus chain ends,
// stopping at the added part. Then it steps back from there to the nearest Tab stop outside the
// added part. Finally it chains every Tab stop inside the added part after that stop, in their
// current chain order.
void followInTabOrder(QWidget *holder, QWidget *added)
{
    const auto inAdded = [added](QWidget *widget) { return widget == added || added->isAncestorOf(widget); };
    const auto isStop = [](QWidget *widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; };
    // The end of the holder's own run in the chain.
    QWidget *tail = holder;
    // The walk stops at the first widget that is outside the holder, is inside the added part, or
    // wraps back to the holder.
    for (QWidget *next = holder->nextInFocusChain(); next && next != holder && holder->isAncestorOf(next) && !inAdded(next);
         next = next->nextInFocusChain())
        tail = next;
    QWidget *before = tail;
    // If the backward walk circles round to tail without finding a usable stop, no other Tab stop
    // exists, and the order is left untouched.
    while (before && (!isStop(before) || inAdded(before))) {
        before = before->previousInFocusChain();
        if (before == tail)
            return;
    }
    // The stops are collected first, because setTabOrder rewires the very chain that this loop
    // walks.
    QList<QWidget *> stops;
    for (QWidget *next = added->nextInFocusChain(); next && next != added && added->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if (isStop(next))
            stops.append(next);
    }
    for (QWidget *stop : std::as_const(stops)) {
        // If the backward walk ran off the chain (null), the first stop keeps its place and the
        // remaining stops follow it.
        if (before)
            QWidget::setTabOrder(before, stop);
        before = stop;
    }
}

Card *addSectionCard(QWidget *section, const QString &accessibleName)
{
    // Zero margins let the card fill the section edge to edge.
    auto *outer = new QVBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card(section);
    card->setAccessibleName(accessibleName);
    outer->addWidget(card);
    return card;
}

QHBoxLayout *addCardHeading(Card *card, const QString &icon, const QString &title)
{
    const AppTheme theme = AppTheme::darkTheme();
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *iconLabel = new QLabel(card);
    iconLabel->setPixmap(materialIconPixmap(icon, theme.primary, 20, card->devicePixelRatioF()));
    heading->addWidget(iconLabel);
    heading->addWidget(plainLabel(title, TextStyle{16, QFont::Bold, theme.onColor}, card), 1);
    // The heading is added to the card's content and also returned, so the caller can append more
    // widgets at its end.
    card->contentLayout()->addLayout(heading);
    return heading;
}

ListTile *settingRow(const QString &icon, const QString &label, QWidget *control, QWidget *parent)
{
    auto *row = new ListTile(icon, label, parent, ListTile::Density::compact);
    if (control)
        row->setTrailing(control);
    return row;
}

SavedField addSavedField(QVBoxLayout *column, QWidget *parent, const QString &caption, const QString &what,
                         const QString &name, const QString &hint, const std::function<void()> &save)
{
    const AppTheme theme = AppTheme::darkTheme();
    column->addWidget(plainLabel(caption, TextStyle{12, QFont::Normal, theme.textSecondary}, parent));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *field = new TextField(parent);
    field->setObjectName(name + QStringLiteral("Field"));
    field->setHint(hint);
    field->setAccessibleName(what);
    row->addWidget(field, 1);
    auto *button = new MainButton(QStringLiteral("Save"), parent);
    // Only the first character is raised, so "email" gives object names "emailField" and
    // "saveEmail".
    QString buttonName = name;
    buttonName[0] = buttonName[0].toUpper();
    button->setObjectName(QStringLiteral("save") + buttonName);
    button->setAccessibleName(QStringLiteral("Save ") + what.toLower());
    row->addWidget(button, 0, Qt::AlignTop);
    column->addLayout(row);
    // Enter in the field goes no further than the button could (held offline, say).
    QObject::connect(field, &TextField::submitted, parent, [button, save] {
        // Checking isEnabled here mirrors whatever has disabled the button, so Enter in the field
        // cannot save when the button could not.
        if (button->isEnabled())
            save();
    });
    // Passing parent as the context object ends both connections when parent is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, parent, save);
    OfflineGuard::guard(button);
    return {field, button};
}

} // namespace quorvane::store
