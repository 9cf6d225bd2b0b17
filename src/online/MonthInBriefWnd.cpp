/*
 * Implements the Month In Brief page: an introduction, a calendar of months and days, the month's
 * picture, and a read-only rich-text control that shows the month's entries. After creation a
 * posted message runs OnLoadData, which shows the newest downloaded month, or the current month
 * when none is found. Calendar messages then choose another month through ShowMonth and
 * LoadMonthPicture, or scroll to a day's heading. m_strPictureLine carries the picture name from
 * ShowMonth to LoadMonthPicture, and m_bHasEntry gates the copy and select-all commands.
 * ShowPrompt swaps the text control for the prompt window, which takes up the same rectangle.
 */
#include "online/MonthInBriefWnd.h"

#include "base/DataFolders.h"
#include "online/Cloud.h"
#include "online/DownloadName.h"
#include "online/MonthBriefFile.h"
#include "online/MonthBriefRtf.h"
#include "online/OnlineMessages.h"
#include "widgets/Dib.h"

#include <algorithm>
#include <cstring>

namespace {

const CString s_strIntro("A chronology of the month's major news events that can be saved as a permanent record of the year.  Click on a date to see what happened or scroll through the month.");

// The picture's column width, and the height that introduction and calendar share.
const CSize s_sizeColumn(155, 164);
constexpr int kIntroRightMargin = 40;
// The room inside the text control's edges.
constexpr int kTextMargin = 5;
// The longest heading line EM_GETLINE is asked for.
constexpr int kHeadingLineMax = 32;

// Hands the rich text out from its front, as the control asks for it.
struct CTextSource {
    // pNext and nLeft move forward together as StreamText hands out the text.
    const char* pNext;
    LONG nLeft;
};

DWORD CALLBACK StreamText(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    auto* pSource = reinterpret_cast<CTextSource*>(dwCookie);
    // Each call gives out at most cb bytes; once nLeft reaches 0, *pcb is 0 and the control takes
    // the stream as ended.
    const LONG n = std::min(cb, pSource->nLeft);
    std::memcpy(pbBuff, pSource->pNext, static_cast<size_t>(n));
    pSource->pNext += n;
    pSource->nLeft -= n;
    *pcb = n;
    // A return of 0 tells the control that the callback did not fail.
    return 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(MonthInBriefWnd, CPlusPageWnd)

BEGIN_MESSAGE_MAP(MonthInBriefWnd, CPlusPageWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_REGISTERED_MESSAGE(g_nMonthInBriefLoadData, OnLoadData)
    ON_REGISTERED_MESSAGE(g_nCalendarNewMonthSelected, OnNewMonthSelected)
    ON_REGISTERED_MESSAGE(g_nCalendarNewDaySelected, OnNewDaySelected)
END_MESSAGE_MAP()

MonthInBriefWnd::MonthInBriefWnd() = default;

MonthInBriefWnd::~MonthInBriefWnd()
{
    // The library is freed last, after the control whose class it provides has gone with the page.
    delete m_pPicture;
    if (m_hRichEdit != NULL)
        ::FreeLibrary(m_hRichEdit);
}

BOOL MonthInBriefWnd::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CPlusPageWnd::Create(MONTHINBRIEFWND_TITLE, rect, pParentWnd, nID);
}

int MonthInBriefWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusPageWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The rich edit control's class comes with its library.
    m_hRichEdit = ::LoadLibrary("RICHED32.DLL");
    if (m_hRichEdit == NULL)
        return -1;
    // These rectangles are only a start; OnSize sets the real layout.
    if (!m_calendar.Create(CRect(158, 121, 453, 233), this, idCalendar))
        return -1;
    const CRect text(158, 245, 453, 470);
    // The calendar and then the text are the page's tab stops.
    if (!m_text.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VSCROLL | ES_READONLY | ES_MULTILINE,
                       text, this, idText))
        return -1;
    // The prompt gets the text control's rectangle, since ShowPrompt shows only one of the two.
    if (!m_prompt.Create(text, this, idPrompt))
        return -1;
    // The data loads after the page first shows.
    PostMessage(g_nMonthInBriefLoadData, 0, 0);
    return 0;
}

CPoint MonthInBriefWnd::GetIntroOrigin() const
{
    return CPoint(150, 22);
}

