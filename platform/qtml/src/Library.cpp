// The movie library ("QuickTime.qts"): ports over native windows, movie files read whole by
// the decoder, and controllers that play them on the platform's clock, draw into their window
// through the GDI and send their sound to the platform's sound output. Exported with C names
// (see QTMLEntries.h); the client interface binds them by name.
#include "MovieDecoder.h"

#include "QTMLTypes.h"

#include <host/Paths.h>

#include <mmsound.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Marks each entry point for export from the shared library under its unmangled C name, which is
// the name the client interface looks up.
#define QT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The identifier of the playback timer that SetPlaying starts on the movie's window;
// MCIsPlayerEvent ignores every WM_TIMER message that carries a different identifier.
constexpr UINT_PTR kTimerId = 0x5154;
// The period of the playback timer in milliseconds: how often a playing movie checks whether it
// has reached a new frame or its end.
constexpr UINT kTimerMs = 20;
// The height in pixels of the control bar, which is drawn just below the controller's box.
constexpr int kBarHeight = 16;
// The bar width used when the movie has no picture (width 0), so that a sound still gets a play
// button and a track.
constexpr int kSoundBarWidth = 160;

// The record behind a GrafPtr: the handle given out is this record's address, and it is turned
// back into the record by FindPort.
struct Port {
    HWND window = NULL;
};

// The record behind a Movie handle. Its playing time is not kept running: while playing, it is
// worked out from startTick, startTime and rate whenever Advance is called.
struct MovieRec {
    qtml::DecodedMovie data;
    // The port that was current (set by SetGWorld) when the movie was made. It is reset to null
    // when that port's association ends, and from then on nothing is drawn and no timer is set.
    Port* port = nullptr;
    bool active = false;
    bool playing = false;
    // The playing rate in 16.16 fixed point: 0x10000 is normal speed. StartSound plays sound only
    // at exactly that rate.
    Fixed rate = 0;
    DWORD startTick = 0;  // the platform's tick count when playing started
    // The movie's time in milliseconds when playing last started; Advance measures the elapsed
    // time from this point.
    long startTime = 0;
    // The current time in milliseconds, kept between 0 and durationMs.
    long time = 0;
    bool soundStarted = false;
    // A left-edge offset into a picture wider than its view (viewWidth > 0). It is changed by
    // dragging and used as the source x in DrawFrame.
    int pan = 0;  // panorama: left edge of the view in the picture
    // The movie's colours, the most used first (counted once, when first asked for).
    std::vector<PALETTEENTRY> colours;
    // Set after the first count even if that count found no colours, so the count is never run
    // again.
    bool coloursCounted = false;
};

// The record behind a MovieController handle. It borrows its movie, and DisposeMovie erases the
// controllers of a movie before erasing the movie itself.
struct ControllerRec {
    MovieRec* movie = nullptr;
    // The movie's area in the window's client coordinates; the control bar sits below its bottom
    // edge.
    Rect box{};
    Rect growBox{};
    long flags = 0;  // the flags of mcActionGetFlags / mcActionSetFlags
    long creationFlags = 0;
    // Whether this controller has started the window's playback timer, so that KillTimerOf only
    // stops a timer this controller started.
    bool timer = false;
    // The frame last drawn, or -1. The timer handler redraws only when the frame at the current
    // time differs from this one.
    int shownFrame = -1;
    bool dragging = false;
    int dragX = 0;
    // The pan and the mouse x when a drag began; each mouse move works out the new pan from these
    // two starting values.
    int dragPan = 0;
};

// All of the library's state. Each map owns its records, and each is keyed so that a handle from
// the client can be checked before it is used.
struct Library {
    bool entered = false;
    std::map<HWND, std::unique_ptr<Port>> ports;
    // The port chosen by SetGWorld; every movie made afterwards draws into it.
    Port* current = nullptr;
    // Open movie files: reference number to host path. NewMovieFromFile decodes the file named
    // here.
    std::map<short, std::string> files;
    // The next reference number to hand out. It starts at 1 and is set back to 1 whenever
    // incrementing takes it to zero or below.
    short nextFile = 1;
    std::map<MovieRec*, std::unique_ptr<MovieRec>> movies;
    std::map<ControllerRec*, std::unique_ptr<ControllerRec>> controllers;
    OSErr error = noErr;
};

Library& Lib()
{
    // A function-local static, so it is built on first use rather than at load time.
    static Library library;  // goes with the library when it is unloaded
    return library;
}

MovieRec* FindMovie(Movie movie)
{
    // A foreign or already disposed handle is not found, so callers get null instead of a dangling
    // record.
    auto it = Lib().movies.find(reinterpret_cast<MovieRec*>(movie));
    return it == Lib().movies.end() ? nullptr : it->second.get();
}

