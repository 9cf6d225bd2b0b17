// CDictionaryPaneWin: what the dictionary pane's two tabs (the definitions and the word list)
// share: a bordered child with a vertical scroll bar under the dictionary tab window, its line
// metrics and top line, the scroll bar that tells where in the whole dictionary the reader is,
// and keys handed on to the tab window (typed characters to its entry box); the pane with the
// focus shows a dotted rectangle inside its edge.
#pragma once

#include "widgets/VLScrollWnd.h"

class CDictionaryDoc;
class CDictionaryTabWin;

class CDictionaryPaneWin : public CVLScrollWnd {
public:
    CDictionaryPaneWin();
    ~CDictionaryPaneWin() override;

    int GetLineHeight() const { return m_nLineHeight; }
    int GetLinesPerPage() const { return m_nLinesPerPage; }

protected:
    // Creates the pane 100 by 100 at the point, on a ground of a stock brush.
    BOOL CreatePane(CWnd* pParentWnd, POINT pt, LPCSTR lpszName, int nStockBrush, UINT nID);
    // Arial at 9 points for the screen, of a weight.
    static BOOL CreatePaneFont(CFont& font, int nWeight, BOOL bItalic);
    // The scroll bar at the document's place in the whole dictionary.
    void SetScrollBar();
    // The document to lay out from (NULL when there is none) and the width lines wrap to.
    CDictionaryDoc* LayoutDocument(int& nWidth);

    // Whether the pane shows anything to scroll yet.
    virtual BOOL CanScroll() const = 0;
    // A line or a page down (SB_LINEDOWN, SB_PAGEDOWN): each pane reads on in its own way.
    virtual void ScrollDown(UINT nSBCode) = 0;
    // Told before the scroll bar's other requests act, for the pane to note what comes.
    virtual void NoteScroll(UINT nSBCode) { (void)nSBCode; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // A line or page up moves the top line up (not past the dictionary's first entry), a jump
    // of the box reads the dictionary again from its place, the top and the bottom look up the
    // first and the last words; down is the pane's own (ScrollDown). The pane takes the focus.
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    // A letter typed here goes to the entry box as the start of a new word.
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    // While the pane has the focus, the dotted rectangle inside its client edge (the derived
    // panes call it last in their painting).
    void DrawFocusMark(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CDictionaryTabWin* m_pOwner = NULL;
    int m_nLineHeight = 15;
    int m_nLinesPerPage = 20;
    int m_nTop = 0;
    BOOL m_bPending = FALSE;  // what was read last is not laid out yet
};
