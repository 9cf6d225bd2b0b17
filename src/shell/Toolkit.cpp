/*
 * Builds the Tool Kit, a topmost child panel that starts with no height and holds four owner-drawn
 * rollover buttons with tips, and slides it open or shut. Each tick of m_timer, arriving as
 * VLM_MEDIA_TICK or WM_TIMER, calls SlideStep, which changes the panel's height and moves its
 * contents by up to 16 pixels until m_nRemainingSlide reaches 0. EndSlide then stops the timer and
 * runs tools pressed in the meantime. The process-wide s_bSliding keeps every button's tip hidden
 * during a slide. Tool commands go out as posted messages to the parent or the current view.
 */
#include "shell/Toolkit.h"

#include "base/AppServices.h"
#include "base/PaletteSelector.h"
#include "base/VLMessages.h"
#include "shell/VLToolbar.h"
#include "widgets/Dib.h"
#include "widgets/TipWnd.h"

namespace {

// The registered window class name, filled at the first Create and reused by every later panel.
CString s_strToolkitClass;
// TRUE from the start of a slide until it ends or is interrupted; read through IsSliding.
BOOL s_bSliding = FALSE;

// The slide: 16 pixels a tick of 15 ms, timed to 5 ms.
const UINT kSlidePeriod = 15;
const UINT kSlideResolution = 5;
const int kSlideStep = 16;

// The item size comes from the Highlighter's picture, the Print button's height from its own.
const UINT kItemPicture = 7737;
const UINT kPrintPicture = 7754;

struct TOOL_RECORD {
    int nID;
    LPCSTR lpszCaption;
    UINT nBitmaps[4];  // normal, pressed, disabled, alternate
    UINT nHover;
    LPCSTR lpszTip;
};

// In the order they are made: Print, Sticky Note, Highlighter, Homework Wizards.
const TOOL_RECORD kTools[] = {
    {CToolkit::idPrint, "ToolKit - Print", {7754, 7751, 7755, 7752}, 7753, "Print"},
    {CToolkit::idStickyNote, "ToolKit - Sticky Note", {7781, 7778, 7782, 7779}, 7780, "Sticky Note"},
    {CToolkit::idHighlighter, "ToolKit - Highlighter", {7739, 7736, 7740, 7737}, 7738, "Turn Highlighter On"},
    {CToolkit::idWizard, "ToolKit - Wizard ", {7799, 7796, 7800, 7797}, 7798, "Homework Wizards"},
};

// A picture that cannot be loaded gives 0 by 0 instead of an exception.
CSize PictureSize(UINT nId)
{
    try {
        CDib dib(nId);
        return CSize(dib.GetWidth(), dib.GetHeight());
    } catch (CException* e) {
        e->Delete();
        return CSize(0, 0);
    }
}

}  // namespace

// ---- the Tool Kit's buttons ----

BEGIN_MESSAGE_MAP(CTKRollOverButton, CRollOverButton)
    ON_WM_MOVE()
END_MESSAGE_MAP()

CTKRollOverButton::CTKRollOverButton() : m_ptTip(0, 0), m_sizeTip(0, 0)
{
}

CTKRollOverButton::~CTKRollOverButton()
{
    delete m_pTip;
}

void CTKRollOverButton::SetTip(LPCSTR lpszText, int x, int nHeight)
{
    // The tip is owned by the button and deleted in its destructor and by ReplaceTip. When Create
    // fails it is dropped and m_pTip is left NULL, which the other members check.
    m_pTip = new CTipWnd(lpszText);
    if (!m_pTip->Create(this)) {
        delete m_pTip;
        m_pTip = NULL;
        return;
    }
    const CRect& tip = m_pTip->GetTipRect();
    m_sizeTip = tip.Size();
    // The tip is centred vertically: a 40-pixel button and an 18-pixel tip give y = 11.
    m_ptTip = CPoint(x, (nHeight - m_sizeTip.cy) / 2);
    CRect button;
    GetWindowRect(&button);
    m_pTip->Place(button);
}

