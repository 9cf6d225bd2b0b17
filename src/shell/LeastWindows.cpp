/*
 * Provides bare main views that paint a flat colour with their name and answer carried-object
 * messages by deleting the object; the online view adds command 1, which runs an update process
 * once.
 */
#include "shell/LeastWindows.h"

#include "base/AppServices.h"
#include "shell/BaseWindow.h"
#include "base/VLMessages.h"
#include "base/VLStateObj.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "media/MediaDisplayRef.h"
#include "online/UpdateNowProcess.h"

#include <algorithm>
#include <memory>

namespace {

// Fills the whole client; the name is drawn 6 and 4 pixels in, and a NULL or empty name leaves
// only the colour.
void PaintFace(CWnd* pWnd, COLORREF crFace, LPCSTR lpszName)
{
    CPaintDC dc(pWnd);
    CRect rect;
    pWnd->GetClientRect(&rect);
    dc.FillSolidRect(&rect, crFace);
    if (lpszName != NULL && *lpszName != '\0') {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        CRect text = rect;
        text.DeflateRect(6, 4);
        dc.DrawText(lpszName, -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
}

}  // namespace

// ---- main views ----

BEGIN_MESSAGE_MAP(CLeastMainWin, CVLMainWin)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(VLM_DATA_LOCATION, OnObjectDataLocation)
    ON_MESSAGE(VLM_OPEN_FOUND_ITEM, OnTakeCarriedObject)
    ON_MESSAGE(VLM_OPEN_NOTED_ITEM, OnTakeCarriedObject)
    ON_MESSAGE(VLM_POST_TO_WINDOW, OnTakeCarriedObject)
END_MESSAGE_MAP()

CLeastMainWin::CLeastMainWin(UINT nID, LPCSTR lpszName, COLORREF crFace)
    : m_nID(nID), m_lpszName(lpszName), m_crFace(crFace)
{
}

BOOL CLeastMainWin::CreateMainWin(const RECT& rect, CWnd* pParentWnd)
{
    return CreateView(NULL, m_lpszName, rect, pParentWnd, m_nID);
}

void CLeastMainWin::OnFilePrint()
{
}

void CLeastMainWin::OnPaint()
{
    PaintFace(this, m_crFace, m_lpszName);
}

BOOL CLeastMainWin::OnEraseBkgnd(CDC*)
{
    // Erasing is skipped because OnPaint covers the whole client.
    return TRUE;
}

LRESULT CLeastMainWin::OnObjectDataLocation(WPARAM, LPARAM lParam)
{
    return DataLocationOfCarriedObject(lParam);
}

LRESULT CLeastMainWin::OnTakeCarriedObject(WPARAM, LPARAM lParam)
{
    // All three messages only delete the carried object and report 1.
    DeleteCarriedObject(lParam);
    return 1;
}

BEGIN_MESSAGE_MAP(CVLPlusMainWin, CLeastMainWin)
    ON_COMMAND(1, OnUpdateNowCommand)
END_MESSAGE_MAP()

CVLPlusMainWin::CVLPlusMainWin() : CLeastMainWin(IDW_VLPLUS, "Online View", RGB(240, 255, 240))
{
}

void CVLPlusMainWin::ShowMainWindow(UINT nID, LPARAM lParam)
{
    CLeastMainWin::ShowMainWindow(nID, lParam);
    // Any positive lParam posts command 1, so the update runs after showing returns; 2 also asks
    // for the notice.
    if (lParam > 0) {
        if (lParam == 2)
            m_bNoticePending = TRUE;
        PostMessage(WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
    }
}

void CVLPlusMainWin::OnUpdateNowCommand()
{
    UpdateNow();
}

void CVLPlusMainWin::UpdateNow()
{
    CUpdateNowProcess process(this, m_bNoticePending);
    process.Run();
    // Cleared after each run, so only a run requested with lParam 2 gets the notice.
    m_bNoticePending = FALSE;
}
