// CArticlePageWin, continued: scrolling and navigation. The page scrolls by whole lines (the
// scroll position is a multiple of the line height, the top line beside it) and tells the view
// the section a quarter page down; the jumps the view asks for (a section, a thumbnail, a table,
// media or list icon) lay out as far as they need; select all.
#include "article/ArticlePageWin.h"

#include "article/ArticleDocument.h"
#include "article/ArticleSection.h"
#include "base/VLMessages.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

// zDelta is added up in m_nWheelRest, and the division truncates toward zero. For example, three
// deltas of 40 make one notch with nothing left over, and -200 gives -1 notch with -80 kept.
// Positive deltas scroll up, one OnVScroll call per line.
BOOL CArticlePageWin::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // Three lines a notch; notches of a fine wheel add up until they make one.
    constexpr int kNotch = 120;  // one notch of the wheel
    constexpr int kLinesPerNotch = 3;
    m_nWheelRest += zDelta;
    const int nNotches = m_nWheelRest / kNotch;
    m_nWheelRest -= nNotches * kNotch;
    for (int i = 0; i < std::abs(nNotches) * kLinesPerNotch; ++i)
        OnVScroll(nNotches > 0 ? SB_LINEUP : SB_LINEDOWN, 0, NULL);
    return TRUE;
}

void CArticlePageWin::OnVScroll(UINT nSBCode, UINT nPos, CWnd*)
{
    // Jumps set m_bKeepPopups. Any other scroll closes the popup and takes the focus.
    if (!m_bKeepPopups) {
        ClosePopup();
        if (CWnd::GetFocus() != this)
            TakeFocus();
    }
    CRect rc;
    GetClientRect(&rc);
    const int nLineHeight = GetLineHeight();
    const int nPageLines = rc.Height() / nLineHeight;
    const int nPageHeight = nPageLines * nLineHeight;
    const int nLineCount = GetLineCount();
    // When all lines fit, only SB_THUMBTRACK (the code jumps use) goes on; the flag is still
    // cleared.
    if (nLineCount <= nPageLines && nSBCode != SB_THUMBTRACK) {
        m_bKeepPopups = FALSE;
        return;
    }
    int nMin = 0;
    int nMax = 0;
    GetScrollRange(SB_VERT, &nMin, &nMax);
    int nTop = GetTopLine();
    int p = m_nScrollPos;
    CRect rcStrip(0, 0, 0, 0);
    CRect rcExtra(0, 0, 0, 0);
    switch (nSBCode) {
    case SB_LINEUP:
        p = std::max(p - nLineHeight, 0);
        rcExtra = CRect(0, nPageHeight - nLineHeight, rc.right, rc.bottom);
        break;
    case SB_LINEDOWN:
        p = std::min(p + nLineHeight, std::max(nMax, 0));
        rcExtra = CRect(0, nPageHeight - nLineHeight, rc.right, rc.bottom);
        break;
    case SB_PAGEUP:
        p = std::max(p - nPageHeight, 0);
        rcExtra = CRect(0, nPageHeight - nLineHeight, rc.right, rc.bottom);
        break;
    case SB_PAGEDOWN:
        p = std::min(p + nPageHeight, std::max(nMax, 0));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb position becomes a top line, clamped so that the last page stays full, and p
        // becomes an exact multiple of the line height.
        nTop = static_cast<int>(nPos) / nLineHeight;
        nTop = std::max(std::min(nTop, nLineCount - nPageLines), 0);
        p = nTop * nLineHeight;
        break;
    default:
        m_bKeepPopups = FALSE;
        return;
    }
    // For the line and page codes (SB_LINEUP through SB_PAGEDOWN) the top line follows from the
    // new pixel position.
    if (nSBCode <= SB_PAGEDOWN)
        nTop = p / nLineHeight;
    // d is measured from m_nApplied, the position the window contents last moved to, rather than
    // from the position held before this call.
    const int d = p - m_nApplied;
    m_nScrollPos = p;
    m_pLayout->SetTopLine(nTop);
    if (d != 0) {
        ScrollWindow(0, -d);
        m_nApplied = p;
        // Thumbnail windows beside the text move with their lines after the scroll: the bits
        // scrolled with them are not the page's, so the whole page is painted again.
        if (std::abs(d) >= rc.Height() || m_pLayout->GetThumbnailSlotCount() > 0)
            rcStrip = rc;
        else if (d > 0)
            rcStrip = CRect(0, rc.bottom - d, rc.right, rc.bottom);
        else
            rcStrip = CRect(0, 0, rc.right, -d);
        // A page down that moved exactly one page repaints the top line; any shorter move repaints
        // the whole client area.
        if (nSBCode == SB_PAGEDOWN)
            rcExtra = d == nPageHeight ? CRect(0, 0, rc.right, nLineHeight) : rc;
        InvalidateRect(&rcStrip, FALSE);
        if (!rcExtra.IsRectEmpty())
            InvalidateRect(&rcExtra, FALSE);
        // Text lines are drawn whole: the part-line at the foot shows the next line once scrolled.
        CRect rcFoot(0, nPageHeight - nLineHeight, rc.right, rc.bottom);
        InvalidateRect(&rcFoot, FALSE);
        // The invalid strips are painted at once, before the scroll bar and the child windows
        // move.
        UpdateWindow();
    }
    SetScrollPos(SB_VERT, p, TRUE);
    PlaceChildren();
    if (!m_bKeepPopups && nLineCount > 0)
        PostToParent(VLM_PANE_SECTION, 0, GetCurrentSection());
    m_bKeepPopups = FALSE;
}

