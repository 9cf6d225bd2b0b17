/*
 * Runs a media panel with two radios, ALL MEDIA and CURRENT, over two lists that share one
 * rectangle: a tree list filled from a reference list and a browse list box. Checking a radio,
 * through OnRadio, OnRefresh or SelectFilter, ends in Refresh, which shows the matching list.
 * OnSize lays out the radios first and then the lists. A double click in the tree list or a choice
 * in the browse list reaches OpenReference, which posts a clone or a media display state to the
 * top-level window. File-scope state, shared by every panel, records a pending map open and
 * whether any panel has been made yet.
 */
#include "media/ReferenceTabWin.h"

#include "base/AppServices.h"
#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "media/BrowseMediaVirtualListBox.h"
#include "media/MediaDisplayRef.h"
#include "widgets/RadioButton.h"
#include "widgets/VLListWindow.h"
#include "widgets/VLVListWnd.h"

#include <algorithm>
#include <memory>
#include <utility>

IMPLEMENT_DYNAMIC(CReferenceTabWin, CGenericTabWin)

namespace {

// Set by OpenReference for every kind it is given; read back and cleared through the static
// accessors below.
CString g_strPendingMapTitle;
BOOL g_bMapPending = FALSE;
// Turns TRUE once, when the first panel is created with a browse current list; later panels skip
// that list's extra invalidate.
BOOL g_bFirstPanelMade = FALSE;

// The radio buttons' places by screen class: ALL MEDIA, then CURRENT.
const RECT kRadioRects[4][2] = {
    {{4, 8, 94, 23}, {95, 8, 190, 23}},
    {{4, 8, 94, 23}, {99, 8, 190, 23}},
    {{10, 8, 129, 23}, {131, 8, 218, 23}},
    {{6, 8, 94, 23}, {95, 8, 190, 23}},
};

// Painted by OnPaint over the whole client and given to both radios as their background, so the
// radios blend with the panel.
const COLORREF kPanelGround = 0x01000038;

// The ground kept between ALL MEDIA's caption and the CURRENT radio, and after CURRENT's caption
// at the panel's right edge; the smallest caption font the radios take to keep them.
const int kLabelsApart = 8;
const int kLabelMargin = 6;
const LONG kSmallestCaptionHeight = 11;

}  // namespace

BEGIN_MESSAGE_MAP(CReferenceTabWin, CGenericTabWin)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_CONTROL_RANGE(BN_CLICKED, REFTAB_ALLMEDIA_ID, REFTAB_CURRENT_ID, OnRadio)
    ON_NOTIFY(NM_DBLCLK, REFTAB_LIST_ID, OnListNotify)
    ON_MESSAGE(VLM_BROWSE_CHOSEN, OnBrowseChosen)
    ON_MESSAGE(VLM_RADIO_CHECKED, OnRefresh)
    ON_MESSAGE(WM_CHILDACTIVATE, OnChildActivate)
    ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CReferenceTabWin::CReferenceTabWin() : m_hInsertAfter(TVI_LAST)
{
}

// The window is destroyed before its children's objects are deleted, so no child window outlives
// its C++ object.
CReferenceTabWin::~CReferenceTabWin()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    delete m_pList;
    delete m_pBrowse;
    delete m_pAllMedia;
    delete m_pCurrent;
}

CSize CReferenceTabWin::PanelSize(int nScreenClass)
{
    // Screen classes above 2 take the largest size. kRadioRects, by contrast, has four rows and
    // clamps to 3.
    static const SIZE sizes[3] = {{174, 237}, {174, 297}, {218, 401}};
    return sizes[std::clamp(nScreenClass, 0, 2)];
}

const CString& CReferenceTabWin::GetPendingMapTitle()
{
    return g_strPendingMapTitle;
}

BOOL CReferenceTabWin::IsMapPending()
{
    return g_bMapPending;
}

void CReferenceTabWin::ClearPendingMap()
{
    g_bMapPending = FALSE;
    g_strPendingMapTitle.Empty();
}

