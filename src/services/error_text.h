#pragma once

#include <QString>

#include <exception>

namespace quorvane {

// The text form of a failure, as state holders and message bars show it: for
// an ApiException its message, for every other error its readable text.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);
// What a failure without a text of its own says.
QString somethingWentWrong();

} // namespace quorvane
