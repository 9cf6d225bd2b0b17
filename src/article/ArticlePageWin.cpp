/*
 * Runs the article page window, which owns a layout object, a sticky-note window, a mini-art
 * thumbnail and a counted share of one highlight store used by every page; the CPageLayout
 * subclass of the layout sends thumbnail creation, font creation and the first laid-out section
 * back to the window. OnCreate makes the children, and ShowDocument swaps the article and clears
 * all per-article state through ResetPage. LayoutSections and OnIdle lay sections out, and each
 * then resets the scroll range and places thumbnails and note icons. OnSize either restarts layout
 * when the text width changes or returns to the anchor line, and OnDestroy takes everything down
 * and lets go of the highlights.
 */
#include "article/ArticlePageWin.h"
#include "article/ArticlePrinter.h"

#include "article/ArticleDocument.h"
#include "article/HiliteRecordSet.h"
#include "base/AppServices.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"
#include "base/VLMessages.h"
#include "media/StickyNoteWnd.h"
#include "media/ThumbnailFactory.h"
#include "widgets/MiniArtThumb.h"
#include "widgets/Thumbnail.h"

#include <mmsystem.h>

#include <algorithm>
#include <memory>

namespace {

// Size of the mini-art strip; the larger width is used when the screen class is 2.
const int kMiniArtWidth = 380;
const int kMiniArtWidthLarge = 480;
const int kMiniArtHeight = 30;

// Program-wide: the width a page was last sized to.
int s_nLastWidth = 0;
// The first ResetPage in the program leaves the scroll bar alone; each later one, on any page,
// puts it back to 0.
BOOL s_bResetSeen = FALSE;

// The reader's highlights, one copy for every page open at once: a change one page makes is the
// others' too, and the file is written whole once, when the last page lets the copy go.
CHiliteRecordSet* s_pSharedHilites = NULL;
// Number of pages holding the shared store; the store goes when this reaches 0.
int s_nHiliteUsers = 0;

// The store is made on the first call and counted on every call, and each call needs one
// LetGoOfSharedHilites.
CHiliteRecordSet* TakeSharedHilites()
{
    if (s_pSharedHilites == NULL)
        s_pSharedHilites = new CHiliteRecordSet;
    ++s_nHiliteUsers;
    return s_pSharedHilites;
}

void LetGoOfSharedHilites(CHiliteRecordSet* pStore)
{
    // A NULL pointer or any other pointer is ignored without touching the count.
    if (pStore == NULL || pStore != s_pSharedHilites || --s_nHiliteUsers > 0)
        return;
    s_pSharedHilites = NULL;
    delete pStore;  // saves
}

}  // namespace

BOOL CArticlePageWin::s_bStatusText = FALSE;

// The page's layout: fonts, thumbnails and the start of a new article come from the window.
class CArticlePageWin::CPageLayout : public CArticlePageLayout {
public:
    explicit CPageLayout(CArticlePageWin* pOwner) : m_pOwner(pOwner) {}
    ~CPageLayout() override { ResetPage(); }

protected:
    CWnd* CreateThumbnailWindow(CArticleDocument* pDocument, int nMediaIndex) override
    {
        return m_pOwner->CreateThumbnailWindow(pDocument, nMediaIndex);
    }
    // Rebuilds the link table and, when the note window and a reference exist, shows this
    // article's notes.
    void OnFirstSection(CArticleDocument* pDocument) override
    {
        m_pOwner->BuildLinkTable();
        if (m_pOwner->m_pStickyWnd != NULL && m_pOwner->m_pStickyWnd->GetSafeHwnd() != NULL &&
            pDocument->GetReference() != NULL)
            m_pOwner->m_pStickyWnd->ShowNotes(pDocument->GetTitle(), pDocument->GetReference()->GetNumber());
    }
    // Goes through the window, whose CreateSlotFont comes back through MakeFont to the base
    // implementation.
    void CreateSlotFont(CFont& font, int nSlot, int nTenths, CDC* pDC) override
    {
        m_pOwner->CreateSlotFont(font, nSlot, nTenths, pDC);
    }

private:
    friend class CArticlePageWin;
    void MakeFont(CFont& font, int nSlot, int nTenths, CDC* pDC)
    {
        CArticlePageLayout::CreateSlotFont(font, nSlot, nTenths, pDC);
    }
    CArticlePageWin* m_pOwner;
};

IMPLEMENT_DYNAMIC(CArticlePageWin, CVLScrollWnd)

BEGIN_MESSAGE_MAP(CArticlePageWin, CVLScrollWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(VLM_THUMB_PRESS, OnThumbPress)
ON_MESSAGE(VLM_THUMB_RELEASE, OnThumbRelease)
ON_WM_SETCURSOR()
ON_MESSAGE(VLM_STICKY_PRESENT, OnSetStickyNotes)
ON_MESSAGE(VLM_STICKY_DELETED, OnStickyNotesChanged)
ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
ON_MESSAGE(VLM_PRINT_ARTICLE, OnPrintArticle)
END_MESSAGE_MAP()

CArticlePageWin::CArticlePageWin() : m_pLayout(std::make_unique<CPageLayout>(this))
{
}

// Destroying the window here still runs OnDestroy, so the children and the highlight share are let
// go.
CArticlePageWin::~CArticlePageWin()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CArticlePageWin::Create(LPCSTR lpszName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // A style of 0 gets the default child style with a vertical bar.
    if (dwStyle == 0)
        dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL;
    // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK.
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::Create(lpszClass, lpszName, dwStyle, rect, pParentWnd, nID);
}

BOOL CArticlePageWin::IsStatusTextShown()
{
    return s_bStatusText;
}

// After this the next OnSize lays out as on a first sizing, and the next ResetPage skips the
// scroll bar.
void CArticlePageWin::ResetSharedState()
{
    s_bStatusText = FALSE;
    s_nLastWidth = 0;
    s_bResetSeen = FALSE;
}

// ---------------------------------------------------------------------------------------------
// Creation and the article

int CArticlePageWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CVLScrollWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_nScreenClass = GetAppScreenClass();
    ResetPage();
    {
        CClientDC dc(this);
        m_pLayout->SetTextSize(m_nScreenClass, &dc);
    }
    // A note window whose Create fails is deleted and left NULL, which the note code checks for;
    // the mini-art strip below is handled the same way.
    m_pStickyWnd = new CStickyNoteWnd;
    if (!m_pStickyWnd->Create(this)) {
        delete m_pStickyWnd;
        m_pStickyWnd = NULL;
    }
    m_pHiliteStore = TakeSharedHilites();
    m_pMiniArt = new CMiniArtThumb;
    m_pMiniArt->SetBkColor(PALETTERGB(255, 255, 255));
    const int nWidth = m_nScreenClass == 2 ? kMiniArtWidthLarge : kMiniArtWidth;
    if (!m_pMiniArt->Create(WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL, CRect(0, 0, nWidth, kMiniArtHeight),
                            this)) {
        delete m_pMiniArt;
        m_pMiniArt = NULL;
    }
    // With no article yet this returns at once.
    CheckHighlightDates();
    return 0;
}

// ResetPage drops the old article's selection, notes, links and pop-up; the highlight check and
// the repaint happen only with a window.
void CArticlePageWin::ShowDocument(CArticleDocument* pDocument)
{
    m_pDocument = pDocument;
    ResetPage();
    if (GetSafeHwnd() != NULL) {
        CheckHighlightDates();
        Invalidate();
        UpdateWindow();
    }
}

void CArticlePageWin::CreateSlotFont(CFont& font, int nSlot, int nTenths, CDC* pDC)
{
    // The cast holds because the constructor always makes m_pLayout a CPageLayout.
    static_cast<CPageLayout*>(m_pLayout.get())->MakeFont(font, nSlot, nTenths, pDC);
}

