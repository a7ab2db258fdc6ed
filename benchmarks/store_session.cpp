// For the start-up benchmark: signs the demo reseller in against the backend
// named by QUORVANE_PANEL_BASE_URL and stores the session in this system's
// credential and preferences stores, as the application would, so that the
// next start of the application opens signed in.
//   bench_store_session [EMAIL] [PASSWORD]
#include "platform/native_platform.h"
#include "platform/platform_services.h"
#include "services/auth_service.h"
#include "services/session_storage.h"

#include <QApplication>
#include <QCoro/QCoroTask>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString email = args.value(1, QStringLiteral("demo@quorvane.test"));
    const QString password = args.value(2, QStringLiteral("demo1234"));
    const auto platform = quorvane::createNativePlatform();
    const quorvane::PlatformServices services = platform->services();
    const quorvane::AuthService auth(quorvane::SessionStorage(*services.credentials, *services.preferences));
    const quorvane::AuthResult result = QCoro::waitFor(auth.login(email, password));
    if (!result.success) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(result.error.value_or(QString())));
        return 1;
    }
    std::printf("session stored\n");
    return 0;
}
