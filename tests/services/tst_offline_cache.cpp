/*
 * Tests the encrypted per-account offline cache and its cipher helpers. cacheCrypto::seal adds a
 * 12-byte nonce and a 16-byte tag, and open accepts only untouched bytes under the same key and
 * context. OfflineCache keeps timed JSON sections in one owner-only file whose path does not show
 * the account; it rewrites an unchanged section only after unchangedWriteIntervalMs, and deletes a
 * file it cannot open. Each test starts from an emptied cache directory under a temporary
 * XDG_CACHE_HOME with a new key. The same binary also runs as a child that checks the cache with
 * an unusable libcrypto.
 */
#include "services/auth_service.h"
#include "services/cache_crypto.h"
#include "services/offline_cache.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The one account most tests use; its name must not appear in the cache file's path.
const QString account = QStringLiteral("ann@example.com");

// A missing or unopenable file reads as an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside a void helper only returns from the helper, so a failed write is recorded but the
// caller carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Set in a child of this test: the key of the cache it checks with a libcrypto
// that cannot be used.
constexpr char childKeyVariable[] = "QUORVANE_TEST_CACHE_KEY";

// The child's checks (it has no test framework of its own): the cache is not
// used and its file is left as it was. Returns the process's exit status.
int checkWithoutCipherLibrary(const QByteArray &key)
{
    int failures = 0;
    // Each failed check is printed to stderr, which the parent shows through QVERIFY2, and counted
    // for the exit status.
    const auto expect = [&failures](bool holds, const char *what) {
        if (!holds) {
            std::fprintf(stderr, "not so: %s\n", what);
            ++failures;
        }
    };
    expect(!cacheCrypto::available(), "the cipher library is unavailable");
    expect(cacheCrypto::newKey().isEmpty(), "no key is made");
    // sealed starts true so that only a thrown runtime_error counts as the expected failure; a
    // seal that returns normally leaves it true.
    bool sealed = true;
    try {
        cacheCrypto::seal(key, "x", {});
    } catch (const std::runtime_error &) {
        sealed = false;
    }
    expect(!sealed, "sealing fails");
    const QString path = OfflineCache::fileFor(account);
    // The parent keeps a section before starting this child, so before must be non-empty; the last
    // check needs that as well as unchanged bytes.
    const QByteArray before = fileBytes(path);
    OfflineCache cache(key, account);
    expect(!cache.isOpen(), "the cache is closed");
    expect(!cache.value("dashboard"), "nothing is read");
    expect(!cache.keep("dashboard", nlohmann::json::object(), QDateTime::currentDateTimeUtc()), "nothing is kept");
    expect(!before.isEmpty() && fileBytes(path) == before, "the file is left as it was");
    return failures == 0 ? 0 : 1;
}

} // namespace

