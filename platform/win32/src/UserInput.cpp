// Focus, activation, capture and enabling; the input path from injected events to the messages a
// window sees; keyboard state and layout; the cursor.
#include "UserInternal.h"
#include "FileSystem.h"
#include "SystemIcons.h"
#include "UserRemote.h"

#include <host/Clock.h>
#include <host/IconResources.h>
#include <host/Input.h>
#include <host/Presenter.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace user {

namespace {

// Input state shared by every function here: one record for the process, not one per thread. Most
// readers and writers take Mutex() first. Focus, activation and capture are filtered per thread
// only when they are read through OfCallingThread.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    DWORD activeThread = 0;
    HWND capture = nullptr;
    // Key bytes as of the messages already handled. Bit 0x80 means the key is down. Bit 0x01 flips
    // on each press from the up state, so auto-repeat does not flip it. UpdateKeyStateForMessage
    // keeps these bytes.
    BYTE syncKeys[256] = {};
    // Key bytes as of injection. QueueKey, MouseDown and MouseUp set them before the message is
    // posted, so they can run ahead of syncKeys.
    BYTE asyncKeys[256] = {};
    // Set to 1 on each injected press and cleared when GetAsyncKeyState reads that key. It
    // supplies the "pressed since last asked" bit.
    BYTE asyncPressed[256] = {};
    POINT cursor{};
    HCURSOR cursorShape = nullptr;
    // ShowCursor counter, starting at 0. ShowCursor sends the presenter a notice only when the
    // count reaches 0 or -1.
    int showCount = 0;
    bool clipped = false;
    // Meaningful only while clipped is true. Right and bottom are exclusive when the cursor is
    // clamped.
    RECT clip{};
    // double clicks
    UINT lastDownMsg = 0;
    // Window, time and point of the last button-down that did not complete a double click.
    // CookInput pairs the next press of the same button against these.
    HWND lastDownHwnd = nullptr;
    DWORD lastDownTime = 0;
    POINT lastDownPt{};
    // In milliseconds. SetDoubleClickTime(0) puts back 500.
    UINT doubleClickTime = 500;
    bool swapped = false;
    // Alt or F10 (its virtual key) went down, as of the messages handled, and nothing else was
    // pressed since; 0 otherwise.
    UINT loneMenuKey = 0;
};

// The record is created on first use, and a function-local static is initialised once even under
// concurrent first calls. It is not freed here.
InputState& S()
{
    static auto* s = new InputState;
    return *s;
}

// Copy of S().active. It is written under Mutex() together with active, so ActiveWindowLockFree
// can read it without taking the lock.
std::atomic<HWND> g_activeMirror{nullptr};

HWND RootOf(HWND hwnd)
{
    return GetAncestor(hwnd, GA_ROOT);
}

// False for a null hwnd, so callers can pass an empty focus or capture directly.
bool InTree(HWND root, HWND hwnd)
{
    return hwnd && (hwnd == root || IsChild(root, hwnd));
}

// Top-level windows of the thread are collected under the lock. The messages are sent only after
// it is released, so no window procedure runs while Mutex() is held. IsWindow skips windows
// destroyed by an earlier send.
void SendActivateApp(DWORD threadId, BOOL active, DWORD otherThread)
{
    std::vector<HWND> tops;
    {
        Guard g(Mutex());
        for (Window* c : Desktop().children)
            if (c->threadId == threadId)
                tops.push_back(c->hwnd);
    }
    for (HWND h : tops)
        if (IsWindow(h))
            Send(h, WM_ACTIVATEAPP, active, otherThread);
}

