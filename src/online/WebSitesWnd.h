// WebSitesWnd: the What's Online page "Web Sites" (child Web Sites of the online view). Below
// the page frame of CPlusPageWnd with its own pictures and introduction stands the search pane
// (CWebSitesListWnd), which the page's load message collapses until the reader searches.
#pragma once

#include "online/PlusPageWnd.h"
#include "online/WebSitesListWnd.h"

#define WEBSITESWND_TITLE "What's Online -- Web Sites"

class WebSitesWnd : public CPlusPageWnd {
    DECLARE_DYNAMIC(WebSitesWnd)
public:
    // The pane's id, and its smallest width and height.
    enum { paneId = 1, paneMinWidth = 470, paneMinHeight = 145 };

    WebSitesWnd();
    ~WebSitesWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    void PaintContent(CDC* pDC, const CRect& area) override;
    UINT GetBackgroundBitmapId() const override { return 248; }
    UINT GetTitleBitmapId() const override { return 577; }
    const CString& GetIntroText() const override;

    CWebSitesListWnd& GetSearchPane() { return m_wndSearch; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnLoadData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CWebSitesListWnd m_wndSearch;
};
