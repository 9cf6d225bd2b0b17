/*
 * Draws search results as wrapped, underlined links in a scrolling window and reports a chosen
 * entry to the parent. Each paint wraps the entries from m_nTop downward and rebuilds m_links, one
 * rectangle per drawn line. HitTest, InvalidateEntry and the cursor all read m_links. The scroll
 * bar counts entries, not pixels. A press captures the mouse and colours its entry; releasing over
 * that same entry posts g_nWebSitesSiteSelected with the entry's number to the parent.
 */
#include "online/WebSitesResultList.h"

#include "base/ResourceLibrary.h"
#include "online/OnlineMessages.h"
#include "online/PlusPageWnd.h"

#include <algorithm>

namespace {

const COLORREF kLinkColour = RGB(0, 0, 255);
const COLORREF kPressedColour = RGB(255, 0, 0);
// The list's font: "Arial" 11 point.
constexpr int kPointSize = 110;

}  // namespace

IMPLEMENT_DYNAMIC(CWebSitesResultList, CWnd)

BEGIN_MESSAGE_MAP(CWebSitesResultList, CWnd)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CWebSitesResultList::CWebSitesResultList() = default;

CWebSitesResultList::~CWebSitesResultList()
{
    DestroyWindow();
}

BOOL CWebSitesResultList::Create(LPCTSTR lpszText, DWORD dwExtraStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CS_HREDRAW repaints the whole list when its width changes, since every line break depends on
    // the width.
    LPCSTR lpszClass =
        AfxRegisterWndClass(CS_HREDRAW, NULL, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), NULL);
    return CWnd::Create(lpszClass, lpszText, WS_CHILD | WS_BORDER | WS_VSCROLL | dwExtraStyle, rect, pParentWnd,
                        nID);
}

void CWebSitesResultList::AddEntry(int nRin, const CString& strTitle, const CString& strDescription)
{
    CSiteEntry entry;
    entry.nRin = nRin;
    entry.strTitle = strTitle;
    entry.strDescription = strDescription;
    // AddEntry only appends; UpdateScrollRange must follow for the scroll bar and the picture to
    // catch up.
    m_entries.push_back(entry);
}

void CWebSitesResultList::RemoveAll()
{
    m_entries.clear();
    m_links.clear();
    // Clearing the press as well stops a later button-up from posting an entry that no longer
    // exists.
    m_nTop = 0;
    m_nPressed = -1;
    m_bPressedOn = FALSE;
    UpdateScrollRange();
}

void CWebSitesResultList::UpdateScrollRange()
{
    if (GetSafeHwnd() == NULL)
        return;
    // The range runs up to the count. With 5 entries the thumb can reach 5, which ScrollToEntry
    // clamps to 4.
    SetScrollRange(SB_VERT, 0, GetCount(), FALSE);
    SetScrollPos(SB_VERT, m_nTop, TRUE);
    Invalidate();
}

CString CWebSitesResultList::EntryText(const CSiteEntry& entry)
{
    return entry.strTitle + "  -  " + entry.strDescription;
}

void CWebSitesResultList::BreakIntoLines(CDC* pDC, const CString& strText, int nWidth, CStringArray& lines)
{
    lines.RemoveAll();
    CString strRest = strText;
    strRest.TrimLeft(' ');
    while (!strRest.IsEmpty()) {
        if (pDC->GetTextExtent(strRest).cx <= nWidth) {
            lines.Add(strRest);
            break;
        }
        // The longest run up to a blank that fits; a first word too long stands alone.
        int nCut = -1;
        // For example, take "aa bb cc" with room for "aa bb" but not the whole text. The blanks at
        // 2 and 5 both fit, so the cut is 5. The line is "aa bb", and "cc" becomes the rest.
        for (int i = strRest.Find(' '); i >= 0; i = strRest.Find(' ', i + 1)) {
            if (pDC->GetTextExtent(strRest.Left(i)).cx > nWidth)
                break;
            nCut = i;
        }
        if (nCut < 0)
            nCut = strRest.Find(' ');
        // With no blank at all, the rest is one word and becomes the last line even when it is
        // wider than nWidth.
        if (nCut < 0) {
            lines.Add(strRest);
            break;
        }
        CString strLine = strRest.Left(nCut);
        strLine.TrimRight(' ');
        if (!strLine.IsEmpty())
            lines.Add(strLine);
        strRest = strRest.Mid(nCut);
        strRest.TrimLeft(' ');
    }
}

