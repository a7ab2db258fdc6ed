#pragma once

#include "navigation/screen.h"

#include <QPixmap>

class QLabel;

namespace quorvane {

// The logo on the page background until the first authentication decision,
// then replaced by the home screen or the sign-in screen. While the system
// keyring keeps the stored session waiting (its unlock prompt, or no answer
// at all), a line under the logo says so.
class SplashScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashScreen)

public:
    static constexpr int logoSize = 160;
    static constexpr int unpaintedRoutingDelayMs = 200;

    explicit SplashScreen(QWidget *parent = nullptr);
    ~SplashScreen() override;

    // Nothing lies below the splash.
    bool allowsBack() const override { return false; }

Q_SIGNALS:
    // The logo is on screen; work that would have delayed it can start.
    void firstFramePainted();
    // Emitted once with the decision, just before the splash replaces itself.
    void routed(bool signedIn);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void subscribe();
    void route();
    void addKeyringHint();
    void placeKeyringHint();

    QPixmap m_logo;
    // Made when the keyring keeps the start waiting.
    QLabel *m_keyringHint = nullptr;
    bool m_subscribed = false;
    bool m_watching = false;
    bool m_routed = false;
};

} // namespace quorvane
