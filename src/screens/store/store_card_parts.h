#pragma once

#include <QString>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace quorvane {

class ButtonBase;
class Card;
class ListTile;
class TextField;

namespace store {

// Gives the section widget its card, edge to edge, as its only child.
Card *addSectionCard(QWidget *section, const QString &accessibleName);

// The card's title row (an icon in the primary colour and the title), added
// to the card's content; a card may put more at its end.
QHBoxLayout *addCardHeading(Card *card, const QString &icon, const QString &title);

// One row of a card: an icon, a label and `control` (may be null) at the
// right end.
ListTile *settingRow(const QString &icon, const QString &label, QWidget *control, QWidget *parent);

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

// A part built into `holder` after the holder joined its window lands at the
// end of the window's Tab order: this moves its stops, in their own order, to
// follow the holder's other controls (or what comes before the holder).
void followInTabOrder(QWidget *holder, QWidget *added);

} // namespace store

} // namespace quorvane
