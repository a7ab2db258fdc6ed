/*
 * Tests SessionStorage, which sends the token to the credential store and the other keys to the
 * preferences store, and AuthService's session reads and logout on top of it. The fakes record
 * contents and operations and can be set to fail, so each case checks where a value lands, that
 * store failures reach the caller, and the order in which logout removes entries. BackendHarness
 * supplies the fakes, a scripted server and an AuthService; its request count shows that logout
 * sends nothing.
 */
#include "support/test_helpers.h"

#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

class TestSessionStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenGoesToTheCredentialStoreOnly()
    {
        FakeCredentialStore credentials;
        FakePreferencesStore preferences;
        const SessionStorage storage(credentials, preferences);
        await(storage.write(SessionStorage::tokenKey(), QStringLiteral("t")));
        await(storage.write(SessionStorage::nameKey(), QStringLiteral("Ann")));
        await(storage.write(SessionStorage::emailKey(), QStringLiteral("a@b.c")));
        QCOMPARE(credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("t")));
        QCOMPARE(credentials.value(SessionStorage::nameKey()), std::nullopt);
        // The preferences hold exactly name and email, and never the token.
        QCOMPARE(preferences.entries().keys(), (QStringList{SessionStorage::emailKey(), SessionStorage::nameKey()}));
        QCOMPARE(await(storage.read(SessionStorage::tokenKey())), std::optional(QStringLiteral("t")));
        QCOMPARE(await(storage.read(SessionStorage::nameKey())), std::optional(QStringLiteral("Ann")));
        // A key that was never written reads as nullopt rather than failing.
        QCOMPARE(await(storage.read(QStringLiteral("other"))), std::nullopt);
    }

    void writeReplacesAndRemoveOfAbsentKeyIsFine()
    {
        FakeCredentialStore credentials;
        FakePreferencesStore preferences;
        const SessionStorage storage(credentials, preferences);
        await(storage.write(SessionStorage::tokenKey(), QStringLiteral("a")));
        await(storage.write(SessionStorage::tokenKey(), QStringLiteral("b")));
        QCOMPARE(await(storage.read(SessionStorage::tokenKey())), std::optional(QStringLiteral("b")));
        await(storage.remove(SessionStorage::tokenKey()));
        // A second remove of the same key and the remove of a key never written both succeed.
        await(storage.remove(SessionStorage::tokenKey()));
        await(storage.remove(SessionStorage::nameKey()));
        QCOMPARE(await(storage.read(SessionStorage::tokenKey())), std::nullopt);
    }

    void storeFailuresAreRaised_data()
    {
        QTest::addColumn<bool>("credentialsFail");
        QTest::addColumn<QString>("key");
        QTest::newRow("credential store") << true << SessionStorage::tokenKey();
        QTest::newRow("preferences") << false << SessionStorage::nameKey();
    }

    void storeFailuresAreRaised()
    {
        QFETCH(bool, credentialsFail);
        QFETCH(QString, key);
        FakeCredentialStore credentials;
        FakePreferencesStore preferences;
        credentials.setFailing(credentialsFail);
        // Only the store that owns the row's key fails, so read, write and remove must each raise
        // that store's failure.
        preferences.setFailing(!credentialsFail);
        const SessionStorage storage(credentials, preferences);
        QVERIFY(failureOf(storage.read(key)));
        QVERIFY(failureOf(storage.write(key, QStringLiteral("v"))));
        QVERIFY(failureOf(storage.remove(key)));
    }

    void authServiceReadsAndEndsTheSession()
    {
        BackendHarness h;
        const AuthService auth = h.auth();
        QCOMPARE(await(auth.isLoggedIn()), false);
        h.signIn(QString());
        QCOMPARE(await(auth.isLoggedIn()), false); // an empty token is no session
        h.signIn(QStringLiteral("t"));
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Ann"));
        h.preferences.setValue(SessionStorage::emailKey(), QStringLiteral("a@b.c"));
        QCOMPARE(await(auth.isLoggedIn()), true);
        QCOMPARE(await(auth.getName()), std::optional(QStringLiteral("Ann")));
        QCOMPARE(await(auth.getEmail()), std::optional(QStringLiteral("a@b.c")));
        // Operations recorded by signIn are dropped so that only logout's are compared.
        h.credentials.clearOperations();
        await(auth.logout());
        // The token goes before the offline cache key, and the preferences end empty.
        QCOMPARE(h.credentials.operations(),
                 (QStringList{QStringLiteral("remove auth_token"), QStringLiteral("remove offline_cache_key")}));
        QVERIFY(h.preferences.entries().isEmpty());
        QCOMPARE(await(auth.isLoggedIn()), false);
        QCOMPARE(h.server.requestCount(), 0); // signing out locally sends nothing
        await(auth.logout()); // nothing stored: still fine
    }

    void logoutRemovesTheTokenFirst()
    {
        // With the credential store failing, the token is the first removal:
        // nothing after it runs and the name stays.
        BackendHarness h;
        h.signIn(QStringLiteral("t"));
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Ann"));
        h.credentials.setFailing(true);
        QVERIFY(failureOf(h.auth().logout()));
        // The name survives because the failed token removal stopped the logout before the
        // preferences were cleared.
        QCOMPARE(h.preferences.entries().value(SessionStorage::nameKey()), QStringLiteral("Ann"));
    }

    void twoAuthServicesSeeTheSameSession()
    {
        BackendHarness h;
        const AuthService first = h.auth();
        // A second service over the same two fakes, holding nothing of its own.
        const AuthService second(SessionStorage(h.credentials, h.preferences), h.config());
        h.server.enqueueJson(R"({"success":true,"data":{"token":"shared","user":{"name":"Ann"}}})");
        QVERIFY(await(first.login(QStringLiteral("ann@x.y"), QStringLiteral("pw"))).success);
        QCOMPARE(await(second.getToken()), std::optional(QStringLiteral("shared")));
        QCOMPARE(await(second.getName()), std::optional(QStringLiteral("Ann")));
        // The stored email is the address given to login; the answer carries only the token and
        // name.
        QCOMPARE(await(second.getEmail()), std::optional(QStringLiteral("ann@x.y")));
        await(second.logout());
        QCOMPARE(await(first.isLoggedIn()), false);
        // One service's logout ends the session for the other, name included.
        QCOMPARE(await(first.getName()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSessionStorage)
#include "tst_session_storage.moc"
