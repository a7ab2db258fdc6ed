// A 5,000-message conversation: from the backend's `ticket_messages` body to
// the list painted at its newest message, against a floor of the same body
// parsed into a JSON DOM and 5,000 plain strings in a bare QListView. Goal:
// within 1.5x of the floor in time and in memory. Then, with the 5,000
// messages held, the time from a reply's answer to its bubble painted at the
// bottom (goal: under one frame, 16 ms), which only holds when the reply
// inserts one row instead of rebuilding the list.
//
// Each measurement runs in a fresh child process so that memory figures are
// that process's own. Prints the figures; never fails on time.
#include "components/themed_list_view.h"
#include "models/record_list.h"
#include "models/ticket_message.h"
#include "screens/support/conversation.h"
#include "screens/support/message_list_model.h"
#include "services/envelope.h"
#include "services/local_time_zone.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

constexpr int messageCount = 5000;
constexpr int runs = 5;
constexpr int appendRounds = 30;

QByteArray messageJson(int i)
{
    static const char *const lines[] = {
        "Thanks, the site is back up. Could you also look at the staging copy?",
        "We have restarted the service; please clear your cache and try again.",
        "Short one.",
        "The DNS change can take up to an hour to reach every resolver, so some visitors may still see the old "
        "address for a while. Nothing else needs to be done on your side.",
    };
    return "{\"id\":" + QByteArray::number(i + 1) + ",\"ticket_id\":77,\"message\":\"" + lines[i % 4]
        + "\",\"is_admin\":" + (i % 2 ? "true" : "false") + ",\"created_at\":\"2025-03-0" + QByteArray::number(1 + i % 9)
        + "T1" + QByteArray::number(i % 10) + ":0" + QByteArray::number(i % 10) + ":00\"}";
}

QByteArray conversationBody()
{
    QByteArray body = "{\"success\":true,\"data\":{\"ticket\":{\"id\":77},\"messages\":[";
    for (int i = 0; i < messageCount; ++i) {
        if (i)
            body += ',';
        body += messageJson(i);
    }
    return body + "]}}";
}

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

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The list painted now, at its bottom, as a frame would paint it.
void paintAtBottom(QListView *list)
{
    list->doItemsLayout();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    list->viewport()->repaint();
}

int runFloor(const QByteArray &body)
{
    QListView list;
    list.resize(480, 700);
    list.show();
    QCoreApplication::processEvents();
    const long before = residentKiB();
    const auto start = std::chrono::steady_clock::now();
    const nlohmann::json dom = nlohmann::json::parse(body.cbegin(), body.cend());
    QStringList texts;
    texts.reserve(messageCount);
    for (const nlohmann::json &message : dom["data"]["messages"])
        texts << QString::fromStdString(message["message"].get<std::string>());
    QStringListModel model(texts);
    list.setModel(&model);
    paintAtBottom(&list);
    const double ms = millisecondsSince(start);
    std::printf("%.3f %ld\n", ms, residentKiB() - before);
    return 0;
}

int runConversation(const QByteArray &body)
{
    MessageListModel model;
    std::unique_ptr<ThemedListView> list(Conversation::createList(&model));
    list->resize(480, 700);
    list->show();
    QCoreApplication::processEvents();
    const long before = residentKiB();
    const auto start = std::chrono::steady_clock::now();
    // The reading the service does for `ticket_messages`, then the screen's redraw.
    const nlohmann::json data = Envelope::takeData(Envelope::decode(body));
    QList<TicketMessage> messages = readRecordList<TicketMessage>(data, {"messages"}, ListPresence::Required);
    Conversation::of(list.get())->show(messages);
    paintAtBottom(list.get());
    const double ms = millisecondsSince(start);
    const long memory = residentKiB() - before;

    // Replies: the answer's body read as the service reads it, the holder's
    // appended list shown, the new bubble painted at the bottom.
    std::vector<double> appends;
    for (int i = 0; i < appendRounds; ++i) {
        const QByteArray answer = "{\"success\":true,\"data\":{\"message\":" + messageJson(messageCount + i) + "}}";
        const auto replyStart = std::chrono::steady_clock::now();
        const nlohmann::json reply = Envelope::takeData(Envelope::decode(answer));
        messages.append(TicketMessage::fromJson(reply["message"]));
        Conversation::of(list.get())->show(messages);
        paintAtBottom(list.get());
        appends.push_back(millisecondsSince(replyStart));
        // Let the entry animation and the deferred scroll run between replies, as between real ones.
        QCoreApplication::processEvents();
    }
    std::sort(appends.begin(), appends.end());
    std::printf("%.3f %ld %.3f\n", ms, memory, appends[appends.size() / 2]);
    return 0;
}

struct Sample
{
    double ms = 0;
    long kib = 0;
    double appendMs = 0;
};

Sample child(const QString &mode)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {mode});
    process.waitForFinished(120000);
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    return {parts.value(0).toDouble(), parts.value(1).toLong(), parts.value(2).toDouble()};
}

template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone();
    QApplication app(argc, argv);
    AppTheme::darkTheme().applyTo(app);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"--floor")
        return runFloor(conversationBody());
    if (mode == u"--conversation")
        return runConversation(conversationBody());

    std::vector<double> floorMs, conversationMs, appendMs;
    std::vector<long> floorKiB, conversationKiB;
    for (int i = 0; i < runs; ++i) {
        const Sample floor = child(QStringLiteral("--floor"));
        const Sample conversation = child(QStringLiteral("--conversation"));
        floorMs.push_back(floor.ms);
        floorKiB.push_back(floor.kib);
        conversationMs.push_back(conversation.ms);
        conversationKiB.push_back(conversation.kib);
        appendMs.push_back(conversation.appendMs);
    }
    const double fMs = median(floorMs), cMs = median(conversationMs);
    const long fKiB = median(floorKiB), cKiB = median(conversationKiB);
    std::printf("ticket conversation (%d messages, %.0f KiB body), median of %d runs\n", messageCount,
                conversationBody().size() / 1024.0, runs);
    std::printf("  shown at newest   %8.1f ms   floor %8.1f ms   ratio %.2fx (goal <= 1.5x)\n", cMs, fMs, cMs / fMs);
    std::printf("  memory            %8ld KiB  floor %8ld KiB  ratio %.2fx (goal <= 1.5x)\n", cKiB, fKiB,
                fKiB > 0 ? double(cKiB) / double(fKiB) : 0.0);
    std::printf("  reply to painted  %8.2f ms   (median of %d, 5,000 held; goal < 16 ms)\n", median(appendMs), appendRounds);
    return 0;
}
