// CBaseWindow, continued: routing. The private messages with which panes and views ask for
// something to be shown, the history (Back, Forward, History), the commands that open views and
// the start-up main menu's choice.
#include "shell/BaseWindow.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/PostedObject.h"
#include "base/VLMessages.h"
#include "media/MediaResourceMainWin.h"
#include "media/StickyNoteWnd.h"
#include "shell/HistoryDlg.h"

// ---- routing ----

BOOL CBaseWindow::ResolveDataLocation(int nKind, int nDisc)
{
    // The directory string is not used afterwards; only whether the data location could be found
    // matters.
    CString strDir;
    try {
        // Any MFC exception from GetDataDir is reported here and turned into FALSE, so callers
        // only ever see a BOOL.
        return GetDataDir(strDir, nKind, nDisc, TRUE);
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return FALSE;
    }
}

BOOL CBaseWindow::PrepareViewData(UINT nID, LPARAM lParam)
{
    CWnd* pView = FindOrCreateView(nID);
    if (pView == NULL)
        return FALSE;
    // The view answers VLM_DATA_LOCATION with the data it needs for lParam's item.
    LRESULT location = pView->SendMessage(VLM_DATA_LOCATION, 0, lParam);
    // The reply packs the data kind in the high word and the disc in the low word. Example:
    // 0x00020001 gives kind 2 and disc 1.
    return ResolveDataLocation(HIWORD(location), LOWORD(location));
}

LRESULT CBaseWindow::OnOpenWindow(WPARAM wParam, LPARAM lParam)
{
    UINT nID = static_cast<UINT>(wParam);
    CWnd* pView = FindOrCreateView(nID);
    // When no view or no data is available, the object carried in lParam has no receiver and is
    // deleted here.
    if (pView == NULL || !PrepareViewData(nID, lParam)) {
        // The tables view's document is lent by the article view, which keeps it.
        if (nID != IDW_TABLE)
            DeleteCarriedObject(lParam);
        return 0;
    }
    // On success the carried object goes on to the view with the same wParam and lParam.
    return pView->SendMessage(VLM_OPEN_WINDOW, wParam, lParam);
}

LRESULT CBaseWindow::OnOpenFoundItem(WPARAM wParam, LPARAM lParam)
{
    // Several messages share this handler, and the message number is forwarded unchanged to the
    // view.
    UINT nMessage = AfxGetCurrentMessage()->message;
    UINT nID = static_cast<UINT>(wParam);
    CWnd* pView = FindOrCreateView(nID);
    // The view's HWND is also checked before anything is sent to it.
    if (pView == NULL || !::IsWindow(pView->GetSafeHwnd()) || !PrepareViewData(nID, lParam)) {
        DeleteCarriedObject(lParam);
        return 0;
    }
    return pView->SendMessage(nMessage, wParam, lParam);
}

LRESULT CBaseWindow::OnPostToWindow(WPARAM wParam, LPARAM lParam)
{
    // TakePosted takes the object out of lParam. PostOwned then hands it on with a posted message,
    // so the view handles it after this handler returns.
    PostOwned(FindOrCreateView(static_cast<UINT>(wParam)), VLM_POST_TO_WINDOW, wParam, TakePosted<CObject>(lParam));
    return 0;
}

LRESULT CBaseWindow::OnPassToView(WPARAM wParam, LPARAM lParam)
{
    // The message number is passed on unchanged; the result is always 0 whatever the view answers.
    UINT nMessage = AfxGetCurrentMessage()->message;
    if (CWnd* pView = FindOrCreateView(static_cast<UINT>(wParam)))
        pView->SendMessage(nMessage, wParam, lParam);
    return 0;
}

LRESULT CBaseWindow::OnPushState(WPARAM wParam, LPARAM lParam)
{
    // A null state has nothing to keep.
    if (lParam != 0)
        m_backList.Push(reinterpret_cast<CVLStateObj*>(lParam));
    // Any push except one made during a restore clears the forward history; a wParam of
    // VLM_RESTORE_STATE marks a restore's own push and keeps Forward working.
    if (wParam != VLM_RESTORE_STATE)
        m_forwardList.DeleteAll();
    return 0;
}

