// The store tab against the in-process sandbox: the margin slider, the name
// dialog, the currency sheet and the sub-domain field each change what the
// next dashboard answer says, and the dashboard checklist's payment step
// opens the store tab scrolled to its Payments section.
#include "components/bottom_nav_bar.h"
#include "components/bottom_nav_item.h"
#include "components/message_bar.h"
#include "components/slider.h"
#include "components/text_button.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "providers/store_settings_provider.h"
#include "providers/tab_index_provider.h"
#include "screens/dashboard/checklist_row.h"
#include "screens/dashboard/dashboard_tab.h"
#include "screens/store/store_settings_card.h"
#include "screens/store/store_tab.h"
#include "support/end_to_end_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

class TestStoreEndToEnd : public QObject
{
    Q_OBJECT

private:
    EndToEndFixture m_e2e;

    static const StoreSettingsState &held() { return Registry::instance().read(storeSettingsProvider).state(); }

    // The store as the next dashboard answer describes it.
    StoreSettings onBackend() const { return await(m_e2e.api().getStoreSettings()); }

    // The same answer as it comes over the wire, for what the record does not keep.
    nlohmann::json rawStoreSettings()
    {
        const QString token = *m_e2e.credentials->value(SessionStorage::tokenKey());
        return m_e2e.client().post(QStringLiteral("dashboard"), {}, token).data()["store_settings"];
    }

    static StoreTab *openStoreTab(HomeScreen *home)
    {
        QTest::mouseClick(home->tabBar()->item(homeTabCount - 1), Qt::LeftButton);
        StoreTab *tab = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            tab = qobject_cast<StoreTab *>(home->currentTab());
            return tab && tab->findChild<QWidget *>(QStringLiteral("storeSettingsCard"))
                && tab->findChild<QWidget *>(QStringLiteral("designSettingsCard"));
        }, 20000);
        return shown ? tab : nullptr;
    }

    // Where the tab's scroll should end for its payment section: the header
    // near the top, or as far as the list goes.
    static int paymentsScrollTarget(StoreTab *tab)
    {
        QScrollArea *scroll = tab->scrollArea();
        const int headerY = tab->paymentHeader()->mapTo(scroll->widget(), QPoint(0, 0)).y();
        const int wanted = headerY - static_cast<int>(StoreTab::scrollAlignment * scroll->viewport()->height());
        QScrollBar *bar = scroll->verticalScrollBar();
        return qBound(bar->minimum(), wanted, bar->maximum());
    }

