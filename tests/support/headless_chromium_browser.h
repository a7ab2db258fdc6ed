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
class HeadlessChromiumBrowser final : public UrlOpener
{
public:
    explicit HeadlessChromiumBrowser(QString account)
        : m_account(std::move(account))
    {
    }
    ~HeadlessChromiumBrowser() override { stop(); }

    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    bool canOpen(const QUrl &url) const override { return url.isValid() && !executable().isEmpty(); }
    bool open(const QUrl &url) override
    {
        QUrl chosen = url;
        QUrlQuery query(chosen);
        query.addQueryItem(QStringLiteral("login_hint"), m_account);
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

    QByteArray output() const { return m_process ? m_process->readAll() : QByteArray(); }

private:
    QString m_account;
    QTemporaryDir m_profile;
    std::unique_ptr<QProcess> m_process;
};

} // namespace quorvane::testing