ControllerRec* FindController(MovieController controller)
{
    auto it = Lib().controllers.find(reinterpret_cast<ControllerRec*>(controller));
    return it == Lib().controllers.end() ? nullptr : it->second.get();
}

// A linear search, because the ports map is keyed by window and not by port address.
Port* FindPort(GrafPtr port)
{
    for (auto& [window, p] : Lib().ports)
        if (reinterpret_cast<GrafPtr>(p.get()) == port)
            return p.get();
    return nullptr;
}

DWORD Now()
{
    return ::GetTickCount();
}

// Stops the sound output only when this movie started it, and clears the flag in either case.
void StopSound(MovieRec& m)
{
    if (m.soundStarted)
        ::sndPlaySound(NULL, 0);
    m.soundStarted = false;
}

// The sound from the movie's time on, as a WAVE image handed to the platform's sound output.
void StartSound(MovieRec& m)
{
    const qtml::DecodedMovie& d = m.data;
    if (d.samples.empty() || m.rate != 0x10000)
        return;
    // The first sample to play, as an index into the interleaved samples. For example, time 1500
    // ms at 22050 Hz with 2 channels gives 1500*22050/1000 = 33075 sample frames, which is index
    // 66150.
    std::size_t first = static_cast<std::size_t>(static_cast<std::int64_t>(m.time) * d.sampleRate / 1000) * d.channels;
    if (first >= d.samples.size())
        return;
    // Each sample is 16 bits, so the sound from index first to the end takes two bytes per sample.
    const std::size_t sampleBytes = (d.samples.size() - first) * 2;
    // The size fields of the RIFF header are 32 bits wide, and the header itself takes 44 bytes.
    if (sampleBytes > 0xFFFFFFFFu - 44)  // more than a RIFF file can say
        return;
    const std::uint32_t bytes = static_cast<std::uint32_t>(sampleBytes);
    std::vector<BYTE> wave(std::size_t{44} + sampleBytes);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wave[at + i] = BYTE(v >> (8 * i));
    };
    auto put16 = [&](std::size_t at, unsigned v) {
        wave[at] = BYTE(v);
        wave[at + 1] = BYTE(v >> 8);
    };
    // A standard WAVE header: the RIFF chunk holds 36 header bytes plus the data, and the fmt
    // chunk is 16 bytes long and says PCM (format 1), the channel count, the sample rate, the
    // bytes per second, the bytes per sample frame and 16 bits per sample.
    std::memcpy(&wave[0], "RIFF", 4);
    put32(4, 36 + bytes);
    std::memcpy(&wave[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<unsigned>(d.channels));
    put32(24, static_cast<std::uint32_t>(d.sampleRate));
    put32(28, static_cast<std::uint32_t>(d.sampleRate * d.channels * 2));
    put16(32, static_cast<unsigned>(d.channels * 2));
    put16(34, 16);
    std::memcpy(&wave[36], "data", 4);
    put32(40, bytes);
    // Copies each sample as a little-endian 16-bit value, whatever the host's byte order.
    for (std::size_t i = 0; i < d.samples.size() - first; ++i)
        put16(44 + i * 2, static_cast<std::uint16_t>(d.samples[first + i]));
    // Plays asynchronously from memory and never falls back to the default sound. soundStarted
    // records whether the call succeeded.
    m.soundStarted = ::sndPlaySound(reinterpret_cast<LPCSTR>(wave.data()), SND_ASYNC | SND_MEMORY | SND_NODEFAULT) != FALSE;
}

// Brings the movie's time up to the clock; a movie that reaches its end stops there.
void Advance(MovieRec& m)
{
    if (!m.playing)
        return;
    // Unsigned difference: right across the tick count's wrap.
    std::int64_t elapsed = static_cast<DWORD>(Now() - m.startTick);
    // Scales the elapsed time by the rate. For example, startTime 1000, 500 ms elapsed and rate
    // 0x8000 (half speed) give 1000 + 500*0x8000/0x10000 = 1250.
    std::int64_t t = m.startTime + elapsed * m.rate / 0x10000;
    if (t >= m.data.durationMs) {
        m.time = m.data.durationMs;
        m.playing = false;
        // The sound output is not stopped here, and clearing the flag means a later StopSound
        // makes no call for it.
        m.soundStarted = false;  // it ends by itself
    } else {
        // The lower bound of zero covers negative results from the arithmetic.
        m.time = static_cast<long>(std::max<std::int64_t>(0, t));
    }
}

