// CWebSitesResultList: the list of web sites a search found, in the Web Sites page's search
// pane. Each entry is drawn as a link: its title and description, wrapped at blanks into lines
// of the list's width, blue and underlined (red while it is pressed and the pointer is on it).
// The list scrolls by whole entries, the scroll position always the first entry shown. A click
// released on the entry it pressed tells the parent "CWebSitesListWnd:SiteSelected" (the
// entry's index, the site's item number).
#pragma once

#include <afxwin.h>

#include <vector>

// The text shown when a search found nothing.
#define WEBSITES_NO_MATCH_TEXT "No websites found that match search criteria"

class CWebSitesResultList : public CWnd {
    DECLARE_DYNAMIC(CWebSitesResultList)
public:
    // The hand shown over the links (a cursor of the program).
    enum { linkCursor = 262 };
    // Where the lines start, and the room kept free at the right of them.
    enum { textLeft = 10, rightMargin = 15 };

    struct CSiteEntry {
        CString strTitle;
        CString strDescription;
        int nDrawnHeight = 0;  // set when the entry is painted or measured
        int nRin = 0;
    };

    CWebSitesResultList();
    ~CWebSitesResultList() override;

    // Creates the list (WS_CHILD | WS_BORDER | WS_VSCROLL plus dwExtraStyle, white ground, no
    // cursor of its class) with its window text; non-zero on success.
    BOOL Create(LPCTSTR lpszText, DWORD dwExtraStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Adds an entry at the end.
    void AddEntry(int nRin, const CString& strTitle, const CString& strDescription);
    // Frees every entry and shows the list from its top; the scroll range follows.
    void RemoveAll();
    // The scroll range becomes 0 to the number of entries, the list redrawn.
    void UpdateScrollRange();

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CSiteEntry& GetEntry(int nIndex) const { return m_entries[static_cast<size_t>(nIndex)]; }
    // The first entry shown.
    int GetTopIndex() const { return m_nTop; }
    // The entry pressed (-1: none), and whether the pointer is on it.
    int GetPressedIndex() const { return m_nPressed; }
    BOOL IsPressedOn() const { return m_bPressedOn; }
    // The line height of the list's font (-1 until the first paint).
    int GetLineHeight() const { return m_nLineHeight; }
    // The entry whose link holds the point (client coordinates), as last painted; -1: none.
    int HitTest(CPoint point) const;
    // The link rectangles of one entry as last painted (one per line).
    std::vector<CRect> GetLinkRects(int nIndex) const;

    // Breaks text into lines at blanks so that each fits nWidth in the device context's font; a
    // word that fits no line stands alone on one.
    static void BreakIntoLines(CDC* pDC, const CString& strText, int nWidth, CStringArray& lines);

protected:
    struct CLinkRect {
        CRect rect;
        int nIndex;
    };

    // The entry's text, title and description joined.
    static CString EntryText(const CSiteEntry& entry);
    // Selects the list's font and takes its measures on first use; FALSE without the font.
    BOOL PrepareFont(CDC* pDC);
    // The entry's height at the list's width (measured now, stored in the entry).
    int MeasureEntry(int nIndex);
    // Shows the list from nTop (clamped to the entries): a step of one entry scrolls the
    // content by that entry's height and redraws what it uncovers, a longer one redraws all.
    void ScrollToEntry(int nTop);
    // Repaints the lines of one entry.
    void InvalidateEntry(int nIndex);

    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CSiteEntry> m_entries;
    int m_nTop = 0;
    int m_nLineHeight = -1;
    int m_nUnderline = -1;
    int m_nPressed = -1;
    BOOL m_bPressedOn = FALSE;
    std::vector<CLinkRect> m_links;
    CFont m_font;
};
