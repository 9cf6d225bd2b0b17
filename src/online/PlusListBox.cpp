/*
 * Implements the owner-drawn, variable-height list of the What's Online pages. MeasureItem sizes
 * each row from its string through TextRect and WrappedHeight before the row is added. DrawItem
 * later paints the row with the same rectangle and font, and corrects the height if the wrap comes
 * out different. OnPaint takes over only while the list is empty and has an empty-list text.
 * OnKeyDown and OnGetDlgCode together make Enter act as a double click.
 */
#include "online/PlusListBox.h"

#include "online/PlusPageWnd.h"

namespace {

// Given in tenths of a point, as CreatePointFont expects, so the rows use 12 point.
constexpr int kRowPointSize = 120;

}  // namespace

IMPLEMENT_DYNAMIC(CPlusListBox, CListBox)

BEGIN_MESSAGE_MAP(CPlusListBox, CListBox)
    ON_WM_PAINT()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
END_MESSAGE_MAP()

CPlusListBox::CPlusListBox() = default;

CPlusListBox::~CPlusListBox() = default;

BOOL CPlusListBox::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // LBS_OWNERDRAWVARIABLE makes the list ask MeasureItem for each row's height. LBS_HASSTRINGS
    // lets GetText and MeasureItem reach the row strings. The list has no WS_VISIBLE, so it stays
    // hidden until the SWP_SHOWWINDOW below.
    const DWORD dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | LBS_DISABLENOSCROLL | LBS_HASSTRINGS |
                          LBS_OWNERDRAWVARIABLE | LBS_NOTIFY;
    if (!CListBox::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    const int nWidth = rect.right - rect.left, nHeight = rect.bottom - rect.top;
    const int nLine = GetLineHeight();
    // Example: a height of 200 with 16-pixel lines gives 200/16*16 = 192. When the line height is
    // 0, the requested height is kept.
    const int nFitted = nLine > 0 ? nHeight / nLine * nLine : nHeight;
    SetWindowPos(NULL, 0, 0, nWidth, nFitted, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    return TRUE;
}

int CPlusListBox::GetLineHeight()
{
    CFont font;
    if (!font.CreatePointFont(kRowPointSize, g_strPlusPlainFace))
        return 0;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent("Hello, World!");
    dc.SelectObject(pOld);
    return size.cy;
}

void CPlusListBox::SetEmptyText(const CString& strText)
{
    m_strEmptyText = strText;
    // Repainting is needed only while the text is actually shown, that is, for an existing window
    // with no rows.
    if (GetSafeHwnd() != NULL && GetCount() == 0)
        Invalidate();
}

void CPlusListBox::OnPaint()
{
    // With rows, or with nothing to say, the list box paints itself as usual, which calls DrawItem
    // for each row.
    if (GetCount() > 0 || m_strEmptyText.IsEmpty()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    CFont font;
    if (!font.CreatePointFont(kRowPointSize, g_strPlusPlainFace))
        return;
    CFont* pOld = dc.SelectObject(&font);
    // Where a first row's text would stand, a blank line down.
    CRect text = TextRect(client, m_strEmptyText);
    text.top += GetLineHeight();
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF crOld = dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(m_strEmptyText, &text, DT_WORDBREAK);
    dc.SetTextColor(crOld);
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

CRect CPlusListBox::TextRect(const CRect& row, LPCSTR lpszRow, CString* pText, BOOL* pSubEntry)
{
    const BOOL bSubEntry = lpszRow != NULL && lpszRow[0] == '\t';
    if (pText != NULL)
        *pText = lpszRow == NULL ? "" : lpszRow + (bSubEntry ? 1 : 0);
    if (pSubEntry != NULL)
        *pSubEntry = bSubEntry;
    // Example: for a row from 0 to 300, the text spans 15 to 280, and for a sub-entry 27 to 280.
    return CRect(row.left + textLeft + (bSubEntry ? subEntryIndent : 0), row.top, row.right - textRightMargin,
                 row.bottom);
}

int CPlusListBox::WrappedHeight(CDC* pDC, const CRect& row, LPCSTR lpszRow)
{
    CString strText;
    CRect text = TextRect(row, lpszRow, &strText);
    // With DT_CALCRECT nothing is drawn; DrawText only returns the height the wrapped text needs.
    return pDC->DrawText(strText, &text, DT_CALCRECT | DT_WORDBREAK);
}

void CPlusListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    CRect client;
    GetClientRect(&client);
    // The row is measured before the list holds it: its text comes with the request.
    LPCSTR lpszRow = reinterpret_cast<LPCSTR>(lpMIS->itemData);
    CFont font;
    if (!font.CreatePointFont(kRowPointSize, g_strPlusPlainFace))
        return;
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&font);
    // The 10000-pixel-tall rectangle keeps the wrap from being cut off by height, so the result is
    // the full height of the text. If the font cannot be made, the height the system put in the
    // request is left as it is.
    lpMIS->itemHeight = static_cast<UINT>(WrappedHeight(&dc, CRect(client.left, 0, client.right, 10000), lpszRow));
    lpMIS->itemWidth = static_cast<UINT>(client.Width());
    dc.SelectObject(pOld);
}

COLORREF CPlusListBox::PaintRowGround(CDC* pDC, const CRect& row, const CRect& text, BOOL bSelected)
{
    if (!bSelected) {
        pDC->FillSolidRect(&row, RGB(255, 255, 255));
        return RGB(255, 255, 255);
    }
    // For a selected row, only the text rectangle turns black. The margins on either side are
    // filled white so that the bullet and the indents stay on white.
    pDC->FillSolidRect(row.left, row.top, text.left - row.left, row.Height(), RGB(255, 255, 255));
    pDC->FillSolidRect(text.right, row.top, row.right - text.right, row.Height(), RGB(255, 255, 255));
    pDC->FillSolidRect(&text, RGB(0, 0, 0));
    return RGB(0, 0, 0);
}

void CPlusListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const int nIndex = static_cast<int>(lpDIS->itemID);
    // itemID can be -1, for example when an empty list draws its focus, and such a request is
    // ignored.
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect row(lpDIS->rcItem);
    const BOOL bFocus = (lpDIS->itemState & ODS_FOCUS) != 0;
    CFont font;
    if (!font.CreatePointFont(kRowPointSize, g_strPlusPlainFace))
        return;
    CFont* pOldFont = pDC->SelectObject(&font);

    // The row is drawn whole for a change of focus too: the dotted box, drawn by inverting, would
    // otherwise stay on a row that lost the focus before it was drawn unselected.
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) {
        CString strRow, strText;
        GetText(nIndex, strRow);
        BOOL bSubEntry = FALSE;
        CRect text = TextRect(row, strRow, &strText, &bSubEntry);
        const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
        const COLORREF crText = bSelected ? RGB(255, 255, 255) : RGB(0, 0, 0);
        const COLORREF crGround = PaintRowGround(pDC, row, text, bSelected);
        if (bSubEntry) {
            // The bullet sits in the white margin left of the text, selected or not.
            CBrush bullet(RGB(0, 0, 0));
            CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
            CBrush* pOldBrush = pDC->SelectObject(&bullet);
            CPen* pOldPen = pDC->SelectObject(&pen);
            // Example: a sub-entry's text begins 27 pixels into the row, so the 5 by 3 bullet
            // covers 15 to 20, starting 7 pixels below the row's top.
            pDC->Ellipse(text.left - 12, row.top + 7, text.left - 12 + 5, row.top + 7 + 3);
            pDC->SelectObject(pOldPen);
            pDC->SelectObject(pOldBrush);
        }
        const COLORREF crOldText = pDC->SetTextColor(crText);
        const COLORREF crOldBk = pDC->SetBkColor(crGround);
        const int nOldMode = pDC->SetBkMode(OPAQUE);
        const int nHeight = pDC->DrawText(strText, &text, DT_WORDBREAK);
        pDC->SetBkMode(nOldMode);
        pDC->SetBkColor(crOldBk);
        pDC->SetTextColor(crOldText);
        // If the real wrap differs from the measured height, the row is resized, and the list lays
        // itself out again and redraws with the new height.
        if (nHeight != row.Height())
            SetItemHeight(nIndex, static_cast<UINT>(nHeight));
        if (bFocus)
            pDC->DrawFocusRect(&row);
    }
    pDC->SelectObject(pOldFont);
}

void CPlusListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Enter opens the selected row as a double click does: the parent hears LBN_DBLCLK.
    if (nChar == VK_RETURN) {
        // Only a list created with LBS_NOTIFY reports the double click, and Create sets that
        // style. Enter is used up even when nothing is selected.
        if (GetCurSel() >= 0 && (GetStyle() & LBS_NOTIFY) != 0)
            if (CWnd* pParent = GetParent())
                pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_DBLCLK),
                                    reinterpret_cast<LPARAM>(GetSafeHwnd()));
        return;
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CPlusListBox::OnGetDlgCode(WPARAM, LPARAM lParam)
{
    // Enter is the list's own (it opens the row), not the default button's of a page around it.
    LRESULT nCode = Default();
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (pMsg != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        nCode |= DLGC_WANTMESSAGE;
    return nCode;
}
