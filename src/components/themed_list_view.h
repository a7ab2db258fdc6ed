#pragma once

#include <QListView>

namespace quorvane {

// A virtualised list in the theme: no frame, no hover or selection
// highlight, pixel scrolling, and one signal for "this row was chosen" (a
// left click released on the row it was pressed on, or Enter on the
// focused row).
class ThemedListView final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemedListView)

public:
    explicit ThemedListView(QWidget *parent = nullptr);

Q_SIGNALS:
    void rowActivated(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPersistentModelIndex m_pressed;
};

} // namespace quorvane
