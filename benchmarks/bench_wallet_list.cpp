// The wallet tab with 10,000 transactions: from the backend's answer to the
// tab painted, beside a floor of the same kind (the same answer over the same
// loopback HTTP, a JSON DOM parse and a bare QListView of 10,000 strings
// painted). Goal: within 1.5x of the floor on time and on memory.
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
#include "providers/wallet_provider.h"
#include "screens/wallet/wallet_tab.h"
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
#include <QVBoxLayout>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr int kTransactions = 10000;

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
        out += R"({"id":)" + QByteArray::number(i) + R"(,"type":")" + (topup ? "topup" : "purchase")
            + R"(","description":")" + (topup ? "Card top-up" : "Web Hosting renewal for client") + R"(","amount":)"
            + (topup ? "25.00" : "-9.99") + R"(,"balance_after":)" + QByteArray::number(1000.0 + i * 0.5, 'f', 2)
            + R"(,"created_at":"2025-01-)" + QByteArray::number(10 + i % 18) + R"(T08:1)" + QByteArray::number(i % 10)
            + R"(:00"})";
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
    const bool shown = tab->list() && tab->list()->model()->rowCount() == 1 + kTransactions;
    std::printf("%lld %ld\n", static_cast<long long>(ms), residentKiB() - before);
    if (!shown)
        std::fprintf(stderr, "the wallet list was not shown\n");
    if (!reportRepaint)
        return shown ? 0 : 1;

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

struct Sample
{
    double ms = 0;
    double kib = 0;
};

Sample median(const QString &self, const QString &mode, int runs)
{
    std::vector<double> times, memory;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(self, {mode});
        child.waitForFinished(300000);
        const QList<QByteArray> parts = child.readAllStandardOutput().split('\n').value(0).split(' ');
        times.push_back(parts.value(0).toDouble());
        memory.push_back(parts.value(1).toDouble());
    }
    std::sort(times.begin(), times.end());
    std::sort(memory.begin(), memory.end());
    return {times[times.size() / 2], memory[memory.size() / 2]};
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
    return walletRun(server, mode == u"repaint");
}
