/*
 * Checks how SetupStatus and Account read backend JSON. Only the literal JSON true or false counts
 * as a flag, numeric fields accept only numbers, and sections of the wrong JSON type fall back to
 * defaults. The same objects then give derived values: the step to resume setup at, the clamped
 * starting margin, the device label and the auto top-up summary. The Account with* methods return
 * patched copies.
 */
#include "models/account.h"
#include "models/setup_status.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvane;

namespace {

nlohmann::json parse(const QByteArray &text)
{
    // nlohmann's parse throws on malformed text; every string given here is valid JSON.
    return nlohmann::json::parse(text.toStdString());
}

} // namespace

class TestSetupAndAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Onboarding opens only when onboarding_complete is the literal false. An absent key, 0 and
    // the text "false" all leave it closed.
    void onboardingOpensOnlyForLiteralFalse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("needsOnboarding");
        QTest::newRow("false") << QByteArray(R"({"onboarding_complete":false})") << true;
        QTest::newRow("true") << QByteArray(R"({"onboarding_complete":true})") << false;
        QTest::newRow("0") << QByteArray(R"({"onboarding_complete":0})") << false;
        QTest::newRow("text false") << QByteArray(R"({"onboarding_complete":"false"})") << false;
        QTest::newRow("absent") << QByteArray(R"({})") << false;
    }

    void onboardingOpensOnlyForLiteralFalse()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, needsOnboarding);
        QCOMPARE(SetupStatus::fromJson(parse(data)).needsOnboarding(), needsOnboarding);
    }

    void resumeStep_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("anyDone");
        QTest::addColumn<int>("firstNotDone");
        // A result of 0 means both "nothing done" and "all done", so anyDone is what tells them
        // apart.
        QTest::newRow("no steps") << QByteArray(R"({})") << false << 0;
        QTest::newRow("steps not an object") << QByteArray(R"({"steps":[true]})") << false << 0;
        QTest::newRow("brand done") << QByteArray(R"({"steps":{"store_name":true}})") << true << 1;
        // The first step not done is 1 (color_scheme) even though a later step is done.
        QTest::newRow("gap") << QByteArray(R"({"steps":{"store_name":true,"color_scheme":false,"products_selected":true}})") << true << 1;
        QTest::newRow("all done") << QByteArray(R"({"steps":{"store_name":true,"color_scheme":true,"products_selected":true,"profit_margin_set":true}})") << true << 0;
        // 1 and "true" are not literal true, so no step counts as done.
        QTest::newRow("1 and text true are not done") << QByteArray(R"({"steps":{"store_name":1,"color_scheme":"true"}})") << false << 0;
        // The first three steps are done, so step 3 (profit_margin_set) is next.
        QTest::newRow("three done") << QByteArray(R"({"steps":{"store_name":true,"color_scheme":true,"products_selected":true}})") << true << 3;
    }

    void resumeStep()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, anyDone);
        QFETCH(int, firstNotDone);
        const SetupStatus status = SetupStatus::fromJson(parse(data));
        QCOMPARE(status.anyStepDone(), anyDone);
        QCOMPARE(status.firstStepNotDone(), firstNotDone);
    }

    void storeValues_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<double>("startingMargin");
        // The margin is clamped to the range 20 to 200, and 20 is used when it is missing or not a
        // number.
        QTest::newRow("250 clamps to 200") << QByteArray(R"({"store_settings":{"profit_margin":250}})") << 200.0;
        QTest::newRow("5 clamps to 20") << QByteArray(R"({"store_settings":{"profit_margin":5}})") << 20.0;
        QTest::newRow("missing is 20") << QByteArray(R"({"store_settings":{}})") << 20.0;
        QTest::newRow("real kept") << QByteArray(R"({"store_settings":{"profit_margin":37.5}})") << 37.5;
        // The text "80" is not read as a number.
        QTest::newRow("text is not a number") << QByteArray(R"({"store_settings":{"profit_margin":"80"}})") << 20.0;
        QTest::newRow("store settings not an object") << QByteArray(R"({"store_settings":"x"})") << 20.0;
    }

    void storeValues()
    {
        QFETCH(QByteArray, data);
        QFETCH(double, startingMargin);
        QCOMPARE(SetupStatus::fromJson(parse(data)).startingMargin(), startingMargin);
    }

    void storeTextsAndPayments()
    {
        // Both storefront_subdomain and subdomain are present, and the expected "shop" comes from
        // storefront_subdomain.
        const SetupStatus status = SetupStatus::fromJson(parse(R"({"store_settings":{"portal_name":"Shop","storefront_subdomain":"shop","subdomain":"ignored","portal_logo":5,"primary_color":"#0369a1"},)"
                                                              R"("payment_methods":{"stripe_connected":true,"manual_payment":1}})"));
        QCOMPARE(status.portalName(), std::optional(QStringLiteral("Shop")));
        QCOMPARE(status.storefrontSubdomain(), std::optional(QStringLiteral("shop")));
        QCOMPARE(status.primaryColor(), std::optional(QStringLiteral("#0369a1")));
        QCOMPARE(status.secondaryColor(), std::nullopt);
        QCOMPARE(status.portalLogo(), std::nullopt); // a non-text value counts as absent
        QVERIFY(status.stripeConnected());
        // 1 is not the literal true, so manual payment reads as off.
        QVERIFY(!status.manualPayment()); // only the literal true
    }

    void accountReads_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("twoFactor");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<bool>("push");
        QTest::addColumn<QString>("autoTopup");
        // An empty object gives an empty name, two-factor off, "1 device", push on and auto top-up
        // "Off".
        QTest::newRow("empty") << QByteArray(R"({})") << QString() << false << QStringLiteral("1 device") << true << QStringLiteral("Off");
        // two_factor_enabled set to 1 is not literal true, so it stays off; a numeric count of 2
        // gives the plural label.
        QTest::newRow("two-factor 1 is off") << QByteArray(R"({"security":{"two_factor_enabled":1,"active_devices":2}})")
                                             << QString() << false << QStringLiteral("2 devices") << true << QStringLiteral("Off");
        QTest::newRow("device count as text") << QByteArray(R"({"security":{"two_factor_enabled":true,"active_devices":"1"}})")
                                              << QString() << true << QStringLiteral("1 devices") << true << QStringLiteral("Off");
        // Push is off only when push_enabled is the literal false; 0 in the next row leaves it on.
        QTest::newRow("push off only for false") << QByteArray(R"({"notifications":{"push_enabled":false}})")
                                                 << QString() << false << QStringLiteral("1 device") << false << QStringLiteral("Off");
        QTest::newRow("push 0 stays on") << QByteArray(R"({"notifications":{"push_enabled":0}})")
                                         << QString() << false << QStringLiteral("1 device") << true << QStringLiteral("Off");
        // Read dollar amounts are formatted with two decimals.
        QTest::newRow("auto top-up") << QByteArray(R"({"user":{"name":"Ann"},"auto_topup":{"enabled":true,"topup_amount":25,"minimum_balance":10}})")
                                     << QStringLiteral("Ann") << false << QStringLiteral("1 device") << true
                                     << QStringLiteral("Add $25.00 when balance drops below $10.00");
        // When enabled without amounts, the summary uses the defaults written without cents.
        QTest::newRow("auto top-up defaults") << QByteArray(R"({"auto_topup":{"enabled":true}})")
                                              << QString() << false << QStringLiteral("1 device") << true
                                              << QStringLiteral("Add $100 when balance drops below $50");
        QTest::newRow("auto top-up disabled") << QByteArray(R"({"auto_topup":{"enabled":false,"topup_amount":25}})")
                                              << QString() << false << QStringLiteral("1 device") << true << QStringLiteral("Off");
        // -0.0 is shown as $0.00, and 12.125 rounds half away from zero to $12.13.
        QTest::newRow("negative zero and half cents") << QByteArray(R"({"auto_topup":{"enabled":true,"topup_amount":-0.0,"minimum_balance":12.125}})")
                                                      << QString() << false << QStringLiteral("1 device") << true
                                                      << QStringLiteral("Add $0.00 when balance drops below $12.13");
        // The minus sign comes after the dollar sign, and there is no grouping.
        QTest::newRow("large and negative") << QByteArray(R"({"auto_topup":{"enabled":true,"topup_amount":1234567.5,"minimum_balance":-3.5}})")
                                            << QString() << false << QStringLiteral("1 device") << true
                                            << QStringLiteral("Add $1234567.50 when balance drops below $-3.50");
        // user, security and auto_topup of the wrong JSON type are ignored, so every field keeps
        // its default.
        QTest::newRow("parts of another kind") << QByteArray(R"({"user":"Ann","security":[1],"auto_topup":true})")
                                               << QString() << false << QStringLiteral("1 device") << true << QStringLiteral("Off");
        QTest::newRow("name of another kind") << QByteArray(R"({"user":{"name":5}})")
                                              << QString() << false << QStringLiteral("1 device") << true << QStringLiteral("Off");
    }

    void accountReads()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        QFETCH(bool, twoFactor);
        QFETCH(QString, devices);
        QFETCH(bool, push);
        QFETCH(QString, autoTopup);
        const Account account = Account::fromJson(parse(data));
        QCOMPARE(account.name(), name);
        QCOMPARE(account.twoFactorEnabled(), twoFactor);
        QCOMPARE(account.activeDevicesLabel(), devices);
        QCOMPARE(account.pushEnabled(), push);
        QCOMPARE(account.autoTopupSummary(), autoTopup);
    }

    void accountPatchesKeepTheRest()
    {
        const Account account = Account::fromJson(parse(R"({"user":{"name":"Ann"},"security":{"active_devices":3}})"));
        // Each with* call returns a copy with one field changed, so the chain keeps the fields it
        // does not touch, such as name and device count.
        const Account patched = account.withTwoFactorEnabled(true).withPushEnabled(false).withAutoTopup(
            AutoTopupSetting::fromJson(parse(R"({"enabled":true,"topup_amount":100,"minimum_balance":50})")));
        QVERIFY(patched.twoFactorEnabled());
        QVERIFY(!patched.pushEnabled());
        QCOMPARE(patched.activeDevicesLabel(), QStringLiteral("3 devices"));
        QCOMPARE(patched.name(), QStringLiteral("Ann"));
        QCOMPARE(patched.autoTopupSummary(), QStringLiteral("Add $100.00 when balance drops below $50.00"));
        QVERIFY(!account.twoFactorEnabled()); // the original is unchanged
    }
};

QTEST_GUILESS_MAIN(TestSetupAndAccount)
#include "tst_setup_and_account.moc"
