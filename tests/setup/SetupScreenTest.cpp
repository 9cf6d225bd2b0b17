// The setup utilities as a user starts them, through scripts/start and scripts/uninstall, on a real
// X server without a window manager (Xvfb): each shows its windows and boxes on the display, and
// nothing is answered for the user. The test finds the programs' windows through the cross-process
// window calls, answers their boxes by pressing a button in them, and writes a picture of the
// screen at each step (kept in VL_SCREENSHOT_DIR when set).
#include <windows.h>

#include "PeerSupport.h"

#include <ScriptRun.h>
#include <TempDir.h>

#include <gtest/gtest.h>

#include "VirtualDisplay.h"  // after the test framework: X11's macros (None, Bool) would break it

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using xtest::ScopedVariable;

constexpr char kRegistration[] = "Product Registration";
constexpr char kUninstaller[] = "Veltra Jubilee 2000 Uninstaller";

class SetupScreenTest : public ::testing::Test {
protected:
    TempDir root;
    xtest::VirtualDisplay x;
    Display* screen = nullptr;
    std::vector<std::string> logged;  // the installed files the uninstall log names

    fs::path Build() const { return root.path() / "build"; }
    fs::path Prog() const { return root.path() / "home" / "vl00i1se" / "vl00i1se"; }
    fs::path Errors() const { return root.path() / "errors.txt"; }

    void SetUp() override
    {
        if (!x.Start("1024x768x24"))
            GTEST_SKIP() << "no Xvfb to run a real X server on (scripts/install-deps installs it)";
        XSetErrorHandler(xtest::IgnoreXError);
        screen = XOpenDisplay(x.Name().c_str());
        ASSERT_NE(screen, nullptr) << x.Name();
        // A build folder as scripts/start wants it: the setup programs, the wizard's stand-in,
        // the uninstaller and the file writer the script writes through, a sample disc with the product's record (the encyclopedia itself is not
        // started here).
        fs::create_directories(Build() / "bin");
        fs::create_directories(Build() / "sample-disc" / "info_dat");
        fs::create_directories(Build() / "sample-disc" / "Setup");
        fs::copy_file("/bin/true", Build() / "bin" / "vl00i1se");
        std::ofstream(Build() / "sample-disc" / "info_dat" / "vl00i1.mdb") << "database";
        std::ofstream(Build() / "sample-disc" / "Setup" / "PRODREG.DAT")
            << "[PRODUCT]\r\nPRODUCTNAME=Veltra Jubilee 2000\r\nPRODUCTNUM=VJ2000\r\nLANGUAGE=ENG\r\n";
        const fs::path bin = fs::path(VL_VORB_LIBRARY).parent_path();
        for (const char* file : {"vorbexe", "vorbshow", "vorbreg", "vorbadmin", "vluninst", "uninst", "vorb.dll",
                                 "VORBREGR.DLL", "vlputfile"})
            fs::copy_file(bin / file, Build() / "bin" / file);
    }
    void TearDown() override
    {
        if (screen != nullptr)
            XCloseDisplay(screen);
    }

