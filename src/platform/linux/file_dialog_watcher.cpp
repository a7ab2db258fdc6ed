/*
 * Turns a QFileDialog's answer into a one-shot value that a coroutine can await. The dialog's
 * three signals all lead to finish, which keeps the first answer and resumes the waiter on a later
 * pass of the event loop.
 */
#include "platform/linux/file_dialog_watcher.h"

#include <QFileDialog>
#include <QTimer>

#include <utility>

namespace quorvane {

FileDialogWatcher::FileDialogWatcher(QFileDialog *dialog)
{
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) {
        // An empty selection counts as no file.
        finish(file.isEmpty() ? std::nullopt : std::optional<QString>(file));
    });
    connect(dialog, &QFileDialog::rejected, this, [this] { finish(std::nullopt); });
    connect(dialog, &QObject::destroyed, this, [this] { finish(std::nullopt); });
}

FileDialogWatcher::~FileDialogWatcher() = default;

void FileDialogWatcher::finish(std::optional<QString> chosen)
{
    // Only the first answer counts. For example, destroyed still fires after fileSelected or
    // rejected when the dialog is deleted.
    if (m_done)
        return;
    m_done = true;
    m_chosen = std::move(chosen);
    // Queued with zero delay, so the coroutine runs only after the emitting signal has returned.
    // If nothing awaits yet, m_waiting is null and await_ready sees m_done instead. exchange
    // clears the handle, so it resumes at most once.
    QTimer::singleShot(0, this, [this] {
        if (auto waiting = std::exchange(m_waiting, {}))
            waiting.resume();
    });
}

} // namespace quorvane
