// CArticlePageWin, continued: the mouse and the keys. Hovering a link puts its title in the status
// line; a click follows a link or opens an icon line's item or the first picture; a drag selects
// words and drops them on the dictionary or the search pane; the highlighter and the sticky-note
// icons get the mouse first when they want it. Keys scroll and run the page's commands.
#include "article/ArticlePageWin.h"

#include "article/ArticleDocument.h"
#include "base/AppServices.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"
#include "base/VLMessages.h"
#include "widgets/TextDropTarget.h"

#include <afxres.h>

#include <algorithm>
#include <memory>

// Calls SetFocus only when the page does not already hold the focus. OnLButtonDown calls this both
// at its start and after a plain text press.
void CArticlePageWin::TakeFocus()
{
    if (CWnd::GetFocus() != this)
        SetFocus();
}

void CArticlePageWin::OnSetFocus(CWnd* pOldWnd)
{
    CVLScrollWnd::OnSetFocus(pOldWnd);
    // Posts VLM_PAGE_FOCUS with 1 so the parent knows the page gained the focus; OnKillFocus posts
    // the same message with 0.
    PostToParent(VLM_PAGE_FOCUS, 1, 0);
}

void CArticlePageWin::OnKillFocus(CWnd* pNewWnd)
{
    CVLScrollWnd::OnKillFocus(pNewWnd);
    PostToParent(VLM_PAGE_FOCUS, 0, 0);
}

// Every move sets m_bMoved, which OnLButtonUp reads to tell a click from a drag. With the button
// down, a move extends a selection or highlight, drags a sticky note, or starts dragging the
// selected text. With the button up, the move sets the cursor and the status line.
void CArticlePageWin::OnMouseMove(UINT nFlags, CPoint point)
{
    // While a pop-up is shown or no line is laid out, the move is only recorded, so a later
    // button-up still counts as moved.
    if (m_pLayout->m_bPopupShown || GetLineCount() == 0) {
        m_bMoved = TRUE;
        return;
    }
    const BOOL bDown = (nFlags & MK_LBUTTON) != 0;
    // A press flag left over from an earlier press is dropped once a move arrives with the button
    // up.
    if (!bDown)
        m_bTextPress = FALSE;
    // The first move after a press on text, with no selection, highlight, text drag or note drag
    // under way, selects the word under the pointer.
    if (bDown && m_bTextPress && !m_bSelecting && !m_bHighlighter && !m_bTextDrag && m_nDraggedNote < 0)
        SelectWordAt(point.x, point.y);
    m_bMoved = TRUE;
    // OnLButtonDown sets m_bClickLock after posting the request to open a link; while it is set,
    // no dragging or hovering happens.
    if (m_bClickLock)
        return;
    if (bDown) {
        if (m_bSelecting) {
            ExtendSelectionTo(point.x, point.y);
        } else if (m_bMarking) {
            ExtendHighlightTo(point.x, point.y);
        } else if (m_nDraggedNote >= 0) {
            DragStickyNote(point.x, point.y);
        } else if (!m_bTextDrag && IsPointInSelection(point.x, point.y)) {
            SetCapture();
            m_bTextDrag = TRUE;
            ::SetCursor(::LoadCursor(NULL, IDC_UPARROW));
        }
        return;
    }
    int nLink = -1;
    BOOL bHot = FALSE;
    if (point.y >= 1) {
        if (!m_bHighlighter)
            nLink = HitTestLink(point.x, point.y);
        // A point is hot over a link (not tested in highlighter mode), strictly inside the first
        // picture's rectangle, or over an icon line's label.
        bHot = nLink >= 0 || (m_rcFirstPicture.left < point.x && point.x < m_rcFirstPicture.right &&
                              m_rcFirstPicture.top < point.y && point.y < m_rcFirstPicture.bottom) ||
               HitTestIconLine(point.x, point.y);
    }
    if (!bHot) {
        // Leaving every hot spot releases the capture and clears the status line once;
        // s_bStatusText records that a link title was posted.
        if (::GetCapture() == GetSafeHwnd())
            ::ReleaseCapture();
        if (s_bStatusText) {
            PostStatusText(NULL);
            s_bStatusText = FALSE;
        }
        return;
    }
    // Capture keeps moves coming after the pointer leaves the window, so the branch above can then
    // clear the status line.
    SetCapture();
    // A negative index means the hot spot is the picture or an icon. An index past m_nLinkCount
    // gives up the capture and leaves the cursor alone. A link with wFlag 0 shows its title and
    // the link cursor; any other flag gets the timeframe cursor.
    if (nLink < 0) {
        ::SetCursor(LoadPageCursor(IDC_PAGE_LINK));
    } else if (nLink >= m_nLinkCount) {
        ::ReleaseCapture();
    } else if (m_aLinks[nLink].wFlag == 0) {
        PostStatusText(new CString(GetLinkTitle(m_aLinks[nLink].dwNumber)));
        s_bStatusText = TRUE;
        ::SetCursor(LoadPageCursor(IDC_PAGE_LINK));
    } else {
        ::SetCursor(LoadPageCursor(IDC_PAGE_TIMEFRAME_LINK));
    }
}

