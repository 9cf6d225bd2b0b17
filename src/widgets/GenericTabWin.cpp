/*
 * Builds panels with a non-client area of their own: a frame of two edges around an outline line,
 * and a caption band holding an optional picture, the title and a close box. OnNcCalcSize places
 * the close box and shrinks the client area, OnNcPaint draws frame and band, and the hit test
 * reports the band as caption so it drags the panel; a press and release on the close box notifies
 * the main window and posts WM_CLOSE, which only hides. CGenericTabWinDialog turns the panel into
 * a modal popup: Create disables the main window, RunTabDialog shows the window, sets the focus
 * and runs a modal loop until EndTabDialog, then re-enables the main window, destroys the popup
 * and returns the focus.
 */
#include "widgets/GenericTabWin.h"

#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/PaletteSelector.h"
#include "widgets/Dib.h"
#include "widgets/TextEllipsis.h"

namespace {

// The frame of a panel: two edges and an outline line between them.
int FrameX()
{
    // With an edge of 2 pixels the frame is 2 * 2 + 1 = 5 pixels wide.
    return 2 * ::GetSystemMetrics(SM_CXEDGE) + 1;
}
int FrameY()
{
    return 2 * ::GetSystemMetrics(SM_CYEDGE) + 1;
}

// The window class of the panels made without one, and the dialogs' class.
CString s_strPanelClass;
// Registered on first use and shared by every later window; empty means not yet registered.
CString s_strDialogClass;

}  // namespace

// ---- CGenericTabWin ----

IMPLEMENT_DYNAMIC(CGenericTabWin, CWnd)

BEGIN_MESSAGE_MAP(CGenericTabWin, CWnd)
    ON_WM_NCCREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_LBUTTONDOWN()
    ON_WM_CREATE()
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CGenericTabWin::CGenericTabWin() = default;

CGenericTabWin::~CGenericTabWin()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

// Whatever style is passed, the panel is a child with caption and thick frame. The caption picture
// id is stored before creation so any non-client paint during it already sees it.
BOOL CGenericTabWin::Create(LPCSTR lpszClassName, LPCSTR lpszTitle, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID, UINT nCaptionPictureId)
{
    m_nCaptionPictureId = nCaptionPictureId;
    if (lpszClassName == NULL || *lpszClassName == '\0') {
        if (s_strPanelClass.IsEmpty())
            s_strPanelClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
        lpszClassName = s_strPanelClass;
    }
    return CWnd::Create(lpszClassName, lpszTitle, dwStyle | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME,
                        rect, pParentWnd, nID);
}

COLORREF CGenericTabWin::GetCaptionColor()
{
    // PALETTEINDEX values name entries of the palette selected into the context, so they take
    // effect only where the application's palette is selected, as every painter here does.
    return PALETTEINDEX(58);
}

COLORREF CGenericTabWin::GetActiveTextColor()
{
    return PALETTEINDEX(10);
}

COLORREF CGenericTabWin::GetInactiveTextColor()
{
    // The title keeps one colour whether or not the focus is inside.
    return GetActiveTextColor();
}

COLORREF CGenericTabWin::GetAccentColor()
{
    return PALETTEINDEX(21);
}

CRect CGenericTabWin::CaptionBandRect(int cx)
{
    // In window coordinates, from the width alone: with cx 200 and a frame of 5, the band runs
    // from x 5 to 195 and from y 5 down TABWIN_CAPTION_HEIGHT pixels.
    return CRect(FrameX(), FrameY(), cx - FrameX(), FrameY() + TABWIN_CAPTION_HEIGHT);
}

CString CGenericTabWin::FitTitle(CDC* pDC, const CString& strTitle, int nLeft, int nRight)
{
    return EllipsizeText(pDC, strTitle, nRight - nLeft, 2);
}

BOOL CGenericTabWin::HasFocusInside() const
{
    HWND hwndFocus = ::GetFocus();
    // IsChild covers every descendant, so focus in a nested control counts; this picks the title
    // colour and whether Activate moves the focus.
    return hwndFocus != NULL && (hwndFocus == m_hWnd || ::IsChild(m_hWnd, hwndFocus));
}

LRESULT CGenericTabWin::OnNcActivate(WPARAM, LPARAM)
{
    // TRUE allows the change; skipping default handling keeps the system from drawing its own
    // caption over this one.
    RedrawCaption();
    return TRUE;
}

