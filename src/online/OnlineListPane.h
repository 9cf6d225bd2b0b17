// COnlineListPane: the framed list pane of the Back in Time and Special Reports pages. A
// drop-down list of choices sits on top; choosing an entry fills the online article list below
// it (COnlineArticleListbox) from the [Flag File] rows the choice selects, and double-clicking an
// article (or Enter on it) opens it in the article view as an online article, which the view
// downloads when it is not in hand yet.
//
// Until the first choice the pane is only as tall as its choice box; the first choice gives it
// its full size, its second caption and the article list. Choosing the entry chosen last loads
// nothing; loading the choices again (after an update) makes the pane as it was before its
// first choice. Each page's pane (OurCenturyChildWnd, OnlineLibraryChildWnd) says what its
// choices are, which rows a choice selects and how a row reads.
#pragma once

#include "online/OnlineArticleListbox.h"
#include "online/PlusChildWnd.h"

class CFlagSet;

class COnlineListPane : public CPlusChildWnd {
    DECLARE_DYNAMIC(COnlineListPane)
public:
    enum { choicesId = 1, articlesId = 2, collapsedHeight = 70 };

    COnlineListPane();
    ~COnlineListPane() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    CComboBox& GetChoices() { return m_choices; }
    COnlineArticleListbox& GetArticles() { return m_articles; }
    BOOL IsFirstTime() const { return m_bFirstTime; }

    // Fills the choice box anew (the pane's load message).
    void LoadChoices();
    // Fills the article list for the chosen entry (the choice box's CBN_SELENDOK).
    void FillArticles();
    // Opens the selected article.
    void OpenSelected();

    // The pane's registered load message.
    virtual UINT GetLoadMessage() const = 0;

protected:
    // What the subclass says.
    virtual CString GetSecondCaption() const = 0;
    // Adds the choices to the empty choice box.
    virtual void AddChoices() = 0;
    // The [Flag File] filter for the chosen entry.
    virtual CString GetFilter(int nIndex, const CString& strChoice) const = 0;
    // The two texts of a record's row; FALSE to leave the record out.
    virtual BOOL GetRowTexts(CFlagSet& record, CString& strTitle, CString& strDescription) const = 0;
    // The box text for a bad RIT code (a format with one %s).
    virtual LPCSTR GetBadCodeFormat() const = 0;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    // Back to the state before the first choice: the choice box alone, the first caption.
    void Collapse();
    afx_msg LRESULT OnLoadChoices(WPARAM wParam, LPARAM lParam);
    afx_msg void OnChoiceMade();
    afx_msg void OnArticleDoubleClick();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    CComboBox m_choices;
    COnlineArticleListbox m_articles;
    BOOL m_bFirstTime = TRUE;
    CSize m_fullSize{0, 0};
    int m_nLastChosen = -1;
    CString m_strFirstCaption;
};
