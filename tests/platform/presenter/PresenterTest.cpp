// The interactive presenter: the translation of host input, and the window itself on SDL's
// offscreen video driver (no display needed): frames follow the desktop, host events become
// the platform's input, a resized window shows the whole desktop scaled, and a desktop larger
// than the host's screen takes the screen's size.
#include <windows.h>

#include <host/Desktop.h>
#include <host/Display.h>
#include <host/Presenter.h>
#include <host/Sound.h>
#include <host/UiScript.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(PresenterInputTest, SdlKeysBecomeVirtualKeys)
{
    struct Case {
        SDL_Keycode sdl;
        UINT vk;
    } cases[] = {
        {SDLK_a, 'A'},           {SDLK_z, 'Z'},           {SDLK_0, '0'},           {SDLK_9, '9'},
        {SDLK_F1, VK_F1},        {SDLK_F12, VK_F12},      {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},     {SDLK_SPACE, VK_SPACE},
        {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RALT, VK_MENU},
        {SDLK_LEFT, VK_LEFT},    {SDLK_DOWN, VK_DOWN},    {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT},
        {SDLK_HOME, VK_HOME},    {SDLK_DELETE, VK_DELETE}, {SDLK_KP_0, VK_NUMPAD0}, {SDLK_KP_9, VK_NUMPAD9},
        {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_COMMA, VK_OEM_COMMA}, {SDLK_SLASH, VK_OEM_2}, {SDLK_QUOTE, VK_OEM_7},
        {SDLK_F13, 0},           {SDLK_VOLUMEUP, 0},      {SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::VirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);

    EXPECT_EQ(host::MouseButtonFromSdl(SDL_BUTTON_LEFT), host::MouseButton::Left);
    EXPECT_EQ(host::MouseButtonFromSdl(SDL_BUTTON_RIGHT), host::MouseButton::Right);
    EXPECT_EQ(host::MouseButtonFromSdl(SDL_BUTTON_MIDDLE), host::MouseButton::Middle);
    EXPECT_FALSE(host::MouseButtonFromSdl(SDL_BUTTON_X1));
    struct Cursor {
        LPCSTR idc;
        SDL_SystemCursor sdl;
    } cursors[] = {{IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW}, {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
                   {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},   {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
                   {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE}, {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
                   {IDC_HELP, SDL_SYSTEM_CURSOR_ARROW}};
    for (const Cursor& c : cursors)
        EXPECT_EQ(host::SdlSystemCursorFromId(int(reinterpret_cast<ULONG_PTR>(c.idc))), c.sdl);
    EXPECT_EQ(host::SdlSystemCursorFromId(0), SDL_SYSTEM_CURSOR_ARROW);
    EXPECT_EQ(host::WheelDeltaFromSdl(1), 120);
    EXPECT_EQ(host::WheelDeltaFromSdl(-2), -240);
    // The host's text is typed unless Ctrl alone or Alt alone is held (AltGr is Ctrl+Alt).
    EXPECT_TRUE(host::TextFromHostInput(false, false));
    EXPECT_TRUE(host::TextFromHostInput(true, true));
    EXPECT_FALSE(host::TextFromHostInput(true, false));
    EXPECT_FALSE(host::TextFromHostInput(false, true));
}

bool Eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// No display at all (none named, no driver asked for): the presenter does not start on one of
// SDL's invisible fallback drivers, and what the program tells its user says so plainly.
TEST(PresenterStartTest, WithoutADisplayThePresenterRefusesToStartAndSaysWhy)
{
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* value = std::getenv(name))
            saved.emplace_back(name, value);
        unsetenv(name);
    }
    std::string error;
    EXPECT_FALSE(host::StartPresenter("no display", &error));
    EXPECT_FALSE(host::PresenterActive());
    EXPECT_FALSE(host::IsInteractive());
    const std::string text = host::PresenterStartFailure("vl00i1se", error);
    EXPECT_EQ(text.rfind("vl00i1se: no display is available", 0), 0u) << text;
    EXPECT_NE(text.find("xvfb-run"), std::string::npos) << text;
    EXPECT_NE(text.find("scripts/install-deps interactive"), std::string::npos) << "advises only what setup installs";
    EXPECT_NE(text.find("VL_PRESENTER=none"), std::string::npos) << text;
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
}

// A display that refused the window although it is there (DISPLAY set): the advice is not about
// DISPLAY, which was set, but about the displays the program can show itself on.
TEST(PresenterStartTest, ADisplayThatRefusedTheWindowIsNotReportedAsMissing)
{
    const char* saved = std::getenv("DISPLAY");
    const std::string before = saved ? saved : "";
    setenv("DISPLAY", ":126", 1);
    const std::string text = host::PresenterStartFailure("vl00i1se", "Unknown window pixel format");
    if (saved)
        setenv("DISPLAY", before.c_str(), 1);
    else
        unsetenv("DISPLAY");
    EXPECT_EQ(text.rfind("vl00i1se: the display refused the program's window (Unknown window pixel format).", 0), 0u)
        << text;
    EXPECT_EQ(text.find("DISPLAY or WAYLAND_DISPLAY set"), std::string::npos) << text;
    EXPECT_NE(text.find("256 colours"), std::string::npos) << text;
    EXPECT_NE(text.find("VL_PRESENTER=none"), std::string::npos) << text;
}

// The display mode a host display puts the program in: 256 colours on a display of 8 bits (the
// colour-depth setting cannot ask for more there), the setting's on a deeper one, and the mode as
// it is without a setting; a setting that is no depth is told and passed over.
TEST(PresenterScreenTest, TheHostsDepthAndTheSettingChooseTheDisplayMode)
{
    using host::DisplayMode;
    struct Case {
        int hostBits;
        const char* setting;
        std::optional<DisplayMode> mode;
        bool problem;
    } cases[] = {
        {8, nullptr, DisplayMode::Palette256, false},  {8, "", DisplayMode::Palette256, false},
        {8, "32", DisplayMode::Palette256, false},     {4, nullptr, DisplayMode::Palette256, false},
        {24, nullptr, std::nullopt, false},            {32, "", std::nullopt, false},
        {32, "8", DisplayMode::Palette256, false},     {24, "8", DisplayMode::Palette256, false},
        {32, "24", DisplayMode::TrueColor, false},     {16, "32", DisplayMode::TrueColor, false},
        {32, "256", std::nullopt, true},               {32, "eight", std::nullopt, true},
        {0, "8", DisplayMode::Palette256, false},      {0, nullptr, std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(host::DisplayModeForHost(c.hostBits, c.setting, &problem), c.mode)
            << c.hostBits << " bits, setting " << (c.setting ? c.setting : "(none)");
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
        if (c.problem) {
            EXPECT_NE(problem.find("VL_COLOUR_DEPTH"), std::string::npos) << problem;
        }
    }
}

TEST(PresenterScreenTest, ADesktopLargerThanTheHostScreenTakesTheScreensSize)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::SetDesktopSize(3000, 2000);
    std::string error;
    if (!host::StartPresenter("presenter test", &error))
        GTEST_SKIP() << "SDL's dummy video driver is not available: " << error;
    SDL_DisplayMode screen{};
    const bool known = SDL_GetDesktopDisplayMode(0, &screen) == 0;
    const SIZE desktop = host::GetDesktopSize();
    const int metric = GetSystemMetrics(SM_CXSCREEN);
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    const bool shown = Eventually([&] { return host::ReadPresenterFrame(pixels, w, h) && w == desktop.cx; });
    host::StopPresenter();
    host::SetDesktopSize(1024, 768);
    host::SetDisplaySize(1024, 768);
    ASSERT_TRUE(known) << SDL_GetError();
    // The program sees the screen's size, and the window shows all of it.
    EXPECT_EQ(desktop.cx, screen.w);
    EXPECT_EQ(desktop.cy, screen.h);
    EXPECT_EQ(metric, screen.w);
    EXPECT_TRUE(shown) << w << "x" << h;
}

// The presenter plays the program's sounds on the host's audio device, unless VL_SOUND=none
// keeps them off it (a machine whose sound is not wanted, or has none).
TEST(PresenterStartTest, TheSoundGoesToTheDeviceUnlessSwitchedOff)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::SetDesktopSize(64, 48);
    for (const char* setting : {"none", "NONE", ""}) {
        SCOPED_TRACE(setting);
        setenv("VL_SOUND", setting, 1);
        host::SetSoundOutput(host::SoundOutput::RecordOnly);
        std::string error;
        if (!host::StartPresenter("presenter test", &error))
            GTEST_SKIP() << "SDL's dummy video driver is not available: " << error;
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        // The output is chosen before the window shows its first frame.
        EXPECT_TRUE(Eventually([&] { return host::ReadPresenterFrame(pixels, w, h); }));
        const host::SoundOutput output = host::GetSoundOutput();
        host::StopPresenter();
        EXPECT_EQ(*setting ? host::SoundOutput::RecordOnly : host::SoundOutput::Device, output);
    }
    unsetenv("VL_SOUND");
    host::SetSoundOutput(host::SoundOutput::RecordOnly);
    host::SetDesktopSize(1024, 768);
    host::SetDisplaySize(1024, 768);
}

class PresenterWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host::SetDesktopSize(64, 48);
        if (host::GetDisplaySize().cx != 64)
            host::SetDisplaySize(64, 48);
        std::string error;
        if (!host::StartPresenter("presenter test", &error))
            GTEST_SKIP() << "SDL's offscreen video driver is not available: " << error;
    }
    void TearDown() override
    {
        host::StopPresenter();
        EXPECT_FALSE(host::IsInteractive()) << "headless again once the window is gone";
        host::SetPresenterCloseHandler(nullptr);
        host::SetDesktopSize(1024, 768);
        host::SetDisplaySize(1024, 768);
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // A key of the host pressed or let go; with a text, the host's text event after the key-down.
    static void Key(SDL_Keycode sym, bool down, const char* text = nullptr)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        Push(e);
        if (text) {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            SDL_strlcpy(t.text.text, text, sizeof t.text.text);
            Push(t);
        }
    }
    // Dispatches what comes until the edit's text satisfies the condition (or the wait ends);
    // the text it came to.
    static std::string TypedInto(HWND edit, const std::function<bool(const std::string&)>& done)
    {
        std::string typed;
        Eventually([&] {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            char buffer[64] = {};
            GetWindowTextA(edit, buffer, sizeof buffer);
            typed = buffer;
            return done(typed);
        });
        return typed;
    }
};

