// The wallet tab driven as a user would: the amount rules of "Top Up", the
// top-up through the checkout address with its failure bars, the history
// list, and the saved cards (default, swipe to delete).
#include "components/animated_count.h"
#include "components/choice_chip.h"
#include "components/choice_chip_group.h"
#include "components/text_button.h"
#include "components/button_base.h"
#include "components/dialog.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/pull_to_refresh.h"
#include "components/swipe_to_dismiss.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "providers/home_landing_provider.h"
#include "providers/wallet_provider.h"
#include "screen_fixture.h"
#include "screens/wallet/balance_chart.h"
#include "screens/wallet/balance_history_section.h"
#include "screens/wallet/card_list_model.h"
#include "screens/wallet/payment_methods_section.h"
#include "screens/wallet/top_up_chip.h"
#include "screens/wallet/transaction_tile.h"
#include "screens/wallet/wallet_head.h"
#include "screens/wallet/wallet_list_model.h"
#include "screens/wallet/wallet_tab.h"
#include "support/test_helpers.h"
#include "theme/app_theme.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <functional>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Fields arrive as mixed JSON types on purpose: the balance and threshold as text, "enabled" as
// "1", dates with a space or a "T". The tests expect "$1284.50", "Enabled · Threshold: $25", the
// space-separated time read as 2:05 PM, and the credit with amount -5 shown as "+$5.00".
const QByteArray walletJson = R"json({"success":true,"data":{"balance":"1284.5","profit":342.75,
  "auto_topup":{"enabled":"1","threshold":"24.6"},"transactions":[
  {"description":"Wallet top-up (Visa •••• 4242)","amount":40,"type":"topup","balance_after":1284.5,"created_at":"2025-03-03 14:05:00"},
  {"description":"Renewal: VPS Server <b>bold</b>","amount":-12.5,"type":"purchase","balance_after":1244.5,"created_at":"2025-03-01T09:00:00"},
  {"description":"Refund","amount":-5,"type":"credit","balance_after":1257,"created_at":"2025-02-27T09:00:00"}]}})json";

// Four cards kept in this order. Default comes as true, 0, "true" and "1", and the expiry as
// numbers, as text or not at all. The last card has no id and no last4. cardRows expects rows 0
// and 3 as default, row 2 as "Exp --/--" and row 3 as "•••• ****" and disabled.
const QByteArray cardsJson = R"({"success":true,"data":{"cards":[
  {"id":"pm_visa","brand":"visa","last4":"4242","exp_month":3,"exp_year":2027,"is_default":true},
  {"id":"pm_mc","brand":"MasterCard","last4":"4444","exp_month":"11","exp_year":"26","is_default":0},
  {"id":"pm_amex","brand":"amex","last4":"8431","is_default":"true"},
  {"brand":"discover","exp_month":1,"exp_year":2029,"is_default":"1"}]}})";

// `extra` is spliced after a literal that ends in a comma, so it must hold at least one JSON
// member. The default marks the top-up as not the first, which later lowers the minimum to $10
// (see topUpOpensTheCheckoutAndRefreshes).
QByteArray intentJson(const QByteArray &extra = R"("is_first_topup":false)")
{
    // The client secret holds &, =, # and +, all special in a URL query. The checkout and
    // copied-address tests compare it fully decoded, so it must come through intact.
    return R"({"success":true,"data":{"client_secret":"pi_1&x=y#z+w","publishable_key":"pk_test","customer_id":"cus_1",)"
        + extra + "}}";
}

// Every name a screen reader meets walking down from an interface.
void collectNames(QAccessibleInterface *face, QStringList &names, int depth = 0)
{
    // A null interface ends that branch. The depth cap of 40 bounds the recursion if the tree is
    // very deep or loops back on itself.
    if (!face || depth > 40)
        return;
    // Names are gathered depth first, a parent before its children. Unnamed nodes add nothing, but
    // their children are still visited.
    const QString name = face->text(QAccessible::Name);
    if (!name.isEmpty())
        names << name;
    for (int i = 0; i < face->childCount(); ++i)
        collectNames(face->child(i), names, depth + 1);
}

// The clock given to the wallet holder in the history tests, so the 30-day window, the runway line
// and the export's suggested file name never depend on the real date.
const QDateTime kNow(QDate(2025, 3, 31), QTime(12, 0), Qt::LocalTime);

// Newest first, as the backend lists it: $10 spent on each of the last 30
// days, down to $1284.50, after a $5 top-up 40 days ago.
QByteArray spendingWalletJson(bool autoTopup = false)
{
    // Row `day` is kNow minus `day` days. Its balance_after is 1284.50 + (day-1)*10: day 1 (Mar
    // 30) is 1284.50, day 16 (Mar 15) is 1434.50 and day 30 (Mar 1) is 1574.50.
    QByteArray list;
    for (int day = 1; day <= 30; ++day) {
        // Every purchase entry ends in a comma. The array stays valid only because the top-up
        // below is appended last, without one.
        list += R"({"description":"Renewal: Web Hosting","type":"purchase","amount":-10,"balance_after":)"
            + QByteArray::number(1284.5 + (day - 1) * 10, 'f', 2) + R"(,"created_at":")"
            + kNow.addDays(-day).toString(Qt::ISODate).toUtf8() + R"("},)";
    }
    // Forty days back (Feb 19) a $5 top-up leaves 1584.50. Only the "All" range reaches it; the
    // default 30-day range starts at Mar 1.
    list += R"({"description":"Wallet top-up","type":"topup","amount":5,"balance_after":1584.5,"created_at":")"
        + kNow.addDays(-40).toString(Qt::ISODate).toUtf8() + R"("})";
    // `autoTopup` toggles only "enabled". The threshold stays $25, which is what the runway line
    // compares the balance against when it is on.
    return R"({"success":true,"data":{"balance":"1284.5","profit":342.75,"auto_topup":{"enabled":)"
        + QByteArray(autoTopup ? "true" : "false") + R"(,"threshold":25},"transactions":[)" + list + "]}}";
}

// The message is pasted into the JSON unescaped, so it must not contain quotes or backslashes. The
// result is a refusal whose data.message is what the tests expect on the bars and labels.
QByteArray refusal(const QString &message)
{
    return R"({"success":false,"data":{"message":")" + message.toUtf8() + R"("}})";
}

} // namespace

