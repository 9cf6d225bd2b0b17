// FFmpeg's libraries, loaded when the first movie is opened: a program that never shows a movie
// never maps FFmpeg and its codecs. Only FFmpeg's headers are used at build time (types,
// constants and inline helpers); every call goes through Api.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace qtml::ffmpeg {

// The entry points the movie library calls, by the library that holds them, each named as
// FFmpeg names it.
#define VL_AVUTIL_FUNCTIONS(X)                                                                               \
    X(av_channel_layout_default) X(av_dict_get) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref)       \
    X(av_log_set_level) X(av_rescale_q)
#define VL_AVCODEC_FUNCTIONS(X)                                                                              \
    X(av_packet_alloc) X(av_packet_clone) X(av_packet_free) X(av_packet_unref) X(avcodec_alloc_context3)   \
    X(avcodec_find_decoder) X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2)              \
    X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)
#define VL_AVFORMAT_FUNCTIONS(X)                                                                             \
    X(av_find_best_stream) X(av_find_input_format) X(av_read_frame) X(avformat_close_input)                \
    X(avformat_find_stream_info) X(avformat_open_input)
#define VL_SWSCALE_FUNCTIONS(X) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)
#define VL_SWRESAMPLE_FUNCTIONS(X)                                                                           \
    X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init)

struct Api {
#define VL_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
    VL_AVUTIL_FUNCTIONS(VL_FFMPEG_MEMBER)
    VL_AVCODEC_FUNCTIONS(VL_FFMPEG_MEMBER)
    VL_AVFORMAT_FUNCTIONS(VL_FFMPEG_MEMBER)
    VL_SWSCALE_FUNCTIONS(VL_FFMPEG_MEMBER)
    VL_SWRESAMPLE_FUNCTIONS(VL_FFMPEG_MEMBER)
#undef VL_FFMPEG_MEMBER
};

// FFmpeg's entry points, the libraries loaded on the first call (once; they stay loaded). Null,
// with the reason in `error`, when a library of the version the movie library was built against
// is missing or lacks an entry point.
const Api* Load(std::string* error = nullptr);

}  // namespace qtml::ffmpeg
