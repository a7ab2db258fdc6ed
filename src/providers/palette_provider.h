#pragma once

#include "models/client.h"
#include "models/loading_status.h"
#include "models/palette_entry.h"
#include "providers/clients_provider.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

class PreferencesStore;

// What the palette shows beside the lists other holders keep: the clients
// the backend found for the palette's own search, and the things opened
// from the palette lately.
struct PaletteState
{
    // The client search's.
    LoadingStatus status = LoadingStatus::initial;
    std::optional<QString> error;
    // The search `clients` answers (or the one that failed); "" when none.
    QString clientQuery;
    // The first clients of the answer, in the backend's order.
    QList<Client> clients;
    // How many clients the answer held.
    qsizetype clientTotal = 0;
    // The last things opened from the palette, newest first.
    QList<PaletteEntry> recent;

    friend bool operator==(const PaletteState &, const PaletteState &) = default;
};

// The palette's holder. Its client search is the clients tab's read (the
// same backend action), kept apart from the tab's list so that finding a
// client from the palette does not filter the Clients tab; as there, only the
// search started last publishes. The recent list is kept per account in the
// preferences store, under a key made from the signed-in e-mail address.
// Sign-out discards the holder.
class PaletteNotifier final : public RemoteNotifier<PaletteState, ClientsPage>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaletteNotifier)

public:
    static constexpr int recentLimit = 8;
    // The palette shows a handful; the rest of a long answer is not kept.
    static constexpr int clientLimit = 50;

    // `preferences` may be null (nothing is remembered then).
    PaletteNotifier(ApiService api, PreferencesStore *preferences);

    // The clients the backend finds for the trimmed `query`. An empty query
    // clears the clients at once and drops any search still running. Never raises.
    QCoro::Task<void> searchClients(QString query);

    // Reads the signed-in account's recent list from the preferences store.
    void loadRecent();
    // Puts `entry` first in the recent list (once) and stores the list.
    void remember(const PaletteEntry &entry);

    // The preferences key of an account's recent list.
    static QString recentKey(const QString &email);
    // The stored form of a recent list, and back; entries that do not read
    // are left out.
    static QString storedRecent(const QList<PaletteEntry> &entries);
    static QList<PaletteEntry> readStoredRecent(const QString &stored);

protected:
    PaletteState loadedState(const PaletteState &current, ClientsPage page) const override;
    PaletteState failedState(const PaletteState &current, const QString &error, bool wasRefresh) const override;

private:
    QString currentRecentKey() const;

    PreferencesStore *m_preferences;
    // The query of the search started last.
    QString m_pendingQuery;
};

extern const Provider<PaletteNotifier> paletteProvider;

} // namespace quorvane
