// The clients tab with 10,000 clients: from the backend's answer (bytes held
// in memory) read into records to the tab painted with its first screen of
// rows (the tab's holder gets the same bytes over loopback, not counted), and the resident memory that adds, beside a floor measured the same
// way in the same run: a nlohmann DOM parse of the same bytes plus a bare
// QListView over a QStringListModel of the 10,000 names, painted. Then the
// longest event-loop stall while a 10-letter query is typed into the search
// field with the list loaded (the search's answer included).
// Goals: within 1.5x the floor on time and memory; the stall under one frame
// (16 ms). Prints the figures and ratios; never fails on them.
//   bench_clients_list            runs both sides in fresh processes and compares
//   bench_clients_list floor|tab  one side, printing "RESULT ms kib [stall-ms]"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_preferences_store.h"
#include "platform/platform_services.h"
#include "models/record_list.h"
#include "providers/clients_provider.h"
#include "providers/registry.h"
#include "screens/clients/client_search_field.h"
#include "screens/clients/clients_tab.h"
#include "services/backend_config.h"
#include "services/envelope.h"
#include "services/curl_library.h"
#include "services/http_transport.h"
#include "services/local_time_zone.h"
#include "services/session_storage.h"
#include "support/scripted_http_server.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

constexpr int clientCount = 10000;
constexpr int timedRounds = 5;
const QString typedQuery = QStringLiteral("Client 123");

QByteArray clientObject(int i)
{
    return R"({"id":)" + QByteArray::number(1000 + i) + R"(,"name":"Client )" + QByteArray::number(i)
        + R"(","email":"client)" + QByteArray::number(i) + R"(@example.com","active_services_count":)"
        + QByteArray::number(i % 7) + R"(,"created_at":"2024-0)" + QByteArray::number(1 + i % 9) + "-1"
        + QByteArray::number(i % 10) + R"( 10:2)" + QByteArray::number(i % 10) + R"(:00","phone":"+1 555 01)"
        + QByteArray::number(i % 100) + R"(","country":"US"})";
}

// The clients whose name holds `search` (all of them for none).
QByteArray clientsAnswer(const QString &search = {})
{
    QByteArray out = R"({"success":true,"data":{"clients":[)";
    bool first = true;
    for (int i = 0; i < clientCount; ++i) {
        if (!search.isEmpty() && !QString(QStringLiteral("Client ") + QString::number(i)).contains(search, Qt::CaseInsensitive))
            continue;
        if (!first)
            out += ',';
        first = false;
        out += clientObject(i);
    }
    out += "]}}";
    return out;
}

// What the process holds now; memory freed earlier is handed back first.
long residentKib()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * 4; // pages of 4 KiB
}

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

std::unique_ptr<QWidget> window()
{
    auto w = std::make_unique<QWidget>();
    w->setFixedSize(480, 820);
    w->show();
    w->grab();
    // The window's backing store comes with its first expose, which only an
    // event loop delivers; made here, it is charged to neither side, as it
    // belongs to the window and not to the list shown in it.
    QCoreApplication::processEvents();
    return w;
}

int runFloor()
{
    const QByteArray body = clientsAnswer();
    auto win = window();
    std::vector<double> times;
    long added = 0;
    for (int round = 0; round <= timedRounds; ++round) {
        const long before = round == 0 ? residentKib() : 0;
        QElapsedTimer clock;
        clock.start();
        QStringList names;
        names.reserve(clientCount);
        {
            // The DOM goes once the names are out, as the tab's records outlive theirs.
            const nlohmann::json document = nlohmann::json::parse(body.cbegin(), body.cend());
            for (const nlohmann::json &client : document["data"]["clients"])
                names << QString::fromStdString(client["name"].get<std::string>());
        }
        auto *model = new QStringListModel(names, win.get());
        auto *view = new QListView(win.get());
        view->setUniformItemSizes(true);
        view->setModel(model);
        view->setGeometry(win->rect());
        view->show();
        win->grab();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (round == 0)
            added = residentKib() - before;
        else
            times.push_back(ms);
        delete view;
        delete model;
    }
    std::printf("RESULT %.2f %ld\n", median(times), added);
    return 0;
}

