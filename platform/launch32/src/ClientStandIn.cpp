// The stand-in client program of the online service: one top-level window titled
// "America  Online" that signs on when the launcher asks, after the delay its folder's
// "client.ini" sets, accepts web pages, and ends on WM_CLOSE. What it does goes to "client.log"
// in its folder (its current folder); passwords never do. See ClientProtocol.h.
#include "ClientProtocol.h"

#include <interproc.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The program's single state, shared by all requests; its times are the caller's ticks, so sign-on
// and quitting advance only when a request arrives, never on their own.
struct Client {
    std::string folder;                    // with its last "\"
    std::vector<std::pair<std::string, std::string>> accounts;  // screen name, password (may be empty)
    long signOnDelay = 0;                  // -1: never
    long quitAfter = -1;                   // -1: never
    // Zero until the first request, which sets startTick; QuitAfter counts from it.
    bool started = false;                  // the first request fixes the start on the caller's clock
    DWORD startTick = 0;
    // Set by an accepted sign-on while off line; the client comes on line once SignOnDelay ticks
    // have passed since signOnTick.
    bool signingOn = false;
    DWORD signOnTick = 0;
    bool online = false;
    bool ending = false;
};
Client g_client;

// Opens the log for each line with OPEN_ALWAYS and seeks to its end, so lines add up across runs;
// if the file cannot be opened, the line is dropped.
void Log(const std::string& line)
{
    HANDLE file = CreateFile((g_client.folder + AOLCLIENT_LOG).c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(file, 0, NULL, FILE_END);
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, NULL);
    CloseHandle(file);
}

// An absent or empty key yields the fallback; any other text goes through strtol, so "1500" gives
// 1500 and "abc" gives 0.
long Setting(const char* key, long fallback)
{
    char value[32] = {};
    GetPrivateProfileString("Client", key, "", value, sizeof value, (g_client.folder + AOLCLIENT_SETTINGS).c_str());
    return value[0] ? std::strtol(value, nullptr, 10) : fallback;
}

// With no names file there are no accounts, and every sign-on answers 3.
void ReadAccounts()
{
    HANDLE file = CreateFile((g_client.folder + AOLCLIENT_NAMES).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    // Stops adding once 65536 bytes are reached; the last chunk may carry the text past that size.
    while (text.size() < 65536 && ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    std::size_t at = 0;
    while (g_client.accounts.size() < 5 && at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t tab = line.find('\t');
        std::string name = line.substr(0, tab);
        // Blank lines and lines that begin with a tab are skipped and do not count toward the five
        // accounts.
        if (!name.empty())
            g_client.accounts.emplace_back(name, tab == std::string::npos ? std::string() : line.substr(tab + 1));
    }
}

// Always returns at least one line, so Serve may read lines[0]; empty or null data yields one
// empty string.
std::vector<std::string> Lines(const COPYDATASTRUCT& record)
{
    std::string text(static_cast<const char*>(record.lpData), record.lpData ? record.cbData : 0);
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    // The raw text may hold a password, so this copy is zeroed.
    for (char& c : text)
        c = 0;
    return lines;
}

// Catches up with the caller's clock: the client ends or comes on line once its time is due.
void Advance(DWORD tick)
{
    if (!g_client.started) {
        g_client.started = true;
        g_client.startTick = tick;
    }
    // The unsigned subtraction holds across the tick counter's wrap: start 4294967000 and tick 200
    // give 496.
    if (!g_client.ending && g_client.quitAfter >= 0
        && tick - g_client.startTick >= static_cast<DWORD>(g_client.quitAfter)) {
        g_client.ending = true;
        Log("quit");
    }
    // Example: signOnTick 1000 and delay 1500 stay off line at tick 2400 and come on line at 2500;
    // a delay of -1 never does.
    if (!g_client.online && g_client.signingOn && g_client.signOnDelay >= 0
        && tick - g_client.signOnTick >= static_cast<DWORD>(g_client.signOnDelay)) {
        g_client.online = true;
        Log("online");
    }
}

LRESULT Serve(HWND window, const COPYDATASTRUCT& record)
{
    std::vector<std::string> lines = Lines(record);
    // A tick that is not a number reads as 0.
    const DWORD tick = static_cast<DWORD>(std::strtoul(lines[0].c_str(), nullptr, 10));
    Advance(tick);
    LRESULT answer = 0;
    switch (record.dwData) {
    case kAolSignOn: {
        const std::string name = lines.size() > 1 ? lines[1] : std::string();
        const std::string password = lines.size() > 2 ? lines[2] : std::string();
        answer = 3;
        // Every account is checked, so a later duplicate name decides the answer; an account with
        // an empty password accepts any password.
        for (const auto& account : g_client.accounts)
            if (account.first == name)
                answer = account.second.empty() || account.second == password ? 0 : 4;
        Log("signon " + name + (answer == 0 ? "" : answer == 3 ? " (unknown name)" : " (wrong password)"));
        // A sign-on while already on line does not restart the delay; calling Advance again at
        // once lets a delay of 0 go on line within this request.
        if (answer == 0 && !g_client.online) {
            g_client.signingOn = true;
            g_client.signOnTick = tick;
            Advance(tick);
        }
        break;
    }
    case kAolOpenUrl:
        Log((lines.size() > 1 ? lines[1] : std::string()) + " url " + (lines.size() > 2 ? lines[2] : std::string()));
        break;
    case kAolQuery:
        // Ending takes precedence over being on line.
        answer = g_client.ending ? kAolEnding : g_client.online ? kAolOnline : kAolOffline;
        break;
    default: break;
    }
    for (std::string& line : lines)
        for (char& c : line)
            c = 0;
    // Posting rather than destroying lets this answer return to the sender first; while ending,
    // each later request posts WM_CLOSE again.
    if (g_client.ending)
        PostMessageA(window, WM_CLOSE, 0, 0);
    return answer;
}

LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COPYDATA: return Serve(hwnd, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            Log("minimised");
        return 0;
    case WM_CLOSE:
        Log("close");
        DestroyWindow(hwnd);
        return 0;
    // Posting the quit message makes GetMessageA return 0, which ends WinMain's loop.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectory(MAX_PATH, folder);
    g_client.folder = folder;
    // The trailing backslash lets the file names be appended directly.
    if (g_client.folder.empty() || g_client.folder.back() != '\\')
        g_client.folder += '\\';
    ReadAccounts();
    // The settings are read once at start, so later changes to client.ini have no effect on a
    // running client.
    g_client.signOnDelay = Setting("SignOnDelay", 0);
    g_client.quitAfter = Setting("QuitAfter", -1);
    const long frame = Setting("Frame", 25);
    const char* windowClass = frame == 25 ? "AOL Frame25" : frame == 30 ? "AOL Frame30" : AOLCLIENT_OWN_CLASS;
    WNDCLASSA wc{};
    wc.lpfnWndProc = ClientProc;
    wc.lpszClassName = windowClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    // A failed registration goes unchecked here and shows up as CreateWindowExA returning NULL,
    // which ends the program with 1.
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, windowClass, AOLCLIENT_TITLE, WS_OVERLAPPEDWINDOW, 40, 40, 320, 200, NULL, NULL,
                                  NULL, NULL);
    if (window == NULL)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    Log("start");
    MSG msg;
    // The loop stops both on WM_QUIT (0) and on an error (-1).
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
