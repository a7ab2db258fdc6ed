// The support desk end to end: the real ApiService against the in-process
// sandbox with its simulated staff. A ticket is created through the sheet,
// opened, answered; the staff's reply arrives, the Support badge counts it,
// and the ticket is closed.
#include "components/bottom_nav_bar.h"
#include "components/bottom_nav_item.h"
#include "components/button_base.h"
#include "components/choice_chip_group.h"
#include "components/dialog.h"
#include "components/choice_chip.h"
#include "components/icon_button.h"
#include "components/main_button.h"
#include "components/message_bar.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "providers/tab_index_provider.h"
#include "providers/tickets_provider.h"
#include "screens/support/message_list_model.h"
#include "screens/support/new_ticket_sheet.h"
#include "screens/support/send_button.h"
#include "screens/support/support_tab.h"
#include "screens/support/ticket_detail_screen.h"
#include "screens/support/ticket_header.h"
#include "screens/support/ticket_list_model.h"
#include "support/end_to_end_fixture.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

class TestSupportEndToEnd : public QObject
{
    Q_OBJECT

private:
    // One fixture serves the test object: init starts a fresh sandbox before each test function
    // and cleanup stops it afterwards.
    EndToEndFixture m_e2e;

    // Scans the rows in order and returns the first whose subject matches exactly, or -1 when none
    // does. Callers read the result only after waiting for the row to exist.
    static int rowOf(const TicketListModel *model, const QString &subject)
    {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->at(row).subject() == subject)
                return row;
        }
        return -1;
    }

    // Counts the messages flagged as from staff. The test compares this count before and after a
    // refresh, which does not depend on where in the list the reply lands.
    static int staffMessages(const MessageListModel *model)
    {
        int count = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            count += model->at(row).isAdmin() ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    // Runs before every test function. simulate turns on the sandbox's staff, and a failed start
    // ends the test function at once.
    void init()
    {
        sandbox::SandboxOptions options;
        options.simulate = true;
        // Staff answer almost at once here; the demo waits a few seconds.
        options.staffReplyDelayMs = 100;
        QVERIFY(m_e2e.start(options));
    }

    void cleanup() { m_e2e.stop(); }

    void createReplyHearBackAndClose()
    {
        QVERIFY(m_e2e.signIn());
        // The app is built on the fixture's platform services, so it talks to the sandbox the
        // fixture started and signed into.
        QuorvaneApp app(m_e2e.platform());
        HomeScreen *home = EndToEndFixture::startHome(app);
        QVERIFY(home);
        Navigator *navigator = app.window()->navigator();

        // The tickets are loaded with the rest; the badge counts those waiting for the reseller.
        const TicketsNotifier &tickets = Registry::instance().read(ticketsProvider);
        // The badge depends on the loaded ticket list, so the test first waits up to 10 s for the
        // provider to reach loaded.
        QTRY_COMPARE_WITH_TIMEOUT(tickets.state().status, LoadingStatus::loaded, 10000);
        // This baseline must be above zero, so that the later "+1" and "back again" checks measure
        // a change and not an absence of badge.
        const int waiting = tickets.state().adminReplyCount();
        QVERIFY(waiting > 0);
        QCOMPARE(home->tabBar()->item(supportTabIndex)->badgeCount(), waiting);

        QTest::mouseClick(home->tabBar()->item(supportTabIndex), Qt::LeftButton);
        QTRY_VERIFY(home->findChild<SupportTab *>());
        auto *tab = home->findChild<SupportTab *>();
        // The tab's widgets are created after the click, so the test waits for them to exist
        // before using them.
        QTRY_VERIFY(tab->listView());

        // A new ticket through the sheet.
        QTest::mouseClick(tab->newTicketButton(), Qt::LeftButton);
        // The sheet is looked up on the window rather than on the tab, because it is not
        // necessarily a child of the tab.
        QTRY_VERIFY(app.window()->findChild<NewTicketSheet *>());
        auto *sheet = app.window()->findChild<NewTicketSheet *>();
        // Choosing the "other" topic makes the custom topic field the source of the subject that
        // the lookups below search for.
        QTest::mouseClick(sheet->topicChips()->chip(NewTicketSheet::otherTopic), Qt::LeftButton);
        // The padding spaces are deliberate: the ticket is later found by the unpadded subject, so
        // the test only passes if the subject is trimmed somewhere between the sheet and the list.
        QTest::keyClicks(sheet->customTopicField()->editor(), QStringLiteral("  Backup restore  "));
        QTest::keyClicks(sheet->messageField()->editor(), QStringLiteral("Please restore yesterday's backup."));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(MessageBar::current(app.window()) && MessageBar::current(app.window())->text() == u"Ticket created", 10000);
        // The ticket appears in the tab's model only after the backend round trip. rowOf returns
        // -1 until then, so the test waits for a real row before indexing with it.
        QTRY_VERIFY(rowOf(tab->model(), QStringLiteral("Backup restore")) >= 0);

        // Open it and reply.
        const int row = rowOf(tab->model(), QStringLiteral("Backup restore"));
        // The list is scrolled first because visualRect of an off-screen row lies outside the
        // viewport, and a click at its centre would miss the row.
        tab->listView()->scrollTo(tab->model()->index(row));
        QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {},
                          tab->listView()->visualRect(tab->model()->index(row)).center());
        QTRY_VERIFY(qobject_cast<TicketDetailScreen *>(navigator->top()));
        auto *screen = qobject_cast<TicketDetailScreen *>(navigator->top());
        QTRY_VERIFY_WITH_TIMEOUT(screen->listView(), 10000);
        QTRY_VERIFY(screen->sendButton()->isEnabled());
        // The row count before sending is the index at which the reseller's own message is
        // expected to appear.
        const int before = screen->model()->rowCount();
        QPlainTextEdit *edit = screen->replyField()->textEdit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("Any news?"));
        // Return in the reply field submits the text. The check that follows expects exactly one
        // new row, not a line break in the editor.
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(screen->model()->rowCount(), before + 1, 10000);
        QCOMPARE(screen->model()->at(before).message(), QStringLiteral("Any news?"));
        QVERIFY(!screen->model()->at(before).isAdmin());

        // The staff's answer arrives: F5 brings it into the conversation.
        const int staffBefore = staffMessages(screen->model());
        // The lambda runs on every poll: each pass presses F5, lets the refresh's events run, and
        // then checks two things. The number of staff messages must have grown, and the last
        // message must be a staff one. This allows for a reply that lands between refreshes, with
        // up to 15 s in total.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTest::keyClick(screen->listView(), Qt::Key_F5);
                QCoreApplication::processEvents();
                return staffMessages(screen->model()) > staffBefore
                    && screen->model()->at(screen->model()->rowCount() - 1).isAdmin();
            }(),
            15000);

        // Back on the tab, a refresh shows the ticket waiting and the badge counts it.
        QTest::keyClick(navigator, Qt::Key_Escape);
        QTRY_COMPARE(navigator->top(), static_cast<QWidget *>(home));
        QTRY_VERIFY(home->findChild<SupportTab *>());
        // The tab is looked up again instead of reusing the old pointer, which may no longer point
        // at the tab shown now.
        tab = home->findChild<SupportTab *>();
        QTRY_VERIFY(tab->listView());
        QTest::keyClick(tab->listView(), Qt::Key_F5);
        // The new ticket now waits on the reseller, so the badge should be one above the count
        // taken at the start.
        QTRY_COMPARE_WITH_TIMEOUT(home->tabBar()->item(supportTabIndex)->badgeCount(), waiting + 1, 10000);
        const int answered = rowOf(tab->model(), QStringLiteral("Backup restore"));
        QCOMPARE(tab->model()->index(answered).data(TicketListModel::StatusLabelRole).toString(), QStringLiteral("Admin Reply"));

        // Close it: back on the tab, the ticket reads Closed and the badge drops again.
        QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {},
                          tab->listView()->visualRect(tab->model()->index(answered)).center());
        QTRY_VERIFY(qobject_cast<TicketDetailScreen *>(navigator->top()));
        screen = qobject_cast<TicketDetailScreen *>(navigator->top());
        QTest::mouseClick(screen->header()->closeButton(), Qt::LeftButton);
        // The confirmation dialog and its confirm button are found by object name, not by text.
        QTRY_VERIFY(app.window()->findChild<Dialog *>(QStringLiteral("closeTicketDialog")));
        QTest::mouseClick(app.window()->findChild<Dialog *>(QStringLiteral("closeTicketDialog"))->findChild<ButtonBase *>(QStringLiteral("confirmCloseButton")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(MessageBar::current(app.window()) && MessageBar::current(app.window())->text() == u"Ticket closed", 10000);
        QTRY_COMPARE(navigator->top(), static_cast<QWidget *>(home));
        // Once the ticket is closed it no longer counts as waiting, so the badge returns to the
        // count from before the ticket was created.
        QTRY_COMPARE_WITH_TIMEOUT(home->tabBar()->item(supportTabIndex)->badgeCount(), waiting, 10000);
        tab = home->findChild<SupportTab *>();
        QTRY_VERIFY(tab && tab->listView());
        const int closed = rowOf(tab->model(), QStringLiteral("Backup restore"));
        QCOMPARE(tab->model()->index(closed).data(TicketListModel::StatusLabelRole).toString(), QStringLiteral("Closed"));
        // Quitting before the test function returns lets the app object, which lives on the stack,
        // be torn down after its event loop is done.
        app.quit();
    }
};

QTEST_MAIN(TestSupportEndToEnd)
#include "tst_support_end_to_end.moc"
