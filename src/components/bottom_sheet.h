#pragma once

#include "components/modal_overlay.h"

#include <QPointer>

class QAbstractScrollArea;
class QVBoxLayout;

namespace quorvane {

// A modal sheet rising from the bottom of the window, with a grab handle.
// Either sized to its content, or draggable: it opens at a fraction of the
// window's height and can be dragged between a minimum and a maximum fraction;
// its list (setScrollArea) scrolls together with the drag, as one gesture.
// Closes on a click outside, Escape, or dragging it down past its minimum
// (or, for a content-sized sheet, a third of its height), answering null.
class BottomSheet final : public ModalOverlay
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BottomSheet)

public:
    explicit BottomSheet(QWidget *anyWidgetInWindow);
    ~BottomSheet() override;

    // The sheet takes the widget.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Makes the sheet draggable with fractions of the window's height, e.g. 0.6 in 0.3..0.85.
    void setDraggable(double initial, double minimum, double maximum);
    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    double minimumFraction() const { return m_min; }
    double maximumFraction() const { return m_max; }

    // The list inside the content that scrolls with the sheet's drag.
    void setScrollArea(QAbstractScrollArea *area);

    QAccessible::Role accessibleRole() const override { return QAccessible::Dialog; }
    QString accessibleFallbackName() const override;

protected:
    QRect panelGeometry() const override;
    void paintPanel(QPainter &painter, const QRect &panelRect) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool handleMouse(QWidget *target, QEvent *event);
    bool handleWheel(QWidget *target, QEvent *event);
    // Moves the sheet and its list by a pointer movement (positive: down);
    // returns whether anything moved.
    bool applyDrag(int dy, bool fromList);
    void endDrag();
    bool listAtTop() const;
    int scrollList(int dy);
    int windowHeight() const;

    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QPointer<QAbstractScrollArea> m_scrollArea;
    bool m_draggable = false;
    double m_fraction = 0.5;
    double m_min = 0.25;
    double m_max = 1.0;
    int m_dragOffset = 0; // content-sized sheets: how far dragged down
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_pressInList = false;
    int m_pressY = 0;
    int m_lastY = 0;
};

} // namespace quorvane
