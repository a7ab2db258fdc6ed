#pragma once

#include <QByteArray>

#include <optional>

namespace quorvane::cacheCrypto {

// AES-256-GCM with a fresh random 96-bit nonce per message. A sealed message
// is the nonce, the cipher text and the 128-bit tag, in that order; `context`
// is authenticated but not stored (the file's purpose and account), so a
// file moved to another account's name does not open.
inline constexpr int keyBytes = 32;

// Whether the cipher library (OpenSSL's libcrypto, opened on first use) could
// be opened. Without it no key is made, nothing is sealed and nothing opens.
bool available();
// A fresh random key, or an empty array when the system's generator fails or
// the cipher library is not available.
QByteArray newKey();
// Throws std::runtime_error when the key has the wrong size, the cipher
// library is not available or OpenSSL fails.
QByteArray seal(const QByteArray &key, const QByteArray &plain, const QByteArray &context);
// The plain text, or nothing when the message was altered, is cut short, or
// was sealed under another key or context.
std::optional<QByteArray> open(const QByteArray &key, const QByteArray &sealed, const QByteArray &context);

} // namespace quorvane::cacheCrypto
