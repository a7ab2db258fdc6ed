/*
 * Turns transactions and clients into CsvWriter tables, one row per item in list order, with each
 * value made by its matching cell kind, and names the exported file.
 */
#include "services/csv_tables.h"

namespace quorvane {

namespace {

QString typeText(const Transaction &transaction)
{
    // A refund is checked first, so it reads "refund" whatever its type; any type other than
    // top-up reads "purchase".
    if (transaction.isRefund())
        return QStringLiteral("refund");
    return transaction.type() == TransactionType::topup ? QStringLiteral("top-up") : QStringLiteral("purchase");
}

} // namespace

CsvWriter transactionsCsv(const QList<Transaction> &transactions)
{
    CsvWriter csv({QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Description"),
                   QStringLiteral("Amount"), QStringLiteral("Balance After")});
    for (const Transaction &transaction : transactions) {
        // Amounts keep the sign the backend sent; the type cell carries the direction separately.
        csv.addRow({CsvWriter::dateCell(transaction.date()), CsvWriter::textCell(typeText(transaction)),
                    CsvWriter::textCell(transaction.description()), CsvWriter::amountCell(transaction.amountCents()),
                    CsvWriter::amountCell(transaction.balanceAfterCents())});
    }
    return csv;
}

CsvWriter clientsCsv(const QList<Client> &clients)
{
    CsvWriter csv({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Email"),
                   QStringLiteral("Active Services"), QStringLiteral("Created")});
    for (const Client &client : clients) {
        csv.addRow({CsvWriter::integerCell(client.id()), CsvWriter::textCell(client.name()),
                    CsvWriter::textCell(client.email()), CsvWriter::integerCell(client.activeServicesCount()),
                    CsvWriter::dateCell(client.createdAt())});
    }
    return csv;
}

QString exportFileName(const QString &what, const QDate &day)
{
    // For "clients" this gives "quorvane-clients-" plus the day as year-month-day with dashes and
    // ".csv"; `what` is joined in as given.
    return QStringLiteral("quorvane-") + what + u'-' + day.toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(".csv");
}

} // namespace quorvane
