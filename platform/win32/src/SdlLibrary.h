// SDL2, loaded when the presenter or the audio device first needs it: a program that stays
// headless never maps SDL nor the audio, X11 and Wayland libraries SDL brings with it. Only
// SDL's headers are used at build time (types and constants); every call goes through Api.
#pragma once

#include <SDL.h>

#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h, which brings the window systems' own headers

namespace host::sdl {

// The entry points the platform calls, each named as SDL names it.
#define VL_SDL_FUNCTIONS(X)                                                                                   \
    X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_SetHint) X(SDL_WasInit) X(SDL_Quit) X(SDL_GetError)       \
    X(SDL_GetCurrentVideoDriver) X(SDL_GetDesktopDisplayMode) X(SDL_CreateWindow) X(SDL_DestroyWindow)        \
    X(SDL_GetWindowSize) X(SDL_SetWindowSize) X(SDL_SetWindowPosition) X(SDL_RaiseWindow) X(SDL_RestoreWindow) X(SDL_ShowWindow)       \
    X(SDL_SetWindowInputFocus) X(SDL_GetKeyboardFocus) X(SDL_GetWindowSurface) X(SDL_GetWindowFlags)         \
    X(SDL_UpdateWindowSurface)                                                                                \
    X(SDL_UpdateWindowSurfaceRects) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_FreeSurface) X(SDL_UpperBlit) \
    X(SDL_UpperBlitScaled) X(SDL_FillRect) X(SDL_MapRGB) X(SDL_ConvertPixels) X(SDL_WaitEventTimeout)         \
    X(SDL_PollEvent) X(SDL_PushEvent) X(SDL_ShowCursor) X(SDL_CreateSystemCursor) X(SDL_SetCursor)            \
    X(SDL_FreeCursor) X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_LockAudioDevice)                   \
    X(SDL_UnlockAudioDevice) X(SDL_BuildAudioCVT) X(SDL_ConvertAudio) X(SDL_StartTextInput) X(SDL_EventState)

struct Api {
#define VL_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    VL_SDL_FUNCTIONS(VL_SDL_MEMBER)
#undef VL_SDL_MEMBER
    // The host window system's own handles of a window (X11Picture.cpp reads them).
    SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// SDL's entry points, the library loaded on the first call (once per process; it stays loaded).
// Null, with the reason in `error`, when the machine has no SDL2 or it lacks an entry point.
const Api* Load(std::string* error = nullptr);

// True once Load has succeeded in this process (nothing is loaded by asking).
bool Loaded();

// Keeps the sound library's complaints off the program's error output while SDL looks for an
// audio device (without a sound card it prints a line for each device it tries); the caller
// says once that sound is off instead.
void QuietAudioErrors();

}  // namespace host::sdl
