/*
 * Checks the Linux launch-at-login switch against real files in an autostart folder under
 * XDG_CONFIG_HOME. Each test plants, reads or deletes quorvane.desktop directly and compares the
 * file with what XdgAutostartLaunchAtLogin reports. setup() must come before enable() or disable()
 * for either to act. enable() writes a [Desktop Entry] group and disable() deletes the file.
 * isEnabled() is judged from the file alone, so a fresh instance sees what an earlier one wrote.
 * init() deletes the entry before every test, so no test depends on another's leftovers.
 */
#include "platform/linux/xdg_autostart_launch_at_login.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace quorvane;

namespace {

QString autostartFile()
{
    // The expected path is built from the environment, so it does not come from the code under
    // test. With XDG_CONFIG_HOME=/tmp/x it gives /tmp/x/autostart/quorvane.desktop.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart/quorvane.desktop";
}

QString readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty string, so a later startsWith or entryValue
    // check fails instead of the test crashing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are created first, so an entry can be planted after a test has removed the
    // autostart folder. mkpath's result is not checked; a failure shows up in the open check
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY in a void helper only returns from the helper, so the calling test goes on with the
    // failure already recorded.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The value of a key in the [Desktop Entry] group, as written.
QString entryValue(const QString &text, const QString &key)
{
    // inMain says whether the current line lies in the [Desktop Entry] group. Every header line
    // resets it, so a key under [Desktop Action x] is never returned.
    bool inMain = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Lines are matched exactly as written, with no trimming. "Exec = x" would not match the
        // key Exec, and the first match in the group wins.
        if (line.startsWith(QLatin1Char('[')))
            inMain = line == u"[Desktop Entry]";
        else if (inMain && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    // This sentinel equals no value the tests expect from a real key, so a test can assert that a
    // key is absent, as with Hidden after enable().
    return QStringLiteral("(missing)");
}

} // namespace

// Runs with XDG_CONFIG_HOME pointing at a throwaway folder.
class TestXdgAutostartLaunchAtLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Without XDG_CONFIG_HOME, autostartFile() would give /autostart/quorvane.desktop at the
        // filesystem root, so the test refuses to run.
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        QFile::remove(autostartFile());
    }

    void entryLivesInTheAutostartFolder()
    {
        // entryPath() is static, so the path is fixed without an instance or a call to setup().
        QCOMPARE(XdgAutostartLaunchAtLogin::entryPath(), autostartFile());
    }

    void enableWritesTheEntry()
    {
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/opt/quorvane/bin/quorvane"));
        QVERIFY(!launch.isEnabled());
        // setup() only records the name and path; it must not create the file.
        QVERIFY2(!QFile::exists(autostartFile()), "setup() must not switch launch at login on");

        QVERIFY(launch.enable());
        QVERIFY(launch.isEnabled());
        const QString text = readAll(autostartFile());
        QVERIFY(text.startsWith(u"[Desktop Entry]\n"));
        QCOMPARE(entryValue(text, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(entryValue(text, QStringLiteral("Name")), QStringLiteral("Quorvane"));
        // Name is the first argument to setup(), and Exec is the path wrapped in double quotes
        // even when it has nothing to escape.
        QCOMPARE(entryValue(text, QStringLiteral("Exec")), QStringLiteral("\"/opt/quorvane/bin/quorvane\""));
        QCOMPARE(entryValue(text, QStringLiteral("Hidden")), QStringLiteral("(missing)"));
    }

    void enableTwiceKeepsOneEntry()
    {
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        QVERIFY(launch.enable());
        QVERIFY(launch.enable());
        QVERIFY(launch.isEnabled());
        // The second enable() rewrites the file instead of appending to it, so the group header
        // appears exactly once.
        QCOMPARE(readAll(autostartFile()).count(u"[Desktop Entry]"), 1);
    }

    void disableRemovesTheEntry()
    {
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        QVERIFY(launch.enable());
        QVERIFY(launch.disable());
        // disable() deletes the file rather than marking the entry Hidden.
        QVERIFY(!QFile::exists(autostartFile()));
        QVERIFY(!launch.isEnabled());
        // Already off: still a success.
        QVERIFY(launch.disable());
    }

    void changesNeedSetupFirst()
    {
        XdgAutostartLaunchAtLogin launch;
        // Without setup(), both calls fail and neither touches the file: enable() writes nothing,
        // and disable() leaves a planted entry in place.
        QVERIFY(!launch.enable());
        QVERIFY(!QFile::exists(autostartFile()));
        writeFile(autostartFile(), "[Desktop Entry]\nType=Application\nExec=/usr/bin/quorvane\n");
        QVERIFY(!launch.disable());
        QVERIFY(QFile::exists(autostartFile()));
    }

    void setupRefusesMissingDetails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("no path") << QStringLiteral("Quorvane") << QString();
        QTest::newRow("no name") << QString() << QStringLiteral("/usr/bin/quorvane");
    }

    void setupRefusesMissingDetails()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        XdgAutostartLaunchAtLogin launch;
        // An empty name or an empty path makes setup() throw. The instance is then still not set
        // up, so enable() fails.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, launch.setup(name, path));
        QVERIFY(!launch.enable());
    }

    // The state is the file's, so another instance (a later run) sees it.
    void stateIsSharedThroughTheFile()
    {
        XdgAutostartLaunchAtLogin first;
        first.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        QVERIFY(first.enable());
        // second is const and never set up; its isEnabled() can only be reading the file that
        // first wrote.
        const XdgAutostartLaunchAtLogin second;
        QVERIFY(second.isEnabled());
    }

    // Exec= quoting by the Desktop Entry rules: inside the quotes ", `, $ and a backslash
    // take a backslash, then every backslash is doubled as in any string
    // value; % is doubled so it is not read as a field code.
    void execQuotesThePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        // Every path is quoted, even one with nothing to escape.
        QTest::newRow("plain") << QStringLiteral("/usr/bin/quorvane") << QStringLiteral("\"/usr/bin/quorvane\"");
        QTest::newRow("spaces") << QStringLiteral("/home/ada/My Apps/Quorvane/quorvane")
                                << QStringLiteral("\"/home/ada/My Apps/Quorvane/quorvane\"");
        // Worked example: a"b becomes a\"b by the quoting rule, then doubling the backslash gives
        // a\\"b in the file. The C++ literal escapes each of those characters again.
        QTest::newRow("double quote") << QStringLiteral("/opt/a\"b/quorvane") << QStringLiteral("\"/opt/a\\\\\"b/quorvane\"");
        QTest::newRow("dollar and backtick")
            << QStringLiteral("/opt/$x`y`/quorvane") << QStringLiteral("\"/opt/\\\\$x\\\\`y\\\\`/quorvane\"");
        // A single backslash becomes two after quoting and four after doubling, which is the eight
        // escaped backslashes in the literal.
        QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/quorvane") << QStringLiteral("\"/opt/a\\\\\\\\b/quorvane\"");
        // % is the only character doubled without a backslash: 100% becomes 100%%.
        QTest::newRow("percent") << QStringLiteral("/opt/100%/quorvane") << QStringLiteral("\"/opt/100%%/quorvane\"");
    }

    void execQuotesThePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), path);
        QVERIFY(launch.enable());
        // entryValue returns the raw line, so the comparison sees the escapes exactly as they sit
        // in the file.
        QCOMPARE(entryValue(readAll(autostartFile()), QStringLiteral("Exec")), exec);
    }

    void hiddenEntriesCountAsDisabled_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("enabled");
        // A file with neither Hidden nor the GNOME key counts as enabled, and Hidden=false counts
        // the same.
        QTest::newRow("plain entry") << QByteArray("[Desktop Entry]\nType=Application\nExec=/usr/bin/quorvane\n") << true;
        QTest::newRow("Hidden=true") << QByteArray("[Desktop Entry]\nExec=/usr/bin/quorvane\nHidden=true\n") << false;
        QTest::newRow("Hidden=false") << QByteArray("[Desktop Entry]\nExec=/usr/bin/quorvane\nHidden=false\n") << true;
        // isEnabled() tolerates whitespace around =, unlike entryValue in this test.
        QTest::newRow("spaces around =") << QByteArray("[Desktop Entry]\nHidden = true\n") << false;
        // X-GNOME-Autostart-enabled=false switches the entry off just as Hidden=true does, while
        // =true leaves it on.
        QTest::newRow("GNOME switch off")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/quorvane\nX-GNOME-Autostart-enabled=false\n") << false;
        QTest::newRow("GNOME switch on")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/quorvane\nX-GNOME-Autostart-enabled=true\n") << true;
        // Only keys in the [Desktop Entry] group count, so Hidden=true under an action group is
        // ignored.
        QTest::newRow("Hidden in another group")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/quorvane\n[Desktop Action x]\nHidden=true\n") << true;
    }

    void hiddenEntriesCountAsDisabled()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, enabled);
        writeFile(autostartFile(), content);
        // A const instance without setup() shows that isEnabled() needs no setup and reads only
        // the planted file.
        const XdgAutostartLaunchAtLogin launch;
        QCOMPARE(launch.isEnabled(), enabled);
    }

    // Switching on over an entry the user hid makes it start again.
    void enableReplacesAHiddenEntry()
    {
        writeFile(autostartFile(), "[Desktop Entry]\nExec=/old/quorvane\nHidden=true\n");
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        QVERIFY(!launch.isEnabled());
        // enable() overwrites the hidden file with a fresh entry: Hidden=true and the old Exec are
        // gone, and the new path is quoted.
        QVERIFY(launch.enable());
        QVERIFY(launch.isEnabled());
        QCOMPARE(entryValue(readAll(autostartFile()), QStringLiteral("Exec")), QStringLiteral("\"/usr/bin/quorvane\""));
    }

    void enableCreatesTheAutostartFolder()
    {
        // The whole autostart folder is removed, so enable() has to create it.
        QDir(QFileInfo(autostartFile()).absolutePath()).removeRecursively();
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        QVERIFY(launch.enable());
        QVERIFY(QFile::exists(autostartFile()));
    }

    void enableReportsAFolderItCannotWrite()
    {
        const QString folder = QFileInfo(autostartFile()).absolutePath();
        QDir(folder).removeRecursively();
        // A file where the folder should be.
        writeFile(folder, "not a folder");
        XdgAutostartLaunchAtLogin launch;
        launch.setup(QStringLiteral("Quorvane"), QStringLiteral("/usr/bin/quorvane"));
        // With a plain file where the folder should be, enable() reports false and isEnabled()
        // stays false.
        QVERIFY(!launch.enable());
        QVERIFY(!launch.isEnabled());
        // The planted file is deleted, because init() only removes the entry path and later tests
        // could otherwise not create the folder.
        QFile::remove(folder);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestXdgAutostartLaunchAtLogin)
#include "tst_xdg_autostart_launch_at_login.moc"
