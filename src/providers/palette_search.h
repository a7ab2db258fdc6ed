#pragma once

#include "models/client.h"
#include "models/palette_entry.h"
#include "models/text_match.h"
#include "models/ticket.h"
#include "models/transaction.h"

#include <QList>
#include <QString>

#include <vector>

namespace quorvane {

struct PaletteState;

// The palette's groups, in the order of their headings' names.
enum class PaletteGroupKind { recent, places, clients, tickets, transactions };

struct PaletteGroup
{
    PaletteGroupKind kind = PaletteGroupKind::places;
    QList<PaletteEntry> entries;

    friend bool operator==(const PaletteGroup &, const PaletteGroup &) = default;
};

struct PaletteResults
{
    // Only groups with results, best group first.
    QList<PaletteGroup> groups;
    // Clients may still come for this query (a search waits or runs).
    bool clientsPending = false;
    // The backend could not search the clients for this query.
    bool clientSearchFailed = false;

    int count() const;
};

// Finds what the palette shows for a query in the lists the holders keep:
// tickets by subject and number ("#12"), transactions by description and
// amount ("12.50"), places and actions by their label and other words, and
// the clients the palette's own backend search answered. Each group holds
// its best few, best first (exact prefix, then a word's prefix, a piece of
// a word, all the words, a missed letter); the groups stand in the order of
// their best results. With an empty query: the recent list, then every place
// and action.
//
// The texts of a list are folded for matching once, when a list not seen
// before is set; a list the holder still shares is not folded again.
class PaletteSearch final
{
public:
    static constexpr int recordLimit = 5;
    static constexpr int placeLimit = 8;

    void setPlaces(const QList<PaletteEntry> &places);
    void setTickets(const QList<Ticket> &tickets);
    void setTransactions(const QList<Transaction> &transactions);

    PaletteResults results(const QString &query, const PaletteState &palette) const;

    // "12.50" for a query that reads as an amount ("12.50", "$12.5", "+12",
    // "12."), else "". Amounts are compared as their text with two decimals.
    static QString amountQuery(const QString &foldedQuery);

private:
    struct FoldedTicket
    {
        QString subject;
        QString number; // "#12"
    };
    struct FoldedTransaction
    {
        // Into m_descriptions: a history repeats its descriptions (each
        // renewal of a service, each top-up from the same card), and each
        // one is matched once per query.
        int description = 0;
        QString amount; // "12.50", never signed
    };
    struct FoldedPlace
    {
        QString title;
        QString others; // detail and keywords
    };
    struct FoldedClient
    {
        QString name;
        QString email;
    };

    // The backend's clients for the query, folded once per answer rather
    // than at every keystroke that narrows it.
    const std::vector<FoldedClient> &foldedClients(const QList<Client> &clients) const;

    QList<PaletteEntry> m_places;
    std::vector<FoldedPlace> m_foldedPlaces;
    QList<Ticket> m_tickets;
    std::vector<FoldedTicket> m_foldedTickets;
    bool m_ticketsSet = false;
    QList<Transaction> m_transactions;
    std::vector<FoldedTransaction> m_foldedTransactions;
    // Every folded description of the history, once.
    std::vector<QString> m_descriptions;
    bool m_transactionsSet = false;
    mutable QList<Client> m_clients;
    mutable std::vector<FoldedClient> m_foldedClients;
    mutable bool m_clientsSet = false;
};

} // namespace quorvane
