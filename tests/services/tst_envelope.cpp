/*
 * Checks Envelope decoding and HttpTransport form encoding against fixed bodies. Decode must
 * accept only JSON objects within the nesting limit and must build the same tree as nlohmann's own
 * parser. A list read through a RecordListReader while the body is parsed must give the same
 * outcome as readRecordList over the finished tree. The helpers reduce both paths to a
 * ListOutcome, so one equality covers both the records and the fault text.
 */
#include "models/client.h"
#include "models/payment_card.h"
#include "models/read_error.h"
#include "services/decode_error.h"
#include "services/envelope.h"
#include "services/http_transport.h"

#include <QTest>

using namespace quorvane;

namespace {

// What reading a list gives: the records, or the text of what was raised.
template<typename T>
struct ListOutcome
{
    // Left empty whenever failure is set, so two failing reads compare equal on the fault text
    // alone.
    QList<T> records;
    QString failure;

    // The defaulted comparison checks both fields, which lets QCOMPARE fail on a differing record
    // or on a differing fault message.
    bool operator==(const ListOutcome &) const = default;
};

// Only ReadError and DecodeError are turned into text; any other exception escapes and fails the
// running test. The kind prefix keeps the same message from different error types apart.
template<typename T, typename Read>
ListOutcome<T> outcomeOf(Read read)
{
    try {
        // On success the failure text is a null QString, equal to that of every other success.
        return {read(), QString()};
    } catch (const ReadError &error) {
        return {{}, QStringLiteral("ReadError: ") + QString::fromUtf8(error.what())};
    } catch (const DecodeError &error) {
        return {{}, QStringLiteral("DecodeError: ") + QString::fromUtf8(error.what())};
    }
}

// The list read from the whole tree, the way a short answer is read.
template<typename T>
ListOutcome<T> readWhole(const QByteArray &body, readers::Keys keys, ListPresence presence)
{
    // Decodes the whole body first, so a body that fails to parse gives a DecodeError before any
    // list is looked at.
    return outcomeOf<T>([&] {
        return readRecordList<T>(Envelope::takeData(Envelope::decode(body)), keys, presence);
    });
}

// The list read element by element while the body is parsed.
template<typename T>
ListOutcome<T> readStreamed(const QByteArray &body, std::vector<std::string_view> keys, ListPresence presence)
{
    return outcomeOf<T>([&] {
        // The reader holds the key names and the presence rule before parsing starts.
        RecordListReader<T> reader(std::move(keys), presence);
        // Decode receives the reader so it sees the parser's events while the tree is built.
        nlohmann::json envelope = Envelope::decode(body, &reader);
        // The reader is given the data tree only after decode has returned, since take needs the
        // finished envelope.
        return reader.take(Envelope::takeData(std::move(envelope)));
    });
}

} // namespace

