#pragma once

#include "platform/clipboard.h"

#include <QStringList>

namespace quorvane::testing {

// A clipboard of its own, so tests never touch the desktop's.
class FakeClipboard final : public Clipboard
{
public:
    void setText(const QString &text) override
    {
        m_text = text;
        m_copies.append(text);
    }
    QString text() const override { return m_text; }

    // Every text set, in order.
    const QStringList &copies() const { return m_copies; }

private:
    QString m_text;
    QStringList m_copies;
};

} // namespace quorvane::testing
