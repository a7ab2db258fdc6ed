// The session against a real Secret Service (a throwaway gnome-keyring on a
// private bus). The test carries its own minimal qtkeychain-backed store so
// that it does not depend on the platform layer's implementation.
#include "support/test_helpers.h"

#include <QTest>

#include <QCoro/QCoroSignal>

#include <qt6keychain/keychain.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// CredentialStore over qtkeychain: each call builds one job for its key under the QuorvaneTest
// service, waits for its finished signal and turns an error into CredentialStoreError; a missing
// entry reads as nullopt and removes without error.
class TestKeychainStore final : public CredentialStore
{
public:
    // Arguments are taken by value and moved into static coroutines, so each coroutine frame owns
    // its copies while it waits.
    QCoro::Task<std::optional<QString>> read(QString key) override { return readTask(std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override { return writeTask(std::move(key), std::move(value)); }
    QCoro::Task<void> remove(QString key) override { return removeTask(std::move(key)); }

private:
    static QString service() { return QStringLiteral("QuorvaneTest"); }

    template<typename Job>
    static std::unique_ptr<Job> makeJob(const QString &key)
    {
        auto job = std::make_unique<Job>(service());
        job->setAutoDelete(false); // owned here, so awaiting its signal is safe
        // With the insecure fallback off, a job fails instead of storing the value outside the
        // keyring.
        job->setInsecureFallback(false);
        job->setKey(key);
        return job;
    }

    // The job is started before its finished signal is awaited; the caller keeps it alive
    // throughout.
    static QCoro::Task<void> run(QKeychain::Job *job)
    {
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
    }

    static QCoro::Task<std::optional<QString>> readTask(QString key)
    {
        auto job = makeJob<QKeychain::ReadPasswordJob>(key);
        co_await run(job.get());
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        if (job->error() != QKeychain::NoError)
            throw CredentialStoreError(job->errorString().toStdString());
        co_return job->textData();
    }

    static QCoro::Task<void> writeTask(QString key, QString value)
    {
        auto job = makeJob<QKeychain::WritePasswordJob>(key);
        job->setTextData(value);
        co_await run(job.get());
        if (job->error() != QKeychain::NoError)
            throw CredentialStoreError(job->errorString().toStdString());
    }

    static QCoro::Task<void> removeTask(QString key)
    {
        auto job = makeJob<QKeychain::DeletePasswordJob>(key);
        co_await run(job.get());
        // A missing entry counts as removed, so removing twice succeeds.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            throw CredentialStoreError(job->errorString().toStdString());
    }
};

} // namespace

class TestSessionKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stops the whole run at once when no session bus is set, as every case talks to the keyring
    // over it.
    void initTestCase() { QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "needs the private session bus"); }

    void sessionLivesInTheKeyring()
    {
        TestKeychainStore keychain;
        FakePreferencesStore preferences;
        ScriptedHttpServer server;
        BackendConfig config;
        config.endpoint = server.endpoint();
        // Both services share the preferences; only the credential store objects differ.
        const AuthService first(SessionStorage(keychain, preferences), config);

        // Expects no token under the test service at the start.
        QCOMPARE(await(first.getToken()), std::nullopt);
        server.enqueueJson(R"({"success":true,"data":{"token":"keyring-token","user":{"name":"Ann"}}})");
        QVERIFY(await(first.login(QStringLiteral("ann@x.y"), QStringLiteral("pw"))).success);

        // A second service over a second store object reads the same entry.
        TestKeychainStore otherKeychain;
        const AuthService second(SessionStorage(otherKeychain, preferences), config);
        QCOMPARE(await(second.getToken()), std::optional(QStringLiteral("keyring-token")));
        QVERIFY(await(second.isLoggedIn()));

        server.enqueueJson(R"({"success":true,"data":{"token":"after-change"}})");
        QVERIFY(await(second.changePassword(QStringLiteral("pw"), QStringLiteral("pw2"))).success);
        // The change request carries the token read from the keyring, and the new token it returns
        // is what the first service then reads.
        QCOMPARE(server.lastRequest().header("X-QV-TOKEN"), QByteArray("keyring-token"));
        QCOMPARE(await(first.getToken()), std::optional(QStringLiteral("after-change")));

        await(first.logout());
        // One service's logout empties the entry for the other as well.
        QCOMPARE(await(second.getToken()), std::nullopt);
        QVERIFY(!await(second.isLoggedIn()));
        await(second.logout()); // removing what is already gone is no error
    }

    void expiredSessionIsClearedFromTheKeyring()
    {
        TestKeychainStore keychain;
        FakePreferencesStore preferences;
        ScriptedHttpServer server;
        BackendConfig config;
        config.endpoint = server.endpoint();
        const SessionStorage storage(keychain, preferences);
        // The token is written straight through the storage with no login, so the server's only
        // answer is the expiry.
        await(storage.write(SessionStorage::tokenKey(), QStringLiteral("stale")));
        server.enqueueJson(R"({"success":false,"data":{"message":"Token expired"}})");
        const ApiService api{AuthService(storage, config)};
        QCOMPARE(errorText(failureOf(api.getAccount())), QStringLiteral("Session expired"));
        // QTRY_COMPARE retries while the event loop runs, so the removal may come after getAccount
        // has already failed.
        QTRY_COMPARE(await(storage.read(SessionStorage::tokenKey())), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSessionKeyring)
#include "tst_session_keyring.moc"
