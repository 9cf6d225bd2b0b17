// Loading SDL2 at run time (see SdlLibrary.h).
#include "SdlLibrary.h"

#include <host/RuntimeLibrary.h>

#include <dlfcn.h>

#include <mutex>

namespace host::sdl {

namespace {

struct Loader {
    RuntimeLibrary library{"SDL2"};
    Api api;
};

Loader& TheLoader()
{
    static auto* loader = new Loader;  // SDL's threads may outlive static destructors
    return *loader;
}

}  // namespace

const Api* Load(std::string* error)
{
    Loader& l = TheLoader();
    const bool ok = l.library.Load(
        [&l](LibraryBinding& b) {
            // The library stays loaded for the life of the process: SDL keeps threads of its own.
            void* library = b.Open("libSDL2-2.0.so.0", "SDL2");
#define VL_SDL_BIND(name) b.Bind(library, #name, l.api.name);
            VL_SDL_FUNCTIONS(VL_SDL_BIND)
#undef VL_SDL_BIND
            b.Bind(library, "SDL_GetWindowWMInfo", l.api.SDL_GetWindowWMInfo);
        },
        error);
    return ok ? &l.api : nullptr;
}

bool Loaded()
{
    return TheLoader().library.Loaded();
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
