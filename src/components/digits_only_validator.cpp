#include "components/digits_only_validator.h"

namespace quorvane {

DigitsOnlyValidator::DigitsOnlyValidator(int maxLength, QObject *parent)
    : QValidator(parent)
    , m_maxLength(maxLength)
{
}

QValidator::State DigitsOnlyValidator::validate(QString &input, int &pos) const
{
    QString digits;
    digits.reserve(input.size());
    int newPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            if (i < pos)
                ++newPos;
        }
    }
    if (m_maxLength > 0 && digits.size() > m_maxLength) {
        // The newly typed characters sit before the cursor: drop the excess there.
        const int excess = static_cast<int>(digits.size()) - m_maxLength;
        const int cut = qMax(0, newPos - excess);
        digits.remove(cut, newPos - cut);
        digits.truncate(m_maxLength);
        newPos = cut;
    }
    input = digits;
    pos = qMin(newPos, static_cast<int>(input.size()));
    return Acceptable;
}

} // namespace quorvane
