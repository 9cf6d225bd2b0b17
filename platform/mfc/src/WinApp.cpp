// CWinThread's message loop and idle processing, CWinApp and the application-wide functions.
#include <afxdlgs.h>
#include <afxwin.h>
#include <host/Process.h>

#include <host/ProgramStart.h>

#include "LibraryAppInternal.h"

#include <map>
#include <mutex>

#include <cerrno>
#include <cstdio>
#include <vector>
#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The program's own application object, set by the CWinApp constructor unless the object lies in a
// code library. AfxGetApp, AfxGetAppName and AfxMessageBox fall back on it.
CWinApp* g_app = NULL;
// The calling thread's CWinThread: the first one constructed on this thread, or the program's
// CWinApp, which takes over this slot. AfxGetThread falls back on g_app when it is unset.
thread_local CWinThread* t_thread = NULL;
// The report handler that was in place before the program's CWinApp installed its own; the CWinApp
// destructor puts it back.
AFX_REPORT_ERROR_HANDLER g_previousReportHandler = NULL;
// Set once per thread by AfxWinInit, and needed by CallNextHookEx to pass messages on.
thread_local HHOOK t_msgFilterHook = NULL;

// The thread's message-filter hook hands the messages of modal loops to its CWinThread.
LRESULT CALLBACK MessageFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Negative codes go straight to the next hook. Returning 1 tells the system the message was
    // handled, which happens when ProcessMessageFilter returns TRUE.
    CWinThread* thread = AfxGetThread();
    if (code >= 0 && thread != NULL && thread->ProcessMessageFilter(code, reinterpret_cast<LPMSG>(lParam)))
        return 1;
    return ::CallNextHookEx(t_msgFilterHook, code, wParam, lParam);
}

// Framework string id of the application title.
constexpr UINT kAppTitleId = 0xE000;

// Error reports then go through AfxMessageBox and so through DoMessageBox, with the application's
// title and owner window.
int AFXAPI ReportThroughMessageBox(LPCSTR lpszText, UINT nType)
{
    return AfxMessageBox(lpszText, nType);
}

}  // namespace

// ---- CCommandLineInfo ----------------------------------------------------------------------------

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew)
{
}

