#pragma once

#include "platform/url_opener.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace quorvane::testing {

// A browser without a script engine for the Google sign-in: it follows the
// authorization address as the chosen account, is sent back to the loopback
// server with the token in the fragment, loads the completion page and then
// does what that page's script does (fragment parameters → "/callback" with
// the token URI-encoded).
class PlainHttpBrowser final : public UrlOpener
{
public:
    explicit PlainHttpBrowser(QString account)
        : m_account(std::move(account))
    {
    }

    bool canOpen(const QUrl &url) const override { return url.isValid(); }
    bool open(const QUrl &url) override
    {
        m_opened = url;
        QTimer::singleShot(0, &m_network, [this, url] { run(url); });
        return true;
    }

    QUrl opened() const { return m_opened; }
    QUrl redirect() const { return m_redirect; }
    QByteArray completionPage() const { return m_completionPage; }
    QByteArray finalPage() const { return m_finalPage; }
    QString callbackToken() const { return m_callbackToken; }

    // encodeURIComponent's set of characters left alone.
    static QByteArray encodeUriComponent(const QString &text) { return QUrl::toPercentEncoding(text, "!~*'()"); }

private:
    struct Page
    {
        int status = 0;
        QByteArray location;
        QByteArray body;
    };

    Page get(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = m_network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Page page{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Location"),
                  reply->readAll()};
        reply->deleteLater();
        return page;
    }

    void run(QUrl url)
    {
        // The account chooser, answered as the user picking m_account.
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("login_hint"), m_account);
        url.setQuery(query);
        const Page chooser = get(url);
        m_redirect = QUrl::fromEncoded(chooser.location);
        // A browser never sends the fragment.
        const QUrl root(m_redirect.toString(QUrl::RemoveFragment));
        m_completionPage = get(root).body;
        // The completion page's script.
        const QUrlQuery fragment(m_redirect.fragment(QUrl::FullyEncoded));
        const QString token = fragment.queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
        if (token.isEmpty())
            return;
        m_callbackToken = token;
        QUrl callback = root.resolved(QUrl(QStringLiteral("/callback")));
        callback.setQuery(QString::fromLatin1("id_token=" + encodeUriComponent(token)), QUrl::StrictMode);
        m_finalPage = get(callback).body;
    }

    QString m_account;
    QNetworkAccessManager m_network;
    QUrl m_opened;
    QUrl m_redirect;
    QByteArray m_completionPage;
    QByteArray m_finalPage;
    QString m_callbackToken;
};

} // namespace quorvane::testing
