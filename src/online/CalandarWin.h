// CCalandarWin: the month calendar of the Month In Brief page. A dark blue band carries the month's
// name and year between the previous and the next month (yellow arrows; each side a hot rectangle
// that steps the month when clicked and released on it), then a grid of seven columns: the
// weekday letters and the days of the month, the chosen day filled yellow.
//
// The calendar tells its parent by posted messages: "CalandarWin:NewDaySelected" (day, 0) when a
// day other than the chosen one is clicked, "CalandarWin:NewMonthSelected" (month, year) when an
// arrow stepped the month. January 1997 is the earliest month; forward there is no limit. Its size
// is at least 295 x 114 pixels and always a whole number of cells.
//
// The calendar is a tab stop. While it has the focus a dotted rectangle marks the current day
// (the chosen day, else the first): Left and Right move it a day, Up and Down a week, into the
// month before or after as an arrow's click steps the month; Enter or Space chooses the current
// day as a click on it does.
#pragma once

#include <afxwin.h>

class CCalandarWin : public CWnd {
    DECLARE_DYNAMIC(CCalandarWin)
public:
    // The band's height, and the smallest size.
    enum { bandHeight = 23, minWidth = 295, minHeight = 114 };

    CCalandarWin();
    ~CCalandarWin() override;

    // The window (framework's default class, text "CalandarWin", WS_CHILD | WS_VISIBLE |
    // WS_CLIPSIBLINGS | WS_TABSTOP); non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Shows the month (1-12) of the year, with no day chosen, and repaints.
    void SetMonth(int nMonth, int nYear);

    int GetMonth() const { return m_nMonth; }
    int GetYear() const { return m_nYear; }
    // The chosen day, -1 for none.
    int GetSelectedDay() const { return m_nSelectedDay; }
    // The day the keys act on (the focus mark's day).
    int GetCurrentDay() const { return m_nCurrentDay; }
    CSize GetCellSize() const { return CSize(m_nCellWidth, m_nCellHeight); }
    // The hot rectangles of the previous and the next month (as last laid out).
    const CRect& GetPrevRect() const { return m_rcPrev; }
    const CRect& GetNextRect() const { return m_rcNext; }
    // The day whose cell holds the point (client coordinates), 0 for none.
    int DayFromPoint(CPoint point) const;
    // The inside of a day's cell (empty for a day the month lacks).
    CRect GetDayRect(int nDay) const;
    // The size the calendar takes for a requested size: at least the smallest, whole cells.
    static CSize SnapSize(CSize size);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    // The band's small font and the title's font; a font that cannot be made throws the
    // resource exception.
    static void CreateBandFont(CFont& font);
    static void CreateTitleFont(CFont& font);
    // "JUNE, 1999" for the month nStep months from the one shown.
    CString BandText(int nStep) const;
    // Measures the band texts and places the hot rectangles.
    void LayOutHotRects(CDC* pDC);
    void LayOutHotRects();
    // The column and row (2 = the first week) of a day.
    void DayCell(int nDay, int& nColumn, int& nRow) const;
    // The focus rectangle on the pressed hot rectangle, drawn or removed.
    void DrawPressed(const CRect& rect);
    // Chooses the day as a click does: repainted and told to the parent (nothing for 0 or the
    // day already chosen).
    void SelectDay(int nDay);
    // Shows the month nStep months on and tells the parent; FALSE (nothing changed) before the
    // earliest month.
    BOOL StepShownMonth(int nStep);
    // Moves the current day by nDays, into the month before or after when it leaves this one.
    void MoveCurrentDay(int nDays);
    void InvalidateDay(int nDay);

    int m_nMonth = 1;
    int m_nYear = 1997;
    int m_nSelectedDay = -1;
    int m_nCurrentDay = 1;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    CRect m_rcPrev;
    CRect m_rcNext;
    BOOL m_bPrevPressed = FALSE;
    BOOL m_bPrevDrawnPressed = FALSE;
    BOOL m_bNextPressed = FALSE;
    BOOL m_bNextDrawnPressed = FALSE;
};
