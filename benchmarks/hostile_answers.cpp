// Hostile answers, old handling next to the current one, in the same run:
//  1. a 1 MB refusal message shown in a message bar (the old path showed it
//     whole; now it is capped where it is decoded), floor: a short message;
//  2. a large answer of empty objects (the old path decoded it on the UI
//     thread; now it is decoded on a worker), floor: a small answer;
//  3. requests that arrive when the server closes without answering (Qt's
//     network access, which the old transport used, versus the current one).
// Prints the figures; never fails on time. Optional arguments: the refusal
// message's size and the answer's size in MiB (1 and 6 unless given).
#include "components/message_bar.h"
#include "models/record_list.h"
#include "services/api_service.h"
#include "services/envelope.h"
#include "services/http_transport.h"
#include "support/test_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QWidget>

#include <QCoro/QCoroNetworkReply>

#include <cstdio>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The peak resident size since the last reset, in MiB.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The longest the event loop went without running a 5 ms timer while `work` ran.
template<typename Work>
double longestStallMs(Work work)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(5);
    work();
    const qint64 now = clock.elapsed();
    return static_cast<double>(std::max(longest, now - last));
}

double showMessageMs(QWidget &window, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    MessageBar::showFailure(&window, text);
    QCoreApplication::processEvents();
    window.grab();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (MessageBar *bar = MessageBar::current(&window))
        bar->dismiss();
    QCoreApplication::processEvents();
    return ms;
}

QByteArray emptyObjects(qsizetype bytes)
{
    QByteArray out = R"({"success":true,"data":{"clients":[)";
    out.reserve(bytes + 16);
    while (out.size() < bytes)
        out += "{},";
    out.chop(1);
    return out + "]}}";
}

int requestsForOneDroppedAnswer(bool qtTransport, bool reused)
{
    ScriptedHttpServer server;
    if (reused)
        server.enqueueJson(R"({"success":true,"data":{}})");
    ScriptedReply drop;
    drop.dropConnection = true;
    server.enqueue(drop);
    server.setDefaultReply(drop);
    const int rounds = reused ? 2 : 1;
    QNetworkAccessManager manager;
    for (int i = 0; i < rounds; ++i) {
        if (qtTransport) {
            QNetworkRequest request(server.endpoint());
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArrayLiteral("action=quorvane_mobile_login")));
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            failureOf(HttpTransport::postForm(server.endpoint(), QByteArrayLiteral("action=quorvane_mobile_login"),
                                              std::nullopt, std::chrono::milliseconds(5000)));
        }
    }
    return static_cast<int>(server.requestCount()) - (reused ? 1 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure shows as soon as it is measured
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype messageMiB = arguments.size() > 1 ? arguments.at(1).toLongLong() : 1;
    const qsizetype bodyMiB = arguments.size() > 2 ? arguments.at(2).toLongLong() : 6;

    // 1. A refusal message of 1 MB in the message bar.
    QWidget window;
    window.resize(480, 820);
    window.show();
    QCoreApplication::processEvents();
    const QString huge(std::max<qsizetype>(messageMiB, 1) << 20, QLatin1Char('w'));
    showMessageMs(window, QStringLiteral("Warming the fonts up.")); // the first bar pays for the fonts
    const double floorMessage = showMessageMs(window, QStringLiteral("Invalid email or password."));
    const double oldMessage = showMessageMs(window, huge);
    const double newMessage = showMessageMs(window, Envelope::capMessage(huge));
    std::printf("1. %lld MB refusal message shown: old %.1f ms, now %.1f ms (floor, a short message: %.1f ms; now/floor %.2f)\n",
                static_cast<long long>(huge.size() >> 20), oldMessage, newMessage, floorMessage,
                newMessage / std::max(floorMessage, 0.01));

    // 2. Megabytes of empty objects: the UI thread's longest stall and the peak memory.
    const qsizetype bigSize = std::max<qsizetype>(bodyMiB, 1) * 1024 * 1024;
    const QByteArray big = emptyObjects(bigSize);
    BackendHarness h;
    h.signIn();
    h.server.setDefaultReply(ScriptedReply::json(big));
    resetPeak();
    // The old path: the same decoding and reading, all on the UI thread.
    const double oldStall = longestStallMs([&big] {
        const nlohmann::json envelope = Envelope::decode(big);
        const QList<Client> clients = readRecordList<Client>(envelope["data"], {"clients"}, ListPresence::Required);
        std::printf("   (%lld records read)\n", static_cast<long long>(clients.size()));
    });
    const double oldPeak = peakMiB();
    resetPeak();
    const double newStall = longestStallMs([&h] { failureOf(h.api().getClients()); });
    const double newPeak = peakMiB();
    h.server.setDefaultReply(ScriptedReply::json(emptyObjects(2000)));
    const double floorStall = longestStallMs([&h] { failureOf(h.api().getClients()); });
    std::printf("2. %lld MB of empty objects: longest UI stall old %.0f ms, now %.0f ms (floor, a 2 kB answer: %.0f ms; "
                "now/floor %.2f); peak memory old %.0f MiB, now %.0f MiB\n",
                static_cast<long long>(bigSize >> 20), oldStall, newStall, floorStall,
                newStall / std::max(floorStall, 1.0), oldPeak, newPeak);

    // 3. Requests that reach the server for one send that gets no answer.
    std::printf("3. requests arriving for one unanswered POST: fresh connection old %d, now %d; kept-alive "
                "connection old %d, now %d (floor 1)\n",
                requestsForOneDroppedAnswer(true, false), requestsForOneDroppedAnswer(false, false),
                requestsForOneDroppedAnswer(true, true), requestsForOneDroppedAnswer(false, true));
    return 0;
}
