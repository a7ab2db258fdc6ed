#pragma once

#include <QList>
#include <QWidget>

namespace quorvane {

// Chips centred on one row; when the row is too narrow for all of them they
// wrap onto further rows, each centred.
class ChipRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChipRow)

public:
    static constexpr int gap = 8;

    explicit ChipRow(QWidget *parent = nullptr);

    // Takes the chip.
    void addChip(QWidget *chip);
    // How many rows the chips take at the current width.
    int rowCount() const { return int(rows(width()).size()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QList<QWidget *>> rows(int width) const;
    void place();

    QList<QWidget *> m_chips;
};

} // namespace quorvane