    std::string Script(const char* name) const { return std::string(VL_SOURCE_DIR) + "/scripts/" + name; }
    std::string ErrorsText() const
    {
        std::ifstream in(Errors());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Installs with scripts/start (headless: the launcher finds nothing to do without a folder)
    // and reads the uninstall log.
    void Install()
    {
        ScopedVariable headless("VL_PRESENTER", "none");
        ScriptRun start({Script("start"), Build().string(), "--program", "vorbexe"}, Errors());
        ASSERT_EQ(start.Wait(), 0) << ErrorsText();
        std::ifstream log(Prog() / "uninst.log");
        logged.clear();
        for (std::string line; std::getline(log, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("C:\\vl00i1se\\", 0) == 0)
                logged.push_back(line.substr(12));
        }
        ASSERT_FALSE(logged.empty());
        std::ofstream(Prog() / "notes.txt") << "the user's note";
    }

    // The visible top-level window of another process with this title (not `other`), once it shows.
    static HWND WaitForWindow(const char* title, HWND other = nullptr, int seconds = 60)
    {
        HWND found = nullptr;
        Eventually(
            [&] {
                for (HWND w = FindWindowA(nullptr, title); w; w = FindWindowExA(nullptr, w, nullptr, title))
                    if (w != other && IsWindowVisible(w)) {
                        found = w;
                        return true;
                    }
                return false;
            },
            seconds);
        return found;
    }
    // Whether the display shows a window of the host named `name` (a presenter's window is named
    // after its program).
    bool HostWindowShows(const std::string& name)
    {
        return Eventually(
            [&] {
                auto names = xtest::ShownWindowNames(screen);
                return std::find(names.begin(), names.end(), name) != names.end();
            },
            30);
    }
    // A picture of the screen once the presenters have drawn what the windows show now.
    void Screenshot(const std::string& name)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::string png = (root.path() / name).string();
        ASSERT_TRUE(xtest::SaveScreenPng(screen, png));
        if (const char* keep = std::getenv("VL_SCREENSHOT_DIR"))
            fs::copy_file(png, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    }
    // Presses a button of a message box (or any dialog) of another process.
    static void Press(HWND box, int button)
    {
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
    void ExpectInstalled(bool installed)
    {
        for (const std::string& name : logged)
            EXPECT_EQ(fs::exists(Prog() / name), installed) << name;
        EXPECT_TRUE(fs::exists(Prog() / "notes.txt"));
        EXPECT_TRUE(fs::exists(Prog() / "vl00i1se.ini"));
    }

    // The environment of a start on the virtual display.
    ScopedVariable home{"XDG_DATA_HOME", (root.path() / "home").string()};
    ScopedVariable audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedVariable wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedVariable videoDriver{"SDL_VIDEODRIVER", nullptr};
    ScopedVariable presenter{"VL_PRESENTER", nullptr};  // the scripts' own default: the window
    ScopedVariable script{"VL_MESSAGEBOX_SCRIPT", nullptr};
    // The host's display libraries keep a few blocks until the process ends.
    ScopedVariable leaks{"ASAN_OPTIONS", std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                                             ":detect_leaks=0"};
};

// The status tool shows the installed product as not registered yet; the launcher hands the
// folder to it; the wizard starter shows the wizard. Every window reaches the display, and Exit's
// question waits for the user.
TEST_F(SetupScreenTest, RegistrationProgramsShowTheirWindows)
{
    Install();
    ScopedVariable display("DISPLAY", x.Name());
    // The status tool, started alone and by the launcher: Exit's question waits for the user.
    const struct {
        std::vector<std::string> arguments;
        const char* picture;
    } tools[] = {
        {{"--program", "vorbreg"}, "setup-vorbreg"},
        {{"--program", "vorbexe", "-d", "C:\\vl00i1se"}, "setup-vorbexe"},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.picture);
        std::vector<std::string> arguments{Script("start"), Build().string()};
        arguments.insert(arguments.end(), t.arguments.begin(), t.arguments.end());
        ScriptRun run(arguments, Errors());
        HWND tool = WaitForWindow(kRegistration);
        ASSERT_NE(tool, nullptr) << ErrorsText();
        EXPECT_TRUE(HostWindowShows("vorbreg"));
        Screenshot(std::string(t.picture) + ".png");
        PostMessageA(tool, WM_COMMAND, 2090, 0);  // Exit asks first
        HWND question = WaitForWindow(kRegistration, tool);
        ASSERT_NE(question, nullptr);
        Screenshot(std::string(t.picture) + "-exit.png");
        EXPECT_EQ(run.Wait(1), -1) << "the question was answered for the user";
        Press(question, IDYES);
        EXPECT_EQ(run.Wait(), 0) << ErrorsText();
    }
    {
        ScriptRun run({Script("start"), Build().string(), "--program", "vorbshow", "-d", "C:\\vl00i1se"}, Errors());
        HWND wizard = WaitForWindow(kRegistration);
        ASSERT_NE(wizard, nullptr) << ErrorsText();
        EXPECT_TRUE(HostWindowShows("vorbshow"));
        Screenshot("setup-vorbshow.png");
        SendMessageA(wizard, WM_COMMAND, IDCANCEL, 0);  // Later
        EXPECT_EQ(run.Wait(), 6) << ErrorsText();
    }
}

// scripts/uninstall asks on the display: No keeps every installed file, Yes removes the logged
// files through the system's uninstaller and keeps the user's profile and notes.
TEST_F(SetupScreenTest, UninstallAsksOnTheDisplay)
{
    Install();
    ScopedVariable display("DISPLAY", x.Name());
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        ScriptRun run({Script("uninstall"), Build().string()}, Errors());
        HWND question = WaitForWindow(kUninstaller);
        ASSERT_NE(question, nullptr) << ErrorsText();
        EXPECT_TRUE(HostWindowShows("vluninst"));
        Screenshot(answer == IDYES ? "setup-uninstall-yes.png" : "setup-uninstall.png");
        EXPECT_EQ(run.Wait(1), -1) << "the question was answered for the user";
        ExpectInstalled(true);
        Press(question, answer);
        EXPECT_EQ(run.Wait(120), 0) << ErrorsText();
        ExpectInstalled(answer == IDNO);
    }
}

}  // namespace
