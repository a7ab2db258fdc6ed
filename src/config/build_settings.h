#pragma once

#include <QString>

namespace quorvane {

// The addresses and identifiers compiled into the client. Each can be
// overridden at run time by an environment variable (QUORVANE_PANEL_BASE_URL,
// QUORVANE_SITE_BASE_URL, QUORVANE_STOREFRONT_DOMAIN, QUORVANE_GOOGLE_CLIENT_ID,
// QUORVANE_GOOGLE_AUTH_URL) so development runs and tests can use the sandbox.
class BuildSettings final
{
public:
    static QString panelBaseUrl();
    static QString siteBaseUrl();
    static QString storefrontDomain();
    static QString googleClientId();
    static QString googleAuthUrl();

    static QString appVersion();
    static QString buildNumber();
};

} // namespace quorvane
