/*
 * Builds and runs the online panel view. OnCreate makes the Update Now button and six picture
 * buttons. OnSize places them by measuring the title, panel picture and fonts that OnPaint then
 * draws with, and keeps the entry texts' top and line height for OnPaint. Clicks arrive in
 * OnCommand and either run the update, show a page or open the web address. Pages are made once
 * into m_pPages, shown over the whole client area by BringPageUp and hidden by HidePage, and
 * m_pCurrentPage decides where edit commands, Tab keys and panes go. Each page or panel shown
 * posts a history entry to the main window, which OnRestoreState later uses to bring it back.
 */
#include "online/VLPlusMainWin.h"

#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/VLMessages.h"
#include "base/ViewHost.h"
#include "online/ArticleUpdatesWnd.h"
#include "online/Cloud.h"
#include "online/ConnectionStatusText.h"
#include "online/MonthInBriefWnd.h"
#include "online/OnlineLibraryWnd.h"
#include "online/OnlineMessages.h"
#include "online/OurCenturyWnd.h"
#include "online/UpdateNowProcess.h"
#include "online/VLPlusStateObj.h"
#include "online/WebSitesWnd.h"
#include "widgets/Dib.h"
#include "widgets/TabStops.h"

#include "resource.h"

#include <portix/Portix.h>
#include <portix/Status.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

const CString s_strTitle("What's Online");
const CString s_strUpdateNow(
    "Connect to Veltra's Updating Service to download articles and features that keep your encyclopedia current.");
// Same order as kEntryButtons; DrawText treats a lone '&' as a prefix marker, so '&&' shows one
// ampersand.
const CString s_strEntries[CVLPlusMainWin::entryCount] = {
    "Tap into vital updates to your Veltra: science advances; political, economic, && cultural events.",
    "Review day-by-day news from around the globe to increase your awareness of trends in our dynamic world.",
    "Use this Internet shortcut to visit World Wide Web sites that provide information related to Veltra articles.",
    "Travel back in time through Veltra's archives for a contemporary look at what was happening years ago.",
    "Download in-depth Special Reports on a wide range of topics.",
    "Visit Veltra on the World Wide Web for news about your encyclopedia and the latest from its editors.",
};
// Index 0 is blank so that months 1-12 index directly; OnPaint reads it only for 1-12.
const char* const s_pszMonths[13] = {"",     "January", "February", "March",     "April",   "May",     "June",
                                     "July", "August",  "September", "October", "November", "December"};

// Used when the profile has no address of its own.
const char kDefaultWebSite[] = "http://www.veltra.example/";

// The entry buttons in the panel's order: caption and pictures (normal; pressed and roll-over).
struct EntryButton {
    UINT nId;
    const char* pszCaption;
    UINT nNormal;
    UINT nPressed;
};
// OnCreate makes the buttons in this order, which is their Tab order, and OnPaint pairs row i with
// s_strEntries[i].
const EntryButton kEntryButtons[CVLPlusMainWin::entryCount] = {
    {CVLPlusMainWin::cmdArticleUpdates, "Article Updates", 563, 562},
    {CVLPlusMainWin::cmdMonthInBrief, "The Month In Brief", 567, 566},
    {CVLPlusMainWin::cmdWebSites, "Web Sites", 571, 570},
    {CVLPlusMainWin::cmdBackInTime, "Back in Time", 615, 614},
    {CVLPlusMainWin::cmdSpecialReports, "Special Reports", 319, 320},
    {CVLPlusMainWin::cmdWebSite, "Veltra on the Web", 569, 568},
};

