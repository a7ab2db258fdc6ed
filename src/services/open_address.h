#pragma once

#include <QString>

namespace quorvane {

class UrlOpener;

// Opens an address in the default browser when it is an http or https address
// with a host and the platform can open it; any other address, one that does
// not parse, or one the platform cannot open, is ignored silently. Returns
// whether the address was handed to the browser.
bool openAddress(UrlOpener &opener, const QString &address);

} // namespace quorvane