TEST_F(PresenterWindowTest, FramesFollowTheDesktop)
{
    EXPECT_TRUE(host::PresenterActive());
    EXPECT_TRUE(host::IsInteractive()) << "a reader answers the modal UI while the window shows";
    auto desktop = host::DesktopSurface();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            desktop->Set(x, y, desktop->ColorToValue(x < 32 ? RGB(255, 0, 0) : RGB(0, 0, 255)));
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(Eventually([&] {
        return host::ReadPresenterFrame(pixels, w, h) && w == 64 && h == 48 && pixels[10 * 64 + 5] == 0xFF0000;
    }));
    EXPECT_EQ(pixels[40 * 64 + 60], 0x0000FFu);

    const std::uint64_t raises = host::PresenterRaiseCount();
    host::RaisePresenterWindow();
    EXPECT_TRUE(Eventually([&] { return host::PresenterRaiseCount() == raises + 1; })) << "raised by its thread";

    std::uint64_t before = host::PresenterFrameCount();
    desktop->Set(60, 40, desktop->ColorToValue(RGB(0, 255, 0)));
    ASSERT_TRUE(Eventually([&] { return host::PresenterFrameCount() > before; }));
    ASSERT_TRUE(host::ReadPresenterFrame(pixels, w, h));
    EXPECT_EQ(pixels[40 * 64 + 60], 0x00FF00u);
    EXPECT_EQ(pixels[40 * 64 + 59], 0x0000FFu);
    // Nothing changed: no new frame.
    before = host::PresenterFrameCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(host::PresenterFrameCount(), before);
}

