/*
 * The static show functions all lead to showMessage, which finds the top-level window, dismisses
 * any bar visible there, and creates, raises and announces a new bar as a direct child. place puts
 * the bar above the lowest visible bottom edge. It runs on construction, on each window resize
 * seen by the event filter, and from followBottomEdge. A single-shot timer or a click calls
 * dismiss, which hides the bar at once and deletes it later.
 */
#include "components/message_bar.h"

#include "components/bottom_nav_bar.h"
#include "theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace quorvane {

namespace {
constexpr int kMarginH = 16;
constexpr int kMarginBottom = 12;
} // namespace

MessageBar *MessageBar::showSuccess(QWidget *anyWidgetInWindow, const QString &text, std::chrono::milliseconds duration)
{
    return showMessage(anyWidgetInWindow, text, AppTheme::darkTheme().success, duration);
}

MessageBar *MessageBar::showFailure(QWidget *anyWidgetInWindow, const QString &text, std::chrono::milliseconds duration)
{
    return showMessage(anyWidgetInWindow, text, AppTheme::darkTheme().error, duration);
}

MessageBar *MessageBar::showText(QWidget *anyWidgetInWindow, const QString &text, std::chrono::milliseconds duration)
{
    return showMessage(anyWidgetInWindow, text, AppTheme::darkTheme().surface, duration);
}

MessageBar *MessageBar::showMessage(QWidget *anyWidgetInWindow, const QString &text, const QColor &background,
                                    std::chrono::milliseconds duration)
{
    // With no widget nothing is shown and null is returned.
    if (!anyWidgetInWindow)
        return nullptr;
    QWidget *window = anyWidgetInWindow->window();
    // The old bar is hidden at once, so current() no longer finds it even though its deletion is
    // still pending.
    if (MessageBar *old = current(window))
        old->dismiss();
    auto *bar = new MessageBar(window, text, background, duration);
    bar->show();
    bar->raise();
    // Announced as an alert, so screen readers speak it without moving focus.
    QAccessibleEvent event(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
    return bar;
}

MessageBar *MessageBar::current(const QWidget *window)
{
    if (!window)
        return nullptr;
    // Bars are always direct children of the window, so only direct children are searched.
    const auto bars = window->findChildren<MessageBar *>(Qt::FindDirectChildrenOnly);
    for (MessageBar *bar : bars) {
        // isVisibleTo skips bars already dismissed but not yet deleted; it takes a non-const
        // widget, hence the cast.
        if (bar->isVisibleTo(const_cast<QWidget *>(window)))
            return bar;
    }
    return nullptr;
}

void MessageBar::followBottomEdge(QWidget *window)
{
    if (MessageBar *bar = current(window))
        bar->place();
}

MessageBar::MessageBar(QWidget *window, const QString &text, const QColor &background, std::chrono::milliseconds duration)
    : QWidget(window)
    , m_label(new QLabel(text, this))
    , m_background(background)
    , m_duration(duration)
    , m_timer(new QTimer(this))
{
    const AppTheme theme = AppTheme::darkTheme();
    setObjectName(QStringLiteral("messageBar"));
    m_label->setObjectName(QStringLiteral("messageBarText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(theme.font(14));
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, theme.onColor);
    m_label->setPalette(p);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);

    m_timer->setSingleShot(true);
    m_timer->setInterval(duration);
    connect(m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
    m_timer->start();
    // Window resizes reach eventFilter, which places the bar again.
    window->installEventFilter(this);
    // The bar is placed before it is first shown.
    place();
}

QString MessageBar::text() const
{
    return m_label->text();
}

void MessageBar::dismiss()
{
    m_timer->stop();
    // Hidden first, so current() stops returning it at once; deleteLater defers deletion until the
    // calling slot or handler has returned.
    hide();
    deleteLater();
}

void MessageBar::place()
{
    QWidget *window = parentWidget();
    int bottom = window->height() - kMarginBottom;
    // Above the bottom navigation when one is shown, else above the window's edge.
    const auto navs = window->findChildren<BottomNavBar *>();
    for (const BottomNavBar *nav : navs) {
        // Every visible navigation bar in the window counts, and the highest top wins. For
        // example, a window 800 tall with its navigation starting at 720 puts the bar's bottom at
        // 708.
        if (nav->isVisible())
            bottom = qMin(bottom, nav->mapTo(window, QPoint(0, 0)).y() - kMarginBottom);
    }
    // Full width less 16 on each side.
    const int w = window->width() - 2 * kMarginH;
    // The label wraps, so the height is asked for at this width when the layout supports
    // height-for-width.
    const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : layout()->totalSizeHint().height();
    setGeometry(kMarginH, bottom - h, w, h);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The filter never consumes the event; the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void MessageBar::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere on the bar closes it.
    event->accept();
    dismiss();
}

void MessageBar::paintEvent(QPaintEvent *)
{
    const int r = AppTheme::darkTheme().messageBarRadius;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(rect(), r, r);
}

} // namespace quorvane
