#pragma once

#include "services/auto_update_check.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

namespace quorvane {

class AppInfo;
class UrlOpener;

// Offers a newer desktop build when the panel host publishes one. Nothing is
// downloaded by the application: "Update Now" opens the download address in
// the browser. Holds no state; every check is a single look at the manifest.
class AutoUpdateService final
{
public:
    // Asks the user about an offer over `context`'s window; completes with
    // true for "Update Now" and false for "Later" or a dismissal.
    using Prompt = QCoro::Task<bool> (*)(QObject *context, UpdateOffer offer);

    AutoUpdateService(AppInfo *appInfo, UrlOpener *urlOpener, Prompt prompt,
                      std::chrono::milliseconds timeout = AutoUpdateCheck::defaultTimeout);

    // Reads the manifest and, when it offers something newer and `context` is
    // still there, asks the user. Silent on every failure; never raises.
    QCoro::Task<void> checkForUpdate(QPointer<QObject> context) const;

    static bool isNewer(const QString &published, const QString &running)
    {
        return AutoUpdateCheck::isNewer(published, running);
    }

    // Opens the address when the platform can; otherwise nothing happens.
    void downloadUpdate(const QString &address) const;

private:
    static QCoro::Task<void> checkTask(AutoUpdateService self, QPointer<QObject> context);

    AppInfo *m_appInfo;
    UrlOpener *m_urlOpener;
    Prompt m_prompt;
    std::chrono::milliseconds m_timeout;
};

} // namespace quorvane
