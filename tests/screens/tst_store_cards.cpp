// The domain, payment and design cards, the currency picker and the store
// name dialog, driven like a user would.
#include "components/button_base.h"
#include "components/color_swatch.h"
#include "components/dialog.h"
#include "components/status_badge.h"
#include "components/text_field.h"
#include "components/list_tile.h"
#include "components/product_list_model.h"
#include "components/themed_list_view.h"
#include "models/domain_rules.h"
#include "providers/offline_provider.h"
#include "screens/store/currency_list_model.h"
#include "screens/store/design_settings_card.h"
#include "screens/store/domain_settings_card.h"
#include "screens/store/payment_settings_card.h"
#include "services/backend_reachability.h"
#include "store_test_support.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace quorvane;
using namespace quorvane::testing;

// Each private slot runs as one test, and Qt Test calls init before it and cleanup after it. Every
// test therefore drives a fresh fixture, through the real cards, by clicks and keys.
class TestStoreCards : public QObject
{
    Q_OBJECT

private:
    // This holds the current test's fixture. init builds it and cleanup destroys it, so no test
    // reuses another's tab, window or recorded requests.
    std::unique_ptr<StoreTabFixture> f;

    // The fields are a JSON fragment without braces, spliced into the store answer; callers pass
    // things like "\"subdomain\":\"old\"", or an empty array for a bare record. The answer is set
    // before loadStore so that the load meets it.
    StoreTab *loadedTab(const QByteArray &fields)
    {
        f->answerStore(fields);
        f->loadStore();
        StoreTab *tab = f->showTab();
        // The cards below the store card follow the first frame.
        if (!QTest::qWaitFor([tab] { return tab->findChild<DesignSettingsCard *>() != nullptr; }))
            qFatal("the cards below the store card are not built");
        return tab;
    }

    // This finds a named descendant of the given type. A missing name ends the whole run through
    // qFatal rather than failing one test, so a renamed object shows at once instead of as a null
    // dereference further on.
    template <typename T>
    static T *child(QWidget *tab, const char *name)
    {
        T *found = tab->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("missing %s", name);
        return found;
    }

private Q_SLOTS:
    // Qt Test calls init before every test function, including once per data row.
    void init() { f = std::make_unique<StoreTabFixture>(); }
    void cleanup()
    {
        // BackendReachability is reached through instance() everywhere, so one test's offline
        // report would still hold controls in the next test unless it is reset here.
        BackendReachability::reset();
        f.reset();
    }

