#include "components/animated_count.h"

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
    // 'f' formatting is locale-free: a dot and no grouping.
    return prefix + QString::number(value, 'f', 2);
}

} // namespace quorvane
