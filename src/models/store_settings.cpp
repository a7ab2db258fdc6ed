#include "models/store_settings.h"

#include "models/json_readers.h"
#include "models/read_error.h"
#include "config/build_settings.h"

namespace quorvane {

using namespace readers;

namespace {

QString withoutSchemes(QString address)
{
    address.remove(QLatin1String("https://"));
    address.remove(QLatin1String("http://"));
    return address;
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
        QString bareHost = withoutSchemes(address);
        bareHost.remove(QLatin1Char('/'));
        if (bareHost.endsWith(dotDomain)) {
            f.subdomain = bareHost;
            f.subdomain.remove(dotDomain);
        } else if (!bareHost.isEmpty()) {
            f.customDomain = bareHost;
        }
    }
    if (f.subdomain.contains(dotDomain)) {
        f.subdomain.remove(dotDomain);
        f.subdomain = withoutSchemes(f.subdomain);
    }
    if (!address.isEmpty())
        f.storefrontUrl = address;
    return StoreSettings(std::move(f), domain);
}

QString StoreSettings::storeUrl() const
{
    if (m_fields.storefrontUrl && !m_fields.storefrontUrl->isEmpty()) {
        QString display = withoutSchemes(*m_fields.storefrontUrl);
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
    if (m_fields.storefrontUrl && !m_fields.storefrontUrl->isEmpty()) {
        // Case-sensitive on purpose: a scheme in capitals gets https:// in front.
        if (m_fields.storefrontUrl->startsWith(QLatin1String("http")))
            return *m_fields.storefrontUrl;
        return QLatin1String("https://") + *m_fields.storefrontUrl;
    }
    const QString display = storeUrl();
    if (display.isEmpty())
        return {};
    return QLatin1String("https://") + display;
}

StoreSettings StoreSettings::withProfitMargin(qint64 margin) const
{
    StoreSettings copy = *this;
    copy.m_fields.profitMargin = margin;
    return copy;
}

} // namespace quorvane
