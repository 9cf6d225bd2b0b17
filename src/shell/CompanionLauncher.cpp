/*
 * Starts helper programs as separate processes, or brings a still-running one forward, keeping one
 * PROCESS_INFORMATION per program in s_records, indexed by the same Program value as the
 * kCompanions row that describes it. Launch maps a message to a row, resolves the row's folders
 * and calls StartProcess. DriveTimelineViewer goes its own way under the s_bTimelineBusy guard: it
 * first offers the name to an automation-capable viewer, else posts WM_CLOSE to an earlier viewer
 * and polls its process handle, then starts a new one with the request on its command line.
 * ResetRecords closes every handle and restores both viewer flags.
 */
#include "shell/CompanionLauncher.h"

#include "base/AppHost.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/TimelineRequest.h"
#include "base/VLMessages.h"

namespace {

// A program's start row: the message that names it, its file, the folder kinds to resolve, its
// working directory and its failure text.
struct Companion {
    // Zero on the Notepad row; ProgramOfMessage never matches zero, so that row is reached only
    // through LaunchNotepad.
    UINT nMessage;
    LPCSTR lpszFile;
    int nKind;           // the data-folder kind of the program's folder
    int nAlsoKind;       // a further kind that must be present (-1: none)
    BOOL bOwnDirectory;  // the program runs in its own folder, else in the main program's
    // Shown by AfxMessageBox when the process cannot start; NULL on the Notepad row, since
    // LaunchNotepad formats its own text.
    LPCSTR lpszFailure;
};

const char kWizardFailure[] = "Unable to start Wizard application.";
const char kViewerMissing[] = "The Timeline Viewer program is not installed on this computer.";

// Rows must stay in Program enum order: Launch and DriveTimelineViewer index this table by the
// Program value, so reordering one without the other starts the wrong file.
const Companion kCompanions[CCompanionLauncher::ProgramCount] = {
    {VLM_COMPANION_FIRST, "vlwizrep.exe", DDT_WIZARDS, -1, FALSE, kWizardFailure},
    {VLM_COMPANION_SECOND, "vlwizcht.exe", DDT_WIZARDS, -1, FALSE, kWizardFailure},
    {VLM_COMPANION_THIRD, "vlwiztl.exe", DDT_WIZARDS, -1, FALSE, kWizardFailure},
    {VLM_COMPANION_FOURTH, "vl00web.exe", DDT_WIZARDS, -1, FALSE, kWizardFailure},
    {VLM_COMPANION_FIFTH, "vlwizquz.exe", DDT_WIZARDS, -1, FALSE, kWizardFailure},
    {VLM_JUBILEE, "vljub.exe", DDT_JUBILEE, DDT_SOUND, TRUE, "Unable to start Surf the Jubilee application."},
    {VLM_TIMELINE_VIEWER, "vltlview.exe", DDT_WIZARDS, -1, FALSE, kWizardFailure},
    {0, "notepad.exe", -1, -1, FALSE, NULL},
};

// All zero until a program is first started; handles stay open until ClearRecord, so IsRunning can
// still read the exit code later.
PROCESS_INFORMATION s_records[CCompanionLauncher::ProgramCount] = {};

// The timeline viewer's flags: a call under way, and whether a viewer may be started.
BOOL s_bTimelineBusy = FALSE;
BOOL s_bViewerReady = TRUE;

// The timeline viewer's waits: steps of 100 ms; the window search, the end of a closed viewer
// and the start of a new one wait at most 100, 300 and 100 steps.
const DWORD kWaitStep = 100;
// Worked out: the window search, the wait for a closed viewer to end and the wait for a new one to
// start take at most 10 s, 30 s and 10 s.
const int kWindowPasses = 100;
const int kEndChecks = 300;
const int kStartChecks = 100;
// The viewer's command line and its formatted arguments are limited to these buffers.
const int kCommandLineBuffer = 128;
const int kArgumentsBuffer = 100;

// Turns a CException thrown by GetDataDir into a reported error and FALSE; every caller then
// returns without starting anything.
BOOL ResolveFolder(CString& strFolder, int nKind)
{
    try {
        return GetDataDir(strFolder, nKind, 1, TRUE);
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return FALSE;
    }
}

// Yields 0 for a NULL handle or an unreadable code as well as for a real exit code of 0; pbRead
// tells these apart, and callers comparing with STILL_ACTIVE treat both as not running.
DWORD ExitCodeOf(const PROCESS_INFORMATION& record, BOOL* pbRead = NULL)
{
    DWORD dwCode = 0;
    BOOL bRead = record.hProcess != NULL && ::GetExitCodeProcess(record.hProcess, &dwCode);
    if (pbRead != NULL)
        *pbRead = bRead;
    return bRead ? dwCode : 0;
}

// Carries the process id through EnumWindows' LPARAM to BringForwardIfOfProcess.
struct ProcessWindows {
    DWORD dwProcessId;
};

// Always returns TRUE, so the enumeration goes on and every top-level window of the process is
// brought forward, not just the first.
BOOL CALLBACK BringForwardIfOfProcess(HWND hWnd, LPARAM lParam)
{
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId == reinterpret_cast<ProcessWindows*>(lParam)->dwProcessId)
        CCompanionLauncher::BringWindowForward(hWnd);
    return TRUE;
}

}  // namespace

