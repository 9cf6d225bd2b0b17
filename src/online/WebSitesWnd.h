// WebSitesWnd: the What's Online page "Web Sites" (child Web Sites of the online view). It shows the
// page frame of CPlusPageWnd with its own pictures and introduction, and loads its list of web sites
// once it was created (the load message it posts to itself).
#pragma once

#include "online/PlusPageWnd.h"

#define WEBSITESWND_TITLE "What's Online -- Web Sites"

class WebSitesWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(WebSitesWnd)
public:
    WebSitesWnd();
    ~WebSitesWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 248; }
    UINT GetTitleBitmapId() const override { return 577; }
    const CString& GetIntroText() const override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