// The pages in the order of their commands (2 to 6).
struct PageEntry {
    UINT nChildId;
    const char* pszHistoryTitle;
    const char* pszCreateFailed;
    // Function pointers let one table row make and create its own page type without a switch.
    CPlusPageWnd* (*pfnNew)();
    BOOL (*pfnCreate)(CPlusPageWnd* pPage, CWnd* pParent, UINT nId);
};
template <class Page>
CPlusPageWnd* NewPage()
{
    return new Page;
}
template <class Page>
BOOL CreatePage(CPlusPageWnd* pPage, CWnd* pParent, UINT nId)
{
    // Made with an empty rectangle; BringPageUp gives it the client size when it is shown.
    return static_cast<Page*>(pPage)->Create(CRect(0, 0, 0, 0), pParent, nId);
}
// Row i belongs to command cmdArticleUpdates + i and child id pageArticleUpdates + i; ShowPage and
// GetPage both count on this order.
const PageEntry kPages[CVLPlusMainWin::pageCount] = {
    {CVLPlusMainWin::pageArticleUpdates, "Article Updates", "Failed to create the 'Article Updates' window.",
     NewPage<ArticleUpdatesWnd>, CreatePage<ArticleUpdatesWnd>},
    {CVLPlusMainWin::pageMonthInBrief, "Months In Brief", "Failed to create the 'Month In Brief' window.",
     NewPage<MonthInBriefWnd>, CreatePage<MonthInBriefWnd>},
    {CVLPlusMainWin::pageWebSites, "Web Sites", "Failed to create the 'Web Sites' window.", NewPage<WebSitesWnd>,
     CreatePage<WebSitesWnd>},
    {CVLPlusMainWin::pageBackInTime, "Back in Time", "Failed to create the 'Back in Time' window.",
     NewPage<OurCenturyWnd>, CreatePage<OurCenturyWnd>},
    {CVLPlusMainWin::pageSpecialReports, "Special Reports", "Failed to create the 'Special Reports' window.",
     NewPage<OnlineLibraryWnd>, CreatePage<OnlineLibraryWnd>},
};

// The Update Now button's top and the "updated through" baseline by screen class.
constexpr int kUpdateNowTop[3] = {21, 22, 24};
constexpr int kLastUpdateBaseline[3] = {31, 32, 33};
// The Update Now button's place: its right edge 10 in from the view's, never left of 541.
constexpr int kUpdateNowMinLeft = 541;
// Every entry button's right edge lines up at this x.
constexpr int kEntryButtonRight = 213;
// The entry texts' right edge never comes left of this, however narrow the view.
constexpr int kEntryTextMinRight = 610;
// The entry texts' line height when their font cannot be made.
constexpr int kEntryLineFallback = 16;
constexpr UINT kPanelPicture = 8060;
constexpr UINT kCornerPicture = 578;
constexpr UINT kUpdateNowPicture = 579;
const COLORREF kBandColour = PALETTERGB(165, 166, 148);

int ClassIndex(int nScreenClass)
{
    // Screen classes outside 0-2 go to the nearest end: 5 gives 2, -1 gives 0.
    return std::clamp(nScreenClass, 0, 2);
}

// The height of the panel picture; 0 when it cannot be read.
int PanelPictureHeight()
{
    try {
        CDib panel(kPanelPicture);
        // Loaded on each call only to read its height; a failure gives 0 so the layout goes on
        // without the band.
        return static_cast<int>(panel.GetHeight());
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

// The entry texts' font, made as the panel has always made it.
BOOL CreateEntryFont(CFont& font)
{
    // Shared by OnSize and OnPaint so that the measured line height is the one drawn.
    return font.CreateFont(-13, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 4, 0x20, 2, 0x22, "Arial");
}

}  // namespace

// Invalidated on its own by OnUpdateLastUpdate so only the "updated through" line repaints.
const CRect CVLPlusMainWin::s_rcLastUpdate(214, 13, 541, 36);

IMPLEMENT_DYNAMIC(CVLPlusMainWin, CVLMainWin)

BEGIN_MESSAGE_MAP(CVLPlusMainWin, CVLMainWin)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_MESSAGE(VLM_RESTORE_STATE, OnRestoreState)
    ON_REGISTERED_MESSAGE(g_nUpdateLastUpdate, OnUpdateLastUpdate)
END_MESSAGE_MAP()

CVLPlusMainWin::CVLPlusMainWin() = default;

CVLPlusMainWin::~CVLPlusMainWin()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CVLPlusMainWin::Create(const RECT& rect, CWnd* pParentWnd)
{
    // Horizontal and vertical redraw repaint the whole layout on resize; no brush is given since
    // OnEraseBkgnd fills the background.
    LPCSTR lpszClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, NULL, NULL, NULL);
    return CreateView(lpszClass, VLPLUS_VIEW_NAME, rect, pParentWnd, IDW_VLPLUS);
}

CPlusPageWnd* CVLPlusMainWin::GetPage(UINT nPageId) const
{
    // Only the five page child ids have a slot; pagePanel and any other id give NULL.
    if (nPageId < pageArticleUpdates || nPageId > pageSpecialReports)
        return NULL;
    return m_pPages[nPageId - pageArticleUpdates];
}

