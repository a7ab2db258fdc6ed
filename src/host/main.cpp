// The host: creates the application object, builds this OS's platform
// services, and hands both to the library's start-up entry.
#include "app/application.h"
#include "app/startup.h"
#include "platform/native_platform.h"

int main(int argc, char **argv)
{
    quorvane::Application app(argc, argv);
    const auto platform = quorvane::createNativePlatform();
    return quorvane::startQuorvane(app, platform->services());
}
