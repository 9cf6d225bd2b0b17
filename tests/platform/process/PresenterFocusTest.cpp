// The presenter's window on a real X server without a window manager (Xvfb): it comes onto the
// screen only once its program shows a window of its own, and then with the keyboard. A program
// started a second time brings the running instance's window forward and ends; the running
// instance's presenter window must hold the keyboard then, or the reader's keys go nowhere until
// the focus is set again by hand.
#include <windows.h>

#include "PeerSupport.h"

#include <TempDir.h>

#include <gtest/gtest.h>

#include "VirtualDisplay.h"  // after the test framework: X11's macros (None, Bool) would break it

#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using xtest::IgnoreXError;
using xtest::ScopedVariable;
using xtest::VirtualDisplay;

// The name of the top-level window that holds the keyboard; "(none)" when no window does.
std::string FocusedTitle(Display* display)
{
    Window window = None;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    while (window != None && window != PointerRoot) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            std::string title = name;
            XFree(name);
            return title;
        }
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            break;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    return "(none)";
}

// The top-level window of the screen named `title`; None when there is none.
Window TopLevelNamed(Display* display, const std::string& title)
{
    Window found = None, root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// A press and release of the first button at (x, y) of `window`, as the server delivers a click.
void ClickAt(Display* display, Window window, int x, int y)
{
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.subwindow = None;
        event.xbutton.time = CurrentTime;
        event.xbutton.x = event.xbutton.x_root = x;
        event.xbutton.y = event.xbutton.y_root = y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(display);
}

// Each case on an X server of its own (Xvfb) without a window manager, the programs it starts
// presenting there through SDL, and a connection to the server to look at what it shows.
class PresenterFocusTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!x.Start(Screen()))
            GTEST_SKIP() << "no Xvfb to run a real X server on (scripts/install-deps installs it)";
        variables.emplace_back("DISPLAY", x.Name());
        variables.emplace_back("VL_PRESENTER", "sdl");
        variables.emplace_back("SDL_AUDIODRIVER", "dummy");
        // The host's display libraries keep a few blocks until the process ends: the peers' exit
        // codes tell their own story only without the leak report.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        variables.emplace_back("ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0");
        XSetErrorHandler(IgnoreXError);
        server = XOpenDisplay(x.Name().c_str());
        ASSERT_NE(nullptr, server) << x.Name();
    }
    void TearDown() override
    {
        if (server != nullptr)
            XCloseDisplay(server);
    }
    // The server's screen: its size and bits of a pixel, as Xvfb takes them.
    virtual const char* Screen() const { return "800x600x24"; }

    VirtualDisplay x;
    std::list<ScopedVariable> variables;
    Display* server = nullptr;
};

