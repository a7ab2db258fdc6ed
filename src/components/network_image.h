#pragma once

#include "components/accessible_source.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

namespace quorvane {

// An image from a web address: a placeholder while it loads, a broken-image
// sign when it cannot be loaded, the picture (cropped to fill, with optional
// rounded corners) when it is there. Images are cached for the process.
class NetworkImage final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkImage)

public:
    enum class State { Empty, Loading, Loaded, Broken };

    explicit NetworkImage(QWidget *parent = nullptr);

    void setAddress(const QString &address);
    QUrl url() const { return m_url; }
    State state() const { return m_state; }
    QImage image() const { return m_image; }
    void setCornerRadius(int radius);

    QSize sizeHint() const override { return {64, 64}; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }
    QString accessibleFallbackName() const override;
    void addAccessibleState(QAccessible::State &state) const override;

Q_SIGNALS:
    void stateChanged(quorvane::NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(State state);
    void onFinished(const QUrl &url, const QImage &image);

    QUrl m_url;
    QImage m_image;
    State m_state = State::Empty;
    int m_radius = 0;
};

} // namespace quorvane
