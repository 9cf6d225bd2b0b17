/*
 * Runs a small rounded pad over the atlas. It shows the current overlay's name in a box, with a
 * close button, a drop-down overlay list and an optional legend picture. The face bitmap fixes the
 * pad's size at Create, and OnCreate adds the close button. LayOut runs on every WM_SIZE: it
 * places the button, the list and the legend, and clips the window to a rounded region. The list
 * window is built on the first toggle and rebuilt whenever the shared list serial changes.
 * s_pOpenListPad lets CheckPressOutside close an open list when a press lands elsewhere. Legends
 * arrive through VLM_ATLAS_LEGEND as a heap CString path plus a byte position where a GIF should
 * begin.
 */
#include "explore/AtlasControlPad.h"

#include "base/DataFolders.h"
#include "base/PaletteSelector.h"
#include "base/ReferenceList.h"
#include "explore/AtlasOverlayTabWin.h"
#include "widgets/VLListWindow.h"
#include "explore/AtlasShared.h"
#include "widgets/DibWin.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const char kLegendFailed[] = "Unable to create Map Locator/Legend window.";

// Whether a GIF starts at the position of the file: its signature lies wholly inside it.
BOOL GifStartsAt(LPCSTR lpszPath, LONG nPosition)
{
    // A negative position cannot be a file offset.
    if (nPosition < 0)
        return FALSE;
    CFile file;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone))
        return FALSE;
    BOOL bGif = FALSE;
    try {
        const ULONGLONG nLength = file.GetLength();
        // The sum is widened so it cannot overflow: in a 100-byte file, position 94 passes (94 + 6
        // = 100) and position 95 fails.
        if (static_cast<ULONGLONG>(nPosition) + 6 <= nLength) {
            char signature[6] = {};
            file.Seek(nPosition, CFile::begin);
            // Only the first four signature bytes are compared; the two version bytes are read but
            // not checked.
            bGif = file.Read(signature, 6) == 6 && std::memcmp(signature, "GIF8", 4) == 0;
        }
    } catch (CFileException* e) {
        e->Delete();
        bGif = FALSE;
    }
    file.Close();
    return bGif;
}

// The pad whose overlay list is open, if any.
CAtlasControlPad* s_pOpenListPad = NULL;

}  // namespace

IMPLEMENT_DYNAMIC(CAtlasControlPad, CPaletteMainWin)

BEGIN_MESSAGE_MAP(CAtlasControlPad, CPaletteMainWin)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_COMMAND(IDC_PAD_TOGGLE_LIST, OnToggleList)
    ON_BN_DOUBLECLICKED(IDC_PAD_TOGGLE_LIST, OnToggleList)
    ON_COMMAND(IDC_PAD_CLOSE, OnClosePad)
    ON_BN_DOUBLECLICKED(IDC_PAD_CLOSE, OnClosePad)
    ON_MESSAGE(VLM_ATLAS_LEGEND, OnLegend)
END_MESSAGE_MAP()

CAtlasControlPad::CAtlasControlPad() = default;

CAtlasControlPad::~CAtlasControlPad()
{
    // The static is cleared first so that CheckPressOutside never reaches a deleted pad.
    if (s_pOpenListPad == this)
        s_pOpenListPad = NULL;
    DestroyLegend();
    delete m_pOverlayList;
    m_pOverlayList = NULL;
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CAtlasControlPad::Create(int x, int y, CWnd* pParentWnd, UINT nID)
{
    try {
        // The face is loaded before the window exists because its width and height become the
        // window rectangle; a missing resource fails Create.
        m_dibFace.LoadFromResourceId(IDB_PAD_FACE);
    } catch (CResourceException* e) {
        e->Delete();
        return FALSE;
    }
    const CString strClass =
        AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::Create(strClass, "Overlay Control Pad", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        CRect(x, y, x + m_dibFace.GetWidth(), y + m_dibFace.GetHeight()), pParentWnd, nID);
}

int CAtlasControlPad::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPaletteMainWin::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Both the button window and its bitmaps must succeed, or OnCreate returns -1 and Create
    // fails. The button position matches LayOut's.
    if (!m_btnClose.Create("", WS_CHILD | BS_OWNERDRAW, CRect(173, 7, 183, 17), this, IDC_PAD_CLOSE) ||
        !m_btnClose.LoadStateBitmaps(IDB_PAD_CLOSE, IDB_PAD_CLOSE_PRESSED, IDB_PAD_CLOSE, IDB_PAD_CLOSE))
        return -1;
    m_btnClose.SizeToBitmap();
    return 0;
}

