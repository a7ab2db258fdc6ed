#pragma once

#include <QWidget>

namespace quorvane {

class Navigator;

// The one application window: fixed 480 × 820, its screens in a navigator.
// While closing is prevented (always, until Quit) a close request hides it.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr int width = 480;
    static constexpr int height = 820;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    Navigator *navigator() const { return m_navigator; }

    // The options fixed before the window is first shown.
    void applyWindowOptions();
    // The final set-up: not resizable, not maximisable, close prevented, shown, focused.
    void finishSetUp();

    void setPreventClose(bool prevent) { m_preventClose = prevent; }
    bool preventsClose() const { return m_preventClose; }
    // Without a tray a hidden window could never be brought back: a close
    // request then asks to quit (quitRequested) instead of hiding.
    void setCloseQuits(bool quits) { m_closeQuits = quits; }
    bool closeQuits() const { return m_closeQuits; }

    // Shows the window (also from hidden or minimised), raises it and gives
    // it the focus; `activationToken` is the desktop's token for doing so in
    // answer to a click elsewhere (a desktop notification), when it gave one.
    void showAndFocus(const QString &activationToken = QString());

Q_SIGNALS:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void centreOnScreenUnderPointer();

    Navigator *m_navigator;
    bool m_preventClose = false;
    bool m_closeQuits = false;
};

} // namespace quorvane
