/*
 * Draws a one-month calendar and turns clicks and keys into a chosen day or a stepped month,
 * posted to the parent. PreCreateWindow and OnWindowPosChanging snap every size to whole cells
 * through SnapSize. OnSize derives the cell width and height that GetDayRect, DayFromPoint and
 * OnPaint all use to place the grid. The arrows' hot rectangles are measured from the band texts
 * when the month or size changes and again on each paint. A press on one captures the mouse, and
 * only a release inside that same rectangle steps the month.
 */
#include "online/CalandarWin.h"

#include "online/MonthBriefFile.h"
#include "online/OnlineMessages.h"
#include "online/PlusPageWnd.h"

#include <algorithm>
#include <cstring>

namespace {

const COLORREF kBand = RGB(0, 0, 128);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kGrid = RGB(160, 160, 164);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const char kWeekdayLetters[] = "SMTWTFS";

// The earliest month the calendar shows.
constexpr int kFirstYear = 1997;
constexpr int kFirstMonth = 1;

// Adds nStep months and carries whole years: month 1 stepped by -1 becomes 12 of the year before,
// and month 11 stepped by 3 becomes 2 of the year after.
void StepMonth(int& nMonth, int& nYear, int nStep)
{
    nMonth += nStep;
    while (nMonth < 1) {
        nMonth += 12;
        --nYear;
    }
    while (nMonth > 12) {
        nMonth -= 12;
        ++nYear;
    }
}

LOGFONT ArialFont(int nHeight, int nWidth, int nWeight)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfWeight = nWeight;
    // The LOGFONT is zeroed, so copying at most LF_FACESIZE - 1 characters always leaves the face
    // name terminated.
    std::strncpy(lf.lfFaceName, g_strPlusPlainFace, sizeof lf.lfFaceName - 1);
    return lf;
}

void CreateFontOrThrow(CFont& font, const LOGFONT& lf)
{
    if (!font.CreateFontIndirect(&lf))
        AfxThrowResourceException();
}

}  // namespace

IMPLEMENT_DYNAMIC(CCalandarWin, CWnd)

BEGIN_MESSAGE_MAP(CCalandarWin, CWnd)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CCalandarWin::CCalandarWin() : m_rcPrev(0, 0, 0, 0), m_rcNext(0, 0, 0, 0)
{
}

CCalandarWin::~CCalandarWin() = default;

BOOL CCalandarWin::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(NULL, "CalandarWin", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, rect, pParentWnd,
                        nID);
}

CSize CCalandarWin::SnapSize(CSize size)
{
    const int cx = std::max(static_cast<int>(size.cx), static_cast<int>(minWidth));
    const int cy = std::max(static_cast<int>(size.cy), static_cast<int>(minHeight));
    // The width is seven cells plus one pixel for the left frame line, and the height is the band
    // plus seven rows (letters and six weeks): 300 x 120 gives 295 x 114, and 400 x 200 gives 400
    // x 198.
    return CSize((cx - 1) / 7 * 7 + 1, (cy - bandHeight) / 7 * 7 + bandHeight);
}

BOOL CCalandarWin::PreCreateWindow(CREATESTRUCT& cs)
{
    // Snapped here and again in OnWindowPosChanging, so both the created size and any later resize
    // land on whole cells.
    const CSize size = SnapSize(CSize(cs.cx, cs.cy));
    cs.cx = size.cx;
    cs.cy = size.cy;
    return CWnd::PreCreateWindow(cs);
}

void CCalandarWin::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CWnd::OnWindowPosChanging(lpwndpos);
    if ((lpwndpos->flags & SWP_NOSIZE) == 0) {
        const CSize size = SnapSize(CSize(lpwndpos->cx, lpwndpos->cy));
        lpwndpos->cx = size.cx;
        lpwndpos->cy = size.cy;
    }
}

void CCalandarWin::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The same divisions SnapSize uses, so a snapped size is filled exactly by cells; the next
    // month's rectangle hangs from the right edge, hence the new layout.
    m_nCellWidth = (cx - 1) / 7;
    m_nCellHeight = (cy - bandHeight) / 7;
    LayOutHotRects();
}

