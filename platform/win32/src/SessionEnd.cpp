// The end of the session for a program of this platform. On the host a desktop's log-out, a
// closed terminal or a `timeout` ends a program with SIGTERM or SIGHUP; the program hears it as
// the platform's own session end: WM_QUERYENDSESSION, then WM_ENDSESSION (TRUE), sent to each of
// its top-level windows on the thread that owns them, after which the process ends (exit code 0).
// A signal cannot be refused, so the session ends whatever the windows answer to the query.
//
// The signal handler only writes to a pipe; a watcher thread reads it, marks the session as
// ending and wakes the threads that own windows, whose next message retrieval sends the two
// messages. A program with no window ends as the signal would have ended it, and so does one
// whose windows are not served within the time a desktop allows for the end of a session.
//
// A message box that the end of the session meets once nobody can see it (the windows are told
// the session ends, or none is shown) does not wait: its text goes to the standard error, where
// the person who ended the program reads it (UserMessageBox.cpp). So does the text of a box that
// was on the screen when the session ended, which nobody will answer now. And when the time for
// the end of the session runs out while a box waits (one a window showed to answer the query,
// such as "Save changes to ...?"), its text and the answers nobody chose go there before the
// process ends. The time is 20 seconds; VL_SESSION_END_SECONDS sets another (tests).
#include <windows.h>

#include <host/Process.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace user {
void TellUnansweredBoxes(bool programEnds);  // UserMessageBox.cpp
}  // namespace user

namespace {

constexpr auto kServeTime = std::chrono::seconds(20);

// The time the windows have to end the session once a signal asked for it.
std::chrono::seconds ServeTime()
{
    const char* text = std::getenv("VL_SESSION_END_SECONDS");
    if (!text || !*text)
        return kServeTime;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    return *end == '\0' && seconds > 0 ? std::chrono::seconds(seconds) : kServeTime;
}

int g_pipe[2] = {-1, -1};
std::atomic<int> g_signal{0};         // the signal that ends the session; 0 while none came
std::atomic<bool> g_ending{false};    // a thread has begun to end the session
std::atomic<bool> g_told{false};      // the windows are being told that the session ends

void OnSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    errno = saved;
}

// The process's top-level windows; with thread non-zero, only that thread's.
std::vector<HWND> OwnWindows(DWORD thread)
{
    std::vector<HWND> all, own;
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    for (HWND hwnd : all) {
        DWORD process = 0;
        const DWORD owner = GetWindowThreadProcessId(hwnd, &process);
        if (process == GetCurrentProcessId() && (thread == 0 || owner == thread))
            own.push_back(hwnd);
    }
    return own;
}

// Ends the process as the signal ends a program that does not handle it.
[[noreturn]] void EndAsTheSignalWould(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal);
}

void Watch()
{
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = read(g_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        const int signal = byte;
        if (g_signal.exchange(signal) != 0)
            continue;  // the session is ending already
        const std::vector<HWND> windows = OwnWindows(0);
        if (windows.empty())
            EndAsTheSignalWould(signal);
        // Wakes the threads that own the windows: their message retrieval ends the session.
        for (HWND hwnd : windows)
            PostMessageA(hwnd, WM_NULL, 0, 0);
        std::this_thread::sleep_for(ServeTime());
        // The time is up: a box that still waits is left unanswered, and said so.
        user::TellUnansweredBoxes(true);
        EndAsTheSignalWould(signal);
    }
}

}  // namespace

namespace host {

void EndSessionOnSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (pipe2(g_pipe, O_CLOEXEC) != 0)
            return;
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
        std::thread(Watch).detach();
    });
}

}  // namespace host

namespace user {

// Called by every message retrieval: once a signal asked for the end of the session, the first
// thread that owns top-level windows to look ends it.
void ServeSessionEnd()
{
    if (g_signal.load(std::memory_order_relaxed) == 0 || g_ending.load())
        return;
    const std::vector<HWND> windows = OwnWindows(GetCurrentThreadId());
    if (windows.empty() || g_ending.exchange(true))
        return;
    TellUnansweredBoxes(false);
    for (HWND hwnd : windows)
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    g_told = true;
    for (HWND hwnd : windows)
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    std::fflush(nullptr);
    _exit(0);
}

// Whether a message box now would hold the end of the session with nobody to see it: a signal
// ends the session, and the windows have been told it ends (after WM_ENDSESSION the process
// ends, whatever they answer) or none of the process's top-level windows is shown any more.
bool SessionEndsUnseen()
{
    if (g_signal.load() == 0)
        return false;
    if (g_told.load())
        return true;
    for (HWND hwnd : OwnWindows(0))
        if (IsWindowVisible(hwnd))
            return false;
    return true;
}

}  // namespace user
