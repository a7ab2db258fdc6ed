#pragma once

#include "navigation/screen.h"

namespace quorvane {

// Stands where a screen that is not built yet will go: its name and one line of text.
class PlaceholderScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderScreen)

public:
    PlaceholderScreen(const QString &objectName, const QString &text, QWidget *parent = nullptr);
};

} // namespace quorvane
