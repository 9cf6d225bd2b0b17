// MonthInBriefWnd: the What's Online page "Month In Brief" (child Month In Brief of the online view). It shows the
// page frame of CPlusPageWnd with its own pictures and introduction, and loads the latest month
// once it was created (the load message it posts to itself).
#pragma once

#include "online/PlusPageWnd.h"

#define MONTHINBRIEFWND_TITLE "What's Online -- Month In Brief"

class MonthInBriefWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(MonthInBriefWnd)
public:
    MonthInBriefWnd();
    ~MonthInBriefWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    CPoint GetIntroOrigin() const override;
    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 249; }
    UINT GetTitleBitmapId() const override { return 576; }
    const CString& GetIntroText() const override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
