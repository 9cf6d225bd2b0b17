/*
 * Builds the Web Sites search pane and runs its searches. Search cleans the three words and joins
 * them with BuildExpression. It then fills the result list from a filtered flag-file recordset and
 * expands the pane. Collapse, OnWindowPosChanging and Search share m_bCollapsed and m_sizeFull:
 * while collapsed, each requested size is remembered and its height is cut. A click in the list
 * arrives as a registered message, and OpenSite looks the site up again before the web-link
 * prompt.
 */
#include "online/WebSitesListWnd.h"

#include "base/AppDatabase.h"
#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/FlagSet.h"
#include "base/PaletteSelector.h"
#include "base/Rin.h"
#include "online/OnlineMessages.h"
#include "online/PlusPageWnd.h"

#include <afxdao.h>

#include <algorithm>

namespace {

// The operator characters by the operator box's selection: and, or, not.
const char kOperators[] = "&|!";
// kOperators and kOperatorNames are indexed by the same combo-box selection, so their orders must
// match.
const char* const kOperatorNames[] = {"and", "or", "not"};

// The word boxes' and operator boxes' places and widths.
struct BoxPlace {
    int x, cx;
};
constexpr BoxPlace kWordPlaces[3] = {{9, 110}, {179, 94}, {333, 95}};
constexpr BoxPlace kOperatorPlaces[2] = {{125, 50}, {279, 50}};
constexpr int kBoxTop = 17;

// The height of a word box: the dialog base height and a quarter.
int BoxHeight()
{
    // For example, a base-unit height of 16 gives 16 * 10 / 8 = 20 pixels.
    return HIWORD(::GetDialogBaseUnits()) * 10 / 8;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWebSitesListWnd, CPlusChildWnd)

BEGIN_MESSAGE_MAP(CWebSitesListWnd, CPlusChildWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_REGISTERED_MESSAGE(g_nWebSitesSiteSelected, OnSiteSelected)
END_MESSAGE_MAP()

CWebSitesListWnd::CWebSitesListWnd() : m_sizeFull(0, 0)
{
}

CWebSitesListWnd::~CWebSitesListWnd() = default;

CString CWebSitesListWnd::BuildExpression(const CString words[3], int nFirstOperator, int nSecondOperator)
{
    const int operators[2] = {nFirstOperator, nSecondOperator};
    CString strExpression = words[0];
    for (int i = 1; i < 3; ++i) {
        // An empty word is skipped together with the operator before it. For example, words "a",
        // "" and "c" with selections 1 and 2 give "a ! c", because the third word takes the second
        // box's operator.
        if (words[i].IsEmpty())
            continue;
        // If the first word is empty, the next non-empty word starts the expression with no
        // operator in front of it.
        if (strExpression.IsEmpty()) {
            strExpression = words[i];
            continue;
        }
        // A selection outside 0-2 falls back to "and"; this includes CB_ERR (-1) when a box has
        // nothing selected.
        const int nOperator = operators[i - 1] >= 0 && operators[i - 1] < 3 ? operators[i - 1] : 0;
        strExpression += CString(' ') + kOperators[nOperator] + ' ' + words[i];
    }
    return strExpression;
}

int CWebSitesListWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPlusChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int u = BoxHeight();
    // The boxes are made left to right, word, operator, word, operator, word: Tab follows the
    // order of creation.
    for (int i = 0; i < 3; ++i) {
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (i == 0 ? WS_GROUP : 0);
        const CRect rect(kWordPlaces[i].x, kBoxTop, kWordPlaces[i].x + kWordPlaces[i].cx, kBoxTop + u);
        if (!m_wndWords[i].Create(dwStyle, rect, this, idFirstWord + i))
            return -1;
        // Three words need only two operator boxes, so the loop stops after the last word box.
        if (i == 2)
            break;
        // The drop-down list is four box-heights tall, so the opened list has room for its three
        // names.
        const CRect operatorRect(kOperatorPlaces[i].x, kBoxTop, kOperatorPlaces[i].x + kOperatorPlaces[i].cx,
                                 kBoxTop + 4 * u);
        if (!m_wndOperators[i].Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST, operatorRect,
                                      this, idFirstOperator + i))
            return -1;
        for (const char* lpszName : kOperatorNames)
            m_wndOperators[i].AddString(lpszName);
        m_wndOperators[i].SetCurSel(0);
    }
    if (!m_btnGo.Create("GO", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(433, kBoxTop, 459, kBoxTop + 20),
                        this, idGo) ||
        !m_btnGo.LoadStateBitmaps(goPicture, goPressedPicture, goFocusedPicture))
        return -1;
    // The button takes its picture's size, which replaces the rectangle given to Create.
    m_btnGo.SizeToBitmap();
    if (!m_wndResults.Create("Web Sites List", WS_VISIBLE, CRect(8, 50, 460, 212), this, idResultList))
        return -1;
    m_wndWords[0].SetFocus();
    return 0;
}