BOOL CWebSitesResultList::PrepareFont(CDC* pDC)
{
    // The font and the line metrics are set up once, on first use, whether that comes from
    // painting or from measuring. A negative m_nLineHeight means the metrics are not measured yet.
    if (m_font.GetSafeHandle() == NULL && !m_font.CreatePointFont(kPointSize, g_strPlusPlainFace, pDC))
        return FALSE;
    if (m_nLineHeight < 0) {
        CFont* pOld = pDC->SelectObject(&m_font);
        TEXTMETRIC tm;
        pDC->GetTextMetrics(&tm);
        pDC->SelectObject(pOld);
        m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
        m_nUnderline = tm.tmAscent + 2;
    }
    return TRUE;
}

int CWebSitesResultList::MeasureEntry(int nIndex)
{
    CClientDC dc(this);
    if (!PrepareFont(&dc))
        return 0;
    CRect client;
    GetClientRect(&client);
    CFont* pOld = dc.SelectObject(&m_font);
    CStringArray lines;
    // Measuring uses the same width and line breaking as OnPaint, so the height matches what a
    // paint would draw.
    BreakIntoLines(&dc, EntryText(m_entries[static_cast<size_t>(nIndex)]), client.Width() - rightMargin, lines);
    dc.SelectObject(pOld);
    const int nHeight = static_cast<int>(lines.GetSize()) * m_nLineHeight;
    m_entries[static_cast<size_t>(nIndex)].nDrawnHeight = nHeight;
    return nHeight;
}

void CWebSitesResultList::OnPaint()
{
    CPaintDC dc(this);
    if (!PrepareFont(&dc))
        return;
    CRect client;
    GetClientRect(&client);
    CFont* pOldFont = dc.SelectObject(&m_font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    m_links.clear();
    if (m_entries.empty()) {
        dc.SetTextColor(RGB(0, 0, 0));
        // With no entries, the no-match text is drawn two lines down; this is also what shows
        // before any search.
        dc.TextOut(textLeft, 2 * m_nLineHeight, WEBSITES_NO_MATCH_TEXT);
    } else {
        int y = 0;
        for (int i = m_nTop; i < GetCount() && y < client.bottom; ++i) {
            CSiteEntry& entry = m_entries[static_cast<size_t>(i)];
            CStringArray lines;
            BreakIntoLines(&dc, EntryText(entry), client.Width() - rightMargin, lines);
            // Only the pressed entry, and only while the pointer is still on it, takes the pressed
            // colour.
            const COLORREF colour = i == m_nPressed && m_bPressedOn ? kPressedColour : kLinkColour;
            CPen pen(PS_SOLID, 1, colour);
            CPen* pOldPen = dc.SelectObject(&pen);
            dc.SetTextColor(colour);
            for (INT_PTR n = 0; n < lines.GetSize(); ++n) {
                const int nWidth = dc.GetTextExtent(lines[n]).cx;
                dc.TextOut(textLeft, y, lines[n]);
                dc.MoveTo(textLeft, y + m_nUnderline);
                dc.LineTo(textLeft + nWidth, y + m_nUnderline);
                // Each line's rectangle is only as wide as its text, so the blank space right of a
                // short line is not part of the link.
                m_links.push_back({CRect(textLeft, y, textLeft + nWidth, y + m_nLineHeight), i});
                y += m_nLineHeight;
            }
            dc.SelectObject(pOldPen);
            entry.nDrawnHeight = static_cast<int>(lines.GetSize()) * m_nLineHeight;
        }
    }
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOldFont);
}

int CWebSitesResultList::HitTest(CPoint point) const
{
    // Only lines drawn in the last paint can be hit; entries scrolled out of view have no
    // rectangles.
    for (const CLinkRect& link : m_links)
        if (link.rect.PtInRect(point))
            return link.nIndex;
    return -1;
}

std::vector<CRect> CWebSitesResultList::GetLinkRects(int nIndex) const
{
    std::vector<CRect> rects;
    for (const CLinkRect& link : m_links)
        if (link.nIndex == nIndex)
            rects.push_back(link.rect);
    return rects;
}

void CWebSitesResultList::InvalidateEntry(int nIndex)
{
    for (const CLinkRect& link : m_links)
        if (link.nIndex == nIndex)
            InvalidateRect(&link.rect, FALSE);
}

