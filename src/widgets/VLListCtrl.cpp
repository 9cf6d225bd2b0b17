/*
 * Owner-drawn list box. Rows are word-wrapped to the client width, and each row's height is
 * measured from its wrapped text. Background, erase, reflected control colour and an optional flat
 * frame all use GetBkColor. The frame is a ring of any width, cut from the client area in
 * OnNcCalcSize and filled in OnNcPaint. The last WM_SETREDRAW state decides whether erasing is
 * skipped.
 */
#include "widgets/VLListCtrl.h"

#include "base/PaletteSelector.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVLListCtrl, CListBox)

BEGIN_MESSAGE_MAP(CVLListCtrl, CListBox)
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_SETREDRAW, OnSetRedraw)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

CVLListCtrl::CVLListCtrl() = default;

CVLListCtrl::~CVLListCtrl() = default;

COLORREF CVLListCtrl::GetBkColor()
{
    return RGB(255, 255, 255);
}

CBrush* CVLListCtrl::BackgroundBrush()
{
    COLORREF crBack = GetBkColor();
    // The brush is rebuilt only when the colour changes, so one brush stays in use per control.
    if (m_brBackground.GetSafeHandle() == NULL || crBack != m_crBrush) {
        m_brBackground.DeleteObject();
        m_brBackground.CreateSolidBrush(crBack);
        m_crBrush = crBack;
    }
    return &m_brBackground;
}

void CVLListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Item -1 (for example, an empty list) draws nothing.
    if (lpDrawItemStruct->itemID == static_cast<UINT>(-1))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CAppPaletteSelector palette(pDC);
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    COLORREF crText = bSelected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF crBack = bSelected ? ::GetSysColor(COLOR_HIGHLIGHT) : GetBkColor();
    COLORREF crOldText = pDC->SetTextColor(crText);
    COLORREF crOldBack = pDC->SetBkColor(crBack);
    CRect rect(lpDrawItemStruct->rcItem);
    pDC->FillSolidRect(&rect, crBack);
    // Without the strings style, a row shows only its fill and focus rectangle.
    if ((GetStyle() & LBS_HASSTRINGS) != 0) {
        CString strText;
        GetText(static_cast<int>(lpDrawItemStruct->itemID), strText);
        // The text is drawn transparent so it does not refill the rectangle already painted.
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        pDC->DrawText(strText, &rect, DT_WORDBREAK | DT_NOPREFIX);
        pDC->SetBkMode(nOldMode);
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rect);
    pDC->SetTextColor(crOldText);
    pDC->SetBkColor(crOldBack);
}

void CVLListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    CRect client;
    GetClientRect(&client);
    CRect rect(0, 0, client.Width(), 0);
    CString strText;
    // A valid index reads the box's text. Otherwise the item data is taken as the text, when the
    // style has strings.
    if ((GetStyle() & LBS_HASSTRINGS) != 0 && static_cast<int>(lpMeasureItemStruct->itemID) >= 0 &&
        static_cast<int>(lpMeasureItemStruct->itemID) < GetCount())
        GetText(static_cast<int>(lpMeasureItemStruct->itemID), strText);
    else if ((GetStyle() & LBS_HASSTRINGS) != 0 && lpMeasureItemStruct->itemData != 0)
        strText = reinterpret_cast<LPCSTR>(lpMeasureItemStruct->itemData);
    CClientDC dc(this);
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(dc.GetSafeHdc(), hFont) : NULL;
    // Empty text is measured as one blank, so the row gets one line of height instead of zero.
    dc.DrawText(strText.IsEmpty() ? CString(" ") : strText, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (hOldFont != NULL)
        ::SelectObject(dc.GetSafeHdc(), hOldFont);
    // Height is the wrapped text's height at the client width; text that wraps to three lines gets
    // three line heights.
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(rect.Height());
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(client.Width());
}

int CVLListCtrl::CompareItem(LPCOMPAREITEMSTRUCT)
{
    // Every pair compares equal.
    return 0;
}

LRESULT CVLListCtrl::OnSetRedraw(WPARAM wParam, LPARAM)
{
    // The state is recorded before the default handling applies it.
    m_bRedraw = wParam != 0;
    return Default();
}

BOOL CVLListCtrl::OnEraseBkgnd(CDC* pDC)
{
    // Redrawing, the list box paints every row (each filled in its colours) and the area below
    // them in the control colour, which is this background: erasing first would fill it twice.
    if (m_bRedraw)
        return TRUE;
    CAppPaletteSelector palette(pDC);
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, GetBkColor());
    return TRUE;
}

HBRUSH CVLListCtrl::CtlColor(CDC* pDC, UINT)
{
    pDC->SetBkColor(GetBkColor());
    // The reflected colour message returns this brush, which fills the control's background.
    return static_cast<HBRUSH>(BackgroundBrush()->GetSafeHandle());
}

int CVLListCtrl::GetScrollBarWidth()
{
    return ::GetSystemMetrics(SM_CXVSCROLL);
}

void CVLListCtrl::SetFrameWidth(int nWidth)
{
    m_bStandardFrame = FALSE;
    // Any call drops the standard frame. Negative widths count as 0, and then OnNcCalcSize leaves
    // the default client area.
    m_nFrameWidth = nWidth > 0 ? nWidth : 0;
    if (GetSafeHwnd() != NULL)
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVLListCtrl::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CListBox::OnNcCalcSize(bCalcValidRects, lpncsp);
    // Each side moves in by the frame width but is clamped so the rectangle never inverts. For a
    // client 10 wide with width 8, left becomes 8 and right becomes max(2, 8), which is 8.
    if (!m_bStandardFrame && m_nFrameWidth > 0) {
        RECT& client = lpncsp->rgrc[0];
        client.left = std::min(client.left + m_nFrameWidth, client.right);
        client.top = std::min(client.top + m_nFrameWidth, client.bottom);
        client.right = std::max(client.right - m_nFrameWidth, client.left);
        client.bottom = std::max(client.bottom - m_nFrameWidth, client.top);
    }
}

void CVLListCtrl::OnNcPaint()
{
    Default();
    if (m_bStandardFrame || m_nFrameWidth <= 0)
        return;
    // The frame ring is painted in the background colour.
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    // The window DC uses coordinates relative to the window itself.
    window.OffsetRect(-window.left, -window.top);
    CRect inner = window;
    inner.DeflateRect(m_nFrameWidth, m_nFrameWidth);
    CAppPaletteSelector palette(&dc);
    // Excluding the inner rectangle limits the fill to the frame ring.
    dc.ExcludeClipRect(&inner);
    dc.FillSolidRect(&window, GetBkColor());
}
