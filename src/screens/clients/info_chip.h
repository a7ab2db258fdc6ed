#pragma once

#include <QWidget>

class QLabel;

namespace quorvane {

// An icon and one line of text in a rounded capsule, at most 200 wide; the
// text is cut with an ellipsis when it does not fit.
class InfoChip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoChip)

public:
    static constexpr int maxWidth = 200;

    InfoChip(const QString &iconName, const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QString m_text;
};

} // namespace quorvane
