/*
 * Hosts the time-frame view as a main window with three children: a status strip across the top, a
 * thumbnail grid below it and the time-machine panel floating over both. CreateView builds the
 * children in order and links them with SetViews, so the panel's searches can fill the grid and
 * the strip. OnSize lays the children out again. It skips a size it has already applied and
 * replays the remembered size when cx is all ones. The posted messages carry owned objects:
 * restore and start-page messages feed selections into the panel and push history states to the
 * parent frame, and link messages turn a link's text into a code that the panel searches.
 */
#include "explore/TimeFrameMainWin.h"

#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/VLMessages.h"
#include "explore/TFStateObj.h"
#include "explore/ThumbView.h"
#include "explore/TimeMachineWnd.h"
#include "explore/TimeStatWnd.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNAMIC(CTimeFrameMainWin, CVLMainWin)

BEGIN_MESSAGE_MAP(CTimeFrameMainWin, CVLMainWin)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(VLM_RESTORE_STATE, OnRestoreState)
ON_MESSAGE(VLM_START_PAGE, OnStartPage)
ON_MESSAGE(VLM_SHOW_LINKED_SELECTION, OnLinkedSelection)
END_MESSAGE_MAP()

CTimeFrameMainWin::CTimeFrameMainWin()
    : m_pStatWnd(NULL), m_pTimeMachine(NULL), m_pThumbView(NULL), m_lastSize(-1, -1)
{
}

