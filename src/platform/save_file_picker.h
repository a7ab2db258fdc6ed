#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvane {

// Lets the user choose where to save a file. Never blocks the event loop.
class SaveFilePicker
{
public:
    virtual ~SaveFilePicker() = default;

    // Asks with `title`, proposing `suggestedName` (a file name without a
    // folder) among files matching `nameFilter` ("CSV files (*.csv)"). The
    // chosen path (asking before an existing file is replaced), or nothing
    // when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName,
                                                             QString nameFilter) = 0;
};

} // namespace quorvane