// Core of activation changes.
HWND ChangeActive(HWND hwnd, WORD how)
{
    // Order of events: the old window is told first, while S().active still names it. Then the new
    // state is stored, the old thread gets WM_ACTIVATEAPP FALSE, the new window is raised, the new
    // thread gets WM_ACTIVATEAPP TRUE, and the new window gets WM_NCACTIVATE and WM_ACTIVATE. Any
    // send can destroy either window, hence the repeated IsWindow checks. The result is the
    // previous active window.
    HWND old;
    DWORD oldThread, newThread = 0;
    {
        Guard g(Mutex());
        old = S().active;
        oldThread = S().activeThread;
        // Reactivating the active window sends nothing.
        if (old == hwnd)
            return old;
        if (hwnd) {
            WindowPtr w = Find(hwnd);
            // An unknown target changes nothing and yields nullptr rather than the old window.
            if (!w)
                return nullptr;
            newThread = w->threadId;
        }
    }
    if (old && IsWindow(old)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        // Checked again because the WM_NCACTIVATE handler may have destroyed the window.
        if (IsWindow(old))
            Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
    }
    {
        Guard g(Mutex());
        S().active = hwnd;
        S().activeThread = newThread;
        g_activeMirror = hwnd;
    }
    // Unlike the TRUE notice further down, this needs oldThread non-zero: when nothing was active,
    // no thread is told it lost activation.
    if (oldThread && oldThread != newThread)
        SendActivateApp(oldThread, FALSE, newThread);
    // Deactivating everything also drops the focus. The focus window gets WM_KILLFOCUS with no
    // successor in wParam.
    if (!hwnd) {
        // Nothing active: the focus goes too.
        HWND focus = S().focus;
        if (focus) {
            S().focus = nullptr;
            if (IsWindow(focus))
                Send(focus, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    {
        Guard g(Mutex());
        Window* w = FindLocked(hwnd);
        if (w && w->parent) {
            // The active window comes to the top of its band with the windows it owns, silently;
            // what it now covers of them is painted anew.
            RaiseToTopOfBand(*w);
            // The root owner, which may be hwnd itself, remembers hwnd as its last active popup.
            HWND rootOwner = GetAncestor(hwnd, GA_ROOTOWNER);
            if (WindowPtr ro = Find(rootOwner))
                ro->lastActivePopup = hwnd;
        }
    }
    remote::Activated();
    // On a palette display the window gets the chance to realise its palette first.
    if (PaletteDisplay() && IsWindow(hwnd))
        Send(hwnd, WM_QUERYNEWPALETTE, 0, 0);
    // This also fires when oldThread is 0, so the first activation of a thread sends
    // WM_ACTIVATEAPP TRUE.
    if (oldThread != newThread)
        SendActivateApp(newThread, TRUE, oldThread);
    if (!IsWindow(hwnd))
        return old;
    Send(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (IsWindow(hwnd))
        Send(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    // A focus left in another top-level window goes away.
    HWND focus = S().focus;
    // The S().active == hwnd test leaves the focus alone if a handler above has already activated
    // some other window, because that activation has handled the focus.
    if (focus && IsWindow(hwnd) && !InTree(hwnd, focus) && S().active == hwnd) {
        S().focus = nullptr;
        if (IsWindow(focus))
            Send(focus, WM_KILLFOCUS, 0, 0);
    }
    return old;
}

// The successor is the owner of the leaving window when the owner is visible, enabled and not
// minimised. Otherwise it is the first desktop child in list order that is visible, enabled, not
// minimised, not a tool window and not being destroyed. nullptr leaves nothing active.
HWND NextToActivate(HWND leaving)
{
    Guard g(Mutex());
    Window* w = FindLocked(leaving);
    if (w && w->owner) {
        WindowPtr o = Find(w->owner);
        if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !(o->style & WS_MINIMIZE))
            return o->hwnd;
    }
    for (Window* c : Desktop().children) {
        if (c->hwnd == leaving || c->destroying)
            continue;
        if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && !(c->style & WS_MINIMIZE) &&
            !(c->exStyle & WS_EX_TOOLWINDOW))
            return c->hwnd;
    }
    return nullptr;
}

}  // namespace

// Child windows and disabled windows are not activated when shown.
void ActivateOnShow(HWND hwnd)
{
    WindowPtr w = Find(hwnd);
    if (!w || (w->style & WS_CHILD) || (w->style & WS_DISABLED))
        return;
    ChangeActive(hwnd, WA_ACTIVE);
}

// Focus and activation are read before any message is sent. A hidden child that holds the focus,
// directly or through a descendant, passes it to its parent. A hidden top-level window that was
// active passes activation on.
void WindowHidden(HWND hwnd)
{
    HWND active = S().active;
    HWND focus = S().focus;
    WindowPtr w = Find(hwnd);
    if (w && (w->style & WS_CHILD)) {
        if (InTree(hwnd, focus))
            SetFocus(GetParent(hwnd));
        return;
    }
    if (active == hwnd)
        ChangeActive(NextToActivate(hwnd), WA_ACTIVE);
}

// Capture is released first, with WM_CAPTURECHANGED to its holder. Then the focus is moved: to the
// parent for a child, or dropped with WM_KILLFOCUS for a top-level window. Finally activation
// moves if this window held it.
void WindowDestroying(HWND hwnd)
{
    HWND capture = S().capture;
    if (InTree(hwnd, capture)) {
        S().capture = nullptr;
        Send(capture, WM_CAPTURECHANGED, 0, 0);
    }
    WindowPtr w = Find(hwnd);
    if (!w)
        return;
    if (InTree(hwnd, S().focus)) {
        if (w->style & WS_CHILD) {
            SetFocus(GetParent(hwnd));
        } else {
            HWND focus = S().focus;
            S().focus = nullptr;
            Send(focus, WM_KILLFOCUS, 0, 0);
        }
    }
    if (S().active == hwnd)
        ChangeActive(NextToActivate(hwnd), WA_ACTIVE);
}

// Clears every reference to hwnd under the lock without sending any message. Clearing lastDownHwnd
// keeps a later click from pairing with one on this window.
void ForgetWindow(HWND hwnd)
{
    Guard g(Mutex());
    InputState& s = S();
    if (s.focus == hwnd)
        s.focus = nullptr;
    if (s.capture == hwnd)
        s.capture = nullptr;
    if (s.active == hwnd) {
        s.active = nullptr;
        s.activeThread = 0;
        g_activeMirror = nullptr;
    }
    if (s.lastDownHwnd == hwnd)
        s.lastDownHwnd = nullptr;
}

// The double-click time, the swap flag, the lone menu key and the clip rectangle itself are left
// as they are. Only the clipped flag is cleared.
void ResetInputState()
{
    Guard g(Mutex());
    InputState& s = S();
    s.focus = s.active = s.capture = nullptr;
    s.activeThread = 0;
    g_activeMirror = nullptr;
    std::memset(s.syncKeys, 0, sizeof s.syncKeys);
    std::memset(s.asyncKeys, 0, sizeof s.asyncKeys);
    std::memset(s.asyncPressed, 0, sizeof s.asyncPressed);
    s.cursor = POINT{};
    s.cursorShape = nullptr;
    s.showCount = 0;
    s.clipped = false;
    s.lastDownMsg = 0;
    s.lastDownHwnd = nullptr;
}

HWND ActiveWindowLockFree()
{
    return g_activeMirror.load();
}

POINT CursorPosition()
{
    Guard g(Mutex());
    return S().cursor;
}

// Covers both the client range and the non-client button range.
bool IsMouseMessage(UINT msg)
{
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

namespace {

// Built from syncKeys, so the caller must hold Mutex(), as CookInput does. The button of the
// message being made is adjusted by the caller.
WPARAM MouseKeyState()
{
    InputState& s = S();
    WPARAM k = 0;
    if (s.syncKeys[VK_LBUTTON] & 0x80)
        k |= MK_LBUTTON;
    if (s.syncKeys[VK_RBUTTON] & 0x80)
        k |= MK_RBUTTON;
    if (s.syncKeys[VK_MBUTTON] & 0x80)
        k |= MK_MBUTTON;
    if (s.syncKeys[VK_SHIFT] & 0x80)
        k |= MK_SHIFT;
    if (s.syncKeys[VK_CONTROL] & 0x80)
        k |= MK_CONTROL;
    return k;
}

bool IsButtonDown(UINT m)
{
    return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN;
}

}  // namespace

void UpdateKeyStateForMessage(const MSG& msg)
{
    Guard g(Mutex());
    BYTE* k = S().syncKeys;
    // A press toggles bit 0x01 only on the transition from up. Worked example for Caps Lock: 0x00
    // down gives 0x81, up gives 0x01, down again gives 0x80, up gives 0x00.
    auto press = [&](int vk, bool down) {
        if (down) {
            if (!(k[vk] & 0x80))
                k[vk] ^= 0x01;
            k[vk] |= 0x80;
        } else {
            k[vk] &= static_cast<BYTE>(~0x80);
        }
    };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        int vk = static_cast<int>(msg.wParam & 0xFF);
        // Every Alt variant counts as VK_MENU. F10 counts as itself. Any other key gives 0.
        const UINT menuKey = (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU) ? VK_MENU : vk == VK_F10 ? VK_F10 : 0;
        // A menu key going down from up starts a lone press. Its auto-repeat keeps the lone press
        // alive. Any other key-down clears it, and key-ups never do. Example: Alt down sets
        // VK_MENU, Alt repeat leaves it, 'F' down resets it to 0.
        if (down && menuKey && !(k[menuKey] & 0x80))
            S().loneMenuKey = menuKey;
        else if (down && menuKey != S().loneMenuKey)
            S().loneMenuKey = 0;
        // Left and right variants also drive the generic Shift, Control and Alt bytes that
        // GetKeyState(VK_SHIFT) and similar calls read.
        press(vk, down);
        if (vk == VK_LSHIFT || vk == VK_RSHIFT)
            press(VK_SHIFT, down);
        if (vk == VK_LCONTROL || vk == VK_RCONTROL)
            press(VK_CONTROL, down);
        if (vk == VK_LMENU || vk == VK_RMENU)
            press(VK_MENU, down);
        break;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: press(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: case WM_NCLBUTTONUP: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: press(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: case WM_NCRBUTTONUP: press(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: press(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: case WM_NCMBUTTONUP: press(VK_MBUTTON, false); break;
    default: break;
    }
    if ((k[VK_LBUTTON] | k[VK_RBUTTON] | k[VK_MBUTTON]) & 0x80)
        S().loneMenuKey = 0;  // Alt with a click is no lone Alt either
}

// True only if the last menu-key press saw nothing else pressed. MenuKeyPressUsed then consumes
// it, so one press acts once.
bool MenuKeyPressedAlone(UINT vk)
{
    Guard g(Mutex());
    return S().loneMenuKey == vk;
}

void MenuKeyPressUsed()
{
    Guard g(Mutex());
    S().loneMenuKey = 0;
}

// Turns a queued raw event into the message the calling thread sees. false drops the event.
// raw.hwnd is not consulted: the target is chosen again here. When remove is false (a peek), no
// WM_MOUSEACTIVATE or WM_SETCURSOR is sent and the double-click memory stays untouched, so peeking
// twice changes nothing.
bool CookInput(RawInput& raw, MSG& msg, bool remove)
{
    msg = MSG{};
    msg.time = raw.time;
    msg.pt = raw.pt;
    if (raw.msg >= WM_KEYFIRST && raw.msg <= WM_KEYLAST) {
        HWND target = GetFocus();
        UINT m = raw.msg;
        // With no focus on this thread, keys go to its active window as system keys. Example:
        // WM_KEYDOWN becomes WM_SYSKEYDOWN. With neither a focus nor an active window, the key is
        // dropped.
        if (!target) {
            target = GetActiveWindow();
            if (!target)
                return false;
            if (m == WM_KEYDOWN)
                m = WM_SYSKEYDOWN;
            else if (m == WM_KEYUP)
                m = WM_SYSKEYUP;
        }
        msg.hwnd = target;
        msg.message = m;
        msg.wParam = raw.wParam;
        msg.lParam = raw.lParam;
        return true;
    }

    // Mouse
    HWND capture = GetCapture();
    HWND hwnd;
    LRESULT hit;
    // A captured mouse sends every event to the capture window as a client-area event, with no hit
    // test.
    if (capture) {
        hwnd = capture;
        hit = HTCLIENT;
    } else {
        hwnd = WindowFromPoint(raw.pt);
        if (!hwnd)
            return false;
        WindowPtr w = Find(hwnd);
        // The window under the point must belong to the calling thread. Otherwise the event is
        // dropped for this thread.
        if (!w || w->threadId != GetCurrentThreadId())
            return false;
        hit = Send(hwnd, WM_NCHITTEST, 0, MAKELPARAM(raw.pt.x, raw.pt.y));
        if (!IsWindow(hwnd))
            return false;
    }
    UINT m = raw.msg;
    if (remove && !capture) {
        if (IsButtonDown(m)) {
            HWND top = RootOf(hwnd);
            if (top && GetActiveWindow() != top) {
                // Activation happens on MA_ACTIVATE, MA_ACTIVATEANDEAT, or 0 from a procedure that
                // gives no answer. The two "eat" answers also swallow the click itself. Nothing is
                // asked when the top-level window is already active.
                LRESULT ma = Send(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(hit, m));
                if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0)
                    if (IsWindow(top) && !(GetWindowLongA(top, GWL_STYLE) & WS_DISABLED))
                        ChangeActive(top, WA_CLICKACTIVE);
                if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
                    return false;
            }
        }
        // WM_SETCURSOR lets the window pick the cursor for the hit area before the message is
        // delivered.
        if (IsWindow(hwnd))
            Send(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, m));
        if (!IsWindow(hwnd))
            return false;
    }
    bool client = hit == HTCLIENT;
    // Double clicks
    if (IsButtonDown(m)) {
        Guard g(Mutex());
        InputState& s = S();
        WindowPtr w = Find(hwnd);
        // Client clicks pair only when the window's class has CS_DBLCLKS; non-client clicks always
        // may. Pairing needs the same button and window, at most doubleClickTime ms between
        // presses, and distances within half of SM_CXDOUBLECLK and SM_CYDOUBLECLK. Example: a
        // metric of 4 allows 2 pixels.
        bool wantsDbl = !client || (w && (w->cls->style & CS_DBLCLKS));
        int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        bool dbl = wantsDbl && s.lastDownMsg == m && s.lastDownHwnd == hwnd &&
                   raw.time - s.lastDownTime <= s.doubleClickTime && std::abs(raw.pt.x - s.lastDownPt.x) <= cx &&
                   std::abs(raw.pt.y - s.lastDownPt.y) <= cy;
        if (remove) {
            if (dbl) {
                // After a double click the memory is emptied, so a third quick click starts a new
                // pair instead of making a second double click.
                s.lastDownMsg = 0;
            } else {
                s.lastDownMsg = m;
                s.lastDownHwnd = hwnd;
                s.lastDownTime = raw.time;
                s.lastDownPt = raw.pt;
            }
        }
        // The down-to-double-click offset is the same for all three buttons in winuser.h.
        if (dbl)
            m += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    msg.hwnd = hwnd;
    if (client || m == WM_MOUSEWHEEL) {
        msg.message = m;
        POINT p = raw.pt;
        // Wheel messages keep screen coordinates and carry their delta in the high word of wParam.
        if (m != WM_MOUSEWHEEL)
            ScreenToClient(hwnd, &p);
        Guard g(Mutex());
        msg.wParam = MouseKeyState() | (m == WM_MOUSEWHEEL ? (raw.wParam & 0xFFFF0000u) : 0);
        // syncKeys reflect only messages already handled, so the button of this very message is
        // added on a press or removed on a release by hand.
        if (IsButtonDown(raw.msg) || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK) {
            // The button being pressed shows in the key state of its own message.
            UINT base = raw.msg;
            msg.wParam |= base == WM_LBUTTONDOWN ? MK_LBUTTON : base == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON;
        } else if (raw.msg == WM_LBUTTONUP) {
            msg.wParam &= ~static_cast<WPARAM>(MK_LBUTTON);
        } else if (raw.msg == WM_RBUTTONUP) {
            msg.wParam &= ~static_cast<WPARAM>(MK_RBUTTON);
        } else if (raw.msg == WM_MBUTTONUP) {
            msg.wParam &= ~static_cast<WPARAM>(MK_MBUTTON);
        }
        msg.lParam = MAKELPARAM(p.x, p.y);
    } else {
        // The offset maps each client mouse message to its non-client counterpart. Examples:
        // WM_MOUSEMOVE becomes WM_NCMOUSEMOVE, and WM_LBUTTONDBLCLK becomes WM_NCLBUTTONDBLCLK.
        // The hit code goes in wParam and screen coordinates in lParam.
        msg.message = m - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        msg.wParam = static_cast<WPARAM>(hit);
        msg.lParam = MAKELPARAM(raw.pt.x, raw.pt.y);
    }
    return true;
}

// ---- Keyboard layout (US) ----------------------------------------------------------------------

namespace {

// A key's character on a US layout, without Shift and with Shift.
struct KeyChar {
    UINT vk;
    char plain;
    char shifted;
};

// Searched in order by CharForKey, VkKeyScanA and MapVirtualKeyA; the first match wins. Example:
// '*' is found as Shift+'8' before VK_MULTIPLY, so VkKeyScanA('*') gives 0x100 | '8'.
const KeyChar kKeys[] = {
    {'0', '0', ')'}, {'1', '1', '!'}, {'2', '2', '@'}, {'3', '3', '#'}, {'4', '4', '$'},
    {'5', '5', '%'}, {'6', '6', '^'}, {'7', '7', '&'}, {'8', '8', '*'}, {'9', '9', '('},
    {VK_SPACE, ' ', ' '}, {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'}, {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'},
    {VK_RETURN, '\r', '\r'}, {VK_BACK, '\b', '\b'}, {VK_TAB, '\t', '\t'}, {VK_ESCAPE, 27, 27},
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'}, {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},
};

// Scan codes (set 1) of the keys.
UINT ScanCode(UINT vk)
{
    static const char row1[] = "QWERTYUIOP";
    static const char row2[] = "ASDFGHJKL";
    static const char row3[] = "ZXCVBNM";
    // Letters take consecutive codes along their keyboard row. Example: 'E' is at index 2 of row1,
    // giving 0x12. 'S' is at index 1 of row2, giving 0x1F.
    if (vk >= 'A' && vk <= 'Z') {
        if (const char* p = std::strchr(row1, static_cast<int>(vk)))
            return 0x10 + static_cast<UINT>(p - row1);
        if (const char* p = std::strchr(row2, static_cast<int>(vk)))
            return 0x1E + static_cast<UINT>(p - row2);
        if (const char* p = std::strchr(row3, static_cast<int>(vk)))
            return 0x2C + static_cast<UINT>(p - row3);
    }
    // '1'..'9' map to 0x02..0x0A. '0' is handled in the switch below. Keys not listed give 0.
    if (vk >= '1' && vk <= '9')
        return 0x02 + (vk - '1');
    if (vk >= VK_F1 && vk <= VK_F10)
        return 0x3B + (vk - VK_F1);
    switch (vk) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return 0x1D;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_RSHIFT: return 0x36;
    case VK_MULTIPLY: return 0x37;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_SUBTRACT: return 0x4A;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_ADD: return 0x4E;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    default: return 0;
    }
}

// These keys get bit 24 in QueueKey's lParam. MapVirtualKeyA skips them when mapping a scan code
// back to a key.
bool Extended(UINT vk)
{
    switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Reads the handled key state, so the result matches the message being translated rather than the
// latest injected state.
int CharForKey(UINT vk)
{
    Guard g(Mutex());
    const BYTE* k = S().syncKeys;
    bool shift = (k[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (k[VK_CONTROL] & 0x80) != 0;
    bool alt = (k[VK_MENU] & 0x80) != 0;
    bool caps = (k[VK_CAPITAL] & 0x01) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl+letter gives 1..26, for example Ctrl+A gives 1. Ctrl together with Alt falls
        // through to plain letter handling.
        if (ctrl && !alt)
            return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: Shift with Caps Lock on gives lower case.
        return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
    }
    // Numpad digits ignore every modifier and Num Lock.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<int>('0' + (vk - VK_NUMPAD0));
    // With Ctrl and without Alt, only the keys listed give a character. Every other key gives 0.
    if (ctrl && !alt) {
        if (vk == VK_RETURN)
            return '\n';
        if (vk == VK_BACK)
            return 0x7F;
        if (vk == VK_OEM_4)
            return 0x1B;
        if (vk == VK_OEM_5)
            return 0x1C;
        if (vk == VK_OEM_6)
            return 0x1D;
        if (vk == VK_ESCAPE || vk == VK_SPACE)
            return vk == VK_ESCAPE ? 27 : ' ';
        return 0;
    }
    for (const KeyChar& kc : kKeys)
        if (kc.vk == vk)
            return static_cast<unsigned char>(shift ? kc.shifted : kc.plain);
    return 0;
}

// Characters come from one of three sources. A VK_PACKET stroke has its character in lParam bits
// 16-23. Host text has up to kHostTextBytes bytes from bit 32 up, with zero bytes skipped.
// Otherwise the layout is consulted through CharForKey.
std::string CharsForKeyMessage(const MSG& msg)
{
    const UINT vk = static_cast<UINT>(msg.wParam);
    if (vk == VK_PACKET)
        return std::string(1, static_cast<char>((static_cast<DWORD>(msg.lParam) >> 16) & 0xFF));
    const bool hostText = (msg.lParam & kHostTextKey) != 0;
    if (hostText) {
        std::string typed;
        for (int i = 0; i < kHostTextBytes; ++i)
            if (char c = static_cast<char>((static_cast<std::uint64_t>(msg.lParam) >> (32 + 8 * i)) & 0xFF))
                typed += c;
        if (!typed.empty())
            return typed;
    }
    const int ch = CharForKey(vk);
    const bool printable = ch >= 0x20 && ch != 0x7F;
    // A key-down flagged as host text but carrying no bytes yields no printable character from the
    // layout. Control characters, such as '\r' from Enter, still come through.
    if (ch == 0 || (printable && msg.message == WM_KEYDOWN && hostText))
        return std::string();
    return std::string(1, static_cast<char>(ch));
}

}  // namespace user

using namespace user;

namespace {

// Focus, activation and capture are answered per thread: the window when it belongs to the
// calling thread, else none.
HWND OfCallingThread(HWND hwnd)
{
    // Unknown windows and windows of other threads both read as none.
    WindowPtr w = Find(hwnd);
    return (w && w->threadId == GetCurrentThreadId()) ? hwnd : nullptr;
}

}  // namespace

// ---- Focus, activation, capture, enabling -------------------------------------------------------

HWND WINAPI SetFocus(HWND hwnd)
{
    // Passing null drops the focus, sends WM_KILLFOCUS and returns the old focus. A window that is
    // unknown, belongs to another thread (ERROR_ACCESS_DENIED) or lies inside a minimised ancestor
    // takes no focus and yields nullptr.
    HWND old = S().focus;
    if (!hwnd) {
        if (old) {
            S().focus = nullptr;
            if (IsWindow(old))
                Send(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    {
        Guard g(Mutex());
        const Window* w = LookupLocked(hwnd);
        if (!w)
            return nullptr;
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // A window inside a minimised one takes no focus.
        for (const Window* p = w; p && (p->style & WS_CHILD); p = p->parent)
            if (p->style & WS_MINIMIZE)
                return nullptr;
    }
    if (old == hwnd)
        return old;
    // Focusing a window first activates its top-level window. Activation handlers may move the
    // focus, so the focus is read again after that and may already be hwnd.
    HWND top = RootOf(hwnd);
    if (S().active != top) {
        ChangeActive(top, WA_ACTIVE);
        if (!IsWindow(hwnd))
            return nullptr;
        old = S().focus;
        if (old == hwnd)
            return old;
    }
    if (old && IsWindow(old))
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (!IsWindow(hwnd))
        return old;
    // The focus is stored before WM_SETFOCUS is sent, so GetFocus inside the handler already
    // returns hwnd.
    S().focus = hwnd;
    Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetFocus()
{
    Guard g(Mutex());
    return OfCallingThread(S().focus);
}

HWND WINAPI SetActiveWindow(HWND hwnd)
{
    if (hwnd) {
        // A child is replaced by its top-level window. The thread check uses the child's own
        // thread.
        WindowPtr w = Lookup(hwnd);
        if (!w)
            return nullptr;
        if (w->style & WS_CHILD)
            hwnd = RootOf(hwnd);
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
    }
    HWND old = ChangeActive(hwnd, WA_ACTIVE);
    // The previous active window is returned only when it belongs to the calling thread.
    return OfCallingThread(old);
}

HWND WINAPI GetActiveWindow()
{
    Guard g(Mutex());
    return OfCallingThread(S().active);
}

namespace {

// How long a window of another process is waited for to come forward: its thread does that when
// it looks at its queue. One that does not look in that time (it is busy, or its process is
// stopped) brings it forward when it next looks, and the caller goes on meanwhile, as the
// system's own foreground switch does not wait for a hung window's thread either.
constexpr DWORD kRemoteForegroundWait = 5000;

}  // namespace

BOOL WINAPI SetForegroundWindow(HWND hwnd)
{
    WindowPtr w = Find(hwnd);
    if (!w) {
        // A window not found here is handed to its own process. A timeout still counts as success,
        // as the constant's comment explains.
        if (remote::Request(hwnd, remote::Op::Foreground, 0, 0, 0, 0, kRemoteForegroundWait, nullptr))
            return TRUE;
        return GetLastError() == ERROR_TIMEOUT;  // handed over: done when the owner looks again
    }
    ChangeActive(RootOf(hwnd), WA_ACTIVE);
    remote::Activated();  // in front of other processes' windows, even when it was active here
    return TRUE;
}

HWND WINAPI GetForegroundWindow()
{
    Guard g(Mutex());
    // Unlike GetActiveWindow, this is not filtered by thread.
    return S().active;
}

HWND WINAPI SetCapture(HWND hwnd)
{
    HWND old = S().capture;
    // An unknown window leaves the capture unchanged. Any known window can take the capture,
    // whatever its thread.
    if (hwnd && !Lookup(hwnd))
        return nullptr;
    S().capture = hwnd;
    // The window losing the capture learns the new holder from lParam. Setting the same window
    // again sends nothing.
    if (old && old != hwnd && IsWindow(old))
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return OfCallingThread(old);
}

BOOL WINAPI ReleaseCapture()
{
    HWND old = S().capture;
    if (!old)
        return TRUE;
    S().capture = nullptr;
    if (IsWindow(old))
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture()
{
    Guard g(Mutex());
    return OfCallingThread(S().capture);
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable)
{
    // The result is the previous disabled state: nonzero when the window was disabled.
    WindowPtr w = Lookup(hwnd);
    if (!w)
        return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        {
            Guard g(Mutex());
            w->style &= ~WS_DISABLED;
        }
        Send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // WM_CANCELMODE is sent while the window is still enabled, so it can end its modes first.
        // A window destroyed by that message yields FALSE.
        Send(hwnd, WM_CANCELMODE, 0, 0);
        if (!IsWindow(hwnd))
            return FALSE;
        {
            Guard g(Mutex());
            w->style |= WS_DISABLED;
        }
        // A disabled window cannot have the focus; a control of a disabled window keeps it, so
        // that a dialog that loses activation to a modal window over it still knows its focus
        // control and gives it back when activated again.
        if (S().focus == hwnd)
            SetFocus(nullptr);
        if (IsWindow(hwnd))
            Send(hwnd, WM_ENABLE, FALSE, 0);
    }
    // The window's own scroll bars are drawn in its enabled state: drawn anew when it changes.
    if (bool(enable) == wasDisabled && IsWindow(hwnd) && IsWindowVisible(hwnd) &&
        (GetWindowLongA(hwnd, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)))
        DrawNonClient(hwnd);
    return wasDisabled;
}

// ---- Keyboard state --------------------------------------------------------------------------------

SHORT WINAPI GetKeyState(int vk)
{
    // Keys outside 0..255 read as up and untoggled.
    if (vk < 0 || vk > 255)
        return 0;
    Guard g(Mutex());
    BYTE b = S().syncKeys[vk];
    // 0xFF80 makes the result negative while the key is down. Example: byte 0x81 gives 0xFF81,
    // which is negative and odd.
    return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    Guard g(Mutex());
    InputState& s = S();
    // Bit 15 is the injected up or down state. Bit 0 means pressed since the last call for this
    // key. Reading clears bit 0. Example: press, release, call gives 0x0001, and a second call
    // gives 0.
    SHORT r = static_cast<SHORT>(((s.asyncKeys[vk] & 0x80) ? 0x8000 : 0) | (s.asyncPressed[vk] ? 1 : 0));
    s.asyncPressed[vk] = 0;
    return r;
}

BOOL WINAPI GetKeyboardState(PBYTE keys)
{
    if (!keys)
        return FALSE;
    Guard g(Mutex());
    // The caller's buffer must hold 256 bytes.
    std::memcpy(keys, S().syncKeys, 256);
    return TRUE;
}

// The high byte of the result is 1 for Shift and 2 for Ctrl. -1 means no key produces the
// character.
SHORT WINAPI VkKeyScanA(CHAR ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return static_cast<SHORT>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return static_cast<SHORT>(0x100 | c);
    // Control codes 1..26 map to Ctrl+letter, for example 0x03 gives 0x200 | 'C'. Backspace, Tab
    // and CR are excluded because the table maps them to their own keys. '\n' is excluded because
    // it maps to Ctrl+Enter.
    if (c >= 1 && c <= 26 && c != '\b' && c != '\t' && c != '\r' && c != '\n')
        return static_cast<SHORT>(0x200 | (c - 1 + 'A'));
    if (c == '\n')
        return static_cast<SHORT>(0x200 | VK_RETURN);
    for (const KeyChar& kc : kKeys) {
        if (static_cast<unsigned char>(kc.plain) == c)
            return static_cast<SHORT>(kc.vk);
        if (static_cast<unsigned char>(kc.shifted) == c)
            return static_cast<SHORT>(0x100 | kc.vk);
    }
    return -1;
}

UINT WINAPI MapVirtualKeyA(UINT code, UINT type)
{
    switch (type) {
    case MAPVK_VK_TO_VSC:
        return ScanCode(code);
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
        // Keys are tried in ascending order, and the first one with the scan code wins. Left and
        // right modifier variants are skipped, so 0x2A gives VK_SHIFT, or VK_LSHIFT when the _EX
        // form is asked for.
        for (UINT vk = 1; vk < 256; ++vk) {
            if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
                if (ScanCode(vk) == code)
                    return type == MAPVK_VSC_TO_VK_EX ? (vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU) : vk;
                continue;
            }
            if (vk >= VK_LSHIFT && vk <= VK_RMENU)
                continue;
            if (ScanCode(vk) == code && !Extended(vk))
                return vk;
        }
        return 0;
    case MAPVK_VK_TO_CHAR:
        // Letters give their upper-case code. Other keys give their unshifted character from the
        // table, or 0.
        if (code >= 'A' && code <= 'Z')
            return code;
        for (const KeyChar& kc : kKeys)
            if (kc.vk == code)
                return static_cast<unsigned char>(kc.plain);
        return 0;
    default:
        return 0;
    }
}

UINT WINAPI GetDoubleClickTime()
{
    return S().doubleClickTime;
}

BOOL WINAPI SetDoubleClickTime(UINT ms)
{
    S().doubleClickTime = ms ? ms : 500;
    return TRUE;
}

BOOL WINAPI SwapMouseButton(BOOL swap)
{
    bool old = S().swapped;
    S().swapped = swap != FALSE;
    return old;
}

// ---- Cursor -------------------------------------------------------------------------------------------

namespace {

// System cursor ids accepted by LoadCursorA. Each maps to the handle kCursorBase plus the id, and
// SystemCursorId recovers the id from such a handle.
const int kCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642, 32643,
                          32644, 32645, 32646, 32648, 32649, 32650, 32651};
constexpr std::uintptr_t kCursorBase = 0x7F0000;

}  // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // With no module, only integer ids from kCursorIds succeed. Any other id or name fails with
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!instance && IS_INTRESOURCE(name)) {
        int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
        for (int c : kCursorIds)
            if (c == id)
                return reinterpret_cast<HCURSOR>(kCursorBase + static_cast<std::uintptr_t>(id));
    }
    // Cursors from a module's resources come with the resource loader.
    if (instance)
        return host::LoadIconResource(instance, name, FALSE);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // With no module, integer ids resolve through user::SystemIcon. Anything that does not resolve
    // fails with ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!instance && IS_INTRESOURCE(name)) {
        int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
        if (HICON icon = user::SystemIcon(id))
            return icon;
    }
    if (instance)
        return host::LoadIconResource(instance, name, TRUE);
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    HCURSOR old;
    {
        Guard g(Mutex());
        old = S().cursorShape;
        S().cursorShape = cursor;
    }
    // The presenter is told only when the shape really changes, and only after the lock is
    // released.
    if (old != cursor)
        host::PresenterCursorChanged();
    return old;
}

HCURSOR WINAPI GetCursor()
{
    Guard g(Mutex());
    return S().cursorShape;
}

BOOL WINAPI GetCursorPos(LPPOINT p)
{
    if (!p)
        return FALSE;
    *p = CursorPosition();
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y)
{
    host::MouseMove(x, y);
    return TRUE;
}

int WINAPI ShowCursor(BOOL show)
{
    int count;
    {
        Guard g(Mutex());
        count = show ? ++S().showCount : --S().showCount;
    }
    // Example: from 0, ShowCursor(FALSE) gives -1 and notifies the presenter. A second call gives
    // -2 and does not.
    if (count == 0 || count == -1)  // the cursor may have appeared or gone
        host::PresenterCursorChanged();
    return count;
}

BOOL WINAPI ClipCursor(const RECT* rect)
{
    Guard g(Mutex());
    if (rect) {
        S().clipped = true;
        S().clip = *rect;
        POINT& c = S().cursor;
        // The cursor is pulled inside the new rectangle at once, with right and bottom exclusive.
        // std::max keeps the clamp range valid for an empty rectangle: left 10, right 10 gives the
        // range 10..10. No mouse message is queued for this move.
        c.x = std::clamp(c.x, rect->left, std::max(rect->left, rect->right - 1));
        c.y = std::clamp(c.y, rect->top, std::max(rect->top, rect->bottom - 1));
    } else {
        S().clipped = false;
    }
    return TRUE;
}

BOOL WINAPI GetClipCursor(LPRECT rect)
{
    if (!rect)
        return FALSE;
    Guard g(Mutex());
    if (S().clipped) {
        *rect = S().clip;
    } else {
        // When unclipped, the answer is the whole desktop.
        SIZE s = DesktopSize();
        *rect = MakeRect(0, 0, s.cx, s.cy);
    }
    return TRUE;
}

// ---- Injection --------------------------------------------------------------------------------------

namespace {

// The window that receives mouse input at a point, without sending messages.
HWND MouseTarget(POINT p)
{
    // Follows the same choice as CookInput without sending WM_NCHITTEST. Capture wins. Otherwise
    // the walk goes down from the desktop, taking the first visible child in list order that
    // contains the point. A disabled child is passed over so the windows below it can be hit. A
    // disabled window that is not a child blocks the point entirely. The walk descends only when
    // the point is in the client area.
    Guard g(Mutex());
    if (S().capture && Find(S().capture))
        return S().capture;
    Window* parent = &Desktop();
    HWND found = nullptr;
    for (;;) {
        Window* hit = nullptr;
        for (Window* c : parent->children) {
            if (!(c->style & WS_VISIBLE) || !PointIn(c->window, p))
                continue;
            if (c->style & WS_DISABLED) {
                if (c->style & WS_CHILD)
                    continue;
                return nullptr;
            }
            hit = c;
            break;
        }
        if (!hit)
            return found;
        found = hit->hwnd;
        if (!PointIn(hit->client, p))
            return found;
        parent = hit;
    }
}

void QueueMouse(UINT msg, WPARAM wParam = 0)
{
    // Nothing is posted when no window is under the point. CookInput picks the receiver again when
    // the message is read.
    RawInput in;
    in.msg = msg;
    in.pt = CursorPosition();
    in.wParam = wParam;
    in.time = MessageTime();
    in.hwnd = MouseTarget(in.pt);
    if (in.hwnd)
        PostInput(in);
}

UINT ButtonMessage(host::MouseButton b, bool down)
{
    switch (b) {
    case host::MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case host::MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

int ButtonKey(host::MouseButton b)
{
    return b == host::MouseButton::Right ? VK_RBUTTON : b == host::MouseButton::Middle ? VK_MBUTTON : VK_LBUTTON;
}

// `scan` 0: the key's own scan code; VK_PACKET strokes carry their character there. `extra`:
// flags of the platform's own added to lParam (kHostTextKey).
void QueueKey(UINT vk, bool down, DWORD scan = 0, LPARAM extra = 0)
{
    RawInput in;
    LPARAM lParam;
    {
        Guard g(Mutex());
        InputState& s = S();
        // The key index is masked to one byte so any vk stays inside the tables.
        bool wasDown = (s.asyncKeys[vk & 0xFF] & 0x80) != 0;
        if (down) {
            s.asyncKeys[vk & 0xFF] |= 0x80;
            s.asyncPressed[vk & 0xFF] = 1;
        } else {
            s.asyncKeys[vk & 0xFF] &= static_cast<BYTE>(~0x80);
        }
        // asyncKeys is already updated at this point, so pressing Alt itself sets bit 29 on its
        // own key-down.
        bool alt = (s.asyncKeys[VK_MENU] & 0x80) != 0;
        // lParam fields, built from the bits set here and below: bit 0 is the repeat count 1, bits
        // 16-23 the scan code, bit 24 extended, bit 29 Alt held, bit 30 previous state, bit 31
        // release. Example: a plain 'A' press gives 0x001E0001, and its release gives 0xC01E0001.
        DWORD flags = 1u | ((scan ? scan & 0xFF : ScanCode(vk)) << 16);
        if (Extended(vk))
            flags |= 1u << 24;
        if (alt)
            flags |= 1u << 29;
        if (wasDown || !down)
            flags |= 1u << 30;
        if (!down)
            flags |= 1u << 31;
        lParam = static_cast<LPARAM>(flags) | extra;
        // System keys are those typed with Alt held but not Ctrl, plus F10 and Alt itself.
        bool sys = (alt && !(s.asyncKeys[VK_CONTROL] & 0x80)) || vk == VK_F10 || vk == VK_MENU;
        in.msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys || (vk == VK_MENU) ? WM_SYSKEYUP : WM_KEYUP);
        // The receiver is the focus if it still exists, else the active window, whatever their
        // thread. With neither, the key is not posted.
        in.hwnd = s.focus && Find(s.focus) ? s.focus : (s.active && Find(s.active) ? s.active : nullptr);
    }
    in.wParam = vk;
    in.lParam = lParam;
    in.time = MessageTime();
    in.pt = CursorPosition();
    if (in.hwnd)
        PostInput(in);
}

}  // namespace

void WINAPI mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR)
{
    if (flags & MOUSEEVENTF_MOVE) {
        POINT p = CursorPosition();
        if (flags & MOUSEEVENTF_ABSOLUTE) {
            // Absolute positions are normalised to 0..65535 over the screen.
            SIZE s = DesktopSize();
            // Example: dx 32768 on a desktop 1024 wide gives x = 512.
            p.x = static_cast<LONG>((static_cast<std::int64_t>(dx) * s.cx) / 65536);
            p.y = static_cast<LONG>((static_cast<std::int64_t>(dy) * s.cy) / 65536);
        } else {
            // The DWORD is read as signed, so a relative dx of -5 moves left.
            p.x += static_cast<LONG>(static_cast<std::int32_t>(dx));
            p.y += static_cast<LONG>(static_cast<std::int32_t>(dy));
        }
        host::MouseMove(p.x, p.y);
    }
    // One call can carry several actions. The move is queued first, then the presses and releases
    // in the order written here, then the wheel.
    if (flags & MOUSEEVENTF_LEFTDOWN)
        host::MouseDown(host::MouseButton::Left);
    if (flags & MOUSEEVENTF_LEFTUP)
        host::MouseUp(host::MouseButton::Left);
    if (flags & MOUSEEVENTF_RIGHTDOWN)
        host::MouseDown(host::MouseButton::Right);
    if (flags & MOUSEEVENTF_RIGHTUP)
        host::MouseUp(host::MouseButton::Right);
    if (flags & MOUSEEVENTF_MIDDLEDOWN)
        host::MouseDown(host::MouseButton::Middle);
    if (flags & MOUSEEVENTF_MIDDLEUP)
        host::MouseUp(host::MouseButton::Middle);
    if (flags & MOUSEEVENTF_WHEEL)
        host::MouseWheel(static_cast<int>(static_cast<std::int32_t>(data)));
}

void WINAPI keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR)
{
    // The scan-code argument is ignored; QueueKey derives the scan code from the key.
    if (flags & KEYEVENTF_KEYUP)
        host::KeyUp(vk);
    else
        host::KeyDown(vk);
}

namespace host {

void MouseMove(int x, int y)
{
    {
        Guard g(Mutex());
        InputState& s = S();
        SIZE d = DesktopSize();
        // Positions are clamped to the clip rectangle, or to the desktop, with right and bottom
        // exclusive. Example: x = 5000 on a desktop 1024 wide gives 1023. A move is queued even
        // when the position did not change.
        RECT clip = s.clipped ? s.clip : MakeRect(0, 0, d.cx, d.cy);
        s.cursor.x = std::clamp<LONG>(x, clip.left, std::max(clip.left, clip.right - 1));
        s.cursor.y = std::clamp<LONG>(y, clip.top, std::max(clip.top, clip.bottom - 1));
    }
    QueueMouse(WM_MOUSEMOVE);
}

void MouseDown(MouseButton b)
{
    {
        Guard g(Mutex());
        // The injected state is updated before the message is queued, so GetAsyncKeyState sees the
        // press before the window does.
        S().asyncKeys[ButtonKey(b)] |= 0x80;
        S().asyncPressed[ButtonKey(b)] = 1;
    }
    QueueMouse(ButtonMessage(b, true));
}

void MouseUp(MouseButton b)
{
    {
        Guard g(Mutex());
        S().asyncKeys[ButtonKey(b)] &= static_cast<BYTE>(~0x80);
    }
    QueueMouse(ButtonMessage(b, false));
}

void Click(int x, int y, MouseButton b)
{
    // All three events are queued in order at the new position.
    MouseMove(x, y);
    MouseDown(b);
    MouseUp(b);
}

void MouseWheel(int delta)
{
    // The delta goes in the high word as a signed short. Example: 120 gives 0x00780000, the half
    // that CookInput keeps.
    QueueMouse(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(0, static_cast<SHORT>(delta)))));
}

void KeyDown(UINT vk, KeyText text)
{
    // Host-flagged keys with no carried bytes produce no printable character from the layout in
    // CharsForKeyMessage.
    QueueKey(vk, true, 0, text == KeyText::Host ? kHostTextKey : 0);
}

void HostKeyDown(UINT vk, const char* utf8)
{
    // The text is converted to CP1252. Its first kHostTextBytes bytes ride on the key-down lParam
    // from bit 32. No key-up is queued here.
    const std::string text = detail::Utf8ToCp1252(utf8 ? utf8 : "");
    LPARAM carried = kHostTextKey;
    const size_t carriedBytes = std::min<size_t>(text.size(), kHostTextBytes);
    for (size_t i = 0; i < carriedBytes; ++i)
        carried |= static_cast<LPARAM>(static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (32 + 8 * i));
    QueueKey(vk, true, 0, carried);
    // More than a key-down carries (a word an input method committed): its own strokes.
    for (size_t i = carriedBytes; i < text.size(); ++i) {
        QueueKey(VK_PACKET, true, static_cast<unsigned char>(text[i]));
        QueueKey(VK_PACKET, false, static_cast<unsigned char>(text[i]));
    }
}

void KeyUp(UINT vk)
{
    QueueKey(vk, false);
}

void PressKey(UINT vk)
{
    // The press and release are queued back to back.
    QueueKey(vk, true);
    QueueKey(vk, false);
}

void HostText(const char* utf8)
{
    // Each converted byte becomes a VK_PACKET press and release, with the byte in the scan field.
    for (char c : detail::Utf8ToCp1252(utf8 ? utf8 : "")) {
        QueueKey(VK_PACKET, true, static_cast<unsigned char>(c));
        QueueKey(VK_PACKET, false, static_cast<unsigned char>(c));
    }
}

void TypeText(const char* text)
{
    // Each character is typed with the modifiers VkKeyScanA asks for, pressed in order Shift then
    // Ctrl and released in reverse. Example: 'A' gives Shift down, A press, A release, Shift up.
    // Characters without a key go as VK_PACKET strokes.
    for (const char* p = text; p && *p; ++p) {
        SHORT scan = VkKeyScanA(*p);
        if (scan == -1) {
            QueueKey(VK_PACKET, true, static_cast<unsigned char>(*p));
            QueueKey(VK_PACKET, false, static_cast<unsigned char>(*p));
            continue;
        }
        UINT vk = static_cast<UINT>(scan & 0xFF);
        bool shift = (scan & 0x100) != 0, ctrl = (scan & 0x200) != 0;
        if (shift)
            QueueKey(VK_SHIFT, true);
        if (ctrl)
            QueueKey(VK_CONTROL, true);
        PressKey(vk);
        if (ctrl)
            QueueKey(VK_CONTROL, false);
        if (shift)
            QueueKey(VK_SHIFT, false);
    }
}

HCURSOR CurrentCursor()
{
    return GetCursor();
}

int SystemCursorId(HCURSOR cursor)
{
    auto v = reinterpret_cast<std::uintptr_t>(cursor);
    // Only handles above kCursorBase and below kCursorBase plus 0x10000 decode to an id. Any other
    // handle gives 0.
    if (v > kCursorBase && v < kCursorBase + 0x10000)
        return static_cast<int>(v - kCursorBase);
    return 0;
}

int CursorShowCount()
{
    Guard g(Mutex());
    return S().showCount;
}

}  // namespace host