void CCalandarWin::SetMonth(int nMonth, int nYear)
{
    if (nMonth < 1 || nMonth > 12)
        return;
    m_nMonth = nMonth;
    m_nYear = nYear;
    m_nSelectedDay = -1;
    m_nCurrentDay = 1;
    if (GetSafeHwnd() != NULL) {
        LayOutHotRects();
        Invalidate();
    }
}

void CCalandarWin::CreateBandFont(CFont& font)
{
    CreateFontOrThrow(font, ArialFont(-9, 0, 100));
}

void CCalandarWin::CreateTitleFont(CFont& font)
{
    CreateFontOrThrow(font, ArialFont(-13, 6, FW_BOLD));
}

CString CCalandarWin::BandText(int nStep) const
{
    int nMonth = m_nMonth, nYear = m_nYear;
    StepMonth(nMonth, nYear, nStep);
    CString strText;
    strText.Format("%s, %d", static_cast<LPCSTR>(CMonthBriefFile::GetMonthName(nMonth)), nYear);
    return strText;
}

void CCalandarWin::LayOutHotRects(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CFont font;
    CreateBandFont(font);
    CFont* pOld = pDC->SelectObject(&font);
    const int nPrevWidth = pDC->GetTextExtent(BandText(-1)).cx;
    const int nNextWidth = pDC->GetTextExtent(BandText(1)).cx;
    pDC->SelectObject(pOld);
    // The previous rectangle covers the arrow (x 3 to 9) and the text starting at x 15; the next
    // one mirrors it from the right, where the text ends at w - 16 and the arrow spans w - 10 to w
    // - 4.
    m_rcPrev.SetRect(1, 3, nPrevWidth + 16, 20);
    m_rcNext.SetRect(client.right - 16 - nNextWidth - 2, 3, client.right - 1, 20);
}

void CCalandarWin::LayOutHotRects()
{
    if (GetSafeHwnd() == NULL)
        return;
    try {
        CClientDC dc(this);
        LayOutHotRects(&dc);
    } catch (CResourceException* e) {
        e->Delete();
    }
}

void CCalandarWin::DayCell(int nDay, int& nColumn, int& nRow) const
{
    // Column 0 holds the weekday GetWeekday reports as 1: with the first on weekday 4, day 10 has
    // index 12, so column 5 and row 3 (row 1 is the letters' row).
    const int nFirst = CMonthBriefFile::GetWeekday(1, m_nMonth, m_nYear);
    const int nIndex = nDay - 1 + nFirst - 1;
    nColumn = nIndex % 7;
    nRow = nIndex / 7 + 2;
}

CRect CCalandarWin::GetDayRect(int nDay) const
{
    if (nDay < 1 || nDay > CMonthBriefFile::GetDaysInMonth(m_nMonth, m_nYear))
        return CRect(0, 0, 0, 0);
    // With 42 x 13 cells, day 10 in column 5, row 3 gets 211, 49, 252, 61; the right and bottom
    // edges lie on the next grid lines, which the rectangle leaves out.
    int nColumn = 0, nRow = 0;
    DayCell(nDay, nColumn, nRow);
    // Inside the grid lines at x = k * cw and y = k * ch + 22.
    return CRect(nColumn * m_nCellWidth + 1, (nRow - 1) * m_nCellHeight + bandHeight, (nColumn + 1) * m_nCellWidth,
                 nRow * m_nCellHeight + bandHeight - 1);
}

int CCalandarWin::DayFromPoint(CPoint point) const
{
    // Points in the band, left of the grid, or before OnSize has sized the cells hit no day.
    if (point.y < bandHeight || m_nCellWidth <= 0 || m_nCellHeight <= 0 || point.x < 0)
        return 0;
    const int nColumn = point.x / m_nCellWidth;
    // Horizontal grid lines lie at y = k * ch + 22, so y is measured from 22: with ch = 13, y 49
    // gives row 3, while y 23 gives row 1 (the letters), refused below.
    const int nRow = (point.y - (bandHeight - 1)) / m_nCellHeight + 1;
    if (nColumn > 6 || nRow < 2 || nRow > 7)
        return 0;
    const int nFirst = CMonthBriefFile::GetWeekday(1, m_nMonth, m_nYear);
    // The inverse of DayCell: row 3, column 5 with the first on weekday 4 gives 7 + 5 - 3 + 1 =
    // 10; cells before the first or past the last day give 0.
    const int nDay = (nRow - 2) * 7 + nColumn - (nFirst - 1) + 1;
    return nDay >= 1 && nDay <= CMonthBriefFile::GetDaysInMonth(m_nMonth, m_nYear) ? nDay : 0;
}

