/*
 * Holds the command palette's state: client search results read from the backend, and a
 * per-account list of recently picked entries stored in the preferences as JSON. searchClients
 * trims the query and runs it as the base's refresh, so only the search started last publishes. An
 * empty query cancels pending reads and returns to the initial state. Recent entries are stored
 * under a key hashed from the signed-in address. They are read back with caps on count and text
 * length, and entries that do not parse or lack their identifying field are dropped.
 */
#include "providers/palette_provider.h"

#include "platform/preferences_store.h"
#include "providers/session_services.h"
#include "services/session_storage.h"

#include <QCryptographicHash>

#include <nlohmann/json.hpp>

#include <utility>

namespace quorvane {

const Provider<PaletteNotifier> paletteProvider{
    providerNames::palette, [](Registry &registry) {
        // The preferences pointer may be null; loadRecent and remember then neither read nor write
        // the store.
        return std::make_unique<PaletteNotifier>(apiServiceFor(registry.platform()), registry.platform().preferences);
    }};

namespace {

// A stored text is the user's own file: cap what is read back.
constexpr qsizetype kStoredTextLimit = 500;

// An already finished task, returned where searchClients has nothing to ask.
QCoro::Task<void> nothingToRead()
{
    co_return;
}

const char *kindName(PaletteKind kind)
{
    switch (kind) {
    case PaletteKind::client: return "client";
    case PaletteKind::ticket: return "ticket";
    case PaletteKind::transaction: return "transaction";
    case PaletteKind::place: return "place";
    case PaletteKind::action: return "action";
    }
    // Reached only with a value outside the enum, which is stored as an action.
    return "action";
}

std::optional<PaletteKind> kindNamed(const std::string &name)
{
    // Each kind's stored name is compared in turn, so a name read back maps to the kind it was
    // stored from; an unknown name gives nothing.
    for (PaletteKind kind : {PaletteKind::client, PaletteKind::ticket, PaletteKind::transaction, PaletteKind::place,
                             PaletteKind::action}) {
        if (name == kindName(kind))
            return kind;
    }
    return std::nullopt;
}

const char *statusName(TicketStatus status)
{
    switch (status) {
    case TicketStatus::open: return "open";
    case TicketStatus::adminReply: return "admin_reply";
    case TicketStatus::closed: return "closed";
    }
    // Like kindName, reached only with a value outside the enum.
    return "open";
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString textAt(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    // A missing or non-string value reads as empty, and text beyond 500 characters is cut.
    return QString::fromStdString(it->get<std::string>()).left(kStoredTextLimit);
}

qint64 integerAt(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    // Anything but an integer, including a float, reads as 0, which readEntry treats as an absent
    // id or date.
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

nlohmann::json storedEntry(const PaletteEntry &entry)
{
    // Each kind stores only the fields readEntry reads back for it, plus its kind and title.
    nlohmann::json object = {{"kind", kindName(entry.kind)}, {"title", utf8(entry.title)}};
    switch (entry.kind) {
    case PaletteKind::client:
        object["id"] = entry.id;
        object["detail"] = utf8(entry.detail);
        break;
    case PaletteKind::ticket:
        object["id"] = entry.id;
        object["status"] = statusName(entry.ticketStatus);
        break;
    case PaletteKind::transaction:
        object["amount_cents"] = entry.amountCents;
        object["type"] = entry.transactionType == TransactionType::topup ? "topup" : "purchase";
        // An invalid date is stored as 0, which readEntry reads back as no date.
        object["date_ms"] = entry.date.isValid() ? entry.date.toMSecsSinceEpoch() : 0;
        break;
    case PaletteKind::place:
    case PaletteKind::action:
        object["key"] = utf8(entry.key);
        object["detail"] = utf8(entry.detail);
        break;
    }
    return object;
}

std::optional<PaletteEntry> readEntry(const nlohmann::json &object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto kindValue = object.find("kind");
    if (kindValue == object.end() || !kindValue->is_string())
        return std::nullopt;
    const std::optional<PaletteKind> kind = kindNamed(kindValue->get<std::string>());
    if (!kind)
        return std::nullopt;
    PaletteEntry entry;
    entry.kind = *kind;
    entry.title = textAt(object, "title");
    switch (entry.kind) {
    case PaletteKind::client:
    case PaletteKind::ticket:
        entry.id = integerAt(object, "id");
        // A client or ticket needs a positive id to be opened, so one stored without it is
        // dropped.
        if (entry.id <= 0)
            return std::nullopt;
        entry.detail = textAt(object, "detail");
        if (entry.kind == PaletteKind::ticket) {
            const auto status = object.find("status");
            // A missing status passes null, leaving the default to parseTicketStatus.
            entry.ticketStatus = parseTicketStatus(status == object.end() ? nullptr : &*status);
        }
        break;
    case PaletteKind::transaction:
        entry.amountCents = integerAt(object, "amount_cents");
        // Any type text but "topup", including none, reads as a purchase.
        entry.transactionType = textAt(object, "type") == u"topup" ? TransactionType::topup : TransactionType::purchase;
        if (const qint64 ms = integerAt(object, "date_ms"); ms != 0)
            entry.date = QDateTime::fromMSecsSinceEpoch(ms);
        break;
    case PaletteKind::place:
    case PaletteKind::action:
        entry.key = textAt(object, "key");
        entry.detail = textAt(object, "detail");
        // A place or action without a key has nothing to open and is dropped.
        if (entry.key.isEmpty())
            return std::nullopt;
        break;
    }
    return entry;
}

} // namespace

PaletteNotifier::PaletteNotifier(ApiService api, PreferencesStore *preferences)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return readClientsPage(service, QString()); })
    , m_preferences(preferences)
{
}

QCoro::Task<void> PaletteNotifier::searchClients(QString query)
{
    query = query.trimmed();
    // The query is remembered for failedState, since only a successful ClientsPage carries its
    // query.
    m_pendingQuery = query;
    if (query.isEmpty()) {
        // Nothing to ask; an answer still on its way is for a query the
        // field no longer holds.
        supersedeReads();
        PaletteState next = state();
        next.status = LoadingStatus::initial;
        next.error.reset();
        next.clientQuery.clear();
        next.clients.clear();
        next.clientTotal = 0;
        publish(std::move(next));
        return nothingToRead();
    }
    // Runs as the base's refresh, so the shown results stay until the answer and each call
    // supersedes the previous search.
    return RemoteNotifier::refresh([query](const ApiService &service) { return readClientsPage(service, query); });
}

PaletteState PaletteNotifier::loadedState(const PaletteState &current, ClientsPage page) const
{
    PaletteState next = current;
    next.status = LoadingStatus::loaded;
    next.error.reset();
    // The total counts every match before the cut: for example, 25 matches against a limit of 10
    // keep the first 10 and report 25.
    next.clientTotal = page.clients.size();
    next.clients = page.clients.size() > clientLimit ? page.clients.first(clientLimit) : std::move(page.clients);
    // The label comes from the answer, so results always show with the query they answer.
    next.clientQuery = std::move(page.query);
    return next;
}

PaletteState PaletteNotifier::failedState(const PaletteState &current, const QString &error, bool) const
{
    // Only the search started last publishes, so the failure is its.
    PaletteState next = current;
    next.status = LoadingStatus::error;
    next.error = error;
    // The trimmed query started last comes from m_pendingQuery, since a failure carries no query.
    next.clientQuery = m_pendingQuery;
    next.clients.clear();
    next.clientTotal = 0;
    return next;
}

QString PaletteNotifier::recentKey(const QString &email)
{
    // The address itself stays out of the key: a hash reads the same for
    // every spelling of its case and holds no character the store treats
    // as a separator.
    const QByteArray digest =
        QCryptographicHash::hash(email.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("palette_recent_") + QString::fromLatin1(digest.left(16));
}

QString PaletteNotifier::currentRecentKey() const
{
    QString email;
    try {
        // A missing address also reads as empty, so both cases hash to one shared key.
        email = m_preferences->read(SessionStorage::emailKey()).value_or(QString());
    } catch (...) {
        // An unreadable store: the list of an account without an address.
    }
    return recentKey(email);
}

QString PaletteNotifier::storedRecent(const QList<PaletteEntry> &entries)
{
    nlohmann::json list = nlohmann::json::array();
    for (const PaletteEntry &entry : entries)
        list.push_back(storedEntry(entry));
    // The whole list is one JSON array string under a single preferences key.
    return QString::fromStdString(list.dump());
}

QList<PaletteEntry> PaletteNotifier::readStoredRecent(const QString &stored)
{
    QList<PaletteEntry> entries;
    // Parsing without exceptions: text that is not JSON gives a discarded value, which is not an
    // array, so nothing is returned.
    const nlohmann::json list = nlohmann::json::parse(stored.toStdString(), nullptr, false);
    if (!list.is_array())
        return entries;
    for (const nlohmann::json &object : list) {
        // The cap counts only accepted entries, so dropped ones do not use up room.
        if (entries.size() == recentLimit)
            break;
        if (std::optional<PaletteEntry> entry = readEntry(object))
            entries.append(std::move(*entry));
    }
    return entries;
}

void PaletteNotifier::loadRecent()
{
    QList<PaletteEntry> recent;
    if (m_preferences) {
        try {
            if (const std::optional<QString> stored = m_preferences->read(currentRecentKey()))
                recent = readStoredRecent(*stored);
        } catch (...) {
            // Nothing remembered is what an unreadable store shows.
        }
    }
    // Unchanged entries publish nothing.
    if (recent == state().recent)
        return;
    PaletteState next = state();
    next.recent = std::move(recent);
    publish(std::move(next));
}

void PaletteNotifier::remember(const PaletteEntry &entry)
{
    PaletteState next = state();
    // Picking the same target again moves it to the front instead of listing it twice; the list is
    // then cut to recentLimit, dropping the oldest.
    next.recent.removeIf([&entry](const PaletteEntry &other) { return other.sameTarget(entry); });
    next.recent.prepend(entry);
    if (next.recent.size() > recentLimit)
        next.recent.resize(recentLimit);
    if (m_preferences) {
        try {
            m_preferences->write(currentRecentKey(), storedRecent(next.recent));
        } catch (...) {
            // Kept for this run when it cannot be stored.
        }
    }
    // Published even when the write failed, so the list is still right for this run.
    publish(std::move(next));
}

} // namespace quorvane
