// The other process of the process and cross-process window tests.
//
//   vlpeer exit N                  ends at once with exit code N
//   vlpeer report                  writes what it was given to the file named by the
//                                  environment variable VL_PEER_REPORT, ends with 7 (so does
//                                  any unknown mode while that variable is set)
//   vlpeer waitreport FILE         waits (up to 20 s) until FILE exists, then reports as above
//   vlpeer window TITLE N [popup]  shows a top-level window titled TITLE (shown the way its
//                                  starter asked), with an owned popup "TITLE Popup" when asked,
//                                  writes the report when VL_PEER_REPORT is set, and runs until
//                                  the window is closed; ends with N
//
//   vlpeer clip-put TEXT           puts TEXT (CF_TEXT), a 2x2 bitmap and a 4-colour palette on the
//                                  clipboard and ends with 0
//   vlpeer clip-get FILE           writes the clipboard's CF_TEXT into FILE; ends with 0, or 2
//                                  when there is none
//   vlpeer clip-promise TITLE      shows a window titled TITLE that promises CF_TEXT (delayed
//                                  rendering), reports as above once it has, renders "rendered on
//                                  request" when asked and "rendered as the owner went" when its
//                                  window is closed, answers "VL:Peer:Ping" as below; ends with 0
//
//   vlpeer session TITLE FILE      ends the session on SIGTERM and SIGHUP as a program does: shows
//                                  a window titled TITLE with an owned popup, appends to FILE a
//                                  line for each session message its windows get ("query TITLE",
//                                  "end TITLE 1") and a last line "up" once the windows are up;
//                                  runs until the session ends (exit code 0) or its window is
//                                  closed (exit code 5)
//   vlpeer session-notices TITLE FILE ERRORS   as session, with its standard error in ERRORS;
//                                  once up, shows a box "You have 3 new messages." (caption "Peer
//                                  Notice"; "box" before it, "answered" after it); the main
//                                  window's WM_ENDSESSION hides it, then raises two
//                                  message boxes ("Unable to save the settings." and "... the
//                                  highlights.") and a question ("Disconnect now?", Yes/No; "kept"
//                                  when answered No), then writes "told"
//   vlpeer session-nowindow FILE   ends the session on those signals too, but has no window:
//                                  writes "up" to FILE and sleeps for 60 s, then ends with 5
//   vlpeer later TITLE FILE KIND   runs without a window: writes "up" to FILE, waits (up to
//                                  20 s) until FILE.go exists, then shows its first window: KIND
//                                  "window" as the window mode does (ends with 0 when closed),
//                                  "box" a message box titled TITLE (ends with its answer)
//
//   vlpeer reuse TITLE CLAIM       run as the first process of a pid namespace of its own (as
//                                  root): starts a peer that shows a window TITLE and holds the
//                                  mutex CLAIM, kills it, reaps it, and has the host give its id
//                                  to a new process (through ns_last_pid); then looks for the
//                                  window and waits for the mutex. Ends with 0 when neither is
//                                  the killed peer's any more, else 20 + 1 (its window is still
//                                  found) + 2 (its mutex cannot be had); 77 when
//                                  the id could not be given again, 30 when the peer did not come
//                                  up
//
// With VL_PEER_CLAIM set, the peer first creates and holds the mutex of that name for its run;
// with VL_PEER_EVENT, it holds the named event of that name open; with VL_PEER_SLOT, it reads the
// mail slot of that name. The report tells its start time and its mark ("started=", "mark=TOKEN
// PIDNAMESPACE", host/ProcessLiveness.h) too.
// With VL_PEER_STARTED_EARLIER set, the peer records itself (and its threads) in the shared state
// as having started a tick before it did: what it holds there is what a process that has ended
// left, whose id the peer has been given since.
// With VL_PRESENTER=sdl the peer starts the presenter for its whole run, as the class library's
// programs do (its window shows the desktop once the peer shows a window): titled TITLE in the
// window and later modes, else "vlpeer MODE".
//
// The window answers registered messages: "VL:Peer:Ping" with wParam + 1000, "VL:Peer:Events"
// with what was done to it (bit 0: restored from minimised; bits 8-15: times activated),
// "VL:Peer:Sleep" with 1 after sleeping wParam milliseconds, "VL:Peer:Die" by ending the
// process at once with exit code 9, unanswered, and "VL:Peer:Echo" by sending
// "VL:Peer:EchoAnswer" (lParam) to the window wParam and answering what that answered plus 1.
// WM_COPYDATA is answered with the record's dwData plus the sum of its block's bytes plus
// wParam times 1000000.
#include <windows.h>
#include <interproc.h>

