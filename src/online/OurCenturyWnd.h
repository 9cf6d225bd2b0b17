// OurCenturyWnd: the What's Online page "Back in Time" (child Back in Time of the online view): the
// page frame of CPlusPageWnd over the Back in Time list pane (a topic, then its articles by year).
#pragma once

#include "online/OnlineListPage.h"
#include "online/OurCenturyChildWnd.h"

#define OURCENTURYWND_TITLE "What's Online -- Back in Time"

class OurCenturyWnd : public COnlineListPage {
    DECLARE_DYNAMIC(OurCenturyWnd)
public:
    OurCenturyWnd();
    ~OurCenturyWnd() override;

    using CPlusPageWnd::Create;
    // Creates the page with its window title; non-zero on success.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    UINT GetBackgroundBitmapId() const override { return 230; }
    UINT GetTitleBitmapId() const override { return 616; }
    const CString& GetIntroText() const override;
    UINT GetLoadMessage() const override;
    OurCenturyChildWnd& GetPane() override { return m_pane; }

protected:
    CString GetFirstCaption() const override { return "SELECT A TOPIC"; }
    int GetMinimumPaneHeight() const override { return 180; }
    DECLARE_MESSAGE_MAP()

private:
    OurCenturyChildWnd m_pane;
};