// Flags arrive without their leading '-' or '/' and are matched without regard to case; unknown
// flags are ignored. "Embedding" and "Automation" also turn the splash screen off.
void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL)
{
    if (bFlag) {
        if (lstrcmpiA(pszParam, "pt") == 0) {
            m_nShellCommand = FilePrintTo;
        } else if (lstrcmpiA(pszParam, "p") == 0) {
            m_nShellCommand = FilePrint;
        } else if (lstrcmpiA(pszParam, "Unregister") == 0 || lstrcmpiA(pszParam, "Unregserver") == 0) {
            m_nShellCommand = AppUnregister;
        } else if (lstrcmpiA(pszParam, "dde") == 0) {
            m_nShellCommand = FileDDE;
        } else if (lstrcmpiA(pszParam, "Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (lstrcmpiA(pszParam, "Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
    // The first plain parameter is the file name. It turns the default FileNew into FileOpen but
    // leaves a print command alone, so "/p doc.txt" and "doc.txt /p" both end as FilePrint with
    // m_strFileName "doc.txt".
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.IsEmpty())
            m_strPrinterName = pszParam;
        else if (m_strDriverName.IsEmpty())
            m_strDriverName = pszParam;
        else if (m_strPortName.IsEmpty())
            m_strPortName = pszParam;
    }
}

// ---- CWinThread -----------------------------------------------------------------------------------

CWinThread::CWinThread()
    : m_pMainWnd(NULL), m_pActiveWnd(NULL), m_bAutoDelete(TRUE), m_hThread(NULL), m_nThreadID(0), m_msgCur{},
      m_ptCursorLast{-1, -1}, m_nMsgLast(0)
{
    // Only the first CWinThread made on a thread takes the slot; later ones on the same thread do
    // not replace it.
    if (t_thread == NULL)
        t_thread = this;
}

CWinThread::~CWinThread()
{
    if (t_thread == this)
        t_thread = NULL;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance()
{
    // After the message loop ends, m_msgCur holds WM_QUIT, whose wParam is the exit code passed to
    // PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

CWnd* CWinThread::GetMainWnd()
{
    // m_pActiveWnd, when set, is preferred over m_pMainWnd.
    return m_pActiveWnd != NULL ? m_pActiveWnd : m_pMainWnd;
}

// Decides whether a message starts idle processing over again. A mouse move of the same kind to
// the point already recorded does not; neither do WM_PAINT and WM_SYSTIMER; any other message
// does.
BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // A mouse move that does not move restarts nothing.
        if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* main = AfxGetMainWnd();
    // The pre-translate walk is bounded by the main window's handle, or by NULL when there is no
    // main window.
    if (CWnd::WalkPreTranslateTree((main ? main->m_hWnd : NULL), pMsg))
        return TRUE;
    // Messages of other top-level windows (modeless popups) get the main window's filter too.
    if (main != NULL && pMsg->hwnd != NULL) {
        // GA_ROOT gives the top-level window the message's window belongs to.
        HWND top = ::GetAncestor(pMsg->hwnd, GA_ROOT);
        if (top != main->m_hWnd)
            return main->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG)
{
    // Messages of the system's modal loops (menus, message boxes, dialogs) pass unfiltered;
    // a thread that wants to see them overrides this.
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessage returns 0 for WM_QUIT, which ends the loop in Run.
    if (!::GetMessageA(&m_msgCur, NULL, 0, 0))
        return FALSE;
    // WM_KICKIDLE is neither pre-translated nor dispatched.
    if (m_msgCur.message != WM_KICKIDLE && !AfxPreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// lCount counts the calls since the last message that restarted idle processing. Call 0 updates
// the command user interface and calls 1 and later free temporary handle objects. Only call 0
// returns TRUE, so Run makes at most two calls per idle stretch.
BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        // Command user interface of the main window and its descendants.
        CWnd* main = m_pMainWnd;
        // This is skipped when there is no main window or when it is hidden or minimized.
        if (main != NULL && main->m_hWnd != NULL && main->IsWindowVisible() && !main->IsIconic()) {
            AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    if (lCount >= 1) {
        // Temporary objects made for handles go away.
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
#if __has_include(<mfc/Dc.h>)
        // Device contexts and GDI objects take part only when their header is present.
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
#endif
    }
    return lCount < 1;
}

// While the thread is idle and the queue is empty, OnIdle runs with counts 0, 1, and so on until
// it returns FALSE. Then every queued message is pumped, and one that restarts idle processing
// sets the count back to 0. WM_QUIT leaves through ExitInstance.
int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        // PM_NOREMOVE only looks at the queue; PumpMessage removes the message.
        while (idle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // For example, moving the mouse to a new point resets idleCount to 0, so the command
            // user interface is updated again at the next idle time.
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

// ---- CWinApp ------------------------------------------------------------------------------------

namespace mfc {

namespace {

std::mutex& LibraryAppsLock()
{
    // Allocated once and never freed, so the lock and map below stay usable even while static
    // application objects in libraries are being destroyed.
    static auto* lock = new std::mutex;
    return *lock;
}

std::map<AFX_MODULE_STATE*, CWinApp*>& LibraryApps()
{
    // Maps a code library's module state to that library's own application object.
    static auto* apps = new std::map<AFX_MODULE_STATE*, CWinApp*>;
    return *apps;
}

}  // namespace

CWinApp* LibraryApp(AFX_MODULE_STATE* state)
{
    std::lock_guard<std::mutex> guard(LibraryAppsLock());
    auto it = LibraryApps().find(state);
    // NULL when no library application is registered for the state.
    return it == LibraryApps().end() ? NULL : it->second;
}

void SetLibraryApp(AFX_MODULE_STATE* state, CWinApp* app)
{
    std::lock_guard<std::mutex> guard(LibraryAppsLock());
    // A NULL app removes the state's entry.
    if (app != NULL)
        LibraryApps()[state] = app;
    else
        LibraryApps().erase(state);
}

}  // namespace mfc

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_hInstance(NULL), m_hPrevInstance(NULL), m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL), m_pszAppName(NULL),
      m_pszExeName(NULL), m_pszProfileName(NULL), m_pszRegistryKey(NULL), m_pszHelpFilePath(NULL),
      m_nWaitCursorCount(0), m_hcurWaitCursorRestore(NULL), m_hDevMode(NULL), m_hDevNames(NULL),
      m_pRecentFileList(NULL), m_nNumPreviewPages(0)
{
    if (lpszAppName != NULL) {
        m_strAppName = lpszAppName;
        // m_pszAppName points into the member copy, so it stays valid while the application lives.
        m_pszAppName = m_strAppName;
    }
    // An application object among a code library's static objects is that library's own: it
    // leaves the program's application alone.
    HMODULE module = NULL;
    // Looks up the module whose image contains this object. If that is not the program's
    // executable, the object is a library's application: it is registered under its module state,
    // takes the module as m_hInstance, and leaves every global alone.
    if (::GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(this), &module) &&
        module != NULL && module != ::GetModuleHandle(NULL)) {
        mfc::SetLibraryApp(AfxModuleStateOfAddress(this), this);
        m_hInstance = module;
        return;
    }
    // The program's application becomes g_app and this thread's CWinThread, replacing any earlier
    // one, and installs the report handler.
    g_app = this;
    t_thread = this;
    g_previousReportHandler = AfxSetReportErrorHandler(ReportThroughMessageBox);
}

CWinApp::~CWinApp()
{
    // The application owns its document templates and recent-file list and deletes them here.
    for (CDocTemplate* docTemplate : m_templateList)
        delete docTemplate;
    m_templateList.clear();
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    // Drops the application's printer handles.
    SelectPrinter(NULL, NULL);
    if (m_hInstance != NULL && m_hInstance != ::GetModuleHandle(NULL)) {
        AFX_MODULE_STATE* state = AfxModuleStateOfAddress(this);
        // The entry is removed only while it still names this object.
        if (mfc::LibraryApp(state) == this)
            mfc::SetLibraryApp(state, NULL);
    }
    // Only the program's application puts the previous report handler back and removes this
    // thread's message-filter hook.
    if (g_app == this) {
        g_app = NULL;
        AfxSetReportErrorHandler(g_previousReportHandler);
        if (t_msgFilterHook != NULL) {
            ::UnhookWindowsHookEx(t_msgFilterHook);
            t_msgFilterHook = NULL;
        }
    }
}

// Fills in each of the executable name, application name, profile name and help path that is still
// NULL, in that order, since the later ones are built from the executable name.
void CWinApp::SetCurrentHandles()
{
    if (m_pszExeName == NULL) {
        // Uses glibc's short program name with its last extension removed, so "Editor.exe" becomes
        // "Editor". The dot > 0 test keeps a name like ".rc" whole, and "app" is used when no name
        // is known.
        std::string exe = program_invocation_short_name ? program_invocation_short_name : "app";
        size_t dot = exe.rfind('.');
        if (dot != std::string::npos && dot > 0)
            exe.resize(dot);
        m_strExeName = exe.c_str();
        m_pszExeName = m_strExeName;
    }
    if (m_pszAppName == NULL) {
        CString title;
        // The title comes from the kAppTitleId string when it exists and is not empty; otherwise
        // the executable name is used.
        if (title.LoadString(kAppTitleId) && !title.IsEmpty())
            m_strAppName = title;
        else
            m_strAppName = m_pszExeName;
        m_pszAppName = m_strAppName;
    }
    if (m_pszProfileName == NULL) {
        // For example, "Editor" gives "Editor.INI".
        m_strProfileName = CString(m_pszExeName) + ".INI";
        m_pszProfileName = m_strProfileName;
    }
    if (m_pszHelpFilePath == NULL) {
        // The help file sits beside the program: its path with the extension ".HLP".
        char module[MAX_PATH] = {};
        DWORD length = ::GetModuleFileName(m_hInstance, module, sizeof module);
        // A length equal to the buffer size means the path was cut off; then no help path is set
        // and WinHelp does nothing.
        if (length > 0 && length < sizeof module) {
            std::string path = module;
            size_t dot = path.rfind('.');
            // The extension is removed only when the last dot lies after every backslash.
            // "C:\Prog\Ed.exe" gives "C:\Prog\Ed.HLP", while "C:\a.d\run" gives "C:\a.d\run.HLP".
            if (dot != std::string::npos && path.find('\\', dot) == std::string::npos)
                path.resize(dot);
            m_strHelpFilePath = (path + ".HLP").c_str();
            m_pszHelpFilePath = m_strHelpFilePath;
        }
    }
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    // Settings are saved only when a recent-file list exists.
    if (m_pRecentFileList != NULL)
        SaveStdProfileSettings();
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run()
{
    // With no main window, WM_QUIT is posted so the loop ends at its first pump and returns 0
    // through ExitInstance.
    if (m_pMainWnd == NULL && AfxGetThread() == this)
        AfxPostQuitMessage(0);  // without a main window there is nothing to run
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    // When the caller gave no icon, OK and OK/Cancel boxes get an exclamation mark and Yes/No
    // boxes a question mark; other types get none.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
        default: break;
        }
    }
    CWnd* pOwner = CWnd::GetSafeOwner();
    HWND owner = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
    // A disabled owner is not used, and the box then has no owner.
    if (owner != NULL && !::IsWindowEnabled(owner))
        owner = NULL;
    int result = ::MessageBoxA(owner, lpszPrompt, m_pszAppName, nType);
    // DoWaitCursor(0) puts the wait cursor back after the message box, as long as a wait is still
    // open.
    if (m_nWaitCursorCount > 0)
        DoWaitCursor(0);
    return result;
}

// The count moves by nCode and never goes below 0. The cursor in place is saved only on the step
// from 0 to 1 and restored when the count returns to 0. Example: +1, +1, -1 keeps the wait cursor,
// and a further -1 restores the saved one.
void CWinApp::DoWaitCursor(int nCode)
{
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount < 0)
        m_nWaitCursorCount = 0;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = ::SetCursor(::LoadCursorA(NULL, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
    } else {
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Spaces and tabs separate arguments. Double quotes switch quoting on and off and are dropped,
    // so "a b"c becomes the single argument a bc; there are no escapes.
    std::vector<std::string> args;
    const char* p = m_lpCmdLine ? m_lpCmdLine : "";
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string arg;
        bool quoted = false;
        for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                arg += *p;
        }
        args.push_back(arg);
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const char* a = args[i].c_str();
        BOOL last = i + 1 == args.size();
        // A leading '-' or '/' followed by at least one character marks a flag, so a lone "-" is
        // passed as a plain parameter.
        if ((a[0] == '-' || a[0] == '/') && a[1])
            rCmdInfo.ParseParam(a + 1, TRUE, last);
        else
            rCmdInfo.ParseParam(a, FALSE, last);
    }
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    // A NULL default becomes "", and a value longer than the buffer is cut to fit.
    char buffer[4096];
    ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer, sizeof buffer,
                               m_pszProfileName);
    return CString(buffer);
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    char buffer[16];
    // 16 bytes hold any int, e.g. "-2147483648" is 11 characters plus the terminator.
    std::snprintf(buffer, sizeof buffer, "%d", nValue);
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, buffer, m_pszProfileName);
}

