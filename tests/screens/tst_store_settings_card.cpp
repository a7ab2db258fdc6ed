// The store tab and its store settings card, driven like a user would.
#include "components/slider.h"
#include "components/status_badge.h"
#include "components/themed_list_view.h"
#include "components/toggle_switch.h"
#include "components/pull_to_refresh.h"
#include "providers/store_scroll_provider.h"
#include "components/product_list_model.h"
#include "screens/store/store_link.h"
#include "screens/store/store_settings_card.h"
#include "store_test_support.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The x of a margin on the slider's track (12 px of padding at each end).
int xFor(const Slider *slider, double margin)
{
    // The margin range 20 to 200 spans 180 units, mapped onto the track width minus 12 px of
    // padding at each end; the cast truncates, so for a 224 px slider a margin of 65 gives ratio
    // 45 / 180 = 0.25 and x = 12 + 50 = 62.
    const double ratio = (margin - 20) / 180;
    return 12 + static_cast<int>(ratio * (slider->width() - 24));
}

// Combines the computed x with a fixed y, so every press, move and release in the tests lands on
// the track row whatever the slider's height.
QPoint trackPoint(const Slider *slider, double margin)
{
    // The middle of the track area, the slider's lowest 40 units.
    return {xFor(slider, margin), slider->height() - 20};
}

} // namespace

// QtTest runs each private slot in turn, and init and cleanup wrap every one of them, so each test
// starts from a fresh fixture with no earlier answers, requests or messages.
class TestStoreSettingsCard : public QObject
{
    Q_OBJECT

private:
    // Owned here and replaced for each test, so answers queued by one test never reach the next.
    std::unique_ptr<StoreTabFixture> f;

    // The order matters: the store answer must be queued before loadStore asks for it, and the tab
    // is shown only after that. A missing card aborts the whole run with qFatal rather than
    // failing one test, since every caller dereferences children of the card.
    StoreTab *loadedTab(const QByteArray &fields)
    {
        f->answerStore(fields);
        f->loadStore();
        StoreTab *tab = f->showTab();
        if (!tab->findChild<StoreSettingsCard *>())
            qFatal("the store card is not shown");
        return tab;
    }

    // findChild returns null if no child has this name. marginText dereferences the label
    // directly, so it may be called only once the card is built.
    static Slider *slider(QWidget *tab) { return tab->findChild<Slider *>(QStringLiteral("marginSlider")); }
    static QString marginText(QWidget *tab) { return tab->findChild<QLabel *>(QStringLiteral("marginText"))->text(); }

private Q_SLOTS:
    void init() { f = std::make_unique<StoreTabFixture>(); }
    void cleanup() { f.reset(); }

