#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace quorvane {

// The single centred, scrollable column of the sign-in and password screens:
// 32-pixel side margins, and, when asked to and the window is wider than 600
// pixels, 400 pixels wide and centred. The sign-in screens centre it
// vertically; the screens with an app bar start it at the top.
class FormColumn final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormColumn)

public:
    static constexpr int sideMargin = 32;
    static constexpr int wideWindow = 600;
    static constexpr int wideColumnWidth = 400;

    enum class Placement { Centred, Top };

    FormColumn(bool narrowInWideWindows, Placement placement = Placement::Centred, QWidget *parent = nullptr);

    // Where the screen adds its pieces, top to bottom.
    QVBoxLayout *column() const { return m_column; }
    // The width the pieces get now.
    int columnWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeColumn();

    bool m_narrowInWideWindows;
    QVBoxLayout *m_outer;
    QVBoxLayout *m_column;
};

} // namespace quorvane