const CString& MonthInBriefWnd::GetIntroText() const
{
    return s_strIntro;
}

int MonthInBriefWnd::GetIntroRight(int cx) const
{
    // The intro ends 40 pixels plus the picture column's width short of the right edge, yet is
    // never narrower than the calendar's minimum width from its left. With cx 640 the first bound
    // is 445.
    return std::max(cx - kIntroRightMargin - static_cast<int>(s_sizeColumn.cx),
                    GetIntroOrigin().x + static_cast<int>(CCalandarWin::minWidth));
}

void MonthInBriefWnd::OnSize(UINT nType, int cx, int cy)
{
    CPlusPageWnd::OnSize(nType, cx, cy);
    if (m_calendar.GetSafeHwnd() == NULL || m_text.GetSafeHwnd() == NULL)
        return;
    const CRect& intro = GetIntroRect();
    const int nCalendarWidth = std::max(intro.Width(), static_cast<int>(CCalandarWin::minWidth));
    // The calendar fills what the intro leaves of the 164-pixel column: an intro 60 pixels high
    // leaves 104.
    const int nCalendarHeight = static_cast<int>(s_sizeColumn.cy) - intro.Height();
    m_calendar.SetWindowPos(NULL, intro.left, intro.bottom + 15, nCalendarWidth, nCalendarHeight,
                            SWP_NOZORDER | SWP_NOACTIVATE);
    CRect calendar;
    m_calendar.GetWindowRect(&calendar);
    ScreenToClient(&calendar);
    // The text runs 10 pixels under the calendar to 10 pixels from the page's right and bottom
    // edges, keeping at least the intro's right edge and a bottom of 280.
    const CRect text(calendar.left, calendar.bottom + 10, std::max(static_cast<int>(intro.right), cx - 10),
                     std::max(cy - 10, 280));
    m_text.MoveWindow(&text);
    m_prompt.MoveWindow(&text);
    SetFormatRect();
    // The picture hangs off the calendar's position, so the area right of the calendar is
    // repainted after the move.
    if (m_pPicture != NULL) {
        CRect client;
        GetClientRect(&client);
        const CRect area(calendar.right, intro.top, client.right, calendar.bottom);
        InvalidateRect(&area);
    }
    Invalidate();
}

void MonthInBriefWnd::OnSetFocus(CWnd* pOldWnd)
{
    CPlusPageWnd::OnSetFocus(pOldWnd);
    // Focus goes on to the text control, so keyboard scrolling and copying work once the page is
    // active.
    if (m_text.GetSafeHwnd() != NULL)
        m_text.SetFocus();
}

CRect MonthInBriefWnd::PictureRect() const
{
    // The rect is empty without a picture, so invalidating it then repaints nothing.
    if (m_pPicture == NULL || m_calendar.GetSafeHwnd() == NULL)
        return CRect(0, 0, 0, 0);
    CRect calendar, text;
    m_calendar.GetWindowRect(&calendar);
    m_text.GetWindowRect(&text);
    ScreenToClient(&calendar);
    ScreenToClient(&text);
    const int nWidth = static_cast<int>(m_pPicture->GetWidth());
    const int nHeight = static_cast<int>(m_pPicture->GetHeight());
    const int nBottom = text.top - 10;
    // The picture sits 20 pixels right of the calendar with its bottom 10 pixels above the text
    // control.
    return CRect(calendar.right + 20, nBottom - nHeight, calendar.right + 20 + nWidth, nBottom);
}

void MonthInBriefWnd::PaintContent(CDC* pDC, const CRect&)
{
    if (m_text.GetSafeHwnd() == NULL)
        return;
    CRect text;
    m_text.GetWindowRect(&text);
    ScreenToClient(&text);
    // The frame is one pixel outside the text control, drawn on the page and not on the control.
    const CRect frame(text.left - 1, text.top - 1, text.right + 1, text.bottom + 1);
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    pDC->FrameRect(&frame, &black);
    if (m_pPicture != NULL) {
        const CRect picture = PictureRect();
        m_pPicture->Draw(pDC, picture.left, picture.top);
    }
}