void CWebSitesResultList::ScrollToEntry(int nTop)
{
    const int nCount = GetCount();
    // The top is clamped to 0 .. count - 1, so the last entry can always be scrolled to the top.
    nTop = std::max(0, std::min(nTop, nCount - 1));
    if (nCount == 0 || nTop == m_nTop) {
        SetScrollPos(SB_VERT, m_nTop, TRUE);
        return;
    }
    // One entry down: the contents move up by the leaving entry's height, taken from the last
    // paint when known, so only the uncovered strip is repainted.
    if (nTop == m_nTop + 1) {
        CSiteEntry& leaving = m_entries[static_cast<size_t>(m_nTop)];
        const int nHeight = leaving.nDrawnHeight > 0 ? leaving.nDrawnHeight : MeasureEntry(m_nTop);
        m_nTop = nTop;
        ScrollWindow(0, -nHeight);
    } else if (nTop == m_nTop - 1) {
        // One entry up: the incoming entry is measured, since it may not have been drawn yet, and
        // the contents move down by that height.
        const int nHeight = MeasureEntry(nTop);
        m_nTop = nTop;
        ScrollWindow(0, nHeight);
    } else {
        m_nTop = nTop;
        Invalidate();
    }
    SetScrollPos(SB_VERT, m_nTop, TRUE);
    // UpdateWindow paints the uncovered part at once, and that paint rebuilds m_links for the new
    // positions.
    UpdateWindow();
}

void CWebSitesResultList::OnVScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    const int nCount = GetCount();
    if (nCount == 0)
        return;
    CRect client;
    GetClientRect(&client);
    int nTop = m_nTop;
    switch (nSBCode) {
    case SB_LINEUP: nTop = m_nTop - 1; break;
    case SB_LINEDOWN: nTop = m_nTop + 1; break;
    case SB_PAGEDOWN:
    case SB_PAGEUP: {
        // The entries that fit into the window together with the current one, at least one.
        const int nStep = nSBCode == SB_PAGEDOWN ? 1 : -1;
        // For example, take a 200-pixel window with entries 80, 90 and 60 high. Page down counts
        // the top entry (80 fits), adds 90 (170 fits) and stops at 60 (230 does not), so nFit is
        // 2.
        int nHeight = MeasureEntry(m_nTop);
        // On page up the current top is left out of the count, so only the entries above it that
        // fit together with it are counted.
        int nFit = nSBCode == SB_PAGEDOWN && nHeight <= client.Height() ? 1 : 0;
        for (int i = m_nTop + nStep; i >= 0 && i < nCount; i += nStep) {
            nHeight += MeasureEntry(i);
            if (nHeight > client.Height())
                break;
            ++nFit;
        }
        // At least one step is taken, so an entry taller than the window still pages.
        nTop = m_nTop + nStep * std::max(1, nFit);
        break;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nTop = static_cast<int>(nPos); break;
    case SB_TOP: nTop = 0; break;
    case SB_BOTTOM: nTop = nCount - 1; break;
    default: return;
    }
    ScrollToEntry(nTop);
}

void CWebSitesResultList::OnLButtonDown(UINT, CPoint point)
{
    const int nIndex = HitTest(point);
    if (nIndex < 0)
        return;
    // Capturing the mouse makes the button-up arrive here even when the button is released outside
    // the list.
    SetCapture();
    m_nPressed = nIndex;
    m_bPressedOn = TRUE;
    InvalidateEntry(nIndex);
    UpdateWindow();
}

void CWebSitesResultList::OnMouseMove(UINT, CPoint point)
{
    if (m_nPressed < 0 || GetCapture() != this)
        return;
    // Moving off the pressed entry shows it unpressed, and moving back shows it pressed again.
    const BOOL bOn = HitTest(point) == m_nPressed;
    if (bOn != m_bPressedOn) {
        m_bPressedOn = bOn;
        InvalidateEntry(m_nPressed);
        UpdateWindow();
    }
}

void CWebSitesResultList::OnLButtonUp(UINT, CPoint point)
{
    if (m_nPressed < 0 || GetCapture() != this)
        return;
    const int nIndex = m_nPressed;
    const BOOL bOn = HitTest(point) == nIndex;
    // The press is cleared before ReleaseCapture, so the OnCaptureChanged it causes finds nothing
    // pressed.
    m_nPressed = -1;
    m_bPressedOn = FALSE;
    ReleaseCapture();
    if (!bOn)
        return;
    InvalidateEntry(nIndex);
    UpdateWindow();
    // The selection is posted rather than sent, so the parent's lookup and prompt run after this
    // click has been handled.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(g_nWebSitesSiteSelected, static_cast<WPARAM>(nIndex),
                             static_cast<LPARAM>(m_entries[static_cast<size_t>(nIndex)].nRin));
}

void CWebSitesResultList::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: the press is over without a choice.
    if (m_nPressed >= 0) {
        const int nIndex = m_nPressed;
        m_nPressed = -1;
        m_bPressedOn = FALSE;
        InvalidateEntry(nIndex);
    }
    CWnd::OnCaptureChanged(pWnd);
}

BOOL CWebSitesResultList::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    ::SetCursor(HitTest(point) >= 0 ? LoadProgramCursor(linkCursor, IDC_HAND) : ::LoadCursor(NULL, IDC_ARROW));
    return TRUE;
}