LRESULT CBaseWindow::OnRestoreState(WPARAM wParam, LPARAM lParam)
{
    // A null state is accepted: it falls back to DDT_INFO_DAT on disc 1.
    auto pState = TakePosted<CVLStateObj>(lParam);
    CWnd* pView = FindOrCreateView(static_cast<UINT>(wParam));
    if (pView == NULL)
        return 0;
    int nKind = pState != nullptr ? pState->GetDataDirType() : DDT_INFO_DAT;
    int nDisc = pState != nullptr ? pState->GetDisc() : 1;
    if (!ResolveDataLocation(nKind, nDisc))
        return 0;
    // The state is moved into the posted message, so the view becomes its owner.
    return PostOwned(pView, VLM_RESTORE_STATE, wParam, std::move(pState));
}

LRESULT CBaseWindow::OnRefreshTools(WPARAM wParam, LPARAM)
{
    if (m_pCurrentView == NULL)
        return 0;
    // Only with the media view current and wParam 1 is the top of the back list popped and sent to
    // it to restore. Every view then gets its tools refreshed.
    if (m_pCurrentView->GetDlgCtrlID() == IDW_MEDIA && wParam == 1)
        m_pCurrentView->SendMessage(VLM_RESTORE_STATE, 0, reinterpret_cast<LPARAM>(m_backList.Pop()));
    m_pCurrentView->SendMessage(VLM_REFRESH_TOOLS, 0, 0);
    return 0;
}

LRESULT CBaseWindow::OnStatusText(WPARAM, LPARAM lParam)
{
    // With no status window, TakePosted still takes the string out of lParam and drops it, because
    // no window will receive it.
    if (m_wndStatus.GetSafeHwnd() == NULL) {
        TakePosted<CString>(lParam);
        return 0;
    }
    return m_wndStatus.SendMessage(VLM_STATUS_TEXT, 0, lParam);
}

LRESULT CBaseWindow::OnToolbarPaneDown(WPARAM, LPARAM lParam)
{
    // The pane-down notice is sent and its result returned. The stop-off notice below is posted
    // instead, so it returns only whether posting worked.
    return m_wndToolbar.SendMessage(VLM_PANE_DOWN, 0, lParam);
}

LRESULT CBaseWindow::OnToolbarStopOff(WPARAM, LPARAM lParam)
{
    return m_wndToolbar.PostMessage(VLM_STOP_OFF, 0, lParam);
}

LRESULT CBaseWindow::OnNothing(WPARAM, LPARAM)
{
    // Swallows the message: it does nothing and returns 0.
    return 0;
}

// ---- history ----

void CBaseWindow::CloseMediaPopup()
{
    // A popup is closed only when the media view is current. It is hidden, deleted, and the
    // pointer is cleared so later checks see no popup.
    if (m_pCurrentView != NULL && m_pCurrentView == m_pMediaView && m_pMediaView->m_pPopupWnd != NULL) {
        CWnd* pPopup = m_pMediaView->m_pPopupWnd;
        pPopup->ShowWindow(SW_HIDE);
        delete pPopup;
        m_pMediaView->m_pPopupWnd = NULL;
    }
}

// The state is sent, not posted, so the view has finished restoring before this returns TRUE.
BOOL CBaseWindow::SendStateToView(CVLStateObj* pState)
{
    CWnd* pView = FindOrCreateView(pState->m_nWindowID);
    if (pView == NULL || !ResolveDataLocation(pState->GetDataDirType(), pState->GetDisc()))
        return FALSE;
    pView->SendMessage(VLM_RESTORE_STATE, 0, reinterpret_cast<LPARAM>(pState));
    return TRUE;
}

void CBaseWindow::OnBack()
{
    // The top of the back list is the state shown now, and the one under it is the target. With a
    // single entry, it is pushed back and nothing happens. Example: back [A,B,C] becomes [A], with
    // C on the forward list and B restored.
    CVLStateObj* pNow = m_backList.Pop();
    if (pNow == NULL)
        return;
    CVLStateObj* pPrevious = m_backList.Pop();
    if (pPrevious == NULL) {
        m_backList.Push(pNow);
        return;
    }
    CloseMediaPopup();
    // If the restore fails, both states are pushed back in their old order, leaving the list as it
    // was.
    if (!SendStateToView(pPrevious)) {
        m_backList.Push(pPrevious);
        m_backList.Push(pNow);
        return;
    }
    m_forwardList.Push(pNow);
}

