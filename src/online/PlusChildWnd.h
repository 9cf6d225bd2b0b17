// CPlusChildWnd: the base of the list panes inside the Web Sites, Back in Time and Special
// Reports pages: a child window with a black one-pixel frame and a 23-pixel caption band across
// its top in which its title is drawn, white on blue, over a pale lavender client area.
#pragma once

#include <afxwin.h>

class CPlusChildWnd : public CWnd {
    DECLARE_DYNAMIC(CPlusChildWnd)
public:
    // The frame's widths: one pixel at the left, right and bottom, the band and its line at the
    // top.
    enum { frameWidth = 1, captionHeight = 24 };

    CPlusChildWnd();
    ~CPlusChildWnd() override;

    // Creates the pane's window as the pages are made (CreatePlusWindow); the title becomes the
    // caption. Non-zero on success.
    virtual BOOL Create(LPCTSTR lpszTitle, const RECT& rect, CWnd* pParentWnd, UINT nID);

protected:
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
