// The picture of the presenter's window on an X display of 256 colours, whose 8-bit colour-map
// visual SDL cannot draw on (nor make windows of): every pixel of such a display is an index into
// a colour map, as on the platform's own 256-colour display. The window stays SDL's (its events,
// its size, its cursor); inside it, covering it, a window of the colour-map visual shows the
// desktop's own 8-bit values, and its colour map holds the system palette of the moment, so that
// what the program realises is what the display shows. X11 itself is loaded with the first such
// window (SDL has it mapped already).
//
// Not part of the platform's interface: only the presenter uses it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class X11Picture {
public:
    // The picture inside an SDL window on an X display that has a visual of 256 colours with a
    // colour map (PseudoColor, 8 bits); null, with the reason in `error`, elsewhere.
    static std::unique_ptr<X11Picture> Open(SDL_Window* window, std::string& error);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // Bits of a pixel of the display.
    int Depth() const;
    // Fills the window's colour map with 256 colours (0x00RRGGBB), the entries that changed.
    void SetColors(const std::uint32_t colors[256]);
    // Makes the display show the window's colours (its colour map installed): the window in the
    // foreground has the display's colours, as a program's palette has on a 256-colour screen.
    void InstallColors();
    // Puts what rows [top, bottom) of the desktop's values (`width` x `height` bytes, rows top
    // first) hold of `part` of the desktop: at the window's own place when the window has the
    // part's size; in a window of another size the whole part scaled into `area`, value 0 (black)
    // round it.
    // Whether the display's event is an exposure of the picture's window: what it showed there is
    // gone and must be put again whole.
    bool IsExposure(const SDL_SysWMmsg& msg) const;
    void Put(const std::uint8_t* values, int width, int height, const SDL_Rect& part, int top, int bottom,
             const SDL_Rect& area, int windowWidth, int windowHeight);

private:
    struct State;
    explicit X11Picture(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// Whether the keyboard of the X display that `window` is on is nobody's (its input focus is
// none): on a server without a window manager, after the window that held it has gone. False on
// other displays.
bool X11KeyboardIsNobodys(SDL_Window* window);

}  // namespace host
