// COnlineExtrasPane: what the article view asks of its "RELATED INFO: ONLINE" side pane, the
// online services' list of the material the updates brought for the article shown (Back in Time,
// Special Reports, web sites and the article's updates). The view does not know the pane's class:
// the application host makes it (CAppHost::MakeOnlineExtrasPane) and the view drives it through
// this interface, owning it (deleting it through the interface) and the reference list it fills.
#pragma once

#include <afxwin.h>

class CReferenceList;

class COnlineExtrasPane {
public:
    virtual ~COnlineExtrasPane() = default;

    // The pane's window (made by CreatePane), for showing, moving and z-order.
    virtual CWnd* GetPaneWnd() = 0;
    // Creates the pane as a child side panel of the view; FALSE when it cannot be made.
    virtual BOOL CreatePane(LPCSTR lpszTitle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd) = 0;
    // Rebuilds the pane for the article of that RIN. The list (may be NULL) is emptied first and
    // receives one reference for each update of the article listed, in the order of the pane's
    // update rows; the pane's VLM_PANE_ITEM (2, k) to the view names the list's element k.
    // TRUE when the pane lists anything for the article.
    virtual BOOL Refresh(LONG nRin, CReferenceList* pList) = 0;
    // Prints the pane's outline headed with the article's title; the pages printed (0 when
    // cancelled or nothing was printed).
    virtual int PrintArticle(const CString& strTitle) = 0;
};
