/*
 * The Distance Calculator panel holds two place boxes with drop lists, a globe inside an arrow
 * ring, miles and kilometres results, and a rolled inset map. Each key typed in a box restarts
 * that box's typing timer, whose tick looks the text up in its list. Enter or a double click then
 * chooses the row through ChoosePlace, which fills the Place, recomputes the distance and turns
 * the globe toward the middle of the two places. The turn moves one degree per step and pumps
 * waiting messages between steps, so m_bRunning, m_bTurning with m_bTurnAgain, and weak copies of
 * m_pAlive guard against re-entry and against destruction during the turn. m_ForLocationNumber
 * records which box (1 or 2) the latest key, focus or choice was for. LayOut resizes the globe,
 * the ring regions and the inset whenever the client size changes, and painting goes through a
 * memory bitmap.
 */
#include "explore/AtlasDistanceCalculator.h"

#include "base/AppServices.h"
#include "base/HitList.h"
#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/VLMessages.h"
#include "explore/AtlasDistance.h"
#include "explore/AtlasTreeControl.h"
#include "explore/AtlasVirtualList.h"
#include "media/GrfDocument.h"
#include "widgets/Dib.h"
#include "widgets/DibButton.h"
#include "widgets/RollOverButton.h"
#include "widgets/PaletteMainWin.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// This fills the whole client before anything else is drawn, and it is given to the globe as the
// ground around its disc.
const COLORREF kGround = 0x02C0C0C0;
const COLORREF kRed = 0x020000FF;
// Indexed by place minus one; used for both the marker rings and the label background.
const COLORREF kPlaceColour[2] = {0x0200FF00, 0x02FFFF00};
// These are read through DegreesFromText to give a tilt of 0 and a turn of -45. They set the
// starting rotation and the rotation RunTurn returns to when both names are equal.
const char kDefaultLatitude[] = "0.0";
const char kDefaultLongitude[] = "-45.0";
// This is the atlas's child control, looked up by this ID in OnClose so its picture can be reset.
const UINT kAtlasDistanceButton = 11047;

// Indexed by place minus one. Each list's top edge (y 50, y 177) equals the bottom of its edit
// box, so the open list hangs right under the box and covers the coordinate line.
const CRect kEditRect[2] = {CRect(8, 32, 178, 50), CRect(8, 159, 178, 177)};
const CPoint kListAt[2] = {CPoint(6, 50), CPoint(6, 177)};
const CSize kListSize(187, 78);
const CRect kCoordRect[2] = {CRect(6, 59, 141, 79), CRect(6, 186, 141, 206)};
// ComputeDistance invalidates these two rectangles, and OnPaint centres the results in them with
// the unit labels 2 pixels to their right.
const CRect kMilesRect(6, 288, 73, 303);
const CRect kKilometresRect(100, 288, 160, 303);

// The panel's buttons: where they stand and their pictures (normal, pressed, focused, disabled;
// then the roll-over picture, none for the list buttons).
struct ButtonDef {
    UINT nId;
    const char* pszText;
    CPoint at;
    UINT nBitmaps[4];
    UINT nRollOver;
};
// m_pButtons[i] is created from kButtons[i], so GetButton depends on this order. A nRollOver of 0
// means no roll-over picture is loaded.
const ButtonDef kButtons[6] = {
    {IDC_DISTCALC_CLEAR1, "Clear", CPoint(142, 57), {433, 430, 431, 433}, 432},
    {IDC_DISTCALC_CLEAR2, "Clear", CPoint(142, 184), {434, 430, 431, 433}, 432},
    {IDC_DISTCALC_SHOW1, "Show on map", CPoint(38, 102), {439, 436, 437, 439}, 438},
    {IDC_DISTCALC_SHOW2, "Show on map", CPoint(38, 228), {435, 436, 437, 439}, 438},
    {IDC_DISTCALC_LISTBTN1, "List", CPoint(178, 38), {440, 440, 440, 440}, 0},
    {IDC_DISTCALC_LISTBTN2, "List", CPoint(178, 164), {440, 440, 440, 440}, 0},
};
// A turn lets at most this many waiting messages through after each degree.
const int kMaxPumpedPerStep = 1000;
const COLORREF kRingColour = 0x02808080;
const COLORREF kArrowColour = 0x02FFFFFF;
const COLORREF kRingEdgeColour = 0x02606060;

}  // namespace

IMPLEMENT_DYNAMIC(CAtlasDistanceCalculator, CGenericTabWin)

BEGIN_MESSAGE_MAP(CAtlasDistanceCalculator, CGenericTabWin)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_COMMAND(IDC_DISTCALC_CLEAR1, OnClear1)
    ON_COMMAND(IDC_DISTCALC_CLEAR2, OnClear2)
    ON_COMMAND(IDC_DISTCALC_SHOW1, OnShow1)
    ON_COMMAND(IDC_DISTCALC_SHOW2, OnShow2)
    ON_COMMAND(IDC_DISTCALC_LISTBTN1, OnListButton1)
    ON_COMMAND(IDC_DISTCALC_LISTBTN2, OnListButton2)
    ON_COMMAND(IDC_DISTCALC_CLOSE, OnCloseButton)
    ON_BN_DOUBLECLICKED(IDC_DISTCALC_CLOSE, OnCloseButton)
    ON_CONTROL(LBN_DBLCLK, IDC_DISTCALC_LIST1, OnList1Chosen)
    ON_CONTROL(LBN_DBLCLK, IDC_DISTCALC_LIST2, OnList2Chosen)
    ON_MESSAGE(VLM_DISTCALC_KEY, OnEditKey)
    ON_MESSAGE(VLM_DISTCALC_FOCUS, OnEditFocus)
    ON_MESSAGE(VLM_STOP, OnStopMessage)
END_MESSAGE_MAP()

CAtlasDistanceCalculator::CAtlasDistanceCalculator()
{
    // A constructor that throws never runs the destructor. So if the second list fails, the first
    // one is deleted here before the exception is passed on.
    m_pData[0] = new CAtlasDistCalcVirtualList;  // throws when the place files cannot be had
    try {
        m_pData[1] = new CAtlasDistCalcVirtualList;
    } catch (...) {
        delete m_pData[0];
        m_pData[0] = NULL;
        throw;
    }
    m_nTilt = CAtlasDistance::DegreesFromText(kDefaultLatitude);
    m_nTurn = CAtlasDistance::DegreesFromText(kDefaultLongitude);
}