CFont* CAtlasControlPad::NameFont()
{
    // Created on first use and kept for the pad's life; CreatePointFont takes tenths of a point,
    // so 110 is 11 point.
    if (m_fontName.GetSafeHandle() == NULL)
        m_fontName.CreatePointFont(110, "Arial");
    return &m_fontName;
}

BOOL CAtlasControlPad::HasOverlays()
{
    const CReferenceList* pList = CAtlasShared::GetOverlayList();
    return pList != NULL && pList->GetCount() > 0;
}

CRect CAtlasControlPad::GetNameBox() const
{
    // The box starts one pixel above kNameTop and is 19 pixels high for one line or 36 for two.
    return CRect(kNameLeft, kNameTop - 1, kNameLeft + kNameWidth, kNameTop - 1 + (m_bTwoLines ? 36 : 19));
}

int CAtlasControlPad::MeasureName()
{
    // The room for the name depends on whether overlays exist, since the drop mark is drawn only
    // then.
    const int nRoom = HasOverlays() ? kRoomWithList : kRoomWithoutList;
    // CClientDC with NULL gives a screen DC, so the name can be measured before the window exists.
    CClientDC dc(GetSafeHwnd() != NULL ? this : NULL);
    CFont* pOld = dc.SelectObject(NameFont());
    const int nWidth = dc.GetTextExtent(CAtlasShared::GetOverlayName()).cx;
    dc.SelectObject(pOld);
    // A name exactly as wide as the room already goes onto two lines.
    m_bTwoLines = nWidth >= nRoom;
    return GetLineCount();
}

void CAtlasControlPad::GetNameLines(CString& strFirst, CString& strSecond)
{
    const CString& strName = CAtlasShared::GetOverlayName();
    strFirst.Empty();
    strSecond.Empty();
    if (!m_bTwoLines) {
        strFirst = strName;
        return;
    }
    CClientDC dc(GetSafeHwnd() != NULL ? this : NULL);
    CFont* pOld = dc.SelectObject(NameFont());
    const int nFirstWidth = kFirstLineRight - (kNameLeft + kTextIndent);
    int nSpace = strName.ReverseFind(' ');
    // Walks back space by space to the longest leading words that fit the first line: "North
    // America Rivers" tries "North America" and then "North".
    while (nSpace >= 0 && dc.GetTextExtent(strName.Left(nSpace)).cx >= nFirstWidth)
        nSpace = nSpace > 0 ? strName.Left(nSpace).ReverseFind(' ') : -1;
    dc.SelectObject(pOld);
    // When no leading words fit, or there is no space, the first line stays empty and the whole
    // name goes on the second.
    if (nSpace < 0) {
        strSecond = strName;
        return;
    }
    strFirst = strName.Left(nSpace);
    strSecond = strName.Mid(nSpace + 1);
}

