/*
 * Gives the plain host's answers: each virtual either does nothing or returns the value for no
 * dialog, no help and no online manager. GetAppHost hands out the host installed in the shared
 * services, or else a plain instance. A plain instance is a function-local static, built on the
 * first call, so one exists before or without any installation.
 */
#include "base/AppHost.h"

#include "base/AppServices.h"

int CAppHost::RunPreferencesDialog()
{
    return IDCANCEL;
}

int CAppHost::RunFirstRunAgreements(CWnd*)
{
    return IDOK;
}

BOOL CAppHost::ShowHelp(DWORD_PTR, UINT)
{
    return FALSE;
}

void CAppHost::RefreshOnlineState()
{
}

BOOL CAppHost::IsOffline()
{
    return FALSE;
}

BOOL CAppHost::OpenOnlineResource(CReference*, int)
{
    return FALSE;
}

int CAppHost::MonthsSinceUpdate()
{
    return -1;
}

void CAppHost::LaunchSuiteMenu()
{
}

void CAppHost::SetHighlighterState(BOOL)
{
}

void CAppHost::CollapseToolkit()
{
}

void CAppHost::EnableTools(BOOL, BOOL, BOOL, BOOL, BOOL)
{
}

void CAppHost::CloseTimelineViewer()
{
}

BOOL CAppHost::PassToTimelineViewer(LPCSTR)
{
    return FALSE;
}

CAppHost& GetAppHost()
{
    static CAppHost plain;
    CAppHost* pHost = AppServices().pHost;
    return pHost != NULL ? *pHost : plain;
}

void SetAppHost(CAppHost* pHost)
{
    AppServices().pHost = pHost;
}

UINT CAppHost::RunPrintSelection(CWnd*, UINT)
{
    return 0x200;
}

COnlineExtrasPane* CAppHost::MakeOnlineExtrasPane()
{
    return NULL;
}
