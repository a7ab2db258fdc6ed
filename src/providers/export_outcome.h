#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvane {

// How writing a CSV export ended.
struct ExportOutcome
{
    enum class Kind {
        // Another export of the same list was running: nothing was written.
        ignored,
        // Nothing was written; `failure` is the red bar's text.
        failed,
        // `rows` records are in the file at `path`.
        written,
    };
    Kind kind = Kind::ignored;
    QString failure;
    QString path;
    qsizetype rows = 0;

    friend bool operator==(const ExportOutcome &, const ExportOutcome &) = default;
};

// The message bar's text for an export of `what` ("transactions") that
// ended this way: where it went, or why it did not.
inline QString exportMessage(const ExportOutcome &outcome, const QString &what)
{
    if (outcome.kind == ExportOutcome::Kind::written)
        return QStringLiteral("Exported %1 %2 to ").arg(outcome.rows).arg(what) + outcome.path;
    return QStringLiteral("Could not export: ") + outcome.failure;
}

} // namespace quorvane
