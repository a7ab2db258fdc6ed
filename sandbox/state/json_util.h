#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::sandbox::util {

QString q(const std::string &text);
std::string s(const QString &text);

std::string randomHex(int bytes);
std::string randomDigits(int count);
std::string base64Url(const std::string &bytes);
std::optional<std::string> fromBase64Url(const std::string &text);

std::int64_t now();
// Time texts in the shapes the backend sends them.
std::string utcNaive(std::int64_t secs);   // 2025-03-01 10:00:00, meaning UTC
std::string localNaive(std::int64_t secs); // 2025-03-01 10:00:00, meaning local time
std::string localDate(std::int64_t secs);  // 2025-03-01
std::string isoUtc(std::int64_t secs);     // 2025-03-01T10:00:00Z
std::string isoOffset(std::int64_t secs);  // 2025-03-01T12:00:00+02:00

std::string money(double amount); // 12.50
std::string trim(const std::string &text);
std::string lower(const std::string &text);
bool contains(const std::string &haystack, const std::string &needle); // ignoring case

// Strict readers of form fields: nothing when the text is not of that kind.
std::optional<double> parseNumber(const std::string &text);
std::optional<std::int64_t> parseInteger(const std::string &text);
std::optional<bool> parseFlag(const std::string &text);

} // namespace quorvane::sandbox::util