// Linear search; an unknown message, or 0, yields ProgramCount.
CCompanionLauncher::Program CCompanionLauncher::ProgramOfMessage(UINT nMessage)
{
    for (int i = 0; i < ProgramCount; ++i)
        if (nMessage != 0 && kCompanions[i].nMessage == nMessage)
            return static_cast<Program>(i);
    return ProgramCount;
}

LPCSTR CCompanionLauncher::FileName(Program nProgram)
{
    // An out-of-range value gives NULL instead of reading past the table.
    return nProgram >= 0 && nProgram < ProgramCount ? kCompanions[nProgram].lpszFile : NULL;
}

PROCESS_INFORMATION& CCompanionLauncher::Record(Program nProgram)
{
    // Checked only in debug builds; a release build indexes s_records directly.
    ASSERT(nProgram >= 0 && nProgram < ProgramCount);
    return s_records[nProgram];
}

BOOL CCompanionLauncher::IsRunning(const PROCESS_INFORMATION& record)
{
    BOOL bRead = FALSE;
    DWORD dwCode = ExitCodeOf(record, &bRead);
    return bRead && dwCode == STILL_ACTIVE;
}

void CCompanionLauncher::ClearRecord(PROCESS_INFORMATION& record)
{
    if (record.hProcess != NULL)
        ::CloseHandle(record.hProcess);
    if (record.hThread != NULL)
        ::CloseHandle(record.hThread);
    // Zeroing after closing lets a later ClearRecord or IsRunning see NULL handles instead of
    // closing or reading stale ones.
    record = PROCESS_INFORMATION{};
}

void CCompanionLauncher::ResetRecords()
{
    for (PROCESS_INFORMATION& record : s_records)
        ClearRecord(record);
    // Only handles and flags are reset; the processes themselves keep running.
    s_bTimelineBusy = FALSE;
    s_bViewerReady = TRUE;
}

BOOL CCompanionLauncher::StartProcess(LPCSTR lpszCommandLine, LPCSTR lpszDirectory, PROCESS_INFORMATION& record)
{
    STARTUPINFO startup{};
    startup.cb = sizeof(startup);
    // The old handles are closed before the attempt, so after a failed CreateProcess the record is
    // all zero and IsRunning reports FALSE.
    ClearRecord(record);
    // CreateProcess may write into its command-line buffer, so a writable copy is passed rather
    // than the caller's string.
    CString strCommandLine = lpszCommandLine;
    PROCESS_INFORMATION started{};
    if (!::CreateProcess(NULL, strCommandLine.GetBuffer(0), NULL, NULL, FALSE, NORMAL_PRIORITY_CLASS, NULL,
                         lpszDirectory, &startup, &started))
        return FALSE;
    record = started;
    return TRUE;
}