void CGenericTabWin::RedrawCaption()
{
    // wParam 1 asks for the whole frame, painted at once rather than on the next paint cycle.
    if (GetSafeHwnd() != NULL)
        SendMessage(WM_NCPAINT, 1, 0);
}

void CGenericTabWin::Activate()
{
    BringWindowToTop();
    // A control inside that already has the keys keeps them; otherwise the panel takes them.
    if (!HasFocusInside())
        SetFocus();
}

void CGenericTabWin::DrawCloseBox(CDC* pDC, BOOL bPressed)
{
    // Drawn straight into the given context at the box's window-relative place, for immediate
    // feedback while pressed.
    CDib dib(bPressed ? m_nCloseBoxPressedId : m_nCloseBoxId);
    dib.Draw(pDC, m_rectCloseBox.left, m_rectCloseBox.top);
}

BOOL CGenericTabWin::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The close box's picture gives its size; a missing picture fails the creation.
    CDib dib(m_nCloseBoxId);
    m_rectCloseBox.SetRect(0, 0, dib.GetWidth(), dib.GetHeight());
    return CWnd::OnNcCreate(lpCreateStruct);
}

void CGenericTabWin::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // Without valid rectangles lParam is a plain RECT, which is the first member here too.
    RECT& r = lpncsp->rgrc[0];
    CRect band = CaptionBandRect(r.right - r.left);
    int cxBox = m_rectCloseBox.Width(), cyBox = m_rectCloseBox.Height();
    // Right-aligned 2 pixels inside the band and centred vertically, one pixel higher: with a band
    // right of 195, a 16 x 16 box and a caption height of 24, the box spans x 177 to 193 and y 8
    // to 24. The band comes from the width only, so the box stays window-relative even though r is
    // not.
    int nLeft = band.right - 2 - cxBox;
    int nTop = band.top + (TABWIN_CAPTION_HEIGHT - cyBox) / 2 - 1;
    m_rectCloseBox.SetRect(nLeft, nTop, nLeft + cxBox, nTop + cyBox);

    CRect client(r.left + FrameX(), r.top + FrameY() + TABWIN_CAPTION_HEIGHT, r.right - FrameX(), r.bottom - FrameY());
    // A window smaller than frame plus caption gets an empty client area, never an inverted one.
    if (client.right < client.left)
        client.right = client.left;
    if (client.bottom < client.top)
        client.bottom = client.top;
    r = client;
}

void CGenericTabWin::OnNcPaint()
{
    CWindowDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect window;
    GetWindowRect(&window);
    // Window-relative, matching the window context's origin at the outer corner.
    window.OffsetRect(-window.left, -window.top);

    // The frame: a raised edge, an outline in the panel colour, a sunken edge.
    CRect frame = window;
    dc.DrawEdge(&frame, EDGE_RAISED, BF_RECT);
    frame.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    {
        // The outline uses the same palette entry the dialogs fill their ground with.
        CPen pen(PS_SOLID, 1, PALETTEINDEX(56));
        CPen* pOldPen = dc.SelectObject(&pen);
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(&frame);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }
    frame.DeflateRect(1, 1);
    dc.DrawEdge(&frame, EDGE_SUNKEN, BF_RECT);

    // The caption band, drawn off screen and copied in one go.
    CRect band = CaptionBandRect(window.Width());
    // A window shorter than the caption only gets the band down to the inner frame; an empty band
    // is not drawn.
    if (band.bottom > window.bottom - FrameY())
        band.bottom = window.bottom - FrameY();
    if (band.Width() <= 0 || band.Height() <= 0)
        return;
    CDC mem;
    CBitmap bitmap;
    // When the off-screen context or bitmap cannot be made, the frame is drawn and the band is
    // left as it was.
    if (!mem.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, band.Width(), band.Height()))
        return;
    CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
    {
        // The memory context needs the palette too, since its PALETTEINDEX colours resolve against
        // its own selected palette.
        CAppPaletteSelector memPalette(&mem, TRUE);
        mem.FillSolidRect(0, 0, band.Width(), band.Height(), GetCaptionColor());
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* pOldPen = mem.SelectObject(&black);
        // A black line on the band's last row.
        mem.MoveTo(0, TABWIN_CAPTION_HEIGHT - 1);
        mem.LineTo(band.Width(), TABWIN_CAPTION_HEIGHT - 1);
        mem.SelectObject(pOldPen);

        // Content starts 5 pixels in; a caption picture is centred vertically and pushes the title
        // 28 pixels right.
        int x = 5;
        if (m_nCaptionPictureId != 0) {
            CDib picture(m_nCaptionPictureId);
            picture.Draw(&mem, x, (TABWIN_CAPTION_HEIGHT - picture.GetHeight()) / 2);
            x += 28;
        }
        CString strTitle;
        GetWindowText(strTitle);
        if (!strTitle.IsEmpty()) {
            CFont font;
            CFont* pOldFont = NULL;
            if (font.CreatePointFont(100, "Arial Bold"))
                pOldFont = mem.SelectObject(&font);
            mem.SetTextColor(HasFocusInside() ? GetActiveTextColor() : GetInactiveTextColor());
            mem.SetBkMode(TRANSPARENT);
            // The title may run up to the close box's left edge, converted to band coordinates;
            // the width given is that edge less x + 2.
            CString strShown = FitTitle(&mem, strTitle, x + 2, m_rectCloseBox.left - band.left);
            mem.TextOut(x, 5, strShown);
            if (pOldFont != NULL)
                mem.SelectObject(pOldFont);
        }
        // The pressed flag picks the picture, so a repaint during a press keeps the pressed look.
        CDib box(m_bCloseBoxPressed ? m_nCloseBoxPressedId : m_nCloseBoxId);
        box.Draw(&mem, m_rectCloseBox.left - band.left, m_rectCloseBox.top - band.top);
    }
    dc.BitBlt(band.left, band.top, band.Width(), band.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory context before both are destroyed, as a selected
    // bitmap cannot be freed.
    mem.SelectObject(pOldBitmap);
}

