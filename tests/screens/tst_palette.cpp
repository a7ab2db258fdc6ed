// "Find anything" and the window's shortcuts, driven with typed keys: what
// each source finds and what Enter opens, the clients from the backend's
// search, the recent list per account, the shortcuts, focus and what screen
// readers hear.
#include "components/bottom_sheet.h"
#include "components/button_base.h"
#include "components/dialog.h"
#include "components/icon_button.h"
#include "components/main_button.h"
#include "components/themed_list_view.h"
#include "providers/auth_provider.h"
#include "providers/clients_provider.h"
#include "providers/palette_provider.h"
#include "providers/store_settings_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/clients/client_detail_screen.h"
#include "screens/clients/client_search_field.h"
#include "screens/clients/clients_tab.h"
#include "screens/home/home_screen.h"
#include "screens/home/shortcuts_sheet.h"
#include "screens/palette/command_palette.h"
#include "screens/palette/palette_list_model.h"
#include "screens/store/store_tab.h"
#include "screens/support/ticket_detail_screen.h"
#include "screens/wallet/top_up_chip.h"
#include "screens/wallet/wallet_head.h"
#include "screens/wallet/wallet_list_model.h"
#include "screens/wallet/wallet_tab.h"
#include "services/session_storage.h"
#include "screen_fixture.h"
#include "support/test_helpers.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

const QByteArray dashboardAnswer = R"({"success":true,"data":{"user":{"name":"Ann"},"balance":50,
 "store_settings":{"storefront_active":true,"store_url":"https://shop.quorvane.store/","profit_margin":35}}})";

const QByteArray ticketsAnswer = R"({"success":true,"data":{"tickets":[
 {"id":11,"subject":"Invoice question","status":"open","updated_at":"2025-03-05T15:07:00"},
 {"id":12,"subject":"Site down","status":"admin-reply","updated_at":"2025-03-04T09:30:00"},
 {"id":13,"subject":"Old one","status":"resolved","updated_at":"2025-01-02T00:05:00"}]}})";

const QByteArray walletAnswer = R"json({"success":true,"data":{"balance":"1284.5","profit":342.75,
  "transactions":[
  {"description":"Wallet top-up (Visa •••• 4242)","amount":40,"type":"topup","balance_after":1284.5,"created_at":"2025-03-03 14:05:00"},
  {"description":"Renewal: VPS Server","amount":-12.5,"type":"purchase","balance_after":1244.5,"created_at":"2025-03-01T09:00:00"},
  {"description":"Refund","amount":-5,"type":"credit","balance_after":1257,"created_at":"2025-02-27T09:00:00"}]}})json";

QByteArray clientsAnswer(const QString &search)
{
    if (search.isEmpty() || QStringLiteral("ann lee").contains(search.toLower()))
        return R"({"success":true,"data":{"clients":[
          {"id":7,"name":"Ann Lee","email":"ann@example.com","active_services_count":2,"created_at":"2025-03-05"},
          {"id":8,"name":"Joanna Ann","email":"jo@example.com","active_services_count":1,"created_at":"2025-03-05"}]}})";
    return R"({"success":true,"data":{"clients":[]}})";
}

QString fieldOf(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<none>");
}

QString actionOf(const RecordedRequest &request)
{
    return fieldOf(request, QStringLiteral("action")).mid(QStringLiteral("quorvane_mobile_").size());
}

// What a screen reader says for a row of the palette's list.
QString spokenRow(CommandPalette *palette, int row)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(palette->list());
    QAccessibleInterface *cell = list ? list->child(row) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}

QString currentSpoken(CommandPalette *palette)
{
    const QModelIndex current = palette->list()->currentIndex();
    return current.isValid() ? spokenRow(palette, current.row()) : QString();
}

// What a screen reader reads for the line under the field.
QString spokenCount(CommandPalette *palette)
{
    return QAccessible::queryAccessibleInterface(palette->countLine())->text(QAccessible::Name);
}

enum class Outcome {
    tab,            // the home screen shows tab `number`
    ticket,         // the conversation of ticket `number` is on top
    transaction,    // the wallet's row `number` is marked and current
    screen,         // the screen named `text` is on top
    sheet,          // the sheet named `text` is open
    topUp,          // the wallet has chip `number` selected and "Top Up" has the keyboard
    refreshed,      // the tickets were read again
};

// Watches what a window paints while the palette is open over it: the
// palette's results, and every widget that is not the palette's own (the
// scrim is the palette itself).
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(CommandPalette *palette)
        : m_palette(palette)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    int results = 0;
    QStringList underneath;

    void reset()
    {
        results = 0;
        underneath.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_palette->list()->viewport())
            ++results;
        else if (widget->window() == m_palette->window() && !m_palette->isAncestorOf(widget))
            underneath << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                          : widget->objectName());
        return false;
    }

