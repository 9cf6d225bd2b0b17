/*
 * The application's main frame. On creation it installs a mouse hook for its thread, builds the
 * toolbar, status bar, clear and article views, the search and dictionary panes and the table
 * view. On each resize it lays them out, and on destroy it saves its normal placement to the
 * "Screen" profile section and tears them down. The hook and menu-bar click tracking are statics
 * shared by every frame; the current view is kept both in the frame and in AppServices. A large
 * message map sends the application's own messages and commands to handlers, several of them
 * shared.
 */
#include "shell/BaseWindow.h"

#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/VLMessages.h"
#include "explore/TimeFrameMainWin.h"
#include "media/MediaResourceMainWin.h"
#include "shell/CompanionLauncher.h"

namespace {

// What every frame of the run shares.
HHOOK s_hMouseHook = NULL;
// The menu-bar item last clicked (-1: none) and whether it was just clicked.
int s_nLastMenuItem = -1;
// Set when a button-up lands on a menu-bar item; it holds back synthetic clicks until the pointer
// leaves that item.
BOOL s_bMenuJustClicked = FALSE;

// The profile section named by the product title.

const UINT s_nInitCloudMessage = RegisterWindowMessageA("CBaseWindow:InitCloud");

// Toolbar heights by the application's screen class.
int ToolbarHeight(int nScreenClass, int nOwnHeight)
{
    // Classes 0, 1 and 2 have fixed heights; any other class keeps the toolbar's own height, so
    // class 1 gives 58.
    switch (nScreenClass) {
    case 0:
        return 50;
    case 1:
        return 58;
    case 2:
        return 76;
    default:
        return nOwnHeight;
    }
}

// Pane widths by the application's screen class.
int PaneWidth(int nScreenClass)
{
    // Class 1 gives 235 and class 2 gives 292; class 0 and any other class give 237.
    switch (nScreenClass) {
    case 1:
        return 235;
    case 2:
        return 292;
    default:
        return 237;
    }
}


// Invalidates a window and all its descendants.
void InvalidateTree(CWnd* pWnd)
{
    pWnd->Invalidate();
    // Recurses, so grandchildren and deeper windows are invalidated too.
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT))
        InvalidateTree(pChild);
}

// The menu-bar item under a screen point of a window; -1 when it has no menu or none is there.
int MenuBarItemAt(HWND hWnd, POINT pt)
{
    HMENU hMenu = ::GetMenu(hWnd);
    // MenuItemFromPoint itself returns -1 when the point is on no item.
    return hMenu == NULL ? -1 : MenuItemFromPoint(hWnd, hMenu, pt);
}

template <class T>
void DestroyAndDelete(T*& pWnd)
{
    // The window is destroyed only while it still has a handle, then deleted and the pointer
    // nulled, so a second call does nothing.
    if (pWnd != NULL) {
        if (pWnd->GetSafeHwnd() != NULL)
            pWnd->DestroyWindow();
        delete pWnd;
        pWnd = NULL;
    }
}

}  // namespace

// In the map below, VLM_OPEN_NOTED_ITEM shares OnOpenFoundItem, VLM_SHOW_LINKED_SELECTION shares
// OnPassToView, and all companion messages share OnStartCompanion.
IMPLEMENT_DYNAMIC(CBaseWindow, CFrameWnd)