// Returns a hidden thumbnail window the caller takes over, or NULL when a service or the window is
// missing, the media number is 0, no reference can be made or the thumbnail cannot be created. The
// reference is freed on return, once the thumbnail has been made from it.
CWnd* CArticlePageWin::CreateThumbnailWindow(CArticleDocument* pDocument, int nMediaIndex)
{
    CThumbnailFactory* pFactory = GetAppThumbnailFactory();
    CReferenceFactory* pReferences = GetAppReferenceFactory();
    if (pFactory == NULL || pReferences == NULL || pDocument == NULL || GetSafeHwnd() == NULL)
        return NULL;
    const DWORD dwRin = pDocument->GetMediaRin(nMediaIndex);
    if (dwRin == 0)
        return NULL;
    std::unique_ptr<CReference> pReference;
    try {
        pReference.reset(pReferences->CreateReference(static_cast<LONG>(dwRin), "", 0));
    } catch (CException* e) {
        e->Delete();  // a number no reference stands for: the paragraph goes without the thumbnail
    }
    if (!pReference)
        return NULL;
    std::unique_ptr<CThumbnail> pThumb(pFactory->CreateThumbnail(pReference.get()));
    // Made below the page, out of sight, until placement moves it beside its paragraph.
    if (!pThumb || !pThumb->CreateAt(this, 0, 4000))
        return NULL;
    pThumb->ShowWindow(SW_HIDE);
    return pThumb.release();
}

// The title is empty when there is no factory or the lookup throws.
CString CArticlePageWin::GetLinkTitle(DWORD dwRin)
{
    CString strTitle;
    CThumbnailFactory* pFactory = GetAppThumbnailFactory();
    if (pFactory == NULL)
        return strTitle;
    try {
        pFactory->LookUpFirstLine(static_cast<long>(dwRin), strTitle);
    } catch (CException* e) {
        e->Delete();
        strTitle.Empty();
    }
    return strTitle;
}

// Looks in the program first, then in the resource library when there is one.
HCURSOR CArticlePageWin::LoadPageCursor(UINT nId)
{
    HCURSOR hCursor = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(nId));
    if (hCursor == NULL && AppServices().env.hResourceLibrary != NULL)
        hCursor = ::LoadCursor(AppServices().env.hResourceLibrary, MAKEINTRESOURCE(nId));
    // Until the program's own cursors are drawn, the system's hand stands for them.
    if (hCursor == NULL)
        hCursor = ::LoadCursor(NULL, IDC_HAND);
    return hCursor;
}

// ---------------------------------------------------------------------------------------------
// Layout

int CArticlePageWin::SetTextSize(int nSizeClass)
{
    if (GetSafeHwnd() != NULL) {
        CClientDC dc(this);
        m_pLayout->SetTextSize(nSizeClass, &dc);
    } else {
        m_pLayout->SetTextSize(nSizeClass);
    }
    return 0;
}

// Counts whole lines only, so 410 pixels of 16-pixel lines give 25; a line height below 1 is taken
// as 1.
int CArticlePageWin::GetPageLines()
{
    CRect rc;
    GetClientRect(&rc);
    return rc.Height() / std::max(GetLineHeight(), 1);
}

// Without WS_VSCROLL the bar's width is taken off anyway, so the text width is the same whether or
// not the bar shows; the width never goes below 0.
void CArticlePageWin::GetPageRect(CRect& rc)
{
    GetClientRect(&rc);
    if ((GetStyle() & WS_VSCROLL) == 0)
        rc.right = std::max(rc.left, rc.right - ::GetSystemMetrics(SM_CXVSCROLL));
}

void CArticlePageWin::SetScrollRangeForPage()
{
    CRect rc;
    GetClientRect(&rc);
    const int nLineHeight = GetLineHeight();
    const int nPageHeight = (rc.Height() / nLineHeight) * nLineHeight;
    const int nTotal = GetLineCount() * nLineHeight;
    // A page that fits keeps its range (the layout reads a range above 0 as "laid out"), with a
    // page as large as the range, so that no bar shows where there is nothing to scroll.
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // Example with 16-pixel lines in 410 pixels: the page is 400, so 30 lines (480) give a range
    // of 80 with no page size, and 20 lines (320) give a range of 320 with a page of 321.
    si.nMax = nTotal <= nPageHeight ? nTotal : nTotal - nPageHeight;
    si.nPage = nTotal <= nPageHeight ? static_cast<UINT>(nTotal + 1) : 0;
    SetScrollInfo(SB_VERT, &si, TRUE);
}

// Thumbnails are placed from the top line first, then the note icons.
void CArticlePageWin::PlaceChildren()
{
    CRect rc;
    GetPageRect(rc);
    m_pLayout->PlaceThumbnailWindows(GetTopLine(), 0, rc);
    PlaceStickyNoteIcons();
}

