#pragma once

#include "theme/text_style.h"

#include <QLabel>

#include <concepts>

namespace quorvane {

// A money figure: the prefix, then the value in cents with exactly two
// decimals and no thousands separator ("$" and 15240 give "$152.40", -346
// gives "$-3.46"). On the desktop a new value is shown at once, without
// counting.
class AnimatedCount final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnimatedCount)

public:
    AnimatedCount(qint64 cents, const QString &prefix, const TextStyle &style, QWidget *parent = nullptr);
    // Money is counted in cents: a figure in dollars is refused at compile time.
    template <std::floating_point Dollars>
    AnimatedCount(Dollars, const QString &, const TextStyle &, QWidget * = nullptr) = delete;

    qint64 cents() const { return m_cents; }
    void setCents(qint64 cents);
    QString prefix() const { return m_prefix; }

    static QString format(qint64 cents, const QString &prefix);

private:
    qint64 m_cents;
    QString m_prefix;
};

} // namespace quorvane
