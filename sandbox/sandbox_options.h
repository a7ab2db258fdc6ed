#pragma once

#include <QString>

namespace quorvane::sandbox {

// Everything the sandbox can be told at start. Tests fill it directly; the
// executable fills it from its command line.
struct SandboxOptions
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8787;
    QString seedFile;          // load from / save to; empty keeps everything in memory
    int latencyMs = 0;         // added before every action's answer
    QString logFile;           // one JSON line per request
    bool simulate = false;     // staff replies and periodic notifications
    QString demoPassword = QStringLiteral("demo1234");
    QString minAppVersion;     // sent as data.min_app_version when not empty
    QString publishedVersion = QStringLiteral("1.0.0"); // /desktop-update.json
    QString adminKey;          // empty: a random key is made at start
    QString storefrontDomain = QStringLiteral("quorvane.store");
    bool quiet = false;        // no console output (tests)
    int staffReplyDelayMs = 5000; // plus up to half again, at random
    int demoClients = 36;      // clients of the demo account (--clients; thousands for list benchmarks)
    int notificationIntervalMs = 60000;
    int timeoutHoldMs = 90000; // how long a "timeout" fault keeps a request unanswered
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    bool topUpFails = false;   // create_topup_intent refuses with a rate-limit message
    int walletTransactions = -1; // the demo account's history length; -1 keeps the usual 32
    int clientsPageSize = 0;   // clients per page of the client list; 0 answers every match at once
    // A connection with no request under way, or whose request head has not
    // arrived completely, is closed after this long.
    int idleLimitMs = 10000;
};

} // namespace quorvane::sandbox