// Starts or stops playing at the given rate; a rate of 0 or below stops. The time is brought up to
// date and the old sound stopped first, so that a restart measures from the current time and its
// sound begins there.
void SetPlaying(ControllerRec& c, Fixed rate)
{
    MovieRec& m = *c.movie;
    Advance(m);
    StopSound(m);
    if (rate <= 0) {
        m.playing = false;
        return;
    }
    if (m.time >= m.data.durationMs)
        m.time = 0;  // played to its end: starts again from the beginning
    m.playing = true;
    m.rate = rate;
    m.startTick = Now();
    m.startTime = m.time;
    StartSound(m);
    // The timer is set at most once per controller (c.timer), and only while the movie's window
    // still exists.
    if (m.port && !c.timer && ::IsWindow(m.port->window)) {
        ::SetTimer(m.port->window, kTimerId, kTimerMs, NULL);
        c.timer = true;
    }
}

// The index of the frame showing at the given time: the last frame starting at or before it. For
// example, with starts {0, 40, 80} and time 50, upper_bound points at index 2, so the result is 1.
// A time before the first start gives 0, and a movie without frames gives -1.
int FrameAt(const MovieRec& m, long time)
{
    const auto& starts = m.data.frameStartMs;
    auto after = std::upper_bound(starts.begin(), starts.end(), time);
    if (starts.empty())
        return -1;
    return after == starts.begin() ? 0 : static_cast<int>(after - starts.begin()) - 1;
}

RECT BarRect(const ControllerRec& c)
{
    // The bar is as wide as the box; when the movie has no picture it is at least kSoundBarWidth
    // wide, so an empty box still gets a usable bar.
    int width = std::max(c.box.right - c.box.left, c.movie->data.width == 0 ? kSoundBarWidth : 0);
    return RECT{c.box.left, c.box.bottom, c.box.left + width, c.box.bottom + kBarHeight};
}

// The movie's colours, at most 256, the most used first: its pictures' colours counted in cells
// of 5 bits a component over frames spread through the movie (the first among them), each cell
// giving the average of its pixels. A sound has none.
const std::vector<PALETTEENTRY>& MovieColours(MovieRec& m)
{
    if (m.coloursCounted)
        return m.colours;
    m.coloursCounted = true;
    const qtml::DecodedMovie& d = m.data;
    // Only a movie with a picture and at least one frame has colours. The flag is already set, so
    // an empty result is kept as well.
    if (!d.video || d.width <= 0 || d.height <= 0 || d.frameStartMs.empty())
        return m.colours;
    struct Cell {
        std::uint64_t r = 0, g = 0, b = 0, n = 0;
    };
    // One cell for each 5-bit red, green and blue combination: 32*32*32 cells.
    std::vector<Cell> cells(32 * 32 * 32);
    constexpr std::size_t kSampledFrames = 8;
    const std::size_t frames = d.frameStartMs.size();
    const std::size_t count = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
    std::size_t last = frames;  // no frame counted yet
    for (std::size_t k = 0; k < std::min(frames, kSampledFrames); ++k) {
        // Picks frames spread evenly, starting with frame 0. For example, 20 frames give frames 0,
        // 2, 5, 7, 10, 12, 15 and 17; fewer than 8 frames give every frame.
        const std::size_t n = k * frames / std::min(frames, kSampledFrames);
        if (n == last)
            continue;
        last = n;
        const std::uint32_t* pixels = d.video->Pixels(static_cast<int>(n));
        if (!pixels)
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = pixels[i];
            // Pixels are read as 0x00RRGGBB, the same layout DrawFrame hands to the GDI as a
            // 32-bit DIB.
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The top 5 bits of each component select the cell. For example, r=200, g=100, b=50
            // give (25<<10)|(12<<5)|6.
            Cell& cell = cells[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
            cell.r += r;
            cell.g += g;
            cell.b += b;
            ++cell.n;
        }
    }
    std::vector<const Cell*> used;
    for (const Cell& cell : cells)
        if (cell.n > 0)
            used.push_back(&cell);
    // Most used first. The sort is stable, so cells with equal counts keep their index order.
    std::stable_sort(used.begin(), used.end(), [](const Cell* a, const Cell* b) { return a->n > b->n; });
    if (used.size() > 256)
        used.resize(256);
    // Each entry is the cell's average colour, not the corner colour of the cell.
    for (const Cell* cell : used)
        m.colours.push_back(PALETTEENTRY{static_cast<BYTE>(cell->r / cell->n), static_cast<BYTE>(cell->g / cell->n),
                                         static_cast<BYTE>(cell->b / cell->n), 0});
    return m.colours;
}

