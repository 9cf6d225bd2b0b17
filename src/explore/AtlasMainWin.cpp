/*
 * Shows one map picture at a time in a cream view, with a row of roll-over buttons at the top
 * right, a theme pad, a Map Search panel, a distance calculator panel and a sticky-note icon.
 * SwitchToMap is the central path. It takes ownership of a reference, loads a CGrfDocument from
 * it, rebuilds the picture window, and then brings the tools, note icon, buttons, pad and shared
 * overlay list into line with the loaded map. Layout recomputes every placement in a fixed order,
 * because the introduction's bottom and the button row's bottom bound the areas below them. The
 * static Place* helpers work from numbers alone. Posted messages carry owned objects, which are
 * claimed with TakePosted, and each map shown is pushed to the top-level parent as a state object.
 */
#include "explore/AtlasMainWin.h"

#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "explore/AtlasDistanceCalculator.h"
#include "explore/AtlasMapSearch.h"
#include "explore/AtlasShared.h"
#include "explore/AtlasStateObj.h"
#include "media/GrfDocument.h"
#include "media/GrfPictureWin.h"
#include "media/StickyNoteWnd.h"
#include "widgets/RollOverButton.h"

#include "resource.h"

#include <algorithm>
#include <memory>
#include <new>

// Registers run-time class information, with CPaletteMainWin as the base class.
IMPLEMENT_DYNAMIC(CAtlasMainWin, CPaletteMainWin)

namespace {

// The buttons in the row's order from the right: child id, the state pictures in the order the
// button takes them (normal, pressed, focused, disabled, the pressed-and-latched look) and the
// roll-over picture.
struct ButtonDef {
    // Given to Create as the button's window text; the button itself is owner-drawn.
    LPCSTR lpszText;
    UINT nId;
    UINT nNormal, nSelected, nFocused, nDisabled, nAltNormal, nHover;
};
// The code reads m_pButtons[btnDistance], m_pButtons[btnOverlays] and the others as the buttons
// made from the matching rows, so the rows must stand in the order of the Button values.
// PlaceButtons walks them from index 0, and each button stands to the left of the one before it.
const ButtonDef kButtons[CAtlasMainWin::kButtonCount] = {
    {"Distance Calculator", IDC_ATLAS_DISTANCE, 7276, 7273, 7274, 7277, 7274, 7275},
    {"Map Search", IDC_ATLAS_MAP_SEARCH, 7311, 7308, 7309, 7312, 7309, 7310},
    {"Article", IDC_ATLAS_ARTICLE, 7291, 7288, 7289, 7292, 7289, 7290},
    {"Overlays", IDC_ATLAS_OVERLAYS, 7326, 7323, 7324, 7327, 7324, 7325},
    {"Zoom Out", IDC_ATLAS_ZOOM_OUT, 8196, 8193, 8194, 8197, 8194, 8195},
};

// Title given to the world map's reference, and put back whenever the loaded world map reports an
// empty title.
const char kWorldMapTitle[] = "Flat World Map";
// Profile section read by RefreshTools for the "DGP" key.
const char kSection[] = "Veltra Jubilee 2000 (International)";
const char kMapSearchFailed[] = "The Map Search window could not be displayed.";
// Text colour for the introduction and for the shadow layer of the headings.
const COLORREF kBlack = 0x02000000;
const COLORREF kTitleGreen = 0x02398C29;

// By screen class: the introduction's font height, origin and right-edge limit; the heading's
// fonts and offsets; Map Search's gap below the button row.
const int kIntroFont[3] = {13, 15, 17};
// The introduction's top-left corner; MeasureIntro starts the text rectangle here.
const CPoint kIntroOrigin[3] = {{10, 30}, {351, 60}, {388, 72}};
// Caps the text's right edge together with the client width less 10. Class 1 in a 600-pixel-wide
// view gets min(590, 680) = 590.
const int kIntroMaxRight[3] = {495, 680, 872};
const int kWelcomeFont[3] = {12, 15, 17};
// X of the greeting line in PaintIntro.
const int kWelcomeShift[3] = {7, 60, 20};
const int kAtlasFont[3] = {24, 40, 50};
// Map Search's gap under the button row; PlaceMapSearch adds 50 more when the theme pad is not
// shown.
const int kSearchGap[3] = {10, 13, 16};
// The title of a map over it, and the gaps above and below it.
const int kTitleFont[3] = {16, 20, 24};
// Pixels between the map title and the picture's top, and above the title, as TitleBand counts
// them.
const int kTitleGap = 4;
// The heading's top. On the smallest screens the heading is one line above the introduction
// text; on the others it stands beside the text, left of it, from the text's top.
const int kHeadingTop[3] = {3, 60, 72};

// Keeps every per-class table lookup in bounds: 5 becomes 2 and -1 becomes 0.
int ClassIndex(int n)
{
    return std::clamp(n, 0, 2);
}

// True only for an object that still has a window. An object whose Create failed, or whose window
// is gone, passes the pointer test but fails here.
BOOL Exists(const CWnd* pWnd)
{
    return pWnd != NULL && pWnd->GetSafeHwnd() != NULL;
}

// Width 0 lets GDI pick the width from the height. FF_SWISS chooses a similar face when the named
// face is missing.
void MakeFont(CFont& font, int nHeight, int nWeight, LPCSTR lpszFace)
{
    font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, lpszFace);
}

}  // namespace

// Clicks and double-clicks are both routed for the toggling buttons, because owner-drawn buttons
// send BN_DOUBLECLICKED on a quick second click, and that click would otherwise be lost. Three
// open messages share OnOpenMap.
BEGIN_MESSAGE_MAP(CAtlasMainWin, CPaletteMainWin)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONUP()
    ON_WM_QUERYNEWPALETTE()
    ON_BN_CLICKED(IDC_ATLAS_OVERLAYS, OnOverlaysButton)
    ON_BN_DOUBLECLICKED(IDC_ATLAS_OVERLAYS, OnOverlaysButton)
    ON_BN_CLICKED(IDC_ATLAS_ZOOM_OUT, OnZoomOutButton)
    ON_BN_DOUBLECLICKED(IDC_ATLAS_ZOOM_OUT, OnZoomOutButton)
    ON_BN_CLICKED(IDC_ATLAS_MAP_SEARCH, OnMapSearchButton)
    ON_BN_DOUBLECLICKED(IDC_ATLAS_MAP_SEARCH, OnMapSearchButton)
    ON_BN_CLICKED(IDC_ATLAS_DISTANCE, OnDistanceButton)
    ON_BN_DOUBLECLICKED(IDC_ATLAS_DISTANCE, OnDistanceButton)
    ON_BN_CLICKED(IDC_ATLAS_ARTICLE, OnArticleButton)
    ON_COMMAND(IDC_ATLAS_PRINT, OnPrintCommand)
    ON_COMMAND(IDC_ATLAS_STICKY_COMMAND, OnStickyCommand)
    ON_CONTROL(STN_CLICKED, IDC_ATLAS_STICKY_ICON, OnStickyCommand)
    ON_CONTROL(STN_DBLCLK, IDC_ATLAS_STICKY_ICON, OnStickyCommand)
    ON_MESSAGE(VLM_STICKY_NOTE, OnStickyMessage)
    ON_MESSAGE(VLM_ATLAS_TOGGLE_PAD, OnTogglePad)
    ON_MESSAGE(VLM_ATLAS_ZOOM_OUT, OnZoomOutMessage)
    ON_MESSAGE(VLM_OPEN_WINDOW, OnOpenMap)
    ON_MESSAGE(VLM_OPEN_FOUND_ITEM, OnOpenMap)
    ON_MESSAGE(VLM_OPEN_NOTED_ITEM, OnOpenMap)
    ON_MESSAGE(VLM_RESTORE_STATE, OnRestoreState)
    ON_MESSAGE(VLM_DATA_LOCATION, OnDataLocation)
    ON_MESSAGE(VLM_REFRESH_TOOLS, OnRefreshTools)
    ON_MESSAGE(VLM_STOP, OnStop)
    ON_MESSAGE(VLM_STICKY_PRESENT, OnStickyPresent)
