#pragma once

#include "components/accessible_source.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvane {

// One row of a store card: an icon, a label and a control at the right end.
// A clickable row takes the keyboard focus and answers a click, Enter or
// Space with `clicked`.
class SettingRow final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingRow)

public:
    SettingRow(const QString &icon, const QString &label, QWidget *control, QWidget *parent = nullptr);

    void setClickable(bool clickable);
    QString label() const;
    QWidget *control() const { return m_control; }
    // What a screen reader reads besides the label (the value shown).
    void setValueText(const QString &text) { m_valueText = text; }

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

private:
    QLabel *m_label;
    QWidget *m_control;
    QString m_valueText;
    bool m_clickable = false;
    bool m_pressed = false;
};

} // namespace quorvane
