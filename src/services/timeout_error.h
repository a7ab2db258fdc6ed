#pragma once

#include "models/message_error.h"

namespace quorvane {

// No (complete) answer arrived within the time limit; a late answer is ignored. Not an ApiException.
class TimeoutError final : public MessageError
{
public:
    using MessageError::MessageError;
};

} // namespace quorvane
