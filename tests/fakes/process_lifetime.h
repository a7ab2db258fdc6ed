#pragma once

namespace quorvane::testing {

// For the session stores of tests whose screens or pollers may still have a
// request in flight when the test function ends: a reply arriving later reads
// the stores, so they must outlive every request, as the real ones (owned by
// the host for the whole run) do. The object is deliberately never freed.
template <typename T>
T &forProcessLifetime()
{
    return *new T;
}

} // namespace quorvane::testing
