#pragma once

#include "sandbox/sandbox_options.h"

#include <string>

namespace quorvane::sandbox {

// What every part of the sandbox needs to know about where it runs.
struct SandboxConfig
{
    SandboxOptions options;
    std::string baseUrl; // http://127.0.0.1:8787, no trailing slash
    std::string storefrontDomain;
    std::string idTokenSecret; // signs the Google stand-in's identity tokens
};

} // namespace quorvane::sandbox
