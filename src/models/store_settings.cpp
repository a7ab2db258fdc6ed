#include "models/store_settings.h"

#include "models/json_readers.h"
#include "models/read_error.h"
#include "config/build_settings.h"

#include <QRegularExpression>

namespace quorvane {

using namespace readers;

namespace {

// Whether the address starts with an http or https scheme, in any letter case.
bool hasWebScheme(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The address without its leading http or https scheme (any letter case).
QString withoutScheme(const QString &address)
{
    if (address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return address.mid(8);
    if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return address.mid(7);
    return address;
}

// Only the host of an address: no scheme, and nothing from the first "/",
// "?" or "#" on. Deleting every "/" instead would glue a path onto the host
// ("shop.example.com/store" would become the custom domain
// "shop.example.comstore").
QString hostOf(const QString &address)
{
    QString host = withoutScheme(address.trimmed());
    const qsizetype end = host.indexOf(QRegularExpression(QStringLiteral("[/?#]")));
    if (end >= 0)
        host.truncate(end);
    return host;
}

} // namespace

StoreSettings::StoreSettings(Fields fields, std::optional<QString> storefrontDomain)
    : m_fields(std::move(fields))
    , m_storefrontDomain(storefrontDomain ? *storefrontDomain : BuildSettings::storefrontDomain())
{
}

StoreSettings StoreSettings::fromJson(const nlohmann::json &object, std::optional<QString> storefrontDomain)
{
    if (!object.is_object())
        throw ReadError(QStringLiteral("Unexpected response from server: the store settings are not an object"));
    const QString domain = storefrontDomain ? *storefrontDomain : BuildSettings::storefrontDomain();
    const QString dotDomain = QLatin1Char('.') + domain;

    Fields f;
    f.storefrontActive = parseStoreBool(lookup(object, {"storefront_active", "storefront_enabled"}));
    f.supportChatEnabled = parseStoreBool(lookup(object, {"support_chat", "support_chat_enabled", "chat_enabled"}));
    f.profitMargin = toInt(lookup(object, {"profit_margin", "margin"}));
    f.currency = text(object, {"currency", "currency_code"}, QStringLiteral("USD"));
    f.storeName = text(object, {"portal_name", "store_name"});
    f.subdomain = text(object, {"subdomain"});
    f.customDomain = optionalText(object, {"custom_domain"});
    f.stripeConnected = parseStoreBool(lookup(object, {"stripe_connected"}));
    f.manualPaymentConnected = parseStoreBool(lookup(object, {"manual_payment_connected", "manual_payment"}));
    const QString address = text(object, {"store_url", "storefront_url", "live_storefront_url"});
    f.primaryColor = text(object, {"primary_color"}, QStringLiteral("#111827"));
    f.secondaryColor = text(object, {"secondary_color"}, QStringLiteral("#1e293b"));
    f.portalLogo = text(object, {"portal_logo"});

    // Older stores report only their address; recover the sub-domain or the
    // custom domain from it.
    if (f.subdomain.isEmpty() && !address.isEmpty()) {
        const QString bareHost = hostOf(address);
        if (bareHost.endsWith(dotDomain, Qt::CaseInsensitive)) {
            f.subdomain = bareHost.left(bareHost.size() - dotDomain.size()).toLower();
        } else if (!bareHost.isEmpty()) {
            f.customDomain = bareHost;
        }
    }
    // A sub-domain that arrives as a whole address keeps only its label.
    if (f.subdomain.contains(dotDomain, Qt::CaseInsensitive)) {
        const QString host = hostOf(f.subdomain);
        f.subdomain = host.endsWith(dotDomain, Qt::CaseInsensitive) ? host.left(host.size() - dotDomain.size())
                                                                    : host;
    }
    if (!address.isEmpty())
        f.storefrontUrl = address;
    return StoreSettings(std::move(f), domain);
}

QString StoreSettings::storeUrl() const
{
    if (m_fields.storefrontUrl && !m_fields.storefrontUrl->isEmpty()) {
        QString display = withoutScheme(*m_fields.storefrontUrl);
        if (display.endsWith(QLatin1Char('/')))
            display.chop(1);
        return display;
    }
    if (m_fields.customDomain && !m_fields.customDomain->isEmpty())
        return *m_fields.customDomain;
    if (!m_fields.subdomain.isEmpty())
        return m_fields.subdomain + QLatin1Char('.') + m_storefrontDomain;
    return {};
}

QString StoreSettings::fullStoreUrl() const
{
    // Nothing to open when there is nothing to show (an address of only a scheme).
    const QString display = storeUrl();
    if (display.isEmpty())
        return {};
    if (m_fields.storefrontUrl && !m_fields.storefrontUrl->isEmpty()) {
        if (hasWebScheme(*m_fields.storefrontUrl))
            return *m_fields.storefrontUrl;
        return QLatin1String("https://") + *m_fields.storefrontUrl;
    }
    return QLatin1String("https://") + display;
}

StoreSettings StoreSettings::withProfitMargin(qint64 margin) const
{
    StoreSettings copy = *this;
    copy.m_fields.profitMargin = margin;
    return copy;
}

} // namespace quorvane
