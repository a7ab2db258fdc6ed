#pragma once

#include "sandbox/sandbox_options.h"

#include <QStringList>

#include <optional>

namespace quorvane::sandbox {

// Reads the sandbox's command line. Returns nothing (after printing why) when
// the arguments cannot be used.
std::optional<SandboxOptions> parseCommandLine(const QStringList &arguments);

} // namespace quorvane::sandbox