// Tries, in order: the click lock, an open pop-up, the selection, a link, the first picture, a
// sticky note and an icon label. A press anywhere else starts a text press or, in highlighter
// mode, a highlight.
void CArticlePageWin::OnLButtonDown(UINT, CPoint point)
{
    m_bMoved = FALSE;
    m_bTextPress = FALSE;
    TakeFocus();
    if (m_bClickLock)
        return;
    // A click while the pop-up is shown only closes it. Otherwise ClosePopup still runs and stops
    // any sound window left open.
    if (m_pLayout->m_bPopupShown) {
        ClosePopup();
        return;
    }
    ClosePopup();
    if (m_pDocument == NULL)
        return;
    // A press inside the selection sets up a possible drag: OnMouseMove sets m_bTextDrag once the
    // pointer moves.
    if (IsPointInSelection(point.x, point.y)) {
        SetCapture();
        ::SetCursor(::LoadCursor(NULL, IDC_UPARROW));
        m_bTextDrag = FALSE;
        m_nDraggedNote = -1;
        m_bTextPress = TRUE;
        return;
    }
    const int nLink = m_bHighlighter ? -1 : HitTestLink(point.x, point.y);
    if (nLink >= 0 && nLink < m_nLinkCount) {
        std::unique_ptr<CStringArray> pTargets(m_pDocument->GetLinkTargets());
        const WORD wTarget = m_aLinks[nLink].wTarget;
        // wTarget indexes the document's link target strings. A missing list or an index past its
        // end makes the click do nothing.
        if (!pTargets || wTarget >= pTargets->GetSize())
            return;
        const CString strTarget = pTargets->GetAt(wTarget);
        CWnd* pTop = GetTopLevelParent();
        // A target starting with "tf:", in any case, goes whole to the timeframe window. Any other
        // target is parsed into a reference, and a parse failure is reported and ends the click.
        if (_strnicmp(strTarget, "tf:", 3) != 0) {
            CReferenceFactory* pFactory = GetAppReferenceFactory();
            if (pFactory == NULL)
                return;
            CReference* pReference = NULL;
            try {
                pReference = pFactory->ParseReferenceLink(strTarget);
            } catch (CException* e) {
                e->ReportError();
                e->Delete();
                return;
            }
            // The lock is set before the open-window message is posted, so mouse input is ignored
            // while the lock stays set.
            m_bClickLock = TRUE;
            PostOwned(pTop, VLM_OPEN_WINDOW, IDW_ARTICLE, pReference);
        } else {
            PostOwned(pTop, VLM_SHOW_LINKED_SELECTION, IDW_TIMEFRAME, std::make_unique<CString>(strTarget));
        }
        return;
    }
    if (m_rcFirstPicture.left < point.x && point.x < m_rcFirstPicture.right && m_rcFirstPicture.top < point.y &&
        point.y < m_rcFirstPicture.bottom) {
        // The first picture opens the reference numbered by the link that LayoutPicture read for
        // it.
        OnShowReference(new CReference(static_cast<LONG>(m_pLayout->GetFirstPictureLink()), ""));
        return;
    }
    const int nNote = HitTestStickyNote(point.x, point.y);
    if (nNote >= 0) {
        // Remembering the note and capturing the mouse lets OnMouseMove drag it and OnLButtonUp
        // drop it.
        m_nDraggedNote = nNote;
        SetCapture();
        return;
    }
    const int nTop = GetTopLine();
    const int nEnd = std::min(nTop + GetPageLines() + 1, GetLineCount());
    for (int i = nTop; i < nEnd; ++i) {
        const PageLine& line = GetLine(i);
        if (!IsIconKind(line.nKind))
            continue;
        const int nTopY = (i - nTop) * GetLineHeight();
        if (!(0 < point.x && point.x < GetIconLabelWidth(i) + iconTextX && nTopY < point.y &&
              point.y < nTopY + iconLabelHeight))
            continue;
        // An icon line's dwStart holds the item number that LayoutParagraph stored. Any hit on a
        // label ends the click, even when nothing opens.
        const int nItem = static_cast<int>(line.dwStart);
        if (line.nKind == PAGE_LINE_MEDIA_ICON)
            OpenMediaLine(nItem, i - nTop);
        else if (line.nKind == PAGE_LINE_TABLE_ICON)
            PostToParent(VLM_PANE_TABLE, 0, nItem);
        else if (nItem < CArticlePageLayout::itemValueCount && m_pLayout->GetItemValue(nItem) != 0)
            OpenTimeline(nItem);
        return;
    }
    // A press on plain text sets up word selection for the next move.
    m_bTextPress = TRUE;
    if (m_bHighlighter)
        BeginHighlight(point.x, point.y);
    TakeFocus();
}

