/*
 * Wraps a scroll area so that a downward drag or an upward wheel past its top, or F5 / Ctrl+R,
 * starts a refresh, one at a time. While the widget is shown, an application-wide event filter
 * follows presses, moves and releases inside the viewport and wheel events on it. setPull() turns
 * the pulled distance into the indicator's progress and position. runRefresh() keeps the indicator
 * at its rest place until the awaited callback ends. m_refreshing gates every path, so pulls and
 * shortcuts during a refresh start nothing.
 */
#include "components/pull_to_refresh.h"

#include "components/cancel_click.h"
#include "components/circular_progress.h"
#include "components/modal_overlay.h"
#include "theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quorvane {

namespace {
// Side in pixels of the round holder. At zero pull it sits this far above the top edge, out of
// view.
constexpr int kHolder = 40;
constexpr int kRestY = 16; // where the indicator sits while refreshing
// Pixels a press must travel downward before it becomes a pull, so the small jitter of a click
// does not.
constexpr int kDragStart = 6;

// The small round surface behind the indicator.
class IndicatorHolder final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::darkTheme().surface);
        // Fills the whole holder with a circle in the dark theme's surface colour, with no
        // outline.
        p.drawEllipse(rect());
    }
};
} // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea *area, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
    , m_wheelPause(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);

    m_indicatorHolder = new IndicatorHolder(this);
    m_indicatorHolder->setObjectName(QStringLiteral("refreshIndicator"));
    m_indicatorHolder->setFixedSize(kHolder, kHolder);
    m_indicator = new CircularProgress(CircularProgress::Size::Small, m_indicatorHolder);
    m_indicator->move((kHolder - m_indicator->width()) / 2, (kHolder - m_indicator->height()) / 2);
    m_indicatorHolder->hide();

    m_wheelPause->setSingleShot(true);
    // 400 ms without an upward wheel event at the top ends a wheel gesture: the spent flag clears
    // and any partial pull drops back.
    m_wheelPause->setInterval(400);
    connect(m_wheelPause, &QTimer::timeout, this, [this] {
        m_wheelSpent = false;
        if (!m_refreshing)
            setPull(0);
    });

    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // Neither shortcut refreshes while a modal overlay is open in this window.
            if (!ModalOverlay::isOpenIn(window()))
                refresh();
        });
    }
}

void PullToRefresh::setOnRefresh(Refresh refresh)
{
    m_onRefresh = std::move(refresh);
}

bool PullToRefresh::refresh()
{
    if (m_refreshing)
        return false;
    runRefresh();
    return true;
}

QCoro::Task<void> PullToRefresh::runRefresh()
{
    // The widget may be destroyed while the refresh is awaited, so members are touched after
    // resuming only if this guard is still set.
    QPointer<PullToRefresh> self(this);
    m_refreshing = true;
    m_pull = 0;
    m_indicator->setProgress(-1);
    placeIndicator();
    m_indicatorHolder->show();
    m_indicatorHolder->raise();
    Q_EMIT refreshStarted();
    // Copied so the awaited callback stays alive even if setOnRefresh replaces m_onRefresh
    // meanwhile.
    const Refresh work = m_onRefresh;
    if (work) {
        try {
            co_await work();
        } catch (...) {
            // The refresh reports its own failures; the indicator ends anyway.
        }
    }
    if (!self)
        co_return;
    // Reached after success or failure alike, since every exception is caught above.
    m_refreshing = false;
    m_indicatorHolder->hide();
    Q_EMIT refreshFinished();
}

