#pragma once

#include "models/client.h"
#include "models/service.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvane {

// One client and the services the client holds. `clientId` is the client the
// holder is loading or describes (absent before the first load), so that a
// screen for another client never takes this one's data for its own.
struct ClientDetailState
{
    LoadingStatus status = LoadingStatus::initial;
    std::optional<Client> client;
    QList<Service> services;
    std::optional<QString> error;
    std::optional<qint64> clientId;

    friend bool operator==(const ClientDetailState &, const ClientDetailState &) = default;
};

// The one holder every client detail screen shares; each screen loads it with
// its own client when it opens. `load` publishes loading, then reads the client
// and its services together and publishes both, or the first failure's text.
// Only the load started last publishes: the answer for a client opened
// earlier, arriving after another client's screen has started loading, is
// dropped. A plain `refresh` reads the client loaded last again.
class ClientDetailNotifier final : public RemoteNotifier<ClientDetailState, ClientDetailState>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientDetailNotifier)

public:
    explicit ClientDetailNotifier(ApiService api);

    // Never raises.
    QCoro::Task<void> load(qint64 clientId);

protected:
    ClientDetailState loadedState(const ClientDetailState &current, ClientDetailState value) const override;
    ClientDetailState failedState(const ClientDetailState &current, const QString &error,
                                  bool wasRefresh) const override;
};

extern const Provider<ClientDetailNotifier> clientDetailProvider;

} // namespace quorvane