BOOL CReferenceTabWin::Create(LPCSTR lpszName, int x, int y, CWnd* pParent, UINT nID)
{
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW));
    // The bottom is held 12 pixels above the parent's client bottom. For example, at y = 50 in
    // class 1 the bottom would be 347, but a parent client ending at 300 makes it 288.
    const CSize size = PanelSize(GetAppScreenClass());
    int nBottom = y + size.cy;
    if (pParent != NULL && pParent->GetSafeHwnd() != NULL) {
        CRect client;
        pParent->GetClientRect(&client);
        nBottom = std::min(nBottom, static_cast<int>(client.bottom) - 12);
    }
    if (!CGenericTabWin::Create(lpszClass, lpszName, WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME,
                                CRect(x, y, x + size.cx, nBottom), pParent, nID))
        return FALSE;
    if (!g_bFirstPanelMade && m_pBrowse != NULL && m_pBrowse->GetCurrentList() != NULL) {
        g_bFirstPanelMade = TRUE;
        m_pBrowse->GetCurrentList()->Invalidate();
    }
    return TRUE;
}

CRect CReferenceTabWin::ListRect() const
{
    CRect rect;
    GetClientRect(&rect);
    // The top is set again after deflating, so the list starts just under the caption band and the
    // bottom ends 14 pixels above the client bottom. For example, with a client height of 200 and
    // captionHeight 20, the list spans 21..186, from x = 10 to width - 10. An empty height is
    // clamped rather than inverted.
    rect.DeflateRect(10, 10);
    rect.top = captionHeight + 1;
    rect.bottom -= 4;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
    return rect;
}

int CReferenceTabWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGenericTabWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int nClass = std::clamp(GetAppScreenClass(), 0, 3);
    const DWORD dwRadio = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | BS_AUTORADIOBUTTON;
    m_pAllMedia = new CRadioButton;
    m_pCurrent = new CRadioButton;
    if (!m_pAllMedia->Create("ALL MEDIA", dwRadio, kRadioRects[nClass][0], this, REFTAB_ALLMEDIA_ID) ||
        !m_pCurrent->Create("CURRENT", dwRadio, kRadioRects[nClass][1], this, REFTAB_CURRENT_ID))
        return -1;
    for (CRadioButton* pRadio : {m_pAllMedia, m_pCurrent}) {
        pRadio->SetBackgroundColor(kPanelGround);
        pRadio->LoadStateBitmaps(580, 581);
    }
    // The panel starts on CURRENT. The browse list is created hidden to match, so the visible list
    // agrees with the checked radio.
    m_pCurrent->SetCheck(1);

    const CRect rect = ListRect();
    m_pList = new CVLListWindow;
    if (!m_pList->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, rect, this, REFTAB_LIST_ID))
        return -1;
    m_pBrowse = new BrowseMediaVirtualListBox;
    CRect browse = rect;
    // The browse box ends captionHeight + 2 pixels above the tree list. For example, captionHeight
    // 20 takes 22 pixels off, but never past the top. PlaceLists later gives both lists the same
    // rectangle.
    browse.bottom = std::max(browse.top, static_cast<LONG>(browse.bottom - (60 - (58 - captionHeight))));
    if (!m_pBrowse->Create(browse, this, REFTAB_BROWSE_ID))
        return -1;
    m_pBrowse->ShowWindow(SW_HIDE);
    return 0;
}

void CReferenceTabWin::PlaceLists()
{
    if (m_pList == NULL || m_pList->GetSafeHwnd() == NULL || m_pBrowse == NULL || m_pBrowse->GetSafeHwnd() == NULL)
        return;
    const CRect rect = ListRect();
    m_pList->MoveWindow(&rect);
    m_pBrowse->MoveWindow(&rect);
    m_pBrowse->PlaceCurrentList();
}

// The radios take their table places and are widened or moved to fit their captions. The result is
// TRUE when CURRENT's caption ends at least kLabelMargin inside nRight. For example, in class 0
// with caption rights 70 and 80 and nRight 185: nAllEnd = 74, all.right stays 94, current.left =
// max(95, 82) = 95, nCurrentEnd = 175, current.right = min(190, 185) = 185, and 175 <= 179 returns
// TRUE.
BOOL CReferenceTabWin::LayRadios(CRect& all, CRect& current, int nRight)
{
    const int nClass = std::clamp(GetAppScreenClass(), 0, 3);
    all = kRadioRects[nClass][0];
    current = kRadioRects[nClass][1];
    const int nAllEnd = all.left + m_pAllMedia->GetCaptionRect().right;
    all.right = std::max(static_cast<int>(all.right), nAllEnd + 1);
    current.left = std::max(static_cast<int>(current.left), nAllEnd + kLabelsApart);
    const int nCurrentEnd = current.left + m_pCurrent->GetCaptionRect().right;
    current.right = std::min(std::max(static_cast<int>(current.right), nCurrentEnd + 1), nRight);
    return nCurrentEnd <= nRight - kLabelMargin;
}

