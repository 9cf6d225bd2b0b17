// Top-level windows across processes: finding the peer's window, its state, messages to it,
// showing and activating it, the z-order of all processes' windows, and what is left once the
// peer has gone.
#include <windows.h>
#include <interproc.h>

#include "PeerSupport.h"
#include "SyncObject.h"

#include <TempDir.h>

#include <host/Presenter.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace {

// Builds a window title that no other running test shares. It joins the text, this process's id
// and a per-process counter that goes up by one on each call. For example, the first call in
// process 4242 gives "Found Peer 4242-1" and the next gives "... 4242-2". This way FindWindowA by
// title only matches the peer started for this test.
std::string Unique(const char* what)
{
    static int serial = 0;
    return std::string(what) + " " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
}

// A peer with a window, and its window once it shows.
struct Peer {
    // The unique title the peer's main window is given; the popup, when asked for, is titled with
    // " Popup" appended.
    std::string title;
    Started process;
    // The last handle found by title during the wait in the constructor; it stays nullptr when the
    // process did not start, which is what the tests' ASSERT_NE checks catch.
    HWND hwnd = nullptr;

    // Starts the peer in window mode with the title and the exit code it should end with once
    // closed, and adds "popup" when asked. A show value of zero or more is passed as the start-up
    // show command. The default of -1 leaves STARTUPINFO without STARTF_USESHOWWINDOW. The
    // constructor then polls until the window is visible and, for a popup peer, the popup too.
    explicit Peer(const char* what, int exitCode = 0, int show = -1, bool popup = false) : title(Unique(what))
    {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (show >= 0) {
            si.dwFlags = STARTF_USESHOWWINDOW;
            si.wShowWindow = static_cast<WORD>(show);
        }
        Start(process, "\"" + PeerStem() + "\" window \"" + title + "\" " + std::to_string(exitCode) +
                           (popup ? " popup" : ""),
              nullptr, &si);
        // Without a started process there is no window to wait for, so hwnd is left nullptr.
        if (!process.ok)
            return;
        // Each poll searches again, because the window may not exist yet on the first tries.
        Eventually([&] {
            hwnd = FindWindowA("VLPeerWindow", title.c_str());
            return hwnd != nullptr && IsWindowVisible(hwnd) &&
                   (!popup || IsWindowVisible(FindWindowA(nullptr, (title + " Popup").c_str())));
        });
    }
};

// Registering the same name in any process yields the same number, and the name's case does not
// matter, so both sides agree on private messages without sharing constants.
UINT Message(const char* name)
{
    return RegisterWindowMessageA(name);
}

// Walks every top-level window from the top of the z-order down and matches on the owning thread
// id, which is what GetWindowThreadProcessId returns. The first match is the topmost window of
// that thread and is stored through found when given. No match means that thread shows no
// top-level window to this process.
bool InZOrderWalk(DWORD threadId, HWND* found = nullptr)
{
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetWindowThreadProcessId(h, nullptr) == threadId) {
            if (found)
                *found = h;
            return true;
        }
    return false;
}

// Window procedure for this process's own windows. It answers the registered "VL:Peer:EchoAnswer"
// message with lParam doubled, so 21 gives 42, and hands every other message to the default
// procedure.
LRESULT CALLBACK Plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == RegisterWindowMessageA("VL:Peer:EchoAnswer"))
        return lParam * 2;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Creates a visible 100 by 100 top-level window owned by the calling thread. The class is
// registered on every call. From the second call on, RegisterClassA finds the name taken and its
// result is ignored, so CreateWindowExA uses the class already registered. The caller destroys the
// window.
HWND LocalWindow(const char* title)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "RemoteWindowTestLocal";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "RemoteWindowTestLocal", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                           nullptr, nullptr, nullptr, nullptr);
}