// Resources come from the current resource handle; the Standard variants pass NULL to get the
// system's cursors and icons.
HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const { return ::LoadCursorA(AfxGetResourceHandle(), lpszResourceName); }
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }
HICON CWinApp::LoadIcon(LPCSTR lpszResourceName) const { return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName); }
HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)); }
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(NULL, lpszIconName); }

// ---- CWaitCursor --------------------------------------------------------------------------------

CWaitCursor::CWaitCursor()
{
    // Does nothing when there is no application; otherwise the destructor's EndWaitCursor balances
    // this call.
    if (CWinApp* app = AfxGetApp())
        app->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->EndWaitCursor();
}

void CWaitCursor::Restore()
{
    if (CWinApp* app = AfxGetApp())
        app->RestoreWaitCursor();
}

// ---- The application's printer ------------------------------------------------------------------

void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults)
{
    // An existing selection is kept unless defaults are forced; if GetDefaults fails, the old
    // selection stays.
    if (m_hDevNames != NULL && !bForceDefaults)
        return;
    CPrintDialog defaults(FALSE);
    if (defaults.GetDefaults())
        SelectPrinter(defaults.m_pd.hDevNames, defaults.m_pd.hDevMode);
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg)
{
    UpdatePrinterSelection(FALSE);
    if (m_hDevNames == NULL || pPrintDlg == NULL)
        return FALSE;
    // The handles are shared, not copied: they stay the application's, and the caller must not
    // free them.
    pPrintDlg->hDevNames = m_hDevNames;
    pPrintDlg->hDevMode = m_hDevMode;
    return TRUE;
}

