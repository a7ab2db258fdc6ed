/*
 * Resolves each setting from its environment variable when that variable is set and not blank, and
 * otherwise from the value compiled in through build_config.h. The version and build number come
 * only from compile-time macros and cannot be overridden.
 */
#include "config/build_settings.h"

#include "build_config.h"

#include <QtGlobal>

namespace quorvane {

namespace {

QString overridable(const char *variable, const char *builtIn)
{
    // A variable holding only whitespace counts as unset.
    const QString value = qEnvironmentVariable(variable).trimmed();
    // Every trailing slash is removed, "a/b//" becoming "a/b"; a value made only of slashes ends
    // up empty.
    QString chosen = value.isEmpty() ? QString::fromUtf8(builtIn) : value;
    // Base addresses are joined with paths that start with "/".
    while (chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    return chosen;
}

} // namespace

QString BuildSettings::panelBaseUrl()
{
    return overridable("QUORVANE_PANEL_BASE_URL", QUORVANE_DEFAULT_PANEL_BASE_URL);
}

QString BuildSettings::siteBaseUrl()
{
    return overridable("QUORVANE_SITE_BASE_URL", QUORVANE_DEFAULT_SITE_BASE_URL);
}

QString BuildSettings::storefrontDomain()
{
    return overridable("QUORVANE_STOREFRONT_DOMAIN", QUORVANE_DEFAULT_STOREFRONT_DOMAIN);
}

QString BuildSettings::googleClientId()
{
    return overridable("QUORVANE_GOOGLE_CLIENT_ID", QUORVANE_DEFAULT_GOOGLE_CLIENT_ID);
}

QString BuildSettings::googleAuthUrl()
{
    return overridable("QUORVANE_GOOGLE_AUTH_URL", QUORVANE_DEFAULT_GOOGLE_AUTH_URL);
}

QString BuildSettings::appVersion()
{
    // QStringLiteral needs a string literal, so the macro must expand to one.
    return QStringLiteral(QUORVANE_VERSION);
}

QString BuildSettings::buildNumber()
{
    return QStringLiteral(QUORVANE_BUILD_NUMBER);
}

} // namespace quorvane
