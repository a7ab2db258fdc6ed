#pragma once

#include <QString>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace quorvane {

class ButtonBase;
class Card;
class TextField;

namespace store {

// Gives the section widget its card, edge to edge, as its only child.
Card *addSectionCard(QWidget *section, const QString &accessibleName);

// The card's title row (an icon in the primary colour and the title), added
// to the card's content; a card may put more at its end.
QHBoxLayout *addCardHeading(Card *card, const QString &icon, const QString &title);

// One value saved on its own: its caption, then the field with a "Save"
// button beside it. `what` names both for assistive tools; Enter in the field
// and the button both run `save`.
struct SavedField
{
    TextField *field;
    ButtonBase *save;
};
SavedField addSavedField(QVBoxLayout *column, QWidget *parent, const QString &caption, const QString &what,
                         const QString &name, const QString &hint, const std::function<void()> &save);

} // namespace store

} // namespace quorvane
