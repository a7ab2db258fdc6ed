// The setup wizard's holder and the products holder it shares with the store
// card: where the wizard starts, what each operation sends or refuses to
// send, and the product switches' pending and refused states. The pages that
// drive them are tested in tests/screens/tst_setup_wizard.cpp.
#include "providers/products_provider.h"
#include "providers/setup_wizard_provider.h"
#include "fakes/process_lifetime.h"
#include "support/test_helpers.h"

#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

const QByteArray accepted = R"({"success":true,"data":{}})";

QByteArray refusal(const char *message)
{
    return QByteArray(R"({"success":false,"data":{"message":")") + message + "\"}}";
}

SetupStatus setup(const char *json)
{
    return SetupStatus::fromJson(nlohmann::json::parse(json));
}

QString field(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<absent>");
}

QByteArray productList()
{
    return R"({"success":true,"data":{"products":[{"key":"vps","is_active":true},{"key":"ssl","is_active":false},)"
           R"({"key":"dns","is_active":false}]}})";
}

} // namespace

class TestSetupWizardHolder : public QObject
{
    Q_OBJECT

private:
    BackendHarness *h = nullptr;

    // A wizard whose product list has been read (answered with `products`).
    std::unique_ptr<SetupWizardNotifier> wizard(const char *status, const QByteArray &products = accepted)
    {
        h->server.enqueueJson(products);
        auto holder = std::make_unique<SetupWizardNotifier>(h->api(), setup(status));
        const ProductsNotifier &list = holder->products();
        if (!QTest::qWaitFor([&list] { return list.state().status == LoadingStatus::loaded
                                           || list.state().status == LoadingStatus::error; }))
            qWarning("the product list was not read");
        h->server.clearRequests();
        return holder;
    }

private Q_SLOTS:
    void init()
    {
        h = &forProcessLifetime<BackendHarness>();
        h->signIn();
    }

