/*
 * Implements the time-machine panel, a fixed-size window. Its owner-drawn buttons, four-digit date
 * control, two choice faces and two drop lists all edit one record, m_selection. Mode, era-side
 * and digit changes update the record and the controls together, and NormaliseDigits keeps the
 * digits below the span at zero. Search turns the record into a code and runs it through the
 * application's search engine, caching the hits by code in m_pHits, then filters them by category
 * mask; in Era mode it lists one era's items instead. It hands the list to the thumbnail view,
 * posts one history state to the top-level frame and refreshes the strip. A held arrow repeats
 * through mouse capture and a timer.
 */
#include "explore/TimeMachineWnd.h"

#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "explore/TFStateObj.h"
#include "explore/ThumbView.h"
#include "explore/TimeStatWnd.h"
#include "search/SearchEngine.h"
#include "widgets/Dib.h"

#include <algorithm>
#include <memory>

namespace {

// The panel's pictures (plain, pressed, disabled) and where its controls sit on the 152 by 200
// background.
struct ButtonPlace {
    UINT nID;
    RECT rect;
    UINT nNormal, nPressed, nDisabled;
};
// This table drives OnCreate. Each row gives a control id, its rectangle on the panel and three
// picture ids, where 0 means no separate picture.
const ButtonPlace s_aButtons[] = {
    {TM_ID_MILLENNIUM, {6, 26, 40, 44}, 6970, 6971, 0},
    {TM_ID_CENTURY, {41, 26, 75, 44}, 6972, 6973, 0},
    {TM_ID_DECADE, {76, 26, 110, 44}, 6974, 6975, 0},
    {TM_ID_YEAR, {111, 26, 145, 44}, 6976, 6977, 0},
    {TM_ID_ERA, {6, 48, 40, 66}, 6978, 6979, 0},
    {TM_ID_STATUS, {41, 48, 75, 66}, 6995, 6996, 0},
    {TM_ID_AD, {76, 48, 110, 66}, 6980, 6981, 6982},
    {TM_ID_BC, {111, 48, 145, 66}, 6983, 6984, 6985},
    {TM_ID_UP, {104, 72, 126, 85}, 6986, 6987, 0},
    {TM_ID_DOWN, {104, 86, 126, 99}, 6988, 6989, 0},
    {TM_ID_CATEGORY_BUTTON, {126, 110, 146, 140}, 6993, 6994, 0},
    {TM_ID_SEARCH, {36, 150, 116, 172}, 6990, 6991, 0},
    {TM_ID_PICTURE, {120, 150, 146, 172}, 6992, 0, 0},
};
const RECT s_rcDate = {30, 72, 100, 99};
const RECT s_rcCategoryFace = {6, 110, 126, 140};
// The era face is wider than the category face because no drop button stands beside it. The two
// share one place, and ShowMode shows only one of them at a time.
const RECT s_rcEraFace = {6, 110, 146, 140};
// The drop lists hang below the faces, in the parent's coordinates from the panel's corner.
const RECT s_rcCategoryList = {6, 140, 186, 330};
// OnCreate offsets these by the panel's corner. A panel at (10, 10) puts the category list at (16,
// 150)-(196, 340).
const RECT s_rcEraList = {6, 140, 246, 360};
// Used when the background picture cannot be loaded.
const CSize s_defaultSize(152, 200);

// Linear lookup by id. An id that is not in the table returns the first row instead of failing.
const ButtonPlace& GetButtonPlace(UINT nID)
{
    for (const ButtonPlace& place : s_aButtons)
        if (place.nID == nID)
            return place;
    return s_aButtons[0];
}

}  // namespace

IMPLEMENT_DYNAMIC(CTimeMachineWnd, CWnd)

