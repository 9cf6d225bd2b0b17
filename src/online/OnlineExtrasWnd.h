// COnlineExtrasWnd: the article view's "RELATED INFO: ONLINE" side pane. For the article shown it
// lists what the online updates brought: the "Back in Time", "Special Reports" and "Web Sites"
// items of the flag tables related to the article (titles sorted without case), and the
// "Article Updates" of the update files in the download folder. Item values: 0 a heading, a RIN
// for a table item, -(k + 1) for the k-th update (also its place in the caller's reference
// list). A double-click opens the item: an update goes back to the article view (VLM_PANE_ITEM
// with 2 and k), an online article to the frame (VLM_OPEN_WINDOW with the article view's id), a
// web site to the browser after the web-link prompt. The pane prints its outline, rebuilds on
// the update messages and is the article view's COnlineExtrasPane.
#pragma once

#include "article/ArticleListTabWin.h"
#include "article/TabListPrinter.h"
#include "base/OnlineExtrasPane.h"
#include "online/WebLinkOpener.h"

#include <vector>

class CReferenceList;

class COnlineExtrasWnd : public CArticleListTabWin, public COnlineExtrasPane, public CWebLinkOpener {
    DECLARE_DYNAMIC(COnlineExtrasWnd)
public:
    COnlineExtrasWnd();
    ~COnlineExtrasWnd() override;

    // ---- COnlineExtrasPane ----
    CWnd* GetPaneWnd() override { return this; }
    BOOL CreatePane(LPCSTR lpszTitle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd) override;
    BOOL Refresh(LONG nRin, CReferenceList* pList) override;
    // The print dialog, then the outline's pages up to the "LPL"/"MP" page limit.
    int PrintArticle(const CString& strTitle) override;

    // The caption title while the focus is inside: PALETTERGB(255, 255, 255).
    COLORREF GetActiveTextColor() override;

    // Opens the item of that value as a double-click does.
    void OpenItem(LONG nValue);
    // The outline as printed: each heading (level 0) followed by its items (level 1).
    std::vector<PrintListLine> GetPrintRows();

    // Headings and items listed.
    int GetRowCount() const { return m_nRowCount; }

    // The group headings, in the order they are listed.
    static const char* const s_groupTitles[3];
    static const char s_updatesTitle[];

protected:
    void OnListDoubleClick(DWORD dwCode) override;
    afx_msg LRESULT OnRebuild(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The lists for the stored RIN; with a list, the updates' references go into it.
    BOOL Rebuild(CReferenceList* pList);
    void AddTableGroups(const CString& strRit);
    void AddUpdates(CReferenceList* pList);

    LONG m_nRin = 0;
    int m_nRowCount = 0;
};
