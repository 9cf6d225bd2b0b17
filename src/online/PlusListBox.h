// CPlusListBox: the owner-drawn list of the What's Online pages. Its rows are strings drawn
// word-wrapped in "Arial" 12 point, each as high as its text; a row whose text begins with a tab
// is a sub-entry, drawn indented after a small bullet (the tab itself is never drawn). The
// selected row shows white on black. A list given an empty-list text shows it, word-wrapped in the
// rows' font, for as long as it holds no row. Enter on the selected row opens it as a double
// click does (the parent hears LBN_DBLCLK).
#pragma once

#include <afxwin.h>

class CPlusListBox : public CListBox {
    DECLARE_DYNAMIC(CPlusListBox)
public:
    // Indents of the text from the client's left edge (a sub-entry's by 12 more) and from its
    // right edge.
    enum { textLeft = 15, subEntryIndent = 12, textRightMargin = 20 };

    CPlusListBox();
    ~CPlusListBox() override;

    // Creates the list (hidden until sized), then shows it at the given width and at the largest
    // whole number of text lines that fits the given height. FALSE when the list cannot be made.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The height of one line of "Hello, World!" in the rows' font; 0 when it cannot be measured.
    int GetLineHeight();
    // The text the list shows while it holds no row (none by default).
    void SetEmptyText(const CString& strText);
    const CString& GetEmptyText() const { return m_strEmptyText; }

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Paints a row's ground: a selected row black behind its text and white in its margins,
    // another white all over. The colour behind the text.
    static COLORREF PaintRowGround(CDC* pDC, const CRect& row, const CRect& text, BOOL bSelected);

    // Where a row's text goes across a client area of that width, and whether the row is a
    // sub-entry (its leading tab left out of *pText).
    static CRect TextRect(const CRect& row, LPCSTR lpszRow, CString* pText = NULL, BOOL* pSubEntry = NULL);

protected:
    afx_msg void OnPaint();
    // Enter on a selected row tells the parent LBN_DBLCLK, as a double click on it does.
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The wrapped height of a row's text in a row of that rectangle, on pDC with the rows' font.
    static int WrappedHeight(CDC* pDC, const CRect& row, LPCSTR lpszRow);

    CString m_strEmptyText;
};
