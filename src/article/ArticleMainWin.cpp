/*
 * Runs the article view's window: creating and laying out its children, destroying them,
 * forwarding the frame's commands to the page, and painting the ground and title band. OnCreate
 * loads the recent list, opens this month's update article, then builds the pane buttons, the
 * outline, related and online extras panes, the film strip and the page, all placed from
 * rectangles that ComputeAreas derives from the screen class. m_pDocument is shared by the page,
 * the panes and the film strip, so it is deleted only after they are gone. OnSize and PlaceButtons
 * rebuild the layout whenever the client size changes, and OnPaint redraws the ground from the
 * shown article's category. g_bShownOnce, shared by every instance, tells ShowMainWindow whether
 * this is the run's first showing.
 */
#include "article/ArticleMainWin.h"

#include "article/ArticleDocument.h"
#include "article/ArticleOutlineTabWin.h"
#include "article/ArticlePageWin.h"
#include "article/ArticleStateObj.h"
#include "article/MediaFilmStrip.h"
#include "article/MiniArticleTabWin.h"
#include "article/RelatedArticlesTabWin.h"
#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/HitList.h"
#include "base/OnlineExtrasPane.h"
#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "widgets/Dib.h"
#include "widgets/RollOverButton.h"
#include "widgets/TabStops.h"

IMPLEMENT_DYNAMIC(CArticleMainWin, CVLMainWin)

namespace {

// Fill of the title band behind the article title; PALETTERGB lets it map to the nearest palette
// colour on a palette display.
const COLORREF kBandColor = PALETTERGB(255, 255, 231);

// Whether the program's run has shown the view yet.
BOOL g_bShownOnce = FALSE;

// Bitmap resource ids for one pane button. CreateButtons hands nNormal, nPressed, nFocus and
// nDisabled to LoadStateBitmaps, reusing nPressed for several slots, and loads nHover separately
// with LoadDib.
struct ButtonArt {
    UINT nId;
    UINT nNormal, nPressed, nHover, nDisabled, nFocus, nSecond;
};
// Shown by ShowMainWindow in mode 1 when CheckUpdateArticle leaves the document without a
// reference.
const char kNoSpotlightText[] =
    "This month's spotlight article is not on this computer yet: it comes with the month's updates.";

// Field order follows ButtonArt: command id first, then the state bitmaps.
const ButtonArt kOutlineArt = {ID_TOGGLE_OUTLINE, 7223, 7220, 7221, 7224, 7221, 7222};
const ButtonArt kRelatedArt = {ID_TOGGLE_RELATED, 7238, 7235, 7236, 7239, 7236, 7237};
const ButtonArt kOnlineArt = {ID_TOGGLE_ONLINE_EXTRAS, 7253, 7250, 7251, 7254, 7251, 7252};

}  // namespace

