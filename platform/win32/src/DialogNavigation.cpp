// Keyboard navigation in dialogs and in other windows that hold controls: IsDialogMessage, the
// tab order and the groups.
#include "DialogInternal.h"

#include <cctype>
#include <vector>

namespace {

// The dialog's direct children in Z order, walked from the first child through GW_HWNDNEXT; tab,
// group and mnemonic navigation all step through this order, and grandchildren are never listed.
std::vector<HWND> Controls(HWND dlg)
{
    std::vector<HWND> list;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        list.push_back(c);
    return list;
}

LONG Style(HWND w) { return GetWindowLongA(w, GWL_STYLE); }

// Whether the control takes part in navigation; its own style counts, so the controls of a
// dialog that is not shown yet take part too.
bool Usable(HWND w) { return (Style(w) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The control of the dialog that contains `w` (w itself, or its ancestor that is a direct child).
HWND DirectChild(HWND dlg, HWND w)
{
    // Climbs one parent at a time and stops at the first window whose parent is `dlg`, so a focus
    // deep inside a child control is located by the control that holds it.
    while (w && GetParent(w) != dlg)
        w = GetParent(w);
    return w;
}

LRESULT DlgCode(HWND w, MSG* msg)
{
    // The control gets the key's wParam and a pointer to the message, so it can claim that
    // particular key; with no message both arguments are 0.
    return SendMessageA(w, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

char Mnemonic(HWND w)
{
    // Only the first 255 characters are read. "&&" stands for a literal ampersand and is skipped,
    // and the first lone '&' gives the character after it upper-cased: "Save &As" gives 'A',
    // "A&&B" gives 0, and a trailing '&' gives 0.
    char text[256];
    GetWindowTextA(w, text, sizeof text);
    for (const char* p = text; *p; ++p)
        if (*p == '&') {
            if (p[1] == '&') {
                ++p;
                continue;
            }
            return static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
        }
    return 0;
}

void Press(HWND dlg, HWND control, LRESULT code)
{
    // The focus moves first (lParam TRUE makes wParam the control to focus); buttons and radio
    // buttons are then clicked, so their mnemonic acts as a press.
    dialog::NextControl(dlg, reinterpret_cast<WPARAM>(control), TRUE);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON | DLGC_RADIOBUTTON))
        SendMessageA(control, BM_CLICK, 0, 0);
}

// Finds the control whose text has `ch` as its mnemonic, after the focus, and acts on it.
bool DoMnemonic(HWND dlg, HWND focus, char ch)
{
    // Upper-cased so that it compares with what Mnemonic returns.
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::vector<HWND> list = Controls(dlg);
    size_t n = list.size();
    if (!n)
        return false;
    // The search starts just after the focused control and wraps. With four controls and the focus
    // at index 2, it tries 3, 0, 1, then 2, so pressing the same mnemonic again moves on to the
    // next control that has it.
    size_t start = 0;
    for (size_t i = 0; i < n; ++i)
        if (list[i] == focus)
            start = i + 1;
    for (size_t k = 0; k < n; ++k) {
        HWND c = list[(start + k) % n];
        if (!Usable(c))
            continue;
        LRESULT code = DlgCode(c, nullptr);
        if (Mnemonic(c) != ch)
            continue;
        if (code & DLGC_STATIC) {
            // A label names the control after it.
            size_t i = (start + k) % n;
            // Walks on from the label, wrapping, to the first usable control that is not static;
            // when there is none, the key still counts as handled.
            for (size_t m = 1; m < n; ++m) {
                HWND next = list[(i + m) % n];
                if (Usable(next) && !(DlgCode(next, nullptr) & DLGC_STATIC)) {
                    dialog::NextControl(dlg, reinterpret_cast<WPARAM>(next), TRUE);
                    return true;
                }
            }
            return true;
        }
        Press(dlg, c, code);
        return true;
    }
    return false;
}

}  // namespace

HWND WINAPI GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous)
{
    std::vector<HWND> list = Controls(dlg);
    size_t n = list.size();
    if (!n)
        return nullptr;
    // The walk must start from a direct child, so a focus inside a nested window is first reduced
    // to the child that holds it.
    control = DirectChild(dlg, control);
    // `at == n` marks a control that is not among the children.
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (list[i] == control)
            at = i;
    for (size_t k = 1; k <= n; ++k) {
        size_t i;
        // With no known start, forward takes 0, 1, ... and backward takes n-1, n-2, .... Otherwise
        // it steps k places away and wraps: for n=5, at=1 and previous, it tries 0, 4, 3, 2, 1.
        // The last step is the control itself.
        if (at == n)
            i = previous ? n - k : k - 1;
        else
            i = previous ? (at + n - k) % n : (at + k) % n;
        HWND c = list[i];
        if ((Style(c) & WS_TABSTOP) && Usable(c))
            return c;
    }
    // Reached only when no usable tab stop exists.
    return control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous)
{
    std::vector<HWND> list = Controls(dlg);
    size_t n = list.size();
    if (!n)
        return nullptr;
    control = DirectChild(dlg, control);
    size_t at = 0;
    bool found = false;
    for (size_t i = 0; i < n; ++i)
        if (list[i] == control) {
            at = i;
            found = true;
        }
    // For an unknown control this is the last or first child, returned without a check of its
    // style or state.
    if (!found)
        return previous ? list[n - 1] : list[0];
    // The group runs from the nearest WS_GROUP control at or before this one up to the next.
    size_t first = at;
    // The group starts at the nearest WS_GROUP control at or before this one, or at index 0. For
    // styles [G, -, -, G, -] and at=2, first is 0, end is 3 and size is 3, so forward tries
    // indices 0 and then 1.
    while (first > 0 && !(Style(list[first]) & WS_GROUP))
        --first;
    size_t end = at + 1;
    while (end < n && !(Style(list[end]) & WS_GROUP))
        ++end;
    size_t size = end - first;
    // `k < size` never reaches the control itself; when nothing else in the group is usable, the
    // control is returned below.
    for (size_t k = 1; k < size; ++k) {
        size_t offset = at - first;
        size_t i = first + (previous ? (offset + size - k) % size : (offset + k) % size);
        if (Usable(list[i]))
            return list[i];
    }
    return control;
}

BOOL WINAPI IsDialogMessageA(HWND dlg, LPMSG msg)
{
    if (!dlg || !msg || !IsWindow(dlg))
        return FALSE;
    // Messages for windows outside the dialog are left to the caller, which must dispatch them.
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd))
        return FALSE;
    HWND target = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN: {
        // A control that claims every key (DLGC_WANTMESSAGE) gets the message unchanged through
        // the dispatch at the end.
        LRESULT code = DlgCode(target, msg);
        if (code & DLGC_WANTMESSAGE)
            break;
        HWND focus = GetFocus();
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            // The flag makes Shift+Tab move backwards; with lParam 0, NextControl reads wParam as
            // a direction and not as a window.
            dialog::NextControl(dlg, GetKeyState(VK_SHIFT) < 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            HWND next = GetNextDlgGroupItem(dlg, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            // When the group holds nothing else, `next` is the focused control, so nothing moves,
            // yet the arrow key is still consumed.
            if (next && next != DirectChild(dlg, focus)) {
                LRESULT nextCode = DlgCode(next, nullptr);
                dialog::NextControl(dlg, reinterpret_cast<WPARAM>(next), TRUE);
                // The low four style bits hold the button type. Only an automatic radio button
                // becomes checked when the focus arrives on it.
                if ((nextCode & DLGC_RADIOBUTTON) && (Style(next) & 0x0F) == BS_AUTORADIOBUTTON)
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND button = nullptr;
            int id = IDOK;
            // Enter on a focused push button sends that button's ID. Otherwise it sends the
            // DM_GETDEFID answer when its high word is DC_HASDEFID, and IDOK when it is not.
            if (focus && IsChild(dlg, focus) && (DlgCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                button = focus;
                id = GetDlgCtrlID(focus);
            } else {
                LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
                if (HIWORD(def) == DC_HASDEFID)
                    id = LOWORD(def);
                button = GetDlgItem(dlg, id);
            }
            // A disabled button beeps and sends nothing. When no window has the ID, WM_COMMAND
            // still goes out, with lParam null.
            if (button && !IsWindowEnabled(button)) {
                MessageBeep(0);
                return TRUE;
            }
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        case VK_ESCAPE: {
            // Escape always reports IDCANCEL, whether or not a control with that ID exists.
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return TRUE;
            }
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        default: break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = DlgCode(target, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))
            break;
        // Only characters above space are tried, so space and control characters reach the focused
        // control as typed.
        if (msg->wParam > ' ' && DoMnemonic(dlg, GetFocus(), static_cast<char>(msg->wParam)))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        // Alt+key tries the mnemonics without asking the control for WM_GETDLGCODE first.
        if (DoMnemonic(dlg, GetFocus(), static_cast<char>(msg->wParam)))
            return TRUE;
        break;
    default: break;
    }
    // Every message within the dialog that was not consumed above is translated and dispatched
    // here, and TRUE is returned, so the caller must not dispatch it again.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
