/*
 * Runs the program's online engine. A single CCloud, reachable through GetInstance, owns the
 * CPortix engine, tracks the connection state and broadcasts its changes, and performs downloads
 * from the update server. Initialize builds and authorizes the engine, while Connect, Disconnect
 * and Reconfigure drive the provider through message boxes. RefreshState reads the engine's
 * connection report into the m_b flags and posts StateChangeMessage to registered windows when the
 * state changes. Downloads go through CheckEngineAndFolder and EnsureConnected, start a request
 * token, poll it in WaitForTransfer under a stop window, and give the result its final name only
 * once it verifies. Most failures show a box and then leave through GiveUp's user exception.
 */
#include "online/Cloud.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/OnlineReference.h"
#include "base/Rin.h"
#include "common/CheckedText.h"
#include "online/ConnectionStatusText.h"
#include "online/DeleteDownloadsDlg.h"
#include "online/DownloadName.h"
#include "online/GetObjectToken.h"
#include "online/IdentifyToken.h"
#include "online/ModalStopWnd.h"
#include "online/TextFile.h"
#include "online/UpdateProcessStatus.h"
#include "online/OnlineConfigDlg.h"

#include <portix/Portix.h>
#include <portix/Status.h>

#include <new>
#include <random>

IMPLEMENT_DYNAMIC(CCloud, CObject)
// The nested exception's run-time class, written out (the class library's macro names only
// top-level classes).
const CRuntimeClass CCloud::CInitializeException::classCInitializeException = {
    "CCloud::CInitializeException", sizeof(CCloud::CInitializeException), AFX_NO_SCHEMA, NULL,
    RUNTIME_CLASS(CException)};
CRuntimeClass* CCloud::CInitializeException::GetRuntimeClass() const
{
    return const_cast<CRuntimeClass*>(&classCInitializeException);
}

namespace {

// The instance GetInstance returns. The constructor sets it, and the destructor clears it only if
// it still points at that object.
CCloud* g_pCloud = NULL;

// Our update service: the server host the engine presents the identity to, and the base address
// of its requests.
const char kDefaultHost[] = "update.veltra.example";
const char kDefaultRealm[] = "Veltra_Token";
const char kDefaultSite[] = "http://update.veltra.example/cgi-bin/";

const char kCorrupted[] = "Online configuration has been corrupted.  Online services will not be available.";
const char kInitFailure[] = "Online initialization failure (%d): %s";
const char kNotConfiguredAsk[] = "Your Internet Service Provider is not configured.  Do you want to configure it now?";
const char kConfigCancelled[] = "Online system configuration cancelled.  Online services will not be available.";
const char kConnectFailure[] = "Online connection failure (%d): %s";
const char kConnectProblem[] =
    "A problem occurred connecting to you Internet service provider (ISP).  Please verify that your ISP is "
    "connected and try your selection again. (Error code %d)";
const char kDisconnectProblem[] =
    "A problem occurred disconnecting from your Internet service provider (ISP).  Please verify that your ISP "
    "is disconnected. (Error code %d)";
const char kUnableToDisconnect[] = "Unable to disconnect (%d): %s";
const char kMustDisconnect[] = "You must disconnect before changing the online configuration.";
const char kOfferDisconnect[] = "You are currently connected online.  Do you want to disconnect now?";
const char kFolderRefused[] =
    "The folder \"%s\" cannot be used for downloaded files.  The download directory was not changed.";

// Fills a format that takes the code and then that code's connection status text, as
// kInitFailure's "(%d): %s" does.
CString Formatted(LPCSTR lpszFormat, int nCode)
{
    CString text;
    text.Format(lpszFormat, nCode, static_cast<LPCSTR>(GetConnectionStatusText(nCode)));
    return text;
}

// These two unknown-error codes are the ones treated as a failure of the provider itself.
BOOL IsProviderFailure(int nCode)
{
    return nCode == PTX_UNKNOWN_ERROR || nCode == PTX_UNKNOWN_ERROR_2;
}

// The identity the engine presents: a random token made once and kept in the profile.
CString GetIdentity()
{
    CString strIdentity = GetAppProfileString("Online", "Identity", NULL);
    if (!strIdentity.IsEmpty())
        return strIdentity;
    // Four random 32-bit values, each written as eight hex digits, make a 32-character token. It
    // is stored before it is returned, so later runs reuse it.
    std::random_device random;
    for (int i = 0; i < 4; ++i) {
        CString part;
        part.Format("%08X", static_cast<unsigned>(random()));
        strIdentity += part;
    }
    WriteAppProfileString("Online", "Identity", strIdentity);
    return strIdentity;
}

CString WithoutTrailingBackslash(CString strPath)
{
    // Only one trailing backslash is removed.
    if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] == '\\')
        strPath = strPath.Left(strPath.GetLength() - 1);
    return strPath;
}

// A full, comparable form of a folder path: absolute, no trailing backslash, upper case.
CString ComparableFolder(const CString& strPath)
{
    char szFull[MAX_PATH] = {};
    // If the call fails or the full path would not fit in MAX_PATH, the path is used as given.
    DWORD n = ::GetFullPathName(strPath, sizeof szFull, szFull, NULL);
    CString strFull = (n > 0 && n < sizeof szFull) ? CString(szFull) : strPath;
    strFull = WithoutTrailingBackslash(strFull);
    strFull.MakeUpper();
    return strFull;
}

CString EnvironmentValue(LPCSTR lpszName)
{
    char szValue[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariable(lpszName, szValue, sizeof szValue);
    // Empty when the variable is unset or its value would not fit the buffer.
    return (n > 0 && n < sizeof szValue) ? CString(szValue) : CString();
}

// Clears a flag when the scope ends, however it ends.
class CBusyFlag {
public:
    explicit CBusyFlag(BOOL& flag) : m_flag(flag) { m_flag = TRUE; }
    ~CBusyFlag() { m_flag = FALSE; }
    CBusyFlag(const CBusyFlag&) = delete;
    CBusyFlag& operator=(const CBusyFlag&) = delete;

private:
    BOOL& m_flag;
};

// Ends the current operation by throwing a user exception; any message for the reader has already
// been shown.
[[noreturn]] void GiveUp()
{
    AfxThrowUserException();
}

}  // namespace

CCloud::CCloud()
{
    g_pCloud = this;
}

// The disconnect offer runs before the engine is deleted. Any MFC exception it throws is swallowed
// so destruction always finishes.
CCloud::~CCloud()
{
    if (m_pEngine != NULL) {
        try {
            OfferDisconnectAtExit();
        } catch (CException* e) {
            e->Delete();
        }
        delete m_pEngine;
        m_pEngine = NULL;
    }
    if (g_pCloud == this)
        g_pCloud = NULL;
}

CCloud* CCloud::GetInstance()
{
    return g_pCloud;
}

