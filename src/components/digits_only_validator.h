#pragma once

#include <QValidator>

namespace quorvane {

// Lets only digits into a line edit, at most maxLength of them (0: no limit).
// Anything else typed or pasted is dropped rather than refusing the whole
// input, so pasting "1 234-5" leaves "12345".
class DigitsOnlyValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DigitsOnlyValidator)

public:
    explicit DigitsOnlyValidator(int maxLength = 0, QObject *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    State validate(QString &input, int &pos) const override;

private:
    int m_maxLength;
};

} // namespace quorvane
