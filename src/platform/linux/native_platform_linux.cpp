#include "platform/native_platform.h"

namespace quorvane {

namespace {

class LinuxPlatform final : public NativePlatform
{
public:
    PlatformServices services() const override { return {}; }
};

} // namespace

std::unique_ptr<NativePlatform> createNativePlatform()
{
    return std::make_unique<LinuxPlatform>();
}

} // namespace quorvane
