/*
 * Accumulates a CSV file in memory as UTF-8 bytes. The constructor writes the header row, each
 * addRow appends one CRLF-ended line, and save writes the whole buffer at once. Cells arrive
 * already formatted by the static cell makers.
 */
#include "services/csv_writer.h"

#include "models/money.h"

#include <QSaveFile>

namespace quorvane {

CsvWriter::CsvWriter(const QStringList &header)
{
    QStringList cells;
    cells.reserve(header.size());
    for (const QString &name : header)
        cells.append(textCell(name));
    // The header goes through textCell like any text but is not counted by rowCount.
    appendLine(cells);
}

QString CsvWriter::textCell(const QString &text)
{
    QString cell = text;
    if (!cell.isEmpty()) {
        const QChar first = cell.front();
        // Example: "=SUM(A1)" becomes "'=SUM(A1)". The apostrophe is added before the quoting
        // check, so it ends up inside any quotes.
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            cell.prepend(u'\'');
    }
    const bool quote = cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r');
    if (!quote)
        return cell;
    cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

QString CsvWriter::amountCell(qint64 cents)
{
    return money::formatCents(cents);
}

QString CsvWriter::integerCell(qint64 value)
{
    return QString::number(value);
}

QString CsvWriter::dateCell(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const int offset = dateTime.offsetFromUtc();
    // Example: an offset of -19800 seconds gives 330 minutes, written "-05:30"; a zero offset is
    // written "+00:00".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void CsvWriter::addRow(const QStringList &cells)
{
    appendLine(cells);
    ++m_rows;
}

void CsvWriter::appendLine(const QStringList &cells)
{
    m_bytes += cells.join(u',').toUtf8();
    m_bytes += "\r\n";
}

std::optional<QString> CsvWriter::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A short write cancels the save file, so the target is left as it was.
    if (file.write(m_bytes) != m_bytes.size()) {
        const QString failure = file.errorString();
        file.cancelWriting();
        return failure;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace quorvane
