#include "services/crypto_library.h"

#include "build_config.h"

#include <dlfcn.h>

namespace quorvane {

namespace {

template<typename Function>
bool resolve(void *handle, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

const CryptoLibrary *open()
{
    // Never closed: the library stays for the life of the process, as a
    // linked one would (it keeps state of its own: random generator, cipher
    // tables).
    void *handle = dlopen(QUORVANE_CRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static CryptoLibrary crypto;
    const bool complete = resolve(handle, "EVP_CIPHER_CTX_new", crypto.cipher_ctx_new)
        && resolve(handle, "EVP_CIPHER_CTX_free", crypto.cipher_ctx_free)
        && resolve(handle, "EVP_CIPHER_CTX_ctrl", crypto.cipher_ctx_ctrl)
        && resolve(handle, "EVP_EncryptInit_ex", crypto.encrypt_init)
        && resolve(handle, "EVP_EncryptUpdate", crypto.encrypt_update)
        && resolve(handle, "EVP_EncryptFinal_ex", crypto.encrypt_final)
        && resolve(handle, "EVP_DecryptInit_ex", crypto.decrypt_init)
        && resolve(handle, "EVP_DecryptUpdate", crypto.decrypt_update)
        && resolve(handle, "EVP_DecryptFinal_ex", crypto.decrypt_final)
        && resolve(handle, "EVP_aes_256_gcm", crypto.aes_256_gcm)
        && resolve(handle, "RAND_bytes", crypto.rand_bytes);
    return complete ? &crypto : nullptr;
}

} // namespace

const CryptoLibrary *CryptoLibrary::get()
{
    static const CryptoLibrary *const library = open();
    return library;
}

} // namespace quorvane
