// The support tab, the new ticket sheet and the conversation screen, driven
// through their widgets against a scripted backend.
#include "components/button_base.h"
#include "components/choice_chip.h"
#include "components/choice_chip_group.h"
#include "components/dialog.h"
#include "components/icon_button.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/remote_state_view.h"
#include "components/shimmer_list.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "fakes/fake_clipboard.h"
#include "providers/offline_provider.h"
#include "providers/ticket_messages_provider.h"
#include "providers/tickets_provider.h"
#include "screen_fixture.h"
#include "screens/support/message_bubble.h"
#include "screens/support/message_list_model.h"
#include "screens/support/new_ticket_sheet.h"
#include "screens/support/send_button.h"
#include "screens/support/support_tab.h"
#include "screens/support/ticket_detail_screen.h"
#include "screens/support/ticket_header.h"
#include "screens/support/ticket_list_model.h"
#include "services/backend_reachability.h"
#include "support/test_helpers.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Wraps a JSON payload in the success envelope the scripted backend answers with; data is spliced
// in as raw bytes, so it must already be valid JSON text.
QByteArray ok(const QByteArray &data)
{
    return "{\"success\":true,\"data\":" + data + "}";
}

// Builds the failure envelope; text goes between quotes without escaping, so it must hold no quote
// or backslash to stay valid JSON.
QByteArray refusal(const QByteArray &text)
{
    return "{\"success\":false,\"data\":{\"message\":\"" + text + "\"}}";
}

// One ticket for each status value, so every status label and colour is met once; the first
// subject carries markup to show it is displayed literally, and the times at 15:07, 09:30 and
// 00:05 exercise PM, AM and the midnight hour.
const QByteArray threeTickets = ok(
    "{\"tickets\":["
    "{\"id\":11,\"subject\":\"<b>Invoice</b> question\",\"status\":\"open\",\"updated_at\":\"2025-03-05T15:07:00\"},"
    "{\"id\":12,\"subject\":\"Site down\",\"status\":\"admin-reply\",\"updated_at\":\"2025-03-04T09:30:00\"},"
    "{\"id\":13,\"subject\":\"Old one\",\"status\":\"resolved\",\"updated_at\":\"2025-01-02T00:05:00\"}]}");

// is_admin is sent as the integer 1 or 0 rather than a JSON boolean; every message shares one
// created_at, so accessible texts differ only in sender and body.
QByteArray messageJson(int id, const QByteArray &text, bool admin)
{
    return "{\"id\":" + QByteArray::number(id) + ",\"message\":\"" + text + "\",\"is_admin\":"
        + (admin ? "1" : "0") + ",\"created_at\":\"2025-03-05T15:07:00\"}";
}

// The customer writes first and staff answer last, which several conversation tests rely on: the
// last row is not the user's own, so nothing is animated on load.
const QByteArray conversation = ok("{\"messages\":[" + messageJson(1, "My site is down since this morning.", false) + ","
                                   + messageJson(2, "Looking into it now, thanks for the report.", true) + "]}");

// Linear scan of the recorded form fields returning the first value with that key; an absent field
// and an empty value both come back as an empty QString.
QString fieldOf(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return {};
}

} // namespace

// Each slot, and each data row of a data-driven slot, runs between init and cleanup, so every case
// starts from a new fixture and an online backend.
class TestSupportScreens : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so windows, navigator stack, scripted answers
    // and recorded requests never leak between cases.
    std::unique_ptr<ScreenFixture> f;
    // Outlives the fixture; init installs it into the platform services each time so copy actions
    // land here and can be read back with text().
    FakeClipboard m_clipboard;

    // The tab is parented to the navigator and pushed before the window is shown, so it is laid
    // out at the window's size; creating the tab alone issues no tickets request, which the new
    // ticket tests count on.
    SupportTab *showTab()
    {
        auto *tab = new SupportTab(f->navigator);
        f->navigator->push(tab);
        f->window->show();
        return tab;
    }

    // Always ticket 12 with subject Site down, the second row of threeTickets, so request checks
    // can expect ticket_id 12; calling it twice stacks a second screen for the same ticket.
    TicketDetailScreen *openTicket(TicketStatus status = TicketStatus::open)
    {
        auto *screen = new TicketDetailScreen(12, QStringLiteral("Site down"), status);
        f->navigator->push(screen);
        f->window->show();
        return screen;
    }

    // Walks every recorded request and keeps the last one whose action field equals the prefixed
    // name, so with several matches the newest wins; returns nullptr when none matched.
    const RecordedRequest *lastRequestFor(const QString &action) const
    {
        const RecordedRequest *found = nullptr;
        for (const RecordedRequest &request : f->server.requests()) {
            if (fieldOf(request, QStringLiteral("action")) == QStringLiteral("quorvane_mobile_") + action)
                found = &request;
        }
        return found;
    }

    // processEvents lets pending layout and paint events run before the grab; the file is named
    // after the argument inside the fixture's output directory, and a failed save marks the test
    // failed but only returns from this helper.
    void screenshot(const QString &name)
    {
        QCoreApplication::processEvents();
        QVERIFY(f->window->grab().save(ScreenFixture::outputDir() + u'/' + name + QStringLiteral(".png")));
    }

    // grab() yields an image in device pixels, so the logical point is scaled: at a ratio of 2 the
    // point (10,5) reads image pixel (20,10).
    static QColor pixelAt(QWidget *widget, QPoint point)
    {
        return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
    }