BEGIN_MESSAGE_MAP(CBaseWindow, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_WM_SETFOCUS()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_SYSCOMMAND()
    ON_WM_CLOSE()
    ON_WM_ENDSESSION()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_MESSAGE(VLM_OPEN_WINDOW, OnOpenWindow)
    ON_MESSAGE(VLM_OPEN_FOUND_ITEM, OnOpenFoundItem)
    ON_MESSAGE(VLM_OPEN_NOTED_ITEM, OnOpenFoundItem)
    ON_MESSAGE(VLM_POST_TO_WINDOW, OnPostToWindow)
    ON_MESSAGE(VLM_PASS_TO_VIEW, OnPassToView)
    ON_MESSAGE(VLM_SHOW_LINKED_SELECTION, OnPassToView)
    ON_MESSAGE(VLM_PUSH_STATE, OnPushState)
    ON_MESSAGE(VLM_RESTORE_SAVED, OnRestoreState)
    ON_MESSAGE(VLM_REFRESH_TOOLS, OnRefreshTools)
    ON_MESSAGE(VLM_STATUS_TEXT, OnStatusText)
    ON_MESSAGE(VLM_PANE_DOWN, OnToolbarPaneDown)
    ON_MESSAGE(VLM_STOP_OFF, OnToolbarStopOff)
    ON_MESSAGE(VLM_SHOW_SEARCH_PANE, OnShowSearchPane)
    ON_MESSAGE(VLM_MAIN_MENU_CHOICE, OnMainMenuChoice)
    ON_MESSAGE(VLM_RECENT_ARTICLES, OnRecentArticles)
    ON_MESSAGE(VLM_IGNORED, OnNothing)
    ON_MESSAGE(VLM_SUITE_MENU_STARTED, OnNothing)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
    ON_REGISTERED_MESSAGE(s_nInitCloudMessage, OnInitCloud)
    ON_MESSAGE(VLM_WIZARD_SELECTION, OnWizardSelection)
    ON_MESSAGE(VLM_COMPANION_FIRST, OnStartCompanion)
    ON_MESSAGE(VLM_COMPANION_SECOND, OnStartCompanion)
    ON_MESSAGE(VLM_COMPANION_THIRD, OnStartCompanion)
    ON_MESSAGE(VLM_COMPANION_FOURTH, OnStartCompanion)
    ON_MESSAGE(VLM_COMPANION_FIFTH, OnStartCompanion)
    ON_MESSAGE(VLM_JUBILEE, OnStartCompanion)
    ON_MESSAGE(VLM_TIMELINE_VIEWER, OnTimelineViewer)
    ON_COMMAND(ID_VIEW_ARTICLE, OnViewArticle)
    ON_COMMAND(ID_VIEW_JUSTLOOKING, OnViewJustLooking)
    ON_COMMAND(ID_VIEW_ATLAS, OnViewAtlas)
    ON_COMMAND(ID_VIEW_MEDIA, OnViewMedia)
    ON_COMMAND(ID_VIEW_TIMEFRAME, OnViewTimeFrame)
    ON_COMMAND(ID_VIEW_VLPLUS, OnViewVLPlus)
    ON_COMMAND(ID_SHOW_SEARCH, OnShowSearchCommand)
    ON_COMMAND(ID_SHOW_DICTIONARY, OnShowDictionaryCommand)
    ON_COMMAND(ID_GO_BACK, OnBack)
    ON_COMMAND(ID_GO_FORWARD, OnForward)
    ON_COMMAND(ID_HISTORY, OnHistory)
    ON_COMMAND(ID_HELP_TOPICS, OnHelpTopics)
    ON_COMMAND(ID_HELP_FINDER, CFrameWnd::OnHelpFinder)
    ON_COMMAND(ID_CONTEXT_HELP, CFrameWnd::OnContextHelp)
    ON_COMMAND(ID_HELP, CFrameWnd::OnHelp)
    ON_COMMAND(ID_FILE_PRINT_SETUP_APP, OnFilePrintSetup)
    ON_COMMAND(ID_WIZARDS, OnWizards)
    ON_COMMAND(ID_SURF_JUBILEE, OnSurfJubilee)
    ON_COMMAND(ID_NOTEPAD, OnNotepad)
    ON_COMMAND(ID_WORD_PROCESSOR, OnWordProcessor)
    ON_UPDATE_COMMAND_UI(ID_WORD_PROCESSOR, OnUpdateWordProcessor)
    ON_COMMAND(ID_FILE_SAVE_AS_ARTICLE, OnFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS_ARTICLE, OnUpdateFileSaveAs)
    ON_COMMAND(ID_FILE_PRINT_VIEW, OnFilePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_VIEW, OnUpdateFilePrint)
    ON_COMMAND(ID_FILE_EXIT, OnFileExit)
    ON_COMMAND(ID_CLEAR_ALL_HIGHLIGHTS, OnClearAllHighlights)
    ON_COMMAND(ID_STICKY_LIST, OnStickyList)
    ON_COMMAND(ID_MONTHLY_SPOTLIGHT, OnMonthlySpotlight)
    ON_COMMAND_RANGE(ID_FONT_SMALL, ID_FONT_LARGE, OnFontSize)
    ON_COMMAND_RANGE(ID_RECENT_FIRST, ID_RECENT_LAST, OnRecentArticle)
    ON_COMMAND_RANGE(ID_CONTRIBUTORS_FIRST, ID_CONTRIBUTORS_LAST, OnContributors)
    ON_COMMAND(ID_OPTIONS, OnOptions)
    ON_UPDATE_COMMAND_UI(ID_OPTIONS, OnUpdateOptions)
    ON_COMMAND(ID_EDIT_COPY_VIEW, OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY_VIEW, OnUpdateEditCopy)
    ON_COMMAND(ID_EDIT_SELECT_ALL_ARTICLE, OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL_ARTICLE, OnUpdateEditSelectAll)
    ON_COMMAND(ID_FIND_IN_ARTICLE, OnFindInArticle)
    ON_UPDATE_COMMAND_UI(ID_FIND_IN_ARTICLE, OnUpdateFindInArticle)
    ON_COMMAND(ID_FIND_NEXT, OnFindNext)
    ON_UPDATE_COMMAND_UI(ID_FIND_NEXT, OnUpdateFindNext)
    ON_COMMAND(ID_CLEAR_ARTICLE_HIGHLIGHTS, OnClearArticleHighlights)
    ON_UPDATE_COMMAND_UI(ID_CLEAR_ARTICLE_HIGHLIGHTS, OnUpdateClearArticleHighlights)
    ON_COMMAND(ID_ONLINE_ENABLE, OnToggleOnlineServices)
    ON_UPDATE_COMMAND_UI(ID_ONLINE_ENABLE, OnUpdateToggleOnlineServices)
    ON_COMMAND(ID_ONLINE_CONNECT, OnOnlineConnect)
    ON_UPDATE_COMMAND_UI(ID_ONLINE_CONNECT, OnUpdateOnlineConnect)
    ON_COMMAND(ID_ONLINE_DISCONNECT, OnOnlineDisconnect)
    ON_UPDATE_COMMAND_UI(ID_ONLINE_DISCONNECT, OnUpdateOnlineDisconnect)
    ON_COMMAND(ID_ONLINE_CONFIGURE, OnOnlineConfigure)
    ON_UPDATE_COMMAND_UI(ID_ONLINE_CONFIGURE, OnUpdateOptions)
    ON_COMMAND(ID_MESSAGE_CENTRE, OnMessageCentre)
    ON_COMMAND(ID_DOWNLOAD_DIRECTORY, OnDownloadDirectory)
    ON_UPDATE_COMMAND_UI(ID_DOWNLOAD_DIRECTORY, OnUpdateOptions)
    ON_COMMAND(ID_ABOUT_VELTRA, OnAbout)
END_MESSAGE_MAP()

CBaseWindow::CBaseWindow() : m_nLayoutClass(GetAppScreenClass())
{
}

CBaseWindow::~CBaseWindow()
{
    // Clears the record of the word processor started from this frame.
    CCompanionLauncher::ClearRecord(m_wordProcessor);
}

void CBaseWindow::ResetSharedState()
{
    // The handle is cleared only when unhooking succeeds, so a failed unhook leaves it in place.
    if (s_hMouseHook != NULL && UnhookWindowsHookEx(s_hMouseHook))
        s_hMouseHook = NULL;
    s_nLastMenuItem = -1;
    s_bMenuJustClicked = FALSE;
}

// ---- creation and placement ----

CRect CBaseWindow::GetFramePlacement(int nLeft, int nTop, int nRight, int nBottom, int nScreenWidth,
                                     int nScreenHeight)
{
    // A stored rectangle (its corners in either order) is cut to the screen's right and bottom
    // edges; one that then starts left of or above the screen, or is empty, does not fit the
    // screen, and the frame takes the centred default. Nothing stored reads as -1 everywhere.
    CRect rect(nLeft, nTop, nRight, nBottom);
    // Puts the corners in order, so left is at most right and top at most bottom.
    rect.NormalizeRect();
    if (rect.right > nScreenWidth)
        rect.right = nScreenWidth;
    if (rect.bottom > nScreenHeight)
        rect.bottom = nScreenHeight;
    // Stored -1 everywhere gives a left of -1 and the default. On a 1024 × 768 screen the default
    // is 796 × 596 offset by (114, 86); on 640 × 480 it is 636 × 476 at (2, 2).
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom) {
        int nHeight = nScreenHeight < 600 ? nScreenHeight : 600;
        int nWidth = nScreenWidth < 800 ? nScreenWidth : 800;
        rect.SetRect(0, 0, nWidth - 4, nHeight - 4);
        rect.OffsetRect((nScreenWidth - rect.Width()) / 2, (nScreenHeight - rect.Height()) / 2);
    }
    return rect;
}

