/*
 * Builds the default backend configuration: the panel's AJAX endpoint, with every timeout left at
 * its declared default.
 */
#include "services/backend_config.h"

#include "config/build_settings.h"

namespace quorvane {

BackendConfig BackendConfig::fromBuildSettings()
{
    BackendConfig config;
    config.endpoint = QUrl(BuildSettings::panelBaseUrl() + QLatin1String("/wp-admin/admin-ajax.php"));
    return config;
}

} // namespace quorvane
