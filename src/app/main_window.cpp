#include "app/main_window.h"

#include "navigation/navigator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace quorvane {

namespace {

// The part of `widget` its ancestors up to `top` leave in view, in top's
// coordinates: a control inside a scrolled list shows only where the list does.
QRect shownPart(const QWidget *widget, const QWidget *top)
{
    QRect part = widget->rect();
    for (const QWidget *w = widget; w != top && w->parentWidget(); w = w->parentWidget()) {
        part.translate(w->pos());
        part &= w->parentWidget()->rect();
    }
    return part;
}

// The window's scroll area. QScrollArea's own size hint is a multiple of the
// font's line height, and asking for it would load the whole font machinery
// before the text-free first frame; the window's size comes from its own
// options, so its hint is simply the window's size.
class WindowScrollArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override { return {MainWindow::width, MainWindow::height}; }
};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , m_scroll(new WindowScrollArea(this))
    , m_navigator(new Navigator)
{
    setObjectName(QStringLiteral("mainWindow"));
    // The screens fill the window and shrink with it down to what their
    // layouts need; a window shorter than that scrolls them as a whole.
    m_scroll->setObjectName(QStringLiteral("windowScrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_navigator);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll);
    // Tab, a click or a screen may focus a control below the fold: it scrolls
    // into view once the focus change (and any inner list's own scrolling) is done.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !m_navigator->isAncestorOf(now))
            return;
        QTimer::singleShot(0, this, [this, focused = QPointer<QWidget>(now)] {
            if (focused)
                keepInView(focused);
        });
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::applyWindowOptions()
{
    // The system's normal title bar with its buttons.
    setWindowFlag(Qt::FramelessWindowHint, false);
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    const int fitted = fittedHeight();
    resize(width, fitted);
    centreOnScreenUnderPointer();
    setMinimumSize(width, fitted);
    setMaximumSize(width, fitted);
    setWindowTitle(QStringLiteral("Quorvane"));
}

void MainWindow::finishSetUp()
{
    setFixedSize(width, fittedHeight());
    // Without the maximise hint the window manager offers no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setPreventClose(true);
    // Shown for the first time: a newly mapped window already comes up on
    // top, so unlike showAndFocus() nothing is raised (a platform without
    // window stacking, the offscreen one, warns at every raise).
    show();
    activateWindow();
    if (QWindow *handle = windowHandle()) {
        connect(handle, &QWindow::screenChanged, this, &MainWindow::followScreen, Qt::UniqueConnection);
        followScreen(handle->screen());
    }
}

int MainWindow::fittedHeight() const
{
    const QScreen *screen = targetScreen();
    if (!screen)
        return height;
    return qBound(1, screen->availableGeometry().height() - frameHeight(), height);
}

QScreen *MainWindow::targetScreen() const
{
    // Once shown, the screen the window is on; before, the one it will be
    // centred on.
    if (const QWindow *handle = windowHandle())
        return handle->screen();
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

int MainWindow::frameHeight() const
{
    // Known only once the window manager has framed the window (or, on
    // Wayland, Qt has decorated it); until then the window is fitted without
    // it and fitted again when it arrives (moveEvent).
    const QWindow *handle = windowHandle();
    if (!handle)
        return 0;
    const QMargins frame = handle->frameMargins();
    return frame.top() + frame.bottom();
}

void MainWindow::fitToScreen()
{
    m_fittedFrame = frameHeight();
    const int fitted = fittedHeight();
    if (size() != QSize(width, fitted))
        setFixedSize(width, fitted);
    const QScreen *screen = targetScreen();
    if (!screen || !isVisible())
        return;
    // A window placed before its frame was known, or whose screen's available
    // area shrank, may reach past the area's bottom: it moves up into it.
    const QRect area = screen->availableGeometry();
    QRect frame(frameGeometry().topLeft(), QSize(frameGeometry().width(), fitted + m_fittedFrame));
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

void MainWindow::followScreen(QScreen *screen)
{
    disconnect(m_screenArea);
    if (screen)
        m_screenArea = connect(screen, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen);
    fitToScreen();
}

void MainWindow::keepInView(QWidget *focused)
{
    const QRect part = shownPart(focused, m_navigator);
    if (part.isEmpty())
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int view = m_scroll->viewport()->height();
    // Its top where it is taller than the window (a screen given the focus as it is shown).
    if (part.top() < bar->value() || part.height() > view)
        bar->setValue(part.top());
    else if (part.bottom() + 1 > bar->value() + view)
        bar->setValue(part.bottom() + 1 - view);
}

void MainWindow::showAndFocus(const QString &activationToken)
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // Wayland lets a window take the focus only with a token from the
    // compositor; Qt's Wayland platform hands the one in this variable over
    // (xdg-activation) when the window asks to be activated. It is taken out
    // again at once, so nothing started later inherits a spent token.
    const bool withToken = !activationToken.isEmpty();
    if (withToken)
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    activateWindow();
    if (withToken)
        qunsetenv("XDG_ACTIVATION_TOKEN");
}

void MainWindow::centreOnScreenUnderPointer()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), size());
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

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The window manager framing the window moves it: the frame is known now.
    if (windowHandle() && frameHeight() != m_fittedFrame)
        fitToScreen();
}

} // namespace quorvane
