/*
 * Checks SettingsPreferencesStore, a string key-value store kept in a settings file at
 * Quorvane/Quorvane.conf under the generic config location. read() gives std::nullopt for an
 * absent key and the exact stored text otherwise, including an empty string. write() reaches the
 * file at once, and remove() of an absent key does nothing. Values outlive the instance that wrote
 * them, so later instances and later test functions see them; cases that overwrite a key first
 * write their own value.
 */
#include "platform/settings_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace quorvane;

// Runs in a throwaway home, so the store's file starts out missing.
class TestSettingsPreferencesStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void absentKeyReadsAsNothing()
    {
        const SettingsPreferencesStore store;
        QCOMPARE(store.read(QStringLiteral("never_written")), std::nullopt);
    }

    void writeThenReadBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("name") << QStringLiteral("auth_name") << QStringLiteral("Ada Lovelace");
        QTest::newRow("e-mail") << QStringLiteral("auth_email") << QStringLiteral("ada@example.com");
        QTest::newRow("non-ASCII") << QStringLiteral("auth_name") << QStringLiteral("Zoë Ørsted 日本");
        QTest::newRow("empty value") << QStringLiteral("auth_name") << QString();
        // These two rows hold text that a settings file could read back as a number or a list, and
        // read() must still return the same characters.
        QTest::newRow("looks like a number") << QStringLiteral("auth_name") << QStringLiteral("007");
        QTest::newRow("looks like a list") << QStringLiteral("auth_name") << QStringLiteral("a, b, c");
        // A key holding a slash must read back under the same full key.
        QTest::newRow("key with slash") << QStringLiteral("group/key") << QStringLiteral("nested");
    }

    void writeThenReadBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        SettingsPreferencesStore store;
        store.write(key, value);
        QCOMPARE(store.read(key), std::optional<QString>(value));
    }

    void valuesPersistAcrossInstances()
    {
        {
            SettingsPreferencesStore store;
            store.write(QStringLiteral("auth_email"), QStringLiteral("persisted@example.com"));
        }
        const SettingsPreferencesStore later;
        QCOMPARE(later.read(QStringLiteral("auth_email")), std::optional<QString>(QStringLiteral("persisted@example.com")));
    }

    // Written through at once, so nothing is lost if the process dies.
    void aWriteIsOnDiskImmediately()
    {
        SettingsPreferencesStore writer;
        writer.write(QStringLiteral("auth_name"), QStringLiteral("On disk"));
        // The file is read while writer is still alive, so the text must reach disk before the
        // store is destroyed.
        const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + u"/Quorvane/Quorvane.conf";
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QFile conf(file);
        QVERIFY(conf.open(QIODevice::ReadOnly));
        QVERIFY(conf.readAll().contains("On disk"));
    }

    void overwriteReplacesTheValue()
    {
        SettingsPreferencesStore store;
        store.write(QStringLiteral("auth_name"), QStringLiteral("first"));
        store.write(QStringLiteral("auth_name"), QStringLiteral("second"));
        QCOMPARE(store.read(QStringLiteral("auth_name")), std::optional<QString>(QStringLiteral("second")));
    }

    void removeDeletesOnlyThatKeyAndPersists()
    {
        {
            SettingsPreferencesStore store;
            store.write(QStringLiteral("auth_name"), QStringLiteral("gone"));
            store.write(QStringLiteral("auth_email"), QStringLiteral("kept@example.com"));
            store.remove(QStringLiteral("auth_name"));
            // Removing auth_name leaves auth_email, and both results are seen again through a
            // fresh instance below.
            QCOMPARE(store.read(QStringLiteral("auth_name")), std::nullopt);
        }
        const SettingsPreferencesStore later;
        QCOMPARE(later.read(QStringLiteral("auth_name")), std::nullopt);
        QCOMPARE(later.read(QStringLiteral("auth_email")), std::optional<QString>(QStringLiteral("kept@example.com")));
    }

    void removingAnAbsentKeyIsNoError()
    {
        SettingsPreferencesStore store;
        // Removing a key that was never written must not throw.
        store.remove(QStringLiteral("never_written"));
        QCOMPARE(store.read(QStringLiteral("never_written")), std::nullopt);
    }

    void anEmptyValueIsStoredNotAbsent()
    {
        SettingsPreferencesStore store;
        store.write(QStringLiteral("auth_name"), QString());
        // A fresh instance reads from the file, so the empty value must have been saved as
        // present, not dropped.
        const std::optional<QString> back = SettingsPreferencesStore().read(QStringLiteral("auth_name"));
        QVERIFY(back.has_value());
        QVERIFY(back->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSettingsPreferencesStore)
#include "tst_settings_preferences_store.moc"
