#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvane {

// The reseller's storefront settings, as the backend reports them.
class StoreSettings final
{
public:
    struct Fields
    {
        bool storefrontActive = false;
        bool supportChatEnabled = false;
        qint64 profitMargin = 0;
        QString currency = QStringLiteral("USD");
        QString storeName;
        QString subdomain;
        std::optional<QString> customDomain;
        bool stripeConnected = false;
        bool manualPaymentConnected = false;
        std::optional<QString> storefrontUrl;
        QString primaryColor = QStringLiteral("#111827");
        QString secondaryColor = QStringLiteral("#1e293b");
        QString portalLogo;

        bool operator==(const Fields &other) const = default;
    };

    StoreSettings() = default;
    // `storefrontDomain` is the platform's storefront base domain that
    // sub-domain stores live under; it defaults to the build setting.
    explicit StoreSettings(Fields fields, std::optional<QString> storefrontDomain = std::nullopt);

    // Reads the record leniently (flags, numbers) but refuses a non-text value
    // in a text field, or a non-object, with ReadError. Sub-domain and custom
    // domain are cleaned from the store address when the backend mixes them up.
    static StoreSettings fromJson(const nlohmann::json &object,
                                  std::optional<QString> storefrontDomain = std::nullopt);

    bool storefrontActive() const { return m_fields.storefrontActive; }
    bool supportChatEnabled() const { return m_fields.supportChatEnabled; }
    // Mark-up on the wholesale cost, in percent.
    qint64 profitMargin() const { return m_fields.profitMargin; }
    QString currency() const { return m_fields.currency; }
    QString storeName() const { return m_fields.storeName; }
    QString subdomain() const { return m_fields.subdomain; }
    std::optional<QString> customDomain() const { return m_fields.customDomain; }
    bool stripeConnected() const { return m_fields.stripeConnected; }
    bool manualPaymentConnected() const { return m_fields.manualPaymentConnected; }
    std::optional<QString> storefrontUrl() const { return m_fields.storefrontUrl; }
    QString primaryColor() const { return m_fields.primaryColor; }
    QString secondaryColor() const { return m_fields.secondaryColor; }
    QString portalLogo() const { return m_fields.portalLogo; }
    const Fields &fields() const { return m_fields; }
    QString storefrontDomain() const { return m_storefrontDomain; }

    // The store's address for display, without scheme; "" when it has none.
    QString storeUrl() const;
    bool hasStoreUrl() const { return !storeUrl().isEmpty(); }
    // The address to open or copy, with scheme; "" when there is none.
    QString fullStoreUrl() const;

    StoreSettings withProfitMargin(qint64 margin) const;

    // Every field and the storefront domain as they are held, which
    // fromCacheJson reads back unchanged: what the offline cache keeps. (The
    // answer's own form is not used: fromJson re-derives the domains from the
    // store address.) Nothing when the kept form is not readable.
    nlohmann::json toCacheJson() const;
    static std::optional<StoreSettings> fromCacheJson(const nlohmann::json &kept);

    bool operator==(const StoreSettings &other) const = default;

private:
    Fields m_fields;
    QString m_storefrontDomain;
};

} // namespace quorvane
