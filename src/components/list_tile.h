#pragma once

#include "components/accessible_source.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvane {

// A row: optional leading icon or widget, a title with an optional subtitle
// under it, an optional trailing widget. Clickable tiles take the keyboard
// focus and activate with a click, Enter or Space.
class ListTile final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListTile)

public:
    explicit ListTile(const QString &title = QString(), QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    void setTitleColor(const QColor &color);
    void setLeadingIcon(const QString &iconName, const QColor &color = QColor());
    // The tile takes the widget.
    void setLeading(QWidget *widget);
    void setTrailing(QWidget *widget);
    void setTrailingIcon(const QString &iconName, const QColor &color = QColor());

    void setClickable(bool clickable);

    QAccessible::Role accessibleRole() const override;
    QString accessibleFallbackName() const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void replace(QWidget *&slot, QWidget *widget, int index);
    void updateHeight();

    QHBoxLayout *m_layout;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_leading = nullptr;
    QWidget *m_trailing = nullptr;
    bool m_clickable = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};

} // namespace quorvane