bool PullToRefresh::atTop() const
{
    const QScrollBar *bar = m_area->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

void PullToRefresh::setPull(int distance)
{
    m_pull = qMax(0, distance);
    // During a refresh the distance is kept, but the indicator stays at its rest place.
    if (m_refreshing)
        return;
    if (m_pull == 0) {
        m_indicatorHolder->hide();
        return;
    }
    // Example: a 48 px pull shows progress 0.5, and any pull of 96 px or more shows 1.
    m_indicator->setProgress(qMin(1.0, double(m_pull) / threshold));
    placeIndicator();
    m_indicatorHolder->show();
    m_indicatorHolder->raise();
}

void PullToRefresh::placeIndicator()
{
    // The holder slides from -40 (fully above the top) to kRestY as the pull grows from 0 to the
    // threshold. Example: 48 gives 48 * 56 / 96 - 40 = -12, and 96 or more gives 16.
    const int y = m_refreshing ? kRestY : qMin(m_pull, threshold) * (kRestY + kHolder) / threshold - kHolder;
    m_indicatorHolder->move((width() - kHolder) / 2, y);
}

void PullToRefresh::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeIndicator();
}

void PullToRefresh::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Pulls start on any row of the list, whichever widget takes the press.
    qApp->installEventFilter(this);
}

void PullToRefresh::hideEvent(QHideEvent *event)
{
    // Stops following events while hidden and drops a half-done press, so it cannot turn into a
    // pull after the next show. A running refresh keeps its indicator.
    qApp->removeEventFilter(this);
    m_pressed = false;
    m_pulling = false;
    if (!m_refreshing)
        setPull(0);
    QWidget::hideEvent(event);
}

bool PullToRefresh::inList(const QObject *object) const
{
    if (!object->isWidgetType())
        return false;
    const QWidget *viewport = m_area->viewport();
    // Any descendant of the viewport counts, so a press on a control inside a row can start a pull
    // too.
    return object == viewport || viewport->isAncestorOf(static_cast<const QWidget *>(object));
}

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && inList(watched)) {
            m_pressed = true;
            m_pulling = false;
            // Recorded in global coordinates, so the distance stays right whichever child widget
            // receives later moves.
            m_pressY = qRound(me->globalPosition().y());
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed || m_refreshing || !inList(watched))
            break;
        const int dy = qRound(me->globalPosition().y()) - m_pressY;
        // A pull begins only after more than 6 px of downward drag with the list at its top. From
        // then on the moves are eaten, so the list neither scrolls nor selects.
        if (!m_pulling && dy > kDragStart && atTop())
            m_pulling = true;
        if (m_pulling) {
            setPull(dy);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed || !inList(watched))
            break;
        auto *me = static_cast<QMouseEvent *>(event);
        // A pull released short of the threshold only springs back.
        const bool pulled = m_pulling && m_pull >= threshold;
        const bool wasPulling = m_pulling;
        m_pressed = false;
        m_pulling = false;
        if (wasPulling) {
            setPull(0);
            // The release is swallowed so the row under the pointer does not complete a click on
            // it.
            cancelClick(watched, *me);
            if (pulled)
                refresh();
            return true;
        }
        break;
    }
    case QEvent::Wheel:
        // Handled where it reaches the list itself, after any inner control
        // that scrolls has had its turn.
        if (watched == m_area->viewport() && handleWheel(static_cast<QWheelEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool PullToRefresh::handleWheel(QWheelEvent *we)
{
    int dy = we->pixelDelta().y();
    // A wheel without pixel deltas counts each 120-unit notch as 40 px, so the third notch up at
    // the top reaches the threshold: 40, 80, 120.
    if (dy == 0)
        dy = we->angleDelta().y() * 40 / 120;
    // Scrolling down, or scrolling anywhere but the top, passes the event on to scroll the list
    // and drops any partial pull.
    if (dy <= 0 || !atTop()) {
        if (m_pull > 0 && !m_refreshing)
            setPull(0);
        return false;
    }
    // Scrolling up at the top: the overscroll adds up until it passes the
    // threshold; one gesture fires at most once.
    m_wheelPause->start();
    // Each upward event restarts the quiet timer, so a gesture that already fired keeps having its
    // events eaten until it pauses.
    if (m_refreshing || m_wheelSpent)
        return true;
    setPull(m_pull + dy);
    if (m_pull >= threshold) {
        m_wheelSpent = true;
        setPull(0);
        refresh();
    }
    return true;
}

} // namespace quorvane