// ---- creation, layout, painting ----

int CVLPlusMainWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CVLMainWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    try {
        // Made in reading order, which is the order Tab takes them in.
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_OWNERDRAW;
        // Every failure throws the same user exception so that one catch turns it into -1, which
        // fails the window's creation.
        if (!m_btnUpdateNow.Create("Update Now", dwStyle, CRect(0, 0, 54, 54), this, cmdUpdateNow) ||
            !m_btnUpdateNow.LoadStateBitmaps(kUpdateNowPicture))
            AfxThrowUserException();
        for (int i = 0; i < entryCount; ++i) {
            const EntryButton& entry = kEntryButtons[i];
            CRollOverButton& button = m_btnEntries[i];
            if (!button.Create(entry.pszCaption, dwStyle, CRect(0, 0, 0, 0), this, entry.nId) ||
                !button.LoadStateBitmaps(entry.nNormal, entry.nPressed))
                AfxThrowUserException();
            // Sized to its picture here so that OnSize can read each button's width and height for
            // placing it.
            button.SizeToBitmap();
            if (!button.LoadDib(entry.nPressed))
                AfxThrowUserException();
        }
    } catch (CUserException* e) {
        e->Delete();
        return -1;
    }
    return 0;
}

void CVLPlusMainWin::OnDestroy()
{
    CVLMainWin::OnDestroy();
}

