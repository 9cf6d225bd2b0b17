// The presenter's picture on an X display of 256 colours (see X11Picture.h).
#include "X11Picture.h"

#include "SdlLibrary.h"

#include <host/RuntimeLibrary.h>

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace host {

namespace {

// The entry points of X11 the picture calls, each named as Xlib names it.
#define VL_X11_FUNCTIONS(X)                                                                                   \
    X(XMatchVisualInfo) X(XCreateColormap) X(XFreeColormap) X(XStoreColors) X(XInstallColormap)               \
    X(XCreateWindow) X(XDestroyWindow) X(XMapWindow) X(XResizeWindow) X(XSetWMColormapWindows)                \
    X(XCreateImage) X(XPutImage) X(XCreateGC) X(XFreeGC) X(XFlush) X(XGetInputFocus)

struct XApi {
#define VL_X11_MEMBER(name) decltype(&::name) name = nullptr;
    VL_X11_FUNCTIONS(VL_X11_MEMBER)
#undef VL_X11_MEMBER
};

struct XLoader {
    RuntimeLibrary library{"X11"};
    XApi api;
};

const XApi* LoadX11(std::string& error)
{
    static auto* loader = new XLoader;  // stays loaded with SDL, which has it mapped too
    const bool ok = loader->library.Load(
        [](LibraryBinding& b) {
            void* library = b.Open("libX11.so.6", "X11");
#define VL_X11_BIND(name) b.Bind(library, #name, loader->api.name);
            VL_X11_FUNCTIONS(VL_X11_BIND)
#undef VL_X11_BIND
        },
        &error);
    return ok ? &loader->api : nullptr;
}

}  // namespace

struct X11Picture::State {
    const XApi* xlib = nullptr;
    Display* display = nullptr;
    Window parent = 0;  // SDL's window
    Window window = 0;  // ours inside it, of the colour-map visual
    int width = 0, height = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    GC gc = nullptr;
    std::uint32_t colors[256] = {};
    bool colorsSet = false;
    std::vector<std::uint8_t> scaled;  // the desktop scaled to the window's size

    // Puts `rows` rows of `columns` bytes from (`x`, `y`) of a picture of `w` x `h` bytes (rows of
    // `stride` bytes) at the window's (`toX`, `toY`).
    void PutBytes(std::uint8_t* bytes, int stride, int w, int h, int x, int y, int toX, int toY, int columns, int rows)
    {
        XImage* image = xlib->XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, reinterpret_cast<char*>(bytes),
                                           unsigned(w), unsigned(h), 8, stride);
        if (!image)
            return;
        xlib->XPutImage(display, window, gc, image, x, y, toX, toY, unsigned(columns), unsigned(rows));
        image->data = nullptr;  // the bytes are the caller's
        XDestroyImage(image);
    }
};

std::unique_ptr<X11Picture> X11Picture::Open(SDL_Window* window, std::string& error)
{
    const sdl::Api* sdl = sdl::Load(&error);
    if (!sdl)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl->SDL_GetWindowWMInfo || !sdl->SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        error = "the display is not an X display";
        return nullptr;
    }
    const XApi* x = LoadX11(error);
    if (!x)
        return nullptr;
    auto state = std::make_unique<State>();
    state->xlib = x;
    state->display = info.info.x11.display;
    state->parent = info.info.x11.window;
    // SDL makes its windows of a visual of fixed colours (it takes no colour-map visual): the
    // picture is a window of the display's colour-map visual inside SDL's, covering it. Input
    // on it goes on to SDL's window. It asks the server to keep its pixels while covered (backing
    // store); where the server keeps none, the presenter puts it again when it is uncovered.
    Display* d = state->display;
    const int screen = DefaultScreen(d);
    XVisualInfo visual{};
    if (!x->XMatchVisualInfo(d, screen, 8, PseudoColor, &visual)) {
        error = "the X display has no visual of 256 colours with a colour map (PseudoColor, 8 bits), the only "
                "kind of 8-bit display the program can show itself on";
        return nullptr;
    }
    state->visual = visual.visual;
    state->depth = 8;
    int w = 0, h = 0;
    sdl->SDL_GetWindowSize(window, &w, &h);
    state->width = std::max(w, 1);
    state->height = std::max(h, 1);
    state->colormap = x->XCreateColormap(d, RootWindow(d, screen), state->visual, AllocAll);
    XSetWindowAttributes attributes{};
    attributes.colormap = state->colormap;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.backing_store = Always;
    attributes.event_mask = ExposureMask;  // input still goes on to SDL's window
    if (state->colormap)
        state->window = x->XCreateWindow(d, state->parent, 0, 0, unsigned(state->width), unsigned(state->height), 0, 8,
                                         InputOutput, state->visual,
                                         CWColormap | CWBackPixel | CWBorderPixel | CWBackingStore | CWEventMask, &attributes);
    if (state->window)
        state->gc = x->XCreateGC(d, state->window, 0, nullptr);
    if (!state->gc) {
        if (state->window)
            x->XDestroyWindow(d, state->window);
        if (state->colormap)
            x->XFreeColormap(d, state->colormap);
        error = "the X display gave the program no window of 256 colours";
        return nullptr;
    }
    // A window manager installs the colour map of the window with the keyboard when asked to.
    Window maps[2] = {state->window, state->parent};
    x->XSetWMColormapWindows(d, state->parent, maps, 2);
    x->XMapWindow(d, state->window);
    x->XFlush(d);
    return std::unique_ptr<X11Picture>(new X11Picture(std::move(state)));
}

