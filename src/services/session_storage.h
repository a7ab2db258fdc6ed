#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace quorvane {

class CredentialStore;
class PreferencesStore;

// The stored session: `auth_token` and the offline cache's key
// (OfflineCache::keyEntry) in the platform's secure credential store, every
// other key (`auth_name`, `auth_email`) in the preferences store. It
// holds no copies: every instance over the same stores sees the same session.
// The stores must outlive every SessionStorage (the host owns them).
class SessionStorage final
{
public:
    static QString tokenKey() { return QStringLiteral("auth_token"); }
    static QString nameKey() { return QStringLiteral("auth_name"); }
    static QString emailKey() { return QStringLiteral("auth_email"); }

    SessionStorage(CredentialStore &credentials, PreferencesStore &preferences);

    // The stored text or nothing. Store failures are raised.
    QCoro::Task<std::optional<QString>> read(QString key) const;
    // Stores the text, replacing any earlier value.
    QCoro::Task<void> write(QString key, QString value) const;
    // Removes the key; removing an absent key is no error.
    QCoro::Task<void> remove(QString key) const;

    // How many times this process has changed the stored token (writes and
    // removals that completed). A request notes it when it reads the token, so
    // a refusal of a token that has since been replaced (a password change, a
    // new sign-in) is told apart from the end of the current session.
    static quint64 tokenGeneration();

    // Held while a request that replaces the live token runs (a password
    // change): the backend refuses the old token from the moment it takes the
    // change, before this process has stored the new one.
    class TokenReplacement final
    {
    public:
        TokenReplacement();
        ~TokenReplacement();
        TokenReplacement(const TokenReplacement &) = delete;
        TokenReplacement &operator=(const TokenReplacement &) = delete;
    };
    static bool tokenBeingReplaced();

private:
    CredentialStore *m_credentials;
    PreferencesStore *m_preferences;
};

} // namespace quorvane