// Frame messages arrive here; those carrying an owned object (an article reference, a history
// state) are taken over by the handler through TakePosted.
BEGIN_MESSAGE_MAP(CArticleMainWin, CVLMainWin)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_MESSAGE(VLM_OPEN_WINDOW, OnOpenArticle)
    ON_MESSAGE(VLM_OPEN_FOUND_ITEM, OnOpenFound)
    ON_MESSAGE(VLM_OPEN_NOTED_ITEM, OnOpenNoted)
    ON_MESSAGE(VLM_RESTORE_STATE, OnHistoryStep)
    ON_MESSAGE(VLM_DATA_LOCATION, OnDataLocation)
    ON_MESSAGE(VLM_START_PAGE, OnStartPage)
    ON_MESSAGE(VLM_PANE_OVER_ARTICLE, OnHidePanes)
    ON_MESSAGE(VLM_CONTRIBUTORS, OnContributors)
    ON_MESSAGE(VLM_OPEN_RECENT, OnOpenRecent)
    ON_MESSAGE(VLM_PANE_ITEM, OnPaneNotify)
    ON_MESSAGE(VLM_PANE_SECTION, OnPaneSection)
    ON_MESSAGE(VLM_PANE_TABLE, OnPaneTable)
    ON_MESSAGE(VLM_PANE_SOUND, OnPaneSound)
    ON_MESSAGE(VLM_PANE_EXTRA, OnPaneExtra)
    ON_MESSAGE(VLM_PAGE_FOCUS, OnPageFocus)
    ON_MESSAGE(VLM_HIGHLIGHTER, OnHighlighter)
    ON_MESSAGE(VLM_FIND_NEXT, OnFindNext)
    ON_MESSAGE(VLM_STICKY_NOTE, OnStickyNote)
    ON_MESSAGE(VLM_STICKY_DELETED, OnStickyDeleted)
    ON_MESSAGE(VLM_CLEAR_HIGHLIGHTS, OnClearHighlights)
    ON_MESSAGE(VLM_CLEAR_ALL_HIGHLIGHTS, OnClearAllHighlights)
    ON_MESSAGE(VLM_FONT_SIZE, OnFontSize)
    ON_MESSAGE(VLM_SELECT_ALL, OnSelectAll)
    ON_MESSAGE(VLM_SAVE_AS, OnSaveAsText)
    ON_MESSAGE(VLM_STOP, OnStop)
    ON_COMMAND(ID_TOGGLE_OUTLINE, OnToggleOutline)
    ON_COMMAND(ID_TOGGLE_RELATED, OnToggleRelated)
    ON_COMMAND(ID_TOGGLE_ONLINE_EXTRAS, OnToggleOnlineExtras)
END_MESSAGE_MAP()

CArticleMainWin::CArticleMainWin() = default;

// DestroyWindow runs OnDestroy, which deletes and nulls the children, document and recent list, so
// the two deletes below are no-ops then; they only free anything when the window was never created
// or was already destroyed.
CArticleMainWin::~CArticleMainWin()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    delete m_pDocument;
    delete m_pRecent;
}

// After this reset the next ShowMainWindow acts as the first showing, bringing the view up and
// painting at once instead of collapsing the Tool Kit.
void CArticleMainWin::ResetSharedState()
{
    g_bShownOnce = FALSE;
}

BOOL CArticleMainWin::Create(CWnd* pParentWnd, const RECT& rect)
{
    // Creation sends WM_CREATE, so OnCreate runs inside this call.
    return CreateView(NULL, "Main Article Window", rect, pParentWnd, IDW_ARTICLE);
}

// ---- what the frame asks ----

LONG CArticleMainWin::GetArticleRin() const
{
    // 0 means no loaded article; HasHighlights and GetDiscArticleRin rely on that value.
    if (m_pDocument == NULL || !m_pDocument->IsLoaded() || m_pDocument->GetReference() == NULL)
        return 0;
    return m_pDocument->GetReference()->GetNumber();
}

LONG CArticleMainWin::GetDiscArticleRin() const
{
    const LONG nRin = GetArticleRin();
    // Numbers from ARTICLE_ONLINE_RIN upward are online articles and come back as 0, exactly like
    // no article, so note taking stays off for them.
    return nRin > 0 && nRin < ARTICLE_ONLINE_RIN ? nRin : 0;
}

void CArticleMainWin::EnableArticleTools()
{
    // Online articles take no sticky notes.
    GetAppHost().EnableTools(TRUE, GetDiscArticleRin() != 0, TRUE, TRUE, TRUE);
}

BOOL CArticleMainWin::IsPageFocused() const
{
    // While the highlighter is on the page does not count as focused, which disables Select All
    // through OnUpdateEditSelectAll.
    if (m_pPage == NULL || m_pPage->GetSafeHwnd() == NULL || m_pPage->IsHighlighterOn())
        return FALSE;
    CWnd* pFocus = CWnd::GetFocus();
    return pFocus != NULL && (pFocus == m_pPage || m_pPage->IsChild(pFocus));
}

