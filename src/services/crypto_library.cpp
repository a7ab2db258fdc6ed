#include "services/crypto_library.h"

#include "build_config.h"
#include "services/library_symbols.h"

#include <dlfcn.h>

namespace quorvane {

namespace {

const CryptoLibrary *open()
{
    // Never closed: the library stays for the life of the process, as a
    // linked one would (it keeps state of its own: random generator, cipher
    // tables).
    void *handle = dlopen(QUORVANE_CRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static CryptoLibrary crypto;
    const bool complete = resolveSymbol(handle, "EVP_CIPHER_CTX_new", crypto.cipher_ctx_new)
        && resolveSymbol(handle, "EVP_CIPHER_CTX_free", crypto.cipher_ctx_free)
        && resolveSymbol(handle, "EVP_CIPHER_CTX_ctrl", crypto.cipher_ctx_ctrl)
        && resolveSymbol(handle, "EVP_EncryptInit_ex", crypto.encrypt_init)
        && resolveSymbol(handle, "EVP_EncryptUpdate", crypto.encrypt_update)
        && resolveSymbol(handle, "EVP_EncryptFinal_ex", crypto.encrypt_final)
        && resolveSymbol(handle, "EVP_DecryptInit_ex", crypto.decrypt_init)
        && resolveSymbol(handle, "EVP_DecryptUpdate", crypto.decrypt_update)
        && resolveSymbol(handle, "EVP_DecryptFinal_ex", crypto.decrypt_final)
        && resolveSymbol(handle, "EVP_aes_256_gcm", crypto.aes_256_gcm)
        && resolveSymbol(handle, "RAND_bytes", crypto.rand_bytes);
    return complete ? &crypto : nullptr;
}

} // namespace

const CryptoLibrary *CryptoLibrary::get()
{
    static const CryptoLibrary *const library = open();
    return library;
}

} // namespace quorvane