void CWinApp::SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld)
{
    if (bFreeOld) {
        // An old handle is freed only if it differs from the new one, so selecting the same
        // handles again keeps them.
        if (m_hDevNames != NULL && m_hDevNames != hDevNames)
            ::GlobalFree(m_hDevNames);
        if (m_hDevMode != NULL && m_hDevMode != hDevMode)
            ::GlobalFree(m_hDevMode);
    }
    m_hDevNames = hDevNames;
    m_hDevMode = hDevMode;
}

int CWinApp::DoPrintDialog(CPrintDialog* pPD)
{
    UpdatePrinterSelection(FALSE);
    // The dialog starts on the application's printer and hands back the handles it chose,
    // reusing or freeing the ones it was given.
    pPD->m_pd.hDevNames = m_hDevNames;
    pPD->m_pd.hDevMode = m_hDevMode;
    INT_PTR result = pPD->DoModal();
    // No freeing here: the dialog has already reused or freed the handles it was given.
    SelectPrinter(pPD->m_pd.hDevNames, pPD->m_pd.hDevMode, FALSE);
    // If the saved printer no longer exists, the dialog is run once more on the default printer.
    if (result != IDOK && ::CommDlgExtendedError() == PDERR_PRINTERNOTFOUND) {
        // The printer the application had is gone: start again on the default printer.
        UpdatePrinterSelection(TRUE);
        pPD->m_pd.hDevNames = m_hDevNames;
        pPD->m_pd.hDevMode = m_hDevMode;
        result = pPD->DoModal();
        SelectPrinter(pPD->m_pd.hDevNames, pPD->m_pd.hDevMode, FALSE);
    }
    // Cancelling without an error returns IDCANCEL; any common-dialog error returns 0.
    DWORD error = result == IDOK ? 0 : ::CommDlgExtendedError();
    if (error != 0)
        return 0;
    return static_cast<int>(result);
}

