// Loading libcurl at run time (see CurlLibrary.h).
#include "CurlLibrary.h"

#include <host/RuntimeLibrary.h>

namespace portix::curl {

namespace {

struct Loader {
    host::RuntimeLibrary library{"libcurl"};
    Api api;
};

Loader& TheLoader()
{
    static auto* loader = new Loader;  // the worker may outlive static destructors
    return *loader;
}

}  // namespace

const Api* Load(std::string* error)
{
    Loader& l = TheLoader();
    const bool ok = l.library.Load(
        [&l](host::LibraryBinding& b) {
            // The run-time name of the libcurl the engine is built against (its OpenSSL flavour).
            void* library = b.Open("libcurl.so.4", "libcurl");
#define VL_CURL_BIND(name) b.Bind(library, #name, l.api.name);
            VL_CURL_FUNCTIONS(VL_CURL_BIND)
#undef VL_CURL_BIND
            if (!b.Failed() && l.api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                b.Fail("libcurl could not initialise");
        },
        error);
    return ok ? &l.api : nullptr;
}

const Api& Loaded()
{
    return TheLoader().api;
}

}  // namespace portix::curl
