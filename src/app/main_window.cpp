#include "app/main_window.h"

#include "navigation/navigator.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace quorvane {

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new Navigator(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_navigator);
}

MainWindow::~MainWindow() = default;

void MainWindow::applyWindowOptions()
{
    // The system's normal title bar with its buttons.
    setWindowFlag(Qt::FramelessWindowHint, false);
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    resize(width, height);
    centreOnScreenUnderPointer();
    setMinimumSize(width, height);
    setMaximumSize(width, height);
    setWindowTitle(QStringLiteral("Quorvane"));
}

void MainWindow::finishSetUp()
{
    setFixedSize(width, height);
    // Without the maximise hint the window manager offers no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setPreventClose(true);
    // Shown for the first time: a newly mapped window already comes up on
    // top, so unlike showAndFocus() nothing is raised (a platform without
    // window stacking, the offscreen one, warns at every raise).
    show();
    activateWindow();
}

void MainWindow::showAndFocus()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::centreOnScreenUnderPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), QSize(width, height));
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_preventClose) {
        event->ignore();
        if (m_closeQuits)
            Q_EMIT quitRequested();
        else
            hide();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Key presses nobody inside took end here, Escape among them when no screen has the focus.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_navigator->maybePop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane
