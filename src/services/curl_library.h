#pragma once

#include <curl/curl.h>

namespace quorvane {

// libcurl, opened the first time a request (or the connection warm-up) needs
// it instead of when the application library loads. Linked the ordinary way,
// libcurl brings some thirty libraries of its own (TLS, Kerberos, LDAP, SSH,
// IDN ...) whose loading and symbol binding cost a signed-out start about a
// third of its time to the first frame and five MiB of memory, for a screen
// that sends nothing.
struct CurlLibrary
{
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_setopt) multi_setopt = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_socket_action) multi_socket_action = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;

    // The library, opened and initialised on the first call (thread-safe);
    // nullptr when it cannot be opened or lacks a function used here.
    static const CurlLibrary *get();
    // Whether get() has finished (the library is open or known to be missing).
    static bool loaded();
};

} // namespace quorvane