BOOL CWinApp::CreatePrinterDC(CDC& dc)
{
    UpdatePrinterSelection(FALSE);
    if (m_hDevNames == NULL)
        return FALSE;
    CPrintDialog printer(FALSE);
    printer.m_pd.hDevNames = m_hDevNames;
    printer.m_pd.hDevMode = m_hDevMode;
    HDC hDC = printer.CreatePrinterDC();
    // The handles stay the application's.
    printer.m_pd.hDevNames = NULL;
    printer.m_pd.hDevMode = NULL;
    // FALSE when no printer is selected, when no DC could be made, or when Attach fails.
    return hDC != NULL && dc.Attach(hDC);
}

void CWinApp::DevModeChange(LPSTR lpDeviceName)
{
    if (m_hDevNames == NULL || lpDeviceName == NULL)
        return;
    CPrintDialog printer(FALSE);
    printer.m_pd.hDevNames = m_hDevNames;
    CString device = printer.GetDeviceName();
    printer.m_pd.hDevNames = NULL;
    // Defaults are reloaded only when the changed device is the application's own printer.
    if (device.CompareNoCase(lpDeviceName) == 0)
        UpdatePrinterSelection(TRUE);
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE);
    DoPrintDialog(&dialog);
}

// ---- Help ---------------------------------------------------------------------------------------

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // Does nothing without a main window.
    if (CWnd* main = AfxGetMainWnd())
        main->WinHelp(dwData, nCmd);
}

void CWinApp::OnHelpFinder()
{
    WinHelp(0, HELP_FINDER);
}

void CWinApp::OnHelp()
{
    // A main window that is not a frame gets the help contents instead; context help then does
    // nothing.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->OnHelp();
    else
        WinHelp(0, HELP_FINDER);
}

void CWinApp::OnContextHelp()
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->OnContextHelp();
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWinApp* app = AfxGetApp();
    LPCSTR file = app != NULL ? app->m_pszHelpFilePath : NULL;
    // Without a help path, which SetCurrentHandles may leave NULL, the call does nothing.
    if (file == NULL || *file == '\0')
        return;
    // Whatever mode the window is in (capture, a drag) ends before the help comes up.
    SendMessage(WM_CANCELMODE);
    // Help is owned by the top-level window, or by this window when it has no ancestor.
    HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
    if (!::WinHelpA(owner != NULL ? owner : m_hWnd, file, nCmd, dwData))
        AfxMessageBox("Unable to start the help.", MB_OK | MB_ICONEXCLAMATION);
}

// ---- Application-wide functions -----------------------------------------------------------------

