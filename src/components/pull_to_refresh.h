#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QWheelEvent;

namespace quorvane {

class CircularProgress;

// Wraps a scrolling list so that pulling past its top refreshes it: a mouse
// drag down from the top, or wheel / touchpad scrolling up at the top, past a
// threshold; also F5 and Ctrl+R while the list is shown. The refresh runs once
// at a time; an indicator shows until the awaited refresh finishes, whatever
// its outcome.
class PullToRefresh final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PullToRefresh)

public:
    // How far (pixels) the list must be pulled past its top.
    static constexpr int threshold = 96;
    using Refresh = std::function<QCoro::Task<void>()>;

    // Takes the scroll area as its child and fills itself with it.
    explicit PullToRefresh(QAbstractScrollArea *area, QWidget *parent = nullptr);

    QAbstractScrollArea *scrollArea() const { return m_area; }
    void setOnRefresh(Refresh refresh);

    // Starts a refresh unless one is running; returns whether it started.
    bool refresh();
    bool isRefreshing() const { return m_refreshing; }
    // How far the list is pulled now (0 when not pulling).
    CircularProgress *indicator() const { return m_indicator; }

Q_SIGNALS:
    void refreshStarted();
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QCoro::Task<void> runRefresh();
    bool atTop() const;
    bool inList(const QObject *object) const;
    bool handleWheel(QWheelEvent *event);
    void setPull(int distance);
    void placeIndicator();

    QAbstractScrollArea *m_area;
    QWidget *m_indicatorHolder;
    CircularProgress *m_indicator;
    Refresh m_onRefresh;
    QTimer *m_wheelPause;
    bool m_refreshing = false;
    bool m_pressed = false;
    bool m_pulling = false;
    bool m_wheelSpent = false;
    int m_pressY = 0;
    int m_pull = 0;
};

} // namespace quorvane
