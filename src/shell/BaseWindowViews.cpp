// CBaseWindow, continued: the views and the side panes. The factory creates each view on first
// use, ShowMainWindow switches between them (the panes follow the article view), and the search
// and dictionary panes are shown over the current view.
#include "shell/BaseWindow.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/VLMessages.h"
#include "explore/TimeFrameMainWin.h"
#include "media/MediaResourceMainWin.h"

#include <type_traits>

// ---- the view factory ----

namespace {

// Each view's own creation: the article view with the frame and the view area, the clear window
// with the whole client area and its colour.
BOOL CreateViewWindow(CVLPlusMainWin* pView, const CRect& rect, CWnd* pParent)
{
    return pView->Create(rect, pParent);
}

BOOL CreateViewWindow(CJustLookingMainWin* pView, const CRect& rect, CWnd* pParent)
{
    return pView->Create(rect, pParent);
}

BOOL CreateViewWindow(CTableMainWin* pView, const CRect& rect, CWnd* pParent)
{
    // The table and time-frame views are created with (rect, parent); the article, media and atlas
    // views take (parent, rect).
    return pView->CreateMainWin(rect, pParent);
}

BOOL CreateViewWindow(CArticleMainWin* pView, const CRect& rect, CWnd* pParent)
{
    return pView->Create(pParent, rect);
}

BOOL CreateViewWindow(CMediaResourceMainWin* pView, const CRect& rect, CWnd* pParent)
{
    return pView->Create(pParent, rect);
}

BOOL CreateViewWindow(CAtlasMainWin* pView, const CRect& rect, CWnd* pParent)
{
    return pView->Create(pParent, rect);
}

BOOL CreateViewWindow(CTimeFrameMainWin* pView, const CRect& rect, CWnd* pParent)
{
    return pView->CreateMainWin(rect, pParent);
}

BOOL CreateViewWindow(CClearWin* pView, const CRect& rect, CWnd* pParent)
{
    if (!pView->Create(rect, pParent))
        return FALSE;
    // The colour is applied only after a successful Create. It is the same pale tint
    // OnMainMenuChoice asks for on a blank view.
    pView->SetColor(PALETTERGB(255, 255, 231));
    return TRUE;
}

}  // namespace

CVLMainWin* CBaseWindow::CreateMainWindow(UINT nID)
{
    // Every view except the media view needs the info data on disc 1 located first. Otherwise no
    // view is created.
    if (nID != IDW_MEDIA) {
        CString strDir;
        if (!GetDataDir(strDir, DDT_INFO_DAT, 1, TRUE))
            return NULL;
    }
    CRect view;
    GetViewRect(view);
    // The generic lambda deduces the view type from the member pointer, creates the view, and
    // picks the matching CreateViewWindow overload. On failure it deletes the view and nulls the
    // member, so a later FindOrCreateView tries again.
    auto make = [&](auto*& pMember) -> CVLMainWin* {
        using View = std::remove_reference_t<decltype(*pMember)>;
        pMember = new View;
        CRect rect = view;
        // The clear window covers the whole client area; the other views get the view rectangle.
        if (nID == IDW_CLEAR)
            GetClientRect(&rect);
        if (!CreateViewWindow(pMember, rect, this)) {
            delete pMember;
            pMember = NULL;
        }
        return pMember;
    };
    switch (nID) {
    case IDW_ARTICLE:
        return make(m_pArticleView);
    case IDW_JUSTLOOKING:
        return make(m_pJustLookingView);
    case IDW_ATLAS:
        return make(m_pAtlasView);
    case IDW_TABLE:
        return make(m_pTableView);
    case IDW_MEDIA:
        return make(m_pMediaView);
    case IDW_TIMEFRAME:
        return make(m_pTimeFrameView);
    case IDW_VLPLUS:
        return make(m_pVLPlusView);
    case IDW_CLEAR:
        return make(m_pClearView);
    default:
        AfxMessageBox("Cannot Create Unknown Main Window ID");
        return NULL;
    }
}