UINT CCloud::StateChangeMessage()
{
    // Registered on first call; the same name yields the same message number in every process.
    static UINT s_nMessage = ::RegisterWindowMessage("VLWM:CCloud:StateChange");
    return s_nMessage;
}

BOOL CCloud::IsDisabled() const
{
    // Online services are off when the profile's [Online] Disable entry is non-zero.
    return GetAppProfileInt("Online", "Disable", 0) != 0;
}

// ---- initialisation ----

int CCloud::Initialize()
{
    // An initialize exception supplies its own code, and any other MFC exception (memory included)
    // means unavailable. On any failure the engine is deleted, so m_pEngine is NULL whenever
    // Initialize did not succeed.
    int nResult = initUnavailable;
    try {
        InitializeEngine();
        nResult = initReady;
    } catch (CInitializeException* e) {
        nResult = e->m_nCode;
        e->Delete();
    } catch (CException* e) {
        nResult = initUnavailable;
        e->Delete();
    }
    if (nResult != initReady) {
        delete m_pEngine;
        m_pEngine = NULL;
    }
    // The state is refreshed on both outcomes, so registered windows hear the result.
    RefreshState();
    return nResult;
}

void CCloud::InitializeEngine()
{
    // Stays FALSE unless the engine finally reports itself configured.
    m_bConfigured = FALSE;
    if (IsDisabled())
        throw new CInitializeException(initUnavailable);

    // A missing entry takes its default. Only an entry that is present but empty is treated as
    // corrupted.
    CString strRealm = GetAppProfileString("Online", "Realm", kDefaultRealm);
    CString strHost = GetAppProfileString("Online", "Host", kDefaultHost);
    if (strRealm.IsEmpty() || strHost.IsEmpty()) {
        AfxMessageBox(kCorrupted);
        throw new CInitializeException(initUnavailable);
    }

    // Any earlier engine is dropped before a new one is made.
    delete m_pEngine;
    m_pEngine = NULL;
    try {
        // An allocation failure becomes a box plus an MFC memory exception, which Initialize
        // reports as unavailable.
        m_pEngine = new CPortix;
    } catch (std::bad_alloc&) {
        AfxMessageBox("Online initialization failure: insufficient memory.");
        AfxThrowMemoryException();
    }

    const CString strIdentity = GetIdentity();
    // The profile's identity token fills both of the first two fields.
    CAuthorizationInfo info(strIdentity, strIdentity, strRealm, strHost);
    int nCode = CPortix::SetAuthorizationInfo(info);
    if (nCode != PTX_SUCCESS) {
        AfxMessageBox(Formatted(kInitFailure, nCode));
        throw new CInitializeException(initUnavailable);
    }

    nCode = m_pEngine->Initialize();
    if (IsProviderFailure(nCode)) {
        AfxMessageBox(g_szProviderInitFailed);
        throw new CInitializeException(initUnavailable);
    }
    if (nCode != PTX_SUCCESS && nCode != PTX_NOT_CONFIGURED) {
        AfxMessageBox(Formatted(kInitFailure, nCode));
        throw new CInitializeException(initUnavailable);
    }
    // Not configured yet: Connect offers the configuration later.
    m_bConfigured = nCode != PTX_NOT_CONFIGURED;
}

void CCloud::Reconfigure()
{
    RefreshState();
    // A connection of our own blocks reconfiguration. If the state was not yet marked online, it
    // is set first so windows show it; connections the engine reports as not ours do not block.
    if (m_bConnected && !m_bNotOurs) {
        if (m_nState != stateOnline)
            SetState(stateOnline);
        AfxMessageBox(kMustDisconnect);
        return;
    }
    if (m_pEngine == NULL)
        return;
    m_bConfigured = FALSE;
    // Each pass runs the configuration dialog and then initializes. A changed configuration makes
    // the fetched updates stale. Only an ordinary initialize failure offers Retry, which reruns
    // the configuration as well.
    int nCode = PTX_NOT_CONFIGURED;
    for (;;) {
        if (m_pEngine->Configure() == PTX_CONFIG_CHANGED)
            m_bUpdatesFetched = FALSE;
        nCode = m_pEngine->Initialize();
        if (IsProviderFailure(nCode)) {
            AfxMessageBox(g_szProviderInitFailed);
            break;
        }
        if (nCode != PTX_SUCCESS && nCode != PTX_NOT_CONFIGURED) {
            if (AfxMessageBox(Formatted(kInitFailure, nCode), MB_RETRYCANCEL) == IDRETRY)
                continue;
        }
        break;
    }
    // Any last code other than not-configured, the failures that ended the loop included, counts
    // as configured.
    m_bConfigured = nCode != PTX_NOT_CONFIGURED;
    RefreshState();
}

// ---- connection ----

void CCloud::Connect()
{
    // A Connect while one runs (its boxes pump messages) does nothing.
    if (m_bConnectBusy)
        return;
    // The flag is set for the whole call; a GiveUp from inside still clears it as the exception
    // leaves the scope.
    CBusyFlag busy(m_bConnectBusy);
    if (m_pEngine == NULL)
        GiveUp();
    RefreshState();
    // The provider manages this connection, so the program cannot open it.
    if (m_bIspManaged) {
        AfxMessageBox(IsWin32s() ? g_szProviderCannotConnect : g_szProviderNotConnected);
        return;
    }
    if (!m_bConnected) {
        int nCode = m_pEngine->Connect();
        // Connect answering "not initialised" right after a successful Initialize would loop
        // for ever: the second time it counts as a failure of the provider.
        BOOL bJustInitialized = FALSE;
        while (nCode != PTX_SUCCESS) {
            if ((nCode == PTX_NOT_CONFIGURED || nCode == PTX_NOT_INITIALIZED) &&
                !(bJustInitialized && nCode == PTX_NOT_INITIALIZED)) {
                // Configures when asked, then initializes until that succeeds; Cancel on any box
                // ends in GiveUp. Example: Connect reports not configured, the reader agrees,
                // Configure changes it, Initialize succeeds, and Connect is tried again with
                // bJustInitialized set.
                do {
                    if (nCode == PTX_NOT_CONFIGURED) {
                        m_bConfigured = FALSE;
                        if (AfxMessageBox(kNotConfiguredAsk, MB_OKCANCEL) != IDOK)
                            GiveUp();
                        nCode = m_pEngine->Configure();
                        // An unchanged configuration means the reader left the dialog without a
                        // change.
                        if (nCode == PTX_CONFIG_UNCHANGED) {
                            AfxMessageBox(kConfigCancelled);
                            GiveUp();
                        }
                        // If Configure itself still reports not configured, the flag stays FALSE,
                        // and the Initialize below decides whether the loop goes round again.
                        if (nCode != PTX_NOT_CONFIGURED)
                            m_bConfigured = TRUE;
                        m_bUpdatesFetched = FALSE;
                    }
                    nCode = m_pEngine->Initialize();
                    if (IsProviderFailure(nCode)) {
                        AfxMessageBox(g_szProviderInitFailed);
                        GiveUp();
                    }
                    // A not-configured answer from Initialize repeats the loop without a box,
                    // which leads back to the configuration question.
                    if (nCode != PTX_NOT_CONFIGURED && nCode != PTX_SUCCESS &&
                        AfxMessageBox(Formatted(kInitFailure, nCode), MB_RETRYCANCEL) != IDRETRY)
                        GiveUp();
                } while (nCode != PTX_SUCCESS);
                bJustInitialized = TRUE;
            } else if (nCode == PTX_NOT_SUPPORTED) {
                AfxMessageBox(IsWin32s() ? g_szProviderCannotConnect : g_szProviderNotConnected);
                GiveUp();
            } else {
                CString text;
                // These codes are shown with the engine's status text; any other code gets the
                // general provider text with only its number.
                switch (nCode) {
                case PTX_MEMORY_ERROR:
                case PTX_NOT_ESTABLISHED:
                case PTX_FILE_NOT_FOUND:
                case PTX_PATH_NOT_FOUND:
                case PTX_INVALID_EXECUTABLE:
                    text = Formatted(kConnectFailure, nCode);
                    break;
                default:
                    text.Format(kConnectProblem, nCode);
                    break;
                }
                AfxMessageBox(text);
                GiveUp();
            }
            nCode = m_pEngine->Connect();
        }
        // SetState posts to windows only when the state really changes.
        SetState(stateOnline);
        m_bConnected = TRUE;
    }
    IsOnline();
}

