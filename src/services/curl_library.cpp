/*
 * Opens libcurl at run time on first use, resolves the easy, multi and list functions into one
 * static table, and runs curl's global initialisation. get returns that table or nullptr. loaded
 * tells whether an attempt to open it was made, without starting one.
 */
#include "services/curl_library.h"

#include "build_config.h"
#include "services/library_symbols.h"

#include <dlfcn.h>

#include <atomic>

namespace quorvane {

namespace {

const CurlLibrary *open()
{
    // Never closed: the library stays for the life of the process, as a
    // linked one would.
    void *handle = dlopen(QUORVANE_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static CurlLibrary curl;
    // Every symbol must resolve: one missing function makes the whole library unavailable.
    const bool complete = resolveSymbol(handle, "curl_global_init", curl.global_init)
        && resolveSymbol(handle, "curl_easy_init", curl.easy_init) && resolveSymbol(handle, "curl_easy_setopt", curl.easy_setopt)
        && resolveSymbol(handle, "curl_easy_getinfo", curl.easy_getinfo)
        && resolveSymbol(handle, "curl_easy_cleanup", curl.easy_cleanup)
        && resolveSymbol(handle, "curl_easy_strerror", curl.easy_strerror)
        && resolveSymbol(handle, "curl_slist_append", curl.slist_append)
        && resolveSymbol(handle, "curl_slist_free_all", curl.slist_free_all)
        && resolveSymbol(handle, "curl_multi_init", curl.multi_init)
        && resolveSymbol(handle, "curl_multi_setopt", curl.multi_setopt)
        && resolveSymbol(handle, "curl_multi_add_handle", curl.multi_add_handle)
        && resolveSymbol(handle, "curl_multi_remove_handle", curl.multi_remove_handle)
        && resolveSymbol(handle, "curl_multi_socket_action", curl.multi_socket_action)
        && resolveSymbol(handle, "curl_multi_info_read", curl.multi_info_read)
        && resolveSymbol(handle, "curl_multi_cleanup", curl.multi_cleanup);
    // Global initialisation runs once, inside get's static initialiser; if it fails, the library
    // counts as unavailable.
    if (!complete || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &curl;
}

} // namespace

namespace {

std::atomic<bool> opened{false};

} // namespace

const CurlLibrary *CurlLibrary::get()
{
    static const CurlLibrary *const library = [] {
        const CurlLibrary *result = open();
        // This is set after the attempt whether or not it succeeded, so loaded reports true even
        // when get returned nullptr.
        opened = true;
        return result;
    }();
    return library;
}

bool CurlLibrary::loaded()
{
    return opened;
}

} // namespace quorvane
