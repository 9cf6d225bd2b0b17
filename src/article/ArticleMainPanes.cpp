// CArticleMainWin, continued: the panes. One side pane is open at a time (outline, related
// articles, online extras), each with its button; the update pop-up shows an online extra below
// the online extras pane; the panes' notifications move the page or open what they name.
#include "article/ArticleMainWin.h"

#include "article/ArticleOutlineTabWin.h"
#include "article/ArticlePageWin.h"
#include "article/MiniArticleTabWin.h"
#include "article/RelatedArticlesTabWin.h"
#include "base/AppServices.h"
#include "base/OnlineExtrasPane.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"

BOOL CArticleMainWin::RefreshOnlineExtras()
{
    // Cleared first, so a missing pane or a failed refresh leaves no items reported.
    m_bOnlineItems = FALSE;
    if (m_pOnlineList != NULL)
        m_pOnlineList->DeleteAll();
    // The pop-up shows an element of the list just emptied.
    CloseUpdatePopup();
    if (m_pOnlineExtras == NULL || GetOnlineExtrasWnd() == NULL)
        return FALSE;
    // Refresh fills m_pOnlineList for the current article's RIN and says whether it found items.
    // ShowRequestedUpdate will not search without this flag.
    m_bOnlineItems = m_pOnlineExtras->Refresh(GetArticleRin(), m_pOnlineList);
    GetOnlineExtrasWnd()->Invalidate();
    return m_bOnlineItems;
}

CWnd* CArticleMainWin::GetOnlineExtrasWnd() const
{
    CWnd* pWnd = m_pOnlineExtras != NULL ? m_pOnlineExtras->GetPaneWnd() : NULL;
    // A pane object whose window has not been created counts as no pane.
    return pWnd != NULL && pWnd->GetSafeHwnd() != NULL ? pWnd : NULL;
}

void CArticleMainWin::CloseUpdatePopup()
{
    if (m_pUpdatePopup == NULL)
        return;
    if (m_pUpdatePopup->GetSafeHwnd() != NULL)
        m_pUpdatePopup->DestroyWindow();
    // The pop-up is owned here, so it is destroyed and deleted. The online extras pane then gets
    // back the full side-pane rectangle it gave up in ShowUpdateItem.
    delete m_pUpdatePopup;
    m_pUpdatePopup = NULL;
    if (CWnd* pOnline = GetOnlineExtrasWnd())
        pOnline->MoveWindow(&m_rcSidePane, TRUE);
}

