#include "screens/splash_screen.h"

#include "app/navigator.h"
#include "app/routes.h"
#include "providers/auth_provider.h"
#include "providers/provider_watch.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace quorvane {

SplashScreen::SplashScreen(QWidget *parent)
    : Screen(parent)
    , m_logo(QStringLiteral(":/assets/logo.png"))
{
    setObjectName(QStringLiteral("splashScreen"));
    setAccessibleName(QStringLiteral("Quorvane"));
    // The first read creates the authentication holder, which starts the stored-session check.
    watch(authProvider, this, [this] { route(); });
    // A decision that was already made before the splash existed still routes it.
    QTimer::singleShot(0, this, &SplashScreen::route);
}

SplashScreen::~SplashScreen() = default;

void SplashScreen::route()
{
    if (m_routed)
        return;
    const AuthStatus status = Registry::instance().read(authProvider).state().status;
    if (status != AuthStatus::authenticated && status != AuthStatus::unauthenticated)
        return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    m_routed = true;
    const bool signedIn = status == AuthStatus::authenticated;
    Q_EMIT routed(signedIn);
    navigator->replace(signedIn ? createHomeScreen() : createLoginScreen());
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFF121212));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target(0, 0, logoSize, logoSize);
    target.moveCenter(rect().center());
    painter.drawPixmap(target, m_logo);
}

} // namespace quorvane