// Drives a real WalletTab against the fixture's scripted server. Each private slot is a separate
// test, and the *_data slots feed their rows to the slot of the same name.
class TestWalletTab : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and dropped in cleanup, so scripted answers, counted requests, the window
    // and the pickers never carry over between tests.
    std::unique_ptr<ScreenFixture> f;

    // As on the home screen: the wallet is loaded before the tab is shown.
    WalletTab *showLoadedTab()
    {
        // The wallet is awaited before the tab is built, so the tab starts from loaded data rather
        // than its loading state.
        testing::await(Registry::instance().read(walletProvider).load());
        auto *tab = new WalletTab(f->navigator);
        f->navigator->push(tab);
        f->window->show();
        // QVERIFY expands to a bare return on failure, which cannot compile in a function
        // returning a pointer. The void lambda gives it one, and the test then fails at this
        // check.
        [&] { QVERIFY(tab->head()); }();
        return tab;
    }

    // Brings a control of the head into sight (as focusing it does), so that
    // a click lands on it.
    static QWidget *shown(WalletTab *tab, QWidget *widget)
    {
        // The list is scrollable, so a control of the head may sit outside the viewport. A click
        // at its position would otherwise land on something else.
        tab->reveal(widget);
        // Lets the scroll and layout settle before the caller reads geometry or clicks.
        QCoreApplication::processEvents();
        return widget;
    }

    // The saved cards' list, brought into sight so that clicks land on it.
    static ThemedListView *cardList(WalletTab *tab)
    {
        // Null until the cards section has built its list. Callers wait for isLoading() to clear
        // before using it.
        auto *view = tab->findChild<ThemedListView *>(QStringLiteral("savedCardsList"));
        if (view)
            shown(tab, view);
        return view;
    }

    // Viewport coordinates of a row, which is what the viewport-targeted mouse events below
    // expect.
    static QRect cardRect(ThemedListView *view, int row) { return view->visualRect(view->model()->index(row, 0)); }

    static void clickCard(WalletTab *tab, int row)
    {
        ThemedListView *view = cardList(tab);
        // Clicks the centre of the row, clear of the swipe area that dragCard starts from.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cardRect(view, row).center());
    }

    static void moveTo(QWidget *target, QPoint pos)
    {
        // The hand-made event reports Qt::LeftButton as held, so the receiver sees a drag with the
        // button down rather than a hover. The global position is mapped from the same point.
        const QPointF global = target->mapToGlobal(QPointF(pos));
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), global, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }

    // Drags a card from near its right edge `dx` pixels sideways; `during`
    // runs while the finger is still down, half-way.
    static void dragCard(WalletTab *tab, int row, int dx, const std::function<void()> &during = {})
    {
        // Each drag begins 20 pixels inside the row's right edge. With dx = -300 it moves 150
        // pixels left, runs `during`, then moves and releases at 300 pixels left.
        ThemedListView *view = cardList(tab);
        QWidget *viewport = view->viewport();
        const QRect rect = cardRect(view, row);
        const QPoint start(rect.right() - 20, rect.center().y());
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        moveTo(viewport, start + QPoint(dx / 2, 0));
        // `during` sees the row mid-gesture, so a test can read the swipe's row and offset before
        // release resets them.
        if (during)
            during();
        moveTo(viewport, start + QPoint(dx, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

    // The one wallet notifier in the registry, shared by the tab and the tests. Clock, refresh and
    // the first-top-up flag all go through it.
    WalletNotifier &holder() { return Registry::instance().read(walletProvider); }

    static QLineEdit *amountEdit(WalletTab *tab)
    {
        // Assumes the head built its field; a missing field would crash the test rather than fail
        // it.
        return tab->findChild<TextField *>(QStringLiteral("amountField"))->lineEdit();
    }
    static MainButton *topUpButton(WalletTab *tab) { return tab->findChild<MainButton *>(QStringLiteral("topUpButton")); }
    static TopUpChip *chip(WalletTab *tab, int dollars)
    {
        // Preset chips are found by name: chip(tab, 25) looks for "chip25" and returns null for
        // any amount without a chip.
        return tab->findChild<TopUpChip *>(QStringLiteral("chip%1").arg(dollars));
    }
    static PaymentMethodsSection *cards(WalletTab *tab) { return tab->findChild<PaymentMethodsSection *>(); }

    // Scans the recorded requests newest first and returns the first one whose "action" field is
    // "quorvane_mobile_" plus `action`.
    QString lastField(const QString &action, const QString &field) const
    {
        for (qsizetype i = f->server.requests().size() - 1; i >= 0; --i) {
            const auto fields = f->server.requests().at(i).formFields();
            bool match = false;
            QString value;
            for (const auto &[key, v] : fields) {
                // Both checks run on every pair, because the action and the wanted field may come
                // in either order within a request.
                if (key == u"action" && v == QStringLiteral("quorvane_mobile_") + action)
                    match = true;
                // If a field repeats within one request, the value of its last occurrence is kept.
                if (key == field)
                    value = v;
            }
            if (match)
                return value;
        }
        // Empty when no request had that action, and equally when the matching request lacked the
        // field.
        return {};
    }

    ButtonBase *dialogButton(const char *dialogName, const QString &text)
    {
        // Null until the dialog exists, so QTRY_VERIFY can poll this until the dialog opens.
        auto *dialog = f->window->findChild<Dialog *>(QString::fromLatin1(dialogName));
        if (!dialog)
            return nullptr;
        // Matches the full button text exactly; the first match in child order wins.
        for (ButtonBase *button : dialog->findChildren<ButtonBase *>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }

    QString barText() const
    {
        // Empty while no message bar is shown, which the tests use to check that nothing was said.
        MessageBar *bar = MessageBar::current(f->window.get());
        return bar ? bar->text() : QString();
    }

    void screenshot(const QString &name)
    {
        // Runs pending layout and paint events first, so the grab shows the state just reached.
        QCoreApplication::processEvents();
        // Writes wallet_<name>.png to the fixture's output folder. A failed save fails the test.
        QVERIFY(f->window->grab().save(ScreenFixture::outputDir() + QStringLiteral("/wallet_") + name
                                       + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void init()
    {
        // Every test starts from these three answers. A test overrides one with f->answer or
        // f->byAction before the first load it triggers.
        f = std::make_unique<ScreenFixture>();
        f->answer(QStringLiteral("wallet"), walletJson);
        f->answer(QStringLiteral("get_cards"), cardsJson);
        f->answer(QStringLiteral("create_topup_intent"), intentJson());
    }

    void cleanup() { f.reset(); }

    void loadingAndError()
    {
        // A refusal for the first wallet read; the extra argument is passed through to the fixture
        // as given.
        f->answer(QStringLiteral("wallet"), refusal(QStringLiteral("Wallet unavailable")), 300);
        auto *tab = new WalletTab(f->navigator);
        f->navigator->push(tab);
        f->window->show();
        // Started but not yet awaited, so the loading placeholder can be checked while the request
        // is still out.
        QCoro::Task<void> loading = Registry::instance().read(walletProvider).load();
        QVERIFY(tab->findChild<QWidget *>(QStringLiteral("walletLoading")));
        screenshot(QStringLiteral("loading"));
        testing::await(std::move(loading));
        // The refusal's message is shown as the error text.
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("walletErrorText"))->text(), QStringLiteral("Wallet unavailable"));
        // The retry must get a good answer, so the wallet answer is switched back before the
        // click.
        f->answer(QStringLiteral("wallet"), walletJson);
        QTest::mouseClick(tab->findChild<QWidget *>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY(tab->head());
        // One failed read plus one retry: retry reissues the request instead of reusing the
        // refusal.
        QCOMPARE(f->requestsFor(QStringLiteral("wallet")), 2);
    }

    // What the chart, its range switch and its readout show for a month of
    // steady spending, walked with the keyboard and the pointer.
    void historyChart()
    {
        // The month of $10-a-day spending; the fixed clock makes Mar 31 the last day of the range.
        f->answer(QStringLiteral("wallet"), spendingWalletJson());
        holder().setClock([] { return kNow; });
        WalletTab *tab = showLoadedTab();
        auto *section = tab->findChild<BalanceHistorySection *>(QStringLiteral("balanceHistory"));
        QVERIFY(section);
        QVERIFY(section->isVisible());
        BalanceChart *chart = section->chart();
        QCOMPARE(chart->accessibleName(), QStringLiteral("Balance history"));
        QCOMPARE(QAccessible::queryAccessibleInterface(chart)->role(), QAccessible::Chart);
        // Lowest is $1284.50 on Mar 30 even though Mar 31 holds the same balance, so the earlier
        // date of a tie is named.
        QCOMPARE(chart->accessibleDescription(),
                 QStringLiteral("Main balance from Mar 1, 2025 to Mar 31, 2025: started at $1574.50, ended at "
                                "$1284.50; lowest $1284.50 on Mar 30, 2025."));
        QCOMPARE(QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Description),
                 chart->accessibleDescription());
        // With no point picked, the readout shows the lowest point.
        QCOMPARE(section->readout()->text(), QStringLiteral("Lowest $1284.50 on Mar 30, 2025"));

        // Tab reaches the chart; Left/Right walk its points, Home/End jump.
        shown(tab, chart);
        // Focus by Tab selects the newest point, Mar 31.
        chart->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(chart->hasFocus());
        QCOMPARE(section->readout()->text(), QStringLiteral("$1284.50 on Mar 31, 2025"));
        // Each Left steps back one day: Mar 30 is still 1284.50, Mar 29 is 1294.50 (day 2 of the
        // data).
        QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(section->readout()->text(), QStringLiteral("$1284.50 on Mar 30, 2025"));
        QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(section->readout()->text(), QStringLiteral("$1294.50 on Mar 29, 2025"));
        // Home jumps to Mar 1. The picked point is also appended to the chart's accessible name.
        QTest::keyClick(chart, Qt::Key_Home);
        QCOMPARE(section->readout()->text(), QStringLiteral("$1574.50 on Mar 1, 2025"));
        QCOMPARE(chart->accessibleName(), QStringLiteral("Balance history, $1574.50 on Mar 1, 2025"));
        // Left at the first point stays at index 0 rather than wrapping.
        QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(chart->selectedIndex(), std::optional<int>(0));
        QTest::keyClick(chart, Qt::Key_Right);
        QCOMPARE(section->readout()->text(), QStringLiteral("$1564.50 on Mar 2, 2025"));
        // Eight more Rights from Mar 2 reach Mar 10, the point the screenshot shows.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(chart, Qt::Key_Right);
        shown(tab, section->readout());
        screenshot(QStringLiteral("history_chart_focus"));
        // End picks index 30, so the default range holds 31 daily points, Mar 1 to Mar 31.
        QTest::keyClick(chart, Qt::Key_End);
        QCOMPARE(chart->selectedIndex(), std::optional<int>(30));

        // The pointer picks the step under it.
        chart->clearFocus();
        // The x formula below implies a 12-pixel inset on each side, so x = 14 falls in the first
        // day's step.
        QTest::mouseMove(chart, QPoint(14, chart->height() / 2));
        QTRY_COMPARE(section->readout()->text(), QStringLiteral("$1574.50 on Mar 1, 2025"));
        // Half a day past the middle of the month: the step of Mar 15.
        QTest::mouseMove(chart, QPoint(12 + int((chart->width() - 24) * 14.5 / 30.0), chart->height() / 2));
        QTRY_COMPARE(section->readout()->text(), QStringLiteral("$1434.50 on Mar 15, 2025"));
        // The head's row grows with the saved cards (wrapped lines at the
        // list's width included); the chart is never squeezed for it.
        shown(tab, section->readout());
        // The head is row 0 of the list, so that row must be exactly as tall as the head.
        QTRY_COMPARE(tab->head()->height(), tab->list()->visualRect(tab->list()->model()->index(0, 0)).height());
        // The chart keeps its preferred height whatever the head's row grows to.
        QTRY_COMPARE(chart->height(), chart->sizeHint().height());
        shown(tab, section->readout());
        screenshot(QStringLiteral("history_chart_pointer"));

        // "All" reaches back to the top-up 40 days ago.
        ChoiceChip *all = section->rangeSwitch()->chip(2);
        QCOMPARE(all->text(), QStringLiteral("All"));
        QTest::mouseClick(all, Qt::LeftButton);
        QCOMPARE(chart->range(), HistoryRange::all);
        // "All" starts at the Feb 19 top-up, balance $1584.50; the lowest point and the end stay
        // the same.
        QCOMPARE(chart->accessibleDescription(),
                 QStringLiteral("Main balance from Feb 19, 2025 to Mar 31, 2025: started at $1584.50, ended at "
                                "$1284.50; lowest $1284.50 on Mar 30, 2025."));
        // Nothing new was asked of the backend for any of it.
        QCOMPARE(f->requestsFor(QStringLiteral("wallet")), 1);
    }

    // A refresh minutes later (the home screen's timers) leaves the chart as
    // it was, the point walked to included; a new day draws it again.
    void chartKeepsItsPlaceAcrossRefresh()
    {
        // The clock lambda reads through a shared pointer, so moving `now` later changes what the
        // holder sees without setting a new clock.
        f->answer(QStringLiteral("wallet"), spendingWalletJson());
        auto now = std::make_shared<QDateTime>(kNow);
        holder().setClock([now] { return *now; });
        WalletTab *tab = showLoadedTab();
        auto *section = tab->findChild<BalanceHistorySection *>(QStringLiteral("balanceHistory"));
        QVERIFY(section);
        BalanceChart *chart = section->chart();
        shown(tab, chart);
        chart->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(chart->hasFocus());
        QTest::keyClick(chart, Qt::Key_Home);
        QCOMPARE(chart->selectedIndex(), std::optional<int>(0));

        *now = kNow.addSecs(10 * 60);
        testing::await(holder().refresh());
        QCOMPARE(chart->selectedIndex(), std::optional<int>(0));
        QCOMPARE(section->readout()->text(), QStringLiteral("$1574.50 on Mar 1, 2025"));

        *now = kNow.addDays(1);
        testing::await(holder().refresh());
        QVERIFY2(chart->accessibleDescription().startsWith(QStringLiteral("Main balance from Mar 2, 2025 to Apr 1, 2025")),
                 qPrintable(chart->accessibleDescription()));
    }

    void runwayLine_data()
    {
        // Each row gives a wallet answer and the exact runway text, or an empty text when the line
        // must be hidden.
        QTest::addColumn<QByteArray>("wallet");
        QTest::addColumn<QString>("line");
        // $300 over the last 30 days is $10 a day, and $1284.50 / $10 = 128.45, shown as "about
        // 128 days".
        QTest::newRow("auto top-up off") << spendingWalletJson(false)
                                         << QStringLiteral("At the last 30 days' pace, $1284.50 lasts about 128 days");
        // With auto top-up on, the $1259.50 above the $25 threshold lasts about 126 days at $10 a
        // day. Counted from Mar 31 that lands around Aug 3.
        QTest::newRow("auto top-up on") << spendingWalletJson(true)
                                        << QStringLiteral("Auto top-up is expected around Aug 3");
        // Three transactions over a few days, long before now: nothing honest to say.
        QTest::newRow("too little history") << walletJson << QString();
    }

    void runwayLine()
    {
        QFETCH(QByteArray, wallet);
        QFETCH(QString, line);
        f->answer(QStringLiteral("wallet"), wallet);
        holder().setClock([] { return kNow; });
        WalletTab *tab = showLoadedTab();
        auto *runway = tab->findChild<QLabel *>(QStringLiteral("runwayLine"));
        QVERIFY(runway);
        // Shown exactly when there is text; an empty line is also hidden.
        QCOMPARE(runway->isVisible(), !line.isEmpty());
        QCOMPARE(runway->text(), line);
        // Plain text, so a line is never read as markup.
        QCOMPARE(runway->textFormat(), Qt::PlainText);
        // Only one row saves a picture, so the screenshots do not overwrite each other.
        if (QTest::currentDataTag() == QByteArray("auto top-up off"))
            screenshot(QStringLiteral("runway"));
    }

    void noChartForFewerThanTwoDatedTransactions()
    {
        // One dated transaction gives fewer than two points, so both the chart section and the
        // runway line stay hidden.
        f->answer(QStringLiteral("wallet"), R"({"success":true,"data":{"balance":5,"transactions":[
            {"description":"Top-up","amount":5,"type":"topup","balance_after":5,"created_at":"2025-03-03 14:05:00"}]}})");
        WalletTab *tab = showLoadedTab();
        auto *section = tab->findChild<BalanceHistorySection *>(QStringLiteral("balanceHistory"));
        QVERIFY(section);
        QVERIFY(!section->isVisible());
        QVERIFY(!tab->findChild<QLabel *>(QStringLiteral("runwayLine"))->isVisible());
    }

    void exportCsv()
    {
        f->answer(QStringLiteral("wallet"), spendingWalletJson());
        holder().setClock([] { return kNow; });
        WalletTab *tab = showLoadedTab();
        // The folder and the files written into it are removed when the test returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.csv"));

        // Cancelled: nothing is written, nothing is said.
        auto *button = tab->head()->exportButton();
        // The picker's first answer is a cancel, so this click only counts as a pick.
        QCOMPARE(button->text(), QStringLiteral("Export CSV…"));
        QTest::mouseClick(shown(tab, button), Qt::LeftButton);
        QTRY_COMPARE(f->savePicker.pickCount(), 1);
        // The suggested name carries kNow's date, not today's.
        QCOMPARE(f->savePicker.lastSuggestedName(), QStringLiteral("quorvane-transactions-2025-03-31.csv"));
        QCOMPARE(f->savePicker.lastNameFilter(), QStringLiteral("CSV files (*.csv)"));
        QCoreApplication::processEvents();
        // Processing events first gives a late bar the chance to appear; a cancel must show none.
        QVERIFY(barText().isEmpty());

        // Ctrl+E asks too; the file is written and the bar says where.
        f->savePicker.setAnswer(path);
        // Ctrl+E is sent to the amount field, so the shortcut works while focus is in the head.
        QTest::keyClick(tab->head()->amountField()->lineEdit(), Qt::Key_E, Qt::ControlModifier);
        QTRY_COMPARE(f->savePicker.pickCount(), 2);
        // 31 rows: the 30 purchases and the top-up outside the 30-day range. The export covers the
        // whole history, not only the chart's range.
        QTRY_COMPARE(barText(), QStringLiteral("Exported 31 transactions to ") + path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        // The header line and rows end in CRLF, newest first. Amounts and balances have two
        // decimals, and purchases keep their minus sign.
        QVERIFY(csv.startsWith("Date,Type,Description,Amount,Balance After\r\n2025-03-30T12:00:00+00:00,purchase,"
                               "Renewal: Web Hosting,-10.00,1284.50\r\n"));
        screenshot(QStringLiteral("export_message"));

        // A folder that is not there: the red bar says why, and no file appears.
        const QString nowhere = dir.filePath(QStringLiteral("gone/history.csv"));
        f->savePicker.setAnswer(nowhere);
        // Called directly; the picker answer set above still decides the path.
        tab->exportCsv();
        QTRY_VERIFY(barText().startsWith(QStringLiteral("Could not export: ")));
        QVERIFY(!QFile::exists(nowhere));
    }

    // A click on the low-balance desktop notification asks for the wallet
    // ready for an amount.
    void amountFocusRequest()
    {
        // Set before the tab exists; the tab must pick it up when shown.
        Registry::instance().read(homeLandingProvider).set(ToastSpot::walletAmount);
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(amountEdit(tab)->hasFocus());
        // Consumed once: the request is reset to none after the field takes focus.
        QCOMPARE(Registry::instance().read(homeLandingProvider).value(), ToastSpot::none);
    }

    void loadedShowsBalancesAndAutoTopUp()
    {
        WalletTab *tab = showLoadedTab();
        QCOMPARE(tab->findChild<AnimatedCount *>(QStringLiteral("mainBalance"))->text(), QStringLiteral("$1284.50"));
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("profitBalance"))->text(), QStringLiteral("Profit Balance $342.75"));
        // The threshold text "24.6" is shown as a whole $25.
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("autoTopupStatus"))->text(),
                 QString::fromUtf8("Enabled · Threshold: $25"));
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("autoTopupPill"))->text(), QStringLiteral("ON"));
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("minimumHint"))->text(),
                 QStringLiteral("Minimum $20 for first top-up, $10 after"));
        // Waits for the cards, since they change the head's height checked next.
        QTRY_VERIFY(!cards(tab)->isLoading());
        // Row 0's index widget is the head, which with the cards loaded is over 400 pixels tall.
        QTRY_VERIFY(tab->list()->indexWidget(tab->list()->model()->index(0, 0))->height() > 400);
        screenshot(QStringLiteral("loaded"));

        // A refresh with auto top-up off updates in place: the amount typed stays.
        QTest::keyClicks(amountEdit(tab), QStringLiteral("30"));
        f->answer(QStringLiteral("wallet"), R"({"success":true,"data":{"balance":7,"auto_topup":false}})");
        testing::await(holder().refresh());
        QCOMPARE(tab->findChild<AnimatedCount *>(QStringLiteral("mainBalance"))->text(), QStringLiteral("$7.00"));
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("autoTopupStatus"))->text(), QStringLiteral("Disabled"));
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("autoTopupPill"))->text(), QStringLiteral("OFF"));
        QCOMPARE(amountEdit(tab)->text(), QStringLiteral("30"));
        // The list always has the head row, and with no transactions a single "No transactions"
        // row: 2 rows.
        QCOMPARE(tab->list()->model()->rowCount(), 2);
        QCOMPARE(tab->list()->model()->index(1, 0).data().toString(), QStringLiteral("No transactions"));
        // Pull-to-refresh does not reload the cards.
        QCOMPARE(f->requestsFor(QStringLiteral("get_cards")), 1);
    }

    void historyRows_data()
    {
        // Row numbers start at 1 because row 0 of the list model is the head.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("date");
        // The space-separated "2025-03-03 14:05:00" is read like the "T" form and shown in 12-hour
        // time.
        QTest::newRow("top-up") << 1 << "+$40.00" << "$1284.50" << QString::fromUtf8("Mar 3, 2025 · 2:05 PM");
        // A purchase shows its amount without a sign.
        QTest::newRow("purchase") << 2 << "$12.50" << "$1244.50" << QString::fromUtf8("Mar 1, 2025 · 9:00 AM");
        // The credit's amount is -5 in the data, yet it shows "+$5.00".
        QTest::newRow("credit with a negative amount") << 3 << "+$5.00" << "$1257.00" << QString::fromUtf8("Feb 27, 2025 · 9:00 AM");
    }

    void historyRows()
    {
        QFETCH(int, row);
        QFETCH(QString, amount);
        QFETCH(QString, balance);
        QFETCH(QString, date);
        WalletTab *tab = showLoadedTab();
        const QModelIndex index = tab->list()->model()->index(row, 0);
        QCOMPARE(index.data(WalletListModel::AmountTextRole).toString(), amount);
        QCOMPARE(index.data(WalletListModel::BalanceTextRole).toString(), balance);
        QCOMPARE(index.data(WalletListModel::DateTextRole).toString(), date);
        // The spoken text of a row includes the same amount string.
        QVERIFY(index.data(Qt::AccessibleTextRole).toString().contains(amount));
    }

    void listModelStaysConsistent()
    {
        // The tester checks every signal and index the model emits against the item-model rules
        // while the list is replaced.
        WalletListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // An empty model still has the head and the empty row.
        QCOMPARE(model.rowCount(), 2);
        QList<Transaction> three;
        for (int i = 0; i < 3; ++i)
            three << Transaction(QStringLiteral("t%1").arg(i), -100 * (i + 1), TransactionType::purchase, 1000, QDateTime());
        // Three transactions make 4 rows: the head plus one per transaction.
        model.setTransactions(three);
        QCOMPARE(model.rowCount(), 4);
        // Replacing the middle transaction must show up at row 2, one below its index in the list.
        three[1] = Transaction(QStringLiteral("changed"), 200, TransactionType::topup, 1200, QDateTime());
        model.setTransactions(three);
        QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("changed"));
        // One transaction means 2 rows, the second of kind transaction.
        model.setTransactions({three[0]});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.kindOf(1), WalletListModel::Kind::transaction);
        // An empty list turns row 1 back into the empty row; row 0 is always the head.
        model.setTransactions({});
        QCOMPARE(model.kindOf(1), WalletListModel::Kind::empty);
        QCOMPARE(model.kindOf(0), WalletListModel::Kind::head);
    }

    // "Top Up" is enabled only for a plain amount of at least the minimum.
    void buttonEnabling_data()
    {
        // -1 leaves the flag as the wallet answer left it. walletJson says nothing about it, and
        // then the $20 minimum applies.
        QTest::addColumn<int>("firstTopUp"); // -1 not known, 0 false, 1 true
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("saysWhy"); // "Enter an amount in dollars and cents" under the field
        // 15 is below the first top-up's $20 minimum but well formed, so the button is off with no
        // message.
        QTest::newRow("15 first") << -1 << "15" << false << false;
        QTest::newRow("20 first") << -1 << "20" << true << false;
        QTest::newRow("19.99 first") << 1 << "19.99" << false << false;
        QTest::newRow("20 known first") << 1 << "20" << true << false;
        QTest::newRow("10 after") << 0 << "10" << true << false;
        QTest::newRow("9.99 after") << 0 << "9.99" << false << false;
        // More than two decimals is not a dollars-and-cents amount, and says why even when the
        // value itself would be enough.
        QTest::newRow("three decimals") << -1 << "20.004" << false << true;
        QTest::newRow("three decimals after a first top-up") << 0 << "12.345" << false << true;
        // "12." counts as 12 dollars and passes the $10 minimum.
        QTest::newRow("trailing point") << 0 << "12." << true << false;
        QTest::newRow("exponent") << 0 << "1e3" << false << true;
        QTest::newRow("inf") << 0 << "inf" << false << true;
        QTest::newRow("nan") << 0 << "nan" << false << true;
        QTest::newRow("comma") << 0 << "20,00" << false << true;
        QTest::newRow("negative") << 0 << "-20" << false << true;
        // Zero and empty are too small, not malformed, so nothing is said.
        QTest::newRow("zero") << 0 << "0" << false << false;
        QTest::newRow("empty") << 0 << "" << false << false;
    }

    void buttonEnabling()
    {
        QFETCH(int, firstTopUp);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QFETCH(bool, saysWhy);
        WalletTab *tab = showLoadedTab();
        // Set after loading so that the wallet answer cannot overwrite it.
        if (firstTopUp >= 0)
            holder().setIsFirstTopUp(firstTopUp == 1);
        // With the field empty, the button starts disabled.
        QVERIFY(!topUpButton(tab)->isEnabled());
        QTest::keyClicks(amountEdit(tab), typed);
        QCOMPARE(topUpButton(tab)->isEnabled(), enabled);
        // Said under the field and, as its description, to screen readers.
        auto *field = tab->findChild<TextField *>(QStringLiteral("amountField"));
        const QString why = saysWhy ? QStringLiteral("Enter an amount in dollars and cents") : QString();
        QCOMPARE(field->errorText(), why);
        // The field's editor carries the message as its accessible description; the test compares
        // it with the message the head publishes.
        const QString description = QAccessible::queryAccessibleInterface(field->editor())->text(QAccessible::Description);
        QCOMPARE(description == WalletHead::notAnAmountMessage(), saysWhy);
        if (saysWhy && typed == u"12.345")
            screenshot(QStringLiteral("amount_not_cents"));
        // A chip replaces the text, and the word goes with it.
        QTest::mouseClick(shown(tab, chip(tab, 50)), Qt::LeftButton);
        QCOMPARE(field->errorText(), QString());
        // A second click on the selected chip clears it and empties the field, so the text is
        // retyped from scratch.
        QTest::mouseClick(chip(tab, 50), Qt::LeftButton);
        QTest::keyClicks(amountEdit(tab), typed);
        // Return in the field does what the button does, and only when it may.
        QTest::keyClick(amountEdit(tab), Qt::Key_Return);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("create_topup_intent")), enabled ? 1 : 0);
    }

    // Walking down the accessibility tree reaches every figure of the head
    // and its controls, under the tab and ahead of the history.
    void headIsInTheAccessibilityTree()
    {
        // Card rows are part of the tree, so the walk waits for them.
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        QStringList names;
        // Walked from the window, so each name must be reachable from the top of the tree.
        collectNames(QAccessible::queryAccessibleInterface(f->window.get()), names);
        const QStringList expected = {QStringLiteral("Balance and top-up"), QStringLiteral("Main Balance"),
                                      QStringLiteral("$1284.50"), QStringLiteral("Profit Balance $342.75"),
                                      QStringLiteral("$25"), QStringLiteral("$250"),
                                      QStringLiteral("Custom amount in dollars"), QStringLiteral("Top Up"),
                                      QStringLiteral("Minimum $20 for first top-up, $10 after"),
                                      QStringLiteral("Auto Top-Up"), QString::fromUtf8("Enabled · Threshold: $25"),
                                      QStringLiteral("ON"), QStringLiteral("Transaction History")};
        for (const QString &name : expected)
            QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" not in the tree: ") + names.join(u" | ")));
        // The saved cards' rows, by what they show.
        const QString firstCard = cardList(tab)->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY(firstCard.contains(QStringLiteral("4242")));
        QVERIFY2(names.contains(firstCard), qPrintable(names.join(u" | ")));

        QAccessibleInterface *tabFace = QAccessible::queryAccessibleInterface(tab);
        QAccessibleInterface *headFace = QAccessible::queryAccessibleInterface(tab->head());
        // The head must be the tab's first accessible child, and the parent link must agree, or a
        // screen reader would reach it after the history or not at all.
        QCOMPARE(tabFace->child(0), headFace);
        QCOMPARE(tabFace->indexOfChild(headFace), 0);
        QCOMPARE(headFace->parent(), tabFace);
        QCOMPARE(headFace->role(), QAccessible::Grouping);
        QCOMPARE(headFace->text(QAccessible::Name), QStringLiteral("Balance and top-up"));
        // The list's own first row names what it holds instead of nothing.
        QAccessibleInterface *listFace = QAccessible::queryAccessibleInterface(tab->list());
        // Row 0 of the list is the head's row and is named like it instead of being blank.
        QCOMPARE(listFace->child(0)->text(QAccessible::Name), QStringLiteral("Balance and top-up"));
        // A figure that changes is read anew.
        f->answer(QStringLiteral("wallet"), R"({"success":true,"data":{"balance":7,"auto_topup":false}})");
        testing::await(holder().refresh());
        names.clear();
        // Walked again from the tab after the refresh, so the new figures must be reported, not
        // the old names.
        collectNames(tabFace, names);
        QVERIFY2(names.contains(QStringLiteral("$7.00")), qPrintable(names.join(u" | ")));
        QVERIFY(names.contains(QStringLiteral("Disabled")));
    }

    // The chips are one of many: radio buttons to screen readers, checked
    // when selected, one Tab stop with the arrow keys moving between them.
    void chipsAreOneRadioGroup()
    {
        WalletTab *tab = showLoadedTab();
        // Looks the chip up again on each call, so the state read is always the widget's current
        // one.
        const auto face = [tab](int dollars) { return QAccessible::queryAccessibleInterface(chip(tab, dollars)); };
        // Every preset chip is a checkable radio button, unchecked before any selection.
        for (const int dollars : WalletHead::presets) {
            QCOMPARE(face(dollars)->role(), QAccessible::RadioButton);
            QVERIFY(face(dollars)->state().checkable);
            QVERIFY(!face(dollars)->state().checked);
        }
        // Tab enters at the first chip while none is selected, at the selected one after.
        QCOMPARE(chip(tab, 25)->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(chip(tab, 100)->focusPolicy(), Qt::ClickFocus);
        QTest::mouseClick(shown(tab, chip(tab, 100)), Qt::LeftButton);
        QVERIFY(face(100)->state().checked);
        QVERIFY(!face(25)->state().checked);
        // Moving focus away first makes the Backtab below a real return to the row.
        amountEdit(tab)->setFocus(Qt::TabFocusReason);
        QCOMPARE(chip(tab, 100)->focusPolicy(), Qt::StrongFocus);
        // After selecting 100, only that chip is a Tab stop.
        for (const int dollars : {25, 50, 250})
            QCOMPARE(chip(tab, dollars)->focusPolicy(), Qt::ClickFocus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 100));

        // The arrows move the focus (wrapping) and pick nothing; Space picks.
        QTest::keyClick(chip(tab, 100), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 250));
        QVERIFY(chip(tab, 100)->isSelected());
        // The arrows wrap: Down from the last chip (250) goes to the first (25), and Left from 25
        // back to 250.
        QTest::keyClick(chip(tab, 250), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 25));
        QTest::keyClick(chip(tab, 25), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 250));
        QTest::keyClick(chip(tab, 250), Qt::Key_Home);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 25));
        QTest::keyClick(chip(tab, 25), Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 250));
        QTest::keyClick(chip(tab, 250), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 100));
        QTest::keyClick(chip(tab, 100), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 50));
        // Space picks the focused chip, which fills the field and moves the checked state.
        QTest::keyClick(chip(tab, 50), Qt::Key_Space);
        QVERIFY(chip(tab, 50)->isSelected());
        QVERIFY(face(50)->state().checked);
        QVERIFY(!face(100)->state().checked);
        QCOMPARE(amountEdit(tab)->text(), QStringLiteral("50"));
        // Tab leaves the row for the field; back into it lands on the selected chip.
        QTest::keyClick(chip(tab, 50), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), amountEdit(tab));
        QTest::keyClick(amountEdit(tab), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), chip(tab, 50));
        // Typing deselects: the row is entered at its first chip again.
        amountEdit(tab)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(amountEdit(tab), QStringLiteral("5"));
        QVERIFY(!face(50)->state().checked);
        QCOMPARE(chip(tab, 25)->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(chip(tab, 50)->focusPolicy(), Qt::ClickFocus);
    }

    void chips()
    {
        WalletTab *tab = showLoadedTab();
        QTest::mouseClick(chip(tab, 50), Qt::LeftButton);
        QCOMPARE(amountEdit(tab)->text(), QStringLiteral("50"));
        QVERIFY(chip(tab, 50)->isSelected());
        QVERIFY(topUpButton(tab)->isEnabled());
        QTRY_VERIFY(!cards(tab)->isLoading());
        screenshot(QStringLiteral("chip_selected"));
        // Clicking the selected chip again clears both the selection and the field, and the button
        // turns off.
        QTest::mouseClick(chip(tab, 50), Qt::LeftButton);
        QCOMPARE(amountEdit(tab)->text(), QString());
        QVERIFY(!chip(tab, 50)->isSelected());
        QVERIFY(!topUpButton(tab)->isEnabled());
        // Another chip moves the selection; typing deselects.
        QTest::mouseClick(chip(tab, 50), Qt::LeftButton);
        QTest::mouseClick(chip(tab, 250), Qt::LeftButton);
        QVERIFY(!chip(tab, 50)->isSelected());
        QCOMPARE(amountEdit(tab)->text(), QStringLiteral("250"));
        // Backspace turns "250" into "25", which is 2500 cents and no chip.
        QTest::keyClick(amountEdit(tab), Qt::Key_Backspace);
        QVERIFY(!chip(tab, 250)->isSelected());
        QCOMPARE(tab->head()->currentCents(), std::optional<qint64>(2500));
        // Typing 7 then makes "257", 25700 cents.
        QTest::keyClicks(amountEdit(tab), QStringLiteral("7"));
        QCOMPARE(tab->head()->currentCents(), std::optional<qint64>(25700));
        // Keyboard: Space on a focused chip selects it.
        chip(tab, 100)->setFocus();
        QTest::keyClick(chip(tab, 100), Qt::Key_Space);
        QVERIFY(chip(tab, 100)->isSelected());
    }

    void topUpOpensTheCheckoutAndRefreshes()
    {
        WalletTab *tab = showLoadedTab();
        QTest::mouseClick(chip(tab, 25), Qt::LeftButton);
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        QTRY_VERIFY(dialogButton("completePaymentDialog", QStringLiteral("Refresh Balance")));
        // The chip's $25 is sent with two decimals.
        QCOMPARE(lastField(QStringLiteral("create_topup_intent"), QStringLiteral("amount")), QStringLiteral("25.00"));
        QCOMPARE(f->urlOpener.opened().size(), 1);
        const QUrl opened = f->urlOpener.opened().constFirst();
        const QUrlQuery query(opened);
        // The checkout opens at the fixture server's root; everything else rides in the query.
        QCOMPARE(opened.toString(QUrl::RemoveQuery), QStringLiteral("http://127.0.0.1:%1/").arg(f->server.port()));
        QCOMPARE(query.queryItemValue(QStringLiteral("qv_stripe_mobile_checkout")), QStringLiteral("1"));
        // Read fully decoded, so the secret's &, #, + and = must have been encoded on the way in.
        QCOMPARE(query.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), QStringLiteral("pi_1&x=y#z+w"));
        QCOMPARE(query.queryItemValue(QStringLiteral("amount")), QStringLiteral("25.00"));
        // The address carries the session token, here tok-1. The tests below check that this
        // address is not opened once the tab or the session is gone.
        QCOMPARE(query.queryItemValue(QStringLiteral("qv_token"), QUrl::FullyDecoded), QStringLiteral("tok-1"));
        QVERIFY(!holder().state().isToppingUp);
        // The intent answer's is_first_topup false is stored on the holder.
        QCOMPARE(holder().state().isFirstTopUp, std::optional<bool>(false));

        // Counted before the click, so the check below shows exactly one more read.
        const int walletReads = f->requestsFor(QStringLiteral("wallet"));
        QTest::mouseClick(dialogButton("completePaymentDialog", QStringLiteral("Refresh Balance")), Qt::LeftButton);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("wallet")), walletReads + 1);
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("completePaymentDialog")));

        // The answer said this was not the first top-up: 10 is now enough.
        amountEdit(tab)->clear();
        QTest::keyClicks(amountEdit(tab), QStringLiteral("10"));
        QVERIFY(topUpButton(tab)->isEnabled());
    }

    void typedAmountIsWhatIsSent()
    {
        WalletTab *tab = showLoadedTab();
        QTest::keyClicks(amountEdit(tab), QStringLiteral("20.01"));
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("create_topup_intent")), 1);
        // Typed text is sent as typed when it already has two decimals.
        QCOMPARE(lastField(QStringLiteral("create_topup_intent"), QStringLiteral("amount")), QStringLiteral("20.01"));
        QTRY_VERIFY(dialogButton("completePaymentDialog", QStringLiteral("Refresh Balance")));
    }

    // The browser cannot be opened: the dialog says so and offers the
    // checkout's address to copy, instead of asking to complete the payment
    // in a browser that never opened.
    void unopenableAddressIsOfferedToCopy()
    {
        // The fixture's opener now reports failure, so no address is recorded as opened.
        f->urlOpener.setCanOpen(false);
        WalletTab *tab = showLoadedTab();
        QTest::mouseClick(chip(tab, 25), Qt::LeftButton);
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        QTRY_VERIFY(dialogButton("completePaymentDialog", QStringLiteral("Refresh Balance")));
        QVERIFY(f->urlOpener.opened().isEmpty());
        auto *dialog = f->window->findChild<Dialog *>(QStringLiteral("completePaymentDialog"));
        // The title must differ from the usual one, since there is no payment in progress to
        // complete.
        QVERIFY(dialog->title() != QStringLiteral("Complete Payment"));
        bool saysSo = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            saysSo |= label->text().contains(QStringLiteral("could not be opened"));
        QVERIFY(saysSo);
        ButtonBase *copy = dialogButton("completePaymentDialog", QStringLiteral("Copy Address"));
        QVERIFY(copy);
        screenshot(QStringLiteral("browser_unavailable"));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(f->clipboard.copies().size(), 1);
        // The copied text is the checkout address, with the same amount and secret that would have
        // been opened.
        const QUrlQuery query{QUrl(f->clipboard.text())};
        QCOMPARE(query.queryItemValue(QStringLiteral("amount")), QStringLiteral("25.00"));
        QCOMPARE(query.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), QStringLiteral("pi_1&x=y#z+w"));
        // Copying leaves the dialog open; "Refresh Balance" still reads the wallet.
        const int walletReads = f->requestsFor(QStringLiteral("wallet"));
        QTest::mouseClick(dialogButton("completePaymentDialog", QStringLiteral("Refresh Balance")), Qt::LeftButton);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("wallet")), walletReads + 1);
    }

    void failureBars_data()
    {
        // Each row gives the intent answer, its HTTP status, and the bar text expected (empty
        // means any non-empty red bar).
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("bar");
        // Any refusal mentioning rate or too many, in any case and even inside a longer word, is
        // replaced by this text.
        const QString wait = QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again.");
        QTest::newRow("rate limit") << refusal(QStringLiteral("Rate limit exceeded")) << 200 << wait;
        QTest::newRow("too many") << refusal(QStringLiteral("Too many requests")) << 200 << wait;
        QTest::newRow("rate inside a word") << refusal(QStringLiteral("Invalid currency rate")) << 200 << wait;
        QTest::newRow("upper case") << refusal(QStringLiteral("TOO MANY ATTEMPTS")) << 200 << wait;
        // Other refusals are shown as the server wrote them.
        QTest::newRow("declined") << refusal(QStringLiteral("Card declined")) << 200 << "Card declined";
        QTest::newRow("missing secret") << QByteArray(R"({"success":true,"data":{"publishable_key":"pk"}})") << 200 << "";
        QTest::newRow("secret not text") << QByteArray(R"({"success":true,"data":{"client_secret":5,"publishable_key":"pk"}})") << 200 << "";
        // The replace removes the original customer_id, so the only one left is the object added
        // through `extra`.
        QTest::newRow("customer not text") << intentJson(R"("customer_id":{"id":1})").replace(R"("customer_id":"cus_1",)", "") << 200 << "";
        // A 500 with a body that is not JSON.
        QTest::newRow("server error") << QByteArray("oops") << 500 << "";
    }

    void failureBars()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, bar);
        ScriptedReply reply = ScriptedReply::json(answer, status);
        // The 200 ms delay keeps the request open long enough to check the busy state.
        reply.delayMs = 200;
        f->byAction.insert(QStringLiteral("create_topup_intent"), reply);
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        QTest::mouseClick(chip(tab, 100), Qt::LeftButton);
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        // While the intent is being created: the spinner, and no second click.
        QVERIFY(holder().state().isToppingUp);
        QVERIFY(topUpButton(tab)->isBusy());
        QVERIFY(!topUpButton(tab)->isEnabled());
        screenshot(QStringLiteral("topping_up"));
        // A click while busy must not send a second intent; the count below stays 1.
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        QTRY_VERIFY(!barText().isEmpty());
        if (!bar.isEmpty())
            QCOMPARE(barText(), bar);
        // Every failure bar is red (0xFFEF4444).
        QCOMPARE(MessageBar::current(f->window.get())->background(), QColor(0xFFEF4444));
        QCOMPARE(f->requestsFor(QStringLiteral("create_topup_intent")), 1);
        // Whatever the failure, the busy flag, spinner and button are all back to ready.
        QVERIFY(!holder().state().isToppingUp);
        QVERIFY(!topUpButton(tab)->isBusy());
        QVERIFY(topUpButton(tab)->isEnabled());
        QVERIFY(f->urlOpener.opened().isEmpty());
        QVERIFY(!f->window->findChild<Dialog *>(QStringLiteral("completePaymentDialog")));
    }

    // A wallet read completing while the intent is created keeps the button
    // busy: a second click cannot start a second payment.
    void refreshDuringTopUpKeepsTheButtonBusy()
    {
        ScriptedReply slow = ScriptedReply::json(intentJson());
        // The intent is held for 400 ms so that a full wallet refresh completes while it is still
        // out.
        slow.delayMs = 400;
        f->byAction.insert(QStringLiteral("create_topup_intent"), slow);
        WalletTab *tab = showLoadedTab();
        QTest::mouseClick(chip(tab, 25), Qt::LeftButton);
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        // The refresh updates the wallet state, but must not clear the busy state the top-up set.
        testing::await(holder().refresh());
        QVERIFY(topUpButton(tab)->isBusy());
        QVERIFY(!topUpButton(tab)->isEnabled());
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        // A direct call during the top-up is refused like the click, so only one intent is
        // created.
        tab->topUp(2500);
        QTRY_VERIFY(dialogButton("completePaymentDialog", QStringLiteral("Refresh Balance")));
        QCOMPARE(f->requestsFor(QStringLiteral("create_topup_intent")), 1);
        // The one intent opens the checkout exactly once.
        QCOMPARE(f->urlOpener.opened().size(), 1);
    }

    // Leaving the tab mid-request: the holder's flag still clears, nothing is shown.
    void tabGoneMidTopUpStillStopsTheSpinner()
    {
        ScriptedReply slow = ScriptedReply::json(refusal(QStringLiteral("Card declined")));
        // The refusal arrives 300 ms after the tab is deleted, so nothing may try to show it.
        slow.delayMs = 300;
        f->byAction.insert(QStringLiteral("create_topup_intent"), slow);
        WalletTab *tab = showLoadedTab();
        QTest::mouseClick(chip(tab, 25), Qt::LeftButton);
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        QVERIFY(holder().state().isToppingUp);
        QPointer<WalletTab> watched(tab);
        delete tab;
        // The flag lives on the holder, not the tab, so it must clear even with the tab gone.
        QTRY_VERIFY(!holder().state().isToppingUp);
        QCOMPARE(barText(), QString());
    }

    // The checkout address carries the session token: once the tab or the
    // session that asked for it is gone, it opens for nobody.
    void checkoutOpensOnlyWhileItsTabAndSessionStand_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("tab gone") << false;
        QTest::newRow("signed out") << true;
    }

    void checkoutOpensOnlyWhileItsTabAndSessionStand()
    {
        QFETCH(bool, signOut);
        ScriptedReply intent = ScriptedReply::json(intentJson());
        // Held until released, so the tab or the session can be removed while the request is out.
        intent.held = true;
        f->byAction.insert(QStringLiteral("create_topup_intent"), intent);
        // The token is read at once, so the top-up has run to its end when the read shows.
        f->credentials.setAsynchronous(false);
        WalletTab *tab = showLoadedTab();
        QTest::mouseClick(chip(tab, 25), Qt::LeftButton);
        QTest::mouseClick(topUpButton(tab), Qt::LeftButton);
        // The request has reached the server and is held there.
        QTRY_COMPARE(f->server.heldCount(), 1);
        // Invalidating the wallet provider is what a sign-out does to it here.
        if (signOut)
            Registry::instance().invalidate(walletProvider);
        else
            delete tab;
        // Counts token reads in the credential store's operation log.
        const auto tokenReads = [this] {
            return f->credentials.operations().count(QStringLiteral("read ") + SessionStorage::tokenKey());
        };
        const qsizetype readsBefore = tokenReads();
        f->server.releaseHeld(0);
        // One more read shows the top-up ran to its end after release, so the checks below are
        // final rather than early.
        QTRY_COMPARE(tokenReads(), readsBefore + 1);
        QVERIFY(f->urlOpener.opened().isEmpty());
        QVERIFY(!f->window->findChild<Dialog *>(QStringLiteral("completePaymentDialog")));
        // After a sign-out the holder is a new one, so the flag is checked only when the tab went
        // away.
        if (!signOut)
            QVERIFY(!holder().state().isToppingUp);
    }

    void cardRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QRgb>("brand");
        QTest::addColumn<QString>("spoken");
        // The two-digit year "27" comes from exp_year 2027.
        QTest::newRow("visa default") << 0 << QString::fromUtf8("•••• 4242") << "Exp 03/27" << true << QRgb(0xFF1A1F71)
                                      << QString::fromUtf8("visa •••• 4242, Exp 03/27, Default");
        // The string expiry "11"/"26" gives Exp 11/26; the brand name is spoken as given.
        QTest::newRow("mastercard, texts") << 1 << QString::fromUtf8("•••• 4444") << "Exp 11/26" << false << QRgb(0xFFEB001B)
                                           << QString::fromUtf8("MasterCard •••• 4444, Exp 11/26, Set as default");
        // With no expiry the row shows dashes.
        QTest::newRow("no expiry, text true") << 2 << QString::fromUtf8("•••• 8431") << "Exp --/--" << false << QRgb(0xFF2E77BC)
                                              << QString::fromUtf8("amex •••• 8431, Exp --/--, Set as default");
        // An unknown brand gets grey. A missing last4 shows as asterisks.
        QTest::newRow("no id, text 1") << 3 << QString::fromUtf8("•••• ****") << "Exp 01/29" << true << QRgb(0xFF757575)
                                       << QString::fromUtf8("discover •••• ****, Exp 01/29, Default");
    }

    void cardRows()
    {
        QFETCH(int, row);
        QFETCH(QString, number);
        QFETCH(QString, expiry);
        QFETCH(bool, isDefault);
        QFETCH(QRgb, brand);
        QFETCH(QString, spoken);
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        ThemedListView *view = cardList(tab);
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->model()->rowCount(), 4);
        const QModelIndex index = view->model()->index(row, 0);
        QCOMPARE(index.data(CardListModel::NumberTextRole).toString(), number);
        QCOMPARE(index.data(CardListModel::ExpiryTextRole).toString(), expiry);
        QCOMPARE(index.data(CardListModel::IsDefaultRole).toBool(), isDefault);
        QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), spoken);
        // A card without an id cannot be acted on.
        QCOMPARE(bool(index.flags() & Qt::ItemIsEnabled), row != 3);

        const QImage image = view->viewport()->grab().toImage();
        // Rows are measured in logical pixels and the image in device pixels, so each point is
        // scaled by the ratio.
        const qreal dpr = image.devicePixelRatio();
        const QRect rect = cardRect(view, row);
        // Colours count as near when the summed red, green and blue differences are under 40,
        // allowing for antialiasing.
        const auto near = [](QColor c, QColor want) {
            return qAbs(c.red() - want.red()) + qAbs(c.green() - want.green()) + qAbs(c.blue() - want.blue()) < 40;
        };
        const auto count = [&](int left, int right, QColor want) {
            int found = 0;
            // Scans the row 4 pixels in from its top and bottom, between `left` and `right`, and
            // counts pixels near `want`.
            for (int y = rect.top() + 4; y < rect.bottom() - 4; ++y) {
                for (int x = left; x < right; ++x)
                    found += near(image.pixelColor(QPointF(x * dpr, y * dpr).toPoint()), want) ? 1 : 0;
            }
            return found;
        };
        // The brand tile carries the brand's colour.
        const int brandPixels = count(rect.left(), rect.left() + 70, QColor::fromRgba(brand));
        QVERIFY2(brandPixels > 3, qPrintable(QString::number(brandPixels)));
        // The default card has the accent outline and the accent "Default" tag
        // at its right; the others have neither.
        const QColor accent = AppTheme::darkTheme().primary;
        // A single pixel at the row's left edge, halfway down, shows the outline only on a default
        // card.
        QCOMPARE(near(image.pixelColor(QPointF(rect.left() * dpr, rect.center().y() * dpr).toPoint()), accent), isDefault);
        // The "Default" tag is looked for in the row's rightmost 100 pixels.
        const int tagPixels = count(rect.right() - 100, rect.right() - 4, accent);
        QVERIFY2((tagPixels > 3) == isDefault, qPrintable(QString::number(tagPixels)));
    }

    // The list shows every card at once, with nothing to scroll, in the
    // order given: its rows fill it exactly.
    void cardListIsAsTallAsItsRows_data()
    {
        // Each row gives a card answer and the number of rows it must show.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("rows");
        QTest::newRow("four") << cardsJson << 4;
        QTest::newRow("one") << QByteArray(R"({"success":true,"data":{"cards":[{"id":"a","last4":"1"}]}})") << 1;
    }

    void cardListIsAsTallAsItsRows()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, rows);
        f->answer(QStringLiteral("get_cards"), answer);
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        ThemedListView *view = cardList(tab);
        QCOMPARE(view->model()->rowCount(), rows);
        // The last row ends on the viewport's last pixel line, so the list is exactly as tall as
        // its rows.
        QTRY_COMPARE(cardRect(view, rows - 1).bottom(), view->viewport()->height() - 1);
        QCOMPARE(cardRect(view, 0).top(), 0);
        // Nothing to scroll, and no visible scroll bar.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        QVERIFY(!view->verticalScrollBar()->isVisible());
        // Rows do not overlap: each card box starts below the one before.
        for (int row = 1; row < rows; ++row)
            QVERIFY(cardRect(view, row).top() > cardRect(view, row - 1).top() + 60);
    }

    void cardListModelStaysConsistent()
    {
        CardListModel model;
        // The tester watches the model through every setCards below.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        // Builds cards from JSON the way the section does.
        const auto card = [](const char *json) { return PaymentCard(nlohmann::json::parse(json)); };
        model.setCards({card(R"({"id":"a","last4":"1111","is_default":true})"), card(R"({"last4":"2222"})"),
                        card(R"({"id":"c","brand":"visa"})")});
        QCOMPARE(model.rowCount(), 3);
        // A card without an id has an empty IdRole.
        QCOMPARE(model.index(1, 0).data(CardListModel::IdRole).toString(), QString());
        QCOMPARE(model.index(2, 0).data(CardListModel::NumberTextRole).toString(), QString::fromUtf8("•••• ****"));
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
        // Without an id, the row is neither enabled nor selectable.
        QVERIFY(!(model.flags(model.index(1, 0)) & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
        // Replacing three cards with one leaves exactly one row.
        model.setCards({card(R"({"id":"c"})")});
        QCOMPARE(model.rowCount(), 1);
        model.setCards({});
        QCOMPARE(model.rowCount(), 0);
    }

    void cardsUnderTheOlderKeyOrNone_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("rows");
        // The older "payment_methods" key is still read.
        QTest::newRow("payment_methods") << QByteArray(R"({"success":true,"data":{"payment_methods":[{"id":"a","last4":"1"}]}})") << 1;
        QTest::newRow("neither key") << QByteArray(R"({"success":true,"data":{}})") << 0;
        // A refusal shows no cards and, as checked below, no bar either.
        QTest::newRow("refusal") << refusal(QStringLiteral("No")) << 0;
        // Entries that are not objects are dropped.
        QTest::newRow("not objects") << QByteArray(R"({"success":true,"data":{"cards":[1]}})") << 0;
    }

    void cardsUnderTheOlderKeyOrNone()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, rows);
        f->answer(QStringLiteral("get_cards"), answer);
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        QCOMPARE(cards(tab)->cards().size(), rows);
        // The "no cards" label shows exactly when the list is empty.
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("noCards"))->isVisible(), rows == 0);
        QCOMPARE(barText(), QString());
    }

    void clickSetsDefaultOnceAtATime()
    {
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        // The 300 ms delay keeps the change running while the other gestures are tried.
        ScriptedReply slow = ScriptedReply::json(R"({"success":true,"data":{}})");
        slow.delayMs = 300;
        f->byAction.insert(QStringLiteral("set_default_card"), slow);
        // The default row and the row without an id do nothing.
        clickCard(tab, 0);
        clickCard(tab, 3);
        QVERIFY(!cards(tab)->isChanging());
        clickCard(tab, 1);
        QVERIFY(cards(tab)->isChanging());
        // Clicks and swipes while it runs are ignored.
        clickCard(tab, 2);
        cards(tab)->swipe()->complete(2);
        QVERIFY(!f->window->findChild<Dialog *>(QStringLiteral("deleteCardDialog")));
        // A successful change reloads the cards, hence the second get_cards.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("get_cards")), 2);
        QCOMPARE(f->requestsFor(QStringLiteral("set_default_card")), 1);
        // The clicked MasterCard's id is sent.
        QCOMPARE(lastField(QStringLiteral("set_default_card"), QStringLiteral("payment_method_id")), QStringLiteral("pm_mc"));
        QTRY_VERIFY(!cards(tab)->isLoading());

        // A refusal keeps the list and shows the text.
        f->answer(QStringLiteral("set_default_card"), refusal(QStringLiteral("Card not supported")));
        ThemedListView *view = cardList(tab);
        view->setFocus();
        view->setCurrentIndex(view->model()->index(2, 0));
        // Return on the current row acts like a click.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(cards(tab)->isChanging(), true);
        // The refused change shows the server's text and does not reload the list.
        QTRY_COMPARE(barText(), QStringLiteral("Card not supported"));
        QCOMPARE(f->requestsFor(QStringLiteral("get_cards")), 2);
        QCOMPARE(lastField(QStringLiteral("set_default_card"), QStringLiteral("payment_method_id")), QStringLiteral("pm_amex"));
    }

    // The keys on the current row do what a click or a swipe does.
    void keysOnTheCurrentCard_data()
    {
        // Each row gives a key, and whether it deletes (true) or sets the default (false).
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << false;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << true;
    }

    void keysOnTheCurrentCard()
    {
        QFETCH(int, key);
        QFETCH(bool, deletes);
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        ThemedListView *view = cardList(tab);
        view->setFocus();
        // Row 1 is the MasterCard, neither default nor id-less, so every key acts.
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key(key));
        QVERIFY(cards(tab)->isChanging());
        if (deletes) {
            QTRY_VERIFY(dialogButton("deleteCardDialog", QStringLiteral("Cancel")));
            // Cancelling the delete dialog ends the change without any request.
            QTest::mouseClick(dialogButton("deleteCardDialog", QStringLiteral("Cancel")), Qt::LeftButton);
            QTRY_VERIFY(!cards(tab)->isChanging());
            QCOMPARE(f->requestsFor(QStringLiteral("set_default_card")), 0);
        } else {
            // Return, Enter and Space all set the default, like a click.
            QTRY_COMPARE(f->requestsFor(QStringLiteral("set_default_card")), 1);
            QCOMPARE(lastField(QStringLiteral("set_default_card"), QStringLiteral("payment_method_id")), QStringLiteral("pm_mc"));
            QVERIFY(!f->window->findChild<Dialog *>(QStringLiteral("deleteCardDialog")));
        }
    }

    // A card without an id neither sets the default nor asks to be deleted,
    // however it is clicked or swiped; the same gestures on a card with an id do.
    void cardWithoutIdIsInert_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("acts");
        // Row 1 of the answer below has no id; row 2 does.
        QTest::newRow("click, no id") << "click" << 1 << false;
        QTest::newRow("click, with id") << "click" << 2 << true;
        QTest::newRow("drag, no id") << "drag" << 1 << false;
        QTest::newRow("drag, with id") << "drag" << 2 << true;
        QTest::newRow("completed swipe, no id") << "complete" << 1 << false;
        QTest::newRow("completed swipe, with id") << "complete" << 2 << true;
    }

    void cardWithoutIdIsInert()
    {
        QFETCH(QString, gesture);
        QFETCH(int, row);
        QFETCH(bool, acts);
        f->answer(QStringLiteral("get_cards"), R"({"success":true,"data":{"cards":[
          {"id":"pm_a","last4":"1111","is_default":true},{"last4":"2222"},{"id":"pm_c","last4":"3333"}]}})");
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        SwipeToDismiss *swipe = cards(tab)->swipe();
        if (gesture == u"click") {
            clickCard(tab, row);
        } else if (gesture == u"drag") {
            // Part-way, only a card that can be deleted follows the finger.
            int moved = 0;
            // Reads how far the dragged row moved left halfway through; zero when another row, or
            // none, is being swiped.
            dragCard(tab, row, -300, [&] { moved = swipe->row() == row ? -swipe->offset() : 0; });
            QCOMPARE(moved > 0, acts);
        } else {
            swipe->complete(row);
        }
        // Only a card with an id starts a change, whatever the gesture.
        QCOMPARE(cards(tab)->isChanging(), acts);
        const bool asked = f->window->findChild<Dialog *>(QStringLiteral("deleteCardDialog")) != nullptr;
        // Drags and completed swipes ask to delete; a click sets the default.
        QCOMPARE(asked, acts && gesture != u"click");
        if (acts && gesture == u"click")
            QTRY_COMPARE(f->requestsFor(QStringLiteral("set_default_card")), 1);
        // A swiped row slides back: cards leave only with a reload.
        QTRY_COMPARE(swipe->row(), -1);
        QCOMPARE(cardList(tab)->model()->rowCount(), 3);
    }

    void swipeThenCancelSendsNothing()
    {
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        SwipeToDismiss *swipe = cards(tab)->swipe();
        // A completed swipe returns the row to its place instead of removing it.
        QCOMPARE(swipe->onComplete(), SwipeToDismiss::OnComplete::Return);
        // Counts activations, so the drag is shown not to count as a click.
        QSignalSpy clicked(cardList(tab), &ThemedListView::rowActivated);
        dragCard(tab, 1, -300);
        QTRY_VERIFY(dialogButton("deleteCardDialog", QStringLiteral("Cancel")));
        auto *dialog = f->window->findChild<Dialog *>(QStringLiteral("deleteCardDialog"));
        QCOMPARE(dialog->title(), QStringLiteral("Delete Card"));
        bool mentionsCard = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            mentionsCard |= label->text() == u"Remove this card ending in 4444?";
        QVERIFY(mentionsCard);
        // The swiped row is back in its place behind the dialog, and was not a click.
        QTRY_COMPARE(swipe->row(), -1);
        QCOMPARE(clicked.count(), 0);
        screenshot(QStringLiteral("delete_dialog"));
        QTest::mouseClick(dialogButton("deleteCardDialog", QStringLiteral("Cancel")), Qt::LeftButton);
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("deleteCardDialog")));
        QVERIFY(!cards(tab)->isChanging());
        // After cancel the row sits at its original position, offset 0.
        QCOMPARE(swipe->offset(), 0);
        QCOMPARE(cardList(tab)->model()->rowCount(), 4);
        QCOMPARE(f->requestsFor(QStringLiteral("delete_card")), 0);
        QCOMPARE(f->requestsFor(QStringLiteral("set_default_card")), 0);
        // Cancel sends nothing: no delete, no default, and no reload of the cards.
        QCOMPARE(f->requestsFor(QStringLiteral("get_cards")), 1);
    }

    void deleteConfirmedReloads()
    {
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        // Row 2 is the amex, whose id the delete request must carry.
        cards(tab)->swipe()->complete(2);
        QTRY_VERIFY(dialogButton("deleteCardDialog", QStringLiteral("Delete Card")));
        // Switched before confirming, so the reload after the delete shows one card.
        f->answer(QStringLiteral("get_cards"), R"({"success":true,"data":{"cards":[{"id":"pm_visa","last4":"4242","is_default":true}]}})");
        QTest::mouseClick(dialogButton("deleteCardDialog", QStringLiteral("Delete Card")), Qt::LeftButton);
        QTRY_COMPARE(barText(), QStringLiteral("Card removed"));
        // Success bars are green (0xFF22C55E).
        QCOMPARE(MessageBar::current(f->window.get())->background(), QColor(0xFF22C55E));
        QCOMPARE(lastField(QStringLiteral("delete_card"), QStringLiteral("payment_method_id")), QStringLiteral("pm_amex"));
        QTRY_COMPARE(cards(tab)->cards().size(), 1);
        ThemedListView *view = cardList(tab);
        QCOMPARE(view->model()->rowCount(), 1);
        // The list shrinks to its single remaining row.
        QTRY_COMPARE(cardRect(view, 0).bottom(), view->viewport()->height() - 1);

        // A refused deletion keeps the row and says why.
        f->answer(QStringLiteral("delete_card"), refusal(QStringLiteral("Card in use")));
        // Asks to delete the one card left without a swipe; the dialog still confirms first.
        cards(tab)->deleteCard(cards(tab)->cards().constFirst());
        QTRY_VERIFY(dialogButton("deleteCardDialog", QStringLiteral("Delete Card")));
        QTest::mouseClick(dialogButton("deleteCardDialog", QStringLiteral("Delete Card")), Qt::LeftButton);
        QTRY_COMPARE(barText(), QStringLiteral("Card in use"));
        QCOMPARE(cards(tab)->cards().size(), 1);
        // A refused delete does not reload: still 2 get_cards.
        QCOMPARE(f->requestsFor(QStringLiteral("get_cards")), 2);
    }

    // Only the newest card-list load publishes.
    void olderCardListArrivingLastPublishesNothing()
    {
        WalletTab *tab = showLoadedTab();
        QTRY_VERIFY(!cards(tab)->isLoading());
        // The first load is slow and would bring the full list.
        ScriptedReply slow = ScriptedReply::json(cardsJson);
        slow.delayMs = 400;
        f->byAction.insert(QStringLiteral("get_cards"), slow);
        cards(tab)->loadCards();
        // Waits until the slow request has reached the server, so it keeps the slow answer when
        // the answer is replaced next.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("get_cards")), 2);
        f->answer(QStringLiteral("get_cards"), R"({"success":true,"data":{"cards":[]}})");
        // The second load is fast and returns no cards; only it may publish.
        cards(tab)->loadCards();
        QTRY_VERIFY(!cards(tab)->isLoading());
        QVERIFY(cards(tab)->cards().isEmpty());
        QTest::qWait(600); // past the older answer's delay: it must change nothing
        QVERIFY(cards(tab)->cards().isEmpty());
        QVERIFY(tab->findChild<QLabel *>(QStringLiteral("noCards"))->isVisible());
    }
};

// Creates the application and runs the private slots in order, each between init and cleanup.
QTEST_MAIN(TestWalletTab)
#include "tst_wallet_tab.moc"