BOOL CArticleMainWin::ShowUpdateItem(int nIndex)
{
    CloseUpdatePopup();
    // The pane shrinks to the upper rectangle so the pop-up can take the lower one. On any failure
    // below, the pane goes back to the full side rectangle.
    if (CWnd* pOnline = GetOnlineExtrasWnd())
        pOnline->MoveWindow(&m_rcUpperPane, TRUE);
    CReference* pUpdate = m_pOnlineList != NULL && nIndex >= 0 ? m_pOnlineList->GetAtIndex(nIndex) : NULL;
    if (pUpdate == NULL) {
        if (CWnd* pOnline = GetOnlineExtrasWnd())
            pOnline->MoveWindow(&m_rcSidePane, TRUE);
        return FALSE;
    }
    m_pUpdatePopup = new CMiniArticleTabWin;
    if (!m_pUpdatePopup->Create(NULL, "ARTICLE UPDATE", WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME,
                                m_rcLowerPane, this, 0)) {
        // CloseUpdatePopup deletes the window object that failed to create and restores the pane's
        // rectangle.
        CloseUpdatePopup();
        return FALSE;
    }
    m_pUpdatePopup->ShowMiniArticle(pUpdate);
    m_pUpdatePopup->ShowWindow(SW_SHOW);
    // Raised above the sibling panes without moving or resizing it.
    m_pUpdatePopup->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

BOOL CArticleMainWin::ShowRequestedUpdate(LONG nUpdate)
{
    // A request of 0 asks for nothing, and without refreshed items there is nothing to match.
    if (nUpdate == 0 || m_pOnlineList == NULL || !m_bOnlineItems)
        return FALSE;
    int nFound = -1;
    for (int i = 0; i < m_pOnlineList->GetCount() && nFound < 0; ++i) {
        const CReference* pItem = m_pOnlineList->GetAtIndex(i);
        // The first item whose update number or number equals the request is chosen.
        if (pItem->GetUpdateNumber() == nUpdate || pItem->GetNumber() == nUpdate)
            nFound = i;
    }
    if (nFound < 0)
        return FALSE;
    // Hiding every pane first sets the open pane to none, so ShowSidePane opens the online pane
    // rather than toggling it closed.
    for (UINT nId : {IDW_SEARCHPANE, IDW_DICTIONARYPANE})
        if (CWnd* pPane = GetDlgItem(static_cast<int>(nId)))
            pPane->ShowWindow(SW_HIDE);
    HidePanes();
    ShowSidePane(ARTICLE_PANE_ONLINE);
    return ShowUpdateItem(nFound);
}

void CArticleMainWin::ShowSidePane(int nPane)
{
    // Asking for the pane that is already open closes it, leaving no pane open.
    const BOOL bOff = m_nOpenPane == nPane;
    m_nOpenPane = bOff ? ARTICLE_PANE_NONE : nPane;
    for (UINT nId : {IDW_SEARCHPANE, IDW_DICTIONARYPANE})
        if (CWnd* pPane = GetDlgItem(static_cast<int>(nId)))
            pPane->ShowWindow(SW_HIDE);
    if (CWnd* pMain = GetAppMainWnd())
        pMain->SendMessage(VLM_PANE_DOWN, 0, 3);
    // The pop-up stays only while the online pane stays open.
    if (nPane != ARTICLE_PANE_ONLINE || bOff)
        CloseUpdatePopup();
    CWnd* pShown = NULL;
    if (m_pOutline != NULL && m_pOutline->GetSafeHwnd() != NULL) {
        m_pOutline->ShowWindow(m_nOpenPane == ARTICLE_PANE_OUTLINE ? SW_SHOW : SW_HIDE);
        if (m_nOpenPane == ARTICLE_PANE_OUTLINE)
            pShown = m_pOutline;
    }
    if (m_pRelated != NULL && m_pRelated->GetSafeHwnd() != NULL) {
        m_pRelated->ShowWindow(m_nOpenPane == ARTICLE_PANE_RELATED ? SW_SHOW : SW_HIDE);
        if (m_nOpenPane == ARTICLE_PANE_RELATED)
            pShown = m_pRelated;
    }
    if (CWnd* pOnline = GetOnlineExtrasWnd()) {
        pOnline->ShowWindow(m_nOpenPane == ARTICLE_PANE_ONLINE ? SW_SHOW : SW_HIDE);
        if (m_nOpenPane == ARTICLE_PANE_ONLINE)
            pShown = pOnline;
    }
    PressButtons();
    RefreshPanes(TRUE);
    // The shown pane is raised and given the focus; with every pane closed, the focus returns to
    // the page.
    if (pShown != NULL) {
        pShown->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        pShown->SetFocus();
    } else if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL) {
        m_pPage->SetFocus();
    }
}

void CArticleMainWin::ToggleOutline()
{
    ShowSidePane(ARTICLE_PANE_OUTLINE);
}

void CArticleMainWin::ToggleRelated()
{
    ShowSidePane(ARTICLE_PANE_RELATED);
}

void CArticleMainWin::ToggleOnlineExtras()
{
    // Without a pane only closing what is open applies.
    if (GetOnlineExtrasWnd() != NULL || m_nOpenPane == ARTICLE_PANE_ONLINE)
        ShowSidePane(ARTICLE_PANE_ONLINE);
}

void CArticleMainWin::OnToggleOutline()
{
    ToggleOutline();
}

void CArticleMainWin::OnToggleRelated()
{
    ToggleRelated();
}

void CArticleMainWin::OnToggleOnlineExtras()
{
    ToggleOnlineExtras();
}

