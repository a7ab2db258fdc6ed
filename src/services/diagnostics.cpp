/*
 * Writes diagnostic lines to standard output and, on glibc, adds the caller's stack trace to
 * failure lines.
 */
#include "services/diagnostics.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace quorvane {

QString currentStackTrace()
{
#if defined(__GLIBC__)
    void *frames[48];
    // At most 48 frames are captured; deeper callers are left out.
    const int count = backtrace(frames, 48);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QStringList lines;
    // Frame 0 is this function; the caller wants its own stack.
    for (int i = 1; i < count; ++i)
        lines.append(QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i])));
    // backtrace_symbols returns one malloc'd block that the caller must free.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return {};
#endif
}

void logLine(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once so the line is not held in the buffer if the process ends abruptly.
    std::fflush(stdout);
}

void logFailure(const QString &prefix, const QString &error)
{
    logLine(prefix + error + QLatin1Char('\n') + currentStackTrace());
}

} // namespace quorvane
