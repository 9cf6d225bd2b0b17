// CWnd: handle maps, creation hook, the window procedure, message-map dispatch, command and
// notification routing with reflection, modal loops and the wrappers.
#include <afxwin.h>

#include <host/UiScript.h>

#include "HandleMap.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <set>
#include <string>

// Binds Win32 windows to CWnd objects and routes their messages through message maps. Each thread
// keeps a handle map of permanent and temporary objects, an eight-slot cache of recent lookups,
// the object waiting for its window during creation, and the message being handled. CreateEx arms
// a CBT hook so the new window is attached and subclassed to AfxWndProc while it is being created.
// AfxWndProc finds the object, switches to its module state and calls AfxCallWndProc, which
// records the message for Default and reflection before calling WindowProc. OnWndMsg first offers
// commands and notifications to the child control by reflection and then to the command targets,
// and dispatches other messages by the entry's signature; WM_NCDESTROY detaches the object and
// calls PostNcDestroy.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Reached only through State(), so each thread has its own maps, cache and creation hook, and a
// handle is found only on the thread that attached it.
struct WndThreadState {
    mfc::HandleMap handles;  // every message finds its object here
    // The last objects found by handle: a message to a window is mostly followed by more to the
    // same few. A slot is kept in step with the permanent objects by Attach and Detach.
    struct Recent {
        HWND hWnd = NULL;
        CWnd* pWnd = NULL;
    };
    // Eight slots; each holds one handle, and a second handle that hashes to the same slot
    // replaces it.
    Recent recent[8];
    // The top three bits of the 64-bit product pick the slot (>> 61 leaves 0..7), so handles that
    // differ only in their low bits still spread across slots.
    Recent& RecentSlot(HWND hWnd)
    {
        return recent[(reinterpret_cast<std::uintptr_t>(hWnd) * 0x9E3779B97F4A7C15ull) >> 61];
    }
    // The object waiting for the next window this thread creates; CbtHook attaches it and clears
    // it, and AfxUnhookWindowCreate reports failure if it is still set.
    CWnd* pWndInit = NULL;
    // One hook serves nested creations on this thread.
    HHOOK cbtHook = NULL;
    // Counts AfxHookWindowCreate calls: the hook is installed when it goes from 0 to 1 and removed
    // when the matching unhook brings it back to 0.
    int hookDepth = 0;
    // The message AfxCallWndProc is dispatching, read by Default, reflection and
    // AfxGetCurrentMessage; all zero until the first dispatch on the thread.
    MSG lastSentMsg{};
};

WndThreadState& State()
{
    // Built on first use in each thread and destroyed when that thread exits.
    static thread_local WndThreadState state;
    return state;
}

// Process-wide converters; the atomics let one thread swap a converter while others read it.
std::atomic<AFX_DC_FROM_HANDLE> g_dcFromHandle{nullptr};
std::atomic<AFX_HANDLE_FROM_DC> g_handleFromDC{nullptr};

// Attaches the pending object to the window in HCBT_CREATEWND and replaces its procedure with
// AfxWndProc.
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    WndThreadState& s = State();
    // pWndInit is cleared before attaching, so windows created later, such as children made during
    // this window's creation, are not given the same object.
    if (code == HCBT_CREATEWND && s.pWndInit != NULL) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        CWnd* pWnd = s.pWndInit;
        s.pWndInit = NULL;
        pWnd->Attach(hWnd);
        // Recorded so AfxWndProc can switch to the creating module's state for every later
        // message.
        pWnd->m_pModuleState = AfxGetModuleState();
        WNDPROC old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        // A class whose procedure is already AfxWndProc would make DefWindowProc call itself, so
        // m_pfnSuper is left alone; a class from AfxRegisterWndClass yields DefWindowProcA here,
        // which becomes the super procedure.
        if (old != &AfxWndProc)
            pWnd->m_pfnSuper = old;
    }
    // The event is always passed on, so other hooks run and the creation proceeds.
    return ::CallNextHookEx(s.cbtHook, code, wParam, lParam);
}

// A CCmdUI that only records whether the command would be enabled.
class CTestCmdUI : public CCmdUI {
public:
    // Stays TRUE when no update handler calls Enable, so a command with no update handler counts
    // as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};

}  // namespace

// Returns the previous converter so the caller can chain to it or put it back.
AFX_DC_FROM_HANDLE AFXAPI AfxSetDCFromHandle(AFX_DC_FROM_HANDLE pfn)
{
    return g_dcFromHandle.exchange(pfn);
}

CDC* AFXAPI AfxDCFromHandle(HDC hDC)
{
    // An installed converter takes precedence for a non-null handle; a null DC yields NULL in
    // every branch.
    AFX_DC_FROM_HANDLE f = g_dcFromHandle.load();
    if (f && hDC)
        return f(hDC);
#if __has_include(<mfc/Dc.h>)
    return hDC ? CDC::FromHandle(hDC) : NULL;
#else
    return NULL;
#endif
}

