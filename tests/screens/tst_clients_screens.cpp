// The clients tab and the client detail screen, driven as a user would, over
// a scripted backend that answers by action.
#include "components/app_bar.h"
#include "components/message_bar.h"
#include "components/notification_bell.h"
#include "components/pulsing_badge.h"
#include "components/remote_state_view.h"
#include "components/shimmer_list.h"
#include "components/status_badge.h"
#include "components/text_button.h"
#include "components/themed_list_view.h"
#include "components/icon_button.h"
#include "providers/client_detail_provider.h"
#include "providers/clients_provider.h"
#include "screens/clients/add_client_button.h"
#include "screens/clients/client_detail_screen.h"
#include "screens/clients/client_list_model.h"
#include "screens/clients/client_search_field.h"
#include "screens/clients/clients_tab.h"
#include "components/elided_label.h"
#include "screens/clients/info_chip.h"
#include "screens/clients/service_card.h"
#include "screen_fixture.h"
#include "support/test_helpers.h"

#include <QAccessible>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The whole text of a label that elides it ("<not elided>" for any other label).
QString elidedFullText(const QLabel *label)
{
    // qobject_cast yields null both for a label of another class and for a missing label, so a
    // wrong or absent object name gives the marker text and the comparison fails instead of
    // crashing.
    const auto *elided = qobject_cast<const ElidedLabel *>(label);
    return elided ? elided->fullText() : QStringLiteral("<not elided>");
}

} // namespace

namespace {

// Returned by fieldOf when a request lacks the field, so "no search field sent" can be told apart
// from a search field sent empty.
const QString kNoField = QStringLiteral("<none>");

// The items are pasted in raw, so the caller passes JSON objects already joined by commas;
// clientsAnswer("") gives {"success":true,"data":{"clients":[]}}, the empty-list answer.
QByteArray clientsAnswer(const QByteArray &items)
{
    return "{\"success\":true,\"data\":{\"clients\":[" + items + "]}}";
}

// Three clients: one without a name, one with a single service.
const QByteArray threeClients = clientsAnswer(
    R"({"id":7,"name":"ann lee","email":"ann@example.com","active_services_count":3,"created_at":"2025-03-05 10:00:00"},
       {"id":8,"name":"","email":"nameless@example.com","active_services_count":1,"created_at":"2024-12-31"},
       {"id":9,"name":"<b>Bo</b> & Co","email":"bo@example.com","active_services_count":0,"created_at":"2025-01-02"})");

// Both parts are inserted as raw JSON text, so services must already be an array literal such as
// "[]".
QByteArray detailAnswer(const QByteArray &client, const QByteArray &services)
{
    return "{\"success\":true,\"data\":{\"client\":" + client + ",\"services\":" + services + "}}";
}

// The detail record says 2 active services while the list row for the same id says 3, so
// loadedDetail can show that the header chip reads the detail record.
const QByteArray annRecord = R"({"id":7,"name":"ann lee","email":"ann@example.com","active_services_count":2,"created_at":"2025-03-05 10:00:00"})";
// The four services use different keys on purpose: the first uses service_type and
// next_billing_date, the second type, next_due and a cost given as a string, the third cost, and
// the fourth price. Their statuses come in mixed spellings, and loadedDetail checks how each is
// read.
const QByteArray annServices = R"([
  {"id":1,"service_type":"web_hosting","billing_cycle":"Annually","next_billing_date":"2025-04-01","wholesale_cost":7,"status":"active"},
  {"id":2,"type":"alpha_beta","next_due":"2025-05-10","wholesale_cost":"12.5","status":"pending_installation"},
  {"id":3,"service_type":"vps","cost":3,"status":"Suspended"},
  {"id":4,"service_type":"vps","price":0.004,"status":"on-hold"}])";

// A linear scan over the recorded form fields in which the first field with the name wins; an
// absent field gives kNoField rather than an empty string.
QString fieldOf(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return kNoField;
}

// The action field carries a fixed prefix, so requestsFor("clients") keeps the requests whose
// action is "quorvane_mobile_clients". Recorded order is kept, so last() is the newest and a size
// taken before an action counts what that action sent.
QList<RecordedRequest> requestsFor(const ScreenFixture &f, const QString &action)
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : f.server.requests()) {
        if (fieldOf(request, QStringLiteral("action")) == QStringLiteral("quorvane_mobile_") + action)
            out << request;
    }
    return out;
}

// Turns UTF-8 literals into a QStringList so expected row values can be written inline in
// QCOMPARE.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// The registry's clients notifier, the same holder the tab reads from, so load, search and refresh
// called here drive what the tab shows.
ClientsNotifier &clientsHolder()
{
    return Registry::instance().read(clientsProvider);
}

} // namespace

// Each test function, and each data row, runs against a fresh ScreenFixture built by init and
// dropped by cleanup, so answers, recorded requests and pushed screens never carry over.
class TestClientsScreens : public QObject
{
    Q_OBJECT

private:
    // Owned here and replaced before every test function; its server, navigator, window, URL
    // opener and save picker are what the tests script and inspect.
    std::unique_ptr<ScreenFixture> f;

    // Parents the tab to the navigator, pushes it and shows the window without loading anything,
    // so each test chooses whether to load, search or leave the holder untouched.
    ClientsTab *showTab()
    {
        auto *tab = new ClientsTab(f->navigator);
        f->navigator->push(tab);
        f->window->show();
        return tab;
    }

