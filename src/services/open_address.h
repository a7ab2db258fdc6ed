#pragma once

#include <QString>

namespace quorvane {

class UrlOpener;

// Opens an address in the default browser when the platform can open it; an
// address that does not parse, or that the platform cannot open, is ignored
// silently. Returns whether the address was handed to the browser.
bool openAddress(UrlOpener &opener, const QString &address);

} // namespace quorvane

namespace quorvane {

// As openAddress, for addresses that come from the backend: only an http or
// https address with a host is handed on; anything else is ignored silently.
bool openWebAddress(UrlOpener &opener, const QString &address);

} // namespace quorvane
