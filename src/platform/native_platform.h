#pragma once

#include "platform/platform_services.h"

#include <memory>

namespace quorvane {

// Owns this OS's implementations of the platform services. Which
// implementation file backs createNativePlatform() is chosen by the build.
class NativePlatform
{
public:
    virtual ~NativePlatform() = default;
    virtual PlatformServices services() const = 0;
};

std::unique_ptr<NativePlatform> createNativePlatform();

} // namespace quorvane
