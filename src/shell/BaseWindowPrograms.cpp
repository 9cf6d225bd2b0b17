// CBaseWindow, continued: help and the other programs: the help rules, the wizards, the
// companion programs, the timeline viewer, notepad and the word processor.
#include "shell/BaseWindow.h"

#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/TimelineRequest.h"
#include "base/VLMessages.h"
#include "shell/CompanionLauncher.h"
#include "shell/WizardSelectWnd.h"

// ---- help ----

BOOL CBaseWindow::HelpAllowed()
{
    // Help is refused while the main menu is showing, and while RunWizardSelection has switched
    // the F1 flag off.
    return AppServices().ui.bF1Help && !IsMainMenuShowing();
}

void CBaseWindow::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (!HelpAllowed())
        return;
    // The host gets the first chance to show help; a TRUE result means it handled the request, and
    // nothing more is done.
    if (GetAppHost().ShowHelp(dwData, nCmd))
        return;
    // The help file beside the program: when it is not there, the reader is told so instead of
    // seeing nothing happen.
    CWinApp* pApp = AfxGetApp();
    LPCSTR lpszHelp = pApp != NULL ? pApp->m_pszHelpFilePath : NULL;
    // Three cases count as missing help: no path, an empty path, or a path that GetFileAttributes
    // cannot find.
    if (lpszHelp == NULL || *lpszHelp == '\0' || ::GetFileAttributes(lpszHelp) == INVALID_FILE_ATTRIBUTES) {
        CString strMessage;
        // A null path is printed as empty parentheses.
        strMessage.Format("The help for this program is not installed (%s).", lpszHelp != NULL ? lpszHelp : "");
        AfxMessageBox(strMessage, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CFrameWnd::WinHelp(dwData, nCmd);
}

LRESULT CBaseWindow::OnCommandHelp(WPARAM, LPARAM lParam)
{
    DWORD_PTR nContext = static_cast<DWORD_PTR>(lParam);
    // An lParam of 0 carries no context, so the current view's control ID is used instead.
    if (nContext == 0 && m_pCurrentView != NULL)
        nContext = static_cast<DWORD_PTR>(m_pCurrentView->GetDlgCtrlID());
    // Only the six view IDs have context topics. Anything else, including a 0 that remains when
    // there is no current view, opens the help finder. Example: lParam 0 with the article view
    // current gives WinHelp(IDW_ARTICLE, HELP_CONTEXT).
    switch (nContext) {
    case IDW_ARTICLE:
    case IDW_JUSTLOOKING:
    case IDW_ATLAS:
    case IDW_MEDIA:
    case IDW_TIMEFRAME:
    case IDW_VLPLUS:
        WinHelp(nContext, HELP_CONTEXT);
        break;
    default:
        WinHelp(0, HELP_FINDER);
        break;
    }
    return TRUE;
}

void CBaseWindow::OnHelpTopics()
{
    WinHelp(0, HELP_FINDER);
}

// ---- companion programs ----

void CBaseWindow::RunWizardSelection()
{
    // F1 help is off while the modal dialog runs, so HelpAllowed refuses. Afterwards the flag is
    // set to TRUE, not to whatever value it had before.
    AppServices().ui.bF1Help = FALSE;
    CWizardSelectWnd dialog(this);
    dialog.DoModal();
    AppServices().ui.bF1Help = TRUE;
}

LRESULT CBaseWindow::OnWizardSelection(WPARAM, LPARAM)
{
    RunWizardSelection();
    return 0;
}

void CBaseWindow::OnWizards()
{
    RunWizardSelection();
}

LRESULT CBaseWindow::OnStartCompanion(WPARAM, LPARAM)
{
    // The number of the message being handled is passed to the launcher, so one handler can serve
    // several companion messages.
    return CCompanionLauncher::Launch(AfxGetCurrentMessage()->message);
}

void CBaseWindow::OnSurfJubilee()
{
    CCompanionLauncher::Launch(VLM_JUBILEE);
}

LRESULT CBaseWindow::OnTimelineViewer(WPARAM, LPARAM lParam)
{
    // lParam carries a TimelineRequest pointer, and the launcher's result goes back to the sender.
    return CCompanionLauncher::DriveTimelineViewer(reinterpret_cast<TimelineRequest*>(lParam));
}

void CBaseWindow::OnNotepad()
{
    CCompanionLauncher::LaunchNotepad();
}

void CBaseWindow::OnWordProcessor()
{
    // The "WPL" entry holds the word processor's path. When it is empty, notepad.exe is looked up
    // on the system search path.
    CString strProgram = GetAppProfileString(VL_PRODUCT_SECTION, "WPL", "");
    if (strProgram.IsEmpty()) {
        char szPath[MAX_PATH] = "";
        // SearchPath returns 0 when the file is not found, and szPath then stays empty.
        if (::SearchPath(NULL, "notepad", ".exe", sizeof(szPath), szPath, NULL) != 0)
            strProgram = szPath;
    }
    // The value is written back even when empty, so a notepad path found by the search is stored
    // for next time.
    WriteAppProfileString(VL_PRODUCT_SECTION, "WPL", strProgram);
    if (strProgram.IsEmpty()) {
        AfxMessageBox("No word processor is installed. Choose one under File > Options.",
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // m_wordProcessor keeps the process last started. If that process is still running, its
    // windows are brought forward instead of starting a second copy.
    if (m_wordProcessor.hProcess != NULL) {
        DWORD dwCode = 0;
        // If the exit code cannot be read, the command does nothing.
        if (!::GetExitCodeProcess(m_wordProcessor.hProcess, &dwCode))
            return;
        if (dwCode == STILL_ACTIVE) {
            CCompanionLauncher::BringProcessWindowsForward(m_wordProcessor.dwProcessId);
            return;
        }
    }
    // A process that was never started or has exited is replaced; StartProcess fills
    // m_wordProcessor with the new one.
    if (!CCompanionLauncher::StartProcess(strProgram, NULL, m_wordProcessor)) {
        CString strMessage;
        strMessage.Format("Unable to start the word processor (%s). Choose another under File > Options.",
                          static_cast<LPCSTR>(strProgram));
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CBaseWindow::OnUpdateWordProcessor(CCmdUI* pCmdUI)
{
    // The item is always enabled, even with no word processor set, because OnWordProcessor itself
    // tells the user what is wrong.
    pCmdUI->Enable(TRUE);
}
