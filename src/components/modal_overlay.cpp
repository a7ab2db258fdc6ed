/*
 * A child widget that covers the whole window, painting a scrim and a panel, and hands one answer
 * back to a coroutine caller. open shows it, remembers the focus, focuses its first control and
 * returns a wait on m_answer. done hides it, restores focus, emits finished, queues the answer and
 * deletes the overlay unless it is kept after closing. Escape and clicks outside the panel call
 * dismiss. Tab stays inside the overlay. Window resizes and panel layout requests call relayout.
 */
#include "components/modal_overlay.h"

#include "theme/app_theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quorvane {

ModalOverlay::ModalOverlay(QWidget *anyWidgetInWindow)
    : QWidget(anyWidgetInWindow->window())
    , m_panel(new QWidget(this))
{
    m_panel->setObjectName(QStringLiteral("overlayPanel"));
    setFocusPolicy(Qt::StrongFocus);
    // Mouse events the overlay gets are not passed on to the window beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    // Stays hidden until open.
    hide();
    // The window is watched for resizes and the panel for layout requests; both go through
    // eventFilter.
    parentWidget()->installEventFilter(this);
    m_panel->installEventFilter(this);
}

ModalOverlay::~ModalOverlay()
{
    // An overlay destroyed before it was answered still resolves its caller, with m_result,
    // through a queued call.
    if (!m_answer.isAnswered() && QCoreApplication::instance()) {
        // Resume the waiting caller from the event loop, not from inside the
        // destruction of whatever is tearing this overlay down.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [answer = m_answer, result = m_result] { answer.answer(result); },
            Qt::QueuedConnection);
    }
}

QCoro::Task<QVariant> ModalOverlay::open()
{
    // Only a kept overlay that has closed is reset for a second use; the copy queued by done still
    // holds the old answer.
    if (m_finished && m_keptAfterClosing && !isVisible()) {
        // The earlier answer was handed over already (its copy is queued).
        m_finished = false;
        m_result = QVariant();
        m_answer = PendingAnswer<QVariant>();
    }
    // Calling open while the overlay is shown or already finished does not show it again; it
    // returns a wait on the current answer.
    if (!m_finished && !isVisible()) {
        // Remembered so done can give the focus back.
        m_previousFocus = QApplication::focusWidget();
        setGeometry(parentWidget()->rect());
        relayout();
        show();
        raise();
        focusFirst();
        QAccessibleEvent event(this, QAccessible::DialogStart);
        QAccessible::updateAccessibility(&event);
    }
    return m_answer.wait();
}

void ModalOverlay::done(const QVariant &answer)
{
    // Only the first call counts; later answers are ignored.
    if (m_finished)
        return;
    m_finished = true;
    m_result = answer;
    hide();
    QAccessibleEvent event(this, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&event);
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    // finished is emitted synchronously, but the waiting caller resumes only from the event loop,
    // after this call returns.
    Q_EMIT finished(answer);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [pending = m_answer, answer] { pending.answer(answer); }, Qt::QueuedConnection);
    if (!m_keptAfterClosing)
        deleteLater();
}

void ModalOverlay::dismiss()
{
    // A non-dismissible overlay ignores Escape and outside clicks; dismissing answers with a null
    // QVariant.
    if (m_dismissible)
        done(QVariant());
}

bool ModalOverlay::isOpenIn(const QWidget *window)
{
    if (!window)
        return false;
    const auto overlays = window->findChildren<ModalOverlay *>(Qt::FindDirectChildrenOnly);
    for (const ModalOverlay *o : overlays) {
        // A kept overlay that has finished but is still visible does not count as open.
        if (o->isVisible() && !o->isFinished())
            return true;
    }
    return false;
}

void ModalOverlay::relayout()
{
    // The panel's position and size come from panelGeometry.
    m_panel->setGeometry(panelGeometry());
    update();
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), AppTheme::darkTheme().scrim);
    // The panel's background is painted over the scrim, beneath the panel's child widgets.
    paintPanel(p, m_panel->geometry());
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // The press is always accepted, so it never reaches the window; only a press outside the panel
    // dismisses.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ModalOverlay::event(QEvent *event)
{
    // Escape belongs to the overlay while it is open, not to the window's
    // back shortcut underneath.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            event->accept();
            // Accepting the override delivers Escape as a key press, which keyPressEvent turns
            // into dismiss, instead of firing the window's shortcut.
            return true;
        }
    }
    return QWidget::event(event);
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    // Content that grows or shrinks (a message appearing under a field)
    // resizes the panel. Content that changes within the same panel (a label's
    // new text) repaints itself: repainting the scrim would repaint the whole
    // window under it.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && isVisible()
        && panelGeometry() != m_panel->geometry())
        relayout();
    return QWidget::eventFilter(watched, event);
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Tab cycles through the overlay's own controls only.
    QList<QWidget *> chain;
    // Walks the focus chain from the overlay back to itself, collecting its own visible, enabled
    // descendants that accept Tab.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            chain << w;
    }
    // With nothing to focus, returning true still keeps focus from leaving the overlay.
    if (chain.isEmpty())
        return true;
    const int current = static_cast<int>(chain.indexOf(QApplication::focusWidget()));
    int target = 0;
    if (current >= 0)
        target = (current + (next ? 1 : -1) + static_cast<int>(chain.size())) % static_cast<int>(chain.size());
    else if (!next)
        target = static_cast<int>(chain.size()) - 1;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ModalOverlay::focusFirst()
{
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // With no focusable control the overlay itself takes focus, so Escape still reaches it.
    setFocus(Qt::OtherFocusReason);
}

} // namespace quorvane
