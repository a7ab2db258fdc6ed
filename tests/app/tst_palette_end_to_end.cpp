// "Find anything" against the in-process sandbox: Ctrl+K typed in the
// running application finds a client through the backend's search, a ticket
// by its number and a transaction by its amount, and Enter opens each where
// it lives; what was opened comes back as the recent list of the next palette.
#include "components/themed_list_view.h"
#include "models/money.h"
#include "providers/client_detail_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/ticket_messages_provider.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/clients/client_detail_screen.h"
#include "screens/palette/command_palette.h"
#include "screens/palette/palette_list_model.h"
#include "screens/support/ticket_detail_screen.h"
#include "screens/wallet/wallet_list_model.h"
#include "screens/wallet/wallet_tab.h"
#include "support/end_to_end_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

// Every step goes through real key presses on the running application. The palette is looked up
// among the window's children each time rather than kept, because each Ctrl+K can bring up a new
// one.
class TestPaletteEndToEnd : public QObject
{
    Q_OBJECT

private:
    EndToEndFixture m_e2e;
    HomeScreen *m_home = nullptr;

    Navigator *navigator() { return m_e2e.app().window()->navigator(); }

    // Only a palette that is both visible and not finished counts, so one that has been closed but
    // not yet deleted is never taken for the open one. findAndOpen and the Escape check rely on
    // the null this returns to see the palette go.
    CommandPalette *shownPalette()
    {
        for (CommandPalette *palette : m_e2e.app().window()->findChildren<CommandPalette *>()) {
            if (palette->isVisible() && !palette->isFinished())
                return palette;
        }
        return nullptr;
    }

    CommandPalette *openPalette()
    {
        // The shortcut goes to whatever has focus, or to the main window when nothing does. That
        // way it reaches the application from whichever screen the previous step left on top.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_e2e.app().window();
        QTest::keyClick(target, Qt::Key_K, Qt::ControlModifier);
        CommandPalette *palette = nullptr;
        // The assignment inside the wait keeps the palette seen on the passing poll; on timeout
        // the caller gets null.
        if (!QTest::qWaitFor([&] { return (palette = shownPalette()) != nullptr; }, 10000))
            return nullptr;
        return palette;
    }