BEGIN_MESSAGE_MAP(CTimeMachineWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
END_MESSAGE_MAP()

CTimeMachineWnd::CTimeMachineWnd()
    : m_nSpanIndex(2),
      m_pHits(NULL),
      m_bCategoryOpen(FALSE),
      m_bEraOpen(FALSE),
      m_bCategoryChanged(FALSE),
      m_bEraChanged(FALSE),
      m_bAutoRepeat(FALSE),
      m_nRepeatCount(0),
      m_nRepeatDirection(0),
      m_bFromHistory(FALSE),
      m_pThumbView(NULL),
      m_pStatWnd(NULL),
      m_size(s_defaultSize)
{
    // Decade mode, A.D., 0000, all categories, no era, nothing chosen yet.
    m_selection.nSpanMode = TF_MODE_DECADE;
    // A span index of 2 and one wildcard agree with each other in the way SetSpanMode keeps them
    // (index = 3 - wildcards).
    m_selection.nWildcards = 1;
    m_selection.nAD = 1;
    m_selection.strTitle = TM_START_TITLE;
}

CTimeMachineWnd::~CTimeMachineWnd()
{
    // The drop lists are children of the parent, not of this window, so they are destroyed
    // explicitly. m_pHits is the cached hit list, owned by the panel.
    if (m_wndCategoryList.GetSafeHwnd() != NULL)
        m_wndCategoryList.DestroyWindow();
    if (m_wndEraList.GetSafeHwnd() != NULL)
        m_wndEraList.DestroyWindow();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
    delete m_pHits;
}

BOOL CTimeMachineWnd::Create(LPCSTR lpszName, DWORD dwStyle, CPoint ptAt, CWnd* pParentWnd, UINT nID)
{
    // The window size is taken from the background picture; if loading it throws, the default of
    // 152 by 200 is kept.
    TRY
    {
        CDib background(TM_BACKGROUND_BITMAP);
        m_size = CSize(static_cast<int>(background.GetWidth()), static_cast<int>(background.GetHeight()));
    }
    CATCH_ALL(e)
    {
        m_size = s_defaultSize;
    }
    END_CATCH_ALL
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::Create(lpszClass, lpszName, dwStyle, CRect(ptAt, m_size), pParentWnd, nID);
}

void CTimeMachineWnd::SetViews(CThumbView* pThumbView, CTimeStatWnd* pStatWnd)
{
    m_pThumbView = pThumbView;
    m_pStatWnd = pStatWnd;
}

// Creates an owner-drawn button and loads both picture sets. When nPressed is 0 (the picture
// button), the latched normal look falls back to the plain picture.
BOOL CTimeMachineWnd::CreateButton(CDibButton& button, UINT nID, const RECT& rect, UINT nNormal, UINT nPressed,
                                   UINT nDisabled)
{
    if (!button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, nID))
        return FALSE;
    // The alternate set is the latched look of the mode and era buttons.
    button.LoadStateBitmaps(nNormal, nPressed, 0, nDisabled, nPressed != 0 ? nPressed : nNormal,
                            nPressed, 0, nDisabled);
    return TRUE;
}

CDibButton* CTimeMachineWnd::GetButton(UINT nID)
{
    // Maps each id in the button table to its member; any other id gives NULL. OnCreate
    // dereferences the result without checking, so every row of the table needs a case here.
    switch (nID) {
    case TM_ID_SEARCH: return &m_btnSearch;
    case TM_ID_MILLENNIUM: return &m_btnMillennium;
    case TM_ID_CENTURY: return &m_btnCentury;
    case TM_ID_DECADE: return &m_btnDecade;
    case TM_ID_YEAR: return &m_btnYear;
    case TM_ID_ERA: return &m_btnEra;
    case TM_ID_AD: return &m_btnAD;
    case TM_ID_BC: return &m_btnBC;
    case TM_ID_UP: return &m_btnUp;
    case TM_ID_DOWN: return &m_btnDown;
    case TM_ID_PICTURE: return &m_btnPicture;
    case TM_ID_CATEGORY_BUTTON: return &m_btnCategory;
    case TM_ID_STATUS: return &m_btnStatus;
    default: return NULL;
    }
}

int CTimeMachineWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Any failure to create a control fails the whole window creation with -1.
    for (const ButtonPlace& place : s_aButtons)
        if (!CreateButton(*GetButton(place.nID), place.nID, place.rect, place.nNormal, place.nPressed, place.nDisabled))
            return -1;
    // The arrows are pressed and held on the panel itself.
    m_rcUp = GetButtonPlace(TM_ID_UP).rect;
    // OnLButtonDown hit-tests against these copied rectangles, which is why OnCommand swallows the
    // arrows' own clicks.
    m_rcDown = GetButtonPlace(TM_ID_DOWN).rect;
    m_btnUp.SetForwardMouse(TRUE);
    m_btnDown.SetForwardMouse(TRUE);

    if (!m_wndDate.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, s_rcDate, this, TM_ID_DATE))
        return -1;
    m_font.CreatePointFont(85, "Arial");
    m_wndDate.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    // At most four digits, matching the record's four digits.
    m_wndDate.SetLimit(4);

    if (!m_wndCategoryFace.Create(s_rcCategoryFace, this, TM_ID_CATEGORY_FACE) ||
        !m_wndEraFace.Create(s_rcEraFace, this, TM_ID_ERA_FACE))
        return -1;
    // The category's drop button stands at the face's right edge: it is the face's drop mark.
    m_wndCategoryFace.ShowDropPicture(FALSE);
    m_wndCategoryFace.SetText(TimeFrameCategoryName(0));
    m_wndEraFace.SetText(TM_NO_ERA);
    m_wndEraFace.ShowWindow(SW_HIDE);

    // The drop lists belong to the parent, below the panel; hidden until a face opens them.
    CWnd* pParent = GetParent();
    // The x and y of lpCreateStruct are the panel's position in the parent, so adding them turns
    // the lists' panel-relative rectangles into parent coordinates.
    const CPoint corner(lpCreateStruct->x, lpCreateStruct->y);
    CRect rcCategory(s_rcCategoryList);
    rcCategory.OffsetRect(corner);
    CRect rcEra(s_rcEraList);
    rcEra.OffsetRect(corner);
    const DWORD dwListStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_CLIPSIBLINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (pParent == NULL || !m_wndCategoryList.Create(dwListStyle, rcCategory, pParent, TM_ID_CATEGORY_LIST) ||
        !m_wndEraList.Create(dwListStyle, rcEra, pParent, TM_ID_ERA_LIST))
        return -1;
    m_wndCategoryList.SetRowFontSize(85);
    m_wndEraList.SetRowFontSize(85);
    // The row index equals the category number, which ChooseCategory relies on when it reads
    // GetCurSel.
    for (int i = 0; i < TF_CATEGORY_COUNT; ++i)
        m_wndCategoryList.AddString(TimeFrameCategoryName(i));

    // The eras are loaded before the list is filled. FillEraList puts the no-era entry at row 0,
    // so row n is era n.
    LoadEras();
    FillEraList();

    // Brings the buttons, the era side and the digits into line with the record set up in the
    // constructor.
    ShowMode(m_selection.nSpanMode);
    SetEra(m_selection.nAD != 0);
    m_wndDate.SetValue(0);
    NormaliseDigits();
    return 0;
}

void CTimeMachineWnd::LoadEras()
{
    m_eras.Load();
}

void CTimeMachineWnd::FillEraList()
{
    if (m_wndEraList.GetSafeHwnd() == NULL)
        return;
    m_wndEraList.ResetContent();
    m_wndEraList.AddString(TM_NO_ERA);
    for (int i = 1; i <= m_eras.GetEraCount(); ++i)
        m_wndEraList.AddString(m_eras.GetEra(i)->strTitle);
}

// ---- painting ----

BOOL CTimeMachineWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CTimeMachineWnd::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    // The background is loaded afresh at each paint, and a plain fill replaces it if that throws.
    // The faces are invalidated afterwards so they repaint over the new background.
    TRY
    {
        CDib background(TM_BACKGROUND_BITMAP);
        background.DrawDithered(&dc, 0, 0);  // its fade smooth on 256 colours
    }
    CATCH_ALL(e)
    {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, PALETTERGB(231, 255, 255));
    }
    END_CATCH_ALL
    m_wndCategoryFace.Invalidate(FALSE);
    m_wndEraFace.Invalidate(FALSE);
}

// ---- modes ----

void CTimeMachineWnd::ShowMode(int nMode)
{
    m_selection.nSpanMode = nMode;
    // The position in this array is taken as the mode number, from 0 to TF_MODE_ERA. Only the
    // button at the active mode's position shows its latched picture.
    static const UINT s_aModeButtons[] = {TM_ID_YEAR, TM_ID_DECADE, TM_ID_CENTURY, TM_ID_MILLENNIUM, TM_ID_ERA};
    for (int i = 0; i <= TF_MODE_ERA; ++i)
        if (CDibButton* pButton = GetButton(s_aModeButtons[i]); pButton->GetSafeHwnd() != NULL)
            pButton->SetDib(i == nMode);
    if (GetSafeHwnd() == NULL)
        return;
    // Era mode swaps the category face and its button, the date and the arrows for the era face,
    // and greys out A.D. and B.C.
    const BOOL bEra = nMode == TF_MODE_ERA;
    m_wndCategoryFace.ShowWindow(bEra ? SW_HIDE : SW_SHOW);
    m_wndCategoryFace.EnableWindow(!bEra);
    m_btnCategory.ShowWindow(bEra ? SW_HIDE : SW_SHOW);
    m_wndEraFace.ShowWindow(bEra ? SW_SHOW : SW_HIDE);
    m_wndDate.ShowWindow(bEra ? SW_HIDE : SW_SHOW);
    m_btnUp.ShowWindow(bEra ? SW_HIDE : SW_SHOW);
    m_btnDown.ShowWindow(bEra ? SW_HIDE : SW_SHOW);
    m_btnAD.EnableWindow(!bEra);
    m_btnBC.EnableWindow(!bEra);
}

