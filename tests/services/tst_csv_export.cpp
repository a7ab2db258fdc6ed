// CSV exports: every cell kind, RFC 4180 quoting and the formula-injection
// rule, checked by reading the written file back with an RFC 4180 parser;
// the file appears whole or not at all.
#include "services/csv_tables.h"
#include "services/csv_writer.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;

namespace {

// An RFC 4180 reader, written apart from the writer: fields separated by
// commas, records by CRLF; a quoted field may hold commas, CR, LF and doubled
// quotes. Anything else (a bare LF ending a record, a quote inside an
// unquoted field, text after a closing quote) fails the read.
std::optional<QList<QStringList>> parseCsv(const QByteArray &bytes)
{
    // Decoding to QString first makes the indices count UTF-16 units, so a multibyte character is
    // never split while a field is scanned.
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // An empty file is accepted here as zero records, because the loop below demands a CRLF after
    // every record.
    if (n == 0)
        return records;
    while (true) {
        field.clear();
        // A leading quote starts a quoted field, while a quote anywhere inside an unquoted field
        // fails the read further down.
        if (i < n && text[i] == u'"') {
            ++i;
            while (true) {
                // Running out of text inside quotes means the closing quote was never written.
                if (i >= n)
                    return std::nullopt;
                if (text[i] == u'"') {
                    // A doubled quote is one literal quote that stays inside the field; for
                    // example, ""Pro"" reads back as "Pro".
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    // A single quote closes the field; whatever follows must be a comma or CRLF,
                    // and that is checked after the field is stored, so text after a closing quote
                    // fails there.
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            // An unquoted field stops at a comma, CR or LF; a lone LF then fails the CRLF test
            // below.
            while (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                if (text[i] == u'"')
                    return std::nullopt;
                field += text[i++];
            }
        }
        record.append(field);
        if (i >= n)
            return std::nullopt; // the last record must end with CRLF
        if (text[i] == u',') {
            ++i;
            continue;
        }
        // Only CR followed by LF ends a record; an unquoted "a\nb" stops at the LF and returns
        // nullopt here.
        if (text[i] != u'\r' || i + 1 >= n || text[i + 1] != u'\n')
            return std::nullopt;
        i += 2;
        records.append(record);
        record.clear();
        // The parse succeeds only when a CRLF is the very last thing in the text; any other path
        // ends at the end-of-text check above with nullopt.
        if (i == n)
            return records;
    }
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // If the file cannot be opened, the result is empty bytes, which parse to zero records and so
    // fail any comparison against expected rows.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test builds cells or whole files through CsvWriter and the table builders, then reads them
// back with parseCsv, so the writer's quoting is checked by code that is independent of it.
class TestCsvExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textCells_data()
    {
        // The three columns are the input, the exact cell the writer must emit, and what an RFC
        // 4180 reader gets back; the last two differ only where quoting applies.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain") << QStringLiteral("Renewal") << QStringLiteral("Renewal") << QStringLiteral("Renewal");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("comma") << QStringLiteral("Hosting, yearly") << QStringLiteral("\"Hosting, yearly\"")
                               << QStringLiteral("Hosting, yearly");
        QTest::newRow("quotes") << QStringLiteral("The \"Pro\" plan") << QStringLiteral("\"The \"\"Pro\"\" plan\"")
                                << QStringLiteral("The \"Pro\" plan");
        QTest::newRow("line break") << QStringLiteral("two\nlines") << QStringLiteral("\"two\nlines\"")
                                    << QStringLiteral("two\nlines");
        QTest::newRow("CRLF inside") << QStringLiteral("a\r\nb") << QStringLiteral("\"a\r\nb\"")
                                     << QStringLiteral("a\r\nb");
        // The prefix and the quoting combine: the apostrophe goes first, then the inner quotes are
        // doubled and the whole cell is quoted, and the apostrophe survives the read-back.
        QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"http://x\")")
                                 << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\"")
                                 << QStringLiteral("'=HYPERLINK(\"http://x\")");
        // A cell starting with =, +, -, @, tab or CR gets a leading apostrophe; it is quoted only
        // if it also holds a comma, a quote or a line break.
        QTest::newRow("plus") << QStringLiteral("+1 555") << QStringLiteral("'+1 555") << QStringLiteral("'+1 555");
        QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("'-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1") << QStringLiteral("'\t=1");
        // A leading CR both adds the apostrophe and forces quoting, because CR is part of the
        // record separator.
        QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"")
                                         << QStringLiteral("'\r=1");
        // Only the first character decides: a formula character later in the text, or after a
        // leading space, leaves the cell as it is.
        QTest::newRow("formula character later is text") << QStringLiteral("a=b-c") << QStringLiteral("a=b-c")
                                                         << QStringLiteral("a=b-c");
        QTest::newRow("leading space then formula") << QStringLiteral(" =1") << QStringLiteral(" =1")
                                                    << QStringLiteral(" =1");
        QTest::newRow("not ASCII") << QStringLiteral("Zoë — café ✓") << QStringLiteral("Zoë — café ✓")
                                   << QStringLiteral("Zoë — café ✓");
    }