AFX_HANDLE_FROM_DC AFXAPI AfxSetHandleFromDC(AFX_HANDLE_FROM_DC pfn)
{
    return g_handleFromDC.exchange(pfn);
}

// Must be paired with AfxUnhookWindowCreate on the same thread once the create call returns.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    WndThreadState& s = State();
    if (s.hookDepth++ == 0)
        s.cbtHook = ::SetWindowsHookExA(WH_CBT, CbtHook, NULL, 0);
    // A nested call overwrites the pending object, so the most recent caller's object is attached
    // to the next window created.
    s.pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate()
{
    WndThreadState& s = State();
    // Removes the hook only when the outermost pairing ends; extra unhooks at depth 0 leave the
    // count at 0.
    if (s.hookDepth > 0 && --s.hookDepth == 0 && s.cbtHook) {
        ::UnhookWindowsHookEx(s.cbtHook);
        s.cbtHook = NULL;
    }
    // Still set means CbtHook never saw the window, so CreateWindowEx failed before creating it
    // and the object stays unattached.
    if (s.pWndInit != NULL) {
        s.pWndInit = NULL;
        return FALSE;  // the window was never created
    }
    return TRUE;
}

// Points into thread state: meaningful only on this thread, and its contents change with each
// nested dispatch.
const MSG* AFXAPI AfxGetCurrentMessage()
{
    return &State().lastSentMsg;
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    WndThreadState& s = State();
    // Saved and restored around the call so a message sent from inside a handler does not leave
    // Default and reflection seeing the inner message after it returns.
    MSG saved = s.lastSentMsg;
    s.lastSentMsg.hwnd = hWnd;
    s.lastSentMsg.message = nMsg;
    s.lastSentMsg.wParam = wParam;
    s.lastSentMsg.lParam = lParam;
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // An exception that leaves a handler is reported and the message fails.
        e->ReportError();
        e->Delete();
        // -1 from WM_CREATE makes CreateWindowEx fail and destroy the window; other messages yield
        // 0.
        result = nMsg == WM_CREATE ? -1 : 0;
    }
    // The Permanent check keeps this cleanup from running twice: after CWnd::OnNcDestroy has
    // detached, the map no longer returns pWnd.
    if (nMsg == WM_NCDESTROY) {
        // The object lets go of its window even when a handler skipped CWnd::OnNcDestroy.
        if (s.handles.Permanent(hWnd) == pWnd) {
            pWnd->Detach();
            // PostNcDestroy runs after Detach so an override may delete the object; pWnd is not
            // used again afterwards.
            pWnd->PostNcDestroy();
        }
    }
    s.lastSentMsg = saved;
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Answered before any lookup, so a window whose procedure is AfxWndProc reports it even with
    // no object attached.
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // A window with no permanent object on this thread, such as one already detached, gets default
    // processing.
    if (pWnd == NULL)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    // A window is served in the state of the module that made it, whichever module's code sent
    // or dispatched the message.
    AFX_MANAGE_STATE(pWnd->m_pModuleState != NULL ? pWnd->m_pModuleState : AfxGetModuleState());
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Returns a class name built from the arguments, registering the class on first use; throws a
// resource exception if registration fails.
LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Never freed, so the returned name pointers stay valid for the process; the set also gives
    // repeat calls the same string.
    static std::set<std::string>* names = new std::set<std::string>;
    char buffer[128];
    // The name encodes instance, style, cursor, brush and icon, so equal arguments share one class
    // and any difference gives a new one.
    std::snprintf(buffer, sizeof buffer, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    LPCSTR name = names->insert(buffer).first->c_str();
    WNDCLASSA wc{};
    // A class already registered by an earlier call is reused as it is.
    if (::GetClassInfoA(AfxGetInstanceHandle(), name, &wc))
        return name;
    wc.style = nClassStyle;
    // Windows of this class are subclassed to AfxWndProc by CbtHook, which keeps DefWindowProcA as
    // their super procedure.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
    return name;
}

// ---- CWnd ----------------------------------------------------------------------------------------

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

