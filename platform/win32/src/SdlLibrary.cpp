// Loading SDL2 at run time (see SdlLibrary.h).
#include "SdlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace host::sdl {

namespace {

struct Loader {
    std::mutex lock;
    bool tried = false;
    bool ok = false;
    std::string error;
    Api api;
};

Loader& TheLoader()
{
    static auto* loader = new Loader;  // SDL's threads may outlive static destructors
    return *loader;
}

std::atomic<bool> g_loaded{false};

template <class F>
bool Bind(void* library, const char* name, F& slot, std::string& error)
{
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (!slot && error.empty())
        error = std::string("SDL2 has no entry point ") + name;
    return slot != nullptr;
}

}  // namespace

const Api* Load(std::string* error)
{
    Loader& l = TheLoader();
    std::lock_guard g(l.lock);
    if (!l.tried) {
        l.tried = true;
        // The library stays loaded for the life of the process: SDL keeps threads of its own.
        if (void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL)) {
            bool all = true;
#define VL_SDL_BIND(name) all = Bind(library, #name, l.api.name, l.error) && all;
            VL_SDL_FUNCTIONS(VL_SDL_BIND)
#undef VL_SDL_BIND
            l.ok = all;
        } else {
            const char* why = dlerror();
            l.error = std::string("SDL2 could not be loaded (") + (why ? why : "libSDL2-2.0.so.0") + ")";
        }
        g_loaded = l.ok;
    }
    if (!l.ok && error)
        *error = l.error;
    return l.ok ? &l.api : nullptr;
}

bool Loaded()
{
    return g_loaded;
}

namespace {

// The sound library's error handler type (its documented C interface).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAudioErrors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Loaded with RTLD_NOLOAD first: SDL may have it already. Either way it stays loaded, so
        // the handler holds for SDL's own copy (the same library).
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!alsa)
            alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return;  // no ALSA on the machine: nothing will complain
        if (auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(SilentAlsaError);
    });
}

}  // namespace host::sdl