void CTKRollOverButton::ReplaceTip(LPCSTR lpszText, int x, int nHeight)
{
    delete m_pTip;
    m_pTip = NULL;
    SetTip(lpszText, x, nHeight);
}

void CTKRollOverButton::UpdateTip(BOOL bPressed)
{
    if (m_pTip == NULL || m_pTip->GetSafeHwnd() == NULL)
        return;
    // The tip shows only while the mouse is over this button, the button is not pressed and no
    // slide runs; any other state hides it.
    if (!bPressed && GetHoverButton() == this && !CToolkit::IsSliding()) {
        CRect button;
        GetWindowRect(&button);
        m_pTip->Place(button);
        m_pTip->ShowWindow(SW_SHOWNA);
    } else {
        m_pTip->ShowWindow(SW_HIDE);
    }
}

void CTKRollOverButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CRollOverButton::DrawItem(lpDrawItemStruct);
    CAppPaletteSelector palette(CDC::FromHandle(lpDrawItemStruct->hDC));
    // Each redraw decides the tip again, so pressing the button hides it and releasing brings it
    // back.
    UpdateTip((lpDrawItemStruct->itemState & ODS_SELECTED) != 0);
}

void CTKRollOverButton::OnMove(int x, int y)
{
    CRollOverButton::OnMove(x, y);
    if (m_pTip == NULL || m_pTip->GetSafeHwnd() == NULL)
        return;
    // The tip keeps its place beside the button.
    CRect button;
    GetWindowRect(&button);
    CRect tip = m_pTip->GetTipRect();
    // The tip is placed 4 pixels inside the button's right edge, centred on its height, and keeps
    // its size.
    m_pTip->SetWindowPos(NULL, button.right - 4, button.top + (button.Height() - tip.Height()) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the panel ----

BEGIN_MESSAGE_MAP(CToolkit, CFilmStripWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_MESSAGE(VLM_MEDIA_TICK, OnMediaTick)
    ON_COMMAND(CToolkit::idPrint, OnPrint)
    ON_COMMAND(CToolkit::idStickyNote, OnStickyNote)
    ON_COMMAND(CToolkit::idHighlighter, OnHighlighter)
    ON_COMMAND(CToolkit::idWizard, OnWizard)
END_MESSAGE_MAP()

CToolkit::CToolkit()
{
    // The tick period and the item size are set before the window exists; the item size keeps its
    // default when the Highlighter's picture cannot be loaded.
    m_nTimerInterval = kSlidePeriod;
    CSize item = PictureSize(kItemPicture);
    if (item.cx > 0 && item.cy > 0) {
        m_nItemWidth = item.cx;
        m_nItemHeight = item.cy;
    }
}

CToolkit::~CToolkit()
{
    // When the panel is destroyed mid-slide, the timer is stopped and the shared flag cleared so
    // that other buttons' tips are not held hidden.
    if (m_bMoving) {
        m_timer.Stop();
        s_bSliding = FALSE;
    }
}

int CToolkit::PanelWidth(int nScreenClass)
{
    // Screen class 1 gives 42 pixels, class 2 gives 51, and any other class gives 38.
    switch (nScreenClass) {
    case 1:
        return 42;
    case 2:
        return 51;
    default:
        return 38;
    }
}

BOOL CToolkit::IsSliding()
{
    return s_bSliding;
}

BOOL CToolkit::Create(CWnd* pParent, int x, int y)
{
    if (s_strToolkitClass.IsEmpty())
        s_strToolkitClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_PARENTDC | CS_SAVEBITS | CS_BYTEALIGNCLIENT,
                                                ::LoadCursor(NULL, IDC_ARROW));
    // The zero height keeps the buttons out of view until a slide grows the panel.
    CRect rect(x, y, x + PanelWidth(GetAppScreenClass()), y);
    return CreateEx(WS_EX_TOPMOST, s_strToolkitClass, "Tool Kit Win", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect,
                    pParent, 0);
}

int CToolkit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Print's height comes from its own picture and the others share the item height. The buttons
    // are made without WS_VISIBLE and shown only after their bitmaps and size are set.
    const int nPrintHeight = PictureSize(kPrintPicture).cy;
    for (const TOOL_RECORD& tool : kTools) {
        auto* pButton = new CTKRollOverButton;
        int nHeight = tool.nID == idPrint ? nPrintHeight : m_nItemHeight;
        if (!pButton->Create(tool.lpszCaption, WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), this,
                             static_cast<UINT>(tool.nID))) {
            // A button that fails to create is deleted and skipped, and the second loop finds no
            // tool for its id.
            delete pButton;
            continue;
        }
        AddButton(pButton, nHeight);
    }
    for (const TOOL_RECORD& tool : kTools) {
        CTKRollOverButton* pButton = GetTool(tool.nID);
        if (pButton == NULL)
            continue;
        pButton->LoadStateBitmaps(tool.nBitmaps[0], tool.nBitmaps[1], 0, tool.nBitmaps[2], tool.nBitmaps[3]);
        pButton->LoadDib(tool.nHover);
        pButton->SizeToBitmap();
        CRect client;
        pButton->GetClientRect(&client);
        pButton->SetTip(tool.lpszTip, client.Width(), client.Height());
        pButton->SetState(FALSE);
        pButton->ShowWindow(SW_SHOWNA);
    }
    ShowWindow(SW_SHOWNA);
    return 0;
}