void CReferenceTabWin::PlaceRadios()
{
    if (m_pAllMedia == NULL || m_pAllMedia->GetSafeHwnd() == NULL || m_pCurrent == NULL ||
        m_pCurrent->GetSafeHwnd() == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0)
        return;
    // The table's places, mended where the panel is narrower than they are (the media view gives
    // its list panel 185 pixels inside the frame at the two smaller screen classes): each radio is
    // at least as wide as its caption, CURRENT keeps clear of ALL MEDIA's caption and both stay
    // inside the panel. Captions that do not fit so in the system font take its face a pixel
    // smaller at a time.
    LOGFONT lf = {};
    CFont::FromHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)))->GetLogFont(&lf);
    const LONG nSystemHeight = lf.lfHeight;
    CRect all, current;
    LONG nChosen = nSystemHeight;
    // The first pass uses the system font itself, with a NULL handle. Each later pass tries a face
    // one unit smaller. The loop stops at the first layout that fits, at kSmallestCaptionHeight,
    // or when a font cannot be made, keeping the last font set.
    for (LONG nHeight = nSystemHeight; nHeight >= kSmallestCaptionHeight; --nHeight) {
        std::unique_ptr<CFont> pFont;
        if (nHeight != nSystemHeight) {
            lf.lfHeight = nHeight;
            pFont = std::make_unique<CFont>();
            if (!pFont->CreateFontIndirect(&lf))
                break;
        }
        const HFONT hFont = pFont != nullptr ? static_cast<HFONT>(*pFont) : NULL;
        // Both radios switch to the new font before m_pRadioFont releases the one they were using,
        // so neither radio ever holds a deleted font.
        m_pAllMedia->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        m_pCurrent->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        m_pRadioFont = std::move(pFont);
        nChosen = nHeight;
        if (LayRadios(all, current, client.right))
            break;
    }
    // A radio whose rectangle did not change is not repainted by MoveWindow, so a font change
    // alone needs an explicit invalidate.
    const BOOL bNewFont = nChosen != m_nRadioFontHeight;
    m_nRadioFontHeight = nChosen;
    for (auto [pRadio, rect] : {std::pair{m_pAllMedia, all}, std::pair{m_pCurrent, current}}) {
        CRect now;
        pRadio->GetWindowRect(&now);
        ScreenToClient(&now);
        if (now != rect)
            pRadio->MoveWindow(&rect);
        else if (bNewFont)
            pRadio->Invalidate();
    }
}

void CReferenceTabWin::OnSize(UINT nType, int cx, int cy)
{
    CGenericTabWin::OnSize(nType, cx, cy);
    // The radios are placed before the lists, and a zero-width client leaves the radios untouched.
    PlaceRadios();
    PlaceLists();
}

BOOL CReferenceTabWin::IsAllMediaChecked() const
{
    return m_pAllMedia != NULL && m_pAllMedia->GetCheck();
}

void CReferenceTabWin::SelectFilter(int n)
{
    if (m_pAllMedia == NULL)
        return;
    // Only n == 1 selects ALL MEDIA. Any other value checks CURRENT.
    m_pAllMedia->SetCheck(n == 1);
    m_pCurrent->SetCheck(n != 1);
    m_pAllMedia->Invalidate();
    m_pCurrent->Invalidate();
    Refresh();
}

BOOL CReferenceTabWin::HasCurrentItems() const
{
    return m_pList != NULL && m_pList->GetSafeHwnd() != NULL && m_pList->GetItemCount() > 0;
}

void CReferenceTabWin::SelectCurrentUnlessEmpty()
{
    // An empty CURRENT list falls back to ALL MEDIA, so the panel never opens on a blank list.
    SelectFilter(HasCurrentItems() ? 0 : 1);
}