int CBaseWindow::LayoutClassOfWidth(int cx, int nPrevious)
{
    // Widths 949 and 950 fall in no range and keep the previous class, so a width of 949 stays
    // class 1 or class 2 by where it came from.
    if (cx > 950)
        return 2;
    if (cx >= 700 && cx <= 948)
        return 1;
    if (cx < 700)
        return 0;
    return nPrevious;
}

BOOL CBaseWindow::CreateMainFrame()
{
    HCURSOR hCursor = ::LoadCursor(NULL, IDC_ARROW);
    HICON hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(147));
    // The icon comes from the program's resources, else from the resource library when one is
    // loaded.
    if (hIcon == NULL && AppServices().env.hResourceLibrary != NULL)
        hIcon = ::LoadIcon(AppServices().env.hResourceLibrary, MAKEINTRESOURCE(147));
    LPCSTR lpszClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, hCursor, NULL, hIcon);

    // Each corner is read separately with -1 as default, so any missing entry leads to the default
    // placement.
    CRect rect = GetFramePlacement(GetAppProfileInt("Screen", "left", -1), GetAppProfileInt("Screen", "top", -1),
                                   GetAppProfileInt("Screen", "right", -1), GetAppProfileInt("Screen", "bottom", -1),
                                   GetAppScreenWidth(), GetAppScreenHeight());
    return Create(lpszClass, AfxGetAppName(), WS_OVERLAPPEDWINDOW, rect, NULL);
}