    // Types `query`, waits for a result read as `spoken`, makes it current
    // with Down and opens it with Enter.
    bool findAndOpen(const QString &query, const QString &spoken)
    {
        CommandPalette *palette = openPalette();
        if (!palette)
            return false;
        QTest::keyClicks(palette->field(), query);
        int row = -1;
        // The model is read afresh on every poll, because rows that need the backend's search can
        // arrive after the typing ends. A row matches only when its accessible text equals spoken
        // exactly, and row keeps that row's index.
        const bool found = QTest::qWaitFor([&] {
            PaletteListModel *model = palette->model();
            for (int i = 0; i < model->rowCount(); ++i) {
                if (model->index(i).data(Qt::AccessibleTextRole).toString() == spoken) {
                    row = i;
                    return true;
                }
            }
            return false;
        }, 20000);
        if (!found) {
            qWarning("no result \"%s\" for \"%s\"", qPrintable(spoken), qPrintable(query));
            return false;
        }
        // One Down per step moves the current row toward the match; a match at row 2 with row 0
        // current takes two presses.
        while (palette->list()->currentIndex().row() < row)
            QTest::keyClick(palette->field(), Qt::Key_Down);
        QTest::keyClick(palette->field(), Qt::Key_Return);
        // Success only means the palette closed after Enter; where the entry led is checked by the
        // caller.
        return QTest::qWaitFor([&] { return !shownPalette(); }, 5000);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_e2e.start());
        m_home = m_e2e.launchSignedIn();
        QVERIFY(m_home);
        Registry &registry = Registry::instance();
        // Both lists must be loaded before the test runs, because it takes its ticket and
        // transaction from these providers and not from the backend.
        QTRY_VERIFY_WITH_TIMEOUT(registry.read(ticketsProvider).state().status == LoadingStatus::loaded
                                     && registry.read(walletProvider).state().status == LoadingStatus::loaded,
                                 20000);
    }

    void cleanup() { m_e2e.stop(); }

    void findsAndOpensWhatTheBackendHolds()
    {
        // A client as the backend has it, found by the start of its name.
        const QList<Client> clients = testing::await(m_e2e.api().getClients(QString()));
        QVERIFY(!clients.isEmpty());
        // The last client is searched by its full name. Its spoken form, "Client: name, email", is
        // checked again at the end as the third recent entry.
        const Client &client = clients.constLast();
        const QString clientSpoken = QStringLiteral("Client: ") + client.name() + QStringLiteral(", ") + client.email();
        QVERIFY(findAndOpen(client.name(), clientSpoken));
        ClientDetailScreen *detail = nullptr;
        // The double parentheses make the assignment the condition, so detail holds the screen on
        // top once it is a client's.
        QTRY_VERIFY((detail = qobject_cast<ClientDetailScreen *>(navigator()->top())));
        QCOMPARE(detail->clientId(), client.id());
        QTRY_COMPARE_WITH_TIMEOUT(Registry::instance().read(clientDetailProvider).state().status,
                                  LoadingStatus::loaded, 20000);
        QCOMPARE(Registry::instance().read(clientDetailProvider).state().client->id(), client.id());

        // A ticket by its number, from the client's screen.
        const Ticket ticket = Registry::instance().read(ticketsProvider).state().tickets.constFirst();
        // The ticket is typed as '#' plus its id, so ticket 42 is searched as "#42", from the
        // client's screen now on top.
        QVERIFY(findAndOpen(u'#' + QString::number(ticket.id()),
                            PaletteListModel::accessibleNameFor(PaletteEntry::forTicket(ticket))));
        TicketDetailScreen *conversation = nullptr;
        QTRY_VERIFY((conversation = qobject_cast<TicketDetailScreen *>(navigator()->top())));
        QCOMPARE(conversation->ticketId(), ticket.id());
        QTRY_COMPARE_WITH_TIMEOUT(Registry::instance().read(ticketMessagesProvider).state().status,
                                  LoadingStatus::loaded, 20000);

        // A transaction by its amount: the Wallet tab, the row marked.
        const QList<Transaction> history = Registry::instance().read(walletProvider).state().transactions;
        QVERIFY(!history.isEmpty());
        // The middle transaction is used and its amount is typed unsigned: a debit of -1250 cents
        // is searched as money::formatCents(1250).
        const Transaction &transaction = history.at(history.size() / 2);
        const qint64 cents = transaction.amountCents() < 0 ? -transaction.amountCents() : transaction.amountCents();
        QVERIFY(findAndOpen(money::formatCents(cents),
                            PaletteListModel::accessibleNameFor(PaletteEntry::forTransaction(transaction))));
        QTRY_COMPARE(navigator()->top(), m_home);
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), walletTabIndex);
        auto *wallet = qobject_cast<WalletTab *>(m_home->currentTab());
        QVERIFY(wallet);
        QTRY_VERIFY(wallet->list());
        auto *model = qobject_cast<WalletListModel *>(wallet->list()->model());
        // Model rows run one ahead of the transaction list, with row r showing transactions().at(r
        // - 1). So the marked row must be above 0 before the transaction under it is read.
        QTRY_VERIFY(model->highlightedRow() > 0);
        const Transaction &marked = model->transactions().at(model->highlightedRow() - 1);
        QCOMPARE(marked.description(), transaction.description());
        QCOMPARE(marked.amountCents(), transaction.amountCents());
        // The list's current index must be the marked row itself, not just a highlighted one.
        QCOMPARE(wallet->list()->currentIndex().row(), model->highlightedRow());

        // The next palette opens on what was opened, newest first.
        CommandPalette *palette = openPalette();
        QVERIFY(palette);
        // Three entries were opened, so the recent list reads transaction, ticket, client from row
        // 0 down, under the "Recent" heading.
        QCOMPARE(palette->model()->index(0).data(PaletteListModel::HeadingRole).toString(), QStringLiteral("Recent"));
        QCOMPARE(palette->model()->index(0).data(Qt::AccessibleTextRole).toString(),
                 PaletteListModel::accessibleNameFor(PaletteEntry::forTransaction(transaction)));
        QCOMPARE(palette->model()->index(2).data(Qt::AccessibleTextRole).toString(), clientSpoken);
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");
        // A screenshot is saved only when QUORVANE_TEST_OUTPUT names a folder.
        if (!output.isEmpty())
            m_e2e.app().window()->grab().save(output + QStringLiteral("/palette_sandbox_recent.png"));
        QTest::keyClick(palette->field(), Qt::Key_Escape);
        QTRY_VERIFY(!shownPalette());
    }
};

QTEST_MAIN(TestPaletteEndToEnd)
#include "tst_palette_end_to_end.moc"
