#pragma once

#include <QWidget>

namespace quorvane {

// Base for screens that want a say in the back request (Escape, the mouse's
// back button). Screens that don't care can be plain widgets.
class Screen : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Screen)

public:
    using QWidget::QWidget;
    ~Screen() override = default;

    // Whether the navigator may pop this screen on a back request.
    virtual bool allowsBack() const { return true; }
    // Called when a back request (Escape, the mouse's back button) is about to
    // remove this screen, so the screen can let go of what it stands for.
    virtual void leavingByBack() {}
};

} // namespace quorvane
