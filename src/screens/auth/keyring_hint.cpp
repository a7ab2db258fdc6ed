/*
 * Ties a hint label to the shared KeyringActivity: its visibility follows the waiting state,
 * starting from the current one, and a failed keyring write raises a failure message bar.
 */
#include "screens/auth/keyring_hint.h"

#include "components/message_bar.h"
#include "services/keyring_activity.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

namespace quorvane {

KeyringHint::KeyringHint(QWidget *parent)
    : QLabel(waitingText(), parent)
{
    setObjectName(QStringLiteral("keyringHint"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(0, 8, 0, 0);
    TextStyle{13, QFont::Normal, AppTheme::darkTheme().attention}.applyTo(this);
    KeyringActivity &activity = KeyringActivity::instance();
    // Shown at once if a wait began before this screen was built; waitingChanged keeps it in step
    // afterwards.
    setVisible(activity.isWaiting());
    connect(&activity, &KeyringActivity::waitingChanged, this, &QWidget::setVisible);
    connect(&activity, &KeyringActivity::failed, this, [this](KeyringActivity::Operation operation) {
        // Only the screen the user looks at speaks; the ones below it stay quiet.
        if (operation == KeyringActivity::Operation::write && parentWidget() && parentWidget()->isVisible())
            MessageBar::showFailure(this, saveFailedText());
    });
}

} // namespace quorvane
