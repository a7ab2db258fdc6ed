#pragma once

#include "theme/text_style.h"

#include <QLabel>

namespace quorvane {

// A money figure: the prefix, then the value with exactly two decimals and no
// thousands separator ("$" and 152.4 give "$152.40", -3.456 gives "$-3.46").
// On the desktop a new value is shown at once, without counting.
class AnimatedCount final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnimatedCount)

public:
    AnimatedCount(double value, const QString &prefix, const TextStyle &style, QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    QString prefix() const { return m_prefix; }

    static QString format(double value, const QString &prefix);

private:
    double m_value;
    QString m_prefix;
};

} // namespace quorvane
