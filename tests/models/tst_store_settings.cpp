/*
 * Checks how StoreSettings is read from a JSON answer: the defaults for an empty object,
 * alternative keys, loose reading of flags and the margin, refusal of wrong JSON kinds in text
 * fields, and how the sub-domain, custom domain and store addresses are derived. Every case goes
 * through the local read helper, which parses the bytes with nlohmann::json and passes the one
 * shared store domain, so all address expectations depend on that domain. It also checks that
 * withProfitMargin returns a changed copy, that the colour preset list matches the record's
 * default colours, the hex colour parser, and how Product reads alternative keys and its offered
 * flag.
 */
#include "models/color_preset.h"
#include "models/product.h"
#include "models/read_error.h"
#include "models/store_settings.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvane;

namespace {

// Store domain passed to every read. Addresses whose host sits under it give a sub-domain (the
// host's first label), and hosts elsewhere become the custom domain, as the addresses rows show.
const QString domain = QStringLiteral("quorvane.store");

// Parses the raw bytes and builds StoreSettings against the shared domain. Every row in this file
// must therefore be well-formed JSON for the check to reach StoreSettings at all.
StoreSettings read(const QByteArray &object)
{
    return StoreSettings::fromJson(nlohmann::json::parse(object.toStdString()), domain);
}

} // namespace

class TestStoreSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty object yields every default: flags off, margin 0, currency USD, empty texts, no
    // optional addresses, and colours equal to the first colour preset (see colorPresets).
    // hasStoreUrl is false because storeUrl is empty.
    void emptyAnswerGivesDefaults()
    {
        const StoreSettings s = read("{}");
        QCOMPARE(s.storefrontActive(), false);
        QCOMPARE(s.supportChatEnabled(), false);
        QCOMPARE(s.profitMargin(), 0);
        QCOMPARE(s.currency(), QStringLiteral("USD"));
        QCOMPARE(s.storeName(), QString());
        QCOMPARE(s.subdomain(), QString());
        QCOMPARE(s.customDomain(), std::nullopt);
        QCOMPARE(s.stripeConnected(), false);
        QCOMPARE(s.manualPaymentConnected(), false);
        QCOMPARE(s.storefrontUrl(), std::nullopt);
        QCOMPARE(s.primaryColor(), QStringLiteral("#111827"));
        QCOMPARE(s.secondaryColor(), QStringLiteral("#1e293b"));
        QCOMPARE(s.portalLogo(), QString());
        QCOMPARE(s.storeUrl(), QString());
        QCOMPARE(s.fullStoreUrl(), QString());
        QVERIFY(!s.hasStoreUrl());
    }

    void alternativeKeys()
    {
        // support_chat is null, so the reader moves on to chat_enabled, whose text "yes" counts as
        // true. The text "35" under margin reads as 35, currency_code stands in for currency,
        // manual_payment 1 is true, and "TRUE" under stripe_connected is true.
        const StoreSettings s = read("{\"storefront_active\":false,\"storefront_enabled\":true,\"support_chat\":null,\n            \"chat_enabled\":\"yes\",\"margin\":\"35\",\"currency_code\":\"EUR\",\"store_name\":\"Shop\",\"manual_payment\":1,\n            \"stripe_connected\":\"TRUE\",\"portal_logo\":\"https://x/logo.png\"}");
        QCOMPARE(s.storefrontActive(), false); // the first present key wins, even when false
        QCOMPARE(s.supportChatEnabled(), true);
        QCOMPARE(s.profitMargin(), 35);
        QCOMPARE(s.currency(), QStringLiteral("EUR"));
        QCOMPARE(s.storeName(), QStringLiteral("Shop"));
        QCOMPARE(s.manualPaymentConnected(), true);
        QCOMPARE(s.stripeConnected(), true);
        QCOMPARE(s.portalLogo(), QStringLiteral("https://x/logo.png"));
    }

    // Only the integer 1 and the texts "1", "TRUE" and "Yes" count as set. The number 2, the real
    // 1.0, the text "0", "on" and the empty text all read as false rather than throwing.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("text 1") << QByteArray("\"1\"") << true;
        QTest::newRow("TRUE") << QByteArray("\"TRUE\"") << true;
        QTest::newRow("Yes") << QByteArray("\"Yes\"") << true;
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("1.0") << QByteArray("1.0") << false;
        QTest::newRow("text 0") << QByteArray("\"0\"") << false;
        QTest::newRow("on") << QByteArray("\"on\"") << false;
        QTest::newRow("empty") << QByteArray("\"\"") << false;
    }

    void flags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        // Each value is spliced raw into the object, so it keeps its JSON kind: 1 is a number and
        // "1" is a string.
        QCOMPARE(read("{\"storefront_active\":" + value + "}").storefrontActive(), expected);
    }

    // A JSON real is truncated toward zero (35.9 gives 35), while a text must be a whole integer.
    // "35.5" and "abc" both give 0 rather than a ReadError.
    void margin_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("35") << QByteArray("35") << qint64(35);
        QTest::newRow("35.9") << QByteArray("35.9") << qint64(35);
        QTest::newRow("text 35") << QByteArray("\"35\"") << qint64(35);
        QTest::newRow("text 35.5") << QByteArray("\"35.5\"") << qint64(0);
        QTest::newRow("abc") << QByteArray("\"abc\"") << qint64(0);
    }

    void margin()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        QCOMPARE(read("{\"profit_margin\":" + value + "}").profitMargin(), expected);
    }

    // Text-valued fields must hold JSON strings. A number, bool, object or list under any of these
    // keys makes fromJson throw ReadError, and so does a top-level value that is not an object.
    void textFieldsRefuseOtherKinds_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::newRow("currency number") << QByteArray(R"({"currency":840})");
        QTest::newRow("name flag") << QByteArray(R"({"portal_name":true})");
        QTest::newRow("subdomain object") << QByteArray(R"({"subdomain":{}})");
        QTest::newRow("custom domain number") << QByteArray(R"({"custom_domain":1})");
        QTest::newRow("store url list") << QByteArray(R"({"store_url":["a"]})");
        QTest::newRow("colour number") << QByteArray(R"({"primary_color":1118481})");
        QTest::newRow("logo number") << QByteArray(R"({"portal_logo":0})");
        QTest::newRow("not an object") << QByteArray(R"([])");
    }

    void textFieldsRefuseOtherKinds()
    {
        QFETCH(QByteArray, object);
        QVERIFY_THROWS_EXCEPTION(ReadError, read(object));
    }

    // A "-" in a column stands for an absent optional, which orDash in addresses() produces. An
    // empty QString in customDomain means the optional is present but holds empty text.
    void addresses_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("subdomain");
        QTest::addColumn<QString>("customDomain"); // "-" for absent
        QTest::addColumn<QString>("storefrontUrl"); // "-" for absent
        QTest::addColumn<QString>("storeUrl");
        QTest::addColumn<QString>("fullStoreUrl");
        // The empty subdomain is refilled with the first label of the store address, because that
        // host ends in the store domain. custom_domain is kept as given. storeUrl is the address
        // with its scheme and trailing slash removed, and fullStoreUrl keeps the address as
        // written.
        QTest::newRow("sub-domain from the store address")
            << QByteArray("{\"subdomain\":\"\",\"custom_domain\":\"mine.com\",\"store_url\":\"https://shop.quorvane.store/\"}")
            << QStringLiteral("shop") << QStringLiteral("mine.com") << QStringLiteral("https://shop.quorvane.store/")
            << QStringLiteral("shop.quorvane.store") << QStringLiteral("https://shop.quorvane.store/");
        // A storefront_url host outside the store domain replaces the given custom_domain (old.com
        // is dropped) and leaves the sub-domain empty.
        QTest::newRow("other domain becomes the custom domain")
            << QByteArray("{\"custom_domain\":\"old.com\",\"storefront_url\":\"http://new.example.org\"}")
            << QString() << QStringLiteral("new.example.org") << QStringLiteral("http://new.example.org")
            << QStringLiteral("new.example.org") << QStringLiteral("http://new.example.org");
        QTest::newRow("sub-domain with scheme and domain cleaned")
            << QByteArray("{\"subdomain\":\"https://shop.quorvane.store\"}")
            << QStringLiteral("shop") << QStringLiteral("-") << QStringLiteral("-")
            << QStringLiteral("shop.quorvane.store") << QStringLiteral("https://shop.quorvane.store");
        // Without an address key, a non-empty custom domain is preferred over the sub-domain when
        // building storeUrl and fullStoreUrl.
        QTest::newRow("custom domain wins over sub-domain")
            << QByteArray(R"({"subdomain":"shop","custom_domain":"mine.com"})")
            << QStringLiteral("shop") << QStringLiteral("mine.com") << QStringLiteral("-")
            << QStringLiteral("mine.com") << QStringLiteral("https://mine.com");
        // An empty custom_domain stays present but empty, and it does not displace the sub-domain
        // in the built addresses.
        QTest::newRow("empty custom domain falls to sub-domain")
            << QByteArray(R"({"subdomain":"shop","custom_domain":""})")
            << QStringLiteral("shop") << QString() << QStringLiteral("-")
            << QStringLiteral("shop.quorvane.store") << QStringLiteral("https://shop.quorvane.store");
        QTest::newRow("address without scheme")
            << QByteArray(R"({"subdomain":"shop","live_storefront_url":"shop.example.com/"})")
            << QStringLiteral("shop") << QStringLiteral("-") << QStringLiteral("shop.example.com/")
            << QStringLiteral("shop.example.com") << QStringLiteral("https://shop.example.com/");
        // The scheme is recognised whatever its letter case, and both storefrontUrl and
        // fullStoreUrl keep it as written.
        QTest::newRow("scheme in capitals is a scheme")
            << QByteArray("{\"subdomain\":\"s\",\"store_url\":\"HTTPS://S.COM\"}")
            << QStringLiteral("s") << QStringLiteral("-") << QStringLiteral("HTTPS://S.COM")
            << QStringLiteral("S.COM") << QStringLiteral("HTTPS://S.COM");
        // Only the host before the path decides the sub-domain, and its case is lowered for it
        // ("Shop" gives "shop"). storeUrl keeps the original case, path and query.
        QTest::newRow("capital scheme and path: only the host is the sub-domain")
            << QByteArray("{\"store_url\":\"HTTPS://Shop.quorvane.store/catalog?page=2\"}")
            << QStringLiteral("shop") << QStringLiteral("-") << QStringLiteral("HTTPS://Shop.quorvane.store/catalog?page=2")
            << QStringLiteral("Shop.quorvane.store/catalog?page=2") << QStringLiteral("HTTPS://Shop.quorvane.store/catalog?page=2");
        // customDomain takes just the host. storeUrl keeps the path but loses the trailing slash.
        QTest::newRow("path on another domain: only the host is the custom domain")
            << QByteArray("{\"store_url\":\"https://shop.example.com/store/\",\"custom_domain\":\"old.com\"}")
            << QString() << QStringLiteral("shop.example.com") << QStringLiteral("https://shop.example.com/store/")
            << QStringLiteral("shop.example.com/store") << QStringLiteral("https://shop.example.com/store/");
        // A query that follows the host directly is not part of the host taken for customDomain,
        // though storeUrl keeps it.
        QTest::newRow("query without path")
            << QByteArray("{\"store_url\":\"http://mine.org?ref=app\"}")
            << QString() << QStringLiteral("mine.org") << QStringLiteral("http://mine.org?ref=app")
            << QStringLiteral("mine.org?ref=app") << QStringLiteral("http://mine.org?ref=app");
        // Only a leading scheme followed by "://" is removed. Text that merely begins with "http"
        // is treated as part of the host.
        QTest::newRow("scheme-like text inside is not a scheme")
            << QByteArray("{\"store_url\":\"httpshop.example.com\"}")
            << QString() << QStringLiteral("httpshop.example.com") << QStringLiteral("httpshop.example.com")
            << QStringLiteral("httpshop.example.com") << QStringLiteral("https://httpshop.example.com");
        QTest::newRow("sub-domain given as an address with a path")
            << QByteArray("{\"subdomain\":\"Http://shop.quorvane.store/x\"}")
            << QStringLiteral("shop") << QStringLiteral("-") << QStringLiteral("-")
            << QStringLiteral("shop.quorvane.store") << QStringLiteral("https://shop.quorvane.store");
        // An empty address reads as absent, leaving every derived address empty.
        QTest::newRow("empty address is absent")
            << QByteArray(R"({"store_url":""})")
            << QString() << QStringLiteral("-") << QStringLiteral("-") << QString() << QString();
        // An address that is only a scheme is kept as storefrontUrl but yields an empty storeUrl
        // and fullStoreUrl, so hasStoreUrl is false.
        QTest::newRow("address of only a scheme")
            << QByteArray("{\"store_url\":\"https://\"}")
            << QString() << QStringLiteral("-") << QStringLiteral("https://") << QString() << QString();
    }

    void addresses()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, subdomain);
        QFETCH(QString, customDomain);
        QFETCH(QString, storefrontUrl);
        QFETCH(QString, storeUrl);
        QFETCH(QString, fullStoreUrl);
        const StoreSettings s = read(object);
        // Maps an absent optional to "-" so that an absent value and present-but-empty text can be
        // told apart in a single QString column.
        const auto orDash = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); };
        QCOMPARE(s.subdomain(), subdomain);
        QCOMPARE(orDash(s.customDomain()), customDomain);
        QCOMPARE(orDash(s.storefrontUrl()), storefrontUrl);
        QCOMPARE(s.storeUrl(), storeUrl);
        QCOMPARE(s.fullStoreUrl(), fullStoreUrl);
        // hasStoreUrl is expected to follow exactly whether storeUrl is non-empty.
        QCOMPARE(s.hasStoreUrl(), !storeUrl.isEmpty());
    }

    // withProfitMargin returns a changed copy and leaves the original untouched. Setting the old
    // margin back must compare equal to the original, so the round trip changes nothing that
    // operator== looks at.
    void withProfitMarginChangesOnlyTheMargin()
    {
        const StoreSettings s = read(R"({"profit_margin":20,"portal_name":"Shop","subdomain":"shop"})");
        const StoreSettings changed = s.withProfitMargin(45);
        QCOMPARE(changed.profitMargin(), 45);
        QCOMPARE(s.profitMargin(), 20);
        QCOMPARE(changed.withProfitMargin(20), s);
    }

    // Sixteen presets, each told apart by its primary colour. The first, "Default", supplies
    // StoreSettings' default colours, and the last shares the first's secondary colour.
    void colorPresets()
    {
        const QList<ColorPreset> &presets = quorvane::colorPresets();
        QCOMPARE(presets.size(), 16);
        QCOMPARE(presets.first(), (ColorPreset{QStringLiteral("Default"), QStringLiteral("#111827"), QStringLiteral("#1e293b")}));
        QCOMPARE(presets.last().name, QStringLiteral("Midnight"));
        QCOMPARE(presets.last().secondary, presets.first().secondary);
        QSet<QString> primaries;
        for (const ColorPreset &preset : presets)
            primaries.insert(preset.primary);
        QCOMPARE(primaries.size(), 16); // told apart by their primary colour
        // The record's default colours are the first preset's.
        const StoreSettings defaults = read("{}");
        QCOMPARE(defaults.primaryColor(), presets.first().primary);
        QCOMPARE(defaults.secondaryColor(), presets.first().secondary);
    }

    // Six hex digits gain a full alpha byte of FF at the top (#111827 gives 0xFF111827), while
    // eight digits keep the alpha they carry. The leading # is optional, and the case of the
    // digits is ignored.
    void hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("six digits opaque") << QStringLiteral("#111827") << quint32(0xFF111827);
        QTest::newRow("lower case") << QStringLiteral("#1e293b") << quint32(0xFF1E293B);
        QTest::newRow("eight digits keep alpha") << QStringLiteral("#80ff0000") << quint32(0x80FF0000);
        QTest::newRow("no hash") << QStringLiteral("0369a1") << quint32(0xFF0369A1);
    }

    void hex()
    {
        QFETCH(QString, text);
        QFETCH(quint32, expected);
        QCOMPARE(quorvane::hex(text), expected);
    }

    // A product of `get_products`, as the store card and the wizard both read
    // it: offered by the records' flag reader.
    void productReads_data()
    {
        // key and product_key, name and product_name are alternatives. A null or non-string value
        // moves on to the next key, name falls back to the key, and a missing is_active reads as
        // false.
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        QTest::newRow("key and name") << QByteArray(R"({"key":"vps","name":"VPS Server","is_active":true})")
                                      << "vps" << "VPS Server" << true;
        QTest::newRow("alternative keys") << QByteArray(R"({"product_key":"ssl","product_name":"SSL","is_active":false})")
                                          << "ssl" << "SSL" << false;
        QTest::newRow("null name falls back") << QByteArray(R"({"key":"dns","name":null,"product_name":"DNS"})")
                                              << "dns" << "DNS" << false;
        QTest::newRow("name is the key") << QByteArray(R"({"key":"seo"})") << "seo" << "seo" << false;
        // A number under key and a list under name read as absent here rather than throwing,
        // unlike the text fields of StoreSettings.
        QTest::newRow("texts of another kind read as absent") << QByteArray(R"({"key":5,"product_key":"mail","name":[1]})")
                                                              << "mail" << "mail" << false;
        QTest::newRow("nothing") << QByteArray(R"({})") << "" << "" << false;
        // Only the integer 1 and the texts "1" and "TRUE" offer a product. Unlike chat_enabled in
        // StoreSettings, the text "yes" does not count.
        QTest::newRow("offered: 1") << QByteArray(R"({"key":"a","is_active":1})") << "a" << "a" << true;
        QTest::newRow("offered: text 1") << QByteArray(R"({"key":"a","is_active":"1"})") << "a" << "a" << true;
        QTest::newRow("offered: text TRUE") << QByteArray(R"({"key":"a","is_active":"TRUE"})") << "a" << "a" << true;
        QTest::newRow("not offered: 2") << QByteArray(R"({"key":"a","is_active":2})") << "a" << "a" << false;
        QTest::newRow("not offered: 1.0") << QByteArray(R"({"key":"a","is_active":1.0})") << "a" << "a" << false;
        QTest::newRow("not offered: text yes") << QByteArray(R"({"key":"a","is_active":"yes"})") << "a" << "a" << false;
        QTest::newRow("not offered: text 0") << QByteArray(R"({"key":"a","is_active":"0"})") << "a" << "a" << false;
    }

    void productReads()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(bool, active);
        const Product product = Product::fromJson(nlohmann::json::parse(object.toStdString()));
        QCOMPARE(product.key, key);
        QCOMPARE(product.name, name);
        QCOMPARE(product.active, active);
    }
};

// Creates only a QCoreApplication; the checks need no GUI.
QTEST_GUILESS_MAIN(TestStoreSettings)
#include "tst_store_settings.moc"
