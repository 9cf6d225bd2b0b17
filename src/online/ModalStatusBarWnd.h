// CModalStatusBarWnd: the stop window's status line, laid over the frame's status bar while a
// download or an update runs: a text, cut with "..." when too long, a percentage bar at its right
// once a percentage was set, and (with [Online] "ShowActivity" = "TRUE") a small activity glyph
// in its top right corner that moves on at each CModalStopWnd::CheckStop.
#pragma once

#include <afxwin.h>

class CModalStatusBarWnd : public CWnd {
public:
    CModalStatusBarWnd() = default;
    ~CModalStatusBarWnd() override;

    // A pop-up over rect (screen co-ordinates) owned by pOwner; reads "ShowActivity".
    BOOL Create(CWnd* pOwner, const CRect& rect);

    // Shows the text when it differs from the one shown (painted at once).
    void SetText(LPCTSTR lpszText);
    // Sets the bar's percentage; the first call places the bar and repaints the line.
    void SetPercent(int nPercent);
    // Takes the bar away (until the next SetPercent) and repaints.
    void HideBar();
    // Draws the next frame of the activity glyph (nothing while the glyph is off).
    void DrawNextActivityFrame();

    int GetPercent() const { return m_nPercent; }
    int GetLastDrawnPercent() const { return m_nLastDrawn; }
    // Client co-ordinates; empty while the bar is hidden.
    CRect GetBarRect() const { return m_rectBar; }
    // -1 while the glyph is off, else the number of frames drawn.
    int GetActivityCounter() const { return m_nActivity; }
    // The text as the last paint drew it ("" when nothing was drawn).
    CString GetDrawnText() const { return m_strDrawn; }

    // The text as it fits nWidth pixels in the DC's font: whole, or cut one character at a time
    // with "..." appended until it fits; empty when not even "..." fits.
    static CString FitText(CDC* pDC, const CString& strText, int nWidth);
    // The on/off cells (row by row) of one frame of the activity glyph.
    static const BYTE* ActivityFrame(int nFrame);
    enum { activityFrames = 57 };

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // The client rectangle cut at the bar's left when there is a bar.
    CRect TextRect() const;
    // Draws the bar; unless forced, only when the percentage changed since the last drawing.
    void DrawBar(CDC* pDC, BOOL bForce);
    void DrawActivity(CDC* pDC);

    int m_nPercent = 0;
    int m_nLastDrawn = -1;
    CRect m_rectBar;
    int m_nActivity = -1;
    CString m_strDrawn;
};
