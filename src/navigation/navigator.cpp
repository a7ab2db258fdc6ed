/*
 * Keeps the window's screens in a vector of guarded pointers alongside a QStackedLayout that shows
 * the top one. push, replace and pushAndRemoveAll change the vector first, then hand the new
 * screen to present, which parents it, shows it, focuses it and emits topChanged. Removed screens
 * go through discard. Escape and the mouse's back button end in maybePop.
 */
#include "navigation/navigator.h"

#include "navigation/screen.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QStackedLayout>

namespace quorvane {

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigator"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    // Installed on the application rather than on this widget, so back-button releases over any
    // child reach eventFilter; the destructor removes it.
    qApp->installEventFilter(this);
}

Navigator::~Navigator()
{
    qApp->removeEventFilter(this);
}

Navigator *Navigator::of(const QWidget *widget)
{
    // The walk starts at the parent, so a navigator passed in is not its own navigator.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

QWidget *Navigator::top() const
{
    return m_stack.empty() ? nullptr : m_stack.back().data();
}

QList<QWidget *> Navigator::screens() const
{
    QList<QWidget *> result;
    for (const auto &screen : m_stack)
        result.append(screen.data());
    return result;
}

void Navigator::push(QWidget *screen, Transition transition)
{
    QWidget *previous = top();
    m_stack.emplace_back(screen);
    present(screen, previous, transition);
}

void Navigator::replace(QWidget *screen, Transition transition)
{
    QWidget *previous = top();
    if (!m_stack.empty())
        m_stack.pop_back();
    m_stack.emplace_back(screen);
    present(screen, previous, transition);
    // The old screen is discarded only after present, so a cross-fade can grab it while it is
    // still visible.
    if (previous)
        discard(previous);
}

void Navigator::pushAndRemoveAll(QWidget *screen, Transition transition)
{
    QWidget *previous = top();
    std::vector<QPointer<QWidget>> old;
    // Swapping empties the stack before the new screen goes in; entries whose widget is already
    // gone are skipped below.
    old.swap(m_stack);
    m_stack.emplace_back(screen);
    present(screen, previous, transition);
    for (const auto &w : old) {
        if (w)
            discard(w);
    }
}

void Navigator::pop()
{
    if (m_stack.size() <= 1)
        return;
    QWidget *leaving = top();
    m_stack.pop_back();
    QWidget *now = top();
    if (now) {
        m_layout->setCurrentWidget(now);
        now->setFocus();
    }
    discard(leaving);
    Q_EMIT topChanged(now);
}

void Navigator::popIfTop(QWidget *screen)
{
    Navigator *navigator = Navigator::of(screen);
    if (navigator && navigator->top() == screen)
        navigator->pop();
}

bool Navigator::maybePop()
{
    if (m_stack.size() <= 1)
        return false;
    auto *screen = qobject_cast<Screen *>(top());
    // A plain QWidget is always popped; a Screen may refuse, and hears leavingByBack only when the
    // pop will happen.
    if (screen && !screen->allowsBack())
        return false;
    if (screen)
        screen->leavingByBack();
    pop();
    return true;
}

void Navigator::present(QWidget *screen, QWidget *previous, Transition transition)
{
    // A cross-fade lays a picture of the old screen over the new one and fades it out.
    QLabel *veil = nullptr;
    if (transition == Transition::CrossFade && previous && previous->isVisible()) {
        veil = new QLabel(this);
        veil->setObjectName(QStringLiteral("crossFadeVeil"));
        // The label covers the whole navigator and is raised above the new screen below.
        veil->setPixmap(previous->grab());
        veil->setGeometry(rect());
    }
    screen->setParent(this);
    m_layout->addWidget(screen);
    m_layout->setCurrentWidget(screen);
    screen->setFocus();
    if (veil) {
        veil->show();
        veil->raise();
        auto *effect = new QGraphicsOpacityEffect(veil);
        veil->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", veil);
        fade->setDuration(crossFadeMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        // The veil owns the effect and the animation, so deleting the veil when the fade ends
        // frees all three.
        connect(fade, &QPropertyAnimation::finished, veil, &QObject::deleteLater);
        fade->start();
    }
    Q_EMIT topChanged(screen);
}

void Navigator::discard(QWidget *screen)
{
    m_layout->removeWidget(screen);
    // Hidden now because deleteLater destroys it only when the event loop resumes.
    screen->hide();
    screen->deleteLater();
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier, such as Shift+Escape, falls through; a plain Escape is accepted even
    // when maybePop refuses.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        maybePop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse's back button is the desktop's back request, wherever it is pressed in our window.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // The release must land on this navigator or a widget inside it, in the same window; it is
        // swallowed even when maybePop refuses.
        if (mouse->button() == Qt::BackButton && widget && widget->window() == window()
            && (widget == this || isAncestorOf(widget))) {
            maybePop();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvane
