#pragma once

#include <QLabel>

namespace quorvane {

// A small heading above a group of rows or cards: 14 px semi-bold in the
// secondary text colour.
class SectionLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionLabel)

public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace quorvane