BOOL CToolkit::AddButton(CTKRollOverButton* pButton, int nHeight)
{
    try {
        // On failure the button is deleted here, so the caller must not use it afterwards.
        m_items.AddTail(pButton);
    } catch (CException* e) {
        e->Delete();
        delete pButton;
        return FALSE;
    }
    // Each button is placed nHeight above the previous one, so Print, made first, sits lowest and
    // the others stack upward.
    m_nNextTop -= nHeight;
    pButton->SetWindowPos(NULL, 0, m_nNextTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ++m_nItemCount;
    return TRUE;
}

CTKRollOverButton* CToolkit::GetTool(int nID) const
{
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) {
        auto* pButton = static_cast<CTKRollOverButton*>(m_items.GetNext(pos));
        // Buttons without a window are passed over, and the first match wins.
        if (pButton->GetSafeHwnd() != NULL && pButton->GetDlgCtrlID() == nID)
            return pButton;
    }
    return NULL;
}

void CToolkit::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    CBrush ground(PALETTEINDEX(30));
    dc.FillRect(&client, &ground);
}

void CToolkit::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
}

void CToolkit::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CToolkit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The tools hand their keys here; Escape puts the panel back, which the toolbar does.
    if (nChar == VK_ESCAPE && m_pToolbar != NULL && m_pToolbar->GetSafeHwnd() != NULL) {
        m_pToolbar->SendMessage(WM_KEYDOWN, nChar, 0);
        return;
    }
    CFilmStripWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// ---- sliding ----

void CToolkit::ToggleSlide()
{
    // The state is changed before the call because SlideIn returns at once while the state says 1
    // (out), and SlideOut returns while it says 0.
    if (m_nSlideState == 1) {
        m_nSlideState = 0;
        SlideIn();
        ReleaseToolbarButton();
    } else {
        m_nSlideState = 1;
        SlideOut();
    }
}

