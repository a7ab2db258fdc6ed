/*
 * Runs one update check as a coroutine: it fetches the manifest offer for the running version,
 * asks through the prompt callback over the context object, and opens the download address if the
 * user accepts.
 */
#include "services/auto_update_service.h"

#include "platform/app_info.h"
#include "services/open_address.h"

namespace quorvane {

AutoUpdateService::AutoUpdateService(AppInfo *appInfo, UrlOpener *urlOpener, Prompt prompt,
                                     std::chrono::milliseconds timeout)
    : m_appInfo(appInfo)
    , m_urlOpener(urlOpener)
    , m_prompt(prompt)
    , m_timeout(timeout)
{
}

QCoro::Task<void> AutoUpdateService::checkForUpdate(QPointer<QObject> context) const
{
    // The service is passed by value, so the coroutine keeps its own copy of the pointers and
    // prompt even if this object is gone before the awaits end.
    return checkTask(*this, std::move(context));
}

QCoro::Task<void> AutoUpdateService::checkTask(AutoUpdateService self, QPointer<QObject> context)
{
    try {
        if (!self.m_appInfo || !self.m_prompt)
            co_return;
        const QString running = self.m_appInfo->version();
        const std::optional<UpdateOffer> offer = co_await AutoUpdateCheck::fetchOffer(running, self.m_timeout);
        // The QPointer reads null once context was destroyed during the fetch, and then no prompt
        // is shown.
        if (!offer || !context)
            co_return;
        const bool updateNow = co_await self.m_prompt(context.data(), *offer);
        if (updateNow)
            self.downloadUpdate(offer->downloadAddress);
    } catch (...) {
        // An offer is never worth a message.
    }
}

void AutoUpdateService::downloadUpdate(const QString &address) const
{
    if (m_urlOpener)
        openAddress(*m_urlOpener, address);
}

} // namespace quorvane
