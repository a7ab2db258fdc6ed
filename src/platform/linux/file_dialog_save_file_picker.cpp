/*
 * Asks for a path to save to through a Qt file dialog in save mode, without a nested event loop.
 * It starts in the documents folder, or in the home folder when that is unknown or missing, and
 * then waits on a FileDialogWatcher for the answer.
 */
#include "platform/linux/file_dialog_save_file_picker.h"

#include "platform/linux/file_dialog_watcher.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <memory>

namespace quorvane {

QCoro::Task<std::optional<QString>> FileDialogSaveFilePicker::pickSaveFile(QString title, QString suggestedName,
                                                                           QString nameFilter)
{
    // Exports are records for the user's books: they start among their documents.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can return an empty string, and the folder it names may not exist yet. In
    // either case the home folder is used.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // A directory argument that ends in a file name opens in that folder with the suggested name
    // already filled in.
    auto dialog = std::make_unique<QFileDialog>(nullptr, title, QDir(folder).filePath(suggestedName), nameFilter);
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without any suffix gets ".csv" appended, whatever the name filter offers.
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setWindowModality(Qt::ApplicationModal);
    FileDialogWatcher watcher(dialog.get());
    dialog->open();
    co_return co_await watcher.chosenFile();
}

} // namespace quorvane
