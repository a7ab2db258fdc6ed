// The wallet tab with 10,000 transactions: from the backend's answer to the
// tab painted, beside a floor of the same kind (the same answer over the same
// loopback HTTP, a JSON DOM parse and a bare QListView of 10,000 strings
// painted). Goal: within 1.5x of the floor on time and on memory.
//
// Within that, the balance chart and the runway line: what working them out
// from the history costs the holder and what building and painting the chart
// costs the tab, in time and memory, as a share of the whole. Goal: at most
// 10 % of each. And the CSV export of the 10,000 transactions, beside a floor
// of the same bytes written with a plain QFile. Goal: under half a second.
//
// Then the balance changes (a refresh with a new figure): the repainted area
// of each frame is printed, widget by widget. The goal is that only the
// balance figure's own rectangle is painted again.
//
// Each measurement runs in a fresh process (this program started with
// "floor" or "wallet"), three times; medians are printed. Never fails on time.
#include "components/animated_count.h"
#include "components/themed_list_view.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/fake_url_opener.h"
#include "platform/platform_services.h"
#include "providers/registry.h"
#include "models/balance_history.h"
#include "models/runway.h"
#include "providers/wallet_provider.h"
#include "screens/wallet/balance_history_section.h"
#include "screens/wallet/wallet_tab.h"
#include "services/csv_tables.h"
#include "services/curl_library.h"
#include "services/local_time_zone.h"
#include "services/session_storage.h"
#include "support/scripted_http_server.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPaintEvent>
#include <QProcess>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr int kTransactions = 10000;
// The newest transaction's time: an hour ago (to the second, for the same answer in every process).
const QDateTime kStart = QDateTime::currentDateTime().addSecs(-3600 - QDateTime::currentDateTime().time().second());

// The wallet answer for every request but the card list (a small answer).
std::function<ScriptedReply(const RecordedRequest &)> answering(QByteArray wallet)
{
    return [wallet](const RecordedRequest &request) {
        if (request.body.contains("get_cards"))
            return ScriptedReply::json(R"({"success":true,"data":{"cards":[]}})");
        return ScriptedReply::json(wallet);
    };
}

QByteArray walletAnswer(const char *balance)
{
    QByteArray out = R"({"success":true,"data":{"balance":")" + QByteArray(balance)
        + R"(","profit":88.1,"auto_topup":{"enabled":true,"threshold":25},"transactions":[)";
    for (int i = 0; i < kTransactions; ++i) {
        if (i)
            out += ',';
        const bool topup = i % 3 == 0;
        // Newest first, spread over the last half year, so the chart's ranges
        // and the runway have real work to do.
        const QByteArray date = kStart.addSecs(-qint64(i) * 1555).toString(Qt::ISODate).toUtf8();
        out += R"({"id":)" + QByteArray::number(i) + R"(,"type":")" + (topup ? "topup" : "purchase")
            + R"(","description":")" + (topup ? "Card top-up" : "Web Hosting renewal for client") + R"(","amount":)"
            + (topup ? "25.00" : "-9.99") + R"(,"balance_after":)" + QByteArray::number(1000.0 + i * 0.5, 'f', 2)
            + R"(,"created_at":")" + date + R"("})";
    }
    out += "]}}";
    return out;
}

// Resident memory now, KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Heap in use now, KiB: what a part allocates and keeps, which the resident
// figure hides when it reuses pages freed earlier in the run.
long heapKiB()
{
    return long(mallinfo2().uordblks / 1024);
}

// Fonts, style and the first window of the process cost the same on both
// sides: pay them before the measured part.
void warmUp()
{
    QWidget window;
    window.resize(480, 820);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QListView);
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
}

void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QCoro::Task<QByteArray> post(QNetworkAccessManager *network, QUrl endpoint)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    std::unique_ptr<QNetworkReply> reply(network->post(request, QByteArrayLiteral("action=quorvane_mobile_wallet")));
    co_await reply.get();
    co_return reply->readAll();
}

template<typename T>
T run(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void run(QCoro::Task<void> task)
{
    QCoro::waitFor(std::move(task));
}

int floorRun(ScriptedHttpServer &server)
{
    const long before = residentKiB();
    QElapsedTimer timer;
    timer.start();
    QNetworkAccessManager network;
    const QByteArray body = run(post(&network, server.endpoint()));
    const nlohmann::json answer = nlohmann::json::parse(body.cbegin(), body.cend());
    QStringList rows;
    rows.reserve(kTransactions);
    for (const nlohmann::json &entry : answer["data"]["transactions"])
        rows << QString::fromStdString(entry["description"].get<std::string>());
    QStringListModel model(rows);
    QWidget window;
    window.resize(480, 820);
    auto *layout = new QVBoxLayout(&window);
    auto *list = new QListView;
    list->setModel(&model);
    layout->addWidget(list);
    window.show();
    window.repaint();
    const qint64 ms = timer.elapsed();
    std::printf("%lld %ld\n", static_cast<long long>(ms), residentKiB() - before);
    return 0;
}

// Adds up what each widget paints.
class PaintCounter final : public QObject
{
public:
    std::map<QString, qint64> area;
    int events = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            qint64 pixels = 0;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
            const QString name = watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                                 : watched->objectName();
            area[name] += pixels;
            ++events;
        }
        return false;
    }
};

