#pragma once

// Declarations and constants only: the library itself is opened at run time.
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace quorvane {

// libcrypto (OpenSSL), opened the first time the offline cache seals or opens
// a file instead of when the application library loads: linked the ordinary
// way, every start (signed out too) pays for loading it, binding its symbols
// and running its initialisers before the first frame.
struct CryptoLibrary
{
    decltype(&EVP_CIPHER_CTX_new) cipher_ctx_new = nullptr;
    decltype(&EVP_CIPHER_CTX_free) cipher_ctx_free = nullptr;
    decltype(&EVP_CIPHER_CTX_ctrl) cipher_ctx_ctrl = nullptr;
    decltype(&EVP_EncryptInit_ex) encrypt_init = nullptr;
    decltype(&EVP_EncryptUpdate) encrypt_update = nullptr;
    decltype(&EVP_EncryptFinal_ex) encrypt_final = nullptr;
    decltype(&EVP_DecryptInit_ex) decrypt_init = nullptr;
    decltype(&EVP_DecryptUpdate) decrypt_update = nullptr;
    decltype(&EVP_DecryptFinal_ex) decrypt_final = nullptr;
    decltype(&EVP_aes_256_gcm) aes_256_gcm = nullptr;
    decltype(&RAND_bytes) rand_bytes = nullptr;

    // The library, opened on the first call (thread-safe); nullptr when it
    // cannot be opened or lacks a function used here.
    static const CryptoLibrary *get();
};

} // namespace quorvane
