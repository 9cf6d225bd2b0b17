// CArticlePageWin, continued: the selection. A point maps to a page line and a character; the
// selection snaps to words, extends as the mouse drags (scrolling a line at the page's edges),
// and its text comes out as plain text, runs joined with blank lines.
#include "article/ArticlePageWin.h"

#include "article/ArticleDocument.h"
#include "article/ArticleSection.h"
#include "article/ParagraphRun.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// Number of spaces put before the text of each flagged run that is not a heading when the
// selection is copied out.
const int kSelectAllSpaces = 20;

}  // namespace

// The byte goes through unsigned char first, since std::isspace is undefined for negative values
// other than EOF, which bytes above 127 become where char is signed.
BOOL CArticlePageWin::IsWhite(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Finds the word around nOffset: nStart walks back to just after a white character or to nFloor
// (never below 0), then nEnd walks forward from nStart to the word's last character, staying below
// nLimit, so nEnd is inclusive. In "ab cd" with floor 0 and limit 5, offset 4 gives 3..4, and
// offset 2 (the space) gives 0..1, the word before it.
void CArticlePageWin::FindWord(LPCSTR pText, int nOffset, int nLimit, int& nStart, int& nEnd, int nFloor)
{
    nStart = nOffset;
    while (nStart > std::max(nFloor, 0) && !IsWhite(pText[nStart - 1]))
        --nStart;
    nEnd = nStart;
    while (nEnd + 1 < nLimit && !IsWhite(pText[nEnd + 1]))
        ++nEnd;
}

// Divides downward for negative y, so rows above the client area map to lines above the top one:
// with 16-pixel lines, y = 17 gives top + 1, y = -1 and y = -16 give top - 1, and y = -17 gives
// top - 2.
int CArticlePageWin::PointToLine(int y) const
{
    return GetTopLine() + (y >= 0 ? y / GetLineHeight() : -((-y + GetLineHeight() - 1) / GetLineHeight()));
}

// Keeps the line in 0 .. count - 1; with no lines at all the result is 0.
int CArticlePageWin::ClampLine(int nLine) const
{
    return std::max(std::min(nLine, GetLineCount() - 1), 0);
}

// Measures with font slot 0 selected into a client DC and puts the old font back afterwards; an x
// left of the page counts as 0.
int CArticlePageWin::CharacterAt(int nLine, int x)
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(m_pLayout->GetFont(0));
    const int nOffset = DrawLineHits(&dc, nLine, std::max(x, 0), NULL);
    dc.SelectObject(pOld);
    return nOffset;
}

// With neither a selection nor select-all on, the stored range is not consulted.
BOOL CArticlePageWin::IsInSelection(int nSection, int nOffset, int nLength) const
{
    if (!m_bSelection && !m_bSelectAll)
        return FALSE;
    return m_selection.Contains(nSection, nOffset, nLength);
}

// Points above or below the laid-out lines and points on picture lines are never in the selection.
BOOL CArticlePageWin::IsPointInSelection(int x, int y)
{
    const int nLine = PointToLine(y);
    if (nLine < 0 || nLine >= GetLineCount() || !HasSelection())
        return FALSE;
    const PageLine& line = GetLine(nLine);
    if (line.nKind == PAGE_LINE_PICTURE)
        return FALSE;
    return IsInSelection(line.nSection, CharacterAt(nLine, x), 0);
}

// Clears the range and all three flags; it repaints at once only when the window exists, so it may
// run before creation.
void CArticlePageWin::ClearSelection()
{
    m_selection.Reset();
    m_bSelection = FALSE;
    m_bSelectAll = FALSE;
    m_bSelecting = FALSE;
    if (GetSafeHwnd() != NULL) {
        Invalidate();
        UpdateWindow();
    }
}