void CArticlePageWin::OnLButtonUp(UINT, CPoint point)
{
    m_bTextPress = FALSE;
    if (m_bClickLock)
        return;
    // A sticky-note drag ends with its drop and nothing else.
    if (m_nDraggedNote >= 0) {
        DropStickyNote(point.x, point.y);
        return;
    }
    // With no selection, text drag or highlighter under way, a release without movement clears the
    // selection. A moved press released inside the selection replaces it with the word under the
    // pointer.
    if (!m_bSelecting && !m_bTextDrag && !m_bHighlighter) {
        const BOOL bInside = IsPointInSelection(point.x, point.y);
        if (!bInside) {
            if (HasSelection() && !m_bMoved)
                ClearSelection();
        } else if (!m_bMoved) {
            ClearSelection();
        } else {
            m_selection.Reset();
            m_bSelection = FALSE;
            SelectWordAt(point.x, point.y);
        }
    }
    // A text drag drops up to PAGE_SELECTED_TEXT_MAX characters on the drop target under the
    // screen point; the selection is cleared only when such a target exists.
    if (m_bTextDrag && !m_bHighlighter) {
        m_bTextDrag = FALSE;
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        std::unique_ptr<CString> pText(GetSelectedText(PAGE_SELECTED_TEXT_MAX));
        if (pText && !pText->IsEmpty() && FindTextDropTarget(ptScreen) != NULL) {
            DropTextAt(ptScreen, *pText);
            ClearSelection();
        }
    }
    // Every release past the note drop ends selection mode, releases the capture and finishes any
    // highlight in progress.
    m_bSelecting = FALSE;
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    if (m_bHighlighter && m_bMarking)
        EndHighlight();
}

void CArticlePageWin::OnLButtonDblClk(UINT, CPoint point)
{
    // In highlighter mode or while the click lock is set, the double click is ignored; otherwise
    // the word under it is selected and looked up.
    if (m_bHighlighter || m_bClickLock)
        return;
    SelectWordAt(point.x, point.y);
    m_bSelecting = FALSE;
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    std::unique_ptr<CString> pText(GetSelectedText(PAGE_SELECTED_TEXT_MAX));
    if (pText && !pText->IsEmpty())
        LookUpDroppedWord(*pText);
}

void CArticlePageWin::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // GetKeyState is negative while Ctrl is held. Ctrl+C makes the parent run its copy command
    // synchronously. Other Ctrl keys fall through to the scroll keys below.
    if (::GetKeyState(VK_CONTROL) < 0) {
        switch (nChar) {
        case 'A':
            SelectAll();
            return;
        case 'C': {
            CWnd* pParent = GetParent();
            if (pParent != NULL)
                pParent->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
            return;
        }
        case 'N':
            FindNext();
            return;
        default:
            break;
        }
    }
    switch (nChar) {
    case VK_PRIOR:
        OnVScroll(SB_PAGEUP, 0, NULL);
        break;
    case VK_NEXT:
        OnVScroll(SB_PAGEDOWN, 0, NULL);
        break;
    case VK_UP:
        OnVScroll(SB_LINEUP, 0, NULL);
        break;
    case VK_DOWN:
        OnVScroll(SB_LINEDOWN, 0, NULL);
        break;
    // Home scrolls to thumb position 0; End scrolls to the whole page height in pixels, for
    // example 200 lines of 16 pixels give 3200.
    case VK_HOME:
        OnVScroll(SB_THUMBTRACK, 0, NULL);
        break;
    case VK_END:
        OnVScroll(SB_THUMBTRACK, static_cast<UINT>(GetLineCount() * GetLineHeight()), NULL);
        break;
    default:
        CVLScrollWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        break;
    }
}
