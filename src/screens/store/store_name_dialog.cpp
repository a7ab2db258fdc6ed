/*
 * Builds and runs the store-name dialog. open creates the dialog over the window and wires Save
 * clicks and Enter to the save coroutine, passing QPointer copies of the dialog, field and
 * buttons. It then waits until the dialog closes. save checks that those widgets still exist and
 * that Save can act, locks the input, waits for the caller's action, and closes the dialog if it
 * is still open.
 */
#include "screens/store/store_name_dialog.h"

#include "components/button_base.h"
#include "components/dialog.h"
#include "components/offline_guard.h"
#include "components/text_field.h"

#include <QLineEdit>

namespace quorvane {

Dialog *StoreNameDialog::current(QWidget *anyWidgetInWindow)
{
    // Looks up dialogs by the object name set in open and skips finished ones that still exist;
    // the first unfinished dialog is returned.
    for (Dialog *dialog : anyWidgetInWindow->window()->findChildren<Dialog *>(QStringLiteral("storeNameDialog"))) {
        if (!dialog->isFinished())
            return dialog;
    }
    return nullptr;
}

QCoro::Task<void> StoreNameDialog::open(QWidget *anyWidgetInWindow, QString currentName, SaveAction action)
{
    auto *dialog = new Dialog(anyWidgetInWindow);
    dialog->setObjectName(QStringLiteral("storeNameDialog"));
    dialog->setTitle(QStringLiteral("Edit Store Name"));
    auto *field = new TextField;
    field->setObjectName(QStringLiteral("storeNameField"));
    field->setHint(QStringLiteral("Store name"));
    field->setText(currentName);
    field->setAccessibleName(QStringLiteral("Store name"));
    dialog->setContent(field);
    ButtonBase *cancel = dialog->addAnswerButton(QStringLiteral("Cancel"), false);
    cancel->setObjectName(QStringLiteral("storeNameCancel"));
    ButtonBase *saveButton = dialog->addButton(QStringLiteral("Save"), Dialog::ButtonKind::Main);
    saveButton->setObjectName(QStringLiteral("storeNameSave"));
    // The dialog may be open when the backend goes out of reach.
    OfflineGuard::guard(saveButton);

    // These pointers turn null if a widget is deleted while a save is awaited, and save checks
    // them before every use.
    const QPointer<Dialog> guard(dialog);
    const QPointer<TextField> fieldGuard(field);
    const QPointer<ButtonBase> cancelGuard(cancel);
    const QPointer<ButtonBase> saveGuard(saveButton);
    // start is a plain lambda that passes copies to the static coroutine, so the coroutine frame
    // owns its arguments instead of referring to the lambda's captures.
    const auto start = [guard, fieldGuard, cancelGuard, saveGuard, action] {
        save(guard, fieldGuard, cancelGuard, saveGuard, action);
    };
    // With the dialog as the context object, both connections end when the dialog is destroyed.
    QObject::connect(saveButton, &ButtonBase::clicked, dialog, start);
    QObject::connect(field, &TextField::submitted, dialog, start);
    auto answering = dialog->open();
    co_await std::move(answering);
}

QCoro::Task<void> StoreNameDialog::save(QPointer<Dialog> dialog, QPointer<TextField> field,
                                        QPointer<ButtonBase> cancel, QPointer<ButtonBase> saveButton,
                                        SaveAction action)
{
    // Enter in the field goes no further than the button could (held offline, say).
    if (!dialog || !field || !saveButton || saveButton->isBusy() || !saveButton->isEnabled() || dialog->isFinished())
        co_return;
    const QString name = field->text().trimmed();
    // A name made only of whitespace trims to empty, so the dialog stays open and nothing is sent.
    if (name.isEmpty())
        co_return;
    // The field and Cancel stay disabled until the dialog closes, since nothing re-enables them
    // after the action.
    field->setEnabled(false);
    if (cancel)
        cancel->setEnabled(false);
    saveButton->setBusy(true);
    QCoro::Task<void> saving = action(name);
    co_await std::move(saving);
    // Escape may have closed it meanwhile; it is not closed a second time.
    if (dialog && !dialog->isFinished())
        dialog->done(true);
}

} // namespace quorvane