// The four sentinel objects are told apart by address, not content, and map to the z-order
// constants; any other object gives its own handle, and null gives NULL.
static HWND InsertAfterHandle(const CWnd* p)
{
    if (p == &CWnd::wndTop)
        return HWND_TOP;
    if (p == &CWnd::wndBottom)
        return HWND_BOTTOM;
    if (p == &CWnd::wndTopMost)
        return HWND_TOPMOST;
    if (p == &CWnd::wndNoTopMost)
        return HWND_NOTOPMOST;
    return (p ? p->m_hWnd : NULL);
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_COMPAREITEM()
ON_WM_DELETEITEM()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(NULL), m_nFlags(0), m_pfnSuper(NULL), m_pModuleState(NULL), m_nModalResult(0) {}

// Only the object that owns the handle destroys the window; a temporary or detached object leaves
// it alive.
CWnd::~CWnd()
{
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

// Tries the cache slot, then the handle map; only hits are cached, so a handle attached later is
// found by the map search and cached then.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    WndThreadState& s = State();
    WndThreadState::Recent& recent = s.RecentSlot(hWnd);
    if (recent.hWnd == hWnd)
        return recent.pWnd;
    auto* pWnd = static_cast<CWnd*>(s.handles.Permanent(hWnd));
    if (pWnd == NULL)
        return NULL;
    recent = {hWnd, pWnd};
    return pWnd;
}

// With no permanent object, the handle map supplies a temporary whose m_hWnd the first lambda sets
// and the second clears; DeleteTempMap deletes temporaries, so callers must not keep the pointer.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == NULL)
        return NULL;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    return State().handles.Temp<CWnd>(
        hWnd, [](CWnd& wnd, void* handle) { wnd.m_hWnd = static_cast<HWND>(handle); },
        [](CWnd& wnd) { wnd.m_hWnd = NULL; });
}

void PASCAL CWnd::DeleteTempMap()
{
    // Taken out whole first: deleting one may make or ask for others.
    State().handles.DeleteTemps();
}

// Fails for a null handle or an object that already has one. The cache slot is filled here so the
// window's first message finds the object without a map search.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (hWndNew == NULL || m_hWnd != NULL)
        return FALSE;
    WndThreadState& s = State();
    // A temporary object for the same handle goes away.
    s.handles.DropTemp<CWnd>(hWndNew);
    m_hWnd = hWndNew;
    s.handles.Add(hWndNew, this);
    s.RecentSlot(hWndNew) = {hWndNew, this};
    return TRUE;
}

// Clears the cache slot only while it still holds this handle; a slot since taken by another
// handle is left alone. An unattached object simply returns NULL.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h != NULL) {
        WndThreadState& s = State();
        s.handles.Remove(h, this);
        WndThreadState::Recent& recent = s.RecentSlot(h);
        if (recent.hWnd == h)
            recent = {};
    }
    m_hWnd = NULL;
    return h;
}

// If Attach fails the window keeps its procedure; otherwise the procedure swap follows the same
// rule as CbtHook for m_pfnSuper.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    m_pModuleState = AfxGetModuleState();
    WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

// A null parent or an unknown ID makes GetDlgItem return NULL, and the call returns FALSE without
// subclassing.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND h = ::GetDlgItem((pParent ? pParent->m_hWnd : NULL), static_cast<int>(nID));
    return h != NULL && SubclassWindow(h);
}

// Without a saved procedure the window keeps AfxWndProc, which then finds no object and gives it
// DefWindowProcA.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = NULL;
    return Detach();
}

// The default class has an arrow cursor, takes double clicks, and has no background brush or icon.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, IDC_ARROW));
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // A refused PreCreateWindow is handled like a destroyed window, so an object that deletes
    // itself in PostNcDestroy still goes away.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Hooked just before the create call so the object is attached before the window's own
    // messages reach AfxWndProc.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // If the window was attached but creation then failed, such as WM_CREATE returning -1,
    // WM_NCDESTROY already detached it and called PostNcDestroy, so only the never-attached case
    // is cleaned up here.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();  // never attached: the object cleans up as if destroyed
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle becomes origin and size: {10, 20, 110, 70} gives x 10, y 20, width 100, height
    // 50; nID travels in the HMENU slot as a child ID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, (pParentWnd ? pParentWnd->m_hWnd : NULL),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // Always a child window; pContext reaches WM_CREATE through lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    static_cast<LPVOID>(pContext));
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // Ownership is read before destroying, because the WM_NCDESTROY handling inside
    // ::DestroyWindow detaches a permanent object.
    bool permanent = FromHandlePermanent(m_hWnd) == this;
    HWND h = m_hWnd;
    BOOL result = ::DestroyWindow(h);
    // A temporary or detached object keeps no stale handle.
    if (!permanent)
        Detach();
    return result;
}

// Does nothing by default; overrides run after the object is detached and may delete it.
void CWnd::PostNcDestroy() {}

// ---- Message processing ---------------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // Takes nothing, so WalkPreTranslateTree moves on to the parent.
    return FALSE;
}