LRESULT CGenericTabWin::OnNcHitTest(CPoint point)
{
    CRect window;
    GetWindowRect(&window);
    CRect band = CaptionBandRect(window.Width());
    // The whole band, close box included, reports caption: dragging moves the panel, and clicks on
    // the box arrive as non-client button messages.
    if (band.PtInRect(CPoint(point.x - window.left, point.y - window.top)))
        return HTCAPTION;
    return CWnd::OnNcHitTest(point);
}

void CGenericTabWin::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CRect window;
    GetWindowRect(&window);
    CPoint inWindow(point.x - window.left, point.y - window.top);
    Activate();
    RedrawCaption();
    // A press on the box skips the default handler, so no move starts; any other press falls to it
    // and, on the caption, drags.
    if (m_rectCloseBox.PtInRect(inWindow)) {
        m_bCloseBoxPressed = TRUE;
        CWindowDC dc(this);
        CAppPaletteSelector palette(&dc);
        DrawCloseBox(&dc, TRUE);
        return;
    }
    // A press that an earlier release never ended (released outside the panel) is forgotten.
    if (m_bCloseBoxPressed) {
        m_bCloseBoxPressed = FALSE;
        RedrawCaption();
    }
    CWnd::OnNcLButtonDown(nHitTest, point);
}

void CGenericTabWin::OnNcLButtonUp(UINT, CPoint point)
{
    // Only a release after a press on the box counts; a release elsewhere just restores the normal
    // picture. The main window is told at once, and WM_CLOSE is posted so the hiding happens after
    // this handler.
    if (!m_bCloseBoxPressed)
        return;
    m_bCloseBoxPressed = FALSE;
    RedrawCaption();
    CRect window;
    GetWindowRect(&window);
    if (!m_rectCloseBox.PtInRect(CPoint(point.x - window.left, point.y - window.top)))
        return;
    if (CWnd* pMain = GetAppMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL)
        pMain->SendMessage(VLM_TABWIN_CLOSED, 0, 3);
    PostMessage(WM_CLOSE);
}

void CGenericTabWin::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click in the client area activates the panel and repaints the caption so the title colour
    // follows the focus.
    Activate();
    RedrawCaption();
    CWnd::OnLButtonDown(nFlags, point);
}

int CGenericTabWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    CWnd::OnCreate(lpCreateStruct);
    return 0;
}

void CGenericTabWin::OnShowWindow(BOOL bShow, UINT nStatus)
{
    // Cleared on every show or hide so the box never reappears pressed.
    m_bCloseBoxPressed = FALSE;
    if (bShow)
        GetAppHost().CollapseToolkit();
    CWnd::OnShowWindow(bShow, nStatus);
}