void CReferenceTabWin::ActivateTab()
{
    // Switches to CURRENT only when that list has items and CURRENT is not already checked;
    // otherwise the panel keeps its filter.
    if (m_pCurrent == NULL || !HasCurrentItems() || m_pCurrent->GetCheck())
        return;
    // The radios and the list shown go together: CURRENT checked shows the CURRENT list.
    SelectFilter(0);
    Invalidate();
}

LRESULT CReferenceTabWin::OnChildActivate(WPARAM, LPARAM)
{
    // The default handling runs first, so the standard child activation completes before the
    // filter may change.
    Default();
    ActivateTab();
    return 0;
}

void CReferenceTabWin::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // A press on the caption band activates the panel, before a move of it begins.
    if (nHitTest == HTCAPTION)
        SendMessage(WM_CHILDACTIVATE);
    CGenericTabWin::OnNcLButtonDown(nHitTest, point);
}

void CReferenceTabWin::OnRadio(UINT nID)
{
    SelectFilter(nID == REFTAB_ALLMEDIA_ID ? 1 : 0);
}

LRESULT CReferenceTabWin::OnRefresh(WPARAM, LPARAM lParam)
{
    // A radio just checked tells its form (lParam); the form shows the list it stands for.
    if (auto* pRadio = reinterpret_cast<CRadioButton*>(lParam)) {
        // The panel clears the radio that was not checked, so both radios are never checked at
        // once. A NULL lParam only refreshes.
        if (pRadio == m_pAllMedia)
            m_pCurrent->SetCheck(0);
        else if (pRadio == m_pCurrent)
            m_pAllMedia->SetCheck(0);
    }
    Refresh();
    return 0;
}

void CReferenceTabWin::Refresh()
{
    if (m_pList == NULL || m_pList->GetSafeHwnd() == NULL || m_pBrowse == NULL || m_pBrowse->GetSafeHwnd() == NULL)
        return;
    // A pending layout change re-places both lists once, before the choice of list.
    if (m_bLayoutChanged) {
        m_bLayoutChanged = FALSE;
        PlaceLists();
    }
    if (!IsAllMediaChecked()) {
        m_pList->MoveWindow(ListRect());
        m_pBrowse->ShowWindow(SW_HIDE);
        m_pList->ShowWindow(SW_SHOW);
    } else {
        // ALL MEDIA brings back the browse box's own list before showing it. The tree list is
        // hidden, not emptied, so CURRENT returns with its items.
        m_pBrowse->RestoreOwnList();
        m_pList->ShowWindow(SW_HIDE);
        m_pBrowse->ShowWindow(SW_SHOW);
        m_pBrowse->Invalidate();
    }
    Invalidate();
}

UINT CReferenceTabWin::ImageOfKind(LONG nKind)
{
    switch (nKind) {
    case REFKIND_ANIMATION: return 4030;
    case REFKIND_VIDEO: return 4031;
    case REFKIND_SOUND: return 187;
    case REFKIND_SIMULATION: return 4033;
    case REFKIND_ONLINESOUND: return 187;
    case REFKIND_VIRTUALREALITY: return 4035;
    case REFKIND_BUBBLE: return 4035;
    // Zero means no image; FillList then leaves the image flags out of the item mask. Some kinds
    // share one image: sound with online sound, and virtual reality with bubble.
    case REFKIND_MAP: return 0;
    default: return 4032;
    }
}

void CReferenceTabWin::FillList(CReferenceList* pReferences)
{
    if (pReferences == NULL || m_pList == NULL || m_pList->GetSafeHwnd() == NULL)
        return;
    // The list is emptied before refilling. m_hInsertAfter, set to TVI_LAST by the constructor,
    // keeps the entries in the reference list's order. NULL references are skipped.
    m_pList->ResetContent();
    for (int i = 0; i < pReferences->GetCount(); ++i) {
        CReference* pReference = pReferences->GetAtIndex(i);
        if (pReference == NULL)
            continue;
        const CString strTitle = pReference->GetTitle();
        const int nImage = static_cast<int>(ImageOfKind(pReference->GetKind()));
        TVINSERTSTRUCT insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = m_hInsertAfter;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | (nImage != 0 ? TVIF_IMAGE | TVIF_SELECTEDIMAGE : 0);
        insert.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(strTitle));
        // The entry keeps the pointer into pReferences as its value, and OpenCurrentItem reads it
        // back from there.
        insert.item.lParam = reinterpret_cast<LPARAM>(pReference);
        insert.item.iImage = insert.item.iSelectedImage = nImage;
        m_pList->InsertItem(&insert);
    }
    m_pList->Invalidate();
}

