/*
 * Checks how the Client, Service, Ticket and TicketMessage records read loosely typed JSON. Each
 * field accepts several alternative keys, and the first non-null key wins. Numbers may arrive as
 * text, statuses are matched leniently, and missing dates fall back to the current time. Each
 * data-driven slot pairs a _data table with a runner that fetches row values by column name and
 * type, so the two must agree. Expected UTC values assume zone-less times are read as local time
 * in a UTC+05:30 zone. A text field holding a non-text value makes the read throw ReadError.
 */
#include "models/client.h"
#include "models/read_error.h"
#include "models/service.h"
#include "models/ticket.h"
#include "models/ticket_message.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvane;

// Registers both status enums with the meta-type system so they can be used as QTest column types
// in the status tables below.
Q_DECLARE_METATYPE(quorvane::ServiceStatus)
Q_DECLARE_METATYPE(quorvane::TicketStatus)

namespace {

nlohmann::json parse(const char *text)
{
    return nlohmann::json::parse(text);
}

// Brackets a defaulted timestamp: the caller takes before ahead of the read, so a value between
// before and the current time proves the field fell back to "now" instead of some fixed value.
bool isNow(const QDateTime &value, const QDateTime &before)
{
    return value >= before && value <= QDateTime::currentDateTime();
}

} // namespace

class TestClientRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clientReadsAlternativeKeys()
    {
        // Taken before the read so that isNow can bound the defaulted creation time.
        const QDateTime before = QDateTime::currentDateTime();
        // A null id is skipped and user_id is used instead; its text "42" is read as the number
        // 42.
        const Client client = Client::fromJson(parse(R"({"id":null,"user_id":"42","client_name":"Ann"})"));
        QCOMPARE(client.id(), 42);
        QCOMPARE(client.name(), QStringLiteral("Ann"));
        QCOMPARE(client.email(), QString());
        QCOMPARE(client.activeServicesCount(), 0);
        // No creation key is present, so createdAt falls back to the current time.
        QVERIFY(isNow(client.createdAt(), before));
    }

    void clientFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("email");
        QTest::addColumn<qint64>("activeServices");
        QTest::addColumn<QString>("createdAtUtc");
        // Both id and client_id are present; the expected 7 shows that id is tried first and wins.
        QTest::newRow("first keys") << QByteArray(R"({"id":7,"client_id":8,"email":"a@b.c","active_services_count":3,"created_at":"2024-03-01T10:00:00Z"})")
                                    << qint64(7) << QStringLiteral("a@b.c") << qint64(3) << QStringLiteral("2024-03-01T10:00:00Z");
        // Without id, client_id supplies 8. The text count "5" becomes 5, and date_created 60 is
        // read as seconds since the epoch, one minute past it.
        QTest::newRow("later keys") << QByteArray(R"({"client_id":8,"user_email":"x@y.z","services_count":"5","date_created":60})")
                                    << qint64(8) << QStringLiteral("x@y.z") << qint64(5) << QStringLiteral("1970-01-01T00:01:00Z");
        // The real count 2.9 is cut to 2. The date-only text is taken as local midnight, which is
        // 18:30 UTC on the previous day at UTC+05:30.
        QTest::newRow("real count cut") << QByteArray(R"({"active_services":2.9,"registered":"2024-03-01"})")
                                        << qint64(0) << QString() << qint64(2) << QStringLiteral("2024-02-29T18:30:00Z"); // local midnight
        // Unreadable count text gives 0. An explicit +01:00 offset is honoured regardless of the
        // local zone, so 10:00 becomes 09:00 UTC.
        QTest::newRow("text count not a number") << QByteArray(R"({"active_services_count":"x","created_at":"2024-03-01T10:00:00+01:00"})")
                                                 << qint64(0) << QString() << qint64(0) << QStringLiteral("2024-03-01T09:00:00Z");
    }

    void clientFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(qint64, id);
        QFETCH(QString, email);
        QFETCH(qint64, activeServices);
        QFETCH(QString, createdAtUtc);
        const Client client = Client::fromJson(nlohmann::json::parse(object.toStdString()));
        QCOMPARE(client.id(), id);
        QCOMPARE(client.email(), email);
        QCOMPARE(client.activeServicesCount(), activeServices);
        // Compared in UTC so the check does not depend on how the parsed time stores its zone.
        QCOMPARE(client.createdAt().toUTC(), QDateTime::fromString(createdAtUtc, Qt::ISODate));
    }

    // The name and e-mail share one block; neither may take the other's characters.
    void clientKeepsNameAndEmailApart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::newRow("both") << QStringLiteral("Ann Lee") << QStringLiteral("ann@example.com");
        QTest::newRow("no name") << QString() << QStringLiteral("ann@example.com");
        QTest::newRow("no email") << QStringLiteral("Ann") << QString();
        QTest::newRow("neither") << QString() << QString();
        // Non-ASCII and a character outside the basic plane make sure the stored lengths count
        // characters, not bytes.
        QTest::newRow("beyond ASCII") << QStringLiteral(u"Zoë Ørsted 😀") << QStringLiteral(u"zoë@exämple.com");
    }

    void clientKeepsNameAndEmailApart()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        // Covers the constructor path, while the JSON read below covers the fromJson path with the
        // same strings.
        const Client made(3, name, email, 1, QDateTime());
        QCOMPARE(made.name(), name);
        QCOMPARE(made.email(), email);
        const nlohmann::json object{{"id", 3}, {"name", name.toStdString()}, {"email", email.toStdString()}};
        const Client read = Client::fromJson(object);
        QCOMPARE(read.name(), name);
        QCOMPARE(read.email(), email);
        // The same characters split elsewhere are another client.
        if (!name.isEmpty())
            QVERIFY(made != Client(3, name.chopped(1), name.right(1) + email, 1, QDateTime()));
    }

    void nonTextInTextFieldFailsTheRead_data()
    {
        QTest::addColumn<QByteArray>("object");
        // Selects the record type to read: 0 Client, 1 Service, 2 Ticket, 3 TicketMessage.
        QTest::addColumn<int>("record");
        QTest::newRow("client name number") << QByteArray(R"({"name":123})") << 0;
        QTest::newRow("client email flag") << QByteArray(R"({"email":true})") << 0;
        // The null name is skipped, so the object under the later key display_name is what fails
        // the read.
        QTest::newRow("client later name key object") << QByteArray(R"({"name":null,"display_name":{}})") << 0;
        QTest::newRow("service type number") << QByteArray(R"({"service_type":5})") << 1;
        QTest::newRow("service cycle list") << QByteArray(R"({"billing_cycle":["m"]})") << 1;
        QTest::newRow("ticket subject number") << QByteArray(R"({"subject":1})") << 2;
        QTest::newRow("message body number") << QByteArray(R"({"body":1})") << 3;
    }

    void nonTextInTextFieldFailsTheRead()
    {
        QFETCH(QByteArray, object);
        QFETCH(int, record);
        const auto json = nlohmann::json::parse(object.toStdString());
        switch (record) {
        case 0: QVERIFY_THROWS_EXCEPTION(ReadError, Client::fromJson(json)); break;
        case 1: QVERIFY_THROWS_EXCEPTION(ReadError, Service::fromJson(json)); break;
        case 2: QVERIFY_THROWS_EXCEPTION(ReadError, Ticket::fromJson(json)); break;
        // Row value 3 reaches this default branch, and so would any other value not listed above.
        default: QVERIFY_THROWS_EXCEPTION(ReadError, TicketMessage::fromJson(json)); break;
        }
    }

    void serviceFields()
    {
        const QDateTime before = QDateTime::currentDateTime();
        // An empty object exercises every default: Monthly cycle, active status, zero cost and a
        // next billing date of now.
        const Service plain = Service::fromJson(parse(R"({})"));
        QCOMPARE(plain.billingCycle(), QStringLiteral("Monthly"));
        QCOMPARE(plain.status(), ServiceStatus::active);
        QCOMPARE(plain.wholesaleCostCents(), qint64(0));
        QVERIFY(isNow(plain.nextBillingDate(), before));

        const Service priced = Service::fromJson(parse(
            R"({"service_id":3,"user_id":9,"type":"vps","cycle":"Yearly","wholesale_cost":null,"cost":null,"price":9,"next_due":"2025-01-31 00:00:00"})"));
        QCOMPARE(priced.id(), 3);
        QCOMPARE(priced.clientId(), 9);
        QCOMPARE(priced.serviceType(), QStringLiteral("vps"));
        QCOMPARE(priced.billingCycle(), QStringLiteral("Yearly"));
        QCOMPARE(priced.wholesaleCostCents(), qint64(900));
        // Zone-less: local time (TZ is Asia/Kolkata in this test).
        QCOMPARE(priced.nextBillingDate().toUTC(), QDateTime::fromString(QStringLiteral("2025-01-30T18:30:00Z"), Qt::ISODate));

        // Text costs are parsed as decimals: "12.5" becomes 1250 cents.
        QCOMPARE(Service::fromJson(parse(R"({"wholesale_cost":"12.5"})")).wholesaleCostCents(), qint64(1250));
    }

    void serviceStatus_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<ServiceStatus>("expected");
        QTest::newRow("active") << QByteArray("\"active\"") << ServiceStatus::active;
        QTest::newRow("Suspended") << QByteArray("\"Suspended\"") << ServiceStatus::suspended;
        QTest::newRow("Installing") << QByteArray("\"Installing\"") << ServiceStatus::installing;
        // The table shows matching ignores case and also ignores hyphens, underscores and spaces:
        // "pending_installation" maps to installing and "sus-pended" to suspended.
        QTest::newRow("pending_installation") << QByteArray("\"pending_installation\"") << ServiceStatus::installing;
        QTest::newRow("on-hold") << QByteArray("\"on-hold\"") << ServiceStatus::onHold;
        QTest::newRow("ON_HOLD") << QByteArray("\"ON_HOLD\"") << ServiceStatus::onHold;
        QTest::newRow("onhold") << QByteArray("\"onhold\"") << ServiceStatus::onHold;
        QTest::newRow("on hold keeps the space") << QByteArray("\"on hold\"") << ServiceStatus::onHold;
        QTest::newRow("sus-pended") << QByteArray("\"sus-pended\"") << ServiceStatus::suspended;
        // Any unrecognised status, empty text, a number or null falls back to active.
        QTest::newRow("cancelled") << QByteArray("\"cancelled\"") << ServiceStatus::active;
        QTest::newRow("empty") << QByteArray("\"\"") << ServiceStatus::active;
        QTest::newRow("number") << QByteArray("3") << ServiceStatus::active;
        QTest::newRow("null") << QByteArray("null") << ServiceStatus::active;
    }

    void serviceStatus()
    {
        QFETCH(QByteArray, value);
        QFETCH(ServiceStatus, expected);
        // Splices the raw JSON value into an object so that non-text values such as 3 or null can
        // be tested as the status.
        const auto object = nlohmann::json::parse("{\"status\":" + value.toStdString() + "}");
        QCOMPARE(Service::fromJson(object).status(), expected);
    }

    void serviceTypeName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("listed") << QStringLiteral("web_hosting") << QStringLiteral("Web Hosting");
        QTest::newRow("listed short") << QStringLiteral("vps") << QStringLiteral("VPS Server");
        QTest::newRow("listed ssl") << QStringLiteral("ssl_certificate") << QStringLiteral("SSL Certificate");
        // "Web_Hosting" is not a listed key, but the fallback capitalises each
        // underscore-separated word and happens to produce the same name. The "VPS" row shows the
        // lookup itself is case-sensitive.
        QTest::newRow("case-sensitive") << QStringLiteral("Web_Hosting") << QStringLiteral("Web Hosting");
        QTest::newRow("case-sensitive, not listed") << QStringLiteral("VPS") << QStringLiteral("VPS");
        QTest::newRow("unlisted") << QStringLiteral("alpha_beta") << QStringLiteral("Alpha Beta");
        QTest::newRow("one word") << QStringLiteral("xyz") << QStringLiteral("Xyz");
        // The fallback turns underscores into spaces and upper-cases only first letters, leaving
        // the rest of each word as it is: "my_DNS" gives "My DNS".
        QTest::newRow("rest kept") << QStringLiteral("my_DNS") << QStringLiteral("My DNS");
        // Each underscore becomes its own space, so a double underscore gives two spaces.
        QTest::newRow("double underscore") << QStringLiteral("a__b") << QStringLiteral("A  B");
        QTest::newRow("empty") << QString() << QString();
    }

    void serviceTypeName()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(Service::serviceTypeName(key), expected);
    }

    void serviceTypeTableHasTwelveDistinctNames()
    {
        const QStringList keys{QStringLiteral("web_hosting"), QStringLiteral("wordpress_hosting"),
                               QStringLiteral("reseller_hosting"), QStringLiteral("vps"),
                               QStringLiteral("dedicated_server"), QStringLiteral("domain"),
                               QStringLiteral("ssl_certificate"), QStringLiteral("business_email"),
                               QStringLiteral("website_builder"), QStringLiteral("cloud_backup"),
                               QStringLiteral("vpn"), QStringLiteral("seo_tools")};
        QSet<QString> names;
        for (const QString &key : keys) {
            const QString name = Service::serviceTypeName(key);
            // Every listed key must map to a real name, not to the underscore-to-space fallback,
            // which would keep a key like "web_hosting" recognisable only by its spacing.
            QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char('_')), qPrintable(key));
            names.insert(name);
        }
        // Twelve keys must yield twelve distinct names, so no two table entries share a display
        // name.
        QCOMPARE(names.size(), 12);
    }

    void ticketFields()
    {
        const QDateTime before = QDateTime::currentDateTime();
        // ticket_id and title are alternative keys for the id and subject; the missing status
        // defaults to open.
        const Ticket titled = Ticket::fromJson(parse(R"({"ticket_id":4,"title":"Help","created_at":"2025-03-01T10:00:00Z"})"));
        QCOMPARE(titled.id(), 4);
        QCOMPARE(titled.subject(), QStringLiteral("Help"));
        QCOMPARE(titled.status(), TicketStatus::open);
        // No updated_at or last_updated: the creation time is the last activity.
        QCOMPARE(titled.updatedAt(), titled.createdAt());
        QCOMPARE(titled.createdAt().toUTC(), QDateTime::fromString(QStringLiteral("2025-03-01T10:00:00Z"), Qt::ISODate));

        // With only date_created present, createdAt is read from it, but updatedAt does not take
        // it over and falls back to now.
        const Ticket dateCreatedOnly = Ticket::fromJson(parse(R"({"date_created":"2020-01-01T00:00:00Z"})"));
        QCOMPARE(dateCreatedOnly.subject(), QString());
        QCOMPARE(dateCreatedOnly.createdAt().toUTC(), QDateTime::fromString(QStringLiteral("2020-01-01T00:00:00Z"), Qt::ISODate));
        QVERIFY(isNow(dateCreatedOnly.updatedAt(), before));

        // last_updated (120) is used for updatedAt ahead of the creation time (60).
        const Ticket updated = Ticket::fromJson(parse(R"({"last_updated":120,"created_at":60})"));
        QCOMPARE(updated.updatedAt().toSecsSinceEpoch(), 120);
    }

    void ticketStatus_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<TicketStatus>("expected");
        QTest::newRow("admin-reply") << QByteArray("\"admin-reply\"") << TicketStatus::adminReply;
        // Ticket status matching ignores case and treats hyphen and space alike. The rows below
        // show "ANSWERED" also means an admin reply and "resolved" means closed.
        QTest::newRow("Admin-Reply") << QByteArray("\"Admin-Reply\"") << TicketStatus::adminReply;
        QTest::newRow("admin reply") << QByteArray("\"admin reply\"") << TicketStatus::adminReply;
        QTest::newRow("ANSWERED") << QByteArray("\"ANSWERED\"") << TicketStatus::adminReply;
        QTest::newRow("resolved") << QByteArray("\"resolved\"") << TicketStatus::closed;
        QTest::newRow("Closed") << QByteArray("\"Closed\"") << TicketStatus::closed;
        // Any other text, empty text, null or a number gives open.
        QTest::newRow("pending") << QByteArray("\"pending\"") << TicketStatus::open;
        QTest::newRow("in_progress") << QByteArray("\"in_progress\"") << TicketStatus::open;
        QTest::newRow("empty") << QByteArray("\"\"") << TicketStatus::open;
        QTest::newRow("null") << QByteArray("null") << TicketStatus::open;
        QTest::newRow("number") << QByteArray("2") << TicketStatus::open;
    }

    void ticketStatus()
    {
        QFETCH(QByteArray, value);
        QFETCH(TicketStatus, expected);
        QCOMPARE(Ticket::fromJson(nlohmann::json::parse("{\"status\":" + value.toStdString() + "}")).status(), expected);
    }

    void ticketMessage_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isAdmin");
        // The admin flag accepts text "1" and text "true" in any case, integer 1 and literal true.
        // The text may come under message, content or body, and the flag under is_admin, admin or
        // from_admin.
        QTest::newRow("text 1") << QByteArray(R"({"message":"Hi","is_admin":"1"})") << QStringLiteral("Hi") << true;
        QTest::newRow("text TRUE") << QByteArray(R"({"content":"Hi","admin":"TRUE"})") << QStringLiteral("Hi") << true;
        QTest::newRow("integer 1") << QByteArray(R"({"body":"Hi","from_admin":1})") << QStringLiteral("Hi") << true;
        QTest::newRow("literal true") << QByteArray(R"({"is_admin":true})") << QString() << true;
        QTest::newRow("0") << QByteArray(R"({"is_admin":0})") << QString() << false;
        // Only integer 1 counts; 2, the real 1.0 and the text "yes" all read as false.
        QTest::newRow("2") << QByteArray(R"({"is_admin":2})") << QString() << false;
        QTest::newRow("1.0") << QByteArray(R"({"is_admin":1.0})") << QString() << false;
        QTest::newRow("yes") << QByteArray(R"({"is_admin":"yes"})") << QString() << false;
        // A null is_admin is skipped, so the later admin key decides.
        QTest::newRow("null skipped") << QByteArray(R"({"is_admin":null,"admin":true})") << QString() << true;
    }

    void ticketMessage()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, message);
        QFETCH(bool, isAdmin);
        const TicketMessage read = TicketMessage::fromJson(nlohmann::json::parse(object.toStdString()));
        QCOMPARE(read.message(), message);
        QCOMPARE(read.isAdmin(), isAdmin);
    }

    void ticketMessageIdentifiers()
    {
        // The text id "11" is read as a number, and timestamp is read as seconds since the epoch.
        const TicketMessage read = TicketMessage::fromJson(parse(R"({"message_id":"11","ticket_id":5,"timestamp":60})"));
        QCOMPARE(read.id(), 11);
        QCOMPARE(read.ticketId(), 5);
        QCOMPARE(read.createdAt().toSecsSinceEpoch(), 60);
    }
};

QTEST_GUILESS_MAIN(TestClientRecords)
#include "tst_client_records.moc"
