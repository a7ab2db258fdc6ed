// Keyboard and screen-reader users move through a screen with Tab: every stop
// must be a visible control with a name, never a container that says nothing.
#include "navigation/screen.h"
#include "providers/auth_provider.h"
#include "providers/dashboard_provider.h"
#include "providers/store_settings_provider.h"
#include "providers/wallet_provider.h"
#include "models/setup_status.h"
#include "screens/auth/login_screen.h"
#include "screens/home/home_screen.h"
#include "screens/setup_wizard/setup_wizard_screen.h"
#include "screens/store/store_tab.h"
#include "screens/wallet/wallet_tab.h"
#include "screen_fixture.h"
#include "support/test_helpers.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

const QByteArray dashboardAnswer = R"({"success":true,"data":{"user":{"name":"Ann"},"balance":50,
 "active_clients":2,"active_services":3,"month_sales":1,"month_revenue":9,
 "recent_activity":[{"type":"topup","description":"Wallet top-up","timestamp":1740916800,"amount":50}],
 "store_settings":{"storefront_active":true}}})";

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QAccessible::Role roleOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->role() : QAccessible::NoRole;
}

// A widget that only holds others: a scroll area, a page stack, a screen or
// anything a screen reader reads as a pane. A list is a control of its own,
// and so is a page read as a document (one the keyboard scrolls).
bool isContainer(QWidget *widget)
{
    if (qobject_cast<QAbstractItemView *>(widget) || roleOf(widget) == QAccessible::Document)
        return false;
    if (qobject_cast<QAbstractScrollArea *>(widget) || qobject_cast<QStackedWidget *>(widget)
        || qobject_cast<Screen *>(widget) || widget->isWindow())
        return true;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    const QAccessible::Role role = face ? face->role() : QAccessible::NoRole;
    return role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane
        || role == QAccessible::Grouping || role == QAccessible::Window;
}

QString describe(QWidget *widget)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), accessibleName(widget), widget->objectName());
}

} // namespace

class TestTabStops : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> f;

    // The stops real Tab presses reach from a window without focus, once round.
    QList<QWidget *> walkTabStops()
    {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QList<QWidget *> stops;
        for (int i = 0; i < 100; ++i) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from ? from : f->window.get(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == from || stops.contains(now))
                break;
            stops << now;
        }
        return stops;
    }

    void checkStops(const QStringList &expectedInOrder)
    {
        const QList<QWidget *> stops = walkTabStops();
        QVERIFY(!stops.isEmpty());
        QStringList names;
        for (QWidget *stop : stops) {
            QVERIFY2(stop->isVisible(), qPrintable(describe(stop)));
            QVERIFY2(!isContainer(stop), qPrintable(QStringLiteral("a container is a Tab stop: ") + describe(stop)));
            QVERIFY2(!accessibleName(stop).isEmpty(), qPrintable(QStringLiteral("a Tab stop has no name: ") + describe(stop)));
            names << accessibleName(stop);
        }
        // A group of one-of-many choices (radio buttons side by side) is one stop.
        for (QWidget *stop : stops) {
            if (roleOf(stop) != QAccessible::RadioButton)
                continue;
            for (QWidget *other : stops) {
                QVERIFY2(other == stop || roleOf(other) != QAccessible::RadioButton
                             || other->parentWidget() != stop->parentWidget(),
                         qPrintable(QStringLiteral("two stops in one group of choices: ") + describe(stop) + u' '
                                    + describe(other)));
            }
        }
        // The controls a user expects, in this order round the chain (it wraps
        // from the last stop to the first).
        const qsizetype first = names.indexOf(expectedInOrder.value(0));
        QVERIFY2(first >= 0, qPrintable(expectedInOrder.value(0) + QStringLiteral(" not reached: ") + names.join(u" | ")));
        names = names.mid(first) + names.first(first);
        qsizetype at = 0;
        for (const QString &expected : expectedInOrder) {
            const qsizetype found = names.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable(expected + QStringLiteral(" not reached in order: ") + names.join(u" | ")));
            at = found + 1;
        }
    }

    // The one stop of the group of choices under `group`, which Tab reaches.
    QWidget *stopIn(QWidget *group)
    {
        QWidget *found = nullptr;
        for (QWidget *stop : walkTabStops()) {
            if (group->isAncestorOf(stop)) {
                [&] { QVERIFY2(!found, qPrintable(describe(stop))); }();
                found = stop;
            }
        }
        return found;
    }

    void showWindow()
    {
        f->window->show();
        f->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
    }