BOOL CToolkit::StartSlide()
{
    // A slide cannot start without the panel's window and a running timer; the callers then
    // release capture and return.
    if (GetSafeHwnd() == NULL || !m_timer.Start(kSlidePeriod, kSlideResolution, 0, m_hWnd))
        return FALSE;
    // A tip shown before the slide goes with it.
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;) {
        auto* pButton = static_cast<CTKRollOverButton*>(m_items.GetNext(pos));
        if (CTipWnd* pTip = pButton->GetTip())
            if (pTip->GetSafeHwnd() != NULL)
                pTip->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CToolkit::SlideOut()
{
    if (m_nSlideState == 0)
        return;
    if (!StartSlide()) {
        // No timer, no slide: nothing moves, so nothing waits for the slide's end.
        ReleaseCapture();
        return;
    }
    s_bSliding = TRUE;
    m_bMoving = TRUE;
    // Over the view on screen, which may have come up after the panel was made.
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetCapture();
    // The distance is added rather than set, so a slide out begun while a slide in still runs goes
    // on from the distance that remains; four items of 30 pixels add 120.
    m_nRemainingSlide += m_nItemCount * m_nItemHeight;
}

void CToolkit::SlideIn()
{
    if (m_nSlideState == 1)
        return;
    if (!StartSlide()) {
        ReleaseCapture();
        return;
    }
    SetCapture();
    s_bSliding = TRUE;
    m_bMoving = TRUE;
    // The same distance is subtracted, so reversing midway only undoes what has already moved.
    m_nRemainingSlide -= m_nItemCount * m_nItemHeight;
}

void CToolkit::SetPanelHeight(int nHeight)
{
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(NULL, 0, 0, window.Width(), nHeight < 0 ? 0 : nHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CToolkit::SlideStep()
{
    int r = m_nRemainingSlide;
    if (r == 0) {
        EndSlide();
        return TRUE;
    }
    CRect client;
    GetClientRect(&client);
    int nStep;
    if (r < 0) {
        // Shrinking takes 16 pixels a tick, or the rest when fewer remain, so -40 goes -16, -16,
        // -8; the contents move up before the panel is cut.
        nStep = r < -(kSlideStep - 1) ? -kSlideStep : r;
        m_nRemainingSlide = r - nStep;
        ScrollWindow(0, nStep);
        SetPanelHeight(client.Height() + nStep);
    } else {
        // Growing mirrors it, so 120 goes 16 seven times and then 8; the panel grows before its
        // contents move down into the new space.
        nStep = r >= kSlideStep ? kSlideStep : r;
        m_nRemainingSlide = r - nStep;
        SetPanelHeight(client.Height() + nStep);
        ScrollWindow(0, nStep);
    }
    // The parent and the panel are repainted at every step rather than left to the message queue.
    if (CWnd* pMain = GetParent())
        pMain->UpdateWindow();
    UpdateWindow();
    return FALSE;
}

void CToolkit::EndSlide()
{
    ReleaseCapture();
    m_timer.Stop();
    s_bSliding = FALSE;
    m_bMoving = FALSE;
    // Only a slide that ended shut tells the parent with VLM_PANE_DOWN; pending tools run last,
    // after capture and the timer are released.
    if (m_nSlideState != 1)
        if (CWnd* pMain = GetParent())
            pMain->SendMessage(VLM_PANE_DOWN, 0, 5);
    RunPendingTools();
}

void CToolkit::RunPendingTools()
{
    // Each flag is cleared before its tool runs, so each deferred press runs once.
    if (m_bPendingPrint) {
        m_bPendingPrint = FALSE;
        RunPrint();
    }
    if (m_bPendingSticky) {
        m_bPendingSticky = FALSE;
        RunStickyNote();
    }
}

LRESULT CToolkit::OnMediaTick(WPARAM, LPARAM)
{
    // Ticks still queued when the slide has ended move nothing.
    if (m_bMoving)
        SlideStep();
    return 0;
}

void CToolkit::OnTimer(UINT_PTR nIDEvent)
{
    // A WM_TIMER tick also kills its own timer id once SlideStep reports the end.
    if (m_bMoving && SlideStep())
        KillTimer(nIDEvent);
}

void CToolkit::CollapseToolkit()
{
    ReleaseToolbarButton();
    // There is nothing to collapse unless the panel is out or sliding out; the toolbar button is
    // released either way.
    if (m_nSlideState != 1)
        return;
    if (m_bMoving) {
        m_timer.Stop();
        ReleaseCapture();
        s_bSliding = FALSE;
        m_bMoving = FALSE;
        // Tools pressed during the interrupted slide are not lost.
        RunPendingTools();
    }
    // Back at once: the contents scroll back by what the slide moved them.
    CRect client;
    GetClientRect(&client);
    if (GetSafeHwnd() != NULL) {
        ScrollWindow(0, -client.Height());
        SetPanelHeight(0);
    }
    // Zeroed so that a later slide out starts from the full distance.
    m_nRemainingSlide = 0;
    m_nSlideState = 0;
}

void CToolkit::ReleaseToolbarButton()
{
    if (m_pToolbar != NULL)
        m_pToolbar->SetToolkitButton(FALSE);
}

// ---- the tools ----

void CToolkit::EnableTools(BOOL bPrint, BOOL bSticky, BOOL bHighlighter, BOOL bWizard, BOOL bRemember)
{
    const BOOL states[4] = {bPrint, bSticky, bHighlighter, bWizard};
    const int ids[4] = {idPrint, idStickyNote, idHighlighter, idWizard};
    for (int i = 0; i < 4; ++i)
        if (CTKRollOverButton* pButton = GetTool(ids[i]))
            pButton->EnableWindow(states[i]);
    // With bRemember the four states are kept in m_bRemembered; without it the buttons change but
    // the stored states do not.
    if (bRemember)
        for (int i = 0; i < 4; ++i)
            m_bRemembered[i] = states[i];
    // Enabling the Highlighter also resets it to off, with the 'Turn Highlighter On' tip.
    if (bHighlighter)
        SetHighlighterState(FALSE);
}

void CToolkit::SetHighlighterState(BOOL bOn)
{
    m_bHighlighterOn = bOn;
    if (CTKRollOverButton* pButton = GetTool(idHighlighter)) {
        CRect client;
        pButton->GetClientRect(&client);
        // The tip window is rebuilt with the new text, since SetTip sizes and places it to fit its
        // text.
        pButton->ReplaceTip(bOn ? "Turn Highlighter Off" : "Turn Highlighter On", client.Width(), client.Height());
    }
}

BOOL CToolkit::ToolEnabled(int nID) const
{
    CTKRollOverButton* pButton = GetTool(nID);
    // A tool whose button is missing counts as disabled, so its command does nothing.
    return pButton != NULL && pButton->IsWindowEnabled();
}

void CToolkit::RunPrint()
{
    if (CWnd* pMain = GetParent())
        pMain->PostMessage(WM_COMMAND, ID_FILE_PRINT_VIEW);
}

void CToolkit::RunStickyNote()
{
    // Nothing is sent when no view is current.
    if (CWnd* pView = AppServices().ui.pCurrentView)
        pView->PostMessage(VLM_STICKY_NOTE, static_cast<WPARAM>(-1), 0);
}

void CToolkit::OnPrint()
{
    if (!ToolEnabled(idPrint))
        return;
    // Pressed during a slide, Print waits for EndSlide or CollapseToolkit; the Highlighter and
    // Wizard commands post at once even mid-slide.
    if (m_bMoving)
        m_bPendingPrint = TRUE;
    else
        RunPrint();
}

void CToolkit::OnStickyNote()
{
    if (!ToolEnabled(idStickyNote))
        return;
    if (m_bMoving)
        m_bPendingSticky = TRUE;
    else
        RunStickyNote();
}

void CToolkit::OnHighlighter()
{
    if (!ToolEnabled(idHighlighter))
        return;
    if (CWnd* pView = AppServices().ui.pCurrentView)
        pView->PostMessage(VLM_HIGHLIGHTER, static_cast<WPARAM>(-1), 0);
}

void CToolkit::OnWizard()
{
    if (!ToolEnabled(idWizard))
        return;
    if (CWnd* pMain = GetParent())
        pMain->PostMessage(VLM_WIZARD_SELECTION, static_cast<WPARAM>(-1), 0);
}
