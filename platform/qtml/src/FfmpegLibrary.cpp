// Loading FFmpeg's libraries at run time (see FfmpegLibrary.h).
#include "FfmpegLibrary.h"

#include <host/RuntimeLibrary.h>

namespace qtml::ffmpeg {

namespace {

struct Loader {
    host::RuntimeLibrary library{"FFmpeg"};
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
void* Open(host::LibraryBinding& b, const char* name, int major)
{
    const std::string file = std::string(name) + ".so." + std::to_string(major);
    return b.Open(file.c_str(), "FFmpeg's " + file);
}

}  // namespace

const Api* Load(std::string* error)
{
    Loader& l = TheLoader();
    const bool ok = l.library.Load(
        [&l](host::LibraryBinding& b) {
            // avutil first: the others depend on it.
            void* avutil = Open(b, "libavutil", LIBAVUTIL_VERSION_MAJOR);
            void* swresample = Open(b, "libswresample", LIBSWRESAMPLE_VERSION_MAJOR);
            void* swscale = Open(b, "libswscale", LIBSWSCALE_VERSION_MAJOR);
            void* avcodec = Open(b, "libavcodec", LIBAVCODEC_VERSION_MAJOR);
            void* avformat = Open(b, "libavformat", LIBAVFORMAT_VERSION_MAJOR);
#define VL_FFMPEG_BIND(library, name) b.Bind(library, #name, l.api.name);
#define VL_AVUTIL_BIND(name) VL_FFMPEG_BIND(avutil, name)
#define VL_AVCODEC_BIND(name) VL_FFMPEG_BIND(avcodec, name)
#define VL_AVFORMAT_BIND(name) VL_FFMPEG_BIND(avformat, name)
#define VL_SWSCALE_BIND(name) VL_FFMPEG_BIND(swscale, name)
#define VL_SWRESAMPLE_BIND(name) VL_FFMPEG_BIND(swresample, name)
            VL_AVUTIL_FUNCTIONS(VL_AVUTIL_BIND)
            VL_AVCODEC_FUNCTIONS(VL_AVCODEC_BIND)
            VL_AVFORMAT_FUNCTIONS(VL_AVFORMAT_BIND)
            VL_SWSCALE_FUNCTIONS(VL_SWSCALE_BIND)
            VL_SWRESAMPLE_FUNCTIONS(VL_SWRESAMPLE_BIND)
#undef VL_SWRESAMPLE_BIND
#undef VL_SWSCALE_BIND
#undef VL_AVFORMAT_BIND
#undef VL_AVCODEC_BIND
#undef VL_AVUTIL_BIND
#undef VL_FFMPEG_BIND
            if (!b.Failed())
                l.api.av_log_set_level(AV_LOG_QUIET);
        },
        error);
    return ok ? &l.api : nullptr;
}

}  // namespace qtml::ffmpeg
