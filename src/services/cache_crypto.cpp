/*
 * Seals and opens cache data with AES-256-GCM through libcrypto functions resolved at run time.
 * seal writes a random nonce, encrypts the plain text with the context as authenticated-only data,
 * and appends the tag. open splits that same layout apart and returns text only when the tag
 * verifies. Each call makes its own cipher context, which a unique_ptr frees on every return or
 * throw.
 */
#include "services/cache_crypto.h"

#include "services/crypto_library.h"

#include <memory>
#include <stdexcept>

namespace quorvane::cacheCrypto {

namespace {

// The nonce length is set explicitly through SET_IVLEN, and the tag is the full 16 bytes, so a
// sealed message is always 28 bytes longer than its plain text.
constexpr int nonceBytes = 12;
constexpr int tagBytes = 16;

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Throws instead of returning null, so the callers' chains of cipher calls can assume a live
// context.
Context newContext(const CryptoLibrary &crypto)
{
    Context context(crypto.cipher_ctx_new(), crypto.cipher_ctx_free);
    if (!context)
        throw std::runtime_error("The cipher could not be set up");
    return context;
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *bytes(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

bool available()
{
    return CryptoLibrary::get() != nullptr;
}

QByteArray newKey()
{
    const CryptoLibrary *crypto = CryptoLibrary::get();
    if (!crypto)
        return {};
    QByteArray key(keyBytes, Qt::Uninitialized);
    // RAND_bytes reports success only with 1; any other result gives an empty key, which seal then
    // rejects by its size.
    if (crypto->rand_bytes(bytes(key), keyBytes) != 1)
        return {};
    return key;
}

QByteArray seal(const QByteArray &key, const QByteArray &plain, const QByteArray &context)
{
    if (key.size() != keyBytes)
        throw std::runtime_error("The cache key has the wrong size");
    const CryptoLibrary *crypto = CryptoLibrary::get();
    if (!crypto)
        throw std::runtime_error("The cipher library is not available");
    // Example: a 100-byte plain text gives 12 + 100 + 16 = 128 bytes. The random nonce is written
    // first and is then passed as the IV.
    QByteArray sealed(nonceBytes + plain.size() + tagBytes, Qt::Uninitialized);
    unsigned char *out = bytes(sealed);
    if (crypto->rand_bytes(out, nonceBytes) != 1)
        throw std::runtime_error("No random nonce");
    Context cipher = newContext(*crypto);
    int written = 0;
    int finished = 0;
    // The cipher is chosen first with no key or IV so the IV length can be set before key and
    // nonce are supplied. A non-empty context goes in with a null output pointer, which makes it
    // authenticated data only. GCM writes no extra cipher text at the end, so the tag lands right
    // after the plain-text-sized cipher text.
    if (crypto->encrypt_init(cipher.get(), crypto->aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || crypto->cipher_ctx_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) != 1
        || crypto->encrypt_init(cipher.get(), nullptr, nullptr, bytes(key), out) != 1
        || (!context.isEmpty()
            && crypto->encrypt_update(cipher.get(), nullptr, &written, bytes(context), int(context.size())) != 1)
        || crypto->encrypt_update(cipher.get(), out + nonceBytes, &written, bytes(plain), int(plain.size())) != 1
        || crypto->encrypt_final(cipher.get(), out + nonceBytes + written, &finished) != 1
        || crypto->cipher_ctx_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, tagBytes, out + nonceBytes + plain.size())
            != 1)
        throw std::runtime_error("The cache could not be encrypted");
    return sealed;
}

std::optional<QByteArray> open(const QByteArray &key, const QByteArray &sealed, const QByteArray &context)
{
    const CryptoLibrary *crypto = CryptoLibrary::get();
    // Anything shorter than nonce plus tag cannot be a sealed message; an empty plain text seals
    // to exactly 28 bytes and opens to an empty array.
    if (!crypto || key.size() != keyBytes || sealed.size() < nonceBytes + tagBytes)
        return std::nullopt;
    const qsizetype length = sealed.size() - nonceBytes - tagBytes;
    QByteArray plain(length, Qt::Uninitialized);
    // The tag is handed to OpenSSL through a non-const pointer; it only reads it.
    QByteArray tag = sealed.right(tagBytes);
    const unsigned char *in = bytes(sealed);
    Context cipher = newContext(*crypto);
    int written = 0;
    int finished = 0;
    // The expected tag is set before decrypt_final, which checks it; a wrong key, context or any
    // altered byte makes the final step fail.
    if (crypto->decrypt_init(cipher.get(), crypto->aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || crypto->cipher_ctx_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) != 1
        || crypto->decrypt_init(cipher.get(), nullptr, nullptr, bytes(key), in) != 1
        || (!context.isEmpty()
            && crypto->decrypt_update(cipher.get(), nullptr, &written, bytes(context), int(context.size())) != 1)
        || crypto->decrypt_update(cipher.get(), bytes(plain), &written, in + nonceBytes, int(length)) != 1
        || crypto->cipher_ctx_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, tagBytes, bytes(tag)) != 1
        || crypto->decrypt_final(cipher.get(), bytes(plain) + written, &finished) != 1)
        return std::nullopt;
    return plain;
}

} // namespace quorvane::cacheCrypto