TEST_F(PresenterWindowTest, PaletteModeAndSizeChangesOfTheProgramShow)
{
    host::SetDisplayMode(host::DisplayMode::Palette256);
    host::SetDesktopSize(40, 30);  // the window system sizes the display and paints the desktop
    auto desktop = host::DesktopSurface();
    ASSERT_EQ(desktop->BitsPerPixel(), 8);
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    desktop->Fill(desktop->ColorToValue(RGB(0, 255, 0))); // a static colour of the system palette
    EXPECT_TRUE(Eventually([&] {
        return host::ReadPresenterFrame(pixels, w, h) && w == 40 && h == 30 && pixels[29 * 40 + 39] == 0x00FF00;
    })) << w << "x" << h;
    host::SetDisplayMode(host::DisplayMode::TrueColor);
}

TEST_F(PresenterWindowTest, HostEventsBecomeInputAndTheResizedWindowShowsTheWholeDesktop)
{
    // The host's pointer at a point of the window puts the platform's cursor at a desktop point.
    auto pointerLands = [](int x, int y, int desktopX, int desktopY) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        Push(motion);
        return Eventually([&] {
            POINT p{};
            return GetCursorPos(&p) && p.x == desktopX && p.y == desktopY;
        });
    };
    EXPECT_TRUE(pointerLands(12, 34, 12, 34));

    // The window made twice as large: the desktop keeps its size and shows whole, scaled, with
    // its right and bottom edges in the window (never cut off).
    auto desktop = host::DesktopSurface();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            desktop->Set(x, y, desktop->ColorToValue(x >= 60 || y >= 44 ? RGB(0, 255, 0) : RGB(255, 0, 0)));
    host::ResizePresenterWindow(128, 96);
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(Eventually([&] {
        return host::ReadPresenterFrame(pixels, w, h) && w == 128 && h == 96 && pixels[95 * 128 + 127] == 0x00FF00 &&
               pixels[10 * 128 + 10] == 0xFF0000;
    })) << w << "x" << h;
    EXPECT_EQ(64, host::GetDesktopSize().cx);
    EXPECT_EQ(48, host::GetDesktopSize().cy);
    EXPECT_EQ(64, host::GetDisplaySize().cx);
    // The pointer over the scaled desktop is where it points on the desktop.
    EXPECT_TRUE(pointerLands(20, 30, 10, 15));
    // Smaller than the desktop: still all of it.
    host::ResizePresenterWindow(32, 24);
    EXPECT_TRUE(Eventually([&] {
        return host::ReadPresenterFrame(pixels, w, h) && w == 32 && h == 24 && pixels[23 * 32 + 31] == 0x00FF00;
    })) << w << "x" << h;
    EXPECT_EQ(64, host::GetDesktopSize().cx);

    std::atomic<int> closed{0};
    host::SetPresenterCloseHandler([&] { ++closed; });
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_TRUE(Eventually([&] { return closed == 1; }));
}

