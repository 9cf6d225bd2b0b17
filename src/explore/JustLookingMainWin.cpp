/*
 * Runs the browsing view: a device panel drawn at the client's centre holds Random, Clear and FIND
 * buttons, category and content drop-downs, and a FIND panel with a type-ahead search edit.
 * Results live in m_results and are shown as thumbnails in m_thumbs, one per slot, with slot
 * positions taken from fraction tables by client size. Random counts rows through the stats set,
 * reads a random run of rows through the random set and shuffles them. A FIND pick fills the next
 * slot in turn. Each change posts a state object to the frame's history, and OnRestoreState
 * rebuilds filters and thumbnails from one. OnCreate makes all children and Layout places them;
 * OnDestroy destroys and deletes them.
 */
#include "explore/JustLookingMainWin.h"

#include "base/AppDatabase.h"
#include "base/AppHost.h"
#include "base/AppServices.h"
#include "base/JustLookingRandomSet.h"
#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceFactory.h"
#include "base/ReferenceList.h"
#include "base/Rin.h"
#include "base/TimelineRequest.h"
#include "base/VLDatabase.h"
#include "base/VLMessages.h"
#include "base/ViewHost.h"
#include "explore/JustLookingChoiceWnd.h"
#include "explore/JustLookingEditListSearch.h"
#include "explore/JustLookingListContainer.h"
#include "explore/JustLookingListWin.h"
#include "explore/JustLookingRecSet.h"
#include "explore/JustLookingShowListBox.h"
#include "explore/JustLookingStateObj.h"
#include "explore/JustLookingTreeControl.h"
#include "explore/OpenReferenceByKind.h"
#include "media/ThumbnailFactory.h"
#include "widgets/BaseListData.h"
#include "widgets/Dib.h"
#include "widgets/DibButton.h"
#include "widgets/RollOverButton.h"
#include "widgets/Thumbnail.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// Slot positions as fractions of the client width and height, for 8, 12 and 20 slots.
struct Fraction {
    // Multiplied by the client width and height in SlotPosition and truncated to whole pixels.
    double x, y;
};
// Slots run left to right along the top, then right to left along the bottom.
const Fraction kSlots8[8] = {{0.015, 0.02}, {0.25, 0.01}, {0.49, 0.01}, {0.75, 0.031},
                             {0.76, 0.6},   {0.52, 0.66}, {0.28, 0.66}, {0.02, 0.65}};
// Five slots across the top, one on the right side, five back along the bottom, one on the left.
const Fraction kSlots12[12] = {{0.02, 0.1},  {0.22, 0.066}, {0.41, 0.05}, {0.6, 0.03},  {0.8, 0.11},  {0.75, 0.45},
                               {0.81, 0.7},  {0.6, 0.73},   {0.39, 0.69}, {0.2, 0.71},  {0.01, 0.74}, {0.035, 0.4}};
const Fraction kSlots20[20] = {{0.005, 0.049}, {0.167, 0.01}, {0.267, 0.212}, {0.4, 0.01},    {0.55, 0.04},
                               {0.6, 0.23},    {0.7, 0.05},   {0.84, 0.13},   {0.82, 0.33},   {0.84, 0.57},
                               {0.6, 0.6},     {0.85, 0.825}, {0.685, 0.793}, {0.42, 0.835},  {0.385, 0.615},
                               {0.24, 0.785},  {0.062, 0.827}, {0.01, 0.609}, {0.189, 0.512}, {0.075, 0.25}};

// Offsets of the controls from the device's top-left corner.
const CRect kFindChoice(34, 67, 34 + 227, 67 + 16);
// The category choice and its list share a top-left corner, so the 78-pixel list opens over the
// choice that opened it.
const CRect kCategoryChoice(14, 42, 14 + 96, 42 + 16);
const CRect kCategoryList(14, 42, 14 + 96, 42 + 78);
const CRect kContentChoice(185, 42, 185 + 96, 42 + 16);
// The search edit starts on the FIND choice's row, 8 pixels further right; the FIND list starts at
// the edit's bottom (83) and the close strip at the list's bottom (183).
const CRect kSearchEdit(42, 67, 42 + 232, 67 + 16);
const CRect kFindList(42, 83, 42 + 232, 83 + 100);
const CRect kCloseWindow(42, 183, 42 + 232, 183 + 26);
// Buttons get only a position; each sizes itself to its bitmap in OnCreate.
const CPoint kRandomAt(111, 38);
const CPoint kClearAt(115, 86);
const CPoint kCloseAt(92, 185);

const char kWelcome1[] = "WELCOME TO";
const char kWelcome2[] = "Dada Vaveroz";
const char kWelcome3[] =
    "The device below will allow you to browse the entire Veltra Encyclopedia at random.  Or you can customize "
    "your journey by selecting a category and/or content type.  Take your time and enjoy your trip. ";

const COLORREF kWelcomeGreen = RGB(41, 140, 57);
// Palette index 30 of the selected palette fills the client behind the pictures.
const COLORREF kViewFill = PALETTEINDEX(30);

// OpenReference treats a kind as media only when exactly one of these bits is set.
const LONG kMediaKinds = REFKIND_ANIMATION | REFKIND_VIDEO | REFKIND_PICTURE | REFKIND_SOUND | REFKIND_SIMULATION |
                         REFKIND_VIRTUALREALITY | REFKIND_ONLINESOUND | REFKIND_NOFILE | REFKIND_BUBBLE;

