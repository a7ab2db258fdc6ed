#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <initializer_list>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace quorvane {

class FormValidator;
class TextField;

// Small pieces the sign-in and password screens share.
namespace formParts {

// The application logo, 180 pixels wide.
QLabel *logo(QWidget *parent);
// A centred heading.
QLabel *heading(const QString &text, QWidget *parent);
// Centred wrapped text in a colour.
QLabel *centredText(const QString &text, const QColor &color, int pixelSize, QWidget *parent);
// The form's failure text: red, centred, hidden while empty.
QLabel *errorText(QWidget *parent);
void showError(QLabel *label, const QString &text);
// A single-line field with a hint and an object name.
TextField *field(const QString &objectName, const QString &hint, QWidget *parent);
// When one of the buttons about to be disabled has the keyboard, hands it to
// the field instead (Qt would move it on to the next control, often the back
// arrow).
void keepFocusInForm(QWidget *field, std::initializer_list<QWidget *> buttons);
// Stacks the fields 16 pixels apart, each checked by the form, with Enter in
// one moving on to the next (what Enter in the last one does is the caller's).
void addFieldChain(QVBoxLayout *column, FormValidator &form, const QList<TextField *> &fields);
// Marks a field as taking an e-mail address.
void setEmailKeyboard(TextField *field);

} // namespace formParts

} // namespace quorvane
