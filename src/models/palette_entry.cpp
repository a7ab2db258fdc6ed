/*
 * Builds palette entries for clients, tickets, transactions, places and actions, and tells whether
 * two entries open the same thing. Each factory fills only the fields its kind uses and leaves the
 * rest at their defaults. sameTarget therefore compares only those fields for each kind, and
 * transaction() rebuilds a record from the copied ones.
 */
#include "models/palette_entry.h"

#include "models/client.h"
#include "models/ticket.h"

#include <utility>

namespace quorvane {

PaletteEntry PaletteEntry::forClient(const Client &client)
{
    PaletteEntry entry;
    entry.kind = PaletteKind::client;
    entry.id = client.id();
    entry.title = client.name();
    entry.detail = client.email();
    return entry;
}

PaletteEntry PaletteEntry::forTicket(const Ticket &ticket)
{
    PaletteEntry entry;
    entry.kind = PaletteKind::ticket;
    entry.id = ticket.id();
    entry.title = ticket.subject();
    // Copied when the entry is made, so a later change to the ticket is not reflected in this
    // entry.
    entry.ticketStatus = ticket.status();
    return entry;
}

PaletteEntry PaletteEntry::forTransaction(const Transaction &transaction)
{
    PaletteEntry entry;
    entry.kind = PaletteKind::transaction;
    entry.title = transaction.description();
    entry.amountCents = transaction.amountCents();
    entry.transactionType = transaction.type();
    entry.date = transaction.date();
    // The balance after is not kept: it is not shown, and the row is found
    // again by what is.
    return entry;
}

PaletteEntry PaletteEntry::place(QString key, QString title, QString detail, QString icon, QString shortcut,
                                 QString keywords)
{
    PaletteEntry entry;
    entry.kind = PaletteKind::place;
    entry.key = std::move(key);
    entry.title = std::move(title);
    entry.detail = std::move(detail);
    entry.icon = std::move(icon);
    entry.shortcut = std::move(shortcut);
    entry.keywords = std::move(keywords);
    return entry;
}

PaletteEntry PaletteEntry::action(QString key, QString title, QString icon, QString shortcut, QString keywords)
{
    PaletteEntry entry;
    entry.kind = PaletteKind::action;
    entry.key = std::move(key);
    entry.title = std::move(title);
    entry.icon = std::move(icon);
    entry.shortcut = std::move(shortcut);
    entry.keywords = std::move(keywords);
    return entry;
}

Transaction PaletteEntry::transaction() const
{
    // The fourth argument is 0 because forTransaction keeps no value for it.
    return Transaction(title, amountCents, transactionType, 0, date);
}

bool PaletteEntry::sameTarget(const PaletteEntry &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case PaletteKind::client:
    case PaletteKind::ticket:
        return id == other.id;
    // A transaction entry has no id, so the kept fields stand for it: two rows with the same
    // description, amount, type and date count as one target.
    case PaletteKind::transaction:
        return title == other.title && amountCents == other.amountCents && transactionType == other.transactionType
            && date == other.date;
    case PaletteKind::place:
    case PaletteKind::action:
        return key == other.key;
    }
    // Reached only for a kind outside the enumerators, which is never the same target as anything.
    return false;
}

} // namespace quorvane
