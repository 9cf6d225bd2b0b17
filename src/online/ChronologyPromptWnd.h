// CChronologyPromptWnd: what the Month In Brief page shows in place of its text when the reader
// picks a month that has not been downloaded yet: how long ago the last update was, and the link
// "Click here to update now.", which asks the main window for Update Now with the update notice
// (the main menu's own request). The text wraps at blanks; the link is underlined, blue, and red
// while pressed, with the hand cursor over it.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

class CChronologyPromptWnd : public CWnd {
    DECLARE_DYNAMIC(CChronologyPromptWnd)
public:
    CChronologyPromptWnd();
    ~CChronologyPromptWnd() override;

    // The window (text "Chronology Prompt", WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER, not yet
    // visible, on a white ground); non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Where the link was drawn at the last painting: one rectangle a word, with the underlined
    // blank before it on its line, so that the rectangles of a line leave no gap.
    const CArray<CRect>& GetLinkRects() const { return m_linkRects; }
    BOOL IsLinkPressed() const { return m_bLinkPressed; }
    // The link's text.
    static const char LinkText[];

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsOnLink(CPoint point) const;

    CArray<CRect> m_linkRects;
    BOOL m_bLinkPressed = FALSE;
};