// m_pAlive is reset first. A turn pumping messages further up the stack then sees its weak copy
// expire and returns Gone without touching members. The window is destroyed before its child
// objects are deleted.
CAtlasDistanceCalculator::~CAtlasDistanceCalculator()
{
    m_pAlive.reset();  // a turn letting messages through stops without touching the panel
    m_bRunning = FALSE;
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    for (CRollOverButton*& pButton : m_pButtons) {
        delete pButton;
        pButton = NULL;
    }
    for (int i = 0; i < 2; ++i) {
        delete m_pLists[i];  // the windows first: they draw from the data
        m_pLists[i] = NULL;
    }
    for (int i = 0; i < 2; ++i) {
        delete m_pData[i];
        m_pData[i] = NULL;
    }
}

// The class number is clamped, so 5 gives 596 by 480 and -1 gives 440 by 340.
CSize CAtlasDistanceCalculator::PanelSize(int nClass)
{
    static const CSize kSizes[3] = {CSize(440, 340), CSize(550, 436), CSize(596, 480)};
    return kSizes[std::clamp(nClass, 0, 2)];
}

BOOL CAtlasDistanceCalculator::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CGenericTabWin::Create(NULL, "Distance Calculator", 0, rect, pParentWnd, nID, IDB_DISTCALC_CAPTION);
}

