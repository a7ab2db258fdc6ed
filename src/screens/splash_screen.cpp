#include "screens/splash_screen.h"

#include "app/navigator.h"
#include "app/routes.h"
#include "platform/credential_store.h"
#include "providers/registry.h"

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
    // Routing starts once the splash sits in a navigator.
    QTimer::singleShot(0, this, [this] { route(); });
}

SplashScreen::~SplashScreen() = default;

QCoro::Task<void> SplashScreen::route()
{
    QPointer<SplashScreen> self(this);
    bool signedIn = false;
    if (CredentialStore *store = Registry::instance().platform().credentials) {
        try {
            const std::optional<QString> token = co_await store->read(QStringLiteral("auth_token"));
            signedIn = token && !token->isEmpty();
        } catch (const std::exception &) {
            // An unreadable store means no usable session.
        }
    }
    if (!self)
        co_return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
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
