/*
 * Gives every hosted view its default behaviour. The view is a child window, with a class of its
 * own when none is named. Copy and select-all are disabled, printing is refused, and the screen
 * palette is realised on activation and on the system's palette messages. The frame's routing
 * messages free the object carried in lParam or answer the default data location. VLM_START_PAGE
 * hands its id to ShowMainWindow, which asks the application's view host to switch views.
 */
#include "base/VLMainWin.h"

#include "base/AppServices.h"
#include "base/Reference.h"
#include "base/VLStateObj.h"
#include "base/ViewHost.h"
#include "base/VLMessages.h"

IMPLEMENT_DYNAMIC(CVLMainWin, CWnd)

BEGIN_MESSAGE_MAP(CVLMainWin, CWnd)
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_MESSAGE(VLM_OPEN_WINDOW, OnFreeCarriedObject)
    ON_MESSAGE(VLM_RESTORE_STATE, OnFreeCarriedObject)
    ON_MESSAGE(VLM_DATA_LOCATION, OnDataLocation)
    ON_MESSAGE(VLM_START_PAGE, OnStartPage)
    // A pane's Ctrl+C asks its view for the copy command: the view's own copy.
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
END_MESSAGE_MAP()

void DeleteCarriedObject(LPARAM lParam)
{
    // Deleting through CObject* runs the carried object's own virtual destructor, and a null
    // lParam is a harmless no-op.
    delete reinterpret_cast<CObject*>(lParam);
}

LRESULT DataLocationOfCarriedObject(LPARAM lParam)
{
    CObject* pObject = reinterpret_cast<CObject*>(lParam);
    if (CReference* pRef = DYNAMIC_DOWNCAST(CReference, pObject)) {
        // If GetDataDirType throws, the kind stays DDT_NO_FOLDER, and the exception is deleted so
        // that it cannot escape a message handler.
        int nKind = DDT_NO_FOLDER;
        try {
            nKind = pRef->GetDataDirType();
        } catch (CException* e) {
            e->Delete();
        }
        // The disc goes in the low word and the kind in the high word: disc 2 with kind 5 gives
        // 0x00050002.
        return MAKELONG(pRef->GetDisc(), nKind);
    }
    // DYNAMIC_DOWNCAST yields NULL for a null pointer or any other class, so those fall through to
    // the default.
    if (CVLStateObj* pState = DYNAMIC_DOWNCAST(CVLStateObj, pObject))
        return MAKELONG(pState->GetDisc(), pState->GetDataDirType());
    return VL_DEFAULT_DATA_LOCATION;
}

CVLMainWin::CVLMainWin() = default;

CVLMainWin::~CVLMainWin()
{
    // Checking m_hWnd avoids destroying a window whose creation failed or that is already gone.
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CVLMainWin::CreateView(LPCSTR lpszClassName, LPCSTR lpszWindowName, const RECT& rect, CWnd* pParentWnd,
                            UINT nID, CCreateContext* pContext)
{
    if (lpszClassName == NULL)
        lpszClassName = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return CWnd::Create(lpszClassName, lpszWindowName, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                        pParentWnd, nID, pContext);
}

BOOL CVLMainWin::CanPrint()
{
    return FALSE;
}

void CVLMainWin::OnEditCopy()
{
}

void CVLMainWin::OnUpdateEditCopy(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CVLMainWin::OnEditSelectAll()
{
}

void CVLMainWin::OnUpdateEditSelectAll(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CVLMainWin::OnActivateMainWin(BOOL bActive)
{
    if (bActive)
        RealizeAppPalette(FALSE);
}

BOOL CVLMainWin::OnIdle(LONG)
{
    return FALSE;
}

void CVLMainWin::AttachTabWindow(CWnd* pPane)
{
    pPane->SetParent(this);
}

void CVLMainWin::ShowMainWindow(UINT nID, LPARAM)
{
    if (CViewHost* pHost = GetAppViewHost())
        pHost->ShowMainWindow(nID, FALSE);
}

CPalette* CVLMainWin::GetScreenPalette()
{
    return GetAppPalette();
}

BOOL CVLMainWin::RealizeAppPalette(BOOL bForce)
{
    CPalette* pPalette = GetScreenPalette();
    // Returns TRUE without realising anything while the main menu shows, when there is no palette,
    // or when there is no window yet.
    if (IsMainMenuShowing() || pPalette == NULL || pPalette->GetSafeHandle() == NULL || m_hWnd == NULL)
        return TRUE;
    CClientDC dc(this);
    // FALSE selects the palette for the foreground, and the old palette is put back before the DC
    // is released.
    CPalette* pOld = dc.SelectPalette(pPalette, FALSE);
    UINT nChanged = dc.RealizePalette();
    if (pOld != NULL)
        dc.SelectPalette(pOld, FALSE);
    // The redraw starts from the top-level parent so that the frame and sibling panes are
    // repainted with the new colour mapping too.
    if (bForce || nChanged > 0) {
        CWnd* pTop = GetTopLevelParent();
        if (pTop == NULL)
            pTop = this;
        pTop->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
    return TRUE;
}

BOOL CVLMainWin::OnQueryNewPalette()
{
    return RealizeAppPalette(FALSE);
}

void CVLMainWin::OnPaletteChanged(CWnd* pFocusWnd)
{
    // A change caused by this window is skipped, so realising does not set off another round of
    // palette changes.
    if (pFocusWnd != this)
        RealizeAppPalette(TRUE);
}

LRESULT CVLMainWin::OnFreeCarriedObject(WPARAM, LPARAM lParam)
{
    DeleteCarriedObject(lParam);
    return 0;
}

LRESULT CVLMainWin::OnDataLocation(WPARAM, LPARAM)
{
    return VL_DEFAULT_DATA_LOCATION;
}

LRESULT CVLMainWin::OnStartPage(WPARAM wParam, LPARAM lParam)
{
    ShowMainWindow(static_cast<UINT>(wParam), lParam);
    return 0;
}

CViewHost* GetAppViewHost()
{
    // dynamic_cast yields NULL when the main window is not a CViewHost, and ShowMainWindow then
    // does nothing.
    return dynamic_cast<CViewHost*>(GetAppMainWnd());
}