BOOL MonthInBriefWnd::ShouldPrompt(BOOL bMonthValid, const CString& strNewest, int nMonth, int nYear,
                                   BOOL bProviderNotConnected)
{
    // A month with entries, or a provider that is not connected, never prompts.
    if (bMonthValid || bProviderNotConnected)
        return FALSE;
    int nNewestYear = 0, nNewestMonth = 0;
    if (!CMonthBriefFile::ParseMonthFileName(strNewest, nNewestYear, nNewestMonth))
        return TRUE;
    // Only the newest file's month or a later one prompts: with newest "mb202407.a", month 8 of
    // 2024 prompts and month 6 does not. With no month file at all, every month without entries
    // prompts.
    return nYear > nNewestYear || (nYear == nNewestYear && nMonth >= nNewestMonth);
}

void MonthInBriefWnd::SetFormatRect()
{
    CRect client;
    m_text.GetClientRect(&client);
    // The text is kept 5 pixels in from the control's left and right edges; SetText sets this
    // again after each stream.
    client.left += kTextMargin;
    client.right -= kTextMargin;
    m_text.SetRect(&client);
}

void MonthInBriefWnd::SetText(const CString& strRtf)
{
    m_strShownText = strRtf;
    // source lives on the stack only as long as this call, so the stream must finish inside
    // StreamIn, which it does.
    CTextSource source{static_cast<LPCSTR>(strRtf), strRtf.GetLength()};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = StreamText;
    m_text.StreamIn(SF_RTF, stream);
    SetFormatRect();
}

BOOL MonthInBriefWnd::ShowMonth(int nMonth, int nYear)
{
    m_strPictureLine.Empty();
    m_nTextMonth = nMonth;
    const CString strDir = GetDownloadDir();
    const CString strName = CMonthBriefFile::FindMonthFile(strDir, nYear, nMonth);
    CString strRtf;
    m_bHasEntry = FALSE;
    if (strName.IsEmpty()) {
        strRtf = CMonthBriefRtf::NoEntry();
    } else {
        CMonthBriefFile file;
        // strDir ends with a backslash, so the name can be joined onto it directly.
        const int nRead = file.Read(strDir + strName, nMonth, nYear);
        if (nRead == CMonthBriefFile::readOk) {
            strRtf = CMonthBriefRtf::Entries(nMonth, file.GetEntries());
            m_strPictureLine = file.GetPictureName();
            m_bHasEntry = TRUE;
        } else {
            // A damaged file goes, so that Update Now fetches it again; only a month file of a
            // folder that may hold downloads.
            if (nRead == CMonthBriefFile::readCorrupt && CCloud::IsDownloadDirUsable(strDir) &&
                GetDownloadKind(strName) == downloadMonth)
                ::DeleteFile(strDir + strName);
            strRtf = CMonthBriefRtf::Corrupted(nMonth, nYear);
        }
    }
    SetText(strRtf);
    // TRUE only when the file read cleanly; a missing month or a damaged file both give FALSE.
    return m_bHasEntry;
}

void MonthInBriefWnd::LoadMonthPicture()
{
    // The old rectangle is taken while the old picture still exists, because PictureRect depends
    // on the picture's size.
    const CRect old = PictureRect();
    InvalidateRect(&old);
    delete m_pPicture;
    m_pPicture = NULL;
    if (!m_strPictureLine.IsEmpty()) {
        const CString strPath = GetDownloadDir() + m_strPictureLine;
        // A missing file means no picture, without trying to load it.
        if (::GetFileAttributes(strPath) != INVALID_FILE_ATTRIBUTES) {
            try {
                m_pPicture = new CDib(strPath, 0);
                // A picture that loads empty counts as none, so PictureRect and PaintContent skip
                // it.
                if (m_pPicture->IsEmpty()) {
                    delete m_pPicture;
                    m_pPicture = NULL;
                }
            } catch (CFileException* e) {
                e->Delete();
                delete m_pPicture;
                m_pPicture = NULL;
            }
        }
    }
    const CRect picture = PictureRect();
    InvalidateRect(&picture);
}

void MonthInBriefWnd::ShowPrompt(BOOL bPrompt)
{
    m_text.ShowWindow(bPrompt ? SW_HIDE : SW_SHOW);
    m_prompt.ShowWindow(bPrompt ? SW_SHOW : SW_HIDE);
    if (bPrompt)
        m_prompt.Invalidate();
}