BOOL CCalandarWin::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // The band and the white body are filled here, so OnPaint draws only lines, arrows and text;
    // the band's bottom row serves as the frame's top edge.
    pDC->FillSolidRect(0, 0, client.Width(), bandHeight, kBand);
    pDC->FillSolidRect(0, bandHeight, client.Width(), client.Height() - bandHeight, kWhite);
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(0, bandHeight - 1);
    pDC->LineTo(0, client.bottom - 1);
    pDC->LineTo(client.right - 1, client.bottom - 1);
    // LineTo leaves out its end point, so ending at bandHeight - 2 brings the right edge up to row
    // bandHeight - 1, where the left edge starts.
    pDC->LineTo(client.right - 1, bandHeight - 2);
    pDC->SelectObject(pOld);
    return TRUE;
}

void CCalandarWin::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int cw = m_nCellWidth;
    const int ch = m_nCellHeight;

    // The arrows.
    CBrush yellow;
    yellow.CreateSolidBrush(kYellow);
    CPen yellowPen(PS_SOLID, 1, kYellow);
    CBrush* pOldBrush = dc.SelectObject(&yellow);
    CPen* pOldPen = dc.SelectObject(&yellowPen);
    // Both arrows lie within y 5 to 17 of the band and inside their hot rectangles.
    const POINT prev[3] = {{9, 5}, {3, 11}, {9, 17}};
    const POINT next[3] = {{w - 10, 5}, {w - 10, 17}, {w - 4, 11}};
    dc.Polygon(prev, 3);
    dc.Polygon(next, 3);
    dc.SelectObject(pOldBrush);

    // The chosen day, under the grid.
    if (m_nSelectedDay > 0) {
        const CRect day = GetDayRect(m_nSelectedDay);
        dc.FillSolidRect(&day, kYellow);
    }

    // The grid.
    CPen gridPen(PS_SOLID, 1, kGrid);
    dc.SelectObject(&gridPen);
    // Six inner lines each way, at x = k * cw and y = k * ch + 22, matching GetDayRect and
    // DayFromPoint; OnEraseBkgnd draws the outer frame.
    for (int k = 1; k <= 6; ++k) {
        dc.MoveTo(k * cw, bandHeight);
        dc.LineTo(k * cw, h - 1);
        dc.MoveTo(1, k * ch + bandHeight - 1);
        dc.LineTo(w - 1, k * ch + bandHeight - 1);
    }
    dc.SelectObject(pOldPen);

    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const UINT nOldAlign = dc.GetTextAlign();
    const COLORREF crOld = dc.GetTextColor();
    try {
        // The band: the months either side and this month's title.
        CFont band;
        CreateBandFont(band);
        CFont* pOldFont = dc.SelectObject(&band);
        // Laid out again with the paint DC, so the title is centred between the rectangles as this
        // paint measures them.
        LayOutHotRects(&dc);
        dc.SetTextColor(kWhite);
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(15, 16, BandText(-1));
        dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
        dc.TextOut(w - 16, 16, BandText(1));
        CFont title;
        CreateTitleFont(title);
        dc.SelectObject(&title);
        dc.SetTextColor(kYellow);
        dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        dc.TextOut((m_rcPrev.right + m_rcNext.left) / 2, 16, BandText(0));

        // The weekday letters and the days.
        CFont letters;
        // A positive height sizes the character cell, so the letters and digits fill their row 2
        // pixels short of its height.
        LOGFONT lf = ArialFont(ch - 2, 0, FW_BOLD);
        CreateFontOrThrow(letters, lf);
        dc.SelectObject(&letters);
        dc.SetTextColor(kBlack);
        // Still centred on the baseline from the title: each letter sits a few pixels right of its
        // column's middle, with the baseline 2 pixels above the row's bottom grid line; the days
        // below are placed the same way.
        for (int column = 0; column < 7; ++column)
            dc.TextOut(column * cw + 3 + cw / 2, ch + 20, CString(kWeekdayLetters[column]));
        const int nDays = CMonthBriefFile::GetDaysInMonth(m_nMonth, m_nYear);
        for (int day = 1; day <= nDays; ++day) {
            int nColumn = 0, nRow = 0;
            DayCell(day, nColumn, nRow);
            CString strDay;
            strDay.Format("%d", day);
            dc.TextOut(nColumn * cw + cw / 2 + 2, nRow * ch + 20, strDay);
        }
        dc.SelectObject(pOldFont);
    } catch (CResourceException*) {
        dc.SetTextColor(crOld);
        dc.SetTextAlign(nOldAlign);
        dc.SetBkMode(nOldMode);
        throw;
    }
    dc.SetTextColor(crOld);
    dc.SetTextAlign(nOldAlign);
    dc.SetBkMode(nOldMode);
    // Painting covered the inverted pressed marks, so they are drawn again to match the
    // DrawnPressed flags.
    if (m_bPrevDrawnPressed)
        dc.DrawFocusRect(&m_rcPrev);
    if (m_bNextDrawnPressed)
        dc.DrawFocusRect(&m_rcNext);
    if (::GetFocus() == m_hWnd) {
        // Inside the cell, clear of the grid lines and the chosen day's edge.
        CRect day = GetDayRect(m_nCurrentDay);
        day.DeflateRect(2, 2);
        if (!day.IsRectEmpty()) {
            dc.SetTextColor(kBlack);
            dc.SetBkColor(kWhite);
            dc.DrawFocusRect(&day);
            dc.SetTextColor(crOld);
        }
    }
}