    // Pending events are processed first so layout and repaint have run before the grab. A failed
    // save fails the running test.
    void screenshot(const QString &name)
    {
        QCoreApplication::processEvents();
        QVERIFY(f->window->grab().save(ScreenFixture::outputDir() + u'/' + name + QStringLiteral(".png")));
    }

    // findChild searches recursively and returns null when no child has the name, which the
    // assertions that a label is absent rely on.
    static QLabel *label(QWidget *root, const QString &name)
    {
        return root->findChild<QLabel *>(name);
    }

private Q_SLOTS:
    // Runs before every test function and data row.
    void init()
    {
        f = std::make_unique<ScreenFixture>();
    }

    // Destroying the fixture here tears down the window and screens before the next row builds its
    // own.
    void cleanup()
    {
        f.reset();
    }

    // The count line uses the singular only for exactly one, switches to "results for" with the
    // quoted query when a search is set, and stays empty in every status other than loaded.
    void countLine_data()
    {
        QTest::addColumn<LoadingStatus>("status");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << LoadingStatus::loaded << 0 << "" << "0 clients";
        QTest::newRow("one") << LoadingStatus::loaded << 1 << "" << "1 client";
        QTest::newRow("twelve") << LoadingStatus::loaded << 12 << "" << "12 clients";
        QTest::newRow("no result") << LoadingStatus::loaded << 0 << "x" << "0 results for \"x\"";
        QTest::newRow("one result") << LoadingStatus::loaded << 1 << "ann" << "1 result for \"ann\"";
        QTest::newRow("results") << LoadingStatus::loaded << 2 << "a b" << "2 results for \"a b\"";
        QTest::newRow("loading") << LoadingStatus::loading << 0 << "" << "";
        QTest::newRow("error") << LoadingStatus::error << 0 << "" << "";
        QTest::newRow("initial") << LoadingStatus::initial << 0 << "" << "";
    }

    // The state is built by hand with no backend. Only the status, the query and the number of
    // clients are set, and those three are all the rows vary.
    void countLine()
    {
        QFETCH(LoadingStatus, status);
        QFETCH(int, count);
        QFETCH(QString, query);
        QFETCH(QString, text);
        ClientsState state;
        state.status = status;
        state.searchQuery = query;
        // Ids run 0 to count-1, so the clients differ only by id.
        for (int i = 0; i < count; ++i)
            state.clients << Client(i, QStringLiteral("C"), QString(), 0, QDateTime());
        QCOMPARE(ClientsTab::countText(state), text);
    }

    // Loads the three-client answer and checks the count line and the row roles of the model the
    // tab shows.
    void listRows()
    {
        f->answer(QStringLiteral("clients"), threeClients);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().load());
        // The tester watches the model for the rest of the function and reports any broken model
        // rule as a QtTest failure.
        QAbstractItemModelTester tester(tab->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(tab->listView());
        // Visibility is polled because the list is swapped in only after the loaded state reaches
        // the tab through the event loop.
        QTRY_VERIFY(tab->listView()->isVisible());
        QCOMPARE(elidedFullText(label(tab, QStringLiteral("clientsCountLine"))), QStringLiteral("3 clients"));

        const ClientListModel *model = tab->model();
        QCOMPARE(model->rowCount(), 3);
        QStringList letters, services, dates, keys;
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = model->index(row);
            letters << index.data(ClientListModel::AvatarLetterRole).toString();
            services << index.data(ClientListModel::ServicesTextRole).toString();
            dates << index.data(ClientListModel::CreatedTextRole).toString();
            keys << index.data(ClientListModel::NameKeyRole).toString();
        }
        // The avatar letter is the first character of the name in upper case ("ann lee" gives
        // "A"); an empty name gives "?", and "<b>Bo</b> & Co" gives "<", so the name is not read
        // as markup.
        QCOMPARE(letters, texts({"A", "?", "<"}));
        // The row text keeps "services" even for one, unlike the count line's singular.
        QCOMPARE(services, texts({"3 services", "1 services", "0 services"}));
        // created_at is accepted with or without a time of day: "2025-03-05 10:00:00" and
        // "2024-12-31" both come out as a short month, the day and the year.
        QCOMPARE(dates, texts({"Mar 5, 2025", "Dec 31, 2024", "Jan 2, 2025"}));
        // The key is "client_name_" plus the id, the same object name the detail screen gives its
        // title label, which openingAClient checks for client 7.
        QCOMPARE(keys, texts({"client_name_7", "client_name_8", "client_name_9"}));
        // Screen readers hear the row's visible text.
        QCOMPARE(model->index(0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("ann lee, ann@example.com, 3 services, added Mar 5, 2025"));
        // section keeps the text before the first comma, so this checks that a nameless row is
        // announced as "Unnamed client".
        QCOMPARE(model->index(1).data(Qt::AccessibleTextRole).toString().section(u',', 0, 0),
                 QStringLiteral("Unnamed client"));
        // The add button shows over a loaded list.
        QVERIFY(tab->findChild<AddClientButton *>(QStringLiteral("addClientButton"))->isVisible());
        screenshot(QStringLiteral("clients_list"));
    }

