#pragma once

#include "platform/url_opener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

namespace quorvane::testing {

// Opens the address in a headless Chromium, as the chosen account (the
// account chooser is answered with login_hint, since a headless browser
// cannot click). The browser runs the loopback pages' scripts itself.
// Another page's stand-in for a click can be named instead of login_hint
// (the checkout's autopay=1).
class HeadlessChromiumBrowser final : public UrlOpener
{
public:
    explicit HeadlessChromiumBrowser(QString account, QString hintKey = QStringLiteral("login_hint"))
        : m_account(std::move(account))
        , m_hintKey(std::move(hintKey))
    {
    }
    ~HeadlessChromiumBrowser() override { stop(); }

    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    bool canOpen(const QUrl &url) const override { return url.isValid() && !executable().isEmpty(); }
    bool open(const QUrl &url) override
    {
        m_opened = url;
        QUrl chosen = url;
        QUrlQuery query(chosen);
        query.addQueryItem(m_hintKey, m_account);
        chosen.setQuery(query);
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(executable(),
                         {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + m_profile.path(), chosen.toString(QUrl::FullyEncoded)});
        return m_process->waitForStarted(10000);
    }

    // Ends the browser this test started (by its own handle, nothing else).
    void stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
    }

    // The address the application asked to open (before the hint was added).
    QUrl opened() const { return m_opened; }
    QByteArray output() const { return m_process ? m_process->readAll() : QByteArray(); }

private:
    QString m_account;
    QString m_hintKey;
    QUrl m_opened;
    QTemporaryDir m_profile;
    std::unique_ptr<QProcess> m_process;
};

} // namespace quorvane::testing
