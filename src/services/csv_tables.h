#pragma once

#include "models/client.h"
#include "models/transaction.h"
#include "services/csv_writer.h"

#include <QDate>
#include <QList>
#include <QString>

namespace quorvane {

// The wallet's history for a spreadsheet, in the order held: Date, Type
// ("top-up", "purchase" or "refund"), Description, Amount (signed as the
// backend sent it), Balance After.
CsvWriter transactionsCsv(const QList<Transaction> &transactions);

// The clients with their service counts: ID, Name, Email, Active Services,
// Created.
CsvWriter clientsCsv(const QList<Client> &clients);

// The name a save dialog proposes: "quorvane-<what>-YYYY-MM-DD.csv".
QString exportFileName(const QString &what, const QDate &day);

} // namespace quorvane