CWnd* CBaseWindow::CreateTabWindow(UINT nID)
{
    switch (nID) {
    case IDW_SEARCHPANE:
        // The panes go at fixed points in the frame. Callers use GetSafeHwnd to tell whether the
        // window exists.
        m_pSearchPane = new CSearchTabWin;
        m_pSearchPane->Create(CPoint(10, 16), this);
        return m_pSearchPane;
    case IDW_DICTIONARYPANE:
        m_pDictionaryPane = new CDictionaryTabWin;
        m_pDictionaryPane->Create(CPoint(10, 10), this);
        return m_pDictionaryPane;
    default:
        AfxMessageBox("Cannot Create Unknown Tab Window ID");
        return NULL;
    }
}

CWnd* CBaseWindow::FindOrCreateView(UINT nID)
{
    // An existing child with that control ID is reused; otherwise the view is created.
    if (CWnd* pView = GetDlgItem(static_cast<int>(nID)))
        return pView;
    return CreateMainWindow(nID);
}

// ---- switching views ----

BOOL CBaseWindow::ShowMainWindow(UINT nID, BOOL bKeepPanes)
{
    // DYNAMIC_DOWNCAST returns NULL for a window that is not a CVLMainWin, so such IDs cannot be
    // switched to.
    CVLMainWin* pView = DYNAMIC_DOWNCAST(CVLMainWin, FindOrCreateView(nID));
    if (pView == NULL)
        return FALSE;
    // Views are switched when the view differs from the current one, or on a first show.
    // ShowClearWindow sets m_bFirstShow again, so the next call switches even for the same view.
    BOOL bSwitched = m_bFirstShow || pView != m_pCurrentView;
    if (bSwitched) {
        CVLMainWin* pOld = m_pCurrentView;
        // Pane visibility is recorded only when leaving the article view, and is read from the
        // article view's own children.
        if (pOld != NULL && pOld->GetDlgCtrlID() == IDW_ARTICLE) {
            CWnd* pSearch = pOld->GetDlgItem(IDW_SEARCHPANE);
            CWnd* pDictionary = pOld->GetDlgItem(IDW_DICTIONARYPANE);
            m_bSearchPaneWasUp = pSearch != NULL && pSearch->IsWindowVisible();
            m_bDictionaryPaneWasUp = pDictionary != NULL && pDictionary->IsWindowVisible();
        }
        // On a first show, the old view is neither deactivated nor hidden.
        if (pOld != NULL && !m_bFirstShow) {
            pOld->OnActivateMainWin(FALSE);
            pOld->ShowWindow(SW_HIDE);
        }
        // Leaving any view other than the clear or article view hides the panes attached to it.
        // The article view's panes are hidden with it as its children.
        if (pOld != NULL && pOld->GetDlgCtrlID() != IDW_CLEAR && pOld->GetDlgCtrlID() != IDW_ARTICLE) {
            for (CWnd* pPane : {static_cast<CWnd*>(m_pSearchPane), static_cast<CWnd*>(m_pDictionaryPane)})
                if (pPane != NULL && pPane->GetSafeHwnd() != NULL && pPane->GetParent() == pOld)
                    pPane->ShowWindow(SW_HIDE);
        }

        // The status line spoke of what the pointer met in the view going away.
        if (m_wndStatus.GetSafeHwnd() != NULL)
            m_wndStatus.SendMessage(VLM_STATUS_TEXT, 0, 0);

        CRect view;
        GetViewRect(view);
        SetCurrentView(pView);
        BOOL bArticle = nID == IDW_ARTICLE;

        if (CMenu* pMenu = GetMenu()) {
            // Save As sits in the File menu, Select all and the font sizes in the Edit menu.
            UINT nEnable = bArticle ? MF_ENABLED : MF_GRAYED;
            pMenu->EnableMenuItem(ID_FILE_SAVE_AS_ARTICLE, MF_BYCOMMAND | nEnable);
            if (CMenu* pEdit = pMenu->GetSubMenu(1)) {
                pEdit->EnableMenuItem(ID_EDIT_SELECT_ALL_ARTICLE, MF_BYCOMMAND | nEnable);
                // Item 4 of the Edit menu is addressed by position, not by command ID.
                pEdit->EnableMenuItem(4, MF_BYPOSITION | nEnable);
            }
        }
        if (bArticle && m_bApplyFontSize)
            ApplyStoredFontSize(pView);

        // The view is placed on top at the view rectangle and shown, then given the focus and
        // activated.
        pView->SetWindowPos(&wndTop, view.left, view.top, view.Width(), view.Height(), SWP_SHOWWINDOW);
        pView->SetFocus();
        pView->OnActivateMainWin(TRUE);
        pView->Invalidate();

        // Back on the article view, unless bKeepPanes is set, the pane that was up is reopened.
        // Search wins when both were up.
        if (!bKeepPanes && bArticle) {
            if (m_bSearchPaneWasUp)
                OnShowSearchPane(0, 0);
            else if (m_bDictionaryPaneWasUp)
                OnShowDictionaryPane(0, 0);
        }

        if (nID != IDW_CLEAR) {
            // The toolbar learns, for pane 1 (search) and pane 2 (dictionary), whether that pane
            // is up in the new view.
            for (int nPane = 1; nPane <= 2; ++nPane) {
                CWnd* pChild = pView->GetDlgItem(nPane == 1 ? IDW_SEARCHPANE : IDW_DICTIONARYPANE);
                BOOL bUp = pChild != NULL && pChild->IsWindowVisible();
                m_wndToolbar.SendMessage(bUp ? VLM_PANE_UP : VLM_PANE_DOWN, 0, nPane);
            }
            m_wndToolbar.PostMessage(VLM_TOOLBAR_VIEW, nID, 0);
            m_wndToolbar.PostMessage(VLM_STOP_OFF, 0, 0);
        }
    } else {
        // Asked for again by a button of the frame (the toolbar's, which took the focus with its
        // click): the keys go back to the view.
        const HWND hFocus = ::GetFocus();
        // The focus moves only when it is inside the frame but outside the view. Focus in another
        // program, or already in the view, is left alone.
        if (hFocus != NULL && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus)) && hFocus != pView->GetSafeHwnd() &&
            !::IsChild(pView->GetSafeHwnd(), hFocus))
            pView->SetFocus();
    }
    m_bFirstShow = FALSE;
    // TRUE only when a switch happened.
    return bSwitched;
}