void CCalandarWin::DrawPressed(const CRect& rect)
{
    // DrawFocusRect inverts its dotted outline, so a second call on the same rectangle removes it;
    // the DrawnPressed flags track which state is on screen.
    CClientDC dc(this);
    dc.DrawFocusRect(&rect);
}

void CCalandarWin::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDown(nFlags, point);
    if (point.y < bandHeight) {
        if (m_rcPrev.PtInRect(point)) {
            // The previous arrow takes a press only while the shown month is after kFirstMonth of
            // kFirstYear.
            if (m_nYear > kFirstYear || (m_nYear == kFirstYear && m_nMonth > kFirstMonth)) {
                // The capture lets OnMouseMove follow the pointer off the rectangle and
                // OnLButtonUp see the release.
                SetCapture();
                m_bPrevPressed = m_bPrevDrawnPressed = TRUE;
                DrawPressed(m_rcPrev);
            }
        } else if (m_rcNext.PtInRect(point)) {
            SetCapture();
            m_bNextPressed = m_bNextDrawnPressed = TRUE;
            DrawPressed(m_rcNext);
        }
        return;
    }
    const int nDay = DayFromPoint(point);
    if (nDay == 0)
        return;
    // A click on a day takes the keys too: they go on from that day.
    if (nDay != m_nCurrentDay) {
        // The old current day is repainted to drop its focus mark before the current day moves.
        InvalidateDay(m_nCurrentDay);
        m_nCurrentDay = nDay;
    }
    if (::GetFocus() != m_hWnd)
        SetFocus();
    SelectDay(nDay);
}

void CCalandarWin::InvalidateDay(int nDay)
{
    const CRect day = GetDayRect(nDay);
    if (!day.IsRectEmpty() && GetSafeHwnd() != NULL)
        InvalidateRect(&day);
}

void CCalandarWin::SelectDay(int nDay)
{
    if (nDay < 1 || nDay > CMonthBriefFile::GetDaysInMonth(m_nMonth, m_nYear) || nDay == m_nSelectedDay)
        return;
    // The old chosen day (nothing for -1, whose rectangle is empty) and the new one are repainted
    // so the yellow fill moves.
    InvalidateDay(m_nSelectedDay);
    InvalidateDay(nDay);
    m_nSelectedDay = nDay;
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(g_nCalendarNewDaySelected, static_cast<WPARAM>(nDay), 0);
}