// Offers the message to the target window and its ancestors, innermost first, and only to those
// with permanent objects; hWndStop is offered the message before the walk stops, and the walk also
// stops at the first window without WS_CHILD, so it never leaves the top-level window.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
        if (!(::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

// The message map first; DefWindowProc runs only when no entry handled the message.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// m_pfnSuper is set by subclassing; windows without it get DefWindowProcA.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != NULL)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Uses the message AfxCallWndProc recorded, so it is meaningful only inside a handler dispatched
// through it, and it resends the original wParam and lParam even if a handler was called with
// others.
LRESULT CWnd::Default()
{
    const MSG& m = State().lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

namespace {

// Walks the class's map and then each base map through pfnGetBaseMap; the first match wins, so a
// derived class's entry hides a base one. Entries with a nonzero code or ID are command entries
// and never match here.
const AFX_MSGMAP_ENTRY* SearchMaps(const AFX_MSGMAP* map, UINT message)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            // Registered-message entries have nMessage 0xC000 and point from nSig to the UINT
            // holding the registered number, read at each search because it is set only once
            // registered.
            if (e->nMessage == 0xC000) {
                if (message >= 0xC000 && *reinterpret_cast<const UINT*>(e->nSig) == message)
                    return e;
                continue;
            }
            if (e->nMessage == message && e->nCode == 0 && e->nID == 0)
                return e;
        }
    return nullptr;
}

// The handler a class's message map chain has for a message, or null. Maps never change, so each
// thread remembers its recent answers; a registered message's number is known only once it is
// registered, so those are always searched.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message)
{
    if (message >= 0xC000)
        return SearchMaps(map, message);
    struct Answer {
        const AFX_MSGMAP* map = nullptr;
        const AFX_MSGMAP_ENTRY* entries = nullptr;  // a library loaded anew where one was unloaded
        UINT message = 0;                           // has other entries at a map's old address
        const AFX_MSGMAP_ENTRY* entry = nullptr;
    };
    constexpr std::size_t kAnswers = 256;
    static thread_local std::unique_ptr<Answer[]> answers;  // on the heap: the library's static TLS stays small
    if (!answers)
        answers = std::make_unique<Answer[]>(kAnswers);
    // Slot from map address and message: with 8-byte pointers, a map at 0x1000 and message 0x000F
    // give (512 ^ 465) % 256 = 977 % 256 = 209. Two keys that share a slot keep overwriting it.
    Answer& a = answers[(reinterpret_cast<std::uintptr_t>(map) / sizeof(void*) ^ message * 31u) % kAnswers];
    const AFX_MSGMAP_ENTRY* entries = map ? map->lpEntries : nullptr;
    // A miss, including a reused map address with a different entries array, searches again and
    // stores the answer; a null answer is cached as well.
    if (a.map != map || a.entries != entries || a.message != message)
        a = Answer{map, entries, message, SearchMaps(map, message)};
    return a.entry;
}

CPoint PointOf(LPARAM l)
{
    // The coordinates are sign-extended, so positions left of or above the origin come out
    // negative.
    return CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l));
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // A handled command reports 1 as its result; an unhandled one returns FALSE so WindowProc
    // calls DefWindowProc.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
        // A notification without a sender handle is left to default processing.
        if (nmhdr == NULL || nmhdr->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }
    UINT lookup = message;
    UINT ctlType = 0;
    // The seven WM_CTLCOLOR* messages share the single WM_CTLCOLOR entry.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        // The offset is the control type passed to the handler: WM_CTLCOLOREDIT gives 1 and
        // WM_CTLCOLORSTATIC gives 6.
        ctlType = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), lookup);
    if (!e)
        return FALSE;
    const AFX_PMSG_ANY& f = e->pfn;
    // A registered-message entry keeps the message variable where the signature would be.
    UINT_PTR sig = e->nMessage == 0xC000 ? static_cast<UINT_PTR>(AfxSig_l_w_l) : e->nSig;
    // Each case unpacks wParam and lParam into the handler's argument types; a signature not
    // listed falls to default and the message counts as unhandled.
    switch (sig) {
    // Called through the CCmdTarget member-pointer type; the handler returns nothing, so the
    // result stays 0.
    case AfxSig_v_v: (static_cast<CCmdTarget*>(this)->*f.pfn)(); break;
    case AfxSig_b_v: lResult = (this->*f.pfn_b_v)(); break;
    case AfxSig_l_w_l: lResult = (this->*f.pfn_l_w_l)(wParam, lParam); break;
    case AfxSig_i_CS: lResult = (this->*f.pfn_i_CS)(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case AfxSig_b_CS: lResult = (this->*f.pfn_b_CS)(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case AfxSig_v_u_i_i:
        (this->*f.pfn_v_u_i_i)(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case AfxSig_v_i_i: (this->*f.pfn_v_i_i)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); break;
    // WM_CAPTURECHANGED carries the window in lParam; the other messages with this signature carry
    // it in wParam.
    case AfxSig_v_W:
        (this->*f.pfn_v_W)(FromHandle(reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? static_cast<WPARAM>(lParam) : wParam)));
        break;
    case AfxSig_v_u_W_b:
        (this->*f.pfn_v_u_W_b)(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        break;
    case AfxSig_v_b_h: (this->*f.pfn_v_b_h)(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); break;
    case AfxSig_v_b: (this->*f.pfn_v_b)(static_cast<BOOL>(wParam)); break;
    case AfxSig_v_b_u: (this->*f.pfn_v_b_u)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    // The DC object comes from AfxDCFromHandle, which returns NULL when it has no way to make one.
    case AfxSig_b_D: lResult = (this->*f.pfn_b_D)(AfxDCFromHandle(reinterpret_cast<HDC>(wParam))); break;
    case AfxSig_v_u_p: (this->*f.pfn_v_u_p)(static_cast<UINT>(wParam), PointOf(lParam)); break;
    case AfxSig_v_u_u_u: (this->*f.pfn_v_u_u_u)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case AfxSig_b_W_u_u:
        lResult = (this->*f.pfn_b_W_u_u)(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_i_W_u_u:
        lResult = (this->*f.pfn_i_W_u_u)(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_up: (this->*f.pfn_v_up)(static_cast<UINT_PTR>(wParam)); break;
    case AfxSig_v_MMI: (this->*f.pfn_v_MMI)(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case AfxSig_v_WP: (this->*f.pfn_v_WP)(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case AfxSig_v_M_u_b:
        (this->*f.pfn_v_M_u_b)(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_M: (this->*f.pfn_v_M)(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))); break;
    case AfxSig_v_u_u_h: (this->*f.pfn_v_u_u_h)(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)); break;
    case AfxSig_v_u_l: (this->*f.pfn_v_u_l)(static_cast<UINT>(wParam), lParam); break;
    case AfxSig_v_W_p: (this->*f.pfn_v_W_p)(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)); break;
    case AfxSig_l_p: lResult = (this->*f.pfn_l_p)(PointOf(lParam)); break;
    case AfxSig_b_u_s_p:
        // The wheel delta is signed: a HIWORD of 0xFF88 becomes -120.
        lResult = (this->*f.pfn_b_u_s_p)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
        break;
    case AfxSig_hbr_D_W_u:
        lResult = reinterpret_cast<LRESULT>((this->*f.pfn_hbr_D_W_u)(AfxDCFromHandle(reinterpret_cast<HDC>(wParam)),
                                                                    FromHandle(reinterpret_cast<HWND>(lParam)), ctlType));
        break;
    // Used for reflected WM_CTLCOLOR, where ReflectChildNotify passes an AFX_CTLCOLOR in lParam.
    case AfxSig_hbr_D_u: {
        auto* ctl = reinterpret_cast<AFX_CTLCOLOR*>(lParam);
        HBRUSH hbr = (this->*f.pfn_hbr_D_u)(AfxDCFromHandle(ctl->hDC), ctl->nCtlType);
        if (hbr == NULL)
            return FALSE;  // the parent decides after all
        lResult = reinterpret_cast<LRESULT>(hbr);
        break;
    }
    // Owner-draw handlers return nothing, so the case reports TRUE as the message's result.
    case AfxSig_v_i_DIS:
        (this->*f.pfn_v_i_DIS)(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_v_i_MIS:
        (this->*f.pfn_v_i_MIS)(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_i_i_CIS:
        lResult = (this->*f.pfn_i_i_CIS)(static_cast<int>(wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_v_i_DEL:
        (this->*f.pfn_v_i_DEL)(static_cast<int>(wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_v_DIS: (this->*f.pfn_v_DIS)(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); lResult = TRUE; break;
    case AfxSig_v_MIS: (this->*f.pfn_v_MIS)(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); lResult = TRUE; break;
    case AfxSig_i_CIS: lResult = (this->*f.pfn_i_CIS)(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
    case AfxSig_v_DEL: (this->*f.pfn_v_DEL)(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); lResult = TRUE; break;
    case AfxSig_v_h: (this->*f.pfn_v_h)(reinterpret_cast<HDROP>(wParam)); break;
    case AfxSig_v_u_u_W:
        (this->*f.pfn_v_u_u_W)(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)));
        break;
    case AfxSig_v_u_u: (this->*f.pfn_v_u_u)(LOWORD(wParam), HIWORD(wParam)); break;
    case AfxSig_v_b_NCCALC:
        (this->*f.pfn_v_b_NCCALC)(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    default: return FALSE;
    }
    // pResult may be null; the return value then carries the whole outcome.
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

// LOWORD is the ID and HIWORD the code: 0 from a menu, 1 from an accelerator, or a control's
// notification code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == NULL) {
        // Menus and accelerators: a command whose user interface is disabled is ignored.
        CTestCmdUI state;
        state.m_nID = nID;
        // Asks the command targets for the update handler's verdict before running the command.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, NULL);
        if (!state.m_bEnabled)
            return TRUE;
        // Menus and accelerators are both routed as CN_COMMAND, whatever HIWORD held.
        nCode = CN_COMMAND;
    } else {
        // A command from a control is offered to the control's own reflected handlers first.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;  // the control handled it itself
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

// OnWndMsg has already checked nmhdr and hwndFrom. Otherwise unhandled notifications go to the
// targets as ID idFrom with the notification code and WM_NOTIFY packed into nCode.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectLastMsg(nmhdr->hwndFrom, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, nmhdr};
    return OnCmdMsg(static_cast<UINT>(nmhdr->idFrom), MAKELONG(nmhdr->code, WM_NOTIFY), &notify, NULL);
}

// Only controls with a permanent object can take reflected messages; others yield FALSE.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd != NULL && pWnd->SendChildNotifyLastMsg(pResult);
}

// The recorded message is copied so its arguments stay fixed while handlers run nested dispatches.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG m = State().lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Resends the parent's message to this control at WM_REFLECT_BASE plus its number, so the
// control's own map can handle it.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        // Calls the CCmdTarget version directly with ID 0, so only this object's reflection
        // entries are searched, whatever OnCmdMsg override the class has.
        if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL)) {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
        LRESULT dummy = 0;
        // Handlers write their result through notify, so a local takes it when the caller passed
        // no pointer.
        AFX_NOTIFY notify{pResult ? pResult : &dummy, nmhdr};
        return CCmdTarget::OnCmdMsg(0, MAKELONG(nmhdr->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            // Packs the request for the AfxSig_hbr_D_u entry; a NULL brush from that handler
            // yields FALSE, and the parent's OnCtlColor then falls back to Default.
            AFX_CTLCOLOR ctl{m_hWnd, reinterpret_cast<HDC>(wParam), message - WM_CTLCOLORMSGBOX};
            return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
        }
        return FALSE;
    }
}

// Visits children in z-order, each before its own children.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // With bOnlyPerm only windows with permanent objects get the message, directly through
        // AfxCallWndProc; the others are skipped but still searched for deeper children when bDeep
        // is set.
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(child);
            if (pWnd != NULL)
                AfxCallWndProc(pWnd, child, message, wParam, lParam);
        } else {
            ::SendMessageA(child, message, wParam, lParam);
        }
        if (bDeep && ::GetWindow(child, GW_CHILD) != NULL) {
            // A child without an object gets a temporary one just to walk its children.
            CWnd* pWnd = FromHandle(child);
            pWnd->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
        }
    }
}

// One CCmdUI is reused for each child, pointing m_pOther at the control and m_nID at its ID, so
// DoUpdate sets that control from pTarget's update handlers.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        state.m_pOther = FromHandle(child);
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- Modal loops ----------------------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD dwFlags)
{
    // Only when asked and the window starts hidden; it is then shown on the first idle pass or on
    // WM_SYSTIMER or WM_SYSKEYDOWN, whichever comes first.
    BOOL showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    HWND self = m_hWnd;
    // WF_CONTINUEMODAL is the flag EndModalLoop clears to end the loop.
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    LONG idleCount = 0;
    BOOL idle = TRUE;
    MSG msg;
    // Each turn runs idle passes while the queue is empty, then lets the script act if it is still
    // empty, then pumps every waiting message.
    for (;;) {
        // Idle work while the queue is empty.
        while (idle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && idleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(self));
            // idleCount grows each pass (0, 1, 2...) so the WM_KICKIDLE handler can stage its
            // work, and WM_ENTERIDLE goes to the parent only on pass 0; MLF_NOKICKIDLE ends idling
            // after one pass.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = FALSE;
        }
        // Checked after idling, since idle handlers may end the loop.
        if (!ContinueModal())
            break;
        if (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
            // Nothing to do: the UI script acts for the user; without an action the loop ends.
            if (!host::ModalLoopIdle(self, "modal loop")) {
                // An idle end still sets a result: -1, unless a handler had already ended the loop
                // with its own.
                if (ContinueModal())
                    EndModalLoop(-1);
                break;
            }
            if (!::IsWindow(self) || !ContinueModal())
                break;
            // Blocks only in interactive runs; otherwise control goes straight back to the script.
            if (host::IsInteractive() && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE))
                ::WaitMessage();
            idle = TRUE;
            continue;
        }
        // Messages while there are any.
        do {
            // FALSE means WM_QUIT was taken, so it is posted again for the enclosing loop and this
            // loop returns -1.
            if (!AfxPumpMessage()) {
                AfxPostQuitMessage(0);
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            // The thread's current message when there is a thread object, else the peeked copy.
            const MSG& cur = AfxGetThread() ? AfxGetThread()->m_msgCur : msg;
            if (showOnIdle && (cur.message == WM_SYSTIMER || cur.message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showOnIdle = FALSE;
            }
            // Checked after every message, since its handler may destroy the window or end the
            // loop.
            if (!::IsWindow(self) || !ContinueModal())
                goto done;
            CWinThread* thread = AfxGetThread();
            // A message IsIdleMessage accepts resets the counter, so the next empty queue starts a
            // fresh round of idle passes from 0.
            if (thread == NULL || thread->IsIdleMessage(const_cast<MSG*>(&cur))) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    }
done:
    // Both flags are cleared on every exit so a later RunModalLoop starts clean.
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

// The result is stored even after the loop has ended; the posted WM_NULL wakes a loop waiting in
// WaitMessage or the pump so it sees the cleared flag.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL);
    }
}

// ---- Default handlers ---------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These handlers ignore their arguments: Default resends the message being dispatched, unchanged,
// to the super or default procedure.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
// Agrees to end the session without consulting the default procedure.
BOOL CWnd::OnQueryEndSession() { return TRUE; }

void CWnd::OnEndSession(BOOL bEnding)
{
    CWinApp* app = AfxGetApp();
    // Only the application's main window acts, and only when the session really ends.
    if (!bEnding || app == NULL || app->m_pMainWnd != this)
        return;
    // The application's work at its end runs now: after WM_ENDSESSION the process ends.
    app->CloseAllDocuments(TRUE);
    app->ExitInstance();
}
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }

// A control with its own reflected handler supplies the brush; otherwise default processing
// decides.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT result = 0;
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Menu items have no control window, so they are never reflected.
    if (lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType != ODT_MENU) {
        // MEASUREITEMSTRUCT carries no window handle, so the control is found by ID; a control
        // that is not a direct child is not found and gets Default.
        HWND control = ::GetDlgItem(m_hWnd, nIDCtl);
        if (control != NULL && ReflectLastMsg(control))
            return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT result = 0;
    // The control's reflected result is the comparison answer when it handles the message.
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &result))
        return static_cast<int>(result);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnNcDestroy()
{
    // Thread pointers to this window are cleared so nothing uses the object once its window is
    // gone; only the application's own thread posts WM_QUIT.
    CWinThread* thread = AfxGetThread();
    if (thread != NULL && thread->m_pMainWnd == this) {
        // Closing the main window ends the application's message loop.
        if (thread == AfxGetApp())
            AfxPostQuitMessage(0);
        thread->m_pMainWnd = NULL;
    }
    if (thread != NULL && thread->m_pActiveWnd == this)
        thread->m_pActiveWnd = NULL;
    // Runs while the object is still attached and m_pfnSuper still set, so the super procedure
    // also sees WM_NCDESTROY.
    Default();
    HWND h = m_hWnd;
    // The original procedure is put back so it alone handles anything the window gets after
    // detach.
    if (m_pfnSuper != NULL && ::IsWindow(h))
        ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    // The object may be deleted here; AfxCallWndProc then finds no mapping for it and skips its
    // own cleanup.
    PostNcDestroy();
}