void CArticlePageWin::LayoutSections(BOOL bLayout, BOOL bRestoreAnchor, int nTarget)
{
    if (m_pDocument == NULL || m_pDocument->GetRecord() == NULL || GetSafeHwnd() == NULL)
        return;
    CRect rc;
    GetPageRect(rc);
    int nMin = 0;
    int nMax = 0;
    GetScrollRange(SB_VERT, &nMin, &nMax);
    if (bLayout) {
        CClientDC dc(this);
        m_pLayout->LayoutSections(&dc, m_pDocument, rc, nTarget);
        m_bClickLock = FALSE;
    }
    SetScrollRangeForPage();
    // Laying out only the next section just sets the range again and places the children, keeping
    // the scroll position.
    if (nTarget == CArticlePageLayout::targetNextSection) {
        PlaceChildren();
        return;
    }
    if (nMax < 1)
        return;
    const int nPageLines = GetPageLines();
    int nTop = -1;
    if (bLayout && m_pLayout->GetScrollToFirstHit()) {
        nTop = m_pLayout->ChooseTopLine(FALSE, nPageLines);
    } else if (bRestoreAnchor) {
        nTop = 0;
        for (int i = 0; i < GetLineCount(); ++i) {
            const PageLine& line = GetLine(i);
            if (line.nSection == m_pLayout->GetAnchorSection() && line.dwStart >= m_pLayout->GetAnchorStart()) {
                nTop = std::max(std::min(i, GetLineCount() - nPageLines), 0);
                break;
            }
        }
    }
    if (nTop < 0)
        return;
    m_nScrollPos = 0;
    m_nApplied = 0;
    m_pLayout->SetTopLine(0);
    // Layout's own scroll neither closes pop-ups, nor takes the focus, nor reports a section.
    m_bKeepPopups = TRUE;
    OnVScroll(SB_THUMBTRACK, static_cast<UINT>(nTop * GetLineHeight()), NULL);
}

// Returns whether layout wants more idle time; when new sections were laid out, clicks are
// unlocked, the range is reset and the children are placed.
BOOL CArticlePageWin::OnIdle(LONG lCount)
{
    if (GetSafeHwnd() == NULL)
        return FALSE;
    const int nBefore = m_pLayout->GetSectionsLaidOut();
    CRect rc;
    GetPageRect(rc);
    CClientDC dc(this);
    const BOOL bMore = m_pLayout->OnIdle(lCount, &dc, m_pDocument, rc);
    if (m_pLayout->GetSectionsLaidOut() != nBefore) {
        m_bClickLock = FALSE;
        SetScrollRangeForPage();
        PlaceChildren();
    }
    return bMore;
}

// Clears all per-article state: layout, scroll, hot spots, links, selection, highlighter mark,
// notes and pop-up.
void CArticlePageWin::ResetPage()
{
    m_pLayout->ResetPage();
    if (s_bResetSeen && GetSafeHwnd() != NULL)
        SetScrollPos(SB_VERT, 0, TRUE);
    s_bResetSeen = TRUE;
    m_nScrollPos = 0;
    m_nApplied = 0;
    m_bKeepPopups = FALSE;
    EmptyHotSpots();
    EmptyLinkTable();
    m_bAutoOpenFirstMedia = TRUE;
    m_nPendingLine = -1;
    m_selection.Reset();
    m_bSelection = m_bSelectAll = m_bSelecting = FALSE;
    m_mark.Reset();
    m_bMarking = FALSE;
    DeleteStickyNoteIcons();
    ClosePopup();
    PostStatusText(NULL);
}

// Unlike ResetPage, this leaves the selection, the highlighter mark, the window's scroll fields
// and the pop-up untouched, and it turns off opening the first media automatically.
void CArticlePageWin::RestartLayout(BOOL bScrollToHit)
{
    m_pLayout->RestartLayout(bScrollToHit);
    m_bKeepPopups = FALSE;
    DeleteStickyNoteIcons();
    EmptyLinkTable();
    m_bAutoOpenFirstMedia = FALSE;
    m_nPendingLine = -1;
    PostStatusText(NULL);
}

// Spans are kept per article reference number; the result is NULL without a store, an article or a
// reference.
CHiliteSpanList* CArticlePageWin::GetSpanList()
{
    if (m_pHiliteStore == NULL || m_pDocument == NULL || m_pDocument->GetReference() == NULL)
        return NULL;
    return m_pHiliteStore->GetSpanList(m_pDocument->GetReference()->GetNumber());
}