void CBaseWindow::ApplyStoredFontSize(CWnd* pArticleView)
{
    // -1 means no size is stored, so the screen class is used instead. Indexes 0 to 2 stand for
    // small, medium and large. Example: 1 checks ID_FONT_MEDIUM. Other items are not unchecked,
    // and other values check nothing but are still sent.
    int nSize = GetAppProfileInt("Screen", "Font Size", -1);
    if (nSize < 0)
        nSize = GetAppScreenClass();
    if (CMenu* pMenu = GetMenu()) {
        static const UINT ids[] = {ID_FONT_SMALL, ID_FONT_MEDIUM, ID_FONT_LARGE};
        for (int i = 0; i < 3; ++i)
            if (i == nSize)
                pMenu->CheckMenuItem(ids[i], MF_BYCOMMAND | MF_CHECKED);
    }
    pArticleView->SendMessage(VLM_FONT_SIZE, 0, nSize);
    // Cleared so that later article shows keep the size the user has since chosen.
    m_bApplyFontSize = FALSE;
}

BOOL CBaseWindow::ShowClearWindow(COLORREF crColor)
{
    if (m_pClearView == NULL || m_pClearView->GetSafeHwnd() == NULL)
        return FALSE;
    // The panes are hidden before the switch. Afterwards m_bFirstShow makes the next
    // ShowMainWindow switch without deactivating or hiding the clear window.
    HidePanes();
    m_pClearView->SetColor(crColor);
    ShowMainWindow(IDW_CLEAR, FALSE);
    m_bFirstShow = TRUE;
    return TRUE;
}

void CBaseWindow::HidePanes()
{
    if (m_pSearchPane != NULL && m_pSearchPane->GetSafeHwnd() != NULL)
        m_pSearchPane->ShowWindow(SW_HIDE);
    if (m_pDictionaryPane != NULL && m_pDictionaryPane->GetSafeHwnd() != NULL)
        m_pDictionaryPane->ShowWindow(SW_HIDE);
}