private:
    CommandPalette *m_palette;
};

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestPalette : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> f;

    HomeScreen *startHome()
    {
        auto *home = new HomeScreen(HomeLoaders::standard());
        f->navigator->push(home);
        f->window->show();
        Registry &registry = Registry::instance();
        const auto loaded = [&registry] {
            return registry.read(ticketsProvider).state().status == LoadingStatus::loaded
                && registry.read(walletProvider).state().status == LoadingStatus::loaded
                && registry.read(storeSettingsProvider).state().status == LoadingStatus::loaded;
        };
        if (!QTest::qWaitFor(loaded, 10000))
            return nullptr;
        return home;
    }

    CommandPalette *shownPalette() const
    {
        for (CommandPalette *palette : f->window->findChildren<CommandPalette *>()) {
            if (palette->isVisible() && !palette->isFinished())
                return palette;
        }
        return nullptr;
    }

    // Ctrl+K typed where the keyboard is.
    CommandPalette *pressCtrlK()
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : f->window.get();
        QTest::keyClick(target, Qt::Key_K, Qt::ControlModifier);
        CommandPalette *palette = nullptr;
        if (!QTest::qWaitFor([&] { return (palette = shownPalette()) != nullptr; }, 5000))
            return nullptr;
        return palette;
    }

    // Opens the palette, types the query and waits for the first result to be `first`.
    CommandPalette *find(const QString &query, const QString &first)
    {
        CommandPalette *palette = pressCtrlK();
        if (!palette)
            return nullptr;
        QTest::keyClicks(palette->field(), query);
        if (!QTest::qWaitFor([&] { return currentSpoken(palette) == first; }, 5000)) {
            qWarning("first result: %s", qPrintable(currentSpoken(palette)));
            return nullptr;
        }
        return palette;
    }

    // The client search's requests, by the query each sent.
    QStringList clientSearches() const
    {
        QStringList searches;
        for (const RecordedRequest &request : f->server.requests()) {
            if (actionOf(request) == u"clients" && fieldOf(request, QStringLiteral("search")) != u"<none>")
                searches << fieldOf(request, QStringLiteral("search"));
        }
        return searches;
    }

    void screenshot(const QString &name)
    {
        QCoreApplication::processEvents();
        QVERIFY(f->window->grab().save(ScreenFixture::outputDir() + u'/' + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<ScreenFixture>();
        f->preferences.setValue(SessionStorage::emailKey(), QStringLiteral("ann.reseller@example.com"));
        f->answer(QStringLiteral("dashboard"), dashboardAnswer);
        f->answer(QStringLiteral("tickets"), ticketsAnswer);
        f->answer(QStringLiteral("wallet"), walletAnswer);
        f->answer(QStringLiteral("get_cards"), R"({"success":true,"data":{"cards":[]}})");
        f->answer(QStringLiteral("notifications"), R"({"success":true,"data":{"notifications":[]}})");
        f->answer(QStringLiteral("get_products"), R"({"success":true,"data":{"products":[]}})");
        f->server.setResponder([this](const RecordedRequest &request) {
            const QString action = actionOf(request);
            if (action == u"clients") {
                const QString search = fieldOf(request, QStringLiteral("search"));
                return ScriptedReply::json(clientsAnswer(search == u"<none>" ? QString() : search));
            }
            return f->byAction.value(action, ScriptedReply::json(R"({"success":true,"data":{}})"));
        });
        QTRY_COMPARE(Registry::instance().read(authProvider).state().status, AuthStatus::authenticated);
    }

    void cleanup()
    {
        f.reset();
    }

    // Ctrl+K, typed even in a text field that has a use of its own for it, and
    // the app bar's button open the palette with the field ready; Escape
    // closes it and the keyboard goes back where it was.
    void opensAndGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("fromButton");
        QTest::newRow("Ctrl+K in the clients search") << false;
        QTest::newRow("the search button") << true;
    }

    void opensAndGivesTheKeyboardBack()
    {
        QFETCH(bool, fromButton);
        HomeScreen *home = startHome();
        QVERIFY(home);
        QWidget *before = nullptr;
        CommandPalette *palette = nullptr;
        if (fromButton) {
            auto *button = home->findChild<IconButton *>(QStringLiteral("homeSearchButton"));
            QVERIFY(button);
            button->setFocus(Qt::TabFocusReason);
            before = button;
            QTest::keyClick(button, Qt::Key_Return);
            QTRY_VERIFY((palette = shownPalette()));
        } else {
            QTest::keyClick(home, Qt::Key_2, Qt::AltModifier);
            QTRY_VERIFY(qobject_cast<ClientsTab *>(home->currentTab()));
            auto *tab = qobject_cast<ClientsTab *>(home->currentTab());
            QTest::mouseClick(tab->searchField()->lineEdit(), Qt::LeftButton);
            QTRY_VERIFY(tab->searchField()->lineEdit()->hasFocus());
            QTest::keyClicks(tab->searchField()->lineEdit(), QStringLiteral("jo"));
            before = tab->searchField()->lineEdit();
            palette = pressCtrlK();
            QVERIFY(palette);
            // The field's text is untouched by the key.
            QCOMPARE(tab->searchField()->text(), QStringLiteral("jo"));
        }
        QVERIFY(palette->field()->hasFocus());
        QCOMPARE(palette->list()->currentIndex().row(), 0);
        screenshot(QStringLiteral("palette_recent_empty"));

        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(f->navigator->top(), home);
    }

    // Each source and kind of place or action: typed, the first result is
    // the one meant (its screen reader text says what it is, and its
    // shortcut), and Enter opens it.
    void findsAndOpens_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");

        QTest::newRow("a tab") << "wallet" << "Place: Wallet, shortcut Alt+4" << Outcome::tab << 3 << "";
        QTest::newRow("a tab, a letter missed") << "suport" << "Place: Support, shortcut Alt+3" << Outcome::tab << 2
                                                << "";
        QTest::newRow("a ticket by number") << "#12" << "Ticket: Site down, #12, Admin Reply" << Outcome::ticket << 12
                                            << "";
        QTest::newRow("a ticket by subject, any case") << "INVOICE" << "Ticket: Invoice question, #11, Open"
                                                       << Outcome::ticket << 11 << "";
        QTest::newRow("a transaction by amount")
            << "12.50" << "Transaction: Renewal: VPS Server, $12.50, Mar 1, 2025" << Outcome::transaction << 2 << "";
        QTest::newRow("a transaction by description")
            << "refund" << "Transaction: Refund, +$5.00, Feb 27, 2025" << Outcome::transaction << 3 << "";
        QTest::newRow("account settings") << "account" << "Place: Account settings, shortcut Ctrl+,"
                                          << Outcome::screen << 0 << "accountSettingsScreen";
        QTest::newRow("change password") << "password" << "Place: Change password" << Outcome::screen << 0
                                         << "changePasswordScreen";
        QTest::newRow("new ticket") << "new ticket" << "Action: New ticket, shortcut Ctrl+N" << Outcome::sheet << 0
                                    << "newTicketBottomSheet";
        QTest::newRow("top up") << "top up 100" << "Action: Top up $100" << Outcome::topUp << 100 << "";
        QTest::newRow("refresh") << "refresh" << "Action: Refresh, shortcut F5" << Outcome::refreshed << 0 << "";
        QTest::newRow("the shortcut sheet") << "shortcuts" << "Action: Keyboard shortcuts, shortcut F1"
                                            << Outcome::sheet << 0 << "shortcutsBottomSheet";
    }

    void findsAndOpens()
    {
        QFETCH(QString, query);
        QFETCH(QString, first);
        QFETCH(Outcome, outcome);
        QFETCH(int, number);
        QFETCH(QString, text);
        HomeScreen *home = startHome();
        QVERIFY(home);
        // The refresh is what the shown list's F5 does: the Support tab's here.
        if (outcome == Outcome::refreshed) {
            QTest::keyClick(home, Qt::Key_3, Qt::AltModifier);
            QTRY_COMPARE(Registry::instance().read(tabIndexProvider).value(), 2);
        }
        const int ticketReads = f->requestsFor(QStringLiteral("tickets"));
        CommandPalette *palette = find(query, first);
        QVERIFY(palette);
        if (outcome == Outcome::transaction)
            screenshot(QStringLiteral("palette_results"));
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QTRY_VERIFY(!shownPalette());

        switch (outcome) {
        case Outcome::tab:
            QTRY_COMPARE(Registry::instance().read(tabIndexProvider).value(), number);
            break;
        case Outcome::ticket: {
            TicketDetailScreen *screen = nullptr;
            QTRY_VERIFY((screen = qobject_cast<TicketDetailScreen *>(f->navigator->top())));
            QCOMPARE(screen->ticketId(), qint64(number));
            break;
        }
        case Outcome::transaction: {
            QTRY_COMPARE(Registry::instance().read(tabIndexProvider).value(), 3);
            auto *wallet = qobject_cast<WalletTab *>(home->currentTab());
            QVERIFY(wallet);
            QTRY_VERIFY(wallet->list());
            auto *model = qobject_cast<WalletListModel *>(wallet->list()->model());
            QCOMPARE(model->highlightedRow(), number);
            QCOMPARE(wallet->list()->currentIndex().row(), number);
            QVERIFY(wallet->list()->hasFocus());
            QVERIFY(wallet->list()->viewport()->rect().intersects(wallet->list()->visualRect(model->index(number))));
            screenshot(QStringLiteral("palette_wallet_row"));
            break;
        }
        case Outcome::screen:
            QTRY_COMPARE(f->navigator->top()->objectName(), text);
            QCOMPARE(f->navigator->depth(), 2);
            break;
        case Outcome::sheet: {
            BottomSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = f->window->findChild<BottomSheet *>(text)) && sheet->isVisible());
            if (text == u"shortcutsBottomSheet") {
                auto *list = sheet->findChild<ThemedListView *>(QStringLiteral("shortcutsList"));
                QVERIFY(list);
                QCOMPARE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                         QStringLiteral("Ctrl+K: Find anything"));
                screenshot(QStringLiteral("shortcuts_sheet"));
            }
            break;
        }
        case Outcome::topUp: {
            QTRY_COMPARE(Registry::instance().read(tabIndexProvider).value(), 3);
            auto *wallet = qobject_cast<WalletTab *>(home->currentTab());
            QVERIFY(wallet && wallet->head());
            auto *chip = wallet->head()->findChild<TopUpChip *>(QStringLiteral("chip%1").arg(number));
            QVERIFY(chip && chip->isSelected());
            QCOMPARE(wallet->head()->currentCents(), std::optional<qint64>(number * 100));
            QTRY_VERIFY(wallet->head()->topUpButton()->hasFocus());
            // Nothing is paid until "Top Up" is pressed.
            QCOMPARE(f->requestsFor(QStringLiteral("create_topup_intent")), 0);
            break;
        }
        case Outcome::refreshed:
            QTRY_COMPARE(f->requestsFor(QStringLiteral("tickets")), ticketReads + 1);
            break;
        }
        // Whatever was opened leads the recent list.
        QCOMPARE(Registry::instance().read(paletteProvider).state().recent.value(0).title.isEmpty(), false);
    }

    // Clients come from the backend's search, the Clients tab's action, once
    // the typing pauses: one request for a burst of keys, none for the Clients
    // tab's list. The line under the field says clients are being searched,
    // then how many results there are.
    void clientsFromTheBackend()
    {
        HomeScreen *home = startHome();
        QVERIFY(home);
        CommandPalette *palette = pressCtrlK();
        QVERIFY(palette);
        QTest::keyClicks(palette->field(), QStringLiteral("ann"));
        const QString whileSearching = spokenCount(palette);
        QVERIFY2(whileSearching.endsWith(QStringLiteral(", searching clients…")), qPrintable(whileSearching));
        QTRY_COMPARE(currentSpoken(palette), QStringLiteral("Client: Ann Lee, ann@example.com"));
        QCOMPARE(clientSearches(), QStringList{QStringLiteral("ann")});
        QCOMPARE(spokenRow(palette, 1), QStringLiteral("Client: Joanna Ann, jo@example.com"));
        // The line a screen reader reads changed as the clients arrived.
        QCOMPARE(spokenCount(palette), QString::number(palette->model()->rowCount()) + QStringLiteral(" results"));
        QVERIFY(palette->model()->rowCount() >= 2);
        // The Clients tab's own list was not filtered.
        QVERIFY(Registry::instance().read(clientsProvider).state().searchQuery.isEmpty());

        QTest::keyClick(palette->field(), Qt::Key_Return);
        auto *screen = qobject_cast<ClientDetailScreen *>(f->navigator->top());
        QTRY_VERIFY((screen = qobject_cast<ClientDetailScreen *>(f->navigator->top())));
        QCOMPARE(screen->clientId(), qint64(7));
        QCOMPARE(screen->clientName(), QStringLiteral("Ann Lee"));
    }

    // Up and Down move through the results only: the group headings are
    // painted above a group's first result, never rows of their own, so a
    // screen reader's list has exactly the results.
    void upAndDownSkipNoHeading()
    {
        HomeScreen *home = startHome();
        QVERIFY(home);
        CommandPalette *palette = find(QStringLiteral("re"), QStringLiteral("Transaction: Refund, +$5.00, Feb 27, 2025"));
        QVERIFY(palette);
        PaletteListModel *model = palette->model();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(palette->list());
        QCOMPARE(list->childCount(), model->rowCount());
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Results"));
        QCOMPARE(QAccessible::queryAccessibleInterface(palette->field())->text(QAccessible::Name),
                 QStringLiteral("Find anything"));
        int groups = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const bool heads = !model->index(row).data(PaletteListModel::HeadingRole).toString().isEmpty();
            groups += heads ? 1 : 0;
            QVERIFY(!spokenRow(palette, row).isEmpty());
        }
        QVERIFY(groups >= 2);
        // Down from each result to the next, whatever group it is in, and not past the end.
        for (int row = 1; row < model->rowCount(); ++row) {
            QTest::keyClick(palette->field(), Qt::Key_Down);
            QCOMPARE(palette->list()->currentIndex().row(), row);
        }
        QTest::keyClick(palette->field(), Qt::Key_Down);
        QCOMPARE(palette->list()->currentIndex().row(), model->rowCount() - 1);
        QTest::keyClick(palette->field(), Qt::Key_Up);
        QCOMPARE(palette->list()->currentIndex().row(), model->rowCount() - 2);
        // Tab stops inside the palette: the field and the list, both named, then round again.
        QTest::keyClick(palette->field(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), palette->list());
        // Typing on in the list goes on in the field.
        QTest::keyClick(palette->list(), Qt::Key_F);
        QVERIFY(palette->field()->hasFocus());
        QCOMPARE(palette->field()->text(), QStringLiteral("ref"));
        QTest::keyClick(palette->field(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), palette->field());
    }

    // Typing repaints the palette's field, count line and results, never
    // the scrim and the window under it: not when the count line's text
    // changes, nor when the results grow past the list's height and shrink
    // again, nor for the field itself.
    void typingRepaintsOnlyThePalette()
    {
        auto *under = new QWidget(f->window.get());
        under->setObjectName(QStringLiteral("underThePalette"));
        under->setGeometry(f->window->rect());
        f->window->show();
        QList<PaletteEntry> places;
        for (int i = 1; i <= 30; ++i)
            places << PaletteEntry::place(QStringLiteral("place:%1").arg(i), QStringLiteral("Place %1").arg(i),
                                          QStringLiteral("Test"), QStringLiteral("star"));
        auto *palette = new CommandPalette(under);
        PaintWatch watch(palette);
        QCoro::Task<std::optional<PaletteEntry>> choosing = palette->choose(places);
        QTRY_VERIFY(watch.results > 0);
        QVERIFY(palette->field()->hasFocus());
        const QString all = palette->countLine()->text();
        QVERIFY(palette->list()->verticalScrollBar()->maximum() > 0);

        QList<int> keys;
        for (const QChar c : QStringLiteral("place 2"))
            keys << c.unicode();
        keys << Qt::Key_Backspace << Qt::Key_Backspace << Qt::Key_Backspace << Qt::Key_Backspace
             << Qt::Key_Backspace << Qt::Key_Backspace << Qt::Key_Backspace;
        QStringList counts;
        bool fitted = false;
        for (const int key : keys) {
            watch.reset();
            if (key < 0x80)
                QTest::keyClick(palette->field(), char(key));
            else
                QTest::keyClick(palette->field(), Qt::Key(key));
            QTRY_VERIFY(watch.results > 0);
            // Whatever else this frame paints is painted with the results.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QVERIFY2(watch.underneath.isEmpty(), qPrintable(palette->field()->text() + QStringLiteral(": ")
                                                            + watch.underneath.join(u' ')));
            counts << palette->countLine()->text();
            fitted = fitted || palette->list()->verticalScrollBar()->maximum() == 0;
        }
        // The keys did change the count line and the list's height.
        QVERIFY2(counts.first() != all && counts.first().endsWith(QStringLiteral(", searching clients…")),
                 qPrintable(counts.first()));
        QCOMPARE(counts.last(), all);
        QVERIFY(fitted);
        QVERIFY(palette->list()->verticalScrollBar()->maximum() > 0);
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(choosing.isReady());
    }

    // The search follows the holders' lists: a transaction the wallet loads
    // while the palette is open shows at once, and one loaded while it is
    // closed is found at the next opening.
    void findsWhatLoadsLater()
    {
        HomeScreen *home = startHome();
        QVERIFY(home);
        CommandPalette *palette = find(QStringLiteral("bonus"), QString());
        QVERIFY(palette);
        QCOMPARE(palette->model()->rowCount(), 0);
        WalletNotifier &wallet = Registry::instance().read(walletProvider);
        const auto withOneMore = [](const char *transaction) {
            QByteArray answer = walletAnswer;
            const QByteArray list = R"("transactions":[)";
            answer.replace(list, QByteArray(list + transaction + ','));
            return answer;
        };
        f->answer(QStringLiteral("wallet"), withOneMore(R"json({"description":"Bonus credit","amount":7,"type":"topup",
            "balance_after":1291.5,"created_at":"2025-03-06 10:00:00"})json"));
        wallet.refresh();
        QTRY_COMPARE(currentSpoken(palette), QStringLiteral("Transaction: Bonus credit, +$7.00, Mar 6, 2025"));
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());

        f->answer(QStringLiteral("wallet"), withOneMore(R"json({"description":"Cashback","amount":3,"type":"topup",
            "balance_after":1287.5,"created_at":"2025-03-07 10:00:00"})json"));
        wallet.refresh();
        QTRY_COMPARE(wallet.state().transactions.constFirst().description(), QStringLiteral("Cashback"));
        QVERIFY(find(QStringLiteral("cashb"), QStringLiteral("Transaction: Cashback, +$3.00, Mar 7, 2025")));
    }

    // The palette is built once and opened again: nothing of an earlier
    // opening shows in the next one (the query, its undo history, the chosen
    // row, the keyboard on the list, a client search waiting for the pause),
    // the recent list is read again, and Escape gives the keyboard back to
    // where it was at this opening.
    void reopensAfresh()
    {
        HomeScreen *home = startHome();
        QVERIFY(home);
        auto *button = home->findChild<IconButton *>(QStringLiteral("homeSearchButton"));
        QVERIFY(button);
        button->setFocus(Qt::TabFocusReason);
        CommandPalette *palette = pressCtrlK();
        QVERIFY(palette);
        const QString firstEmpty = currentSpoken(palette);
        const QString emptyCount = spokenCount(palette);
        const int emptyRows = palette->model()->rowCount();
        QTest::keyClicks(palette->field(), QStringLiteral("re"));
        QTRY_COMPARE(currentSpoken(palette), QStringLiteral("Transaction: Refund, +$5.00, Feb 27, 2025"));
        QTest::keyClick(palette->field(), Qt::Key_Down);
        QTest::keyClick(palette->field(), Qt::Key_Down);
        QCOMPARE(palette->list()->currentIndex().row(), 2);
        QTest::keyClick(palette->field(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), palette->list());
        QTest::keyClick(palette->list(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());
        QCOMPARE(QApplication::focusWidget(), button);

        // Opened from elsewhere: the clients search field.
        QTest::keyClick(button, Qt::Key_2, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<ClientsTab *>(home->currentTab()));
        auto *tab = qobject_cast<ClientsTab *>(home->currentTab());
        QTest::mouseClick(tab->searchField()->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(tab->searchField()->lineEdit()->hasFocus());
        CommandPalette *again = pressCtrlK();
        QCOMPARE(again, palette);
        QVERIFY(palette->field()->hasFocus());
        QCOMPARE(palette->field()->text(), QString());
        QCOMPARE(palette->list()->currentIndex().row(), 0);
        QCOMPARE(currentSpoken(palette), firstEmpty);
        // The same rows, and "Export CSV…", which the Clients tab offers.
        QCOMPARE(palette->model()->rowCount(), emptyRows + 1);
        QVERIFY(spokenCount(palette) != emptyCount);
        QCOMPARE(spokenCount(palette).split(u' ').constFirst().toInt(),
                 emptyCount.split(u' ').constFirst().toInt() + 1);
        QTest::keyClick(palette->field(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(palette->field()->text(), QString());

        // A client search still waiting for the pause when the palette closes is dropped.
        QTest::keyClicks(palette->field(), QStringLiteral("ann"));
        QVERIFY(palette->debounceTimer()->isActive());
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());
        QVERIFY(!palette->debounceTimer()->isActive());
        QCOMPARE(QApplication::focusWidget(), tab->searchField()->lineEdit());
        QCOMPARE(clientSearches(), QStringList());

        // What the last opening opened leads the next one.
        palette = find(QStringLiteral("#12"), QStringLiteral("Ticket: Site down, #12, Admin Reply"));
        QVERIFY(palette);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<TicketDetailScreen *>(f->navigator->top()));
        again = pressCtrlK();
        QCOMPARE(again, palette);
        QCOMPARE(palette->list()->currentIndex().row(), 0);
        QCOMPARE(currentSpoken(palette), QStringLiteral("Ticket: Site down, #12, Admin Reply"));
        QCOMPARE(palette->model()->rowCount(), emptyRows + 1);
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());
    }

    // The recent list: what was opened from the palette leads it, with an
    // empty field, for this account only.
    void recentPerAccount()
    {
        HomeScreen *home = startHome();
        QVERIFY(home);
        CommandPalette *palette = find(QStringLiteral("#13"), QStringLiteral("Ticket: Old one, #13, Closed"));
        QVERIFY(palette);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<TicketDetailScreen *>(f->navigator->top()));
        palette = find(QStringLiteral("store"), QStringLiteral("Place: Store, shortcut Alt+5"));
        QVERIFY(palette);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QTRY_COMPARE(f->navigator->top(), home);

        palette = pressCtrlK();
        QVERIFY(palette);
        QCOMPARE(palette->model()->index(0).data(PaletteListModel::HeadingRole).toString(), QStringLiteral("Recent"));
        QCOMPARE(spokenRow(palette, 0), QStringLiteral("Place: Store, shortcut Alt+5"));
        QCOMPARE(spokenRow(palette, 1), QStringLiteral("Ticket: Old one, #13, Closed"));
        QCOMPARE(palette->model()->index(2).data(PaletteListModel::HeadingRole).toString(),
                 QStringLiteral("Places and actions"));
        screenshot(QStringLiteral("palette_recent"));
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());
        QVERIFY(f->preferences.entries().contains(PaletteNotifier::recentKey(QStringLiteral("ann.reseller@example.com"))));

        // Another account (sign-out discards the palette's holder): its own, empty, list.
        f->preferences.setValue(SessionStorage::emailKey(), QStringLiteral("bo@example.com"));
        Registry::instance().invalidate(paletteProvider);
        palette = pressCtrlK();
        QVERIFY(palette);
        QCOMPARE(palette->model()->index(0).data(PaletteListModel::HeadingRole).toString(),
                 QStringLiteral("Places and actions"));
    }

    // The store's sections: the Store tab, scrolled to the section, whose
    // first control takes the keyboard.
    void storeSections_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("section");
        QTest::newRow("store name") << "store name" << "store_name";
        QTest::newRow("profit margin") << "margin" << "profit_margin";
        QTest::newRow("currency") << "currency" << "currency";
        QTest::newRow("domain") << "domain" << "domain";
        QTest::newRow("payments") << "payments" << "payments";
        QTest::newRow("colours, spelt colors") << "colors" << "colours";
    }

    void storeSections()
    {
        QFETCH(QString, query);
        QFETCH(QString, section);
        HomeScreen *home = startHome();
        QVERIFY(home);
        CommandPalette *palette = pressCtrlK();
        QVERIFY(palette);
        QTest::keyClicks(palette->field(), query);
        QTRY_VERIFY(currentSpoken(palette).startsWith(QStringLiteral("Place: ")));
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QTRY_VERIFY(qobject_cast<StoreTab *>(home->currentTab()));
        auto *tab = qobject_cast<StoreTab *>(home->currentTab());
        QTRY_VERIFY_WITH_TIMEOUT(tab->sectionWidget(section) && QApplication::focusWidget()
                                     && tab->isAncestorOf(QApplication::focusWidget()),
                                 10000);
        QWidget *target = tab->sectionWidget(section);
        QWidget *viewport = tab->scrollArea()->viewport();
        QTRY_VERIFY_WITH_TIMEOUT(viewport->rect().contains(target->mapTo(viewport, QPoint(0, 0))), 10000);
    }

    // The shortcuts, typed: the tabs (also from a screen pushed above the home
    // screen), a new ticket, the account settings and the sheet of shortcuts.
    void shortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fromPushedScreen");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("Alt+%d", i + 1) << int(Qt::Key_1 + i) << int(Qt::AltModifier) << false << Outcome::tab
                                           << i << "";
        QTest::newRow("Alt+4 from a conversation") << int(Qt::Key_4) << int(Qt::AltModifier) << true << Outcome::tab
                                                    << 3 << "";
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << false << Outcome::sheet << 0
                                << "newTicketBottomSheet";
        QTest::newRow("Ctrl+,") << int(Qt::Key_Comma) << int(Qt::ControlModifier) << false << Outcome::screen << 0
                                << "accountSettingsScreen";
        QTest::newRow("Ctrl+, from a conversation") << int(Qt::Key_Comma) << int(Qt::ControlModifier) << true
                                                    << Outcome::screen << 0 << "accountSettingsScreen";
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << false << Outcome::sheet << 0 << "shortcutsBottomSheet";
        QTest::newRow("Ctrl+/") << int(Qt::Key_Slash) << int(Qt::ControlModifier) << false << Outcome::sheet << 0
                                << "shortcutsBottomSheet";
    }

    void shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fromPushedScreen);
        QFETCH(Outcome, outcome);
        QFETCH(int, number);
        QFETCH(QString, text);
        HomeScreen *home = startHome();
        QVERIFY(home);
        Registry::instance().read(tabIndexProvider).set(number == 0 ? 1 : 0);
        if (fromPushedScreen) {
            CommandPalette *palette = find(QStringLiteral("#11"), QStringLiteral("Ticket: Invoice question, #11, Open"));
            QVERIFY(palette);
            QTest::keyClick(palette->field(), Qt::Key_Return);
            QTRY_VERIFY(qobject_cast<TicketDetailScreen *>(f->navigator->top()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        switch (outcome) {
        case Outcome::tab:
            QTRY_COMPARE(Registry::instance().read(tabIndexProvider).value(), number);
            QTRY_COMPARE(f->navigator->top(), home);
            QCOMPARE(f->navigator->depth(), 1);
            break;
        case Outcome::screen:
            QTRY_COMPARE(f->navigator->top()->objectName(), text);
            break;
        case Outcome::sheet: {
            BottomSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = f->window->findChild<BottomSheet *>(text)) && sheet->isVisible());
            break;
        }
        default:
            QFAIL("not a shortcut's outcome");
        }
    }

    // "Export CSV…" is offered only while a tab that exports is shown, and
    // runs that tab's export: the wallet's history lands in the chosen file.
    void exportFromTheShownTab()
    {
        HomeScreen *home = startHome();
        QVERIFY(home);
        const auto offered = [](CommandPalette *palette) {
            for (int row = 0; row < palette->list()->model()->rowCount(); ++row) {
                if (spokenRow(palette, row).startsWith(QStringLiteral("Action: Export CSV")))
                    return true;
            }
            return false;
        };
        CommandPalette *palette = pressCtrlK();
        QVERIFY(palette);
        QTest::keyClicks(palette->field(), QStringLiteral("export"));
        QCoreApplication::processEvents();
        QVERIFY(!offered(palette));
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());

        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : home, Qt::Key_4, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<WalletTab *>(home->currentTab()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("history.csv"));
        f->savePicker.setAnswer(path);
        palette = find(QStringLiteral("export"), QStringLiteral("Action: Export CSV…, shortcut Ctrl+E"));
        QVERIFY(palette);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QTRY_COMPARE(f->savePicker.pickCount(), 1);
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        QVERIFY(csv.contains("Renewal: VPS Server"));
        QVERIFY(csv.contains("-12.50"));
    }

    // While a dialog has the keyboard the window's shortcuts keep still;
    // "Sign out" asks first, and only a yes signs out.
    void signOutAsksFirst()
    {
        HomeScreen *home = startHome();
        QVERIFY(home);
        CommandPalette *palette = find(QStringLiteral("sign out"), QStringLiteral("Action: Sign out"));
        QVERIFY(palette);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        Dialog *dialog = nullptr;
        QTRY_VERIFY((dialog = f->window->findChild<Dialog *>(QStringLiteral("signOutDialog"))) && dialog->isVisible());
        screenshot(QStringLiteral("palette_sign_out"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_4, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 0);
        QVERIFY(!shownPalette());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("signOutDialog")));
        QCOMPARE(f->requestsFor(QStringLiteral("logout")), 0);
        QCOMPARE(f->navigator->top(), home);

        palette = find(QStringLiteral("log out"), QStringLiteral("Action: Sign out"));
        QVERIFY(palette);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        QTRY_VERIFY((dialog = f->window->findChild<Dialog *>(QStringLiteral("signOutDialog"))) && dialog->isVisible());
        ButtonBase *yes = nullptr;
        for (ButtonBase *button : dialog->findChildren<ButtonBase *>()) {
            if (button->text() == u"Sign out")
                yes = button;
        }
        QVERIFY(yes);
        yes->setFocus(Qt::TabFocusReason);
        QTest::keyClick(yes, Qt::Key_Return);
        QTRY_COMPARE(f->navigator->top()->objectName(), QStringLiteral("loginScreen"));
        QCOMPARE(f->requestsFor(QStringLiteral("logout")), 1);
        // Signing out is not remembered among the recent things.
        const QString stored =
            f->preferences.entries().value(PaletteNotifier::recentKey(QStringLiteral("ann.reseller@example.com")));
        QVERIFY(!stored.contains(QStringLiteral("sign_out")));
    }
};

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