void CWebSitesListWnd::OnPaint()
{
    CPaintDC dc(this);
    LOGFONT lf = {};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = 0x20;  // TrueType faces always clipped alike
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = 0x26;  // a variable-pitch Swiss face
    lstrcpynA(lf.lfFaceName, g_strPlusPlainFace, LF_FACESIZE);
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return;
    CFont* pOld = dc.SelectObject(&font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(11, 1, "ENTER SEARCH WORDS");
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

void CWebSitesListWnd::OnSize(UINT nType, int cx, int cy)
{
    CPlusChildWnd::OnSize(nType, cx, cy);
    // The list is moved only once it has a window. It keeps 8 pixels on each side and below,
    // starts 15 pixels under the word boxes, and never gets a negative size.
    if (m_wndResults.GetSafeHwnd() == NULL)
        return;
    CRect word;
    m_wndWords[0].GetWindowRect(&word);
    ScreenToClient(&word);
    const int top = word.bottom + 15;
    m_wndResults.MoveWindow(8, top, std::max(0, cx - 16), std::max(0, cy - 8 - top));
}

void CWebSitesListWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CPlusChildWnd::OnWindowPosChanging(lpwndpos);
    // Only moves that change the size are touched. The requested size is stored as the full size
    // and only the height is cut, so the width still follows the parent.
    if (m_bCollapsed && (lpwndpos->flags & SWP_NOSIZE) == 0) {
        m_sizeFull = CSize(lpwndpos->cx, lpwndpos->cy);
        lpwndpos->cy = std::min(lpwndpos->cy, static_cast<int>(collapsedHeight));
    }
}

BOOL CWebSitesListWnd::PreTranslateMessage(MSG* pMsg)
{
    // IsDialogMessage gives the boxes Tab navigation and turns Enter into the IDOK command that
    // OnCommand handles.
    if (GetSafeHwnd() != NULL && ::IsDialogMessage(GetSafeHwnd(), pMsg))
        return TRUE;
    return CPlusChildWnd::PreTranslateMessage(pMsg);
}

BOOL CWebSitesListWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case idGo:
        if (HIWORD(wParam) == BN_CLICKED) {
            Search();
            return TRUE;
        }
        break;
    case IDOK:
        // Enter in a box: the GO button is pressed, once this message is through.
        if (IsWin32s())
            PostMessage(WM_COMMAND, MAKEWPARAM(idGo, BN_CLICKED), reinterpret_cast<LPARAM>(m_btnGo.GetSafeHwnd()));
        else
            m_btnGo.PostMessage(BM_CLICK);
        // Returning TRUE keeps IDOK from reaching the base class.
        return TRUE;
    default: break;
    }
    return CPlusChildWnd::OnCommand(wParam, lParam);
}