void CGenericTabWin::OnClose()
{
    // Hidden, not destroyed, so the panel and its state can be shown again.
    ShowWindow(SW_HIDE);
}

BOOL CGenericTabWin::OnQueryNewPalette()
{
    return CWnd::OnQueryNewPalette();
}

void CGenericTabWin::OnPaletteChanged(CWnd* pFocusWnd)
{
    // A palette change this window caused itself is ignored, so it does not react to its own
    // realisation.
    if (pFocusWnd == this)
        return;
    CWnd::OnPaletteChanged(pFocusWnd);
}

void CGenericTabWin::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanging(lpwndpos);
}

void CGenericTabWin::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
}

// ---- CGenericTabWinDialog ----

IMPLEMENT_DYNAMIC(CGenericTabWinDialog, CGenericTabWin)

BEGIN_MESSAGE_MAP(CGenericTabWinDialog, CGenericTabWin)
    ON_WM_CREATE()
    ON_MESSAGE(WM_NEXTDLGCTL, OnNextDlgCtl)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CLOSE()
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CGenericTabWinDialog::CGenericTabWinDialog(LPCSTR lpszTitle) : m_strTitle(lpszTitle)
{
}

CGenericTabWinDialog::~CGenericTabWinDialog()
{
    // A hook still held when the window dies is released here.
    if (m_hHook != NULL) {
        ::UnhookWindowsHookEx(m_hHook);
        m_hHook = NULL;
    }
}

// Class, style, parent and id are ignored: this is always a modal-framed popup owned by the main
// window. The owner is disabled before creation to make it modal, and enabled and activated again
// when creation fails.
BOOL CGenericTabWinDialog::Create(LPCSTR, LPCSTR lpszTitle, DWORD, const RECT& rect, CWnd*, UINT,
                                  UINT nCaptionPictureId)
{
    m_nCaptionPictureId = nCaptionPictureId;
    // Registered once, with the arrow cursor.
    if (s_strDialogClass.IsEmpty())
        s_strDialogClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW));
    m_pOwnerWnd = GetAppMainWnd();
    HWND hwndOwner = m_pOwnerWnd != NULL ? m_pOwnerWnd->GetSafeHwnd() : NULL;
    if (hwndOwner != NULL)
        ::EnableWindow(hwndOwner, FALSE);
    if (!CreateEx(WS_EX_DLGMODALFRAME, s_strDialogClass, lpszTitle, WS_POPUP | WS_CAPTION, rect, m_pOwnerWnd, 0)) {
        if (hwndOwner != NULL && ::IsWindow(hwndOwner)) {
            ::EnableWindow(hwndOwner, TRUE);
            ::SetActiveWindow(hwndOwner);
        }
        return FALSE;
    }
    KeepOwnerBehind();
    return TRUE;
}

void CGenericTabWinDialog::KeepOwnerBehind()
{
    HWND hwndOwner = m_pOwnerWnd != NULL ? m_pOwnerWnd->GetSafeHwnd() : NULL;
    if (hwndOwner != NULL && ::IsWindow(hwndOwner) && m_hWnd != NULL)
        ::SetWindowPos(hwndOwner, m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

BOOL CGenericTabWinDialog::InitControls()
{
    return TRUE;
}

int CGenericTabWinDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Controls are built inside WM_CREATE, so they exist before RunTabDialog shows the window;
    // their result is not checked.
    CreateControls();
    return 0;
}

int CGenericTabWinDialog::RunTabDialog()
{
    // Returned too when creation fails.
    m_nModalResult = IDCANCEL;
    // Where the keys went before: they go there again afterwards.
    const HWND hwndFocus = ::GetFocus();
    // Title, caption picture 500 and a 100 x 150 rectangle at the origin; CreateControls may move
    // and resize it, as CFindWin does.
    if (!Create(NULL, m_strTitle, 0, CRect(0, 0, 100, 150), NULL, 500) || GetSafeHwnd() == NULL)
        return IDCANCEL;
    ShowWindow(SW_SHOW);
    // The ground first, then the controls on it: a control that takes the keys draws itself at
    // once, and a ground painted after it would cover it.
    UpdateWindow();
    // As in a dialog, the keys come here: to the control that has them already, else to the first
    // tab stop, else to the window itself.
    if (const HWND hwndNow = ::GetFocus(); hwndNow == NULL || !::IsChild(m_hWnd, hwndNow)) {
        const HWND hwndFirst = ::GetNextDlgTabItem(m_hWnd, NULL, FALSE);
        ::SetFocus(hwndFirst != NULL ? hwndFirst : m_hWnd);
    }
    // Runs until EndTabDialog calls EndModalLoop and returns its code.
    int nCode = RunModalLoop(MLF_SHOWONIDLE);
    if (GetSafeHwnd() != NULL)
        ShowWindow(SW_HIDE);
    // The main window is enabled and active before the popup is destroyed, so activation has an
    // enabled window to go back to.
    if (CWnd* pMain = GetAppMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL) {
        pMain->EnableWindow(TRUE);
        pMain->SetActiveWindow();
    }
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    // The old focus comes back only if that window still exists, is visible and enabled, and lies
    // in the now active top-level window.
    if (hwndFocus != NULL && ::IsWindow(hwndFocus) && ::IsWindowVisible(hwndFocus) && ::IsWindowEnabled(hwndFocus) &&
        ::GetActiveWindow() == ::GetAncestor(hwndFocus, GA_ROOT))
        ::SetFocus(hwndFocus);
    return nCode;
}

BOOL CGenericTabWinDialog::PreTranslateMessage(MSG* pMsg)
{
    // Keys for this window or any descendant go through IsDialogMessage: Tab moves between tab
    // stops, and Enter and Escape arrive as IDOK and IDCANCEL commands.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && GetSafeHwnd() != NULL &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return CGenericTabWin::PreTranslateMessage(pMsg);
}

LRESULT CGenericTabWinDialog::OnNextDlgCtl(WPARAM wParam, LPARAM lParam)
{
    HWND hwndNext = NULL;
    // Non-zero LOWORD(lParam): wParam is the control to focus; otherwise wParam non-zero means
    // previous tab stop and zero the next. Windows outside this one are refused.
    if (LOWORD(lParam))
        hwndNext = reinterpret_cast<HWND>(wParam);
    else
        hwndNext = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), wParam != 0);
    if (hwndNext == NULL || !::IsChild(m_hWnd, hwndNext))
        return 0;
    ::SetFocus(hwndNext);
    // Controls that take a selection, edit fields for example, get their whole text selected, as
    // in a dialog.
    if (::SendMessageA(hwndNext, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageA(hwndNext, EM_SETSEL, 0, -1);
    return 0;
}

void CGenericTabWinDialog::EndTabDialog(int nCode)
{
    // Hook released and main window handed back before the loop ends; RunModalLoop then returns
    // nCode.
    if (m_hHook != NULL) {
        ::UnhookWindowsHookEx(m_hHook);
        m_hHook = NULL;
    }
    if (CWnd* pMain = GetAppMainWnd(); pMain != NULL && pMain->GetSafeHwnd() != NULL) {
        pMain->EnableWindow(TRUE);
        pMain->SetActiveWindow();
    }
    EndModalLoop(nCode);
}

void CGenericTabWinDialog::OnOK()
{
    EndTabDialog(IDOK);
}

void CGenericTabWinDialog::OnCancel()
{
    EndTabDialog(IDCANCEL);
}

void CGenericTabWinDialog::OnClose()
{
    // Ends the loop as Cancel and hides instead of the panel's plain hide.
    EndTabDialog(IDCANCEL);
    ShowWindow(SW_HIDE);
}

BOOL CGenericTabWinDialog::OnEraseBkgnd(CDC* pDC)
{
    CAppPaletteSelector palette(pDC);
    CRect client;
    GetClientRect(&client);
    // Fills the client area and reports it erased so the class brush never paints over it.
    pDC->FillSolidRect(&client, PALETTEINDEX(56));
    return TRUE;
}

void CGenericTabWinDialog::PaintFramedGround(CDC* pDC)
{
    CAppPaletteSelector palette(pDC);
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, PALETTEINDEX(56));
    CBrush black(RGB(0, 0, 0));
    // The same ground with a one-pixel black frame, for painters that want the edge.
    pDC->FrameRect(&client, &black);
}

void CGenericTabWinDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
    // The panel's handler clears the close box press and runs its show-time step.
    CGenericTabWin::OnShowWindow(bShow, nStatus);
}

void CGenericTabWinDialog::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanged(lpwndpos);
    // After every move, resize or Z-order change the owner is put back directly behind.
    KeepOwnerBehind();
}