BOOL CArticleMainWin::CanFindAgain() const
{
    // Find Again needs a loaded document whose hit list is non-empty.
    return m_pDocument != NULL && m_pDocument->IsLoaded() && m_pDocument->GetHitList() != NULL &&
           m_pDocument->GetHitList()->GetCount() > 0;
}

BOOL CArticleMainWin::HasHighlights() const
{
    return m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL && GetArticleRin() != 0 && m_pPage->HasHighlights();
}

// ---- creation, layout, destruction ----

void CArticleMainWin::ComputeAreas(int cx, int cy)
{
    // One row per screen class, in client pixels; an out-of-range class falls back to row 0.
    static const struct {
        int textLeft, textTop, textRight;
        int stripLeft, stripTop;
        int paneRight, upperBottom, lowerTop;
    } areas[3] = {
        {257, 62, 630, 162, 36, 247, 212, 222},
        {255, 66, 790, 160, 38, 245, 218, 228},
        {320, 70, 1014, 225, 42, 302, 327, 337},
    };
    const auto& a = areas[m_nScreenClass < 0 || m_nScreenClass > 2 ? 0 : m_nScreenClass];
    // The text area's right edge is clamped to the client width: with class 1 and cx 700, 790
    // exceeds 700, so the text rect becomes (255, 66, 700, cy).
    m_rcText.SetRect(a.textLeft, a.textTop, cx < a.textRight ? cx : a.textRight, cy);
    // The film strip keeps its column of 90 pixels until it has a width of its own.
    m_rcFilmStrip.SetRect(a.stripLeft, a.stripTop, a.stripLeft + 90, cy);
    // The side pane fills the left column; the upper and lower halves are used instead while an
    // update popup is open (see OnSize).
    m_rcSidePane.SetRect(10, 10, a.paneRight, cy - 10);
    m_rcUpperPane.SetRect(10, 10, a.paneRight, a.upperBottom);
    m_rcLowerPane.SetRect(10, a.lowerTop, a.paneRight, cy - 10);
}

CRect CArticleMainWin::GetTitleBand() const
{
    static const int lefts[3] = {257, 255, 320};
    // Relies on m_rcClient being current, which OnCreate and OnSize refresh before layout.
    return CRect(lefts[m_nScreenClass < 0 || m_nScreenClass > 2 ? 0 : m_nScreenClass], 4, m_rcClient.Width(), 38);
}

int CArticleMainWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CVLMainWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Screen class and client rect come first: ComputeAreas, CreateButtons and GetTitleBand all
    // read them.
    m_nScreenClass = GetAppScreenClass();
    GetClientRect(&m_rcClient);

    m_pRecent = new CReferenceList;
    LoadRecentArticles();
    // Replaces m_pDocument and tries to open this month's update article; if it is absent and
    // cannot be fetched the document stays unloaded and the page later shows nothing.
    CheckUpdateArticle();
    // SaveRecentArticles returns 0 without a loaded article, so titles are posted only when the
    // update article opened.
    if (SaveRecentArticles())
        PostRecentTitles();

    CreateButtons();

    m_pOutline = new CArticleOutlineTabWin;
    m_pRelated = new CRelatedArticlesTabWin;
    m_pPage = new CArticlePageWin;
    m_pFilmStrip = new CMediaFilmStrip;
    // Areas are computed only after the screen class is known and before any child is placed with
    // them.
    ComputeAreas(m_rcClient.Width(), m_rcClient.Height());
    PlaceButtons();
    m_nOpenPane = ARTICLE_PANE_NONE;
    m_pFilmStrip->Create(this, m_rcFilmStrip);

    const DWORD dwPaneStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME | WS_TABSTOP;
    m_pOutline->Create(NULL, "ARTICLE OUTLINE", dwPaneStyle, m_rcSidePane, this, 0);
    m_pRelated->Create(NULL, "RELATED INFO: CD-ROM", dwPaneStyle, m_rcSidePane, this, 0);
    m_pOnlineList = new CReferenceList;
    // The host may supply no online extras pane; a pane that fails to create is dropped, and
    // PlaceButtons then hides the online button.
    m_pOnlineExtras = GetAppHost().MakeOnlineExtrasPane();
    if (m_pOnlineExtras != NULL && !m_pOnlineExtras->CreatePane("RELATED INFO: ONLINE", dwPaneStyle, m_rcSidePane, this)) {
        delete m_pOnlineExtras;
        m_pOnlineExtras = NULL;
    }
    // The panes are filled while still hidden, so their content is ready when a button opens them.
    FillPanes();
    m_pOutline->ShowWindow(SW_HIDE);
    m_pRelated->ShowWindow(SW_HIDE);
    if (CWnd* pOnline = GetOnlineExtrasWnd())
        pOnline->ShowWindow(SW_HIDE);
    EnablePaneButtons();

    if (!m_pPage->Create("Article Text", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP,
                         m_rcText, this, 0))
        return -1;
    // An unloaded document is passed as NULL so the page draws empty.
    m_pPage->ShowDocument(m_pDocument != NULL && m_pDocument->IsLoaded() ? m_pDocument : NULL);
    m_pPage->ShowWindow(SW_SHOW);
    return 0;
}

