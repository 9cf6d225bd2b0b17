// COnlineListPage: the What's Online pages that hold one list pane (Back in Time and Special
// Reports). The page makes its pane with the first caption, keeps it under the introduction as
// the page is sized, and hands its load message on to the pane.
#pragma once

#include "online/OnlineListPane.h"
#include "online/PlusPageWnd.h"

class COnlineListPage : public CPlusPageWnd {
    DECLARE_DYNAMIC(COnlineListPage)
public:
    enum { paneId = 1 };

    COnlineListPage();
    ~COnlineListPage() override;

    CPoint GetIntroOrigin() const override { return CPoint(157, 11); }
    // The pane draws itself.
    void PaintContent(CDC*, const CRect&) override {}

    virtual COnlineListPane& GetPane() = 0;
    // The page's registered load message, which it posts to itself once made.
    virtual UINT GetLoadMessage() const = 0;

protected:
    // The pane's caption before the first choice, and its least height under the introduction.
    virtual CString GetFirstCaption() const = 0;
    virtual int GetMinimumPaneHeight() const = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // The page's load message: the pane loads its choices.
    afx_msg LRESULT OnLoadData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
