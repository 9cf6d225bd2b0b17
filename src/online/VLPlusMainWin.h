// CVLPlusMainWin: the online view (window 8009), the "What's Online" panel: a title, a picture
// band, the animated Update Now button with its description, and one picture button per What's
// Online entry with the entry's text beside it. Update Now starts the update run; the entries
// open the What's Online pages, which then cover the whole view, or (the last one) the product's
// web site in the reader's browser after the web-link prompt.
//
// The buttons are tab stops in reading order (Update Now, then the entries from the top): Tab and
// Shift+Tab go round them and Space or Enter presses the focused one. While a page is shown the
// same keys go round the page's own tab stops instead.
//
// Pages are made on first use and kept, only shown and hidden after that; each page shown, and
// the panel each time the view is opened, is one history entry (CVLPlusStateObj) that brings it
// back. When the view becomes current or stops being current it looks again for the newest Month
// In Brief file of the download folder, whose month the panel names ("You are now updated
// through ...").
#pragma once

#include "base/VLMainWin.h"
#include "online/UpdateNowButton.h"
#include "online/WebLinkOpener.h"
#include "widgets/RollOverButton.h"

class CPlusPageWnd;
class CVLPlusStateObj;

#define VLPLUS_VIEW_NAME "Veltra Plus Main Window"

class CVLPlusMainWin : public CVLMainWin, public CWebLinkOpener {
    DECLARE_DYNAMIC(CVLPlusMainWin)
public:
    // The buttons' control ids, which are also the view's commands.
    enum { cmdUpdateNow = 1, cmdArticleUpdates, cmdMonthInBrief, cmdWebSites, cmdBackInTime, cmdSpecialReports,
           cmdWebSite };
    // The pages' child ids, which the history entries name (0: the panel).
    enum { pagePanel = 0, pageArticleUpdates = 9, pageMonthInBrief, pageWebSites, pageBackInTime,
           pageSpecialReports };
    enum { entryCount = 6, pageCount = 5 };
    // The area the "updated through" line is drawn in.
    static const CRect s_rcLastUpdate;

    CVLPlusMainWin();
    ~CVLPlusMainWin() override;
    CVLPlusMainWin(const CVLPlusMainWin&) = delete;
    CVLPlusMainWin& operator=(const CVLPlusMainWin&) = delete;

    // Creates the view in the frame's view area (id 8009); FALSE when it or a button cannot be
    // made.
    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd);

    // Printing is not offered here: a message box says so.
    void OnFilePrint() override;
    // The edit commands go to the page on screen; with the panel showing there is nothing to
    // copy or select.
    void OnEditCopy() override;
    void OnUpdateEditCopy(CCmdUI* pCmdUI) override;
    void OnEditSelectAll() override;
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI) override;
    // Activated or not, the newest Month In Brief month is looked up again.
    void OnActivateMainWin(BOOL bActive) override;
    // A pane opens over the page on screen, or over the panel.
    void AttachTabWindow(CWnd* pPane) override;
    // Tab, Shift+Tab and Enter among the tab stops of the page on screen, or of the panel.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Shows the panel as a new history entry; lParam 1 then starts Update Now, 2 starts it with
    // the update notice. The window id is not used.
    void ShowMainWindow(UINT nID, LPARAM lParam) override;

    // The update run (command 1 and the Update Now button).
    virtual void UpdateNow();

    // Set when the view was shown to update with the update notice; the update run reads it and
    // clears it at its end.
    BOOL IsNoticePending() const { return m_bNoticePending; }
    // The newest Month In Brief in the download folder: month 1-12 and year, -1 each when none.
    int GetNewestMonth() const { return m_nNewestMonth; }
    int GetNewestYear() const { return m_nNewestYear; }
    // The page on screen (NULL: the panel), and the page of a child id (NULL until made).
    CPlusPageWnd* GetCurrentPage() const { return m_pCurrentPage; }
    CPlusPageWnd* GetPage(UINT nPageId) const;
    CUpdateNowButton& GetUpdateNowButton() { return m_btnUpdateNow; }
    // The entry buttons in the panel's order (Article Updates ... the web site).
    CRollOverButton& GetEntryButton(int nIndex) { return m_btnEntries[nIndex]; }
    // The first line of entry n's description as laid out (top and bottom only), which its
    // button stands level with.
    CRect GetEntryFirstLine(int nIndex) const;
    // The step from one entry's description to the next for a line height.
    static int EntryStep(int nLine);
    // The top of entry n's button of a height: centred on the first line of its description,
    // the first description beginning at nFirstTextTop.
    static int EntryButtonTop(int nFirstTextTop, int nIndex, int nLine, int nButtonHeight);

    // The newest Month In Brief file of a folder ("mb" names with four year and two month digits
    // in characters 3 to 8): TRUE and its year and month, FALSE (both -1) when there is none.
    static BOOL FindNewestMonth(const CString& strFolder, int& nYear, int& nMonth);
    // The address the web-site entry opens: [Online] "VeltraWebSite", with our default.
    static CString GetWebSiteAddress();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnRestoreState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateLastUpdate(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    // Commands 2 to 6: the page of that entry, made on first use, on top and current.
    void ShowPage(int nIndex);
    // Command 7: the prompt, then the browser.
    void OpenWebSite();
    // Hides the page on screen; the panel shows.
    void HidePage();
    // Brings a page over the whole view and makes it current (nothing when it already is).
    void BringPageUp(CPlusPageWnd* pPage);
    // Gives the frame a history entry.
    static void PushState(CVLPlusStateObj* pState, WPARAM wParam);

    CUpdateNowButton m_btnUpdateNow;
    CRollOverButton m_btnEntries[entryCount];
    int m_nScreenClass = 0;
    int m_nLeftMargin = 10;
    CPlusPageWnd* m_pCurrentPage = NULL;
    CPlusPageWnd* m_pPages[pageCount] = {};
    BOOL m_bNoticePending = FALSE;
    int m_nNewestMonth = -1;
    int m_nNewestYear = -1;
    // Where the layout put the entry descriptions: the first one's top and their line height.
    int m_nEntryTextTop = 0;
    int m_nEntryLine = 0;
};