void CArticleMainWin::CreateButtons()
{
    // All three buttons start at this temporary spot, hidden, until PlaceButtons moves them; for a
    // 640-pixel client x is 177.
    const int x = m_rcClient.Width() / 3 - 36;
    auto make = [&](const ButtonArt& art) {
        auto* pButton = new CRollOverButton;
        pButton->Create("", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_OWNERDRAW,
                        CRect(x, 0, x + 50, 15), this, art.nId);
        pButton->LoadStateBitmaps(art.nNormal, art.nPressed, art.nFocus, art.nDisabled, art.nPressed, art.nPressed,
                                  art.nPressed, art.nDisabled);
        pButton->LoadDib(art.nHover);
        pButton->ShowWindow(SW_HIDE);
        // PressButtons later calls SetDib with whether the button's pane is open; 0 here matches
        // no pane open.
        pButton->SetDib(0);
        return pButton;
    };
    m_pOutlineButton = make(kOutlineArt);
    m_pRelatedButton = make(kRelatedArt);
    m_pOnlineButton = make(kOnlineArt);
}

void CArticleMainWin::PlaceButtons()
{
    // The pane buttons stand side by side in the gap between the title band and the article
    // text, so that the reader can reach every pane; the online button stays hidden while there
    // is no online extras pane.
    // They keep their order left to right among the view's children, which is the order Tab
    // takes them in.
    const int y = GetTitleBand().bottom + (m_rcText.top - GetTitleBand().bottom - 15) / 2;
    int x = m_rcText.left;
    // The first button goes to the top of the sibling z-order and each next one is inserted after
    // the previous.
    const CWnd* pAfter = &wndTop;
    for (CRollOverButton* pButton : {m_pOutlineButton, m_pRelatedButton, m_pOnlineButton}) {
        if (pButton == NULL || pButton->GetSafeHwnd() == NULL)
            continue;
        if (pButton == m_pOnlineButton && m_pOnlineExtras == NULL) {
            pButton->ShowWindow(SW_HIDE);
            continue;
        }
        pButton->SetWindowPos(pAfter, x, y, 50, 15, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        pAfter = pButton;
        // Each button is 50 pixels wide, leaving a 4-pixel gap.
        x += 54;
    }
}

void CArticleMainWin::EnablePaneButtons()
{
    // The three buttons are made together in CreateButtons, so checking one covers all.
    if (m_pOutlineButton == NULL)
        return;
    m_pOutlineButton->EnableWindow(TRUE);
    // The related button needs at least one related entry; the outline button is always enabled.
    m_pRelatedButton->EnableWindow(m_pDocument != NULL && m_pDocument->GetRelatedCount() > 0);
    // The online button opens the online extras pane when it lists something for the article.
    m_pOnlineButton->EnableWindow(m_pOnlineExtras != NULL && m_bOnlineItems);
}

void CArticleMainWin::PressButtons()
{
    if (m_pOutlineButton == NULL)
        return;
    // Called on every paint, so the pressed art always follows m_nOpenPane.
    m_pOutlineButton->SetDib(m_nOpenPane == ARTICLE_PANE_OUTLINE);
    m_pRelatedButton->SetDib(m_nOpenPane == ARTICLE_PANE_RELATED);
    m_pOnlineButton->SetDib(m_nOpenPane == ARTICLE_PANE_ONLINE);
}

void CArticleMainWin::OnSize(UINT nType, int cx, int cy)
{
    CVLMainWin::OnSize(nType, cx, cy);
    GetClientRect(&m_rcClient);
    // The screen class is read again since a resize can move the view to another class and row of
    // areas.
    m_nScreenClass = GetAppScreenClass();
    ComputeAreas(cx, cy);
    for (CWnd* pPane : {static_cast<CWnd*>(m_pOutline), static_cast<CWnd*>(m_pRelated)})
        if (pPane != NULL && pPane->GetSafeHwnd() != NULL)
            pPane->MoveWindow(&m_rcSidePane, TRUE);
    if (CWnd* pOnline = GetOnlineExtrasWnd())
        pOnline->MoveWindow(m_pUpdatePopup != NULL ? &m_rcUpperPane : &m_rcSidePane, TRUE);
    if (m_pUpdatePopup != NULL && m_pUpdatePopup->GetSafeHwnd() != NULL)
        m_pUpdatePopup->MoveWindow(&m_rcLowerPane, TRUE);
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->MoveWindow(&m_rcText, TRUE);
    if (m_pFilmStrip != NULL && m_pFilmStrip->GetSafeHwnd() != NULL)
        m_pFilmStrip->SetWindowPos(NULL, m_rcFilmStrip.left, m_rcFilmStrip.top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceButtons();
}

void CArticleMainWin::OnDestroy()
{
    // Each child is destroyed, deleted and its member nulled, so a second pass or the destructor
    // finds nothing left.
    auto destroy = [](auto*& pWnd) {
        if (pWnd == NULL)
            return;
        if (pWnd->GetSafeHwnd() != NULL)
            pWnd->DestroyWindow();
        delete pWnd;
        pWnd = NULL;
    };
    destroy(m_pFilmStrip);
    destroy(m_pOutline);
    destroy(m_pRelated);
    destroy(m_pUpdatePopup);
    // The online extras pane is an object whose window is reached through GetOnlineExtrasWnd, so
    // window and object are released separately.
    if (m_pOnlineExtras != NULL) {
        if (CWnd* pOnline = GetOnlineExtrasWnd())
            pOnline->DestroyWindow();
        delete m_pOnlineExtras;
        m_pOnlineExtras = NULL;
    }
    destroy(m_pPage);
    delete m_pOnlineList;
    m_pOnlineList = NULL;
    delete m_pRecent;
    m_pRecent = NULL;
    // The document goes after the page, film strip and panes that were handed it.
    delete m_pDocument;
    m_pDocument = NULL;
    destroy(m_pOutlineButton);
    destroy(m_pRelatedButton);
    destroy(m_pOnlineButton);
    CVLMainWin::OnDestroy();
}

// ---- messages to the frame ----

void CArticleMainWin::PostToParent(UINT nMessage, WPARAM wParam, CObject* pObject)
{
    // PostOwned passes pObject with the message; the receiver takes it over, as this view's own
    // handlers do with TakePosted.
    PostOwned(GetParent(), nMessage, wParam, pObject);
}

void CArticleMainWin::PostToTop(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Unlike PostToParent no object travels with the message; without a top-level parent nothing
    // is posted.
    CWnd* pTop = GetTopLevelParent();
    if (pTop != NULL)
        pTop->PostMessage(nMessage, wParam, lParam);
}

void CArticleMainWin::PostRecentTitles()
{
    if (m_pRecent == NULL)
        return;
    auto pTitles = std::make_unique<CStringArray>();
    // Entries are appended at the end of m_pRecent, so walking backwards sends the newest title
    // first; the count rides in WPARAM.
    for (int i = m_pRecent->GetCount() - 1; i >= 0; --i)
        pTitles->Add(m_pRecent->GetAtIndex(i)->GetTitle());
    const WPARAM nCount = pTitles->GetSize();
    PostOwned(GetParent(), VLM_RECENT_ARTICLES, nCount, std::move(pTitles));
}

void CArticleMainWin::BringViewUp()
{
    // The qualified call reaches the base version, not this class's ShowMainWindow override, which
    // would start over with its own checks.
    CVLMainWin::ShowMainWindow(IDW_ARTICLE, 0);
}

// ---- the frame's switch to this view ----

void CArticleMainWin::ShowMainWindow(UINT nMode, LPARAM)
{
    // Mode 1 asks for this month's update article: it is looked up again and then shown with mode
    // 2, which makes ShowArticle load it fully even though CheckUpdateArticle just opened it, so
    // history and recent list are updated.
    if (nMode == 1) {
        CheckUpdateArticle();
        if (m_pDocument != NULL && m_pDocument->GetReference() != NULL) {
            if (CReference* pClone = m_pDocument->GetReference()->Clone())
                ShowArticle(2, pClone);
            return;
        }
        // This month's article is not on this computer: the view still comes up (the reader
        // asked for it, and the view left behind would stay lit) and says why it is empty.
        FillPanes();
        BringViewUp();
        Invalidate();
        AfxMessageBox(kNoSpotlightText, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_pDocument == NULL)
        return;
    // The first showing brings the view up and paints at once; later showings collapse the Tool
    // Kit and bring the view up only after the history state is posted.
    const BOOL bFirst = !g_bShownOnce;
    g_bShownOnce = TRUE;
    if (bFirst) {
        BringViewUp();
        UpdateWindow();
    } else {
        GetAppHost().CollapseToolkit();
    }
    CReference* pShown = m_pDocument->IsLoaded() ? m_pDocument->GetReference() : NULL;
    // With nothing loaded only the view comes up; on the first showing that already happened
    // above.
    if (pShown == NULL) {
        if (!bFirst)
            BringViewUp();
        return;
    }
    CReference* pClone = pShown->Clone();
    if (pClone == NULL)
        return;
    if (!bFirst) {
        if (m_pPage != NULL && m_pPage->IsHighlighterOn())
            m_pPage->ToggleHighlighter();
        // A reference whose first hit lies in a table section (200 or higher, e.g. 203 for table
        // 3) loses its hits, so the history entry names the article rather than reopening the
        // table.
        if (IsFirstHitInTable(pClone))
            pClone->SetData(NULL);
    }
    EnableArticleTools();
    // nMode is passed on as the push's WPARAM.
    PostToParent(VLM_PUSH_STATE, nMode, new CArticleStateObj(pClone));
    if (!bFirst) {
        BringViewUp();
        RefreshPanes(TRUE);
    }
    if (SaveRecentArticles())
        PostRecentTitles();
}

// ---- commands the frame forwards ----

LRESULT CArticleMainWin::OnHighlighter(WPARAM, LPARAM)
{
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->ToggleHighlighter();
    return 0;
}

LRESULT CArticleMainWin::OnFindNext(WPARAM, LPARAM)
{
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->FindNext();
    return 0;
}

LRESULT CArticleMainWin::OnStickyDeleted(WPARAM wParam, LPARAM lParam)
{
    // A note deleted from the frame's Sticky List: the page shows its article's notes again.
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->SendMessage(VLM_STICKY_DELETED, wParam, lParam);
    return 0;
}

LRESULT CArticleMainWin::OnStickyNote(WPARAM, LPARAM)
{
    // Online articles take no notes.
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL && GetDiscArticleRin() != 0)
        m_pPage->AddStickyNote();
    return 0;
}

LRESULT CArticleMainWin::OnClearHighlights(WPARAM, LPARAM)
{
    if (HasHighlights())
        m_pPage->ClearArticleHighlights();
    return 0;
}

LRESULT CArticleMainWin::OnClearAllHighlights(WPARAM, LPARAM)
{
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->ClearAllHighlights();
    return 0;
}

LRESULT CArticleMainWin::OnFontSize(WPARAM, LPARAM lParam)
{
    // Only sizes 0 to 2 are accepted; any other value leaves the current size untouched.
    if (lParam < 0 || lParam > 2)
        return 0;
    m_nFontSize = static_cast<int>(lParam);
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL) {
        m_pPage->SetTextSize(m_nFontSize);
        // FALSE here versus TRUE in ShowArticle's mode 1 selects the page's layout restart mode
        // for a size change.
        m_pPage->RestartLayout(FALSE);
        m_pPage->Invalidate();
    }
    return 0;
}

LRESULT CArticleMainWin::OnSelectAll(WPARAM, LPARAM)
{
    OnEditSelectAll();
    return 0;
}

void CArticleMainWin::OnEditSelectAll()
{
    if (m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL)
        m_pPage->SelectAll();
}

void CArticleMainWin::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    // Enabled only when the page or one of its children has focus and the highlighter is off.
    pCmdUI->Enable(IsPageFocused());
}

