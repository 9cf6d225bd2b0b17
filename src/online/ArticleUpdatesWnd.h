// ArticleUpdatesWnd: the What's Online page "Article Updates" (child Article Updates of the online view). It shows the
// page frame of CPlusPageWnd with its own pictures and introduction, and loads the update files it lists
// once it was created (the load message it posts to itself).
#pragma once

#include "online/PlusPageWnd.h"

#define ARTICLEUPDATESWND_TITLE "What's Online -- Article Updates"

class ArticleUpdatesWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(ArticleUpdatesWnd)
public:
    ArticleUpdatesWnd();
    ~ArticleUpdatesWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    CPoint GetIntroOrigin() const override;
    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 222; }
    UINT GetTitleBitmapId() const override { return 575; }
    const CString& GetIntroText() const override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
