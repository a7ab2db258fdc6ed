// Reading a backend answer into records versus parsing the same bytes into a
// JSON DOM. The goal is that records cost no more than twice the bare parse;
// reading the offline cache's client list, no more than 1.3 times.
// Prints the figures; never fails on time.
#include "models/client.h"
#include "models/record_list.h"
#include "models/transaction.h"
#include "services/cache_crypto.h"
#include "services/local_time_zone.h"
#include "services/envelope.h"
#include "services/offline_cache.h"

#include <QByteArray>
#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorvane;

namespace {

constexpr int recordCount = 10000;
constexpr int rounds = 21;

QByteArray clientsAnswer()
{
    QByteArray out = R"({"success":true,"data":{"min_app_version":"1.0.0","clients":[)";
    for (int i = 0; i < recordCount; ++i) {
        if (i)
            out += ',';
        out += R"({"id":)" + QByteArray::number(1000 + i) + R"(,"name":"Client )" + QByteArray::number(i)
            + R"(","email":"client)" + QByteArray::number(i) + R"(@example.com","active_services_count":)"
            + QByteArray::number(i % 7) + R"(,"created_at":"2024-0)" + QByteArray::number(1 + i % 9) + "-1"
            + QByteArray::number(i % 10) + R"( 10:2)" + QByteArray::number(i % 10) + R"(:00","phone":"+1 555 01)"
            + QByteArray::number(i % 100) + R"(","country":"US"})";
    }
    out += "]}}";
    return out;
}

QByteArray transactionsAnswer()
{
    QByteArray out = R"({"success":true,"data":{"balance":"1250.40","profit":88.1,"auto_topup":{"enabled":true,"threshold":25},"transactions":[)";
    for (int i = 0; i < recordCount; ++i) {
        if (i)
            out += ',';
        const bool topup = i % 3 == 0;
        out += R"({"id":)" + QByteArray::number(i) + R"(,"type":")" + (topup ? "topup" : "purchase")
            + R"(","description":")" + (topup ? "Card top-up" : "Web Hosting renewal for client") + R"(","amount":)"
            + (topup ? "25.00" : "-9.99") + R"(,"balance_after":)" + QByteArray::number(1000.0 + i * 0.5, 'f', 2)
            + R"(,"created_at":"2025-01-)" + QByteArray::number(10 + i % 18) + R"(T08:1)" + QByteArray::number(i % 10)
            + R"(:00Z"})";
    }
    out += "]}}";
    return out;
}

// The median milliseconds of each of two works, run in turn round by round so
// that both see the same machine (a busy machine's speed drifts).
std::pair<double, double> medianMilliseconds(const std::function<std::size_t()> &first,
                                             const std::function<std::size_t()> &second)
{
    std::vector<double> samples[2];
    std::size_t sink = 0;
    for (int i = 0; i < rounds; ++i) {
        int which = 0;
        for (const auto *work : {&first, &second}) {
            const auto start = std::chrono::steady_clock::now();
            sink += (*work)();
            const auto end = std::chrono::steady_clock::now();
            samples[which++].push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    if (sink == 0)
        std::puts("(nothing read)");
    for (auto &list : samples)
        std::sort(list.begin(), list.end());
    return {samples[0][samples[0].size() / 2], samples[1][samples[1].size() / 2]};
}

// How the application reads the list: client lists and the wallet's
// transactions are read while the answer is parsed (ApiService::postList,
// ApiService::getWallet); the whole tree is kept for comparison.
enum class Path { WholeTree, WhileParsing };

template<typename Record>
void compare(const char *label, const QByteArray &bytes, const char *key, Path path)
{
    const auto dom = [&bytes] { return nlohmann::json::parse(bytes.cbegin(), bytes.cend()).size(); };
    const auto read = [&bytes, key, path] {
        if (path == Path::WhileParsing) {
            RecordListReader<Record> list({std::string_view(key)}, ListPresence::Required);
            nlohmann::json envelope = Envelope::decode(bytes, &list);
            return static_cast<std::size_t>(list.take(Envelope::takeData(std::move(envelope))).size());
        }
        const nlohmann::json data = Envelope::takeData(Envelope::decode(bytes));
        return static_cast<std::size_t>(
            readRecordList<Record>(data, {std::string_view(key)}, ListPresence::Required).size());
    };
    const auto [domMs, records] = medianMilliseconds(dom, read);
    std::printf("%-28s %7.1f KiB  DOM parse %7.2f ms  records %7.2f ms  ratio %.2fx (goal <= 1.2x)\n", label,
                bytes.size() / 1024.0, domMs, records, records / domMs);
}

// A start from the offline cache: the clients list as the clients holder keeps
// it, read from its file, decrypted, parsed and read into records (what a
// signed-in start does), against a bare DOM parse of the same plain text. The
// goal is at most 1.3 times the bare parse.
void compareCacheRead(const QByteArray &answer)
{
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    const QByteArray key = cacheCrypto::newKey();
    const QString account = QStringLiteral("bench@example.com");
    // The section holds the list under its answer's key, as readRecordList reads it.
    const nlohmann::json clients{{"clients", Envelope::takeData(Envelope::decode(answer)).at("clients")}};
    {
        OfflineCache cache(key, account);
        if (!cache.keep("clients", clients, QDateTime::currentDateTimeUtc()))
            std::puts("(the cache could not be written)");
    }
    const std::string plain = nlohmann::json{{"version", 1},
                                             {"sections", {{"clients", {{"at", 0}, {"value", clients}}}}}}
                                  .dump();
    const auto [dom, cached] = medianMilliseconds(
        [&plain] { return nlohmann::json::parse(plain).size(); },
        [&key, &account] {
            const OfflineCache cache(key, account);
            const nlohmann::json *kept = cache.value("clients");
            if (!kept)
                return std::size_t(0);
            return static_cast<std::size_t>(
                readRecordList<Client>(*kept, {"clients"}, ListPresence::Required).size());
        });
    std::printf("%-28s %7.1f KiB  DOM parse %7.2f ms  cache read %5.2f ms  ratio %.2fx (goal <= 1.3x)\n",
                "cached clients (10,000)", plain.size() / 1024.0, dom, cached, cached / dom);
}

} // namespace

int main()
{
    // As the application does at start (Application's constructor).
    quorvane::pinLocalTimeZone();
    compare<Client>("clients (10,000)", clientsAnswer(), "clients", Path::WhileParsing);
    compare<Transaction>("transactions (10,000)", transactionsAnswer(), "transactions", Path::WhileParsing);
    compareCacheRead(clientsAnswer());
    return 0;
}
