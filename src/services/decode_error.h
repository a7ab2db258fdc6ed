#pragma once

#include "models/message_error.h"

namespace quorvane {

// The answer was not a JSON object (not JSON, truncated, too deeply nested, a list at the top). Not an ApiException.
class DecodeError final : public MessageError
{
public:
    using MessageError::MessageError;
};

} // namespace quorvane