void CBaseWindow::OnForward()
{
    // Example: back [A] and forward [C]. C is popped, A is popped and pushed back, and C is sent.
    // The back list is [A] and the forward list is empty.
    CVLStateObj* pNext = m_forwardList.Pop();
    if (pNext == NULL)
        return;
    CVLStateObj* pNow = m_backList.Pop();
    if (pNow == NULL) {
        m_forwardList.Push(pNext);
        return;
    }
    CloseMediaPopup();
    CWnd* pView = FindOrCreateView(pNext->m_nWindowID);
    // On failure, both lists get their states back unchanged.
    if (pView == NULL || !ResolveDataLocation(pNext->GetDataDirType(), pNext->GetDisc())) {
        m_backList.Push(pNow);
        m_forwardList.Push(pNext);
        return;
    }
    m_backList.Push(pNow);
    pView->SendMessage(VLM_RESTORE_STATE, 0, reinterpret_cast<LPARAM>(pNext));
}

// The History dialog: a state chosen in it comes back to the frame as 0x40D.
void CBaseWindow::OnHistory()
{
    // The dialog works on the back list itself and knows the current view.
    CHistoryDlg dialog(m_backList, m_pCurrentView);
    dialog.RunTabDialog();
}

void CBaseWindow::OnStickyList()
{
    // A note window of its own over the frame runs the list of every note until it is done.
    CStickyNoteWnd notes;
    // When the note window cannot be created, the command does nothing.
    if (notes.Create(NULL))
        notes.SendMessage(VLM_STICKY_SHOW, static_cast<WPARAM>(-1), 0);
}

// ---- commands that open views ----

BOOL CBaseWindow::OpenView(UINT nID, LPARAM nValue)
{
    // The data location is asked for with lParam 0. The view then gets its ID as wParam and nValue
    // as lParam.
    CWnd* pView = FindOrCreateView(nID);
    if (pView == NULL || !PrepareViewData(nID, 0))
        return FALSE;
    pView->SendMessage(VLM_START_PAGE, nID, nValue);
    return TRUE;
}

void CBaseWindow::OnViewArticle()
{
    // m_nMainMenuFlag is 1 only while a main-menu choice is being carried out, so a menu command
    // usually passes 0.
    OpenView(IDW_ARTICLE, m_nMainMenuFlag);
}

void CBaseWindow::OnViewJustLooking()
{
    // The frame ignores input until the Just Looking view has finished opening, because
    // SendMessage returns only then.
    EnableWindow(FALSE);
    OpenView(IDW_JUSTLOOKING, 0);
    EnableWindow(TRUE);
}

void CBaseWindow::OnViewMedia()
{
    // This command never creates the media view. It does nothing if that view does not exist yet
    // or is already current.
    if (m_pMediaView == NULL || m_pMediaView->GetSafeHwnd() == NULL ||
        static_cast<CWnd*>(m_pCurrentView) == static_cast<CWnd*>(m_pMediaView))
        return;
    ShowMainWindow(IDW_MEDIA, FALSE);
}

void CBaseWindow::OnViewAtlas()
{
    OpenView(IDW_ATLAS, m_nMainMenuFlag);
}

void CBaseWindow::OnViewTimeFrame()
{
    OpenView(IDW_TIMEFRAME, m_nMainMenuFlag);
}

void CBaseWindow::OnViewVLPlus()
{
    OpenView(IDW_VLPLUS, m_nMainMenuFlag);
    // Unlike the other views, VLPlus clears the flag itself.
    m_nMainMenuFlag = 0;
}

LRESULT CBaseWindow::OnRecentArticles(WPARAM wParam, LPARAM lParam)
{
    // The titles are taken out of lParam whatever happens to the menu.
    auto pTitles = TakePosted<CStringArray>(lParam);
    CMenu* pMenu = GetMenu();
    CMenu* pFile = pMenu != NULL ? pMenu->GetSubMenu(0) : NULL;
    if (pFile != NULL && pTitles != NULL) {
        // The File menu's first six items are kept, and everything after them is removed before it
        // is rebuilt.
        while (pFile->GetMenuItemCount() > 6)
            pFile->DeleteMenu(6, MF_BYPOSITION);
        pFile->AppendMenu(MF_SEPARATOR);
        // The list is capped at 5 and at the number of titles. Example: wParam 8 with 3 titles
        // gives "&1 …" to "&3 …" with IDs ID_RECENT_FIRST to ID_RECENT_FIRST+2.
        int nCount = static_cast<int>(wParam) < 5 ? static_cast<int>(wParam) : 5;
        for (int i = 0; i < nCount && i < pTitles->GetSize(); ++i) {
            CString strItem;
            strItem.Format("&%d %s", i + 1, static_cast<LPCSTR>(pTitles->GetAt(i)));
            pFile->AppendMenu(MF_STRING, ID_RECENT_FIRST + i, strItem);
        }
        DrawMenuBar();
    }
    return 0;
}