LRESULT CArticleMainWin::OnStop(WPARAM, LPARAM)
{
    ClosePagePopups();
    if (m_pFilmStrip != NULL)
        m_pFilmStrip->StopRolling();
    return 0;
}

void CArticleMainWin::OnActivateMainWin(BOOL bActive)
{
    // Without an article reference activation is ignored entirely, the base class included.
    if (m_pDocument == NULL || m_pDocument->GetReference() == NULL)
        return;
    if (bActive) {
        CVLMainWin::OnActivateMainWin(TRUE);
        // The view shown before (a film, a map) set the Tool Kit for itself: the article's tools
        // come back, with the highlighter off as the tool's button then says.
        if (m_pDocument->IsLoaded()) {
            if (m_pPage != NULL && m_pPage->IsHighlighterOn())
                m_pPage->ToggleHighlighter();
            EnableArticleTools();
        }
        if (CWnd* pMain = GetAppMainWnd())
            pMain->PostMessage(VLM_STATUS_TEXT, 0, 0);
        UpdateWindow();
    } else {
        ClosePagePopups();
        CVLMainWin::OnActivateMainWin(FALSE);
    }
}

BOOL CArticleMainWin::OnIdle(LONG lCount)
{
    if (m_pPage == NULL || m_pPage->GetSafeHwnd() == NULL)
        return 0;
    // The page decides whether more idle time is wanted; 0 when there is no page.
    return m_pPage->OnIdle(lCount);
}