void CTimeMachineWnd::SetSpanMode(int nMode)
{
    CloseDropLists();
    ShowMode(nMode);
    // The mode value also serves as the count of wildcard digits. For example, nMode 2 gives two
    // wildcards and a span index of 1, so the arrows step digit 1 and digits 2 and 3 are cleared.
    // Choosing a span mode also leaves Era mode.
    m_nSpanIndex = 3 - nMode;
    m_selection.nWildcards = nMode;
    m_selection.nEraMode = 0;
    m_selection.ZeroBelowSpan();
    NormaliseDigits();
}

void CTimeMachineWnd::SetEraMode()
{
    CloseDropLists();
    ShowMode(TF_MODE_ERA);
    // Only the mode flag changes; the digits and the wildcard count stay as the last span mode
    // left them.
    m_selection.nEraMode = 1;
}

void CTimeMachineWnd::SetEra(BOOL bAD)
{
    CloseDropLists();
    // A.D. and B.C. are always latched opposite to each other.
    if (m_btnAD.GetSafeHwnd() != NULL) {
        m_btnAD.SetDib(bAD);
        m_btnBC.SetDib(!bAD);
    }
    m_selection.nAD = bAD ? 1 : 0;
}

void CTimeMachineWnd::NormaliseDigits()
{
    if (m_wndDate.GetSafeHwnd() == NULL)
        return;
    // The control shows the record's digits, four of them, those below the span cleared.
    CString strText;
    m_wndDate.GetText(strText);
    // Text shorter than four characters, such as an empty date or "42", is parsed as a number with
    // non-digits skipped and written back through SetValue. "42" becomes the value 42 spread over
    // four digits.
    if (strText.GetLength() < 4) {
        int nValue = 0;
        for (int i = 0; i < strText.GetLength(); ++i)
            if (strText[i] >= '0' && strText[i] <= '9')
                nValue = nValue * 10 + (strText[i] - '0');
        m_wndDate.SetValue(static_cast<UINT>(nValue));
    }
    // Clears the nWildcards rightmost cells, at most four; with 2 wildcards, cells 3 and 2 become
    // 0.
    for (int i = 0; i < m_selection.nWildcards && i < 4; ++i)
        m_wndDate.SetDigit(0, 3 - i);
    // The record's digits are always copied back from the control, so the control's digits are
    // what searches use.
    for (int i = 0; i < 4; ++i)
        m_selection.nDigits[i] = m_wndDate.GetDigit(i);
}

// ---- arrows ----

void CTimeMachineWnd::StepDigit(int nDirection)
{
    // Normalising first makes sure four digits exist and the wildcard cells are zero before the
    // span's digit is stepped; carry and borrow come from the control.
    NormaliseDigits();
    if (nDirection > 0)
        m_wndDate.IncrementDigit(m_nSpanIndex);
    else
        m_wndDate.DecrementDigit(m_nSpanIndex);
    for (int i = 0; i < 4; ++i)
        m_selection.nDigits[i] = m_wndDate.GetDigit(i);
}

void CTimeMachineWnd::OnLButtonDown(UINT, CPoint point)
{
    const BOOL bUp = m_rcUp.PtInRect(point);
    const BOOL bDown = m_rcDown.PtInRect(point);
    // A press outside the arrows, or any press in Era mode (where the arrows are hidden), only
    // closes the drop lists.
    if (!(bUp || bDown) || m_selection.nSpanMode == TF_MODE_ERA) {
        CloseDropLists();
        return;
    }
    CloseDropLists();
    // Starts the auto-repeat. Capture keeps the button-up message coming here even when the mouse
    // is released outside the panel. The timer ticks every TM_REPEAT_MS, and one step happens at
    // once.
    m_nRepeatDirection = bUp ? 1 : -1;
    m_bAutoRepeat = TRUE;
    m_nRepeatCount = 0;
    SetCapture();
    SetTimer(TM_REPEAT_TIMER, TM_REPEAT_MS, NULL);
    StepDigit(m_nRepeatDirection);
}

