/*
 * Builds Service values from backend JSON and gives each service type a display name. fromJson
 * reads every field through the shared readers, trying several key spellings per field; the
 * billing cycle defaults to "Monthly" and a wholesale cost that toCents cannot turn into cents
 * becomes 0, so one bad figure does not fail the record. serviceTypeName looks the key up in the
 * fixed table of twelve platform types and, for any other key, makes a copy with underscores
 * turned into spaces and hands it to capitalizeWords.
 */
#include "models/service.h"

#include "models/json_readers.h"

#include <array>
#include <utility>

namespace quorvane {

using namespace readers;

namespace {

// The service types the platform sells, with the names its storefronts use.
constexpr std::array<std::pair<const char16_t *, const char16_t *>, 12> serviceTypes{{
    {u"web_hosting", u"Web Hosting"},
    {u"wordpress_hosting", u"WordPress Hosting"},
    {u"reseller_hosting", u"Reseller Hosting"},
    {u"vps", u"VPS Server"},
    {u"dedicated_server", u"Dedicated Server"},
    {u"domain", u"Domain Registration"},
    {u"ssl_certificate", u"SSL Certificate"},
    {u"business_email", u"Business Email"},
    {u"website_builder", u"Website Builder"},
    {u"cloud_backup", u"Cloud Backup"},
    {u"vpn", u"VPN"},
    {u"seo_tools", u"SEO Tools"},
}};

} // namespace

Service::Service(qint64 id, qint64 clientId, QString serviceType, QString billingCycle, QDateTime nextBillingDate,
                 qint64 wholesaleCostCents, ServiceStatus status)
    : m_id(id)
    , m_clientId(clientId)
    , m_serviceType(std::move(serviceType))
    , m_billingCycle(std::move(billingCycle))
    , m_nextBillingDate(std::move(nextBillingDate))
    , m_wholesaleCostCents(wholesaleCostCents)
    , m_status(status)
{
}

Service Service::fromJson(const nlohmann::json &object)
{
    return Service(toInt(lookup(object, {"id", "service_id"})),
                   toInt(lookup(object, {"client_id", "user_id"})),
                   text(object, {"service_type", "type", "product_type"}),
                   text(object, {"billing_cycle", "cycle"}, QStringLiteral("Monthly")),
                   parseDateLocal(lookup(object, {"next_billing_date", "next_due"})),
                   toCents(lookup(object, {"wholesale_cost", "cost", "price"})).value_or(0),
                   parseServiceStatus(lookup(object, "status")));
}

QString Service::serviceTypeName(const QString &serviceType)
{
    // The comparison is exact and case-sensitive: "VPS" does not meet the "vps" key and falls
    // through to the generic path below.
    for (const auto &[key, name] : serviceTypes) {
        if (serviceType == QStringView(key))
            return QString::fromUtf16(name);
    }
    // For "cloud_storage" the copy becomes "cloud storage" before capitalizeWords; the caller's
    // serviceType is left untouched.
    QString spaced = serviceType;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    return capitalizeWords(spaced);
}

} // namespace quorvane