BOOL CArticleMainWin::PreTranslateMessage(MSG* pMsg)
{
    // Tab and related keys move among the view's children first; a handled key goes no further.
    if (GetSafeHwnd() != NULL && RunTabStopKeys(m_hWnd, pMsg))
        return TRUE;
    return CVLMainWin::PreTranslateMessage(pMsg);
}

void CArticleMainWin::OnSetFocus(CWnd* pOldWnd)
{
    CVLMainWin::OnSetFocus(pOldWnd);
}

// ---- painting ----

UINT CArticleMainWin::BackgroundBitmapId(LONG nCategory)
{
    // Maps an article category to the ground bitmap's resource id; unlisted categories share the
    // default, and with no article OnPaint passes 0.
    switch (nCategory) {
    case 0: return 224;
    case 1: return 221;
    case 3: return 225;
    case 7: return 226;
    case 31: return 231;
    case 63: return 232;
    case 127: return 233;
    default: return 228;
    }
}

// Tries heights 32, 28, 24, 20 and 16 until the title fits the band; 16 is returned even when it
// still does not fit, since 16 - 4 is below 15.
int CArticleMainWin::FitTitleHeight(CDC* pDC, const CString& strTitle, const CRect& rcBand, int& nDrop)
{
    const BOOL bOneWord = strTitle.Find(' ') < 0;
    int nHeight = 32;
    nDrop = 0;
    for (;;) {
        CFont font;
        // A negative height asks GDI for that character height rather than cell height.
        font.CreateFont(-nHeight, 0, 0, 0, 600, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Times New Roman");
        CFont* pOld = pDC->SelectObject(&font);
        BOOL bFits;
        int nUsed;
        // A single word is measured on one line and checked for width only, since it cannot wrap.
        if (bOneWord) {
            CSize size = pDC->GetTextExtent(strTitle);
            bFits = size.cx <= rcBand.Width();
            nUsed = size.cy;
        } else {
            CRect rcCalc(0, 0, rcBand.Width(), 0);
            // DT_CALCRECT only measures: the wrapped text's height is returned and rcCalc widens
            // if a word is longer than the band.
            nUsed = pDC->DrawText(strTitle, &rcCalc, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
            bFits = nUsed <= rcBand.Height() && rcCalc.Width() <= rcBand.Width();
        }
        pDC->SelectObject(pOld);
        if (bFits || nHeight - 4 < 15) {
            // nDrop pushes wrapped titles down to sit on the band's bottom: a band 34 high with 28
            // used gives a drop of 6.
            if (!bOneWord && nUsed < rcBand.Height())
                nDrop = rcBand.Height() - nUsed;
            return nHeight;
        }
        nHeight -= 4;
    }
}

BOOL CArticleMainWin::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area, so skipping the erase avoids a flash of the class
    // background.
    return TRUE;
}

void CArticleMainWin::OnPaint()
{
    CPaintDC dc(this);
    CPalettePaintDC palette(&dc, TRUE);
    CRect client;
    GetClientRect(&client);

    CReference* pShown = m_pDocument != NULL ? m_pDocument->GetReference() : NULL;
    // With no reference the category is taken as 0.
    CDib background(BackgroundBitmapId(pShown != NULL ? pShown->GetCategory() : 0));
    // The ground fades in the article's tint: on 256 colours in a fine mix of the palette's colours.
    if (background.GetInfoHeader() != NULL)
        background.DrawDitheredInRect(&dc, client);
    else
        dc.FillSolidRect(&client, PALETTERGB(74, 74, 148));
    PressButtons();

    const CRect rcBand = GetTitleBand();
    dc.FillSolidRect(&rcBand, kBandColor);
    CWnd* pFocus = CWnd::GetFocus();
    // When the view itself holds focus it is passed to the page, so the title is drawn as focused.
    if (pFocus == this && m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL) {
        m_pPage->SetFocus();
        pFocus = m_pPage;
    }
    const BOOL bPageFocused =
        m_pPage != NULL && m_pPage->GetSafeHwnd() != NULL && pFocus != NULL && (pFocus == m_pPage || m_pPage->IsChild(pFocus));
    // The ground and band are painted even with no article; only the title needs a loaded
    // document.
    if (m_pDocument == NULL || !m_pDocument->IsLoaded())
        return;
    const CString strTitle = m_pDocument->GetTitle();
    int nDrop = 0;
    const int nHeight = FitTitleHeight(&dc, strTitle, rcBand, nDrop);
    CFont font;
    font.CreateFont(-nHeight, 0, 0, 0, 600, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Times New Roman");
    CFont* pOld = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // Black marks the page as focused, grey that focus is elsewhere.
    dc.SetTextColor(bPageFocused ? PALETTERGB(0, 0, 0) : PALETTERGB(128, 128, 128));
    CRect rcText = rcBand;
    rcText.top += nDrop;
    // Same split as FitTitleHeight: one word stays on one line, anything else wraps, starting
    // nDrop lower.
    dc.DrawText(strTitle, &rcText, (strTitle.Find(' ') < 0 ? DT_SINGLELINE : DT_WORDBREAK) | DT_NOPREFIX);
    dc.SelectObject(pOld);
}
