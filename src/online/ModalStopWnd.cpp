/*
 * Builds the covering window that holds off input to the main window while long work runs on the
 * user-interface thread. The constructor creates the window, and that creation runs OnCreate,
 * which finds the frame's Stop button and status bar and lays the button pop-up and status line
 * over them. The long-running code then calls CheckStop over and over. Each call lets one message
 * through, repaints, beeps for clicks on the cover and runs idle work. The button's release calls
 * OnStopPressed, which sets m_bStopped, and CheckStop hands that flag back.
 */
#include "online/ModalStopWnd.h"

#include "base/AppServices.h"
#include "widgets/RollOverButton.h"
#include "widgets/StatusWin.h"

namespace {

// The frame's Stop button's pictures when it does not name them itself.
const UINT kStopNormal = 7967;
const UINT kStopPressed = 7964;
const UINT kStopHighlighted = 7966;

}  // namespace

BEGIN_MESSAGE_MAP(CModalStopWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_ENABLE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CModalStopWnd::CModalStopWnd()
{
    CWnd* pMain = GetAppMainWnd();
    HWND hMain = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
    CRect rect(0, 0, 0, 0);
    if (hMain != NULL)
        ::GetWindowRect(hMain, &rect);
    // CS_DBLCLKS lets a double click arrive as WM_LBUTTONDBLCLK, so that it is also counted as a
    // click on the cover.
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_WAIT));
    // With no main window the rect stays empty and the window has no parent.
    CreateEx(WS_EX_TRANSPARENT, lpszClass, "Stop Window", WS_POPUP | WS_VISIBLE, rect, hMain != NULL ? pMain : NULL, 0);
    // A picture of the Stop button that could not be made ends the construction here, outside
    // the window's creation.
    if (m_pCreateError != NULL) {
        // The member is cleared before the throw, so the half-built object holds no pointer to the
        // exception it hands on.
        CException* pError = m_pCreateError;
        m_pCreateError = NULL;
        if (m_status.GetSafeHwnd() != NULL)
            m_status.DestroyWindow();
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
        throw pError;
    }
}

