/*
 * Starts the sandbox's HTTP server and runs the Qt event loop until SIGINT or SIGTERM asks it to
 * quit. It exits with 2 when the command line is unusable and with 1 when the server cannot start.
 * A signal handler only writes one byte into a socket pair, and a notifier on the other end calls
 * quit from inside the event loop.
 */
#include "sandbox/command_line.h"
#include "sandbox/server/sandbox_server.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends stay -1 unless socketpair succeeds, and the handlers are installed only after that.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // write is async-signal-safe, unlike any Qt call, so the handler only wakes the notifier.
    // There is nothing useful to do in a handler if the write fails.
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-sandbox"));
    const auto options = quorvane::sandbox::parseCommandLine(QCoreApplication::arguments());
    if (!options)
        return 2;

    quorvane::sandbox::SandboxServer server(*options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "quorvane-sandbox: %s\n", qPrintable(error));
        return 1;
    }

    // Quit through the event loop on SIGINT/SIGTERM so pending state is saved.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    return app.exec();
}
