#pragma once

#include <QWidget>

namespace quorvane {

// A line with "or" in its middle, between the Google button and the form.
class OrDivider final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrDivider)

public:
    explicit OrDivider(QWidget *parent = nullptr);
};

} // namespace quorvane