int CArticlePageWin::GetCurrentSection()
{
    const int nLineCount = GetLineCount();
    if (nLineCount == 0)
        return 0;
    const int nPageLines = GetPageLines();
    const int nTop = GetTopLine();
    const int nLine = nTop + nPageLines >= nLineCount ? nLineCount - 1 : std::min(nTop + nPageLines / 4, nLineCount - 1);
    return GetLine(nLine).nSection;
}

void CArticlePageWin::LayoutForJump(int nSections)
{
    if (m_pDocument == NULL)
        return;
    // The request is clamped to the section count, and layout runs only when it adds sections;
    // m_bKeepPopups, which OnVScroll checks, is raised just while it runs.
    nSections = std::min(nSections, m_pDocument->GetSectionCount());
    if (nSections <= m_pLayout->GetSectionsLaidOut())
        return;
    m_bKeepPopups = TRUE;
    LayoutSections(TRUE, FALSE, nSections);
    m_bKeepPopups = FALSE;
}

int CArticlePageWin::FindItemLine(int nMode, int nValue)
{
    // Returns the first matching line, or -1. An unknown mode also gives -1, as soon as one line
    // exists.
    for (int i = 0; i < GetLineCount(); ++i) {
        const PageLine& line = GetLine(i);
        switch (nMode) {
        case PAGE_GOTO_SECTION:
            if (line.nSection == nValue)
                return i;
            break;
        case PAGE_GOTO_THUMBNAIL:
            if ((line.nKind == PAGE_LINE_THUMBNAIL_LEFT || line.nKind == PAGE_LINE_THUMBNAIL_RIGHT) &&
                line.nThumbnailSlot == nValue)
                return i;
            break;
        case PAGE_GOTO_TABLE:
            if (line.nKind == PAGE_LINE_TABLE_ICON && static_cast<int>(line.dwStart) == nValue)
                return i;
            break;
        case PAGE_GOTO_MEDIA:
            if (line.nKind == PAGE_LINE_MEDIA_ICON && static_cast<int>(line.dwStart) == nValue)
                return i;
            break;
        case PAGE_GOTO_LIST_ITEM:
            if (line.nKind == PAGE_LINE_ITEM_ICON && static_cast<int>(line.dwStart) == nValue)
                return i;
            break;
        default:
            return -1;
        }
    }
    return -1;
}

