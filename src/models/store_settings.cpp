/*
 * Builds StoreSettings from the backend's storefront record and from the offline cache's own form,
 * and derives the addresses shown and opened. fromJson reads each field under several key
 * spellings, then repairs the domains. With no sub-domain, it takes the host of the store address
 * and treats it as a label when it ends in "." plus the storefront base domain, otherwise as the
 * custom domain. A sub-domain sent as a whole address is cut back to its label. storeUrl prefers
 * the stored address, then the custom domain, then sub-domain plus base domain. toCacheJson and
 * fromCacheJson carry the held fields under fixed keys without this repair.
 */
#include "models/store_settings.h"

#include "models/json_readers.h"
#include "models/read_error.h"
#include "config/build_settings.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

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
    // https is tested first; the prefixes are 8 and 7 characters long, so mid drops exactly the
    // scheme and keeps the rest in its own letter case.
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
    // The same choice as the constructor, needed here already to split hosts, and passed on at the
    // end so both agree on the base domain.
    const QString domain = storefrontDomain ? *storefrontDomain : BuildSettings::storefrontDomain();
    // With base "example.com", the leading dot keeps a host like "notexample.com" from counting as
    // a sub-domain host.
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
    // The raw address, scheme and path included, is kept so storeUrl and fullStoreUrl can use it
    // first.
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
    // Reached only without a stored address; an empty custom domain is skipped as if it were
    // absent.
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
    // A custom domain or a sub-domain host is always opened over https.
    return QLatin1String("https://") + display;
}

StoreSettings StoreSettings::withProfitMargin(qint64 margin) const
{
    StoreSettings copy = *this;
    copy.m_fields.profitMargin = margin;
    return copy;
}

nlohmann::json StoreSettings::toCacheJson() const
{
    const auto utf8 = [](const QString &value) { return value.toStdString(); };
    // An absent optional is written as JSON null rather than an empty string, so absent and empty
    // stay distinct in the cache.
    const auto optional = [](const std::optional<QString> &value) {
        return value ? nlohmann::json(value->toStdString()) : nlohmann::json();
    };
    const Fields &f = m_fields;
    // Only one spelling per key is written, and it is the spelling fromCacheJson reads back.
    return nlohmann::json{{"storefront_active", f.storefrontActive},
                          {"support_chat", f.supportChatEnabled},
                          {"profit_margin", f.profitMargin},
                          {"currency", utf8(f.currency)},
                          {"store_name", utf8(f.storeName)},
                          {"subdomain", utf8(f.subdomain)},
                          {"custom_domain", optional(f.customDomain)},
                          {"stripe_connected", f.stripeConnected},
                          {"manual_payment_connected", f.manualPaymentConnected},
                          {"store_url", optional(f.storefrontUrl)},
                          {"primary_color", utf8(f.primaryColor)},
                          {"secondary_color", utf8(f.secondaryColor)},
                          {"portal_logo", utf8(f.portalLogo)},
                          {"storefront_domain", utf8(m_storefrontDomain)}};
}

std::optional<StoreSettings> StoreSettings::fromCacheJson(const nlohmann::json &kept)
{
    // A cache entry that is not an object yields nothing instead of throwing, unlike fromJson.
    if (!kept.is_object())
        return std::nullopt;
    // Any std::exception the readers throw turns the whole entry into nothing, rather than into
    // partly filled settings.
    try {
        Fields f;
        f.storefrontActive = parseStoreBool(lookup(kept, "storefront_active"));
        f.supportChatEnabled = parseStoreBool(lookup(kept, "support_chat"));
        f.profitMargin = toInt(lookup(kept, "profit_margin"));
        // text is called here without fromJson's fallback values.
        f.currency = text(kept, {"currency"});
        f.storeName = text(kept, {"store_name"});
        f.subdomain = text(kept, {"subdomain"});
        f.customDomain = optionalText(kept, {"custom_domain"});
        f.stripeConnected = parseStoreBool(lookup(kept, "stripe_connected"));
        f.manualPaymentConnected = parseStoreBool(lookup(kept, "manual_payment_connected"));
        f.storefrontUrl = optionalText(kept, {"store_url"});
        f.primaryColor = text(kept, {"primary_color"});
        f.secondaryColor = text(kept, {"secondary_color"});
        f.portalLogo = text(kept, {"portal_logo"});
        // The kept base domain is passed as a set optional, so the constructor keeps it as read,
        // even if empty, and does not consult the build setting.
        return StoreSettings(std::move(f), text(kept, {"storefront_domain"}));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace quorvane
