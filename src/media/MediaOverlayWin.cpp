/*
 * Lists a reference list in a tab window and turns each selection into a display request for the
 * parent. SetOverlays fills the list and keeps the list pointer, which travels with every posted
 * CMediaDisplayRef, and only picture and sound references are posted. Showing or activating the
 * window tells the current view by posting VLM_CAPTION_SHOWN with this window, and closing asks
 * the parent to toggle the panel instead of destroying the window.
 */
#include "media/MediaOverlayWin.h"

#include "base/AppServices.h"
#include "base/PostedObject.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "base/VLMessages.h"
#include "media/MediaDisplayRef.h"
#include "widgets/VLListWindow.h"

IMPLEMENT_DYNAMIC(CMediaOverlayWin, CReferenceTabWin)

BEGIN_MESSAGE_MAP(CMediaOverlayWin, CReferenceTabWin)
    ON_NOTIFY(TVN_SELCHANGED, REFTAB_LIST_ID, OnSelChanged)
    ON_NOTIFY(NM_DBLCLK, REFTAB_LIST_ID, OnDoubleClick)
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_CHILDACTIVATE, OnChildActivate)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CMediaOverlayWin::~CMediaOverlayWin()
{
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

BOOL CMediaOverlayWin::Create(int x, int y, CWnd* pParent)
{
    return CReferenceTabWin::Create("OVERLAYS", x, y, pParent, panelId);
}

void CMediaOverlayWin::SetOverlays(CReferenceList* pList)
{
    m_pOverlays = pList;
    FillList(pList);
    SelectFilter(0);
}

BOOL CMediaOverlayWin::ShowOverlay(CReference* pReference)
{
    if (pReference == NULL)
        return FALSE;
    const LONG nKind = pReference->GetKind();
    if (nKind != REFKIND_PICTURE && nKind != REFKIND_SOUND)
        return FALSE;
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return FALSE;
    // wParam -1 is the value CMediaResourceMainWin::TakeDisplayRef reads as an overlay to show in
    // the picture's place.
    return PostOwned(pParent, VLM_POST_TO_WINDOW, static_cast<WPARAM>(-1),
                     std::make_unique<CMediaDisplayRef>(pReference, m_pOverlays, 1));
}

void CMediaOverlayWin::OnSelChanged(NMHDR* pNotify, LRESULT* pResult)
{
    *pResult = 0;
    auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNotify);
    // Each tree item's lParam holds its CReference pointer; an item without one gives NULL, which
    // ShowOverlay rejects.
    ShowOverlay(reinterpret_cast<CReference*>(pTree->itemNew.lParam));
}

void CMediaOverlayWin::OnDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // the selection shows the overlay already
}

void CMediaOverlayWin::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CReferenceTabWin::OnShowWindow(bShow, nStatus);
    CWnd* pParent = GetParent();
    // On showing or hiding, the view is told only while the parent is visible, with 1 for shown
    // and 0 for hidden.
    if (pParent != NULL && pParent->IsWindowVisible())
        if (CWnd* pView = AppServices().ui.pCurrentView)
            if (pView->GetSafeHwnd() != NULL)
                pView->PostMessage(VLM_CAPTION_SHOWN, bShow ? 1 : 0, reinterpret_cast<LPARAM>(this));
}

LRESULT CMediaOverlayWin::OnChildActivate(WPARAM wParam, LPARAM lParam)
{
    CReferenceTabWin::OnChildActivate(wParam, lParam);
    if (CWnd* pView = AppServices().ui.pCurrentView)
        if (pView->GetSafeHwnd() != NULL)
            pView->PostMessage(VLM_CAPTION_SHOWN, 1, reinterpret_cast<LPARAM>(this));
    return 0;
}

void CMediaOverlayWin::OnClose()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, toggleCommand, 0);
}
