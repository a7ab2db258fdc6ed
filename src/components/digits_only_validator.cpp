/*
 * Filters line-edit input to ASCII digits with an optional length cap, either rejecting any edit
 * that breaks the rule or rewriting it so that only the digits remain.
 */
#include "components/digits_only_validator.h"

namespace quorvane {

DigitsOnlyValidator::DigitsOnlyValidator(int maxLength, QObject *parent)
    : QValidator(parent)
    , m_maxLength(maxLength)
{
}

DigitsOnlyValidator::DigitsOnlyValidator(int maxLength, Others others, QObject *parent)
    : QValidator(parent)
    , m_maxLength(maxLength)
    , m_others(others)
{
}

QValidator::State DigitsOnlyValidator::validate(QString &input, int &pos) const
{
    if (m_others == Others::Refuse) {
        for (const QChar c : input) {
            if (c < u'0' || c > u'9')
                return Invalid;
        }
        // Refuse mode leaves the input and the cursor untouched; an empty string is Acceptable.
        return m_maxLength > 0 && input.size() > m_maxLength ? Invalid : Acceptable;
    }
    QString digits;
    digits.reserve(input.size());
    int newPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
            // newPos counts the digits left of the cursor, so the cursor keeps its place among the
            // digits once other characters are dropped.
            if (i < pos)
                ++newPos;
        }
    }
    if (m_maxLength > 0 && digits.size() > m_maxLength) {
        // The newly typed characters sit before the cursor: drop the excess there.
        const int excess = static_cast<int>(digits.size()) - m_maxLength;
        const int cut = qMax(0, newPos - excess);
        // For example, with max 4, "1234", the cursor at 2 and "99" pasted: input "129934", newPos
        // 4, excess 2, cut 2, giving "1234" with the cursor at 2.
        digits.remove(cut, newPos - cut);
        // Needed when the excess is larger than newPos, so that the digits after the cursor still
        // have to be cut at the end.
        digits.truncate(m_maxLength);
        newPos = cut;
    }
    input = digits;
    pos = qMin(newPos, static_cast<int>(input.size()));
    return Acceptable;
}

} // namespace quorvane
