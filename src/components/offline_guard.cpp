/*
 * Disables a control while the offline provider reports that changes are not allowed, then
 * restores the screen's own enabled state, tool tip and accessible description when changes are
 * allowed again. The constructor records the control's current enabled state as the screen's wish,
 * filters the control's events and subscribes apply() to the provider. apply() acts only when the
 * offline state flips. Meanwhile the filter records enables the screen makes in m_wanted and
 * undoes them while the control is held.
 */
#include "components/offline_guard.h"

#include "components/plain_tool_tip.h"
#include "providers/offline_provider.h"
#include "providers/provider_watch.h"

#include <QEvent>
#include <QWidget>

namespace quorvane {

OfflineGuard *OfflineGuard::guard(QWidget *control, std::function<void()> reapply)
{
    // The guard is parented to the control by the constructor, so the caller need not keep or
    // delete the returned pointer.
    return new OfflineGuard(control, std::move(reapply));
}

OfflineGuard::OfflineGuard(QWidget *control, std::function<void()> reapply)
    : QObject(control)
    , m_control(control)
    , m_wanted(!control->testAttribute(Qt::WA_Disabled))
    , m_reapply(std::move(reapply))
{
    control->installEventFilter(this);
    watch(offlineProvider, this, [this] { apply(); });
    apply();
}

bool OfflineGuard::eventFilter(QObject *watched, QEvent *event)
{
    // m_applying skips the EnabledChange events that the guard's own setEnabled calls raise, so
    // they are not taken as the screen's wish.
    if (watched == m_control && event->type() == QEvent::EnabledChange && !m_applying && m_control) {
        // The screen's own wish, kept for when the backend is back.
        const bool enabled = !m_control->testAttribute(Qt::WA_Disabled);
        // An enable while held is recorded and then reversed at once. A disable while held never
        // reaches here, so m_wanted can stay true; m_reapply covers that case.
        if (m_holding && enabled) {
            m_wanted = true;
            m_applying = true;
            m_control->setEnabled(false);
            m_applying = false;
        } else if (!m_holding) {
            m_wanted = enabled;
        }
    }
    // Nothing reaches a held control, whatever its enabled flag says.
    if (m_holding && watched == m_control) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OfflineGuard::apply()
{
    if (!m_control)
        return;
    const bool offline = !Registry::instance().read(offlineProvider).allowsChanges();
    // Only a change of state does anything, so repeated provider notices cannot overwrite the
    // saved tool tip with the offline one.
    if (offline == m_holding)
        return;
    m_applying = true;
    if (offline) {
        m_wanted = !m_control->testAttribute(Qt::WA_Disabled);
        // Saved before setPlainToolTip replaces both the tool tip and the description.
        m_toolTip = m_control->toolTip();
        m_description = m_control->accessibleDescription();
        m_holding = true;
        m_control->setEnabled(false);
        setPlainToolTip(m_control, OfflineNotifier::offlineReason());
    } else {
        m_holding = false;
        m_control->setToolTip(m_toolTip);
        m_control->setAccessibleDescription(m_description);
        m_control->setEnabled(m_wanted);
    }
    m_applying = false;
    // Runs after m_applying is cleared, so any disable the screen makes in its redraw reaches the
    // filter like any other change.
    if (!offline && m_reapply)
        m_reapply();
}

} // namespace quorvane
