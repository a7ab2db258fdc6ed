#pragma once

#include <QObject>
#include <QString>

#include <coroutine>
#include <optional>

class QFileDialog;

namespace quorvane {

// Waits for an open file dialog's answer without blocking: co_await
// chosenFile() to get the chosen file, or nothing when the dialog was
// cancelled or went away. The waiting coroutine resumes from a queued call, after the
// dialog's own signal has returned, so it may delete the dialog at once.
class FileDialogWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileDialogWatcher)

public:
    explicit FileDialogWatcher(QFileDialog *dialog);
    ~FileDialogWatcher() override;

    class Awaiter
    {
    public:
        explicit Awaiter(FileDialogWatcher *watcher)
            : m_watcher(watcher)
        {
        }
        bool await_ready() const noexcept { return m_watcher->m_done; }
        void await_suspend(std::coroutine_handle<> waiting) { m_watcher->m_waiting = waiting; }
        std::optional<QString> await_resume() const { return m_watcher->m_chosen; }

    private:
        FileDialogWatcher *m_watcher;
    };

    // The watcher must outlive the wait.
    Awaiter chosenFile() { return Awaiter(this); }

private:
    void finish(std::optional<QString> chosen);

    bool m_done = false;
    std::optional<QString> m_chosen;
    std::coroutine_handle<> m_waiting;
};

} // namespace quorvane
