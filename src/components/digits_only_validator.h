#pragma once

#include <QValidator>

namespace quorvane {

// Lets only digits into a line edit, at most maxLength of them (0: no limit).
// What happens to anything else depends on the field:
// - Others::Drop keeps the digits of the edit, so pasting "1 234-5" leaves
//   "12345" (codes, where separators are decoration);
// - Others::Refuse turns the whole edit away, so pasting "12.50" into an
//   amount cannot become 1250, and an edit that would pass the limit does
//   not happen either.
class DigitsOnlyValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DigitsOnlyValidator)

public:
    enum class Others { Drop, Refuse };

    explicit DigitsOnlyValidator(int maxLength = 0, QObject *parent = nullptr);
    DigitsOnlyValidator(int maxLength, Others others, QObject *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    Others others() const { return m_others; }
    State validate(QString &input, int &pos) const override;

private:
    int m_maxLength;
    Others m_others = Others::Drop;
};

} // namespace quorvane
