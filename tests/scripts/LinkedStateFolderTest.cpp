// The encyclopedia and its setup tools started through scripts/start on a state folder that is
// reached through a symbolic link (a home on another disc, a linked /home), and on the same folder
// by its own name, on a real X server without a window manager (Xvfb): a fresh folder is
// installed and the program shows its frame, a second start by either spelling hands over to the
// running copy, and an installed folder starts again. The host names the programs' files and
// working folders by where they are; the programs must find themselves all the same.
#include "PeerSupport.h"
#include "SyncObject.h"

#include <ScriptRun.h>
#include <TempDir.h>

#include <gtest/gtest.h>

#include "VirtualDisplay.h"  // after the test framework: X11's macros (None, Bool) would break it

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using xtest::ScopedVariable;

// A loopback port nobody listens on now, for the start's sample update server.
std::string FreePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 8417;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        close(s);
    return std::to_string(port);
}

class LinkedStateFolder : public ::testing::Test {
protected:
    TempDir root;
    xtest::VirtualDisplay x;
    Display* screen = nullptr;
    int starts = 0;

    // A build folder as scripts/start wants it, its files the build's own, and its sample disc:
    // made once for the test program.
    static TempDir* s_builds;
    static std::string s_disc;  // what making the disc said when it failed
    static void SetUpTestSuite()
    {
        s_builds = new TempDir;
        fs::create_directories(s_builds->path() / "build" / "bin");
        for (const fs::directory_entry& file : fs::directory_iterator(VL_BIN_DIR))
            fs::create_symlink(file.path(), s_builds->path() / "build" / "bin" / file.path().filename());
        fs::create_directory_symlink("build", s_builds->path() / "build-link");
        const std::string make = std::string(VL_SOURCE_DIR) + "/scripts/make-sample-disc";
        ScriptRun disc({make, (s_builds->path() / "build-link").string()}, s_builds->path() / "disc.txt");
        if (disc.Wait(600) != 0)
            s_disc = "making the sample disc failed: " + disc.Output();
    }
    static void TearDownTestSuite()
    {
        delete s_builds;
        s_builds = nullptr;
    }

    fs::path Real() const { return root.path() / "real"; }    // the state home by its own name
    fs::path Alias() const { return root.path() / "alias"; }  // ... and through a link
    fs::path Build() const { return s_builds->path() / "build-link"; }  // the build folder through a link
    fs::path Prog() const { return Real() / "vl00i1se" / "vl00i1se"; }

    void SetUp() override
    {
        if (!x.Start("800x600x24"))
            GTEST_SKIP() << "no Xvfb to run a real X server on (scripts/install-deps installs it)";
        XSetErrorHandler(xtest::IgnoreXError);
        screen = XOpenDisplay(x.Name().c_str());
        ASSERT_NE(screen, nullptr) << x.Name();
        ASSERT_EQ(s_disc, "");
        fs::create_directories(Real());
        fs::create_directory_symlink("real", Alias());
    }
    void TearDown() override
    {
        if (screen == nullptr)
            return;
        XCloseDisplay(screen);
        // What the session of the display and the state folder shared goes with the test.
        const std::string session = host::sync::SessionNamespaceName(x.Name(), (Real() / "vl00i1se" / "system").string());
        for (const char* segment : {"", ".windows", ".clipboard", ".mailslot"})
            shm_unlink(("/" + session + segment).c_str());
    }

    // scripts/start on the state home `home`, with its arguments; through the command `through`
    // when one is given.
    std::unique_ptr<ScriptRun> Start(const fs::path& home, std::vector<std::string> arguments = {},
                                     const std::vector<std::string>& through = {})
    {
        ScopedVariable data("XDG_DATA_HOME", home.string());
        arguments.insert(arguments.begin(), {std::string(VL_SOURCE_DIR) + "/scripts/start", Build().string()});
        arguments.insert(arguments.begin(), through.begin(), through.end());
        return std::make_unique<ScriptRun>(arguments, root.path() / ("start" + std::to_string(++starts) + ".txt"));
    }

    // The processes running the program file of the state folder (the host names it by where it is).
    int ProgramsRunning() const
    {
        const fs::path program = fs::canonical(Prog() / "vl00i1se");
        int count = 0;
        for (const fs::directory_entry& process : fs::directory_iterator("/proc")) {
            std::error_code error;
            if (fs::read_symlink(process.path() / "exe", error) == program)
                ++count;
        }
        return count;
    }
    // Whether the display shows a top-level window of the host of the program `name` (a
    // presenter's window carries its program's name), as large as the screen when `wholeScreen`:
    // the encyclopedia's frame, not a box.
    bool Shows(const std::string& name, bool wholeScreen)
    {
        return Eventually(
            [&] {
                Window rootWindow = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                bool found = false;
                if (!XQueryTree(screen, DefaultRootWindow(screen), &rootWindow, &parent, &children, &count))
                    return false;
                for (unsigned i = 0; i < count && !found; ++i) {
                    XWindowAttributes attributes{};
                    XClassHint program{};
                    if (XGetWindowAttributes(screen, children[i], &attributes) && attributes.map_state == IsViewable &&
                        XGetClassHint(screen, children[i], &program)) {
                        found = program.res_name != nullptr && name == program.res_name &&
                                (!wholeScreen || (attributes.width == DisplayWidth(screen, 0) &&
                                                  attributes.height == DisplayHeight(screen, 0)));
                        XFree(program.res_name);
                        XFree(program.res_class);
                    }
                }
                if (children != nullptr)
                    XFree(children);
                return found;
            },
            120);
    }

