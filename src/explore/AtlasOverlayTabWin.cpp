/*
 * Shows the overlay list beneath the atlas control pad: a bordered child holding a list window
 * filled with the titles of the shared overlay references. Fill keeps the list's pointer together
 * with the shared list's serial, so that ChooseCurrent posts only a reference whose list is still
 * current. It posts a clone, and the shared list keeps its own references. A mouse pick, Enter, F4
 * or Alt+Up/Down takes the current row. Escape or losing the focus only closes the list, through
 * the pad when the pad is the parent.
 */
#include "explore/AtlasOverlayTabWin.h"

#include "base/PaletteSelector.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "explore/AtlasControlPad.h"
#include "explore/AtlasShared.h"
#include "widgets/VLListWindow.h"

#include <algorithm>
#include <memory>

namespace {

// The window class is registered on first Create and reused after that.
CString s_strOverlayListClass;

}  // namespace

IMPLEMENT_DYNAMIC(CAtlasOverlayTabWin, CWnd)

BEGIN_MESSAGE_MAP(CAtlasOverlayTabWin, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_NOTIFY(NM_DBLCLK, IDC_ATLAS_OVERLAY_LIST, OnDoubleClick)
    ON_CONTROL(LBN_SELCHANGE, IDC_ATLAS_OVERLAY_LIST, OnPicked)
    ON_CONTROL(LBN_KILLFOCUS, IDC_ATLAS_OVERLAY_LIST, OnListKillFocus)
END_MESSAGE_MAP()

CAtlasOverlayTabWin::CAtlasOverlayTabWin() = default;

CAtlasOverlayTabWin::~CAtlasOverlayTabWin()
{
    // Set first, so that a Close arriving while the list is deleted does nothing.
    m_bDestroying = TRUE;
    delete m_pList;
    m_pList = NULL;
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CAtlasOverlayTabWin::Create(LPCSTR lpszName, int x, int y, CWnd* pParentWnd, UINT nID)
{
    if (s_strOverlayListClass.IsEmpty())
        s_strOverlayListClass =
            AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    // The panel is 188 by 247, ending 12 pixels above the parent's client bottom at most: with y =
    // 100 and a client bottom of 300, nBottom = min(347, 288) = 288. std::max keeps the height
    // from going negative.
    int nBottom = y + 247;
    if (pParentWnd != NULL && pParentWnd->GetSafeHwnd() != NULL) {
        CRect parent;
        pParentWnd->GetClientRect(&parent);
        nBottom = std::min(nBottom, static_cast<int>(parent.bottom) - 12);
    }
    if (!CWnd::Create(s_strOverlayListClass, lpszName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER,
                      CRect(x, y, x + 188, std::max(nBottom, y)), pParentWnd, nID))
        return FALSE;
    m_pList = new CVLListWindow;
    if (!m_pList->Create(0x50A10141, CRect(0, 0, x + 188, y + 247), this, IDC_ATLAS_OVERLAY_LIST)) {
        // The half-made panel is destroyed as well, so a failed Create leaves no window.
        delete m_pList;
        m_pList = NULL;
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CAtlasOverlayTabWin::Fill(CReferenceList* pList)
{
    m_pReferences = pList;
    // The serial ties the stored pointer to the shared list now in place; ChooseCurrent refuses
    // the pointer once the serial changes.
    m_dwSerial = CAtlasShared::GetOverlayListSerial();
    if (m_pList == NULL)
        return;
    m_pList->ResetContent();
    if (pList == NULL)
        return;
    for (int i = 0; i < pList->GetCount(); ++i) {
        CReference* pRef = pList->GetAtIndex(i);
        // A null entry adds no row, so row order follows the non-null references only.
        if (pRef == NULL)
            continue;
        CString strTitle = pRef->GetTitle();
        TVINSERTSTRUCT insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = m_hInsertAfter;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = strTitle.GetBuffer(0);
        // Each row carries its reference in its item data, which is where ChooseCurrent reads it
        // back.
        insert.item.lParam = reinterpret_cast<LPARAM>(pRef);
        m_pList->InsertItem(&insert);
        strTitle.ReleaseBuffer();
    }
}

void CAtlasOverlayTabWin::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_pList != NULL && m_pList->GetSafeHwnd() != NULL)
        m_pList->MoveWindow(0, 1, cx, std::max(cy - 1, 0));
}

void CAtlasOverlayTabWin::OnPaint()
{
    CPaintDC dc(this);
    CAppPaletteSelector palette(&dc);
    CRect client;
    GetClientRect(&client);
    CBrush white(0x02FFFFFF);
    CRect below(client.left, client.top + 1, client.right, client.bottom);
    dc.FillRect(&below, &white);
    CBrush black(0x02000000);
    CRect top(client.left, client.top, client.right, client.top + 1);
    dc.FillRect(&top, &black);
}

BOOL CAtlasOverlayTabWin::ChooseCurrent()
{
    // The references belong to the shared list: one that was replaced since is gone.
    if (m_pList == NULL || m_pReferences == NULL || m_dwSerial != CAtlasShared::GetOverlayListSerial())
        return FALSE;
    HTREEITEM hItem = m_pList->GetCurrentItemId();
    if (hItem == NULL)
        return FALSE;
    auto* pRef = reinterpret_cast<CReference*>(m_pList->GetItemValue(hItem));
    if (pRef == NULL)
        return FALSE;
    CAtlasShared::SetOverlayName(m_pList->GetItemText(hItem));
    // The overlay name and number go to the shared values before the map is posted, so the map is
    // opened with them already set.
    CAtlasShared::SetOverlayNumber(1);
    std::unique_ptr<CReference> pClone(pRef->Clone());
    return pClone != NULL && PostOwned(GetTopLevelParent(), VLM_OPEN_WINDOW, IDW_ATLAS, std::move(pClone));
}

void CAtlasOverlayTabWin::OnDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    ChooseCurrent();
}

void CAtlasOverlayTabWin::Close()
{
    if (m_bDestroying || !IsWindowVisible())
        return;
    // The pad hides the list itself, so its own record of whether the list is shown stays correct.
    if (auto* pPad = DYNAMIC_DOWNCAST(CAtlasControlPad, GetParent()); pPad != NULL)
        pPad->HideOverlayList();
    else
        ShowWindow(SW_HIDE);
}

void CAtlasOverlayTabWin::Take()
{
    // Whether a row is selected is read before Close; with none selected the list only closes.
    const BOOL bRow = m_pList != NULL && m_pList->GetCurSel() >= 0;
    Close();
    if (bRow)
        ChooseCurrent();
}

void CAtlasOverlayTabWin::OnPicked()
{
    // A row the reader picks with the mouse is the overlay wanted: the list has done its work. A
    // row reached with the keys is only the current one until Enter.
    if (!m_bMoving)
        Take();
}

void CAtlasOverlayTabWin::MoveInList(const MSG* pMsg)
{
    // The list moves its selection as a list box does; the move chooses nothing.
    m_bMoving = TRUE;
    m_pList->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    m_bMoving = FALSE;
}

BOOL CAtlasOverlayTabWin::PreTranslateMessage(MSG* pMsg)
{
    // Only keys aimed at the visible list are handled here; the rest follow normal routing.
    if (m_pList == NULL || pMsg->hwnd != m_pList->GetSafeHwnd() || !IsWindowVisible())
        return CWnd::PreTranslateMessage(pMsg);
    const UINT vk = static_cast<UINT>(pMsg->wParam);
    // Bit 29 of a key message's lParam is set when Alt is held down.
    const BOOL bAlt = (pMsg->lParam & (1L << 29)) != 0;
    switch (pMsg->message) {
    case WM_KEYDOWN:
        switch (vk) {
        case VK_RETURN:
        case VK_F4:
            Take();
            return TRUE;
        case VK_ESCAPE:
            Close();
            return TRUE;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            MoveInList(pMsg);
            // Returning TRUE keeps the key from reaching the list a second time.
            return TRUE;
        default:
            break;
        }
        break;
    case WM_SYSKEYDOWN:
        if (bAlt && (vk == VK_UP || vk == VK_DOWN)) {
            Take();
            return TRUE;
        }
        break;
    case WM_CHAR:
        // Typing finds the row that begins with the letters, as in any list box.
        MoveInList(pMsg);
        return TRUE;
    default:
        break;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CAtlasOverlayTabWin::OnListKillFocus()
{
    // Leaving the list closes it without choosing a row.
    Close();
}
