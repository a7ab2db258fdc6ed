/*
 * Maps a real range onto QSlider's integer range 0..steps(), where steps() is the division count,
 * or 100 when there are no divisions. realValue and setRealValue convert between the two, and
 * every integer change is re-emitted as realValueChanged. The track, ticks, thumb and halo are
 * painted by hand, and a press jumps the thumb to the pointer through valueAt. While the slider is
 * dragged, its value bubble is painted in the slider's top band or, without that band, shown by a
 * FloatingBubble in the parent, which placeFloatingBubble repositions on each press, move, release
 * and value change.
 */
#include "components/slider.h"

#include "theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvane {

namespace {
// Pixel sizes: the bubble band above the track, the track's band, the thumb diameter, the track's
// inset at each side, and the bubble's height.
constexpr int kBubbleSpace = 36; // above the track, for the value bubble
constexpr int kTrackArea = 40;
constexpr int kThumb = 20;
constexpr int kSidePad = 12;
constexpr int kBubbleHeight = 24;

// The value over the thumb, drawn in the parent's space when the slider has
// no room of its own for it; clicks go through it.
class FloatingBubble final : public QWidget
{
public:
    explicit FloatingBubble(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sliderBubble"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setText(const QString &text)
    {
        m_text = text;
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme theme = AppTheme::darkTheme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.primary);
        // A radius of half the height gives fully round ends.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setFont(theme.font(12, QFont::Medium));
        p.setPen(theme.onColor);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

Slider::Slider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTracking(true);
    // 0..100 matches steps() while m_divisions is 0.
    QSlider::setRange(0, 100);
    connect(this, &QSlider::valueChanged, this, [this] { Q_EMIT realValueChanged(realValue()); });
    // The painted bubble depends on isSliderDown, so press and release need a repaint.
    connect(this, &QSlider::sliderPressed, this, qOverload<>(&QWidget::update));
    connect(this, &QSlider::sliderReleased, this, qOverload<>(&QWidget::update));
    connect(this, &QSlider::sliderPressed, this, &Slider::placeFloatingBubble);
    connect(this, &QSlider::sliderReleased, this, &Slider::placeFloatingBubble);
    connect(this, &QSlider::sliderMoved, this, &Slider::placeFloatingBubble);
    connect(this, &QSlider::valueChanged, this, &Slider::placeFloatingBubble);
}

int Slider::steps() const
{
    // With 4 divisions the integer range is 0..4; with 0 divisions it is 0..100.
    return m_divisions > 0 ? m_divisions : 100;
}

void Slider::setRange(double minimum, double maximum, int divisions)
{
    // The real value is read before the range changes and set again after, so it is clamped and
    // snapped: 0.5 under setRange(0, 10, 5) gives lround(0.05 * 5) = 0, which reads back as 0.0.
    const double current = realValue();
    m_min = minimum;
    // A maximum not above the minimum collapses the range to one point; setRealValue then pins the
    // integer value to 0.
    m_max = maximum > minimum ? maximum : minimum;
    m_divisions = qMax(0, divisions);
    QSlider::setRange(0, steps());
    setSingleStep(1);
    // The page step is a tenth of the steps, at least 1: 100 steps give 10, and 4 divisions give
    // 1.
    setPageStep(qMax(1, steps() / 10));
    setRealValue(current);
}

double Slider::realValue() const
{
    // With range 0..10, 4 divisions and value 3, this gives 0 + 10 * 3 / 4 = 7.5.
    return m_min + (m_max - m_min) * value() / steps();
}

void Slider::setRealValue(double v)
{
    if (m_max <= m_min) {
        setValue(0);
        return;
    }
    const double clamped = qBound(m_min, v, m_max);
    // With range 0..10, 4 divisions and v 6.0: 0.6 * 4 = 2.4 rounds to 2, which reads back as 5.0.
    setValue(static_cast<int>(std::lround((clamped - m_min) / (m_max - m_min) * steps())));
}

void Slider::setLabelFormatter(std::function<QString(double)> formatter)
{
    m_formatter = std::move(formatter);
    update();
}

QString Slider::valueLabel() const
{
    // Without a formatter, the label shows no decimals when there are divisions and two when the
    // slider is continuous.
    return m_formatter ? m_formatter(realValue()) : QString::number(realValue(), 'f', m_divisions > 0 ? 0 : 2);
}

QSize Slider::sizeHint() const
{
    // Height is 40 px without bubble room, 76 px with it.
    return {200, bubbleSpace() + kTrackArea};
}

QSize Slider::minimumSizeHint() const
{
    return {80, bubbleSpace() + kTrackArea};
}

int Slider::bubbleSpace() const
{
    return m_bubbleRoom ? kBubbleSpace : 0;
}

void Slider::setBubbleRoom(bool room)
{
    if (m_bubbleRoom == room)
        return;
    m_bubbleRoom = room;
    updateGeometry();
    update();
    placeFloatingBubble();
}

QWidget *Slider::floatingBubble() const
{
    return m_floating && m_floating->isVisible() ? m_floating.data() : nullptr;
}

void Slider::placeFloatingBubble()
{
    QWidget *host = parentWidget();
    // The floating bubble is hidden while the slider paints its own, while it is not being
    // dragged, or when it has no parent to float in.
    if (m_bubbleRoom || !isShowingValueLabel() || !host) {
        if (m_floating)
            m_floating->hide();
        return;
    }
    // After a reparent, the old bubble is deleted and a new one is built under the current parent.
    if (!m_floating || m_floating->parentWidget() != host) {
        delete m_floating;
        m_floating = new FloatingBubble(host);
    }
    auto *bubble = static_cast<FloatingBubble *>(m_floating.data());
    const QString label = valueLabel();
    const QFontMetrics fm(AppTheme::darkTheme().font(12, QFont::Medium));
    // Same width as the painted bubble: text width plus 16, at least 28.
    const int w = qMax(28, fm.horizontalAdvance(label) + 16);
    const QRectF t = trackRect();
    // Centred on the thumb but kept within the slider's width, in slider coordinates; mapTo then
    // converts to the host's coordinates.
    const int bx = qBound(0, qRound(thumbX() - w / 2.0), qMax(0, width() - w));
    // Without bubble room the track centre is at 20, so by = 20 - 10 - 8 - 24 = -22, which is
    // above the slider, over what the host shows there.
    const int by = qRound(t.center().y() - kThumb / 2.0 - 8 - kBubbleHeight);
    bubble->setText(label);
    bubble->setGeometry(QRect(mapTo(host, QPoint(bx, by)), QSize(w, kBubbleHeight)));
    bubble->show();
    bubble->raise();
}

QRectF Slider::trackRect() const
{
    // The track is 4 px tall, centred in its band, inset 12 px at each side; with bubble room its
    // centre is at 36 + 20 = 56.
    const qreal y = bubbleSpace() + kTrackArea / 2.0;
    return {qreal(kSidePad), y - 2, qreal(width() - 2 * kSidePad), 4};
}

qreal Slider::thumbX() const
{
    const QRectF t = trackRect();
    // qMax(1, …) keeps an empty range from dividing by zero.
    return t.left() + t.width() * (value() - minimum()) / qMax(1, maximum() - minimum());
}

int Slider::valueAt(qreal x) const
{
    const QRectF t = trackRect();
    // x is clamped to the track ends. For a widget 224 px wide the track spans 12 to 212, so x 112
    // gives a ratio of 0.5, which is value 50 of 100.
    const qreal ratio = qBound(0.0, (x - t.left()) / t.width(), 1.0);
    return minimum() + static_cast<int>(std::lround(ratio * (maximum() - minimum())));
}

void Slider::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere on the track moves the thumb there and starts a drag.
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Marking the slider down first emits sliderPressed and makes the position change below count
    // as a drag.
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().x()));
    event->accept();
    update();
}

