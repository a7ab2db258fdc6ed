#pragma once

#include <QList>
#include <QPointer>

namespace quorvane {

class TextField;

// Runs the validators of a form's fields on submit: every field shows its own
// message, and the first invalid field takes the keyboard focus.
class FormValidator final
{
public:
    FormValidator() = default;

    void addField(TextField *field);
    // Returns true when every field is valid.
    bool validate();

private:
    QList<QPointer<TextField>> m_fields;
};

} // namespace quorvane