void CTimeMachineWnd::StopRepeat()
{
    // The timer is not killed here; OnTimer kills it on its next tick, once m_bAutoRepeat is
    // FALSE.
    m_bAutoRepeat = FALSE;
    m_nRepeatCount = 0;
    if (GetCapture() == this)
        ReleaseCapture();
}

void CTimeMachineWnd::OnLButtonUp(UINT, CPoint)
{
    if (m_bAutoRepeat)
        StopRepeat();
}

void CTimeMachineWnd::OnMouseMove(UINT, CPoint point)
{
    // Moving off both arrow rectangles while the button is held stops the repeat. Under capture
    // this also covers moves outside the panel.
    if (m_bAutoRepeat && !m_rcUp.PtInRect(point) && !m_rcDown.PtInRect(point))
        StopRepeat();
}

void CTimeMachineWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TM_REPEAT_TIMER)
        return;
    if (!m_bAutoRepeat) {
        KillTimer(TM_REPEAT_TIMER);
        return;
    }
    // Repeating starts only after TM_REPEAT_DELAY ticks. With 8 ticks of 100 ms, the first
    // repeated step comes on the 9th tick, about 900 ms after the press, and then one step follows
    // per tick.
    if (++m_nRepeatCount > TM_REPEAT_DELAY)
        StepDigit(m_nRepeatDirection);
}

// ---- drop lists ----

void CTimeMachineWnd::ToggleCategoryList()
{
    if (m_wndCategoryList.GetSafeHwnd() == NULL)
        return;
    m_bCategoryOpen = !m_bCategoryOpen;
    if (m_bCategoryOpen) {
        // Opening the list highlights the current category's row and raises the list above its
        // siblings, which include the grid it shares a parent with.
        m_wndCategoryList.SetCurSel(static_cast<int>(m_selection.nCategory));
        m_wndCategoryList.ShowWindow(SW_SHOW);
        m_wndCategoryList.BringWindowToTop();
    } else {
        m_wndCategoryList.ShowWindow(SW_HIDE);
    }
}

void CTimeMachineWnd::ToggleEraList()
{
    if (m_wndEraList.GetSafeHwnd() == NULL)
        return;
    m_bEraOpen = !m_bEraOpen;
    if (m_bEraOpen) {
        // The row equals the era number, and row 0 is the no-era entry.
        m_wndEraList.SetCurSel(static_cast<int>(m_selection.nEra));
        m_wndEraList.ShowWindow(SW_SHOW);
        m_wndEraList.BringWindowToTop();
    } else {
        m_wndEraList.ShowWindow(SW_HIDE);
    }
}

void CTimeMachineWnd::CloseDropLists()
{
    if (m_wndCategoryList.GetSafeHwnd() != NULL)
        m_wndCategoryList.ShowWindow(SW_HIDE);
    if (m_wndEraList.GetSafeHwnd() != NULL)
        m_wndEraList.ShowWindow(SW_HIDE);
    m_bCategoryOpen = FALSE;
    m_bEraOpen = FALSE;
}

void CTimeMachineWnd::ChooseCategory(int nCategory)
{
    if (m_wndCategoryList.GetSafeHwnd() != NULL)
        m_wndCategoryList.ShowWindow(SW_HIDE);
    m_bCategoryOpen = FALSE;
    // GetCurSel gives -1 when no row is selected. Any out-of-range value leaves the record alone
    // once the list is closed.
    if (nCategory < 0 || nCategory >= TF_CATEGORY_COUNT)
        return;
    // Choosing the current row again changes neither the face nor the record.
    m_bCategoryChanged = nCategory != m_selection.nCategory;
    if (m_bCategoryChanged) {
        m_selection.nCategory = nCategory;
        m_wndCategoryFace.SetText(TimeFrameCategoryShortName(nCategory));
    }
}

CString CTimeMachineWnd::EraFaceText() const
{
    return m_selection.nEra == 0 ? CString(TM_NO_ERA) : m_eras.GetTwoLineTitle(static_cast<int>(m_selection.nEra));
}

