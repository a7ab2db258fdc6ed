#include "components/animated_count.h"

#include "models/money.h"

namespace quorvane {

AnimatedCount::AnimatedCount(double value, const QString &prefix, const TextStyle &style, QWidget *parent)
    : QLabel(parent)
    , m_value(value)
    , m_prefix(prefix)
{
    setTextFormat(Qt::PlainText);
    style.applyTo(this);
    setText(format(value, prefix));
}

void AnimatedCount::setValue(double value)
{
    m_value = value;
    setText(format(value, m_prefix));
}

QString AnimatedCount::format(double value, const QString &prefix)
{
    // Locale-free: a dot, no grouping, and never "-0.00".
    return prefix + money::formatDollars(value);
}

} // namespace quorvane
