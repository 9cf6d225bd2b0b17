// The presenter's thread: it owns SDL's video and the window, whose pixels it writes itself (the
// window's surface); it sleeps until the host has events for it or the program draws on the
// desktop, feeds the events into the platform's input and shows the rows of the desktop that were
// drawn, handing the host only those rows. The window opens hidden and is mapped once the program
// shows a top-level window of its own: a program that never shows one never puts an empty desktop
// on the host's screen. It shows the part of the desktop that the program's top-level windows
// cover, where that part lies on the host's screen: a program with a window smaller than the
// screen (an editor beside the encyclopedia) leaves the rest of the screen to the others.
#include "SdlLibrary.h"
#include "X11Picture.h"

#include <host/Desktop.h>
#include <host/Display.h>
#include <host/Presenter.h>
#include <host/Sound.h>
#include <host/UiScript.h>

#include <dwmapi.h>
#include <processthreadsapi.h>
#include <winuser.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>

namespace host {

namespace {

constexpr int kFrameMs = 16;
// How often a window without the keyboard looks whether anybody has it, in milliseconds.
constexpr int kKeyboardLookMs = 250;
// How long after the first drawing on a still desktop its frame is shown.
constexpr std::chrono::milliseconds kSettle{4};

struct Presenter {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
    bool running = false;     // the thread runs (guarded by mutex)
    bool started = false;     // the thread finished starting (guarded)
    std::string startError;   // why it could not start (guarded)
    std::atomic<bool> stop{false};
    std::function<void()> closeHandler; // guarded
    // A frame read back for ReadPresenterFrame (guarded).
    bool frameWanted = false;
    bool frameReady = false;
    std::vector<std::uint32_t> frame;
    int frameWidth = 0, frameHeight = 0;
    std::atomic<std::uint64_t> frames{0};
    // Frame times the presenter's loop has passed (guarded), for those that wait for the next
    // frame; flushes asked for and not yet served keep the loop keeping frame time.
    std::uint64_t framePasses = 0;
    std::atomic<int> flushesWaiting{0};
    // A wake-up event is in SDL's queue (at most one at a time).
    std::atomic<bool> wakeQueued{false};
    // Something was drawn on the desktop since the presenter last took it.
    std::atomic<bool> desktopDrawn{false};
    // The program showed a top-level window: the host window is to be mapped (once); and it is.
    std::atomic<bool> showAsked{false};
    std::atomic<bool> mapped{false};
    // Raises of the host window asked for, and those done by the presenter's thread.
    std::atomic<std::uint64_t> raisesAsked{0};
    std::atomic<std::uint64_t> raisesDone{0};
    // Window sizes asked for by ResizePresenterWindow, and those done.
    std::atomic<std::uint64_t> resizesAsked{0};
    std::atomic<std::uint64_t> resizesDone{0};
    std::atomic<int> resizeWidth{0};
    std::atomic<int> resizeHeight{0};
    // The host asked for the window's picture again (resized, uncovered).
    std::atomic<bool> redraw{false};
};

Presenter& ThePresenter()
{
    static Presenter* presenter = new Presenter;
    return *presenter;
}

// SDL's entry points (StartPresenter has loaded them before the thread starts).
const sdl::Api& Sdl()
{
    return *sdl::Load();
}

// Ends the presenter's wait for host events (from any thread): an event of its own in SDL's
// queue, one at a time.
void WakePresenter(Presenter& p)
{
    if (p.wakeQueued.exchange(true))
        return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    if (Sdl().SDL_PushEvent(&e) != 1)
        p.wakeQueued = false;
}

// Called by the GDI, under its lock, when the desktop is first drawn on after a frame.
void DesktopDrawn()
{
    Presenter& p = ThePresenter();
    p.desktopDrawn = true;
    WakePresenter(p);
}

// Rows [top, bottom) of the desktop's pixels as 0x00RRGGBB into `out` (the whole desktop's
// size), whatever the display mode.
void CopyDesktop(const Surface& surface, int top, int bottom, std::vector<std::uint32_t>& out)
{
    const int w = surface.Width(), h = surface.Height();
    out.resize(static_cast<size_t>(w) * h);
    auto rgb = [](COLORREF c) { return std::uint32_t((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    std::uint32_t lookup[256] = {};
    if (surface.Indexed())
        for (DWORD v = 0; v <= surface.ValueMask() && v < 256; ++v)
            lookup[v] = rgb(surface.ValueToColor(v));
    for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = out.data() + static_cast<size_t>(y) * w;
        if (surface.BitsPerPixel() == 32) {
            std::memcpy(row, surface.Row(y), static_cast<size_t>(w) * 4);
            for (int x = 0; x < w; ++x)
                row[x] &= 0x00FFFFFF;
        } else if (surface.Indexed()) {
            for (int x = 0; x < w; ++x)
                row[x] = lookup[surface.Get(x, y) & 0xFF];
        } else {
            for (int x = 0; x < w; ++x)
                row[x] = rgb(surface.GetColor(x, y));
        }
    }
}

// Whether a top-level window of this process is visible on the desktop.
bool ProgramShowsAWindow()
{
    bool shown = false;
    EnumWindows(
        [](HWND hwnd, LPARAM found) {
            DWORD process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(hwnd)) {
                *reinterpret_cast<bool*>(found) = true;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

void UserClosed(Presenter& p)
{
    std::function<void()> handler;
    {
        std::lock_guard lock(p.mutex);
        handler = p.closeHandler;
    }
    if (handler) {
        handler();
        return;
    }
    if (HWND foreground = GetForegroundWindow())
        PostMessageA(foreground, WM_CLOSE, 0, 0);
}

struct Video {
    SDL_Window* window = nullptr;
    bool mapped = false;  // the window is on the host's screen (it opens hidden)
    bool showDone = false;  // SDL was asked to show it
    SDL_Cursor* cursor = nullptr;
    int cursorShape = -1; // the SDL_SystemCursor shown
    bool cursorShown = true;
    // The desktop as the window shows it, 0x00RRGGBB, and a surface over those pixels.
    std::vector<std::uint32_t> shown;
    SDL_Surface* source = nullptr;
    int desktopWidth = 0, desktopHeight = 0;
    // The part of the desktop the window shows (desktop coordinates; empty until first shown),
    // and where the desktop's origin lies on the host's screen.
    RECT part{0, 0, 0, 0};
    POINT origin{0, 0};
    // Where the part lies in the window: all of it, or scaled into a window of another size.
    SDL_Rect area{0, 0, 0, 0};
    // On a host display of 256 colours, the window's picture of the desktop's own values (SDL's
    // window pixels are none there), with the colours its map holds and whether the window had
    // the keyboard when last looked at.
    std::unique_ptr<X11Picture> picture;
    std::vector<std::uint8_t> values;
    std::uint32_t colors[256] = {};
    bool focused = false;

    ~Video()
    {
        picture.reset();  // before the window, and the display connection with it
        if (cursor)
            Sdl().SDL_FreeCursor(cursor);
        if (source)
            Sdl().SDL_FreeSurface(source);
        if (window)
            Sdl().SDL_DestroyWindow(window);
    }
};

// A point of the window in desktop coordinates (the window shows a part of the desktop, perhaps
// scaled).
POINT ToDesktop(const Video& v, int x, int y)
{
    const int width = v.part.right - v.part.left, height = v.part.bottom - v.part.top;
    if (v.area.w <= 0 || v.area.h <= 0 || width <= 0 || height <= 0)
        return POINT{x, y};
    auto map = [](int at, int start, int length, int size) {
        return std::clamp(static_cast<int>((static_cast<long long>(at - start) * size) / length), 0, size - 1);
    };
    return POINT{v.part.left + map(x, v.area.x, v.area.w, width), v.part.top + map(y, v.area.y, v.area.h, height)};
}

// The part of the desktop that the program's visible top-level windows cover (their bounding
// rectangle, on the desktop); empty while none shows.
RECT ProgramPart(int desktopWidth, int desktopHeight)
{
    struct Found {
        RECT bounds{0, 0, 0, 0};
    } found;
    // The desktop's windows (children among them), of this process only.
    EnumChildWindows(
        GetDesktopWindow(),
        [](HWND hwnd, LPARAM data) {
            DWORD process = 0;
            RECT r{};
            if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && GetWindowThreadProcessId(hwnd, &process) &&
                process == GetCurrentProcessId() && IsWindowVisible(hwnd) && !IsIconic(hwnd) &&
                GetWindowRect(hwnd, &r)) {
                RECT& bounds = reinterpret_cast<Found*>(data)->bounds;
                UnionRect(&bounds, &bounds, &r);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    const RECT desktop{0, 0, desktopWidth, desktopHeight};
    RECT part{};
    IntersectRect(&part, &found.bounds, &desktop);
    return part;
}

// Puts the window where the part of the desktop it shows lies on the host's screen, at its size.
void PlaceVideo(Video& v, const RECT& part)
{
    v.part = part;
    Sdl().SDL_SetWindowSize(v.window, int(part.right - part.left), int(part.bottom - part.top));
    Sdl().SDL_SetWindowPosition(v.window, int(v.origin.x + part.left), int(v.origin.y + part.top));
}

// The window follows the program's windows: placed again when the part they cover changed.
// While none shows it keeps its part (on the desktop), or shows the whole desktop if it had
// none. True when it was placed.
bool FollowProgramPart(Video& v, int desktopWidth, int desktopHeight)
{
    const RECT desktop{0, 0, desktopWidth, desktopHeight};
    RECT part = ProgramPart(desktopWidth, desktopHeight);
    if (IsRectEmpty(&part) && !IntersectRect(&part, &v.part, &desktop))
        part = desktop;
    if (EqualRect(&part, &v.part))
        return false;
    PlaceVideo(v, part);
    return true;
}

// A key-down of the host waits for the text the host's input makes of it, which SDL queues right
// behind it: the two go to the platform as one key-down, so that its characters come only when
// the key-down is translated (a key that a menu or a dialog's access key takes types nothing).
struct KeyAwaitingText {
    UINT vk = 0;
};

// The waiting key-down goes on without text (the key made none, or the text went elsewhere).
void SendAwaitingKey(KeyAwaitingText& key)
{
    if (key.vk)
        HostKeyDown(key.vk, "");
    key.vk = 0;
}

void Handle(Presenter& p, const Video& v, KeyAwaitingText& key, const SDL_Event& e)
{
    // The display's own events (on a 256-colour screen) say nothing of the key's text.
    if (e.type != SDL_TEXTINPUT && e.type != SDL_SYSWMEVENT)
        SendAwaitingKey(key);
    switch (e.type) {
    case SDL_QUIT: UserClosed(p); break;
    case SDL_WINDOWEVENT:
        // A window the user resized shows the whole desktop scaled into it: nothing is cut off,
        // and the pointer's positions are taken back into desktop coordinates.
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            UserClosed(p);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
            p.redraw = true;
        break;
    case SDL_SYSWMEVENT:
        // Uncovered (another program's window gone), the picture shows its background until it is
        // put again: X keeps no pixels of a covered window unless the server offers backing store.
        if (v.picture && e.syswm.msg && v.picture->IsExposure(*e.syswm.msg))
            p.redraw = true;
        break;
    case SDL_MOUSEMOTION: {
        POINT at = ToDesktop(v, e.motion.x, e.motion.y);
        MouseMove(at.x, at.y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // A click on a window without the keyboard brings it forward with the keyboard, as a
        // window manager would: on a bare X server, after another program's window has gone, the
        // keyboard is nobody's until then.
        if (e.type == SDL_MOUSEBUTTONDOWN && Sdl().SDL_GetKeyboardFocus() != v.window) {
            Sdl().SDL_RaiseWindow(v.window);
            Sdl().SDL_SetWindowInputFocus(v.window);
        }
        if (auto button = MouseButtonFromSdl(e.button.button)) {
            POINT at = ToDesktop(v, e.button.x, e.button.y);
            MouseMove(at.x, at.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                MouseDown(*button);
            else
                MouseUp(*button);
        }
        break;
    case SDL_MOUSEWHEEL: {
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (steps)
            MouseWheel(WheelDeltaFromSdl(steps));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The characters come from the host's text input (whatever the keyboard's layout), the
        // keys themselves as virtual keys.
        if (UINT vk = VirtualKeyFromSdl(e.key.keysym.sym)) {
            if (e.type == SDL_KEYDOWN)
                key.vk = vk; // a held key repeats as another key-down
            else
                KeyUp(vk);
        }
        break;
    case SDL_TEXTINPUT: {
        const bool typed = TextFromHostInput(GetAsyncKeyState(VK_CONTROL) < 0, GetAsyncKeyState(VK_MENU) < 0);
        if (key.vk) {
            HostKeyDown(key.vk, typed ? e.text.text : "");
            key.vk = 0;
        } else if (typed) {
            HostText(e.text.text);  // text of no key the platform knows (a key of another layout)
        }
        break;
    }
    default: break;
    }
}

// The window's pixels in the host display's own form: SDL's window surface, or on a display of
// 256 colours (whose 8-bit visual SDL cannot draw on) an X picture of the desktop's own values.
// The program then takes the display mode of the host's depth and the colour-depth setting,
// before it looks at the display.
bool OpenPicture(Video& v, std::string& error)
{
    int hostBits = 0;
    if (SDL_Surface* surface = Sdl().SDL_GetWindowSurface(v.window)) {
        hostBits = surface->format->BitsPerPixel;
    } else {
        error = Sdl().SDL_GetError();
        std::string why;
        v.picture = X11Picture::Open(v.window, why);
        if (!v.picture) {
            error += "; " + why;
            return false;
        }
        error.clear();
        hostBits = v.picture->Depth();
        // The picture's window is not SDL's: its exposures come as the display's own events.
        Sdl().SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    std::string problem;
    if (auto mode = DisplayModeForHost(hostBits, std::getenv("VL_COLOUR_DEPTH"), &problem);
        mode && *mode != GetDisplayMode())
        SetDisplayMode(*mode);
    if (!problem.empty())
        std::fprintf(stderr, "%s\n", problem.c_str());
    return true;
}

bool OpenVideo(Video& v, const std::string& title, std::string& error)
{
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = Sdl().SDL_GetError();
        return false;
    }
    // Without a display SDL falls back to a video driver that shows nothing: a window there
    // would leave the program running where nobody can see it. Only a driver asked for by name
    // (tests ask for "dummy") is taken as it is.
    const char* driver = Sdl().SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!strcasecmp(driver, "offscreen") || !strcasecmp(driver, "dummy")) && !(asked && *asked)) {
        error = std::string("no display: SDL found only its \"") + driver + "\" video driver, which shows nothing";
        return false;  // Run quits the video subsystem
    }
    SIZE size = GetDisplaySize();
    // A host screen smaller than the desktop would cut the window off: the desktop takes the
    // screen's size, before the program looks at it, so that the program lays itself out for
    // that screen as on a system set to it.
    SDL_DisplayMode screen{};
    if (Sdl().SDL_GetDesktopDisplayMode(0, &screen) == 0 && screen.w > 0 && screen.h > 0 &&
        (screen.w < size.cx || screen.h < size.cy)) {
        SetDesktopSize(std::min<int>(screen.w, size.cx), std::min<int>(screen.h, size.cy));
        size = GetDisplaySize();
    }
    // The desktop lies in the middle of a larger host screen.
    if (screen.w > 0 && screen.h > 0)
        v.origin = POINT{std::max(0, (screen.w - int(size.cx)) / 2), std::max(0, (screen.h - int(size.cy)) / 2)};
    v.window = Sdl().SDL_CreateWindow(title.c_str(), int(v.origin.x), int(v.origin.y), int(size.cx), int(size.cy),
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (v.window) {
        // The window's own pixels, written straight from the desktop: the window shows a 2D
        // picture made in memory, which X11 takes as it is (shared memory), and only the rows
        // that changed go to the host. SDL's texture-backed window pixels would load the host's
        // OpenGL stack (without a GPU a whole compiler: a second of start-up and 100 MB) for
        // nothing, and then hand over the whole window for each change.
        Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!OpenPicture(v, error))
            return false;
    }
    if (!v.window) {
        error = Sdl().SDL_GetError();
        return false;
    }
    Sdl().SDL_StartTextInput();  // typed characters come as text events, in the host's layout
    return true;
}

// Where the desktop lies in a window of `windowWidth` x `windowHeight`: all of it at the same
// size, else scaled to fit whole, centred.
SDL_Rect DesktopArea(int w, int h, int windowWidth, int windowHeight)
{
    if (windowWidth == w && windowHeight == h)
        return SDL_Rect{0, 0, w, h};
    const double scale = std::min(double(windowWidth) / w, double(windowHeight) / h);
    const int areaWidth = std::max(1, int(w * scale)), areaHeight = std::max(1, int(h * scale));
    return SDL_Rect{(windowWidth - areaWidth) / 2, (windowHeight - areaHeight) / 2, areaWidth, areaHeight};
}

// Makes the display show the window's colours while it has the keyboard (on a display of 256
// colours the window in front realises its palette in the foreground: its map is installed).
void FollowColours(Video& v)
{
    if (!v.picture)
        return;
    const bool focused = Sdl().SDL_GetKeyboardFocus() == v.window;
    if (focused && !v.focused)
        v.picture->InstallColors();
    v.focused = focused;
}

// Present on a host display of 256 colours: the desktop's values go to the window as they are,
// the system palette of the moment into its colour map.
void PresentPicture(Video& v, bool force)
{
    Presenter& p = ThePresenter();
    int w = 0, h = 0, top = 0, bottom = 0;
    bool drawn = TakeDesktopChanges(force, [&](const Surface& desktop, int first, int end) {
        w = desktop.Width();
        h = desktop.Height();
        const bool sameSize = v.desktopWidth == w && v.desktopHeight == h;
        top = sameSize && !force ? first : 0;
        bottom = sameSize && !force ? end : h;
        v.values.resize(static_cast<size_t>(w) * h);
        std::uint32_t colors[256] = {};
        for (DWORD value = 0; value < 256; ++value) {
            COLORREF c = desktop.Indexed() && value <= desktop.ValueMask() ? desktop.ValueToColor(value) : 0;
            colors[value] = std::uint32_t((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
        for (int y = top; y < bottom; ++y) {
            std::uint8_t* row = v.values.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x)
                row[x] = static_cast<std::uint8_t>(desktop.Get(x, y));
        }
        if (std::memcmp(colors, v.colors, sizeof colors) != 0) {
            std::memcpy(v.colors, colors, sizeof colors);
            v.picture->SetColors(colors);
        }
        CopyDesktop(desktop, top, bottom, v.shown);  // what ReadPresenterFrame hands out
    });
    if (!drawn || w <= 0 || h <= 0)
        return;
    if (v.desktopWidth != w || v.desktopHeight != h) {
        v.desktopWidth = w;
        v.desktopHeight = h;
        top = 0;
        bottom = h;
    }
    // The window follows the program's windows (and a screen size the program changed), as in
    // true colour: placed anew, it shows its whole part.
    if (FollowProgramPart(v, w, h)) {
        top = 0;
        bottom = h;
    }
    const SDL_Rect part{int(v.part.left), int(v.part.top), int(v.part.right - v.part.left),
                        int(v.part.bottom - v.part.top)};
    int windowWidth = 0, windowHeight = 0;
    Sdl().SDL_GetWindowSize(v.window, &windowWidth, &windowHeight);
    v.area = DesktopArea(part.w, part.h, windowWidth, windowHeight);
    v.picture->Put(v.values.data(), w, h, part, top, bottom, v.area, windowWidth, windowHeight);
    ++p.frames;
}

// Shows the rows of the desktop drawn since the last frame (all of them when `force`): at the
// desktop's size straight into the window's pixels, handing the host those rows only; in a
// window of another size the whole desktop scaled to fit, centred, black round it.
void Present(Video& v, bool force)
{
    Presenter& p = ThePresenter();
    p.desktopDrawn = false;
    if (v.picture) {
        PresentPicture(v, force);
        return;
    }
    int w = 0, h = 0, top = 0, bottom = 0;
    bool drawn = TakeDesktopChanges(force, [&](const Surface& desktop, int first, int end) {
        w = desktop.Width();
        h = desktop.Height();
        bool sameSize = v.source && v.desktopWidth == w && v.desktopHeight == h;
        top = sameSize && !force ? first : 0;
        bottom = sameSize && !force ? end : h;
        CopyDesktop(desktop, top, bottom, v.shown);
    });
    if (!drawn || w <= 0 || h <= 0)
        return;
    if (!v.source || v.desktopWidth != w || v.desktopHeight != h || v.source->pixels != v.shown.data()) {
        if (v.source)
            Sdl().SDL_FreeSurface(v.source);
        v.source = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(v.shown.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
        v.desktopWidth = w;
        v.desktopHeight = h;
        if (!v.source)
            return;
        top = 0;
        bottom = h;
    }
    // The window follows the program's windows (and a screen size the program changed): placed
    // anew, it shows its whole part.
    if (FollowProgramPart(v, w, h)) {
        top = 0;
        bottom = h;
    }
    SDL_Surface* window = Sdl().SDL_GetWindowSurface(v.window);
    if (!window)
        return;
    const int partWidth = int(v.part.right - v.part.left), partHeight = int(v.part.bottom - v.part.top);
    if (window->w == partWidth && window->h == partHeight) {
        v.area = SDL_Rect{0, 0, partWidth, partHeight};
        const int from = std::max(top, int(v.part.top)), to = std::min(bottom, int(v.part.bottom));
        if (to > from) {
            SDL_Rect rows{int(v.part.left), from, partWidth, to - from};
            SDL_Rect at{0, from - int(v.part.top), partWidth, to - from};
            Sdl().SDL_UpperBlit(v.source, &rows, window, &at);
            Sdl().SDL_UpdateWindowSurfaceRects(v.window, &at, 1);
        }
    } else {
        // Whatever size the window has, it shows its part of the desktop whole.
        v.area = DesktopArea(partWidth, partHeight, window->w, window->h);
        Sdl().SDL_FillRect(window, nullptr, Sdl().SDL_MapRGB(window->format, 0, 0, 0));
        SDL_Rect from{int(v.part.left), int(v.part.top), partWidth, partHeight};
        SDL_Rect to = v.area;
        Sdl().SDL_UpperBlitScaled(v.source, &from, window, &to);
        Sdl().SDL_UpdateWindowSurface(v.window);
    }
    ++p.frames;
}

// Takes whether the window is on the host's screen from SDL.
void NoteMapped(Video& v)
{
    v.mapped = (Sdl().SDL_GetWindowFlags(v.window) & SDL_WINDOW_SHOWN) != 0;
    ThePresenter().mapped = v.mapped;
}

// Puts the window on the host's screen in front, with the keyboard: without a window manager
// raising gives no keyboard, so it is asked for.
void RaiseVideo(Video& v)
{
    if (!v.showDone) {
        v.showDone = true;
        // Where the program's windows are, at once, rather than over the whole desktop first.
        if (v.desktopWidth > 0 && v.desktopHeight > 0)
            FollowProgramPart(v, v.desktopWidth, v.desktopHeight);
        Sdl().SDL_ShowWindow(v.window);
        NoteMapped(v);
        ThePresenter().redraw = true;  // the host kept nothing of what was drawn while hidden
    }
    Sdl().SDL_RestoreWindow(v.window);
    Sdl().SDL_RaiseWindow(v.window);
    Sdl().SDL_SetWindowInputFocus(v.window);
}

// Takes the keyboard back for the program's active window when nobody has it: on a bare X
// server the keyboard goes nowhere once another program's window that held it has gone (a
// window manager would give it to the window in front).
void FollowKeyboard(Video& v)
{
    if (!v.showDone || !v.mapped || Sdl().SDL_GetKeyboardFocus() == v.window)
        return;
    HWND front = GetForegroundWindow();
    if (!front || !IsWindowVisible(front) || !X11KeyboardIsNobodys(v.window))
        return;
    Sdl().SDL_SetWindowInputFocus(v.window);
}

// Shows the platform's cursor with the host's.
void FollowCursor(Video& v)
{
    HCURSOR current = CurrentCursor();
    bool shown = current && CursorShowCount() >= 0;
    if (shown != v.cursorShown) {
        Sdl().SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        v.cursorShown = shown;
    }
    int shape = SdlSystemCursorFromId(SystemCursorId(current));
    if (shown && shape != v.cursorShape) {
        if (SDL_Cursor* cursor = Sdl().SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(shape))) {
            Sdl().SDL_SetCursor(cursor);
            if (v.cursor)
                Sdl().SDL_FreeCursor(v.cursor);
            v.cursor = cursor;
        }
        v.cursorShape = shape;
    }
}

// Reads back what the window shows, for a waiting ReadPresenterFrame.
void ServeFrameRequest(Presenter& p, Video& v)
{
    {
        std::lock_guard lock(p.mutex);
        if (!p.frameWanted)
            return;
    }
    SDL_Surface* window = v.picture ? nullptr : Sdl().SDL_GetWindowSurface(v.window);
    int w = window ? window->w : 0, h = window ? window->h : 0;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0));
    bool ok = w > 0 && h > 0 &&
              Sdl().SDL_ConvertPixels(w, h, window->format->format, window->pixels, window->pitch,
                                      SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    if (v.picture) {
        // The X picture keeps no pixels to read back: its part of the desktop as it was last put,
        // in colour, at the desktop's size.
        RECT part{};
        const RECT desktop{0, 0, v.desktopWidth, v.desktopHeight};
        ok = v.shown.size() == static_cast<size_t>(v.desktopWidth) * v.desktopHeight &&
             IntersectRect(&part, &v.part, &desktop);
        w = ok ? int(part.right - part.left) : 0;
        h = ok ? int(part.bottom - part.top) : 0;
        pixels.assign(static_cast<size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = v.shown.data() + static_cast<size_t>(part.top + y) * v.desktopWidth + part.left;
            std::copy(row, row + w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * w);
        }
    }
    for (std::uint32_t& px : pixels)
        px &= 0x00FFFFFF;
    std::lock_guard lock(p.mutex);
    p.frame = ok ? std::move(pixels) : std::vector<std::uint32_t>{};
    p.frameWidth = ok ? w : 0;
    p.frameHeight = ok ? h : 0;
    p.frameWanted = false;
    p.frameReady = true;
    p.changed.notify_all();
}

void Run(Presenter& p, std::string title)
{
    {
        Video video;
        std::string error;
        bool ok = OpenVideo(video, title, error);
        {
            std::lock_guard lock(p.mutex);
            p.started = true;
            p.startError = error;
            p.running = ok;
            p.changed.notify_all();
        }
        if (ok) {
            NoteMapped(video);
            if (!SoundSwitchedOff())
                SetSoundOutput(SoundOutput::Device);
            p.wakeQueued = false;  // SDL's queue starts empty (a wake of an earlier run is gone)
            SetDesktopChangeListener(DesktopDrawn);
            Present(video, true);
            using Clock = std::chrono::steady_clock;
            const auto frame = std::chrono::milliseconds(kFrameMs);
            // A frame is shown at most once a frame time, and a little after the first drawing
            // on an idle desktop, so that a window's paint shows whole rather than half done.
            Clock::time_point nextFrame = Clock::now() + frame;
            bool drawPending = false;      // something drawn waits to be shown, seen at drawSeen
            Clock::time_point drawSeen = nextFrame;
            while (!p.stop) {
                Clock::time_point now = Clock::now();
                bool frameWanted;
                {
                    std::lock_guard lock(p.mutex);
                    frameWanted = p.frameWanted;
                }
                // When what was drawn is to be shown: at the next frame, and not before it settled
                // unless a flush waits for it.
                auto showAt = [&] {
                    if ((p.desktopDrawn || p.redraw) && !drawPending) {
                        drawPending = true;
                        drawSeen = now;
                    }
                    if (!drawPending || p.flushesWaiting > 0)
                        return nextFrame;
                    return std::max(nextFrame, drawSeen + kSettle);
                };
                Clock::time_point due = showAt();
                // Asleep until the host has events for the window, or until the next frame
                // when something waits to be shown.
                int timeout = -1;
                if (frameWanted || p.raisesDone < p.raisesAsked || p.resizesDone < p.resizesAsked ||
                    (p.showAsked && !video.showDone))
                    timeout = 0;
                else if (drawPending || p.flushesWaiting > 0)
                    timeout = int(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
                // Without the keyboard the window looks again now and then whether anybody has it
                // (no event tells it when another program's window has gone).
                if (video.showDone && Sdl().SDL_GetKeyboardFocus() != video.window &&
                    (timeout < 0 || timeout > kKeyboardLookMs))
                    timeout = kKeyboardLookMs;
                SDL_Event e;
                if (Sdl().SDL_WaitEventTimeout(&e, timeout)) {
                    KeyAwaitingText key;
                    do {
                        if (e.type == SDL_USEREVENT)
                            p.wakeQueued = false;  // our wake-up: the loop looks at its state again
                        else
                            Handle(p, video, key, e);
                    } while (Sdl().SDL_PollEvent(&e));
                    SendAwaitingKey(key);
                }
                // SDL's window belongs to this thread: it is mapped and raised here. A raise
                // asked for while no window of the program shows waits for the first one (which
                // raises the window anyway).
                if (p.showAsked && !video.showDone)
                    RaiseVideo(video);
                if (p.raisesDone < p.raisesAsked) {
                    p.raisesDone = p.raisesAsked.load();
                    if (video.showDone)
                        RaiseVideo(video);
                }
                if (p.resizesDone < p.resizesAsked) {
                    p.resizesDone = p.resizesAsked.load();
                    Sdl().SDL_SetWindowSize(video.window, p.resizeWidth.load(), p.resizeHeight.load());
                }
                FollowCursor(video);
                FollowColours(video);
                FollowKeyboard(video);
                now = Clock::now();
                {
                    std::lock_guard lock(p.mutex);
                    frameWanted = p.frameWanted;
                }
                due = showAt();
                if (frameWanted || (drawPending && now >= due)) {
                    Present(video, p.redraw.exchange(false));
                    drawPending = false;
                }
                if (now >= nextFrame) {
                    nextFrame = now + frame;
                    std::lock_guard lock(p.mutex);
                    ++p.framePasses;
                    p.changed.notify_all();
                }
                ServeFrameRequest(p, video);
            }
            SetDesktopChangeListener(nullptr);
            SetSoundOutput(SoundOutput::RecordOnly);
        }
    } // the window closes before the video subsystem goes
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (Sdl().SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        Sdl().SDL_Quit(); // nothing else of SDL is in use (the audio device is not open): release it all
    std::lock_guard lock(p.mutex);
    p.mapped = false;
    p.showAsked = false;  // a presenter started later waits for a window again
    p.running = false;
    p.changed.notify_all();
}

} // namespace

bool PresenterRequested()
{
    const char* mode = std::getenv("VL_PRESENTER");
    return mode && !strcasecmp(mode, "sdl");
}

std::optional<DisplayMode> DisplayModeForHost(int hostBits, const char* setting, std::string* problem)
{
    if (hostBits > 0 && hostBits <= 8)
        return DisplayMode::Palette256;
    if (!setting || !*setting)
        return std::nullopt;
    const std::string depth = setting;
    if (depth == "8")
        return DisplayMode::Palette256;
    if (depth == "24" || depth == "32")
        return DisplayMode::TrueColor;
    if (problem)
        *problem = "VL_COLOUR_DEPTH=" + depth + " is no colour depth the program knows (8 for 256 colours, 24 or 32 "
                   "for true colour): the display's own is taken.";
    return std::nullopt;
}

bool StartPresenter(const std::string& title, std::string* error)
{
    Presenter& p = ThePresenter();
    // A window the program showed before the presenter started is shown by it at once (one shown
    // from now on asks for itself). Looked at before the presenter's lock: the window system
    // takes its own.
    if (ProgramShowsAWindow())
        p.showAsked = true;
    std::unique_lock lock(p.mutex);
    if (p.running)
        return true;
    // SDL is loaded now, the first time a window is asked for.
    std::string loadError;
    if (!sdl::Load(&loadError)) {
        if (error)
            *error = loadError;
        return false;
    }
    if (p.thread.joinable()) {
        lock.unlock();
        p.thread.join();
        lock.lock();
    }
    p.stop = false;
    p.started = false;
    // The keys' characters come from the platform's own translation, never from the host's input
    // method: X11's, which SDL opens with the window, need not read the locale's table of compose
    // sequences (thousands of lines, some 20 ms of CPU as the window opens). Set before the
    // presenter's thread starts, while no other thread reads the environment.
    if (!std::getenv("XCOMPOSEFILE"))
        setenv("XCOMPOSEFILE", "/dev/null", 0);
    p.thread = std::thread(Run, std::ref(p), title);
    p.changed.wait(lock, [&] { return p.started; });
    if (!p.running) {
        if (error)
            *error = p.startError;
        lock.unlock();
        p.thread.join();
        return false;
    }
    // A reader sits in front of the window: modal boxes and dialogs wait for the reader instead
    // of for a test script.
    SetInteractive(true);
    return true;
}

bool StartPresenterIfRequested(const std::string& title, std::string* error)
{
    return PresenterRequested() && StartPresenter(title, error);
}

std::string PresenterStartFailure(const std::string& program, const std::string& error)
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    std::string text = program + ": ";
    const bool display = set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
    if (!display)
        text += "no display is available, so the program cannot open its window";
    else
        text += "the display refused the program's window";
    text += error.empty() ? std::string(".\n") : " (" + error + ").\n";
    if (!display)
        text += "  To see the program, run it in a graphical desktop session (DISPLAY or WAYLAND_DISPLAY set).\n"
                "  Without one it can run on a virtual display (seen through screenshots or a VNC server):\n"
                "  scripts/install-deps interactive, then xvfb-run -a -s \"-screen 0 1024x768x24\" ./run\n";
    else
        text += "  The display was found, but it could not show the window as said above. The program shows\n"
                "  itself on a display of 256 colours (8 bits, with a colour map) or of true colour; on a\n"
                "  virtual display: xvfb-run -a -s \"-screen 0 1024x768x24\" ./run (or 800x600x8).\n";
    text += "  To run it headless, without a window, set VL_PRESENTER=none (scripted use only: nobody can\n"
            "  answer its dialogs then).\n";
    return text;
}

void StopPresenter()
{
    Presenter& p = ThePresenter();
    p.stop = true;
    {
        std::lock_guard lock(p.mutex);
        if (p.running)
            WakePresenter(p);
    }
    if (p.thread.joinable() && p.thread.get_id() != std::this_thread::get_id()) {
        p.thread.join();
        SetInteractive(false);
    }
}

void ShowPresenterWindow()
{
    Presenter& p = ThePresenter();
    if (p.showAsked.exchange(true))
        return;  // asked for already: every later window of the program finds it shown
    // A presenter that is starting maps it as its loop begins.
    std::lock_guard lock(p.mutex);
    if (p.running)
        WakePresenter(p);
}

bool PresenterWindowMapped()
{
    return ThePresenter().mapped;
}

void RaisePresenterWindow()
{
    Presenter& p = ThePresenter();
    std::lock_guard lock(p.mutex);
    if (p.running) {
        ++p.raisesAsked;
        WakePresenter(p);
    }
}

std::uint64_t PresenterRaiseCount()
{
    return ThePresenter().raisesDone;
}

void ResizePresenterWindow(int width, int height)
{
    Presenter& p = ThePresenter();
    std::lock_guard lock(p.mutex);
    if (!p.running || width <= 0 || height <= 0)
        return;
    p.resizeWidth = width;
    p.resizeHeight = height;
    ++p.resizesAsked;
    WakePresenter(p);
}

bool PresenterActive()
{
    Presenter& p = ThePresenter();
    std::lock_guard lock(p.mutex);
    return p.running;
}

void SetPresenterCloseHandler(std::function<void()> handler)
{
    Presenter& p = ThePresenter();
    std::lock_guard lock(p.mutex);
    p.closeHandler = std::move(handler);
}

bool ReadPresenterFrame(std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    Presenter& p = ThePresenter();
    std::unique_lock lock(p.mutex);
    if (!p.running)
        return false;
    p.frameWanted = true;
    p.frameReady = false;
    WakePresenter(p);
    p.changed.wait(lock, [&] { return p.frameReady || !p.running; });
    if (!p.frameReady || p.frame.empty())
        return false;
    pixels = std::move(p.frame);
    width = p.frameWidth;
    height = p.frameHeight;
    return true;
}

std::uint64_t PresenterFrameCount()
{
    return ThePresenter().frames;
}

bool WaitForPresenterFrame()
{
    Presenter& p = ThePresenter();
    std::unique_lock lock(p.mutex);
    if (!p.running)
        return false;
    // The next frame time shows what has been drawn until now.
    const std::uint64_t target = p.framePasses + 1;
    ++p.flushesWaiting;
    WakePresenter(p);
    bool shown = p.changed.wait_for(lock, std::chrono::milliseconds(10 * kFrameMs),
                                    [&] { return p.framePasses >= target || !p.running; }) &&
                 p.running;
    --p.flushesWaiting;
    return shown;
}

void PresenterCursorChanged()
{
    Presenter& p = ThePresenter();
    std::lock_guard lock(p.mutex);
    if (p.running)
        WakePresenter(p);
}

} // namespace host

HRESULT WINAPI DwmFlush()
{
    return host::WaitForPresenterFrame() ? S_OK : DWM_E_COMPOSITIONDISABLED;
}