void Slider::mouseMoveEvent(QMouseEvent *event)
{
    // Moves only count during a drag begun in mousePressEvent.
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(valueAt(event->position().x()));
    event->accept();
}

void Slider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The last position is applied while the slider is still down, and releasing it then hides the
    // bubble.
    setSliderPosition(valueAt(event->position().x()));
    setSliderDown(false);
    event->accept();
    update();
}

void Slider::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // When the slider is disabled, everything is drawn at 38% opacity.
    if (!isEnabled())
        p.setOpacity(0.38);
    const QRectF t = trackRect();
    const qreal x = thumbX();
    QColor inactive = theme.primary;
    // The whole track is the brand colour at alpha 61; the part from the left end to the thumb is
    // then drawn over it at full strength.
    inactive.setAlpha(61);
    p.setPen(Qt::NoPen);
    p.setBrush(inactive);
    p.drawRoundedRect(t, 2, 2);
    p.setBrush(theme.primary);
    p.drawRoundedRect(QRectF(t.left(), t.top(), x - t.left(), t.height()), 2, 2);

    // Dots are drawn only for 1 to 50 divisions, one at each end and one at each division; dots
    // left of the thumb use the on-colour.
    if (m_divisions > 0 && m_divisions <= 50) {
        for (int i = 0; i <= m_divisions; ++i) {
            const qreal tx = t.left() + t.width() * i / m_divisions;
            QColor tick = tx <= x ? theme.onColor : theme.primary;
            tick.setAlpha(150);
            p.setBrush(tick);
            p.drawEllipse(QPointF(tx, t.center().y()), 1.0, 1.0);
        }
    }

    p.setBrush(theme.primary);
    p.drawEllipse(QPointF(x, t.center().y()), kThumb / 2.0, kThumb / 2.0);
    if (hasFocus()) {
        QColor halo = theme.primary;
        halo.setAlpha(70);
        p.setBrush(halo);
        // The halo is translucent and reaches 6 px beyond the thumb on every side.
        p.drawEllipse(QPointF(x, t.center().y()), kThumb / 2.0 + 6, kThumb / 2.0 + 6);
    }

    // Same bubble geometry as placeFloatingBubble, painted in the slider's own band.
    if (isShowingValueLabel() && m_bubbleRoom) {
        const QFont f = theme.font(12, QFont::Medium);
        const QFontMetrics fm(f);
        const QString label = valueLabel();
        const qreal w = qMax<qreal>(28, fm.horizontalAdvance(label) + 16);
        const qreal h = 24;
        qreal bx = qBound<qreal>(0, x - w / 2, width() - w);
        const QRectF bubble(bx, t.center().y() - kThumb / 2.0 - 8 - h, w, h);
        p.setBrush(theme.primary);
        p.drawRoundedRect(bubble, h / 2, h / 2);
        p.setFont(f);
        p.setPen(theme.onColor);
        p.drawText(bubble, Qt::AlignCenter, label);
    }
}

} // namespace quorvane
