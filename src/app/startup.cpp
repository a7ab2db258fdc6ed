#include "app/startup.h"

#include "app/application.h"
#include "platform/platform_services.h"

#include <QWidget>

namespace quorvane {

int startQuorvane(Application &app, const PlatformServices &platform)
{
    Q_UNUSED(platform)
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.setFixedSize(480, 820);
    window.show();
    return app.exec();
}

} // namespace quorvane