BOOL CBaseWindow::PreCreateWindow(CREATESTRUCT& cs)
{
    // Any menu passed in is destroyed and replaced by the program's menu, else the resource
    // library's named one.
    if (cs.hMenu != NULL)
        ::DestroyMenu(cs.hMenu);
    cs.hInstance = AfxGetInstanceHandle();
    cs.hMenu = ::LoadMenu(cs.hInstance, MAKEINTRESOURCE(264));
    if (cs.hMenu == NULL && AppServices().env.hResourceLibrary != NULL)
        cs.hMenu = ::LoadMenu(AppServices().env.hResourceLibrary, "VLMENU");
    return CFrameWnd::PreCreateWindow(cs);
}

int CBaseWindow::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // One hook serves all frames and is installed only when none exists; it watches this window's
    // thread only.
    if (s_hMouseHook == NULL)
        s_hMouseHook = SetWindowsHookEx(WH_MOUSE, &CBaseWindow::FrameMouseHookProc, NULL,
                                       GetWindowThreadProcessId(m_hWnd, NULL));
    // The two items are enabled before the base creation runs.
    if (CMenu* pMenu = GetMenu()) {
        pMenu->EnableMenuItem(ID_WORD_PROCESSOR, MF_BYCOMMAND | MF_ENABLED);
        pMenu->EnableMenuItem(ID_OPTIONS, MF_BYCOMMAND | MF_ENABLED);
    }
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    CRect client;
    GetClientRect(&client);
    // The first layout class comes from the initial client width.
    m_nLayoutClass = LayoutClassOfWidth(client.Width(), m_nLayoutClass);

    if (!m_wndToolbar.Create(this))
        return -1;
    CRect toolbar;
    m_wndToolbar.GetWindowRect(&toolbar);
    // The toolbar spans the client width at the height of the screen class.
    m_wndToolbar.MoveWindow(0, 0, client.Width(), ToolbarHeight(GetAppScreenClass(), toolbar.Height()), TRUE);

    if (!m_wndStatus.Create(this))
        return -1;
    CRect status;
    m_wndStatus.GetWindowRect(&status);
    // The status bar keeps its own size at the client's bottom edge.
    m_wndStatus.MoveWindow(0, client.bottom - status.Height(), status.Width(), status.Height(), FALSE);
    m_wndStatus.ShowWindow(SW_SHOW);

    // The clear view becomes current; the article view is created but not shown as current.
    SetCurrentView(CreateMainWindow(IDW_CLEAR));
    CreateMainWindow(IDW_ARTICLE);

    m_pSearchPane = new CSearchTabWin;
    if (!m_pSearchPane->Create(CPoint(10, 16), this))
        return -1;
    m_pDictionaryPane = new CDictionaryTabWin;
    if (!m_pDictionaryPane->Create(CPoint(10, 10), this))
        return -1;

    CreateMainWindow(IDW_TABLE);
    // Posted, so OnInitCloud runs only after creation has finished; it returns 0 and does nothing.
    PostMessage(s_nInitCloudMessage);
    return 0;
}

