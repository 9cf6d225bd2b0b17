// The America Online 3.0 dialer's operations over the client's launcher library.
#include "dialers/ptdaol/AolApp.h"

#include "dialers/Secret.h"
#include "dialers/ptdaol/AolSettingsDlg.h"
#include "portixcmn/PortixCmn.h"

#include <launch32.h>
#include <windows.h>

namespace {

// The library's single application object, which AolApp() hands out.
CPTDAolApp theApp;

// The values dlrGetOS answers.
enum { kWin32s = 0, kWindows95 = 1, kWindowsNT = 2 };

// The client is started, then watched in rounds of about this long, the thread's messages
// pumped meanwhile.
const DWORD kRoundMs = 1500;
// Connect waits through at least 10 rounds, about 15 s, before looking at the client, and at most
// 45 rounds, about 67.5 s.
const int kLeastRounds = 10;
const int kMostRounds = 45;

// Pumps the thread's messages for the time on the platform clock; FALSE when a WM_QUIT came (it
// is posted again for the loop that owns it).
BOOL PumpMessagesFor(DWORD dwMilliseconds)
{
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps around.
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Posted again so the loop that owns the thread still ends; the wait gives up at
                // once.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return FALSE;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= dwMilliseconds)
            return TRUE;
        // Sleeps at most 100 ms, or only what remains: with 40 ms left it sleeps 40.
        Sleep(dwMilliseconds - elapsed < 100 ? dwMilliseconds - elapsed : 100);
    }
}

}  // namespace

CPTDAolApp& AolApp() { return theApp; }

// The type table is the one of PTDAOL.DLL, with the first record selected.
CPTDAolApp::CPTDAolApp() : CWinApp("PTDAOL"), m_types(*FindDialerTable("PTDAOL.DLL")) {}

int CPTDAolApp::ExitInstance()
{
    // The client and the remembered browser run on; only the handles are ours.
    m_browser.Forget();
    return CWinApp::ExitInstance();
}

HWND ClientMainWindow()
{
    // On any other system, Win32s included, no window is looked for.
    const int os = dlrGetOS();
    if (os != kWindows95 && os != kWindowsNT)
        return NULL;
    // Two window classes are tried in turn, then a window title.
    HWND window = FindWindow("AOL Frame25", NULL);
    if (window == NULL)
        window = FindWindow("AOL Frame30", NULL);
    if (window == NULL)
        window = FindWindow(NULL, "America  Online");
    return window;
}

CString InstalledClientFolder(DWORD dwOptionFlags)
{
    char folder[256] = {};
    // With the flag set, the folder comes from the per-user registry value; otherwise it comes
    // from the WAOL section of the profile.
    if (dwOptionFlags & kAolFolderInRegistry) {
        HKEY key = NULL;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\America Online\\AOL\\CurrentVersion", 0, KEY_READ, &key)
            == ERROR_SUCCESS) {
            DWORD type = 0;
            // One byte is held back and 749 forces the terminator, so a value stored without one
            // still ends inside the buffer.
            DWORD size = sizeof folder - 1;
            // A missing value, or one that is not a string, gives an empty folder.
            if (RegQueryValueEx(key, "AppPath", NULL, &type, reinterpret_cast<BYTE*>(folder), &size) != ERROR_SUCCESS
                || type != REG_SZ)
                folder[0] = '\0';
            folder[sizeof folder - 1] = '\0';
            RegCloseKey(key);
        }
    } else {
        GetProfileString("WAOL", "AppPath", "", folder, sizeof folder);
    }
    return folder;
}

CString AolAddress(const CString& strUrl)
{
    if (strUrl.IsEmpty() || strUrl.Find("//") >= 0)
        return strUrl;
    return "http://" + strUrl;
}

BOOL IsClientAddress(const CString& strUrl)
{
    const int slashes = strUrl.Find("//");
    if (slashes < 0 || slashes + 2 >= strUrl.GetLength())
        return FALSE;
    switch (strUrl[slashes + 2]) {
    case 'N': case 'n': case 'P': case 'p': case 'S': case 's': case 'U': case 'u': return TRUE;
    default: return FALSE;
    }
}

int CPTDAolApp::Information(CObArray* pArray) const
{
    // On Win32s the records flagged kAolNotOnWin32s are left out of the list.
    return m_types.Information(pArray, dlrGetOS() == kWin32s ? DWORD{kAolNotOnWin32s} : DWORD{0});
}

