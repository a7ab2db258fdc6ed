/*
 * An abstract interface for putting text on the clipboard and reading it back.
 */
#pragma once

#include <QString>

namespace quorvane {

class Clipboard
{
public:
    virtual ~Clipboard() = default;

    virtual void setText(const QString &text) = 0;
    virtual QString text() const = 0;
};

} // namespace quorvane
