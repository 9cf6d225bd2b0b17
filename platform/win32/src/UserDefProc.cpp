// DefWindowProc: the default handling of every message a window procedure passes on.
#include "ScrollBarInternal.h"
#include "UserInternal.h"
#include "UserRemote.h"

#include <algorithm>
#include <cstring>

using namespace user;

namespace {

// Each hit-test code for a sizing border gets the matching double-arrow cursor; any other code,
// such as the caption or a button, gets the arrow.
HCURSOR SizeCursor(LRESULT hit)
{
    switch (hit) {
    case HTLEFT: case HTRIGHT: return LoadCursorA(nullptr, IDC_SIZEWE);
    case HTTOP: case HTBOTTOM: return LoadCursorA(nullptr, IDC_SIZENS);
    case HTTOPLEFT: case HTBOTTOMRIGHT: return LoadCursorA(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT: case HTBOTTOMLEFT: return LoadCursorA(nullptr, IDC_SIZENESW);
    default: return LoadCursorA(nullptr, IDC_ARROW);
    }
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // The low four bits of a system command carry extra data, such as the hit code for
    // SC_MOUSEMENU, so only the upper bits choose the command.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        // Closing goes through WM_CLOSE, so the window procedure can refuse or confirm; the
        // default WM_CLOSE below destroys the window.
        Send(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        return 0;
    case SC_MOVE:
    case SC_SIZE:
        // wParam and lParam are passed on whole, so TrackMoveSize gets the sizing edge in the low
        // bits along with the mouse position.
        TrackMoveSize(hwnd, wParam, lParam);
        return 0;
    case SC_MOUSEMENU:
        // The low bits say where the click was: the caption's icon or the menu bar.
        if ((wParam & 0x000F) == HTSYSMENU)
            TrackSystemMenu(hwnd);
        else
            TrackMenuBar(hwnd, 0, true);
        return 0;
    case SC_KEYMENU:
        // Alt+Space opens the window menu, any other key the menu bar.
        if (lParam == VK_SPACE)
            TrackSystemMenu(hwnd);
        else
            TrackMenuBar(hwnd, static_cast<UINT>(lParam), false);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A handle that Find does not know gets 0 for every message.
    WindowPtr w = Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // A title given as a resource number instead of a string is ignored; returning TRUE lets
        // creation go on.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            Guard g(Mutex());
            w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // The window rectangle is replaced in place by DefaultClientRect's result, read under the
        // window lock.
        RECT* r = reinterpret_cast<RECT*>(lParam);  // the first rectangle of NCCALCSIZE_PARAMS too
        if (r) {
            Guard g(Mutex());
            *r = DefaultClientRect(*w, *r);
        }
        return 0;
    }
    case WM_NCHITTEST: {
        // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a point left of or above the screen origin
        // stays negative.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Guard g(Mutex());
        return DefaultHitTest(*w, p);
    }
    case WM_NCPAINT:
        DrawNonClient(hwnd);
        return 0;
    case WM_NCACTIVATE:
        w->ncActive = wParam != FALSE;
        if (w->style & WS_CAPTION)
            DrawNonClient(hwnd);
        // TRUE lets the activation change go ahead.
        return TRUE;
    case WM_ACTIVATE:
        // Focus moves only on activation, not on deactivation, and not when the high word marks
        // the window minimized or its style says so.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !(w->style & WS_MINIMIZE))
            SetFocus(hwnd);
        return 0;
    case WM_SETTEXT: {
        {
            Guard g(Mutex());
            const char* text = reinterpret_cast<const char*>(lParam);
            w->text = text ? text : "";
        }
        // Only titles of top-level windows are published to the remote side.
        if (IsTopLevel(*w))
            remote::Publish();
        // WS_CAPTION is two bits, border and dialog frame, and a title bar needs both, so the test
        // compares against the whole mask.
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            DrawNonClient(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        int max = static_cast<int>(wParam);
        if (!buffer || max <= 0)
            return 0;
        Guard g(Mutex());
        // The copy leaves room for the terminator and returns the count copied, not counting it:
        // with text "Hello" and a 4-byte buffer it writes "Hel" and returns 3.
        int n = std::min<int>(static_cast<int>(w->text.size()), max - 1);
        std::memcpy(buffer, w->text.data(), static_cast<size_t>(n));
        buffer[n] = 0;
        return n;
    }
    case WM_GETTEXTLENGTH: {
        Guard g(Mutex());
        // The length in bytes, without the terminator.
        return static_cast<LRESULT>(w->text.size());
    }
    case WM_SETICON: {
        // The window's own icons, in place of its class's: the small one shows in the caption.
        HICON old;
        {
            Guard g(Mutex());
            // ICON_BIG sets the large icon, and any other wParam sets the small one; the icon it
            // replaces is returned.
            HICON& slot = wParam == ICON_BIG ? w->icon : w->iconSmall;
            old = slot;
            slot = reinterpret_cast<HICON>(lParam);
        }
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            DrawNonClient(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
        Guard g(Mutex());
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->icon : w->iconSmall);
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls->brush;
        // With no class brush nothing is drawn, and returning 0 says the background still needs
        // erasing.
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillBackground(reinterpret_cast<HDC>(wParam), hwnd, r, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint validate the update region, so a window that paints nothing is
        // not sent WM_PAINT over and over.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!wp)
            return 0;
        RECT c;
        POINT origin;
        {
            Guard g(Mutex());
            c = w->client;
            // WM_MOVE reports the client area's top-left corner relative to the parent's client
            // origin, or in screen coordinates for a window with no parent: a client left of 150
            // under a parent origin of 100 gives x = 50.
            origin = w->parent ? ClientOrigin(*w->parent) : POINT{0, 0};
        }
        if (!(wp->flags & SWP_NOCLIENTMOVE))
            Send(hwnd, WM_MOVE, 0, MAKELPARAM(c.left - origin.x, c.top - origin.y));
        // A frame change counts as a size change unless SWP_NOSIZE is set, since the client area
        // can change inside a window of the same size.
        if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_FRAMECHANGED && !(wp->flags & SWP_NOSIZE))) {
            WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            Send(hwnd, WM_SIZE, type, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        }
        return 0;
    }
    case WM_SETCURSOR: {
        // The hit code is sign-extended so that negative codes such as HTERROR compare correctly;
        // the high word holds the mouse message.
        LRESULT hit = static_cast<SHORT>(LOWORD(lParam));
        if ((w->style & WS_CHILD) && w->parent) {
            HWND parent = w->parent->hwnd;
            // A child lets its parent set the cursor first, and a nonzero answer ends the handling
            // here.
            if (Send(parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        }
        if (hit == HTCLIENT) {
            if (w->cls->cursor) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            // FALSE when the class has no cursor, leaving the cursor as it was.
            return FALSE;
        }
        if (hit == HTERROR) {
            // Only a click on a spot that answers HTERROR beeps; moving over it does not.
            if (HIWORD(lParam) == WM_LBUTTONDOWN)
                MessageBeep(0);
            return FALSE;
        }
        SetCursor(SizeCursor(hit));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            LRESULT r = Send(w->parent->hwnd, WM_MOUSEACTIVATE, wParam, lParam);
            // A nonzero answer from the parent is returned as it is; otherwise the window is
            // activated.
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_NCLBUTTONDOWN:
        switch (wParam) {
        case HTMENU:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
            break;
        case HTHSCROLL:
        case HTVSCROLL:
            TrackWindowScrollBar(hwnd, static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case HTCLOSE:
        case HTMINBUTTON:
        case HTMAXBUTTON:
            // The button is only marked pressed here; its command is sent on WM_NCLBUTTONUP over
            // the same button.
            w->ncButtonDown = static_cast<int>(wParam);
            DrawNonClient(hwnd);  // the box shows pressed
            break;
        default:
            if (!(w->style & WS_CHILD))
                SetActiveWindow(hwnd);
            // Activation can send messages that destroy the window, so nothing more is done if it
            // is gone. For sizing, the border hit codes run in the same order as the WMSZ_ edges,
            // so HTLEFT (10) becomes WMSZ_LEFT (1) and HTBOTTOMRIGHT (17) becomes WMSZ_BOTTOMRIGHT
            // (8).
            if (!IsWindow(hwnd))
                break;
            // The icon opens the window menu, the caption moves the window (unless it is
            // maximized) and a sizing border sizes it.
            if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
            else if (wParam == HTCAPTION && !(w->style & WS_MAXIMIZE))
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            else if (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT && (w->style & WS_THICKFRAME) &&
                     !(w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
                SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE | (wParam - HTLEFT + WMSZ_LEFT), lParam);
            break;
        }
        return 0;
    case WM_NCLBUTTONUP: {
        int pressed = w->ncButtonDown;
        // The pressed mark is cleared wherever the button is released, and the frame is redrawn so
        // the button shows released.
        w->ncButtonDown = 0;
        if (pressed)
            DrawNonClient(hwnd);
        // Releasing over another part cancels: pressing close and releasing on the caption sends
        // nothing. The maximize box restores a maximized window and maximizes any other.
        if (pressed && pressed == static_cast<int>(wParam)) {
            WPARAM cmd = pressed == HTCLOSE      ? SC_CLOSE
                         : pressed == HTMINBUTTON ? SC_MINIMIZE
                         : (w->style & WS_MAXIMIZE) ? SC_RESTORE
                                                    : SC_MAXIMIZE;
            SendMessageA(hwnd, WM_SYSCOMMAND, cmd, lParam);
        }
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        // A double click on the caption toggles maximize only when there is a maximize box; a
        // double click on the icon closes the window.
        if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessageA(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_NCRBUTTONUP:
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_RBUTTONUP carries client coordinates and WM_NCRBUTTONUP screen ones, so both reach
        // WM_CONTEXTMENU in screen coordinates, with the window itself as wParam.
        if (msg == WM_RBUTTONUP)
            ClientToScreen(hwnd, &p);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        // A child passes the request up to its parent and returns whatever the parent answers.
        if ((w->style & WS_CHILD) && w->parent)
            return Send(w->parent->hwnd, msg, wParam, lParam);
        // A right click on the caption opens the window menu where the mouse is.
        if (w->style & WS_SYSMENU) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The screen point is hit-tested again to learn whether the click landed on the
            // caption or the icon.
            LRESULT hit = Send(hwnd, WM_NCHITTEST, 0, lParam);
            if (hit == HTCAPTION || hit == HTSYSMENU)
                TrackSystemMenu(hwnd, &p);
        }
        return 0;
    case WM_MOUSEWHEEL:
        // An unhandled wheel message climbs the parent chain, and a window with no parent drops
        // it.
        if ((w->style & WS_CHILD) && w->parent)
            return Send(w->parent->hwnd, msg, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        return SysCommand(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
            // Alt+F4 closes the root window even when a child has the focus; it is posted, so the
            // close comes after this message returns.
            HWND top = GetAncestor(hwnd, GA_ROOT);
            PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSKEYUP:
        // Alt or F10 pressed and released on its own enters menu mode; released after a chord
        // (Alt+F4, Alt+Down, Alt with a click) or after it closed a menu, it does not.
        if ((wParam == VK_MENU || wParam == VK_F10) && MenuKeyPressedAlone(static_cast<UINT>(wParam))) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            // Menu mode is entered on the root window, whose menu bar is the one used.
            SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Only characters typed with Alt held count as menu keys, and the character goes along in
        // lParam; Alt+Space opens the window menu, so it is sent only when the root has one.
        if (HIWORD(lParam) & KF_ALTDOWN) {
            HWND top = GetAncestor(hwnd, GA_ROOT);
            if (wParam != VK_SPACE || (GetWindowLongA(top, GWL_STYLE) & WS_SYSMENU))
                SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        }
        return 0;
    case WM_CANCELMODE:
        // Only a capture held by this window is released; another window's capture is left alone.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_SETREDRAW: {
        // Only the visible bit changes here: nothing is redrawn, shown or hidden.
        Guard g(Mutex());
        if (wParam)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        return 0;
    }
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        // TRUE lets a minimized window be restored and lets the session end.
        return TRUE;
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGING:
    default:
        // These three messages, and every message not listed above, get 0 with no action.
        return 0;
    }
}
