// A headless program never maps the presenter's libraries: SDL (and the audio, X11 and Wayland
// libraries it brings) is loaded only when a window or the audio device is asked for.
#include <windows.h>

#include <host/Presenter.h>
#include <host/Sound.h>

#include <UiTest.h>

#include <fstream>
#include <string>

namespace {

bool Mapped(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

class HostLibrariesTest : public ui::UiTest {};

TEST_F(HostLibrariesTest, AHeadlessProgramWithWindowsPaintsAndSoundsNeverLoadsSdl)
{
    ASSERT_FALSE(Mapped("libSDL2")) << "this test program must not link SDL itself";
    unsetenv("VL_PRESENTER");
    EXPECT_FALSE(host::StartPresenterIfRequested("headless"));
    HWND w = CreateWindowExA(0, "STATIC", "text", WS_POPUP | WS_VISIBLE, 0, 0, 100, 40, nullptr, nullptr, nullptr,
                             nullptr);
    ui::PumpUntilIdle();
    HDC dc = GetDC(w);
    PatBlt(dc, 0, 0, 50, 20, BLACKNESS);
    ReleaseDC(w, dc);
    MessageBeep(MB_OK);
    host::StopPresenter();
    DestroyWindow(w);
    EXPECT_FALSE(Mapped("libSDL2"));
    EXPECT_FALSE(Mapped("libasound"));
}

}  // namespace