// ---- Wrappers -------------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

// Returns FALSE without touching the window when the bits would not change; style 0x10CF0000 with
// remove 0x00C00000 and add 0 gives 0x100F0000. A nonzero flags value adds a SetWindowPos that
// keeps size, position, z-order and activation.
static BOOL ModifyLong(HWND h, int index, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongA(h, index));
    DWORD updated = (style & ~remove) | add;
    if (style == updated)
        return FALSE;
    ::SetWindowLongA(h, index, static_cast<LONG>(updated));
    if (flags)
        ::SetWindowPos(h, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags); }
void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount); }

void CWnd::GetWindowText(CString& rString) const
{
    // Most texts are short: one message reads them whole. One that fills the buffer may be
    // longer, so it is read again at its full length.
    char shortText[256];
    const int got = ::GetWindowTextA(m_hWnd, shortText, static_cast<int>(sizeof shortText));
    // A 254-character text returns 254 and is used as read; 255 or more returns 255, equal to
    // sizeof - 1, so the text is read again at its full length.
    if (got < static_cast<int>(sizeof shortText) - 1) {
        rString = shortText;
        return;
    }
    int n = ::GetWindowTextLengthA(m_hWnd);
    LPSTR buffer = rString.GetBuffer(n + 1);
    ::GetWindowTextA(m_hWnd, buffer, n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous ID.
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID)); }
// The pointer may be a temporary object that DeleteTempMap deletes; keep the ID or handle, not the
// pointer.
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, (pWndNewParent ? pWndNewParent->m_hWnd : NULL))); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
void CWnd::SetOwner(CWnd* pOwnerWnd) { ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>((pOwnerWnd ? pOwnerWnd->m_hWnd : NULL))); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }

// Starts from pParent, or the main window when none is given, and climbs to its top-level
// ancestor; pWndTop gets that window's root owner. Only without a given parent does the result
// become its last active popup.
CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND hWnd = pParent != NULL ? pParent->GetSafeHwnd() : NULL;
    if (pParent == NULL) {
        if (CWnd* pMain = AfxGetMainWnd())
            hWnd = pMain->GetSafeHwnd();
    }
    while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    if (pWndTop != NULL)
        *pWndTop = hWnd != NULL ? ::GetAncestor(hWnd, GA_ROOTOWNER) : NULL;
    if (pParent == NULL && hWnd != NULL)
        hWnd = ::GetLastActivePopup(hWnd);
    return hWnd != NULL ? FromHandle(hWnd) : NULL;
}

// Goes through FromHandle, so a plain window's temporary object is never a CFrameWnd and only an
// attached frame object is found.
CWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p != NULL; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return p;
    return NULL;
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }

CWnd* PASCAL CWnd::GetDescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // Direct children first, then each child's descendants.
    HWND direct = ::GetDlgItem(hWnd, nID);
    if (direct != NULL) {
        // With bOnlyPerm, a direct match without a permanent object yields NULL here and the
        // search goes on through every child's descendants, where another window with the same ID
        // may be found.
        if (::GetWindow(direct, GW_CHILD) == NULL || FromHandlePermanent(direct) != NULL || !bOnlyPerm) {
            CWnd* p = bOnlyPerm ? FromHandlePermanent(direct) : FromHandle(direct);
            if (p != NULL)
                return p;
        }
    }
    for (HWND child = ::GetWindow(hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        if (CWnd* p = GetDescendantWindow(child, nID, bOnlyPerm))
            return p;
    return NULL;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const { return GetDescendantWindow(m_hWnd, nID, bOnlyPerm); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, (pWnd ? pWnd->m_hWnd : NULL)); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, InsertAfterHandle(pWndInsertAfter), x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, NULL, reinterpret_cast<LPPOINT>(r), 2); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<LPPOINT>(r), 2); }
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT p, UINT n) const { ::MapWindowPoints(m_hWnd, (pwndTo ? pwndTo->m_hWnd : NULL), p, n); }
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT r) const { ::MapWindowPoints(m_hWnd, (pwndTo ? pwndTo->m_hWnd : NULL), reinterpret_cast<LPPOINT>(r), 2); }

