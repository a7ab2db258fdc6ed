#pragma once

#include <QWidget>

namespace quorvane {

// One business figure: the icon in the accent colour, the value in bold
// (scaled down when it does not fit) and the label under it, centred, at most
// two lines.
class StatCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatCard)

public:
    static constexpr int height = 100;

    StatCard(int width, const QString &label, const QString &value, const QString &iconName, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    void setCardWidth(int width);

    // The width of each of four cards in a row W wide, with 8 between them.
    static int widthFor(int rowWidth) { return qMax(0, (rowWidth - 24) / 4); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QString m_value;
    QString m_iconName;
};

} // namespace quorvane
