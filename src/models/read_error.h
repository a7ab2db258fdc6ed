#pragma once

#include "models/message_error.h"

namespace quorvane {

// Raised when a backend answer holds a value of the wrong kind where a record
// needs it (a number in a text field, an object where a list belongs). The
// whole read fails: a half-read record is never shown as if it were whole.
class ReadError final : public MessageError
{
public:
    using MessageError::MessageError;
};

} // namespace quorvane