// On a display of 256 colours, the palette the frames are drawn through, selected and realised
// in the background while it lives, so that a frame's colours come out as the nearest colours
// the screen has (a device context without one gives only the twenty static colours). With the
// window palette (mcFlagsUseWindowPalette) it is the screen's palette as it is now: the palette
// of the window in front, which holds the movie's colours when its view put them there; without
// it, the movie's own colours. On a display of true colour it does nothing.
class FramePalette {
public:
    FramePalette(ControllerRec& c, HDC dc) : m_dc(dc)
    {
        // Asking for zero entries returns the size of the system palette, which is 0 on a display
        // without a palette.
        if (::GetSystemPaletteEntries(dc, 0, 0, nullptr) == 0)
            return;  // true colour
        std::vector<PALETTEENTRY> entries(256);
        // With the window palette, the entries are whatever the system palette holds now, and the
        // resize keeps only as many as were returned.
        if (c.flags & mcFlagsUseWindowPalette)
            entries.resize(::GetSystemPaletteEntries(dc, 0, 256, entries.data()));
        else
            entries = MovieColours(*c.movie);
        if (entries.empty())
            return;
        std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        // The version value that the GDI's LOGPALETTE requires.
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            logical->palPalEntry[i] = PALETTEENTRY{entries[i].peRed, entries[i].peGreen, entries[i].peBlue, 0};
        m_palette = ::CreatePalette(logical);
        if (!m_palette)
            return;
        // TRUE selects the palette as a background palette, so realising it does not take colours
        // away from the window in front.
        m_old = ::SelectPalette(dc, m_palette, TRUE);
        ::RealizePalette(dc);
    }
    // Puts the previous palette back into the DC before deleting this one, because a palette still
    // selected into a DC should not be deleted.
    ~FramePalette()
    {
        if (!m_palette)
            return;
        ::SelectPalette(m_dc, m_old, TRUE);
        ::DeleteObject(m_palette);
    }
    // Not copyable, since a copy would restore and delete the same palette twice.
    FramePalette(const FramePalette&) = delete;
    FramePalette& operator=(const FramePalette&) = delete;

private:
    HDC m_dc;
    HPALETTE m_palette = nullptr;
    HPALETTE m_old = nullptr;
};

void DrawFrame(ControllerRec& c, HDC dc)
{
    MovieRec& m = *c.movie;
    int index = FrameAt(m, m.time);
    c.shownFrame = index;
    // The frame index is recorded before this check, so the timer's comparison stays correct even
    // when nothing is drawn (an empty box or no picture).
    if (index < 0 || !m.data.video || c.box.right <= c.box.left || c.box.bottom <= c.box.top)
        return;
    const std::uint32_t* pixels = m.data.video->Pixels(index);
    if (!pixels)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m.data.width;
    // A negative height makes the DIB top-down, so that row 0 of the pixels is the top of the
    // picture.
    info.bmiHeader.biHeight = -m.data.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // For a panorama only a view-wide strip starting at pan is stretched into the box; otherwise
    // the whole width is used.
    int sourceWidth = m.data.viewWidth > 0 ? m.data.viewWidth : m.data.width;
    ::StretchDIBits(dc, c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top, m.pan, 0,
                    sourceWidth, m.data.height, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
}

// Draws the control bar below the box: a light face, a dark top edge, the play button and the
// track with the knob at the current time.
void DrawBar(ControllerRec& c, HDC dc)
{
    MovieRec& m = *c.movie;
    RECT bar = BarRect(c);
    HBRUSH face = ::CreateSolidBrush(RGB(192, 192, 192));
    ::FillRect(dc, &bar, face);
    ::DeleteObject(face);
    HBRUSH dark = ::CreateSolidBrush(RGB(0, 0, 0));
    RECT edge{bar.left, bar.top, bar.right, bar.top + 1};
    ::FillRect(dc, &edge, dark);
    // The play button: a triangle when stopped, two bars while playing.
    HGDIOBJ oldBrush = ::SelectObject(dc, dark);
    if (m.playing) {
        RECT a{bar.left + 4, bar.top + 4, bar.left + 7, bar.bottom - 3};
        RECT b{bar.left + 9, bar.top + 4, bar.left + 12, bar.bottom - 3};
        ::FillRect(dc, &a, dark);
        ::FillRect(dc, &b, dark);
    } else {
        // The button takes x from bar.left+4 to bar.left+12, which lies inside the first 16 pixels
        // that WM_LBUTTONDOWN treats as the button.
        POINT triangle[3] = {{bar.left + 4, bar.top + 4}, {bar.left + 12, bar.top + 8}, {bar.left + 4, bar.bottom - 4}};
        ::Polygon(dc, triangle, 3);
    }
    // The track and the position on it.
    RECT track{bar.left + 18, bar.top + 7, bar.right - 6, bar.top + 10};
    if (track.right > track.left) {
        HBRUSH groove = ::CreateSolidBrush(RGB(96, 96, 96));
        ::FillRect(dc, &track, groove);
        ::DeleteObject(groove);
        // The span is at least 1, so a movie of zero duration does not divide by zero.
        long span = std::max(1L, m.data.durationMs);
        // Maps the time onto the track. For example, a 176-pixel track at half the duration puts x
        // at track.left + 88.
        int x = track.left + static_cast<int>(static_cast<std::int64_t>(track.right - track.left) * m.time / span);
        RECT knob{x - 2, bar.top + 3, x + 3, bar.bottom - 2};
        ::FillRect(dc, &knob, dark);
    }
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(dark);
}

// Draws outside a paint message, through the window's DC. It does nothing once the movie's port
// has gone or the window has been destroyed.
void Draw(ControllerRec& c)
{
    MovieRec& m = *c.movie;
    if (!m.port || !::IsWindow(m.port->window))
        return;
    HDC dc = ::GetDC(m.port->window);
    {
        FramePalette palette(c, dc);
        DrawFrame(c, dc);
        DrawBar(c, dc);
    }
    ::ReleaseDC(m.port->window, dc);
}

void KillTimerOf(ControllerRec& c)
{
    // KillTimer is called only for a timer this controller started on a window that still exists,
    // but the flag is cleared in every case.
    if (c.timer && c.movie->port && ::IsWindow(c.movie->port->window))
        ::KillTimer(c.movie->port->window, kTimerId);
    c.timer = false;
}

bool InBar(const ControllerRec& c, int x, int y)
{
    RECT bar = BarRect(c);
    return x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom;
}

bool InMovie(const ControllerRec& c, int x, int y)
{
    return x >= c.box.left && x < c.box.right && y >= c.box.top && y < c.box.bottom;
}

}  // namespace

