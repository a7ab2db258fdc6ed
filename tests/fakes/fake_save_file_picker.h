#pragma once

#include "fakes/fake_gate.h"
#include "platform/save_file_picker.h"

#include <utility>

namespace quorvane::testing {

// Answers pickSaveFile() with what the test set: a path, or nothing (the user
// cancelled; the default), and records what was proposed. Close gate() to
// keep the dialog "open" until the test releases it.
class FakeSaveFilePicker final : public SaveFilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickSaveFile(QString title, QString suggestedName,
                                                     QString nameFilter) override
    {
        ++m_pickCount;
        m_lastTitle = title;
        m_lastSuggestedName = suggestedName;
        m_lastNameFilter = nameFilter;
        const std::optional<QString> answer = m_answer;
        co_await m_gate.wait();
        co_return answer;
    }

    void setAnswer(std::optional<QString> answer) { m_answer = std::move(answer); }
    int pickCount() const { return m_pickCount; }
    QString lastTitle() const { return m_lastTitle; }
    QString lastSuggestedName() const { return m_lastSuggestedName; }
    QString lastNameFilter() const { return m_lastNameFilter; }
    FakeGate &gate() { return m_gate; }

private:
    std::optional<QString> m_answer;
    int m_pickCount = 0;
    QString m_lastTitle;
    QString m_lastSuggestedName;
    QString m_lastNameFilter;
    FakeGate m_gate;
};

} // namespace quorvane::testing