void CTimeMachineWnd::ChooseEra(int nEra)
{
    if (m_wndEraList.GetSafeHwnd() != NULL)
        m_wndEraList.ShowWindow(SW_HIDE);
    m_bEraOpen = FALSE;
    // Valid values run from 0 (no era) through the era count, matching the list's rows.
    if (nEra < 0 || nEra > m_eras.GetEraCount())
        return;
    m_bEraChanged = nEra != m_selection.nEra;
    if (m_bEraChanged) {
        m_selection.nEra = nEra;
        m_wndEraFace.SetText(EraFaceText());
    }
}

// ---- commands ----

BOOL CTimeMachineWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    switch (nID) {
    case TM_ID_SEARCH:  // the button, or Enter in the year digits (DATECTRL_ENTER)
        // Any other notification carrying the search id falls through to CWnd.
        if (nCode != BN_CLICKED)
            break;
        Search();
        return TRUE;
    case TM_ID_MILLENNIUM: SetMillennium(); return TRUE;
    case TM_ID_CENTURY: SetCentury(); return TRUE;
    case TM_ID_DECADE: SetDecade(); return TRUE;
    case TM_ID_YEAR: SetYear(); return TRUE;
    case TM_ID_ERA: SetEraMode(); return TRUE;
    case TM_ID_AD: SetAD(); return TRUE;
    case TM_ID_BC: SetBC(); return TRUE;
    case TM_ID_STATUS: RefreshStatus(); return TRUE;
    case TM_ID_CATEGORY_FACE:
    case TM_ID_CATEGORY_BUTTON:
        // Opening one list first closes the other, so at most one list is open.
        if (m_bEraOpen)
            ToggleEraList();
        ToggleCategoryList();
        return TRUE;
    case TM_ID_ERA_FACE:
        if (m_bCategoryOpen)
            ToggleCategoryList();
        ToggleEraList();
        return TRUE;
    case TM_ID_CATEGORY_LIST:
        if (nCode == LBN_SELCHANGE)
            ChooseCategory(m_wndCategoryList.GetCurSel());
        return TRUE;
    case TM_ID_ERA_LIST:
        if (nCode == LBN_SELCHANGE)
            ChooseEra(m_wndEraList.GetCurSel());
        return TRUE;
    // The arrows are handled through OnLButtonDown's hit test, and the picture button has no
    // action.
    case TM_ID_PICTURE:
    case TM_ID_UP:
    case TM_ID_DOWN:
        return TRUE;
    default:
        break;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// ---- the selection and the search ----

void CTimeMachineWnd::SyncFaces()
{
    if (GetSafeHwnd() == NULL)
        return;
    m_wndCategoryFace.SetText(TimeFrameCategoryShortName(static_cast<int>(m_selection.nCategory)));
    // An era's title; without one "None Selected", or "No ERAs" when the disc has none.
    const int nEra = static_cast<int>(m_selection.nEra);
    // When GetEra gives NULL, the face shows a placeholder chosen by whether any eras were loaded
    // at all.
    if (m_eras.GetEra(nEra) != NULL)
        m_wndEraFace.SetText(m_eras.GetTwoLineTitle(nEra));
    else
        m_wndEraFace.SetText(m_eras.GetEraCount() == 0 ? TM_NO_ERAS : TM_NO_ERA);
}

void CTimeMachineWnd::ShowRestoredChoices()
{
    if (GetSafeHwnd() == NULL)
        return;
    m_wndCategoryFace.SetText(TimeFrameCategoryShortName(static_cast<int>(m_selection.nCategory)));
    const int nEra = static_cast<int>(m_selection.nEra);
    // Any state without a valid era shows TM_NO_ERAS here, whatever the era count.
    m_wndEraFace.SetText(m_eras.GetEra(nEra) != NULL ? m_eras.GetTwoLineTitle(nEra) : CString(TM_NO_ERAS));
}

void CTimeMachineWnd::SetSelection(const TimeFrameSelection& selection)
{
    m_selection = selection;
    // Era mode wins whenever nEraMode is set; otherwise the wildcard count, clamped to 0..3, is
    // the mode. For example, nWildcards 5 gives mode 3 and a span index of 0.
    const int nMode = m_selection.nEraMode != 0 ? TF_MODE_ERA
                                                : static_cast<int>(std::clamp<LONG>(m_selection.nWildcards, 0, 3));
    m_nSpanIndex = 3 - std::clamp<int>(static_cast<int>(m_selection.nWildcards), 0, 3);
    // The controls follow only once the window exists, while the record is updated either way.
    if (GetSafeHwnd() != NULL) {
        ShowMode(nMode);
        SetEra(m_selection.nAD != 0);
        m_wndDate.SetValue(static_cast<UINT>(m_selection.GetYear()));
        SyncFaces();
    }
    // Set last so that nSpanMode is correct even when there is no window and ShowMode did not run.
    m_selection.nSpanMode = nMode;
}

void CTimeMachineWnd::ReturnToWelcome()
{
    // Year mode comes first and the date text is cleared afterwards. NormaliseDigits then reads
    // the empty text as 0 on the next step or search.
    SetYear();
    if (m_wndDate.GetSafeHwnd() != NULL)
        m_wndDate.SetWindowText("");
    ComeBack();
    SetFocus();
}

BOOL CTimeMachineWnd::ApplyCode(LPCSTR lpszCode, UINT nOrigin)
{
    CString strCode = lpszCode != NULL ? lpszCode : "";
    if (!strCode.IsEmpty()) {
        // The code is parsed into a copy, so a text that is no code leaves m_selection unchanged
        // and returns FALSE before any search.
        TimeFrameSelection parsed = m_selection;
        if (!parsed.ReadCode(strCode))
            return FALSE;
        // Search reads this flag for its history push and then clears it.
        m_bFromHistory = nOrigin == VLM_RESTORE_STATE;
        // A parsed code always leads to a span search, never to Era mode.
        parsed.nEraMode = 0;
        SetSelection(parsed);
    } else {
        m_bFromHistory = nOrigin == VLM_RESTORE_STATE;
        // An empty code switches to Era mode and keeps the current era.
        SetEraMode();
    }
    Search();
    if (GetSafeHwnd() != NULL)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CTimeMachineWnd::RunWordSearch(LPCSTR lpszCode, CReferenceList* pHits)
{
    CSearchEngine* pEngine = GetAppSearchEngine();
    if (pEngine == NULL)
        return FALSE;
    // The engine is initialised on first use. A failed Init returns FALSE, which the caller treats
    // as no results.
    if (!pEngine->IsInitialised() && !pEngine->Init())
        return FALSE;
    pEngine->WordSearch(lpszCode, pHits);
    return TRUE;
}

CReferenceList* CTimeMachineWnd::CollectResults()
{
    auto pShown = std::make_unique<CReferenceList>();
    // Era mode bypasses the engine: the era's items are appended directly, the title is set from
    // the era, and the code is emptied.
    if (m_selection.nSpanMode == TF_MODE_ERA) {
        if (m_selection.nEra != 0) {
            m_eras.AppendEraItems(static_cast<int>(m_selection.nEra), pShown.get());
            m_selection.strTitle = m_eras.GetEra(static_cast<int>(m_selection.nEra)) != NULL
                                       ? m_eras.GetEra(static_cast<int>(m_selection.nEra))->strTitle
                                       : CString();
        } else {
            m_selection.strTitle = TM_NO_ERA;
        }
        m_selection.strCode.Empty();
        return pShown.release();
    }
    // The digits are normalised and the code rebuilt before it is compared with the cached query.
    NormaliseDigits();
    m_selection.BuildCode();
    // The engine runs only when there is no cache or the code has changed. Changing only the
    // category reuses m_pHits and just filters again.
    if (m_pHits == NULL || m_selection.strCode != m_strLastQuery) {
        auto pHits = std::make_unique<CReferenceList>();
        BOOL bRan = FALSE;
        try {
            bRan = RunWordSearch(m_selection.strCode, pHits.get());
        } catch (CException* e) {
            // The engine's own failure, told once; the grid stays empty.
            if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
                e->ReportError();
            e->Delete();
            bRan = FALSE;
        }
        // The old cache is dropped before success is checked, so a failed run leaves no cache and
        // the next search tries again.
        delete m_pHits;
        m_pHits = NULL;
        m_strLastQuery.Empty();
        if (!bRan)
            return pShown.release();
        m_pHits = pHits.release();
        m_strLastQuery = m_selection.strCode;
    }
    // A mask of 0 copies every hit; any other mask clones only the hits that match the category.
    const LONG nMask = TimeFrameCategoryMask(static_cast<int>(m_selection.nCategory));
    if (nMask == 0)
        m_pHits->CloneInto(pShown.get());
    else
        m_pHits->CloneCategoryInto(pShown.get(), nMask);
    return pShown.release();
}

void CTimeMachineWnd::Search()
{
    CloseDropLists();
    // Marks the record as a real search; OnRestoreState reads this to choose between running the
    // search again and showing the welcome page.
    m_selection.nNothingChosen = 0;
    CReferenceList* pShown = NULL;
    {
        CWaitCursor wait;
        // Span mode clears the code and title so that CollectResults rebuilds them; Era mode sets
        // its own.
        if (m_selection.nSpanMode != TF_MODE_ERA) {
            m_selection.strCode.Empty();
            m_selection.strTitle.Empty();
        }
        pShown = CollectResults();
    }
    // shown owns the result list and frees it when Search returns.
    std::unique_ptr<CReferenceList> shown(pShown);

    // One history state per search; a restore keeps the forward list.
    if (CWnd* pFrame = GetTopLevelParent(); pFrame != NULL && pFrame != this)
        PostOwned(pFrame, VLM_PUSH_STATE, m_bFromHistory ? VLM_RESTORE_STATE : 0, std::make_unique<CTFStateObj>(m_selection));
    // Cleared so that later searches push ordinary states.
    m_bFromHistory = FALSE;

    if (m_pThumbView != NULL && m_pThumbView->GetSafeHwnd() != NULL) {
        m_pThumbView->SetList(shown.get());
        // The panel floats over the grid's first cells: it steps aside for the result (before
        // the cells are placed, so that they take every place), and the strip's button brings
        // it back.
        StepAside();
        m_pThumbView->Layout();
        m_pThumbView->Realize(TRUE);
    }
    RefreshStatus();
}

void CTimeMachineWnd::RefreshStatus()
{
    if (m_pStatWnd == NULL || m_pStatWnd->GetSafeHwnd() == NULL)
        return;
    const int nMode = static_cast<int>(m_selection.nSpanMode);
    const BOOL bEra = nMode == TF_MODE_ERA;
    // Field 0 holds the span name. Field 1 holds the era's title in Era mode with an era chosen,
    // otherwise the record's title. Field 2 holds the category, forced to category 0 in Era mode,
    // where results ignore the category.
    m_pStatWnd->SetField(0, TimeFrameSpanName(nMode));
    m_pStatWnd->SetField(1, bEra && m_selection.nEra != 0 ? m_eras.GetTwoLineTitle(static_cast<int>(m_selection.nEra))
                                                          : m_selection.strTitle);
    m_pStatWnd->SetField(2, TimeFrameCategoryShortName(bEra ? 0 : static_cast<int>(m_selection.nCategory)));
    // The first search after the welcome page brings the strip and its fields back.
    m_pStatWnd->ShowWindow(SW_SHOW);
    m_pStatWnd->ShowFields(TRUE);
    m_pStatWnd->Invalidate(FALSE);
}

void CTimeMachineWnd::StepAside()
{
    if (m_pStatWnd == NULL || m_pStatWnd->GetSafeHwnd() == NULL || GetSafeHwnd() == NULL)
        return;
    CloseDropLists();
    // Hides the panel, shows the strip's show button, and tells the grid through an empty
    // rectangle that it may use the whole area.
    ShowWindow(SW_HIDE);
    m_pStatWnd->GetShowButton().ShowWindow(SW_SHOW);
    KeepGridClear(FALSE);
}

void CTimeMachineWnd::KeepGridClear(BOOL bShown)
{
    if (m_pThumbView == NULL || m_pThumbView->GetSafeHwnd() == NULL)
        return;
    CRect rect;
    // The rectangle stays empty when the panel is hidden. When it is shown, the panel's screen
    // rectangle is converted into the grid's client coordinates.
    if (bShown) {
        GetWindowRect(&rect);
        m_pThumbView->ScreenToClient(&rect);
    }
    m_pThumbView->SetKeepClear(rect);
}

void CTimeMachineWnd::ComeBack()
{
    if (GetSafeHwnd() == NULL)
        return;
    ShowWindow(SW_SHOW);
    // Raised above the grid, its sibling in the main window, so the panel is drawn on top.
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (m_pStatWnd != NULL && m_pStatWnd->GetSafeHwnd() != NULL)
        m_pStatWnd->GetShowButton().ShowWindow(SW_HIDE);
    // The grid makes room for the panel: no card hides under it.
    KeepGridClear(TRUE);
}