class TestOfflineCache : public QObject
{
    Q_OBJECT

private:
    // Set as XDG_CACHE_HOME in initTestCase and kept for the whole run, since QTemporaryDir
    // deletes its folder when destroyed.
    QTemporaryDir m_cacheHome;
    QByteArray m_key;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_cacheHome.isValid());
        qputenv("XDG_CACHE_HOME", m_cacheHome.path().toUtf8());
    }

    void init()
    {
        // No file left by an earlier test or row can be read or compared by this one.
        QDir(OfflineCache::directory()).removeRecursively();
        m_key = cacheCrypto::newKey();
        // newKey returns empty when the cipher library is unusable, so this fails early on such a
        // system.
        QCOMPARE(m_key.size(), cacheCrypto::keyBytes);
    }

    void sealedMessagesOpenOnlyUnchanged_data()
    {
        // -2 stands for the last byte, inside the tag.
        QTest::addColumn<int>("flipAt"); // -1: no change
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<bool>("otherContext");
        QTest::addColumn<int>("cutTo"); // -1: whole
        QTest::addColumn<bool>("opens");
        QTest::newRow("unchanged") << -1 << false << false << -1 << true;
        QTest::newRow("nonce altered") << 3 << false << false << -1 << false;
        QTest::newRow("cipher text altered") << 14 << false << false << -1 << false;
        QTest::newRow("tag altered") << -2 << false << false << -1 << false;
        QTest::newRow("another key") << -1 << true << false << -1 << false;
        QTest::newRow("another account") << -1 << false << true << -1 << false;
        QTest::newRow("cut short") << -1 << false << false << 20 << false;
        // 27 bytes is one short of the 12 + 16 bytes of nonce and tag, so not even an empty cipher
        // text is left.
        QTest::newRow("shorter than nonce and tag") << -1 << false << false << 27 << false;
    }

    void sealedMessagesOpenOnlyUnchanged()
    {
        QFETCH(int, flipAt);
        QFETCH(bool, otherKey);
        QFETCH(bool, otherContext);
        QFETCH(int, cutTo);
        QFETCH(bool, opens);
        const QByteArray plain("{\"balance\":\"12.50\"}");
        QByteArray sealed = cacheCrypto::seal(m_key, plain, "ctx-a");
        // The 19-byte plain text gives 19 + 12 + 16 = 47 sealed bytes.
        QCOMPARE(sealed.size(), plain.size() + 12 + 16);
        QVERIFY(!sealed.contains(plain));
        if (flipAt != -1) {
            // For the tag row at is 47 - 1 = 46; flipping a single bit of one byte must be enough
            // to refuse the whole message.
            const qsizetype at = flipAt == -2 ? sealed.size() - 1 : flipAt;
            sealed[at] = char(sealed[at] ^ 0x01);
        }
        if (cutTo != -1)
            sealed.truncate(cutTo);
        const QByteArray key = otherKey ? cacheCrypto::newKey() : m_key;
        // The context is part of what open checks: the same key and bytes under "ctx-b" must not
        // open.
        const std::optional<QByteArray> opened = cacheCrypto::open(key, sealed, otherContext ? "ctx-b" : "ctx-a");
        QCOMPARE(opened.has_value(), opens);
        if (opens)
            QCOMPARE(*opened, plain);
    }

    void twoSealsOfOneTextDiffer()
    {
        // A fresh nonce each time: equal files never tell that nothing changed, and no nonce is reused.
        QVERIFY(cacheCrypto::seal(m_key, "same", {}) != cacheCrypto::seal(m_key, "same", {}));
        QVERIFY(cacheCrypto::newKey() != cacheCrypto::newKey());
        // A key cut to its first 16 bytes is shorter than keyBytes, and seal throws instead of
        // using it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, cacheCrypto::seal(m_key.left(16), "x", {}));
    }

    void keptSectionsReadBackUnderTheKey()
    {
        const QDateTime at = QDateTime::fromString(QStringLiteral("2026-12-17T14:32:05Z"), Qt::ISODate);
        {
            // The cache lives in an inner scope, so the file is examined only after this object is
            // gone.
            OfflineCache cache(m_key, account);
            QVERIFY(cache.isOpen());
            QVERIFY(cache.keep("dashboard", nlohmann::json{{"balance", "12.50"}}, at));
            QVERIFY(cache.keep("clients", nlohmann::json::array({1, 2}), at.addSecs(60)));
        }
        const QString path = OfflineCache::fileFor(account);
        QVERIFY(QFile::exists(path));
        // Only its owner may read or write it, and no temporary file is left beside it.
        QCOMPARE(QFile::permissions(path),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QCOMPARE(QDir(OfflineCache::directory()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Nothing of it is readable on disk, not even the account's name.
        const QByteArray onDisk = fileBytes(path);
        QVERIFY(!onDisk.contains("12.50") && !onDisk.contains("balance"));
        QVERIFY(!path.contains(QStringLiteral("ann")));

        // A second object reads the file back; nothing of the first one's memory is involved.
        const OfflineCache reopened(m_key, account);
        QVERIFY(reopened.value("dashboard"));
        QCOMPARE(reopened.value("dashboard")->at("balance").get<std::string>(), std::string("12.50"));
        QVERIFY(*reopened.value("clients") == nlohmann::json::array({1, 2}));
        QCOMPARE(reopened.keptAt("dashboard"), at);
        QCOMPARE(reopened.oldest(), at);
        // oldest with a name leaves that section out: without dashboard (at) only clients (at + 60
        // s) remains.
        QCOMPARE(reopened.oldest("dashboard"), at.addSecs(60));
        QVERIFY(!reopened.value("wallet"));
        // Reading a file that opens does not remove it.
        QVERIFY(QFile::exists(path));
    }

    void anUnchangedAnswerIsWrittenOnlyAfterTheInterval_data()
    {
        QTest::addColumn<QString>("second");  // the value kept the second time
        QTest::addColumn<qint64>("afterMs");  // how long after the first
        QTest::addColumn<bool>("rewritten");
        // The rows around the interval bracket its edge: interval - 1 is still skipped, the
        // interval itself is written.
        const qint64 interval = OfflineCache::unchangedWriteIntervalMs;
        QTest::newRow("same value, 15 s on") << "a" << qint64(15000) << false;
        QTest::newRow("same value, just inside the interval") << "a" << interval - 1 << false;
        QTest::newRow("same value, the interval on") << "a" << interval << true;
        QTest::newRow("changed value, 15 s on") << "b" << qint64(15000) << true;
        QTest::newRow("changed value, at once") << "b" << qint64(0) << true;
        // A second time before the first counts as due, so a clock set back never holds a write
        // off.
        QTest::newRow("same value, clock set back") << "a" << qint64(-60000) << true;
    }

    void anUnchangedAnswerIsWrittenOnlyAfterTheInterval()
    {
        QFETCH(QString, second);
        QFETCH(qint64, afterMs);
        QFETCH(bool, rewritten);
        const QDateTime first = QDateTime::fromString(QStringLiteral("2026-12-17T14:32:05Z"), Qt::ISODate);
        const QDateTime then = first.addMSecs(afterMs);
        const QString path = OfflineCache::fileFor(account);
        OfflineCache cache(m_key, account);
        QVERIFY(cache.keep("notifications", nlohmann::json::array({"a"}), first));
        // written is the first write's bytes; the file changes only if the second keep writes
        // again.
        const QByteArray written = fileBytes(path);
        QVERIFY(!written.isEmpty());
        // keep returns true whether it wrote to disk or only updated the session.
        QVERIFY(cache.keep("notifications", nlohmann::json::array({second.toStdString()}), then));
        // The running session has the new value and time either way.
        QVERIFY(*cache.value("notifications") == nlohmann::json::array({second.toStdString()}));
        QCOMPARE(cache.keptAt("notifications"), then);
        QCOMPARE(fileBytes(path) != written, rewritten);
        const OfflineCache reopened(m_key, account);
        // When the write was skipped, the file still carries the first time and value.
        QCOMPARE(reopened.keptAt("notifications"), rewritten ? then : first);
        QVERIFY(*reopened.value("notifications") == nlohmann::json::array({(rewritten ? second : QStringLiteral("a")).toStdString()}));
    }

    void aLaterWriteTakesTheTimesNotWrittenYet()
    {
        const QDateTime first = QDateTime::fromString(QStringLiteral("2026-12-17T14:32:05Z"), Qt::ISODate);
        {
            OfflineCache cache(m_key, account);
            QVERIFY(cache.keep("notifications", nlohmann::json::array({1}), first));
            QVERIFY(cache.keep("notifications", nlohmann::json::array({1}), first.addSecs(15)));
            // Writing wallet writes the whole file, so the notifications time of +15 s that was
            // skipped goes out with it.
            QVERIFY(cache.keep("wallet", nlohmann::json::object({{"balance", "3.00"}}), first.addSecs(20)));
        }
        const OfflineCache reopened(m_key, account);
        QCOMPARE(reopened.keptAt("notifications"), first.addSecs(15));
        QCOMPARE(reopened.keptAt("wallet"), first.addSecs(20));
        // A cache opened from the file writes its first answer, unchanged or not.
        OfflineCache again(m_key, account);
        const QByteArray before = fileBytes(OfflineCache::fileFor(account));
        // again starts from the file, not from the session that skipped the write, so this
        // unchanged value is written at once.
        QVERIFY(again.keep("notifications", nlohmann::json::array({1}), first.addSecs(30)));
        QVERIFY(fileBytes(OfflineCache::fileFor(account)) != before);
    }

    void unreadableFilesAreDeletedAndIgnored_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("one byte altered") << "flip";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("empty") << "empty";
        QTest::newRow("sealed but not ours") << "foreign";
        QTest::newRow("another key") << "key";
        QTest::newRow("another account's file") << "moved";
    }

    void unreadableFilesAreDeletedAndIgnored()
    {
        QFETCH(QString, damage);
        {
            OfflineCache cache(m_key, account);
            QVERIFY(cache.keep("dashboard", nlohmann::json{{"balance", "1.00"}}, QDateTime::currentDateTimeUtc()));
        }
        const QString path = OfflineCache::fileFor(account);
        QByteArray bytes = fileBytes(path);
        QByteArray key = m_key;
        QString opener = account;
        if (damage == u"flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        else if (damage == u"cut")
            bytes.chop(1);
        else if (damage == u"garbage")
            bytes = "not a cache at all";
        else if (damage == u"empty")
            bytes.clear();
        else if (damage == u"foreign")
            bytes = cacheCrypto::seal(m_key, "{\"version\":1,\"sections\":[]}",
                                      QByteArrayLiteral("quorvane offline cache v1\n") + account.toUtf8());
        else if (damage == u"key")
            key = cacheCrypto::newKey();
        else if (damage == u"moved") {
            // Bob's file gets an intact copy of ann's; opened as bob's it must fail and be
            // deleted.
            opener = QStringLiteral("bob@example.com");
            QFile::remove(OfflineCache::fileFor(opener));
            QVERIFY(QFile::copy(path, OfflineCache::fileFor(opener)));
        }
        // For the key and moved rows the bytes are unchanged, so this writes the file back as it
        // was.
        writeBytes(path, bytes);
        const QString opened = OfflineCache::fileFor(opener);
        const OfflineCache cache(key, opener);
        QVERIFY(!cache.value("dashboard"));
        QVERIFY(!cache.oldest().isValid());
        // Only the file the cache was opened on is checked; for moved that is bob's copy.
        QVERIFY(!QFile::exists(opened));
    }

    void aClosedCacheKeepsNothing()
    {
        OfflineCache closed;
        QVERIFY(!closed.isOpen());
        QVERIFY(!closed.keep("dashboard", nlohmann::json::object(), QDateTime::currentDateTimeUtc()));
        // A 16-byte key is too short, so this cache stays closed as well.
        OfflineCache badKey(QByteArray(16, 'k'), account);
        QVERIFY(!badKey.isOpen());
        QVERIFY(!badKey.keep("dashboard", nlohmann::json::object(), QDateTime::currentDateTimeUtc()));
        // Neither closed cache creates a file.
        QVERIFY(!QFile::exists(OfflineCache::fileFor(account)));
    }

    void withoutAUsableCipherLibraryTheCacheIsLeftAlone_data()
    {
        QTest::addColumn<bool>("incomplete"); // false: a file that is no library at all
        QTest::newRow("library lacks the cipher functions") << true;
        QTest::newRow("not a library") << false;
    }

    void withoutAUsableCipherLibraryTheCacheIsLeftAlone()
    {
        QFETCH(bool, incomplete);
        {
            OfflineCache cache(m_key, account);
            QVERIFY(cache.keep("dashboard", nlohmann::json{{"balance", "3.00"}}, QDateTime::currentDateTimeUtc()));
        }
        QTemporaryDir notALibrary;
        QVERIFY(notALibrary.isValid());
        // A text file under the name the loader looks for, so loading it as a library fails.
        writeBytes(notALibrary.filePath(QStringLiteral("libcrypto.so.3")), "not a shared library\n");
        // The loader looks in LD_LIBRARY_PATH before the system's folders:
        // the child finds the stand-in under libcrypto's name.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // systemEnvironment is read after initTestCase set XDG_CACHE_HOME, so the child looks in
        // the same cache folder.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           incomplete ? QStringLiteral(QUORVANE_INCOMPLETE_CRYPTO_DIR) : notALibrary.path());
        // The key reaches the child as base64 in the variable that makes main run the child
        // checks.
        environment.insert(QString::fromLatin1(childKeyVariable), QString::fromLatin1(m_key.toBase64()));
        QProcess child;
        child.setProcessEnvironment(environment);
        // The child is this same binary, started without arguments.
        child.start(QCoreApplication::applicationFilePath(), {});
        // One minute at most; a hung child fails the test instead of blocking the run.
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());
        // Where the library works the file still opens.
        const OfflineCache reopened(m_key, account);
        QVERIFY(reopened.value("dashboard"));
        QCOMPARE(reopened.value("dashboard")->at("balance").get<std::string>(), std::string("3.00"));
    }

    void signingOutDeletesTheFilesAndTheKey()
    {
        BackendHarness h;
        h.signIn(QStringLiteral("t"));
        // The cache key is put into the credential store under keyEntry, where getCacheKey reads
        // it.
        h.credentials.setValue(OfflineCache::keyEntry(), QString::fromLatin1(m_key.toBase64()));
        OfflineCache cache(m_key, account);
        QVERIFY(cache.keep("dashboard", nlohmann::json::object(), QDateTime::currentDateTimeUtc()));
        // A second account's file under another key; logout must remove it too, since the
        // directory has to end empty.
        OfflineCache other(cacheCrypto::newKey(), QStringLiteral("bob@example.com"));
        QVERIFY(other.keep("dashboard", nlohmann::json::object(), QDateTime::currentDateTimeUtc()));
        QCOMPARE(await(h.auth().getCacheKey()), std::optional(QString::fromLatin1(m_key.toBase64())));

        await(h.auth().logout());
        QVERIFY(QDir(OfflineCache::directory()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(h.credentials.value(OfflineCache::keyEntry()), std::nullopt);
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::nullopt);
        // Signing out is local: no request reaches the server.
        QCOMPARE(h.server.requestCount(), 0);
    }

    void aFailingKeyringStillLosesTheFiles()
    {
        BackendHarness h;
        h.signIn(QStringLiteral("t"));
        OfflineCache cache(m_key, account);
        QVERIFY(cache.keep("dashboard", nlohmann::json::object(), QDateTime::currentDateTimeUtc()));
        h.credentials.setFailing(true);
        // Logout reports the keyring failure, yet the cache file is already gone.
        QVERIFY(failureOf(h.auth().logout()));
        QVERIFY(!QFile::exists(OfflineCache::fileFor(account)));
    }
};

// The same binary runs as the test suite or, with the key variable set, as the child that checks
// the cache without a usable cipher library.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An empty or unset variable means the normal test run.
    if (const QByteArray key = qgetenv(childKeyVariable); !key.isEmpty())
        return checkWithoutCipherLibrary(QByteArray::fromBase64(key));
    TestOfflineCache test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_offline_cache.moc"