// Moves a control to the device origin plus the offset and gives it the offset rectangle's size; a
// control never made is skipped.
void MoveControl(CWnd* pWnd, const CPoint& origin, const CRect& offset)
{
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->SetWindowPos(NULL, origin.x + offset.left, origin.y + offset.top, offset.Width(), offset.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
}

// Like MoveControl, but the button keeps its own size.
void MoveButton(CWnd* pWnd, const CPoint& origin, const CPoint& offset)
{
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->SetWindowPos(NULL, origin.x + offset.x, origin.y + offset.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Show and IsShown accept controls that were never made, so callers need no checks.
void Show(CWnd* pWnd, int nCmd)
{
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->ShowWindow(nCmd);
}

BOOL IsShown(CWnd* pWnd)
{
    return pWnd != NULL && pWnd->GetSafeHwnd() != NULL && pWnd->IsWindowVisible();
}

}  // namespace

// Each row holds a caption, the content code given to the record sets, and whether the content
// list offers it. Rows marked FALSE stay out of the list, but SetContent still finds their caption
// by code.
const CJustLookingMainWin::ContentRow CJustLookingMainWin::s_contentRows[13] = {
    {"All Content", 0, TRUE},      {"Animations", 2, FALSE}, {"Articles", 1, TRUE},  {"Atlas", 8, TRUE},
    {"Back in Time", 10, TRUE},    {"BubbleViews", 7, TRUE}, {"Media", 11, TRUE},    {"Pictures", 4, TRUE},
    {"Simulations", 6, FALSE},     {"Sounds", 5, TRUE},      {"Special Reports", 9, TRUE},
    {"Timelines", 12, TRUE},       {"Videos", 3, TRUE},
};

// Row i of the category list is category code i, and 0 means no filter. SetCategory uses these
// strings as the choice's caption for codes above 0.
const char* const CJustLookingMainWin::s_categoryRows[9] = {
    "All categories", "Geography", "History", "Humanities", "Industry/Tech.", "Life Science", "Phys. Sci/Maths",
    "Recreation", "Social Science"};

namespace {
// The update process's notice that it rewrote the browsing tables.
const UINT s_nUpdateFlagFileMessage = RegisterWindowMessageA(JL_UPDATE_MESSAGE);
}  // namespace

// The two _ALT commands reach the same toggles as the content and category choices.
BEGIN_MESSAGE_MAP(CJustLookingMainWin, CVLMainWin)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_COMMAND(IDC_JL_RANDOM, OnRandom)
    ON_COMMAND(IDC_JL_CLEAR, OnClear)
    ON_COMMAND(IDC_JL_FINDCHOICE, OnFind)
    ON_COMMAND(IDC_JL_CONTENTCHOICE, OnContentChoice)
    ON_COMMAND(IDC_JL_CONTENT_ALT, OnContentChoice)
    ON_COMMAND(IDC_JL_CATEGORYCHOICE, OnCategoryChoice)
    ON_COMMAND(IDC_JL_CATEGORY_ALT, OnCategoryChoice)
    ON_COMMAND(IDC_JL_CLOSE, OnClose)
    ON_EN_UPDATE(IDC_JL_SEARCHEDIT, OnSearchUpdate)
    ON_NOTIFY(TVN_SELCHANGED, IDC_JL_CONTENTLIST, OnContentSelChanged)
    ON_MESSAGE(JLM_CATEGORY_CHANGED, OnCategoryPicked)
    ON_MESSAGE(JLM_FIND_ROW, OnFindRow)
    ON_MESSAGE(VLM_THUMB_PRESS, OnThumbPress)
    ON_MESSAGE(VLM_THUMB_RELEASE, OnThumbRelease)
    ON_MESSAGE(VLM_RESTORE_STATE, OnRestoreState)
    ON_REGISTERED_MESSAGE(s_nUpdateFlagFileMessage, OnTablesUpdated)
END_MESSAGE_MAP()

CJustLookingMainWin::CJustLookingMainWin()
    : m_pFindList(NULL),
      m_pCategoryList(NULL),
      m_pContentList(NULL),
      m_pRandom(NULL),
      m_pClear(NULL),
      m_pFindChoice(NULL),
      m_pCategoryChoice(NULL),
      m_pContentChoice(NULL),
      m_pClose(NULL),
      m_pCloseWindow(NULL),
      m_pSearchEdit(NULL),
      m_nCategory(0),
      m_nContent(0),
      m_bWelcome(TRUE),
      m_bCategoryChanged(FALSE),
      m_bContentChanged(FALSE),
      m_nListSize(8),
      m_nNextSlot(0),
      m_nFindRows(0),
      m_nContentRowsShown(0),
      m_cxClient(0),
      m_cyClient(0),
      m_pStatsSet(NULL),
      m_pRandomSet(NULL),
      m_nCharHeight(16),
      m_bSearchPending(FALSE)
{
    // One seed for the view's random draws.
    srand(static_cast<unsigned int>(time(NULL)));
    // The sets are made even when the database is NULL; EnsureRecordSets remakes them once a
    // database is open.
    CDaoDatabase* pDatabase = GetAppDatabase();
    m_pStatsSet = new CJustLookingStatsSet(pDatabase);
    m_pRandomSet = new CJustLookingRandomSet(pDatabase);
}

CJustLookingMainWin::~CJustLookingMainWin()
{
    // Thumbnails are deleted before the window, so their windows go while their parent still
    // exists.
    DestroyThumbnails();
    if (m_hWnd != NULL)
        DestroyWindow();
    // Sets are closed before deletion; CloseRecordSets drops any error from closing.
    CloseRecordSets();
    delete m_pStatsSet;
    delete m_pRandomSet;
}

BOOL CJustLookingMainWin::Create(const RECT& rect, CWnd* pParentWnd)
{
    return CreateView(NULL, "JustLookingMainWIndow", rect, pParentWnd, IDW_JUSTLOOKING);
}

// ---- creation ----

int CJustLookingMainWin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CVLMainWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    CWaitCursor wait;
    CRect client;
    GetClientRect(&client);
    // The client size is recorded before any child exists; Layout at the end of OnCreate uses it.
    m_cxClient = client.Width();
    m_cyClient = client.Height();
    {
        CClientDC dc(this);
        // m_font (11 point) serves the edit and the lists, and m_smallFont (8.5 point) serves the
        // category list's box. m_font's height also sets the content list's row height in
        // PlaceContentList.
        m_font.CreatePointFont(110, "Arial", &dc);
        m_smallFont.CreatePointFont(85, "Arial", &dc);
        CFont* pOld = dc.SelectObject(&m_font);
        TEXTMETRIC tm;
        if (dc.GetTextMetrics(&tm))
            m_nCharHeight = tm.tmHeight;
        dc.SelectObject(pOld);
    }
    // A first device rectangle at the origin; Layout centres it.
    m_rcDevice = CRect(CPoint(0, 0), CSize(JL_DEVICE_WIDTH, JL_DEVICE_HEIGHT));

    const DWORD dwButton = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_OWNERDRAW;
    m_pRandom = new CRollOverButton;
    // Buttons are made at a dummy size and then sized to their bitmaps, so Layout only moves them.
    // An object whose create failed is still deleted in OnDestroy.
    if (m_pRandom->Create("Random", dwButton, CRect(0, 0, 10, 10), this, IDC_JL_RANDOM)) {
        m_pRandom->LoadStateBitmaps(JL_BITMAP_RANDOM, JL_BITMAP_RANDOM_PRESSED);
        m_pRandom->LoadDib(JL_BITMAP_RANDOM_HOVER);
        m_pRandom->SizeToBitmap();
    }
    m_pClear = new CRollOverButton;
    if (m_pClear->Create("Clear", dwButton, CRect(0, 0, 10, 10), this, IDC_JL_CLEAR)) {
        m_pClear->LoadStateBitmaps(JL_BITMAP_CLEAR, JL_BITMAP_CLEAR_PRESSED);
        m_pClear->LoadDib(JL_BITMAP_CLEAR_HOVER);
        m_pClear->SizeToBitmap();
    }
    m_pFindChoice = new CJustLookingChoiceWnd;
    m_pFindChoice->Create("FIND", kFindChoice, this, IDC_JL_FINDCHOICE);

    // Without the program's database (start-up has reported it) the FIND list cannot be had:
    // "FIND" then says it has no items.
    if (GetAppDatabase() != NULL) {
        m_pFindList = new CJustLookingShowListBox;
        // A list that fails is dropped, leaving m_pFindList NULL and m_nFindRows 0; OpenFindPanel
        // then shows its no-rows message.
        if (m_pFindList->Create(kFindList, this, IDC_JL_FINDLIST)) {
            m_nFindRows = m_pFindList->GetFileCount();
        } else {
            delete m_pFindList;
            m_pFindList = NULL;
        }
    }
    m_pSearchEdit = new CJustLookingEditListSearch;
    m_pSearchEdit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, kSearchEdit, this, IDC_JL_SEARCHEDIT);
    m_pSearchEdit->LimitText(JL_SEARCH_LIMIT);
    m_pCloseWindow = new CWnd;
    // A disabled, bordered strip behind the Close button; it takes no input.
    m_pCloseWindow->Create(NULL, "JL Close Window", WS_CHILD | WS_BORDER | WS_DISABLED, kCloseWindow, this,
                           IDC_JL_CLOSEWINDOW);
    m_pClose = new CDibButton;
    if (m_pClose->Create("Close", dwButton, CRect(0, 0, 10, 10), this, IDC_JL_CLOSE)) {
        m_pClose->LoadStateBitmaps(JL_BITMAP_CLOSE);
        m_pClose->SizeToBitmap();
    }

    m_pContentList = new CJustLookingListWin;
    if (m_pContentList->Create(WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, CRect(0, 0, 96, 100), this,
                               IDC_JL_CONTENTLIST)) {
        m_pContentList->SetToggleOnDoubleClick(FALSE);
        // Only rows marked shown are added, but each keeps its index i in s_contentRows as the
        // item value, so a pick maps back to its row. m_nContentRowsShown counts rows for the
        // list's height.
        for (int i = 0; i < static_cast<int>(std::size(s_contentRows)); ++i) {
            if (!s_contentRows[i].bShown)
                continue;
            const int nRow = m_pContentList->AddString(s_contentRows[i].lpszText);
            if (nRow >= 0)
                m_pContentList->SetItemValue(m_pContentList->GetItemIdAt(nRow), i);
            ++m_nContentRowsShown;
        }
    }
    m_pContentChoice = new CJustLookingChoiceWnd;
    // Starts on row 0, matching m_nContent 0.
    m_pContentChoice->Create(s_contentRows[0].lpszText, kContentChoice, this, IDC_JL_CONTENTCHOICE);

    m_pCategoryList = new CJustLookingListContainer;
    if (m_pCategoryList->Create(kCategoryList, this, IDC_JL_CATEGORYLIST))
        for (const char* lpszRow : s_categoryRows)
            m_pCategoryList->AddString(lpszRow);
    m_pCategoryChoice = new CJustLookingChoiceWnd;
    m_pCategoryChoice->Create("All Categories", kCategoryChoice, this, IDC_JL_CATEGORYCHOICE);

    // m_pFindList may be NULL here; NULL and uncreated controls are skipped.
    for (CWnd* pWnd : {static_cast<CWnd*>(m_pSearchEdit), static_cast<CWnd*>(m_pContentList),
                       static_cast<CWnd*>(m_pCategoryList), static_cast<CWnd*>(m_pFindList)})
        if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
            pWnd->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
    // The container got the large font above; the category box inside it gets the small one.
    if (m_pCategoryList != NULL && m_pCategoryList->GetListBox().GetSafeHwnd() != NULL)
        m_pCategoryList->GetListBox().SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_smallFont.GetSafeHandle()), FALSE);
    // Panels and lists start hidden; Layout then places everything for the first client size.
    HideFindPanel();
    HideLists();
    Layout(m_cxClient, m_cyClient);
    return 0;
}

