/*
 * Lists the dictionary's headwords in a scrolling pane and turns a click into a look-up.
 * StartAfresh and the scroll hooks only record an action and invalidate. OnPaint carries the
 * action out: it reads headword lines from the owner's document forward (FillForward) or backward
 * (FillBackward), lays them out into m_rows and moves m_nTop, the index of the first row drawn.
 * After each paint the action falls back to kRedraw. The mouse handlers keep a selected row
 * counted from m_nTop, and button up hands that row's headword to the owning panel.
 */
#include "search/DictionaryWordListWin.h"

#include "base/PaletteSelector.h"
#include "search/DictionaryDoc.h"
#include "search/DictionaryTabWin.h"

BEGIN_MESSAGE_MAP(CDictionaryWordListWin, CDictionaryPaneWin)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDictionaryWordListWin::CDictionaryWordListWin() = default;
CDictionaryWordListWin::~CDictionaryWordListWin() = default;

BOOL CDictionaryWordListWin::Create(CWnd* pParentWnd, POINT pt)
{
    return CreatePane(pParentWnd, pt, "Word List", WHITE_BRUSH, IDW_DICTIONARY_WORDLIST);
}

int CDictionaryWordListWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDictionaryPaneWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    return CreatePaneFont(m_fontRow, 700, FALSE) ? 0 : -1;
}

// The first line is read here, so m_bPending tells the first paint's FillForward to lay it out
// without reading another. Nothing changes when the document or that line cannot be had.
void CDictionaryWordListWin::StartAfresh()
{
    CDictionaryDoc* pDoc = m_pOwner->GetDocument(TRUE);
    if (pDoc == NULL)
        return;
    CDictionaryLines* pLines = pDoc->ReadWordListLine(FALSE);
    if (pLines == NULL)
        return;
    m_bStarted = TRUE;
    m_bPending = TRUE;
    m_nTop = 0;
    m_nAction = kFillForward;
    m_nSelected = -1;
    m_rows.RemoveAll();
    Invalidate();
}

BOOL CDictionaryWordListWin::CanScroll() const
{
    return m_bStarted;
}

void CDictionaryWordListWin::NoteScroll(UINT nSBCode)
{
    switch (nSBCode) {
    case SB_LINEUP: m_nAction = kLineUp; break;
    case SB_PAGEUP: m_nAction = kPageUp; break;
    case SB_THUMBPOSITION: m_nAction = kJump; break;
    case SB_TOP: m_nAction = kTop; break;
    case SB_BOTTOM: m_nAction = kBottom; break;
    default: break;
    }
}

// UpdateWindow paints at once, so the rows have moved before this returns.
void CDictionaryWordListWin::ScrollDown(UINT nSBCode)
{
    // The next paint reads on.
    m_nAction = nSBCode == SB_LINEDOWN ? kLineDown : kPageDown;
    Invalidate();
    UpdateWindow();
}

// Stops once the rows from m_nTop on fill m_nLinesPerPage, at the file's end, or when a read gives
// no lines. Only the first pass may skip reading. In the fill after StartAfresh it also stops once
// page-1 rows were added.
void CDictionaryWordListWin::FillForward(CDC* pDC, BOOL bRead)
{
    int nWidth = 0;
    CDictionaryDoc* pDoc = LayoutDocument(nWidth);
    if (pDoc == NULL)
        return;
    int nAdded = 0;
    while (static_cast<int>(m_rows.GetSize()) - m_nTop < m_nLinesPerPage) {
        if (bRead) {
            if (pDoc->IsAtEnd())
                break;
            pDoc->ReadWordListLine(FALSE);
        }
        bRead = TRUE;
        m_bPending = FALSE;
        CDictionaryLines* pLines = pDoc->GetWordListLines();
        if (pLines == NULL || pLines->m_lines.IsEmpty())
            break;
        for (INT_PTR i = 0; i < pLines->m_lines.GetSize(); ++i)
            nAdded += CDictionaryLayout::LayOutLine(pDC, pLines->m_lines[i], nWidth, RowFonts(), m_rows);
        if (nAdded >= m_nLinesPerPage - 1 && m_nAction == kFillForward)
            break;
    }
}

// Does nothing unless m_nTop is negative. Rows read go in front of m_rows, so m_nTop shifts by
// their count. With m_nTop -1 and a headword laid out as two rows, both are inserted at 0 and
// m_nTop becomes 1. m_nTop is clamped to 0 if the file's start comes first.
void CDictionaryWordListWin::FillBackward(CDC* pDC)
{
    int nWidth = 0;
    CDictionaryDoc* pDoc = LayoutDocument(nWidth);
    if (pDoc == NULL)
        return;
    int nAdded = 0;
    while (m_nTop + nAdded < 0 && pDoc->GetEntryStart() > 0) {
        CDictionaryLines* pLines = pDoc->ReadWordListLine(TRUE);
        if (pLines == NULL || pLines->m_lines.IsEmpty())
            break;
        CStringArray rows;
        for (INT_PTR i = 0; i < pLines->m_lines.GetSize(); ++i)
            CDictionaryLayout::LayOutLine(pDC, pLines->m_lines[i], nWidth, RowFonts(), rows);
        m_rows.InsertAt(0, &rows);
        nAdded += static_cast<int>(rows.GetSize());
    }
    m_nTop += nAdded;
    if (m_nTop < 0)
        m_nTop = 0;
}