END_MESSAGE_MAP()

CAtlasMainWin::CAtlasMainWin()
{
    // Set here as well as in OnCreate, so the per-class tables are indexed validly before the
    // window exists. m_pOverlayWnd points at the member pad and owns nothing.
    m_nScreenClass = ClassIndex(GetAppScreenClass());
    m_pOverlayWnd = &m_wndPad;
}

CAtlasMainWin::~CAtlasMainWin()
{
    // The shared list was set from m_pDocument's overlay references, so it is cleared before that
    // document is deleted below.
    CAtlasShared::SetOverlayList(NULL);
    // FALSE: no painting over the picture's area while the view goes away.
    DestroyPictureWin(FALSE);
    delete m_pMapSearch;
    m_pMapSearch = NULL;
    delete m_pDistCalc;
    m_pDistCalc = NULL;
    // The view's window, and with it its child windows, is destroyed before the document, the
    // reference and the remaining child objects are deleted.
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    delete m_pDocument;
    delete m_pReference;
    delete m_pStickyWnd;
    delete m_pStickyIcon;
    // Taken by reference so that each slot is reset to NULL after its button is deleted.
    for (CRollOverButton*& pButton : m_pButtons) {
        delete pButton;
        pButton = NULL;
    }
}

BOOL CAtlasMainWin::Create(CWnd* pParent, const RECT& rect)
{
    // Creates the view with IDW_ATLAS as its child id.
    return CreateView(NULL, "Atlas Main Window", rect, pParent, IDW_ATLAS);
}

// ---- the layout's rules ----

CRect CAtlasMainWin::PlacePicture(const CRect& rcClient, int nMapTop, CSize sizePicture, BOOL bFlatMap,
                                  int nPanelRight)
{
    // Centres the picture in the space under nMapTop, keeping 10 pixels clear at the bottom. For a
    // 800x600 client, nMapTop 100, a 500x300 picture and nPanelRight 250 on a non-flat map: the
    // centred x of 150 lies under the panels, so x = min(250, 290) = 250, and y = 100 + (490 -
    // 300) / 2 = 195.
    const int nSpaceHeight = rcClient.bottom - nMapTop - 10;
    int x = rcClient.left + (rcClient.Width() - sizePicture.cx) / 2;
    if (!bFlatMap && x < nPanelRight) {
        // A map too wide to stand centred beside the panels stands as far right as it needs,
        // up to 10 pixels from the right edge.
        x = std::min<int>(nPanelRight, rcClient.right - 10 - sizePicture.cx);
        x = std::max<int>(rcClient.left, x);
    }
    const int y = nMapTop + (nSpaceHeight - sizePicture.cy) / 2;
    // A picture taller than the space would get a y above nMapTop; it is held at nMapTop and runs
    // off the bottom instead.
    return CRect(CPoint(x, std::max(nMapTop, y)), sizePicture);
}

int CAtlasMainWin::TitleFontHeight(int nClass)
{
    // Font height of the title that stands over a non-flat map, by screen class.
    return kTitleFont[ClassIndex(nClass)];
}

int CAtlasMainWin::TitleBand(int nClass)
{
    // Height of the band a title needs: class 1 gives 4 + 20 + 4 = 28.
    return kTitleGap + TitleFontHeight(nClass) + kTitleGap;
}

CRect CAtlasMainWin::PlaceTitle(const CRect& rcClient, const CRect& rcPicture, int nTextWidth, int nClass)
{
    // The title is never wider than the client less 10 pixels on each side, and PaintTitle ends
    // overlong text with an ellipsis.
    const int nWidth = std::min<int>(nTextWidth, rcClient.Width() - 20);
    int x = rcPicture.CenterPoint().x - nWidth / 2;
    // std::clamp requires the low bound not to exceed the high one, so the high bound is raised to
    // at least the low one. With a 400-pixel client and a capped width of 380, both bounds are 10.
    x = std::clamp<int>(x, rcClient.left + 10, std::max<int>(rcClient.left + 10, rcClient.right - 10 - nWidth));
    const int nBottom = rcPicture.top - kTitleGap;
    // The title's bottom stands kTitleGap above the picture, and the title is one font height
    // tall.
    return CRect(x, nBottom - TitleFontHeight(nClass), x + nWidth, nBottom);
}

CRect CAtlasMainWin::PlaceMapSearch(const CRect& rcClient, int nRowBottom, int nClass, const CRect& rcRemembered,
                                    const CRect& rcCurrent, int nPadWidth)
{
    // Without the pad the panel starts 10 pixels in and 50 pixels lower; with it, the panel starts
    // right of the pad. With a row bottom of 40 and class 1 (gap 13), the panel starts at (10,
    // 103) without a pad, or at (220, 53) with a 200-pixel pad.
    const int nGap = kSearchGap[ClassIndex(nClass)];
    int nLeft = rcClient.left + 10;
    int nTop = nRowBottom + nGap + 50;
    if (nPadWidth > 0) {
        nLeft = rcClient.left + nPadWidth + 20;
        nTop = nRowBottom + nGap;
    }
    const int nBottomLimit = rcClient.bottom - 30;
    CRect rect;
    // An empty current rectangle means the panel has not been placed yet: it takes the remembered
    // size at the start point, cut at 30 pixels above the client's bottom.
    if (rcCurrent.IsRectNull()) {
        rect.SetRect(nLeft, nTop, nLeft + rcRemembered.Width(), std::min<int>(nTop + rcRemembered.Height(), nBottomLimit));
    } else {
        // Where the reader left it, kept inside the room it may use.
        rect = rcCurrent;
        // Only moved right, with its width kept; the top is raised and the bottom cut, so the
        // panel can shrink here.
        if (rect.left < nLeft)
            rect.OffsetRect(nLeft - rect.left, 0);
        if (rect.top < nTop)
            rect.top = nTop;
        if (rect.bottom > nBottomLimit)
            rect.bottom = nBottomLimit;
    }
    // At least 160 pixels tall, even if that passes the bottom limit. A rectangle from 400 to 420
    // becomes 400 to 560.
    if (rect.Height() < 160)
        rect.bottom = rect.top + 160;
    return rect;
}

// ---- creation ----

int CAtlasMainWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 makes window creation fail, for the base class failing, a button failing or the
    // pad failing. The note icon and the note window may fail without stopping creation.
    if (CPaletteMainWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Taken again now that the window exists, in case the screen class has changed since
    // construction.
    m_nScreenClass = ClassIndex(GetAppScreenClass());
    // A failed load leaves the introduction empty, and it then measures zero lines tall.
    if (!m_strIntro.LoadString(IDS_ATLAS_INTRO))
        m_strIntro.Empty();

    // The buttons and the sticky icon never draw over what stands above them: the search and
    // dictionary panes that the frame lays over the view's top left reach under the row on the
    // smallest screens.
    const DWORD dwButton = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW;
    // Each button is created, hidden, given its pictures and sized to them. PlaceButtons later
    // reads that size from the window rectangle, so SizeToBitmap must come before Layout.
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonDef& def = kButtons[i];
        m_pButtons[i] = new CRollOverButton;
        if (!m_pButtons[i]->Create(def.lpszText, dwButton, CRect(0, 0, 10, 10), this, def.nId))
            return -1;
        // Kept hidden here: PlaceButtons shows the distance and Map Search buttons, and
        // SwitchToMap shows or hides the other three according to the map.
        m_pButtons[i]->ShowWindow(SW_HIDE);
        m_pButtons[i]->LoadStateBitmaps(def.nNormal, def.nSelected, def.nFocused, def.nDisabled, def.nAltNormal);
        m_pButtons[i]->LoadDib(def.nHover);
        m_pButtons[i]->SizeToBitmap();
    }

    m_pStickyIcon = new CStatic;
    if (m_pStickyIcon->Create("Atlas Sticky Icon", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_ICON | SS_NOTIFY,
                              CRect(0, 0, 26, 17), this, IDC_ATLAS_STICKY_ICON)) {
        // The icon comes from the program's module first, then from the resource library when
        // there is one.
        HICON hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(290));
        if (hIcon == NULL && AppServices().env.hResourceLibrary != NULL)
            hIcon = ::LoadIcon(AppServices().env.hResourceLibrary, MAKEINTRESOURCE(290));
        if (hIcon != NULL)
            m_pStickyIcon->SetIcon(hIcon);
        // An SS_ICON control resizes itself to the icon it is given, so the 26x17 size is set
        // again afterwards.
        m_pStickyIcon->SetWindowPos(NULL, 0, 0, 26, 17, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Hidden until RefreshSticky finds a note for the map shown.
        m_pStickyIcon->ShowWindow(SW_HIDE);
    }
    m_pStickyWnd = new CStickyNoteWnd;
    if (m_pStickyWnd->Create(this)) {
        m_pStickyWnd->ShowWindow(SW_HIDE);
        m_pStickyWnd->MoveWindow(-1000, -1000, -1001, -1001, FALSE);
    }

    if (!m_wndPad.Create(0, 0, this, IDW_ATLAS_CONTROL_PAD))
        return -1;
    m_wndPad.ShowWindow(SW_HIDE);

    // The row and the introduction first: they make the top of the map area.
    CRect client;
    GetClientRect(&client);
    // Seeding m_sizeLast lets OnSize skip a second layout when the first resize reports this same
    // size.
    m_sizeLast = client.Size();
    Layout();

    // The world map's number and title stand until SwitchToMap replaces them with those of the
    // loaded document.
    m_nMapNumber = kWorldMap;
    m_strMapTitle = kWorldMapTitle;
    SwitchToMap(CreateItemReference(kWorldMap, kWorldMapTitle));
    return 0;
}

// ---- switching maps ----