CWinApp* AFXAPI AfxGetApp()
{
    // Inside a code library's state, its own application object.
    AFX_MODULE_STATE* state = AfxGetModuleState();
    // Inside a library's module state that library's application is returned if one is registered;
    // otherwise g_app.
    CWinApp* own = state != AfxGetAppModuleState() ? mfc::LibraryApp(state) : NULL;
    return own != NULL ? own : g_app;
}

CWinThread* AFXAPI AfxGetThread()
{
    return t_thread != NULL ? t_thread : g_app;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread != NULL ? thread->GetMainWnd() : NULL;
}

LPCSTR AFXAPI AfxGetAppName()
{
    // Never returns NULL, so callers can use the result directly.
    return g_app != NULL && g_app->m_pszAppName != NULL ? g_app->m_pszAppName : "";
}

int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    // Without an application the box has no owner, no title of its own and no default icon.
    if (g_app != NULL)
        return g_app->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(NULL, lpszText, NULL, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    AfxLoadString(nIDPrompt, text);
    // -1 means the prompt's id also serves as the help id.
    if (nIDHelp == static_cast<UINT>(-1))
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg)
{
    CWinThread* thread = AfxGetThread();
    // Without a thread, the pre-translate walk runs with no bounding window.
    return thread != NULL ? thread->PreTranslateMessage(pMsg)
                          : CWnd::WalkPreTranslateTree(NULL, pMsg);
}

BOOL AFXAPI AfxPumpMessage()
{
    CWinThread* thread = AfxGetThread();
    if (thread != NULL)
        return thread->PumpMessage();
    // A local MSG is used because there is no thread whose m_msgCur could hold it.
    MSG msg;
    if (!::GetMessageA(&msg, NULL, 0, 0))
        return FALSE;
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

int AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL)
        return FALSE;
    app->m_hInstance = hInstance;
    app->m_hPrevInstance = hPrevInstance;
    if (hInstance != NULL) {
        // The program's module state answers for this instance from now on.
        AFX_MODULE_STATE* state = AfxGetAppModuleState();
        // From now on, resources and the instance handle for the program's module state come from
        // hInstance.
        state->m_hCurrentInstanceHandle = hInstance;
        state->m_hCurrentResourceHandle = hInstance;
    }
    app->m_strCmdLine = lpCmdLine ? lpCmdLine : "";
    // m_lpCmdLine points into the application's own copy, so it stays valid while the application
    // lives.
    app->m_lpCmdLine = const_cast<LPSTR>(static_cast<LPCSTR>(app->m_strCmdLine));
    app->m_nCmdShow = nCmdShow;
    app->SetCurrentHandles();
    // The hook is installed at most once per thread that calls AfxWinInit.
    if (t_msgFilterHook == NULL)
        t_msgFilterHook = ::SetWindowsHookExA(WH_MSGFILTER, MessageFilterHook, NULL, 0);
    return TRUE;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* app = AfxGetApp();
    if (app == NULL || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return -1;
    // With VL_PRESENTER=sdl the desktop is shown in a window of the host for the whole run.
    if (!host::StartProgramUi(app->m_pszAppName != NULL ? app->m_pszAppName : "",
                              app->m_pszExeName != NULL ? app->m_pszExeName : "program"))
        return 1;
    int result;
    // InitInstance runs only after InitApplication succeeds, and Run only after both do. When
    // InitInstance fails, any main window it made is destroyed, and both failures end through
    // ExitInstance.
    if (!app->InitApplication()) {
        result = app->ExitInstance();
    } else if (!app->InitInstance()) {
        if (app->m_pMainWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        result = app->ExitInstance();
    } else {
        result = app->Run();
    }
    // Reached on every path once StartProgramUi has succeeded.
    host::EndProgramUi();
    return result;
}

int AFXAPI AfxMain(int argc, char** argv)
{
    // SIGTERM and SIGHUP end the program as the end of a session does.
    host::EndSessionOnSignals();
    // Rebuilds one command line from argv, joining arguments with single spaces and quoting any
    // that contain a space; ParseCommandLine splits it again. Example: {"prog", "my file.txt",
    // "/p"} gives "\"my file.txt\" /p".
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty())
            line += ' ';
        bool space = std::strchr(argv[i], ' ') != nullptr;
        if (space)
            line += '"';
        line += argv[i];
        if (space)
            line += '"';
    }
    return AfxWinMain(::GetModuleHandle(NULL), NULL, host::StartupArguments(line).data(), host::StartupShowCommand(SW_SHOWNORMAL));
}