void CJustLookingMainWin::OnDestroy()
{
    // The type-ahead timer is killed first, so no search is run after the lists are gone.
    KillTimer(IDT_JL_TYPEAHEAD);
    DestroyThumbnails();
    // The children go with the window; their objects go here.
    CWnd* pChildren[] = {m_pRandom, m_pClear, m_pFindChoice, m_pFindList, m_pSearchEdit, m_pCloseWindow,
                         m_pClose, m_pContentList, m_pContentChoice, m_pCategoryList, m_pCategoryChoice};
    // Each child is destroyed and deleted once. The pointers are set to NULL afterwards, so the
    // destructor and any later handler see no child.
    for (CWnd* pChild : pChildren) {
        if (pChild != NULL && pChild->GetSafeHwnd() != NULL)
            pChild->DestroyWindow();
        delete pChild;
    }
    m_pRandom = m_pClear = NULL;
    m_pFindChoice = m_pContentChoice = m_pCategoryChoice = NULL;
    m_pFindList = NULL;
    m_pSearchEdit = NULL;
    m_pCloseWindow = NULL;
    m_pClose = NULL;
    m_pContentList = NULL;
    m_pCategoryList = NULL;
    CVLMainWin::OnDestroy();
}

// ---- the frame's slots ----

void CJustLookingMainWin::OnFilePrint()
{
    AfxMessageBox(JL_NO_PRINT, MB_ICONEXCLAMATION);
}

void CJustLookingMainWin::OnActivateMainWin(BOOL bActive)
{
    // No input reaches the view while it changes over.
    const BOOL bWasEnabled = GetSafeHwnd() != NULL && IsWindowEnabled();
    // The window is disabled across the base activation and then set back to its earlier state,
    // not simply enabled.
    if (GetSafeHwnd() != NULL)
        EnableWindow(FALSE);
    CVLMainWin::OnActivateMainWin(bActive);
    if (!bActive) {
        HideFindPanel();
        HideLists();
        // On deactivation the random set is closed; the next Random reopens it.
        if (m_pRandomSet->IsOpen())
            m_pRandomSet->Close();
    }
    if (GetSafeHwnd() != NULL)
        EnableWindow(bWasEnabled);
}

BOOL CJustLookingMainWin::OnIdle(LONG)
{
    return FALSE;
}

void CJustLookingMainWin::ShowMainWindow(UINT, LPARAM)
{
    // The current state goes to the frame's history before the view is shown.
    PostState();
    if (CViewHost* pHost = GetAppViewHost())
        pHost->ShowMainWindow(IDW_JUSTLOOKING, FALSE);
    EnableWindow(TRUE);
    GetAppHost().EnableTools(FALSE, FALSE, FALSE, TRUE, TRUE);
}

// ---- layout ----

int CJustLookingMainWin::ListSizeFor(int cx, int cy)
{
    // Example: 800 by 600 gives 20, 799 by 600 gives 12, and 640 by 399 gives 8.
    if (cx < 640 || cy < 400)
        return 8;
    if (cx < 800 || cy < 600)
        return 12;
    return 20;
}