void CVLPlusMainWin::OnSize(UINT nType, int cx, int cy)
{
    CVLMainWin::OnSize(nType, cx, cy);
    // The page on screen always covers the whole view.
    if (m_pCurrentPage != NULL && m_pCurrentPage->GetSafeHwnd() != NULL)
        m_pCurrentPage->MoveWindow(0, 0, cx, cy, TRUE);
    // Before OnCreate has made the buttons there is nothing to place.
    if (m_btnUpdateNow.GetSafeHwnd() == NULL)
        return;
    m_nLeftMargin = 10;
    m_nScreenClass = GetAppScreenClass();
    const int nTop = kUpdateNowTop[ClassIndex(m_nScreenClass)];
    const int nPanelHeight = PanelPictureHeight();

    CRect button;
    m_btnUpdateNow.GetWindowRect(&button);
    // Example, button width 54: a view 700 wide gives nRight 636 and left 636; 600 wide gives 536,
    // so the left stays at 541.
    const int nRight = cx - (button.Width() + 10);
    const int nLeft = nRight >= kUpdateNowMinLeft + 1 ? nRight : kUpdateNowMinLeft;
    m_btnUpdateNow.SetWindowPos(NULL, nLeft, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Walks down past the title, the panel picture and the description, measured with OnPaint's
    // fonts, to find where the entry texts begin.
    int y = 7;
    CClientDC dc(this);
    CFont title;
    if (title.CreatePointFont(270, "Times New Roman")) {
        CFont* pOld = dc.SelectObject(&title);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        y += tm.tmAscent - tm.tmInternalLeading + 3;
        dc.SelectObject(pOld);
    }
    y += nPanelHeight + 6;
    CFont description;
    if (description.CreatePointFont(110, "Arial Bold")) {
        CFont* pOld = dc.SelectObject(&description);
        // A bottom of 10000 leaves the height open; DT_CALCRECT only measures and returns the
        // wrapped height, ending 5 pixels left of Update Now as OnPaint does.
        CRect text(m_nLeftMargin, y, nLeft - 5, 10000);
        y += dc.DrawText(s_strUpdateNow, &text, DT_CALCRECT | DT_EXTERNALLEADING | DT_WORDBREAK) + 3;
        dc.SelectObject(pOld);
    }
    // The descriptions run down from 15 pixels below, one fixed step apart; each button stands
    // level with the first line of its description.
    m_nEntryTextTop = y + 15;
    m_nEntryLine = kEntryLineFallback;
    CFont entries;
    if (CreateEntryFont(entries)) {
        CFont* pOld = dc.SelectObject(&entries);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        m_nEntryLine = tm.tmHeight;
        dc.SelectObject(pOld);
    }
    for (int i = 0; i < entryCount; ++i) {
        CRollOverButton& entry = m_btnEntries[i];
        CRect rect;
        entry.GetWindowRect(&rect);
        // Placed right-aligned whatever each picture's width, its top from EntryButtonTop with the
        // line height just measured.
        entry.SetWindowPos(NULL, kEntryButtonRight - rect.Width(),
                           EntryButtonTop(m_nEntryTextTop, i, m_nEntryLine, rect.Height()), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int CVLPlusMainWin::EntryStep(int nLine)
{
    // Two and a half lines less one pixel, whatever height a text takes.
    return nLine / 2 + 2 * nLine - 1;
}

int CVLPlusMainWin::EntryButtonTop(int nFirstTextTop, int nIndex, int nLine, int nButtonHeight)
{
    return nFirstTextTop + nIndex * EntryStep(nLine) + nLine / 2 - nButtonHeight / 2;
}

CRect CVLPlusMainWin::GetEntryFirstLine(int nIndex) const
{
    const int nTop = m_nEntryTextTop + nIndex * EntryStep(m_nEntryLine);
    // Left and right stay 0; only the vertical extent is meant.
    return CRect(0, nTop, 0, nTop + m_nEntryLine);
}

BOOL CVLPlusMainWin::OnEraseBkgnd(CDC* pDC)
{
    CPalettePaintDC palette(pDC, FALSE);
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, PALETTEINDEX(30));
    // Before the buttons exist only the fill is drawn.
    if (m_btnUpdateNow.GetSafeHwnd() == NULL || m_btnEntries[0].GetSafeHwnd() == NULL)
        return TRUE;
    CRect updateNow, entry;
    m_btnUpdateNow.GetWindowRect(&updateNow);
    ScreenToClient(&updateNow);
    m_btnEntries[0].GetWindowRect(&entry);
    ScreenToClient(&entry);
    try {
        CDib corner(kCornerPicture);
        // The corner picture sits at the bottom right but never left of the first entry button nor
        // above Update Now's bottom. Example: client 640x480, picture 200x150, entry right 213,
        // Update Now bottom 75 gives x 440, y 330.
        const int x = std::max(client.right - static_cast<int>(corner.GetWidth()), static_cast<int>(entry.right));
        const int y = std::max(client.bottom - static_cast<int>(corner.GetHeight()), static_cast<int>(updateNow.bottom));
        corner.Draw(pDC, x, y);
    } catch (CException* e) {
        pDC->FillSolidRect(&client, PALETTEINDEX(30));
        e->Delete();
    }
    return TRUE;
}

void CVLPlusMainWin::OnPaint()
{
    CPaintDC dc(this);
    CPalettePaintDC palette(&dc, FALSE);
    // Transparent so that texts lie over the band and background without boxes.
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    try {
        int y = 7;
        CFont title;
        if (title.CreatePointFont(270, "Times New Roman")) {
            CFont* pOld = dc.SelectObject(&title);
            TEXTMETRIC tm;
            dc.GetTextMetrics(&tm);
            // Raised by the leadings so that the glyphs, not the leading above them, begin at y.
            dc.TextOut(m_nLeftMargin, y - (tm.tmInternalLeading + tm.tmExternalLeading), s_strTitle);
            y += tm.tmAscent - tm.tmInternalLeading + 3;
            dc.SelectObject(pOld);
        }

        CRect button;
        m_btnUpdateNow.GetWindowRect(&button);
        ScreenToClient(&button);
        CDib panel(kPanelPicture);
        // The panel picture ends at Update Now's left edge; the band colour fills from the margin
        // up to the picture.
        const int nPanelLeft = button.left - static_cast<int>(panel.GetWidth());
        panel.Draw(&dc, nPanelLeft, y);
        dc.FillSolidRect(m_nLeftMargin, y, nPanelLeft - m_nLeftMargin, static_cast<int>(panel.GetHeight()),
                         kBandColour);
        y += static_cast<int>(panel.GetHeight());

        CFont description;
        if (description.CreatePointFont(110, "Arial Bold")) {
            CFont* pOld = dc.SelectObject(&description);
            y += 6;
            CRect text(m_nLeftMargin, y, button.left - 5, 10000);
            // DrawText returns the wrapped text's height, which moves y down.
            y += dc.DrawText(s_strUpdateNow, &text, DT_WORDBREAK | DT_EXTERNALLEADING);
            dc.SelectObject(pOld);
        }

        CFont entries;
        if (CreateEntryFont(entries)) {
            CFont* pOld = dc.SelectObject(&entries);
            TEXTMETRIC tm;
            dc.GetTextMetrics(&tm);
            const int nLine = tm.tmHeight, nChar = tm.tmAveCharWidth;
            // From where the layout put them, so that the buttons stay level with them.
            CRect text(5 * nChar + 215, m_nEntryTextTop != 0 ? m_nEntryTextTop : y + 15,
                       std::max(static_cast<int>(client.right) - 10, kEntryTextMinRight), 10000);
            for (const CString& strEntry : s_strEntries) {
                // Drawn into a copy so that text keeps its left and right for the next entry.
                CRect drawn = text;
                dc.DrawText(strEntry, &drawn, DT_WORDBREAK);
                dc.TextOut(text.left - 2 * nChar, text.top, "--");
                // A fixed step, not the drawn height, so each text stays level with its button.
                text.top += EntryStep(nLine);
            }
            dc.SelectObject(pOld);
        }

        CFont updated;
        // Drawn only when a valid newest month was found.
        if (m_nNewestYear != -1 && m_nNewestMonth >= 1 && m_nNewestMonth <= 12 &&
            updated.CreatePointFont(120, "Arial")) {
            CFont* pOld = dc.SelectObject(&updated);
            const UINT nOldAlign = dc.SetTextAlign(TA_BASELINE);
            CString strLine;
            strLine.Format("- You are now updated through %s %d", s_pszMonths[m_nNewestMonth], m_nNewestYear);
            // Baseline by screen class; x 217 lies inside s_rcLastUpdate, the area that gets
            // invalidated.
            dc.TextOut(217, kLastUpdateBaseline[ClassIndex(m_nScreenClass)], strLine);
            dc.SetTextAlign(nOldAlign);
            dc.SelectObject(pOld);
        }
    } catch (CException* e) {
        // A picture that cannot be read: the rest of the panel is not drawn.
        e->Delete();
    }
    dc.SetBkMode(nOldMode);
}

// ---- printing, edit commands, panes ----

void CVLPlusMainWin::OnFilePrint()
{
    AfxMessageBox(IDS_PRINT_NOT_IMPLEMENTED, MB_ICONEXCLAMATION);
}

void CVLPlusMainWin::OnEditCopy()
{
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->OnEditCopy();
}

void CVLPlusMainWin::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // Each page decides for itself whether it has anything to copy.
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->OnUpdateEditCopy(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CVLPlusMainWin::OnEditSelectAll()
{
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->OnEditSelectAll();
}

void CVLPlusMainWin::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    if (m_pCurrentPage != NULL)
        m_pCurrentPage->OnUpdateEditSelectAll(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CVLPlusMainWin::OnActivateMainWin(BOOL bActive)
{
    CVLMainWin::OnActivateMainWin(bActive);
    // Posted, not called, so the folder scan runs after activation has finished; a window is
    // needed to post to.
    if (GetSafeHwnd() != NULL)
        PostMessage(g_nUpdateLastUpdate, 0, 0);
}

void CVLPlusMainWin::AttachTabWindow(CWnd* pPane)
{
    if (pPane == NULL)
        return;
    // Parented to the current page so that it shows over the page rather than under it.
    pPane->SetParent(m_pCurrentPage != NULL ? static_cast<CWnd*>(m_pCurrentPage) : this);
}

BOOL CVLPlusMainWin::PreTranslateMessage(MSG* pMsg)
{
    // A page covers the panel: its buttons underneath are out of reach.
    CWnd* pRoot = m_pCurrentPage != NULL && m_pCurrentPage->GetSafeHwnd() != NULL ? static_cast<CWnd*>(m_pCurrentPage)
                                                                                 : static_cast<CWnd*>(this);
    // Tab keys run over the current page's controls, or the panel's while no page is shown.
    if (GetSafeHwnd() != NULL && RunTabStopKeys(pRoot->GetSafeHwnd(), pMsg))
        return TRUE;
    return CVLMainWin::PreTranslateMessage(pMsg);
}

// ---- showing, history ----

void CVLPlusMainWin::PushState(CVLPlusStateObj* pState, WPARAM wParam)
{
    // wParam 0 adds a new entry; OnRestoreState passes VLM_RESTORE_STATE when it hands on a
    // restored one.
    PostOwned(GetAppMainWnd(), VLM_PUSH_STATE, wParam, pState);
}

void CVLPlusMainWin::HidePage()
{
    if (m_pCurrentPage == NULL)
        return;
    if (m_pCurrentPage->GetSafeHwnd() != NULL) {
        // Keys left in a hidden page would reach nothing: the panel takes them.
        const HWND hFocus = ::GetFocus();
        const BOOL bHadFocus = hFocus != NULL && (hFocus == m_pCurrentPage->GetSafeHwnd() ||
                                                  ::IsChild(m_pCurrentPage->GetSafeHwnd(), hFocus));
        m_pCurrentPage->ShowWindow(SW_HIDE);
        if (bHadFocus)
            SetFocus();
    }
    // Cleared even when the page had no window, so the panel counts as current.
    m_pCurrentPage = NULL;
}

void CVLPlusMainWin::BringPageUp(CPlusPageWnd* pPage)
{
    if (pPage == m_pCurrentPage)
        return;
    HidePage();
    CRect client;
    GetClientRect(&client);
    // On top and at the client size so that the page hides the panel and its buttons entirely.
    pPage->SetWindowPos(&CWnd::wndTop, 0, 0, client.Width(), client.Height(), SWP_SHOWWINDOW);
    m_pCurrentPage = pPage;
    // The keys on the panel (a button pressed by them) go on to the page that now covers it.
    const HWND hFocus = ::GetFocus();
    if (hFocus != NULL && (hFocus == m_hWnd || ::GetParent(hFocus) == m_hWnd))
        pPage->SetFocus();
}

void CVLPlusMainWin::ShowMainWindow(UINT, LPARAM lParam)
{
    auto* pState = new CVLPlusStateObj(pagePanel);
    pState->m_nWindowID = IDW_VLPLUS;
    pState->SetTitle(s_strTitle);
    PushState(pState, 0);
    if (CViewHost* pHost = GetAppViewHost())
        pHost->ShowMainWindow(IDW_VLPLUS, FALSE);
    GetAppHost().EnableTools(FALSE, FALSE, FALSE, TRUE, TRUE);
    HidePage();
    // Zero or less: only the panel is shown, without an update run.
    if (lParam <= 0)
        return;
    if (lParam == 2)
        m_bNoticePending = TRUE;
    // Update Now starts once the view is on screen.
    if (IsWin32s())
        PostMessage(WM_COMMAND, MAKEWPARAM(cmdUpdateNow, BN_CLICKED),
                    reinterpret_cast<LPARAM>(m_btnUpdateNow.GetSafeHwnd()));
    else
        m_btnUpdateNow.PostMessage(BM_CLICK, 0, 0);
}

LRESULT CVLPlusMainWin::OnRestoreState(WPARAM, LPARAM lParam)
{
    // Not one of ours: nothing to restore from.
    auto pState = TakePosted<CVLPlusStateObj>(lParam);
    if (pState == nullptr)
        return 0;
    const UINT nPageId = pState->GetPageId();
    // The page id is read first, since the entry is handed on by release.
    PushState(pState.release(), VLM_RESTORE_STATE);
    if (CViewHost* pHost = GetAppViewHost())
        pHost->ShowMainWindow(IDW_VLPLUS, FALSE);
    if (nPageId == pagePanel) {
        HidePage();
    } else if (CPlusPageWnd* pPage = GetPage(nPageId); pPage != NULL && pPage->GetSafeHwnd() != NULL) {
        BringPageUp(pPage);
    }
    // 1 tells the sender the entry was ours and restored; 0 above means it was not.
    return 1;
}

// ---- commands ----

BOOL CVLPlusMainWin::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Notifications other than clicks, and commands not listed, go to the base view.
    if (HIWORD(wParam) != BN_CLICKED)
        return CVLMainWin::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case cmdUpdateNow:
        UpdateNow();
        return TRUE;
    case cmdArticleUpdates:
    case cmdMonthInBrief:
    case cmdWebSites:
    case cmdBackInTime:
    case cmdSpecialReports:
        // Commands 2-6 give page indexes 0-4: cmdBackInTime (5) gives 3, the Back in Time row of
        // kPages.
        ShowPage(LOWORD(wParam) - cmdArticleUpdates);
        return TRUE;
    case cmdWebSite:
        OpenWebSite();
        return TRUE;
    default:
        return CVLMainWin::OnCommand(wParam, lParam);
    }
}

void CVLPlusMainWin::UpdateNow()
{
    // The page lookup is passed as a callback so the run can reach pages by child id; the notice
    // flag is cleared once Run returns.
    CUpdateNowProcess process(this, m_bNoticePending,
                              [this](int nPage) -> CWnd* { return GetPage(static_cast<UINT>(nPage)); });
    process.Run();
    m_bNoticePending = FALSE;
}

void CVLPlusMainWin::ShowPage(int nIndex)
{
    const PageEntry& entry = kPages[nIndex];
    try {
        CPlusPageWnd*& pPage = m_pPages[nIndex];
        // Made once and kept; later commands only bring it up again.
        if (pPage == NULL) {
            CPlusPageWnd* pNew = entry.pfnNew();
            if (!entry.pfnCreate(pNew, this, entry.nChildId)) {
                // A page whose window was made and destroyed again has deleted itself.
                AfxMessageBox(entry.pszCreateFailed);
                return;
            }
            pPage = pNew;
        }
        BringPageUp(pPage);
        // A history entry is pushed each time, even when the page was already on screen.
        auto* pState = new CVLPlusStateObj(entry.nChildId);
        pState->m_nWindowID = IDW_VLPLUS;
        pState->SetTitle(entry.pszHistoryTitle);
        PushState(pState, 0);
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox("Insufficient memory to complete operation.");
    } catch (CException* e) {
        e->Delete();
    }
}

CString CVLPlusMainWin::GetWebSiteAddress()
{
    // Section "Online", key "VeltraWebSite", falling back to the default address.
    return GetAppProfileString("Online", "VeltraWebSite", kDefaultWebSite);
}

void CVLPlusMainWin::OpenWebSite()
{
    OpenWebLink(GetWebSiteAddress());
}

// ---- the newest Month In Brief ----

BOOL CVLPlusMainWin::FindNewestMonth(const CString& strFolder, int& nYear, int& nMonth)
{
    nYear = -1;
    nMonth = -1;
    CString strPattern = strFolder;
    // A separator is added only when missing; an empty folder gives the bare pattern, which
    // searches the current directory.
    if (!strPattern.IsEmpty() && strPattern[strPattern.GetLength() - 1] != '\\')
        strPattern += '\\';
    strPattern += "mb*.*";
    WIN32_FIND_DATA find{};
    HANDLE hFind = ::FindFirstFile(strPattern, &find);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    do {
        if (find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const CString strName(find.cFileName);
        // Characters 3-8 must be digits: year in 3-6, month in 7-8. Example: "mb001207" gives year
        // 12, month 7.
        if (strName.GetLength() < 8)
            continue;
        BOOL bDigits = TRUE;
        for (int i = 2; i < 8 && bDigits; ++i)
            bDigits = strName[i] >= '0' && strName[i] <= '9';
        if (!bDigits)
            continue;
        const int nFileYear = std::atoi(strName.Mid(2, 4));
        const int nFileMonth = std::atoi(strName.Mid(6, 2));
        // Only a real month can be named in the panel.
        if (nFileMonth < 1 || nFileMonth > 12)
            continue;
        // A later year wins, then a later month in the same year; starting at -1 lets the first
        // valid file win.
        if (nFileYear > nYear || (nFileYear == nYear && nFileMonth > nMonth)) {
            nYear = nFileYear;
            nMonth = nFileMonth;
        }
    } while (::FindNextFile(hFind, &find));
    ::FindClose(hFind);
    return nYear != -1;
}

LRESULT CVLPlusMainWin::OnUpdateLastUpdate(WPARAM, LPARAM)
{
    CWaitCursor wait;
    // Reset first, so that with no connection or no file the line is not drawn.
    m_nNewestYear = -1;
    m_nNewestMonth = -1;
    CCloud* pCloud = GetAppCloud();
    // The folder is scanned only while the online manager reports a connection.
    if (pCloud != NULL && pCloud->HasConnection())
        FindNewestMonth(GetDownloadDir(), m_nNewestYear, m_nNewestMonth);
    // Only the line's area is repainted, not the whole panel.
    InvalidateRect(&s_rcLastUpdate);
    return 0;
}
