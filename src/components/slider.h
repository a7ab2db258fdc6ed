#pragma once

#include <QPointer>
#include <QSlider>

#include <functional>

namespace quorvane {

// A horizontal slider over a real range split into equal divisions, in the
// brand colour, showing its value in a bubble above the thumb while dragged.
// Keyboard: arrows step one division, Page Up/Down, Home/End.
class Slider final : public QSlider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Slider)

public:
    explicit Slider(QWidget *parent = nullptr);

    // divisions 0 means a continuous slider (100 steps).
    void setRange(double minimum, double maximum, int divisions);
    int divisions() const { return m_divisions; }

    double realValue() const;
    // Snaps to the nearest division.
    void setRealValue(double value);

    void setLabelFormatter(std::function<QString(double)> formatter);
    QString valueLabel() const;
    // Whether the value bubble is shown (while the thumb is dragged).
    bool isShowingValueLabel() const { return isSliderDown(); }
    // Without room of its own for the bubble the slider is only as tall as
    // its track, and the bubble floats over what stands above it (a row
    // that already shows the value), so no empty band sits over the track.
    void setBubbleRoom(bool room);
    // The floating bubble while shown (no room of its own), else nullptr.
    QWidget *floatingBubble() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void realValueChanged(double value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int steps() const;
    QRectF trackRect() const;
    qreal thumbX() const;
    int valueAt(qreal x) const;
    int bubbleSpace() const;
    void placeFloatingBubble();

    double m_min = 0;
    double m_max = 1;
    int m_divisions = 0;
    std::function<QString(double)> m_formatter;
    bool m_bubbleRoom = true;
    QPointer<QWidget> m_floating;
};

} // namespace quorvane