// ---- the start-up main menu's choice ----

void CBaseWindow::SendMainMenuCommand(UINT nCommand, WORD nParam)
{
    // WM_COMMAND is sent, not posted, so the view command still sees m_nMainMenuFlag and the flag
    // is cleared only after it runs.
    SendMessage(WM_COMMAND, MAKEWPARAM(nCommand, nParam), 0);
    m_nMainMenuFlag = 0;
}

LRESULT CBaseWindow::OnMainMenuChoice(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case kChoiceBlankView:
        // The window is repainted only when the clear window exists and could be shown.
        if (ShowClearWindow(PALETTERGB(255, 255, 231)))
            UpdateWindow();
        break;
    case kChoiceBrowse:
        SendMainMenuCommand(ID_VIEW_JUSTLOOKING);
        break;
    case kChoiceAtlas:
        m_nMainMenuFlag = 1;
        SendMainMenuCommand(ID_VIEW_ATLAS);
        break;
    case kChoiceMedia:
        // A null object posted to IDW_MEDIA reaches the media view through OnPostToWindow.
        SendMessage(VLM_POST_TO_WINDOW, IDW_MEDIA, 0);
        break;
    case kChoiceDidoDovov:
        m_nMainMenuFlag = 1;
        SendMainMenuCommand(ID_VIEW_TIMEFRAME);
        break;
    case kChoiceMonthlySpotlight:
        m_nMainMenuFlag = 1;
        // Monthly Spotlight is Topic Search with the main-menu flag set.
        [[fallthrough]];
    case kChoiceTopicSearch:
        SendMainMenuCommand(ID_VIEW_ARTICLE);
        // The pane command is posted, so it runs after the article view is up. The toolbar then
        // shows the dictionary button down and the search button up.
        PostMessage(WM_COMMAND, ID_SHOW_SEARCH);
        m_wndToolbar.PostMessage(VLM_PANE_DOWN, 0, 2);
        m_wndToolbar.PostMessage(VLM_PANE_UP, 0, 1);
        break;
    case kChoiceDictionary:
        SendMainMenuCommand(ID_VIEW_ARTICLE);
        PostMessage(WM_COMMAND, ID_SHOW_DICTIONARY);
        m_wndToolbar.PostMessage(VLM_PANE_DOWN, 0, 1);
        m_wndToolbar.PostMessage(VLM_PANE_UP, 0, 2);
        break;
    case kChoiceOnline:
        // lParam is used both as the flag and as the high word of the command.
        m_nMainMenuFlag = static_cast<int>(lParam);
        SendMainMenuCommand(ID_VIEW_VLPLUS, static_cast<WORD>(lParam));
        break;
    case kChoiceWizards:
        SendMainMenuCommand(ID_VIEW_ARTICLE);
        // The posted messages below start their programs after the article view is showing.
        PostMessage(VLM_WIZARD_SELECTION);
        break;
    case kChoiceJubilee:
        SendMainMenuCommand(ID_VIEW_ARTICLE);
        PostMessage(VLM_JUBILEE);
        break;
    case kChoiceSuiteMenu:
        SendMainMenuCommand(ID_VIEW_ARTICLE);
        PostMessage(VLM_SUITE_MENU_STARTED);
        break;
    case kChoiceExit:
        // The window is hidden and disabled at once, and the IDT_FRAME_CLOSE timer fires 2000 ms
        // later.
        SetTimer(IDT_FRAME_CLOSE, 2000, NULL);
        ShowWindow(SW_HIDE);
        EnableWindow(FALSE);
        break;
    default:
        break;
    }
    // The handler returns 1 for every choice, including unknown ones.
    return 1;
}
