// OnlineLibraryWnd: the What's Online page "Special Reports" (child Special Reports of the online view). It shows the
// page frame of CPlusPageWnd with its own pictures and introduction, and loads its category list
// once it was created (the load message it posts to itself).
#pragma once

#include "online/PlusPageWnd.h"

#define ONLINELIBRARYWND_TITLE "What's Online -- Special Reports"

class OnlineLibraryWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(OnlineLibraryWnd)
public:
    OnlineLibraryWnd();
    ~OnlineLibraryWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    CPoint GetIntroOrigin() const override;
    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 361; }
    UINT GetTitleBitmapId() const override { return 321; }
    const CString& GetIntroText() const override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
