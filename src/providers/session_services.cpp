#include "providers/session_services.h"

#include "platform/platform_services.h"
#include "services/session_storage.h"

#include <stdexcept>

namespace quorvane {

AuthService authServiceFor(const PlatformServices &platform)
{
    if (!platform.credentials || !platform.preferences)
        throw std::logic_error("The session stores are not set up");
    return AuthService(SessionStorage(*platform.credentials, *platform.preferences));
}

ApiService apiServiceFor(const PlatformServices &platform)
{
    return ApiService(authServiceFor(platform));
}

} // namespace quorvane