CModalStopWnd::~CModalStopWnd()
{
    if (m_button.GetSafeHwnd() != NULL)
        m_button.DestroyWindow();
    if (m_status.GetSafeHwnd() != NULL)
        m_status.DestroyWindow();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

CWnd* CModalStopWnd::FindFrameStopButton(CWnd* pMain)
{
    // Each direct child of the main window is taken as a possible button bar, and the Stop button
    // is looked up by control id among that child's own children.
    for (HWND hBar = ::GetWindow(pMain->GetSafeHwnd(), GW_CHILD); hBar != NULL; hBar = ::GetWindow(hBar, GW_HWNDNEXT)) {
        HWND hButton = ::GetDlgItem(hBar, stopButtonId);
        if (hButton == NULL || !::IsWindowVisible(hButton))
            continue;
        CRect bar;
        CRect button;
        CRect both;
        ::GetWindowRect(hBar, &bar);
        ::GetWindowRect(hButton, &button);
        // Only a button whose screen rectangle overlaps its bar's counts, so a button that is
        // visible but placed outside its bar is passed over.
        if (both.IntersectRect(&bar, &button))
            return CWnd::FromHandle(hButton);
    }
    return NULL;
}

CWnd* CModalStopWnd::FindFrameStatusBar(CWnd* pMain)
{
    // FromHandlePermanent yields only windows that have a lasting MFC object, so dynamic_cast can
    // test for the status bar class.
    for (HWND hChild = ::GetWindow(pMain->GetSafeHwnd(), GW_CHILD); hChild != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (CWnd* pChild = CWnd::FromHandlePermanent(hChild))
            if (dynamic_cast<CStatusWin*>(pChild) != NULL)
                return pChild;
    return NULL;
}

int CModalStopWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CWnd* pMain = GetAppMainWnd();
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return 0;

    // Without a Stop button the cover has no button and GetStopButton answers NULL.
    if (CWnd* pStop = FindFrameStopButton(pMain)) {
        UINT nNormal = kStopNormal;
        UINT nPressed = kStopPressed;
        UINT nHighlighted = kStopHighlighted;
        // A roll-over button's own picture ids win over the defaults, one at a time, wherever they
        // are not 0.
        if (auto* pRollOver = dynamic_cast<CRollOverButton*>(pStop)) {
            if (pRollOver->GetNormalId() != 0)
                nNormal = pRollOver->GetNormalId();
            if (pRollOver->GetSelectedId() != 0)
                nPressed = pRollOver->GetSelectedId();
            if (pRollOver->GetHoverId() != 0)
                nHighlighted = pRollOver->GetHoverId();
        }
        CRect rect;
        pStop->GetWindowRect(&rect);
        try {
            // rect is in screen co-ordinates, so the pop-up sits exactly over the frame's button.
            m_button.Create(this, rect, nNormal, nPressed, nHighlighted);
        } catch (CException* e) {
            // The exception is kept for the constructor to throw after CreateEx returns, and
            // creation still reports success, so no exception leaves the window procedure.
            m_pCreateError = e;
            return 0;
        }
    }
    if (CWnd* pStatus = FindFrameStatusBar(pMain)) {
        CRect rect;
        pStatus->GetWindowRect(&rect);
        m_status.Create(this, rect);
    }
    return 0;
}

void CModalStopWnd::OnEnable(BOOL bEnable)
{
    // The button and the status line are separate pop-ups, so they take on the cover's enabled
    // state here.
    if (m_button.GetSafeHwnd() != NULL)
        m_button.EnableWindow(bEnable);
    if (m_status.GetSafeHwnd() != NULL)
        m_status.EnableWindow(bEnable);
}

void CModalStopWnd::OnLButtonDown(UINT, CPoint)
{
    // The click is only noted; CheckStop beeps for it later.
    m_bClickOutside = TRUE;
}

void CModalStopWnd::OnLButtonDblClk(UINT, CPoint)
{
    m_bClickOutside = TRUE;
}

BOOL CModalStopWnd::CheckStop()
{
    m_status.DrawNextActivityFrame();
    MSG msg;
    // PM_NOREMOVE only checks whether any message waits; AfxPumpMessage then takes and dispatches
    // exactly one.
    if (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE)) {
        // A message ends the idle run, so OnIdle starts again from count 0, as the MFC idle loop
        // does.
        m_lIdleCount = 0;
        // AfxPumpMessage returns FALSE on WM_QUIT, and the quit is posted again so that the
        // application's own loop still ends.
        if (!AfxPumpMessage())
            ::PostQuitMessage(0);
        m_status.DrawNextActivityFrame();
    }
    // Posted messages come before paints, and a transfer keeps posting: the one message let
    // through would seldom be a paint. What waits to be painted (the view and status bar under
    // the covering window, the covering window's own button and line) is painted here, so the
    // screen stays fresh while the operation runs.
    if (CWnd* pMain = GetAppMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL)
        pMain->RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (GetSafeHwnd() != NULL)
        RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (m_bClickOutside) {
        m_bClickOutside = FALSE;
        if (!m_bStopped)
            ::MessageBeep(0);
    }
    // The idle count rises by one for each call without a message, so OnIdle gets 0, 1, 2 and so
    // on across calls.
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnIdle(m_lIdleCount);
    ++m_lIdleCount;
    return m_bStopped;
}

void CModalStopWnd::SetStatusText(LPCTSTR lpszText)
{
    m_status.SetText(lpszText);
}

void CModalStopWnd::SetPercent(int nPercent)
{
    m_status.SetPercent(nPercent);
}

void CModalStopWnd::ClearStatus()
{
    m_status.SetText("");
    m_status.HideBar();
}
