#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvane {

// Lets the user choose one image file. Never blocks the event loop.
class ImagePicker
{
public:
    virtual ~ImagePicker() = default;

    // The chosen file's path, or nothing when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickImage() = 0;
};

} // namespace quorvane
