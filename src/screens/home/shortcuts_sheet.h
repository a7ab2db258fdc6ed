#pragma once

#include "screens/home/command_catalogue.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace quorvane {

class ThemedListView;

// The content of the "Keyboard shortcuts" sheet: every shortcut of the
// window, its keys at the right. Escape or a click outside closes it.
class ShortcutsSheet final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShortcutsSheet)

public:
    explicit ShortcutsSheet(const QList<KeyboardShortcut> &shortcuts, QWidget *parent = nullptr);

    // Shows the sheet over the window until it is closed.
    static QCoro::Task<void> open(QWidget *anyWidgetInWindow, QList<KeyboardShortcut> shortcuts);

    ThemedListView *list() const { return m_list; }

private:
    ThemedListView *m_list;
};

} // namespace quorvane
