#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QStackedLayout;

namespace quorvane {

// Owns the window's stack of screens. Screens below the top stay alive with
// their state; removed screens are deleted once control returns to the event
// loop, so a screen may remove itself from one of its own handlers. Changes
// have no transition unless a cross-fade is asked for.
class Navigator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Navigator)

public:
    enum class Transition { None, CrossFade };

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator whose stack holds `widget`, or nullptr.
    static Navigator *of(const QWidget *widget);

    // Each takes ownership of `screen`.
    void push(QWidget *screen, Transition transition = Transition::None);
    void replace(QWidget *screen, Transition transition = Transition::None);
    // Makes `screen` the only screen: everything else goes.
    void pushAndRemoveAll(QWidget *screen, Transition transition = Transition::None);

    // Removes the top screen; the last screen is never removed.
    void pop();
    // The platform's back request: pops unless the top screen refuses or it is
    // the only one. Returns whether a screen was popped.
    bool maybePop();
    // A screen's own back arrow: pops `screen` only while it is on top of its
    // navigator, so a second click during the pop, or a click that arrives
    // after another screen came on top, removes nothing else.
    static void popIfTop(QWidget *screen);

    QWidget *top() const;
    int depth() const { return static_cast<int>(m_stack.size()); }
    QList<QWidget *> screens() const;

    static constexpr int crossFadeMs = 300;

Q_SIGNALS:
    void topChanged(QWidget *top);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void present(QWidget *screen, QWidget *previous, Transition transition);
    void discard(QWidget *screen);

    QStackedLayout *m_layout;
    std::vector<QPointer<QWidget>> m_stack;
};

} // namespace quorvane
