#pragma once

#include "fakes/fake_gate.h"
#include "platform/image_picker.h"

#include <utility>

namespace quorvane::testing {

// Answers pickImage() with what the test set: a path, or nothing (the user
// cancelled; the default). Close gate() to keep the picker "open" until the
// test releases it.
class FakeImagePicker final : public ImagePicker
{
public:
    QCoro::Task<std::optional<QString>> pickImage() override
    {
        ++m_pickCount;
        const std::optional<QString> answer = m_answer;
        co_await m_gate.wait();
        co_return answer;
    }

    void setAnswer(std::optional<QString> answer) { m_answer = std::move(answer); }
    int pickCount() const { return m_pickCount; }
    FakeGate &gate() { return m_gate; }

private:
    std::optional<QString> m_answer;
    int m_pickCount = 0;
    FakeGate m_gate;
};

} // namespace quorvane::testing