private Q_SLOTS:
    void init() { QVERIFY(m_e2e.start()); }
    void cleanup() { m_e2e.stop(); }

    void everyChangeIsInTheNextDashboardAnswer()
    {
        HomeScreen *home = m_e2e.launchSignedIn();
        QVERIFY(home);
        QWidget *window = m_e2e.app().window();
        StoreTab *tab = openStoreTab(home);
        QVERIFY(tab);
        QTRY_COMPARE(held().status, LoadingStatus::loaded);
        const StoreSettings before = onBackend();

        // The margin: dragged on the slider, sent when released.
        auto *slider = tab->findChild<Slider *>(QStringLiteral("marginSlider"));
        QTRY_VERIFY(slider->width() > 100);
        // The track runs 12 px in from each side, in the middle of the slider's lowest 40 px.
        const int trackY = slider->height() - 20;
        const auto xFor = [slider](qint64 margin) {
            const double share = (static_cast<double>(margin) - StoreSettingsCard::marginMin)
                / (StoreSettingsCard::marginMax - StoreSettingsCard::marginMin);
            return 12 + static_cast<int>(share * (slider->width() - 24));
        };
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(xFor(before.profitMargin()), trackY));
        QTest::mouseMove(slider, QPoint(xFor(160), trackY));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(xFor(120), trackY));
        QTRY_VERIFY(!held().isSaving && held().settings->profitMargin() == 120);
        QCOMPARE(onBackend().profitMargin(), qint64(120));
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("marginText"))->text(), QStringLiteral("120%"));

        // The name, through its dialog.
        QTest::mouseClick(tab->findChild<QWidget *>(QStringLiteral("storeNameRow")), Qt::LeftButton);
        QTRY_VERIFY(window->findChild<TextField *>(QStringLiteral("storeNameField")));
        auto *name = window->findChild<TextField *>(QStringLiteral("storeNameField"));
        QCOMPARE(name->text(), before.storeName());
        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("  Reyes & Co. Hosting "));
        QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("storeNameSave")), Qt::LeftButton);
        QTRY_VERIFY(!window->findChild<QWidget *>(QStringLiteral("storeNameDialog")));
        QTRY_VERIFY(!held().isSaving && held().settings->storeName() == u"Reyes & Co. Hosting");
        QCOMPARE(onBackend().storeName(), QStringLiteral("Reyes & Co. Hosting"));

        // The currency, from the sheet: a symbol that needs encoding arrives whole.
        QTest::mouseClick(tab->findChild<QWidget *>(QStringLiteral("currencyRow")), Qt::LeftButton);
        QTRY_VERIFY(window->findChild<ThemedListView *>(QStringLiteral("currencyList")));
        auto *list = window->findChild<ThemedListView *>(QStringLiteral("currencyList"));
        QTest::keyClicks(list, QStringLiteral("BR"));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!held().isSaving && held().settings->currency() == u"BRL");
        QCOMPARE(onBackend().currency(), QStringLiteral("BRL"));
        QCOMPARE(rawStoreSettings().value("currency_symbol", std::string()), std::string("R$"));

        // The sub-domain, typed in mixed case and saved cleaned.
        auto *subdomain = tab->findChild<TextField *>(QStringLiteral("subdomainField"));
        QCOMPARE(subdomain->text(), before.subdomain());
        subdomain->lineEdit()->selectAll();
        QTest::keyClicks(subdomain->lineEdit(), QStringLiteral("Reyes-Shop"));
        QTest::mouseClick(tab->findChild<QWidget *>(QStringLiteral("saveSubdomain")), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(window) && MessageBar::current(window)->text() == u"Subdomain updated");
        QCOMPARE(onBackend().subdomain(), QStringLiteral("reyes-shop"));

        // Nothing else moved.
        const StoreSettings after = onBackend();
        QCOMPARE(after.storefrontActive(), before.storefrontActive());
        QCOMPARE(after.primaryColor(), before.primaryColor());
        QCOMPARE(after.profitMargin(), qint64(120));
    }

    // A store with no way to take payments yet: the checklist's payment step
    // shows the store tab with its Payments section at the top.
    void checklistPaymentStepScrollsToPayments()
    {
        QVERIFY(m_e2e.signIn(EndToEndFixture::newAccountEmail()));
        // Past the first-run setup, so that the home screen is on top.
        await(m_e2e.api().completeOnboarding());
        HomeScreen *home = m_e2e.launch();
        QVERIFY(home);
        auto *dashboard = qobject_cast<DashboardTab *>(home->currentTab());
        QVERIFY(dashboard);
        ChecklistRow *payment = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((payment = dashboard->findChild<ChecklistRow *>()) && payment->isVisible(), 20000);
        QCOMPARE(payment->text(), QStringLiteral("Connect a payment method"));
        QVERIFY(payment->actionButton());

        QTest::mouseClick(payment->actionButton(), Qt::LeftButton);
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), homeTabCount - 1);
        QTRY_VERIFY(qobject_cast<StoreTab *>(home->currentTab()));
        auto *tab = qobject_cast<StoreTab *>(home->currentTab());
        QTRY_VERIFY(tab->paymentHeader() && tab->scrollArea());
        QScrollBar *bar = tab->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->value() > 0);
        QTRY_COMPARE(bar->value(), paymentsScrollTarget(tab));
        // The section's header is in view.
        const int headerTop = tab->paymentHeader()->mapTo(tab->scrollArea()->viewport(), QPoint(0, 0)).y();
        QVERIFY(headerTop >= 0);
        QVERIFY(headerTop + tab->paymentHeader()->height() <= tab->scrollArea()->viewport()->height());
    }
};

QTEST_MAIN(TestStoreEndToEnd)
#include "tst_store_end_to_end.moc"