// A child centers in its parent's client area; other windows center on a visible, non-minimized
// owner or pAlternateOwner, or else on the primary screen, and are then kept on screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD style = GetStyle();
    HWND center = NULL;
    RECT area;
    if (style & WS_CHILD) {
        center = ::GetParent(m_hWnd);
        ::GetClientRect(center, &area);
    } else {
        center = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        if (center != NULL && (!::IsWindowVisible(center) || ::IsIconic(center)))
            center = NULL;
        if (center != NULL) {
            ::GetWindowRect(center, &area);
        } else {
            area = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        }
    }
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // An area spanning 0 to 1024 and a 300-pixel-wide window give x = 512 - 150 = 362.
    int x = (area.left + area.right) / 2 - w / 2;
    int y = (area.top + area.bottom) / 2 - h / 2;
    if (!(style & WS_CHILD)) {
        // Keep the window on the screen.
        int sx = ::GetSystemMetrics(SM_CXSCREEN), sy = ::GetSystemMetrics(SM_CYSCREEN);
        // For a window wider than the screen the right clamp applies first and the clamp at 0
        // wins, so the left edge stays visible.
        if (x + w > sx)
            x = sx - w;
        if (x < 0)
            x = 0;
        if (y + h > sy)
            y = sy - h;
        if (y < 0)
            y = 0;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, NULL, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, HRGN rgn, UINT flags) { return ::RedrawWindow(m_hWnd, r, rgn, flags); }
int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
int CWnd::GetWindowRgn(HRGN hRgn) const { return ::GetWindowRgn(m_hWnd, hRgn); }
void CWnd::ScrollWindow(int x, int y, LPCRECT r, LPCRECT clip) { ::ScrollWindow(m_hWnd, x, y, r, clip); }
// Returns the window that had the focus before, possibly as a temporary object.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* PASCAL CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* PASCAL CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* PASCAL CWnd::FindWindow(LPCSTR cls, LPCSTR name) { return FromHandle(::FindWindowA(cls, name)); }
CWnd* PASCAL CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, (pMenu ? pMenu->m_hMenu : NULL)); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

// Without a caption the application name is used; the box is owned by this window.
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    if (lpszCaption == NULL)
        lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

HDC CWnd::GetDC() { return ::GetDC(m_hWnd); }
int CWnd::ReleaseDC(HDC hDC) { return ::ReleaseDC(m_hWnd, hDC); }
