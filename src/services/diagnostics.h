#pragma once

#include <QString>

namespace quorvane {

// Writes a diagnostic failure line to standard output: `prefix` and the
// error's text, a line break, then the current stack trace.
void logFailure(const QString &prefix, const QString &error);

// Writes one diagnostic line to standard output.
void logLine(const QString &line);

// The calling thread's stack, one frame a line (empty where unavailable).
QString currentStackTrace();

} // namespace quorvane