#include <host/Presenter.h>
#include <host/Process.h>
#include <host/ProcessLiveness.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" std::uint64_t vl_recorded_start_time(std::uint64_t host)
{
    static const bool earlier = std::getenv("VL_PEER_STARTED_EARLIER") != nullptr;
    return earlier && host > 1 ? host - 1 : host;
}

namespace {

UINT g_ping, g_events, g_sleep, g_die, g_echo;
int g_exitCode = 0;
HWND g_main = nullptr;
bool g_minimised = false;  // the main window was minimised at some time
bool g_restored = false;
int g_activations = 0;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == g_ping)
        return static_cast<LRESULT>(wParam) + 1000;
    if (msg == g_events)
        return (g_restored ? 1 : 0) | (g_activations << 8);
    if (msg == g_sleep) {
        Sleep(static_cast<DWORD>(wParam));
        return 1;
    }
    if (msg == g_die)
        _exit(9);
    if (msg == WM_COPYDATA) {
        auto record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        LRESULT sum = static_cast<LRESULT>(record->dwData) + static_cast<LRESULT>(wParam) * 1000000;
        for (DWORD i = 0; i < record->cbData; ++i)
            sum += static_cast<const unsigned char*>(record->lpData)[i];
        return sum;
    }
    if (msg == g_echo)
        return SendMessageA(reinterpret_cast<HWND>(wParam), RegisterWindowMessageA("VL:Peer:EchoAnswer"), 0, lParam) + 1;
    if (hwnd != g_main)
        return DefWindowProcA(hwnd, msg, wParam, lParam);  // the popup
    switch (msg) {
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            g_minimised = true;
        else if (wParam == SIZE_RESTORED && g_minimised && !IsIconic(hwnd))
            g_restored = true;
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            ++g_activations;
        break;
    case WM_DESTROY:
        PostQuitMessage(g_exitCode);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int Report()
{
    const char* file = std::getenv("VL_PEER_REPORT");
    if (!file)
        return 2;
    FILE* out = std::fopen(file, "w");
    if (!out)
        return 3;
    char folder[MAX_PATH] = "";
    GetCurrentDirectory(MAX_PATH, folder);
    STARTUPINFOA si{};
    GetStartupInfoA(&si);
    std::fprintf(out, "arguments=%s\n", host::StartupArguments("(none)").c_str());
    std::fprintf(out, "commandline=%s\n", GetCommandLineA());
    std::fprintf(out, "folder=%s\n", folder);
    std::fprintf(out, "show=%d\n", host::StartupShowCommand(-1));
    std::fprintf(out, "flags=%lu\n", static_cast<unsigned long>(si.dwFlags));
    std::fprintf(out, "thread=%lu\n", static_cast<unsigned long>(GetCurrentThreadId()));
    std::fprintf(out, "process=%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
    char module[MAX_PATH] = "";
    GetModuleFileName(nullptr, module, MAX_PATH);
    std::fprintf(out, "module=%s\n", module);
    const host::ProcessMark mark = host::CurrentProcessMark();
    std::fprintf(out, "started=%llu\n", static_cast<unsigned long long>(host::CurrentProcessStartTime()));
    std::fprintf(out, "mark=%llu %llu\n", static_cast<unsigned long long>(mark.token),
                 static_cast<unsigned long long>(mark.pidNamespace));
    std::fclose(out);
    return 7;
}

int Window(const char* title, int exitCode, bool popup)
{
    g_exitCode = exitCode;
    g_ping = RegisterWindowMessageA("VL:Peer:Ping");
    g_events = RegisterWindowMessageA("VL:Peer:Events");
    g_sleep = RegisterWindowMessageA("VL:Peer:Sleep");
    g_die = RegisterWindowMessageA("VL:Peer:Die");
    g_echo = RegisterWindowMessageA("VL:Peer:Echo");
    WNDCLASSA wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = "VLPeerWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterClassA(&wc))
        return 4;
    HWND hwnd = CreateWindowExA(0, "VLPeerWindow", title, WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    if (!hwnd)
        return 5;
    g_main = hwnd;
    ShowWindow(hwnd, SW_SHOWDEFAULT);  // the way the starter asked for
    if (popup) {
        std::string popupTitle = std::string(title) + " Popup";
        HWND owned = CreateWindowExA(0, "VLPeerWindow", popupTitle.c_str(), WS_POPUP | WS_CAPTION, 40, 40, 100, 80,
                                     hwnd, nullptr, nullptr, nullptr);
        if (!owned)
            return 6;
        ShowWindow(owned, SW_SHOW);
    }
    if (std::getenv("VL_PEER_REPORT"))
        Report();  // tells that the window is up
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

HGLOBAL TextBlock(const std::string& text)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    return h;
}

int ClipPut(const char* text)
{
    if (!OpenClipboard(nullptr))
        return 3;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, TextBlock(text));
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 1, 0, RGB(0, 255, 0));
    SetPixel(dc, 0, 1, RGB(0, 0, 255));
    SetPixel(dc, 1, 1, RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    SetClipboardData(CF_BITMAP, bitmap);
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[3];
    } palette{{0x300, 4, {{10, 20, 30, 0}}}, {{40, 50, 60, 0}, {70, 80, 90, 0}, {200, 210, 220, 0}}};
    SetClipboardData(CF_PALETTE, CreatePalette(&palette.head));
    CloseClipboard();
    return 0;
}

int ClipGet(const char* file)
{
    if (!OpenClipboard(nullptr))
        return 3;
    HANDLE h = GetClipboardData(CF_TEXT);
    std::string text = h ? static_cast<const char*>(GlobalLock(h)) : "";
    if (h)
        GlobalUnlock(h);
    CloseClipboard();
    if (FILE* out = std::fopen(file, "w")) {
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }
    return h ? 0 : 2;
}

LRESULT CALLBACK PromiseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == g_ping)
        return static_cast<LRESULT>(wParam) + 1000;
    switch (msg) {
    case WM_RENDERFORMAT:
        if (wParam == CF_TEXT)
            SetClipboardData(CF_TEXT, TextBlock("rendered on request"));
        return 0;
    case WM_RENDERALLFORMATS:
        if (OpenClipboard(hwnd)) {
            SetClipboardData(CF_TEXT, TextBlock("rendered as the owner went"));
            CloseClipboard();
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

int ClipPromise(const char* title)
{
    g_ping = RegisterWindowMessageA("VL:Peer:Ping");
    WNDCLASSA wc{};
    wc.lpfnWndProc = PromiseProc;
    wc.lpszClassName = "VLPeerPromise";
    if (!RegisterClassA(&wc))
        return 4;
    HWND hwnd = CreateWindowExA(0, "VLPeerPromise", title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    if (!hwnd || !OpenClipboard(hwnd))
        return 5;
    EmptyClipboard();
    SetClipboardData(CF_TEXT, nullptr);
    CloseClipboard();
    ShowWindow(hwnd, SW_SHOW);
    if (std::getenv("VL_PEER_REPORT"))
        Report();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

std::string g_sessionLog;
bool g_sessionNotices = false;  // the main window's end of the session meets two notices

void SessionLine(const std::string& line)
{
    if (FILE* out = std::fopen(g_sessionLog.c_str(), "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

LRESULT CALLBACK SessionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    char title[64] = {};
    if (msg == WM_QUERYENDSESSION || msg == WM_ENDSESSION)
        GetWindowTextA(hwnd, title, sizeof title);
    switch (msg) {
    case WM_QUERYENDSESSION:
        SessionLine(std::string("query ") + title + (lParam & ENDSESSION_LOGOFF ? " logoff" : ""));
        return TRUE;
    case WM_ENDSESSION:
        SessionLine(std::string("end ") + title + " " + std::to_string(wParam));
        if (g_sessionNotices && GetWindow(hwnd, GW_OWNER) == nullptr) {
            // As a program's exit work meets a full disc: its window goes, then its notices.
            ShowWindow(hwnd, SW_HIDE);
            MessageBoxA(nullptr, "Unable to save the settings.", "Peer", MB_OK | MB_ICONEXCLAMATION);
            MessageBoxA(nullptr, "Unable to save the highlights.", "Peer", MB_OK | MB_ICONEXCLAMATION);
            if (MessageBoxA(nullptr, "Disconnect now?", "Peer", MB_YESNO | MB_ICONQUESTION) == IDNO)
                SessionLine("kept");
            SessionLine("told");
        }
        return 0;
    case WM_APP:
        // A notice on the screen, which the reader has not answered when the session ends.
        SessionLine("box");
        MessageBoxA(hwnd, "You have 3 new messages.", "Peer Notice", MB_OK | MB_ICONINFORMATION);
        SessionLine("answered");
        return 0;
    case WM_DESTROY:
        if (GetWindow(hwnd, GW_OWNER) == nullptr)
            PostQuitMessage(5);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

int Session(const char* title, const char* file)
{
    host::EndSessionOnSignals();
    g_sessionLog = file;
    WNDCLASSA wc{};
    wc.lpfnWndProc = SessionProc;
    wc.lpszClassName = "VLPeerSession";
    if (!RegisterClassA(&wc))
        return 4;
    HWND hwnd = CreateWindowExA(0, "VLPeerSession", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    const std::string popupTitle = std::string(title) + " Popup";
    if (!hwnd || !CreateWindowExA(0, "VLPeerSession", popupTitle.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40,
                                  100, 80, hwnd, nullptr, nullptr, nullptr))
        return 6;
    SessionLine("up");
    if (g_sessionNotices)
        PostMessageA(hwnd, WM_APP, 0, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int SessionWithoutWindow(const char* file)
{
    host::EndSessionOnSignals();
    g_sessionLog = file;
    SessionLine("up");
    Sleep(60000);
    return 5;
}

int Later(const char* title, const char* file, const std::string& kind)
{
    if (FILE* out = std::fopen(file, "w")) {
        std::fputs("up\n", out);
        std::fclose(out);
    }
    const std::string go = std::string(file) + ".go";
    for (int i = 0; i < 1000 && access(go.c_str(), F_OK) != 0; ++i)
        Sleep(20);
    if (kind == "box")
        return MessageBoxA(nullptr, "Shown later", title, MB_OK);
    return Window(title, 0, false);
}

int Foreground(const char* title)
{
    HWND target = FindWindowA(nullptr, title);
    if (!target)
        return 3;
    return SetForegroundWindow(target) ? 0 : 4;
}

int Send(const char* title, const char* message)
{
    HWND target = FindWindowA(nullptr, title);
    if (!target)
        return 3;
    LRESULT answer = SendMessageA(target, RegisterWindowMessageA(message), 0, 0);
    return 100 + static_cast<int>(answer < 0 || answer > 99 ? 99 : answer);
}

void Reap(pid_t pid)
{
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

int Reuse(const char* title, const char* claim)
{
    char program[MAX_PATH] = "";
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return 30;
    program[length] = '\0';
    std::vector<std::string> environment;
    for (char** setting = environ; *setting != nullptr; ++setting)
        environment.push_back(*setting);
    environment.push_back(std::string("VL_PEER_CLAIM=") + claim);
    std::vector<char*> argv = {const_cast<char*>("vlpeer"), const_cast<char*>("window"), const_cast<char*>(title),
                               const_cast<char*>("0"), nullptr};
    std::vector<char*> envp;
    for (std::string& setting : environment)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    pid_t owner = 0;
    if (posix_spawn(&owner, program, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return 30;
    bool up = false;
    for (int i = 0; i < 2000 && !up; ++i) {
        up = FindWindowA(nullptr, title) != nullptr;
        if (!up)
            Sleep(10);
    }
    Reap(owner);
    if (!up)
        return 30;
    std::fprintf(stderr, "vlpeer reuse: the owner was %d\n", static_cast<int>(owner));

    // The next process the host starts in this namespace gets the id after the one written.
    pid_t holder = 0;
    for (int attempt = 0; attempt < 5 && holder != owner; ++attempt) {
        if (holder > 0)
            Reap(holder);
        FILE* last = std::fopen("/proc/sys/kernel/ns_last_pid", "w");
        if (last == nullptr)
            return 77;
        std::fprintf(last, "%d", static_cast<int>(owner) - 1);
        if (std::fclose(last) != 0)
            return 77;
        holder = fork();
        if (holder < 0)
            return 77;
        if (holder == 0) {
            pause();
            _exit(0);
        }
    }
    if (holder != owner) {
        Reap(holder);
        return 77;
    }
    std::fprintf(stderr, "vlpeer reuse: %d runs again, started at %llu\n", static_cast<int>(holder),
                 static_cast<unsigned long long>(host::ProcessStartTime(holder)));

    int result = 0;
    if (FindWindowA(nullptr, title) != nullptr) {
        std::fprintf(stderr, "vlpeer reuse: the killed owner's window is still found\n");
        result |= 1;
    }
    // Free (the killed owner's record gone with it) or abandoned: either way it is to be had.
    HANDLE mutex = CreateMutex(nullptr, FALSE, claim);
    const DWORD wait = mutex != nullptr ? WaitForSingleObject(mutex, 0) : WAIT_FAILED;
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        std::fprintf(stderr, "vlpeer reuse: the killed owner's mutex gives %lu\n", static_cast<unsigned long>(wait));
        result |= 2;
    } else {
        ReleaseMutex(mutex);
    }
    if (mutex != nullptr)
        CloseHandle(mutex);
    Reap(holder);
    return result == 0 ? 0 : 20 + result;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    const std::string shownAs = (mode == "window" || mode == "later") && argc > 2 ? argv[2] : "vlpeer " + mode;
    if (host::PresenterRequested() && !host::StartPresenter(shownAs, nullptr))
        return 8;
    // A program's claim to be the one running (a named mutex), held for the whole run.
    if (const char* claim = std::getenv("VL_PEER_CLAIM"); claim != nullptr && CreateMutex(nullptr, TRUE, claim) == nullptr)
        return 9;
    if (const char* event = std::getenv("VL_PEER_EVENT"); event != nullptr && CreateEvent(nullptr, TRUE, FALSE, event) == nullptr)
        return 9;
    if (const char* slot = std::getenv("VL_PEER_SLOT");
        slot != nullptr && CreateMailslotA(slot, 0, 0, nullptr) == INVALID_HANDLE_VALUE)
        return 9;
    struct StopPresenterAtEnd {
        ~StopPresenterAtEnd() { host::StopPresenter(); }
    } stopPresenterAtEnd;
    if (mode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    if (mode == "report")
        return Report();
    if (mode == "waitreport" && argc > 2) {
        for (int i = 0; i < 1000 && access(argv[2], F_OK) != 0; ++i)
            Sleep(20);
        return Report();
    }
    if (mode == "window" && argc > 3)
        return Window(argv[2], std::atoi(argv[3]), argc > 4 && std::string(argv[4]) == "popup");
    if (mode == "clip-put" && argc > 2)
        return ClipPut(argv[2]);
    if (mode == "clip-get" && argc > 2)
        return ClipGet(argv[2]);
    if (mode == "clip-promise" && argc > 2)
        return ClipPromise(argv[2]);
    if (mode == "session" && argc > 3)
        return Session(argv[2], argv[3]);
    if (mode == "session-notices" && argc > 4) {
        g_sessionNotices = true;
        if (!std::freopen(argv[4], "w", stderr))
            return 7;
        return Session(argv[2], argv[3]);
    }
    if (mode == "session-nowindow" && argc > 2)
        return SessionWithoutWindow(argv[2]);
    if (mode == "later" && argc > 4)
        return Later(argv[2], argv[3], argv[4]);
    if (mode == "foreground" && argc > 2)
        return Foreground(argv[2]);
    if (mode == "send" && argc > 3)
        return Send(argv[2], argv[3]);
    if (mode == "reuse" && argc > 3)
        return Reuse(argv[2], argv[3]);
    if (std::getenv("VL_PEER_REPORT"))
        return Report();  // started with a command line it cannot read: tell what it got
    std::fprintf(stderr, "vlpeer: unknown mode\n");
    return 1;
}