HWND CCompanionLauncher::FindThreadWindow(DWORD dwThreadId)
{
    // A zero thread id belongs to an empty record; NULL is returned without walking the windows.
    if (dwThreadId == 0)
        return NULL;
    // Walks top-level windows from the top of the z-order, so the first match is that thread's
    // topmost window.
    for (HWND hWnd = ::GetTopWindow(NULL); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        if (::GetWindowThreadProcessId(hWnd, NULL) == dwThreadId)
            return hWnd;
    return NULL;
}

void CCompanionLauncher::BringWindowForward(HWND hWnd)
{
    if (::IsIconic(hWnd))
        ::ShowWindow(hWnd, SW_SHOWNORMAL);
    else
        ::SetForegroundWindow(hWnd);
}

BOOL CCompanionLauncher::BringProcessWindowsForward(DWORD dwProcessId)
{
    ProcessWindows windows{dwProcessId};
    return ::EnumWindows(&BringForwardIfOfProcess, reinterpret_cast<LPARAM>(&windows));
}

LRESULT CCompanionLauncher::Launch(UINT nMessage)
{
    Program nProgram = ProgramOfMessage(nMessage);
    // The viewer is driven only through DriveTimelineViewer; both this case and an unknown message
    // return 1, as success does.
    if (nProgram == ProgramCount || nProgram == TimelineViewer)
        return 1;
    const Companion& companion = kCompanions[nProgram];
    PROCESS_INFORMATION& record = s_records[nProgram];
    // A program that runs is brought forward (when its window can be found), never started twice.
    if (IsRunning(record)) {
        if (HWND hWnd = FindThreadWindow(record.dwThreadId))
            BringWindowForward(hWnd);
        return 1;
    }
    CString strFolder;
    if (!ResolveFolder(strFolder, companion.nKind))
        return 1;
    CString strOther;
    // The further folder is resolved only to prove it exists (Jubilee needs DDT_SOUND); strOther
    // is not used afterwards.
    if (companion.nAlsoKind >= 0 && !ResolveFolder(strOther, companion.nAlsoKind))
        return 1;
    CString strCommandLine = strFolder + companion.lpszFile;
    // An empty directory becomes NULL below, so the child then starts in this process's current
    // directory.
    CString strDirectory = companion.bOwnDirectory ? strFolder : GetProgramDir();
    if (!StartProcess(strCommandLine, strDirectory.IsEmpty() ? NULL : static_cast<LPCSTR>(strDirectory), record))
        AfxMessageBox(companion.lpszFailure);
    return 1;
}

void CCompanionLauncher::LaunchNotepad()
{
    PROCESS_INFORMATION& record = s_records[Notepad];
    if (IsRunning(record)) {
        if (HWND hWnd = FindThreadWindow(record.dwThreadId))
            BringWindowForward(hWnd);
        return;
    }
    char szPath[MAX_PATH] = "";
    // Returns 0 when no notepad.exe is found in the standard search order; MAX_PATH bounds the
    // found path.
    if (::SearchPath(NULL, "notepad", ".exe", sizeof(szPath), szPath, NULL) == 0) {
        AfxMessageBox("The Notepad program is not installed on this computer.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!StartProcess(szPath, NULL, record)) {
        CString strMessage;
        strMessage.Format("Unable to start the Notepad program (%s).", szPath);
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
}

BOOL CCompanionLauncher::IsTimelineViewerBusy()
{
    return s_bTimelineBusy;
}

LRESULT CCompanionLauncher::DriveTimelineViewer(TimelineRequest* pRequest)
{
    // A second call while one is under way deletes its own request and does nothing else.
    if (s_bTimelineBusy) {
        delete pRequest;
        return 0;
    }
    s_bTimelineBusy = TRUE;
    CWaitCursor wait;
    PROCESS_INFORMATION& record = s_records[TimelineViewer];

    // A viewer that accepts automation takes the timeline's name.
    if (GetAppHost().PassToTimelineViewer(pRequest != NULL ? static_cast<LPCSTR>(pRequest->m_strName) : NULL)) {
        delete pRequest;
        s_bTimelineBusy = FALSE;
        return 1;
    }

    // A viewer started earlier is closed first. Each pause waits on the process itself, so that
    // an end is seen at once.
    if (IsRunning(record)) {
        HWND hWnd = NULL;
        // Up to 100 passes of 100 ms looking for the viewer's window; stops early once found or
        // once the process handle is signalled.
        for (int nPass = 0; nPass < kWindowPasses; ++nPass) {
            hWnd = FindThreadWindow(record.dwThreadId);
            if (hWnd != NULL || ::WaitForSingleObject(record.hProcess, kWaitStep) != WAIT_TIMEOUT)
                break;
        }
        // When no window turned up, nothing is posted and the start below goes ahead without
        // waiting.
        if (hWnd != NULL) {
            ::PostMessage(hWnd, WM_CLOSE, 0, 0);
            s_bViewerReady = FALSE;
            // Up to 300 waits of 100 ms; should the viewer still run after them, the flag is reset
            // anyway and a new viewer is started.
            for (int nCheck = 0; nCheck < kEndChecks; ++nCheck) {
                if (::WaitForSingleObject(record.hProcess, kWaitStep) != WAIT_TIMEOUT)
                    break;
                wait.Restore();
            }
            s_bViewerReady = TRUE;
        }
    }

    if (s_bViewerReady) {
        CString strFolder;
        if (ResolveFolder(strFolder, DDT_WIZARDS)) {
            const CString strProgram = strFolder + kCompanions[TimelineViewer].lpszFile;
            CString strCommandLine = strProgram;
            BOOL bFits = TRUE;
            if (pRequest != NULL) {
                CString strArguments;
                // Example: left 10, top 20, width 300, height 200, name "Rome" gives " 10 20 300
                // 200 Rome", 19 characters, well under kArgumentsBuffer.
                strArguments.Format(" %d %d %d %d %s", pRequest->m_nLeft, pRequest->m_nTop, pRequest->m_nWidth,
                                    pRequest->m_nHeight, static_cast<LPCSTR>(pRequest->m_strName));
                bFits = strArguments.GetLength() < kArgumentsBuffer;
                strCommandLine += " " + strArguments;
            }
            // The whole-line limit includes the folder path, so a long folder alone can cause a
            // refusal.
            bFits = bFits && strCommandLine.GetLength() < kCommandLineBuffer;
            delete pRequest;
            pRequest = NULL;
            // Tested after the line is built, so a missing program is reported as not installed
            // even when its line is too long.
            if (::GetFileAttributes(strProgram) == INVALID_FILE_ATTRIBUTES) {
                AfxMessageBox(kViewerMissing, MB_OK | MB_ICONINFORMATION);
            } else if (!bFits || !StartProcess(strCommandLine, NULL, record)) {
                AfxMessageBox(kCompanions[TimelineViewer].lpszFailure);
            } else {
                // Until it runs; a viewer that has already ended is not waited for.
                for (int nCheck = 0; nCheck < kStartChecks && ExitCodeOf(record) != STILL_ACTIVE; ++nCheck) {
                    if (::WaitForSingleObject(record.hProcess, 0) != WAIT_TIMEOUT)
                        break;
                    ::Sleep(kWaitStep);
                }
            }
        }
    }
    // Deleting NULL does nothing, so the earlier delete and this one never free the request twice.
    delete pRequest;
    s_bTimelineBusy = FALSE;
    return s_bViewerReady;
}