// Starts a selection at the word under the point. A point below the last line clears the selection
// unless m_bMoved is set, in which case the last line is used. Empty, picture and icon lines clear
// it, and a point already inside the selection leaves it as it is. The word is bounded by the
// line's own text, and the mouse is captured so that drags outside the window keep extending it.
void CArticlePageWin::SelectWordAt(int x, int y)
{
    if (m_pDocument == NULL || GetLineCount() == 0)
        return;
    int nLine = PointToLine(y);
    if (!m_bMoved && nLine >= GetLineCount()) {
        ClearSelection();
        return;
    }
    nLine = ClampLine(nLine);
    const PageLine& line = GetLine(nLine);
    // The section is owned here and freed on return.
    std::unique_ptr<CArticleSection> pSection(m_pDocument->GetSection(line.nSection));
    if (!pSection || line.nKind == PAGE_LINE_PICTURE || line.nLength == 0 || IsIconKind(line.nKind)) {
        ClearSelection();
        return;
    }
    const int nOffset = CharacterAt(nLine, x);
    if (IsInSelection(line.nSection, nOffset, 0))
        return;
    LPCSTR pText = reinterpret_cast<LPCSTR>(pSection->GetText());
    int nStart = 0;
    int nEnd = 0;
    // The limit is one past the line's last character and the floor is its first, so a word never
    // spans two lines.
    FindWord(pText, nOffset, static_cast<int>(line.dwStart) + line.nLength, nStart, nEnd,
             static_cast<int>(line.dwStart));
    m_selection.StartAt(line.nSection, nOffset, nStart, nEnd, nLine);
    m_bSelecting = TRUE;
    m_bSelection = TRUE;
    SetCapture();
    Invalidate();
    UpdateWindow();
}

// A point above the client area scrolls one line up and becomes its top-left corner; a point below
// scrolls one line down and becomes the bottom-right corner. x and y are changed in place, so the
// caller goes on with the pinned point.
void CArticlePageWin::ScrollForDragPoint(int& x, int& y)
{
    CRect rc;
    GetClientRect(&rc);
    if (y < 0) {
        OnVScroll(SB_LINEUP, 0, NULL);
        x = 0;
        y = 0;
    } else if (y > rc.Height()) {
        OnVScroll(SB_LINEDOWN, 0, NULL);
        x = rc.Width() - 1;
        y = rc.Height() - 1;
    }
}

void CArticlePageWin::ExtendSelectionTo(int x, int y)
{
    ExtendRangeTo(m_selection, x, y, FALSE);
}

// Moves only the range's moving end to the word under the point and leaves the anchor alone. With
// bThroughSpace the word's end also takes in the white characters after it on the line. Only the
// band of lines between the previous last line and the new one is repainted.
void CArticlePageWin::ExtendRangeTo(PageTextRange& range, int x, int y, BOOL bThroughSpace)
{
    if (m_pDocument == NULL || GetLineCount() == 0)
        return;
    CRect rc;
    GetClientRect(&rc);
    ScrollForDragPoint(x, y);
    const int nLine = ClampLine(PointToLine(y));
    const PageLine& line = GetLine(nLine);
    if (line.nKind == PAGE_LINE_PICTURE || IsIconKind(line.nKind))
        return;
    std::unique_ptr<CArticleSection> pSection(m_pDocument->GetSection(line.nSection));
    if (!pSection)
        return;
    range.nMovingSection = line.nSection;
    range.nMovingOffset = CharacterAt(nLine, x);
    LPCSTR pText = reinterpret_cast<LPCSTR>(pSection->GetText());
    // An empty line still gets a limit one past its start.
    const int nLineEnd = static_cast<int>(line.dwStart) + std::max<int>(line.nLength, 1);
    FindWord(pText, range.nMovingOffset, nLineEnd, range.nMovingWordStart, range.nMovingWordEnd,
             static_cast<int>(line.dwStart));
    if (bThroughSpace)
        while (range.nMovingWordEnd + 1 < nLineEnd && IsWhite(pText[range.nMovingWordEnd + 1]))
            ++range.nMovingWordEnd;
    const int nFrom = std::min(nLine, range.nLastLine);
    const int nTo = std::max(nLine, range.nLastLine);
    CRect rcBand(0, (nFrom - GetTopLine()) * GetLineHeight(), rc.right, (nTo - GetTopLine() + 1) * GetLineHeight());
    InvalidateRect(&rcBand, FALSE);
    // The last line kept for the next band is the nearest line at or above the point that has
    // text.
    int nLast = nLine;
    while (nLast > 0 && GetLine(nLast).nLength == 0)
        --nLast;
    range.nLastLine = nLast;
    UpdateWindow();
}

