#pragma once

#include "config/app_export.h"
#include "platform/platform_services.h"

#include <memory>

namespace quorvane {

// Owns this OS's implementations of the platform services. Which
// implementation file backs createNativePlatform() is chosen by the build.
class QUORVANE_APP_EXPORT NativePlatform
{
public:
    virtual ~NativePlatform() = default;
    virtual PlatformServices services() const = 0;
};

QUORVANE_APP_EXPORT std::unique_ptr<NativePlatform> createNativePlatform();

} // namespace quorvane