    // The welcome page unless a step is done, then the first step not done
    // (the setup status's own test has which steps count as done); the fields
    // from the store's values, the defaults where they are missing or of
    // another kind.
    void startingState_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("welcome");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<double>("margin");
        QTest::newRow("nothing") << QByteArray("{}") << true << 0 << "" << "#111827" << "#1e293b" << 20.0;
        QTest::newRow("values of another kind")
            << QByteArray(R"({"store_settings":{"portal_name":5,"primary_color":[7],"secondary_color":1,"profit_margin":"80"}})")
            << true << 0 << "" << "#111827" << "#1e293b" << 20.0;
        QTest::newRow("resumed with the store's values")
            << QByteArray("{\"steps\":{\"store_name\":true,\"color_scheme\":true},\"store_settings\":{\"portal_name\":\"Shop\","
                          "\"primary_color\":\"#0369a1\",\"secondary_color\":\"#075985\",\"profit_margin\":250}}")
            << false << 2 << "Shop" << "#0369a1" << "#075985" << 200.0;
    }

    void startingState()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, welcome);
        QFETCH(int, step);
        QFETCH(QString, name);
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(double, margin);
        const SetupWizardState state = SetupWizardNotifier::startingState(setup(status.constData()));
        QCOMPARE(state.showWelcome, welcome);
        QCOMPARE(state.stepIndex, step);
        QCOMPARE(state.name, name);
        QCOMPARE(state.selectedPrimary, primary);
        QCOMPARE(state.selectedSecondary, secondary);
        QCOMPARE(state.margin, margin);
        QVERIFY(!state.busy);
    }

    // A save runs only from its own step and not while another runs; a
    // refusal stays on the step and hands back why.
    void savesRunFromTheirStepOnly()
    {
        auto holder = wizard(R"({"steps":{"store_name":true}})");
        QCOMPARE(holder->state().stepIndex, SetupWizardNotifier::designStep);
        QVERIFY(!testing::await(holder->saveBrand()));
        QVERIFY(!testing::await(holder->saveMargin()));
        QCOMPARE(h->server.requestCount(), qsizetype(0));

        ScriptedReply slow = ScriptedReply::json(refusal("Colours refused"));
        slow.held = true;
        h->server.enqueue(slow);
        auto saving = holder->saveColors();
        QVERIFY(holder->state().busy);
        QVERIFY(!testing::await(holder->saveColors()));
        holder->back();
        QCOMPARE(holder->state().stepIndex, SetupWizardNotifier::designStep);
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        h->server.releaseHeld(0);
        QCOMPARE(testing::await(std::move(saving)).value_or(QString()), QStringLiteral("Colours refused"));
        QVERIFY(!holder->state().busy);
        QCOMPARE(holder->state().stepIndex, SetupWizardNotifier::designStep);
        QCOMPARE(h->server.requestCount(), qsizetype(1));
    }

    void marginStaysWithinItsRange()
    {
        auto holder = wizard(R"({"steps":{"store_name":true,"color_scheme":true,"products_selected":true}})");
        holder->setMargin(500);
        QCOMPARE(holder->state().margin, SetupWizardNotifier::maximumMargin);
        holder->setMargin(3);
        QCOMPARE(holder->state().margin, SetupWizardNotifier::minimumMargin);
        holder->setMargin(62.5);
        h->server.enqueueJson(accepted);
        QVERIFY(!testing::await(holder->saveMargin()));
        QCOMPARE(field(h->server.lastRequest(), QStringLiteral("profit_margin")), QStringLiteral("63"));
        QCOMPARE(holder->state().stepIndex, SetupWizardNotifier::launchStep);
    }

    // A logo the backend would refuse is refused before anything is sent;
    // while one uploads, another is not started.
    void logoUploads()
    {
        auto holder = wizard(R"({"steps":{"store_name":true}})");
        QTemporaryDir dir;
        const QString bitmap = dir.filePath(QStringLiteral("logo.bmp"));
        QVERIFY(QFile(bitmap).open(QIODevice::WriteOnly));
        QVERIFY(testing::await(holder->uploadLogo(bitmap)));
        QCOMPARE(h->server.requestCount(), qsizetype(0));
        QVERIFY(holder->state().chosenFileName.isEmpty());

        const QString png = dir.filePath(QStringLiteral("logo.png"));
        QFile file(png);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
        file.close();
        ScriptedReply stored = ScriptedReply::json(R"({"success":true,"data":{"url":"https:\/\/cdn.test/logo.png"}})");
        stored.held = true;
        h->server.enqueue(stored);
        auto uploading = holder->uploadLogo(png);
        QVERIFY(holder->state().uploadingLogo);
        QCOMPARE(holder->state().chosenFileName, QStringLiteral("logo.png"));
        QVERIFY(!testing::await(holder->uploadLogo(png)));
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        h->server.releaseHeld(0);
        QVERIFY(!testing::await(std::move(uploading)));
        QVERIFY(!holder->state().uploadingLogo);
        QCOMPARE(holder->state().logoUrl, QStringLiteral("https://cdn.test/logo.png"));
        QCOMPARE(h->server.requestCount(), qsizetype(1));
    }

    // Only from the launch step, once: a second press while the first runs
    // does nothing; a refused completion still ends the wizard.
    void finishesOnce()
    {
        auto holder = wizard(R"({"steps":{"store_name":true}})");
        QVERIFY(!testing::await(holder->finish()));
        QCOMPARE(h->server.requestCount(), qsizetype(0));

        auto launch = wizard(R"({"steps":{"store_name":true,"color_scheme":true,"products_selected":true}})");
        h->server.enqueueJson(accepted);
        QVERIFY(!testing::await(launch->saveMargin()));
        QCOMPARE(launch->state().stepIndex, SetupWizardNotifier::launchStep);
        h->server.enqueueJson(refusal("Not yet"));
        auto first = launch->finish();
        QVERIFY(launch->state().finishing);
        QVERIFY(!testing::await(launch->finish()));
        QVERIFY(testing::await(std::move(first)));
        QCOMPARE(field(h->server.lastRequest(), QStringLiteral("action")), QStringLiteral("quorvane_mobile_complete_onboarding"));
        QCOMPARE(h->server.requestCount(), qsizetype(2));
    }

    // A wizard closed while a save runs: the save ends without touching it.
    void deletedWhileSaving()
    {
        auto holder = wizard(R"({"steps":{"store_name":true}})");
        ScriptedReply slow = ScriptedReply::json(accepted);
        slow.delayMs = 200;
        h->server.enqueue(slow);
        auto saving = holder->saveColors();
        holder.reset();
        QVERIFY(!testing::await(std::move(saving)));
    }

    // A switch shows at once and is pending until answered; a second switch
    // of it meanwhile is ignored; a refusal puts the other value back.
    void productSwitchWaitsAndReverts()
    {
        auto holder = wizard("{}", productList());
        ProductsNotifier &products = holder->products();
        QCOMPARE(products.state().products.size(), 3);
        ScriptedReply refused = ScriptedReply::json(refusal("Not available"));
        refused.held = true;
        h->server.enqueue(refused);
        auto switching = products.setActive(QStringLiteral("ssl"), true);
        QVERIFY(products.state().products.at(1).active);
        QVERIFY(products.state().pending.contains(QStringLiteral("ssl")));
        QVERIFY(!testing::await(products.setActive(QStringLiteral("ssl"), false)));
        QVERIFY(!testing::await(products.setAllActive(true)));
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        h->server.releaseHeld(0);
        QCOMPARE(testing::await(std::move(switching)).value_or(QString()), QStringLiteral("Not available"));
        QVERIFY(!products.state().products.at(1).active);
        QVERIFY(products.state().pending.isEmpty());
        QCOMPARE(h->server.requestCount(), qsizetype(1));
        QVERIFY(!testing::await(products.setActive(QStringLiteral("unknown"), true)));
        QCOMPARE(h->server.requestCount(), qsizetype(1));
    }

    // "Select All" sends one request per product, also for those that already
    // had the value, and hands back a failure among them.
    void selectAllSendsEveryProduct()
    {
        auto holder = wizard("{}", productList());
        ProductsNotifier &products = holder->products();
        h->server.setResponder([](const RecordedRequest &request) {
            return ScriptedReply::json(field(request, QStringLiteral("product_key")) == u"dns" ? refusal("No DNS") : accepted);
        });
        QCOMPARE(testing::await(products.setAllActive(true)).value_or(QString()), QStringLiteral("No DNS"));
        h->server.setResponder({});
        QCOMPARE(h->server.requestCount(), qsizetype(3));
        QStringList sent;
        for (const RecordedRequest &request : h->server.requests())
            sent << field(request, QStringLiteral("product_key")) + u'=' + field(request, QStringLiteral("is_active"));
        QCOMPARE(sent, (QStringList{QStringLiteral("vps=1"), QStringLiteral("ssl=1"), QStringLiteral("dns=1")}));
        QVERIFY(products.state().products.at(0).active);
        QVERIFY(products.state().products.at(1).active);
        QVERIFY(!products.state().products.at(2).active);
        QVERIFY(products.state().pending.isEmpty());
    }

    void failedProductReadShowsNone()
    {
        auto holder = wizard("{}", refusal("No products"));
        const ProductsState &state = holder->products().state();
        QCOMPARE(state.status, LoadingStatus::error);
        QVERIFY(state.products.isEmpty());
        QVERIFY(!testing::await(holder->products().setAllActive(true)));
        QCOMPARE(h->server.requestCount(), qsizetype(0));
    }
};

QTEST_GUILESS_MAIN(TestSetupWizardHolder)
#include "tst_setup_wizard_holder.moc"
