// CMenu and its handle map.
#include <afxwin.h>

#include "HandleMap.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// There is one map per thread. A CMenu registered or wrapped on one thread is invisible to
// FromHandle on another, and each thread frees its own temporaries through DeleteTempMap.
mfc::HandleMap& Map()
{
    thread_local mfc::HandleMap map;
    return map;
}

}  // namespace

CMenu::CMenu() : m_hMenu(NULL) {}

// Only a handle this object still holds is destroyed; after Detach the menu outlives the object.
CMenu::~CMenu()
{
    if (m_hMenu != NULL)
        DestroyMenu();
}

// If the handle has a permanent CMenu (set by Attach), that object is returned. Otherwise one
// temporary wrapper per handle and thread is made and reused until DeleteTempMap, which
// CWinThread::OnIdle calls, so callers must not keep the pointer past idle processing.
CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == NULL)
        return NULL;
    if (auto* p = static_cast<CMenu*>(Map().Permanent(hMenu)))
        return p;
    // The clear lambda sets m_hMenu to NULL before the wrapper is deleted, so ~CMenu skips
    // DestroyMenu for a menu it does not own.
    return Map().Temp<CMenu>(
        hMenu, [](CMenu& menu, void* handle) { menu.m_hMenu = static_cast<HMENU>(handle); },
        [](CMenu& menu) { menu.m_hMenu = NULL; });
}

void PASCAL CMenu::DeleteTempMap()
{
    Map().DeleteTemps();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Fails on a NULL handle and when this object already holds one; the held handle is never
    // replaced.
    if (hMenu == NULL || m_hMenu != NULL)
        return FALSE;
    m_hMenu = hMenu;
    // From here on, FromHandle returns this object for the handle instead of a temporary.
    Map().Add(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    // Remove erases the map entry only if it still points at this object.
    if (h != NULL)
        Map().Remove(h, this);
    m_hMenu = NULL;
    return h;
}

// A failed creation yields a NULL handle, which Attach rejects, so these return FALSE.
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach runs first, so the map entry is gone before the handle is destroyed.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem)
{
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // A first call with no buffer gets the text length n. The second call fills a buffer of n + 1
    // characters to leave room for the terminator, and ReleaseBuffer(n) then sets the CString
    // length.
    int n = ::GetMenuStringA(m_hMenu, nIDItem, NULL, 0, nFlags);
    LPSTR buffer = rString.GetBuffer(n + 1);
    ::GetMenuStringA(m_hMenu, nIDItem, buffer, n + 1, nFlags);
    rString.ReleaseBuffer(n);
    return n;
}

// Returns NULL when nPos has no submenu; otherwise a permanent or temporary CMenu, as FromHandle
// decides.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // A NULL pWnd gives the popup no owner window.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, (pWnd ? pWnd->m_hWnd : NULL), lpRect);
}
