#pragma once

#include "platform/save_file_picker.h"

namespace quorvane {

// Asks for a file to save with Qt's file dialog, shown modal to the
// application but without a nested event loop. It starts in the user's
// documents folder and confirms before replacing an existing file.
class FileDialogSaveFilePicker final : public SaveFilePicker
{
public:
    FileDialogSaveFilePicker() = default;

    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName,
                                                     QString nameFilter) override;
};

} // namespace quorvane
