/*
 * Answers a palette query from the places, tickets and transactions the holders set and from the
 * clients in the palette's own backend answer. Each setter folds its list's texts once and keeps
 * them beside the list, index for index, so a query only matches pre-folded strings. For a query,
 * every source offers its matching candidates to a bounded best-first collector ranked by `Rank`.
 * Each non-empty collector becomes a group, and the groups are sorted by their best rank, with
 * ties broken by a fixed group order. An empty query skips matching and returns the recent list,
 * then every place.
 */
#include "providers/palette_search.h"

#include "models/money.h"
#include "providers/palette_provider.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace quorvane {

namespace {

// How one candidate ranks: matches in the candidate's own text (its name,
// subject, description, label) before matches in its other texts (an
// e-mail, a place's other words); clients the backend found by something the
// palette cannot see (a phone, a company) after every match; then the order
// of the source.
struct Rank
{
    // False only for a client from the exact backend answer that matched none of its visible
    // texts; such candidates rank after every real match, and among themselves they fall back to
    // `order`.
    bool local = true;
    MatchKind kind = MatchKind::prefix;
    int field = 0;
    int position = 0;
    int length = 0;
    int order = 0;
};

// Compares field by field, and the first field that differs decides. `kind` follows the
// declaration order of `MatchKind`, and `length` puts a match in a shorter text first.
bool before(const Rank &a, const Rank &b)
{
    if (a.local != b.local)
        return a.local;
    if (a.kind != b.kind)
        return a.kind < b.kind;
    if (a.field != b.field)
        return a.field < b.field;
    if (a.position != b.position)
        return a.position < b.position;
    if (a.length != b.length)
        return a.length < b.length;
    return a.order < b.order;
}

// The caller passes `field` as 0 for a candidate's own text and 1 for its other texts.
std::optional<Rank> rankOf(const std::optional<TextMatch> &match, int field, int order)
{
    if (!match)
        return std::nullopt;
    return Rank{true, match->kind, field, match->position, match->textLength, order};
}

// An absent side yields the other. On a tie the strict `before` keeps `a`, so a title match beats
// an equally good match in the other texts.
std::optional<Rank> best(const std::optional<Rank> &a, const std::optional<Rank> &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return before(*b, *a) ? b : a;
}

// The best `limit` candidates seen, best first.
class Best final
{
public:
    explicit Best(int limit)
        : m_limit(std::size_t(limit))
    {
        m_items.reserve(m_limit + 1);
    }

    // When the list is full, a rank that is not strictly better than the worst kept one is
    // dropped. `upper_bound` inserts after equal ranks, so earlier offers stay ahead. The extra
    // slot reserved in the constructor lets the insert happen before the trim.
    void offer(const Rank &rank, int index)
    {
        if (m_items.size() == m_limit && !before(rank, m_items.back().first))
            return;
        const auto at = std::upper_bound(m_items.begin(), m_items.end(), rank,
                                         [](const Rank &r, const auto &item) { return before(r, item.first); });
        m_items.insert(at, {rank, index});
        if (m_items.size() > m_limit)
            m_items.pop_back();
    }

