// OnlineLibraryWnd: the What's Online page "Special Reports" (child Special Reports of the online
// view): the page frame of CPlusPageWnd over the Special Reports list pane (a category, then its
// reports).
#pragma once

#include "online/OnlineListPage.h"
#include "online/OnlineLibraryChildWnd.h"

#define ONLINELIBRARYWND_TITLE "What's Online -- Special Reports"

class OnlineLibraryWnd : public COnlineListPage {
    DECLARE_DYNAMIC(OnlineLibraryWnd)
public:
    OnlineLibraryWnd();
    ~OnlineLibraryWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    UINT GetBackgroundBitmapId() const override { return 361; }
    UINT GetTitleBitmapId() const override { return 321; }
    const CString& GetIntroText() const override;
    UINT GetLoadMessage() const override;
    OnlineLibraryChildWnd& GetPane() override { return m_pane; }

protected:
    CString GetFirstCaption() const override { return "SELECT A CATEGORY"; }
    int GetMinimumPaneHeight() const override { return 120; }
    DECLARE_MESSAGE_MAP()

private:
    OnlineLibraryChildWnd m_pane;
};
