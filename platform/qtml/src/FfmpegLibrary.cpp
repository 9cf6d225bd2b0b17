// Loading FFmpeg's libraries at run time (see FfmpegLibrary.h).
#include "FfmpegLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace qtml::ffmpeg {

namespace {

struct Loader {
    std::once_flag once;
    bool ok = false;
    std::string error;
    Api api;
};

// Destroyed with the movie library when a program frees it (FFmpeg's libraries stay loaded; a
// later load of the movie library binds them again).
Loader& TheLoader()
{
    static Loader loader;
    return loader;
}

// The library of the major version the headers describe ("libavcodec.so.59").
void* Open(const char* name, int major, std::string& error)
{
    const std::string file = std::string(name) + ".so." + std::to_string(major);
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error.empty()) {
        const char* why = dlerror();
        error = "FFmpeg's " + file + " could not be loaded" + (why ? std::string(" (") + why + ")" : std::string());
    }
    return library;
}

template <class F>
void Bind(void* library, const char* name, F& slot, std::string& error)
{
    slot = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    if (library && !slot && error.empty())
        error = std::string("FFmpeg has no entry point ") + name;
}

}  // namespace

const Api* Load(std::string* error)
{
    Loader& l = TheLoader();
    std::call_once(l.once, [&l] {
        // avutil first: the others depend on it.
        void* avutil = Open("libavutil", LIBAVUTIL_VERSION_MAJOR, l.error);
        void* swresample = Open("libswresample", LIBSWRESAMPLE_VERSION_MAJOR, l.error);
        void* swscale = Open("libswscale", LIBSWSCALE_VERSION_MAJOR, l.error);
        void* avcodec = Open("libavcodec", LIBAVCODEC_VERSION_MAJOR, l.error);
        void* avformat = Open("libavformat", LIBAVFORMAT_VERSION_MAJOR, l.error);
#define VL_FFMPEG_BIND(name) Bind(library, #name, l.api.name, l.error);
        {
            void* library = avutil;
            VL_AVUTIL_FUNCTIONS(VL_FFMPEG_BIND)
        }
        {
            void* library = avcodec;
            VL_AVCODEC_FUNCTIONS(VL_FFMPEG_BIND)
        }
        {
            void* library = avformat;
            VL_AVFORMAT_FUNCTIONS(VL_FFMPEG_BIND)
        }
        {
            void* library = swscale;
            VL_SWSCALE_FUNCTIONS(VL_FFMPEG_BIND)
        }
        {
            void* library = swresample;
            VL_SWRESAMPLE_FUNCTIONS(VL_FFMPEG_BIND)
        }
#undef VL_FFMPEG_BIND
        l.ok = l.error.empty();
        if (l.ok)
            l.api.av_log_set_level(AV_LOG_QUIET);
    });
    if (!l.ok && error)
        *error = l.error;
    return l.ok ? &l.api : nullptr;
}

}  // namespace qtml::ffmpeg
