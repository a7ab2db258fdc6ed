#include "services/decode_error.h"
#include "services/envelope.h"
#include "services/http_transport.h"

#include <QTest>

using namespace quorvane;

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
        QTest::newRow("NUL in the middle") << QByteArray("{\"a\":1}\0{", 9) << false;
        QTest::newRow("nesting at the limit") << QByteArray("{\"a\":") + QByteArray(Envelope::maxDepth - 1, '[') + QByteArray(Envelope::maxDepth - 1, ']') + "}" << true;
        QTest::newRow("nesting past the limit") << QByteArray("{\"a\":") + QByteArray(Envelope::maxDepth, '[') + QByteArray(Envelope::maxDepth, ']') + "}" << false;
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

    void successOnlyForLiteralTrue_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("true") << QByteArray(R"({"success":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"success":false})") << false;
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
        QTest::newRow("space") << QStringLiteral("a b") << QByteArray("k=a+b");
        QTest::newRow("reserved") << QStringLiteral("a&b=c+d%/?#") << QByteArray("k=a%26b%3Dc%2Bd%25%2F%3F%23");
        QTest::newRow("UTF-8") << QStringLiteral(u"é€😀") << QByteArray("k=%C3%A9%E2%82%AC%F0%9F%98%80");
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb") << QByteArray("k=a%0D%0Ab");
        QTest::newRow("empty") << QString() << QByteArray("k=");
    }

    void formEncoding()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(HttpTransport::encodeForm({{QStringLiteral("k"), value}}), encoded);
        QCOMPARE(HttpTransport::encodeForm({{QStringLiteral("action"), QStringLiteral("x")}, {QStringLiteral("k"), value}}),
                 "action=x&" + encoded);
    }
};

QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