LRESULT CBaseWindow::OnInitCloud(WPARAM, LPARAM)
{
    return 0;
}

void CBaseWindow::OnDestroy()
{
    // Destroying any frame removes the shared hook.
    if (s_hMouseHook != NULL && UnhookWindowsHookEx(s_hMouseHook))
        s_hMouseHook = NULL;

    // The program's windows go with the frame: a profile that cannot take its place any more is
    // told at the end of the run, not in a box behind them.
    EndAppSettingsBoxes();
    // The normal rectangle is saved even when maximized, and CreateMainFrame reads it on the next
    // run.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(&placement)) {
        WriteAppProfileInt("Screen", "max", IsZoomed() ? 1 : 0);
        WriteAppProfileInt("Screen", "left", placement.rcNormalPosition.left);
        WriteAppProfileInt("Screen", "top", placement.rcNormalPosition.top);
        WriteAppProfileInt("Screen", "right", placement.rcNormalPosition.right);
        WriteAppProfileInt("Screen", "bottom", placement.rcNormalPosition.bottom);
    }

    // Cleared before the views are destroyed, so neither the frame nor AppServices keeps a
    // destroyed view.
    SetCurrentView(NULL);
    GetAppHost().CloseTimelineViewer();

    DestroyAndDelete(m_pArticleView);
    DestroyAndDelete(m_pClearView);
    DestroyAndDelete(m_pJustLookingView);
    DestroyAndDelete(m_pAtlasView);
    DestroyAndDelete(m_pTimeFrameView);
    DestroyAndDelete(m_pMediaView);
    DestroyAndDelete(m_pTableView);
    DestroyAndDelete(m_pVLPlusView);
    DestroyAndDelete(m_pSearchPane);
    DestroyAndDelete(m_pDictionaryPane);

    // The media player window deletes itself and clears the pointer when it is destroyed.
    if (CWnd* pPlayer = AppServices().ui.pMediaPlayerWnd)
        if (pPlayer->GetSafeHwnd() != NULL)
            pPlayer->DestroyWindow();

    // The base handler runs last, after every child object is gone.
    CFrameWnd::OnDestroy();
}

void CBaseWindow::SetCurrentView(CVLMainWin* pView)
{
    m_pCurrentView = pView;
    // Both copies are always set together.
    AppServices().ui.pCurrentView = pView;
}

// ---- layout ----