// Returns a new string the caller owns, or NULL with no selection or when any section in the range
// cannot be had. Each section is walked run by run with a running offset. Middle sections are
// copied whole, the first from the start offset and the last up to the end offset, and each run
// copied up to its end is followed by a blank line. A negative nLimit means no limit, and the
// limit is checked only after each whole section.
CString* CArticlePageWin::GetSelectedText(int nLimit)
{
    if (!HasSelection() || m_pDocument == NULL || m_selection.nAnchorSection < 0 || m_selection.nMovingSection < 0)
        return NULL;
    const int nFirst = GetSelectionFirstSection();
    const int nLast = GetSelectionLastSection();
    const int nStartOffset = GetSelectionStartOffset();
    const int nEndOffset = GetSelectionEndOffset();
    std::unique_ptr<CString> pText(new CString);
    const CString strIndent(' ', kSelectAllSpaces);
    const char kBreak[] = "\r\n\r\n";
    for (int s = nFirst; s <= nLast; ++s) {
        std::unique_ptr<CArticleSection> pSection(m_pDocument->GetSection(s));
        if (!pSection)
            return NULL;
        LPCSTR pChars = reinterpret_cast<LPCSTR>(pSection->GetText());
        const int nTextLength = static_cast<int>(pSection->GetTextLength());
        const int nStart = s == nFirst ? nStartOffset : 0;
        // The end offset is inclusive: an end of 9 in a 30-character section copies up to offset
        // 10.
        const int nEnd = s == nLast ? std::min(nEndOffset + 1, nTextLength) : nTextLength;
        BOOL bTaken = FALSE;
        int a = 0;
        // Copies [nFrom, nTo) of the section's text, at least one character and never past its
        // end, so nFrom = nTo = 5 copies the character at 5. bTaken tells later runs of the first
        // section to start at their own beginning.
        auto append = [&](CParagraphRun* pRun, int nFrom, int nTo) {
            if (pRun->GetFlag0() && !pRun->IsHeading())
                *pText += strIndent;
            nTo = std::max(nTo, nFrom + 1);
            nTo = std::min(nTo, nTextLength);
            if (nTo > nFrom)
                *pText += CString(pChars + nFrom, nTo - nFrom);
            bTaken = TRUE;
        };
        const int nRuns = pSection->GetRunCount();
        for (int r = 0; r < nRuns; ++r) {
            CParagraphRun* pRun = pSection->GetRun(r);
            pRun->SetFormatYear(m_pDocument->GetFormatYear());
            // Skipped runs do not move the running offset.
            if (pRun->HasNoText() || pRun->GetTextLength() == 0)
                continue;
            const int b = a + static_cast<int>(pRun->GetTextLength());
            BOOL bSectionEnds = FALSE;
            if (s != nFirst && s != nLast) {
                append(pRun, a, b);
                *pText += kBreak;
            } else if (s != nFirst) {
                if (nEnd >= b) {
                    append(pRun, a, b);
                    *pText += kBreak;
                } else {
                    append(pRun, a, nEnd);
                    bSectionEnds = TRUE;
                }
            } else if (b > nStart) {
                if (nEnd >= b) {
                    append(pRun, bTaken ? a : nStart, b);
                    *pText += kBreak;
                } else {
                    append(pRun, bTaken ? a : nStart, nEnd);
                    bSectionEnds = TRUE;
                }
            }
            a = b;
            if (bSectionEnds)
                break;
        }
        if (nLimit >= 0 && pText->GetLength() > nLimit) {
            *pText = pText->Left(nLimit);
            break;
        }
    }
    return pText.release();
}