TEST_F(PresenterFocusTest, ASecondStartLeavesTheKeyboardWithTheWindowItBroughtForward)
{

    const std::string title = "Running Instance " + std::to_string(GetCurrentProcessId());
    Started first;
    Start(first, "\"" + PeerStem() + "\" window \"" + title + "\" 0");
    ASSERT_TRUE(first.ok);
    HWND running = nullptr;
    ASSERT_TRUE(Eventually([&] { return (running = FindWindowA("VLPeerWindow", title.c_str())) != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return FocusedTitle(server) == title; })) << FocusedTitle(server);

    // The second start (its presenter's window never shows: it shows no window of its own) brings
    // the running window forward and ends.
    Started second;
    Start(second, "\"" + PeerStem() + "\" foreground \"" + title + "\"");
    ASSERT_TRUE(second.ok);
    ASSERT_TRUE(Eventually([&] { return WaitForSingleObject(second.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));
    EXPECT_EQ(0u, ExitCodeOf(second.pi.hProcess)) << "the running window was found and brought forward";

    EXPECT_TRUE(Eventually([&] { return FocusedTitle(server) == title; }, 5))
        << "the keyboard is with " << FocusedTitle(server);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(title, FocusedTitle(server)) << "and stays there";

    PostMessageA(running, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(first.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));
}

TEST_F(PresenterFocusTest, AClickGivesTheKeyboardBackAfterAnotherProgramsWindowHasGone)
{

    // Two programs on one screen; the second one's window is closed, and with no window manager
    // the keyboard then belongs to nobody.
    const std::string stay = "Staying " + std::to_string(GetCurrentProcessId());
    const std::string leave = "Leaving " + std::to_string(GetCurrentProcessId());
    Started first, second;
    Start(first, "\"" + PeerStem() + "\" window \"" + stay + "\" 0");
    ASSERT_TRUE(first.ok);
    HWND staying = nullptr;
    ASSERT_TRUE(Eventually([&] { return (staying = FindWindowA("VLPeerWindow", stay.c_str())) != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return FocusedTitle(server) == stay; })) << FocusedTitle(server);
    Start(second, "\"" + PeerStem() + "\" window \"" + leave + "\" 0");
    ASSERT_TRUE(second.ok);
    HWND leaving = nullptr;
    ASSERT_TRUE(Eventually([&] { return (leaving = FindWindowA("VLPeerWindow", leave.c_str())) != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return FocusedTitle(server) == leave; })) << FocusedTitle(server);
    PostMessageA(leaving, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Eventually([&] { return WaitForSingleObject(second.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));
    ASSERT_TRUE(Eventually([&] { return FocusedTitle(server) != leave; })) << FocusedTitle(server);

    // The reader clicks the program that stayed: its window takes the keyboard.
    const Window shown = TopLevelNamed(server, stay);
    ASSERT_NE(static_cast<Window>(None), shown);
    ClickAt(server, shown, 150, 100);
    EXPECT_TRUE(Eventually([&] { return FocusedTitle(server) == stay; }, 5)) << "the keyboard is with "
                                                                              << FocusedTitle(server);

    PostMessageA(staying, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(first.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));
}

TEST_F(PresenterFocusTest, TheProgramInFrontTakesTheKeyboardBackWhenAnotherProgramsWindowHasGone)
{
    // As when the editor, started from the program, is closed: with no window manager nobody
    // would have the keyboard, and the reader's keys would go nowhere.
    const std::string stay = "Staying " + std::to_string(GetCurrentProcessId());
    const std::string leave = "Leaving " + std::to_string(GetCurrentProcessId());
    Started first, second;
    Start(first, "\"" + PeerStem() + "\" window \"" + stay + "\" 0");
    ASSERT_TRUE(first.ok);
    HWND staying = nullptr;
    ASSERT_TRUE(Eventually([&] { return (staying = FindWindowA("VLPeerWindow", stay.c_str())) != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return FocusedTitle(server) == stay; })) << FocusedTitle(server);
    Start(second, "\"" + PeerStem() + "\" window \"" + leave + "\" 0");
    ASSERT_TRUE(second.ok);
    HWND leaving = nullptr;
    ASSERT_TRUE(Eventually([&] { return (leaving = FindWindowA("VLPeerWindow", leave.c_str())) != nullptr; }));
    ASSERT_TRUE(Eventually([&] { return FocusedTitle(server) == leave; })) << FocusedTitle(server);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(leave, FocusedTitle(server)) << "the program left behind takes nothing from the one in front";
    PostMessageA(leaving, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Eventually([&] { return WaitForSingleObject(second.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));

    EXPECT_TRUE(Eventually([&] { return FocusedTitle(server) == stay; }, 5)) << "the keyboard is with "
                                                                              << FocusedTitle(server);

    PostMessageA(staying, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(first.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));
}

// The colour (0x00RRGGBB) that a window on the screen shows at (x, y) of it: the innermost window
// there (the presenter's picture inside its window on a screen of 256 colours) read through its
// own colour map, which a capture of the whole screen would not use.
std::optional<std::uint32_t> ShownColor(Display* display, Window window, int x, int y)
{
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr) {
        if (count > 0)
            window = children[count - 1];
        XFree(children);
    }
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display, window, &a) || x >= a.width || y >= a.height)
        return std::nullopt;
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    XColor color{};
    color.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if (!XQueryColor(display, a.colormap, &color))
        return std::nullopt;
    return static_cast<std::uint32_t>(((color.red >> 8) << 16) | ((color.green >> 8) << 8) | (color.blue >> 8));
}

// A program's window on the host's screen covers the part of the desktop where the program's
// windows are, where they are, not the whole screen: the windows of the programs started before
// it stay in reach. It shows that part at its own size, and follows the program's windows when
// they change; on a screen of true colour and on one of 256 colours alike.
class PresenterPartTest : public PresenterFocusTest, public testing::WithParamInterface<const char*> {
protected:
    const char* Screen() const override { return GetParam(); }
};

TEST_P(PresenterPartTest, AProgramCoversOnlyWhereItsWindowsAre)
{
    auto geometry = [&](const std::string& title) {
        XWindowAttributes a{};
        const Window w = TopLevelNamed(server, title);
        if (w == None || !XGetWindowAttributes(server, w, &a) || a.map_state != IsViewable)
            return std::string("(not shown)");
        return std::to_string(a.width) + "x" + std::to_string(a.height) + "+" + std::to_string(a.x) + "+" +
               std::to_string(a.y);
    };

    // The peer's window lies at (10, 10), 300 by 200; with its popup at (40, 40), 100 by 80, inside.
    const std::string title = "Part " + std::to_string(GetCurrentProcessId());
    Started peer;
    Start(peer, "\"" + PeerStem() + "\" window \"" + title + "\" 0 popup");
    ASSERT_TRUE(peer.ok);
    HWND hwnd = nullptr;
    ASSERT_TRUE(Eventually([&] { return (hwnd = FindWindowA("VLPeerWindow", title.c_str())) != nullptr; }));
    EXPECT_TRUE(Eventually([&] { return geometry(title) == "300x200+10+10"; }, 10)) << geometry(title);
    // Its caption shows where the window's caption lies (the desktop's (160, 20)), right of the
    // title and above the popup; the whole desktop scaled into the window would show the desktop's
    // background there.
    const std::uint32_t active = GetSysColor(COLOR_ACTIVECAPTION), inactive = GetSysColor(COLOR_INACTIVECAPTION);
    auto rgb = [](COLORREF c) { return std::uint32_t((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    std::optional<std::uint32_t> caption;
    EXPECT_TRUE(Eventually([&] {
        caption = ShownColor(server, TopLevelNamed(server, title), 150, 10);
        return caption == rgb(active) || caption == rgb(inactive);
    }, 10)) << std::hex << caption.value_or(0xFFFFFFFF);
    // Another program's window over the client area, then gone: the area shows again, though the
    // program draws nothing anew there (the X server keeps no pixels of a covered window).
    const std::uint32_t window = rgb(GetSysColor(COLOR_WINDOW));
    std::optional<std::uint32_t> client;
    EXPECT_TRUE(Eventually([&] { return (client = ShownColor(server, TopLevelNamed(server, title), 200, 150)) == window; }, 10))
        << std::hex << client.value_or(0xFFFFFFFF);
    XSetWindowAttributes plain{};
    plain.background_pixel = BlackPixel(server, DefaultScreen(server));
    const Window cover = XCreateWindow(server, DefaultRootWindow(server), 0, 100, 400, 150, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWBackPixel, &plain);
    XMapRaised(server, cover);
    XSync(server, False);
    XDestroyWindow(server, cover);
    XSync(server, False);
    EXPECT_TRUE(Eventually([&] { return (client = ShownColor(server, TopLevelNamed(server, title), 200, 150)) == window; }, 10))
        << "uncovered, it shows " << std::hex << client.value_or(0xFFFFFFFF);
    // Maximised: the host's window follows, over the whole screen.
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(Eventually([&] { return geometry(title) == "800x600+0+0"; }, 10)) << geometry(title);

    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(peer.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));
}

INSTANTIATE_TEST_SUITE_P(TrueColourAnd256Colours, PresenterPartTest, testing::Values("800x600x24", "800x600x8"));

// A program that shows no window of its own (a launcher that only starts others) puts nothing on
// the host's screen: its presenter's window opens (the display is there) but stays unmapped. Its
// first window, or its first message box, brings that window up, with the keyboard.
TEST_F(PresenterFocusTest, ThePresentersWindowWaitsForTheProgramsFirstWindow)
{
    ScopedVariable script("VL_MESSAGEBOX_SCRIPT", nullptr);  // the box waits for the reader
    TempDir dir;
    auto shows = [&](const std::string& name) {
        auto names = xtest::ShownWindowNames(server);
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    const struct {
        const char* kind;
        int exitCode;
    } cases[] = {{"window", 0}, {"box", IDOK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string title = std::string("Later ") + c.kind + " " + std::to_string(GetCurrentProcessId());
        const std::string up = (dir.path() / c.kind).string();
        Started peer;
        Start(peer, "\"" + PeerStem() + "\" later \"" + title + "\" \"" + up + "\" " + c.kind);
        ASSERT_TRUE(peer.ok);
        // "up" comes after the presenter has started: its window exists, unmapped.
        ASSERT_TRUE(Eventually([&] {
            std::ifstream in(up);
            std::string line;
            return std::getline(in, line) && line == "up";
        }, 20)) << "exit code " << ExitCodeOf(peer.pi.hProcess);
        EXPECT_NE(static_cast<Window>(None), TopLevelNamed(server, title)) << "the presenter opened its window";
        const auto mapped = xtest::ShownWindowNames(server);
        EXPECT_TRUE(mapped.empty()) << (mapped.empty() ? "" : mapped.front());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(shows(title)) << "nothing on the screen while the program shows no window";

        // The program shows its first window: the presenter's window comes up and takes the keyboard.
        std::ofstream(up + ".go") << "go";
        HWND shown = nullptr;
        ASSERT_TRUE(Eventually([&] { return (shown = FindWindowA(nullptr, title.c_str())) && IsWindowVisible(shown); }));
        EXPECT_TRUE(Eventually([&] { return shows(title); }, 5));
        EXPECT_TRUE(Eventually([&] { return FocusedTitle(server) == title; }, 5)) << FocusedTitle(server);

        if (std::string(c.kind) == "box")
            PostMessageA(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        else
            PostMessageA(shown, WM_CLOSE, 0, 0);
        ASSERT_TRUE(Eventually([&] { return WaitForSingleObject(peer.pi.hProcess, 0) == WAIT_OBJECT_0; }, 20));
        EXPECT_EQ(static_cast<DWORD>(c.exitCode), ExitCodeOf(peer.pi.hProcess));
        EXPECT_TRUE(Eventually([&] { return !shows(title); }, 5)) << "the window went with its program";
    }
}

}  // namespace

// A log-out (SIGTERM) while a box waits for the reader, whose exit work meets failures once the
// program's window has gone: the waiting box and each notice go to the standard error instead of
// a box nobody sees (a question with the answer it was given), and the program ends within a few
// seconds, having told them all.
TEST_F(PresenterFocusTest, TheEndOfASessionTellsItsLastNoticesOnStandardError)
{
    TempDir dir;
    const std::filesystem::path log = dir.path() / "session.log";
    const std::filesystem::path errors = dir.path() / "errors.txt";
    const std::string title = "Ending " + std::to_string(GetCurrentProcessId());
    Started peer;
    Start(peer, "\"" + PeerStem() + "\" session-notices \"" + title + "\" \"" + log.string() + "\" \"" +
                    errors.string() + "\"");
    ASSERT_TRUE(peer.ok);
    // The session ends while a box waits for the reader.
    ASSERT_TRUE(Eventually([&] { return FindWindowA(nullptr, "Peer Notice") != nullptr; }, 20));
    ASSERT_EQ(0, ::kill(static_cast<pid_t>(peer.pi.dwProcessId), SIGTERM));
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(peer.pi.hProcess, 5000))
        << "the program still runs 5 s after the signal:\n" << dir.Read("session.log");
    EXPECT_EQ(0u, ExitCodeOf(peer.pi.hProcess));
    EXPECT_NE(std::string::npos, dir.Read("session.log").find("told"));
    const std::string told = dir.Read("errors.txt");
    // The box that was on the screen is told first, as left unanswered.
    EXPECT_EQ(std::string::npos, dir.Read("session.log").find("answered"));
    EXPECT_EQ(0u, told.find("Peer Notice: You have 3 new messages.\n(Left unanswered: the session ended.)\n")) << told;
    EXPECT_NE(std::string::npos, told.find("Peer: Unable to save the settings.")) << told;
    EXPECT_NE(std::string::npos, told.find("Peer: Unable to save the highlights.")) << told;
    // A question is given the answer that gives up, and the terminal says so.
    EXPECT_NE(std::string::npos, dir.Read("session.log").find("kept"));
    EXPECT_NE(std::string::npos,
              told.find("Peer: Disconnect now?\n(Answered No: the session ended before anyone could answer.)"))
        << told;
}