void CBaseWindow::GetViewRect(CRect& rect)
{
    CRect client;
    GetClientRect(&client);
    CRect toolbar(0, 0, 0, 0);
    // Also stretches the toolbar to the client width, keeping its height.
    if (m_wndToolbar.GetSafeHwnd() != NULL) {
        m_wndToolbar.GetWindowRect(&toolbar);
        m_wndToolbar.MoveWindow(0, 0, client.Width(), toolbar.Height(), TRUE);
        m_wndToolbar.UpdateWindow();
    }
    CRect status(0, 0, 0, 0);
    if (m_wndStatus.GetSafeHwnd() != NULL)
        m_wndStatus.GetWindowRect(&status);
    rect.SetRect(0, toolbar.Height(), client.Width(), client.Height() - status.Height());
    // The view never gets a negative height. A client of 800 × 600 with a 58 toolbar and a 20
    // status bar gives (0, 58, 800, 580).
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

void CBaseWindow::OnSize(UINT, int cx, int cy)
{
    // The class is recomputed from every new width.
    m_nLayoutClass = LayoutClassOfWidth(cx, m_nLayoutClass);
    CRect view;
    GetViewRect(view);
    if (m_pCurrentView != NULL)
        m_pCurrentView->SetWindowPos(NULL, view.left, view.top, view.Width(), view.Height(), SWP_NOZORDER);
    // The clear view is kept at view size even when it is not current.
    if (m_pClearView != NULL && m_pClearView->GetSafeHwnd() != NULL && m_pClearView != m_pCurrentView)
        m_pClearView->SetWindowPos(NULL, view.left, view.top, view.Width(), view.Height(), SWP_NOZORDER);
    if (m_pCurrentView != NULL) {
        if (m_pSearchPane != NULL && m_pSearchPane->GetSafeHwnd() != NULL)
            PlaceTabWindow(m_pCurrentView, m_pSearchPane);
        if (m_pDictionaryPane != NULL && m_pDictionaryPane->GetSafeHwnd() != NULL)
            PlaceTabWindow(m_pCurrentView, m_pDictionaryPane);
        // The rect is read again after the panes are placed, then the view is resized and
        // repainted at once.
        GetViewRect(view);
        m_pCurrentView->SetWindowPos(NULL, view.left, view.top, view.Width(), view.Height(), SWP_NOZORDER);
        m_pCurrentView->Invalidate();
        m_pCurrentView->UpdateWindow();
    }
    if (m_wndStatus.GetSafeHwnd() != NULL) {
        CRect status;
        m_wndStatus.GetWindowRect(&status);
        // The status bar is stretched to the full new width at the bottom.
        m_wndStatus.MoveWindow(0, cy - status.Height(), cx, status.Height(), TRUE);
    }
}

void CBaseWindow::PlaceTabWindow(CWnd* pView, CWnd* pPane)
{
    if (pView == NULL || pPane == NULL)
        return;
    CRect client;
    pView->GetClientRect(&client);
    // The pane sits 10 pixels in from the top and left and leaves 10 at the bottom: a view 522
    // tall gives a pane 502 tall.
    pPane->SetWindowPos(NULL, 10, 10, PaneWidth(GetAppScreenClass()), client.Height() - 20,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateTree(pView);
}

// ---- the mouse hook over the menu bar ----

LRESULT CALLBACK CBaseWindow::FrameMouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Negative codes go straight to the next hook untouched.
    if (nCode >= 0) {
        const auto* pMouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        if (wParam == WM_LBUTTONUP) {
            // Button-up over a menu-bar item records the item and marks it as just clicked.
            s_nLastMenuItem = MenuBarItemAt(pMouse->hwnd, pMouse->pt);
            if (s_nLastMenuItem >= 0)
                s_bMenuJustClicked = TRUE;
        } else if (wParam == WM_NCMOUSEMOVE) {
            // Only a move over the non-client menu area yields an item; anywhere else gives -1.
            int nItem = pMouse->wHitTestCode == HTMENU ? MenuBarItemAt(pMouse->hwnd, pMouse->pt) : -1;
            BOOL bWantClick = TRUE;
            if (s_bMenuJustClicked) {
                bWantClick = FALSE;
                // Leaving the clicked item resets the tracking, but this move still makes no
                // click; the next move over an item does.
                if (nItem == -1 || nItem != s_nLastMenuItem) {
                    s_bMenuJustClicked = FALSE;
                    s_nLastMenuItem = -1;
                }
            }
            if (bWantClick && nItem >= 0) {
                // A synthetic press and release at the current pointer position opens the item
                // under it.
                mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
                mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
            }
        }
    }
    // Every message is passed on, whatever was done with it.
    return CallNextHookEx(s_hMouseHook, nCode, wParam, lParam);
}

// ---- activation, palette, system commands ----

void CBaseWindow::OnSetFocus(CWnd* pOldWnd)
{
    // Focus goes to the current view only when it exists and is visible.
    if (m_pCurrentView != NULL && m_pCurrentView->GetSafeHwnd() != NULL && m_pCurrentView->IsWindowVisible())
        m_pCurrentView->SetFocus();
    else
        CFrameWnd::OnSetFocus(pOldWnd);
}

void CBaseWindow::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    BOOL bActive = nState != WA_INACTIVE;
    // Only activation, not deactivation, refreshes the online state.
    if (bActive)
        GetAppHost().RefreshOnlineState();
    // While the atlas is current and has an overlay window, any activation change sets its overlay
    // flag to 1.
    if (m_pCurrentView != NULL && m_pCurrentView == m_pAtlasView && m_pAtlasView->m_pOverlayWnd != NULL)
        m_pAtlasView->m_nOverlayFlag = 1;
    // For the article view, the focused window is remembered on deactivation and restored on
    // activation if it still exists; the whole view is repainted both ways.
    if (m_pCurrentView != NULL && m_pCurrentView->GetDlgCtrlID() == IDW_ARTICLE) {
        if (!bActive) {
            CWnd* pFocus = GetFocus();
            m_hWndFocusSaved = pFocus != NULL ? pFocus->GetSafeHwnd() : NULL;
        } else if (m_hWndFocusSaved != NULL && ::IsWindow(m_hWndFocusSaved)) {
            ::SetFocus(m_hWndFocusSaved);
        }
        InvalidateTree(m_pCurrentView);
    }
}