// Each control failure shows a message and returns -1, which fails window creation. A missing
// bitmap only costs that picture: DrawInset and OnPaint skip empty pictures.
int CAtlasDistanceCalculator::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CGenericTabWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    for (int i = 0; i < 2; ++i) {
        CAtlasDistCalcEditBox& edit = GetEdit(i + 1);
        if (!edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, kEditRect[i], this,
                         i == 0 ? IDC_DISTCALC_EDIT1 : IDC_DISTCALC_EDIT2)) {
            AfxMessageBox("Unable to create Distance Calculator edit box.", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        // This is the same cap LookUp applies before searching, so a typed name is never longer
        // than a name that can be searched.
        edit.LimitText(kMaxLookUp);
    }
    for (int i = 0; i < 6; ++i) {
        m_pButtons[i] = new CRollOverButton;
        const ButtonDef& def = kButtons[i];
        if (!m_pButtons[i]->Create(def.pszText, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(def.at, CSize(16, 16)), this,
                                   def.nId)) {
            AfxMessageBox("Unable to create Distance Calculator button.", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        m_pButtons[i]->LoadStateBitmaps(def.nBitmaps[0], def.nBitmaps[1], def.nBitmaps[2], def.nBitmaps[3]);
        if (def.nRollOver != 0)
            m_pButtons[i]->LoadDib(def.nRollOver);
        m_pButtons[i]->SizeToBitmap();
    }
    for (int i = 0; i < 2; ++i) {
        m_pLists[i] = new CAtlasTreeControl(m_pData[i]);
        if (!m_pLists[i]->Create(WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | WS_VSCROLL, 0, CRect(kListAt[i], kListSize),
                                 this, i == 0 ? IDC_DISTCALC_LIST1 : IDC_DISTCALC_LIST2)) {
            // The failed list is freed here and its pointer nulled, so the destructor does not
            // delete it a second time.
            delete m_pLists[i];
            m_pLists[i] = NULL;
            AfxMessageBox("Unable to create tree control.", MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
        m_pLists[i]->ShowWindow(SW_HIDE);
    }
    // The palette must be handed to the globe before MatchMapToPalette; without an atlas palette
    // the globe's map keeps its own colours.
    const BOOL bAtlasPalette = HandAtlasPalette();
    if (m_globe.LoadMap(IDB_DISTCALC_GLOBE_MAP) && bAtlasPalette)
        m_globe.MatchMapToPalette();
    try {
        m_inset.LoadFromResourceId(IDB_DISTCALC_INSET);
        // The stored width is one more than the bitmap's. LayOut and DrawInset subtract the 1
        // again before using it.
        m_sizeInset = CSize(m_inset.GetWidth() + 1, m_inset.GetHeight());
    } catch (CException* e) {
        e->Delete();  // no inset: the panel works on without it
    }
    try {
        m_corner.LoadFromResourceId(IDB_DISTCALC_CORNER);
    } catch (CException* e) {
        e->Delete();  // a plain corner
    }
    try {
        m_face.LoadFromResourceId(IDB_DISTCALC_FACE);
    } catch (CException* e) {
        e->Delete();  // the plain ground
    }
    // The globe starts at the rotation that the constructor read from the default texts.
    m_globe.SetRotation(m_nTilt, m_nTurn);
    // Created hidden: the spinning starts when the atlas shows the panel.
    return 0;
}

// ---- timers ----

BOOL CAtlasDistanceCalculator::IsTimerSet(UINT nTimer) const
{
    // There is one bit per timer, counted from IDT_DISTCALC_RING, so the IDs RING through BLINK
    // must be consecutive. Any ID outside that range always reports unset.
    return nTimer >= IDT_DISTCALC_RING && nTimer <= IDT_DISTCALC_BLINK && (m_nTimersSet & (1u << (nTimer - IDT_DISTCALC_RING))) != 0;
}

// Without a window nothing happens. On failure the bit stays clear, so IsTimerSet keeps reporting
// the timer as unset and later calls may try again.
void CAtlasDistanceCalculator::SetPanelTimer(UINT nTimer, UINT nDelay, const char* pszFailure)
{
    if (GetSafeHwnd() == NULL)
        return;
    if (SetTimer(nTimer, nDelay, NULL) == 0) {
        // The panel works on without this timer.
        AfxMessageBox(pszFailure, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_nTimersSet |= 1u << (nTimer - IDT_DISTCALC_RING);
}

// The bit is cleared even when the window is already gone, so the mask never claims a timer that
// cannot fire.
void CAtlasDistanceCalculator::KillPanelTimer(UINT nTimer)
{
    if (IsTimerSet(nTimer) && GetSafeHwnd() != NULL)
        KillTimer(nTimer);
    m_nTimersSet &= ~(1u << (nTimer - IDT_DISTCALC_RING));
}

void CAtlasDistanceCalculator::StopSpinning()
{
    m_bSpinning = FALSE;
    KillPanelTimer(IDT_DISTCALC_SPIN);
}

// The globe does not spin while either place shows a marker. The timer check keeps a second call
// from restarting the spin.
void CAtlasDistanceCalculator::StartSpinning()
{
    if (m_places[0].bMarker || m_places[1].bMarker || IsTimerSet(IDT_DISTCALC_SPIN))
        return;
    m_bSpinning = TRUE;
    SetPanelTimer(IDT_DISTCALC_SPIN, kTimerDelay, "CAtlasDistanceCalculator::OnCreate() failed to SetTimer() ");
}

// Clearing m_bRunning makes a turn in progress stop at its next step.
void CAtlasDistanceCalculator::StopAnimations()
{
    StopSpinning();
    for (UINT nTimer : {IDT_DISTCALC_RING, IDT_DISTCALC_TYPING1, IDT_DISTCALC_TYPING2, IDT_DISTCALC_BLINK})
        KillPanelTimer(nTimer);
    m_bRunning = FALSE;
}

LRESULT CAtlasDistanceCalculator::OnStopMessage(WPARAM, LPARAM)
{
    StopAnimations();
    return 0;
}

void CAtlasDistanceCalculator::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    // Each tick turns the globe by kSpinStep degrees in the minus direction, wrapped back into
    // longitude range.
    case IDT_DISTCALC_SPIN:
        if (!IsWindowVisible()) {
            StopSpinning();  // a hidden panel runs no timer
            return;
        }
        m_nTurn = CAtlasDistance::WrapLongitude(m_nTurn - kSpinStep);
        RenderGlobe();
        InvalidateRect(&m_rcGlobe, FALSE);
        return;
    // The pause after the last key has run out: the box's text is looked up, and a lookup ends any
    // spinning.
    case IDT_DISTCALC_TYPING1:
    case IDT_DISTCALC_TYPING2:
        LookUp(nIDEvent == IDT_DISTCALC_TYPING1 ? 1 : 2);
        StopSpinning();
        return;
    // The timer fires once. It is killed, and then a posted mouse move with m_bRingRepeat set
    // makes OnMouseMove read the real cursor position, so the step repeats only while the pointer
    // stays on the ring.
    case IDT_DISTCALC_RING:
        // The next step looks where the pointer is now.
        KillPanelTimer(IDT_DISTCALC_RING);
        m_bRingRepeat = TRUE;
        PostMessage(WM_MOUSEMOVE, 0, 0);
        return;
    // The timer fires once. Each repaint makes DrawMarkers flip m_bBlinkOn and set the timer
    // again. The 6-pixel inflation covers the largest of the three rings, which reaches 9 pixels
    // from the marker's centre.
    case IDT_DISTCALC_BLINK:
        KillPanelTimer(IDT_DISTCALC_BLINK);
        if (!IsWindowVisible())
            return;
        for (const Place& place : m_places) {
            CRect rc = place.rcMarker;
            rc.InflateRect(6, 6);
            InvalidateRect(&rc, FALSE);
        }
        return;
    default:
        CGenericTabWin::OnTimer(nIDEvent);
    }
}

// ---- places ----

long CAtlasDistanceCalculator::LookUp(int nPlace)
{
    KillPanelTimer(nPlace == 2 ? IDT_DISTCALC_TYPING2 : IDT_DISTCALC_TYPING1);
    CAtlasDistCalcVirtualList* pData = GetData(nPlace);
    CAtlasTreeControl* pList = GetList(nPlace);
    if (pData == NULL || pList == NULL)
        return 0;
    CString strText;
    GetEdit(nPlace).GetWindowText(strText);
    if (strText.GetLength() > kMaxLookUp)
        strText = strText.Left(kMaxLookUp);
    const long nRow = pData->FindTitle(strText);
    if (nRow > 0)
        pList->ScrollToIndex(nRow);
    return nRow;
}

// The list's current row is preferred, and LookUp is only used when no row is current. On failure
// bMarker goes back to whether the place already had a name, so a failed Enter in an empty box
// leaves no marker.
BOOL CAtlasDistanceCalculator::ChoosePlace(int nPlace)
{
    CAtlasDistCalcVirtualList* pData = GetData(nPlace);
    CAtlasTreeControl* pList = GetList(nPlace);
    if (pData == NULL || pList == NULL)
        return FALSE;
    StopSpinning();
    Place& place = PlaceOf(nPlace);
    place.bMarker = TRUE;
    // RunTurn turns from the other place toward this one, so this records which place was chosen
    // last.
    m_ForLocationNumber = nPlace;
    long nRow = pList->GetCurrentItemData();
    if (nRow < 1)
        nRow = LookUp(nPlace);
    if (nRow < 1 || nRow > pData->GetCount()) {
        place.bMarker = !place.strName.IsEmpty();
        return FALSE;
    }
    CVLVirtualData::VLTREEENTRY entry;
    const long nMap = pData->GetTreeEntry(nRow, entry);
    if (nMap == 0) {
        place.bMarker = !place.strName.IsEmpty();
        return FALSE;
    }
    place.strName = entry.strTitle;
    place.nMap = nMap;
    for (int i = 0; i < 3; ++i)
        place.nHit[i] = entry.nValues[i];
    place.dLatitude = std::atof(entry.strSecond);
    place.dLongitude = std::atof(entry.strThird);
    place.strCoordinates = CAtlasDistance::PlaceText(entry.strSecond, entry.strThird);
    GetEdit(nPlace).SetWindowText(place.strName);
    pList->ShowWindow(SW_HIDE);
    // Focus moves to the other box so the second place can be typed next. TurnGlobe comes last
    // because it pumps messages, and the panel may be destroyed during it.
    GetEdit(nPlace == 1 ? 2 : 1).SetFocus();
    ComputeDistance();
    Invalidate(FALSE);
    TurnGlobe();  // may end with the panel gone: nothing after it
    return TRUE;
}

// Whether both places are chosen is judged from the two edit boxes' texts, not from the Place
// records.
void CAtlasDistanceCalculator::ComputeDistance()
{
    CString str1, str2;
    m_wndEdit1.GetWindowText(str1);
    m_wndEdit2.GetWindowText(str2);
    m_bBothChosen = !str1.IsEmpty() && !str2.IsEmpty();
    if (m_bBothChosen)
        CAtlasDistance::Compute(m_places[0].dLatitude, m_places[0].dLongitude, m_places[1].dLatitude,
                                m_places[1].dLongitude, m_nMiles, m_nKilometres);
    else
        m_nMiles = m_nKilometres = 0;
    if (GetSafeHwnd() != NULL) {
        InvalidateRect(&kMilesRect, FALSE);
        InvalidateRect(&kKilometresRect, FALSE);
    }
}

CString CAtlasDistanceCalculator::GetMilesText() const
{
    return CAtlasDistance::ResultText(m_nMiles, m_bBothChosen);
}

CString CAtlasDistanceCalculator::GetKilometresText() const
{
    return CAtlasDistance::ResultText(m_nKilometres, m_bBothChosen);
}

// The old marker and label rectangles are invalidated before the Place is reset, because resetting
// empties them. The label's rectangle is grown by 25 pixels up and down.
void CAtlasDistanceCalculator::ClearPlace(int nPlace)
{
    StopSpinning();
    m_bBothChosen = FALSE;
    Place& place = PlaceOf(nPlace);
    CRect rcLabel = place.rcLabel;
    rcLabel.InflateRect(0, 25);
    CRect rcMarker = place.rcMarker;
    rcMarker.InflateRect(6, 6);
    if (GetSafeHwnd() != NULL) {
        InvalidateRect(&rcMarker, FALSE);
        InvalidateRect(&rcLabel, FALSE);
    }
    place = Place();
    m_nMiles = m_nKilometres = 0;
    GetEdit(nPlace).SetWindowText("");
    Invalidate(FALSE);
    // The globe turns to the remaining place, or to the default rotation when none is left.
    TurnGlobe();
}

// This needs both a typed name and a chosen map. The hit list belongs to the reference only after
// SetData, so a failed reference frees the hits through the unique_ptr.
BOOL CAtlasDistanceCalculator::ShowPlaceOnMap(int nPlace)
{
    if (GetEdit(nPlace).GetWindowTextLength() == 0)
        return FALSE;
    const Place& place = GetPlace(nPlace);
    if (place.nMap == 0)
        return FALSE;
    auto pHits = std::make_unique<CHitList>();
    pHits->AddHit(CHitPosition(static_cast<UINT>(place.nHit[0]), static_cast<UINT>(place.nHit[1]),
                               static_cast<UINT>(place.nHit[2])));
    std::unique_ptr<CReference> pRef(CreateItemReference(place.nMap, ""));
    if (pRef == NULL)
        return FALSE;
    pRef->SetData(pHits.release());
    // The reference is moved into the posted message for the top-level window to open the atlas at
    // that hit.
    return PostOwned(GetTopLevelParent(), VLM_OPEN_WINDOW, IDW_ATLAS, std::move(pRef));
}

// A list being shown is also raised to the top so it lies over the controls below it. The full
// invalidate lets OnPaint hide or show the coordinate text the list covers.
void CAtlasDistanceCalculator::ToggleList(int nPlace)
{
    m_ForLocationNumber = nPlace;
    CAtlasTreeControl* pList = GetList(nPlace);
    if (pList == NULL)
        return;
    if (pList->IsWindowVisible()) {
        pList->ShowWindow(SW_HIDE);
    } else {
        pList->ShowWindow(SW_SHOW);
        pList->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    Invalidate(FALSE);
}

void CAtlasDistanceCalculator::Restore(const Placement& placement)
{
    // The weak copy is taken before ChoosePlace, whose TurnGlobe pumps messages; if the panel is
    // destroyed meanwhile, the loop returns at once.
    const std::weak_ptr<int> alive = m_pAlive;
    for (int n = 1; n <= 2; ++n) {
        const CString& strName = placement.strName[n - 1];
        if (strName.IsEmpty())
            continue;
        // As the reader would: the name typed into its box, looked up, Enter.
        GetEdit(n).SetWindowText(strName);
        const long nRow = LookUp(n);
        CVLVirtualData::VLTREEENTRY entry;
        // The restored name must match the found row exactly, ignoring case; a near match would
        // otherwise choose the next title in the list.
        if (nRow < 1 || GetData(n)->GetTreeEntry(nRow, entry) == 0 || entry.strTitle.CompareNoCase(strName) != 0) {
            // The list has no such place (any more): the place stays empty rather than
            // becoming its neighbour in the list.
            GetEdit(n).SetWindowText("");
            continue;
        }
        m_ForLocationNumber = n;
        ChoosePlace(n);
        if (alive.expired())
            return;
    }
    if (GetSafeHwnd() != NULL) {
        CRect client;
        GetClientRect(&client);
        // Clearing the remembered size stops LayOut from skipping the layout because the size has
        // not changed.
        m_sizeLast = CSize(0, 0);
        LayOut(client.Width(), client.Height());
        Invalidate(FALSE);
    }
}

// The rectangle is converted to the parent's client coordinates. Only the names and coordinate
// texts are saved, not the degrees.
CAtlasDistanceCalculator::Placement CAtlasDistanceCalculator::GetPlacement() const
{
    Placement placement;
    if (GetSafeHwnd() != NULL) {
        GetWindowRect(&placement.rect);
        if (CWnd* pParent = GetParent(); pParent != NULL)
            pParent->ScreenToClient(&placement.rect);
    }
    for (int i = 0; i < 2; ++i) {
        placement.strName[i] = m_places[i].strName;
        placement.strCoordinates[i] = m_places[i].strCoordinates;
    }
    return placement;
}

// This returns NULL for an unknown ID, and before OnCreate the slots are still empty.
CRollOverButton* CAtlasDistanceCalculator::GetButton(UINT nId) const
{
    for (int i = 0; i < 6; ++i)
        if (kButtons[i].nId == nId)
            return m_pButtons[i];
    return NULL;
}

// Empty data slots are skipped; each list is reopened in place.
void CAtlasDistanceCalculator::Restart()
{
    for (CAtlasDistCalcVirtualList* pData : m_pData)
        if (pData != NULL)
            pData->Reopen();
}

void CAtlasDistanceCalculator::Stop()
{
    for (CAtlasDistCalcVirtualList* pData : m_pData)
        if (pData != NULL)
            pData->Close();
}

// ---- the globe ----

void CAtlasDistanceCalculator::RenderGlobe()
{
    m_globe.SetRotation(m_nTilt, m_nTurn);
    m_globe.Render();
}

// A call made while a turn pumps messages is not run nested. It clears m_bRunning so the outer
// turn stops at its next step, and sets m_bTurnAgain so the outer loop runs RunTurn again with the
// new places. This returns FALSE only when the panel has been destroyed, and callers must then
// touch nothing.
BOOL CAtlasDistanceCalculator::TurnGlobe()
{
    if (m_bTurning) {
        // A turn is letting messages through further up: end it, and run this one after it.
        m_bRunning = FALSE;
        m_bTurnAgain = TRUE;
        return TRUE;
    }
    const std::weak_ptr<int> alive = m_pAlive;
    m_bTurning = TRUE;
    StepResult result = StepResult::Go;
    do {
        m_bTurnAgain = FALSE;
        result = RunTurn(alive);
        if (result == StepResult::Gone)
            return FALSE;  // the panel is no more
    } while (m_bTurnAgain && result != StepResult::Quit);
    m_bTurning = FALSE;
    m_bTurnAgain = FALSE;
    return TRUE;
}

// There are three cases. Equal names, including two empty ones, restore the default rotation. A
// single place is shown at once without stepping. Two places start at the earlier place and step
// first the tilt, then the turn, toward the middle. From (10, 20) to (50, 60) the tilt steps 10 to
// 30 and then the turn steps 20 to 40.
CAtlasDistanceCalculator::StepResult CAtlasDistanceCalculator::RunTurn(const std::weak_ptr<int>& alive)
{
    RenderGlobe();
    if (GetSafeHwnd() != NULL)
        InvalidateRect(&m_rcGlobe, FALSE);
    const Place& p1 = m_places[0];
    const Place& p2 = m_places[1];
    if (p1.strName == p2.strName) {
        m_nTilt = CAtlasDistance::DegreesFromText(kDefaultLatitude);
        m_nTurn = CAtlasDistance::DegreesFromText(kDefaultLongitude);
        RenderGlobe();
        return StepResult::Stopped;
    }
    if (!m_bBothChosen) {
        // One place: the globe shows it.
        const Place& one = PlaceOf(p1.strName.IsEmpty() ? 2 : 1);
        m_nTilt = CAtlasDistance::WholeLatitude(one.dLatitude);
        m_nTurn = CAtlasDistance::WrapLongitude(CAtlasDistance::WholeLongitude(one.dLongitude));
        RenderGlobe();
        return StepResult::Stopped;
    }
    // From the place chosen before toward the middle between the two.
    const Place& from = PlaceOf(m_ForLocationNumber == 2 ? 1 : 2);
    const Place& to = PlaceOf(m_ForLocationNumber == 2 ? 2 : 1);
    // Stepping continues until something clears m_bRunning: a ring press, a stop message, a close,
    // or a newer turn.
    m_bRunning = TRUE;
    m_nTilt = CAtlasDistance::WholeLatitude(from.dLatitude);
    m_nTurn = CAtlasDistance::WrapLongitude(CAtlasDistance::WholeLongitude(from.dLongitude));
    if (from.dLatitude != to.dLatitude) {
        const int a = CAtlasDistance::WholeLatitude(from.dLatitude), b = CAtlasDistance::WholeLatitude(to.dLatitude);
        const StepResult result = StepTo(m_nTilt, CAtlasDistance::Middle(a, b, FALSE).nMiddle, alive);
        if (result != StepResult::Go)
            return result;
    }
    if (from.dLongitude != to.dLongitude) {
        const int a = CAtlasDistance::WholeLongitude(from.dLongitude);
        const int b = CAtlasDistance::WholeLongitude(to.dLongitude);
        const CAtlasDistance::Turn turn = CAtlasDistance::Middle(a, b, TRUE);
        if (!turn.bAcross)
            return StepTo(m_nTurn, turn.nMiddle, alive);
        // The short way round crosses the 180th meridian: away from the other place.
        const int nDirection = turn.bDown ? 1 : -1;
        for (int n = 0; n < turn.nCount; ++n) {
            if (!m_bRunning)
                return StepResult::Stopped;
            m_nTurn = CAtlasDistance::WrapLongitude(m_nTurn + nDirection);
            const StepResult result = Step(alive);
            if (result != StepResult::Go)
                return result;
        }
    }
    return StepResult::Go;
}

// nValue is m_nTilt or m_nTurn by reference, so each Step renders the rotation just changed. The
// 360 cap bounds the loop even if the target could never be reached.
CAtlasDistanceCalculator::StepResult CAtlasDistanceCalculator::StepTo(int& nValue, int nTarget,
                                                                     const std::weak_ptr<int>& alive)
{
    // However far apart the two values, a turn goes at most once round the globe.
    for (int nSteps = 0; nValue != nTarget && nSteps < 360; ++nSteps) {
        if (!m_bRunning)
            return StepResult::Stopped;
        nValue += nTarget > nValue ? 1 : -1;
        const StepResult result = Step(alive);
        if (result != StepResult::Go)
            return result;
    }
    return StepResult::Go;
}

// Up to kMaxPumpedPerStep waiting messages are dispatched so the panel stays responsive during a
// turn. After each one the panel is checked for destruction and its window for existence. Any of
// those messages may clear m_bRunning, which ends the turn.
CAtlasDistanceCalculator::StepResult CAtlasDistanceCalculator::Step(const std::weak_ptr<int>& alive)
{
    if (GetSafeHwnd() == NULL)
        return StepResult::Stopped;
    RenderGlobe();
    InvalidateRect(&m_rcGlobe, FALSE);
    OnGlobeStep();
    MSG msg;
    for (int n = 0; n < kMaxPumpedPerStep && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE); ++n) {
        // AfxPumpMessage returns FALSE for WM_QUIT. msg was only peeked, so it is that quit
        // message, and its exit code is posted again for the outer message loop.
        if (!AfxPumpMessage()) {
            // The quit is for the message loop further down: hand it on.
            AfxPostQuitMessage(msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0);
            return alive.expired() ? StepResult::Gone : StepResult::Quit;
        }
        if (alive.expired())
            return StepResult::Gone;
        if (GetSafeHwnd() == NULL)
            return StepResult::Stopped;
    }
    return m_bRunning ? StepResult::Go : StepResult::Stopped;
}

// ---- layout and painting ----

void CAtlasDistanceCalculator::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CGenericTabWin::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMinTrackSize.x = kMinWidth;
    lpMMI->ptMinTrackSize.y = kMinHeight;
}

void CAtlasDistanceCalculator::OnSize(UINT nType, int cx, int cy)
{
    CGenericTabWin::OnSize(nType, cx, cy);
    LayOut(cx, cy);
}

// The ring adds 15% of the globe's diameter on each side, so 1.3 times the diameter fits the width
// less 200. With cx 440 the diameter is 240 * 100 / 130 = 184, the ring 27 and the outer square
// 238. The height limit also keeps the ring above the inset, and the diameter is clamped to
// 50..400.
void CAtlasDistanceCalculator::LayOut(int cx, int cy)
{
    if (CSize(cx, cy) == m_sizeLast || cx <= 0 || cy <= 0)
        return;
    m_sizeLast = CSize(cx, cy);
    int d = (cx - 200) * 100 / 130;
    // The whole ring (not only the globe) stays above the inset, so that its down arrow shows.
    const int dByHeight = (cy - 20 - m_sizeInset.cy) * 100 / 130;
    d = std::clamp(std::min(d, dByHeight), 50, 400);
    m_nRing = d * 15 / 100;
    const int outer = d + 2 * m_nRing;
    m_rcOuter.SetRect(cx - outer, 0, cx, outer);
    m_rcGlobe = m_rcOuter;
    m_rcGlobe.DeflateRect(m_nRing, m_nRing);
    // An odd width grows by one pixel at the left and top, making it even.
    if (m_rcGlobe.Width() % 2 != 0) {
        m_rcGlobe.left -= 1;
        m_rcGlobe.top -= 1;
    }
    // The inset: 20 pixels from the right and bottom, its centre not right of the globe's.
    const int nInsetWidth = m_sizeInset.cx - 1;
    CRect inset(cx - 20 - nInsetWidth, cy - 20 - m_sizeInset.cy, cx - 20, cy - 20);
    const int dx = inset.CenterPoint().x - m_rcGlobe.CenterPoint().x;
    // The inset is only ever moved left, never right.
    if (dx > 0)
        inset.OffsetRect(-dx, 0);
    m_rcInset = inset;
    MakeRegions();
    // The globe's view bitmap is recreated at the new size with the application palette selected.
    CClientDC dc(this);
    CAppPaletteSelector palette(&dc);
    m_globe.CreateViewBitmap(&dc, m_rcGlobe, kGround);
    RenderGlobe();
    Invalidate(FALSE);
}

void CAtlasDistanceCalculator::DeleteRegions()
{
    for (CRgn* pRgn : {&m_rgnDisc, &m_rgnRing, &m_rgnUp, &m_rgnDown, &m_rgnEast, &m_rgnWest})
        pRgn->DeleteObject();
}

// Each of the regions is deleted and recreated. The ring is the outer ellipse minus the disc. The
// up and down strips span the globe's width, and east and west split at the globe's centre between
// its top and bottom.
void CAtlasDistanceCalculator::MakeRegions()
{
    DeleteRegions();
    const int nCentreX = m_rcGlobe.CenterPoint().x;
    m_rgnDisc.CreateEllipticRgnIndirect(&m_rcGlobe);
    CRgn outer;
    outer.CreateEllipticRgnIndirect(&m_rcOuter);
    m_rgnRing.CreateRectRgn(0, 0, 0, 0);
    m_rgnRing.CombineRgn(&outer, &m_rgnDisc, RGN_DIFF);
    m_rgnUp.CreateRectRgn(m_rcGlobe.left, m_rcOuter.top, m_rcGlobe.right, m_rcGlobe.top);
    m_rgnDown.CreateRectRgn(m_rcGlobe.left, m_rcGlobe.bottom, m_rcGlobe.right, m_rcOuter.bottom);
    m_rgnEast.CreateRectRgn(nCentreX, m_rcGlobe.top, m_rcOuter.right, m_rcGlobe.bottom);
    m_rgnWest.CreateRectRgn(m_rcOuter.left, m_rcGlobe.top, nCentreX, m_rcGlobe.bottom);
}

void CAtlasDistanceCalculator::DrawRing(CDC* pDC)
{
    // The ring, and an arrow in each of its four parts pointing the way that part turns.
    if (m_rgnRing.GetSafeHandle() == NULL)
        return;
    CBrush ring(kRingColour);
    pDC->FillRgn(&m_rgnRing, &ring);
    CBrush edge(kRingEdgeColour);
    pDC->FrameRgn(&m_rgnRing, &edge, 1, 1);
    CBrush arrow(kArrowColour);
    CPen outline(PS_SOLID, 1, kRingEdgeColour);
    CBrush* pOldBrush = pDC->SelectObject(&arrow);
    CPen* pOldPen = pDC->SelectObject(&outline);
    const CPoint c = m_rcGlobe.CenterPoint();
    const int m = m_nRing;
    // With a ring 27 pixels wide, a is 9 and mid is 13. Each triangle's tip lies a pixels beyond
    // the ring's middle toward the outside, in the direction that part turns the globe.
    const int a = std::max(3, m / 3);  // half the arrow's width
    const int mid = m / 2;
    const POINT arrows[4][3] = {
        {{c.x, m_rcOuter.top + mid - a}, {c.x - a, m_rcOuter.top + mid + a / 2}, {c.x + a, m_rcOuter.top + mid + a / 2}},
        {{c.x, m_rcOuter.bottom - mid + a}, {c.x - a, m_rcOuter.bottom - mid - a / 2},
         {c.x + a, m_rcOuter.bottom - mid - a / 2}},
        {{m_rcOuter.right - mid + a, c.y}, {m_rcOuter.right - mid - a / 2, c.y - a},
         {m_rcOuter.right - mid - a / 2, c.y + a}},
        {{m_rcOuter.left + mid - a, c.y}, {m_rcOuter.left + mid + a / 2, c.y - a}, {m_rcOuter.left + mid + a / 2, c.y + a}},
    };
    for (const auto& points : arrows)
        pDC->Polygon(points, 3);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

BOOL CAtlasDistanceCalculator::OnEraseBkgnd(CDC*)
{
    // OnPaint fills every pixel, so erasing first would only cause flicker.
    return TRUE;  // the paint covers the whole client
}

// The layers are drawn in order: ground, face, globe, ring, markers, text, inset, and the corner
// last. Everything goes into a memory bitmap of at least 1 by 1 pixels and is copied to the screen
// in one BitBlt.
void CAtlasDistanceCalculator::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    {
        CAppPaletteSelector palette(&dc);
        CBrush ground(kGround);
        dc.FillRect(&client, &ground);
        if (!m_face.IsEmpty())
            m_face.Draw(&dc, 0, 0);
        m_globe.Draw(&dc);
        DrawRing(&dc);
        DrawMarkers(&dc);

        CFont font;
        font.CreatePointFont(110, "Arial", &dc);
        CFont* pOldFont = dc.SelectObject(&font);
        const int nOldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF crOld = dc.SetTextColor(0x02000000);
        {
            // The coordinates in a smaller face, so that both halves fit beside Clear.
            CFont small;
            small.CreatePointFont(90, "Arial", &dc);
            CFont* pOld = dc.SelectObject(&small);
            for (int i = 0; i < 2; ++i) {
                // An open list covers this coordinate line, so its text is not drawn.
                if (m_pLists[i] != NULL && m_pLists[i]->IsWindowVisible())
                    continue;
                CRect rc = kCoordRect[i];
                dc.DrawText(m_places[i].strCoordinates, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            }
            dc.SelectObject(pOld);
        }
        dc.SetTextColor(kRed);
        CRect rcMiles = kMilesRect, rcKm = kKilometresRect;
        dc.DrawText(GetMilesText(), &rcMiles, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.DrawText(GetKilometresText(), &rcKm, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SetTextColor(0x02000000);
        dc.TextOut(kMilesRect.right + 2, kMilesRect.top, "mi");
        dc.TextOut(kKilometresRect.right + 2, kKilometresRect.top, "km");
        dc.SetTextColor(crOld);
        dc.SetBkMode(nOldMode);
        dc.SelectObject(pOldFont);
        DrawInset(&dc);
        if (!m_corner.IsEmpty())
            m_corner.Draw(&dc, client.right - static_cast<int>(m_corner.GetWidth()),
                          client.bottom - static_cast<int>(m_corner.GetHeight()));
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOldBitmap);
}

// The marker and label rectangles are emptied on every paint, so a place without a marker, or one
// behind the globe, has nothing to invalidate or overlap. The blink state flips on every paint
// that draws the marker, so any repaint also toggles it.
void CAtlasDistanceCalculator::DrawMarkers(CDC* pDC)
{
    BOOL bDrawn = FALSE;
    const CPoint centre = m_rcGlobe.CenterPoint();
    CFont font;
    font.CreatePointFont(110, "Arial", pDC);
    for (int i = 0; i < 2; ++i) {
        Place& place = m_places[i];
        place.rcMarker.SetRectEmpty();
        place.rcLabel.SetRectEmpty();
        if (!place.bMarker)
            continue;
        CPoint offset;
        if (!m_globe.LatLongToPoint(CAtlasDistance::WholeLatitude(place.dLatitude),
                                    CAtlasDistance::WholeLongitude(place.dLongitude), offset))
            continue;  // behind the globe
        bDrawn = TRUE;
        m_bBlinkOn[i] = !m_bBlinkOn[i];
        const CPoint at = centre + offset;
        place.rcMarker.SetRect(at.x - 3, at.y - 3, at.x + 3, at.y + 3);
        if (m_bBlinkOn[i]) {
            CBrush brush(kPlaceColour[i]);
            CBrush* pOld = pDC->SelectObject(&brush);
            CRect rc = place.rcMarker;
            for (int n = 0; n < 3; ++n) {
                pDC->Ellipse(&rc);
                rc.InflateRect(3, 3);
            }
            pDC->SelectObject(pOld);
        }
        // The name above the marker, within the globe's square; below it when above would
        // leave the top or cover the other place's name.
        CFont* pOldFont = pDC->SelectObject(&font);
        const CSize size = pDC->GetTextExtent(place.strName);
        // The label sits 9 pixels above the marker's top and is centred on it.
        CRect label(CPoint(at.x - size.cx / 2, place.rcMarker.top - 6 - 3 - size.cy), size);
        if (label.right > m_rcGlobe.right)
            label.OffsetRect(m_rcGlobe.right - label.right, 0);
        if (label.left < m_rcGlobe.left)
            label.OffsetRect(m_rcGlobe.left - label.left, 0);
        // For the first place this is the second place's label from the previous paint; for the
        // second place it is the first place's label from this paint.
        const CRect& other = m_places[1 - i].rcLabel;
        CRect overlap;
        if (label.top < m_rcGlobe.top || overlap.IntersectRect(&label, &other))
            label.OffsetRect(0, place.rcMarker.bottom + 6 + 3 - label.top);
        place.rcLabel = label;
        const COLORREF crOldBk = pDC->SetBkColor(kPlaceColour[i]);
        const int nOldMode = pDC->SetBkMode(OPAQUE);
        const COLORREF crOld = pDC->SetTextColor(0x02000000);
        // The name is drawn even when the blink is off, so only the rings blink.
        pDC->TextOut(label.left, label.top, place.strName);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
        pDC->SetBkColor(crOldBk);
        pDC->SelectObject(pOldFont);
    }
    // This sets the one-shot blink timer again after every paint that drew a marker, which keeps
    // the blink going.
    if (bDrawn && !IsTimerSet(IDT_DISTCALC_BLINK) && IsWindowVisible())
        SetPanelTimer(IDT_DISTCALC_BLINK, kBlinkDelay, "CAtlasDistanceCalculator::displayCartographicSym() failed to SetTimer().\n");
}

// With no route the inset is drawn as it is. With a route it is drawn as four quarter strips
// starting at the rolled quarter. With width 199 and a roll of 1, strips 1, 2, 3 and 0 are placed
// left to right. Both x offsets are rolled the same way. The line is drawn only when the globe is
// not spinning and the two points differ.
void CAtlasDistanceCalculator::DrawInset(CDC* pDC)
{
    if (m_inset.IsEmpty())
        return;
    const int w = m_sizeInset.cx - 1, h = m_sizeInset.cy;
    const CRect& rc = m_rcInset;
    const BOOL bRoute = m_bBothChosen && m_nMiles != 0;
    int x1 = CAtlasDistance::InsetX(m_places[0].dLongitude, w), x2 = CAtlasDistance::InsetX(m_places[1].dLongitude, w);
    const int y1 = CAtlasDistance::InsetY(m_places[0].dLatitude, h), y2 = CAtlasDistance::InsetY(m_places[1].dLatitude, h);
    m_nInsetRoll = 0;
    if (!bRoute) {
        m_inset.Draw(pDC, rc.left, rc.top);
    } else {
        const int q = (w + 1) / 4;
        m_nInsetRoll = CAtlasDistance::InsetRoll(x1, x2, w);
        for (int n = 0; n < 4; ++n) {
            const int nStrip = (m_nInsetRoll + n) % 4;
            const CRect dst(rc.left + n * q, rc.top, rc.left + (n + 1) * q, rc.top + h);
            const CRect src(nStrip * q, 0, (nStrip + 1) * q, h);
            m_inset.DrawRect(pDC, &dst, &src);
        }
        x1 = CAtlasDistance::RolledX(x1, m_nInsetRoll, w);
        x2 = CAtlasDistance::RolledX(x2, m_nInsetRoll, w);
        if (!m_bSpinning && (x1 != x2 || y1 != y2)) {
            CPen pen(PS_SOLID, 1, kRed);
            CPen* pOldPen = pDC->SelectObject(&pen);
            pDC->MoveTo(rc.left + x1, rc.top + y1);
            pDC->LineTo(rc.left + x2, rc.top + y2);
            pDC->SelectObject(pOldPen);
        }
    }
}

// ---- input ----

LRESULT CAtlasDistanceCalculator::OnEditKey(WPARAM wParam, LPARAM lParam)
{
    // The HIWORD of lParam names the box and the LOWORD carries the repeat count. Posting makes
    // the key run through OnKeyDown after the current message is handled.
    m_ForLocationNumber = (HIWORD(lParam) == 2) ? 2 : 1;
    PostMessage(WM_KEYDOWN, wParam, LOWORD(lParam));
    return 0;
}

LRESULT CAtlasDistanceCalculator::OnEditFocus(WPARAM, LPARAM lParam)
{
    m_ForLocationNumber = (HIWORD(lParam) == 2) ? 2 : 1;
    return 0;
}

void CAtlasDistanceCalculator::OnKeyDown(UINT nChar, UINT, UINT)
{
    const int nPlace = m_ForLocationNumber;
    const UINT nTimer = nPlace == 2 ? IDT_DISTCALC_TYPING2 : IDT_DISTCALC_TYPING1;
    CAtlasTreeControl* pList = GetList(nPlace);
    // Enter chooses the place. If the typing timer is still pending, the lookup runs now so the
    // row matches the latest text.
    if (nChar == VK_RETURN) {
        PlaceOf(nPlace).bMarker = TRUE;
        if (pList != NULL)
            pList->ShowWindow(SW_HIDE);
        if (IsTimerSet(nTimer))
            LookUp(nPlace);
        ChoosePlace(nPlace);
        return;
    }
    if (pList != NULL && !pList->IsWindowVisible()) {
        pList->ShowWindow(SW_SHOW);
        pList->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // Any other key shows the list on top and restarts the typing timer, so the lookup runs
    // kTimerDelay after the last key.
    KillPanelTimer(nTimer);
    SetPanelTimer(nTimer, kTimerDelay, "CAtlasDistanceCalculator::OnKeyDown() failed to SetTimer().\n");
}

// Only points inside the ring region are tested against the strips. A ring point in none of the
// up, down or east strips, such as one in a diagonal corner, counts as west.
CAtlasDistance::RingPart CAtlasDistanceCalculator::RingPartAt(CPoint point) const
{
    if (m_rgnRing.GetSafeHandle() == NULL || !m_rgnRing.PtInRegion(point))
        return CAtlasDistance::ringNone;
    if (m_rgnUp.PtInRegion(point))
        return CAtlasDistance::ringUp;
    if (m_rgnDown.PtInRegion(point))
        return CAtlasDistance::ringDown;
    if (m_rgnEast.PtInRegion(point))
        return CAtlasDistance::ringEast;
    return CAtlasDistance::ringWest;
}

void CAtlasDistanceCalculator::OnMouseMove(UINT nFlags, CPoint point)
{
    CGenericTabWin::OnMouseMove(nFlags, point);
    if (m_bRingRepeat) {
        // The ring's timer: the step goes on while the pointer stays on the ring.
        m_bRingRepeat = FALSE;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
    }
    // The mouse is captured on the ring so moves beyond the panel still arrive. The globe steps
    // once per move, and the ring timer repeats the step while the pointer rests there.
    if (const CAtlasDistance::RingPart nPart = RingPartAt(point); nPart != CAtlasDistance::ringNone) {
        StopSpinning();
        m_bRunning = FALSE;  // the reader turns the globe now
        if (GetCapture() != this)
            SetCapture();
        CAtlasDistance::RingStep(nPart, m_nTilt, m_nTurn);
        RenderGlobe();
        InvalidateRect(&m_rcGlobe, FALSE);
        KillPanelTimer(IDT_DISTCALC_RING);
        SetPanelTimer(IDT_DISTCALC_RING, kTimerDelay, "CAtlasDistanceCalculator::OnMouseMove() failed to SetTimer()");
        return;
    }
    // Leaving the ring and the disc releases the capture taken for either.
    if (m_rgnDisc.GetSafeHandle() == NULL || !m_rgnDisc.PtInRegion(point)) {
        if (GetCapture() == this)
            ReleaseCapture();
        return;
    }
    StopSpinning();
    if (GetCapture() != this)
        SetCapture();
    // This counts the empty boxes; when both hold a name there is nothing to preview.
    const int nEmpty = (m_wndEdit1.GetWindowTextLength() == 0) + (m_wndEdit2.GetWindowTextLength() == 0);
    if (nEmpty == 0)
        return;
    const CPoint centre = m_rcGlobe.CenterPoint();
    const int dx = point.x - centre.x, dy = point.y - centre.y;
    const double dLat = m_globe.PointToLatitude(dx, dy);
    const double dLon = m_globe.PointToLongitude(dx, dy);
    // The coordinates under the pointer go to the line of the box that last had a key or focus.
    const int nShown = (m_ForLocationNumber == 2) ? 2 : 1;
    PlaceOf(nShown).strCoordinates = CAtlasDistance::PointText(dLat, dLon);
    if (CAtlasTreeControl* pList = GetList(nShown); pList == NULL || !pList->IsWindowVisible())
        InvalidateRect(&kCoordRect[nShown - 1], FALSE);
    // With exactly one empty box, that place takes the pointer's position, and the distance is
    // recomputed while the pointer moves.
    if (nEmpty == 1) {
        Place& empty = PlaceOf(m_wndEdit1.GetWindowTextLength() == 0 ? 1 : 2);
        empty.dLatitude = dLat;
        empty.dLongitude = dLon;
        CAtlasDistance::Compute(m_places[0].dLatitude, m_places[0].dLongitude, m_places[1].dLatitude,
                                m_places[1].dLongitude, m_nMiles, m_nKilometres);
        InvalidateRect(&kMilesRect, FALSE);
        InvalidateRect(&kKilometresRect, FALSE);
    }
}

// ---- commands ----

void CAtlasDistanceCalculator::OnClear1() { ClearPlace(1); }
void CAtlasDistanceCalculator::OnClear2() { ClearPlace(2); }
void CAtlasDistanceCalculator::OnShow1() { ShowPlaceOnMap(1); }
void CAtlasDistanceCalculator::OnShow2() { ShowPlaceOnMap(2); }
void CAtlasDistanceCalculator::OnListButton1() { ToggleList(1); }
void CAtlasDistanceCalculator::OnListButton2() { ToggleList(2); }
void CAtlasDistanceCalculator::OnList1Chosen() { ChoosePlace(1); }
void CAtlasDistanceCalculator::OnList2Chosen() { ChoosePlace(2); }
void CAtlasDistanceCalculator::OnCloseButton() { OnClose(); }

// The panel is hidden, not destroyed. The atlas is repainted and given the focus, and its distance
// button's picture is reset, but only when the control with that ID is a permanently attached
// CDibButton.
void CAtlasDistanceCalculator::OnClose()
{
    StopAnimations();
    ShowWindow(SW_HIDE);
    if (CWnd* pAtlas = GetParent(); pAtlas != NULL) {
        pAtlas->Invalidate();
        pAtlas->UpdateWindow();
        pAtlas->SetFocus();
        if (auto* pButton = dynamic_cast<CDibButton*>(
                CWnd::FromHandlePermanent(::GetDlgItem(pAtlas->GetSafeHwnd(), kAtlasDistanceButton))))
            pButton->SetDib(FALSE);
    }
}

void CAtlasDistanceCalculator::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CGenericTabWin::OnShowWindow(bShow, nStatus);
    // The atlas makes its palette anew for each map: the globe's colours follow it.
    if (bShow && HandAtlasPalette() && m_globe.MatchMapToPalette())
        RenderGlobe();
}

// The palette is NULL when the parent is not a CPaletteMainWin or has no palette of its own. The
// globe is given that NULL as well.
BOOL CAtlasDistanceCalculator::HandAtlasPalette()
{
    // Asked for each time: the atlas replaces its palette object when it shows another map.
    CPalette* pPalette = NULL;
    if (auto* pAtlas = dynamic_cast<CPaletteMainWin*>(GetParent()); pAtlas != NULL)
        pPalette = pAtlas->GetOwnPalette();
    m_globe.SetPalette(pPalette);
    return pPalette != NULL;
}

// The timers are killed while the window still exists, and the capture and ring regions are
// released before the base class destroys the window.
void CAtlasDistanceCalculator::OnDestroy()
{
    StopAnimations();
    if (GetCapture() == this)
        ReleaseCapture();
    DeleteRegions();
    CGenericTabWin::OnDestroy();
}