    // Each fields string is a fragment of the store record handed to loadedTab. Row two shows that
    // a manual payment method hides the badge but still leaves the switch disabled. Row three
    // shows that a numeric 1 counts as connected. Row four shows that an open storefront keeps the
    // switch enabled even with nothing connected.
    void paymentBadgeAndStoreStatus_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("switchEnabled");
        QTest::newRow("nothing connected, closed")
            << QByteArray(R"("stripe_connected":false,"manual_payment_connected":false,"storefront_active":false)") << true << false;
        QTest::newRow("manual only, closed: still needs Stripe")
            << QByteArray(R"("manual_payment_connected":true,"storefront_active":false)") << false << false;
        QTest::newRow("stripe connected") << QByteArray(R"("stripe_connected":1)") << false << true;
        QTest::newRow("open without payments") << QByteArray(R"("storefront_active":true)") << true << true;
    }

    // The hint and the switch are exclusive: the hint is visible exactly when the switch is
    // disabled, and both label texts stay fixed across all rows.
    void paymentBadgeAndStoreStatus()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, badge);
        QFETCH(bool, switchEnabled);
        StoreTab *tab = loadedTab(fields);
        QTRY_VERIFY(tab->isVisible());
        // Waits for the badge to exist before the next line dereferences it.
        QTRY_VERIFY(tab->findChild<StatusBadge *>(QStringLiteral("paymentRequiredBadge")));
        auto *required = tab->findChild<StatusBadge *>(QStringLiteral("paymentRequiredBadge"));
        QCOMPARE(required->isVisible(), badge);
        QCOMPARE(required->label(), QStringLiteral("At least 1 required"));
        QCOMPARE(tab->findChild<ToggleSwitch *>(QStringLiteral("storefrontSwitch"))->isEnabled(), switchEnabled);
        auto *hint = tab->findChild<QLabel *>(QStringLiteral("storefrontHint"));
        QCOMPARE(hint->isVisible(), !switchEnabled);
        QCOMPARE(hint->text(), QStringLiteral("Requires Stripe connected & balance ≥ $20"));
    }

    // No record after a failed load: four grey panels, no badge, and a pull
    // (here F5) tries again.
    void unavailableWithoutRecord()
    {
        // A failed dashboard answer leaves the provider with no record at all, which is the state
        // this test needs.
        f->answer(QStringLiteral("dashboard"), R"({"success":false,"data":{"message":"Down"}})");
        f->loadStore();
        StoreTab *tab = f->showTab();
        QTRY_VERIFY(tab->isVisible());
        const QList<QLabel *> panels = tab->findChildren<QLabel *>(QStringLiteral("storeUnavailable"));
        // Exactly four placeholders replace the card's sections, all with the same text.
        QCOMPARE(panels.size(), 4);
        for (QLabel *panel : panels)
            QCOMPARE(panel->text(), QStringLiteral("Store settings unavailable. Pull to refresh."));
        // The badge still exists, because it is dereferenced here, but it is hidden when no record
        // is present.
        QVERIFY(!tab->findChild<StatusBadge *>(QStringLiteral("paymentRequiredBadge"))->isVisible());
        QVERIFY(!tab->findChild<StoreSettingsCard *>());

        // The success answer is queued before the retry, so the refresh triggered next receives
        // it.
        f->answerStore(R"("portal_name":"Back")");
        // The test requires refresh() to report true even though the tab was showing only the
        // unavailable panels.
        QVERIFY(tab->pullToRefresh()->refresh());
        QTRY_VERIFY(tab->findChild<StoreSettingsCard *>());
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("storeName"))->text(), QStringLiteral("Back"));
        // Once the record arrives, every placeholder is removed, not just hidden.
        QVERIFY(tab->findChildren<QLabel *>(QStringLiteral("storeUnavailable")).isEmpty());
        f->screenshot(QStringLiteral("store_tab_unavailable_then_loaded"));
    }

    void loadingShowsOnlyTheIndicator()
    {
        // The load is started directly and its handle kept, so the tab is shown while the request
        // is still pending and the test can await it afterwards.
        f->answer(QStringLiteral("dashboard"), StoreTabFixture::store(""), 400);
        auto loading = Registry::instance().read(storeSettingsProvider).load();
        StoreTab *tab = f->showTab();
        QVERIFY(tab->findChild<QWidget *>(QStringLiteral("storeLoading")));
        // No pull-to-refresh exists while loading, so the indicator is the only content.
        QVERIFY(!tab->pullToRefresh());
        // Awaiting the load first lets the following QTRY wait only for the widgets to be rebuilt.
        testing::await(std::move(loading));
        QTRY_VERIFY(tab->findChild<StoreSettingsCard *>());
    }

    // Out-of-range margins are clamped to 20 and 200, while 37 is kept as is, so a stored value is
    // not snapped to a slider step on load.
    void sliderStartValues_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("start");
        QTest::newRow("between two steps") << 37 << 37;
        QTest::newRow("above the range") << 250 << 200;
        QTest::newRow("below the range") << 10 << 20;
    }

    void sliderStartValues()
    {
        QFETCH(int, margin);
        QFETCH(int, start);
        StoreTab *tab = loadedTab(QByteArray(R"("profit_margin":)") + QByteArray::number(margin));
        // realValue is a double, so it is rounded before being compared with the integer column.
        QCOMPARE(std::lround(slider(tab)->realValue()), start);
        QCOMPARE(marginText(tab), QString::number(start) + QLatin1Char('%'));
        // Clamping a stored value for display must not be sent back to the store.
        QCOMPARE(f->requestsFor(QStringLiteral("update_profit_margin")), 0);
    }

    // Dragging sends nothing until the release, which sends the end value once.
    void releaseSendsOnce()
    {
        // The success answer for the update is queued in advance, so the release commits without
        // an error message.
        StoreTab *tab = loadedTab(R"("profit_margin":50)");
        f->answer(QStringLiteral("update_profit_margin"), R"({"success":true,"data":{}})");
        Slider *s = slider(tab);
        // Waits for layout; while the slider is still narrow, the truncating pixel mapping in xFor
        // cannot separate nearby margins.
        QTRY_VERIFY(s->width() > 100);
        QTest::mousePress(s, Qt::LeftButton, {}, trackPoint(s, 50));
        // Passes through 120 and ends near 64; none of these intermediate positions may cause a
        // request.
        for (int margin : {55, 80, 120, 64})
            QTest::mouseMove(s, trackPoint(s, margin));
        // The last move aimed at 64 reads as 65, so the dragged value is shown in steps of five.
        QCOMPARE(marginText(tab), QStringLiteral("65%"));
        QCOMPARE(f->requestsFor(QStringLiteral("update_profit_margin")), 0);
        // The release point is the one that decides the committed value, sent as the string "65".
        QTest::mouseRelease(s, Qt::LeftButton, {}, trackPoint(s, 65));
        QTRY_COMPARE(f->requestsFor(QStringLiteral("update_profit_margin")), 1);
        QCOMPARE(f->lastField(QStringLiteral("update_profit_margin"), QStringLiteral("profit_margin")), QStringLiteral("65"));
    }

    // The slider sits right under "Profit Margin": no empty band between the
    // row and the track; while dragged, the value floats over the row.
    void sliderSitsUnderItsRow()
    {
        StoreTab *tab = loadedTab(R"("profit_margin":50)");
        Slider *s = slider(tab);
        QTRY_VERIFY(s->width() > 100);
        QWidget *row = nullptr;
        // Finds the row through its caption's parent widget; if several labels match, the last one
        // wins.
        for (QLabel *label : tab->findChildren<QLabel *>()) {
            if (label->text() == u"Profit Margin")
                row = label->parentWidget();
        }
        QVERIFY(row);
        QWidget *card = s->parentWidget();
        // Both edges are mapped into the card's coordinates so the gap is measured independently
        // of any nesting between row and slider.
        const int rowBottom = row->mapTo(card, QPoint(0, row->height())).y();
        const int sliderTop = s->mapTo(card, QPoint(0, 0)).y();
        QVERIFY2(sliderTop - rowBottom < 12, qPrintable(QString::number(sliderTop - rowBottom)));
        // The slider may be no taller than the 40 px track area, which leaves no empty band above
        // the track.
        QVERIFY2(s->height() <= 40, qPrintable(QString::number(s->height())));
        // The value bubble exists only while dragging; at rest floatingBubble returns null.
        QVERIFY(!s->floatingBubble());
        f->screenshot(QStringLiteral("store_margin_slider"));

        QTest::mousePress(s, Qt::LeftButton, {}, trackPoint(s, 50));
        QTest::mouseMove(s, trackPoint(s, 70));
        QWidget *bubble = s->floatingBubble();
        QVERIFY(bubble);
        QVERIFY(bubble->isVisible());
        // Above the track, over the row, around the thumb.
        const QRect onCard(bubble->mapTo(card, QPoint(0, 0)), bubble->size());
        QVERIFY(onCard.bottom() < s->mapTo(card, trackPoint(s, 70)).y());
        QVERIFY(qAbs(onCard.center().x() - s->mapTo(card, trackPoint(s, 70)).x()) <= 2);
        f->screenshot(QStringLiteral("store_margin_slider_dragged"));
        QTest::mouseRelease(s, Qt::LeftButton, {}, trackPoint(s, 70));
        // Releasing deletes the bubble rather than hiding it, since the pointer becomes null.
        QVERIFY(!s->floatingBubble());
    }

    // Dragged down to 20 while the store still says 50: a redraw (here a
    // refresh answering 50) does not throw the slider back to 50.
    void dragToTwentyStaysAtTwenty()
    {
        // Margin 20 is the lower end of the range, so the press-and-move takes the thumb to x =
        // 12, the track's left padding edge.
        StoreTab *tab = loadedTab(R"("profit_margin":50)");
        f->answer(QStringLiteral("update_profit_margin"), R"({"success":true,"data":{}})");
        Slider *s = slider(tab);
        QTRY_VERIFY(s->width() > 100);
        QTest::mousePress(s, Qt::LeftButton, {}, trackPoint(s, 50));
        QTest::mouseMove(s, trackPoint(s, 20));
        // The refresh is awaited while the button is still held, so the record's 50 arrives
        // mid-drag and must not move the thumb.
        testing::await(Registry::instance().read(storeSettingsProvider).refresh());
        QCOMPARE(s->realValue(), 20.0);
        QTest::mouseRelease(s, Qt::LeftButton, {}, trackPoint(s, 20));
        QTRY_COMPARE(f->requestsFor(QStringLiteral("update_profit_margin")), 1);
        QCOMPARE(f->lastField(QStringLiteral("update_profit_margin"), QStringLiteral("profit_margin")), QStringLiteral("20"));
        // After the commit, the label keeps the dragged value rather than the 50 the refresh
        // answered.
        QCOMPARE(marginText(tab), QStringLiteral("20%"));
    }

    // The keyboard commits each step; a refusal puts the slider back and says why.
    void keyboardCommitsAndRefusalRestores()
    {
        // The slider needs focus for the key clicks to reach it; no layout wait is needed because
        // no pixel positions are used.
        StoreTab *tab = loadedTab(R"("profit_margin":50)");
        Slider *s = slider(tab);
        s->setFocus();
        f->answer(QStringLiteral("update_profit_margin"), R"({"success":true,"data":{}})");
        // One arrow step moves 50 to 55 and commits at once, with no release involved.
        QTest::keyClick(s, Qt::Key_Right);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("update_profit_margin")), 1);
        QCOMPARE(f->lastField(QStringLiteral("update_profit_margin"), QStringLiteral("profit_margin")), QStringLiteral("55"));
        // Two dashboard requests are the initial load plus the reload that follows the accepted
        // change.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("dashboard")), 2);

        // The next step, 55 to 60, is refused, and the slider is expected to follow the reloaded
        // record rather than the refused value.
        f->answer(QStringLiteral("update_profit_margin"), R"({"success":false,"data":{"message":"Margin locked"}})");
        QTest::keyClick(s, Qt::Key_Right);
        QTRY_COMPARE(f->messageText(), QStringLiteral("Margin locked"));
        // The refusal is shown in the dark theme's error colour.
        QCOMPARE(f->messageColor(), AppTheme::darkTheme().error);
        // The store still has 50 (the fresh record answered 50).
        QCOMPARE(s->realValue(), 50.0);
        QCOMPARE(marginText(tab), QStringLiteral("50%"));
        QCOMPARE(Registry::instance().read(storeSettingsProvider).state().settings->profitMargin(), qint64(50));
    }

    // The card lists the products as the product record reads them (its own
    // test has the rules): in the order received, offered or not.
    void productsShowAsTheRecordReadsThem()
    {
        // The first product uses product_key with a null product_name and a string "1"; the second
        // uses key and name with a numeric 0. The list shows the key when there is no name, and
        // both forms of is_active are read.
        f->answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[
            {"product_key":"hosting","product_name":null,"is_active":"1"},{"key":"mail","name":"Email","is_active":0}]}})");
        StoreTab *tab = loadedTab("");
        auto *list = tab->findChild<ThemedListView *>(QStringLiteral("productList"));
        QTRY_VERIFY(list->isVisible());
        // Inactive products are listed too, in the order received.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("hosting"));
        QVERIFY(list->model()->index(0, 0).data(ProductListModel::ActiveRole).toBool());
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("Email"));
        QVERIFY(!list->model()->index(1, 0).data(ProductListModel::ActiveRole).toBool());
    }

    // A switch waits for its answer (a second click meanwhile does nothing);
    // a refusal switches it back and says why.
    void productSwitchWaitsAndReverts()
    {
        f->answer(QStringLiteral("get_products"),
                  R"({"success":true,"data":{"products":[{"key":"web","name":"Web Hosting","is_active":true},{"key":"mail","name":"Email","is_active":false}]}})");
        // The refusal is given a delay argument, so the two clicks below happen while the toggle
        // request is still open.
        f->answer(QStringLiteral("toggle_product"), R"({"success":false,"data":{"message":"Not available"}})", 300);
        StoreTab *tab = loadedTab("");
        auto *list = tab->findChild<ThemedListView *>(QStringLiteral("productList"));
        QTRY_VERIFY(list->isVisible());
        // The tester watches the model's change notifications for the rest of the test and reports
        // inconsistencies as QtTest failures, so the toggle and its revert are checked too.
        QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Web Hosting"));
        const QModelIndex mail = list->model()->index(1, 0);
        // Clicks go to the viewport at the centre of the row's rectangle; clicking a row toggles
        // its product.
        const QPoint centre = list->visualRect(mail).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        // The row shows the new state at once, flagged as pending until the answer comes.
        QVERIFY(mail.data(ProductListModel::ActiveRole).toBool());
        QVERIFY(mail.data(ProductListModel::PendingRole).toBool());
        // The second click lands while the row is still pending and must send nothing; the request
        // count below stays at 1.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(f->messageText(), QStringLiteral("Not available"));
        QCOMPARE(f->requestsFor(QStringLiteral("toggle_product")), 1);
        QCOMPARE(f->lastField(QStringLiteral("toggle_product"), QStringLiteral("product_key")), QStringLiteral("mail"));
        // The request carries the requested state as "1" for the product that was off.
        QCOMPARE(f->lastField(QStringLiteral("toggle_product"), QStringLiteral("is_active")), QStringLiteral("1"));
        QVERIFY(!mail.data(ProductListModel::ActiveRole).toBool());
        // The refusal restores the previous state and clears the pending flag.
        QVERIFY(!mail.data(ProductListModel::PendingRole).toBool());
    }

    void noProducts()
    {
        // A failed products answer shows the empty-list label and no message, unlike the refusals
        // in other tests.
        f->answer(QStringLiteral("get_products"), R"({"success":false,"data":{"message":"x"}})");
        StoreTab *tab = loadedTab("");
        QTRY_VERIFY(tab->findChild<QLabel *>(QStringLiteral("noProducts"))->isVisible());
        QVERIFY(f->messageText().isEmpty());
    }

    // The link shows the address without scheme; a click opens it with its
    // scheme, holding the button copies it instead.
    void storeLinkOpensAndCopies()
    {
        // The address has both a scheme and a trailing slash; the shown text drops both.
        StoreTab *tab = loadedTab("\"store_url\":\"https://shop.quorvane.store/\"");
        auto *link = tab->findChild<StoreLink *>(QStringLiteral("storeLink"));
        QTRY_VERIFY(link->isVisible());
        QCOMPARE(link->text(), QStringLiteral("shop.quorvane.store"));
        // A plain click opens the full address, scheme included.
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(f->urlOpener.opened(), (QList<QUrl>{QUrl(QStringLiteral("https://shop.quorvane.store/"))}));
        QTest::mousePress(link, Qt::LeftButton);
        // The copy is awaited while the button is still held, so it happens during the hold,
        // before any release.
        QTRY_COMPARE(f->clipboard.copies(), QStringList{QStringLiteral("https://shop.quorvane.store/")});
        QTest::mouseRelease(link, Qt::LeftButton);
        // The release after a hold must not open the address a second time.
        QCOMPARE(f->urlOpener.opened().size(), 1);
        QCOMPARE(f->messageText(), QStringLiteral("Store URL copied to clipboard"));
        QVERIFY(tab->findChild<QWidget *>(QStringLiteral("previewStore"))->isVisible());
    }

    void noAddress()
    {
        // With no store_url in the record, the not-configured label replaces the link; the link
        // and the preview button still exist but are hidden.
        StoreTab *tab = loadedTab(R"("portal_name":"Shop")");
        QTRY_VERIFY(tab->findChild<QLabel *>(QStringLiteral("storeUrlNotConfigured"))->isVisible());
        QVERIFY(!tab->findChild<StoreLink *>(QStringLiteral("storeLink"))->isVisible());
        QVERIFY(!tab->findChild<QWidget *>(QStringLiteral("previewStore"))->isVisible());
    }

    // Only http and https addresses with a host are opened.
    void panelAddressesAreChecked_data()
    {
        // Each row is a panel address returned by the backend; only the first has an http(s)
        // scheme and a host.
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QByteArray("https://panel.test/wp-admin/?x=1") << true;
        QTest::newRow("script") << QByteArray("javascript:alert(1)") << false;
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << false;
        QTest::newRow("no host") << QByteArray("https:///path") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void panelAddressesAreChecked()
    {
        QFETCH(QByteArray, url);
        QFETCH(bool, opened);
        // The address is spliced into the JSON without escaping; this works because none of the
        // rows contain quotes or backslashes.
        f->answer(QStringLiteral("get_autologin_url"), "{\"success\":true,\"data\":{\"url\":\"" + url + "\"}}");
        StoreTab *tab = loadedTab("");
        auto *button = tab->findChild<QAbstractButton *>(QStringLiteral("fullStoreSettings"));
        QTRY_VERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("get_autologin_url")), 1);
        // The request asks for the branding section.
        QCOMPARE(f->lastField(QStringLiteral("get_autologin_url"), QStringLiteral("section")), QStringLiteral("branding"));
        // Waiting for the button to be enabled lets the answer be handled first; for rows
        // expecting 0, the QTRY below passes at once, so this wait is what gives the check its
        // meaning.
        QTRY_VERIFY(button->isEnabled());
        QTRY_COMPARE(f->urlOpener.opened().size(), opened ? 1 : 0);
    }

    // The store-status switch is pessimistic: it shows the record until the
    // backend answers, the card is covered meanwhile, and a refusal is said.
    void storefrontSwitchWaitsForTheBackend()
    {
        // Stripe is connected, so the switch is enabled and the click sends a request.
        StoreTab *tab = loadedTab(R"("stripe_connected":true,"storefront_active":false)");
        f->answer(QStringLiteral("toggle_storefront"), R"({"success":false,"data":{"message":"Balance too low"}})", 300);
        auto *toggle = tab->findChild<ToggleSwitch *>(QStringLiteral("storefrontSwitch"));
        QTRY_VERIFY(toggle->isVisible());
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Right after the click, the switch still shows the record's off state and a busy cover
        // hides the card.
        QVERIFY(!toggle->isChecked());
        QVERIFY(tab->findChild<QWidget *>(QStringLiteral("storeCardBusy"))->isVisible());
        f->screenshot(QStringLiteral("store_tab_saving"));
        QTRY_COMPARE(f->messageText(), QStringLiteral("Balance too low"));
        QVERIFY(!tab->findChild<QWidget *>(QStringLiteral("storeCardBusy"))->isVisible());
        QVERIFY(!toggle->isChecked());
        // The request asked to turn the store on, sent as "1", even though the switch never showed
        // it on.
        QCOMPARE(f->lastField(QStringLiteral("toggle_storefront"), QStringLiteral("enabled")), QStringLiteral("1"));
    }

    // Products arriving after the scroll push the payments header down: it is
    // brought back to its place.
    void paymentsHeaderStaysInPlaceWhileTheCardsGrow()
    {
        // Six products make the cards grow enough to move the header. Holding the reply keeps the
        // server from answering until releaseHeld.
        ScriptedReply products = ScriptedReply::json(R"({"success":true,"data":{"products":[
            {"key":"a","name":"A","is_active":true},{"key":"b","name":"B","is_active":true},
            {"key":"c","name":"C","is_active":true},{"key":"d","name":"D","is_active":true},
            {"key":"e","name":"E","is_active":true},{"key":"f","name":"F","is_active":true}]}})");
        products.held = true;
        f->byAction.insert(QStringLiteral("get_products"), products);
        f->answerStore("\"store_url\":\"https://shop.quorvane.store/\",\"profit_margin\":35");
        f->loadStore();
        // The scroll target is set before the tab is shown, so the tab acts on it on its first
        // layout.
        Registry::instance().read(storeScrollTargetProvider).set(QStringLiteral("payments"));
        StoreTab *tab = f->showTab();
        QScrollArea *scroll = tab->scrollArea();
        // Returns the distance in pixels between the header's top in the viewport and the
        // scrollAlignment fraction of the viewport height.
        const auto offset = [&] {
            return std::abs(tab->paymentHeader()->mapTo(scroll->viewport(), QPoint()).y()
                            - std::lround(StoreTab::scrollAlignment * scroll->viewport()->height()));
        };
        // The first scroll must happen while the products are still held, so the growth below
        // comes after the scroll.
        QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->value() > 0 && offset() <= 2, 10000);
        const int contentHeight = scroll->widget()->height();
        QTRY_COMPARE(f->server.heldCount(), 1);
        // Index 0 is the only held reply, the products list.
        f->server.releaseHeld(0);
        QTRY_VERIFY(scroll->widget()->height() > contentHeight);
        // After the content grows, the header must return to within 2 px of its place.
        QTRY_VERIFY_WITH_TIMEOUT(offset() <= 2, 10000);
    }

    // The checklist's request: the payments header comes to the top, once.
    void scrollsToPayments_data()
    {
        // Only "payments" has a target to scroll to; any other value is dropped.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("payments") << "payments" << true;
        QTest::newRow("anything else") << "design" << false;
    }

    void scrollsToPayments()
    {
        QFETCH(QString, target);
        QFETCH(bool, scrolls);
        f->answerStore("\"store_url\":\"https://shop.quorvane.store/\",\"profit_margin\":35");
        f->loadStore();
        Registry::instance().read(storeScrollTargetProvider).set(target);
        StoreTab *tab = f->showTab();
        // The target is cleared as soon as the tab is shown, for both rows, so it acts at most
        // once.
        QVERIFY(Registry::instance().read(storeScrollTargetProvider).value().isEmpty());
        QScrollBar *bar = tab->scrollArea()->verticalScrollBar();
        if (scrolls) {
            QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 10000);
            QWidget *header = tab->paymentHeader();
            // The header must settle within 2 px of 5% of the viewport's height from its top.
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(header->mapTo(tab->scrollArea()->viewport(), QPoint()).y()
                                              - std::lround(0.05 * tab->scrollArea()->viewport()->height()))
                                         <= 2,
                                     10000);
            f->screenshot(QStringLiteral("store_tab_payments"));
        } else {
            // The request is gone at once; nothing is left to scroll later.
            QCOMPARE(bar->value(), 0);
            f->screenshot(QStringLiteral("store_tab_top"));
        }
    }

    // While the settings still load there is no header: the request is
    // dropped after its tries, and does not act when the record arrives.
    void scrollRequestWhileLoadingIsDropped()
    {
        // The dashboard answer is given a delay argument so the tab is still loading when it is
        // shown.
        f->answer(QStringLiteral("dashboard"), StoreTabFixture::store(R"("profit_margin":35)"), 1500);
        auto loading = Registry::instance().read(storeSettingsProvider).load();
        Registry::instance().read(storeScrollTargetProvider).set(QStringLiteral("payments"));
        StoreTab *tab = f->showTab();
        // The request is already consumed even though no header exists yet.
        QVERIFY(Registry::instance().read(storeScrollTargetProvider).value().isEmpty());
        testing::await(std::move(loading));
        // The scroll area exists only once the record has loaded, so it is waited for before its
        // bar is read.
        QTRY_VERIFY(tab->scrollArea());
        QCOMPARE(tab->scrollArea()->verticalScrollBar()->value(), 0);
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestStoreSettingsCard)
#include "tst_store_settings_card.moc"
