#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace quorvane {

class ButtonBase;
class Dialog;
class TextField;

// "Edit Store Name": a one-line field filled with the current name, "Cancel"
// and "Save". Save trims the text; an empty result keeps the dialog open and
// sends nothing; otherwise the field and buttons are disabled, "Save" spins,
// the save action runs, and the dialog closes when it has finished (also when
// the change was refused: the save action reports that itself). Enter in the
// field saves; Escape or a click outside closes like "Cancel".
class StoreNameDialog final
{
public:
    // Takes the trimmed name; finishes when the change is done. Must not be
    // a capturing lambda that is itself a coroutine.
    using SaveAction = std::function<QCoro::Task<void>(QString)>;

    // Opens the dialog over the widget's window and finishes when it closes.
    static QCoro::Task<void> open(QWidget *anyWidgetInWindow, QString currentName, SaveAction save);

    // The dialog open over this window now, for tests; nullptr when none.
    static Dialog *current(QWidget *anyWidgetInWindow);

private:
    static QCoro::Task<void> save(QPointer<Dialog> dialog, QPointer<TextField> field, QPointer<ButtonBase> cancel,
                                  QPointer<ButtonBase> saveButton, SaveAction action);
};

} // namespace quorvane
