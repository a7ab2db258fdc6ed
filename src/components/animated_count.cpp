#include "components/animated_count.h"

#include "models/money.h"

namespace quorvane {

AnimatedCount::AnimatedCount(qint64 cents, const QString &prefix, const TextStyle &style, QWidget *parent)
    : QLabel(parent)
    , m_cents(cents)
    , m_prefix(prefix)
{
    setTextFormat(Qt::PlainText);
    style.applyTo(this);
    setText(format(cents, prefix));
}

void AnimatedCount::setCents(qint64 cents)
{
    m_cents = cents;
    setText(format(cents, m_prefix));
}

QString AnimatedCount::format(qint64 cents, const QString &prefix)
{
    // Locale-free: a dot, no grouping, and never "-0.00".
    return prefix + money::formatCents(cents);
}

} // namespace quorvane
