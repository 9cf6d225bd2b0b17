// The interactive presenter: the virtual desktop shown in a real window of the host (SDL2),
// with the host's mouse and keyboard fed into the platform's input and sounds sent to the
// host's audio device. Not part of the platform's interface.
//
// Headless is the default: nothing here runs, and SDL is not even initialised, until a program
// calls StartPresenter (or StartPresenterIfRequested, which looks at VL_PRESENTER=sdl in the
// environment); SDL itself is loaded then, so a headless program never maps it. The presenter
// runs on a thread of its own that owns the SDL window and sleeps until the host has events for
// it or the program draws: the GDI marks the rows of the desktop it draws on, and the presenter
// shows those rows, at most once a frame (sixty times a second). So the window system's message
// loops need no hook, and an idle program costs nothing.
//   - The window opens hidden and comes onto the host's screen (in front, with the keyboard) when
//     the program first shows a top-level window of its own (a window, dialog or message box made
//     visible on the desktop; the window system says so through ShowPresenterWindow). A program
//     that shows none, such as a launcher that only starts others, never puts an empty desktop
//     in front of the reader.
//   - Mouse motion, buttons and wheel go to host::MouseMove/MouseDown/MouseUp/MouseWheel
//     (window coordinates are desktop coordinates); keys go to host::KeyDown/KeyUp as
//     virtual-key codes (VirtualKeyFromSdl); the characters typed come from the host's text
//     input (Windows-1252 as WM_CHAR delivers them, in whatever layout the host's keyboard
//     has), carried by the key-down that made them (host::HostKeyDown) so that a key a menu or
//     a dialog takes types nothing; text of no known key comes alone (host::HostText). Control
//     characters and Alt chords come from the platform's own key translation (TranslateMessage).
//   - Resizing the window scales the desktop into it, whole (letterboxed when the shapes
//     differ); the desktop keeps its size, so no program window is cut off, and the pointer's
//     positions are desktop coordinates still. The other way round, when the program changes the
//     display size the window follows it.
//   - The host's mouse cursor follows the platform's: hidden while ShowCursor's count is below 0
//     or no cursor is set, otherwise the host's look-alike of a system cursor (a program's own
//     cursor shows as the arrow).
//   - The 8-bit palette display mode is shown through the system palette of the moment. A host
//     display of 256 colours (an 8-bit X visual with a colour map) puts the program in that mode
//     (DisplayModeForHost), and its window shows the desktop's own values with the system palette
//     as its colour map, installed while the window is in front. VL_COLOUR_DEPTH=8 asks for the
//     mode on a deeper display too (shown there in the display's own format).
//   - Closing the window calls the close handler (SetPresenterCloseHandler); without one it
//     posts WM_CLOSE to the foreground window.
//   - Sound goes to the audio device while the presenter runs (host/Sound.h).
//   - While it runs the UI is interactive (host::SetInteractive): message boxes, dialogs and
//     menus wait for the reader rather than for a test script.
#pragma once

#include <host/Display.h>
#include <host/Input.h>

#include <windef.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The program made a top-level window visible: the presenter's window, hidden until then, comes
// onto the host's screen, in front and with the keyboard (on the presenter's thread soon after
// the call; once per presenter). Called by the window system; cheap after the first call.
void ShowPresenterWindow();
// Whether the presenter's window is on the host's screen (for tests).
bool PresenterWindowMapped();
// Brings the presenter's window to the front of the host's desktop (restored if the host had
// minimised it), on the presenter's thread soon after the call; nothing when no presenter runs,
// and nothing but the count while the window waits hidden for the program's first window.
// The window system calls it when another process brings one of this process's windows to the
// foreground (a second start of a program activating the first, for instance).
void RaisePresenterWindow();
// How many raises the presenter's thread has done (for tests).
std::uint64_t PresenterRaiseCount();
// Sizes the presenter's window as the user would by its frame (on the presenter's thread soon
// after the call); nothing when no presenter runs.
void ResizePresenterWindow(int width, int height);

// True when the environment asks for the interactive mode: VL_PRESENTER=sdl.
bool PresenterRequested();

// Opens the presenter's window (titled `title`, sized as the desktop, hidden until the program
// shows a window; at once when it shows one already) and starts its thread.
// False, with a reason in `error`, if SDL's video cannot start (no display); the program then
// simply stays headless. Starting twice is harmless.
bool StartPresenter(const std::string& title, std::string* error = nullptr);
// StartPresenter if PresenterRequested(); false otherwise or if it failed.
bool StartPresenterIfRequested(const std::string& title, std::string* error = nullptr);
// What a program tells its user when the presenter it was asked for could not start (`error`
// from StartPresenter): that no display is available (or that the display refused the window),
// how to run with one, and how to run headless. Several lines, each ending in a newline.
std::string PresenterStartFailure(const std::string& program, const std::string& error);
// The display mode a host display of `hostBits` bits a pixel puts the program in, with the
// colour-depth setting `setting` (VL_COLOUR_DEPTH: "8" for 256 colours, "24" or "32" for true
// colour; null or empty for none): 256 colours on a display of 8 bits or fewer, whatever the
// setting (a display of 256 colours shows no more); the setting's on a deeper one; nothing (the
// mode stays as it is) without a setting. A setting that is no depth is told in `problem` and
// passed over.
std::optional<DisplayMode> DisplayModeForHost(int hostBits, const char* setting, std::string* problem = nullptr);
// Closes the window, stops the thread and releases SDL's video; sound goes back to the record.
void StopPresenter();
bool PresenterActive();

// Called on the presenter's thread when the user closes the window (replaces the default).
void SetPresenterCloseHandler(std::function<void()> handler);

// The frame the window shows now, as 0x00RRGGBB pixels, rows top first (for tests and
// screenshots of the real window). False if the presenter does not run.
bool ReadPresenterFrame(std::vector<std::uint32_t>& pixels, int& width, int& height);
// Number of frames shown so far (a new frame is shown whenever the desktop changed).
std::uint64_t PresenterFrameCount();
// Waits until the presenter's thread has shown the desktop as it is now (at its next frame time,
// at most a frame's time away); false at once when no presenter runs. DwmFlush is this.
bool WaitForPresenterFrame();
// The window system tells the presenter that the program's cursor (its shape or its show count)
// changed, so that the host's follows without waiting for the next host event.
void PresenterCursorChanged();

// The translation of host input, as pure functions of SDL's codes (SDL_Keycode, SDL's mouse
// button numbers). 0 / nothing for keys and buttons the platform has no code for.
UINT VirtualKeyFromSdl(std::int32_t sdlKeycode);
// Whether a text event of the host types its characters while these keys are held: not with Ctrl
// alone or Alt alone (those chords are commands and system keys, whose characters the key
// translation makes); Ctrl and Alt together are the AltGr of many layouts and type.
bool TextFromHostInput(bool ctrlDown, bool altDown);
std::optional<MouseButton> MouseButtonFromSdl(int sdlButton);
// The SDL_SystemCursor that shows a system cursor of the platform (its IDC_ number; 0, a
// cursor of the program's own, shows as the arrow).
int SdlSystemCursorFromId(int idc);
// Wheel steps of SDL (positive away from the user) as the platform's wheel delta.
int WheelDeltaFromSdl(int sdlSteps);

} // namespace host
