// CArticlePageWin, continued: the sticky-note icons. Each note of the open article sits in a
// paragraph gap (the blank lines after a paragraph, which carry its section and paragraph) and
// shows as a 27 x 17 picture button on the gap's last line, the notes of one gap side by side
// (slot 0, 1, 2 ... from the left, at most 11). The note window (CStickyNoteWnd, the page's child)
// keeps the notes; the page and it exchange positions as four 16-bit values: section,
// paragraph, slot, the low 16 bits of the gap line's start.
#include "article/ArticlePageWin.h"

#include "article/ArticleDocument.h"
#include "base/Reference.h"
#include "base/StickyRecordSet.h"
#include "base/VLMessages.h"
#include "media/StickyNoteWnd.h"
#include "widgets/DibButton.h"

#include <algorithm>

namespace {

const int kNoteWidth = 27;
const int kNoteHeight = 17;
// Resource id passed as both state bitmaps of each note button.
const UINT kNoteBitmap = 239;
// AddStickyNote refuses to add to a gap whose notes already reach this count.
const int kMaxNotesInGap = 11;

}  // namespace

// A blank line that can hold notes: no text, no picture, no icon.
static BOOL IsGapLine(const PageLine& line)
{
    // Kinds from PAGE_LINE_MEDIA_ICON upward are the icon kinds.
    return line.nLength == 0 && line.nKind < PAGE_LINE_MEDIA_ICON && line.nKind != PAGE_LINE_PICTURE;
}

// lParam is a heap array of wParam blocks of four WORDs, which this handler owns and frees with
// delete[] in every case; NULL stands for no notes. The old icons go first, then each block gets a
// position and a button. A button whose Create fails is stored anyway, without a window, and the
// placing, hit-testing and dragging code skips it by its HWND.
LRESULT CArticlePageWin::OnSetStickyNotes(WPARAM wParam, LPARAM lParam)
{
    WORD* pBlocks = reinterpret_cast<WORD*>(lParam);
    DeleteStickyNoteIcons();
    const int nCount = pBlocks != NULL ? static_cast<int>(wParam) : 0;
    if (nCount > 0) {
        m_apNotePositions = new CStickyPosition*[nCount];
        m_apNoteButtons = new CDibButton*[nCount];
        for (int i = 0; i < nCount; ++i) {
            const WORD* pBlock = pBlocks + 4 * i;
            m_apNotePositions[i] = new CStickyPosition(pBlock[0], pBlock[1], pBlock[2], pBlock[3]);
            CDibButton* pButton = new CDibButton;
            if (pButton->Create("", WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW, CRect(0, 0, kNoteWidth, kNoteHeight),
                                this, 0)) {
                // Presses reach the page, which tells a click from a drag.
                pButton->SetForwardMouse(TRUE);
                if (pButton->LoadStateBitmaps(kNoteBitmap, kNoteBitmap))
                    pButton->SizeToBitmap();
            }
            m_apNoteButtons[i] = pButton;
        }
        // The count is set only once both arrays are filled; with no notes the arrays stay NULL
        // from DeleteStickyNoteIcons.
        m_nNoteCount = nCount;
    }
    delete[] pBlocks;
    if (GetSafeHwnd() != NULL) {
        // The notes of an article loaded behind another view arrive too: a hidden page never
        // takes the keys from the view on screen.
        if (IsWindowVisible())
            TakeFocus();
        PlaceStickyNoteIcons();
        Invalidate();
        UpdateWindow();
    }
    return 0;
}

// Shows the notes again only when lParam is the reference number of the article on this page;
// changes to other articles are ignored.
LRESULT CArticlePageWin::OnStickyNotesChanged(WPARAM, LPARAM lParam)
{
    if (m_pDocument != NULL && m_pDocument->GetReference() != NULL && m_pStickyWnd != NULL &&
        m_pStickyWnd->GetSafeHwnd() != NULL && m_pDocument->GetReference()->GetNumber() == static_cast<LONG>(lParam))
        m_pStickyWnd->ShowNotes(m_pDocument->GetTitle(), m_pDocument->GetReference()->GetNumber());
    return 0;
}

// Also ends any drag. The pointers are left NULL and the count 0, so a second call frees nothing
// twice.
void CArticlePageWin::DeleteStickyNoteIcons()
{
    for (int i = 0; i < m_nNoteCount; ++i) {
        delete m_apNotePositions[i];
        delete m_apNoteButtons[i];  // destroys its window
    }
    delete[] m_apNotePositions;
    delete[] m_apNoteButtons;
    m_apNotePositions = NULL;
    m_apNoteButtons = NULL;
    m_nNoteCount = 0;
    m_nDraggedNote = -1;
}