// Nothing needs setting up: all state is created on first use.
QT_EXPORT OSErr InitializeQTML(long)
{
    return noErr;
}

QT_EXPORT void TerminateQTML()
{
    Library& lib = Lib();
    // Stops sounds and timers before the records go. Controllers are cleared before movies because
    // KillTimerOf reads each controller's movie.
    for (auto& [p, m] : lib.movies)
        StopSound(*m);
    for (auto& [p, c] : lib.controllers)
        KillTimerOf(*c);
    lib.controllers.clear();
    lib.movies.clear();
    lib.ports.clear();
    lib.files.clear();
    lib.current = nullptr;
    lib.entered = false;
}

QT_EXPORT void DestroyPortAssociation(CGrafPtr grafPort);

QT_EXPORT GrafPtr CreatePortAssociation(void* nativeWindow, Ptr, long)
{
    HWND window = static_cast<HWND>(nativeWindow);
    if (!::IsWindow(window))
        return nullptr;
    // Ports of windows that were destroyed without ending their association go now.
    for (auto it = Lib().ports.begin(); it != Lib().ports.end();) {
        if (!::IsWindow(it->first)) {
            // The iterator is advanced before the call, because DestroyPortAssociation erases this
            // entry from the map.
            GrafPtr dead = reinterpret_cast<GrafPtr>((it++)->second.get());
            DestroyPortAssociation(dead);
        } else {
            ++it;
        }
    }
    // A window that already has a port gets the same port again.
    auto& port = Lib().ports[window];
    if (!port) {
        port = std::make_unique<Port>();
        port->window = window;
    }
    return reinterpret_cast<GrafPtr>(port.get());
}

QT_EXPORT void DestroyPortAssociation(CGrafPtr grafPort)
{
    Library& lib = Lib();
    Port* port = FindPort(grafPort);
    if (!port)
        return;
    // Stops every timer and sound tied to the port and unhooks its movies, because erasing the
    // port frees the record those movies point to.
    for (auto& [p, c] : lib.controllers)
        if (c->movie->port == port)
            KillTimerOf(*c);
    for (auto& [p, m] : lib.movies)
        if (m->port == port) {
            StopSound(*m);
            m->playing = false;
            m->port = nullptr;
        }
    if (lib.current == port)
        lib.current = nullptr;
    // The port is erased last, since everything above still reads it.
    lib.ports.erase(port->window);
}

QT_EXPORT GrafPtr GetNativeWindowPort(void* nativeWindow)
{
    auto it = Lib().ports.find(static_cast<HWND>(nativeWindow));
    return it == Lib().ports.end() ? nullptr : reinterpret_cast<GrafPtr>(it->second.get());
}

// An unknown port, or null, makes no port current, so movies made afterwards have no window.
QT_EXPORT void SetGWorld(CGrafPtr port, GDHandle)
{
    Lib().current = FindPort(port);
}

QT_EXPORT void WinEventToMacEvent(void* nativeMessage, EventRecord* event)
{
    if (!event)
        return;
    *event = EventRecord{};
    const MSG* msg = static_cast<const MSG*>(nativeMessage);
    if (!msg)
        return;
    event->nativeWindow = msg->hwnd;
    event->nativeMessage = msg->message;
    event->wParam = msg->wParam;
    event->lParam = msg->lParam;
    event->when = msg->time;
    // The point is in screen coordinates and in the library's order (v, h). MCIsPlayerEvent takes
    // mouse positions from lParam instead, which holds client coordinates.
    event->where = Point{static_cast<short>(msg->pt.y), static_cast<short>(msg->pt.x)};
    switch (msg->message) {
    case WM_LBUTTONDOWN: event->what = mouseDown; break;
    case WM_LBUTTONUP: event->what = mouseUp; break;
    case WM_KEYDOWN: event->what = keyDown; break;
    case WM_KEYUP: event->what = keyUp; break;
    case WM_PAINT: event->what = updateEvt; break;
    case WM_ACTIVATE: event->what = activateEvt; break;
    // Every message not listed here is a null event. The native fields above still carry the
    // message itself, and MCIsPlayerEvent dispatches on them.
    default: event->what = nullEvent; break;
    }
}