    void textCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QFETCH(QString, readBack);
        // The cell is checked twice: first its exact text, then a one-column file whose second
        // record must parse back to readBack.
        QCOMPARE(CsvWriter::textCell(text), cell);
        CsvWriter csv({QStringLiteral("Text")});
        csv.addRow({CsvWriter::textCell(text)});
        const std::optional<QList<QStringList>> parsed = parseCsv(csv.bytes());
        QVERIFY(parsed);
        // The file holds two records: the header "Text" and the one data row.
        QCOMPARE(parsed->size(), 2);
        QCOMPARE(parsed->at(1), QStringList{readBack});
    }

    void amountCells_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("cell");
        // Cents become units with exactly two decimals and no grouping; the largest qint64 must
        // still print exactly, which a double could not hold.
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0.00");
        // A negative amount keeps its minus sign even when the whole part is zero, so -5 cents
        // gives -0.05.
        QTest::newRow("money out stays signed") << qint64(-1250) << QStringLiteral("-12.50");
        QTest::newRow("a few cents out") << qint64(-5) << QStringLiteral("-0.05");
        QTest::newRow("no grouping") << qint64(123456789) << QStringLiteral("1234567.89");
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << QStringLiteral("92233720368547758.07");
    }

    void amountCells()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, cell);
        QCOMPARE(CsvWriter::amountCell(cents), cell);
    }

    void dateCells_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("cell");
        // TZ is Asia/Kolkata: +05:30 all year.
        QTest::newRow("local time") << QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9), Qt::LocalTime)
                                    << QStringLiteral("2025-03-05T14:07:09+05:30");
        // Dates carry an explicit offset, so UTC is written as +00:00 rather than Z.
        QTest::newRow("UTC") << QDateTime(QDate(2025, 3, 5), QTime(8, 37), Qt::UTC)
                             << QStringLiteral("2025-03-05T08:37:00+00:00");
        // An offset of -(3 * 3600 + 1800) seconds is -12600 seconds, written as -03:30.
        QTest::newRow("behind UTC") << QDateTime(QDate(2024, 12, 31), QTime(23, 0), Qt::OffsetFromUTC, -(3 * 3600 + 1800))
                                    << QStringLiteral("2024-12-31T23:00:00-03:30");
        // An invalid date gives an empty cell and skips the parse-back check below.
        QTest::newRow("invalid") << QDateTime() << QString();
    }

    void dateCells()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, cell);
        QCOMPARE(CsvWriter::dateCell(date), cell);
        // Every valid cell must also parse with Qt::ISODate back to the same instant.
        if (date.isValid())
            QCOMPARE(QDateTime::fromString(cell, Qt::ISODate), date);
    }

    void transactionsFileReadsBack()
    {
        // The second description starts with "=", so it must come back prefixed; the third holds
        // quotes and a newline, and with its last argument set to true its row shows "refund"
        // although its type is topup.
        const QList<Transaction> transactions{
            Transaction(QStringLiteral("Wallet top-up, Visa"), 4000, TransactionType::topup, 14000,
                        QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::LocalTime)),
            Transaction(QStringLiteral("=cmd|' /C calc'!A0"), -1250, TransactionType::purchase, 12750,
                        QDateTime(QDate(2025, 3, 2), QTime(9, 30), Qt::UTC)),
            Transaction(QStringLiteral("Refund: \"cancelled\"\norder"), 500, TransactionType::topup, 13250,
                        QDateTime(QDate(2025, 3, 3), QTime(0, 0), Qt::LocalTime), true),
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.csv"));
        const CsvWriter csv = transactionsCsv(transactions);
        // rowCount counts data rows only; the header is not included.
        QCOMPARE(csv.rowCount(), 3);
        QCOMPARE(csv.save(path), std::nullopt);
        const QByteArray bytes = readAll(path);
        // The saved file must not start with a UTF-8 byte-order mark.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        const std::optional<QList<QStringList>> parsed = parseCsv(bytes);
        QVERIFY(parsed);
        // Cents are shown in units, so 4000 becomes 40.00 and a balance of 14000 becomes 140.00;
        // local times carry +05:30 from the test time zone.
        const QList<QStringList> expected{
            {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Description"), QStringLiteral("Amount"),
             QStringLiteral("Balance After")},
            {QStringLiteral("2025-03-01T10:00:00+05:30"), QStringLiteral("top-up"), QStringLiteral("Wallet top-up, Visa"),
             QStringLiteral("40.00"), QStringLiteral("140.00")},
            {QStringLiteral("2025-03-02T09:30:00+00:00"), QStringLiteral("purchase"),
             QStringLiteral("'=cmd|' /C calc'!A0"), QStringLiteral("-12.50"), QStringLiteral("127.50")},
            {QStringLiteral("2025-03-03T00:00:00+05:30"), QStringLiteral("refund"),
             QStringLiteral("Refund: \"cancelled\"\norder"), QStringLiteral("5.00"), QStringLiteral("132.50")},
        };
        QCOMPARE(*parsed, expected);
        // Only the file itself is left: the temporary one was renamed into place.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("history.csv")});
    }

    void clientsFileReadsBack()
    {
        // A created_at ending in Z is moved to local time, so 08:00 UTC plus 05:30 becomes
        // 13:30+05:30; the second one has no offset and is read as local time.
        nlohmann::json first = {{"id", 7}, {"name", "@Ann, Ltd"}, {"email", "ann@example.com"},
                                {"active_services_count", 3}, {"created_at", "2024-06-01T08:00:00Z"}};
        nlohmann::json second = {{"id", 8}, {"name", "Bo"}, {"email", "-bo@example.com"}, {"active_services_count", 0},
                                 {"created_at", "2024-06-02 09:15:00"}};
        const CsvWriter csv = clientsCsv({Client::fromJson(first), Client::fromJson(second)});
        const std::optional<QList<QStringList>> parsed = parseCsv(csv.bytes());
        QVERIFY(parsed);
        // The "@" and "-" at the start of the name and the email get the apostrophe; the comma in
        // "@Ann, Ltd" then forces quoting, which parseCsv removes.
        const QList<QStringList> expected{
            {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Active Services"),
             QStringLiteral("Created")},
            {QStringLiteral("7"), QStringLiteral("'@Ann, Ltd"), QStringLiteral("ann@example.com"), QStringLiteral("3"),
             QStringLiteral("2024-06-01T13:30:00+05:30")},
            {QStringLiteral("8"), QStringLiteral("Bo"), QStringLiteral("'-bo@example.com"), QStringLiteral("0"),
             QStringLiteral("2024-06-02T09:15:00+05:30")},
        };
        QCOMPARE(*parsed, expected);
    }

    void anEmptyHistoryIsTheHeaderAlone()
    {
        const CsvWriter csv = transactionsCsv({});
        QCOMPARE(csv.rowCount(), 0);
        // Even with no rows, the header still ends with CRLF.
        QCOMPARE(csv.bytes(), QByteArray("Date,Type,Description,Amount,Balance After\r\n"));
    }

    void replacingAFileReplacesItWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is 10000 bytes; if the new content were written over it without truncating,
        // leftover x bytes would follow it.
        old.write(QByteArray(10000, 'x'));
        old.close();
        CsvWriter csv({QStringLiteral("A")});
        csv.addRow({CsvWriter::textCell(QStringLiteral("b"))});
        QCOMPARE(csv.save(path), std::nullopt);
        // Only the six new bytes may remain.
        QCOMPARE(readAll(path), QByteArray("A\r\nb\r\n"));
    }

    void aFailedWriteLeavesNoFile()
    {
        QTemporaryDir dir;
        // The folder the user chose has gone (or was never one).
        const QString path = dir.filePath(QStringLiteral("missing/out.csv"));
        // save reports failure as a message and success as nullopt; here the folder does not
        // exist, so it must fail.
        const std::optional<QString> failure = transactionsCsv({}).save(path);
        QVERIFY(failure);
        QVERIFY(!failure->isEmpty());
        QVERIFY(!QFile::exists(path));
        // Hidden files are listed too, so no temporary file may be left behind after the failure.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void fileNameHasTheDay()
    {
        // The file name is "quorvane-", then the kind, then the day as yyyy-MM-dd, then ".csv".
        QCOMPARE(exportFileName(QStringLiteral("transactions"), QDate(2025, 1, 7)),
                 QStringLiteral("quorvane-transactions-2025-01-07.csv"));
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csv_export.moc"
