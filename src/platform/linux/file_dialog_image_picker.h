#pragma once

#include "platform/image_picker.h"

namespace quorvane {

// Picks one existing image file with Qt's file dialog, shown window-modal to
// the application but without a nested event loop.
class FileDialogImagePicker final : public ImagePicker
{
public:
    FileDialogImagePicker() = default;

    QCoro::Task<std::optional<QString>> pickImage() override;

    static QString nameFilter();
};

} // namespace quorvane
