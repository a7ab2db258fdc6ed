#pragma once

#include "models/client.h"
#include "models/loading_status.h"
#include "providers/export_outcome.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace quorvane {

// The reseller's client list as the clients tab shows it. `searchQuery` is the
// search the list answers ("" for the whole list).
struct ClientsState
{
    LoadingStatus status = LoadingStatus::initial;
    QList<Client> clients;
    std::optional<QString> error;
    QString searchQuery;
    // The signed-in address of the panel's "add client" page is being asked for.
    bool openingAddClientPage = false;
    // Set while the list is the offline cache's (the unfiltered one): when the backend gave it.
    QDateTime cachedAt;
    // Every page of the current search is being read for an export.
    bool exporting = false;

    friend bool operator==(const ClientsState &, const ClientsState &) = default;
};

// What one list read answers: the clients, and the search they answer.
struct ClientsPage
{
    QString query;
    QList<Client> clients;
};

// Holds the client list; the backend does the searching.
//
// `load` publishes loading, then the whole list; `search` and `refresh` keep
// the shown list until their answer. Loads, searches and refreshes overlap
// freely while the user types, so only the answer of the list request started
// last publishes, and it is labelled with the query that request sent: a slow
// answer for "ab" can never replace the list for "abc", and an unfiltered
// answer is never shown as the results of a search. A failure empties the list
// and the search text, except over the offline cache's list: at a signed-in
// start the holder shows the kept unfiltered list (marked with its time), which
// stays through loading and failures until a fresh answer replaces it. Only
// the unfiltered list is kept: a search is what the user typed.
//
// All three are the base's reads, bound to their query, so they share its one
// generation count: that is what lets only the last one started publish.
class ClientsNotifier final : public RemoteNotifier<ClientsState, ClientsPage>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientsNotifier)

public:
    // How long a search box waits after the last keystroke before it asks the
    // backend: a burst of typing sends one search.
    static constexpr std::chrono::milliseconds searchDebounce{300};

    // `cached`: the kept unfiltered list and its time, published at once.
    explicit ClientsNotifier(ApiService api, std::optional<QList<Client>> cached = std::nullopt,
                             QDateTime cachedAt = {});

    static constexpr const char *cacheSection = "clients";

    // The whole list (home screen start, "Retry"). Never raises.
    QCoro::Task<void> load();
    // The list as the backend filters it for the trimmed `query`; "" is the
    // whole list. Never raises.
    QCoro::Task<void> search(QString query);
    // The list again for the search it answers now. Never raises.
    QCoro::Task<void> refresh();

    // The panel's signed-in address of its "add client" page, or the
    // failure's text. One at a time: nothing (and no failure) while one runs.
    // Never raises.
    QCoro::Task<Attempted<QString>> addClientPageAddress();

    // Writes every client the current search matches (all the pages the
    // backend gives for it, not only those shown) with their service counts
    // to a CSV file at `path`. One at a time (`exporting`); never raises.
    QCoro::Task<ExportOutcome> exportCsv(QString path);
    // The file name the save dialog proposes for today.
    static QString exportFileName();

protected:
    ClientsState loadingState(const ClientsState &current) const override;
    ClientsState loadedState(const ClientsState &current, ClientsPage page) const override;
    ClientsState failedState(const ClientsState &current, const QString &error, bool wasRefresh) const override;
    void keepAnswer(const ClientsPage &page) override;
};

// One list read for the trimmed `query` ("" for the whole list), labelled
// with the query it sent. Every holder that searches clients reads through it.
QCoro::Task<ClientsPage> readClientsPage(ApiService api, QString query);

extern const Provider<ClientsNotifier> clientsProvider;

} // namespace quorvane
