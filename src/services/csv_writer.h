#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane {

// A CSV file as spreadsheets and accounting tools read it: UTF-8, one header
// row, RFC 4180 (comma separated, CRLF line ends, a field quoted when it holds
// a comma, a quote or a line break, quotes doubled inside).
//
// Cells are made by kind. Text from the backend or the user may start with a
// character a spreadsheet takes as the start of a formula (= + - @, a tab or a
// carriage return); such a text cell is written with a leading apostrophe, so
// it is shown as text and never run. Amounts are numbers, not text: plain,
// signed, two decimals, never prefixed.
class CsvWriter final
{
public:
    explicit CsvWriter(const QStringList &header);

    // A text cell: formula starts neutralised, quoted where RFC 4180 asks.
    static QString textCell(const QString &text);
    // Cents as a plain signed number with two decimals ("-12.50", "0.00").
    static QString amountCell(qint64 cents);
    static QString integerCell(qint64 value);
    // ISO 8601 with the moment's own offset from UTC, to the second
    // ("2025-03-05T14:07:00+01:00"); empty for an invalid date.
    static QString dateCell(const QDateTime &dateTime);

    // One row of cells made by the functions above.
    void addRow(const QStringList &cells);
    qsizetype rowCount() const { return m_rows; }
    const QByteArray &bytes() const { return m_bytes; }

    // Writes the file through a temporary file beside it that is renamed into
    // place once complete: a failed write leaves neither a partial file nor a
    // changed old one. The failure's text, or nothing.
    std::optional<QString> save(const QString &path) const;

private:
    void appendLine(const QStringList &cells);

    QByteArray m_bytes;
    qsizetype m_rows = 0;
};

} // namespace quorvane