// The last blank line of the gap that follows a paragraph, from the gap's first line on.
static int LastLineOfGap(const CArticlePageWin& page, int nLine)
{
    const PageLine& first = page.GetLine(nLine);
    // The walk stops at the second-to-last line of the page and never steps onto the last.
    while (nLine + 1 <= page.GetLineCount() - 2) {
        const PageLine& next = page.GetLine(nLine + 1);
        if (next.nSection != first.nSection || next.nParagraph != first.nParagraph || !IsGapLine(next))
            break;
        ++nLine;
    }
    return nLine;
}

// For each note, the first page line of its section and paragraph that is a gap line finds the
// gap. The button goes to its slot's column on the gap's last line, in client coordinates from the
// top line, so gaps scrolled above the page give a negative y. The dragged note is skipped so that
// the drag is not undone, and a note whose gap has no line is not moved.
void CArticlePageWin::PlaceStickyNoteIcons()
{
    if (GetSafeHwnd() == NULL)
        return;
    for (int n = 0; n < m_nNoteCount; ++n) {
        const CStickyPosition& position = *m_apNotePositions[n];
        CDibButton* pButton = m_apNoteButtons[n];
        if (pButton->GetSafeHwnd() == NULL || n == m_nDraggedNote)
            continue;
        for (int i = 0; i < GetLineCount(); ++i) {
            const PageLine& line = GetLine(i);
            if (line.nSection != static_cast<SHORT>(position.GetAt(0)) || line.nParagraph != position.GetAt(1) ||
                !IsGapLine(line))
                continue;
            const int nGap = LastLineOfGap(*this, i);
            pButton->MoveWindow(position.GetAt(2) * kNoteWidth, (nGap - GetTopLine()) * GetLineHeight(), kNoteWidth,
                                kNoteHeight, TRUE);
            pButton->ShowWindow(SW_SHOWNA);
            pButton->UpdateWindow();
            break;
        }
    }
}

// Only lines on screen are searched, and for each note only its first visible line with no text in
// its section and paragraph. The bounds are strict, so the button's edge pixels miss. A hit raises
// the button to the top of the z-order without moving, sizing or activating it and returns the
// note's index; otherwise the result is -1.
int CArticlePageWin::HitTestStickyNote(int x, int y)
{
    const int nTop = GetTopLine();
    const int nEnd = std::min(nTop + GetPageLines(), GetLineCount());
    for (int n = 0; n < m_nNoteCount; ++n) {
        const CStickyPosition& position = *m_apNotePositions[n];
        for (int i = nTop; i < nEnd; ++i) {
            const PageLine& line = GetLine(i);
            if (line.nSection != static_cast<SHORT>(position.GetAt(0)) || line.nParagraph != position.GetAt(1) ||
                line.nLength != 0)
                continue;
            const int nGap = LastLineOfGap(*this, i);
            const int nLeft = position.GetAt(2) * kNoteWidth;
            const int nTopY = (nGap - nTop) * GetLineHeight();
            if (nLeft < x && x < nLeft + kNoteWidth && nTopY < y && y < nTopY + kNoteHeight) {
                if (m_apNoteButtons[n]->GetSafeHwnd() != NULL)
                    m_apNoteButtons[n]->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                return n;
            }
            break;
        }
    }
    return -1;
}

// Centers the button on the point, with its left and top never below 0, so x = 10 puts the left
// edge at 0. ScrollForDragPoint may scroll first and pin the point to a corner.
void CArticlePageWin::DragStickyNote(int x, int y)
{
    if (m_nDraggedNote < 0 || m_nDraggedNote >= m_nNoteCount)
        return;
    ScrollForDragPoint(x, y);
    CDibButton* pButton = m_apNoteButtons[m_nDraggedNote];
    if (pButton->GetSafeHwnd() != NULL)
        pButton->MoveWindow(std::max(x - kNoteWidth / 2, 0), std::max(y - kNoteHeight / 2, 0), kNoteWidth, kNoteHeight,
                            TRUE);
}

