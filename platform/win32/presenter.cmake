# The interactive presenter and the audio device: SDL2 (Debian's libsdl2-dev). Only SDL's headers
# are used at build time: the platform loads the library when the presenter or the first device
# sound needs it (src/SdlLibrary.h), so headless programs never map SDL or its audio, X11 and
# Wayland libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VL_SDL2 REQUIRED sdl2)
target_include_directories(win32 SYSTEM PRIVATE ${VL_SDL2_INCLUDE_DIRS})
target_compile_options(win32 PRIVATE ${VL_SDL2_CFLAGS_OTHER})