private Q_SLOTS:
    // The platform services are copied, only the clipboard is replaced and the set is written
    // back, so every other service keeps the value the fixture gave it.
    void init()
    {
        f = std::make_unique<ScreenFixture>();
        PlatformServices platform = Registry::instance().platform();
        platform.clipboard = &m_clipboard;
        Registry::instance().setPlatform(platform);
    }

    // Reachability is reset first so an offline report made by one test cannot leave the next
    // one's buttons disabled.
    void cleanup()
    {
        BackendReachability::reset();
        f.reset();
    }

    // --- Support tab ---

    void tabShowsEachState_data()
    {
        // Each row pairs a backend answer with the object name of the widget the tab must show
        // once that answer arrives.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("part");
        QTest::newRow("error") << refusal("Database exploded") << QStringLiteral("ticketsError");
        QTest::newRow("empty") << ok("{\"tickets\":[]}") << QStringLiteral("ticketsEmpty");
        QTest::newRow("list") << threeTickets << QStringLiteral("ticketsList");
    }

    // The reply is held so the loading placeholder can be checked before any answer exists, then
    // released to reach the final state.
    void tabShowsEachState()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, part);
        // A held reply is parked by the server until releaseHeld is called with its index.
        ScriptedReply held = ScriptedReply::json(answer);
        held.held = true;
        f->byAction.insert(QStringLiteral("tickets"), held);
        SupportTab *tab = showTab();
        // Loading is started explicitly, since showing the tab does not request the list on its
        // own.
        Registry::instance().read(ticketsProvider).load();
        QTRY_VERIFY(tab->findChild<ShimmerList *>(QStringLiteral("ticketsLoading")));
        // The loading view is a shimmer list of five placeholder rows.
        QCOMPARE(tab->findChild<ShimmerList *>(QStringLiteral("ticketsLoading"))->count(), 5);
        // Releasing index 0 is only valid once the request has actually reached the server, hence
        // the wait for one held reply.
        QTRY_COMPARE(f->server.heldCount(), qsizetype(1));
        f->server.releaseHeld(0);
        QTRY_VERIFY(tab->findChild<QWidget *>(part));
        if (part == u"ticketsError") {
            // The backend's text stays out of sight; Retry loads again.
            QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("ticketsErrorText"))->text(), QStringLiteral("Something went wrong"));
            // The new answer is registered before Retry is clicked so the second load receives the
            // list instead of the refusal again.
            f->answer(QStringLiteral("tickets"), threeTickets);
            QTest::mouseClick(tab->findChild<ButtonBase *>(QStringLiteral("retryButton")), Qt::LeftButton);
            // A non-null list view marks the list state, reached only when the reload succeeded.
            QTRY_VERIFY(tab->listView());
        } else if (part == u"ticketsEmpty") {
            QCOMPARE(tab->findChild<QLabel *>(part)->text(), QStringLiteral("No tickets yet"));
        }
    }

    void ticketRowsShowStatusAndTime()
    {
        f->answer(QStringLiteral("tickets"), threeTickets);
        SupportTab *tab = showTab();
        // await blocks until the load finishes, so the rows exist before the model is inspected.
        testing::await(Registry::instance().read(ticketsProvider).load());
        QTRY_VERIFY(tab->listView());
        // The tester watches the model for as long as it lives and reports any inconsistent signal
        // or index as a QtTest failure.
        QAbstractItemModelTester tester(tab->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Rows follow server order; the resolved status is labelled Closed, and times use a
        // 12-hour clock, so 15:07 reads 3:07 PM and 00:05 reads 12:05 AM.
        const struct { QString label; QRgb color; QString time; } expected[] = {
            {QStringLiteral("Open"), 0xFF3B82F6, QStringLiteral("Mar 5, 3:07 PM")},
            {QStringLiteral("Admin Reply"), 0xFFF97316, QStringLiteral("Mar 4, 9:30 AM")},
            {QStringLiteral("Closed"), 0xFF64748B, QStringLiteral("Jan 2, 12:05 AM")},
        };
        QCOMPARE(tab->model()->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = tab->model()->index(row);
            QCOMPARE(index.data(TicketListModel::StatusLabelRole).toString(), expected[row].label);
            QCOMPARE(index.data(TicketListModel::StatusColorRole).value<QColor>().rgba(), expected[row].color);
            QCOMPARE(index.data(TicketListModel::UpdatedTextRole).toString(), expected[row].time);
            // Screen readers get the status label inside the row's accessible text, not only its
            // colour.
            QVERIFY(index.data(Qt::AccessibleTextRole).toString().contains(expected[row].label));
        }
        // The subject is text as typed, markup included.
        QCOMPARE(tab->model()->index(0).data(Qt::DisplayRole).toString(), QStringLiteral("<b>Invoice</b> question"));
        screenshot(QStringLiteral("support_tab"));

        // F5 refreshes; a tile opens its conversation.
        const int before = f->requestsFor(QStringLiteral("tickets"));
        // F5 is handled by the list view, so it needs focus before the key press.
        tab->listView()->setFocus();
        QTest::keyClick(tab->listView(), Qt::Key_F5);
        QTRY_COMPARE(f->requestsFor(QStringLiteral("tickets")), before + 1);
        // Registered before the click so the conversation screen opened by the tile finds its
        // messages.
        f->answer(QStringLiteral("ticket_messages"), conversation);
        // Clicking the centre of row 1 opens ticket 12, which the checks below compare against.
        const QRect second = tab->listView()->visualRect(tab->model()->index(1));
        QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {}, second.center());
        QTRY_VERIFY(qobject_cast<TicketDetailScreen *>(f->navigator->top()));
        auto *screen = qobject_cast<TicketDetailScreen *>(f->navigator->top());
        QCOMPARE(screen->ticketId(), qint64(12));
        QCOMPARE(screen->header()->subject(), QStringLiteral("Site down"));
        // The admin-reply status does not count as closed, so the conversation stays writable.
        QVERIFY(!screen->isClosedTicket());
    }

    // --- New ticket sheet ---

    void sheetValidatesAndSends_data()
    {
        // topic is a chip index, with -1 meaning no chip is clicked; index 3 is the free text
        // topic.
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("customTopic");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("bar");           // red message bar, or ""
        QTest::addColumn<QString>("customError");
        QTest::addColumn<QString>("messageError");
        QTest::addColumn<QString>("subject");       // sent, or "" when nothing is sent
        // With no topic only the bar complains; field errors stay empty because the message field
        // is checked only once a topic is picked.
        QTest::newRow("no topic, no message") << -1 << "" << "" << "Pick a topic" << "" << "" << "";
        // A topic and message of spaces count as empty, so both field errors appear and nothing is
        // sent.
        QTest::newRow("other, nothing typed") << 3 << "  " << " " << "" << "Enter a topic" << "Message is required" << "";
        QTest::newRow("technical issue") << 1 << "" << "It broke" << "" << "" << "" << "Technical Issue";
        // The custom topic is trimmed to DNS help while the message is sent exactly as typed,
        // leading and trailing spaces included.
        QTest::newRow("custom topic trimmed, message as typed") << 3 << "  DNS help  " << "  keep my spaces  "
                                                                << "" << "" << "" << "DNS help";
    }

    void sheetValidatesAndSends()
    {
        QFETCH(int, topic);
        QFETCH(QString, customTopic);
        QFETCH(QString, message);
        QFETCH(QString, bar);
        QFETCH(QString, customError);
        QFETCH(QString, messageError);
        QFETCH(QString, subject);
        // Both answers are registered up front: the creation itself and the list refresh that
        // follows a success.
        f->answer(QStringLiteral("create_ticket"), ok("{\"ticket\":{\"id\":99}}"));
        f->answer(QStringLiteral("tickets"), threeTickets);
        SupportTab *tab = showTab();
        QTest::mouseClick(tab->newTicketButton(), Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<NewTicketSheet *>());
        auto *sheet = f->window->findChild<NewTicketSheet *>();
        // The free text topic field stays hidden until the last chip is chosen.
        QVERIFY(sheet->customTopicField()->isHidden());
        if (topic >= 0)
            QTest::mouseClick(sheet->topicChips()->chip(topic), Qt::LeftButton);
        QCOMPARE(sheet->customTopicField()->isVisible(), topic == NewTicketSheet::otherTopic);
        if (topic == NewTicketSheet::otherTopic)
            QTest::keyClicks(sheet->customTopicField()->editor(), customTopic);
        QTest::keyClicks(sheet->messageField()->editor(), message);
        // Two rows write the same screenshot name, so the later row's image is the one kept.
        if (topic == 1 || topic == 3)
            screenshot(QStringLiteral("support_new_ticket_sheet"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // The bar is checked only for rows that expect one; its background must be the red used
        // for errors.
        if (!bar.isEmpty()) {
            QVERIFY(MessageBar::current(f->window.get()));
            QCOMPARE(MessageBar::current(f->window.get())->text(), bar);
            QCOMPARE(MessageBar::current(f->window.get())->background().rgb(), QColor(0xEF, 0x44, 0x44).rgb());
        }
        QCOMPARE(sheet->customTopicField()->errorText(), customError);
        QCOMPARE(sheet->messageField()->errorText(), messageError);
        // An empty expected subject means validation stopped the submit: the sheet stays open and
        // no create request is recorded.
        if (subject.isEmpty()) {
            QVERIFY(f->window->findChild<NewTicketSheet *>());
            QCOMPARE(f->requestsFor(QStringLiteral("create_ticket")), 0);
            return;
        }
        // A successful submit closes the sheet before the confirmation bar appears.
        QTRY_VERIFY(!f->window->findChild<NewTicketSheet *>());
        const RecordedRequest *create = lastRequestFor(QStringLiteral("create_ticket"));
        QVERIFY(create);
        QCOMPARE(fieldOf(*create, QStringLiteral("subject")), subject);
        QCOMPARE(fieldOf(*create, QStringLiteral("message")), message);
        QTRY_VERIFY(MessageBar::current(f->window.get()));
        QCOMPARE(MessageBar::current(f->window.get())->text(), QStringLiteral("Ticket created"));
        QCOMPARE(f->requestsFor(QStringLiteral("tickets")), 1); // the list refreshed after the creation
    }

    // A refused creation still closes the sheet, shows the generic error instead of the backend's
    // text and leaves the list unrefreshed.
    void sheetSaysWhenTheTicketWasNotCreated()
    {
        f->answer(QStringLiteral("create_ticket"), refusal("Too many open tickets"));
        SupportTab *tab = showTab();
        QTest::mouseClick(tab->newTicketButton(), Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<NewTicketSheet *>());
        auto *sheet = f->window->findChild<NewTicketSheet *>();
        // Choosing the free text chip and typing, then choosing chip 0, sends chip 0's label as
        // the subject and ignores the typed text.
        QTest::mouseClick(sheet->topicChips()->chip(3), Qt::LeftButton);
        QTest::keyClicks(sheet->customTopicField()->editor(), QStringLiteral("Other stuff"));
        // Another topic afterwards wins over the typed one.
        QTest::mouseClick(sheet->topicChips()->chip(0), Qt::LeftButton);
        QTest::keyClicks(sheet->messageField()->editor(), QStringLiteral("Hello"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!f->window->findChild<NewTicketSheet *>());
        QCOMPARE(fieldOf(*lastRequestFor(QStringLiteral("create_ticket")), QStringLiteral("subject")), QStringLiteral("Billing Inquiry"));
        QTRY_VERIFY(MessageBar::current(f->window.get()));
        QCOMPARE(MessageBar::current(f->window.get())->text(), QStringLiteral("Something went wrong"));
        // Zero tickets requests proves that only a successful creation triggers a refresh.
        QCOMPARE(f->requestsFor(QStringLiteral("tickets")), 0);
    }

    // --- Conversation ---

    void bubblesStandOnTheSenderSide()
    {
        // Registered before the screen opens, since the screen requests its messages as soon as it
        // appears.
        f->answer(QStringLiteral("ticket_messages"), conversation);
        TicketDetailScreen *screen = openTicket();
        QTRY_VERIFY(screen->listView());
        // The ticket id is sent as decimal text in the ticket_id form field.
        QCOMPARE(fieldOf(*lastRequestFor(QStringLiteral("ticket_messages")), QStringLiteral("ticket_id")), QStringLiteral("12"));
        ThemedListView *list = screen->listView();
        QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The bubbles are drawn by the view's delegate, which also exposes the animated row and
        // the geometry checked below.
        auto *bubbles = qobject_cast<MessageBubble *>(list->itemDelegate());
        QVERIFY(bubbles);
        QTRY_COMPARE(bubbles->animatedRow(), -1); // the last one is staff's: nothing slides in
        // Measured once the list has its place in the window, with its rows laid out for that width.
        QTRY_VERIFY(list->isVisible() && list->viewport()->width() <= f->window->width());
        // Forcing a layout makes visualRect reflect the current viewport width rather than an
        // earlier one.
        list->doItemsLayout();
        const int width = list->viewport()->width();
        // Row 0 is the customer's own message and row 1 the staff answer.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex index = screen->model()->index(row);
            const bool mine = row == 0;
            QCOMPARE(index.data(MessageListModel::IsMineRole).toBool(), mine);
            // The accessible text starts with the sender, then the time, then a colon before the
            // body.
            QVERIFY(index.data(Qt::AccessibleTextRole).toString().startsWith(mine ? QStringLiteral("You, Mar 5, 3:07 PM: ")
                                                                                   : QStringLiteral("Support, Mar 5, 3:07 PM: ")));
            const QRect bubble = bubbles->bubbleRect(list->visualRect(index), index);
            // A bubble takes at most three quarters of the viewport: with a width of 400 that is
            // 300 pixels.
            QVERIFY(bubble.width() <= width * 3 / 4);
            // Own bubbles hug the right edge within 20 pixels and start past the first quarter;
            // staff bubbles hug the left edge and end by three quarters plus 20.
            if (mine)
                QVERIFY(bubble.right() > width - 20 && bubble.left() > width / 4);
            else
                QVERIFY(bubble.left() < 20 && bubble.right() < width * 3 / 4 + 20);
            // Fill: brand colour for own messages, dark grey for staff.
            QCOMPARE(pixelAt(list->viewport(), QPoint(bubble.left() + 6, bubble.center().y())).rgb(),
                     (mine ? MessageBubble::ownColor : MessageBubble::staffColor).rgb());
            // The bottom corner on the sender's side is the sharper one.
            const QPoint senderCorner = mine ? QPoint(bubble.right() - 2, bubble.bottom() - 2) : QPoint(bubble.left() + 2, bubble.bottom() - 2);
            // Probing 2 pixels in from each bottom corner: the sharper sender corner keeps that
            // pixel filled, the rounder opposite corner leaves it outside the fill.
            const QPoint otherCorner = mine ? QPoint(bubble.left() + 2, bubble.bottom() - 2) : QPoint(bubble.right() - 2, bubble.bottom() - 2);
            QCOMPARE(pixelAt(list->viewport(), senderCorner).rgb(), (mine ? MessageBubble::ownColor : MessageBubble::staffColor).rgb());
            QVERIFY(pixelAt(list->viewport(), otherCorner).rgb() != (mine ? MessageBubble::ownColor : MessageBubble::staffColor).rgb());
        }
        // An open ticket builds both the header's close cross and the reply field.
        QVERIFY(screen->header()->closeButton());
        QVERIFY(screen->replyField());
        screenshot(QStringLiteral("support_conversation"));

        // Ctrl+C copies the chosen message's whole text.
        list->setFocus();
        // Focus is set first so the key reaches the list; the current row is the staff message,
        // whose full text must be copied.
        list->setCurrentIndex(screen->model()->index(1));
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_clipboard.text(), QStringLiteral("Looking into it now, thanks for the report."));
    }

    // On a ticket opened as closed the messages still load, but the close cross and the reply bar
    // are never created at all, so lookups return null.
    void closedTicketIsReadOnly()
    {
        f->answer(QStringLiteral("ticket_messages"), conversation);
        TicketDetailScreen *screen = openTicket(TicketStatus::closed);
        QTRY_VERIFY(screen->listView());
        QCOMPARE(screen->model()->rowCount(), 2);
        QVERIFY(!screen->header()->closeButton());
        QVERIFY(!screen->findChild<IconButton *>(QStringLiteral("closeTicketButton")));
        QVERIFY(!screen->replyField());
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("replyBar")));
    }

    void conversationStates_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("part");
        // A refusal shows the error state with a Retry button; an empty list shows its own label.
        QTest::newRow("error") << refusal("Nope") << QStringLiteral("messagesError");
        QTest::newRow("no messages") << ok("{\"messages\":[]}") << QStringLiteral("messagesEmpty");
    }

    void conversationStates()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, part);
        f->answer(QStringLiteral("ticket_messages"), answer);
        TicketDetailScreen *screen = openTicket();
        QTRY_VERIFY(screen->findChild<QWidget *>(part));
        if (part == u"messagesEmpty") {
            QCOMPARE(screen->findChild<QLabel *>(part)->text(), QStringLiteral("No messages"));
            return;
        }
        // The backend's refusal text is not shown; the label is the same generic text the tab
        // uses.
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("messagesErrorText"))->text(), QStringLiteral("Something went wrong"));
        // The next answer is registered before Retry so the reload fills the list with both
        // messages.
        f->answer(QStringLiteral("ticket_messages"), conversation);
        QTest::mouseClick(screen->findChild<ButtonBase *>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY(screen->listView());
        QCOMPARE(screen->model()->rowCount(), 2);
    }

    // Enter sends; Shift+Enter breaks the line; blank text sends nothing; a
    // reply appends one row (the list is not rebuilt) and slides in.
    void replyBarKeys()
    {
        f->answer(QStringLiteral("ticket_messages"), conversation);
        // The JSON escape in the reply makes the stored message contain a real line break,
        // matching what the user typed.
        f->answer(QStringLiteral("reply_ticket"), ok("{\"message\":" + messageJson(3, "line one\\nline two", false) + "}"));
        TicketDetailScreen *screen = openTicket();
        QTRY_VERIFY(screen->listView());
        QPlainTextEdit *edit = screen->replyField()->textEdit();
        edit->setFocus();
        // Whitespace-only text counts as blank: Enter sends nothing and leaves the spaces in the
        // field.
        QTest::keyClicks(edit, QStringLiteral("   "));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f->requestsFor(QStringLiteral("reply_ticket")), 0);
        QCOMPARE(screen->replyField()->text(), QStringLiteral("   "));
        // The field is cleared by hand so the next keys start from an empty field.
        screen->replyField()->setText(QString());

        QTest::keyClicks(edit, QStringLiteral("line one"));
        // Shift+Enter inserts a newline into the editor instead of sending.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(edit, QStringLiteral("line two  "));
        // Trailing spaces are kept in the field while typing.
        QCOMPARE(screen->replyField()->text(), QStringLiteral("line one\nline two  "));
        QCOMPARE(f->requestsFor(QStringLiteral("reply_ticket")), 0);

        // The spies prove that a reply is appended as a row insertion and never rebuilds the model
        // through a reset.
        QSignalSpy inserted(screen->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(screen->model(), &QAbstractItemModel::modelReset);
        QTest::keyClick(edit, Qt::Key_Return);
        // The field empties as soon as the request goes out, before the server has answered.
        QCOMPARE(screen->replyField()->text(), QString()); // emptied before the answer
        QTRY_COMPARE(screen->model()->rowCount(), 3);
        // The sent text is trimmed, so the two trailing spaces are dropped while the inner newline
        // stays.
        QCOMPARE(fieldOf(*lastRequestFor(QStringLiteral("reply_ticket")), QStringLiteral("message")), QStringLiteral("line one\nline two"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        auto *bubbles = qobject_cast<MessageBubble *>(screen->listView()->itemDelegate());
        // The new own message in row 2 is animated first, then the animated row returns to -1 once
        // the slide ends.
        QCOMPARE(bubbles->animatedRow(), 2);
        QTRY_COMPARE(bubbles->animatedRow(), -1);
        // After the insertion the list scrolls fully down so the new reply is visible.
        QTRY_COMPARE(screen->listView()->verticalScrollBar()->value(), screen->listView()->verticalScrollBar()->maximum());
    }

    // While a reply is on its way Enter does nothing and keeps the text; a
    // refused reply puts its text back and says why in red.
    void refusedReplyKeepsWhatWasWritten()
    {
        f->answer(QStringLiteral("ticket_messages"), conversation);
        ScriptedReply held = ScriptedReply::json(refusal("This ticket is closed."));
        held.held = true;
        f->byAction.insert(QStringLiteral("reply_ticket"), held);
        TicketDetailScreen *screen = openTicket();
        QTRY_VERIFY(screen->listView());
        QPlainTextEdit *edit = screen->replyField()->textEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("first"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The send button turns busy while the held reply is outstanding.
        QTRY_VERIFY(screen->sendButton()->isBusy());
        QTest::keyClicks(edit, QStringLiteral("second"));
        // Enter during a pending send is ignored: the newly typed text stays and no second request
        // is recorded.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(screen->replyField()->text(), QStringLiteral("second"));
        QTRY_COMPARE(f->server.heldCount(), qsizetype(1));
        QCOMPARE(f->requestsFor(QStringLiteral("reply_ticket")), 1);

        // The field is not empty: what is there now stays.
        f->server.releaseHeld(0);
        // Busy clears once the refusal arrives; since the field is no longer empty, the typed text
        // is kept rather than overwritten.
        QTRY_VERIFY(!screen->sendButton()->isBusy());
        QCOMPARE(screen->replyField()->text(), QStringLiteral("second"));
        QTRY_VERIFY(MessageBar::current(f->window.get()));
        // Here the backend's own refusal text is shown in the bar, unlike the generic text on load
        // errors.
        QCOMPARE(MessageBar::current(f->window.get())->text(), QStringLiteral("This ticket is closed."));

        // Sent and refused with the field still empty: the text comes back.
        f->answer(QStringLiteral("reply_ticket"), refusal("Slow down"));
        // This time the field empties on send, so the refusal puts second back into it.
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(screen->replyField()->text(), QStringLiteral("second"));
        QTRY_COMPARE(MessageBar::current(f->window.get())->text(), QStringLiteral("Slow down"));
        QCOMPARE(MessageBar::current(f->window.get())->background().rgb(), QColor(0xEF, 0x44, 0x44).rgb());
        // A refused reply adds no row to the conversation.
        QCOMPARE(screen->model()->rowCount(), 2);
    }

    void closingTheTicket_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("bar");
        // Cancel sends nothing, so its answer is empty and no bar is expected.
        QTest::newRow("cancel") << QStringLiteral("cancelButton") << QByteArray() << QString();
        QTest::newRow("closed") << QStringLiteral("confirmCloseButton") << ok("{}") << QStringLiteral("Ticket closed");
        QTest::newRow("refused") << QStringLiteral("confirmCloseButton") << refusal("Cannot close now")
                                 << QStringLiteral("Cannot close now");
    }

    void closingTheTicket()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, answer);
        QFETCH(QString, bar);
        f->answer(QStringLiteral("ticket_messages"), conversation);
        f->answer(QStringLiteral("tickets"), threeTickets);
        ScriptedReply held = ScriptedReply::json(answer);
        held.held = true;
        f->byAction.insert(QStringLiteral("close_ticket"), held);
        // The tab sits below the conversation so a successful close has a screen to return to.
        auto *tab = new SupportTab(f->navigator);
        f->navigator->push(tab);
        TicketDetailScreen *screen = openTicket();
        QTRY_VERIFY(screen->listView());
        // QPointer turns null if the screen is deleted after being popped, so the later check
        // cannot touch a destroyed object.
        QPointer<TicketDetailScreen> alive(screen);
        IconButton *cross = screen->header()->closeButton();
        QTest::mouseClick(cross, Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog")));
        auto *dialog = f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog"));
        QCOMPARE(dialog->title(), QStringLiteral("Close Ticket"));
        if (button == u"confirmCloseButton")
            screenshot(QStringLiteral("support_close_dialog"));
        QTest::mouseClick(dialog->findChild<ButtonBase *>(button), Qt::LeftButton);
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog")));
        if (bar.isEmpty()) {
            // Pending events are processed so a request queued by Cancel would be recorded before
            // the zero count is checked.
            QCoreApplication::processEvents();
            QCOMPARE(f->requestsFor(QStringLiteral("close_ticket")), 0);
            QVERIFY(cross->isEnabled());
            return;
        }
        QTRY_COMPARE(f->server.heldCount(), qsizetype(1));
        QVERIFY(!cross->isEnabled()); // not pressed twice while it runs
        QCOMPARE(fieldOf(*lastRequestFor(QStringLiteral("close_ticket")), QStringLiteral("ticket_id")), QStringLiteral("12"));
        f->server.releaseHeld(0);
        QTRY_VERIFY(MessageBar::current(f->window.get()));
        QCOMPARE(MessageBar::current(f->window.get())->text(), bar);
        if (bar == u"Ticket closed") {
            // A successful close returns the navigator to the tab, and the tab reloads its list
            // once.
            QTRY_COMPARE(f->navigator->top(), static_cast<QWidget *>(tab));
            QTRY_COMPARE(f->requestsFor(QStringLiteral("tickets")), 1);
            // The closed screen is either already deleted or at least hidden.
            QVERIFY(!alive || alive->isHidden());
        } else {
            // A refused close shows the backend's text in red, keeps the screen on top, re-enables
            // the cross and does not reload the list.
            QCOMPARE(MessageBar::current(f->window.get())->background().rgb(), QColor(0xEF, 0x44, 0x44).rgb());
            QCOMPARE(f->navigator->top(), static_cast<QWidget *>(screen));
            QVERIFY(cross->isEnabled());
            QCOMPARE(f->requestsFor(QStringLiteral("tickets")), 0);
        }
    }

    // While the backend is out of reach the cross that closes the ticket is
    // held with the reason like the send button: neither it nor Enter in the
    // reply sends anything, and the holder refuses a reply asked for directly.
    void closeAndReplyAreHeldOffline()
    {
        f->answer(QStringLiteral("ticket_messages"), conversation);
        f->answer(QStringLiteral("tickets"), threeTickets);
        auto *tab = new SupportTab(f->navigator);
        f->navigator->push(tab);
        TicketDetailScreen *screen = openTicket();
        QTRY_VERIFY(screen->listView());
        IconButton *cross = screen->header()->closeButton();
        QVERIFY(cross->isEnabled());
        // The tooltip is saved so the check after reconnecting can require the exact original.
        const QString toolTip = cross->toolTip();
        const QString reason = OfflineNotifier::offlineReason();
        // The request count is snapshotted so the offline attempts below can be shown to send
        // nothing at all.
        const qsizetype sentBefore = f->server.requests().size();

        // Reporting unreachable disables the cross synchronously, so it is checked without
        // waiting.
        BackendReachability::instance().report(false);
        QVERIFY(!cross->isEnabled());
        QVERIFY(cross->toolTip().contains(reason));
        QCOMPARE(cross->accessibleDescription(), reason);
        // Mouse, Space and Return each try to trigger the disabled cross; none may open the
        // dialog.
        QTest::mouseClick(cross, Qt::LeftButton);
        QTest::keyClick(cross, Qt::Key_Space);
        QTest::keyClick(cross, Qt::Key_Return);
        QVERIFY(!f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog")));
        auto *reply = screen->findChild<TextField *>(QStringLiteral("replyField"));
        reply->setText(QStringLiteral("Still down"));
        reply->textEdit()->setFocus();
        QTest::keyClick(reply->textEdit(), Qt::Key_Return);
        QCOMPARE(reply->text(), QStringLiteral("Still down"));
        // Even a direct call to the provider is refused while offline, returning false without a
        // request.
        QCOMPARE(await(Registry::instance().read(ticketMessagesProvider).sendReply(12, QStringLiteral("Still down"))),
                 false);
        // Pending events are processed so any queued request would show up in the count.
        QCoreApplication::processEvents();
        QCOMPARE(f->server.requests().size(), sentBefore);

        // Reporting reachable again re-enables the cross, restores its tooltip and clears the
        // accessible description.
        BackendReachability::instance().report(true);
        QVERIFY(cross->isEnabled());
        QCOMPARE(cross->toolTip(), toolTip);
        QCOMPARE(cross->accessibleDescription(), QString());
        // The dialog opens again online; Cancel keeps both close and reply counts at zero.
        QTest::mouseClick(cross, Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog")));
        QTest::mouseClick(f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog"))
                              ->findChild<ButtonBase *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(!f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog")));
        QCOMPARE(f->requestsFor(QStringLiteral("close_ticket")), 0);
        QCOMPARE(f->requestsFor(QStringLiteral("reply_ticket")), 0);
    }

    // No reply goes out while the ticket's close is asked or sent, neither by
    // the button nor by Enter; once closed, the conversation is read-only,
    // also on a second screen of the same ticket opened while it closed.
    void noReplyWhileClosingNorAfter()
    {
        f->answer(QStringLiteral("ticket_messages"), conversation);
        f->answer(QStringLiteral("tickets"), threeTickets);
        ScriptedReply held = ScriptedReply::json(ok("{}"));
        held.held = true;
        f->byAction.insert(QStringLiteral("close_ticket"), held);
        TicketDetailScreen *screen = openTicket();
        QTRY_VERIFY(screen->listView());
        // Sending is enabled once the conversation has loaded, which makes the later disabled
        // checks meaningful.
        QTRY_VERIFY(screen->sendButton()->isEnabled());
        QPlainTextEdit *edit = screen->replyField()->textEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("one more thing"));

        QTest::mouseClick(screen->header()->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog")));
        // Sending is disabled as soon as the close dialog is asked, before any confirmation.
        QVERIFY(!screen->sendButton()->isEnabled());
        auto *dialog = f->window->findChild<Dialog *>(QStringLiteral("closeTicketDialog"));
        QTest::mouseClick(dialog->findChild<ButtonBase *>(QStringLiteral("confirmCloseButton")), Qt::LeftButton);
        QTRY_COMPARE(f->server.heldCount(), qsizetype(1));
        // It stays disabled while the confirmed close request is held.
        QVERIFY(!screen->sendButton()->isEnabled());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
        // Neither Enter nor a click on the disabled button consumed the typed text.
        QCOMPARE(screen->replyField()->text(), QStringLiteral("one more thing"));

        // The same ticket opened again from the list while its close is sent,
        // above the first screen.
        TicketDetailScreen *again = openTicket();
        // A screen opened while the close is in flight starts with sending disabled as well.
        QTRY_VERIFY(again->listView());
        QVERIFY(!again->sendButton()->isEnabled());
        QTest::keyClicks(again->replyField()->textEdit(), QStringLiteral("and another"));
        QTest::keyClick(again->replyField()->textEdit(), Qt::Key_Return);

        f->server.releaseHeld(0);
        // Releasing the close turns the second screen into a closed ticket, and the tab's list is
        // reloaded once.
        QTRY_VERIFY(again->isClosedTicket());
        QTRY_COMPARE(f->requestsFor(QStringLiteral("tickets")), 1);
        // A screen that started open hides its reply bar and close cross instead of removing them,
        // unlike a screen opened as closed.
        QVERIFY(again->findChild<QWidget *>(QStringLiteral("replyBar"))->isHidden());
        QVERIFY(again->header()->closeButton()->isHidden());
        QCOMPARE(f->requestsFor(QStringLiteral("reply_ticket")), 0);
        // No tab is below these screens, so the navigator keeps the second screen on top.
        QVERIFY(qobject_cast<TicketDetailScreen *>(f->navigator->top()) == again);
    }
};

// Creates the application object and runs every private slot in order, each data-driven slot once
// per row.
QTEST_MAIN(TestSupportScreens)
#include "tst_support_screens.moc"