void CDictionaryWordListWin::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    CRect area(client.left + 2, client.top + 2, client.right, client.bottom - 2);
    dc.FillSolidRect(&client, PALETTERGB(255, 255, 255));
    CFont* pOld = dc.SelectObject(&m_fontRow);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    m_nLineHeight = tm.tmHeight > 0 ? tm.tmHeight : 15;
    if (m_bStarted && m_pOwner->GetDocument(FALSE) != NULL) {
        switch (m_nAction) {
        case kFillForward:
            SetScrollBar();
            FillForward(&dc, !m_bPending);
            break;
        case kLineDown:
        case kPageDown:
            // Move only while the rows below reach past the page (or more can be read).
            if (static_cast<int>(m_rows.GetSize()) - m_nTop > (m_nAction == kLineDown ? 1 : m_nLinesPerPage) ||
                !m_pOwner->GetDocument(FALSE)->IsAtEnd()) {
                // With 40 rows, m_nTop 10 and 20 lines a page, a page down moves the top to 30,
                // and FillForward reads until 20 rows lie below it. The clamp then keeps m_nTop on
                // a row that exists.
                m_nTop += m_nAction == kLineDown ? 1 : m_nLinesPerPage;
                FillForward(&dc, TRUE);
                m_nTop = std::min(m_nTop, std::max(0, static_cast<int>(m_rows.GetSize()) - 1));
            }
            break;
        case kLineUp:
        case kPageUp:
            FillBackward(&dc);
            break;
        case kJump:
            FillForward(&dc, !m_bPending);
            break;
        default: break;
        }
        // Later paints, such as those for a selection change, redraw without reading.
        m_nAction = kRedraw;
        const int nShown = std::min(static_cast<int>(m_rows.GetSize()) - m_nTop, m_nLinesPerPage);
        for (int i = 0; i < nShown; ++i)
            CDictionaryLayout::DrawLine(&dc, m_rows[m_nTop + i], area.left, area.top + i * m_nLineHeight, RowFonts());
        if (m_nSelected >= 0 && m_nSelected < nShown) {
            CRect band(area.left, m_nSelected == 0 ? area.top : 2 + m_nSelected * m_nLineHeight, area.right,
                       2 + (m_nSelected + 1) * m_nLineHeight);
            dc.InvertRect(&band);
        }
    }
    dc.SelectObject(pOld);
    DrawFocusMark(&dc);
}

// Maps a client y to a row counted from m_nTop, clamped to the rows shown. With 15-pixel lines, y
// 40 gives (40-2)/15 = 2. Returns -1 when no row is shown.
int CDictionaryWordListWin::RowAt(CPoint point) const
{
    const int nShown = std::min(static_cast<int>(m_rows.GetSize()) - m_nTop, m_nLinesPerPage);
    if (nShown <= 0)
        return -1;
    const int nRow = std::max(0, (point.y - 2) / std::max(1, m_nLineHeight));
    return std::min(nRow, nShown - 1);
}

void CDictionaryWordListWin::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    m_nSelected = RowAt(point);
    m_bTracking = TRUE;
    SetCapture();
    Invalidate(FALSE);
}

// Dragging below or above the pane scrolls one line per mouse move and keeps the selection on the
// edge row.
void CDictionaryWordListWin::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bTracking || !(nFlags & MK_LBUTTON))
        return;
    CRect client;
    GetClientRect(&client);
    if (point.y >= client.bottom) {
        OnVScroll(SB_LINEDOWN, 0, NULL);
        m_nSelected = RowAt(CPoint(point.x, client.bottom - 1));
    } else if (point.y < 0) {
        OnVScroll(SB_LINEUP, 0, NULL);
        m_nSelected = RowAt(CPoint(point.x, 0));
    } else {
        m_nSelected = RowAt(point);
    }
    Invalidate(FALSE);
}

void CDictionaryWordListWin::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    if (!m_bTracking)
        return;
    m_bTracking = FALSE;
    ReleaseCapture();
    if (m_nSelected < 0 || m_nTop + m_nSelected >= m_rows.GetSize())
        return;
    // The headword line the row belongs to (a continuation row counts for its first row).
    int nRow = m_nTop + m_nSelected;
    // Rows that begin with kIndent spaces are continuations, so the walk climbs to the first row
    // that does not; row 0 stops it.
    const CString strIndent(' ', CDictionaryLayout::kIndent);
    while (nRow > 0 && m_rows[nRow].Left(CDictionaryLayout::kIndent) == strIndent)
        --nRow;
    // The selection is cleared before the owner looks the word up, and an empty word looks nothing
    // up.
    CString strWord = CDictionaryLayout::PlainText(m_rows[nRow]).Left(79);
    strWord.TrimLeft();
    strWord.TrimRight();
    m_nSelected = -1;
    if (!strWord.IsEmpty())
        m_pOwner->SetWordAndLookUp(strWord);
}

// Prints only the rows on the current page, from m_nTop on.
void CDictionaryWordListWin::Print()
{
    CStringArray shown;
    const int nLast = std::min(static_cast<int>(m_rows.GetSize()), m_nTop + m_nLinesPerPage);
    for (int i = std::max(0, m_nTop); i < nLast; ++i)
        shown.Add(m_rows[i]);
    CDictionaryLayout::PrintLines(this, "Veltra Multimedia Encyclopedia Dictionary", shown, CRect(1200, 1200, 1200, 1200),
                                  1, 0);
}
