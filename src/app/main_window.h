#pragma once

#include <QMetaObject>
#include <QWidget>

class QScreen;
class QScrollArea;

namespace quorvane {

class Navigator;

// The one application window: fixed 480 × 820, its screens in a navigator.
// Where the screen's available height is smaller (a 1366 × 768 laptop, a
// 1080p screen at 150 %), the window takes that height instead and its
// content scrolls, so every control stays reachable.
// While closing is prevented (always, until Quit) a close request hides it.
class MainWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr int width = 480;
    // The designed height, kept wherever the screen has room for it.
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

    // The height the window takes on its screen: the designed height, or the
    // screen's available height less the window's frame where that is smaller.
    int fittedHeight() const;

Q_SIGNALS:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void centreOnScreenUnderPointer();
    QScreen *targetScreen() const;
    int frameHeight() const;
    // Takes the fitted height and keeps the window inside the available area;
    // again whenever the screen, its available area or the frame changes.
    void fitToScreen();
    void followScreen(QScreen *screen);
    void keepInView(QWidget *focused);

    QScrollArea *m_scroll;
    Navigator *m_navigator;
    QMetaObject::Connection m_screenArea;
    int m_fittedFrame = 0;
    bool m_preventClose = false;
    bool m_closeQuits = false;
};

} // namespace quorvane