UINT CReferenceTabWin::OpenReference(CReference* pReference, LPCSTR lpszText)
{
    if (pReference == NULL)
        return 0;
    // The title is recorded for every kind, but the pending flag is raised only for a map.
    g_strPendingMapTitle = lpszText != NULL ? lpszText : "";
    g_bMapPending = FALSE;
    CWnd* pTop = GetTopLevelParent();
    // Without a top-level parent, the application's main window receives the post.
    if (pTop == NULL)
        pTop = GetAppMainWnd();
    if (pTop == NULL)
        return 0;
    const LONG nKind = pReference->GetKind();
    // Returns the view id when PostOwned succeeds and 0 otherwise. Together with the default case,
    // a nonzero result means something was posted.
    auto post = [&](UINT nMessage, UINT nView, CObject* pObject) -> UINT {
        return PostOwned(pTop, nMessage, nView, pObject) ? nView : 0;
    };
    switch (nKind) {
    case REFKIND_MAP:
        g_bMapPending = TRUE;
        // Maps and articles are posted as clones, so the caller keeps its own reference.
        return post(VLM_OPEN_WINDOW, IDW_ATLAS, pReference->Clone());
    case REFKIND_ARTICLE:
    case REFKIND_ARTICLE2:
        return post(VLM_OPEN_WINDOW, IDW_ARTICLE, pReference->Clone());
    case REFKIND_ANIMATION:
    case REFKIND_VIDEO:
    case REFKIND_PICTURE:
    case REFKIND_SOUND:
    case REFKIND_SIMULATION:
    case REFKIND_VIRTUALREALITY:
    case REFKIND_ONLINESOUND:
    case REFKIND_BUBBLE:
        // Media kinds go to the media view wrapped in a new display state with no list of its own.
        return post(VLM_POST_TO_WINDOW, IDW_MEDIA, new CMediaDisplayRef(pReference, NULL, 1));
    default:
        return 0;
    }
}

void CReferenceTabWin::OpenCurrentItem()
{
    HTREEITEM hItem = m_pList->GetCurrentItemId();
    if (hItem == NULL)
        return;
    auto* pReference = reinterpret_cast<CReference*>(m_pList->GetItemValue(hItem));
    OpenReference(pReference, m_pList->GetItemText(hItem));
}

void CReferenceTabWin::OpenBrowseItem(LONG nRin)
{
    CReferenceFactory* pFactory = GetAppReferenceFactory();
    // Nonpositive values from the browse list are ignored.
    if (pFactory == NULL || nRin <= 0)
        return;
    const CString strTitle = m_pBrowse != NULL ? m_pBrowse->GetCurrentTitle() : CString();
    // The reference lives only until OpenReference returns; the unique_ptr then frees it.
    std::unique_ptr<CReference> pReference(pFactory->CreateReference(nRin, strTitle, 0));
    OpenReference(pReference.get(), strTitle);
}

void CReferenceTabWin::OnListNotify(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OpenCurrentItem();
}

LRESULT CReferenceTabWin::OnBrowseChosen(WPARAM, LPARAM lParam)
{
    OpenBrowseItem(static_cast<LONG>(lParam));
    return 0;
}

void CReferenceTabWin::OnPaint()
{
    CPaintDC dc(this);
    // The application palette is selected for the fill, so kPanelGround maps through it.
    CAppPaletteSelector palette(&dc, TRUE);
    CRect client;
    GetClientRect(&client);
    CBrush ground(kPanelGround);
    dc.FillRect(&client, &ground);
}

BOOL CReferenceTabWin::OnEraseBkgnd(CDC*)
{
    // Erasing is skipped because OnPaint fills the whole client itself.
    return TRUE;
}