// Any span whose m_dwStyle differs from the article's issue date drops all of the article's
// highlights; with no spans nothing happens.
void CArticlePageWin::CheckHighlightDates()
{
    if (m_pHiliteStore == NULL || m_pDocument == NULL || m_pDocument->GetReference() == NULL)
        return;
    const LONG nKey = m_pDocument->GetReference()->GetNumber();
    const DWORD dwDate = static_cast<DWORD>(m_pDocument->GetIssueDate());
    CHiliteSpanList* pSpans = m_pHiliteStore->GetSpanList(nKey);
    BOOL bStale = FALSE;
    for (UINT i = 0; pSpans != NULL && i < pSpans->GetCount(); ++i)
        if (pSpans->GetAt(i)->m_dwStyle != dwDate)
            bStale = TRUE;
    if (bStale)
        DropArticleHighlights();
}

void CArticlePageWin::PostToParent(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->GetSafeHwnd() != NULL)
        pParent->PostMessage(nMsg, wParam, lParam);
}

void CArticlePageWin::PostStatusText(CString* pText)
{
    PostOwned(GetAppMainWnd(), VLM_STATUS_TEXT, 0, pText);
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

LRESULT CArticlePageWin::OnThumbPress(WPARAM, LPARAM lParam)
{
    // lParam carries the CReference of the pressed thumbnail.
    OnShowReference(reinterpret_cast<CReference*>(lParam));
    return 1;
}

LRESULT CArticlePageWin::OnThumbRelease(WPARAM, LPARAM lParam)
{
    // The press opened the item; the copy the release carries is only freed.
    TakePosted<CReference>(lParam);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Size and destruction

void CArticlePageWin::OnSize(UINT nType, int cx, int cy)
{
    CVLScrollWnd::OnSize(nType, cx, cy);
    // The text's width: a scroll bar coming or going does not lay the page out again.
    CRect page;
    GetPageRect(page);
    // A cx of 0, as when the window is minimized, lays nothing out.
    if (cx != 0)
        cx = page.Width();
    // The anchor is the top line's section and start, taken only once some width has been seen;
    // s_nLastWidth is program-wide, so one page's width counts for another page.
    if (s_nLastWidth != 0 && GetTopLine() < GetLineCount())
        m_pLayout->SetAnchor(GetLine(GetTopLine()).nSection, GetLine(GetTopLine()).dwStart);
    // A new width lays the page out again from the start; the same width only returns to the
    // anchor line without laying out.
    if (cx != 0 && cx != s_nLastWidth) {
        RestartLayout(FALSE);
        s_nLastWidth = cx;
        Invalidate();
        UpdateWindow();
    } else if (cx != 0) {
        LayoutSections(FALSE, TRUE, m_pLayout->GetAnchorSection());
        s_nLastWidth = cx;
        Invalidate();
        UpdateWindow();
    }
}

// The note buttons, which are children of the page, go before the note window, and the highlight
// pointer is cleared so that the share is let go only once.
void CArticlePageWin::OnDestroy()
{
    ClosePopup();
    DeleteStickyNoteIcons();
    if (m_pStickyWnd != NULL) {
        if (m_pStickyWnd->GetSafeHwnd() != NULL)
            m_pStickyWnd->DestroyWindow();
        delete m_pStickyWnd;
        m_pStickyWnd = NULL;
    }
    LetGoOfSharedHilites(m_pHiliteStore);
    m_pHiliteStore = NULL;
    m_pLayout->DeleteThumbnailWindows();
    if (m_pMiniArt != NULL) {
        if (m_pMiniArt->GetSafeHwnd() != NULL)
            m_pMiniArt->DestroyWindow();
        delete m_pMiniArt;
        m_pMiniArt = NULL;
    }
    // Capture taken for a selection or note drag is given back.
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    CVLScrollWnd::OnDestroy();
}

// ---- printing (ArticlePrinter.h) ----

LRESULT CArticlePageWin::OnPrintArticle(WPARAM, LPARAM lParam)
{
    // lParam goes to the printer as an int, and the printer works from this page.
    CArticlePrinter printer(*this);
    printer.PrintArticle(static_cast<int>(lParam));
    return 0;
}