private Q_SLOTS:
    void init() { f = std::make_unique<ScreenFixture>(); }
    void cleanup() { f.reset(); }

    void signInScreen()
    {
        f->credentials.setValue(SessionStorage::tokenKey(), QString()); // signed out
        QTRY_COMPARE(Registry::instance().read(authProvider).state().status, AuthStatus::unauthenticated);
        f->navigator->push(new LoginScreen);
        showWindow();
        checkStops({QStringLiteral("Sign in with Google"), QStringLiteral("Email address"), QStringLiteral("Password"),
                    QStringLiteral("Forgot password?"), QStringLiteral("Sign In"), QStringLiteral("Create Account")});
    }

    void homeScreen()
    {
        QTRY_COMPARE(Registry::instance().read(authProvider).state().status, AuthStatus::authenticated);
        f->answer(QStringLiteral("dashboard"), dashboardAnswer);
        await(Registry::instance().read(storeSettingsProvider).load());
        await(Registry::instance().read(dashboardProvider).load());
        f->navigator->push(new HomeScreen(HomeLoaders{}));
        showWindow();
        checkStops({QStringLiteral("Notifications"), QStringLiteral("Menu"), QStringLiteral("Dashboard"),
                    QStringLiteral("Clients"), QStringLiteral("Support"), QStringLiteral("Wallet"), QStringLiteral("Store")});
    }

    void walletTab()
    {
        f->answer(QStringLiteral("wallet"), R"({"success":true,"data":{"balance":50,"auto_topup":false,"transactions":[]}})");
        f->answer(QStringLiteral("get_cards"), R"({"success":true,"data":{"cards":[]}})");
        await(Registry::instance().read(walletProvider).load());
        auto *tab = new WalletTab(f->navigator);
        f->navigator->push(tab);
        showWindow();
        checkStops({QStringLiteral("$25"), QStringLiteral("Custom amount"), QStringLiteral("Wallet")});
        QWidget *chips = tab->findChild<QWidget *>(QStringLiteral("chipRow"));
        QCOMPARE(stopIn(chips), tab->findChild<QWidget *>(QStringLiteral("chip25")));
        // With a chip selected, Tab enters the row there.
        QTest::mouseClick(tab->findChild<QWidget *>(QStringLiteral("chip100")), Qt::LeftButton);
        QCOMPARE(stopIn(chips), tab->findChild<QWidget *>(QStringLiteral("chip100")));
        checkStops({QStringLiteral("$100"), QStringLiteral("Custom amount"), QStringLiteral("Top Up"), QStringLiteral("Wallet")});
    }

    void storeTab()
    {
        f->answer(QStringLiteral("dashboard"),
                  "{\"success\":true,\"data\":{\"store_settings\":{\"storefront_active\":true,\"primary_color\":\"#0369a1\"}}}");
        f->answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[]}})");
        f->answer(QStringLiteral("get_setup_status"), R"({"success":true,"data":{}})");
        await(Registry::instance().read(storeSettingsProvider).load());
        auto *tab = new StoreTab(f->navigator);
        f->navigator->push(tab);
        showWindow();
        QTRY_VERIFY(tab->findChild<QWidget *>(QStringLiteral("swatches")));
        auto *swatches = tab->findChild<QWidget *>(QStringLiteral("swatches"));
        // The marked swatch ("Ocean", any letter case) is the row's one stop.
        QCOMPARE(stopIn(swatches), tab->findChild<QWidget *>(QStringLiteral("swatch_Ocean")));
        checkStops({QStringLiteral("Ocean")});
    }

    // The store tab shows its store card in the first frame and builds the
    // cards below it once the event loop runs; then Tab still goes through
    // the cards top to bottom, in one run.
    void storeTabBuildsItsLowerCardsAfterTheSwitch()
    {
        QTRY_COMPARE(Registry::instance().read(authProvider).state().status, AuthStatus::authenticated);
        f->answer(QStringLiteral("dashboard"), dashboardAnswer);
        f->answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[]}})");
        f->answer(QStringLiteral("get_setup_status"), R"({"success":true,"data":{}})");
        await(Registry::instance().read(storeSettingsProvider).load());
        await(Registry::instance().read(dashboardProvider).load());
        auto *home = new HomeScreen(HomeLoaders{});
        f->navigator->push(home);
        showWindow();
        const QStringList cards = {QStringLiteral("storeSettingsCard"), QStringLiteral("domainSettingsCard"),
                                   QStringLiteral("paymentSettingsCard"), QStringLiteral("designSettingsCard")};
        QVERIFY(home->goToTab(homeTabCount - 1));
        auto *tab = qobject_cast<StoreTab *>(home->currentTab());
        QVERIFY(tab);
        QVERIFY(tab->findChild<QWidget *>(cards.first()));
        for (qsizetype i = 1; i < cards.size(); ++i)
            QVERIFY2(!tab->findChild<QWidget *>(cards.at(i)), qPrintable(cards.at(i)));
        QTRY_VERIFY(tab->findChild<QWidget *>(cards.last()));
        for (const QString &card : cards)
            QVERIFY2(tab->findChild<QWidget *>(card), qPrintable(card));

        const QList<QWidget *> stops = walkTabStops();
        QList<qsizetype> inCards; // the card of each stop inside a card
        qsizetype firstAt = -1, lastAt = -1;
        for (qsizetype at = 0; at < stops.size(); ++at) {
            for (qsizetype card = 0; card < cards.size(); ++card) {
                if (tab->findChild<QWidget *>(cards.at(card))->isAncestorOf(stops.at(at))) {
                    inCards << card;
                    firstAt = firstAt < 0 ? at : firstAt;
                    lastAt = at;
                }
            }
        }
        QStringList names; // the stops from the list's first on, short
        for (qsizetype at = std::max<qsizetype>(firstAt, 0); at < stops.size(); ++at)
            names << accessibleName(stops.at(at));
        QVERIFY2(std::is_sorted(inCards.cbegin(), inCards.cend()), qPrintable(names.join(u" | ")));
        for (qsizetype card = 0; card < cards.size(); ++card)
            QVERIFY2(inCards.contains(card), qPrintable(cards.at(card) + QStringLiteral(" not reached: ") + names.join(u" | ")));
        // Nothing outside the list comes between two of its stops.
        for (qsizetype at = firstAt; at <= lastAt; ++at)
            QVERIFY2(tab->scrollArea()->widget()->isAncestorOf(stops.at(at)), qPrintable(names.join(u" | ")));
        checkStops({QStringLiteral("Store")});
    }

    void wizardDesignStep()
    {
        auto *wizard = new SetupWizardScreen(
            SetupStatus::fromJson(nlohmann::json{{"steps", {{"store_name", true}}}}), Registry::instance().platform());
        f->navigator->push(wizard);
        showWindow();
        auto *swatches = wizard->findChild<QWidget *>(QStringLiteral("swatches"));
        QVERIFY(swatches && swatches->isVisible());
        // The row is entered at the marked swatch, or at the first when none is.
        QWidget *stop = stopIn(swatches);
        QVERIFY(stop);
        QCOMPARE(stop->objectName(), QStringLiteral("swatch_Default"));
        checkStops({QStringLiteral("Default"), QStringLiteral("Upload")});
    }
};

QTEST_MAIN(TestTabStops)
#include "tst_tab_stops.moc"