void CCloud::Disconnect()
{
    // A nested call, or a call with no engine, does nothing; unlike Connect, this does not throw.
    if (m_bDisconnectBusy || m_pEngine == NULL)
        return;
    CBusyFlag busy(m_bDisconnectBusy);
    RefreshState();
    if (m_bIspManaged) {
        AfxMessageBox(g_szProviderCannotDisconnect);
        return;
    }
    if (!m_bConnected)
        return;
    if (m_bNotOurs) {
        // The connection stays as it is: say why.
        AfxMessageBox(g_szConnectionAlwaysOn);
        return;
    }
    const int nCode = m_pEngine->Disconnect();
    // On success the state is read back from the engine rather than assumed offline.
    if (nCode == PTX_SUCCESS) {
        RefreshState();
    } else if (nCode == PTX_NOT_SUPPORTED) {
        AfxMessageBox(g_szProviderCannotDisconnect);
    } else if (IsProviderFailure(nCode)) {
        CString text;
        text.Format(kDisconnectProblem, nCode);
        AfxMessageBox(text);
    } else {
        AfxMessageBox(Formatted(kUnableToDisconnect, nCode));
    }
}

void CCloud::OfferDisconnectAtExit()
{
    RefreshState();
    // Only a connection of our own is offered for closing, and declining leaves it up.
    if (!m_bConnected || m_bNotOurs)
        return;
    if (AfxMessageBox(kOfferDisconnect, MB_YESNO) != IDYES)
        return;
    const int nCode = m_pEngine->Disconnect();
    if (nCode == PTX_SUCCESS)
        SetState(stateOffline);
    else if (nCode == PTX_NOT_SUPPORTED)
        AfxMessageBox(g_szProviderCannotDisconnect);
}

// ---- state ----

BOOL CCloud::IsOnline()
{
    if (m_nState == stateUnknown)
        RefreshState();
    // A connection that is downloading counts as online.
    return m_nState == stateOnline || m_nState == stateDownloading;
}

int CCloud::GetConnectionState()
{
    // With no engine, or an unconfigured one, the state reads offline and the provider counts as
    // not connected.
    if (m_pEngine == NULL || !m_bConfigured) {
        m_bIspNotConnected = TRUE;
        m_bNotOurs = m_bIspManaged = m_bConnected = FALSE;
        return stateOffline;
    }
    const int nCode = m_pEngine->IsConnected();
    // One engine code sets four flags. PTX_CONNECTED_NOT_OURS sets not ours, provider-managed and
    // connected. PTX_PROVIDER_NOT_CONNECTED sets provider-managed and provider not connected.
    // PTX_ESTABLISHED sets only connected.
    m_bNotOurs = nCode == PTX_ALWAYS_ESTABLISHED || nCode == PTX_CONNECTED_NOT_OURS;
    m_bIspNotConnected = nCode == PTX_PROVIDER_NOT_CONNECTED;
    m_bIspManaged = nCode == PTX_CONNECTED_NOT_OURS || nCode == PTX_PROVIDER_NOT_CONNECTED;
    m_bConnected = nCode == PTX_ESTABLISHED || nCode == PTX_ALWAYS_ESTABLISHED || nCode == PTX_CONNECTED_NOT_OURS;
    if (!m_bConnected)
        return stateOffline;
    // A positive m_bDownloading turns online into downloading. This only computes the state;
    // RefreshState or SetState stores it.
    return m_bDownloading >= 1 ? stateDownloading : stateOnline;
}

int CCloud::RefreshState()
{
    int nState = GetConnectionState();
    if (nState != m_nState)
        SetState(nState);
    return nState;
}

// The new state goes as WPARAM to each registered window that still exists. Handles of destroyed
// windows stay in the list but are skipped. The state is stored even when unchanged.
void CCloud::SetState(int nState)
{
    if (nState != m_nState) {
        for (INT_PTR i = 0; i < m_windows.GetSize(); ++i) {
            HWND hWnd = static_cast<HWND>(m_windows[i]);
            if (::IsWindow(hWnd))
                ::PostMessage(hWnd, StateChangeMessage(), WPARAM(nState), 0);
        }
    }
    m_nState = nState;
}

// Adds the handle, duplicates included, and returns the current state so the caller can start in
// step without waiting for a post.
int CCloud::RegisterWindow(CWnd* pWnd)
{
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        m_windows.Add(pWnd->GetSafeHwnd());
    return m_nState;
}

void CCloud::Enable()
{
    AfxThrowNotSupportedException();
}

void CCloud::Disable()
{
    AfxThrowNotSupportedException();
}

// ---- the download folder ----

