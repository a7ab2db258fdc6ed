/*
 * Declares a QLayout that wraps its items into rows. It reports height-for-width, so enclosing
 * layouts give it the height its rows need at a given width, and it asks to expand in neither
 * direction.
 */
#pragma once

#include <QLayout>
#include <QList>

namespace quorvane {

// Lays items out in rows, wrapping to the next row when one is full (chips).
class FlowLayout final : public QLayout
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowLayout)

public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // True, so parent layouts call heightForWidth instead of trusting sizeHint's height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;

    QList<QLayoutItem *> m_items;
    // Used both between items in a row and between rows.
    int m_gap;
};

} // namespace quorvane
