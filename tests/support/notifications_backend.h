#pragma once

#include "fakes/fake_credential_store.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/process_lifetime.h"
#include "providers/notifications_provider.h"
#include "providers/registry.h"
#include "services/session_storage.h"
#include "support/scripted_http_server.h"
#include "support/test_helpers.h"

#include <QByteArray>
#include <QList>

#include <tuple>

namespace quorvane::testing {

// The registry's notification list over a signed-in session and a scripted
// backend: publish() makes the backend answer with a list and refreshes the
// holder, so the bell and the sheet see exactly what a refresh would bring.
class NotificationsBackend final
{
public:
    // id, type, title, message, is_read, timestamp (the backend's text)
    using Entry = std::tuple<qint64, QByteArray, QByteArray, QByteArray, bool, QByteArray>;

    NotificationsBackend()
    {
        credentials.setValue(SessionStorage::tokenKey(), QStringLiteral("tok-notif"));
        qputenv("QUORVANE_PANEL_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(server.port()));
        Registry::reset();
        PlatformServices platform;
        platform.credentials = &credentials;
        platform.preferences = &preferences;
        Registry::instance().setPlatform(platform);
    }
    ~NotificationsBackend() { Registry::reset(); }
    NotificationsBackend(const NotificationsBackend &) = delete;
    NotificationsBackend &operator=(const NotificationsBackend &) = delete;

    static QByteArray listBody(const QList<Entry> &entries)
    {
        QByteArray items;
        for (const auto &[id, type, title, message, read, timestamp] : entries) {
            if (!items.isEmpty())
                items += ',';
            items += "{\"id\":" + QByteArray::number(id) + ",\"type\":\"" + type + "\",\"title\":\"" + title
                + "\",\"message\":\"" + message + "\",\"is_read\":" + (read ? "true" : "false")
                + ",\"created_at\":\"" + timestamp + "\"}";
        }
        return "{\"success\":true,\"data\":{\"notifications\":[" + items + "]}}";
    }

    // A list of `unread` unread notifications (ids 1..unread) and one read one.
    static QList<Entry> unreadList(int unread)
    {
        QList<Entry> entries;
        for (int i = 1; i <= unread; ++i)
            entries.append({i, "sale", "Sale " + QByteArray::number(i), "Order placed", false, "2025-03-01 10:00:00"});
        entries.append({100000, "renewal", "Renewed", "Hosting renewed", true, "2025-03-01 09:00:00"});
        return entries;
    }

    NotificationsNotifier &notifier() { return Registry::instance().read(notificationsProvider); }

    void publish(const QList<Entry> &entries)
    {
        server.enqueueJson(listBody(entries));
        await(notifier().refresh());
    }

    FakeCredentialStore &credentials = forProcessLifetime<FakeCredentialStore>();
    FakePreferencesStore &preferences = forProcessLifetime<FakePreferencesStore>();
    ScriptedHttpServer server;
};

} // namespace quorvane::testing
