/*
 * Asks for one existing image through a Qt file dialog without a nested event loop. The dialog is
 * opened, and the coroutine then suspends on a FileDialogWatcher until the dialog reports a file,
 * is cancelled or is destroyed.
 */
#include "platform/linux/file_dialog_image_picker.h"

#include "platform/linux/file_dialog_watcher.h"

#include <QFileDialog>
#include <QStandardPaths>

#include <memory>

namespace quorvane {

QString FileDialogImagePicker::nameFilter()
{
    return QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.svg)");
}

QCoro::Task<std::optional<QString>> FileDialogImagePicker::pickImage()
{
    // Logos usually sit among the user's pictures.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // There is no parent, so the unique_ptr alone owns the dialog and deletes it when the
    // coroutine ends.
    auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Choose an image"), pictures, nameFilter());
    dialog->setObjectName(QStringLiteral("imagePickerDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::ApplicationModal);
    FileDialogWatcher watcher(dialog.get());
    dialog->open();
    // The dialog and watcher stay alive in the coroutine frame while it waits. Resumption comes
    // from a queued call, so deleting the dialog on return happens outside its signal.
    co_return co_await watcher.chosenFile();
}

} // namespace quorvane