    const std::vector<std::pair<Rank, int>> &items() const { return m_items; }

private:
    std::size_t m_limit;
    std::vector<std::pair<Rank, int>> m_items;
};

// Groups that tie on their best result stand in this order.
int fixedOrder(PaletteGroupKind kind)
{
    switch (kind) {
    case PaletteGroupKind::recent: return 0;
    case PaletteGroupKind::places: return 1;
    case PaletteGroupKind::clients: return 2;
    case PaletteGroupKind::tickets: return 3;
    case PaletteGroupKind::transactions: return 4;
    }
    // Only reached for a value outside the listed enumerators.
    return 5;
}

QString ticketNumber(qint64 id)
{
    return u'#' + QString::number(id);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Sums the entries of every group, without the headings.
int PaletteResults::count() const
{
    int total = 0;
    for (const PaletteGroup &group : groups)
        total += int(group.entries.size());
    return total;
}

QString PaletteSearch::amountQuery(const QString &foldedQuery)
{
    QStringView text(foldedQuery);
    // Any run of leading '$', '+', '-' and spaces is dropped in any order, so "- $12" reads as
    // "12".
    while (!text.isEmpty() && (text.front() == u'$' || text.front() == u'+' || text.front() == u'-'
                               || text.front() == u' '))
        text = text.sliced(1);
    if (text.isEmpty() || !isDigit(text.front()))
        return {};
    qsizetype i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    // After the integer digits, only a '.' with at most two further digits may follow. For
    // example, "12." and "12.5" pass as they are, while "12.505" and "12a" give "".
    if (i < text.size()) {
        if (text[i] != u'.')
            return {};
        const qsizetype decimals = text.size() - i - 1;
        if (decimals > 2)
            return {};
        for (qsizetype j = i + 1; j < text.size(); ++j) {
            if (!isDigit(text[j]))
                return {};
        }
    }
    return text.toString();
}

void PaletteSearch::setPlaces(const QList<PaletteEntry> &places)
{
    // A list equal to the stored one is not folded again. The size check keeps the folded texts in
    // step with the places, index for index.
    if (places == m_places && m_foldedPlaces.size() == std::size_t(places.size()))
        return;
    m_places = places;
    m_foldedPlaces.clear();
    m_foldedPlaces.reserve(std::size_t(places.size()));
    for (const PaletteEntry &place : places)
        m_foldedPlaces.push_back({foldForMatch(place.title), foldForMatch(QString(place.detail + u' ' + place.keywords))});
}

void PaletteSearch::setTickets(const QList<Ticket> &tickets)
{
    // Only a list sharing the stored one's data is skipped, so an equal but separately built list
    // is folded again. The flag makes the first call fold whatever the sharing check reports.
    if (m_ticketsSet && tickets.isSharedWith(m_tickets))
        return;
    m_ticketsSet = true;
    m_tickets = tickets;
    m_foldedTickets.clear();
    m_foldedTickets.reserve(std::size_t(tickets.size()));
    for (const Ticket &ticket : tickets)
        m_foldedTickets.push_back({foldForMatch(ticket.subject()), ticketNumber(ticket.id())});
}

void PaletteSearch::setTransactions(const QList<Transaction> &transactions)
{
    if (m_transactionsSet && transactions.isSharedWith(m_transactions))
        return;
    m_transactionsSet = true;
    m_transactions = transactions;
    m_foldedTransactions.clear();
    m_foldedTransactions.reserve(std::size_t(transactions.size()));
    m_descriptions.clear();
    QHash<QString, int> seen;
    for (const Transaction &transaction : transactions) {
        const qint64 cents = transaction.amountCents();
        // The magnitude, as the history shows it; the lowest count of cents has none.
        const qint64 magnitude = cents == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                                              : (cents < 0 ? -cents : cents);
        QString folded = foldForMatch(transaction.description());
        // Repeated descriptions map to one entry in `m_descriptions`. For example, three "top-up"
        // transactions share one index and are matched once per query.
        auto at = seen.constFind(folded);
        if (at == seen.constEnd()) {
            at = seen.insert(folded, int(m_descriptions.size()));
            m_descriptions.push_back(std::move(folded));
        }
        m_foldedTransactions.push_back({at.value(), money::formatCents(magnitude)});
    }
}

// Const because `results` is const; the cache fields are mutable. It is refolded whenever a new
// answer list arrives.
const std::vector<PaletteSearch::FoldedClient> &PaletteSearch::foldedClients(const QList<Client> &clients) const
{
    if (m_clientsSet && clients.isSharedWith(m_clients))
        return m_foldedClients;
    m_clientsSet = true;
    m_clients = clients;
    m_foldedClients.clear();
    m_foldedClients.reserve(std::size_t(clients.size()));
    for (const Client &client : clients)
        m_foldedClients.push_back({foldForMatch(client.name()), foldForMatch(client.email())});
    return m_foldedClients;
}

PaletteResults PaletteSearch::results(const QString &query, const PaletteState &palette) const
{
    PaletteResults results;
    const QString folded = foldQuery(query);
    if (folded.isEmpty()) {
        PaletteGroup recent{PaletteGroupKind::recent, {}};
        // Clients, tickets and transactions show as they were stored. Places and actions are
        // replaced by the current offering that `sameTarget` finds.
        for (const PaletteEntry &entry : palette.recent) {
            if (entry.kind != PaletteKind::place && entry.kind != PaletteKind::action) {
                recent.entries.append(entry);
                continue;
            }
            // A place or action as it stands now; one no longer offered is left out.
            const auto now = std::find_if(m_places.cbegin(), m_places.cend(),
                                          [&entry](const PaletteEntry &place) { return place.sameTarget(entry); });
            if (now != m_places.cend())
                recent.entries.append(*now);
        }
        if (!recent.entries.isEmpty())
            results.groups.append(recent);
        if (!m_places.isEmpty())
            results.groups.append(PaletteGroup{PaletteGroupKind::places, m_places});
        return results;
    }

    struct Found
    {
        PaletteGroup group;
        Rank best;
    };
    std::vector<Found> found;

    {
        Best places(placeLimit);
        for (int i = 0; i < int(m_places.size()); ++i) {
            const FoldedPlace &place = m_foldedPlaces[std::size_t(i)];
            // Both texts carry the same `order` `i`, so the places keep their source order when
            // the ranks tie.
            const std::optional<Rank> rank =
                best(rankOf(matchFolded(folded, place.title), 0, i), rankOf(matchFolded(folded, place.others), 1, i));
            if (rank)
                places.offer(*rank, i);
        }
        if (!places.items().empty()) {
            Found group{{PaletteGroupKind::places, {}}, places.items().front().first};
            for (const auto &[rank, index] : places.items())
                group.group.entries.append(m_places[index]);
            found.push_back(std::move(group));
        }
    }

    {
        const QString trimmed = query.trimmed();
        const bool answered = palette.status == LoadingStatus::loaded || palette.status == LoadingStatus::error;
        // Pending until a loaded or failed answer exists for exactly this trimmed query, so a
        // still-running newer search keeps it true.
        results.clientsPending = !(answered && palette.clientQuery == trimmed);
        results.clientSearchFailed = palette.status == LoadingStatus::error && palette.clientQuery == trimmed;
        // The answer for this very query shows whole; one for the start of
        // what is typed now shows the clients that still match while the
        // newer search runs; any other answer is for a query no longer typed.
        const bool exact = palette.status == LoadingStatus::loaded && palette.clientQuery == trimmed;
        // A loaded answer for a non-empty, case-insensitive prefix of the current text. For
        // example, an answer for "ac" still shows the clients that match "acme". An exact answer
        // with a non-empty query satisfies this too.
        const bool narrowing = palette.status == LoadingStatus::loaded && !palette.clientQuery.isEmpty()
            && trimmed.startsWith(palette.clientQuery, Qt::CaseInsensitive);
        if (exact || narrowing) {
            Best clients(recordLimit);
            const std::vector<FoldedClient> &foldedClients = this->foldedClients(palette.clients);
            for (int i = 0; i < int(palette.clients.size()); ++i) {
                const FoldedClient &client = foldedClients[std::size_t(i)];
                // Matching uses the folded query, while the decision to show the answer above
                // compares the trimmed raw query.
                const std::optional<Rank> rank = best(rankOf(matchFolded(folded, client.name), 0, i),
                                                      rankOf(matchFolded(folded, client.email), 1, i));
                if (rank)
                    clients.offer(*rank, i);
                else if (exact)
                    clients.offer(Rank{false, MatchKind::missingLetter, 0, 0, 0, i}, i);
            }
            if (!clients.items().empty()) {
                Found group{{PaletteGroupKind::clients, {}}, clients.items().front().first};
                for (const auto &[rank, index] : clients.items())
                    group.group.entries.append(PaletteEntry::forClient(palette.clients[index]));
                found.push_back(std::move(group));
            }
        }
    }

    {
        Best tickets(recordLimit);
        for (int i = 0; i < int(m_tickets.size()); ++i) {
            const FoldedTicket &ticket = m_foldedTickets[std::size_t(i)];
            const std::optional<Rank> rank =
                best(rankOf(matchFolded(folded, ticket.subject), 0, i), rankOf(matchFolded(folded, ticket.number), 0, i));
            if (rank)
                tickets.offer(*rank, i);
        }
        if (!tickets.items().empty()) {
            Found group{{PaletteGroupKind::tickets, {}}, tickets.items().front().first};
            for (const auto &[rank, index] : tickets.items())
                group.group.entries.append(PaletteEntry::forTicket(m_tickets[index]));
            found.push_back(std::move(group));
        }
    }

    {
        const QString amount = amountQuery(folded);
        // Each distinct description is matched once here. The loop below only looks up its result
        // by index.
        std::vector<std::optional<TextMatch>> described;
        described.reserve(m_descriptions.size());
        for (const QString &description : m_descriptions)
            described.push_back(matchFolded(folded, description));
        Best transactions(recordLimit);
        for (int i = 0; i < int(m_transactions.size()); ++i) {
            const FoldedTransaction &transaction = m_foldedTransactions[std::size_t(i)];
            std::optional<Rank> rank = rankOf(described[std::size_t(transaction.description)], 0, i);
            // An amount is found by its start only: "12" is 12.00 or 120.00, not 312.00.
            if (!amount.isEmpty() && transaction.amount.startsWith(amount))
                rank = best(rank, Rank{true, MatchKind::prefix, 0, 0, int(transaction.amount.size()), i});
            if (rank)
                transactions.offer(*rank, i);
        }
        if (!transactions.items().empty()) {
            Found group{{PaletteGroupKind::transactions, {}}, transactions.items().front().first};
            for (const auto &[rank, index] : transactions.items())
                group.group.entries.append(PaletteEntry::forTransaction(m_transactions[index]));
            found.push_back(std::move(group));
        }
    }

    // `order` is zeroed so that groups compare on match quality alone. Equal groups follow
    // `fixedOrder`, and `stable_sort` keeps the result deterministic.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        Rank ra = a.best;
        Rank rb = b.best;
        ra.order = rb.order = 0;
        if (before(ra, rb))
            return true;
        if (before(rb, ra))
            return false;
        return fixedOrder(a.group.kind) < fixedOrder(b.group.kind);
    });
    for (Found &group : found)
        results.groups.append(std::move(group.group));
    return results;
}

} // namespace quorvane
