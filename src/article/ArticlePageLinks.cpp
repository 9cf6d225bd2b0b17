// CArticlePageWin, continued: the link table and hit testing. The article's link positions become
// link ranges (section, offset, length, target) when layout begins; the mouse tests the link
// rectangles that paint collects and the icon lines' labels.
#include "article/ArticlePageWin.h"

#include "article/ArticleDocument.h"
#include "base/HitList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

void CArticlePageWin::EmptyLinkTable()
{
    // Only the count is reset; the lookups here never read past m_nLinkCount.
    m_nLinkCount = 0;
}

BOOL CArticlePageWin::BuildLinkTable()
{
    m_nLinkCount = 0;
    if (m_pDocument == NULL || m_pDocument->GetRecord() == NULL)
        return FALSE;
    const int nEntries = m_pDocument->GetLinkCount();
    const int nPositions = m_pDocument->GetLinkPositionCount();
    // The targets array is deleted on return; without it every target string is empty, so no link
    // is time-frame or numbered.
    std::unique_ptr<CStringArray> pTargets(m_pDocument->GetLinkTargets());
    int nNext = -1;  // the position after the previous entry's
    for (int e = 0; e < nEntries && m_nLinkCount < maxLinks; ++e) {
        // From the second entry on, the position just after the previous entry's run is read
        // first; a section of 200 or more there ends the whole table.
        if (nNext >= 0 && nNext < nPositions) {
            LPBYTE pPosition = m_pDocument->GetLinkPosition(nNext);
            if (pPosition != NULL) {
                CHitPosition position;
                position.SetValue(ArticleDword(pPosition));
                if (position.GetSection() >= 200)
                    break;  // table links are not the page's
            }
        }
        LPBYTE pEntry = m_pDocument->GetLinkEntry(e);
        if (pEntry == NULL)
            break;
        // An entry is three article words: target index, position count and index of its first
        // position.
        const WORD wTarget = ArticleWord(pEntry);
        const int nCount = ArticleWord(pEntry + 2);
        const int nFirst = ArticleWord(pEntry + 4);
        CString strTarget;
        if (pTargets && wTarget < pTargets->GetSize())
            strTarget = pTargets->GetAt(wTarget);
        // A target starting with "tf:", in any case, makes every position of this entry a
        // time-frame link (wFlag 1).
        const BOOL bTimeFrame = _strnicmp(strTarget, "tf:", 3) == 0;
        for (int k = 0; k < nCount && m_nLinkCount < maxLinks; ++k) {
            LPBYTE pPosition = m_pDocument->GetLinkPosition(nFirst + k);
            if (pPosition == NULL)
                break;
            CHitPosition position;
            position.SetValue(ArticleDword(pPosition));
            PageLink& link = m_aLinks[m_nLinkCount++];
            link.dwSection = position.GetSection();
            link.dwOffset = position.GetOffset();
            link.dwLength = position.GetLength();
            link.wTarget = wTarget;
            link.wFlag = bTimeFrame ? 1 : 0;
            link.dwNumber = 0;
            // Other targets longer than five characters give dwNumber from the digits after their
            // fifth character, 0 when none follow.
            if (!bTimeFrame && strTarget.GetLength() > 5)
                link.dwNumber = static_cast<DWORD>(std::strtoul(static_cast<LPCSTR>(strTarget) + 5, NULL, 10));
        }
        // Read by the section check at the top of the next entry.
        nNext = nFirst + nCount;
    }
    return m_nLinkCount > 0;
}

int CArticlePageWin::HitTestLink(int x, int y) const
{
    // Rectangles are tried in the order paint collected them and the first match wins; the tests
    // are strict, so a point on an edge misses.
    for (int i = 0; i < m_nHotSpots; ++i) {
        const RECT& rc = m_aHotRects[i];
        if (rc.left < x && x < rc.right && rc.top < y && y < rc.bottom)
            return m_aHotLinks[i];
    }
    return -1;
}

BOOL CArticlePageWin::FindArticleLinkAt(int nSection, int nOffset, int nLength, int& nOutOffset,
                                        int& nOutLength) const
{
    nOutOffset = 0;
    nOutLength = 0;
    for (int i = 0; i < m_nLinkCount; ++i) {
        const PageLink& link = m_aLinks[i];
        if (static_cast<int>(link.dwSection) != nSection)
            continue;
        const int nLinkOffset = static_cast<int>(link.dwOffset);
        // The request's span includes its end character, the link's does not: a link at 10 of
        // length 4 covers 10 to 13, so a request at 6 of length 4 matches and one at 14 does not.
        if (nOffset + nLength >= nLinkOffset && nOffset <= nLinkOffset + static_cast<int>(link.dwLength) - 1) {
            // The first overlapping link decides: a time-frame link gives FALSE with both outputs
            // 0.
            if (link.wFlag != 0)
                return FALSE;
            nOutOffset = nLinkOffset;
            nOutLength = static_cast<int>(link.dwLength);
            return TRUE;
        }
    }
    return FALSE;
}

int CArticlePageWin::GetIconLabelWidth(int nLine)
{
    if (m_pDocument == NULL || nLine < 0 || nLine >= GetLineCount())
        return 0;
    const PageLine& line = GetLine(nLine);
    // On icon lines dwStart holds the item number, not a text offset.
    const int nItem = static_cast<int>(line.dwStart);
    LPCSTR lpszLabel = NULL;
    switch (line.nKind) {
    case PAGE_LINE_MEDIA_ICON:
        lpszLabel = m_pDocument->GetMediaCaption(nItem);
        break;
    case PAGE_LINE_TABLE_ICON:
        lpszLabel = m_pDocument->GetTableTitle(nItem);
        break;
    case PAGE_LINE_ITEM_ICON:
        lpszLabel = m_pDocument->GetExtraItemTitle(nItem);
        break;
    default:
        return 0;
    }
    if (lpszLabel == NULL || GetSafeHwnd() == NULL)
        return 0;
    // The label is measured in font slot 0 through a client DC, which needs a live window, and the
    // old font is put back.
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(m_pLayout->GetFont(0));
    const int nWidth = dc.GetTextExtent(lpszLabel, static_cast<int>(std::strlen(lpszLabel))).cx;
    dc.SelectObject(pOld);
    return nWidth;
}

BOOL CArticlePageWin::HitTestIconLine(int x, int y)
{
    const int nTop = GetTopLine();
    // One line past the page is tried so a partly shown last line counts.
    const int nEnd = std::min(nTop + GetPageLines() + 1, GetLineCount());
    for (int i = nTop; i < nEnd; ++i) {
        if (!IsIconKind(GetLine(i).nKind))
            continue;
        // The label box runs from this line's top for iconLabelHeight, and from x 0 to iconTextX
        // plus the label's width.
        const int nTopY = (i - nTop) * GetLineHeight();
        const int nRight = GetIconLabelWidth(i) + iconTextX;
        if (0 < x && x < nRight && nTopY < y && y < nTopY + iconLabelHeight)
            return TRUE;
    }
    return FALSE;
}
