#pragma once

#include "components/button_base.h"

class QVariantAnimation;

namespace quorvane {

// The bell at the right of an app bar: shows how many notifications are
// unread, bounces its badge whenever that number rises, and opens the
// notification sheet when clicked. It watches the notification list itself.
class NotificationBell final : public ButtonBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationBell)

public:
    explicit NotificationBell(QWidget *parent = nullptr);

    // The unread count seen at the previous drawing; 0 for a new bell.
    int lastUnreadCount() const { return m_lastUnreadCount; }
    // The badge's text ("" when no badge shows).
    QString badgeText() const;
    double badgeScale() const { return m_badgeScale; }
    // How many bounces have started since the bell was created.
    int bounceCount() const { return m_bounceCount; }
    QVariantAnimation *bounceAnimation() const { return m_bounce; }

    // Where the bell glyph and, at rest, the unread badge are drawn; the badge
    // rect is empty when no badge shows.
    QRect glyphRect() const;
    QRectF badgeRect() const;

    QSize sizeHint() const override { return {48, 48}; }
    QString accessibleFallbackName() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onStateChanged();
    void bounce();

    QVariantAnimation *m_bounce;
    int m_unreadCount = 0;
    int m_lastUnreadCount = 0;
    double m_badgeScale = 1.0;
    int m_bounceCount = 0;
};

} // namespace quorvane
