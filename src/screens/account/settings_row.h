#pragma once

#include "components/accessible_source.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace quorvane {

// What the account page's rows share: a grey leading icon, a white title, an
// optional grey subtitle and a trailing part. Every row takes the keyboard
// focus (so a screen reader can read it); a row that acts (`activated`) does
// so on a click, Enter, Return or Space unless it is busy or disabled.
class SettingsRow : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsRow)

public:
    // Where the text starts: the dividers between rows start here too.
    static constexpr int textIndent = 16 + 22 + 16;

    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QString accessibleFallbackName() const override;
    void addAccessibleState(QAccessible::State &state) const override;

Q_SIGNALS:
    void activated();

protected:
    SettingsRow(const QString &iconName, const QString &title, QWidget *parent);

    // The row takes the widget and puts it at its right.
    void setTrailing(QWidget *widget);
    // Shows the busy circle or the trailing part.
    virtual void showBusy(bool busy);
    void setAccent(const QColor &color);
    void setActs(bool acts) { m_acts = acts; }
    bool acts() const { return m_acts; }
    QWidget *trailing() const { return m_trailing; }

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

    QString m_iconName;
    QColor m_accent;
    QHBoxLayout *m_layout;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_trailing = nullptr;
    QWidget *m_busyIndicator;
    bool m_acts = false;
    bool m_busy = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};

} // namespace quorvane
