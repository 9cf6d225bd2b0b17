// CPlusPageWnd: the base of the five What's Online pages that the online view shows over its
// whole client area (Article Updates, Month In Brief, Web Sites, Back in Time, Special Reports).
// It paints the frame every page shares: a background picture at the top left, a title picture
// with lettering, and a word-wrapped introduction below it, then the page's own content. Each
// page says which pictures and text are its own through the virtual operations below.
//
// A page deletes itself when its window is destroyed (the online view only keeps a pointer).
#pragma once

#include <afxwin.h>

// The face names of the What's Online windows' fonts.
extern const CString g_strPlusBoldFace;   // "Arial Bold"
extern const CString g_strPlusPlainFace;  // "Arial"

// Registers the class every What's Online window is made with (CS_DBLCLKS, the arrow cursor, no
// background brush, no icon) and creates pWnd as a child (WS_CHILD | WS_CLIPSIBLINGS |
// WS_CLIPCHILDREN, not yet visible) with that title; non-zero on success.
BOOL CreatePlusWindow(CWnd* pWnd, LPCTSTR lpszTitle, const RECT& rect, CWnd* pParentWnd, UINT nID);

class CPlusPageWnd : public CWnd {
    DECLARE_DYNAMIC(CPlusPageWnd)
public:
    CPlusPageWnd();
    ~CPlusPageWnd() override;

    // Creates the page's window (CreatePlusWindow); non-zero on success.
    virtual BOOL Create(LPCTSTR lpszTitle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The edit commands the online view forwards to the page on screen: by default nothing to
    // copy or select.
    virtual void OnEditCopy();
    virtual void OnUpdateEditCopy(CCmdUI* pCmdUI);
    virtual void OnEditSelectAll();
    virtual void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    // Where the title picture and the introduction begin: (160, 10) unless the page says else.
    virtual CPoint GetIntroOrigin() const;
    // The page's own content in the area below the introduction.
    virtual void PaintContent(CDC* pDC, const CRect& area) = 0;
    // The picture drawn at the page's top left (0: none), and the title picture.
    virtual UINT GetBackgroundBitmapId() const = 0;
    virtual UINT GetTitleBitmapId() const = 0;
    virtual const CString& GetIntroText() const = 0;

    // The introduction's right edge for a page cx pixels wide: 40 pixels in from the right, never
    // left of 580.
    virtual int GetIntroRight(int cx) const;

    // Where the introduction is drawn (empty until the first layout).
    const CRect& GetIntroRect() const { return m_rcIntro; }

protected:
    // Lays the introduction out for the page's width: under the title picture, at least 580
    // pixels wide, as high as its text. Pages call it first from their own size handler.
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    CRect m_rcIntro;
};
