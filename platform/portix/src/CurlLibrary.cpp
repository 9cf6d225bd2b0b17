// Loading libcurl at run time (see CurlLibrary.h).
#include "CurlLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace portix::curl {

namespace {

// The run-time name of the libcurl the engine is built against (its OpenSSL flavour).
const char kLibrary[] = "libcurl.so.4";

struct Loader {
    std::once_flag once;
    bool ok = false;
    std::string error;
    Api api;
};

Loader& TheLoader()
{
    static auto* loader = new Loader;  // the worker may outlive static destructors
    return *loader;
}

template <class F>
bool Bind(void* library, const char* name, F& slot, std::string& error)
{
    // dlsym gives an object pointer; the entry point is its bits (POSIX guarantees they match).
    void* symbol = dlsym(library, name);
    static_assert(sizeof symbol == sizeof slot);
    std::memcpy(&slot, &symbol, sizeof slot);
    if (!slot && error.empty())
        error = std::string("libcurl has no entry point ") + name;
    return slot != nullptr;
}

}  // namespace

const Api* Load(std::string* error)
{
    Loader& l = TheLoader();
    std::call_once(l.once, [&l] {
        // The library stays loaded for the life of the process.
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            l.error = std::string("libcurl could not be loaded (") + (why ? why : kLibrary) + ")";
            return;
        }
        bool all = true;
#define VL_CURL_BIND(name) all = Bind(library, #name, l.api.name, l.error) && all;
        VL_CURL_FUNCTIONS(VL_CURL_BIND)
#undef VL_CURL_BIND
        if (all && l.api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            l.error = "libcurl could not initialise";
            all = false;
        }
        l.ok = all;
    });
    if (!l.ok && error)
        *error = l.error;
    return l.ok ? &l.api : nullptr;
}

const Api& Loaded()
{
    return TheLoader().api;
}

}  // namespace portix::curl
