/*
 * Creates a choice face as a visible child that clips its siblings. When the class name is not yet
 * registered for this module, a class using DefWindowProcA and the arrow cursor is registered
 * first; if that registration fails, creation returns FALSE.
 */
#include "explore/ChoiceFaceWnd.h"

IMPLEMENT_DYNAMIC(CChoiceFaceWnd, CWnd)

CChoiceFaceWnd::CChoiceFaceWnd(UINT nPictureId) : m_picture(nPictureId) {}

BOOL CChoiceFaceWnd::CreateFace(LPCSTR lpszClassName, LPCSTR lpszWindowName, const RECT& rect, CWnd* pParentWnd,
                                UINT nID)
{
    WNDCLASSA wc = {};
    HINSTANCE hInstance = AfxGetInstanceHandle();
    if (!::GetClassInfoA(hInstance, lpszClassName, &wc)) {
        wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInstance;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = lpszClassName;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    return CWnd::Create(lpszClassName, lpszWindowName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, pParentWnd, nID);
}
