// OurCenturyWnd: the What's Online page "Back in Time" (child Back in Time of the online view). It shows the
// page frame of CPlusPageWnd with its own pictures and introduction, and loads its topic list
// once it was created (the load message it posts to itself).
#pragma once

#include "online/PlusPageWnd.h"

#define OURCENTURYWND_TITLE "What's Online -- Back in Time"

class OurCenturyWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(OurCenturyWnd)
public:
    OurCenturyWnd();
    ~OurCenturyWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    CPoint GetIntroOrigin() const override;
    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 230; }
    UINT GetTitleBitmapId() const override { return 616; }
    const CString& GetIntroText() const override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