void CWebSitesListWnd::Search()
{
    CWaitCursor wait;
    CString words[3];
    BOOL bAnyWord = FALSE;
    for (int i = 0; i < 3; ++i) {
        CString strTyped;
        m_wndWords[i].GetWindowText(strTyped);
        // Blanks cannot be typed, but a pasted word may bring them.
        words[i] = CWebSitesEdit::SearchWord(strTyped);
        words[i].TrimLeft();
        words[i].TrimRight();
        bAnyWord = bAnyWord || !words[i].IsEmpty();
    }
    // With no word left after cleaning, there is only a beep: the list and the collapsed state
    // stay as they are.
    if (!bAnyWord) {
        ::MessageBeep(MB_ICONASTERISK);
        return;
    }
    const CString strExpression =
        BuildExpression(words, m_wndOperators[0].GetCurSel(), m_wndOperators[1].GetCurSel());

    // The old results are dropped before the query, so after a failure the list holds only what
    // this search found.
    m_wndResults.RemoveAll();
    try {
        CFlagSet sites(GetAppDatabase());
        sites.SetSearchFilter(strExpression);
        sites.OpenRecordsetChecked();
        // Each record adds the number CRin makes from its RIT, together with its title and
        // description.
        for (; !sites.IsEOF(); sites.MoveNext())
            m_wndResults.AddEntry(static_cast<int>(CRin(sites.m_RIT, FALSE).GetNumber()), sites.m_Title,
                                  sites.m_Description);
    } catch (CDaoException* e) {
        // The box has shown the error; what was found so far stays listed.
        e->Delete();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
    m_wndResults.UpdateScrollRange();

    // A search that got past the empty check expands the pane, even if the query failed. The flag
    // is cleared first so OnWindowPosChanging lets the full height through.
    if (m_bCollapsed) {
        m_bCollapsed = FALSE;
        SetWindowPos(NULL, 0, 0, m_sizeFull.cx, m_sizeFull.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
}

void CWebSitesListWnd::Collapse()
{
    if (m_bCollapsed)
        return;
    // The window's size is asked for at the collapsed height (the same size again would change
    // nothing); the full size is kept for the first search.
    CRect rect;
    GetWindowRect(&rect);
    SetWindowPos(NULL, 0, 0, rect.Width(), std::min(rect.Height(), static_cast<int>(collapsedHeight)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    // The flag is set only after SetWindowPos, so OnWindowPosChanging does not store the collapsed
    // request as the full size. m_sizeFull is then set from the size read before.
    m_bCollapsed = TRUE;
    m_sizeFull = rect.Size();
    m_wndResults.RemoveAll();
}

LRESULT CWebSitesListWnd::OnSiteSelected(WPARAM, LPARAM lParam)
{
    // lParam carries the entry's number posted by the result list; the list index in wParam is not
    // used.
    OpenSite(static_cast<int>(lParam));
    return 0;
}

void CWebSitesListWnd::OpenSite(int nRin)
{
    CString strUrl;
    {
        // The wait cursor lives in this inner block, so it is gone before the prompt is shown.
        CWaitCursor wait;
        try {
            const CString strRit = CRin(static_cast<DWORD>(nRin)).FormatRit();
            CFlagSet site(GetAppDatabase());
            // The number is formatted back into RIT text so the site's record is read as it stands
            // now, not as it was listed.
            site.m_strFilter.Format("RIT='%s'", static_cast<LPCSTR>(strRit));
            site.OpenRecordsetChecked();
            if (site.IsEOF()) {
                AfxMessageBox("The selected web site is no longer available.", MB_ICONINFORMATION);
                return;
            }
            strUrl = site.m_URL;
        } catch (CDaoException* e) {
            // Database errors return without a message here, while other exceptions are reported
            // first.
            e->Delete();
            return;
        } catch (CException* e) {
            e->ReportError();
            e->Delete();
            return;
        }
    }
    // OpenWebLink comes from CWebLinkOpener; it shows the prompt and opens the address only on OK.
    OpenWebLink(strUrl);
}