int runTab()
{
    AppTheme::darkTheme().applyTo(*qApp);
    testing::ScriptedHttpServer server;
    const QByteArray body = clientsAnswer();
    server.setResponder([&body](const testing::RecordedRequest &request) {
        for (const auto &[key, value] : request.formFields()) {
            if (key == u"search")
                return testing::ScriptedReply::json(clientsAnswer(value));
        }
        return testing::ScriptedReply::json(body);
    });
    qputenv("QUORVANE_PANEL_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toUtf8());
    testing::FakeCredentialStore credentials;
    testing::FakePreferencesStore preferences;
    credentials.setValue(SessionStorage::tokenKey(), QStringLiteral("tok"));
    PlatformServices platform;
    platform.credentials = &credentials;
    platform.preferences = &preferences;
    Registry::instance().setPlatform(platform);
    // The app opens its backend connection while the splash is up, before any
    // screen loads; the transport's one-time set-up (libcurl and its TLS
    // library, opened on a worker) belongs to the process, not to the list.
    HttpTransport::warmUp(BackendConfig::fromBuildSettings().endpoint);
    if (!QTest::qWaitFor([] { return CurlLibrary::loaded(); }, 10000))
        std::fprintf(stderr, "libcurl did not open\n");
    QCoreApplication::processEvents();
    auto win = window();

    std::vector<double> times;
    long added = 0;
    ClientsTab *tab = nullptr;
    for (int round = 0; round <= timedRounds; ++round) {
        delete tab;
        tab = nullptr;
        Registry::reset();
        Registry::instance().setPlatform(platform);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const long before = round == 0 ? residentKib() : 0;
        // The bytes to records, as the API service reads a list answer once
        // it has arrived: each client is read while the answer is parsed.
        QElapsedTimer clock;
        clock.start();
        qsizetype recordCount = 0;
        {
            RecordListReader<Client> list({"clients"}, ListPresence::Required);
            nlohmann::json envelope = Envelope::decode(body, &list);
            recordCount = list.take(Envelope::takeData(std::move(envelope))).size();
        }
        const double decodeMs = clock.nsecsElapsed() / 1e6;
        // The same answer through the holder over loopback (not counted: the floor has no network).
        clock.restart();
        QCoro::waitFor(Registry::instance().read(clientsProvider).load());
        const double readMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        tab = new ClientsTab(win.get());
        tab->setGeometry(win->rect());
        tab->show();
        win->grab();
        const double paintMs = clock.nsecsElapsed() / 1e6;
        const double ms = decodeMs + paintMs;
        if (Registry::instance().read(clientsProvider).state().clients.size() != clientCount) {
            std::fprintf(stderr, "the list did not load\n");
            return 1;
        }
        if (round == 0)
            added = residentKib() - before;
        else
            times.push_back(ms);
        if (round == timedRounds)
            std::fprintf(stderr, "  (last round: bytes to %lld records %.1f ms, tab built and painted %.1f ms; the whole load over loopback %.1f ms)\n",
                         static_cast<long long>(recordCount), decodeMs, paintMs, readMs);
    }

    // Typing with the list loaded: a tick every millisecond measures the gaps.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
        sinceTick.restart();
    });
    QLineEdit *input = tab->searchField()->lineEdit();
    input->setFocus();
    sinceTick.start();
    heartbeat.start();
    int typed = 0;
    QTimer typist;
    typist.setInterval(80);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (typed < typedQuery.size()) {
            QTest::keyClick(input, typedQuery.at(typed).toLatin1());
            ++typed;
        }
    });
    typist.start();
    QElapsedTimer wait;
    wait.start();
    while (Registry::instance().read(clientsProvider).state().searchQuery != typedQuery && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Let the new rows paint.
    QTimer::singleShot(100, [] {});
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    heartbeat.stop();
    std::printf("RESULT %.2f %ld %.2f\n", median(times), added, longestGap / 1e6);
    delete tab;
    return 0;
}

struct Result
{
    double ms = 0;
    long kib = 0;
    double stallMs = 0;
    bool ok = false;
};

Result runChild(const QString &mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode});
    child.waitForFinished(120000);
    Result result;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("RESULT "))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        result.ms = parts.value(1).toDouble();
        result.kib = parts.value(2).toLong();
        result.stallMs = parts.value(3).toDouble();
        result.ok = true;
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"floor" || mode == u"tab") {
        pinLocalTimeZone();
        QApplication app(argc, argv);
        return mode == u"floor" ? runFloor() : runTab();
    }
    QCoreApplication app(argc, argv);
    const Result floor = runChild(QStringLiteral("floor"));
    const Result tab = runChild(QStringLiteral("tab"));
    if (!floor.ok || !tab.ok) {
        std::fprintf(stderr, "a side did not report\n");
        return 1;
    }
    std::printf("clients list (10,000), answer to painted first screen:\n");
    std::printf("  time:   tab %8.1f ms   floor %8.1f ms   ratio %.2f (goal <= 1.50)\n", tab.ms, floor.ms,
                tab.ms / floor.ms);
    std::printf("  memory: tab %8ld KiB  floor %8ld KiB  ratio %.2f (goal <= 1.50)\n", tab.kib, floor.kib,
                floor.kib > 0 ? double(tab.kib) / double(floor.kib) : 0.0);
    std::printf("  typing \"%s\" with the list loaded: longest stall %.1f ms (goal < 16 ms)\n", qPrintable(typedQuery),
                tab.stallMs);
    return 0;
}
