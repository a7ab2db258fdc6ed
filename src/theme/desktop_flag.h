#pragma once

namespace quorvane {

// Whether the application runs on a desktop operating system. The answer is
// computed on first use and kept; the shipped desktop build always has it true.
bool runsOnDesktop();

} // namespace quorvane