    // The environment of a start on the virtual display, in the session the state folder names
    // (no namespace of the test's own: the one-copy rule is the programs' own).
    ScopedVariable display{"DISPLAY", nullptr};
    ScopedVariable audio{"SDL_AUDIODRIVER", "dummy"};
    ScopedVariable sound{"VL_SOUND", "none"};
    ScopedVariable wayland{"WAYLAND_DISPLAY", nullptr};
    ScopedVariable videoDriver{"SDL_VIDEODRIVER", nullptr};
    ScopedVariable presenter{"VL_PRESENTER", nullptr};  // the script's own default: the window
    ScopedVariable answers{"VL_MESSAGEBOX_SCRIPT", nullptr};
    ScopedVariable drives{"VL_DRIVES", nullptr};
    ScopedVariable systemRoot{"VL_SYSTEM_ROOT", nullptr};
    ScopedVariable printouts{"VL_PRINT_FOLDER", nullptr};
    ScopedVariable session{"VL_SYNC_NAMESPACE", nullptr};
    ScopedVariable port{"VL_UPDATE_PORT", FreePort()};
    // The host's display libraries keep a few blocks until the process ends.
    ScopedVariable leaks{"ASAN_OPTIONS", std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                                             ":detect_leaks=0"};
};

TempDir* LinkedStateFolder::s_builds = nullptr;
std::string LinkedStateFolder::s_disc;

TEST_F(LinkedStateFolder, ProgramAndSetupToolsStartAndHandOverByEitherSpelling)
{
    ScopedVariable shown("DISPLAY", x.Name());
    // A fresh folder through the link: installed (the install recorded by the bookkeeping tool,
    // which reads the product record in its working folder), and the program shows its frame.
    auto first = Start(Alias());
    ASSERT_TRUE(Shows("vl00i1se", true)) << first->Output();
    EXPECT_TRUE(fs::exists(Prog() / "REG.REG")) << first->Output();
    EXPECT_EQ(ProgramsRunning(), 1);
    // A second start by the folder's own name hands over to the running copy and ends.
    {
        auto second = Start(Real());
        EXPECT_EQ(second->Wait(120), 0) << second->Output();
        EXPECT_EQ(first->Wait(0), -1) << first->Output();
        EXPECT_EQ(ProgramsRunning(), 1);
    }
    // The setup launcher through the link finds the status tool beside itself and starts it.
    {
        auto launcher = Start(Alias(), {"--program", "vorbexe", "-d", "C:\\vl00i1se"});
        EXPECT_TRUE(Shows("vorbreg", false)) << launcher->Output();
    }
    first->End();
    EXPECT_EQ(ProgramsRunning(), 0) << first->Output();
    const std::string fresh = first->Output();
    EXPECT_EQ(fresh.find("start:"), std::string::npos) << fresh;

    // The installed folder, through the link again; then a second start through the link, and
    // one by the folder's own name, each handing over.
    auto again = Start(Alias());
    ASSERT_TRUE(Shows("vl00i1se", true)) << again->Output();
    for (const fs::path& home : {Alias(), Real()}) {
        SCOPED_TRACE(home.string());
        auto second = Start(home);
        EXPECT_EQ(second->Wait(120), 0) << second->Output();
        EXPECT_EQ(again->Wait(0), -1) << again->Output();
        EXPECT_EQ(ProgramsRunning(), 1);
    }
    again->End();
    EXPECT_EQ(ProgramsRunning(), 0);
}

// A program started in a pid namespace of its own (as a sandbox starts it, sharing the home
// folder and the shared memory) and one started outside it are one program's starts: a second
// start either way hands over to the running one. A start on the same folder that cannot reach
// the running program's window (another session: here another VL_SYNC_NAMESPACE) says which
// program holds the folder and ends with 1. Companion programs share the folder as before.
TEST_F(LinkedStateFolder, StartsFromAnotherPidNamespaceHandOverAndAnotherSessionIsRefused)
{
    const std::vector<std::string> unshare = {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc"};
    if (geteuid() != 0 || !fs::exists(unshare.front()))
        GTEST_SKIP() << "only root starts a program in a pid namespace of its own";
    ScopedVariable shown("DISPLAY", x.Name());
    const std::string tookOver = "is running already: the running copy took over";
    for (const bool firstInside : {false, true}) {
        SCOPED_TRACE(firstInside ? "the first start in the new pid namespace" : "the second start in it");
        auto first = Start(Real(), {}, firstInside ? unshare : std::vector<std::string>{});
        ASSERT_TRUE(Shows("vl00i1se", true)) << first->Output();
        auto second = Start(Real(), {}, firstInside ? std::vector<std::string>{} : unshare);
        EXPECT_EQ(second->Wait(120), 0) << second->Output();
        EXPECT_NE(second->Output().find(tookOver), std::string::npos) << second->Output();
        EXPECT_EQ(first->Wait(0), -1) << first->Output();
        EXPECT_EQ(ProgramsRunning(), 1);
        if (!firstInside) {
            ScopedVariable apart("VL_SYNC_NAMESPACE", "vl-test-" + std::to_string(getpid()) + "-apart");
            auto refused = Start(Real());
            EXPECT_EQ(refused->Wait(120), 1) << refused->Output();
            const std::string said = refused->Output();
            EXPECT_NE(said.find("Veltra 2000 is running already with the program folder C:\\vl00i1se\\ (process "),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find(" on display " + x.Name() + ", since "), std::string::npos) << said;
            EXPECT_EQ(ProgramsRunning(), 1);
            for (const char* segment : {"", ".windows", ".clipboard", ".mailslot"})
                shm_unlink(("/vl-test-" + std::to_string(getpid()) + "-apart" + segment).c_str());
        }
        first->End();
        EXPECT_EQ(ProgramsRunning(), 0) << first->Output();
    }
}

}  // namespace
