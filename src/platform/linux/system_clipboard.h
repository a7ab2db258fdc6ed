#pragma once

#include "platform/clipboard.h"

namespace quorvane {

// The desktop's clipboard (not the X11 primary selection).
class SystemClipboard final : public Clipboard
{
public:
    SystemClipboard() = default;

    void setText(const QString &text) override;
    QString text() const override;
};

} // namespace quorvane