X11Picture::X11Picture(std::unique_ptr<State> state) : m_state(std::move(state)) {}

X11Picture::~X11Picture()
{
    State& s = *m_state;
    s.xlib->XFreeGC(s.display, s.gc);
    s.xlib->XDestroyWindow(s.display, s.window);
    s.xlib->XFreeColormap(s.display, s.colormap);
    s.xlib->XFlush(s.display);
}

bool X11Picture::IsExposure(const SDL_SysWMmsg& msg) const
{
    return msg.subsystem == SDL_SYSWM_X11 && msg.msg.x11.event.type == Expose &&
           msg.msg.x11.event.xexpose.window == m_state->window;
}

int X11Picture::Depth() const
{
    return m_state->depth;
}

void X11Picture::SetColors(const std::uint32_t colors[256])
{
    State& s = *m_state;
    XColor changed[256];
    int count = 0;
    for (int i = 0; i < 256; ++i) {
        if (s.colorsSet && s.colors[i] == colors[i])
            continue;
        s.colors[i] = colors[i];
        XColor& c = changed[count++];
        c.pixel = static_cast<unsigned long>(i);
        c.red = static_cast<unsigned short>(((colors[i] >> 16) & 0xFF) * 257);
        c.green = static_cast<unsigned short>(((colors[i] >> 8) & 0xFF) * 257);
        c.blue = static_cast<unsigned short>((colors[i] & 0xFF) * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        c.pad = 0;
    }
    s.colorsSet = true;
    if (count > 0)
        s.xlib->XStoreColors(s.display, s.colormap, changed, count);
}

void X11Picture::InstallColors()
{
    State& s = *m_state;
    // A window manager installs the map of the window with the keyboard; without one the
    // program's window asks for it itself, as the display's only program in front.
    s.xlib->XInstallColormap(s.display, s.colormap);
    s.xlib->XFlush(s.display);
}

void X11Picture::Put(const std::uint8_t* values, int width, int height, const SDL_Rect& part, int top, int bottom,
                     const SDL_Rect& area, int windowWidth, int windowHeight)
{
    State& s = *m_state;
    if (width <= 0 || height <= 0 || part.w <= 0 || part.h <= 0 || part.x < 0 || part.y < 0 ||
        part.x + part.w > width || part.y + part.h > height)
        return;
    if (windowWidth > 0 && windowHeight > 0 && (windowWidth != s.width || windowHeight != s.height)) {
        s.width = windowWidth;
        s.height = windowHeight;
        s.xlib->XResizeWindow(s.display, s.window, unsigned(windowWidth), unsigned(windowHeight));
    }
    if (windowWidth == part.w && windowHeight == part.h) {
        const int from = std::max(top, part.y), to = std::min(bottom, part.y + part.h);
        if (to > from)
            s.PutBytes(const_cast<std::uint8_t*>(values), width, width, height, part.x, from, 0, from - part.y, part.w,
                       to - from);
    } else if (windowWidth > 0 && windowHeight > 0 && area.w > 0 && area.h > 0) {
        s.scaled.assign(static_cast<size_t>(windowWidth) * windowHeight, 0);
        for (int y = 0; y < area.h && area.y + y < windowHeight; ++y) {
            const int from = part.y + std::min(part.h - 1, static_cast<int>(static_cast<long long>(y) * part.h / area.h));
            std::uint8_t* row = s.scaled.data() + static_cast<size_t>(area.y + y) * windowWidth;
            const std::uint8_t* source = values + static_cast<size_t>(from) * width + part.x;
            for (int x = 0; x < area.w && area.x + x < windowWidth; ++x)
                row[area.x + x] = source[std::min(part.w - 1, static_cast<int>(static_cast<long long>(x) * part.w / area.w))];
        }
        s.PutBytes(s.scaled.data(), windowWidth, windowWidth, windowHeight, 0, 0, 0, 0, windowWidth, windowHeight);
    }
    s.xlib->XFlush(s.display);
}

bool X11KeyboardIsNobodys(SDL_Window* window)
{
    std::string error;
    const sdl::Api* sdl = sdl::Load(&error);
    if (!sdl || !sdl->SDL_GetWindowWMInfo)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl->SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    const XApi* x = LoadX11(error);
    if (!x)
        return false;
    Window focus = None;
    int revert = 0;
    x->XGetInputFocus(info.info.x11.display, &focus, &revert);
    return focus == None || focus == PointerRoot;
}

}  // namespace host