LRESULT MonthInBriefWnd::OnLoadData(WPARAM, LPARAM)
{
    const CString strDir = GetDownloadDir();
    const CString strNewest = CMonthBriefFile::FindNewestMonthFile(strDir);
    int nYear = 0, nMonth = 0;
    // With no month file in the folder, the calendar opens on the current month.
    if (!CMonthBriefFile::ParseMonthFileName(strNewest, nYear, nMonth)) {
        const CTime today = CTime::GetCurrentTime();
        nYear = today.GetYear();
        nMonth = today.GetMonth();
    }
    // The year goes in the high word and the month in the low word: month 7 of 2024 gives 2024 *
    // 65536 + 7.
    m_dwShownMonth = static_cast<DWORD>(nMonth) + static_cast<DWORD>(nYear) * 65536;
    m_calendar.SetMonth(nMonth, nYear);
    ShowMonth(nMonth, nYear);
    // An invalid month clears the picture of the month shown before.
    LoadMonthPicture();
    ShowPrompt(FALSE);
    return 0;
}

LRESULT MonthInBriefWnd::OnNewMonthSelected(WPARAM wParam, LPARAM lParam)
{
    const int nMonth = static_cast<int>(wParam);
    const int nYear = static_cast<int>(lParam);
    // The month comes from the message's wParam, so one outside 1-12 is ignored.
    if (nMonth < 1 || nMonth > 12)
        return 0;
    const BOOL bValid = ShowMonth(nMonth, nYear);
    CCloud* pCloud = CCloud::GetInstance();
    // A missing cloud object counts as not connected, so it never leads to a prompt.
    const BOOL bNotConnected = pCloud == NULL || pCloud->GetIspNotConnected();
    ShowPrompt(ShouldPrompt(bValid, CMonthBriefFile::FindNewestMonthFile(GetDownloadDir()), nMonth, nYear,
                            bNotConnected));
    LoadMonthPicture();
    return 0;
}

LRESULT MonthInBriefWnd::OnNewDaySelected(WPARAM wParam, LPARAM)
{
    CString strHeading;
    strHeading.Format("%s %d", static_cast<LPCSTR>(CMonthBriefFile::GetMonthName(m_nTextMonth)),
                      static_cast<int>(wParam));
    const CString strLine = strHeading + "\r\n";
    FINDTEXTEX find{};
    find.chrg.cpMin = 0;
    find.chrg.cpMax = -1;
    find.lpstrText = const_cast<LPSTR>(static_cast<LPCSTR>(strHeading));
    // The first search starts at the text's beginning; each later pass starts after the last
    // match, until nothing more is found.
    while (m_text.FindText(0, &find) >= 0) {
        const int nLine = static_cast<int>(m_text.LineFromChar(find.chrgText.cpMin));
        char szLine[kHeadingLineMax + 1] = {};
        // GetLine copies at most 32 characters; a longer line cannot equal a heading.
        const int nLength = m_text.GetLine(nLine, szLine, kHeadingLineMax);
        // Only a line that is exactly the heading and its line break counts, so the same words
        // inside an entry's text are passed over.
        if (nLength >= 0 && CString(szLine, nLength) == strLine) {
            // The scroll is relative, so the heading's line becomes the first visible one.
            m_text.LineScroll(nLine - m_text.GetFirstVisibleLine());
            return 0;
        }
        find.chrg.cpMin = find.chrgText.cpMax;
    }
    return 0;
}

void MonthInBriefWnd::OnEditCopy()
{
    if (m_bHasEntry)
        m_text.Copy();
}

void MonthInBriefWnd::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    long nStart = 0, nEnd = 0;
    if (m_text.GetSafeHwnd() != NULL)
        m_text.GetSel(nStart, nEnd);
    const CWnd* pFocus = CWnd::GetFocus();
    // Copy is offered only when there are entries, the text control has focus and some text is
    // selected.
    pCmdUI->Enable(m_bHasEntry && pFocus != NULL && pFocus->GetSafeHwnd() == m_text.GetSafeHwnd() &&
                   nStart != nEnd);
}

void MonthInBriefWnd::OnEditSelectAll()
{
    if (m_bHasEntry)
        m_text.SetSel(0, -1);
}

void MonthInBriefWnd::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bHasEntry);
}
