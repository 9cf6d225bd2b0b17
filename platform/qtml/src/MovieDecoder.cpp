/*
 * Turns a movie file into a DecodedMovie through FFmpeg. The sound is decoded whole into
 * interleaved 16-bit samples, while the pictures are kept compressed and decoded again when asked
 * for. DecodeMovie loads the library first. Reader::Open then picks the best picture and sound
 * streams and opens their decoders and the resampler. Reader::ReadAll decodes every packet once,
 * to check the file and to collect frame times and sound. MakeVideoTrack then hands the kept
 * packets, the flushed decoder and the sorted frame times to a Video, whose Pixels decodes onward
 * from the nearest key frame. Any refusal leaves a reason and no movie.
 */
#include "MovieDecoder.h"

#include "FfmpegLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace qtml {

namespace {

// FFmpeg's entry points (DecodeMovie loads them before anything else here runs).
const ffmpeg::Api& Av()
{
    // The result of Load is used without a check, so this may only run after DecodeMovie's own
    // Load has succeeded.
    return *ffmpeg::Load();
}

// What one movie may hold: its compressed pictures, their number, and its decoded sound.
constexpr std::size_t kMostPictureBytes = std::size_t(512) << 20;
constexpr std::size_t kMostFrames = 200000;
// Counts interleaved values rather than sample frames: 48000 * 2 * 1200 = 115,200,000, which is 20
// minutes of stereo at 48 kHz.
constexpr std::size_t kMostSamples = std::size_t(48000) * 2 * 1200;
// Applied separately to the width and the height in Open.
constexpr int kLargestSide = 4096;

// Each deleter calls the FFmpeg free routine that matches its allocator. Routines that take a
// pointer to a pointer get the deleter's local copy, so the unique_ptr's own value is left alone.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { Av().avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
struct ScaleCloser {
    void operator()(SwsContext* s) const { Av().sws_freeContext(s); }
};
struct ResampleCloser {
    void operator()(SwrContext* s) const { Av().swr_free(&s); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

// Finds a decoder by codec id, copies in the stream's parameters and opens it. It returns null at
// any failed step, and CodecPtr frees a half-built context.
CodecPtr OpenDecoder(AVStream* stream)
{
    const AVCodec* codec = Av().avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecPtr context(Av().avcodec_alloc_context3(codec));
    if (!context || Av().avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return nullptr;
    // Set before avcodec_open2, where the thread count takes effect, so decoding stays on the
    // calling thread.
    context->thread_count = 1;
    if (Av().avcodec_open2(context.get(), codec, nullptr) < 0)
        return nullptr;
    return context;
}

// Rescales a timestamp from the stream's time base to milliseconds, rounding to nearest. For
// example, 3003 in base 1/30000 is 100.1 ms, which becomes 100.
long ToMs(std::int64_t value, AVRational base)
{
    return static_cast<long>(Av().av_rescale_q(value, base, AVRational{1, 1000}));
}

using PacketPtr = std::unique_ptr<AVPacket, PacketCloser>;

// The compressed pictures and the decoder that turns them into frames when they are shown.
class Video : public VideoTrack {
public:
    CodecPtr codec;
    // Seek points and m_next index into this list.
    std::vector<PacketPtr> packets;           // in decode order
    // Sorted ascending, so a frame's number is its position here and IndexOf can binary-search.
    std::vector<std::int64_t> framePts;       // in presentation order
    // Sorted by frame. The first entry is always (0, 0), and the others are key packets whose pts
    // names a known frame.
    std::vector<std::pair<int, std::size_t>> seekPoints;  // (frame, packet) of each key frame
    int width = 0;
    int height = 0;

    // Exact match only. With framePts {0, 512, 1024}, pts 512 gives 1 and pts 600 gives -1.
    int IndexOf(std::int64_t pts) const
    {
        auto it = std::lower_bound(framePts.begin(), framePts.end(), pts);
        return it != framePts.end() && *it == pts ? static_cast<int>(it - framePts.begin()) : -1;
    }

    // Returns frame n as BGRA pixels in m_pixels, which the next converting call rewrites. It
    // returns null for an out-of-range n, for a missing codec, at the end of the stream, or on a
    // decoder error.
    const std::uint32_t* Pixels(int n) override
    {
        if (n < 0 || static_cast<std::size_t>(n) >= framePts.size() || !codec)
            return nullptr;
        // Asking again for the frame already shown costs nothing.
        if (n == m_current)
            return m_pixels.data();
        // Going on from the frame shown is enough unless a key frame lies between.
        bool onward = m_positioned && n > m_current;
        // For example, with frame 3 shown, a request for 10 and a key frame at 8, decoding
        // restarts at 8's packet instead of running through 4 to 9.
        for (const auto& [frame, packet] : seekPoints)
            if (frame > m_current && frame <= n)
                onward = false;
        // A backward request, or a decoder left unpositioned, also lands here.
        if (!onward) {
            std::size_t start = 0;
            // seekPoints is sorted, so the last match is the nearest key frame at or before n.
            for (const auto& [frame, packet] : seekPoints)
                if (frame <= n)
                    start = packet;
            // Flushing drops frames still buffered from the old position before feeding resumes at
            // start.
            Av().avcodec_flush_buffers(codec.get());
            m_next = start;
            m_drained = false;
            m_positioned = true;
            m_current = -1;
        }
        std::unique_ptr<AVFrame, FrameCloser> frame(Av().av_frame_alloc());
        if (!frame)
            return nullptr;
        // Alternates between taking frames and feeding packets until frame n comes out or the
        // stream ends.
        for (;;) {
            int got = Av().avcodec_receive_frame(codec.get(), frame.get());
            if (got == 0) {
                int index = IndexOf(frame->best_effort_timestamp);
                // A frame is shown once its index reaches n. If its index passes n, the frame for
                // n never appeared and the later one stands in. A frame whose pts is not in the
                // table is shown only when it directly follows the current one: with 4 shown and n
                // = 5, an unknown pts is taken as frame 5.
                if (index >= n || (index < 0 && m_current + 1 >= n)) {
                    bool ok = Convert(frame.get());
                    // A failed conversion sets m_current to -1, so no frame is marked as shown.
                    m_current = ok ? (index >= 0 ? index : n) : -1;
                    return ok ? m_pixels.data() : nullptr;
                }
                // Earlier frames only advance the position, and frames with an unknown pts leave
                // it unchanged.
                if (index >= 0)
                    m_current = index;
                Av().av_frame_unref(frame.get());
                continue;
            }
            if (got == AVERROR(EAGAIN)) {
                // EAGAIN means the decoder wants input. The packets are sent in decode order, then
                // one null packet to start draining, and after that there is only AVERROR_EOF.
                int sent = m_next < packets.size() ? Av().avcodec_send_packet(codec.get(), packets[m_next++].get())
                           : !m_drained                ? Av().avcodec_send_packet(codec.get(), nullptr)
                                                      : AVERROR_EOF;
                // The null packet counts as sent only when the decoder accepts it, so it is sent
                // once per positioning.
                if (m_next >= packets.size())
                    m_drained = m_drained || sent == 0;
                // EAGAIN from sending just loops back to receiving. Any other error unpositions
                // the decoder, so the next call seeks afresh.
                if (sent < 0 && sent != AVERROR(EAGAIN)) {
                    m_positioned = false;
                    return nullptr;
                }
                continue;
            }
            m_positioned = false;  // the end, or an error: start again next time
            return nullptr;
        }
    }

private:
    // Frames of another size are refused, because the buffer and the scaler are built for the
    // track's size. SWS_POINT converts at the same size, so only the pixel format changes.
    bool Convert(AVFrame* frame)
    {
        if (frame->width != width || frame->height != height)
            return false;
        // Ownership passes through the call: sws_getCachedContext reuses or frees the old context
        // and returns the one to keep.
        m_scale.reset(Av().sws_getCachedContext(m_scale.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), width, height,
                                           AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
        if (!m_scale)
            return false;
        // One uint32 per pixel in a single packed plane, with rows width * 4 bytes apart.
        m_pixels.resize(static_cast<std::size_t>(width) * height);
        std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(m_pixels.data()), nullptr, nullptr, nullptr};
        int strides[4] = {width * 4, 0, 0, 0};
        Av().sws_scale(m_scale.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
        // Clears the top byte of each value, which holds alpha on a little-endian host, leaving
        // 0x00RRGGBB.
        for (std::uint32_t& p : m_pixels)
            p &= 0x00FFFFFFu;
        return true;
    }

    std::unique_ptr<SwsContext, ScaleCloser> m_scale;
    std::vector<std::uint32_t> m_pixels;
    // Frame number held in m_pixels, or -1 when none is.
    int m_current = -1;
    // Index in packets of the next packet to send.
    std::size_t m_next = 0;
    // Whether the draining null packet has been accepted since the last positioning.
    bool m_drained = false;
    // False at first and after the end or an error; until then, Pixels re-seeks instead of going
    // on.
    bool m_positioned = false;
};

// Fills the caller's movie and reason through references, so both must outlive the Reader. Open
// must succeed before ReadAll is called.
class Reader {
public:
    Reader(DecodedMovie& movie, std::string& reason) : m_movie(movie), m_reason(reason) {}

    bool Open(const std::string& path)
    {
        // Only the movie file layout is read, whatever else the file might pass for.
        const AVInputFormat* movFormat = Av().av_find_input_format("mov");
        AVFormatContext* format = nullptr;
        if (!movFormat || Av().avformat_open_input(&format, path.c_str(), movFormat, nullptr) < 0)
            return Fail("not a movie file");
        m_format.reset(format);
        // Fills in codec parameters such as the picture size read below.
        if (Av().avformat_find_stream_info(format, nullptr) < 0)
            return Fail("the movie's tables cannot be read");
        // Negative when a kind of stream is absent, and at least one kind is required.
        m_video = Av().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        m_audio = Av().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (m_video < 0 && m_audio < 0)
            return Fail("the file holds neither pictures nor sound");
        if (m_video >= 0) {
            AVStream* stream = format->streams[m_video];
            m_videoCodec = OpenDecoder(stream);
            if (!m_videoCodec)
                return Fail("the picture codec is not known");
            // Read from the opened decoder context, which the stream's parameters filled.
            m_movie.width = m_videoCodec->width;
            m_movie.height = m_videoCodec->height;
            if (m_movie.width <= 0 || m_movie.height <= 0 || m_movie.width > kLargestSide ||
                m_movie.height > kLargestSide)
                return Fail("the picture size is out of range");
        }
        if (m_audio >= 0) {
            AVStream* stream = format->streams[m_audio];
            m_audioCodec = OpenDecoder(stream);
            if (!m_audioCodec)
                return Fail("the sound codec is not known");
            int channels = m_audioCodec->ch_layout.nb_channels;
            if (channels <= 0 || m_audioCodec->sample_rate <= 0 || m_audioCodec->sample_rate > 192000)
                return Fail("the sound format is out of range");
            // More than two channels are mixed down to stereo by the resampler, so 6 channels
            // become 2, and mono stays mono.
            m_movie.channels = std::min(channels, 2);
            m_movie.sampleRate = m_audioCodec->sample_rate;
            AVChannelLayout out;
            Av().av_channel_layout_default(&out, m_movie.channels);
            SwrContext* resample = nullptr;
            // Converts from the decoder's layout, format and rate to interleaved signed 16-bit at
            // the same rate. On failure the context is freed here, because m_resample does not own
            // it yet.
            if (Av().swr_alloc_set_opts2(&resample, &out, AV_SAMPLE_FMT_S16, m_movie.sampleRate,
                                    &m_audioCodec->ch_layout, m_audioCodec->sample_fmt,
                                    m_audioCodec->sample_rate, 0, nullptr) < 0 ||
                Av().swr_init(resample) < 0) {
                Av().swr_free(&resample);
                return Fail("the sound cannot be converted");
            }
            m_resample.reset(resample);
        }
        // A "panorama N" comment sets viewWidth when 0 < N <= width, so "panorama 640" on a
        // 2560-wide movie gives 640. Otherwise viewWidth is left as it was.
        if (const AVDictionaryEntry* comment = Av().av_dict_get(format->metadata, "comment", nullptr, 0)) {
            int view = 0;
            if (std::sscanf(comment->value, "panorama %d", &view) == 1 && view > 0 && view <= m_movie.width)
                m_movie.viewWidth = view;
        }
        return true;
    }

    // Reads every packet. Picture packets are cloned and kept, and also decoded to check them.
    // Sound is decoded into samples, and other streams are skipped. Afterwards it drains both
    // decoders, refuses cut files, builds the picture track and sets the duration.
    bool ReadAll()
    {
        std::unique_ptr<AVPacket, PacketCloser> packet(Av().av_packet_alloc());
        std::unique_ptr<AVFrame, FrameCloser> frame(Av().av_frame_alloc());
        if (!packet || !frame)
            return Fail("out of memory");
        for (;;) {
            int read = Av().av_read_frame(m_format.get(), packet.get());
            if (read == AVERROR_EOF)
                break;
            if (read < 0)
                return Fail("the file is damaged or cut short");
            bool ok = true;
            if (packet->stream_index == m_video) {
                ++m_videoPackets;
                // A negative size counts as 0. Both limits are checked before the clone, so at
                // most kMostFrames packets are kept.
                m_pictureBytes += static_cast<std::size_t>(std::max(0, packet->size));
                if (m_pictureBytes > kMostPictureBytes || m_videoPackets > static_cast<std::int64_t>(kMostFrames))
                    return Fail("the movie is too large");
                PacketPtr kept(Av().av_packet_clone(packet.get()));
                if (!kept)
                    return Fail("out of memory");
                m_packets.push_back(std::move(kept));
                // The reusable packet is decoded and the clone is kept. The unref below empties
                // the packet for the next av_read_frame.
                ok = Decode(m_videoCodec.get(), packet.get(), frame.get(), true);
            } else if (packet->stream_index == m_audio) {
                ++m_audioPackets;
                ok = Decode(m_audioCodec.get(), packet.get(), frame.get(), false);
            }
            Av().av_packet_unref(packet.get());
            if (!ok)
                return false;
        }
        // A null packet drains the decoder, so its last buffered frames are kept too.
        if (m_videoCodec && !Decode(m_videoCodec.get(), nullptr, frame.get(), true))
            return false;
        if (m_audioCodec && !Decode(m_audioCodec.get(), nullptr, frame.get(), false))
            return false;
        // The sample tables say how many samples each track has: fewer means a cut file.
        if (m_video >= 0) {
            // nb_frames comes from the sample table and is 0 when unknown. Then only at least one
            // decoded frame is required.
            std::int64_t expected = m_format->streams[m_video]->nb_frames;
            if ((expected > 0 && m_videoPackets < expected) || m_framePts.empty())
                return Fail("the pictures are cut short");
        }
        if (m_audio >= 0) {
            // Sound packets hold many samples each: the track's length in samples tells.
            AVStream* stream = m_format->streams[m_audio];
            // The expected samples per channel. For a duration of 441000 in base 1/44100 at 44100
            // Hz, that is 441000, so fewer than 438952 decoded fails. With no duration, any sound
            // passes.
            std::int64_t expected = stream->duration > 0
                                        ? Av().av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_movie.sampleRate})
                                        : 0;
            std::int64_t got = static_cast<std::int64_t>(m_movie.samples.size()) / m_movie.channels;
            if (got == 0 || got + 2048 < expected)
                return Fail("the sound is cut short");
        }
        if (m_video >= 0)
            MakeVideoTrack();
        long duration = 0;
        if (m_video >= 0) {
            AVStream* stream = m_format->streams[m_video];
            // The latest frame end seen while decoding, or the stream's stated duration when that
            // is longer.
            long end = m_lastVideoEnd;
            if (stream->duration > 0)
                end = std::max(end, ToMs(stream->duration, stream->time_base));
            duration = std::max(duration, end);
        }
        // Sound length in ms: 882000 values in stereo at 44100 Hz give 441000 * 1000 / 44100 =
        // 10000. The movie lasts as long as the longer track.
        if (m_movie.sampleRate > 0 && m_movie.channels > 0)
            duration = std::max(duration, static_cast<long>(static_cast<std::int64_t>(m_movie.samples.size()) /
                                                            m_movie.channels * 1000 / m_movie.sampleRate));
        m_movie.durationMs = duration;
        return true;
    }

private:
    // Returns false so that callers can write "return Fail(...)".
    bool Fail(const char* reason)
    {
        m_reason = reason;
        return false;
    }

    // Sends one packet, or null to drain, then takes every frame the decoder has ready. EAGAIN and
    // EOF mean nothing more for now. Each frame is passed on and then unreferenced for reuse.
    bool Decode(AVCodecContext* codec, AVPacket* packet, AVFrame* frame, bool video)
    {
        if (Av().avcodec_send_packet(codec, packet) < 0)
            return Fail("the file is damaged: a sample does not decode");
        for (;;) {
            int got = Av().avcodec_receive_frame(codec, frame);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return Fail("the file is damaged: a sample does not decode");
            bool ok = video ? KeepPicture(frame) : KeepSound(frame);
            Av().av_frame_unref(frame);
            if (!ok)
                return false;
        }
    }

    // The check pass keeps only when each frame shows; the pictures are decoded again on demand.
    bool KeepPicture(AVFrame* frame)
    {
        // The size must stay as opened, because Video::Convert refuses any other.
        if (frame->width != m_movie.width || frame->height != m_movie.height)
            return Fail("the picture size changes inside the movie");
        AVStream* stream = m_format->streams[m_video];
        // A frame without a timestamp gets the count of frames kept so far.
        std::int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                          : static_cast<std::int64_t>(m_framePts.size());
        m_framePts.push_back(pts);
        // The end is pts plus duration, less the stream's start, in ms. pts 2970 with duration 30
        // in base 1/3000 gives 1000 ms.
        m_lastVideoEnd = std::max(m_lastVideoEnd, ToMs(pts + frame->pkt_duration - StartOf(stream), stream->time_base));
        return true;
    }

    static std::int64_t StartOf(const AVStream* stream)
    {
        // An unset start counts as 0.
        return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    }

    // Hands the pictures, the decoder and the frame times over to the movie.
    void MakeVideoTrack()
    {
        AVStream* stream = m_format->streams[m_video];
        auto video = std::make_shared<Video>();
        std::sort(m_framePts.begin(), m_framePts.end());
        for (std::int64_t pts : m_framePts)
            m_movie.frameStartMs.push_back(std::max(0L, ToMs(pts - StartOf(stream), stream->time_base)));
        video->framePts = m_framePts;
        video->width = m_movie.width;
        video->height = m_movie.height;
        for (std::size_t i = 0; i < m_packets.size(); ++i) {
            if (i != 0 && (m_packets[i]->flags & AV_PKT_FLAG_KEY) == 0)
                continue;
            int frame = i == 0 ? 0 : video->IndexOf(m_packets[i]->pts);
            if (frame >= 0)
                video->seekPoints.emplace_back(frame, i);
        }
        // Sorting by frame lets Pixels take the last match as the nearest earlier key frame.
        std::sort(video->seekPoints.begin(), video->seekPoints.end());
        video->packets = std::move(m_packets);
        // The decoder was drained at the end of ReadAll, and flushing makes it take packets again.
        Av().avcodec_flush_buffers(m_videoCodec.get());
        video->codec = std::move(m_videoCodec);
        m_movie.video = std::move(video);
    }

    bool KeepSound(AVFrame* frame)
    {
        // An upper bound on output for this input plus what the resampler buffers. The limit is
        // checked on it before the buffer grows.
        int most = Av().swr_get_out_samples(m_resample.get(), frame->nb_samples);
        if (most < 0)
            return Fail("the sound cannot be converted");
        std::size_t at = m_movie.samples.size();
        if (at + static_cast<std::size_t>(most) * m_movie.channels > kMostSamples)
            return Fail("the sound is too long");
        m_movie.samples.resize(at + static_cast<std::size_t>(most) * m_movie.channels);
        std::uint8_t* out = reinterpret_cast<std::uint8_t*>(m_movie.samples.data() + at);
        int got = Av().swr_convert(m_resample.get(), &out, most, const_cast<const std::uint8_t**>(frame->extended_data),
                              frame->nb_samples);
        if (got < 0)
            return Fail("the sound cannot be converted");
        // Trims to what was really converted: 1024 converted stereo samples leave the size at at +
        // 2048.
        m_movie.samples.resize(at + static_cast<std::size_t>(got) * m_movie.channels);
        return true;
    }

    DecodedMovie& m_movie;
    std::string& m_reason;
    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    CodecPtr m_videoCodec;
    CodecPtr m_audioCodec;
    std::unique_ptr<SwrContext, ResampleCloser> m_resample;
    std::vector<PacketPtr> m_packets;
    std::vector<std::int64_t> m_framePts;
    std::size_t m_pictureBytes = 0;
    int m_video = -1;
    int m_audio = -1;
    std::int64_t m_videoPackets = 0;
    std::int64_t m_audioPackets = 0;
    // The latest frame end in milliseconds, set by KeepPicture.
    long m_lastVideoEnd = 0;
};

}  // namespace

// Returns the movie, or nullopt with the reason filled by Load, Open or ReadAll.
std::optional<DecodedMovie> DecodeMovie(const std::string& hostPath, std::string& reason)
{
    // FFmpeg is loaded with the first movie (quiet: the reasons for refusing a file are ours).
    if (!ffmpeg::Load(&reason))
        return std::nullopt;
    // Filled through the reader's references and returned by value only on success.
    DecodedMovie movie;
    Reader reader(movie, reason);
    if (!reader.Open(hostPath) || !reader.ReadAll())
        return std::nullopt;
    return movie;
}

}  // namespace qtml
