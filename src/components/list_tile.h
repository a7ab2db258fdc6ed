#pragma once

#include "components/accessible_source.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvane {

// One row of settings or actions: a grey leading icon, a white title, an
// optional grey subtitle and a part at its right end (a switch, a value, a
// badge, a chevron). A row that acts (`setActs`) answers a click, Enter,
// Return or Space with `activated`, unless it is busy or disabled; while busy
// a progress circle stands in place of its right-end part.
//
// Two densities: a regular row is a page's full-width row and always takes
// the keyboard focus, so that a screen reader can read it; a compact row sits
// inside a card beside its own control and takes the focus only when it acts.
// Rows meant to be specialised (a toggle row, a value row) derive from it.
class ListTile : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListTile)

public:
    enum class Density { regular, compact };

    // Where a regular row's text starts: dividers between rows start here too.
    static constexpr int textIndent = 16 + 22 + 16;

    // An empty `iconName` leaves the icon out.
    ListTile(const QString &iconName, const QString &title, QWidget *parent = nullptr,
             Density density = Density::regular);

    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    // What a screen reader reads after the title (the value the control shows).
    void setValueText(const QString &text) { m_valueText = text; }

    // The row takes the widget and puts it at its right end.
    void setTrailing(QWidget *widget);
    QWidget *trailing() const { return m_trailing; }

    void setActs(bool acts);
    bool acts() const { return m_acts; }

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QAccessible::Role accessibleRole() const override;
    QString accessibleFallbackName() const override;
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

Q_SIGNALS:
    void activated();

protected:
    // Shows the busy circle or the right-end part.
    virtual void showBusy(bool busy);
    // Draws the icon and title in `color` (a destructive row's red); an
    // invalid colour gives back the usual ones.
    void setAccent(const QColor &color);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void activate();
    void paintTexts();
    void updateCursor();

    Density m_density;
    QString m_iconName;
    QColor m_accent;
    QHBoxLayout *m_layout;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_trailing = nullptr;
    QWidget *m_busyIndicator;
    QString m_valueText;
    bool m_acts = false;
    bool m_busy = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};

} // namespace quorvane