BOOL CCloud::IsDownloadDirValid(CString strPath)
{
    // Valid means the path, less one trailing backslash, exists and is a directory; an empty path
    // is invalid.
    strPath = WithoutTrailingBackslash(strPath);
    if (strPath.IsEmpty())
        return FALSE;
    const DWORD dwAttributes = ::GetFileAttributes(strPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

BOOL CCloud::IsDownloadDirUsable(CString strPath)
{
    strPath = WithoutTrailingBackslash(strPath);
    if (strPath.IsEmpty() || !IsDownloadDirValid(strPath))
        return FALSE;
    const CString strFolder = ComparableFolder(strPath);
    // A drive root ("C:") or a share's root ("\\SERVER\SHARE").
    if (strFolder.GetLength() <= 2)
        return FALSE;
    // "\\SERVER\SHARE" has a backslash after the server but none after the share, so it is
    // refused; "\\SERVER\SHARE\DL" passes.
    if (strFolder.Left(2) == "\\\\") {
        const int nServerEnd = strFolder.Find('\\', 2);
        if (nServerEnd < 0 || strFolder.Find('\\', nServerEnd + 1) < 0)
            return FALSE;
    }
    // Refuses the program's folder, the Windows folder, and the profile and home folders, compared
    // in the same full upper-case form. Values that cannot be read are empty and skipped;
    // subfolders of these folders are allowed.
    CStringArray forbidden;
    forbidden.Add(GetProgramDir());
    char szWindows[MAX_PATH] = {};
    UINT n = ::GetWindowsDirectory(szWindows, sizeof szWindows);
    if (n > 0 && n < sizeof szWindows)
        forbidden.Add(szWindows);
    forbidden.Add(EnvironmentValue("USERPROFILE"));
    forbidden.Add(EnvironmentValue("HOMEDRIVE") + EnvironmentValue("HOMEPATH"));
    for (INT_PTR i = 0; i < forbidden.GetSize(); ++i)
        if (!forbidden[i].IsEmpty() && ComparableFolder(forbidden[i]) == strFolder)
            return FALSE;
    return TRUE;
}

BOOL CCloud::PrepareDownloadDir()
{
    CString strDir = GetProgramDir();
    AppendBackslash(strDir);
    strDir += "download\\";
    // The download folder is set before it is checked, so it stays set even when the folder cannot
    // be made or used and FALSE is returned.
    SetDownloadDir(strDir);
    const CString strFolder = WithoutTrailingBackslash(strDir);
    if (!IsDownloadDirValid(strFolder))
        ::CreateDirectory(strFolder, NULL);
    return IsDownloadDirUsable(strFolder);
}

void CCloud::DeleteDownloads()
{
    CDeleteDownloadsDlg dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    DeleteDownloadedFiles(dlg.GetChoice());
}

void CCloud::DeleteDownloadedFiles(int nChoice)
{
    const CString strDir = GetDownloadDir();
    // Never a pattern deletion in a folder that is no download folder of ours.
    if (!IsDownloadDirUsable(strDir))
        return;
    if (nChoice == deleteAll) {
        // Deletes files that match these patterns, that are neither folders nor read-only, and
        // that IsDownloadName accepts. The names are gathered first and deleted after the search
        // handle is closed.
        static const char* const kPatterns[] = {"*.rcv", "*.grf", "md*.dll", "md*.sig"};
        for (const char* pattern : kPatterns) {
            WIN32_FIND_DATA find{};
            HANDLE hFind = ::FindFirstFile(strDir + pattern, &find);
            if (hFind == INVALID_HANDLE_VALUE)
                continue;
            CStringArray names;
            do {
                if ((find.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0 &&
                    IsDownloadName(find.cFileName))
                    names.Add(find.cFileName);
            } while (::FindNextFile(hFind, &find));
            ::FindClose(hFind);
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                ::DeleteFile(strDir + names[i]);
        }
    } else {
        // Otherwise only files recorded in m_downloadedFiles, which OpenOnlineResource fills, are
        // deleted.
        CWaitCursor wait;
        for (INT_PTR i = 0; i < m_downloadedFiles.GetSize(); ++i) {
            const CString& strName = m_downloadedFiles[i];
            // Only plain names of this folder.
            if (strName.FindOneOf("\\/:") < 0 && IsDownloadName(strName))
                ::DeleteFile(strDir + strName);
        }
    }
    // The list is emptied after both kinds of deletion.
    m_downloadedFiles.RemoveAll();
}

BOOL CCloud::CopyDownloadFolder(const CString& strOld, const CString& strNew)
{
    // A download folder that was never made holds nothing to carry over.
    if (::GetFileAttributes(WithoutTrailingBackslash(strOld)) == INVALID_FILE_ATTRIBUTES)
        return TRUE;
    WIN32_FIND_DATA find{};
    // Both paths must end with a backslash, since file names are appended to them directly.
    HANDLE hFind = ::FindFirstFile(strOld + "*.*", &find);
    if (hFind == INVALID_HANDLE_VALUE) {
        const DWORD dwError = ::GetLastError();
        if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_NO_MORE_FILES)
            return TRUE;
        AfxMessageBox("Unable to open the old cache directory\nPlease be sure the path entered is a valid directory",
                      MB_ICONSTOP);
        return FALSE;
    }
    BOOL bCopied = TRUE;
    do {
        // Only top-level files are copied; subfolders are skipped.
        if ((find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        // Existing files in the new folder are overwritten. The first failure stops the copy, and
        // the files already copied remain.
        if (!::CopyFile(strOld + find.cFileName, strNew + find.cFileName, FALSE)) {
            AfxMessageBox("Unable to create the new cache directory\nPlease be sure the path entered is a valid directory",
                          MB_ICONSTOP);
            bCopied = FALSE;
            break;
        }
    } while (::FindNextFile(hFind, &find));
    ::FindClose(hFind);
    return bCopied;
}

void CCloud::RunConfigurationDialog()
{
    try {
        const CString strOld = GetDownloadDir();
        COnlineConfigDlg dlg(AfxGetMainWnd());
        dlg.m_strFolder = strOld;
        if (dlg.DoModal() != IDOK)
            return;
        CString strNew = dlg.m_strFolder;
        // A backslash is appended so the entry compares and concatenates like the stored folder;
        // an empty entry becomes "\", which IsDownloadDirUsable refuses.
        if (strNew.IsEmpty() || strNew[strNew.GetLength() - 1] != '\\')
            strNew += '\\';
        if (strNew == strOld)
            return;
        // The same folder spelt otherwise: copying its files onto themselves could only harm them.
        if (IsDownloadDirValid(strOld) && IsDownloadDirValid(strNew) && ComparableFolder(strNew) == ComparableFolder(strOld))
            return;
        if (!IsDownloadDirUsable(strNew)) {
            CString text;
            text.Format(kFolderRefused, static_cast<LPCSTR>(dlg.m_strFolder));
            AfxMessageBox(text, MB_ICONSTOP);
            return;
        }
        AfxMessageBox("Please Wait while the new cache directory is prepared\nThank You for your patience", MB_ICONSTOP);
        CWaitCursor wait;
        // The setting changes only if every file copied; the old folder and its files are left in
        // place.
        if (CopyDownloadFolder(strOld, strNew))
            SetDownloadDir(strNew);
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox("Insufficient memory to complete operation.");
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
}

// ---- the message centre ----

CString CCloud::GetSiteUrl()
{
    // A missing entry takes the default; only an entry that is present but empty stops the
    // operation.
    CString strSite = GetAppProfileString("Online", "Site", kDefaultSite);
    if (strSite.IsEmpty()) {
        AfxMessageBox("Online features not properly configured: [Online] Site entry missing.");
        GiveUp();
    }
    return strSite;
}

CString CCloud::GetObjectUrl()
{
    const CString strSite = GetSiteUrl();
    CString strObject = GetAppProfileString("Online", "Get_Object", "nph-get_object/");
    if (strObject.IsEmpty()) {
        AfxMessageBox("Online features not properly configured: [Online] Get_Object entry missing");
        GiveUp();
    }
    // The object address is the site followed by the Get_Object path, by default
    // "nph-get_object/".
    return strSite + strObject;
}

FARPROC CCloud::BindMessageCenter(LPCSTR lpszExport, LPCSTR lpszMissingText, HMODULE& hLibrary)
{
    // Loads the library from the program folder on each call, and the caller frees it after
    // calling the export. A missing library returns NULL without a box; a missing export shows the
    // given text and frees the library.
    hLibrary = ::LoadLibrary(GetProgramDir() + "bulletin.dll");
    if (hLibrary == NULL)
        return NULL;
    FARPROC pfn = ::GetProcAddress(hLibrary, lpszExport);
    if (pfn == NULL) {
        AfxMessageBox(lpszMissingText);
        ::FreeLibrary(hLibrary);
        hLibrary = NULL;
    }
    return pfn;
}

namespace {
typedef void (*MESSAGECENTERPROC)(const CString& updates, const CString& objectUrl, const CString& downloadDir);
typedef int (*PARSEUPDATEPROC)(const CString& updates);
}  // namespace

void CCloud::RunMessageCenter()
{
    const CString strDir = GetDownloadDir();
    const CString strUpdates = strDir + "online.upd";
    const CString strUrl = GetObjectUrl();
    HMODULE hLibrary = NULL;
    auto pfn = reinterpret_cast<MESSAGECENTERPROC>(BindMessageCenter(
        "vlMessageCenter", "Unable to locate vlMessageCenter function in Message Center library.", hLibrary));
    if (pfn == NULL)
        return;
    pfn(strUpdates, strUrl, strDir);
    ::FreeLibrary(hLibrary);
    // Messages count as read once the centre has run.
    m_bMessagesWaiting = FALSE;
}

void CCloud::ShowMessageCenter()
{
    const CString strDir = GetDownloadDir();
    const CString strUpdates = strDir + "online.upd";
    const CString strUrl = GetObjectUrl();
    HMODULE hLibrary = NULL;
    auto pfn = reinterpret_cast<MESSAGECENTERPROC>(BindMessageCenter(
        "vlMessageCenterShow", "Unable to locate vlMessageCenter function in Message Center library.", hLibrary));
    if (pfn == NULL)
        return;
    pfn(strUpdates, strUrl, strDir);
    ::FreeLibrary(hLibrary);
}

int CCloud::ParseMessageUpdates()
{
    const CString strUpdates = GetDownloadDir() + "online.upd";
    HMODULE hLibrary = NULL;
    auto pfn = reinterpret_cast<PARSEUPDATEPROC>(BindMessageCenter(
        "vlMessageCenterParseUpdate", "Unable to locate vlMessageCenterParseUpdate function in Message Center library.",
        hLibrary));
    if (pfn == NULL)
        return 0;
    // The export returns the number of new messages. Example: 1 gives "You have 1 new message."; 3
    // gives "You have 3 new messages."
    const int n = pfn(strUpdates);
    ::FreeLibrary(hLibrary);
    if (n > 0) {
        CString text;
        text.Format("You have %d new message%s", n, n == 1 ? "." : "s.");
        ::MessageBox(NULL, text, "Veltra Message Centre", MB_ICONINFORMATION);
    }
    return n;
}

// ---- requests to the update server ----

namespace {

const char kConnectAsk[] = "Would you like to connect to Veltra Online now?";
// The download-failed and damaged texts take the file's noun ("Updates file", "Flag Increment
// File", see FileNoun).
const char kFileFailed[] = "The %s download failed. %s: %s (%ld:%ld).  Would you like to try again?";
const char kDamagedManifest[] = "Invalid online.upd format.  The updates file arrived damaged and was not used; the "
                                "updates already on this computer are kept.  Please try Update Now again later.";
const char kBadName[] = "The file name \"%s\" is not valid.  The file cannot be downloaded.";
const char kDamagedFile[] = "The %s arrived damaged and was not saved.  Please try again later.";
// The reason of a download whose file could not be written, named by its drive path.
const char kNotWritten[] = "Writing %s failed";
const char kBadAddress[] = "The web address is not valid and cannot be opened.";
// How long a cancelled request may take to report its end.
const DWORD kCancelLimit = 30000;
const int kLongestAddress = 2048;

// Sets the manager's downloading flag for a scope (and takes it away however the scope ends).
class CDownloadingScope {
public:
    // Construction marks downloading and pushes the state straight to SetState. Destruction clears
    // the flag and refreshes, so the state falls back to online or offline even when a wait
    // throws.
    explicit CDownloadingScope(CCloud& cloud) : m_cloud(cloud)
    {
        m_cloud.SetDownloading(TRUE);
        m_cloud.SetState(m_cloud.GetConnectionState());
    }
    ~CDownloadingScope()
    {
        m_cloud.SetDownloading(FALSE);
        m_cloud.RefreshState();
    }
    CDownloadingScope(const CDownloadingScope&) = delete;
    CDownloadingScope& operator=(const CDownloadingScope&) = delete;

private:
    CCloud& m_cloud;
};

// The stop window given, or one made for the operation (destroyed with the scope).
class CStopWindowScope {
public:
    explicit CStopWindowScope(CModalStopWnd* pGiven)
    {
        m_pStop = pGiven;
        if (m_pStop == NULL) {
            m_pOwned = new CModalStopWnd;
            m_pStop = m_pOwned;
        }
    }
    ~CStopWindowScope() { delete m_pOwned; }
    CStopWindowScope(const CStopWindowScope&) = delete;
    CStopWindowScope& operator=(const CStopWindowScope&) = delete;
    CModalStopWnd& operator*() const { return *m_pStop; }
    // Callers clear the status only of a window they were given.
    BOOL IsOwned() const { return m_pOwned != NULL; }

private:
    CModalStopWnd* m_pStop = NULL;
    CModalStopWnd* m_pOwned = NULL;
};

// The file's size, -1 when it cannot be found.
long FileSize(const CString& strPath)
{
    // Only the low 32 bits of the size are read.
    WIN32_FIND_DATA find{};
    HANDLE hFind = ::FindFirstFile(strPath, &find);
    if (hFind == INVALID_HANDLE_VALUE)
        return -1;
    ::FindClose(hFind);
    return static_cast<long>(find.nFileSizeLow);
}

// Any MFC exception while opening counts as a failed check.
BOOL VerifiesChecksum(const CString& strPath)
{
    try {
        return CTextFile::OpenVerified(strPath);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// The reply to the updates request is whole: its manifest verifies, and so do the message lines
// after it when it has any.
BOOL IsWholeUpdatesReply(const CString& strPath)
{
    if (!VerifiesChecksum(strPath))
        return FALSE;
    try {
        CStringArray lines;
        return ReadMessageLines(strPath, lines) != messageLinesDamaged;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

}  // namespace

UINT CCloud::ArticleDownloadedMessage()
{
    static UINT s_nMessage = ::RegisterWindowMessage("VL:ARTICLE DOWNLOADED");
    return s_nMessage;
}

void CCloud::OnRequestStatus(CRequestNotification* pNotification, DWORD dwReserved)
{
    if (pNotification == NULL)
        return;
    // A report for a request whose token is gone (one given up after a cancel) is dropped.
    if (CDownloadToken* pToken = CDownloadToken::FromRequest(pNotification->m_pRequest, dwReserved))
        pToken->Record(*pNotification);
}

// Shows the given text and leaves through GiveUp when there is no engine, or when the download
// folder does not exist and PrepareDownloadDir cannot make or use the program's own download
// folder.
void CCloud::CheckEngineAndFolder(LPCSTR lpszNoEngine, LPCSTR lpszNoFolder)
{
    if (m_pEngine == NULL) {
        AfxMessageBox(lpszNoEngine);
        GiveUp();
    }
    if (!IsDownloadDirValid(GetDownloadDir()) && !PrepareDownloadDir()) {
        AfxMessageBox(lpszNoFolder);
        GiveUp();
    }
}

// A provider-managed connection that is down cannot be opened here. Otherwise the reader is asked
// first, and the state is read again after Connect, which can return without connecting.
void CCloud::EnsureConnected()
{
    RefreshState();
    if (m_bIspManaged && m_bIspNotConnected) {
        AfxMessageBox(IsWin32s() ? g_szProviderCannotConnect : g_szProviderNotConnected);
        GiveUp();
    }
    if (!m_bConnected) {
        if (AfxMessageBox(kConnectAsk, MB_OKCANCEL) != IDOK)
            GiveUp();
        Connect();
        RefreshState();
        if (!m_bConnected)
            GiveUp();
    }
}

// Polls the token until it ends. With bUntilStarted, it returns as soon as the transfer starts, so
// the caller can switch to a percent display. Returns TRUE when the size limit forced a cancel.
BOOL CCloud::WaitForTransfer(CDownloadToken& token, CModalStopWnd& stop, BOOL bUntilStarted,
                             const CString& strCancelText, CUpdateProcessStatus* pProcess, BOOL bShowPercent,
                             long lLargest)
{
    int nShown = -1;
    BOOL bTooLarge = FALSE;
    while (token.IsActive() && !(bUntilStarted && token.HasStarted())) {
        // More than the file can hold: nothing more of it is read.
        if (lLargest >= 0 && !token.IsCancelSent() && (token.GetTotal() > lLargest || token.GetReceived() > lLargest)) {
            bTooLarge = TRUE;
            token.SetCancelSent(::GetTickCount());
            ++m_nCancels;
            if (m_pEngine != NULL)
                m_pEngine->Cancel(token.GetRequest());
        }
        // One cancel for the request, whichever phase of the wait sees the Stop.
        if (stop.CheckStop() && !token.IsCancelSent()) {
            token.SetCancelSent(::GetTickCount());
            stop.SetStatusText(strCancelText);
            ++m_nCancels;
            if (m_pEngine != NULL)
                m_pEngine->Cancel(token.GetRequest());
        }
        if (token.IsCancelSent()) {
            // After a cancel the loop only waits for the engine to end the request, and gives up
            // after kCancelLimit (30 seconds). The unsigned tick difference stays right when the
            // tick count wraps.
            if (token.IsActive() && ::GetTickCount() - token.GetCancelTick() >= kCancelLimit)
                token.GiveUpAsCancelled();
            continue;
        }
        // With a process status, the text and percent follow the bytes received; otherwise the
        // percent is sent only when it changes, and nShown starting at -1 makes the first value
        // show.
        if (pProcess != NULL && token.HasStarted()) {
            const long lReceived = token.GetReceived();
            stop.SetStatusText(pProcess->GetText(lReceived));
            stop.SetPercent(pProcess->GetPercent(lReceived));
        } else if (bShowPercent && token.GetPercentDone() != nShown) {
            nShown = token.GetPercentDone();
            stop.SetPercent(nShown);
        }
    }
    return bTooLarge;
}

CString CCloud::FileNoun(const CString& strName)
{
    // "Updates" becomes "Updates file"; "Flag Increment File" and "file" stay as they are;
    // "Profile" becomes "Profile file", since no blank precedes its "file".
    if (strName.GetLength() >= 4 && strName.Right(4).CompareNoCase("file") == 0 &&
        (strName.GetLength() == 4 || strName[strName.GetLength() - 5] == ' '))
        return strName;
    return strName + " file";
}

CString CCloud::FailedText(const CDownloadToken& token, const CString& strName, const CString& strFile)
{
    // The engine's descriptions are sentences: the reason follows the first without its stop.
    CString strMajor = token.GetMajorDesc();
    strMajor.TrimRight();
    if (!strMajor.IsEmpty() && strMajor[strMajor.GetLength() - 1] == '.')
        strMajor = strMajor.Left(strMajor.GetLength() - 1);
    CString strMinor = token.GetMinorDesc();
    // Example: a minor text ending "...\x.tmp: disk full" becomes "Writing <strFile> failed: disk
    // full", the part after the last colon. With no colon, no reason is appended.
    if (token.GetMajorCode() == PTX_DEST_FILE_ERROR) {
        // The engine names its partial file by the host's path, which the reader never sees: the
        // file is named as the reader knows it, with the system's reason after the last colon.
        const int nColon = strMinor.ReverseFind(':');
        const CString strWhy = nColon < 0 ? CString() : strMinor.Mid(nColon + 1);
        strMinor.Format(kNotWritten, static_cast<LPCSTR>(strFile));
        if (!strWhy.IsEmpty())
            strMinor += ":" + strWhy;
    }
    CString text;
    // The codes are widened to long to match %ld.
    text.Format(kFileFailed, static_cast<LPCSTR>(FileNoun(strName)), static_cast<LPCSTR>(strMajor),
                static_cast<LPCSTR>(strMinor), static_cast<long>(token.GetMajorCode()),
                static_cast<long>(token.GetMinorCode()));
    return text;
}

BOOL CCloud::AskRetry(CDownloadToken& token, const CString& strName, const CString& strFile)
{
    // A connection the server closed gets the interruption text with Retry/Cancel; any other
    // failure gets the detailed Yes/No question.
    if (token.GetMajorCode() == PTX_REMOTE_ERROR && token.GetMinorCode() == PTX_REMOTE_CLOSED)
        return AfxMessageBox(g_szTransferInterrupted, MB_RETRYCANCEL) == IDRETRY;
    return AfxMessageBox(FailedText(token, strName, strFile), MB_YESNO) == IDYES;
}

int CCloud::DownloadUpdates(CModalStopWnd* pStop)
{
    // A Stop already pressed on a given window ends the call before any check.
    if (pStop != NULL && pStop->CheckStop())
        GiveUp();
    CheckEngineAndFolder("Sorry.  The online system is not active.  Update file could not be downloaded.",
                         "The online file cache directory doesn't exist and cannot be created.  Unable to update "
                         "until this is corrected.");
    EnsureConnected();

    CStopWindowScope stop(pStop);
    if ((*stop).CheckStop())
        GiveUp();
    const CString strDir = GetDownloadDir();
    const CString strManifest = strDir + "online.upd";
    for (;;) {
        (*stop).SetStatusText("Preparing to update.");
        // Each pass makes a fresh token and request, and a retry starts again from here.
        CIdentifyToken token;
        const int nCode = m_pEngine->RequestUrl(token.GetRequest());
        if (nCode != PTX_SUCCESS) {
            AfxMessageBox(GetOnlineErrorText(nCode), MB_ICONEXCLAMATION);
            GiveUp();
        }
        token.SetActive();
        {
            // Two waits share one downloading scope. The first lasts until the reply starts and
            // shows text only; the second shows the percent until the end. A token no longer
            // active after the first wait finished, failed or was cancelled before data came.
            CDownloadingScope downloading(*this);
            (*stop).SetStatusText("Requesting updates from Veltra Internet server.  Please stand by...");
            const CString strCancel = "Update process cancelled.  One moment please...";
            WaitForTransfer(token, *stop, TRUE, strCancel, NULL, FALSE);
            (*stop).ClearStatus();
            if (token.IsActive()) {
                (*stop).SetStatusText("Downloading online updates file.");
                (*stop).SetPercent(token.GetPercentDone());
                WaitForTransfer(token, *stop, FALSE, strCancel, NULL, TRUE);
            }
        }
        const CString strReply = token.GetOutputFile();
        // After a Stop the partial reply is deleted and the call ends without a box.
        if (token.WasCancelled()) {
            ::DeleteFile(strReply);
            GiveUp();
        }
        // LaunchBrowser fetches updates first when the last updates request did not finish.
        m_bLastRequestEnded = token.HasEnded();
        if (token.HasEnded()) {
            // Only a reply that verifies, message lines included, takes the manifest's place, in
            // one rename; another is kept aside for a look and the old manifest stays.
            if (!IsWholeUpdatesReply(strReply)) {
                m_bLastRequestEnded = FALSE;
                ::MoveFileEx(strReply, strDir + "online.bad", MOVEFILE_REPLACE_EXISTING);
                AfxMessageBox(kDamagedManifest);
                GiveUp();
            }
            if (!::MoveFileEx(strReply, strManifest, MOVEFILE_REPLACE_EXISTING)) {
                ::DeleteFile(strReply);
                AfxMessageBox(kDamagedManifest);
                GiveUp();
            }
            // The main window learns of the new manifest by a posted message, handled after this
            // returns.
            m_bMessagesWaiting = token.HasMessages();
            if (CWnd* pMain = GetAppMainWnd())
                if (pMain->GetSafeHwnd() != NULL)
                    pMain->PostMessage(newManifestMessage, 0, 0);
            break;
        }
        ::DeleteFile(strReply);
        // An unfinished request removes its reply and asks to retry; declining ends in GiveUp.
        if (!AskRetry(token, "Updates", strManifest))
            GiveUp();
    }
    // Lets DownloadFile skip the manifest fetch; Connect and Reconfigure clear it when the
    // configuration changes.
    m_bUpdatesFetched = TRUE;
    if (!stop.IsOwned())
        (*stop).ClearStatus();
    // Always 1; every failure leaves by exception.
    return 1;
}

int CCloud::DownloadFile(CModalStopWnd* pStop, CString strObject, CString strTitle, CUpdateProcessStatus* pProcess,
                         int bUpdatesFirst, long lExpectedSize)
{
    if (pStop != NULL && pStop->CheckStop())
        GiveUp();
    // Whatever names the file, it stays a plain name of the download folder.
    const DOWNLOAD_KIND kind = GetDownloadKind(strObject);
    // A name with no download kind is refused before anything else is checked.
    if (kind == downloadNone) {
        CString text;
        text.Format(kBadName, static_cast<LPCSTR>(strObject));
        AfxMessageBox(text);
        GiveUp();
    }
    CheckEngineAndFolder("Sorry.  The online system is not active.  Updates file download could not be completed.",
                         "The online file cache directory doesn't exist and cannot be created.  Unable to download "
                         "until this is corrected.");
    // With bUpdatesFirst, the manifest is fetched before the first file after each configuration
    // change; DownloadUpdates also makes sure of the connection.
    if (bUpdatesFirst && !m_bUpdatesFetched)
        DownloadUpdates(pStop);
    else
        EnsureConnected();

    CStopWindowScope stop(pStop);
    if ((*stop).CheckStop())
        GiveUp();
    const CString strDir = GetDownloadDir();
    // The resolved path must sit directly in the download folder. Example: "..\x" or "sub\x"
    // resolves to another folder and is refused.
    const CString strTarget = ComparableFolder(strDir + strObject);
    if (strTarget.ReverseFind('\\') < 0 || strTarget.Left(strTarget.ReverseFind('\\')) != ComparableFolder(strDir)) {
        CString text;
        text.Format(kBadName, static_cast<LPCSTR>(strObject));
        AfxMessageBox(text);
        GiveUp();
    }
    CString text;
    for (;;) {
        if (pProcess != NULL) {
            (*stop).SetStatusText(pProcess->GetText(0));
            (*stop).SetPercent(pProcess->GetPercent(0));
        } else {
            text.Format("Preparing to download %s.", static_cast<LPCSTR>(strTitle));
            (*stop).SetStatusText(text);
        }
        CGetObjectToken token(strObject);
        // Any partial file left by an earlier attempt is removed before the request starts.
        const CString strPart = token.GetResultFile();
        ::DeleteFile(strPart);
        const int nCode = m_pEngine->RequestUrl(token.GetRequest());
        if (nCode != PTX_SUCCESS) {
            AfxMessageBox(GetOnlineErrorText(nCode), MB_ICONEXCLAMATION);
            GiveUp();
        }
        token.SetActive();
        BOOL bTooLarge = FALSE;
        {
            CDownloadingScope downloading(*this);
            CString strCancel;
            strCancel.Format("File download cancelled.  One moment please...");
            if (pProcess == NULL) {
                text.Format("Requesting %s from Veltra Internet server.  Please stand by...", static_cast<LPCSTR>(strTitle));
                (*stop).SetStatusText(text);
            }
            // The size limit may trip in either wait, so the two results are combined.
            bTooLarge = WaitForTransfer(token, *stop, TRUE, strCancel, pProcess, FALSE, lExpectedSize);
            if (pProcess == NULL)
                (*stop).ClearStatus();
            if (token.IsActive()) {
                if (pProcess == NULL) {
                    text.Format("Downloading %s.", static_cast<LPCSTR>(strTitle));
                    (*stop).SetStatusText(text);
                    (*stop).SetPercent(token.GetPercentDone());
                }
                bTooLarge |= WaitForTransfer(token, *stop, FALSE, strCancel, pProcess, pProcess == NULL, lExpectedSize);
            }
        }
        // A cancel forced by the size limit is not the reader's Stop; it goes on to the
        // damaged-file path below.
        if (token.WasCancelled() && !bTooLarge) {
            ::DeleteFile(strPart);
            GiveUp();
        }
        if (token.HasEnded() || bTooLarge) {
            // The file takes its name only when it is whole: the size the caller expects and,
            // for a checked text, a checksum line that verifies.
            const long lSize = bTooLarge ? -1 : FileSize(strPart);
            // Example: expected 5000, found 4096, so the file is not whole; with an expected size
            // of -1, any file found counts. A forced cancel gives -1 and is never whole.
            BOOL bWhole = lSize >= 0 && (lExpectedSize < 0 || lSize == lExpectedSize);
            if (bWhole && IsCheckedDownload(kind))
                bWhole = VerifiesChecksum(strPart);
            if (bWhole && ::MoveFileEx(strPart, token.GetFinalFile(), MOVEFILE_REPLACE_EXISTING))
                break;
            ::DeleteFile(strPart);
            // The server's copy is not the file the manifest announced: fetching it again would
            // bring the same.
            text.Format(kDamagedFile, static_cast<LPCSTR>(FileNoun(strTitle.IsEmpty() ? strObject : strTitle)));
            // A damaged file ends the call without a retry.
            AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
            GiveUp();
        }
        ::DeleteFile(strPart);
        // The retry question names the title, or the object name when there is no title.
        if (!AskRetry(token, strTitle.IsEmpty() ? strObject : strTitle, token.GetFinalFile()))
            GiveUp();
    }
    // The status is cleared only on a window the caller gave, and only when no process status
    // drives it.
    if (pProcess == NULL && !stop.IsOwned())
        (*stop).ClearStatus();
    return 1;
}

int CCloud::OpenOnlineResource(CReference* pReference)
{
    // Only online references with a file name are fetched; others return 0 without any action.
    auto* pOnline = dynamic_cast<COnlineReference*>(pReference);
    if (pOnline == NULL || pOnline->GetFileName().IsEmpty())
        return 0;
    const CString strName = pOnline->GetFileName();
    int nResult = 0;
    {
        CModalStopWnd stop;
        // A window made just for this download is used, with updates first and no expected size. A
        // GiveUp inside DownloadFile leaves this method too, skipping the notices and the message
        // centre.
        nResult = DownloadFile(&stop, strName, pReference->GetTitle(), NULL, 1);
    }
    if (nResult) {
        m_downloadedFiles.Add(strName);
        if (CWnd* pMain = GetAppMainWnd()) {
            if (pMain->GetSafeHwnd() != NULL) {
                // The main window and then all its descendants get the article number by
                // SendMessage, so they have handled it before this returns.
                pMain->SendMessage(ArticleDownloadedMessage(), WPARAM(pReference->GetNumber()), 0);
                pMain->SendMessageToDescendants(ArticleDownloadedMessage(), WPARAM(pReference->GetNumber()), 0, TRUE);
            }
        }
    }
    // Messages announced by a manifest fetch open the message centre after the download.
    if (m_bMessagesWaiting)
        RunMessageCenter();
    return nResult;
}

BOOL CCloud::IsValidWebAddress(const CString& strUrl)
{
    // At most 2048 characters; blanks, control characters and DEL make an address invalid.
    if (strUrl.IsEmpty() || strUrl.GetLength() > kLongestAddress)
        return FALSE;
    for (int i = 0; i < strUrl.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strUrl[i]);
        if (c <= ' ' || c == 0x7F)
            return FALSE;
    }
    CString strLower = strUrl;
    strLower.MakeLower();
    int nHost = 0;
    // The scheme is matched on a lower-case copy, but the host is taken from the address as given.
    if (strLower.Left(7) == "http://")
        nHost = 7;
    else if (strLower.Left(8) == "https://")
        nHost = 8;
    else
        return FALSE;
    // The host: up to the first "/", "?" or "#", without a user part or port; not empty.
    CString strAuthority = strUrl.Mid(nHost);
    const int nEnd = strAuthority.FindOneOf("/?#");
    if (nEnd >= 0)
        strAuthority = strAuthority.Left(nEnd);
    const int nAt = strAuthority.ReverseFind('@');
    if (nAt >= 0)
        strAuthority = strAuthority.Mid(nAt + 1);
    const int nColon = strAuthority.Find(':');
    if (nColon >= 0)
        strAuthority = strAuthority.Left(nColon);
    return !strAuthority.IsEmpty() && strAuthority.Find('\\') < 0;
}

int CCloud::LaunchBrowser(CString strUrl)
{
    if (!IsValidWebAddress(strUrl)) {
        AfxMessageBox(kBadAddress);
        return 0;
    }
    if (m_pEngine == NULL) {
        AfxMessageBox(g_szBrowserNotActive);
        GiveUp();
    }
    RefreshState();
    if (m_bIspManaged && m_bIspNotConnected) {
        AfxMessageBox(IsWin32s() ? g_szProviderCannotConnect : g_szProviderNotConnected);
        GiveUp();
    }
    // When the last updates request did not finish, updates are fetched first, and any waiting
    // messages are counted and announced.
    if (!m_bLastRequestEnded) {
        DownloadUpdates(NULL);
        if (m_bMessagesWaiting)
            ParseMessageUpdates();
    }
    // Covers the path where no update fetch ran; after a fetch the connection is usually already
    // up.
    EnsureConnected();
    const int nCode = m_pEngine->LaunchBrowser(strUrl);
    if (nCode == PTX_SUCCESS)
        return 1;
    if (IsProviderFailure(nCode)) {
        AfxMessageBox("Unable to launch your web browser.  If your web browser is running, close it and try your "
                      "selection again.  If no web browser is running, there may be low resources available.  Close "
                      "other applications and try your selection again.");
    } else if (nCode == PTX_NOT_SUPPORTED) {
        AfxMessageBox("Veltra does not support launching of your web browser for this version of your selected "
                      "Internet service provider.");
    } else {
        AfxMessageBox(Formatted("Unable to launch web browser (%d): %s", nCode));
    }
    return 0;
}