void CAtlasMainWin::SwitchToMap(CReference* pReference)
{
    // A null reference changes nothing, and the current map stays.
    if (pReference == NULL)
        return;
    // The panels are hidden, and the old picture is cleared from the screen at once before it is
    // destroyed.
    if (Exists(m_pMapSearch))
        m_pMapSearch->ShowWindow(SW_HIDE);
    if (Exists(m_pDistCalc)) {
        m_pDistCalc->StopAnimations();
        m_pDistCalc->ShowWindow(SW_HIDE);
    }
    DestroyPictureWin(TRUE);

    // The view owns the new reference and deletes the old one.
    delete m_pReference;
    m_pReference = pReference;
    delete m_pDocument;
    m_pDocument = NULL;
    // new may throw before m_pDocument is set, or Load may throw and leave an unloaded document.
    // bLoaded below covers both cases.
    try {
        m_pDocument = new CGrfDocument;
        m_pDocument->Load(m_pReference, FALSE);
    } catch (CException* e) {
        // No data folder: the view shows no map and stays usable.
        e->Delete();
    }

    // The tools follow whether the new document loaded.
    RefreshTools();
    const BOOL bLoaded = m_pDocument != NULL && m_pDocument->IsLoaded();
    // When loaded, the number comes from the document's own reference if it has one; otherwise it
    // is the number that was asked for.
    const CReference* pShown = bLoaded && m_pDocument->GetReference() != NULL ? m_pDocument->GetReference() : m_pReference;
    m_nMapNumber = pShown->GetNumber();
    m_strMapTitle = bLoaded ? m_pDocument->GetTitle() : CString(m_pReference->GetTitle());
    if (m_strMapTitle.IsEmpty() && m_nMapNumber == kWorldMap)
        m_strMapTitle = kWorldMapTitle;

    // A zero overlay number means no overlay came with a restored state, so the theme is taken
    // from the map's title.
    if (CAtlasShared::GetOverlayNumber() == 0)
        CAtlasShared::SetOverlayName(CAtlasShared::ThemeOfTitle(m_strMapTitle));

    if (bLoaded) {
        // The primary legend position, or the alternative one when it is 0; 0 from both means no
        // legend is sent.
        LONG nLegend = m_pDocument->GetLegendPosition();
        if (nLegend == 0)
            nLegend = m_pDocument->GetAlternativeLegendPosition();
        if (nLegend != 0 && Exists(&m_wndPad)) {
            // The legend lies in the record's own source: the archive (wParam 0) or its file.
            CString* pSource = m_pDocument->IsFromArchive() ? NULL : new CString(m_pDocument->GetImageSource());
            // The pad owns pSource once the post succeeds; a failed post leaves it here to be
            // deleted.
            if (!m_wndPad.PostMessage(VLM_ATLAS_LEGEND, reinterpret_cast<WPARAM>(pSource), nLegend))
                delete pSource;
        }
    }

    CreatePictureWin();
    PlaceStickyIcon();
    RefreshSticky();

    const BOOL bFlat = IsFlatMap();
    // The flat world map shows only the distance and Map Search buttons.
    for (Button n : {btnArticle, btnOverlays, btnZoomOut})
        if (m_pButtons[n] != NULL)
            m_pButtons[n]->ShowWindow(bFlat ? SW_HIDE : SW_SHOW);
    if (Exists(&m_wndPad)) {
        // The pad returns only while the overlay button is still latched from before, and
        // SW_SHOWNA keeps activation where it is.
        const BOOL bPadWanted = !bFlat && m_pButtons[btnOverlays] != NULL && m_pButtons[btnOverlays]->IsAlternate();
        m_wndPad.ShowWindow(bPadWanted ? SW_SHOWNA : SW_HIDE);
    }
    // The shared list holds the new document's overlay references, or NULL when nothing loaded.
    CAtlasShared::SetOverlayList(bLoaded ? m_pDocument->GetOverlayReferences() : NULL);
    if (Exists(&m_wndPad))
        m_wndPad.Invalidate();

    // Map mode hides Map Search and un-latches the two panel buttons.
    ShowMode(kShowMap);
    if (Exists(&m_wndPad))
        m_wndPad.SetWindowPos(NULL, 10, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

void CAtlasMainWin::DestroyPictureWin(BOOL bPaintOver)
{
    // A NULL pointer means there is no picture window; an object whose window is gone is still
    // deleted below.
    if (m_pPictureWin == NULL)
        return;
    if (Exists(m_pPictureWin)) {
        // Hides the picture and fills its rectangle with cream in the view's palette, then paints
        // the view at once, so the old map does not stay on screen while the next one loads.
        if (bPaintOver && GetSafeHwnd() != NULL) {
            CRect rect;
            m_pPictureWin->GetWindowRect(&rect);
            ScreenToClient(&rect);
            m_pPictureWin->ShowWindow(SW_HIDE);
            CClientDC dc(this);
            CPalette* pOld = m_pPalette != NULL ? dc.SelectPalette(m_pPalette, TRUE) : NULL;
            CBrush cream(kCream);
            dc.FillRect(&rect, &cream);
            if (pOld != NULL)
                dc.SelectPalette(pOld, TRUE);
            UpdateWindow();
        }
        m_pPictureWin->DestroyWindow();
    }
    delete m_pPictureWin;
    m_pPictureWin = NULL;
}

void CAtlasMainWin::CreatePictureWin()
{
    // An unloaded document still gets a picture window; only a missing document or view window
    // stops it here.
    if (GetSafeHwnd() == NULL || m_pDocument == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    m_pPictureWin = new CGrfPictureWin(kCream, kMapSecond);
    try {
        // At least 1 pixel each way: a 50-pixel-high client under a map top of 60 gives a height
        // of 1.
        const CSize space(std::max<int>(1, client.Width() - 10), std::max<int>(1, client.Height() - GetMapAreaTop() - 10));
        // A failed or throwing Create leaves m_pPictureWin NULL, and the view shows no picture.
        if (!m_pPictureWin->Create(this, space.cx, space.cy, m_pDocument, TRUE, IsFlatMap())) {
            delete m_pPictureWin;
            m_pPictureWin = NULL;
            return;
        }
    } catch (CException* e) {
        e->Delete();
        delete m_pPictureWin;
        m_pPictureWin = NULL;
        return;
    }
    PlacePictureWin();
    // The attached CPalette deletes the handle when this block ends. The view's palette is built
    // with the picture's colours and realized only while the view is visible.
    if (HPALETTE hPalette = m_pPictureWin->CreatePicturePalette()) {
        CPalette picture;
        picture.Attach(hPalette);
        if (BuildPalette(&picture, NULL, NULL, FALSE) && IsWindowVisible()) {
            CClientDC dc(this);
            RealizeOwnPalette(&dc, FALSE, FALSE);
        }
    }
    // Placed before it is shown, and shown without activation.
    m_pPictureWin->ShowWindow(SW_SHOWNA);
}

// ---- layout ----

void CAtlasMainWin::OnSize(UINT nType, int cx, int cy)
{
    CPaletteMainWin::OnSize(nType, cx, cy);
    // Taken at every resize, because the application's screen class can change with the frame's
    // size.
    m_nScreenClass = ClassIndex(GetAppScreenClass());
    // A minimised or empty view keeps its layout.
    if (nType == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    // Handled before the same-size check, since a class change may come without a size change.
    // DropDistanceCalculator saves the placement, and OpenDistanceCalculator rebuilds at that
    // place in the new class's size.
    if (Exists(m_pDistCalc) && m_nDistCalcClass != m_nScreenClass) {
        // The panel's size goes with the screen class: it is made again at the new one.
        const BOOL bShown = m_pDistCalc->IsWindowVisible();
        DropDistanceCalculator();
        if (bShown)
            OpenDistanceCalculator();
    }
    // A size equal to the last one needs no layout.
    if (m_sizeLast == CSize(cx, cy))
        return;
    m_sizeLast = CSize(cx, cy);
    Layout();
}

void CAtlasMainWin::Layout()
{
    // Placements run in order: the introduction and the button row first, then the picture, icon
    // and panels that hang off them.
    if (GetSafeHwnd() == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    {
        // The DC is released before any child window moves.
        CClientDC dc(this);
        MeasureIntro(&dc, client.Width());
    }
    PlaceButtons(client.Width());
    PlacePictureWin();
    PlaceStickyIcon();
    PlaceMapSearch();
    PlaceDistanceCalculator();
    if (Exists(&m_wndPad))
        m_wndPad.SetWindowPos(NULL, 10, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

void CAtlasMainWin::MeasureIntro(CDC* pDC, int cx)
{
    // The font is rebuilt only when the screen class has changed since it was made.
    if (m_nIntroFontClass != m_nScreenClass) {
        m_fontIntro.DeleteObject();
        MakeFont(m_fontIntro, kIntroFont[m_nScreenClass], FW_DONTCARE, "Arial");
        m_nIntroFontClass = m_nScreenClass;
    }
    const CPoint origin = kIntroOrigin[m_nScreenClass];
    const int nRight = std::min(cx - 10, kIntroMaxRight[m_nScreenClass]);
    // A zero-height rectangle; DrawText with DT_CALCRECT and DT_WORDBREAK keeps the width and sets
    // the bottom to the wrapped text's height.
    m_rcIntro.SetRect(origin.x, origin.y, std::max<int>(origin.x, nRight), origin.y);
    CFont* pOld = pDC->SelectObject(&m_fontIntro);
    CRect measured = m_rcIntro;
    pDC->DrawText(m_strIntro, &measured, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    pDC->SelectObject(pOld);
    m_rcIntro.bottom = measured.bottom;
    // PaintIntro measures again on the paint DC and overwrites this value.
    m_nIntroBottom = m_rcIntro.bottom;
}

void CAtlasMainWin::PlaceButtons(int cx)
{
    // Buttons are laid right to left, 10 pixels from the right and 10 from the top. With cx 800
    // and five 60-pixel buttons, x runs 730, 670, 610, 550, 490.
    int x = cx - 10;
    m_nButtonBottom = 10;
    // Hidden buttons keep their slots as well, so the row does not shift between flat and other
    // maps.
    for (CRollOverButton* pButton : m_pButtons) {
        if (!Exists(pButton))
            continue;
        CRect rect;
        pButton->GetWindowRect(&rect);
        x -= rect.Width();
        pButton->SetWindowPos(NULL, x, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The row's bottom takes the height of the last existing button, and stays 10 when there
        // is none.
        m_nButtonBottom = 10 + rect.Height();
    }
    if (m_pButtons[btnDistance] != NULL)
        m_pButtons[btnDistance]->ShowWindow(SW_SHOW);
    if (m_pButtons[btnMapSearch] != NULL)
        m_pButtons[btnMapSearch]->ShowWindow(SW_SHOW);
}

void CAtlasMainWin::PlacePictureWin()
{
    if (!Exists(m_pPictureWin))
        return;
    CRect client;
    GetClientRect(&client);
    CRect rect;
    // A rectangle saved by RememberChildWindows is used once and then dropped.
    if (m_bSavedPicture) {
        rect = m_rcSavedPicture;
        m_bSavedPicture = FALSE;
    } else {
        const int nTop = GetMapAreaTop();
        const CSize size = m_pPictureWin->CalcWindowSize(std::max<int>(1, client.Width() - 10),
                                                         std::max<int>(1, client.Height() - nTop - 10));
        rect = PlacePicture(client, nTop, size, IsFlatMap(), PanelColumnRight());
    }
    m_rcPicture = rect;
    m_pPictureWin->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The title is cleared first, so a flat map, or a map with no title, gets none.
    m_rcTitle.SetRectEmpty();
    if (!IsFlatMap() && !m_strMapTitle.IsEmpty()) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&TitleFont());
        // Measured with TitleFont, the font PaintTitle draws with, plus 2 pixels.
        const int nWidth = dc.GetTextExtent(m_strMapTitle).cx + 2;
        dc.SelectObject(pOld);
        m_rcTitle = PlaceTitle(client, rect, nWidth, m_nScreenClass);
    }
}

int CAtlasMainWin::PanelColumnRight()
{
    // The theme pad and, beside it, Map Search: either may open on a map at any time.
    const int nPad = Exists(&m_wndPad) ? m_wndPad.GetPadSize().cx : 0;
    // The pad's width counts whenever the pad window exists, shown or not, as does Map Search's
    // last rectangle. A 200-pixel pad and a 300-pixel panel give 10 + 210 + 300 + 10 = 530.
    return 10 + (nPad > 0 ? nPad + 10 : 0) + m_rcMapSearch.Width() + 10;
}

CFont& CAtlasMainWin::TitleFont()
{
    // Made lazily and kept until the screen class changes.
    if (m_nTitleFontClass != m_nScreenClass) {
        m_fontTitle.DeleteObject();
        MakeFont(m_fontTitle, kTitleFont[m_nScreenClass], FW_BOLD, "Arial Bold");
        m_nTitleFontClass = m_nScreenClass;
    }
    return m_fontTitle;
}

void CAtlasMainWin::PlaceStickyIcon()
{
    if (!Exists(m_pStickyIcon))
        return;
    // On the flat map the zoom-out button is hidden, so the icon goes beside Map Search.
    CRollOverButton* pBeside = m_pButtons[IsFlatMap() ? btnMapSearch : btnZoomOut];
    if (!Exists(pBeside))
        return;
    CRect button;
    pBeside->GetWindowRect(&button);
    ScreenToClient(&button);
    CRect icon;
    m_pStickyIcon->GetWindowRect(&icon);
    // Placed 10 pixels left of the button, bottoms aligned, and sent to the bottom of the z-order.
    m_pStickyIcon->SetWindowPos(&wndBottom, button.left - 10 - icon.Width(), button.bottom - icon.Height(), 0, 0,
                                SWP_NOSIZE | SWP_NOACTIVATE);
}

void CAtlasMainWin::PlaceMapSearch()
{
    if (!Exists(m_pMapSearch))
        return;
    CRect client;
    GetClientRect(&client);
    CRect rect;
    // A rectangle saved by RememberChildWindows is used once and then dropped.
    if (m_bSavedMapSearch) {
        rect = m_rcSavedMapSearch;
        m_bSavedMapSearch = FALSE;
    } else {
        CRect current;
        // Before the first placement the current rectangle stays empty, so the static
        // PlaceMapSearch starts from the remembered size.
        if (m_bMapSearchPlaced) {
            m_pMapSearch->GetWindowRect(&current);
            ScreenToClient(&current);
        }
        // Map Search stands beside the theme pad, never over its legend.
        const int nPadWidth = m_wndPad.IsWindowVisible() ? m_wndPad.GetPadSize().cx : 0;
        // Unlike PanelColumnRight, only a visible pad moves the panel.
        rect = PlaceMapSearch(client, m_nButtonBottom, m_nScreenClass, m_rcMapSearch, current, nPadWidth);
    }
    m_pMapSearch->MoveWindow(&rect);
    // The panel lays out its contents for the new size, and its rectangle is remembered for the
    // next placement or creation.
    m_pMapSearch->LayOut();
    m_rcMapSearch = rect;
    m_bMapSearchPlaced = TRUE;
}

// ---- painting ----

BOOL CAtlasMainWin::OnEraseBkgnd(CDC*)
{
    // Nothing is erased here; OnPaint fills the whole client in cream.
    return TRUE;
}

void CAtlasMainWin::OnPaint()
{
    CPaintDC dc(this);
    // In the background: a paint that brought the colours in again would repaint the whole
    // frame, over and over.
    if (m_pPalette != NULL)
        RealizeOwnPalette(&dc, TRUE, FALSE);
    // The ground and the introduction are the application's colours, which the view's palette
    // keeps beside the map's: on a 256-colour display a map of many colours cannot push them out.
    CAppPaletteSelector appPalette(&dc, TRUE);
    CRect client;
    GetClientRect(&client);
    CBrush cream(kCream);
    dc.FillRect(&client, &cream);
    // The flat map gets the heading and introduction; other maps get the title over the picture.
    if (IsFlatMap())
        PaintIntro(&dc);
    else
        PaintTitle(&dc);
}

void CAtlasMainWin::PaintTitle(CDC* pDC)
{
    // Nothing is drawn without a title rectangle or a picture window.
    if (m_rcTitle.IsRectEmpty() || !Exists(m_pPictureWin))
        return;
    // In the heading's colours: black, then green one pixel up and left of it.
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(kBlack);
    CFont* pOld = pDC->SelectObject(&TitleFont());
    // DT_END_ELLIPSIS shortens a title that PlaceTitle had to make narrower than its text.
    const UINT nFormat = DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS;
    CRect shadow = m_rcTitle;
    pDC->DrawText(m_strMapTitle, &shadow, nFormat);
    pDC->SetTextColor(kTitleGreen);
    CRect title = m_rcTitle;
    title.OffsetRect(-1, -1);
    pDC->DrawText(m_strMapTitle, &title, nFormat);
    pDC->SelectObject(pOld);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

void CAtlasMainWin::PaintIntro(CDC* pDC)
{
    // The two heading fonts are made on each paint and deleted when the method returns.
    const int c = m_nScreenClass;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(kBlack);
    CFont welcome;
    MakeFont(welcome, kWelcomeFont[c], FW_BOLD, "Arial Bold");
    CFont atlas;
    MakeFont(atlas, kAtlasFont[c], FW_DONTCARE, "Arial");

    static const char kWelcome[] = " WELCOME TO";
    static const char kAtlasTitle[] = "Veltra's Atlas ";
    const int xWelcome = kWelcomeShift[c];
    const int yWelcome = kHeadingTop[c];
    CFont* pOld = pDC->SelectObject(&welcome);
    pDC->TextOut(xWelcome, yWelcome, kWelcome);
    const CSize sizeWelcome = pDC->GetTextExtent(kWelcome);
    pDC->SelectObject(&atlas);
    int xAtlas;
    int yAtlas;
    int nLift;
    // Class 0 puts the greeting and the title on one line. With xWelcome 7 and a greeting 90
    // pixels wide, the title starts at x 102, lifted so that both share the same bottom, and not
    // above 0.
    if (c == 0) {
        // One line: the title five pixels right of the greeting, sharing its bottom.
        xAtlas = xWelcome + sizeWelcome.cx + 5;
        yAtlas = yWelcome + sizeWelcome.cy - pDC->GetTextExtent(kAtlasTitle).cy;
        yAtlas = std::max(0, yAtlas);
        nLift = 1;
    } else {
        // The other classes put the title 10 pixels under the greeting's top and 3 pixels further
        // left.
        xAtlas = xWelcome - 3;
        yAtlas = yWelcome + 10;
        nLift = 2;
    }
    pDC->TextOut(xAtlas, yAtlas, kAtlasTitle);
    pDC->SetTextColor(kTitleGreen);
    // The green layer is lifted 1 pixel on the smallest screens and 2 on the others.
    pDC->TextOut(xAtlas - nLift, yAtlas - nLift, kAtlasTitle);

    pDC->SetTextColor(kBlack);
    pDC->SelectObject(&m_fontIntro);
    CRect text = m_rcIntro;
    // A very tall rectangle, so the wrapped text is never clipped at the bottom.
    text.bottom = text.top + 0x3FFF;
    CRect measured = m_rcIntro;
    pDC->DrawText(m_strIntro, &measured, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
    pDC->DrawText(m_strIntro, &text, DT_WORDBREAK | DT_NOPREFIX);
    // The bottom follows the measurement on the paint DC.
    m_nIntroBottom = measured.bottom;
    pDC->SelectObject(pOld);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

BOOL CAtlasMainWin::OnQueryNewPalette()
{
    // Returns the base class's answer; the flag only decides whether the pad repaints.
    const BOOL bChanged = CPaletteMainWin::OnQueryNewPalette();
    if (m_nOverlayFlag != 0) {
        // The pad realises its palette again when it next paints.
        m_nOverlayFlag = 0;
        if (Exists(&m_wndPad) && m_wndPad.IsWindowVisible())
            m_wndPad.Invalidate();
    }
    return bChanged;
}

// ---- buttons and commands ----

void CAtlasMainWin::ShowMode(int nMode)
{
    // Both panel buttons are un-latched first, and only the mode shown latches its button again.
    for (Button n : {btnMapSearch, btnDistance})
        if (m_pButtons[n] != NULL)
            m_pButtons[n]->SetDib(FALSE);
    // Any other mode stops and hides a visible calculator.
    if (nMode != kShowDistance && Exists(m_pDistCalc) && m_pDistCalc->IsWindowVisible()) {
        m_pDistCalc->StopAnimations();
        m_pDistCalc->ShowWindow(SW_HIDE);
    }
    if (nMode == kShowDistance && Exists(m_pDistCalc)) {
        if (Exists(m_pMapSearch))
            m_pMapSearch->ShowWindow(SW_HIDE);
        // The calculator is raised above its siblings before it shows, and Map Search is hidden
        // beside it.
        m_pDistCalc->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        m_pDistCalc->ShowWindow(SW_SHOW);
        m_pDistCalc->StartSpinning();
        // The first place is typed at once.
        m_pDistCalc->GetEdit(1).SetFocus();
        if (m_pButtons[btnDistance] != NULL)
            m_pButtons[btnDistance]->SetDib(TRUE);
    } else if (nMode == kShowMapSearch && Exists(m_pMapSearch)) {
        // Map Search is shown, raised and latched, and its edit box takes the keys.
        m_pMapSearch->ShowWindow(SW_SHOW);
        m_pMapSearch->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (m_pButtons[btnMapSearch] != NULL)
            m_pButtons[btnMapSearch]->SetDib(TRUE);
        m_pMapSearch->FocusEdit();
    } else {
        if (Exists(m_pMapSearch))
            m_pMapSearch->ShowWindow(SW_HIDE);
        // A map switched from the overlay pad leaves the keys on the pad, for the next theme.
        const HWND hFocus = ::GetFocus();
        const BOOL bOnPad = hFocus != NULL && Exists(&m_wndPad) && m_wndPad.IsWindowVisible() &&
                            (hFocus == m_wndPad.GetSafeHwnd() || ::IsChild(m_wndPad.GetSafeHwnd(), hFocus));
        // The focus is set only while the view is visible.
        if (IsWindowVisible() && !bOnPad)
            SetFocus();
    }
    Invalidate();
}

BOOL CAtlasMainWin::EnsureMapSearch()
{
    // An existing window is reused.
    if (Exists(m_pMapSearch))
        return TRUE;
    // An object without a window is deleted and made again.
    delete m_pMapSearch;
    m_pMapSearch = NULL;
    try {
        m_pMapSearch = new CAtlasMapSearch;
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kMapSearchFailed, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A fresh panel has no current rectangle, so the first PlaceMapSearch starts from
    // m_rcMapSearch.
    m_bMapSearchPlaced = FALSE;
    if (!m_pMapSearch->Create(m_rcMapSearch, this, IDW_ATLAS_MAP_SEARCH)) {
        delete m_pMapSearch;
        m_pMapSearch = NULL;
        AfxMessageBox(kMapSearchFailed, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CAtlasMainWin::OpenMapSearch()
{
    // Acts as a toggle: a visible panel is hidden and its button un-latched.
    if (Exists(m_pMapSearch) && m_pMapSearch->IsWindowVisible()) {
        m_pMapSearch->ShowWindow(SW_HIDE);
        if (m_pButtons[btnMapSearch] != NULL)
            m_pButtons[btnMapSearch]->SetDib(FALSE);
        return;
    }
    if (!EnsureMapSearch())
        return;
    // Placed before it is shown, so it appears in place.
    PlaceMapSearch();
    ShowMode(kShowMapSearch);
}

void CAtlasMainWin::OnMapSearchButton()
{
    OpenMapSearch();
}

void CAtlasMainWin::OpenDistanceCalculator()
{
    // Acts as a toggle: a visible calculator is stopped and hidden, and the keys return to the
    // view.
    if (Exists(m_pDistCalc) && m_pDistCalc->IsWindowVisible()) {
        m_pDistCalc->StopAnimations();
        m_pDistCalc->ShowWindow(SW_HIDE);
        if (m_pButtons[btnDistance] != NULL)
            m_pButtons[btnDistance]->SetDib(FALSE);
        SetFocus();
        return;
    }
    if (!Exists(m_pDistCalc)) {
        delete m_pDistCalc;
        m_pDistCalc = NULL;
        // A placement saved by DropDistanceCalculator means the calculator is being made again
        // after a screen-class change.
        const BOOL bAgain = m_bDistPlacementSaved;
        const char* pszFailed =
            bAgain ? "Unable to create Distance Calculator window." : "Unable to create the Distance Calculator window.";
        try {
            m_pDistCalc = new CAtlasDistanceCalculator;
        } catch (CException* e) {
            e->Delete();  // the list has said what is missing
            return;
        }
        // The calculator's size comes from the screen class.
        const CSize size = CAtlasDistanceCalculator::PanelSize(m_nScreenClass);
        CRect rect(CPoint(0, 0), size);
        if (bAgain) {
            // Where it stood, kept within the view.
            CRect client;
            GetClientRect(&client);
            rect.OffsetRect(m_distPlacement.rect.TopLeft());
            // Pulled back inside the client, right and bottom first, then left and top. In an
            // 800x600 client, a 300x200 panel saved at (700, 500) moves by (-200, -100) to (500,
            // 400).
            rect.OffsetRect(std::min<LONG>(0, client.right - rect.right), std::min<LONG>(0, client.bottom - rect.bottom));
            rect.OffsetRect(std::max<LONG>(0, client.left - rect.left), std::max<LONG>(0, client.top - rect.top));
        }
        if (!m_pDistCalc->Create(rect, this, IDW_ATLAS_DISTANCE_CALCULATOR)) {
            delete m_pDistCalc;
            m_pDistCalc = NULL;
            AfxMessageBox(pszFailed, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The class is recorded so that OnSize can tell when to make the calculator again.
        m_nDistCalcClass = m_nScreenClass;
        if (bAgain) {
            m_bDistPlacementSaved = FALSE;
            // Restore can leave the calculator without a window, which is checked before showing
            // it.
            m_pDistCalc->Restore(m_distPlacement);
            if (!Exists(m_pDistCalc))
                return;
        } else {
            // A new calculator without a saved placement goes to the bottom-right corner.
            PlaceDistanceCalculator();
        }
    }
    ShowMode(kShowDistance);
}

void CAtlasMainWin::DropDistanceCalculator()
{
    // The placement is kept so that OpenDistanceCalculator can put the next calculator where this
    // one stood.
    if (!Exists(m_pDistCalc))
        return;
    m_distPlacement = m_pDistCalc->GetPlacement();
    m_bDistPlacementSaved = TRUE;
    if (m_pButtons[btnDistance] != NULL)
        m_pButtons[btnDistance]->SetDib(FALSE);
    delete m_pDistCalc;
    m_pDistCalc = NULL;
}

void CAtlasMainWin::OnDistanceButton()
{
    OpenDistanceCalculator();
}

void CAtlasMainWin::PlaceDistanceCalculator()
{
    if (!Exists(m_pDistCalc))
        return;
    // The minimised flag, set by RememberChildWindows, makes this layout pass leave the calculator
    // where it is.
    if (m_pDistCalc->IsMinimised()) {
        // Back from the minimised frame: the panel stays where the reader left it.
        m_pDistCalc->SetMinimised(FALSE);
        return;
    }
    CRect client;
    GetClientRect(&client);
    CRect rect;
    m_pDistCalc->GetWindowRect(&rect);
    // The corner is 10 pixels in from the right and 5 up from the bottom. In an 800x600 client, a
    // 300x200 calculator goes to (490, 395).
    const CPoint corner(client.right - 10, client.bottom - 5);
    m_pDistCalc->SetWindowPos(NULL, corner.x - rect.Width(), corner.y - rect.Height(), 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAtlasMainWin::ZoomOut()
{
    // A loaded document names the map above it, which may be NULL and then leaves the map
    // unchanged. The flat map with no document moves nowhere.
    CReference* pUp = NULL;
    if (m_pDocument != NULL && m_pDocument->IsLoaded())
        pUp = m_pDocument->GetZoomOutReference();
    else if (!IsFlatMap())
        // A map that could not be read names no map above it: the way out is the world map.
        pUp = CreateItemReference(kWorldMap, kWorldMapTitle);
    if (pUp != NULL)
        SwitchToMap(pUp);
    // Posted whether or not the map changed.
    PostMessage(VLM_START_PAGE, 0, 0);
}

void CAtlasMainWin::OnZoomOutButton()
{
    ZoomOut();
}

LRESULT CAtlasMainWin::OnZoomOutMessage(WPARAM, LPARAM)
{
    ZoomOut();
    return 0;
}

void CAtlasMainWin::OpenArticle()
{
    // A map whose item number is 0 has no article.
    if (m_pDocument == NULL || !m_pDocument->IsLoaded() || m_pDocument->GetItemNumber() == 0)
        return;
    std::unique_ptr<CReference> pArticle(m_pDocument->CreateReference());
    if (pArticle != nullptr)
        PostOwned(GetTopLevelParent(), VLM_OPEN_WINDOW, IDW_ARTICLE, std::move(pArticle));
}

void CAtlasMainWin::OnArticleButton()
{
    OpenArticle();
}

void CAtlasMainWin::ToggleControlPad()
{
    if (!Exists(&m_wndPad))
        return;
    CRollOverButton* pButton = m_pButtons[btnOverlays];
    if (m_wndPad.IsWindowVisible()) {
        // The keys the pad or the button had come to the view: a hidden pad keeps none, and the
        // button with the focus would still look pressed.
        const HWND hFocus = ::GetFocus();
        // The overlay list is closed before the pad hides.
        m_wndPad.HideOverlayList();
        m_wndPad.ShowWindow(SW_HIDE);
        if (pButton != NULL)
            pButton->SetDib(FALSE);
        // The keys move to the view only if they were on the pad, on one of its children, or on
        // the overlay button.
        if (hFocus != NULL && (hFocus == m_wndPad.GetSafeHwnd() || ::IsChild(m_wndPad.GetSafeHwnd(), hFocus) ||
                               (pButton != NULL && hFocus == pButton->GetSafeHwnd())))
            SetFocus();
    } else if (!IsFlatMap()) {
        // The world map has no overlays: its pad stays away.
        m_wndPad.SetWindowPos(&wndTop, 10, 1, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        if (pButton != NULL)
            pButton->SetDib(TRUE);
        // The pad has the keys, so that F4 or Alt+Down opens its list of overlays.
        if (IsWindowVisible())
            m_wndPad.SetFocus();
    }
    // Map Search's left edge and top depend on whether the pad is visible.
    if (Exists(m_pMapSearch) && m_pMapSearch->IsWindowVisible())
        PlaceMapSearch();
}

void CAtlasMainWin::OnOverlaysButton()
{
    ToggleControlPad();
}

LRESULT CAtlasMainWin::OnTogglePad(WPARAM, LPARAM)
{
    ToggleControlPad();
    return 0;
}

void CAtlasMainWin::OnPrintCommand()
{
    OnFilePrint();
}

void CAtlasMainWin::OnStickyCommand()
{
    // Posted, so that the note window acts after the current message returns.
    if (Exists(m_pStickyWnd))
        m_pStickyWnd->PostMessage(VLM_STICKY_SHOW, static_cast<WPARAM>(-1), 0);
}

LRESULT CAtlasMainWin::OnStickyMessage(WPARAM, LPARAM)
{
    OnStickyCommand();
    return 0;
}

void CAtlasMainWin::OnLButtonUp(UINT nFlags, CPoint point)
{
    // A click inside the icon's rectangle that reaches the view is treated as a click on the icon.
    if (Exists(m_pStickyIcon) && m_pStickyIcon->IsWindowVisible()) {
        CRect icon;
        m_pStickyIcon->GetWindowRect(&icon);
        ScreenToClient(&icon);
        if (icon.PtInRect(point))
            OnStickyCommand();
    }
    CPaletteMainWin::OnLButtonUp(nFlags, point);
}

LRESULT CAtlasMainWin::OnStickyPresent(WPARAM wParam, LPARAM lParam)
{
    // A list of note positions that travels with the notice is the receiver's.
    TakePosted<WORD[]>(lParam);
    // Refreshes only when the notice's yes/no disagrees with m_bHasNote.
    if ((wParam != 0 && !m_bHasNote) || (wParam == 0 && m_bHasNote))
        RefreshSticky();
    return 0;
}

void CAtlasMainWin::RefreshSticky()
{
    // Reset first, so the icon hides when there is no note window or no reference.
    m_bHasNote = FALSE;
    if (Exists(m_pStickyWnd) && m_pReference != NULL) {
        // A temporary reference made from the shown map's number and title serves the lookup and
        // is deleted after it; an index of 0 or more means a note exists.
        CReference* pNoteItem = CreateItemReference(m_nMapNumber, m_strMapTitle);
        if (pNoteItem != NULL) {
            m_pStickyWnd->SelectNote(m_strMapTitle, pNoteItem);
            m_bHasNote = m_pStickyWnd->FindNoteIndex(pNoteItem) >= 0;
            delete pNoteItem;
        }
    }
    if (Exists(m_pStickyIcon))
        m_pStickyIcon->ShowWindow(m_bHasNote ? SW_SHOWNA : SW_HIDE);
}

// ---- the Tool Kit, printing and copying ----

void CAtlasMainWin::RefreshTools()
{
    // A "DGP" value of "y", in any case, turns the tools off; with no application object the value
    // is empty.
    CString strValue = AfxGetApp() != NULL ? AfxGetApp()->GetProfileString(kSection, "DGP", "") : CString();
    // The tools also need a loaded document; CanPrint and OnFilePrint follow this flag.
    m_bToolsEnabled = m_pDocument != NULL && m_pDocument->IsLoaded() && strValue.CompareNoCase("y") != 0;
    GetAppHost().EnableTools(m_bToolsEnabled, TRUE, FALSE, TRUE, TRUE);
}

LRESULT CAtlasMainWin::OnRefreshTools(WPARAM, LPARAM)
{
    RefreshTools();
    return 0;
}

LRESULT CAtlasMainWin::OnStop(WPARAM, LPARAM)
{
    // Only the distance calculator has something to stop.
    if (Exists(m_pDistCalc))
        m_pDistCalc->SendMessage(VLM_STOP, 0, 0);
    return 0;
}

void CAtlasMainWin::OnFilePrint()
{
    // Printing needs a picture window and enabled tools.
    if (Exists(m_pPictureWin) && m_bToolsEnabled)
        m_pPictureWin->Print();
}

BOOL CAtlasMainWin::CanPrint()
{
    return m_bToolsEnabled;
}

void CAtlasMainWin::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    // Copying needs a loaded document that allows copying.
    pCmdUI->Enable(m_pDocument != NULL && m_pDocument->IsLoaded() && m_pDocument->CanCopy());
}

void CAtlasMainWin::OnEditCopy()
{
    // The copy comes from the picture window, so there is nothing to copy without one.
    if (m_pDocument != NULL && m_pDocument->CanCopy() && Exists(m_pPictureWin))
        m_pPictureWin->CopyToClipboard();
}

// ---- activation and the frame's messages ----

void CAtlasMainWin::OnActivateMainWin(BOOL bActive)
{
    // On deactivation the calculator is stopped, its visibility is remembered and it is hidden,
    // and the picture is hidden too.
    if (!bActive) {
        if (m_pMapSearch != NULL)
            m_pMapSearch->ViewHidden();
        if (Exists(m_pDistCalc)) {
            m_pDistCalc->SendMessage(VLM_STOP, 0, 0);
            m_pDistCalc->Stop();
            m_bDistCalcWasVisible = m_pDistCalc->IsWindowVisible();
            m_pDistCalc->ShowWindow(SW_HIDE);
        }
        if (Exists(m_pPictureWin))
            m_pPictureWin->ShowWindow(SW_HIDE);
        return;
    }
    RefreshSticky();
    if (m_pMapSearch != NULL)
        m_pMapSearch->ViewShown();
    if (Exists(m_pDistCalc)) {
        m_pDistCalc->Restart();
        // A calculator visible at deactivation returns on top.
        if (m_bDistCalcWasVisible) {
            m_pDistCalc->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            m_bDistCalcWasVisible = FALSE;
        }
    }
    // The picture stays hidden while the palette is realized, then shows and repaints in the
    // realized colours.
    if (Exists(m_pPictureWin))
        m_pPictureWin->ShowWindow(SW_HIDE);
    if (m_pPalette != NULL) {
        CClientDC dc(this);
        RealizeOwnPalette(&dc, FALSE, FALSE);
    } else {
        RealizeAppPalette(FALSE);
    }
    if (Exists(m_pPictureWin))
        m_pPictureWin->ShowWindow(SW_SHOWNA);
    Invalidate();
    // The view is painted now rather than at the next idle paint.
    UpdateWindow();
}

void CAtlasMainWin::RecordState()
{
    // A failed allocation skips the push, but the overlay number is still reset.
    auto* pState = new (std::nothrow)
        CAtlasStateObj(m_nMapNumber, m_strMapTitle, CAtlasShared::GetOverlayNumber(), CAtlasShared::GetOverlayName());
    CAtlasShared::SetOverlayNumber(0);
    if (pState == NULL)
        return;
    CWnd* pTop = GetTopLevelParent();
    // The state goes to the top-level parent, or NULL when the view is its own top.
    PostOwned(pTop != this ? pTop : NULL, VLM_PUSH_STATE, 0, pState);
}

void CAtlasMainWin::AskToBeShown()
{
    CVLMainWin::ShowMainWindow(IDW_ATLAS, 0);
}

void CAtlasMainWin::ShowMainWindow(UINT, LPARAM lParam)
{
    try {
        RecordState();
        AskToBeShown();
        RefreshTools();
        // A non-zero lParam also opens Map Search.
        if (lParam != 0 && EnsureMapSearch()) {
            PlaceMapSearch();
            ShowMode(kShowMapSearch);
        }
    } catch (CUserException* e) {
        e->Delete();
        AfxMessageBox(kMapSearchFailed, MB_OK | MB_ICONEXCLAMATION);
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
}

LRESULT CAtlasMainWin::OnOpenMap(WPARAM, LPARAM lParam)
{
    auto pMap = TakePosted<CReference>(lParam);
    // Returns 0 when the message carries no reference, and 1 when a map was opened.
    if (pMap == nullptr)
        return 0;
    // SwitchToMap takes ownership of the reference. The state is recorded afterwards, so it names
    // the new map.
    SwitchToMap(pMap.release());
    RecordState();
    AskToBeShown();
    return 1;
}

LRESULT CAtlasMainWin::OnRestoreState(WPARAM, LPARAM lParam)
{
    auto pState = TakePosted<CAtlasStateObj>(lParam);
    if (pState == nullptr)
        return 0;
    CAtlasShared::SetOverlayNumber(pState->GetOverlayNumber());
    CAtlasShared::SetOverlayName(pState->GetOverlayName());
    // The empty title leaves the title to the loaded document, or to the world map's fallback.
    SwitchToMap(CreateItemReference(pState->GetMapNumber(), ""));
    // The state's overlay served this switch; the next map the reader opens names its own.
    CAtlasShared::SetOverlayNumber(0);
    CWnd* pTop = GetTopLevelParent();
    // The same state object is passed back up, with VLM_RESTORE_STATE as wParam.
    PostOwned(pTop != this ? pTop : NULL, VLM_PUSH_STATE, VLM_RESTORE_STATE, std::move(pState));
    AskToBeShown();
    return 1;
}

LRESULT CAtlasMainWin::OnDataLocation(WPARAM, LPARAM lParam)
{
    return DataLocationOfCarriedObject(lParam);
}

void CAtlasMainWin::RememberChildWindows(int nRemember)
{
    // Zero only clears the calculator's minimised flag; non-zero also saves the Map Search and
    // picture rectangles, which the next placements use once.
    m_nRemembered = nRemember;
    if (Exists(m_pDistCalc))
        m_pDistCalc->SetMinimised(nRemember != 0);
    if (nRemember == 0)
        return;
    if (Exists(m_pMapSearch)) {
        m_pMapSearch->GetWindowRect(&m_rcSavedMapSearch);
        ScreenToClient(&m_rcSavedMapSearch);
        m_bSavedMapSearch = TRUE;
    }
    if (Exists(m_pPictureWin)) {
        m_pPictureWin->GetWindowRect(&m_rcSavedPicture);
        ScreenToClient(&m_rcSavedPicture);
        m_bSavedPicture = TRUE;
    }
}
