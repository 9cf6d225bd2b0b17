// The stand-in launcher library: starts the stand-in client program of a folder, passes it the
// sign-on and the web pages, and asks it whether it is on line.
#include "launch32.h"

#include "ClientProtocol.h"

#include <interproc.h>
#include <windows.h>

#include <string>

namespace {

// How long a started client may take to put up its window (the real clock).
constexpr DWORD kStartLimitMs = 10000;
// How long the client may take to answer one request.
constexpr UINT kAnswerLimitMs = 5000;

// The client's top-level window: by its class, either frame or our own.
HWND ClientWindow()
{
    for (const char* windowClass : {"AOL Frame25", "AOL Frame30", AOLCLIENT_OWN_CLASS})
        if (HWND window = FindWindowA(windowClass, NULL))
            return window;
    return NULL;
}

std::string Text(LPCSTR text) { return text != NULL ? std::string(text) : std::string(); }

// Sends a request with the caller's tick count in front; the client's answer, 0 when it gave
// none.
LRESULT Ask(HWND window, AolClientRequest request, const std::string& rest)
{
    std::string data = std::to_string(GetTickCount());
    if (!rest.empty())
        data += "\n" + rest;
    COPYDATASTRUCT record{};
    record.dwData = request;
    record.cbData = static_cast<DWORD>(data.size());
    record.lpData = data.data();
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record),
                                             SMTO_ABORTIFHUNG, kAnswerLimitMs, &answer);
    // The text may have held a password.
    for (char& c : data)
        c = 0;
    return sent != 0 ? static_cast<LRESULT>(answer) : 0;
}

AolClientState State()
{
    HWND window = ClientWindow();
    if (window == NULL)
        return kAolEnding;
    const LRESULT answer = Ask(window, kAolQuery, "");
    return answer == kAolOnline || answer == kAolOffline ? static_cast<AolClientState>(answer) : kAolEnding;
}

// Starts the client of the folder and waits until its window is up: the window, or NULL with
// the launcher's error (1 or 2).
HWND StartClient(const std::string& folder, int& error)
{
    std::string program = folder;
    if (program.back() != '\\')
        program += '\\';
    program += AOLCLIENT_PROGRAM;
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(NULL, commandLine.data(), NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS, NULL, folder.c_str(),
                        &startup, &started)) {
        error = 1;
        return NULL;
    }
    WaitForInputIdle(started.hProcess, kStartLimitMs);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    HWND window = ClientWindow();
    if (window == NULL)
        error = 2;
    return window;
}

}  // namespace

LAUNCH32_API int AOLLaunch(LPCSTR pszFolder, int nSignOn, LPCSTR pszScreenName, LPCSTR pszPassword,
                           LPCSTR pszClientUrl, LPCSTR pszBrowserUrl)
{
    const std::string folder = Text(pszFolder);
    HWND window = ClientWindow();
    if (window == NULL) {
        if (folder.empty())
            return 1;
        int error = 0;
        window = StartClient(folder, error);
        if (window == NULL)
            return error;
    }
    if (nSignOn != 0) {
        std::string request = Text(pszScreenName) + "\n" + Text(pszPassword);
        const LRESULT answer = Ask(window, kAolSignOn, request);
        for (char& c : request)
            c = 0;
        if (answer != 0 && answer != 3 && answer != 4)
            return 5;
        if (answer != 0)
            return static_cast<int>(answer);
    }
    if (!Text(pszClientUrl).empty() && Ask(window, kAolOpenUrl, "client\n" + Text(pszClientUrl)) != 0)
        return 5;
    if (!Text(pszBrowserUrl).empty() && Ask(window, kAolOpenUrl, "browser\n" + Text(pszBrowserUrl)) != 0)
        return 5;
    return 0;
}

LAUNCH32_API int AOLIsOnline() { return State() == kAolOnline ? 0 : 1; }

LAUNCH32_API int AOLIsRunning() { return State() != kAolEnding ? 0 : 1; }

LAUNCH32_API int AOLGetScreenName(LPCSTR pszFolder, LPSTR pszName1, LPSTR pszName2, LPSTR pszName3, LPSTR pszName4,
                                  LPSTR pszName5)
{
    LPSTR names[5] = {pszName1, pszName2, pszName3, pszName4, pszName5};
    for (LPSTR name : names)
        if (name != NULL)
            name[0] = '\0';
    std::string path = Text(pszFolder);
    if (path.empty())
        return 1;
    if (path.back() != '\\')
        path += '\\';
    path += AOLCLIENT_NAMES;
    HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::string text;
    char chunk[4096];
    DWORD got = 0;
    while (text.size() < 65536 && ReadFile(file, chunk, sizeof chunk, &got, NULL) && got > 0)
        text.append(chunk, got);
    CloseHandle(file);
    int count = 0;
    std::size_t at = 0;
    while (count < 5 && at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line = line.substr(0, line.find_first_of("\t\r"));
        if (line.empty())
            continue;
        if (names[count] != NULL) {
            const std::size_t length = line.size() < 255 ? line.size() : 255;
            line.copy(names[count], length);
            names[count][length] = '\0';
        }
        ++count;
    }
    return count > 0 ? 0 : 2;
}
