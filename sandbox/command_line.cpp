/*
 * Turns the process arguments into SandboxOptions. Options are declared on a QCommandLineParser,
 * several with defaults, and then each value is converted and range-checked in turn; the first bad
 * value prints a message to stderr and yields no options, while --help prints the help text and
 * ends the process. Options without a default read as empty strings when absent, and
 * --wallet-transactions is only assigned when given. The storefront domain comes from an
 * environment variable rather than a flag.
 */
#include "sandbox/command_line.h"

#include <QCommandLineParser>

#include <cstdio>

namespace quorvane::sandbox {

namespace {

// Only prints, with the program name as prefix; each caller returns nullopt itself afterwards.
void fail(const QString &text)
{
    std::fprintf(stderr, "quorvane-sandbox: %s\n", qPrintable(text));
}

} // namespace

std::optional<SandboxOptions> parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local stand-in for the Quorvane platform backend."));
    parser.addHelpOption();
    // A fourth argument is the default parser.value returns when the flag is absent; seed, log,
    // min-app-version, admin-key and wallet-transactions have none, so they read as empty strings.
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to bind (default 127.0.0.1)."), QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to bind (default 8787)."), QStringLiteral("port"), QStringLiteral("8787"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("JSON state file: loaded when it exists, written on every change."), QStringLiteral("file"));
    const QCommandLineOption latency(QStringLiteral("latency"), QStringLiteral("Delay added to every action, in milliseconds."), QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Write one JSON line per request to this file."), QStringLiteral("file"));
    // simulate and topup-fails take no value and are read with isSet.
    const QCommandLineOption simulate(QStringLiteral("simulate"), QStringLiteral("Staff reply to tickets and new notifications arrive over time."));
    const QCommandLineOption password(QStringLiteral("demo-password"), QStringLiteral("Password of the demo accounts (default demo1234)."), QStringLiteral("password"), QStringLiteral("demo1234"));
    const QCommandLineOption minVersion(QStringLiteral("min-app-version"), QStringLiteral("Lowest application version accepted (sent as min_app_version)."), QStringLiteral("version"));
    const QCommandLineOption published(QStringLiteral("published-version"), QStringLiteral("Version offered by /desktop-update.json (default 1.0.0)."), QStringLiteral("version"), QStringLiteral("1.0.0"));
    const QCommandLineOption adminKey(QStringLiteral("admin-key"), QStringLiteral("Key for /__sandbox/ (header X-Sandbox-Key); random when not given."), QStringLiteral("key"));
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("How many generated clients the demo account has (default 36)."), QStringLiteral("count"), QStringLiteral("36"));
    const QCommandLineOption topUpFails(QStringLiteral("topup-fails"), QStringLiteral("Refuse every card top-up with a rate-limit message."));
    const QCommandLineOption walletTransactions(QStringLiteral("wallet-transactions"), QStringLiteral("How many wallet transactions the demo account starts with (default 32), spread over up to half a year: top-ups, purchases, refunds and fees."), QStringLiteral("count"));
    const QCommandLineOption clientsPageSize(QStringLiteral("clients-page-size"), QStringLiteral("Answer the client list in pages of this many (the \"page\" field, from 1; \"total\" counts every match); 0, the default, answers every match at once."), QStringLiteral("count"), QStringLiteral("0"));
    parser.addOptions({host, port, seed, latency, log, simulate, password, minVersion, published, adminKey, clients,
                       topUpFails, walletTransactions, clientsPageSize});
    // Unknown options, or a value-taking option given no value, make parse fail, and the parser's
    // own error text is printed.
    if (!parser.parse(arguments)) {
        fail(parser.errorText());
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        // Exits with status 0 from inside the parser function, so callers never return from a
        // --help run.
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty()) {
        fail(QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst());
        return std::nullopt;
    }

    SandboxOptions options;
    options.host = parser.value(host);
    bool ok = false;
    // toUInt rejects negatives and non-numbers through ok; 0 passes, and 70000 is refused by the
    // upper bound before the cast to quint16 could wrap it.
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue > 65535) {
        fail(QStringLiteral("--port needs a number from 0 to 65535"));
        return std::nullopt;
    }
    options.port = static_cast<quint16>(portValue);
    options.seedFile = parser.value(seed);
    // ok is reused, and each conversion resets it, so every check reads the result of its own
    // conversion.
    options.latencyMs = parser.value(latency).toInt(&ok);
    if (!ok || options.latencyMs < 0 || options.latencyMs > 600000) {
        fail(QStringLiteral("--latency needs a number of milliseconds from 0 to 600000"));
        return std::nullopt;
    }
    options.logFile = parser.value(log);
    options.simulate = parser.isSet(simulate);
    options.demoPassword = parser.value(password);
    // The default applies when the flag is absent, so this only catches an explicitly empty
    // --demo-password.
    if (options.demoPassword.isEmpty()) {
        fail(QStringLiteral("--demo-password cannot be empty"));
        return std::nullopt;
    }
    options.minAppVersion = parser.value(minVersion);
    options.publishedVersion = parser.value(published);
    // Left empty when not given; no key is generated here.
    options.adminKey = parser.value(adminKey);
    options.demoClients = parser.value(clients).toInt(&ok);
    if (!ok || options.demoClients < 0 || options.demoClients > 100000) {
        fail(QStringLiteral("--clients needs a number from 0 to 100000"));
        return std::nullopt;
    }
    options.topUpFails = parser.isSet(topUpFails);
    // Without the flag, SandboxOptions keeps its own default count.
    if (parser.isSet(walletTransactions)) {
        options.walletTransactions = parser.value(walletTransactions).toInt(&ok);
        if (!ok || options.walletTransactions < 0 || options.walletTransactions > 1000000) {
            fail(QStringLiteral("--wallet-transactions needs a count from 0 to 1000000"));
            return std::nullopt;
        }
    }
    // 0, the default, answers every match at once, as the help text says.
    options.clientsPageSize = parser.value(clientsPageSize).toInt(&ok);
    if (!ok || options.clientsPageSize < 0 || options.clientsPageSize > 100000) {
        fail(QStringLiteral("--clients-page-size needs a count from 0 to 100000"));
        return std::nullopt;
    }
    // A value that is non-empty after trimming overrides the default; an empty or whitespace-only
    // one leaves it unchanged.
    const QString domain = qEnvironmentVariable("QUORVANE_STOREFRONT_DOMAIN").trimmed();
    if (!domain.isEmpty())
        options.storefrontDomain = domain;
    return options;
}

} // namespace quorvane::sandbox