// The drag index is cleared before any early return, so every drop ends the drag.
void CArticlePageWin::DropStickyNote(int x, int y)
{
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    const int nNote = m_nDraggedNote;
    m_nDraggedNote = -1;
    if (nNote < 0 || nNote >= m_nNoteCount || GetLineCount() == 0 || m_pStickyWnd == NULL ||
        m_pStickyWnd->GetSafeHwnd() == NULL)
        return;
    CStickyPosition& position = *m_apNotePositions[nNote];
    const PageLine& line = GetLine(ClampLine(PointToLine(y)));
    if (line.nSection == static_cast<SHORT>(position.GetAt(0)) && line.nParagraph == position.GetAt(1) &&
        line.nLength == 0) {
        // Dropped on its own gap: a click, which opens the note.
        PlaceStickyNoteIcons();
        Invalidate();
        UpdateWindow();
        m_pStickyWnd->PostMessage(VLM_STICKY_OPEN, static_cast<WPARAM>(nNote), 0);
        return;
    }
    // Elsewhere the note moves to the nearest gap. It takes the gap line's section, its paragraph
    // and the low 16 bits of its start, and then every note of that gap, this one included, gets a
    // slot in turn. The note window is given its own copy of the position, which is freed here
    // after the call.
    const PageLine& gap = GetLine(NearestParagraphGap(x, y));
    position.SetAt(0, static_cast<WORD>(gap.nSection));
    position.SetAt(1, gap.nParagraph);
    position.SetAt(3, static_cast<WORD>(gap.dwStart & 0xFFFF));
    RenumberStickyNotes(gap.nSection, gap.nParagraph);
    WORD* pCopy = position.CopyData();
    m_pStickyWnd->SetNotePosition(nNote, pCopy);
    delete[] pCopy;
    if (m_pDocument != NULL && m_pDocument->GetReference() != NULL)
        m_pStickyWnd->ShowNotes(m_pDocument->GetTitle(), m_pDocument->GetReference()->GetNumber());
}

int CArticlePageWin::NearestParagraphGap(int, int y)
{
    const int nCount = GetLineCount();
    if (nCount == 0)
        return 0;
    const int nLine = std::max(std::min(PointToLine(y), nCount - 1), 0);
    auto isText = [&](int i) { return !IsGapLine(GetLine(i)); };
    int nAfter = nLine;
    while (nAfter < nCount - 2 && isText(nAfter))
        ++nAfter;
    while (nAfter + 1 <= nCount - 2 && !isText(nAfter + 1))
        ++nAfter;
    int nBefore = nLine;
    while (nBefore > 0 && isText(nBefore))
        --nBefore;
    if (nBefore <= 0)
        nBefore = nAfter;
    if (nAfter > nCount - 2 || isText(nAfter))
        nAfter = nBefore;
    return nLine - nBefore > nAfter - nLine ? nAfter : nBefore;
}

// Gives the notes of one gap slots 0, 1, 2 ... in the order they are stored, and sends each new
// position to the note window when it exists. It returns how many notes there are, which
// AddStickyNote takes as the new note's slot: three notes give slots 0 to 2 and a return of 3.
WORD CArticlePageWin::RenumberStickyNotes(int nSection, int nParagraph)
{
    WORD k = 0;
    for (int n = 0; n < m_nNoteCount; ++n) {
        CStickyPosition& position = *m_apNotePositions[n];
        if (static_cast<SHORT>(position.GetAt(0)) != nSection || position.GetAt(1) != nParagraph)
            continue;
        position.SetAt(2, k++);
        if (m_pStickyWnd != NULL && m_pStickyWnd->GetSafeHwnd() != NULL) {
            WORD* pCopy = position.CopyData();
            m_pStickyWnd->SetNotePosition(n, pCopy);
            delete[] pCopy;
        }
    }
    return k;
}

void CArticlePageWin::AddStickyNote()
{
    if (m_bHighlighter)
        ToggleHighlighter();
    const int nCount = GetLineCount();
    if (nCount == 0 || m_pStickyWnd == NULL || m_pStickyWnd->GetSafeHwnd() == NULL)
        return;
    // The note goes on the last line of the first gap at or below the top line; the search stops
    // at the page's last line.
    int nGap = GetTopLine();
    while (nGap < nCount - 1 && !IsGapLine(GetLine(nGap)))
        ++nGap;
    while (nGap + 1 <= nCount - 2 && IsGapLine(GetLine(nGap + 1)))
        ++nGap;
    const PageLine& gap = GetLine(nGap);
    // Renumbering first closes any holes in the slots, so k is the next free one.
    const WORD k = RenumberStickyNotes(gap.nSection, gap.nParagraph);
    if (k >= kMaxNotesInGap)
        return;  // the gap is full
    WORD awPosition[4] = {static_cast<WORD>(gap.nSection), gap.nParagraph, k, static_cast<WORD>(gap.dwStart & 0xFFFF)};
    // SendMessage returns only after the note window has handled the message, so the position can
    // live on the stack.
    m_pStickyWnd->SendMessage(VLM_STICKY_DISPLAY, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(awPosition));
}
