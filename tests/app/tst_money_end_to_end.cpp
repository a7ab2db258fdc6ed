// Money at a glance against the in-process sandbox: a half-year history
// shows the balance chart and the runway line and exports as CSV, and the
// clients export reads every page of a sandbox that pages its client list.
#include "components/message_bar.h"
#include "components/text_button.h"
#include "providers/clients_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/wallet_provider.h"
#include "screens/clients/clients_tab.h"
#include "screens/wallet/balance_chart.h"
#include "screens/wallet/balance_history_section.h"
#include "screens/wallet/wallet_head.h"
#include "screens/wallet/wallet_tab.h"
#include "support/end_to_end_fixture.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

class TestMoneyEndToEnd : public QObject
{
    Q_OBJECT

private:
    // There is no init slot; each test starts the fixture with its own sandbox options.
    EndToEndFixture m_e2e;

    // Returns an empty string while no message bar is shown, so QTRY_COMPARE can poll from before
    // the bar appears.
    QString barText()
    {
        MessageBar *bar = MessageBar::current(m_e2e.app().window());
        return bar ? bar->text() : QString();
    }

    // A file that cannot be opened gives an empty list. Each line keeps its "\r", since rows end
    // in "\r\n" and only '\n' is split on.
    static QList<QByteArray> linesOf(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        // The final newline leaves one empty element: "a\r\nb\r\n" splits to "a\r", "b\r" and "",
        // which becomes two lines.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }

private Q_SLOTS:
    void cleanup() { m_e2e.stop(); }

    void walletHistoryRunwayAndExport()
    {
        sandbox::SandboxOptions options;
        options.walletTransactions = 400;
        QVERIFY(m_e2e.start(options));
        QVERIFY(m_e2e.signIn());
        // The demo account tops up by itself; without that the line says how long the money lasts.
        const ApiService api = m_e2e.api();
        // Awaited before launch, so the app's first wallet load already sees auto top-up off.
        testing::await(api.updateAutoTopup(false, 50, 100));
        HomeScreen *home = m_e2e.launch();
        QVERIFY(home);
        Registry::instance().read(tabIndexProvider).set(walletTabIndex);
        WalletTab *tab = nullptr;
        // The assignment inside the condition leaves tab set when the wait ends; 400 transactions
        // may take up to 20 seconds to load.
        QTRY_VERIFY_WITH_TIMEOUT((tab = home->findChild<WalletTab *>()) && tab->head()
                                     && Registry::instance().read(walletProvider).state().status == LoadingStatus::loaded,
                                 20000);
        const WalletState &state = Registry::instance().read(walletProvider).state();
        QCOMPARE(state.transactions.size(), 400);

        QLabel *runway = tab->head()->runwayLine();
        // The list comes into sight a turn after the holder has loaded.
        QTRY_VERIFY(runway->isVisible());
        // The line's last part is either "about N day" or "days", or "less than a day".
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^At the last 30 days' pace, \$1284\.50 lasts (about \d+ days?|less than a day)$)"))
                     .match(runway->text())
                     .hasMatch(),
                 qPrintable(runway->text()));

        BalanceHistorySection *history = tab->head()->history();
        QVERIFY(history->isVisible());
        // A chart with a window is part of the shown widget tree.
        QVERIFY(history->chart()->window());
        QVERIFY(history->chart()->accessibleDescription().startsWith(QStringLiteral("Main balance from ")));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("transactions.csv"));
        // The preset answer lets the export save to the temporary path without asking.
        m_e2e.savePicker.setAnswer(path);
        tab->exportCsv();
        QTRY_COMPARE(barText(), QStringLiteral("Exported 400 transactions to ") + path);
        const QList<QByteArray> lines = linesOf(path);
        // 401 lines are the header plus one for each of the 400 transactions.
        QCOMPARE(lines.size(), 401);
        QCOMPARE(lines.front(), QByteArray("Date,Type,Description,Amount,Balance After\r"));
        // The newest first, as the wallet lists it: its balance is the wallet's.
        QVERIFY2(lines.at(1).endsWith(",1284.50\r"), lines.at(1).constData());
        // Each row has an ISO date with offset, one of three types, a description without commas,
        // and two signed amounts with two decimals.
        const QRegularExpression row(
            QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d,(top-up|purchase|refund),[^,]*,-?\d+\.\d\d,-?\d+\.\d\d\r$)"));
        for (qsizetype i = 1; i < lines.size(); ++i)
            QVERIFY2(row.match(QString::fromUtf8(lines[i])).hasMatch(), lines[i].constData());
    }

    void clientsExportReadsEveryPage()
    {
        sandbox::SandboxOptions options;
        // 23 clients in pages of 10 come in three pages: 10, 10 and 3.
        options.demoClients = 23;
        options.clientsPageSize = 10;
        QVERIFY(m_e2e.start(options));
        HomeScreen *home = m_e2e.launchSignedIn();
        QVERIFY(home);
        Registry::instance().read(tabIndexProvider).set(1);
        ClientsTab *tab = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tab = home->findChild<ClientsTab *>()) && tab->exportButton()->isVisible(), 20000);
        // The list shows the backend's first page; the export takes them all.
        QCOMPARE(Registry::instance().read(clientsProvider).state().clients.size(), 10);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clients.csv"));
        m_e2e.savePicker.setAnswer(path);
        QTest::mouseClick(tab->exportButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(barText(), QStringLiteral("Exported 23 clients to ") + path, 20000);
        const QList<QByteArray> lines = linesOf(path);
        // 24 lines are the header plus 23 clients.
        QCOMPARE(lines.size(), 24);
        QCOMPARE(lines.front(), QByteArray("ID,Name,Email,Active Services,Created\r"));
        QSet<QByteArray> ids;
        for (qsizetype i = 1; i < lines.size(); ++i)
            ids.insert(lines[i].split(',').value(0));
        // 23 distinct IDs in 23 rows mean every page was read once: a page read twice would repeat
        // IDs, a skipped one would leave fewer rows.
        QCOMPARE(ids.size(), 23);
    }
};

QTEST_MAIN(TestMoneyEndToEnd)
#include "tst_money_end_to_end.moc"