BOOL CBaseWindow::OnQueryNewPalette()
{
    // The current view answers palette questions; without one, FALSE.
    if (m_pCurrentView == NULL)
        return FALSE;
    return static_cast<BOOL>(m_pCurrentView->SendMessage(WM_QUERYNEWPALETTE));
}

void CBaseWindow::OnPaletteChanged(CWnd* pFocusWnd)
{
    // Palette changes are not forwarded while the main menu is showing.
    if (m_pCurrentView == NULL || IsMainMenuShowing())
        return;
    m_pCurrentView->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(pFocusWnd->GetSafeHwnd()));
}

void CBaseWindow::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The low four bits of nID are masked off before comparing with SC_MINIMIZE.
    if ((nID & 0xFFF0) == SC_MINIMIZE && m_pCurrentView != NULL && m_pCurrentView == m_pAtlasView)
        m_pAtlasView->RememberChildWindows(1);
    CFrameWnd::OnSysCommand(nID, lParam);
}

void CBaseWindow::PaintOverAndHide()
{
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    // Moves the rect to window-DC coordinates, so the fill covers the non-client area too.
    rect.OffsetRect(-rect.left, -rect.top);
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BACKGROUND));
    ShowWindow(SW_HIDE);
}

void CBaseWindow::OnClose()
{
    // The frame is painted over and hidden before the base close runs.
    PaintOverAndHide();
    CFrameWnd::OnClose();
}

void CBaseWindow::OnEndSession(BOOL bEnding)
{
    // When the session is not ending, only the base handler runs.
    if (!bEnding) {
        CFrameWnd::OnEndSession(bEnding);
        return;
    }
    // The session may end while a library runs a loop of its own (the message centre's box at
    // the end of Update Now): the window closes and the exit work runs in the program's state,
    // with the program's application object and profile.
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    // Closing the window deletes this object: the application is taken first.
    CWinApp* pApp = AfxGetApp();
    // OnFileExit closes the window; ExitInstance is then called through the pointer taken before.
    OnFileExit();
    if (pApp != NULL)
        pApp->ExitInstance();
}

BOOL CBaseWindow::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so nothing is painted behind the child windows.
    return TRUE;
}

void CBaseWindow::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_FRAME_CLOSE) {
        // The timer fires once: it is killed, then WM_CLOSE is sent and handled before return.
        KillTimer(IDT_FRAME_CLOSE);
        SendMessage(WM_CLOSE);
        return;
    }
    CFrameWnd::OnTimer(nIDEvent);
}