// Typing on a host keyboard of any layout: the keys come as virtual keys (those the platform
// knows), the characters from the host's text events, into an edit as Windows-1252 bytes; the
// keys that make control characters (Backspace) act through the key translation.
TEST_F(PresenterWindowTest, TypedLettersComeFromTheHostsTextInputInWindows1252)
{
    HWND edit = CreateWindowExA(0, "Edit", "", WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 64, 20, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetActiveWindow(edit);
    SetFocus(edit);
    // What a French or German keyboard sends: é and ß have keys of their own (no virtual key
    // of the platform), ü comes from a dead key and u (the key, then the composed text).
    struct Stroke {
        SDL_Keycode sym;
        const char* utf8;
    } strokes[] = {
        {SDLK_c, "c"}, {SDLK_a, "a"}, {SDLK_f, "f"}, {0xE9, "\xC3\xA9"}, {SDLK_SPACE, " "},
        {SDLK_CARET, nullptr}, {SDLK_u, "\xC3\xBC"}, {SDLK_b, "b"}, {SDLK_e, "e"}, {SDLK_r, "r"}, {SDLK_SPACE, " "},
        {SDLK_s, "s"}, {SDLK_t, "t"}, {SDLK_r, "r"}, {SDLK_a, "a"}, {0xDF, "\xC3\x9F"}, {SDLK_x, "x"},
        {SDLK_BACKSPACE, nullptr}, {SDLK_e, "e"},
    };
    for (const Stroke& s : strokes) {
        Key(s.sym, true, s.utf8);
        Key(s.sym, false);
    }
    const std::string expected = "caf\xE9 \xFC" "ber stra\xDF" "e";
    EXPECT_EQ(TypedInto(edit, [&](const std::string& typed) { return typed == expected; }), expected);
    DestroyWindow(edit);
}

// Keys of the host that a menu takes type nothing: Alt+F opens the File menu (the chord's text is
// no character), O chooses its Open item, whose command puts the focus into a field; the text
// the host made of O goes with O's key-down into the menu, not into the field. What is typed
// after it comes into the field.
HWND g_menuField = nullptr;

LRESULT CALLBACK MenuFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == 101) {
        SetFocus(g_menuField);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(PresenterWindowTest, AKeyThatAMenuTakesTypesNothingWhereTheFocusGoesNext)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = MenuFrameProc;
    wc.lpszClassName = "PresenterMenuFrame";
    RegisterClassA(&wc);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "&Open...");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HWND frame = CreateWindowExA(0, "PresenterMenuFrame", "Menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 64, 48,
                                 nullptr, bar, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    g_menuField = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 60, 20, frame, nullptr,
                                  nullptr, nullptr);
    SetActiveWindow(frame);
    SetFocus(frame);
    Key(SDLK_LALT, true);
    Key(SDLK_f, true, "f");
    Key(SDLK_f, false);
    Key(SDLK_LALT, false);
    Key(SDLK_o, true, "o");
    Key(SDLK_o, false);
    Key(SDLK_n, true, "n");
    Key(SDLK_n, false);
    EXPECT_EQ(TypedInto(g_menuField, [](const std::string& typed) { return !typed.empty(); }), "n")
        << "the key after the menu's types, and only it";
    EXPECT_EQ(GetFocus(), g_menuField);
    DestroyWindow(frame);
    g_menuField = nullptr;
}