BOOL CCalandarWin::StepShownMonth(int nStep)
{
    int nMonth = m_nMonth, nYear = m_nYear;
    StepMonth(nMonth, nYear, nStep);
    if (nYear < kFirstYear || (nYear == kFirstYear && nMonth < kFirstMonth))
        return FALSE;
    m_nMonth = nMonth;
    m_nYear = nYear;
    m_nSelectedDay = -1;
    // The current day keeps its number unless the new month is shorter: a 31st stepped into a
    // 28-day month becomes 28.
    m_nCurrentDay = std::min(m_nCurrentDay, CMonthBriefFile::GetDaysInMonth(m_nMonth, m_nYear));
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(g_nCalendarNewMonthSelected, static_cast<WPARAM>(m_nMonth), static_cast<LPARAM>(m_nYear));
    LayOutHotRects();
    Invalidate();
    return TRUE;
}

void CCalandarWin::MoveCurrentDay(int nDays)
{
    const int nInMonth = CMonthBriefFile::GetDaysInMonth(m_nMonth, m_nYear);
    int nDay = m_nCurrentDay + nDays;
    // Going back before day 1 enters the previous month, counted from its end: day 3 moved up a
    // week gives -4, which becomes day 26 when the month before has 30 days.
    if (nDay < 1) {
        if (!StepShownMonth(-1))
            return;
        nDay += CMonthBriefFile::GetDaysInMonth(m_nMonth, m_nYear);
    } else if (nDay > nInMonth) {
        // Going forward never meets a limit, and the old month's length is taken off: day 28 of a
        // 30-day month moved down a week gives 35, so day 5.
        StepShownMonth(1);
        nDay -= nInMonth;
    }
    InvalidateDay(m_nCurrentDay);
    m_nCurrentDay = nDay;
    InvalidateDay(m_nCurrentDay);
}

LRESULT CCalandarWin::OnGetDlgCode(WPARAM, LPARAM lParam)
{
    // The arrows move the day; Enter chooses it rather than the dialog's default button.
    LRESULT nCode = DLGC_WANTARROWS;
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (pMsg != NULL && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        nCode |= DLGC_WANTMESSAGE;
    return nCode;
}

void CCalandarWin::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_LEFT: MoveCurrentDay(-1); break;
    case VK_RIGHT: MoveCurrentDay(1); break;
    case VK_UP: MoveCurrentDay(-7); break;
    case VK_DOWN: MoveCurrentDay(7); break;
    case VK_RETURN:
    case VK_SPACE: SelectDay(m_nCurrentDay); break;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); break;
    }
}

void CCalandarWin::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The focus mark starts on the chosen day when there is one, otherwise where the keys left it.
    if (m_nSelectedDay > 0)
        m_nCurrentDay = m_nSelectedDay;
    // OnPaint draws the mark only while the window has the focus, so gaining and losing the focus
    // repaint the current day's cell.
    InvalidateDay(m_nCurrentDay);
}

void CCalandarWin::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    InvalidateDay(m_nCurrentDay);
}

void CCalandarWin::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    if (GetCapture() != this)
        return;
    // Inverts the mark only when the pointer crosses the pressed rectangle's edge, so the
    // DrawnPressed flag stays true to the screen.
    auto follow = [&](BOOL bPressed, BOOL& bDrawn, const CRect& rect) {
        if (!bPressed)
            return;
        const BOOL bInside = rect.PtInRect(point);
        if (bInside != bDrawn) {
            DrawPressed(rect);
            bDrawn = bInside;
        }
    };
    follow(m_bPrevPressed, m_bPrevDrawnPressed, m_rcPrev);
    follow(m_bNextPressed, m_bNextDrawnPressed, m_rcNext);
}

void CCalandarWin::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    if (GetCapture() != this)
        return;
    ReleaseCapture();
    int nStep = 0;
    // A mark still shown is inverted off; the month steps only when the release is inside the
    // rectangle the press began on.
    if (m_bPrevPressed) {
        if (m_bPrevDrawnPressed)
            DrawPressed(m_rcPrev);
        if (m_rcPrev.PtInRect(point))
            nStep = -1;
    }
    if (m_bNextPressed) {
        if (m_bNextDrawnPressed)
            DrawPressed(m_rcNext);
        if (m_rcNext.PtInRect(point))
            nStep = 1;
    }
    m_bPrevPressed = m_bPrevDrawnPressed = m_bNextPressed = m_bNextDrawnPressed = FALSE;
    if (nStep != 0)
        StepShownMonth(nStep);
}