class TestEnvelope : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodeRefusesWhatIsNotAnObject_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("object") << QByteArray(R"({"success":true})") << true;
        QTest::newRow("object with BOM-free whitespace") << QByteArray(" \n{\"a\":1}\n") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("list") << QByteArray("[]") << false;
        QTest::newRow("number") << QByteArray("1") << false;
        QTest::newRow("truncated") << QByteArray(R"({"a":)") << false;
        QTest::newRow("invalid UTF-8 in a string") << QByteArray("{\"a\":\"\xff\"}") << false;
        // The explicit length of 9 keeps the NUL and the trailing brace, which the plain string
        // constructor would stop before.
        QTest::newRow("NUL in the middle") << QByteArray("{\"a\":1}\0{", 9) << false;
        // One object level plus maxDepth - 1 arrays makes maxDepth levels in all, which is
        // accepted; the next row adds one more array and must be refused.
        QTest::newRow("nesting at the limit") << QByteArray("{\"a\":") + QByteArray(Envelope::maxDepth - 1, '[') + QByteArray(Envelope::maxDepth - 1, ']') + "}" << true;
        QTest::newRow("nesting past the limit") << QByteArray("{\"a\":") + QByteArray(Envelope::maxDepth, '[') + QByteArray(Envelope::maxDepth, ']') + "}" << false;
        // The thousand brackets sit inside a string that ends with an escaped quote, so the
        // nesting stays at one level.
        QTest::newRow("brackets inside strings do not count") << QByteArray("{\"a\":\"") + QByteArray(1000, '[') + "\\\"\"}" << true;
        QTest::newRow("unbalanced closers") << QByteArray("}}}]]]{}") << false;
        QTest::newRow("float overflow") << QByteArray(R"({"a":1e99999})") << false;
        QTest::newRow("integer beyond 64 bits is a real") << QByteArray(R"({"a":123456789012345678901234567890})") << true;
    }

    void decodeRefusesWhatIsNotAnObject()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        if (decodes) {
            QVERIFY(Envelope::decode(body).is_object());
        } else {
            QVERIFY_THROWS_EXCEPTION(DecodeError, Envelope::decode(body));
        }
    }

    // The tree is built by our own handler of the parser's events; it must be
    // the tree nlohmann's own parser builds.
    void decodeBuildsTheParsersTree_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("scalars") << QByteArray(R"({"a":null,"b":true,"c":false,"d":-12,"e":18446744073709551615,"f":1.5e3,"g":"x"})");
        QTest::newRow("nested") << QByteArray(R"({"a":[{"b":[[],{}]},[1,[2,[3]]]],"c":{"d":{"e":{}}}})");
        QTest::newRow("repeated key: the last wins") << QByteArray(R"({"a":1,"b":2,"a":{"c":3},"a":[4]})");
        QTest::newRow("escapes and UTF-8") << QByteArray("{\"\\u00e9\":\"\\ud83d\\ude00 \\\" \\\\ \\/ \\n\",\"\xc3\xa9\":\"\xe2\x82\xac\"}");
        QTest::newRow("data with lists") << QByteArray(R"({"success":true,"data":{"clients":[{"id":1}],"total":1},"data2":[]})");
    }

    void decodeBuildsTheParsersTree()
    {
        QFETCH(QByteArray, body);
        const nlohmann::json built = Envelope::decode(body);
        // nlohmann's parse over the same bytes is the reference tree; dump puts both trees in the
        // failure message.
        const nlohmann::json parsed = nlohmann::json::parse(body.cbegin(), body.cend());
        QVERIFY2(built == parsed, (built.dump() + " != " + parsed.dump()).c_str());
    }

    // A list read while the answer is parsed gives exactly what reading it
    // from the whole tree gives: the same records, or the same fault.
    void streamedListReadsAsTheWholeTree_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("presence");
        // Presence travels as an int column and is cast back to ListPresence in the test.
        const auto required = static_cast<int>(ListPresence::Required);
        const auto optional = static_cast<int>(ListPresence::Optional);
        // Every entry has its date: a missing one reads as the current time,
        // which two reads a moment apart would not agree on.
        const QByteArray two = R"([{"id":1,"name":"Ann","email":"a@x","created_at":"2024-01-02 10:00:00"},{"id":2,"name":"Bo","created_at":1700000000}])";
        QTest::newRow("a list") << R"({"success":true,"data":{"clients":)" + two + "}}" << required;
        // Only the clients key directly inside data counts; the copies under after and at the top
        // level must be ignored by both readers.
        QTest::newRow("other keys around it") << R"({"data":{"before":[1,2],"clients":)" + two + R"(,"after":{"clients":[]}},"clients":[]})" << required;
        QTest::newRow("empty") << QByteArray(R"({"data":{"clients":[]}})") << required;
        QTest::newRow("missing, required") << QByteArray(R"({"data":{"other":[]}})") << required;
        QTest::newRow("missing, optional") << QByteArray(R"({"data":{}})") << optional;
        QTest::newRow("null") << QByteArray(R"({"data":{"clients":null}})") << required;
        QTest::newRow("not a list") << QByteArray(R"({"data":{"clients":{"id":1}}})") << required;
        QTest::newRow("an entry that is not an object") << QByteArray(R"({"data":{"clients":[{"id":1},7,{"id":3}]}})") << required;
        QTest::newRow("an entry that is a list") << QByteArray(R"({"data":{"clients":[[{"id":1}]]}})") << required;
        QTest::newRow("a name that is not text") << QByteArray(R"({"data":{"clients":[{"id":1,"name":{"first":"A"}},{"id":2,"name":5}]}})") << required;
        QTest::newRow("nested values inside entries") << QByteArray(R"({"data":{"clients":[{"id":1,"tags":[{"a":[1]}],"name":"N","created_at":5}]}})") << required;
        // The streamed reader must drop an earlier list when the key repeats, as the tree does
        // where the last key wins.
        QTest::newRow("repeated list: the last wins") << R"({"data":{"clients":[{"id":9}],"clients":)" + two + "}}" << required;
        QTest::newRow("repeated list: a later null wins") << R"({"data":{"clients":)" + two + R"(,"clients":null}})" << required;
        QTest::newRow("repeated list: a later object wins") << R"({"data":{"clients":)" + two + R"(,"clients":{}}})" << required;
        QTest::newRow("a faulty list replaced by a good one") << R"({"data":{"clients":[5],"clients":)" + two + "}}" << required;
        QTest::newRow("repeated data: the last wins") << R"({"data":{"clients":)" + two + R"(},"data":{"clients":[]}})" << required;
        QTest::newRow("data that is a list") << R"({"data":[{"clients":)" + two + "}]}" << optional;
        QTest::newRow("a key after the list") << R"({"data":{"clients":)" + two + R"(},"success":false})" << required;
        // The body is cut off after a faulty entry; the whole-tree read reports the decode
        // failure, so the streamed read must not report the entry's read fault instead.
        QTest::newRow("unreadable after a faulty list") << QByteArray(R"({"data":{"clients":[5]},"x":)") << required;
        // Exceeding the depth limit inside an entry must surface as the same fault on both paths.
        QTest::newRow("nesting past the limit inside an entry")
            << QByteArray(R"({"data":{"clients":[{"a":)") + QByteArray(Envelope::maxDepth, '[') + QByteArray(Envelope::maxDepth, ']') + "}]}}"
            << required;
    }

    void streamedListReadsAsTheWholeTree()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, presence);
        // Reverses the int cast made in the data function.
        const auto kind = static_cast<ListPresence>(presence);
        const ListOutcome<Client> whole = readWhole<Client>(body, {"clients"}, kind);
        QCOMPARE(readStreamed<Client>(body, {"clients"}, kind), whole);
        // The cases are meant to reach records as well as each fault.
        if (QByteArray(QTest::currentDataTag()) == "a list")
            QCOMPARE(whole.records.size(), 2);
    }

    // Of two names for one list, the first present one is read whatever the
    // order the answer gives them in.
    void streamedListTakesTheFirstNamePresent_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expectedId");
        QTest::newRow("first name first") << QByteArray(R"({"data":{"cards":[{"id":"c"}],"payment_methods":[{"id":"p"}]}})") << "c";
        QTest::newRow("first name last") << QByteArray(R"({"data":{"payment_methods":[{"id":"p"}],"cards":[{"id":"c"}]}})") << "c";
        // A null first name does not count as present, so the second name's list is read.
        QTest::newRow("first name null") << QByteArray(R"({"data":{"cards":null,"payment_methods":[{"id":"p"}]}})") << "p";
        QTest::newRow("only the second") << QByteArray(R"({"data":{"payment_methods":[{"id":"p"}]}})") << "p";
    }

    void streamedListTakesTheFirstNamePresent()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expectedId);
        const ListOutcome<PaymentCard> whole = readWhole<PaymentCard>(body, {"cards", "payment_methods"}, ListPresence::Optional);
        const ListOutcome<PaymentCard> streamed =
            readStreamed<PaymentCard>(body, {"cards", "payment_methods"}, ListPresence::Optional);
        QCOMPARE(streamed, whole);
        // Exactly one record proves that only one of the two lists was taken, never both merged.
        QCOMPARE(streamed.records.size(), 1);
        QCOMPARE(streamed.records.first().id(), expectedId);
    }

    void successOnlyForLiteralTrue_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("true") << QByteArray(R"({"success":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"success":false})") << false;
        // Only the JSON literal true counts; a number 1 or the text "true" reads as not succeeded.
        QTest::newRow("1") << QByteArray(R"({"success":1})") << false;
        QTest::newRow("text") << QByteArray(R"({"success":"true"})") << false;
        QTest::newRow("missing") << QByteArray(R"({})") << false;
    }

    void successOnlyForLiteralTrue()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeded);
        QCOMPARE(Envelope::succeeded(Envelope::decode(body)), succeeded);
    }

    void formEncoding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << QStringLiteral("abc_XYZ-09.~") << QByteArray("k=abc_XYZ-09.~");
        // A space becomes '+', which is why a literal '+' in the next row must be escaped as %2B.
        QTest::newRow("space") << QStringLiteral("a b") << QByteArray("k=a+b");
        QTest::newRow("reserved") << QStringLiteral("a&b=c+d%/?#") << QByteArray("k=a%26b%3Dc%2Bd%25%2F%3F%23");
        // Each character is percent-encoded as its UTF-8 bytes, for example the emoji as the four
        // bytes F0 9F 98 80.
        QTest::newRow("UTF-8") << QStringLiteral(u"é€😀") << QByteArray("k=%C3%A9%E2%82%AC%F0%9F%98%80");
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb") << QByteArray("k=a%0D%0Ab");
        // A null value still writes the key and its equals sign.
        QTest::newRow("empty") << QString() << QByteArray("k=");
    }

    void formEncoding()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(HttpTransport::encodeForm({{QStringLiteral("k"), value}}), encoded);
        // Pairs are joined with '&' in the order given.
        QCOMPARE(HttpTransport::encodeForm({{QStringLiteral("action"), QStringLiteral("x")}, {QStringLiteral("k"), value}}),
                 "action=x&" + encoded);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