    // What the content area shows for each state of the list.
    void views_data()
    {
        // The part is kept as an int so it can go through a data column.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        // The backend's message is given here only so the error row can show that the tab shows
        // its own text instead.
        QTest::newRow("error") << QByteArray(R"({"success":false,"data":{"message":"Database offline"}})") << ""
                               << int(RemoteStateView::Part::error) << "" << "";
        QTest::newRow("no clients yet") << clientsAnswer("") << "" << int(RemoteStateView::Part::empty)
                                        << "No clients yet" << "";
        // Only the searched empty view has a hint; the unsearched one hides its hint label.
        QTest::newRow("no match") << clientsAnswer("") << "x" << int(RemoteStateView::Part::empty)
                                  << "No clients match \"x\""
                                  << "Searches name, email, company, phone, or service type";
        QTest::newRow("matches") << threeClients << "a" << int(RemoteStateView::Part::content) << "" << "";
    }

    // Loads, optionally searches, then checks which part of the RemoteStateView is up and what the
    // error or empty view shows.
    void views()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, search);
        QFETCH(int, part);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        f->answer(QStringLiteral("clients"), answer);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().load());
        // keyClicks starts the debounce, and runPendingSearch fires it at once instead of waiting
        // out the interval; the holder's query is then polled because the search answers
        // asynchronously.
        if (!search.isEmpty()) {
            QTest::keyClicks(tab->searchField()->lineEdit(), search);
            tab->runPendingSearch();
            QTRY_COMPARE(clientsHolder().state().searchQuery, search);
        }
        auto *view = tab->findChild<RemoteStateView *>();
        // Cast on both sides because the expected part came through an int column.
        QCOMPARE(int(view->part()), part);
        if (part == int(RemoteStateView::Part::error)) {
            // The tab never shows the backend's text.
            QCOMPARE(label(tab, QStringLiteral("clientsErrorText"))->text(), QStringLiteral("Something went wrong"));
            QVERIFY(tab->findChild<QWidget *>(QStringLiteral("retryButton")));
            // The count line is hidden while the error view shows.
            QVERIFY(!label(tab, QStringLiteral("clientsCountLine"))->isVisible());
            screenshot(QStringLiteral("clients_error"));
        }
        if (part == int(RemoteStateView::Part::empty)) {
            QCOMPARE(elidedFullText(label(tab, QStringLiteral("clientsEmptyTitle"))), title);
            QLabel *hintLabel = label(tab, QStringLiteral("clientsEmptyHint"));
            // The hint label is visible exactly when the row expects a hint.
            QCOMPARE(hintLabel->isVisible(), !hint.isEmpty());
            if (!hint.isEmpty())
                QCOMPARE(hintLabel->text(), hint);
            // The empty views are not pulled to refresh.
            QVERIFY(!view->pullToRefresh());
            // The query text is written out here because "x" is the only query among the empty
            // rows.
            QCOMPARE(elidedFullText(label(tab, QStringLiteral("clientsCountLine"))),
                     search.isEmpty() ? QStringLiteral("0 clients") : QStringLiteral("0 results for \"x\""));
            screenshot(search.isEmpty() ? QStringLiteral("clients_empty") : QStringLiteral("clients_no_match"));
        }
        // Only the content view has pull-to-refresh, unlike the empty views checked above.
        if (part == int(RemoteStateView::Part::content))
            QVERIFY(view->pullToRefresh());
    }

    // The answer is held back by the third argument, so the tab stays in its loading state long
    // enough to be inspected and captured.
    void loadingShowsEightPlaceholderRows()
    {
        f->answer(QStringLiteral("clients"), threeClients, 400);
        ClientsTab *tab = showTab();
        // The task is kept instead of awaited so the request stays in flight; it is awaited
        // further down so the load ends before the fixture goes away.
        QCoro::Task<void> running = clientsHolder().load();
        auto *placeholder = tab->findChild<ShimmerList *>(QStringLiteral("clientsLoading"));
        QVERIFY(placeholder);
        // Eight shimmer rows are shown whatever number of clients the answer will bring.
        QCOMPARE(placeholder->count(), 8);
        QVERIFY(!label(tab, QStringLiteral("clientsCountLine"))->isVisible());
        screenshot(QStringLiteral("clients_loading"));
        testing::await(std::move(running));
        QVERIFY(tab->listView());
    }

    // Typing waits for a pause; the debounce timer stands in for the clock.
    void typingSearchesOnceAfterAPause()
    {
        f->answer(QStringLiteral("clients"), threeClients);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().load());
        // Counted after the initial load so only the requests caused by typing are compared.
        const qsizetype before = requestsFor(*f, QStringLiteral("clients")).size();
        QLineEdit *input = tab->searchField()->lineEdit();

        QTest::keyClicks(input, QStringLiteral("abc"));
        // Every keystroke restarts the timer, and lastQuery stays empty until the timer fires, so
        // three keystrokes must send one request.
        QVERIFY(tab->debounceTimer()->isActive());
        QCOMPARE(tab->debounceTimer()->intervalAsDuration(), ClientsTab::debounceInterval);
        QCOMPARE(tab->lastQuery(), QString());
        // While nothing has been searched, the list and its count stay.
        QCOMPARE(elidedFullText(label(tab, QStringLiteral("clientsCountLine"))), QStringLiteral("3 clients"));
        // Fires the pending search now, standing in for the interval running out.
        tab->runPendingSearch();
        QCOMPARE(tab->lastQuery(), QStringLiteral("abc"));
        QTRY_COMPARE(clientsHolder().state().searchQuery, QStringLiteral("abc"));
        QList<RecordedRequest> sent = requestsFor(*f, QStringLiteral("clients"));
        // One request for all three keystrokes.
        QCOMPARE(sent.size(), before + 1);
        QCOMPARE(fieldOf(sent.last(), QStringLiteral("search")), QStringLiteral("abc"));

        // A trailing space leaves the trimmed text as it was: nothing waits.
        QTest::keyClick(input, Qt::Key_Space);
        // "abc " trims to "abc", which equals lastQuery, so no timer is started and
        // runPendingSearch has nothing to send.
        QVERIFY(!tab->debounceTimer()->isActive());
        tab->runPendingSearch();
        QCOMPARE(requestsFor(*f, QStringLiteral("clients")).size(), before + 1);

        // The real timer fires by itself.
        QTest::keyClick(input, Qt::Key_Backspace);
        // Two backspaces take "abc " to "ab", which differs from lastQuery once trimmed, so the
        // timer starts again.
        QTest::keyClick(input, Qt::Key_Backspace);
        QVERIFY(tab->debounceTimer()->isActive());
        // The long timeout leaves ample room for the real interval to pass on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(tab->lastQuery(), QStringLiteral("ab"), 10000);
        // Polled because the request goes out after lastQuery changes.
        QTRY_COMPARE(fieldOf(requestsFor(*f, QStringLiteral("clients")).last(), QStringLiteral("search")),
                     QStringLiteral("ab"));
    }

    // The clear button and Escape clear the field and search unfiltered at
    // once, even when the last search was already unfiltered.
    void clearingSearchesUnfilteredAtOnce_data()
    {
        // Runs the same checks for the clear button and for Escape.
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("clear button") << false;
        QTest::newRow("escape") << true;
    }

    // The field holds typed text that has not been searched yet, so clearing must cancel that
    // pending search and send a fresh one.
    void clearingSearchesUnfilteredAtOnce()
    {
        QFETCH(bool, byEscape);
        f->answer(QStringLiteral("clients"), threeClients);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().load());
        ClientSearchField *field = tab->searchField();
        // The clear button shows only while the field has text.
        QVERIFY(!field->clearButton()->isVisible());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("q"));
        QVERIFY(field->clearButton()->isVisible());
        QVERIFY(tab->debounceTimer()->isActive());
        // Counted after typing, while "q" is still waiting on the timer, so the single new request
        // has to come from the clear.
        const qsizetype before = requestsFor(*f, QStringLiteral("clients")).size();
        if (byEscape)
            QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
        else
            QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QVERIFY(!field->clearButton()->isVisible());
        // The pending "q" search is dropped, not just run early.
        QVERIFY(!tab->debounceTimer()->isActive());
        QCOMPARE(tab->lastQuery(), QString());
        QTRY_COMPARE(requestsFor(*f, QStringLiteral("clients")).size(), before + 1);
        // An unfiltered search omits the search field entirely instead of sending it empty.
        QCOMPARE(fieldOf(requestsFor(*f, QStringLiteral("clients")).last(), QStringLiteral("search")), kNoField);
        // The tab is still on screen: Escape did not go on to the window.
        QCOMPARE(f->navigator->top(), tab);
    }

    // Sets up a searched list, makes a refresh fail so the retry button appears, then checks that
    // retry loads without the query.
    void retryReloadsTheWholeListAndForgetsTheLastQuery()
    {
        f->answer(QStringLiteral("clients"), threeClients);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().load());
        QTest::keyClicks(tab->searchField()->lineEdit(), QStringLiteral("ab"));
        tab->runPendingSearch();
        QTRY_COMPARE(clientsHolder().state().searchQuery, QStringLiteral("ab"));
        // Answers from now on fail, so the refresh of the searched list leaves the tab in its
        // error state.
        f->answer(QStringLiteral("clients"), R"({"success":false,"data":{"message":"Down"}})");
        testing::await(clientsHolder().refresh());
        auto *retry = tab->findChild<QWidget *>(QStringLiteral("retryButton"));
        QVERIFY(retry);
        // Answers succeed again before the retry is clicked.
        f->answer(QStringLiteral("clients"), threeClients);
        const qsizetype before = requestsFor(*f, QStringLiteral("clients")).size();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(clientsHolder().state().status, LoadingStatus::loaded);
        QCOMPARE(requestsFor(*f, QStringLiteral("clients")).size(), before + 1);
        // Retry sends no search field even though the field still holds "ab"; the field's text
        // stays and lastQuery is cleared.
        QCOMPARE(fieldOf(requestsFor(*f, QStringLiteral("clients")).last(), QStringLiteral("search")), kNoField);
        QCOMPARE(tab->searchField()->text(), QStringLiteral("ab"));
        QCOMPARE(tab->lastQuery(), QString());
        QCOMPARE(elidedFullText(label(tab, QStringLiteral("clientsCountLine"))), QStringLiteral("3 clients"));
    }

    // The holder is searched directly, so the list is filtered by "an" without any typing in the
    // field.
    void pullToRefreshRepeatsTheSearch()
    {
        f->answer(QStringLiteral("clients"), threeClients);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().search(QStringLiteral("an")));
        auto *view = tab->findChild<RemoteStateView *>();
        const qsizetype before = requestsFor(*f, QStringLiteral("clients")).size();
        // refresh() has to report that a refresh started. The holder's query "an" is then expected
        // on the new request.
        QVERIFY(view->pullToRefresh()->refresh());
        // Waiting for the spinner to stop makes sure the repeated request has been answered.
        QTRY_VERIFY(!view->pullToRefresh()->isRefreshing());
        QCOMPARE(requestsFor(*f, QStringLiteral("clients")).size(), before + 1);
        QCOMPARE(fieldOf(requestsFor(*f, QStringLiteral("clients")).last(), QStringLiteral("search")), QStringLiteral("an"));
    }

    // A click, or the arrow keys and Enter, open the client's screen with the
    // name the list shows.
    void openingAClient_data()
    {
        // Runs the same checks for a mouse click and for the keyboard path.
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("click") << false;
        QTest::newRow("keyboard") << true;
    }

    void openingAClient()
    {
        QFETCH(bool, byKeyboard);
        f->answer(QStringLiteral("clients"), threeClients);
        // The detail answer is held back so the check on the pushed screen runs before its data
        // arrives.
        f->answer(QStringLiteral("client_detail"), detailAnswer(annRecord, "[]"), 300);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().load());
        ThemedListView *list = tab->listView();
        if (byKeyboard) {
            // Ctrl+F focuses the search field, Down moves focus into the list, and Down then Up
            // lands back on row 0, so Return opens the first client.
            QTest::keyClick(tab, Qt::Key_F, Qt::ControlModifier);
            QTRY_VERIFY(tab->searchField()->lineEdit()->hasFocus());
            QTest::keyClick(tab->searchField()->lineEdit(), Qt::Key_Down);
            QVERIFY(list->hasFocus());
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Up);
            QCOMPARE(list->currentIndex().row(), 0);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            // visualRect is in viewport coordinates, so the click goes to the viewport at the
            // centre of row 0.
            const QRect row = list->visualRect(tab->model()->index(0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        }
        // The detail screen is on top as soon as the row is activated, before the held-back detail
        // answer.
        auto *screen = qobject_cast<ClientDetailScreen *>(f->navigator->top());
        QVERIFY(screen);
        QCOMPARE(screen->clientId(), qint64(7));
        // The name comes from the list row, not from the detail answer.
        QCOMPARE(screen->clientName(), QStringLiteral("ann lee"));
        // The title label's name matches the row's key role for id 7.
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("client_name_7")));
        // Waits for the detail holder to finish the load the screen started.
        QTRY_COMPARE(Registry::instance().read(clientDetailProvider).state().status, LoadingStatus::loaded);
    }

    // The add button asks for the signed-in add-client page and opens only a web address.
    void addButton_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("failure");
        // Only the https address is opened. A missing address, a file address or a custom scheme
        // opens nothing and shows no message, and a refusal shows the backend's own message.
        QTest::newRow("web page") << QByteArray("{\"success\":true,\"data\":{\"url\":\"https://panel.example/wp-admin/admin.php?section=add-client&qv_autologin=k\"}}")
                                  << "https://panel.example/wp-admin/admin.php?section=add-client&qv_autologin=k" << "";
        QTest::newRow("no address") << QByteArray(R"({"success":true,"data":{}})") << "" << "";
        QTest::newRow("file address") << QByteArray("{\"success\":true,\"data\":{\"url\":\"file:///etc/passwd\"}}") << "" << "";
        QTest::newRow("custom scheme") << QByteArray(R"({"success":true,"data":{"url":"ms-settings:privacy"}})") << "" << "";
        QTest::newRow("refused") << QByteArray(R"({"success":false,"data":{"message":"Panel unavailable"}})") << ""
                                 << "Panel unavailable";
    }

    // Clicks the add button and checks which address was asked for, which was opened and which
    // message, if any, was shown.
    void addButton()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, opened);
        QFETCH(QString, failure);
        f->answer(QStringLiteral("clients"), threeClients);
        f->answer(QStringLiteral("get_autologin_url"), answer);
        ClientsTab *tab = showTab();
        testing::await(clientsHolder().load());
        auto *add = tab->findChild<AddClientButton *>(QStringLiteral("addClientButton"));
        QTest::mouseClick(add, Qt::LeftButton);
        // The button stays busy while its request runs, so it is polled until it is idle.
        QTRY_VERIFY(!add->isBusy());
        // Exactly one address request for one click.
        QTRY_COMPARE(requestsFor(*f, QStringLiteral("get_autologin_url")).size(), 1);
        QCOMPARE(fieldOf(requestsFor(*f, QStringLiteral("get_autologin_url")).first(), QStringLiteral("section")),
                 QStringLiteral("add-client"));
        // The fake opener records every address it was given, so an empty list means nothing was
        // opened.
        QCOMPARE(f->urlOpener.opened(), opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        MessageBar *bar = MessageBar::current(f->window.get());
        // A message bar exists only for the refused row.
        QCOMPARE(bar != nullptr, !failure.isEmpty());
        if (bar) {
            QCOMPARE(bar->text(), failure);
            // The failure bar uses the same colour as the Suspended badge.
            QCOMPARE(bar->background().rgb(), QColor(0xEF, 0x44, 0x44).rgb());
        }
    }

    // "Export CSV…" (and Ctrl+E) write every match of the search the list
    // answers, and the bar says where they went.
    void exportCsv()
    {
        f->answer(QStringLiteral("clients"), threeClients);
        ClientsTab *tab = showTab();
        // The holder's current query "a" is the one the export has to send.
        testing::await(clientsHolder().search(QStringLiteral("a")));
        TextButton *button = tab->exportButton();
        QTRY_VERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Export CSV…"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Export clients as CSV"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clients.csv"));
        // The save picker gives this path without a dialog and counts how often it is asked.
        f->savePicker.setAnswer(path);
        const qsizetype before = requestsFor(*f, QStringLiteral("clients")).size();
        QTest::mouseClick(button, Qt::LeftButton);
        // Polled because the bar appears only after the export's requests finish and the file is
        // written; until then the comparison sees an empty string.
        QTRY_COMPARE(MessageBar::current(f->window.get()) ? MessageBar::current(f->window.get())->text() : QString(),
                     QStringLiteral("Exported 3 clients to ") + path);
        // The suggested file name starts with a fixed prefix.
        QVERIFY(f->savePicker.lastSuggestedName().startsWith(QStringLiteral("quorvane-clients-")));
        const QList<RecordedRequest> sent = requestsFor(*f, QStringLiteral("clients"));
        // The export sends at least one request of its own after those counted before, and its
        // first asks page 1 with the list's query.
        QVERIFY(sent.size() > before);
        QCOMPARE(fieldOf(sent.at(before), QStringLiteral("search")), QStringLiteral("a"));
        QCOMPARE(fieldOf(sent.at(before), QStringLiteral("page")), QStringLiteral("1"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Four line breaks for the three exported clients, one more than the client count.
        QCOMPARE(file.readAll().count('\n'), 4);
        screenshot(QStringLiteral("clients_export_message"));

        // Ctrl+E from anywhere in the tab.
        f->savePicker.setAnswer(std::nullopt);
        // A second pick answered with no path still counts, so the pick count shows Ctrl+E reached
        // the export from inside the search field.
        QTest::keyClick(tab->searchField()->lineEdit(), Qt::Key_E, Qt::ControlModifier);
        QTRY_COMPARE(f->savePicker.pickCount(), 2);
    }

    // The cost as the backend sends it, read and shown: a figure that is no
    // money (or none a count of cents holds) shows as a missing one does.
    void wholesaleAmounts_data()
    {
        QTest::addColumn<QByteArray>("cost"); // JSON, or empty for absent
        QTest::addColumn<QString>("text");
        // The figure is turned into cents before formatting, so 12.5 is shown with two decimals
        // and 0 and a missing cost look the same.
        QTest::newRow("whole") << QByteArray("7") << "$7.00";
        QTest::newRow("half") << QByteArray("12.5") << "$12.50";
        QTest::newRow("zero") << QByteArray("0") << "$0.00";
        QTest::newRow("absent") << QByteArray() << "$0.00";
        // -0.004 rounds to zero cents and shows with no minus sign.
        QTest::newRow("tiny negative") << QByteArray("-0.004") << "$0.00";
        // -3.456 rounds to -346 cents, and the minus sign comes after the dollar sign.
        QTest::newRow("negative") << QByteArray("-3.456") << "$-3.46";
        QTest::newRow("no thousands separator") << QByteArray("12345.678") << "$12345.68";
        // A string that is not a plain number reads as no cost.
        QTest::newRow("not a number") << QByteArray("\"NaN\"") << "$0.00";
        // 1e308 cannot be held as a count of cents, so it reads as no cost whether sent as a
        // number or as text.
        QTest::newRow("1e308") << QByteArray("1e308") << "$0.00";
        QTest::newRow("1e308 as text") << QByteArray("\"1e308\"") << "$0.00";
    }

    // Reads a Service from a one-key object, or from {} when the row has no cost, and formats its
    // cents.
    void wholesaleAmounts()
    {
        QFETCH(QByteArray, cost);
        QFETCH(QString, text);
        const QByteArray object = cost.isEmpty() ? QByteArray("{}") : "{\"wholesale_cost\":" + cost + "}";
        const Service service = Service::fromJson(nlohmann::json::parse(object.toStdString()));
        QCOMPARE(ServiceCard::wholesaleText(service.wholesaleCostCents()), text);
    }

    // The title is cut only against the room the bar really gives it: a
    // name that fits beside the back arrow and the bell shows whole.
    void detailTitleUsesTheBarsRoom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        // Accented letters are measured as they are; this name fits beside the back arrow and the
        // bell.
        QTest::newRow("accented name") << QString::fromUtf8("Zoë Ångström-Lindqvist") << true;
        QTest::newRow("too long") << QString::fromUtf8("Zoë Ångström-Lindqvist of the Northern Fjord Trading Company") << false;
    }

    void detailTitleUsesTheBarsRoom()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        // The detail answer is held back, so the title is laid out from the name given to the
        // screen.
        f->answer(QStringLiteral("client_detail"), detailAnswer(annRecord, annServices), 300);
        // Pushed onto a window already shown, as a click in the list does.
        f->navigator->push(new QWidget);
        // The window is shown and exposed before the screen is pushed, so the title is laid out at
        // the bar's real width.
        f->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->window.get()));
        // The screen is created without a parent; pushing it onto the navigator puts it in the
        // window.
        auto *screen = new ClientDetailScreen(7, name);
        f->navigator->push(screen);
        auto *title = screen->findChild<QLabel *>(QStringLiteral("client_name_7"));
        QVERIFY(title);
        // Processing events lets layout and the label's eliding run before its text is read.
        QCoreApplication::processEvents();
        const QString shown = title->text();
        // The shown text equals the full name exactly when the row expects it to fit.
        QCOMPARE(shown == name, fits);
        if (!fits) {
            // A cut name ends in the ellipsis character.
            QVERIFY(shown.endsWith(QChar(0x2026)));
            // Cut to the label's whole width, not to some earlier one.
            QVERIFY(title->fontMetrics().horizontalAdvance(shown) > title->contentsRect().width() - 40);
            // When cut, the full name is given as the accessible description.
            QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Description), name);
        }
        // The accessible name is the full name whether or not it was cut.
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name), name);
        // The label reaches the bell: no room is left unused.
        auto *bell = screen->appBar()->findChild<NotificationBell *>();
        // The title's right edge must come within 24 of the bell's left edge.
        QVERIFY(title->geometry().right() >= bell->geometry().left() - 24);
        if (fits)
            screenshot(QStringLiteral("client_detail_long_name"));
    }

    // Loads client 7 with four services and checks the header, every service card and the back
    // button.
    void loadedDetail()
    {
        f->answer(QStringLiteral("client_detail"), detailAnswer(annRecord, annServices));
        // A widget below the screen gives the back button a page to return to.
        auto *below = new QWidget;
        f->navigator->push(below);
        auto *screen = new ClientDetailScreen(7, QStringLiteral("ann lee"));
        f->navigator->push(screen);
        f->window->show();
        // The header card exists only once the detail has loaded, so polling for it waits for the
        // answer.
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("clientHeaderCard")));
        // A load of this screen sends two detail requests; detailErrorAndRetry counts the same
        // pair, then two more after a retry.
        QCOMPARE(requestsFor(*f, QStringLiteral("client_detail")).size(), 2);

        auto *title = screen->findChild<QLabel *>(QStringLiteral("client_name_7"));
        QVERIFY(title);
        QCOMPARE(elidedFullText(title), QStringLiteral("ann lee"));
        QVERIFY(screen->appBar()->findChild<NotificationBell *>());
        // The avatar's accessible name is the letter it shows.
        QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("clientAvatar"))->accessibleName(), QStringLiteral("A"));
        QCOMPARE(elidedFullText(label(screen, QStringLiteral("clientHeaderEmail"))), QStringLiteral("ann@example.com"));
        // 2 comes from the detail record, not the list's 3.
        QCOMPARE(screen->findChild<InfoChip *>(QStringLiteral("activeServicesChip"))->text(), QStringLiteral("2 active services"));
        QCOMPARE(screen->findChild<InfoChip *>(QStringLiteral("createdChip"))->text(), QStringLiteral("Created on Mar 5, 2025"));
        // The title counts the services in the answer.
        QCOMPARE(label(screen, QStringLiteral("servicesTitle"))->text(), QStringLiteral("Services (4)"));
        // The "No services" label is not created when services exist.
        QVERIFY(!label(screen, QStringLiteral("noServices")));

        // The expected lists follow the order of the services in the answer.
        const QList<ServiceCard *> cards = screen->findChildren<ServiceCard *>();
        QCOMPARE(cards.size(), 4);
        QStringList names, badges, billing, next, wholesale;
        QList<QRgb> colours;
        QList<bool> pulses;
        for (ServiceCard *card : cards) {
            names << elidedFullText(card->findChild<QLabel *>(QStringLiteral("serviceName")));
            auto *badge = card->findChild<StatusBadge *>();
            badges << badge->label();
            colours << badge->color().rgb();
            pulses << badge->pulses();
            billing << elidedFullText(card->findChild<QLabel *>(QStringLiteral("billingItemValue")));
            next << elidedFullText(card->findChild<QLabel *>(QStringLiteral("nextBillingItemValue")));
            wholesale << elidedFullText(card->findChild<QLabel *>(QStringLiteral("wholesaleItemValue")));
        }
        // Type keys are turned into display names: "web_hosting" and "alpha_beta" are title-cased
        // word by word and "vps" becomes "VPS Server". The second card's name comes from the
        // "type" key.
        QCOMPARE(names, texts({"Web Hosting", "Alpha Beta", "VPS Server", "VPS Server"}));
        // "pending_installation", "Suspended" and "on-hold" are read as Installing, Suspended and
        // On Hold, so case and separators vary.
        QCOMPARE(badges, texts({"Active", "Installing", "Suspended", "On Hold"}));
        QCOMPARE(colours, (QList<QRgb>{QColor(0x22, 0xC5, 0x5E).rgb(), QColor(0xF5, 0x9E, 0x0B).rgb(),
                                       QColor(0xEF, 0x44, 0x44).rgb(), QColor(0xF9, 0x73, 0x16).rgb()}));
        // Only the Installing badge pulses.
        QCOMPARE(pulses, (QList<bool>{false, true, false, false}));
        // The pulse animation is polled until it has started.
        QTRY_VERIFY(cards[1]->findChild<StatusBadge *>()->pulsing()->isRunning());
        // A service with no billing_cycle shows "Monthly".
        QCOMPARE(billing, texts({"Annually", "Monthly", "Monthly", "Monthly"}));
        // Only the first two services carry a date, through next_billing_date and next_due, so
        // only those are checked.
        QCOMPARE(next.mid(0, 2), texts({"Apr 1, 2025", "May 10, 2025"}));
        // The third card reads its amount from "cost". The fourth, given only as price 0.004,
        // shows $0.00.
        QCOMPARE(wholesale, texts({"$7.00", "$12.50", "$3.00", "$0.00"}));
        screenshot(QStringLiteral("client_detail"));

        // Back leaves the holder as it is.
        QTest::mouseClick(screen->appBar()->backButton(), Qt::LeftButton);
        // Back pops the detail screen and shows the widget below.
        QCOMPARE(f->navigator->top(), below);
        // Leaving the screen does not clear the shared detail holder.
        QCOMPARE(Registry::instance().read(clientDetailProvider).state().clientId, std::optional<qint64>(7));
    }

    // Loads a client with an empty name, no services and markup in the email address.
    void detailWithoutServicesOrName()
    {
        // The record has no active_services_count or created_at, and the services array is empty.
        f->answer(QStringLiteral("client_detail"),
                  detailAnswer(R"({"id":8,"name":"","email":"<i>x</i>@example.com"})", "[]"));
        auto *screen = new ClientDetailScreen(8, QStringLiteral("Listed Name"));
        f->navigator->push(screen);
        f->window->show();
        // Polled because the label is created only after the empty answer arrives.
        QTRY_VERIFY(label(screen, QStringLiteral("noServices")));
        QCOMPARE(label(screen, QStringLiteral("noServices"))->text(), QStringLiteral("No services"));
        QCOMPARE(label(screen, QStringLiteral("servicesTitle"))->text(), QStringLiteral("Services (0)"));
        // An empty name gives "?" as the avatar letter, as in the list.
        QCOMPARE(screen->findChild<QWidget *>(QStringLiteral("clientAvatar"))->accessibleName(), QStringLiteral("?"));
        // The title keeps the name the screen was opened with, since the backend's name is empty.
        QCOMPARE(elidedFullText(screen->findChild<QLabel *>(QStringLiteral("client_name_8"))),
                 QStringLiteral("Listed Name"));
        // Backend text is shown as it is, never as markup.
        QLabel *email = label(screen, QStringLiteral("clientHeaderEmail"));
        // Plain text format keeps the tags in the email as literal characters.
        QCOMPARE(email->textFormat(), Qt::PlainText);
        // Shown whole once the header has its final width.
        QTRY_COMPARE(email->text(), QStringLiteral("<i>x</i>@example.com"));
        // Captured once the email shows whole.
        screenshot(QStringLiteral("client_detail_no_services"));
    }

    // A failed load shows the error view, and retry then loads again with a good answer.
    void detailErrorAndRetry()
    {
        f->answer(QStringLiteral("client_detail"), R"({"success":false,"data":{"message":"Client not found."}})");
        auto *screen = new ClientDetailScreen(7, QStringLiteral("ann lee"));
        f->navigator->push(screen);
        f->window->show();
        // Polled because the error view replaces the loading view only after the answer.
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("clientDetailError")));
        // As in the tab, the backend's message is not shown.
        QCOMPARE(label(screen, QStringLiteral("clientDetailErrorText"))->text(), QStringLiteral("Something went wrong"));
        QCOMPARE(requestsFor(*f, QStringLiteral("client_detail")).size(), 2);
        // Retry will now get a good answer.
        f->answer(QStringLiteral("client_detail"), detailAnswer(annRecord, annServices));
        QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("clientHeaderCard")));
        // The retry's load adds its own two requests to the first two.
        QCOMPARE(requestsFor(*f, QStringLiteral("client_detail")).size(), 4);
    }

    // The shared holder still describes client 7 when client 9's screen opens:
    // the screen shows the loading view, never 7's data, until 9 has loaded.
    void screenForAnotherClientShowsLoading()
    {
        // Client 7 is loaded through the shared holder before any screen exists.
        f->answer(QStringLiteral("client_detail"), detailAnswer(annRecord, annServices));
        testing::await(Registry::instance().read(clientDetailProvider).load(7));
        f->answer(QStringLiteral("client_detail"),
                  detailAnswer(R"({"id":9,"name":"Nine","email":"n@example.com"})", "[]"), 300);
        auto *screen = new ClientDetailScreen(9, QStringLiteral("Nine"));
        f->navigator->push(screen);
        f->window->show();
        // Checked right after the push, while only 7's data is in the holder.
        QCOMPARE(screen->stateView()->part(), RemoteStateView::Part::loading);
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("clientHeaderCard")));
        screenshot(QStringLiteral("client_detail_loading"));
        // Once 9's answer arrives, its header replaces the loading view.
        QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("clientHeaderCard")));
        QCOMPARE(elidedFullText(label(screen, QStringLiteral("clientHeaderName"))), QStringLiteral("Nine"));
    }

    // The same four looks that loadedDetail reads off the rendered cards, taken here straight from
    // each status.
    void badgeLooks_data()
    {
        QTest::addColumn<ServiceStatus>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("pulse");
        QTest::newRow("active") << ServiceStatus::active << "Active" << QColor(0x22, 0xC5, 0x5E).rgb() << false;
        QTest::newRow("suspended") << ServiceStatus::suspended << "Suspended" << QColor(0xEF, 0x44, 0x44).rgb() << false;
        QTest::newRow("installing") << ServiceStatus::installing << "Installing" << QColor(0xF5, 0x9E, 0x0B).rgb() << true;
        QTest::newRow("on hold") << ServiceStatus::onHold << "On Hold" << QColor(0xF9, 0x73, 0x16).rgb() << false;
    }

    // badgeLook maps a status to its label, colour and pulse with no widget involved.
    void badgeLooks()
    {
        QFETCH(ServiceStatus, status);
        QFETCH(QString, text);
        QFETCH(QRgb, colour);
        QFETCH(bool, pulse);
        const ServiceBadgeLook look = ServiceCard::badgeLook(status);
        QCOMPARE(look.label, text);
        QCOMPARE(look.color.rgb(), colour);
        QCOMPARE(look.pulse, pulse);
    }
};

// QTEST_MAIN builds the application object and runs each private slot as a test; the moc include
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestClientsScreens)
#include "tst_clients_screens.moc"
