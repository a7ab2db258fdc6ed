/*
 * Thin helpers over the registry's platform services. Opening does nothing when no URL opener is
 * registered. copyWithMessage still shows its message when no clipboard is registered.
 */
#include "screens/store/store_platform.h"

#include "components/message_bar.h"
#include "platform/clipboard.h"
#include "providers/registry.h"
#include "services/open_address.h"

namespace quorvane::store {

void openBackendAddress(const QString &address)
{
    if (UrlOpener *opener = Registry::instance().platform().urlOpener)
        openAddress(*opener, address);
}

void copyWithMessage(QWidget *anyWidgetInWindow, const QString &text, const QString &message)
{
    if (Clipboard *clipboard = Registry::instance().platform().clipboard)
        clipboard->setText(text);
    MessageBar::showText(anyWidgetInWindow, message);
}

} // namespace quorvane::store
