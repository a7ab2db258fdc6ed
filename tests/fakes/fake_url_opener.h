#pragma once

#include "platform/url_opener.h"

#include <QList>

namespace quorvane::testing {

// Records the addresses it is asked to open instead of starting a browser.
// canOpen() answers what the test set (yes by default); open() of an address
// it cannot open returns false and records nothing.
class FakeUrlOpener final : public UrlOpener
{
public:
    bool canOpen(const QUrl &url) const override
    {
        m_asked.append(url);
        return m_canOpen;
    }
    bool open(const QUrl &url) override
    {
        if (!m_canOpen)
            return false;
        m_opened.append(url);
        return true;
    }

    void setCanOpen(bool canOpen) { m_canOpen = canOpen; }
    const QList<QUrl> &opened() const { return m_opened; }
    const QList<QUrl> &asked() const { return m_asked; }

private:
    bool m_canOpen = true;
    QList<QUrl> m_opened;
    mutable QList<QUrl> m_asked;
};

} // namespace quorvane::testing