CPoint CJustLookingMainWin::SlotPosition(int nListSize, int nSlot, int cx, int cy)
{
    // Any size other than 20 or 12 uses the eight-slot table, and a slot outside the table gives
    // the origin. Example: slot 1 of 8 on a 640 by 480 client is (0.25 × 640, 0.01 × 480) = (160,
    // 4).
    const Fraction* pTable = nListSize == 20 ? kSlots20 : nListSize == 12 ? kSlots12 : kSlots8;
    const int nSlots = nListSize == 20 ? 20 : nListSize == 12 ? 12 : 8;
    if (nSlot < 0 || nSlot >= nSlots)
        return CPoint(0, 0);
    return CPoint(static_cast<int>(pTable[nSlot].x * cx), static_cast<int>(pTable[nSlot].y * cy));
}

long CJustLookingMainWin::RandomStart(long nCount, long nSize)
{
    // With no more rows than slots, the whole table is read from 0.
    if (nCount <= nSize)
        return 0;
    // Starts run from 0 to nCount - nSize, so a run of nSize rows always fits. Example: 100 rows
    // and 8 slots give 93 starts.
    const long nStarts = nCount - nSize + 1;
    // rand() gives 0..32767: a second draw widens it to 30 bits where one draw cannot cover
    // every start.
    const long kRandRange = 32768;
    long nDraw = rand();
    // Example: 50000 starts exceed 32768, so the draw becomes rand() × 32768 + rand(), up to 2^30
    // - 1, before the modulo.
    if (nStarts > kRandRange)
        nDraw = nDraw * kRandRange + rand();
    return nDraw % nStarts;
}