// The presenter's window waits hidden until the program shows a window of its own on the desktop,
// whichever way it shows it; a hidden window, a message-only window, a child or a raise alone
// bring nothing up. A presenter started while a window shows comes up at once.
TEST(PresenterStartTest, TheWindowComesUpWithTheProgramsFirstWindowOnTheDesktop)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Two frames read back: the presenter's thread has then done all that was asked of it before.
    auto settled = [] {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        return host::ReadPresenterFrame(pixels, w, h) && host::ReadPresenterFrame(pixels, w, h);
    };
    auto topLevel = [](DWORD style) {
        return CreateWindowExA(0, "Static", "program", WS_OVERLAPPEDWINDOW | style, 0, 0, 40, 30, nullptr, nullptr,
                               nullptr, nullptr);
    };
    const struct {
        const char* how;
        std::function<HWND()> show;
    } ways[] = {
        {"ShowWindow", [&] {
             HWND w = topLevel(0);
             ShowWindow(w, SW_SHOWNORMAL);
             return w;
         }},
        {"WS_VISIBLE at creation", [&] { return topLevel(WS_VISIBLE); }},
        {"SetWindowPos", [&] {
             HWND w = topLevel(0);
             SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
             return w;
         }},
        {"SetWindowLong", [&] {
             HWND w = topLevel(0);
             SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_VISIBLE);
             return w;
         }},
        {"a minimised window", [&] {
             HWND w = topLevel(0);
             ShowWindow(w, SW_SHOWMINNOACTIVE);
             return w;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        std::string error;
        if (!host::StartPresenter("presenter test", &error))
            GTEST_SKIP() << "SDL's dummy video driver is not available: " << error;
        HWND hidden = topLevel(0);
        HWND child = CreateWindowExA(0, "Static", "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hidden, nullptr,
                                     nullptr, nullptr);
        HWND messages = CreateWindowExA(0, "Static", "messages", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr,
                                        nullptr);
        ShowWindow(messages, SW_SHOW);
        ShowWindow(child, SW_SHOW);
        host::RaisePresenterWindow();
        ASSERT_TRUE(settled());
        EXPECT_FALSE(host::PresenterWindowMapped()) << "nothing of the program shows";

        HWND shown = way.show();
        ASSERT_TRUE(IsWindowVisible(shown));
        EXPECT_TRUE(Eventually([] { return host::PresenterWindowMapped(); }));
        host::StopPresenter();
        EXPECT_FALSE(host::PresenterWindowMapped()) << "gone with the presenter";

        // Started again while the window shows: up at once.
        ASSERT_TRUE(host::StartPresenter("presenter test", &error)) << error;
        EXPECT_TRUE(Eventually([] { return host::PresenterWindowMapped(); }));
        host::StopPresenter();
        for (HWND w : {shown, messages, hidden})
            DestroyWindow(w);
    }
}

} // namespace
