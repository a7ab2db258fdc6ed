#pragma once

#include "models/message_error.h"

namespace quorvane {

// The request never got an answer: no connection, a refused connection, a broken transfer. Not an ApiException.
class TransportError final : public MessageError
{
public:
    using MessageError::MessageError;
};

} // namespace quorvane
