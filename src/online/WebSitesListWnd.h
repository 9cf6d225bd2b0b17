// CWebSitesListWnd: the search pane of the Web Sites page. Three word boxes joined by two
// operator boxes ("and", "or", "not"), the GO button and the result list. GO (or Enter in a
// box) turns the words into a keyword expression, finds the web sites of the flag file that
// match it and lists them; choosing a site asks the web-link prompt and then opens the site's
// address in the reader's browser.
//
// Until its first search the pane is collapsed to the height of the word boxes: it remembers the
// size it is given and shows that size once a search has run.
#pragma once

#include "online/PlusChildWnd.h"
#include "online/WebLinkOpener.h"
#include "online/WebSitesEdit.h"
#include "online/WebSitesResultList.h"
#include "widgets/DibButton.h"

#define WEBSITESLISTWND_TITLE "SEARCH THE VELTRA SELECTED WEB SITES"

class CWebSitesListWnd : public CPlusChildWnd, public CWebLinkOpener {
    DECLARE_DYNAMIC(CWebSitesListWnd)
public:
    enum { idFirstOperator = 100, idSecondOperator = 101, idFirstWord = 102, idSecondWord = 103, idThirdWord = 104,
           idGo = 105, idResultList = 106 };
    // The GO button's pictures: normal, pressed, focused.
    enum { goPicture = 574, goPressedPicture = 572, goFocusedPicture = 573 };
    // The height of the collapsed pane.
    enum { collapsedHeight = 76 };

    CWebSitesListWnd();
    ~CWebSitesListWnd() override;

    // The search expression of three words (already cleaned) and the two operator boxes'
    // selections (0 and, 1 or, 2 not): the non-empty words in order, each after the first
    // joined by " & ", " | " or " ! " as the operator box before it says.
    static CString BuildExpression(const CString words[3], int nFirstOperator, int nSecondOperator);

    // Runs the search of the boxes' words (the GO button).
    void Search();
    // Collapses the pane and empties the list, unless it is collapsed already.
    void Collapse();
    // Opens the site of item number nRin: looked up again, asked about, passed to the browser.
    void OpenSite(int nRin);

    BOOL IsCollapsed() const { return m_bCollapsed; }
    CWebSitesEdit& GetWordBox(int nIndex) { return m_wndWords[nIndex]; }
    CComboBox& GetOperatorBox(int nIndex) { return m_wndOperators[nIndex]; }
    CDibButton& GetGoButton() { return m_btnGo; }
    CWebSitesResultList& GetResultList() { return m_wndResults; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnSiteSelected(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CWebSitesEdit m_wndWords[3];
    CComboBox m_wndOperators[2];
    CDibButton m_btnGo;
    CWebSitesResultList m_wndResults;
    BOOL m_bCollapsed = FALSE;
    CSize m_sizeFull;
};
