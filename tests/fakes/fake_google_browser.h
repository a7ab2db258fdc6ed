#pragma once

#include "platform/url_opener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QUrlQuery>

#include <functional>
#include <stdexcept>

namespace quorvane::testing {

// Stands in for the default browser during a Google sign-in: it records the
// authorization address it is asked to open and can mint identity tokens for
// the nonce in it, the way Google would. What the browser then requests from
// the loopback server the test does itself, with real HTTP requests.
class FakeGoogleBrowser final : public UrlOpener
{
public:
    bool canOpen(const QUrl &url) const override
    {
        m_asked.append(url);
        if (m_failWhileAsking)
            throw std::runtime_error("the launcher is broken");
        return m_canOpen;
    }
    bool open(const QUrl &url) override
    {
        if (m_failWhileOpening)
            throw std::runtime_error("no browser could be started");
        m_opened.append(url);
        if (m_onOpen)
            m_onOpen(url);
        return true;
    }

    void setCanOpen(bool canOpen) { m_canOpen = canOpen; }
    void setFailWhileAsking(bool fail) { m_failWhileAsking = fail; }
    void setFailWhileOpening(bool fail) { m_failWhileOpening = fail; }
    void setOnOpen(std::function<void(const QUrl &)> onOpen) { m_onOpen = std::move(onOpen); }
    const QList<QUrl> &opened() const { return m_opened; }
    const QList<QUrl> &asked() const { return m_asked; }

    QString lastQueryValue(const QString &key) const
    {
        return m_opened.isEmpty() ? QString()
                                  : QUrlQuery(m_opened.last()).queryItemValue(key, QUrl::FullyDecoded);
    }
    QString nonce() const { return lastQueryValue(QStringLiteral("nonce")); }

    // A JWT-shaped token (unsigned: the client never checks signatures).
    static QString idToken(const QJsonObject &payload)
    {
        const auto part = [](const QByteArray &bytes) {
            return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        const QByteArray header = QJsonDocument(QJsonObject{{QStringLiteral("alg"), QStringLiteral("RS256")},
                                                            {QStringLiteral("typ"), QStringLiteral("JWT")}})
                                      .toJson(QJsonDocument::Compact);
        return QString::fromLatin1(part(header) + '.' + part(QJsonDocument(payload).toJson(QJsonDocument::Compact))
                                   + '.' + part("signature"));
    }
    // A token for this sign-in: its nonce is the one in the opened address.
    QString tokenFor(const QString &email) const
    {
        return idToken({{QStringLiteral("email"), email}, {QStringLiteral("nonce"), nonce()}});
    }

private:
    bool m_canOpen = true;
    bool m_failWhileAsking = false;
    bool m_failWhileOpening = false;
    std::function<void(const QUrl &)> m_onOpen;
    QList<QUrl> m_opened;
    mutable QList<QUrl> m_asked;
};

} // namespace quorvane::testing
