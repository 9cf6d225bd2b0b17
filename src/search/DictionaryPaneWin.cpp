/*
 * The code the definitions pane and the word-list pane share. Every handler reaches the tab window
 * through m_pOwner, which OnCreate takes from the parent, so OnCreate must run first. Keys and
 * typed characters go on to the tab window. Scroll-bar requests up and to the top or bottom act
 * here, while line or page down goes to the derived pane's ScrollDown. A jump of the box
 * repositions the document and asks the tab window to restart.
 */
#include "search/DictionaryPaneWin.h"

#include "search/DictionaryDoc.h"
#include "search/DictionaryTabWin.h"

BEGIN_MESSAGE_MAP(CDictionaryPaneWin, CVLScrollWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_WM_CHAR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CDictionaryPaneWin::CDictionaryPaneWin() = default;
CDictionaryPaneWin::~CDictionaryPaneWin() = default;

BOOL CDictionaryPaneWin::CreatePane(CWnd* pParentWnd, POINT pt, LPCSTR lpszName, int nStockBrush, UINT nID)
{
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                                           static_cast<HBRUSH>(::GetStockObject(nStockBrush)));
    return CWnd::Create(lpszClass, lpszName, WS_CHILD | WS_BORDER | WS_VSCROLL, CRect(pt.x, pt.y, pt.x + 100, pt.y + 100),
                        pParentWnd, nID);
}

BOOL CDictionaryPaneWin::CreatePaneFont(CFont& font, int nWeight, BOOL bItalic)
{
    CClientDC dc(NULL);
    // A negative height asks for character height in pixels: 9 points at the screen's vertical
    // resolution, e.g. MulDiv(9, 96, 72) = 12 at 96 dpi.
    return font.CreateFont(-MulDiv(9, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, nWeight, static_cast<BYTE>(bItalic), FALSE,
                           FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "Arial");
}

int CDictionaryPaneWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CVLScrollWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pOwner = static_cast<CDictionaryTabWin*>(GetParent());
    return 0;
}

void CDictionaryPaneWin::OnSize(UINT nType, int cx, int cy)
{
    CVLScrollWnd::OnSize(nType, cx, cy);
    // The +1 counts a partly shown last line: with cy = 304 and 15-pixel lines, (304 - 4) / 15 + 1
    // = 21.
    m_nLinesPerPage = (cy - 4) / m_nLineHeight + 1;
}

void CDictionaryPaneWin::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys are posted, not handled, so the tab window decides what every key does in either pane.
    m_pOwner->PostMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CDictionaryPaneWin::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    (void)pScrollBar;
    if (!CanScroll())
        return;
    CDictionaryDoc* pDoc = m_pOwner->GetDocument(TRUE);
    switch (nSBCode) {
    case SB_LINEUP:
    case SB_PAGEUP: {
        NoteScroll(nSBCode);
        const int nOld = m_nTop;
        // The top may go negative, meaning lines above those laid out. It is clamped to 0 only
        // when the document sits at the file's first entry with its window at offset 0.
        m_nTop -= nSBCode == SB_LINEUP ? 1 : m_nLinesPerPage;
        if (m_nTop < 0 && pDoc != NULL && pDoc->IsAtFirstEntry())
            m_nTop = 0;
        // The pane repaints only when the top moved.
        if (m_nTop != nOld)
            Invalidate();
        break;
    }
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ScrollDown(nSBCode);
        break;
    case SB_THUMBPOSITION:
        if (pDoc != NULL) {
            NoteScroll(nSBCode);
            pDoc->SetBackward(FALSE);
            // The box's range is 0..m_nLinesPerPage (SetScrollBar), so nPos / m_nLinesPerPage is
            // the fraction of the file. Reading is set forward first so the entry after that place
            // is read.
            pDoc->SeekProportional(static_cast<int>(nPos), m_nLinesPerPage);
            m_pOwner->SendMessage(VLM_DICTIONARY_RESTART);
        }
        break;
    case SB_TOP:
        NoteScroll(nSBCode);
        // The ends are reached by looking up words that sort first and last, like a typed word.
        m_pOwner->SetWordAndLookUp("a");
        break;
    case SB_BOTTOM:
        NoteScroll(nSBCode);
        m_pOwner->SetWordAndLookUp("z-zero");
        break;
    default: break;
    }
    SetFocus();
}

void CDictionaryPaneWin::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Control characters (Tab, Enter, Escape, Backspace) are keys the tab window has had.
    if (nChar >= 0x20 && nChar != 0x7F) {
        m_pOwner->TypeIntoEntry(nChar);
        return;
    }
    CVLScrollWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CDictionaryPaneWin::OnSetFocus(CWnd* pOldWnd)
{
    CVLScrollWnd::OnSetFocus(pOldWnd);
    Invalidate(FALSE);
}

void CDictionaryPaneWin::OnKillFocus(CWnd* pNewWnd)
{
    CVLScrollWnd::OnKillFocus(pNewWnd);
    Invalidate(FALSE);
}

void CDictionaryPaneWin::DrawFocusMark(CDC* pDC)
{
    // OnSetFocus and OnKillFocus invalidate the pane, so the mark appears and disappears with the
    // focus.
    if (::GetFocus() != GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(1, 1);
    // DrawFocusRect combines with what is drawn, so black on white gives the dots known colours;
    // both colours are restored afterwards.
    const COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
    const COLORREF crOldBk = pDC->SetBkColor(RGB(255, 255, 255));
    pDC->DrawFocusRect(&client);
    pDC->SetBkColor(crOldBk);
    pDC->SetTextColor(crOldText);
}

CDictionaryDoc* CDictionaryPaneWin::LayoutDocument(int& nWidth)
{
    CDictionaryDoc* pDoc = m_pOwner->GetDocument(FALSE);
    CRect client;
    GetClientRect(&client);
    nWidth = client.Width() - 2;
    return pDoc;
}

void CDictionaryPaneWin::SetScrollBar()
{
    CDictionaryDoc* pDoc = m_pOwner->GetDocument(FALSE);
    if (pDoc == NULL)
        return;
    // With this range, ScrollPosition scales the entry's place in the file: an entry a quarter of
    // the way in, with 20 lines per page, puts the box at 5.
    SetScrollRange(SB_VERT, 0, m_nLinesPerPage, FALSE);
    SetScrollPos(SB_VERT, pDoc->ScrollPosition(m_nLinesPerPage), TRUE);
}