QT_EXPORT OSErr EnterMovies()
{
    Lib().entered = true;
    Lib().error = noErr;
    return noErr;
}

QT_EXPORT void ExitMovies()
{
    Lib().entered = false;
}

QT_EXPORT OSErr GetMoviesError()
{
    return Lib().error;
}

// Copies the length-prefixed name into the spec and checks that it names an existing file that is
// not a directory. The volume and directory arguments are stored but not used to find the file.
QT_EXPORT OSErr FSMakeFSSpec(short vRefNum, long dirID, ConstStr255Param fileName, FSSpec* spec)
{
    // A missing or empty name is a parameter error, not a missing file.
    if (!fileName || !spec || fileName[0] == 0)
        return Lib().error = paramErr;
    *spec = FSSpec{};
    spec->vRefNum = vRefNum;
    spec->parID = dirID;
    std::memcpy(spec->name, fileName, static_cast<std::size_t>(fileName[0]) + 1);
    std::string path(reinterpret_cast<const char*>(fileName + 1), fileName[0]);
    DWORD attributes = ::GetFileAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Lib().error = fnfErr;
    return Lib().error = noErr;
}

QT_EXPORT OSErr OpenMovieFile(const FSSpec* spec, short* refNum, signed char)
{
    Library& lib = Lib();
    // Files can be opened only between EnterMovies and ExitMovies.
    if (!spec || !refNum || !lib.entered)
        return lib.error = paramErr;
    std::string path(reinterpret_cast<const char*>(spec->name + 1), spec->name[0]);
    auto host = host::ToHostPath(path);
    // Opening the file for reading checks that it can be read; the handle is closed again at once,
    // and only the host path is kept.
    HANDLE file = ::CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (!host || file == INVALID_HANDLE_VALUE)
        return lib.error = fnfErr;
    ::CloseHandle(file);
    short ref = lib.nextFile++;
    if (lib.nextFile <= 0)
        lib.nextFile = 1;
    lib.files[ref] = *host;
    *refNum = ref;
    return lib.error = noErr;
}

QT_EXPORT OSErr CloseMovieFile(short refNum)
{
    // Closing a reference number that is not open is a parameter error.
    return Lib().error = Lib().files.erase(refNum) ? noErr : paramErr;
}

QT_EXPORT OSErr NewMovieFromFile(Movie* movie, short refNum, short*, StringPtr, short, Boolean*)
{
    Library& lib = Lib();
    if (!movie)
        return lib.error = paramErr;
    *movie = nullptr;
    auto file = lib.files.find(refNum);
    if (file == lib.files.end())
        return lib.error = paramErr;
    std::string reason;
    // Decodes the whole file now. A failure is reported as invalidMovie, and the reason text is
    // not passed on.
    auto decoded = qtml::DecodeMovie(file->second, reason);
    if (!decoded)
        return lib.error = invalidMovie;
    auto rec = std::make_unique<MovieRec>();
    rec->data = std::move(*decoded);
    // The movie is tied to the port current at this moment.
    rec->port = lib.current;
    MovieRec* raw = rec.get();
    lib.movies[raw] = std::move(rec);
    *movie = reinterpret_cast<Movie>(raw);
    return lib.error = noErr;
}

QT_EXPORT void DisposeMovie(Movie movie)
{
    Library& lib = Lib();
    MovieRec* m = FindMovie(movie);
    if (!m)
        return;
    StopSound(*m);
    // Erases the controllers of this movie first, so that no controller is left pointing at a
    // freed movie.
    for (auto it = lib.controllers.begin(); it != lib.controllers.end();)
        if (it->second->movie == m) {
            KillTimerOf(*it->second);
            it = lib.controllers.erase(it);
        } else {
            ++it;
        }
    lib.movies.erase(m);
}

QT_EXPORT void GetMovieBox(Movie movie, Rect* box)
{
    if (!box)
        return;
    *box = Rect{};
    MovieRec* m = FindMovie(movie);
    if (!m) {
        Lib().error = paramErr;
        return;
    }
    int width = m->data.viewWidth > 0 ? m->data.viewWidth : m->data.width;
    *box = Rect{0, 0, static_cast<short>(m->data.height), static_cast<short>(width)};
    Lib().error = noErr;
}

