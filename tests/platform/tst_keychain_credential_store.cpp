/*
 * Exercises KeychainCredentialStore through the read, write and remove helpers, each of which runs
 * one store call and returns its outcome. Comparing describe() against nothing() or stored(value)
 * keeps a failing case's message readable. Entries live in the keyring, not in the store object,
 * so they outlast each instance and each test function, and a second instance sees what the first
 * wrote. Reading an absent key and removing an absent key both answer nothing rather than failing.
 */
#include "platform/linux/keychain_credential_store.h"
#include "platform/credential_store_call.h"

#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

// Runs against a throwaway gnome-keyring on a private session bus.
class TestKeychainCredentialStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesLiveUnderTheQuorvaneService()
    {
        // Every entry the store makes is filed under this one service name.
        QCOMPARE(KeychainCredentialStore::serviceName(), QStringLiteral("Quorvane"));
    }

    void absentKeyReadsAsNothing()
    {
        KeychainCredentialStore store;
        QCOMPARE(read(store, QStringLiteral("never_written")).describe(), nothing());
    }

    void writeThenReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("token") << QStringLiteral("tok-3f9a1c");
        QTest::newRow("non-ASCII") << QStringLiteral("pässwörd ✓ 日本");
        // An empty value must come back as stored of an empty string, not as nothing(), so
        // presence is kept apart from content.
        QTest::newRow("empty") << QString();
        // 4096 copies of 'x', so a long secret must come back whole.
        QTest::newRow("long") << QString(4096, QLatin1Char('x'));
    }

    void writeThenReadBack()
    {
        QFETCH(QString, value);
        KeychainCredentialStore store;
        // Every row uses auth_token, so each write replaces the previous row's value before it is
        // read back.
        QCOMPARE(write(store, QStringLiteral("auth_token"), value).describe(), nothing());
        QCOMPARE(read(store, QStringLiteral("auth_token")).describe(), stored(value));
    }

    void overwriteReplacesTheValue()
    {
        KeychainCredentialStore store;
        QCOMPARE(write(store, QStringLiteral("auth_token"), QStringLiteral("first")).describe(), nothing());
        QCOMPARE(write(store, QStringLiteral("auth_token"), QStringLiteral("second")).describe(), nothing());
        // Only the latest write is kept under a key.
        QCOMPARE(read(store, QStringLiteral("auth_token")).describe(), stored(QStringLiteral("second")));
    }

    void removeDeletesOnlyThatEntry()
    {
        KeychainCredentialStore store;
        QCOMPARE(write(store, QStringLiteral("key_a"), QStringLiteral("a")).describe(), nothing());
        QCOMPARE(write(store, QStringLiteral("key_b"), QStringLiteral("b")).describe(), nothing());
        // key_b is written first so the check afterwards shows that removing key_a leaves it
        // untouched.
        QCOMPARE(remove(store, QStringLiteral("key_a")).describe(), nothing());
        QCOMPARE(read(store, QStringLiteral("key_a")).describe(), nothing());
        QCOMPARE(read(store, QStringLiteral("key_b")).describe(), stored(QStringLiteral("b")));
    }

    void removingAnAbsentKeyIsNoError()
    {
        KeychainCredentialStore store;
        QCOMPARE(remove(store, QStringLiteral("never_written")).describe(), nothing());
        QCOMPARE(write(store, QStringLiteral("once"), QStringLiteral("x")).describe(), nothing());
        QCOMPARE(remove(store, QStringLiteral("once")).describe(), nothing());
        // This second remove of "once" hits an entry already gone, the same case as never_written
        // above.
        QCOMPARE(remove(store, QStringLiteral("once")).describe(), nothing());
    }

    void twoInstancesShareTheStore()
    {
        KeychainCredentialStore writer;
        KeychainCredentialStore reader;
        QCOMPARE(write(writer, QStringLiteral("shared"), QStringLiteral("seen by both")).describe(), nothing());
        QCOMPARE(read(reader, QStringLiteral("shared")).describe(), stored(QStringLiteral("seen by both")));
        QCOMPARE(remove(reader, QStringLiteral("shared")).describe(), nothing());
        // The remove made through reader shows through writer, since both reach the same keyring
        // entry.
        QCOMPARE(read(writer, QStringLiteral("shared")).describe(), nothing());
    }

    // Several calls chained in one coroutine: each next keychain job starts as
    // soon as the previous one has answered.
    void chainedCallsInOneCoroutine()
    {
        KeychainCredentialStore store;
        // Each co_await finishes before the next call starts. The lambda returns middle, which
        // should be "2" from the second write, only when the read after remove finds nothing;
        // otherwise it returns a text that cannot equal stored("2").
        const auto chain = [](KeychainCredentialStore *s) -> QCoro::Task<std::optional<QString>> {
            co_await s->write(QStringLiteral("chain"), QStringLiteral("1"));
            co_await s->write(QStringLiteral("chain"), QStringLiteral("2"));
            const std::optional<QString> middle = co_await s->read(QStringLiteral("chain"));
            co_await s->remove(QStringLiteral("chain"));
            const std::optional<QString> after = co_await s->read(QStringLiteral("chain"));
            co_return after.has_value() ? QStringLiteral("still there after remove") : middle;
        };
        // capture turns the chain's result into a call outcome, so it is compared the same way as
        // the single calls.
        QCOMPARE(QCoro::waitFor(capture(chain(&store))).describe(), stored(QStringLiteral("2")));
    }
};

QTEST_GUILESS_MAIN(TestKeychainCredentialStore)
#include "tst_keychain_credential_store.moc"
