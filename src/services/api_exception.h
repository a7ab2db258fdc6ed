#pragma once

#include "models/message_error.h"

namespace quorvane {

// The one error backend calls raise for the backend's own refusals (and for a missing session). Its text form is the message itself, shown to the user unchanged.
class ApiException final : public MessageError
{
public:
    using MessageError::MessageError;
};

} // namespace quorvane