QT_EXPORT OSErr GetMovieColorTable(Movie movie, CTabHandle* table)
{
    if (!table)
        return Lib().error = paramErr;
    *table = nullptr;
    MovieRec* m = FindMovie(movie);
    if (!m)
        return Lib().error = paramErr;
    // Uses the same colour count that FramePalette draws through, done once per movie.
    const std::vector<PALETTEENTRY>& used = MovieColours(*m);
    if (used.empty())
        return Lib().error = noErr;  // a sound has no colours
    // The handle and its table in one block: the master pointer first.
    const std::size_t bytes = sizeof(CTabPtr) + sizeof(ColorTable) + (used.size() - 1) * sizeof(ColorSpec);
    auto* block = static_cast<unsigned char*>(std::calloc(1, bytes));
    if (!block)
        return Lib().error = memFullErr;
    auto* handle = reinterpret_cast<CTabHandle>(block);
    auto* colours = reinterpret_cast<CTabPtr>(block + sizeof(CTabPtr));
    *handle = colours;
    colours->ctSize = static_cast<short>(used.size() - 1);
    for (std::size_t i = 0; i < used.size(); ++i) {
        ColorSpec& spec = colours->ctTable[i];
        spec.value = static_cast<short>(i);
        // Spreads each 8-bit component over 16 bits: 255 becomes 0xFFFF and 128 becomes 0x8080.
        spec.rgb.red = static_cast<unsigned short>(used[i].peRed * 0x101);
        spec.rgb.green = static_cast<unsigned short>(used[i].peGreen * 0x101);
        spec.rgb.blue = static_cast<unsigned short>(used[i].peBlue * 0x101);
    }
    *table = handle;
    return Lib().error = noErr;
}

QT_EXPORT void DisposeCTable(CTabHandle table)
{
    // Frees the whole block, because the handle is the start of the block that GetMovieColorTable
    // allocated.
    std::free(table);
}

QT_EXPORT void SetMovieActive(Movie movie, Boolean active)
{
    if (MovieRec* m = FindMovie(movie))
        m->active = active != 0;
}

QT_EXPORT long GetMovieDuration(Movie movie)
{
    MovieRec* m = FindMovie(movie);
    return m ? m->data.durationMs : 0;
}

QT_EXPORT long GetMovieTime(Movie movie)
{
    MovieRec* m = FindMovie(movie);
    if (!m)
        return 0;
    // Brings the time up to the clock, so a playing movie reports its current time and a movie
    // that has reached its end stops.
    Advance(*m);
    return m->time;
}

QT_EXPORT MovieController NewMovieController(Movie movie, const Rect* box, long flags)
{
    MovieRec* m = FindMovie(movie);
    if (!m || !box) {
        Lib().error = paramErr;
        return nullptr;
    }
    auto c = std::make_unique<ControllerRec>();
    c->movie = m;
    // The box is copied; the controller does not keep the caller's Rect.
    c->box = *box;
    c->creationFlags = flags;
    ControllerRec* raw = c.get();
    Lib().controllers[raw] = std::move(c);
    Lib().error = noErr;
    return reinterpret_cast<MovieController>(raw);
}

QT_EXPORT void DisposeMovieController(MovieController controller)
{
    ControllerRec* c = FindController(controller);
    if (!c)
        return;
    KillTimerOf(*c);
    // Stops the movie as well, since it cannot be controlled after this.
    StopSound(*c->movie);
    c->movie->playing = false;
    Lib().controllers.erase(c);
}

QT_EXPORT ComponentResult MCDoAction(MovieController controller, short action, void* parameter)
{
    ControllerRec* c = FindController(controller);
    if (!c)
        return paramErr;
    switch (action) {
    case mcActionPlay:
        // The rate is passed in the pointer argument itself, not pointed to.
        SetPlaying(*c, static_cast<Fixed>(reinterpret_cast<intptr_t>(parameter)));
        // A play call that did not start playing (rate 0, or any rate at or below 0) also stops
        // the timer.
        if (!c->movie->playing)
            KillTimerOf(*c);
        Draw(*c);
        return noErr;
    case mcActionGoToTime: {
        if (!parameter)
            return paramErr;
        // Stops at the old time, moves to the new time, then restarts at the saved rate, so that
        // both the clock and the sound start again from the new time.
        bool wasPlaying = c->movie->playing;
        Fixed rate = c->movie->rate;
        SetPlaying(*c, 0);
        // Clamps the requested time to the movie: for example, -5 becomes 0 and anything past the
        // end becomes durationMs.
        c->movie->time = std::clamp(*static_cast<long*>(parameter), 0L, c->movie->data.durationMs);
        if (wasPlaying)
            SetPlaying(*c, rate);
        Draw(*c);
        return noErr;
    }
    case mcActionSetGrowBoxBounds:
        if (parameter)
            c->growBox = *static_cast<const Rect*>(parameter);
        return noErr;
    case mcActionGetFlags:
        if (!parameter)
            return paramErr;
        *static_cast<long*>(parameter) = c->flags;
        return noErr;
    case mcActionSetFlags:
        // The flags are the pointer argument's value itself.
        c->flags = static_cast<long>(reinterpret_cast<intptr_t>(parameter));
        return noErr;
    default:
        return noErr;
    }
}