// Checks that a peer's top-level window is visible here by title and class, describes itself from
// here, and cannot be destroyed from here.
TEST(RemoteWindowTest, PeersWindowIsFoundAndDescribed)
{
    Peer peer("Found Peer");
    ASSERT_TRUE(peer.process.ok) << peer.process.error;
    ASSERT_NE(peer.hwnd, nullptr);
    EXPECT_EQ(FindWindowA(nullptr, peer.title.c_str()), peer.hwnd);
    EXPECT_EQ(FindWindowA("vlpeerwindow", nullptr), peer.hwnd) << "class names ignore case";
    // With the desktop as parent the search covers top-level windows, the same set FindWindowA
    // searches.
    EXPECT_EQ(FindWindowExA(GetDesktopWindow(), nullptr, nullptr, peer.title.c_str()), peer.hwnd);
    // Searching starts after the given window in z-order, and the peer has no second window of
    // that class below it.
    EXPECT_EQ(FindWindowExA(nullptr, peer.hwnd, "VLPeerWindow", nullptr), nullptr) << "searching goes on after it";
    EXPECT_EQ(FindWindowA(nullptr, (peer.title + "x").c_str()), nullptr);
    EXPECT_TRUE(IsWindow(peer.hwnd));
    EXPECT_FALSE(IsIconic(peer.hwnd));
    EXPECT_TRUE(IsWindowEnabled(peer.hwnd));

    char text[256] = "";
    EXPECT_EQ(GetWindowTextA(peer.hwnd, text, sizeof text), static_cast<int>(peer.title.size()));
    EXPECT_EQ(text, peer.title);
    EXPECT_EQ(GetWindowTextLengthA(peer.hwnd), static_cast<int>(peer.title.size()));
    // A buffer of 5 holds four characters and the terminating zero, so 4 is returned.
    EXPECT_EQ(GetWindowTextA(peer.hwnd, text, 5), 4) << "cut to the buffer";
    // "VLPeerWindow" is 12 characters long.
    EXPECT_EQ(GetClassNameA(peer.hwnd, text, sizeof text), 12);
    EXPECT_STREQ(text, "VLPeerWindow");
    RECT rect{};
    EXPECT_TRUE(GetWindowRect(peer.hwnd, &rect));
    EXPECT_EQ(rect.right - rect.left, 300);

    DWORD processId = 0;
    EXPECT_EQ(GetWindowThreadProcessId(peer.hwnd, &processId), peer.process.pi.dwThreadId)
        << "the creating thread is the started process's main thread";
    EXPECT_EQ(processId, peer.process.pi.dwProcessId);
    EXPECT_EQ(GetLastActivePopup(peer.hwnd), peer.hwnd) << "no popup: the window itself";

    SetLastError(0);
    // Reset first so the ERROR_ACCESS_DENIED checked next can only come from this call.
    EXPECT_FALSE(DestroyWindow(peer.hwnd)) << "only its own thread destroys a window";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWindow(peer.hwnd));
}