void CJustLookingMainWin::OnSize(UINT nType, int cx, int cy)
{
    CVLMainWin::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CJustLookingMainWin::Layout(int cx, int cy)
{
    m_cxClient = cx;
    m_cyClient = cy;
    // A resize can change the list size. Slot positions are recomputed, and the next FIND pick
    // starts again at slot 0.
    m_nListSize = ListSizeFor(cx, cy);
    for (int i = 0; i < m_nListSize; ++i)
        m_slots[i] = SlotPosition(m_nListSize, i, cx, cy);
    m_nNextSlot = 0;
    // The device is centred in the client, but placed at least 160 from the left and 105 from the
    // top.
    int x = (cx - JL_DEVICE_WIDTH) / 2;
    int y = (cy - JL_DEVICE_HEIGHT) / 2;
    if (x < 161)
        x = 160;
    if (y < 106)
        y = 105;
    m_rcDevice = CRect(CPoint(x, y), CSize(JL_DEVICE_WIDTH, JL_DEVICE_HEIGHT));
    const CPoint origin = m_rcDevice.TopLeft();
    MoveButton(m_pRandom, origin, kRandomAt);
    MoveButton(m_pClear, origin, kClearAt);
    MoveControl(m_pFindChoice, origin, kFindChoice);
    MoveControl(m_pCategoryChoice, origin, kCategoryChoice);
    MoveControl(m_pCategoryList, origin, kCategoryList);
    MoveControl(m_pContentChoice, origin, kContentChoice);
    MoveControl(m_pSearchEdit, origin, kSearchEdit);
    MoveControl(m_pFindList, origin, kFindList);
    MoveControl(m_pCloseWindow, origin, kCloseWindow);
    MoveButton(m_pClose, origin, kCloseAt);
    PlaceContentList();
    // Thumbnails beyond the current list size are hidden, not destroyed, and show again if the
    // client grows back.
    for (int i = 0; i < static_cast<int>(m_thumbs.size()); ++i) {
        CThumbnail* pThumb = m_thumbs[i];
        if (pThumb == NULL || pThumb->GetSafeHwnd() == NULL)
            continue;
        if (i >= m_nListSize) {
            pThumb->ShowWindow(SW_HIDE);
            continue;
        }
        pThumb->SetWindowPos(NULL, m_slots[i].x, m_slots[i].y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // SW_SHOWNA shows the thumbnail without activating it.
        pThumb->ShowWindow(SW_SHOWNA);
    }
}

void CJustLookingMainWin::PlaceContentList()
{
    if (m_pContentList == NULL || m_pContentList->GetSafeHwnd() == NULL)
        return;
    // It drops from the content choice: just below it, left-aligned with it, as many rows as the
    // client area has room for (at least three).
    const CPoint at(m_rcDevice.left + kContentChoice.left, m_rcDevice.top + kContentChoice.bottom);
    int nRows = m_nContentRowsShown;
    int nHeight = nRows * m_nCharHeight + 3;
    // Example: 11 rows at 16 pixels make a list 179 tall. With its top at 400 on a 500-high
    // client, the rows drop to 6 (99 pixels), ending at 499.
    while (nRows > 3 && at.y + nHeight > m_cyClient) {
        --nRows;
        nHeight = nRows * m_nCharHeight + 3;
    }
    // The list is as wide as the content choice.
    m_pContentList->SetWindowPos(NULL, at.x, at.y, kContentChoice.Width(), nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- painting ----

BOOL CJustLookingMainWin::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    try {
        CPalettePaintDC palette(pDC, FALSE);
        // The fill comes first, so a picture that cannot be loaded leaves the palette colour
        // showing.
        CBrush brush(kViewFill);
        pDC->FillRect(&client, &brush);
        // The ground picture goes at the client's top-left, then the device picture at the device
        // rectangle chosen by Layout.
        for (UINT nId : {static_cast<UINT>(JL_BITMAP_GROUND), static_cast<UINT>(JL_BITMAP_DEVICE)}) {
            try {
                CDib dib(nId);
                // The ground's sky fades: on 256 colours in a fine mix of the palette's colours.
                if (nId == JL_BITMAP_GROUND)
                    dib.DrawDithered(pDC, 0, 0);
                else
                    dib.Draw(pDC, m_rcDevice.left, m_rcDevice.top);
            } catch (CResourceException* e) {
                e->Delete();  // the fill stays
            }
        }
    } catch (CException* e) {
        e->Delete();
    }
    // TRUE tells Windows the background is erased, so the default erase does not paint over it.
    return TRUE;
}

void CJustLookingMainWin::OnPaint()
{
    CPaintDC dc(this);
    // Only the welcome is drawn here; everything else is the erased background and the children.
    if (m_bWelcome)
        DrawWelcome(&dc);
}

void CJustLookingMainWin::DrawWelcome(CDC* pDC)
{
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    CFont small, title;
    small.CreateFont(17, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    title.CreateFont(40, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial Bold");
    CFont* pOld = pDC->SelectObject(&small);
    pDC->TextOut(45, 0, kWelcome1);
    pDC->SelectObject(&title);
    // The title is drawn twice, black and then green 2 pixels up and left, so the black shows as a
    // shadow.
    pDC->TextOut(22, 10, kWelcome2);
    pDC->SetTextColor(kWelcomeGreen);
    pDC->TextOut(20, 8, kWelcome2);
    const CSize title2 = pDC->GetTextExtent(kWelcome2);
    // m_rcWelcomeTitle covers both copies of the title.
    m_rcWelcomeTitle.SetRect(20, 8, 22 + static_cast<int>(title2.cx), 10 + static_cast<int>(title2.cy));
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SelectObject(&small);
    // The paragraph stands on the banner (the ground's picture), beside the title with a gap and a
    // margin at the banner's or the client's right edge, whichever comes first.
    CSize banner(600, 96);
    try {
        CDib ground(JL_BITMAP_GROUND);
        banner = CSize(static_cast<int>(ground.GetWidth()), static_cast<int>(ground.GetHeight()));
    } catch (CResourceException* e) {
        e->Delete();
    }
    // The left edge is right of the title plus the gap, but never left of 239. The right edge is
    // the narrower of the client and the banner, less the gap. Example: a title ending at 300 with
    // a gap of 10 and a 600-wide banner on an 800 client gives 310..590.
    CRect text(std::max(static_cast<int>(m_rcWelcomeTitle.right) + JL_WELCOME_GAP, 239), 28,
               std::min(m_cxClient, static_cast<int>(banner.cx)) - JL_WELCOME_GAP, banner.cy);
    m_rcWelcomeText = text;
    // DT_CALCRECT only measures: m_rcWelcomeText gets the wrapped paragraph's extent and nothing
    // is drawn. The next call draws into the unmeasured rectangle.
    pDC->DrawText(kWelcome3, -1, &m_rcWelcomeText, DT_LEFT | DT_WORDBREAK | DT_CALCRECT);
    pDC->DrawText(kWelcome3, -1, &text, DT_LEFT | DT_WORDBREAK);
    pDC->SelectObject(pOld);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
}

void CJustLookingMainWin::ClearWelcome()
{
    // The welcome is cleared only once. Invalidate with the default erase repaints the background
    // without it.
    if (!m_bWelcome)
        return;
    m_bWelcome = FALSE;
    Invalidate();
}

// ---- panels and lists ----

void CJustLookingMainWin::HideLists()
{
    Show(m_pCategoryList, SW_HIDE);
    Show(m_pContentList, SW_HIDE);
}

void CJustLookingMainWin::HideFindPanel()
{
    Show(m_pFindList, SW_HIDE);
    Show(m_pSearchEdit, SW_HIDE);
    Show(m_pCloseWindow, SW_HIDE);
    Show(m_pClose, SW_HIDE);
}

BOOL CJustLookingMainWin::IsFindPanelShown() const
{
    return IsShown(m_pFindList);
}

void CJustLookingMainWin::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click on the view's own background closes any open drop-down list.
    HideLists();
    CVLMainWin::OnLButtonDown(nFlags, point);
}

void CJustLookingMainWin::OpenFindPanel()
{
    HideLists();
    // Without rows or a list the panel does not open, and a message says why.
    if (m_nFindRows == 0 || m_pFindList == NULL) {
        AfxMessageBox(JL_NO_FIND_ROWS, MB_ICONINFORMATION);
        return;
    }
    for (CWnd* pWnd : {static_cast<CWnd*>(m_pCloseWindow), static_cast<CWnd*>(m_pFindList),
                       static_cast<CWnd*>(m_pSearchEdit), static_cast<CWnd*>(m_pClose)}) {
        if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
            continue;
        pWnd->ShowWindow(SW_SHOW);
        // Each part is raised in turn, so they stack strip, list, edit, Close, with Close on top.
        pWnd->BringWindowToTop();
    }
    // The tree is scrolled back to row 1 (rows count from 1) unless it is already there.
    if (CJustLookingTreeControl* pTree = m_pFindList->GetCurrentTree())
        if (pTree->GetSafeHwnd() != NULL && pTree->GetFirstVisible() != 1)
            pTree->ScrollToIndex(1);
    if (m_pSearchEdit != NULL && m_pSearchEdit->GetSafeHwnd() != NULL)
        m_pSearchEdit->SetFocus();
}

void CJustLookingMainWin::CloseFindPanel()
{
    HideFindPanel();
}

void CJustLookingMainWin::OnFind()
{
    OpenFindPanel();
}

void CJustLookingMainWin::OnClose()
{
    CloseFindPanel();
}

void CJustLookingMainWin::OnContentChoice()
{
    HideFindPanel();
    Show(m_pCategoryList, SW_HIDE);
    // A toggle: the FIND panel and the category list close first, so only one drop-down shows. The
    // content list is placed again each time it opens.
    if (IsShown(m_pContentList)) {
        m_pContentList->ShowWindow(SW_HIDE);
    } else if (m_pContentList != NULL && m_pContentList->GetSafeHwnd() != NULL) {
        PlaceContentList();
        m_pContentList->ShowWindow(SW_SHOW);
        m_pContentList->BringWindowToTop();
    }
}

void CJustLookingMainWin::OnCategoryChoice()
{
    HideFindPanel();
    Show(m_pContentList, SW_HIDE);
    if (IsShown(m_pCategoryList)) {
        m_pCategoryList->ShowWindow(SW_HIDE);
    } else if (m_pCategoryList != NULL && m_pCategoryList->GetSafeHwnd() != NULL) {
        m_pCategoryList->ShowWindow(SW_SHOW);
        m_pCategoryList->BringWindowToTop();
    }
}

// ---- type-ahead ----

void CJustLookingMainWin::OnSearchUpdate()
{
    if (m_pSearchEdit == NULL || m_pSearchEdit->GetSafeHwnd() == NULL)
        return;
    char szLine[JL_SEARCH_LIMIT + 1] = "";
    // GetLine copies at most JL_SEARCH_LIMIT characters and adds no terminator, so the length is
    // clamped into the buffer before the terminator is written.
    const int nLength = m_pSearchEdit->GetLine(0, szLine, JL_SEARCH_LIMIT);
    szLine[std::max(0, std::min(nLength, JL_SEARCH_LIMIT))] = '\0';
    m_strSearch = szLine;
}

void CJustLookingMainWin::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The keys of the search edit only, while it is up: the lists hand their keys up here too.
    if (m_pSearchEdit == NULL || m_pSearchEdit->GetSafeHwnd() == NULL || !m_pSearchEdit->IsWindowVisible() ||
        ::GetFocus() != m_pSearchEdit->GetSafeHwnd()) {
        CVLMainWin::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar != VK_RETURN) {
        // Typing restarts the wait; the list moves when the reader pauses.
        SetTimer(IDT_JL_TYPEAHEAD, JL_TYPEAHEAD_DELAY, NULL);
        m_bSearchPending = TRUE;
        CVLMainWin::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Return first runs any pending search at once. It then posts JLM_FIND_ROW for the tree's
    // current row when its data is above 0; Return is not passed to the base.
    if (m_bSearchPending)
        RunSearch();
    CJustLookingTreeControl* pTree = m_pFindList != NULL ? m_pFindList->GetCurrentTree() : NULL;
    if (pTree != NULL && pTree->GetCurrentItemData() > 0)
        PostMessage(JLM_FIND_ROW, static_cast<WPARAM>(pTree->GetCurrentItemData()), 0);
}

void CJustLookingMainWin::OnTimer(UINT_PTR nIDEvent)
{
    // Other timers go to the base class.
    if (nIDEvent != IDT_JL_TYPEAHEAD) {
        CVLMainWin::OnTimer(nIDEvent);
        return;
    }
    RunSearch();
}

void CJustLookingMainWin::RunSearch()
{
    // The timer is killed first, so a search runs once per pause, whether the timer or Return
    // starts it.
    KillTimer(IDT_JL_TYPEAHEAD);
    m_bSearchPending = FALSE;
    if (m_pFindList == NULL)
        return;
    OnSearchUpdate();
    CBaseListData* pData = m_pFindList->GetCurrentData();
    CJustLookingTreeControl* pTree = m_pFindList->GetCurrentTree();
    if (pData == NULL || pTree == NULL || pTree->GetSafeHwnd() == NULL)
        return;
    // An empty search goes back to row 1. A title not found (0 or less) leaves the tree where it
    // is.
    const long nRow = m_strSearch.IsEmpty() ? 1 : pData->FindTitle(m_strSearch);
    if (nRow > 0)
        pTree->ScrollToIndex(nRow);
}

// ---- filters ----

BOOL CJustLookingMainWin::SetCategory(int nCategory)
{
    // A code out of range falls back to 0, all categories.
    if (nCategory < 0 || nCategory >= JL_CATEGORY_COUNT)
        nCategory = 0;
    // m_bCategoryChanged records whether this call changed anything; PickCategory and
    // OnRestoreState read it to decide on refreshing the FIND list.
    if (nCategory == m_nCategory) {
        m_bCategoryChanged = FALSE;
        return FALSE;
    }
    m_bCategoryChanged = TRUE;
    m_nCategory = nCategory;
    // An open set is closed before its filter changes, so the next Random opens it with the new
    // category.
    if (m_pRandomSet->IsOpen())
        m_pRandomSet->Close();
    m_pRandomSet->SetCategory(nCategory);
    if (m_pCategoryChoice != NULL && m_pCategoryChoice->GetSafeHwnd() != NULL)
        m_pCategoryChoice->SetCaption(nCategory == 0 ? "All Categories" : s_categoryRows[nCategory]);
    return TRUE;
}

BOOL CJustLookingMainWin::SetContent(int nContent)
{
    if (nContent < 0 || nContent >= JL_CONTENT_COUNT)
        nContent = 0;
    if (nContent == m_nContent) {
        m_bContentChanged = FALSE;
        return FALSE;
    }
    m_bContentChanged = TRUE;
    m_nContent = nContent;
    if (m_pRandomSet->IsOpen())
        m_pRandomSet->Close();
    m_pRandomSet->SetContent(nContent);
    // Content is also a filter of the stats set; category reaches it only as GetCount's argument
    // in MakeRandomList.
    m_pStatsSet->SetContent(nContent);
    if (m_pContentChoice != NULL && m_pContentChoice->GetSafeHwnd() != NULL)
        for (const ContentRow& row : s_contentRows)
            if (row.nContent == nContent)
                m_pContentChoice->SetCaption(row.lpszText);
    return TRUE;
}

void CJustLookingMainWin::PickCategory(int nCategory)
{
    // A change goes to the history. The FIND list is refreshed when either flag is set, including
    // a flag left set by the other filter's last call.
    if (SetCategory(nCategory))
        PostState();
    HideLists();
    HideFindPanel();
    if (m_bCategoryChanged || m_bContentChanged)
        RefreshFindList();
}

void CJustLookingMainWin::PickContent(int nContent)
{
    if (SetContent(nContent))
        PostState();
    HideLists();
    HideFindPanel();
    if (m_bCategoryChanged || m_bContentChanged)
        RefreshFindList();
}

LRESULT CJustLookingMainWin::OnCategoryPicked(WPARAM, LPARAM)
{
    // No selection (-1) counts as category 0.
    int nRow = 0;
    if (m_pCategoryList != NULL && m_pCategoryList->GetListBox().GetSafeHwnd() != NULL)
        nRow = m_pCategoryList->GetListBox().GetCurSel();
    PickCategory(nRow < 0 ? 0 : nRow);
    return 0;
}

void CJustLookingMainWin::OnContentSelChanged(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(pNotify);
    // The row index comes from the notification's lParam, but the list's current item value wins
    // when there is one. That value is the s_contentRows index stored in OnCreate, mapped here to
    // its content code.
    long nRow = static_cast<long>(pTree->itemNew.lParam);
    if (m_pContentList != NULL && m_pContentList->GetSafeHwnd() != NULL) {
        if (HTREEITEM hItem = m_pContentList->GetCurrentItemId())
            nRow = static_cast<long>(m_pContentList->GetItemValue(hItem));
    }
    if (nRow < 0 || nRow >= static_cast<long>(std::size(s_contentRows)))
        return;
    PickContent(s_contentRows[nRow].nContent);
}

void CJustLookingMainWin::RefreshFindList()
{
    if (m_pFindList == NULL)
        return;
    // With no filter the whole list is shown; otherwise Filter gives the matching count and the
    // filtered view is shown.
    if (m_nCategory == 0 && m_nContent == 0) {
        m_pFindList->ShowAll();
        m_nFindRows = m_pFindList->GetFileCount();
    } else {
        m_nFindRows = m_pFindList->Filter(m_nCategory, m_nContent);
        m_pFindList->ShowFiltered();
    }
    if (CJustLookingTreeControl* pTree = m_pFindList->GetCurrentTree())
        if (pTree->GetSafeHwnd() != NULL && m_nFindRows > 0)
            pTree->ScrollToIndex(1);
    // The search text is cleared and then run, which with empty text scrolls to row 1 again.
    if (m_pSearchEdit != NULL && m_pSearchEdit->GetSafeHwnd() != NULL)
        m_pSearchEdit->SetWindowText("");
    m_strSearch.Empty();
    RunSearch();
}

// ---- results ----

LONG CJustLookingMainWin::CategoryBit(const CString& strCategory)
{
    // Category i sets bit i - 1, and no match gives 0. Example: the code of category 3 gives 1 <<
    // 2 = 4.
    for (int i = 1; i < JL_CATEGORY_COUNT; ++i)
        if (strCategory.CompareNoCase(JustLookingCategoryCode(i)) == 0)
            return 1L << (i - 1);
    return 0;
}

CThumbnail* CJustLookingMainWin::GetThumbnail(int nSlot) const
{
    return nSlot >= 0 && nSlot < static_cast<int>(m_thumbs.size()) ? m_thumbs[nSlot] : NULL;
}

BOOL CJustLookingMainWin::ShowResult(int nSlot)
{
    // The slot must hold a result and lie below JL_MAX_SLOTS.
    if (nSlot < 0 || nSlot >= m_results.GetSize() || nSlot >= JL_MAX_SLOTS)
        return FALSE;
    CReferenceFactory* pReferences = GetAppReferenceFactory();
    CThumbnailFactory* pThumbs = GetAppThumbnailFactory();
    if (pReferences == NULL || pThumbs == NULL || GetSafeHwnd() == NULL)
        return FALSE;
    const CJustLookingResult& result = m_results[nSlot];
    std::unique_ptr<CReference> pReference;
    try {
        // The reference carries the result's number, title and category bit; a factory exception
        // ends the call with FALSE.
        pReference.reset(pReferences->CreateReference(static_cast<LONG>(result.m_rin.GetNumber()), result.m_strTitle,
                                                      CategoryBit(result.m_strCategory)));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (pReference == NULL)
        return FALSE;
    CThumbnail* pThumb = pThumbs->CreateThumbnail(pReference.get());
    if (pThumb == NULL)
        return FALSE;
    // m_thumbs grows with NULL entries, so slots can be filled in any order.
    if (static_cast<int>(m_thumbs.size()) <= nSlot)
        m_thumbs.resize(nSlot + 1, NULL);
    // A slot beyond the list size has no place: its thumbnail waits hidden at slot 0's place.
    const CPoint at = nSlot < m_nListSize ? m_slots[nSlot] : CPoint(0, 0);
    // The old thumbnail goes before the new one is created in the same place.
    delete m_thumbs[nSlot];  // destroys its window
    m_thumbs[nSlot] = NULL;
    if (!pThumb->CreateAt(this, at.x, at.y)) {
        // A thumbnail whose window failed is deleted, and the slot stays NULL.
        delete pThumb;
        return FALSE;
    }
    if (nSlot >= m_nListSize)
        pThumb->ShowWindow(SW_HIDE);
    m_thumbs[nSlot] = pThumb;
    return TRUE;
}

void CJustLookingMainWin::DestroyThumbnails()
{
    // Deletes from the back, each thumbnail with its window, until m_thumbs is empty.
    while (!m_thumbs.empty()) {
        delete m_thumbs.back();
        m_thumbs.pop_back();
    }
}

void CJustLookingMainWin::ClearList()
{
    m_results.RemoveAll();
    DestroyThumbnails();
    m_nNextSlot = 0;
    HideLists();
    HideFindPanel();
}

void CJustLookingMainWin::OnClear()
{
    ClearList();
}

void CJustLookingMainWin::OnRandom()
{
    MakeRandomList();
}

void CJustLookingMainWin::EnsureRecordSets()
{
    // The view may be made before the program's database is open: its sets then follow it.
    CDaoDatabase* pDatabase = GetAppDatabase();
    // Only when the sets have no database and one is now open are they remade, keeping the current
    // filters.
    if (m_pStatsSet->m_pDatabase != NULL || pDatabase == NULL)
        return;
    CloseRecordSets();
    delete m_pStatsSet;
    delete m_pRandomSet;
    m_pStatsSet = new CJustLookingStatsSet(pDatabase);
    m_pRandomSet = new CJustLookingRandomSet(pDatabase);
    m_pStatsSet->SetContent(m_nContent);
    m_pRandomSet->SetCategory(m_nCategory);
    m_pRandomSet->SetContent(m_nContent);
}

void CJustLookingMainWin::CloseRecordSets()
{
    // The random set closes before the stats set; any error from closing is dropped.
    for (CDaoRecordset* pSet : {static_cast<CDaoRecordset*>(m_pRandomSet), static_cast<CDaoRecordset*>(m_pStatsSet)}) {
        if (pSet == NULL || !pSet->IsOpen())
            continue;
        try {
            pSet->Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

BOOL CJustLookingMainWin::MakeRandomList()
{
    ClearWelcome();
    m_nNextSlot = 0;
    HideLists();
    if (IsFindPanelShown())
        HideFindPanel();
    CWaitCursor wait;
    EnsureRecordSets();
    long nCount = 0;
    try {
        // Sets without a database throw a user exception, which ends in the same message as an
        // empty table.
        if (m_pStatsSet->m_pDatabase == NULL)
            AfxThrowUserException();
        // An open set is requeried, so it counts with its current filter.
        if (m_pStatsSet->IsOpen())
            m_pStatsSet->Requery();
        else
            m_pStatsSet->Open();
        if (!m_pStatsSet->IsEOF())
            nCount = m_pStatsSet->GetCount(m_nCategory);
    } catch (CException* e) {
        // A table that cannot be read has no list to give: the message below says so.
        e->Delete();
        nCount = 0;
    }
    if (nCount <= 0) {
        AfxMessageBox(JL_NO_RANDOM_LIST, MB_ICONINFORMATION);
        return FALSE;
    }
    long nBottom = 0;
    long nTop = nCount - 1;
    // With more rows than slots, a random run of m_nListSize consecutive rows is read. Example:
    // 100 rows, 8 slots and a start of 40 give Bottom 40 and Top 47.
    if (nCount > m_nListSize) {
        nBottom = RandomStart(nCount, m_nListSize);
        nTop = nBottom + m_nListSize - 1;
        nCount = m_nListSize;
    }
    if (!ReadRandomList(nCount, nBottom, nTop)) {
        AfxMessageBox(JL_NO_RANDOM_LIST, MB_ICONINFORMATION);
        return FALSE;
    }
    for (int i = 0; i < m_results.GetSize(); ++i)
        ShowResult(i);
    // Thumbnails from an earlier, longer list that lie beyond the new results are deleted.
    while (static_cast<INT_PTR>(m_thumbs.size()) > m_results.GetSize()) {
        delete m_thumbs.back();
        m_thumbs.pop_back();
    }
    // The new list goes to the history.
    PostState();
    return TRUE;
}

BOOL CJustLookingMainWin::ReadRandomList(long nCount, long nBottom, long nTop)
{
    CJustLookingResultArray results;
    try {
        // Filters are set again before each read, so the set matches the view even after
        // EnsureRecordSets remade it.
        m_pRandomSet->SetCategory(m_nCategory);
        m_pRandomSet->SetContent(m_nContent);
        m_pRandomSet->m_Bottom = nBottom;
        m_pRandomSet->m_Top = nTop;
        if (m_pRandomSet->IsOpen())
            m_pRandomSet->Requery();
        else
            m_pRandomSet->Open();
        for (long n = 0; n < nCount && !m_pRandomSet->IsEOF(); ++n, m_pRandomSet->MoveNext()) {
            // Each row goes to a random place among those read so far: the list ends shuffled.
            const INT_PTR nAt = rand() % (results.GetSize() + 1);
            // The row's code is text, turned into a number with atol.
            CJustLookingResult result(CRin(static_cast<DWORD>(atol(m_pRandomSet->m_RinCode))), m_pRandomSet->m_Title,
                                      m_pRandomSet->m_Category);
            results.InsertAt(nAt, result);
        }
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // An exception or an empty read returns FALSE and leaves m_results as it was; results are
    // copied only on success.
    if (results.GetSize() == 0)
        return FALSE;
    m_results.Copy(results);
    return TRUE;
}

void CJustLookingMainWin::PickFindRow(long nRow)
{
    ClearWelcome();
    // Rows count from 1; anything below that is ignored.
    if (m_pFindList == NULL || nRow < 1)
        return;
    CBaseListData* pData = m_pFindList->GetCurrentData();
    if (pData == NULL || nRow > pData->GetCount())
        return;
    // The row must be reported as loaded before it is read.
    if (pData->EnsureLoaded(nRow) == 0)
        return;
    TVITEM item = {};
    // The list data takes the row number where a tree item handle would go.
    item.hItem = reinterpret_cast<HTREEITEM>(static_cast<INT_PTR>(nRow));
    if (!pData->GetItem(&item))
        return;
    const CString strTitle(item.pszText != NULL ? item.pszText : "");
    // FIND picks carry no category, so ShowResult gives their reference category bit 0.
    const CJustLookingResult result(CRin(static_cast<DWORD>(item.lParam)), strTitle, "");
    // The slot wraps at the list size and never leaves a gap past the end of the results. Example:
    // list size 8, 3 results and next slot 5 give slot 3, appended.
    if (m_nNextSlot >= m_nListSize)
        m_nNextSlot = 0;
    if (m_nNextSlot > m_results.GetSize())
        m_nNextSlot = static_cast<int>(m_results.GetSize());
    if (m_nNextSlot < m_results.GetSize())
        m_results[m_nNextSlot] = result;
    else
        m_results.Add(result);
    ShowResult(m_nNextSlot);
    // The next pick goes to the following slot, wrapping to 0 after the last.
    m_nNextSlot = (m_nNextSlot + 1) % m_nListSize;
    PostState();
}

LRESULT CJustLookingMainWin::OnFindRow(WPARAM wParam, LPARAM)
{
    // wParam is the tree item data posted from OnKeyDown.
    PickFindRow(static_cast<long>(static_cast<INT_PTR>(wParam)));
    return 0;
}

// ---- opening an item ----

LRESULT CJustLookingMainWin::OnThumbPress(WPARAM, LPARAM lParam)
{
    // The posted reference comes back owned here, so one that is not opened is deleted on return.
    auto pReference = TakePosted<CReference>(lParam);
    // A timeline opens on the release.
    if (pReference == nullptr || pReference->GetKind() == REFKIND_TIMELINE)
        return 0;
    // Ownership passes to OpenReference.
    OpenReference(pReference.release());
    return 1;
}

LRESULT CJustLookingMainWin::OnThumbRelease(WPARAM, LPARAM lParam)
{
    auto pReference = TakePosted<CReference>(lParam);
    if (pReference == nullptr || pReference->GetKind() != REFKIND_TIMELINE)
        return 0;
    CWnd* pMain = GetAppMainWnd();
    if (pMain == NULL || pMain->GetSafeHwnd() == NULL)
        return 0;
    CString strRit;
    try {
        // A number that cannot be formatted drops the request.
        strRit = CRin(static_cast<DWORD>(pReference->GetNumber())).FormatRit();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The viewer is placed 40 in and 10 down from this window, 80 narrower and 40 shorter than the
    // client, and at least 200 each way. Example: an 800 by 600 client gives 720 by 560.
    PostOwned(pMain, VLM_TIMELINE_VIEWER, 3,
              std::make_unique<TimelineRequest>(rcWindow.left + 40, rcWindow.top + 10, std::max(m_cxClient - 80, 200),
                                                std::max(m_cyClient - 40, 200), strRit));
    return 1;
}

void CJustLookingMainWin::OpenReference(CReference* pReference)
{
    // Media of one kind; the viewer's list holds every item shown.
    auto isMedia = [](LONG nKind) -> BOOL { return (nKind & kMediaKinds) != 0 && (nKind & (nKind - 1)) == 0; };
    // Every thumbnail that has a window adds a clone of its reference to the viewer's list.
    auto fillList = [this](CReferenceList& list) {
        for (CThumbnail* pThumb : m_thumbs)
            if (pThumb != NULL && pThumb->GetSafeHwnd() != NULL)
                if (CReference* pClone = pThumb->CloneReference())
                    list.Append(pClone);
    };
    if (!OpenReferenceByKind(GetParent(), pReference, isMedia, fillList)) {
        // On failure the link text is read for the message first, and then the reference is
        // deleted here.
        CString strMessage = CString(JL_BAD_MEDIA) + pReference->GetLinkText();
        delete pReference;
        AfxMessageBox(strMessage, MB_ICONSTOP);
    }
}

// ---- history ----

void CJustLookingMainWin::PostState(BOOL bRestored)
{
    CWnd* pFrame = GetParent();
    if (pFrame == NULL || pFrame->GetSafeHwnd() == NULL)
        return;
    // The state carries the filters and a copy of the results; bRestored marks it with
    // VLM_RESTORE_STATE.
    PostOwned(pFrame, VLM_PUSH_STATE, bRestored ? VLM_RESTORE_STATE : 0,
              std::make_unique<CJustLookingStateObj>(m_nCategory, m_nContent, m_results));
}

LRESULT CJustLookingMainWin::OnRestoreState(WPARAM, LPARAM lParam)
{
    auto pState = TakePosted<CJustLookingStateObj>(lParam);
    if (pState == nullptr)
        return 0;
    // SetCategory and SetContent set the changed flags that decide the FIND-list refresh below.
    SetCategory(pState->m_nCategory);
    SetContent(pState->m_nContent);
    if (m_pCategoryList != NULL && m_pCategoryList->GetListBox().GetSafeHwnd() != NULL)
        m_pCategoryList->GetListBox().SetCurSel(m_nCategory);
    // The thumbnails are rebuilt from the restored results, and FIND picks start again at slot 0.
    DestroyThumbnails();
    m_results.Copy(pState->m_results);
    m_nNextSlot = 0;
    if (m_results.GetSize() > 0)
        ClearWelcome();
    for (int i = 0; i < m_results.GetSize(); ++i)
        ShowResult(i);
    if (m_bCategoryChanged || m_bContentChanged)
        RefreshFindList();
    HideFindPanel();
    HideLists();
    // The step is the history's current entry again: it goes back to the frame as it came.
    PostOwned(GetParent(), VLM_PUSH_STATE, VLM_RESTORE_STATE, std::move(pState));
    if (CViewHost* pHost = GetAppViewHost())
        pHost->ShowMainWindow(IDW_JUSTLOOKING, FALSE);
    return 1;
}

LRESULT CJustLookingMainWin::OnTablesUpdated(WPARAM, LPARAM)
{
    // The update rewrote the browsing tables: the next Random and the FIND list read them afresh.
    CloseRecordSets();
    if (m_pFindList != NULL && m_pFindList->GetDatabaseList() != NULL) {
        CJustLookingRecSet* pSet = m_pFindList->GetDatabaseList()->GetRecSet();
        try {
            if (pSet != NULL && pSet->IsOpen())
                pSet->Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    RefreshFindList();
    return 1;
}