void CArticlePageWin::GoToItem(int nMode, int nValue)
{
    ClosePopup();
    if (m_pDocument == NULL || m_pDocument->GetRecord() == NULL || GetSafeHwnd() == NULL)
        return;
    CWaitCursor wait;
    const int nPageLines = GetPageLines();
    const int nSections = m_pDocument->GetSectionCount();
    if (nMode == PAGE_GOTO_THUMBNAIL) {
        // Media numbered from 6,000,000 to 6,999,999 have no thumbnail on the page.
        int nWithout = 0;
        // Each media item from 0 through nValue whose number lies in that range takes one off the
        // thumbnail index. For example, nValue 5 with two such items among 0 to 5 becomes 3.
        for (int i = 0; i <= nValue && i < m_pDocument->GetMediaEntryCount(); ++i) {
            const DWORD dwRin = m_pDocument->GetMediaRin(i);
            if (dwRin >= 6000000 && dwRin <= 6999999)
                ++nWithout;
        }
        nValue -= nWithout;
    }
    if (nMode == PAGE_GOTO_SECTION)
        LayoutForJump(nValue + 5);
    int nFound = FindItemLine(nMode, nValue);
    while (nFound < 0 && m_pLayout->GetSectionsLaidOut() < nSections) {
        LayoutForJump(m_pLayout->GetSectionsLaidOut() + 10);
        nFound = FindItemLine(nMode, nValue);
    }
    if (nFound < 0)
        nFound = 0;
    if (GetLineCount() == 0)
        return;
    // Five sections past the found line's section are laid out, so the page under the item has its
    // lines.
    LayoutForJump(GetLine(nFound).nSection + 5);
    // What the jump finds (a section's heading, an item) stands a quarter page down, below the
    // text that leads to it.
    int nTop = std::max(nFound - nPageLines / 4, 0);
    const PageLine& top = GetLine(nTop);
    if (top.nKind == PAGE_LINE_PICTURE && top.nParagraph == 0)
        nTop = 0;
    // The top is clamped so the last page stays full. m_bKeepPopups keeps the popup open, and the
    // call below posts no section.
    nTop = std::max(std::min(nTop, GetLineCount() - nPageLines), 0);
    m_bKeepPopups = TRUE;
    OnVScroll(SB_THUMBTRACK, static_cast<UINT>(nTop * GetLineHeight()), NULL);
}

void CArticlePageWin::SelectAll()
{
    // A second select all clears the selection instead.
    if (m_bSelectAll) {
        ClearSelection();
        return;
    }
    if (m_pDocument == NULL || m_pDocument->GetRecord() == NULL)
        return;
    m_bSelectAll = TRUE;
    {
        CWaitCursor wait;
        const int nTop = GetTopLine();
        // Laying out every section may move the top line, so the page scrolls back to where it
        // was.
        LayoutForJump(m_pDocument->GetSectionCount());
        if (GetTopLine() != nTop) {
            m_bKeepPopups = TRUE;
            OnVScroll(SB_THUMBTRACK, static_cast<UINT>(nTop * GetLineHeight()), NULL);
        }
    }
    // Finds the first and last text lines that have characters.
    int nFirst = -1;
    int nLast = -1;
    for (int i = 0; i < GetLineCount(); ++i) {
        const PageLine& line = GetLine(i);
        if (IsTextPageLine(line) && line.nLength > 0) {
            if (nFirst < 0)
                nFirst = i;
            nLast = i;
        }
    }
    if (nFirst < 0) {
        m_bSelectAll = FALSE;
        return;
    }
    {
        const PageLine& line = GetLine(nFirst);
        std::unique_ptr<CArticleSection> pSection(m_pDocument->GetSection(line.nSection));
        if (!pSection) {
            m_bSelectAll = FALSE;
            return;
        }
        LPCSTR pText = reinterpret_cast<LPCSTR>(pSection->GetText());
        // The anchor is the start of the first text line, with the word around that offset.
        m_selection.nAnchorSection = line.nSection;
        m_selection.nAnchorOffset = static_cast<int>(line.dwStart);
        FindWord(pText, m_selection.nAnchorOffset, static_cast<int>(line.dwStart) + line.nLength,
                 m_selection.nAnchorWordStart, m_selection.nAnchorWordEnd);
    }
    {
        // The moving end is the last character of the text of the page's last line's section, or
        // offset 0 when that text is empty.
        const PageLine& line = GetLine(GetLineCount() - 1);
        std::unique_ptr<CArticleSection> pSection(m_pDocument->GetSection(line.nSection));
        if (pSection) {
            LPCSTR pText = reinterpret_cast<LPCSTR>(pSection->GetText());
            const int nEnd = static_cast<int>(pSection->GetTextLength());
            m_selection.nMovingSection = line.nSection;
            m_selection.nMovingOffset = std::max(nEnd - 1, 0);
            FindWord(pText, m_selection.nMovingOffset, nEnd, m_selection.nMovingWordStart,
                     m_selection.nMovingWordEnd);
        }
    }
    m_selection.nLastLine = nLast;
    m_bSelection = TRUE;
    Invalidate();
    UpdateWindow();
}