int walletRun(ScriptedHttpServer &server, bool reportRepaint)
{
    FakeCredentialStore credentials;
    FakePreferencesStore preferences;
    FakeUrlOpener opener;
    credentials.setValue(SessionStorage::tokenKey(), QStringLiteral("tok"));
    PlatformServices platform;
    platform.credentials = &credentials;
    platform.preferences = &preferences;
    platform.urlOpener = &opener;
    Registry::instance().setPlatform(platform);

    const long before = residentKiB();
    const long heapBefore = heapKiB();
    QElapsedTimer timer;
    timer.start();
    run(Registry::instance().read(walletProvider).load());
    QWidget window;
    window.resize(480, 820);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tab = new WalletTab;
    layout->addWidget(tab);
    window.show();
    window.repaint();
    const qint64 ms = timer.elapsed();
    const long kib = residentKiB() - before;
    const long heapKib = heapKiB() - heapBefore;
    const bool shown = tab->list() && tab->list()->model()->rowCount() == 1 + kTransactions;

    // What the chart and the runway add: the holder's share of the read...
    const WalletState &state = Registry::instance().read(walletProvider).state();
    const bool insightsShown = state.runway && state.balanceHistory.size() == kTransactions;
    const long beforeExtras = heapKiB();
    QElapsedTimer extras;
    extras.start();
    const QList<BalancePoint> history = balanceHistory(state.transactions);
    const std::optional<Runway> runway = forecastRunway(state.transactions, state.mainBalanceCents,
                                                        state.autoTopupEnabled, state.autoTopupThresholdCents,
                                                        QDateTime::currentDateTime());
    // ...and the tab's: the section built, given the history and painted.
    QWidget extrasWindow;
    extrasWindow.resize(480, 300);
    auto *extrasLayout = new QVBoxLayout(&extrasWindow);
    auto *section = new BalanceHistorySection;
    extrasLayout->addWidget(section);
    section->setHistory(history, QDateTime::currentDateTime());
    extrasWindow.show();
    extrasWindow.repaint();
    const double extrasMs = double(extras.nsecsElapsed()) / 1e6;
    const long extrasKib = heapKiB() - beforeExtras;

    // The export of the whole history, beside the same bytes written plainly.
    QTemporaryDir dir;
    QElapsedTimer exporting;
    exporting.start();
    const ExportOutcome exported =
        Registry::instance().read(walletProvider).exportCsv(dir.filePath(QStringLiteral("history.csv")));
    const double exportMs = double(exporting.nsecsElapsed()) / 1e6;
    const QByteArray sameBytes(transactionsCsv(state.transactions).bytes().size(), 'x');
    QElapsedTimer plain;
    plain.start();
    {
        QFile file(dir.filePath(QStringLiteral("plain.csv")));
        if (file.open(QIODevice::WriteOnly))
            file.write(sameBytes);
    }
    const double plainMs = double(plain.nsecsElapsed()) / 1e6;
    const bool exportedAll = exported.kind == ExportOutcome::Kind::written && exported.rows == kTransactions;

    std::printf("%lld %ld %.2f %ld %.2f %.2f %ld\n", static_cast<long long>(ms), kib, extrasMs, extrasKib, exportMs,
                plainMs, heapKib);
    if (!insightsShown || !runway || !section->isVisible())
        std::fprintf(stderr, "the chart or the runway was not worked out\n");
    if (!exportedAll)
        std::fprintf(stderr, "the export did not write every transaction\n");
    if (!shown)
        std::fprintf(stderr, "the wallet list was not shown\n");
    if (!reportRepaint)
        return shown ? 0 : 1;

    // The saved cards' answer (the spinner giving way to the cards) must not
    // land in the measured frame: wait for it, however loaded the machine.
    if (QWidget *spinner = tab->findChild<QWidget *>(QStringLiteral("cardsSpinner"))) {
        QElapsedTimer waiting;
        waiting.start();
        while (spinner->isVisible() && waiting.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle();
    auto *figure = tab->findChild<AnimatedCount *>(QStringLiteral("mainBalance"));
    const QByteArray changed = walletAnswer("1309.90");
    server.setResponder(answering(changed));
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    run(Registry::instance().read(walletProvider).refresh());
    settle();
    qApp->removeEventFilter(&counter);
    const qint64 own = qint64(figure->width()) * figure->height();
    qint64 widest = 0;
    std::printf("balance change to %s: %d paint events in one frame (no counting motion on the desktop)\n",
                qPrintable(figure->text()), counter.events);
    for (const auto &[name, pixels] : counter.area) {
        std::printf("  %-28s %8lld px\n", qPrintable(name), static_cast<long long>(pixels));
        widest = std::max(widest, pixels);
    }
    // Ancestors under a see-through label paint its rectangle too; none may paint more.
    std::printf("  the figure's rectangle      %8lld px; the most any widget painted %lld px (%.2fx, goal 1.00x)\n",
                static_cast<long long>(own), static_cast<long long>(widest), own ? double(widest) / own : 0.0);
    return 0;
}

// The medians of the figures a child prints on its first line: time (ms) and
// memory (resident KiB), then, for the wallet, the chart and runway's time and
// heap, the export's time, the plain write's and the wallet tab's heap.
struct Sample
{
    double ms = 0;
    double kib = 0;
    double extrasMs = 0;
    double extrasKib = 0;
    double exportMs = 0;
    double plainMs = 0;
    double heapKib = 0;
};

Sample median(const QString &self, const QString &mode, int runs)
{
    std::vector<std::vector<double>> columns(7);
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {mode});
        child.waitForFinished(300000);
        const QList<QByteArray> parts = child.readAllStandardOutput().split('\n').value(0).split(' ');
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c].push_back(parts.value(qsizetype(c)).toDouble());
    }
    std::vector<double> m;
    for (std::vector<double> &column : columns) {
        std::sort(column.begin(), column.end());
        m.push_back(column[column.size() / 2]);
    }
    return {m[0], m[1], m[2], m[3], m[4], m[5], m[6]};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode.isEmpty()) {
        QCoreApplication app(argc, argv);
        const QString self = QCoreApplication::applicationFilePath();
        const Sample floor = median(self, QStringLiteral("floor"), 3);
        const Sample wallet = median(self, QStringLiteral("wallet"), 3);
        std::printf("wallet list, %d transactions: answer to painted tab\n", kTransactions);
        std::printf("  floor (DOM parse + bare QListView of strings) %7.1f ms %8.0f KiB\n", floor.ms, floor.kib);
        std::printf("  wallet tab                                    %7.1f ms %8.0f KiB\n", wallet.ms, wallet.kib);
        std::printf("  ratio                                         %7.2fx   %7.2fx   (goal <= 1.5x each)\n",
                    floor.ms > 0 ? wallet.ms / floor.ms : 0.0, floor.kib > 0 ? wallet.kib / floor.kib : 0.0);
        std::printf("  wallet tab, heap in use                       %7.1f ms %8.0f KiB\n", wallet.ms, wallet.heapKib);
        std::printf("  of which the balance chart and runway         %7.1f ms %8.0f KiB\n", wallet.extrasMs,
                    wallet.extrasKib);
        std::printf("  their share of the wallet tab                 %7.1f %%  %7.1f %%   (goal <= 10 %% each)\n",
                    wallet.ms > 0 ? 100.0 * wallet.extrasMs / wallet.ms : 0.0,
                    wallet.heapKib > 0 ? 100.0 * wallet.extrasKib / wallet.heapKib : 0.0);
        std::printf("CSV export, %d transactions\n", kTransactions);
        std::printf("  floor (the same bytes written with QFile)     %7.1f ms\n", wallet.plainMs);
        std::printf("  export                                        %7.1f ms             (goal < 500 ms)\n",
                    wallet.exportMs);
        std::fflush(stdout);
        QProcess repaint;
        repaint.start(self, {QStringLiteral("repaint")});
        repaint.waitForFinished(300000);
        const QList<QByteArray> lines = repaint.readAllStandardOutput().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            std::printf("%s\n", lines[i].constData());
        return 0;
    }

    QApplication app(argc, argv);
    quorvane::pinLocalTimeZone();
    AppTheme::darkTheme().applyTo(app);
    ScriptedHttpServer server;
    const QByteArray body = walletAnswer("1284.40");
    server.setResponder(answering(body));
    qputenv("QUORVANE_PANEL_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toUtf8());
    warmUp();
    if (mode == u"floor")
        return floorRun(server);
    // The floor's HTTP library (Qt Network) is linked and loaded with the
    // process; the app's (libcurl) is opened on first use, long before a
    // wallet tab in a real session. Opened here, its ~5 MB of library pages
    // are not counted as the tab's memory.
    CurlLibrary::get();
    return walletRun(server, mode == u"repaint");
}