TEST(RemoteWindowTest, MessagesToThePeer)
{
    // Registers an unrelated name first, so this process's registration order differs from the
    // peer's. If numbers were handed out by order within each process, the ping numbers would then
    // differ and the peer's answer at the send below would be wrong.
    Message("VL:Test:Registered First Here");  // the numbers do not follow the order of registration
    Peer peer("Messages Peer");
    ASSERT_NE(peer.hwnd, nullptr);
    UINT ping = Message("VL:Peer:Ping");
    EXPECT_GE(ping, 0xC000u);
    EXPECT_LE(ping, 0xFFFFu);
    EXPECT_EQ(Message("vl:peer:PING"), ping);
    // The peer answers ping with 1000 plus wParam: 5 gives 1005, 7 gives 1007 and 9 gives 1009.
    EXPECT_EQ(SendMessageA(peer.hwnd, ping, 5, 0), 1005) << "the peer knows the message by the same number";
    DWORD_PTR result = 0;
    EXPECT_EQ(SendMessageTimeoutA(peer.hwnd, ping, 7, 0, SMTO_NORMAL, 10000, &result), 1);
    EXPECT_EQ(result, 1007u);
    // Both return as soon as the message is queued, without waiting for the peer's answer.
    EXPECT_TRUE(SendNotifyMessageA(peer.hwnd, ping, 1, 0));
    EXPECT_TRUE(PostMessageA(peer.hwnd, ping, 1, 0));

    // A message whose parameters point into this process does not go.
    char buffer[64];
    // A pointer into this process would mean nothing in the peer, so such sends are refused with
    // ERROR_ACCESS_DENIED instead of being delivered.
    SetLastError(0);
    EXPECT_EQ(SendMessageA(peer.hwnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(peer.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // A send that takes longer than the caller waits.
    SetLastError(0);
    // The peer is asked to spend 1500 on its answer while the caller waits only 50 ms, so the call
    // gives up with 0 and ERROR_TIMEOUT. The following ping can only be answered after that sleep
    // ends.
    EXPECT_EQ(SendMessageTimeoutA(peer.hwnd, Message("VL:Peer:Sleep"), 1500, 0, SMTO_NORMAL, 50, &result), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(SendMessageA(peer.hwnd, ping, 9, 0), 1009) << "the peer answers again once it is done";
}

TEST(RemoteWindowTest, APeerSendingBackWhileAnsweringIsServed)
{
    // This thread's window is passed to the peer as wParam. While the peer handles Echo it sends
    // EchoAnswer back to this window. That inner send is handled while the outer SendMessageA is
    // still waiting; otherwise the two threads would block each other. The expected result for
    // lParam 21 is 43.
    HWND mine = LocalWindow("Echo Target");
    ASSERT_NE(mine, nullptr);
    Peer peer("Echo Peer");
    ASSERT_NE(peer.hwnd, nullptr);
    // The peer's answer needs an answer from this thread, which is waiting for the peer.
    EXPECT_EQ(SendMessageA(peer.hwnd, Message("VL:Peer:Echo"), reinterpret_cast<WPARAM>(mine), 21), 43);
    DestroyWindow(mine);
}

// Another process bringing one of this process's windows to the foreground also raises the
// presenter's host window that shows them (SDL's dummy video driver stands in for a display).
TEST(RemoteWindowTest, AnotherProcessActivatingAWindowRaisesThePresenter)
{
    // The dummy driver is selected before the presenter starts. When it cannot start, the test is
    // skipped rather than failed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    if (!host::StartPresenter("remote window test", &error))
        GTEST_SKIP() << "SDL's offscreen video driver is not available: " << error;
    const std::string title = Unique("Raise Me");
    HWND mine = LocalWindow(title.c_str());
    ASSERT_NE(mine, nullptr);
    // The raise count is read before the peer acts, so only raises caused by its request count.
    const std::uint64_t before = host::PresenterRaiseCount();
    Started activator;
    // In foreground mode the peer looks up the window by title and brings it forward. It ends with
    // 0 when it found the window; the session test below expects 3 when it did not.
    Start(activator, "\"" + PeerStem() + "\" foreground \"" + title + "\"");
    ASSERT_TRUE(activator.ok);
    // This thread serves the peer's request while it pumps.
    ASSERT_TRUE(Eventually([&] {
        // The loop drains this thread's queue, so requests for its window are served during each
        // pass. It ends once the activator process has exited.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        return WaitForSingleObject(activator.pi.hProcess, 0) == WAIT_OBJECT_0;
    }));
    EXPECT_EQ(ExitCodeOf(activator.pi.hProcess), 0u);
    EXPECT_EQ(GetForegroundWindow(), mine);
    EXPECT_TRUE(Eventually([&] { return host::PresenterRaiseCount() > before; }));
    DestroyWindow(mine);
    host::StopPresenter();
    unsetenv("SDL_VIDEODRIVER");
}

TEST(RemoteWindowTest, PostedCloseEndsThePeerAndItsWindowGoes)
{
    // The exit code 23 is passed to the peer, so the check after the close shows the process ended
    // through its own close handling.
    Peer peer("Closing Peer", 23);
    ASSERT_NE(peer.hwnd, nullptr);
    EXPECT_TRUE(PostMessageA(peer.hwnd, WM_CLOSE, 0, 0));
    ASSERT_EQ(WaitForSingleObject(peer.process.pi.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(peer.process.pi.hProcess), 23u);
    EXPECT_FALSE(IsWindow(peer.hwnd));
    EXPECT_EQ(FindWindowA(nullptr, peer.title.c_str()), nullptr);
    // None of the dead thread's windows remain in the z-order.
    EXPECT_FALSE(InZOrderWalk(peer.process.pi.dwThreadId));
    SetLastError(0);
    EXPECT_EQ(SendMessageA(peer.hwnd, Message("VL:Peer:Ping"), 1, 0), 0);
    // Only the last call's error is kept, so the ERROR_INVALID_WINDOW_HANDLE checked next comes
    // from this post.
    EXPECT_FALSE(PostMessageA(peer.hwnd, WM_CLOSE, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    char text[16];
    EXPECT_EQ(GetWindowTextA(peer.hwnd, text, sizeof text), 0);
}

TEST(RemoteWindowTest, ATerminatedPeersWindowIsNoLongerFound)
{
    Peer peer("Killed Peer");
    ASSERT_NE(peer.hwnd, nullptr);
    // Terminated with code 4; the peer never runs its close handling, yet its window must still
    // disappear.
    ASSERT_TRUE(TerminateProcess(peer.process.pi.hProcess, 4));
    ASSERT_EQ(WaitForSingleObject(peer.process.pi.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_FALSE(IsWindow(peer.hwnd));
    EXPECT_EQ(FindWindowA(nullptr, peer.title.c_str()), nullptr);
    EXPECT_FALSE(InZOrderWalk(peer.process.pi.dwThreadId));
    // ShowWindow returns whether the window was visible before, which is false for a handle that
    // no longer exists.
    EXPECT_FALSE(ShowWindow(peer.hwnd, SW_RESTORE));
    EXPECT_FALSE(SetForegroundWindow(peer.hwnd));
}

TEST(RemoteWindowTest, APeerThatDiesWhileAnsweringLetsTheSenderGo)
{
    Peer peer("Dying Peer");
    ASSERT_NE(peer.hwnd, nullptr);
    SetLastError(0);
    // The peer ends while handling this message. The send returns 0 with
    // ERROR_INVALID_WINDOW_HANDLE instead of waiting for an answer that never comes, and the exit
    // code 9 is checked after the wait.
    EXPECT_EQ(SendMessageA(peer.hwnd, Message("VL:Peer:Die"), 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    ASSERT_EQ(WaitForSingleObject(peer.process.pi.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(peer.process.pi.hProcess), 9u);
}

// A peer whose window thread does not look at its queue (here its process is stopped) is handed
// the request and comes forward once it looks again: the caller does not wait for it.
TEST(RemoteWindowTest, APeerThatDoesNotLookAtItsQueueComesForwardOnceItDoes)
{
    // Shown without activation, so the activation count read before the stop does not include a
    // start-up activation.
    Peer peer("Stopped Peer", 0, SW_SHOWNOACTIVATE);
    ASSERT_NE(peer.hwnd, nullptr);
    // The tests read the peer's answer to "VL:Peer:Events" as follows: bit 0 set means restored,
    // and the bits from 8 up count activations.
    const UINT events = Message("VL:Peer:Events");
    const LRESULT before = SendMessageA(peer.hwnd, events, 0, 0);
    const auto pid = static_cast<pid_t>(peer.process.pi.dwProcessId);
    // The process is continued straight after the request, before any result is checked, so a
    // failing assertion cannot leave the peer stopped.
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    const BOOL handed = SetForegroundWindow(peer.hwnd);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    EXPECT_TRUE(handed) << "the request is the peer's now";
    EXPECT_TRUE(Eventually([&] { return (SendMessageA(peer.hwnd, events, 0, 0) >> 8) > (before >> 8); }))
        << "the peer was activated once it ran again";
}

TEST(RemoteWindowTest, MinimisedPeerIsRestoredAndBroughtToTheForeground)
{
    HWND mine = LocalWindow("Local Window");
    ASSERT_NE(mine, nullptr);
    // Started minimised without activation, as a second instance would find an earlier one.
    Peer peer("Minimised Peer", 0, SW_SHOWMINNOACTIVE);
    ASSERT_NE(peer.hwnd, nullptr);
    ASSERT_TRUE(Eventually([&] { return IsIconic(peer.hwnd) != FALSE; })) << "the start-up show command reached the peer";
    UINT events = Message("VL:Peer:Events");
    LRESULT before = SendMessageA(peer.hwnd, events, 0, 0);
    EXPECT_EQ(before & 1, 0);

    // What a second instance does to the first.
    EXPECT_EQ(GetLastActivePopup(peer.hwnd), peer.hwnd);
    // ShowWindow returns nonzero here because the window was visible, even though it was
    // minimised.
    EXPECT_TRUE(ShowWindow(peer.hwnd, SW_RESTORE)) << "it was visible";
    EXPECT_FALSE(IsIconic(peer.hwnd));
    EXPECT_TRUE(SetForegroundWindow(peer.hwnd));
    LRESULT after = SendMessageA(peer.hwnd, events, 0, 0);
    EXPECT_EQ(after & 1, 1) << "restored";
    EXPECT_GT(after >> 8, before >> 8) << "activated";

    // The peer's process was activated last: its window leads the z-order of all windows.
    EXPECT_EQ(GetTopWindow(nullptr), peer.hwnd);
    // The search by thread id must stop at the main window, which proves that the peer's topmost
    // window is that one.
    HWND found = nullptr;
    EXPECT_TRUE(InZOrderWalk(peer.process.pi.dwThreadId, &found));
    EXPECT_EQ(found, peer.hwnd);
    bool mineFollows = false;
    // Walks down from the peer's window to show that this process's window lies below it.
    for (HWND h = GetWindow(peer.hwnd, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
        mineFollows = mineFollows || h == mine;
    EXPECT_TRUE(mineFollows);
    EXPECT_EQ(GetWindow(mine, GW_HWNDFIRST), peer.hwnd);

    // Activating a window of this process puts this process on top again.
    EXPECT_TRUE(SetForegroundWindow(mine));
    // After activating this process's window, it leads the z-order, and the peer's window now has
    // a window above it.
    EXPECT_EQ(GetTopWindow(nullptr), mine);
    EXPECT_NE(GetWindow(peer.hwnd, GW_HWNDPREV), nullptr);

    // Each show command sent from here is already visible in the state checked on the next line.
    ShowWindow(peer.hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(peer.hwnd));
    ShowWindow(peer.hwnd, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(peer.hwnd));
    ShowWindow(peer.hwnd, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowVisible(peer.hwnd));
    EXPECT_FALSE(IsIconic(peer.hwnd));
    EXPECT_TRUE(BringWindowToTop(peer.hwnd));
    DestroyWindow(mine);
}

TEST(RemoteWindowTest, EveryWindowOfThePeerIsEnumeratedAndItsPopupIsTheLastActive)
{
    // The last argument asks for a popup; the constructor waits until the popup is visible too.
    Peer peer("Popup Peer", 0, -1, true);
    ASSERT_NE(peer.hwnd, nullptr);
    HWND popup = FindWindowA(nullptr, (peer.title + " Popup").c_str());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetLastActivePopup(peer.hwnd), popup);
    // GetParent returns the owner for a popup window, as checked next with GW_OWNER.
    EXPECT_EQ(GetParent(popup), peer.hwnd) << "a popup's parent is its owner";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), peer.hwnd);

    // This record passes the peer's thread id in through LPARAM and gathers the matching windows.
    // The lambdas capture nothing, so they convert to plain enumeration callbacks.
    struct Seen {
        DWORD threadId;
        std::vector<HWND> windows;
    } seen{peer.process.pi.dwThreadId, {}};
    EXPECT_TRUE(EnumWindows(
        [](HWND h, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Seen*>(lParam);
            if (GetWindowThreadProcessId(h, nullptr) == s->threadId)
                s->windows.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen)));
    // The peer's thread has exactly two top-level windows. EnumWindows lists from top to bottom,
    // so the popup comes first.
    ASSERT_EQ(seen.windows.size(), 2u);
    EXPECT_EQ(seen.windows[0], popup) << "the active popup is above its owner";
    EXPECT_EQ(seen.windows[1], peer.hwnd);

    std::vector<HWND> ofThread;
    EXPECT_TRUE(EnumThreadWindows(
        peer.process.pi.dwThreadId,
        [](HWND h, LPARAM lParam) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ofThread)));
    // Enumerating by thread yields the same two windows in the same order.
    EXPECT_EQ(ofThread, seen.windows);
}

TEST(RemoteWindowTest, ProcessesOfAnotherNamespaceAreNotSeen)
{
    TempDir dir;
    std::string title = Unique("Other Namespace Peer");
    // The environment block is a run of zero-terminated entries closed by one more zero. A
    // namespace named after this process's id isolates the peer. The report file appears once the
    // peer's window is up.
    std::string block;
    for (const std::string& entry :
         {"VL_SYNC_NAMESPACE=vl-test-other-" + std::to_string(GetCurrentProcessId()),
          "VL_PEER_REPORT=" + (dir.path() / "report.txt").string(), std::string("PATH=/usr/bin:/bin")})
        block += entry + '\0';
    block += '\0';
    Started other;
    Start(other, "\"" + PeerStem() + "\" window \"" + title + "\" 0", nullptr, nullptr, block.data());
    ASSERT_TRUE(other.ok) << other.error;
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(dir.path() / "report.txt"); }))
        << "the peer's window is up in its own namespace";
    // The peer's window exists in its own namespace but is not seen from the test's namespace.
    EXPECT_EQ(FindWindowA(nullptr, title.c_str()), nullptr);
    EXPECT_FALSE(InZOrderWalk(other.pi.dwThreadId));
    TerminateProcess(other.pi.hProcess, 0);
    WaitForSingleObject(other.pi.hProcess, 20000);
    // Removes the shared memory the other namespace left behind: its main object and its
    // ".windows" object.
    shm_unlink(("/vl-test-other-" + std::to_string(GetCurrentProcessId())).c_str());
    shm_unlink(("/vl-test-other-" + std::to_string(GetCurrentProcessId()) + ".windows").c_str());
}

// Programs without a namespace of their own share one per session: the user's display and state
// folder (the emulated system tree). A program started on another display, or with another state
// folder, does not find the first one's window (so it runs rather than handing over to it).
TEST(RemoteWindowTest, ProgramsShareWindowsOnlyInTheirDisplayAndStateFolder)
{
    TempDir dir;
    const std::string own = std::to_string(GetCurrentProcessId());
    // Display names carry this process's id, so parallel runs do not share sessions; in process
    // 4242 they are ":74242" and ":84242".
    const std::string display = ":7" + own, otherDisplay = ":8" + own;
    const std::string root = (dir.path() / "state").string(), otherRoot = (dir.path() / "other").string();
    std::filesystem::create_directories(root);
    std::filesystem::create_directories(otherRoot);
    // The state folder reached through a link: the same folder, the same session.
    const std::string linked = (dir.path() / "linked").string();
    std::filesystem::create_directory_symlink(root, linked);
    // Without VL_SYNC_NAMESPACE, the namespace comes from DISPLAY and VL_SYSTEM_ROOT, as the
    // cleanup through SessionNamespaceName reflects.
    auto environment = [&](const std::string& shownOn, const std::string& systemRoot) {
        std::string block;
        for (const std::string& entry : {"DISPLAY=" + shownOn, "VL_SYSTEM_ROOT=" + systemRoot,
                                         "VL_PEER_REPORT=" + (dir.path() / "report.txt").string(),
                                         std::string("PATH=/usr/bin:/bin")})
            block += entry + '\0';
        return block + '\0';
    };
    const std::string title = Unique("Session Peer");
    std::string first = environment(display, root);
    Started running;
    Start(running, "\"" + PeerStem() + "\" window \"" + title + "\" 0", nullptr, nullptr, first.data());
    ASSERT_TRUE(running.ok) << running.error;
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(dir.path() / "report.txt"); }))
        << "the first program's window is up";
    EXPECT_EQ(FindWindowA(nullptr, title.c_str()), nullptr) << "the test's own namespace is another";

    // Each case starts a looker in foreground mode. It exits with 0 when it finds the first
    // program's window in its session and 3 when it does not.
    struct Case {
        std::string display, root;
        bool finds;
    } cases[] = {
        {display, root, true},
        {display + ".0", root, true},  // the same server, its screen named
        {display, linked, true},       // the same state folder, through a link
        {otherDisplay, root, false},
        {display, otherRoot, false},
        {otherDisplay, otherRoot, false},
    };
    for (const Case& c : cases) {
        std::string second = environment(c.display, c.root);
        Started looking;
        Start(looking, "\"" + PeerStem() + "\" foreground \"" + title + "\"", nullptr, nullptr, second.data());
        ASSERT_TRUE(looking.ok) << looking.error;
        // Each looker is waited for before the next starts, so every exit code belongs to its own
        // case.
        ASSERT_EQ(WaitForSingleObject(looking.pi.hProcess, 20000), WAIT_OBJECT_0);
        EXPECT_EQ(ExitCodeOf(looking.pi.hProcess), c.finds ? 0u : 3u)
            << "started on " << c.display << " with " << c.root << (c.finds ? " finds" : " does not find")
            << " the first program";
    }
    TerminateProcess(running.pi.hProcess, 0);
    WaitForSingleObject(running.pi.hProcess, 20000);
    // Removes the four shared objects for each display and folder pair. The cases with a named
    // screen and a linked folder are expected to map to the same session as display and root, so
    // these pairs cover every session used.
    for (const std::string& shownOn : {display, otherDisplay})
        for (const std::string& systemRoot : {root, otherRoot})
            for (const char* segment : {"", ".windows", ".clipboard", ".mailslot"})
                shm_unlink(("/" + host::sync::SessionNamespaceName(shownOn, systemRoot) + segment).c_str());
}

// A session's state folder is the folder itself, not the text of its path: every spelling of one
// folder (a link to it or in its path, "." and "..", a trailing slash) names one session, whether
// the folder is made yet or not; two folders name two.
TEST(RemoteWindowTest, OneStateFolderByAnySpellingIsOneSession)
{
    TempDir dir;
    const std::filesystem::path home = dir.path() / "home";
    // The real folder is reached through two links: one to the home above it and one to the folder
    // itself.
    std::filesystem::create_directories(home / "vl00i1se" / "system");
    std::filesystem::create_directory_symlink(home, dir.path() / "home-link");
    std::filesystem::create_directory_symlink(home / "vl00i1se" / "system", dir.path() / "system-link");
    const std::string system = (home / "vl00i1se" / "system").string();
    const std::string notMade = (home / "vl00i1se" / "later").string();
    const std::string display = ":3";
    // Each case pairs two spellings with whether they must give the same namespace name. The
    // "later" folder is never created, to show that the rule holds for folders not made yet.
    struct Case {
        std::string one, other;
        bool same;
    } cases[] = {
        {system, (dir.path() / "home-link" / "vl00i1se" / "system").string(), true},
        {system, (dir.path() / "system-link").string(), true},
        {system, (home / "vl00i1se" / "." / ".." / "vl00i1se" / "system").string(), true},
        {system, system + "/", true},
        {notMade, (dir.path() / "home-link" / "vl00i1se" / "later").string(), true},
        {system, notMade, false},
        {system, (home / "vl00i1se").string(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::sync::SessionNamespaceName(display, c.one) == host::sync::SessionNamespaceName(display, c.other),
                  c.same)
            << c.one << " and " << c.other << (c.same ? " are one folder" : " are two folders");
    // The same folder on another display is another session.
    EXPECT_NE(host::sync::SessionNamespaceName(":3", system), host::sync::SessionNamespaceName(":4", system));
}

TEST(RemoteWindowTest, WinExecShowsTheProgramTheWayAsked)
{
    std::string title = Unique("WinExec Peer");
    std::string commandLine = "\"" + PeerStem() + "\" window \"" + title + "\" 0";
    // WinExec returns a value above 31 on success, and the show command reaches the peer as its
    // start-up show, so its window becomes iconic.
    EXPECT_GT(WinExec(commandLine.c_str(), SW_SHOWMINNOACTIVE), 31u);
    HWND hwnd = nullptr;
    ASSERT_TRUE(Eventually([&] {
        hwnd = FindWindowA(nullptr, title.c_str());
        return hwnd && IsIconic(hwnd);
    }));
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    EXPECT_TRUE(PostMessageA(hwnd, WM_CLOSE, 0, 0));
    EXPECT_TRUE(Eventually([&] { return !IsWindow(hwnd); }));
    // A program that cannot be found gives ERROR_FILE_NOT_FOUND, which falls in the range of 31
    // and below that WinExec uses for errors.
    EXPECT_EQ(WinExec("vl-no-such-program-anywhere", SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

}  // namespace

TEST(RemoteWindowTest, CopyDataRetitlingAndInputIdleAcrossProcesses)
{
    Peer peer("CopyData Peer");
    ASSERT_NE(peer.hwnd, nullptr);
    // A return of 0 means the peer reached a state of waiting for input within 5 seconds.
    EXPECT_EQ(WaitForInputIdle(peer.process.pi.hProcess, 5000), 0u);

    // The block arrives whole in the other process: the peer answers its sum.
    std::string block(5000, '\0');
    // The expected sum matches the peer's answer of dwData plus wParam times 1000000 plus every
    // byte of the block. The bytes run 0 to 250 repeatedly over 5000 positions: 19 full runs give
    // 596125, and the last 231 bytes, 0 to 230, give 26565. The total expected is 7 + 3000000 +
    // 622690 = 3622697.
    LRESULT sum = 7 + 3 * 1000000;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>(i % 251);
        sum += static_cast<unsigned char>(block[i]);
    }
    COPYDATASTRUCT record{7, static_cast<DWORD>(block.size()), block.data()};
    EXPECT_EQ(SendMessageA(peer.hwnd, WM_COPYDATA, 3, reinterpret_cast<LPARAM>(&record)), sum);
    // With no bytes and wParam 0, the answer is just dwData, 11.
    COPYDATASTRUCT empty{11, 0, nullptr};
    DWORD_PTR result = 0;
    EXPECT_EQ(SendMessageTimeoutA(peer.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty), SMTO_NORMAL, 5000,
                                  &result),
              1);
    EXPECT_EQ(result, 11u);
    // A block too large to carry, or a record without its block, is refused.
    std::string huge(512 * 1024, 'x');
    // A 512 KiB block is refused with ERROR_INVALID_PARAMETER, and a record giving a size of 10
    // with no block returns 0.
    COPYDATASTRUCT tooLarge{1, static_cast<DWORD>(huge.size()), huge.data()};
    SetLastError(0);
    EXPECT_EQ(SendMessageA(peer.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&tooLarge)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    COPYDATASTRUCT missing{1, 10, nullptr};
    EXPECT_EQ(SendMessageA(peer.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&missing)), 0);

    // Another process's window takes a new title from here.
    EXPECT_TRUE(SetWindowTextA(peer.hwnd, "Retitled from afar"));
    // The new title is polled for rather than read once.
    EXPECT_TRUE(Eventually([&] {
        char title[64] = {};
        GetWindowTextA(peer.hwnd, title, sizeof title);
        return std::string(title) == "Retitled from afar";
    }));

    // A process that never waits for input is never idle; a handle that is not a process's fails.
    Started sleeper;
    // In waitreport mode the peer never waits for input, so the 200 ms wait ends with
    // WAIT_TIMEOUT.
    Start(sleeper, "\"" + PeerStem() + "\" waitreport \"" + Unique("never") + "\"");
    ASSERT_TRUE(sleeper.ok);
    EXPECT_EQ(WaitForInputIdle(sleeper.pi.hProcess, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    // An event handle is not a process, so the wait fails at once with WAIT_FAILED.
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForInputIdle(event, 0), WAIT_FAILED);
    CloseHandle(event);
}