QT_EXPORT ComponentResult MCGetControllerBoundsRect(MovieController controller, Rect* bounds)
{
    ControllerRec* c = FindController(controller);
    if (!c || !bounds)
        return paramErr;
    // The bounds cover the box and the bar below it: the top left of the box, the bottom of the
    // bar, and the wider of the two right edges.
    RECT bar = BarRect(*c);
    *bounds = Rect{c->box.top, c->box.left, static_cast<short>(bar.bottom),
                   static_cast<short>(std::max<LONG>(c->box.right, bar.right))};
    return noErr;
}

QT_EXPORT ComponentResult MCGetControllerInfo(MovieController controller, long* flags)
{
    ControllerRec* c = FindController(controller);
    if (!c || !flags)
        return paramErr;
    // Brings the time up to date first, so a movie that has reached its end is not reported as
    // playing.
    Advance(*c->movie);
    *flags = c->movie->playing ? mcInfoIsPlaying : 0;
    return noErr;
}

QT_EXPORT ComponentResult MCIsPlayerEvent(MovieController controller, const EventRecord* event)
{
    ControllerRec* c = FindController(controller);
    // Only messages for the movie's own window are handled; each of them gives 0 when not
    // consumed.
    if (!c || !event || !c->movie->port || event->nativeWindow != c->movie->port->window)
        return 0;
    MovieRec& m = *c->movie;
    HWND window = m.port->window;
    // Mouse positions in client coordinates, sign-extended so that positions left of or above the
    // client area come out negative.
    int x = static_cast<short>(LOWORD(event->lParam));
    int y = static_cast<short>(HIWORD(event->lParam));
    switch (event->nativeMessage) {
    case WM_TIMER:
        if (event->wParam != kTimerId)
            return 0;
        // Time passing: the frame of the new time, and the end of the movie. The window still
        // sees its timer message (it reads the playing state from it).
        Advance(m);
        // Redraws on a new frame, and once more when playing has stopped, so that the button goes
        // back to the triangle.
        if (FrameAt(m, m.time) != c->shownFrame || !m.playing)
            Draw(*c);
        if (!m.playing)
            KillTimerOf(*c);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region, so the message is consumed (1) and the window
        // need not paint the area itself.
        HDC dc = ::BeginPaint(window, &ps);
        Advance(m);
        {
            FramePalette palette(*c, dc);
            DrawFrame(*c, dc);
            DrawBar(*c, dc);
        }
        ::EndPaint(window, &ps);
        return 1;
    }
    case WM_LBUTTONDOWN:
        if (InBar(*c, x, y)) {
            RECT bar = BarRect(*c);
            // The first 16 pixels of the bar are the play button, which toggles between stopped
            // and normal speed.
            if (x < bar.left + 16) {
                Advance(m);
                SetPlaying(*c, m.playing ? 0 : 0x10000);
                if (!m.playing)
                    KillTimerOf(*c);
            } else {
                // The same track ends as DrawBar uses. For example, with a bar from 0 to 200, a
                // click at x=106 gives (106-18)*duration/176, which is half the duration.
                int left = bar.left + 18, right = bar.right - 6;
                long t = right > left ? static_cast<long>(static_cast<std::int64_t>(std::clamp(x, left, right) - left) *
                                                          m.data.durationMs / (right - left))
                                      : 0;
                MCDoAction(controller, mcActionGoToTime, &t);
            }
            Draw(*c);
            return 1;
        }
        // Only a picture wider than its view can be dragged; the mouse is captured so that moves
        // outside the window keep reaching the drag.
        if (m.data.viewWidth > 0 && InMovie(*c, x, y)) {
            c->dragging = true;
            c->dragX = x;
            c->dragPan = m.pan;
            ::SetCapture(window);
            return 1;
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!c->dragging)
            return 0;
        // Dragging right moves the view left. For example, dragPan 100, dragX 50 and x 80 give a
        // pan of 70, kept between 0 and width - viewWidth.
        m.pan = std::clamp(c->dragPan - (x - c->dragX), 0, m.data.width - m.data.viewWidth);
        Draw(*c);
        return 1;
    case WM_LBUTTONUP:
        if (!c->dragging)
            return 0;
        // Ends the drag and releases the capture that was taken in WM_LBUTTONDOWN.
        c->dragging = false;
        ::ReleaseCapture();
        return 1;
    default:
        return 0;
    }
}
