/*
 * Checks the version gate's static compare of dotted version strings, and how report() sets
 * minRequiredVersion and updateRequired against the running version taken from an AppInfo.
 * StaticAppInfo supplies a fixed version, so each case controls the running side. The gate learns
 * that version only after control returns to the event loop, so most cases wait with QTRY_* before
 * reporting. Separate cases cover a report that comes before the version is known, and a gate with
 * no AppInfo at all.
 */
#include "platform/app_info.h"
#include "providers/version_gate_provider.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvane;

namespace {

// An AppInfo that returns fixed strings, with only the version chosen per case.
class StaticAppInfo final : public AppInfo
{
public:
    explicit StaticAppInfo(QString version) : m_version(std::move(version)) {}
    QString appName() const override { return QStringLiteral("Quorvane"); }
    QString version() const override { return m_version; }
    QString buildNumber() const override { return QStringLiteral("7"); }
    QString executablePath() const override { return QStringLiteral("/usr/bin/quorvane"); }

private:
    QString m_version;
};

} // namespace

class TestVersionGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("equal") << "1.4.2" << "1.4.2" << 0;
        // A missing part counts as zero, so "1.2" equals "1.2.0".
        QTest::newRow("missing part is zero") << "1.2" << "1.2.0" << 0;
        QTest::newRow("numeric not textual") << "1.10" << "1.9" << 1;
        QTest::newRow("major wins") << "2" << "1.99.99" << 1;
        QTest::newRow("suffix counts as zero") << "1.2.3-beta" << "1.2.0" << 0;
        QTest::newRow("empty is zero") << "" << "0" << 0;
        QTest::newRow("older") << "1.4.2" << "1.4.10" << -1;
        QTest::newRow("fourth part counts") << "1.4.2.1" << "1.4.2" << 1;
        QTest::newRow("spaces trimmed") << " 1 . 5 " << "1.5" << 0;
        // A non-numeric part counts as zero, so "ver2" equals "0".
        QTest::newRow("letters") << "ver2" << "0" << 0;
        QTest::newRow("overflowing part is zero") << "99999999999999999999999" << "0" << 0;
    }

    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = VersionGateNotifier::compare(a, b);
        // Only the sign of compare is checked, in both directions. For "1.10" against "1.9", the
        // second part compares 10 with 9, giving positive, and the reverse must be negative.
        QCOMPARE((result > 0) - (result < 0), sign);
        const int reverse = VersionGateNotifier::compare(b, a);
        QCOMPARE((reverse > 0) - (reverse < 0), -sign);
    }

    void report_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("required");
        QTest::newRow("same") << "1.4.2" << "1.4.2" << false;
        QTest::newRow("newer patch") << "1.4.2" << "1.4.10" << true;
        QTest::newRow("shorter, older") << "1.4.2" << "1.4" << false;
        QTest::newRow("release candidate") << "1.4.2" << "1.5.0-rc1" << true;
    }

    void report()
    {
        QFETCH(QString, running);
        QFETCH(QString, minimum);
        QFETCH(bool, required);
        StaticAppInfo info(running);
        VersionGateNotifier gate(&info);
        // Waits until the gate has read the running version, so report() has something to compare
        // against.
        QTRY_COMPARE(gate.state().currentVersion, running);
        // A minimum above the running version closes the gate. "1.5.0-rc1" counts as 1.5.0, above
        // 1.4.2. The minimum is always stored as given.
        gate.report(minimum);
        QCOMPARE(gate.state().updateRequired, required);
        QCOMPARE(gate.state().minRequiredVersion, minimum);
    }

    void sameAnnouncementPublishesOnceAndALowerOneReopens()
    {
        StaticAppInfo info(QStringLiteral("1.4.2"));
        VersionGateNotifier gate(&info);
        QTRY_VERIFY(!gate.state().currentVersion.isEmpty());
        // The spy starts once the version is known. The repeated "1.5.0" and the empty
        // announcement must add no publication, leaving exactly one.
        QSignalSpy published(&gate, &StateHolder::changed);
        gate.report(QStringLiteral("1.5.0"));
        gate.report(QStringLiteral("1.5.0"));
        gate.report(QString());
        QCOMPARE(published.size(), 1);
        QVERIFY(gate.state().updateRequired);
        // A lower minimum publishes again and sets updateRequired back to false.
        gate.report(QStringLiteral("1.0.0"));
        QCOMPARE(published.size(), 2);
        QVERIFY(!gate.state().updateRequired);
    }

    void announcementBeforeTheVersionIsKnownOnlyRecords()
    {
        StaticAppInfo info(QStringLiteral("1.4.2"));
        VersionGateNotifier gate(&info);
        // Right after construction the version is still empty, so the report below only records
        // the minimum.
        QVERIFY(gate.state().currentVersion.isEmpty()); // read once control is back in the loop
        gate.report(QStringLiteral("2.0.0"));
        QCOMPARE(gate.state().minRequiredVersion, QStringLiteral("2.0.0"));
        QVERIFY(!gate.state().updateRequired);
        QTRY_COMPARE(gate.state().currentVersion, QStringLiteral("1.4.2"));
        QVERIFY(!gate.state().updateRequired); // knowing the version does not close the gate
        gate.report(QStringLiteral("2.0.0"));
        QVERIFY(gate.state().updateRequired); // the next announcement does
    }

    void unknownVersionNeverCloses()
    {
        // With no AppInfo, qWait(0) lets the deferred read run and finds no version. Reports then
        // never require an update, but the latest minimum is still recorded.
        VersionGateNotifier gate(nullptr);
        QTest::qWait(0);
        gate.report(QStringLiteral("9.9.9"));
        gate.report(QStringLiteral("10.0.0"));
        QVERIFY(!gate.state().updateRequired);
        QCOMPARE(gate.state().minRequiredVersion, QStringLiteral("10.0.0"));
    }
};

QTEST_GUILESS_MAIN(TestVersionGate)
#include "tst_version_gate.moc"
