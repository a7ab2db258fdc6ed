/*
 * Checks how the wallet records are read from JSON: a Transaction's direction, cent amounts and
 * dates, a PaymentCard's fields and brand colour, an AppNotification's type, read flag, time and
 * key fallbacks, and a DashboardData's figures, reseller name and recent activity. Money is
 * expected in whole cents, and flags and numbers are read loosely in the ways the rows fix. A
 * wrong JSON kind in a text field throws ReadError. The rows also pin how zone-less times are
 * read: as local time for transactions, and as UTC for notifications and activity entries.
 */
#include "models/app_notification.h"
#include "models/dashboard_data.h"
#include "models/payment_card.h"
#include "models/read_error.h"
#include "models/transaction.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvane;

// Registered so the enums can serve as QTest data columns.
Q_DECLARE_METATYPE(quorvane::TransactionType)
Q_DECLARE_METATYPE(quorvane::NotificationType)

namespace {

// Strict nlohmann parse of the row bytes. Invalid JSON would fail before any record is read.
nlohmann::json parse(const QByteArray &text)
{
    return nlohmann::json::parse(text.toStdString());
}

} // namespace

class TestWalletRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A known type word decides the direction whatever the sign: "topup" with -1 is still a
    // top-up, and "CREDIT" counts as one too. Otherwise the sign decides: a positive amount, even
    // as text, is a top-up, and a zero, negative or missing amount is a purchase. A numeric type
    // or an unknown spelling such as "top-up" falls back to the sign.
    void transactionType_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<TransactionType>("expected");
        QTest::newRow("topup") << QByteArray(R"({"type":"topup","amount":-1})") << TransactionType::topup;
        QTest::newRow("top_up") << QByteArray(R"({"type":"top_up"})") << TransactionType::topup;
        QTest::newRow("CREDIT negative") << QByteArray(R"({"type":"CREDIT","amount":-5})") << TransactionType::topup;
        QTest::newRow("fee positive") << QByteArray(R"({"type":"fee","amount":3})") << TransactionType::topup;
        QTest::newRow("fee negative") << QByteArray(R"({"type":"fee","amount":-3})") << TransactionType::purchase;
        QTest::newRow("no type, zero") << QByteArray(R"({})") << TransactionType::purchase;
        QTest::newRow("positive text amount") << QByteArray(R"({"amount":"2.5"})") << TransactionType::topup;
        QTest::newRow("numeric type") << QByteArray(R"({"type":1,"amount":-2})") << TransactionType::purchase;
        QTest::newRow("top-up with dash") << QByteArray(R"({"type":"top-up","amount":-2})") << TransactionType::purchase;
    }

    void transactionType()
    {
        QFETCH(QByteArray, object);
        QFETCH(TransactionType, expected);
        QCOMPARE(Transaction::fromJson(parse(object)).type(), expected);
    }

    void transactionFields()
    {
        // description is null, so the reader falls through to note. The text "25" becomes 2500
        // cents, and since balance_after is null, 40.5 under running_balance becomes 4050.
        const Transaction t = Transaction::fromJson(parse(
            R"({"description":null,"note":"Card top-up","amount":"25","balance_after":null,"running_balance":40.5,"date":"2025-03-01 10:00:00"})"));
        QCOMPARE(t.description(), QStringLiteral("Card top-up"));
        QCOMPARE(t.amountCents(), qint64(2500));
        QCOMPARE(t.balanceAfterCents(), qint64(4050));
        // Zone-less: local time (Asia/Kolkata here).
        QCOMPARE(t.date().toUTC(), QDateTime::fromString(QStringLiteral("2025-03-01T04:30:00Z"), Qt::ISODate));
        // A created_at time carrying Z is taken as UTC.
        const Transaction utc = Transaction::fromJson(parse(R"({"created_at":"2025-03-01T10:00:00Z"})"));
        QCOMPARE(utc.date().toUTC(), QDateTime::fromString(QStringLiteral("2025-03-01T10:00:00Z"), Qt::ISODate));
        // memo is read as a text field, so a number there throws ReadError.
        QVERIFY_THROWS_EXCEPTION(ReadError, Transaction::fromJson(parse(R"({"memo":12})")));
    }

    // The expiry column is expMonth + "/" + expYear: the month is zero-padded to two digits and
    // the year cut to its last two (2027 gives 27), and with no expiry both parts show "--". A
    // missing last4 shows "****", a numeric id becomes text, and brand names match regardless of
    // case. is_default accepts true, 1 and "1" only. Unknown or missing brands share one fallback
    // colour.
    void paymentCard_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("last4");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<quint32>("color");
        QTest::newRow("full") << QByteArray(R"({"id":"pm_1","brand":"VISA","last4":"4242","exp_month":3,"exp_year":2027,"is_default":true})")
                              << QStringLiteral("pm_1") << QStringLiteral("4242") << QStringLiteral("03/27") << true << quint32(0xFF1A1F71);
        QTest::newRow("short year") << QByteArray(R"({"id":12,"brand":"mastercard","exp_month":"11","exp_year":27,"is_default":1})")
                                    << QStringLiteral("12") << QStringLiteral("****") << QStringLiteral("11/27") << true << quint32(0xFFEB001B);
        QTest::newRow("no expiry") << QByteArray(R"({"brand":"Amex","is_default":"1"})")
                                   << QString() << QStringLiteral("****") << QStringLiteral("--/--") << true << quint32(0xFF2E77BC);
        QTest::newRow("text true is not default") << QByteArray(R"({"brand":"discover","is_default":"true"})")
                                                  << QString() << QStringLiteral("****") << QStringLiteral("--/--") << false << quint32(0xFF757575);
        QTest::newRow("2 is not default") << QByteArray(R"({"is_default":2})")
                                          << QString() << QStringLiteral("****") << QStringLiteral("--/--") << false << quint32(0xFF757575);
    }

    void paymentCard()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, id);
        QFETCH(QString, last4);
        QFETCH(QString, expiry);
        QFETCH(bool, isDefault);
        QFETCH(quint32, color);
        const PaymentCard card = PaymentCard::fromJson(parse(object));
        QCOMPARE(card.id(), id);
        QCOMPARE(card.last4(), last4);
        QCOMPARE(card.expMonth() + QLatin1Char('/') + card.expYear(), expiry);
        QCOMPARE(card.isDefault(), isDefault);
        QCOMPARE(card.brandColor(), color);
    }

    // Type texts match regardless of case and whether the separator is - or _, and several aliases
    // map to one type. Unknown texts, null and numbers become announcement. The rows also pin
    // results that are less obvious: "sale_failed" reads as a sale, "balance_topped_up" as low
    // balance, and "renewed" as an announcement.
    void notificationType_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<NotificationType>("expected");
        QTest::newRow("Storefront-Sale") << QByteArray("\"Storefront-Sale\"") << NotificationType::storefrontSale;
        QTest::newRow("order_sale") << QByteArray("\"order_sale\"") << NotificationType::storefrontSale;
        QTest::newRow("sale") << QByteArray("\"sale\"") << NotificationType::storefrontSale;
        QTest::newRow("client_signup") << QByteArray("\"client_signup\"") << NotificationType::newClient;
        QTest::newRow("new-client") << QByteArray("\"new-client\"") << NotificationType::newClient;
        QTest::newRow("service_activated") << QByteArray("\"service_activated\"") << NotificationType::serviceActivated;
        QTest::newRow("Payment-Failed") << QByteArray("\"Payment-Failed\"") << NotificationType::paymentFailed;
        QTest::newRow("sale_failed") << QByteArray("\"sale_failed\"") << NotificationType::storefrontSale;
        QTest::newRow("balance_topped_up") << QByteArray("\"balance_topped_up\"") << NotificationType::lowBalance;
        QTest::newRow("renew") << QByteArray("\"renew\"") << NotificationType::renewal;
        QTest::newRow("renewal_due") << QByteArray("\"renewal_due\"") << NotificationType::renewal;
        QTest::newRow("renewed") << QByteArray("\"renewed\"") << NotificationType::announcement;
        QTest::newRow("null") << QByteArray("null") << NotificationType::announcement;
        QTest::newRow("number") << QByteArray("7") << NotificationType::announcement;
    }

    void notificationType()
    {
        QFETCH(QByteArray, value);
        QFETCH(NotificationType, expected);
        QCOMPARE(AppNotification::fromJson(parse("{\"type\":" + value + "}")).type(), expected);
    }

    // The enum's order must match this list: casting index i gives the type whose key is keys[i],
    // and notificationTypeFromKey inverts that exactly. Adding or reordering enum values needs
    // this list kept in step. Lookup is case-sensitive, so "Renewal" is not found.
    void notificationTypeKeysRoundTrip()
    {
        const QStringList keys{QStringLiteral("storefront_sale"), QStringLiteral("new_client"),
                               QStringLiteral("service_activated"), QStringLiteral("payment_failed"),
                               QStringLiteral("low_balance"), QStringLiteral("renewal"), QStringLiteral("announcement")};
        for (int i = 0; i < keys.size(); ++i) {
            const auto type = static_cast<NotificationType>(i);
            QCOMPARE(notificationTypeKey(type), keys.at(i));
            QCOMPARE(notificationTypeFromKey(keys.at(i)), std::optional(type));
        }
        QCOMPARE(notificationTypeFromKey(QStringLiteral("Renewal")), std::nullopt);
    }

    // is_read, or its alternative read, accepts true, 1, "1" and "TRUE", while 2, "yes" and
    // absence read as false. A zone-less timestamp is UTC, an offset is applied, and a number
    // counts seconds since the epoch (60 gives 00:01:00Z).
    void notificationFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("isRead");
        QTest::addColumn<QString>("timestampUtc");
        QTest::newRow("TRUE, zone-less is UTC") << QByteArray(R"({"is_read":"TRUE","timestamp":"2025-03-01 10:00:00"})")
                                                << true << QStringLiteral("2025-03-01T10:00:00Z");
        QTest::newRow("text 1, offset") << QByteArray(R"({"is_read":"1","created_at":"2025-03-01 10:00:00+02:00"})")
                                        << true << QStringLiteral("2025-03-01T08:00:00Z");
        QTest::newRow("integer 1") << QByteArray(R"({"read":1,"date":60})") << true << QStringLiteral("1970-01-01T00:01:00Z");
        QTest::newRow("literal true") << QByteArray(R"({"is_read":true,"date":0})") << true << QStringLiteral("1970-01-01T00:00:00Z");
        QTest::newRow("integer 2") << QByteArray(R"({"is_read":2,"date":0})") << false << QStringLiteral("1970-01-01T00:00:00Z");
        QTest::newRow("yes") << QByteArray(R"({"is_read":"yes","date":0})") << false << QStringLiteral("1970-01-01T00:00:00Z");
        QTest::newRow("absent") << QByteArray(R"({"date":0})") << false << QStringLiteral("1970-01-01T00:00:00Z");
    }

    void notificationFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(bool, isRead);
        QFETCH(QString, timestampUtc);
        const AppNotification n = AppNotification::fromJson(parse(object));
        QCOMPARE(n.isRead(), isRead);
        QCOMPARE(n.timestamp().toUTC(), QDateTime::fromString(timestampUtc, Qt::ISODate));
        // Whatever zone the source gives, the stored time is expected in local time.
        QCOMPARE(n.timestamp().timeSpec(), Qt::LocalTime);
    }

    void notificationIdentityAndTexts()
    {
        // The null id falls through to notification_id, whose text "9" reads as 9. The null
        // message falls through to body, and a missing type gives announcement. A number under
        // title throws ReadError.
        const AppNotification n = AppNotification::fromJson(
            parse(R"({"id":null,"notification_id":"9","title":"Sale","message":null,"body":"You sold"})"));
        QCOMPARE(n.id(), 9);
        QCOMPARE(n.title(), QStringLiteral("Sale"));
        QCOMPARE(n.message(), QStringLiteral("You sold"));
        QCOMPARE(n.type(), NotificationType::announcement);
        QVERIFY_THROWS_EXCEPTION(ReadError, AppNotification::fromJson(parse(R"({"title":5})")));
    }

    // Money figures become cents and counts become whole numbers. A null key falls through to the
    // next alias, and unreadable text gives 0. A count given as the text "3.0" gives 0, while the
    // real 3.9 is truncated to 3. Amounts too large for a qint64 of cents, positive or negative,
    // give 0.
    void dashboardFigures_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("balance"); // cents
        QTest::addColumn<qint64>("activeClients");
        QTest::addColumn<qint64>("monthSales");
        QTest::addColumn<qint64>("monthRevenue"); // cents
        QTest::newRow("null falls to second key") << QByteArray(R"({"month_sales":null,"sales_this_month":7})") << qint64(0) << qint64(0) << qint64(7) << qint64(0);
        QTest::newRow("absent") << QByteArray(R"({})") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("text balance") << QByteArray(R"({"balance":"12.5","revenue_this_month":3})") << qint64(1250) << qint64(0) << qint64(0) << qint64(300);
        QTest::newRow("bad text balance") << QByteArray(R"({"balance":"abc"})") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("text 3.0 clients") << QByteArray(R"({"active_clients":"3.0"})") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("real 3.9 clients") << QByteArray(R"({"active_clients":3.9,"month_revenue":99.5})") << qint64(0) << qint64(3) << qint64(0) << qint64(9950);
        QTest::newRow("figures beyond any count of cents") << QByteArray(R"({"balance":"1e308","month_revenue":-1e300})") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    }

    void dashboardFigures()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, balance);
        QFETCH(qint64, activeClients);
        QFETCH(qint64, monthSales);
        QFETCH(qint64, monthRevenue);
        // The reseller name passed in is trimmed ("  Ann " becomes "Ann").
        const DashboardData d = DashboardData::fromJson(parse(data), QStringLiteral("  Ann "));
        QCOMPARE(d.resellerName(), QStringLiteral("Ann"));
        QCOMPARE(d.balanceCents(), balance);
        QCOMPARE(d.activeClients(), activeClients);
        QCOMPARE(d.monthSales(), monthSales);
        QCOMPARE(d.monthRevenueCents(), monthRevenue);
    }

    // user.name is tried first, trimmed, and a number there becomes its text. An empty user.name
    // or a non-object user is skipped in favour of top-level keys such as display_name,
    // reseller_name, name and username, with username last. A number under top-level name throws,
    // but only when that key is actually reached.
    void dashboardNameFromData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fails");
        QTest::newRow("user name trimmed") << QByteArray(R"({"user":{"name":"  Ann  "}})") << QStringLiteral("Ann") << false;
        QTest::newRow("user name number in text form") << QByteArray(R"({"user":{"name":42}})") << QStringLiteral("42") << false;
        QTest::newRow("empty user name, display_name") << QByteArray(R"({"user":{"name":""},"display_name":"Bo"})") << QStringLiteral("Bo") << false;
        QTest::newRow("user not an object") << QByteArray(R"({"user":"Ann","reseller_name":"Cy"})") << QStringLiteral("Cy") << false;
        QTest::newRow("last key") << QByteArray(R"({"username":" dee "})") << QStringLiteral("dee") << false;
        QTest::newRow("nothing") << QByteArray(R"({})") << QString() << false;
        QTest::newRow("number in top-level name") << QByteArray(R"({"user":{},"name":5})") << QString() << true;
        QTest::newRow("number not read when user gives a name") << QByteArray(R"({"user":{"name":"Ann"},"name":5})") << QStringLiteral("Ann") << false;
    }

    void dashboardNameFromData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        QFETCH(bool, fails);
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ReadError, DashboardData::resellerNameFromData(parse(data)));
            return;
        }
        QCOMPARE(DashboardData::resellerNameFromData(parse(data)), expected);
    }

    // The part before the first @ is split on . or _, and each word's first letter is capitalised
    // while the rest is kept as is. An email with no @, an empty local part, or nullopt gives an
    // empty name.
    void dashboardNameFromEmail_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dot") << QStringLiteral("jane.doe@example.com") << QStringLiteral("Jane Doe");
        QTest::newRow("underscore") << QStringLiteral("first_last@example.com") << QStringLiteral("First Last");
        QTest::newRow("rest kept") << QStringLiteral("mary_ANN@example.com") << QStringLiteral("Mary ANN");
        QTest::newRow("first @ only") << QStringLiteral("a@b@c") << QStringLiteral("A");
        QTest::newRow("no @") << QStringLiteral("jane") << QString();
        QTest::newRow("empty local part") << QStringLiteral("@x") << QString();
    }

    void dashboardNameFromEmail()
    {
        QFETCH(QString, email);
        QFETCH(QString, expected);
        QCOMPARE(DashboardData::resellerNameFromEmail(email), expected);
        QCOMPARE(DashboardData::resellerNameFromEmail(std::nullopt), QString());
    }

    // The activity reader takes message as the description and turns the text "25" into 2500
    // cents. The second entry uses the description and timestamp aliases, and its +02:00 offset is
    // applied.
    void dashboardActivity()
    {
        const DashboardData d = DashboardData::fromJson(
            parse(R"({"recent_activity":[{"type":"topup","message":"Added","date":"2025-03-01 10:00:00","amount":"25"},{"description":"x","timestamp":"2025-03-01T10:00:00+02:00"}]})"),
            {});
        QCOMPARE(d.recentActivity().size(), 2);
        const ActivityEvent first = d.recentActivity().at(0);
        QCOMPARE(first.type(), QStringLiteral("topup"));
        QCOMPARE(first.description(), QStringLiteral("Added"));
        QCOMPARE(first.amountCents(), qint64(2500));
        // Activity entries read zone-less times as UTC.
        QCOMPARE(first.timestamp().toUTC(), QDateTime::fromString(QStringLiteral("2025-03-01T10:00:00Z"), Qt::ISODate));
        QCOMPARE(d.recentActivity().at(1).timestamp().toUTC(),
                 QDateTime::fromString(QStringLiteral("2025-03-01T08:00:00Z"), Qt::ISODate));
    }

    // recent_activity must be a list of objects. An object, a text, a non-object element, or a
    // number under an element's type throws ReadError.
    void dashboardActivityMustBeAListOfObjects_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("object instead of list") << QByteArray(R"({"recent_activity":{"type":"topup"}})");
        QTest::newRow("text") << QByteArray(R"({"recent_activity":"none"})");
        QTest::newRow("element not an object") << QByteArray(R"({"recent_activity":[{}, 3]})");
        QTest::newRow("element with number type") << QByteArray(R"({"recent_activity":[{"type":3}]})");
    }

    void dashboardActivityMustBeAListOfObjects()
    {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(ReadError, DashboardData::fromJson(parse(data), {}));
    }
};

// Creates only a QCoreApplication; the records need no GUI.
QTEST_GUILESS_MAIN(TestWalletRecords)
#include "tst_wallet_records.moc"
