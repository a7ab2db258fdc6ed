#pragma once

#include "models/ticket_status.h"
#include "models/transaction.h"

#include <QDateTime>
#include <QString>

namespace quorvane {

class Client;
class Ticket;

// What a palette result stands for.
enum class PaletteKind { client, ticket, transaction, place, action };

// One thing the palette can find and open: a client, a ticket, a
// transaction of the wallet's history, a place in the application (a tab,
// a page, a section of the store) or an action. Records keep what opening
// them again needs, so that an entry of the recent list still opens after
// the lists it came from have changed.
struct PaletteEntry
{
    PaletteKind kind = PaletteKind::action;
    // Places and actions: what they do, e.g. "tab:3", "store:currency", "topup:50".
    QString key;
    // A client's or a ticket's identifier.
    qint64 id = 0;
    // The client's name, the ticket's subject, the transaction's
    // description, the place's or action's label.
    QString title;
    // The client's e-mail; for a place or action, where it is ("Tab", "Store").
    QString detail;
    // Other words that find a place or action ("balance" for the Wallet).
    QString keywords;
    // The key sequence that does the same, as the user reads it ("Alt+4").
    QString shortcut;
    // Places and actions: the Material icon shown beside them.
    QString icon;
    TicketStatus ticketStatus = TicketStatus::open;
    qint64 amountCents = 0;
    TransactionType transactionType = TransactionType::purchase;
    QDateTime date;

    static PaletteEntry forClient(const Client &client);
    static PaletteEntry forTicket(const Ticket &ticket);
    static PaletteEntry forTransaction(const Transaction &transaction);
    static PaletteEntry place(QString key, QString title, QString detail, QString icon, QString shortcut = {},
                              QString keywords = {});
    static PaletteEntry action(QString key, QString title, QString icon, QString shortcut = {},
                               QString keywords = {});

    // The transaction this entry was made from (transactions only).
    Transaction transaction() const;
    // Whether two entries open the same thing (the recent list keeps one of each).
    bool sameTarget(const PaletteEntry &other) const;

    friend bool operator==(const PaletteEntry &, const PaletteEntry &) = default;
};

} // namespace quorvane
