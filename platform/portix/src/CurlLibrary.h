// libcurl, loaded when the engine accepts its first request: a program that never goes on line
// maps neither libcurl nor the TLS, name-service and compression libraries it brings with it.
// Only libcurl's headers are used at build time (types and constants); every call goes through
// Api.
#pragma once

#include <curl/curl.h>

#include <string>

namespace portix::curl {

// The entry points the engine calls, each named as libcurl names it.
#define VL_CURL_FUNCTIONS(X)                                                                                  \
    X(curl_global_init) X(curl_global_cleanup) X(curl_free) X(curl_strequal) X(curl_url) X(curl_url_set)      \
    X(curl_url_get) X(curl_url_cleanup) X(curl_easy_init) X(curl_easy_setopt) X(curl_easy_getinfo)            \
    X(curl_easy_cleanup) X(curl_easy_escape) X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup)   \
    X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read)        \
    X(curl_multi_poll) X(curl_multi_wakeup)

struct Api {
#define VL_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    VL_CURL_FUNCTIONS(VL_CURL_MEMBER)
#undef VL_CURL_MEMBER
};

// libcurl's entry points, the library loaded and initialised on the first call (once per
// process; it stays loaded). Null, with the reason in `error`, when the machine has no libcurl or
// it lacks an entry point or could not initialise.
const Api* Load(std::string* error = nullptr);

// The entry points once Load has succeeded (the caller knows it has).
const Api& Loaded();

}  // namespace portix::curl

namespace portix {

// libcurl's entry points in the engine, which calls them only once it has loaded the library.
inline const curl::Api& Curl()
{
    return curl::Loaded();
}

}  // namespace portix