CTimeFrameMainWin::~CTimeFrameMainWin()
{
    // The three children are heap objects owned by this window, and they are freed here before
    // this window's own window is destroyed.
    delete m_pStatWnd;
    delete m_pTimeMachine;
    delete m_pThumbView;
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

// Called once from CreateView to make the panel object, which CreateView then creates as a window.
CTimeMachineWnd* CTimeFrameMainWin::NewTimeMachine()
{
    return new CTimeMachineWnd;
}

BOOL CTimeFrameMainWin::CreateMainWin(const RECT& rect, CWnd* pParentWnd)
{
    return CreateView(NULL, TIMEFRAME_VIEW_NAME, rect, pParentWnd, IDW_TIMEFRAME);
}

BOOL CTimeFrameMainWin::CreateView(LPCSTR lpszClassName, LPCSTR lpszWindowName, const RECT& rect, CWnd* pParentWnd,
                                   UINT nID, CCreateContext* pContext)
{
    if (!CVLMainWin::CreateView(lpszClassName, lpszWindowName, rect, pParentWnd, nID, pContext))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // These are starting rectangles taken from the client area. The strip spans the full width,
    // the panel sits 10 pixels in, and the grid fills the area under the strip. The panel's own
    // Create sizes it from its background picture, so only its top-left corner is used.
    m_rcStatus.SetRect(client.left, client.top, client.right, client.top + TIMEFRAME_STRIP_HEIGHT);
    m_rcMachine.SetRect(client.left + 10, client.top + 10, client.left + 10 + 152, client.top + 10 + 200);
    m_rcThumbs.SetRect(client.left, TIMEFRAME_STRIP_HEIGHT, client.right, client.bottom);

    m_pStatWnd = new CTimeStatWnd;
    m_pTimeMachine = NewTimeMachine();
    m_pThumbView = new CThumbView;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    // The grid is created first, and its vertical scroll range starts empty (0 to 0) until results
    // arrive.
    if (!m_pThumbView->Create(NULL, "Thumbnail View", dwStyle | WS_VSCROLL, m_rcThumbs, this, 0))
        return FALSE;
    m_pThumbView->SetScrollRange(SB_VERT, 0, 0, TRUE);
    if (!m_pStatWnd->Create("TimeStatWnd", dwStyle, m_rcStatus, this, 0))
        return FALSE;
    // The panel is created last and raised to the top of the z-order, so it paints over the grid
    // and strip it overlaps. Its OnCreate also makes its drop lists as children of this window.
    if (!m_pTimeMachine->Create("TimeMachine", dwStyle, m_rcMachine.TopLeft(), this, 0))
        return FALSE;
    // This must follow the creation of the grid and strip, so that the panel's searches find live
    // windows.
    m_pTimeMachine->SetViews(m_pThumbView, m_pStatWnd);
    m_pTimeMachine->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

void CTimeFrameMainWin::OnFilePrint()
{
    AfxMessageBox(TIMEFRAME_NO_PRINT, MB_ICONEXCLAMATION);
}

// ---- layout and painting ----

void CTimeFrameMainWin::OnSize(UINT nType, int cx, int cy)
{
    CVLMainWin::OnSize(nType, cx, cy);
    CSize size(cx, cy);
    // A width of all ones (cx of -1) asks for a relayout at the remembered size rather than
    // reporting a real size. An unchanged size returns early, so two WM_SIZE messages of 800x600
    // move the children only once.
    if (static_cast<UINT>(cx) == 0xFFFFFFFF)
        size = m_lastSize;
    else if (size == m_lastSize)
        return;
    m_lastSize = size;
    if (m_pThumbView == NULL || m_pThumbView->GetSafeHwnd() == NULL)
        return;
    // The height is clamped at 0. With a strip height of 30, a cy of 20 gives the grid a height of
    // 0 rather than -10.
    m_pThumbView->MoveWindow(0, TIMEFRAME_STRIP_HEIGHT, size.cx, std::max(0, static_cast<int>(size.cy) - TIMEFRAME_STRIP_HEIGHT));
    if (m_pStatWnd != NULL && m_pStatWnd->GetSafeHwnd() != NULL) {
        CRect strip;
        m_pStatWnd->GetWindowRect(&strip);
        // The strip keeps its current height and stretches only its width.
        m_pStatWnd->MoveWindow(0, 0, size.cx, strip.Height());
    }
    // The panel is only pinned back at (10, 10); its size stays the size of its background
    // picture.
    if (m_pTimeMachine != NULL && m_pTimeMachine->GetSafeHwnd() != NULL)
        m_pTimeMachine->SetWindowPos(NULL, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CTimeFrameMainWin::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so the erase step is skipped.
    return TRUE;
}

void CTimeFrameMainWin::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    // The client area is filled with one brush through PatBlt, and the old brush is put back
    // before the DC is released.
    CBrush brush(static_cast<COLORREF>(0x02E7FFFF));
    CBrush* pOld = dc.SelectObject(&brush);
    dc.PatBlt(client.left, client.top, client.Width(), client.Height(), PATCOPY);
    dc.SelectObject(pOld);
}

void CTimeFrameMainWin::OnLButtonDown(UINT, CPoint)
{
    // A press on the bare background closes any drop list the panel has open.
    if (m_pTimeMachine != NULL)
        m_pTimeMachine->CloseDropLists();
}

BOOL CTimeFrameMainWin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The drop lists are children of this window, so their notifications arrive here. They are
    // forwarded to the panel, whose OnCommand turns LBN_SELCHANGE into a choice. The strip's show
    // button brings back the hidden panel.
    switch (LOWORD(wParam)) {
    case TM_ID_CATEGORY_LIST:
    case TM_ID_ERA_LIST:
        // The time machine's drop lists are ours as windows, its as controls.
        if (m_pTimeMachine != NULL && m_pTimeMachine->GetSafeHwnd() != NULL)
            m_pTimeMachine->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    case TIMESTAT_SHOW_MACHINE:
        if (m_pTimeMachine != NULL)
            m_pTimeMachine->ComeBack();
        return TRUE;
    default:
        return CVLMainWin::OnCommand(wParam, lParam);
    }
}

// ---- history, start page and links ----

void CTimeFrameMainWin::ShowWelcome(CTFStateObj* pState)
{
    // Resets every view to the welcome page: the grid shows its welcome and the panel goes back to
    // Year mode with an empty date. The strip is emptied and hidden, and pState passes to
    // PostOwned as a restore push to the parent.
    if (m_pThumbView != NULL && m_pThumbView->GetSafeHwnd() != NULL) {
        m_pThumbView->ShowWelcome();
        m_pThumbView->Invalidate(TRUE);
    }
    m_pTimeMachine->ReturnToWelcome();
    if (m_pStatWnd != NULL && m_pStatWnd->GetSafeHwnd() != NULL) {
        for (int i = 0; i < TIMESTAT_FIELD_COUNT; ++i)
            m_pStatWnd->SetField(i, "");
        m_pStatWnd->ShowFields(FALSE);
        m_pStatWnd->ShowWindow(SW_HIDE);
        m_pStatWnd->Invalidate(TRUE);
    }
    PostOwned(GetParent(), VLM_PUSH_STATE, VLM_RESTORE_STATE, pState);
}

LRESULT CTimeFrameMainWin::OnRestoreState(WPARAM, LPARAM lParam)
{
    // pState owns the posted object, so every return path frees it unless the object is handed on.
    auto pState = TakePosted<CTFStateObj>(lParam);
    if (pState == nullptr || m_pTimeMachine == NULL || m_pTimeMachine->GetSafeHwnd() == NULL)
        return 0;
    CWnd* pFrame = GetParent();
    if (pState->IsSameAs(m_pTimeMachine->GetSelection())) {
        // What is shown already: the state goes back to the history as it is.
        PostOwned(pFrame, VLM_PUSH_STATE, VLM_RESTORE_STATE, std::move(pState));
    } else {
        // The panel takes over the saved selection. An nNothingChosen of 0 means a search was
        // made, so its code is run again; ApplyCode's search pushes its own state, and this one is
        // freed when pState leaves scope. A nonzero value means the welcome page, which receives
        // the state itself.
        m_pTimeMachine->SetSelection(pState->m_selection);
        if (pState->m_selection.nNothingChosen == 0) {
            // The search records its own state, marked as a restore.
            m_pTimeMachine->ApplyCode(pState->m_selection.strCode, VLM_RESTORE_STATE);
        } else {
            ShowWelcome(pState.release());
        }
        m_pTimeMachine->ShowRestoredChoices();
    }
    Invalidate(TRUE);
    // Either way the view is brought forward, and 1 reports the message as handled.
    ShowMainWindow(IDW_TIMEFRAME, 0);
    return 1;
}

LRESULT CTimeFrameMainWin::OnStartPage(WPARAM, LPARAM)
{
    if (m_pTimeMachine == NULL || m_pTimeMachine->GetSafeHwnd() == NULL)
        return 0;
    // Records the current selection as a plain push (wParam 0), then shows the view and puts the
    // focus in the year digits.
    PostOwned(GetParent(), VLM_PUSH_STATE, 0, std::make_unique<CTFStateObj>(m_pTimeMachine->GetSelection()));
    ShowMainWindow(IDW_TIMEFRAME, 0);
    m_pTimeMachine->GetDateCtrl().SetFocus();
    return 0;
}

LRESULT CTimeFrameMainWin::OnLinkedSelection(WPARAM, LPARAM lParam)
{
    // pText owns the link text. TimeFrameCodeOfLink extracts the selection code and fails on text
    // that holds none; that failure returns quietly. The view is shown only when ApplyCode accepts
    // the code, and origin 0 makes its history push an ordinary one.
    auto pText = TakePosted<CString>(lParam);
    CString strCode;
    if (pText == NULL || m_pTimeMachine == NULL || m_pTimeMachine->GetSafeHwnd() == NULL ||
        !TimeFrameCodeOfLink(*pText, strCode))
        return 0;
    if (m_pTimeMachine->ApplyCode(strCode, 0))
        ShowMainWindow(IDW_TIMEFRAME, 0);
    return 0;
}