int CPTDAolApp::IsConnected() { return AOLIsOnline() == 0 ? PTX_ESTABLISHED : PTX_NOT_ESTABLISHED; }

int CPTDAolApp::Connect()
{
    // Already on line: nothing is launched.
    if (AOLIsOnline() == 0)
        return PTX_SUCCESS;
    const CString isp = ConnectionName();
    const CString screenName = dlrGetScreenName(isp);
    CString password = dlrGetPassword(isp, screenName);
    const CString folder = dlrGetPath2AOL(isp);
    const int launched = AOLLaunch(folder, 1, screenName, password, NULL, NULL);
    // The password is wiped right after the launch, before the long wait.
    WipeSecret(password);
    if (launched != 0) {
        logPortix("dlrConnect(AOL) -- AOL returned %d", launched);
        return PTX_UNKNOWN_ERROR;
    }
    // At least the first rounds pass whatever the client does; then the wait goes on while the
    // client runs and is not yet on line.
    BOOL running = TRUE;
    BOOL online = FALSE;
    // Rounds 1 to 9 only pump messages. From round 10 on, each round checks the client and stops
    // once it has quit (giving 16391) or is on line; after round 45 with neither, it also gives
    // 16391.
    for (int round = 1; round <= kMostRounds; ++round) {
        if (!PumpMessagesFor(kRoundMs))
            return PTX_UNKNOWN_ERROR;  // the program is ending
        if (round < kLeastRounds)
            continue;
        running = AOLIsRunning() == 0;
        online = running && AOLIsOnline() == 0;
        if (!running || online)
            break;
    }
    if (!online)
        return PTX_UNKNOWN_ERROR;
    // On Win32s the client's window is not minimised.
    if (dlrGetOS() == kWin32s)
        return PTX_SUCCESS;
    HWND window = ClientMainWindow();
    if (window == NULL)
        return PTX_UNKNOWN_ERROR;
    ShowWindow(window, SW_MINIMIZE);
    return PTX_SUCCESS;
}

int CPTDAolApp::Disconnect()
{
    if (dlrGetOS() == kWin32s)
        return PTX_NOT_SUPPORTED;
    HWND window = ClientMainWindow();
    if (window == NULL)
        return PTX_UNKNOWN_ERROR;
    ShowWindow(window, SW_MINIMIZE);
    // A client that hangs does not hold the program.
    SendMessageTimeout(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, NULL);
    return PTX_SUCCESS;
}

// The bridge flag of the selected type is passed on to the winsock setup.
int CPTDAolApp::SetupWinsock() { return _dlrSetupWinsock(ConnectionName(), (OptionFlags() & kAolUsesBridge) != 0, FALSE); }

int CPTDAolApp::LaunchBrowser(const CString& strUrl)
{
    const CString url = AolAddress(strUrl);
    const CString isp = ConnectionName();
    // With the default-browser flag at 0, the connection's own browser is started through the
    // launcher; otherwise the address goes to the client, which is connected first when it is not
    // on line.
    if (dlrGetUseDefaultBrowser(isp) == 0)
        return m_browser.LaunchForConnection(isp, url);
    if (AOLIsOnline() != 0 && Connect() != PTX_SUCCESS)
        return PTX_UNKNOWN_ERROR;
    const CString screenName = dlrGetScreenName(isp);
    const CString folder = dlrGetPath2AOL(isp);
    CString password = dlrGetPassword(isp, screenName);
    // An address the client handles goes as the fifth argument of the launch; any other goes as
    // the sixth.
    const BOOL inClient = IsClientAddress(url);
    const int launched = AOLLaunch(folder, 0, screenName, password, inClient ? static_cast<LPCSTR>(url) : NULL,
                                   inClient ? NULL : static_cast<LPCSTR>(url));
    WipeSecret(password);
    return launched == 0 ? PTX_SUCCESS : PTX_UNKNOWN_ERROR;
}

int CPTDAolApp::Configure()
{
    const CONNECTIONTYPE& type = m_types.Selected();
    // The dialog is opened on the type that Select chose, or on the first type when none was
    // chosen.
    CAolSettingsDlg dialog(type, CWnd::GetActiveWindow());
    // Only OK counts as a change; any other close gives the unchanged code.
    return dialog.DoModal() == IDOK ? PTX_CONFIG_CHANGED : PTX_CONFIG_UNCHANGED;
}