BOOL CBaseWindow::OnIdle(LONG)
{
    // Always returns FALSE.
    return FALSE;
}

// ---- the side panes ----

BOOL CBaseWindow::ShowPane(int nPane)
{
    // Pane 1 is the search pane; any other number means the dictionary pane.
    BOOL bSearch = nPane == 1;
    if (!ResolveDataLocation(DDT_INFO_DAT, 1)) {
        // Without data, the toolbar button is popped back down and no pane is shown.
        m_wndToolbar.PostMessage(VLM_PANE_DOWN, 0, nPane);
        return FALSE;
    }
    CWnd* pPane = bSearch ? static_cast<CWnd*>(m_pSearchPane) : static_cast<CWnd*>(m_pDictionaryPane);
    // Each pane is created on first use.
    if (pPane == NULL)
        pPane = CreateTabWindow(bSearch ? IDW_SEARCHPANE : IDW_DICTIONARYPANE);
    if (pPane == NULL || pPane->GetSafeHwnd() == NULL)
        return FALSE;
    // A pane belonging to another view is attached to the current one, so it appears over whatever
    // view is showing.
    if (m_pCurrentView != NULL && pPane->GetParent() != m_pCurrentView)
        m_pCurrentView->AttachTabWindow(pPane);
    // The reference lets one step clear the right pane's own placement flag, so each pane is
    // placed only once.
    BOOL& bFirstPlacing = bSearch ? m_bFirstSearchPlacing : m_bFirstDictionaryPlacing;
    if (bFirstPlacing) {
        PlaceTabWindow(m_pCurrentView, pPane);
        bFirstPlacing = FALSE;
    }
    CWnd* pOther = bSearch ? static_cast<CWnd*>(m_pDictionaryPane) : static_cast<CWnd*>(m_pSearchPane);
    // Only one pane is visible at a time.
    if (pOther != NULL && pOther->GetSafeHwnd() != NULL)
        pOther->ShowWindow(SW_HIDE);
    if (m_pCurrentView != NULL && m_pCurrentView->GetDlgCtrlID() == IDW_ARTICLE)
        m_pCurrentView->SendMessage(VLM_PANE_OVER_ARTICLE, 0, nPane);
    if (!pPane->IsWindowVisible())
        pPane->ShowWindow(SW_SHOW);
    return TRUE;
}

void CBaseWindow::ShowSearchPane()
{
    ShowPane(1);
}

void CBaseWindow::ShowDictionaryPane()
{
    ShowPane(2);
}

LRESULT CBaseWindow::OnShowSearchPane(WPARAM, LPARAM)
{
    ShowPane(1);
    // The toolbar button is sent up even when ShowPane returned FALSE.
    m_wndToolbar.SendMessage(VLM_PANE_UP, 0, 1);
    return 0;
}

LRESULT CBaseWindow::OnShowDictionaryPane(WPARAM, LPARAM)
{
    ShowPane(2);
    m_wndToolbar.SendMessage(VLM_PANE_UP, 0, 2);
    return 0;
}

void CBaseWindow::SearchForText(const CString& strText)
{
    if (strText.IsEmpty())
        return;
    // The pane is shown first, and the search goes ahead only if it ended up visible.
    OnShowSearchPane(0, 0);
    if (m_pSearchPane != NULL && m_pSearchPane->GetSafeHwnd() != NULL && m_pSearchPane->IsWindowVisible())
        m_pSearchPane->SearchFor(new CString(strText));
}

void CBaseWindow::LookUpWord(const CString& strWord)
{
    if (strWord.IsEmpty())
        return;
    OnShowDictionaryPane(0, 0);
    if (m_pDictionaryPane != NULL && m_pDictionaryPane->GetSafeHwnd() != NULL && m_pDictionaryPane->IsWindowVisible())
        m_pDictionaryPane->LookUpWord(strWord);
}

void CBaseWindow::OnShowSearchCommand()
{
    // Unlike OnShowSearchPane, this command path does not update the toolbar button.
    ShowSearchPane();
}

void CBaseWindow::OnShowDictionaryCommand()
{
    ShowDictionaryPane();
}
