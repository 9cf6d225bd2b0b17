// CBaseWindow, continued: the online services: switched on and off, and the online manager's
// commands.
#include "shell/BaseWindow.h"

#include "base/AppServices.h"
#include "online/Cloud.h"

// ---- online services on and off ----

void CBaseWindow::OnToggleOnlineServices()
{
    // GetAppCloud can return NULL, and then the command does nothing at all.
    CCloud* pCloud = GetAppCloud();
    if (pCloud == NULL)
        return;
    // The outer handler reports any MFC exception from the state checks or from Disable. The inner
    // one catches only CNotSupportedException from Enable, so that case shows a fixed message
    // instead of the generic report.
    try {
        // The command is a toggle. A disabled cloud is enabled and the handler stops; an enabled
        // one is disabled, unless a download is running.
        if (pCloud->IsDisabled()) {
            try {
                pCloud->Enable();
            } catch (CNotSupportedException* e) {
                // The product cannot switch its online services on: the reader is told.
                e->Delete();
                AfxMessageBox("Sorry.  The online system could not be initialized.");
            }
            // Returning here keeps a cloud that was just enabled from falling through to the
            // disable branch below.
            return;
        }
        if (pCloud->IsDownloading()) {
            AfxMessageBox("Sorry.  You cannot disable online services while a download is in progress.");
            return;
        }
        pCloud->Disable();
        AfxMessageBox("The online system has been disabled.");
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
}

void CBaseWindow::OnUpdateToggleOnlineServices(CCmdUI* pCmdUI)
{
    CCloud* pCloud = GetAppCloud();
    // The text names the action the toggle will take. It reads "Enable" only when a cloud exists
    // and is disabled, and "Disable" otherwise, including when there is no cloud.
    pCmdUI->SetText(pCloud != NULL && pCloud->IsDisabled() ? "Enable" : "Disable");
}

// ---- the online manager's commands ----

namespace {

// Runs one online operation: a give-up (the user exception, told already) ends it quietly; any
// other failure is reported.
template <typename Operation>
void RunOnline(Operation operation)
{
    // The CUserException handler must come before the CException one because CUserException
    // derives from it; in the other order, a give-up would be reported as an error.
    try {
        operation();
    } catch (CUserException* e) {
        TRACE("CUserException caught.\n");
        e->Delete();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
}

}  // namespace

void CBaseWindow::OnOnlineConnect()
{
    CCloud* pCloud = GetAppCloud();
    // Connect runs only from the offline state; a missing cloud or one already online leaves
    // nothing to do.
    if (pCloud == NULL || pCloud->IsOnline())
        return;
    RunOnline([pCloud] { pCloud->Connect(); });
}

void CBaseWindow::OnUpdateOnlineConnect(CCmdUI* pCmdUI)
{
    CCloud* pCloud = GetAppCloud();
    // Testing pCloud for NULL first also keeps the checks below from dereferencing a null cloud,
    // because bEnable short-circuits.
    const BOOL bEnable = pCloud != NULL && pCloud->HasConnection() && !pCloud->IsConnectBusy();
    pCmdUI->Enable(bEnable);
    // The item is checked while online. A disabled item is never checked.
    pCmdUI->SetCheck(bEnable && pCloud->IsOnline() ? 1 : 0);
}

void CBaseWindow::OnOnlineDisconnect()
{
    CCloud* pCloud = GetAppCloud();
    if (pCloud == NULL || !pCloud->IsOnline())
        return;
    // Like disabling, disconnecting is refused during a download and the connection is left as it
    // is.
    if (pCloud->IsDownloading()) {
        AfxMessageBox("Sorry.  You cannot disconnect while a download is in progress.");
        return;
    }
    RunOnline([pCloud] { pCloud->Disconnect(); });
}

void CBaseWindow::OnUpdateOnlineDisconnect(CCmdUI* pCmdUI)
{
    CCloud* pCloud = GetAppCloud();
    const BOOL bEnable = pCloud != NULL && pCloud->HasConnection() && !pCloud->IsDisconnectBusy();
    pCmdUI->Enable(bEnable);
    // The Disconnect item is checked while offline, so whenever both items are enabled, their
    // checks mirror each other.
    pCmdUI->SetCheck(bEnable && !pCloud->IsOnline() ? 1 : 0);
}

void CBaseWindow::OnOnlineConfigure()
{
    if (CCloud* pCloud = GetAppCloud())
        RunOnline([pCloud] { pCloud->RunConfigurationDialog(); });
}

void CBaseWindow::OnMessageCentre()
{
    if (CCloud* pCloud = GetAppCloud())
        RunOnline([pCloud] { pCloud->ShowMessageCenter(); });
}

void CBaseWindow::OnDownloadDirectory()
{
    if (CCloud* pCloud = GetAppCloud())
        RunOnline([pCloud] { pCloud->DeleteDownloads(); });
}
