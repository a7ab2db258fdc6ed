#pragma once

#include "navigation/screen.h"

#include <QString>

class QLabel;

namespace quorvane {

class AppBar;
class RemoteStateView;
struct ClientDetailState;

// One client and the services the client holds, pushed from the clients tab.
// The app bar shows the name as the list showed it (keyed "client_name_" and
// the id, like the list row) and the notification bell. The screen loads the
// shared detail holder with its own client right after it starts; until the
// holder describes this client it shows the loading view, never another
// client's data.
class ClientDetailScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientDetailScreen)

public:
    ClientDetailScreen(qint64 clientId, QString clientName, QWidget *parent = nullptr);

    qint64 clientId() const { return m_clientId; }
    QString clientName() const { return m_clientName; }
    AppBar *appBar() const { return m_appBar; }
    RemoteStateView *stateView() const { return m_view; }

    static QString servicesTitle(qsizetype count)
    {
        return QStringLiteral("Services (") + QString::number(count) + u')';
    }

private:
    void redraw();
    void fill(const ClientDetailState &state);
    void load();

    qint64 m_clientId;
    QString m_clientName;
    AppBar *m_appBar;
    RemoteStateView *m_view;
};

} // namespace quorvane
