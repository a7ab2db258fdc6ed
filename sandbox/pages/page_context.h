#pragma once

namespace quorvane::sandbox {

class Outbox;
class SandboxState;
class SessionRegistry;
struct SandboxConfig;

// What the browser pages reach.
struct PageContext
{
    SandboxState &state;
    SessionRegistry &sessions;
    Outbox &outbox;
    const SandboxConfig &config;
};

} // namespace quorvane::sandbox
