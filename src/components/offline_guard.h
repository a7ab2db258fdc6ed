#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace quorvane {

// Keeps a control that changes something on the backend (top-up, saving a
// setting, a reply, a dismissal) disabled while the backend cannot be
// reached, with the reason in its tool tip and accessible description. Nothing
// is queued: the control simply cannot be used, so nothing goes out late or
// twice. Whatever the screen sets meanwhile (enabled or not, its own tool
// tip) comes back once the backend answers again; a screen that may disable
// the control while it is held passes `reapply`, its own redraw of the
// control, which runs then (a disable of a disabled control tells no one).
// Lives as the control's child.
class OfflineGuard final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OfflineGuard)

public:
    static OfflineGuard *guard(QWidget *control, std::function<void()> reapply = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OfflineGuard(QWidget *control, std::function<void()> reapply);
    void apply();

    QPointer<QWidget> m_control;
    bool m_wanted = true;
    bool m_holding = false;
    bool m_applying = false;
    QString m_toolTip;
    QString m_description;
    std::function<void()> m_reapply;
};

} // namespace quorvane