void CArticleMainWin::OnSidePaneClosed()
{
    // Called after a pane closed itself, so only the state, the buttons and the focus need
    // updating here.
    m_nOpenPane = ARTICLE_PANE_NONE;
    PressButtons();
    Invalidate();
    SetFocus();
}

void CArticleMainWin::HidePanes()
{
    m_nOpenPane = ARTICLE_PANE_NONE;
    if (m_pOutline != NULL && m_pOutline->GetSafeHwnd() != NULL)
        m_pOutline->ShowWindow(SW_HIDE);
    if (m_pRelated != NULL && m_pRelated->GetSafeHwnd() != NULL)
        m_pRelated->ShowWindow(SW_HIDE);
    if (CWnd* pOnline = GetOnlineExtrasWnd())
        pOnline->ShowWindow(SW_HIDE);
    PressButtons();
    CloseUpdatePopup();
    Invalidate();
}

LRESULT CArticleMainWin::OnHidePanes(WPARAM, LPARAM)
{
    HidePanes();
    return 0;
}

void CArticleMainWin::RefreshPanes(BOOL bRedraw)
{
    // Nothing is done until both list panes, the page and this window exist.
    if (m_pOutline == NULL || m_pRelated == NULL || m_pPage == NULL || GetSafeHwnd() == NULL)
        return;
    if (bRedraw) {
        for (CGenericTabWin* pPane :
             {static_cast<CGenericTabWin*>(m_pOutline), static_cast<CGenericTabWin*>(m_pRelated),
              DYNAMIC_DOWNCAST(CGenericTabWin, GetOnlineExtrasWnd()), static_cast<CGenericTabWin*>(m_pUpdatePopup)})
            if (pPane != NULL && pPane->GetSafeHwnd() != NULL && pPane->IsWindowVisible()) {
                // Each visible pane is raised without taking activation and its caption redrawn;
                // the search and dictionary panes get the same below.
                pPane->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                pPane->RedrawCaption();
            }
        for (UINT nId : {IDW_SEARCHPANE, IDW_DICTIONARYPANE})
            if (CWnd* pPane = GetDlgItem(static_cast<int>(nId)))
                if (pPane->IsWindowVisible()) {
                    pPane->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    if (auto* pTab = DYNAMIC_DOWNCAST(CGenericTabWin, pPane))
                        pTab->RedrawCaption();
                }
    }
    // Only the title band from x 255 rightward is invalidated, without erasing. UpdateWindow then
    // paints it at once.
    CRect rcBand = GetTitleBand();
    rcBand.left = 255;
    InvalidateRect(&rcBand, FALSE);
    UpdateWindow();
}

LRESULT CArticleMainWin::OnPaneNotify(WPARAM wParam, LPARAM lParam)
{
    // Kind 2: the online extras pane's update k, shown in the update pop-up below the pane.
    if (wParam == 2) {
        if (ShowUpdateItem(static_cast<int>(lParam)))
            RefreshPanes(TRUE);
        return 0;
    }
    // Any other kind goes to the page as a kind and an index.
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->GoToItem(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

LRESULT CArticleMainWin::OnPaneSection(WPARAM, LPARAM lParam)
{
    if (m_pOutline != NULL && m_pOutline->GetSafeHwnd() != NULL)
        m_pOutline->SelectSection(static_cast<int>(lParam));
    return 0;
}

LRESULT CArticleMainWin::OnPaneTable(WPARAM wParam, LPARAM lParam)
{
    ShowTableOfArticle(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

LRESULT CArticleMainWin::OnPaneSound(WPARAM, LPARAM lParam)
{
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->PlaySoundLine(static_cast<DWORD>(lParam), -1);
    return 0;
}

LRESULT CArticleMainWin::OnPaneExtra(WPARAM, LPARAM lParam)
{
    // Indexes outside 0 to 19 are ignored.
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL && lParam >= 0 && lParam < 20)
        m_pPage->OpenTimeline(static_cast<int>(lParam));
    return 0;
}

LRESULT CArticleMainWin::OnPageFocus(WPARAM, LPARAM)
{
    // When the page takes the focus, only the title band is redrawn, not the pane captions.
    RefreshPanes(FALSE);
    return 0;
}
