/*
 * Asks every registered field to validate, without stopping at the first failure, so each field
 * shows its own message; focus then goes to the first invalid field in the order the fields were
 * added.
 */
#include "components/form_validator.h"

#include "components/text_field.h"

namespace quorvane {

void FormValidator::addField(TextField *field)
{
    m_fields << QPointer<TextField>(field);
}

bool FormValidator::validate()
{
    TextField *firstInvalid = nullptr;
    for (const QPointer<TextField> &field : std::as_const(m_fields)) {
        // A field destroyed after it was added reads as null through QPointer and is skipped.
        if (!field)
            continue;
        if (!field->validate() && !firstInvalid)
            firstInvalid = field;
    }
    if (firstInvalid)
        firstInvalid->setFocus(Qt::OtherFocusReason);
    return firstInvalid == nullptr;
}

} // namespace quorvane