void CAtlasControlPad::LayOut()
{
    if (GetSafeHwnd() == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_btnClose.GetSafeHwnd() != NULL) {
        m_btnClose.SetWindowPos(NULL, 173, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_btnClose.ShowWindow(SW_SHOW);
    }
    MeasureName();
    const CRect box = GetNameBox();
    if (m_pOverlayList != NULL && m_pOverlayList->GetSafeHwnd() != NULL) {
        const int nRight = 177 + ::GetSystemMetrics(SM_CXVSCROLL) - ::GetSystemMetrics(SM_CXBORDER);
        m_pOverlayList->SetWindowPos(NULL, kNameLeft, box.bottom, nRight - kNameLeft, kListHeight,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_pLegend != NULL && m_pLegend->GetSafeHwnd() != NULL) {
        CRect legend;
        m_pLegend->GetWindowRect(&legend);
        const int nAreaTop = box.bottom;
        const int nAreaBottom = client.bottom - 10;
        // The legend is centred between the name box's bottom and 10 pixels above the client
        // bottom: with box bottom 40, client bottom 200 and a legend 100 high, y = 40 + (190 - 40
        // - 100) / 2 = 65.
        const int x = (client.Width() - legend.Width()) / 2;
        const int y = nAreaTop + (nAreaBottom - nAreaTop - legend.Height()) / 2;
        // Placed at the bottom of the z-order so that an open list covers it; SWP_SHOWWINDOW is
        // what first makes a new legend visible.
        m_pLegend->SetWindowPos(&CWnd::wndBottom, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // A new region is made on every layout; once SetWindowRgn succeeds the system owns it.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, client.Width() + 2, client.Height() + 2, 36, 36), TRUE);
}

void CAtlasControlPad::OnSize(UINT nType, int cx, int cy)
{
    CPaletteMainWin::OnSize(nType, cx, cy);
    LayOut();
}

void CAtlasControlPad::OnPaint()
{
    CPaintDC dc(this);
    // The palette is realised before any drawing so the dithered face maps onto it.
    RealizeOwnPalette(&dc, TRUE, FALSE);
    // The face's fade, on a 256-colour screen, in a fine mix of the palette's colours: the
    // nearest colours alone would show it in broad bands.
    if (!m_dibFace.IsEmpty())
        m_dibFace.DrawDithered(&dc, 0, 0);

    const CRect frame = GetNameBox();
    CRect inside = frame;
    inside.DeflateRect(1, 1);
    // A high byte of 0x02 makes these palette-relative colours, matched to the nearest entry of
    // the realised palette.
    CBrush white(0x02FFFFFF);
    dc.FillRect(&inside, &white);
    CBrush black(0x02000000);
    dc.FrameRect(&frame, &black);
    if (HasOverlays()) {
        try {
            // The drop mark is loaded on every paint, and a missing resource just leaves it out.
            CDib mark(static_cast<UINT>(IDB_PAD_DROP_MARK));
            mark.Draw(&dc, 173, 33);
        } catch (CResourceException* e) {
            e->Delete();
        }
    }

    CFont* pOldFont = dc.SelectObject(NameFont());
    const COLORREF crOldText = dc.SetTextColor(0x02000000);
    const COLORREF crOldBk = dc.SetBkColor(0x02FFFFFF);
    const int nOldMode = dc.SetBkMode(OPAQUE);
    CString strFirst, strSecond;
    GetNameLines(strFirst, strSecond);
    const int nLeft = kNameLeft + kTextIndent;
    if (!m_bTwoLines) {
        CRect line(nLeft, kNameTop, frame.right - 1, frame.bottom - 1);
        dc.DrawText(strFirst, &line, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    } else {
        CRect first(nLeft, kNameTop, kFirstLineRight, kNameTop + kLineHeight);
        dc.DrawText(strFirst, &first, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOPREFIX);
        CRect second(nLeft, kNameTop + kLineHeight, frame.right - 1, kNameTop + 2 * kLineHeight);
        dc.DrawText(strSecond, &second, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOPREFIX);
    }
    // The DC's text state is restored in reverse order of setting.
    dc.SetBkMode(nOldMode);
    dc.SetBkColor(crOldBk);
    dc.SetTextColor(crOldText);
    dc.SelectObject(pOldFont);
    // Where the keys are: the name box, as a drop list's field shows it.
    if (::GetFocus() == GetSafeHwnd()) {
        CRect focus = frame;
        focus.DeflateRect(2, 2);
        dc.SetTextColor(0x02000000);
        dc.SetBkColor(0x02FFFFFF);
        dc.DrawFocusRect(&focus);
    }
}

void CAtlasControlPad::OnSetFocus(CWnd* pOldWnd)
{
    CPaletteMainWin::OnSetFocus(pOldWnd);
    const CRect box = GetNameBox();
    InvalidateRect(&box);
}

void CAtlasControlPad::OnKillFocus(CWnd* pNewWnd)
{
    CPaletteMainWin::OnKillFocus(pNewWnd);
    const CRect box = GetNameBox();
    InvalidateRect(&box);
}

void CAtlasControlPad::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // F4 here, and Alt+Up or Alt+Down in OnSysKeyDown, toggle the list as they would for a
    // drop-down box.
    if (nChar == VK_F4) {
        ToggleOverlayList();
        return;
    }
    CPaletteMainWin::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CAtlasControlPad::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_DOWN || nChar == VK_UP) {
        ToggleOverlayList();
        return;
    }
    CPaletteMainWin::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CAtlasControlPad::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The toggle is posted, so it runs after the base class has handled this click.
    if (GetNameBox().PtInRect(point))
        PostMessage(WM_COMMAND, IDC_PAD_TOGGLE_LIST, 0);
    CPaletteMainWin::OnLButtonDown(nFlags, point);
}

void CAtlasControlPad::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second click of a quick pair toggles the list again, as a click does.
    if (GetNameBox().PtInRect(point))
        PostMessage(WM_COMMAND, IDC_PAD_TOGGLE_LIST, 0);
    CPaletteMainWin::OnLButtonDblClk(nFlags, point);
}

void CAtlasControlPad::OnToggleList()
{
    ToggleOverlayList();
}

void CAtlasControlPad::ToggleOverlayList()
{
    CReferenceList* pList = CAtlasShared::GetOverlayList();
    const DWORD dwSerial = CAtlasShared::GetOverlayListSerial();
    // The window is rebuilt when none was ever built or when the shared list changed, as the
    // serial shows.
    if (!m_bListBuilt || dwSerial != m_dwListSerial) {
        // The list window shows only the list it was built for; another list (or none) means
        // another window.
        delete m_pOverlayList;
        m_pOverlayList = NULL;
        m_bListShown = FALSE;
        m_dwListSerial = dwSerial;
        // Marked built even when there are no overlays, so no window is attempted again until the
        // serial changes.
        m_bListBuilt = TRUE;
        if (HasOverlays()) {
            m_pOverlayList = new CAtlasOverlayTabWin;
            if (!m_pOverlayList->Create("Atlas Overlays List Control", kNameLeft, GetNameBox().bottom, this,
                                        IDC_PAD_OVERLAY_LIST)) {
                delete m_pOverlayList;
                m_pOverlayList = NULL;
            } else {
                // Created hidden so that the visibility test below opens it on this same toggle.
                m_pOverlayList->ShowWindow(SW_HIDE);
                m_pOverlayList->Fill(pList);
            }
        }
    }
    if (m_pOverlayList != NULL && m_pOverlayList->IsWindowVisible()) {
        CloseList();
    } else if (m_pOverlayList != NULL && HasOverlays()) {
        LayOut();
        // wndTop puts the list above the legend.
        m_pOverlayList->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        m_bListShown = TRUE;
        s_pOpenListPad = this;
        // The open list has the keys, so that the reader can move in it, and so that a click
        // anywhere else closes it; the focus goes back where it was when it closes.
        if (CVLListWindow* pList = m_pOverlayList->GetList(); pList != NULL) {
            const HWND hFocus = ::GetFocus();
            // The list itself is never recorded as the earlier focus; otherwise closing would hand
            // the keys back to the hidden list.
            if (hFocus != pList->GetSafeHwnd())
                m_hFocusBefore = hFocus;
            // The overlay shown now is the row the keys start from.
            pList->SetCurSel(RowOfCurrentOverlay());
            pList->SetFocus();
        }
    }
    Invalidate();
}

int CAtlasControlPad::RowOfCurrentOverlay() const
{
    CVLListWindow* pList = m_pOverlayList != NULL ? m_pOverlayList->GetList() : NULL;
    if (pList == NULL || pList->GetSafeHwnd() == NULL)
        return -1;
    const CString& strName = CAtlasShared::GetOverlayName();
    int nThemeRow = -1;
    // An exact name match returns at once; otherwise the first row whose theme equals the name is
    // used, else -1.
    for (int nRow = 0; nRow < pList->GetCount(); ++nRow) {
        const CString strText = pList->GetItemText(pList->GetItemIdAt(nRow));
        if (strText.CompareNoCase(strName) == 0)
            return nRow;
        if (nThemeRow < 0 && CAtlasShared::ThemeOfTitle(strText) == strName)
            nThemeRow = nRow;
    }
    return nThemeRow;
}

void CAtlasControlPad::HideOverlayList()
{
    if (m_pOverlayList == NULL || !m_pOverlayList->IsWindowVisible())
        return;
    CloseList();
    Invalidate();
}

// Returns FALSE in every case, so the press still reaches its target; closing the list is only a
// side effect.
BOOL CAtlasControlPad::CheckPressOutside(const MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        break;
    default:
        return FALSE;
    }
    CAtlasControlPad* pPad = s_pOpenListPad;
    if (pPad == NULL || pPad->GetSafeHwnd() == NULL || !pPad->IsListShown())
        return FALSE;
    // A press on the pad itself is the pad's: its name box opens and closes the list.
    const HWND hPad = pPad->GetSafeHwnd();
    // The list is a child of the pad, so presses inside it keep it open.
    if (pMsg->hwnd != hPad && !::IsChild(hPad, pMsg->hwnd))
        pPad->HideOverlayList();
    return FALSE;
}

void CAtlasControlPad::CloseList()
{
    // Callers make sure m_pOverlayList is not NULL; the focus is read before hiding, while the
    // list still holds it.
    const HWND hList = m_pOverlayList->GetSafeHwnd();
    const HWND hFocus = ::GetFocus();
    m_pOverlayList->ShowWindow(SW_HIDE);
    m_bListShown = FALSE;
    if (s_pOpenListPad == this)
        s_pOpenListPad = NULL;
    // A hidden window keeps the keys it had: they go back to where they were before the list
    // opened, else to the atlas.
    if (hFocus != NULL && (hFocus == hList || ::IsChild(hList, hFocus))) {
        HWND hBack = m_hFocusBefore;
        // Falls back to the pad's parent, the atlas, when the earlier window is gone, hidden or
        // disabled.
        if (hBack == NULL || !::IsWindow(hBack) || !::IsWindowVisible(hBack) || !::IsWindowEnabled(hBack))
            hBack = ::GetParent(GetSafeHwnd());
        if (hBack != NULL)
            ::SetFocus(hBack);
    }
    m_hFocusBefore = NULL;
}

void CAtlasControlPad::OnClosePad()
{
    if (CWnd* pAtlas = GetParent(); pAtlas != NULL)
        pAtlas->PostMessage(VLM_ATLAS_TOGGLE_PAD, 0, 0);
}

void CAtlasControlPad::DestroyLegend()
{
    if (m_pLegend == NULL)
        return;
    if (m_pLegend->GetSafeHwnd() != NULL) {
        CRect area;
        m_pLegend->GetWindowRect(&area);
        // The legend's screen rectangle is turned into pad coordinates so that only the area it
        // covered is repainted.
        ScreenToClient(&area);
        m_pLegend->ShowWindow(SW_HIDE);
        if (GetSafeHwnd() != NULL)
            InvalidateRect(&area);
        m_pLegend->DestroyWindow();
    }
    delete m_pLegend;
    m_pLegend = NULL;
}

BOOL CAtlasControlPad::ShowLegend(LPCSTR lpszSource, LONG nPosition)
{
    if (m_pOverlayList != NULL && m_pOverlayList->IsWindowVisible())
        CloseList();
    Invalidate();
    DestroyLegend();

    CString strPath = lpszSource != NULL ? lpszSource : "";
    if (strPath.IsEmpty()) {
        CString strFolder;
        // An empty source means vl.dat in the DDT_INFO_DAT11 data folder; without that folder the
        // legend is dropped silently.
        if (!GetDataDir(strFolder, DDT_INFO_DAT11, 1, TRUE))
            return FALSE;
        strPath = strFolder + "vl.dat";
    }
    // The unique_ptr frees the legend object on every failure path; it moves into m_pLegend only
    // once the window exists.
    auto pLegend = std::make_unique<CDibWin>();
    BOOL bMade = GifStartsAt(strPath, nPosition);
    if (bMade) {
        try {
            pLegend->GetDib().ReadGifFile(strPath, nPosition);
        } catch (CFileException* e) {
            e->Delete();
        }
        // A read that threw leaves the picture empty, so the window is not created and the message
        // below appears.
        bMade = !pLegend->GetDib().IsEmpty() &&
                pLegend->CreateEx(0, AfxRegisterWndClass(0), "Map Locator/Legend Win.", WS_CHILD | WS_CLIPSIBLINGS,
                                  CRect(0, 0, 1, 1), this, 0);
    }
    if (!bMade) {
        AfxMessageBox(kLegendFailed, MB_ICONEXCLAMATION);
        return FALSE;
    }
    pLegend->SizeToDib();
    m_pLegend = pLegend.release();
    MeasureName();
    // The posted WM_SIZE runs LayOut, which positions and first shows the new legend.
    PostMessage(WM_SIZE, 0, 0);
    CRect box = GetNameBox();
    InvalidateRect(&box);
    return TRUE;
}

LRESULT CAtlasControlPad::OnLegend(WPARAM wParam, LPARAM lParam)
{
    // The handler owns the CString sent in wParam and deletes it on return; a zero wParam asks for
    // the default file.
    std::unique_ptr<CString> pSource(reinterpret_cast<CString*>(wParam));
    ShowLegend(pSource != NULL ? static_cast<LPCSTR>(*pSource) : "", static_cast<LONG>(lParam));
    return 0;
}
