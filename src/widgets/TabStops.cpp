#include "widgets/TabStops.h"

namespace {

// The child of hRoot that holds hWnd (hWnd itself when it is one), NULL when none does.
HWND ChildHolding(HWND hRoot, HWND hWnd)
{
    while (hWnd != NULL && ::GetParent(hWnd) != hRoot)
        hWnd = ::GetParent(hWnd);
    return hWnd;
}

BOOL IsTabStop(HWND hWnd)
{
    return hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_TABSTOP) != 0;
}

}  // namespace

BOOL RunTabStopKeys(HWND hRoot, MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || hRoot == NULL || !::IsWindow(hRoot))
        return FALSE;
    if (pMsg->wParam != VK_TAB && pMsg->wParam != VK_RETURN)
        return FALSE;
    if (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)
        return FALSE;
    if (pMsg->hwnd != hRoot && !IsTabStop(ChildHolding(hRoot, pMsg->hwnd)))
        return FALSE;
    if (pMsg->wParam == VK_TAB)
        return ::IsDialogMessage(hRoot, pMsg);
    // Enter presses the button that has the focus, as a click does; elsewhere it stays the
    // window's own key.
    const HWND hFocus = ::GetFocus();
    if (hFocus == NULL || ::GetParent(hFocus) != hRoot || !IsTabStop(hFocus))
        return FALSE;
    if ((::SendMessage(hFocus, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0)
        return FALSE;
    // Push buttons and picture buttons only: Enter never ticks a box.
    const LONG nType = ::GetWindowLong(hFocus, GWL_STYLE) & BS_TYPEMASK;
    if (nType != BS_PUSHBUTTON && nType != BS_DEFPUSHBUTTON && nType != BS_OWNERDRAW)
        return FALSE;
    ::SendMessage(hFocus, BM_CLICK, 0, 0);
    return TRUE;
}
