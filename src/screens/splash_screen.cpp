#include "screens/splash_screen.h"

#include "navigation/navigator.h"
#include "screens/routes.h"
#include "components/embedded_image.h"
#include "providers/auth_provider.h"
#include "providers/provider_watch.h"
#include "screens/auth/keyring_hint.h"
#include "services/keyring_activity.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace quorvane {

SplashScreen::SplashScreen(QWidget *parent)
    : Screen(parent)
    , m_logo(embeddedRawImage(QStringLiteral(":/assets/logo.argb")))
{
    setObjectName(QStringLiteral("splashScreen"));
    setAccessibleName(QStringLiteral("Quorvane"));
    // The hint is text, and laying out text loads the font machinery that the
    // text-free first frame does without: it is made only once the keyring
    // actually keeps the start waiting.
    KeyringActivity &activity = KeyringActivity::instance();
    if (activity.isWaiting())
        addKeyringHint();
    else
        connect(&activity, &KeyringActivity::waitingChanged, this, [this](bool waiting) {
            if (waiting)
                addKeyringHint();
        });
    // Normally the first paint starts the check; a splash that is never painted
    // (its window hidden at once) must route all the same.
    QTimer::singleShot(unpaintedRoutingDelayMs, this, &SplashScreen::subscribe);
}

void SplashScreen::subscribe()
{
    if (m_watching)
        return;
    m_watching = true;
    // The first read creates the authentication holder, which starts the stored-session check.
    watch(authProvider, this, [this] { route(); });
    // A decision that was already made before the splash existed still routes it.
    route();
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

void SplashScreen::addKeyringHint()
{
    if (m_keyringHint)
        return;
    m_keyringHint = new KeyringHint(this);
    placeKeyringHint();
}

void SplashScreen::placeKeyringHint()
{
    if (!m_keyringHint)
        return;
    // Under the logo, across the window but for a margin.
    const int width = qMax(0, this->width() - 64);
    m_keyringHint->setGeometry(32, height() / 2 + logoSize / 2 + 24, width, m_keyringHint->heightForWidth(width));
}

void SplashScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    placeKeyringHint();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    if (!m_subscribed) {
        // Reading the stored session waits for the credential store; the logo is on screen first.
        m_subscribed = true;
        QTimer::singleShot(0, this, [this] {
            Q_EMIT firstFramePainted();
            subscribe();
        });
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFF121212));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target(0, 0, logoSize, logoSize);
    target.moveCenter(rect().center());
    painter.drawPixmap(target, m_logo);
}

} // namespace quorvane