    // The card sends what the domain rules make of the text and refuses, with
    // the rule, what they refuse (their own test has every case); a blank
    // field sends nothing and says nothing.
    void subdomainChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // "<none>" when nothing is sent
        QTest::addColumn<QString>("message");
        QTest::newRow("trimmed and lower-cased") << " MyShop " << "myshop" << "Subdomain updated";
        // The expected text comes from domain_rules itself, so this row follows the rule's wording
        // whatever it becomes.
        QTest::newRow("refused by the rule") << "my.shop" << "<none>" << domain_rules::subdomainRule();
        QTest::newRow("only spaces") << "   " << "<none>" << "";
    }

    void subdomainChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        // The success answer is registered in every row. In the refused rows, no request is
        // recorded because the card's own check stopped it, not because the server was unready.
        f->answer(QStringLiteral("update_subdomain"), "{\"success\":true,\"data\":{}}");
        // The record's subdomain "old" must already fill the field before anything is typed, which
        // shows that the card reads the loaded record.
        StoreTab *tab = loadedTab("\"subdomain\":\"old\"");
        auto *field = child<TextField>(tab, "subdomainField");
        QCOMPARE(field->text(), QStringLiteral("old"));
        field->setText(typed);
        QTest::mouseClick(child<QWidget>(tab, "saveSubdomain"), Qt::LeftButton);
        // The save answers asynchronously, so this polls until the message matches or the timeout
        // passes.
        QTRY_COMPARE(f->messageText(), message);
        QCOMPARE(f->lastField(QStringLiteral("update_subdomain"), QStringLiteral("subdomain")), sent);
    }

    void subdomainRefusedByTheBackend()
    {
        // The backend refuses with its own message. The card must show that text rather than a
        // message of its own.
        f->answer(QStringLiteral("update_subdomain"), "{\"success\":false,\"data\":{\"message\":\"That subdomain is already taken.\"}}");
        StoreTab *tab = loadedTab("");
        child<TextField>(tab, "subdomainField")->setText(QStringLiteral("taken"));
        QTest::mouseClick(child<QWidget>(tab, "saveSubdomain"), Qt::LeftButton);
        QTRY_COMPARE(f->messageText(), QStringLiteral("That subdomain is already taken."));
        // A refusal is shown in the dark theme's error colour.
        QCOMPARE(f->messageColor(), AppTheme::darkTheme().error);
        // A refused save keeps what was typed, so the user can correct it.
        QCOMPARE(child<TextField>(tab, "subdomainField")->text(), QStringLiteral("taken"));
        // After the refusal the button must be both enabled and no longer busy, or the user could
        // not try again.
        QVERIFY(child<ButtonBase>(tab, "saveSubdomain")->isEnabled() && !child<ButtonBase>(tab, "saveSubdomain")->isBusy());
    }

    void customDomainChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("message");
        // Unlike the subdomain, a custom domain of only spaces is still sent, as an empty
        // custom_domain, and it reads as a removal.
        QTest::newRow("removal") << "  " << "" << "Custom domain removed";
        // The host is sent lower-cased: "Shop.Example.com" goes out as "shop.example.com".
        QTest::newRow("host") << "Shop.Example.com" << "shop.example.com" << "Custom domain set";
        // A value with a scheme is refused by the rule before any request is made.
        QTest::newRow("refused by the rule") << "https://shop.example.com" << "<none>" << domain_rules::customDomainRule();
    }

    void customDomainChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        // The answer has an empty cname_target. The panel check at the end relies on that to show
        // that the DNS panel stays hidden in every row, even after a successful save.
        f->answer(QStringLiteral("update_custom_domain"), "{\"success\":true,\"data\":{\"cname_target\":\"\"}}");
        StoreTab *tab = loadedTab("");
        child<TextField>(tab, "customDomainField")->setText(typed);
        QTest::mouseClick(child<QWidget>(tab, "saveCustomDomain"), Qt::LeftButton);
        QTRY_COMPARE(f->messageText(), message);
        QCOMPARE(f->lastField(QStringLiteral("update_custom_domain"), QStringLiteral("custom_domain")), sent);
        QVERIFY(!child<QWidget>(tab, "dnsPanel")->isVisible());
    }

    // The DNS panel names the domain that was saved, whatever is typed later;
    // its target line copies the target.
    void dnsPanel()
    {
        // A non-empty cname_target is what makes the DNS panel appear in this test.
        f->answer(QStringLiteral("update_custom_domain"), "{\"success\":true,\"data\":{\"cname_target\":\"stores.quorvane.store\"}}");
        StoreTab *tab = loadedTab("\"subdomain\":\"shop\"");
        auto *field = child<TextField>(tab, "customDomainField");
        field->setText(QStringLiteral("shop.mybusiness.com"));
        QTest::mouseClick(child<QWidget>(tab, "saveCustomDomain"), Qt::LeftButton);
        QTRY_VERIFY(child<QWidget>(tab, "dnsPanel")->isVisible());
        // Editing after the save must not move the host label. It still names the saved
        // "shop.mybusiness.com", which gives "Host: shop".
        field->setText(QStringLiteral("other.org"));
        QCOMPARE(child<QLabel>(tab, "dnsHost")->text(), QStringLiteral("Host: shop"));
        QCOMPARE(child<QLabel>(tab, "dnsTarget")->text(), QStringLiteral("Target: stores.quorvane.store"));
        // Clicking the target label puts exactly one entry on the fixture's clipboard and confirms
        // it with a message.
        QTest::mouseClick(child<QLabel>(tab, "dnsTarget"), Qt::LeftButton);
        QCOMPARE(f->clipboard.copies(), QStringList{QStringLiteral("stores.quorvane.store")});
        QCOMPARE(f->messageText(), QStringLiteral("CNAME target copied"));
        // The panel is scrolled into view so that the screenshot shows it.
        tab->scrollArea()->ensureWidgetVisible(child<QWidget>(tab, "dnsPanel"));
        f->screenshot(QStringLiteral("store_dns_panel"));
        // A name with no dot comes back from dnsHost whole.
        QCOMPARE(DomainSettingsCard::dnsHost(QStringLiteral("nodot")), QStringLiteral("nodot"));
    }

    void fieldsFilledFromTheRecord()
    {
        StoreTab *tab = loadedTab("\"subdomain\":\"\",\"store_url\":\"https://Shop.quorvane.store/\",\"custom_domain\":\"mine.com\"");
        QCOMPARE(child<TextField>(tab, "subdomainField")->text(), QStringLiteral("shop"));
        QCOMPARE(child<TextField>(tab, "customDomainField")->text(), QStringLiteral("mine.com"));
    }

    void paymentBadges_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("stripe");
        QTest::addColumn<QString>("manual");
        // Without payment_methods, both badges read as not set up.
        QTest::newRow("missing") << QByteArray("{}") << "Not Connected" << "Not Set Up";
        QTest::newRow("literal true") << QByteArray("{\"payment_methods\":{\"stripe_connected\":true,\"manual_payment\":true}}")
                                      << "Connected" << "Configured";
        // Only a JSON literal true counts. The number 1 and the string "true" both leave the
        // badges unset.
        QTest::newRow("1 and text true do not count")
            << QByteArray("{\"payment_methods\":{\"stripe_connected\":1,\"manual_payment\":\"true\"}}") << "Not Connected" << "Not Set Up";
        QTest::newRow("stripe only") << QByteArray("{\"payment_methods\":{\"stripe_connected\":true}}") << "Connected" << "Not Set Up";
    }

    void paymentBadges()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, stripe);
        QFETCH(QString, manual);
        // The status object becomes the data of a success envelope.
        f->answer(QStringLiteral("get_setup_status"), "{\"success\":true,\"data\":" + status + "}");
        StoreTab *tab = loadedTab("");
        // The badges appear only after the setup status answers, so the test waits for them first.
        QTRY_VERIFY(tab->findChild<StatusBadge *>(QStringLiteral("stripeBadge")));
        QCOMPARE(tab->findChild<StatusBadge *>(QStringLiteral("stripeBadge"))->label(), stripe);
        QCOMPARE(tab->findChild<StatusBadge *>(QStringLiteral("manualBadge"))->label(), manual);
        // The connect and set-up buttons exist exactly when their badge reads unset. They are
        // absent rather than hidden, since the test checks for the object itself.
        QCOMPARE(tab->findChild<QWidget *>(QStringLiteral("connectStripe")) != nullptr, stripe == u"Not Connected");
        QCOMPARE(tab->findChild<QWidget *>(QStringLiteral("setUpManual")) != nullptr, manual == u"Not Set Up");
    }

    void connectStripeOpensTheLink()
    {
        f->answer(QStringLiteral("get_stripe_connect_url"), "{\"success\":true,\"data\":{\"url\":\"https://panel.test/stripe-connect/?k=1\"}}");
        StoreTab *tab = loadedTab("");
        QTRY_VERIFY(tab->findChild<QWidget *>(QStringLiteral("connectStripe")));
        QTest::mouseClick(tab->findChild<QWidget *>(QStringLiteral("connectStripe")), Qt::LeftButton);
        // Exactly one URL goes to the fixture's opener, and it carries the host from the answer.
        QTRY_COMPARE(f->urlOpener.opened().size(), 1);
        QCOMPARE(f->urlOpener.opened().first().host(), QStringLiteral("panel.test"));
    }

    // One colour save at a time: of the clicks during a save only the last is
    // sent, after it; a refusal puts the mark back on the store's colour.
    void swatchesSaveOneAtATime()
    {
        f->answer(QStringLiteral("update_colors"), "{\"success\":true,\"data\":{}}", 300);
        // The record's primary colour is expected to mark the Ocean swatch.
        StoreTab *tab = loadedTab("\"primary_color\":\"#0369A1\"");
        auto *design = child<DesignSettingsCard>(tab, "designSettingsCard");
        QVERIFY(child<ColorSwatch>(tab, "swatch_Ocean")->isMarked());
        // Teal starts a save. Rose and Midnight arrive while that save runs, and Midnight replaces
        // Rose as the pending choice.
        QTest::mouseClick(child<ColorSwatch>(tab, "swatch_Teal"), Qt::LeftButton);
        QTest::mouseClick(child<ColorSwatch>(tab, "swatch_Rose"), Qt::LeftButton);
        QTest::mouseClick(child<ColorSwatch>(tab, "swatch_Midnight"), Qt::LeftButton);
        // The mark moves to the last click at once, before any answer.
        QVERIFY(child<ColorSwatch>(tab, "swatch_Midnight")->isMarked());
        QVERIFY(!child<ColorSwatch>(tab, "swatch_Default")->isMarked());
        QTRY_VERIFY(!design->isSaving());
        // There are two requests, Teal and then Midnight. Rose is never sent.
        QCOMPARE(f->requestsFor(QStringLiteral("update_colors")), 2);
        // The second request carries Midnight's primary and secondary values.
        QCOMPARE(f->lastField(QStringLiteral("update_colors"), QStringLiteral("primary_color")), QStringLiteral("#0f172a"));
        QCOMPARE(f->lastField(QStringLiteral("update_colors"), QStringLiteral("secondary_color")), QStringLiteral("#1e293b"));

        // A refusal now replaces the success answer for the next save.
        f->answer(QStringLiteral("update_colors"), "{\"success\":false,\"data\":{\"message\":\"Colours locked\"}}");
        QTest::mouseClick(child<ColorSwatch>(tab, "swatch_Red"), Qt::LeftButton);
        QTRY_COMPARE(f->messageText(), QStringLiteral("Colours locked"));
        // Marks are checked only after the save ends, since the mark is put back on answer.
        QTRY_VERIFY(!design->isSaving());
        QVERIFY(!child<ColorSwatch>(tab, "swatch_Red")->isMarked());
        // After the refusal, the mark returns to Midnight, the last colour the store accepted.
        QVERIFY(child<ColorSwatch>(tab, "swatch_Midnight")->isMarked());
    }

    void currencyListGroupsAndMarks()
    {
        CurrencyListModel model(QStringLiteral("EUR"));
        // The tester checks the model's consistency as it is used and reports any breach as a Qt
        // Test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // There are 25 currencies plus 4 heading rows.
        QCOMPARE(model.rowCount(), 25 + 4);
        QStringList headings;
        int marked = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row);
            // A heading row is flagged by IsHeadingRole, and its display text is the heading
            // itself.
            if (index.data(CurrencyListModel::IsHeadingRole).toBool())
                headings << index.data().toString();
            marked += index.data(CurrencyListModel::CurrentRole).toBool() ? 1 : 0;
        }
        QCOMPARE(headings, (QStringList{QStringLiteral("POPULAR"), QStringLiteral("AMERICAS"),
                                        QStringLiteral("ASIA / OCEANIA"), QStringLiteral("MIDDLE EAST / AFRICA")}));
        // Exactly one row is marked current.
        QCOMPARE(marked, 1);
        QCOMPARE(model.index(model.rowOf(QStringLiteral("EUR"))).data(CurrencyListModel::CurrentRole).toBool(), true);
        // Row 0 is the POPULAR heading, so the first currency, USD, sits at row 1.
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("USD"));
        QCOMPARE(model.index(model.rowCount() - 1).data().toString(), QStringLiteral("NGN"));
        // A code the list lacks marks no row at all.
        CurrencyListModel unknown(QStringLiteral("XYZ"));
        for (int row = 0; row < unknown.rowCount(); ++row)
            QVERIFY(!unknown.index(row).data(CurrencyListModel::CurrentRole).toBool());
    }

    // Typing "HK" finds Hong Kong; Enter sends its code with "$".
    void currencyPickerSendsCodeAndSymbol()
    {
        StoreTab *tab = loadedTab("\"currency\":\"USD\"");
        // The sheet is looked up on the window, not the tab, because it is not built under the
        // tab.
        QTest::mouseClick(child<ListTile>(tab, "currencyRow"), Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<ThemedListView *>(QStringLiteral("currencyList")));
        auto *list = f->window->findChild<ThemedListView *>(QStringLiteral("currencyList"));
        f->screenshot(QStringLiteral("store_currency_sheet"));
        // Typing "HK" into the list must make the HKD row current.
        QTest::keyClicks(list, QStringLiteral("HK"));
        QCOMPARE(list->currentIndex().data(CurrencyListModel::CodeRole).toString(), QStringLiteral("HKD"));
        // Return chooses the current row. That sends one update_currency with code and symbol,
        // then closes the sheet.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("update_currency")), 1);
        QCOMPARE(f->lastField(QStringLiteral("update_currency"), QStringLiteral("currency_code")), QStringLiteral("HKD"));
        QCOMPARE(f->lastField(QStringLiteral("update_currency"), QStringLiteral("currency_symbol")), QStringLiteral("$"));
        QTRY_VERIFY(!f->window->findChild<ThemedListView *>(QStringLiteral("currencyList")));
    }

    // An empty name keeps the dialog open and sends nothing; a name with
    // spaces around it is sent trimmed and the dialog closes.
    void storeNameDialog()
    {
        // The dialog opens with the record's portal_name already filled in.
        StoreTab *tab = loadedTab("\"portal_name\":\"Old Shop\"");
        QTest::mouseClick(child<ListTile>(tab, "storeNameRow"), Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));
        auto *field = f->window->findChild<TextField *>(QStringLiteral("storeNameField"));
        QCOMPARE(field->text(), QStringLiteral("Old Shop"));
        field->setText(QStringLiteral("   "));
        QTest::mouseClick(f->window->findChild<QWidget *>(QStringLiteral("storeNameSave")), Qt::LeftButton);
        // This is checked straight after the click, with no polling: a blank name leaves the
        // dialog open and sends nothing.
        QVERIFY(f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));
        QCOMPARE(f->requestsFor(QStringLiteral("update_store_name")), 0);
        field->setText(QStringLiteral("  New Shop "));
        // Return in the field saves just as the Save button does.
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("update_store_name")), 1);
        // The name is trimmed before sending: "  New Shop " goes out as "New Shop".
        QCOMPARE(f->lastField(QStringLiteral("update_store_name"), QStringLiteral("portal_name")), QStringLiteral("New Shop"));
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));

        // Escape closes it without sending.
        QTest::mouseClick(child<ListTile>(tab, "storeNameRow"), Qt::LeftButton);
        // Reopening builds a dialog that is again found by name.
        QTRY_VERIFY(f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));
        QTest::keyClick(f->window->findChild<TextField *>(QStringLiteral("storeNameField"))->lineEdit(), Qt::Key_Escape);
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));
        // The count is still the one save from before, so Escape sent nothing.
        QCOMPARE(f->requestsFor(QStringLiteral("update_store_name")), 1);
    }

    // While the backend is out of reach the product switches and the Save of
    // a store name dialog opened before are held with the reason: a click,
    // Space or Enter sends nothing. Once it answers again they send.
    void productsAndStoreNameAreHeldOffline()
    {
        // One product, "web", starts inactive, so a successful toggle would be visible in the
        // model.
        f->answer(QStringLiteral("get_products"),
                  R"({"success":true,"data":{"products":[{"key":"web","name":"Web Hosting","is_active":false}]}})");
        StoreTab *tab = loadedTab("\"portal_name\":\"Old Shop\"");
        auto *list = child<ThemedListView>(tab, "productList");
        QTRY_VERIFY(list->isVisible());
        QTest::mouseClick(child<ListTile>(tab, "storeNameRow"), Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));
        auto *field = f->window->findChild<TextField *>(QStringLiteral("storeNameField"));
        auto *save = f->window->findChild<QWidget *>(QStringLiteral("storeNameSave"));
        field->setText(QStringLiteral("New Shop"));
        const QString reason = OfflineNotifier::offlineReason();
        // All requests of every kind are counted, so the comparison below catches a stray send to
        // any endpoint.
        const qsizetype sentBefore = f->server.requests().size();

        // Reporting the backend as unreachable must disable the product list and the Save of the
        // already open dialog. Each gets the reason in its tooltip and as its accessible
        // description.
        BackendReachability::instance().report(false);
        // The cast gives both elements the same type, which the braced list needs in order to
        // deduce QWidget*.
        for (QWidget *control : {static_cast<QWidget *>(list), save}) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
            QVERIFY(control->toolTip().contains(reason));
            QCOMPARE(control->accessibleDescription(), reason);
        }
        // This is the centre of the first product row, reused for the click after reconnecting.
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        // The row is made current so that Space and Return act on it.
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Return);
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        // Pending events are handled before counting, so a send queued by any of the clicks or
        // keys would already be recorded.
        QCoreApplication::processEvents();
        QCOMPARE(f->server.requests().size(), sentBefore);
        // The product stays inactive, so the held toggle did not change the model locally either.
        QVERIFY(!list->model()->index(0, 0).data(ProductListModel::ActiveRole).toBool());
        QVERIFY(f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));

        // Reporting the backend as reachable again re-enables both controls at once, with no
        // polling, and clears the description.
        BackendReachability::instance().report(true);
        QVERIFY(list->isEnabled());
        QVERIFY(save->isEnabled());
        QCOMPARE(list->accessibleDescription(), QString());
        // The same Return that was held before now sends the name and closes the dialog.
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("update_store_name")), 1);
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("storeNameDialog")));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        // The click on the row that was held before now sends one toggle_product.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("toggle_product")), 1);
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestStoreCards)
#include "tst_store_cards.moc"
