// The dialog manager: creation from templates, the dialog class and DefDlgProc, modal and
// modeless dialogs, and the helpers that address controls by id.
#include "DialogInternal.h"

#include <host/DialogTemplate.h>
#include <host/UiScript.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <mutex>

namespace {

const char kDialogClass[] = "#32770";

// Per-dialog record kept in States() under the dialog's HWND. CreateFromTemplate adds it and
// WM_NCDESTROY erases it. The 8x16 base units apply only until CreateFromTemplate replaces them.
// Because defId starts as IDOK, DM_GETDEFID reports IDOK even when no template control is a
// default push button.
struct DialogState {
    HFONT font = nullptr;
    // True only when CreateDialogFont returned a font. Such a font is deleted on WM_NCDESTROY, or
    // at once if the dialog window cannot be created.
    bool ownsFont = false;
    SIZE baseUnits{8, 16};
    int defId = IDOK;
    bool modal = false;
    // Set by EndDialog, or by RunModal when the UI script has no action. RunModal reads ended and
    // result together to decide when to stop and what to return.
    bool ended = false;
    INT_PTR result = 0;
    // Focused child recorded on deactivation and given back on activation or WM_SETFOCUS.
    HWND savedFocus = nullptr;
};

// Allocated with new and never deleted, so no destructor runs at program exit and late callers
// still find a working mutex. States() is built the same way.
std::mutex& Lock()
{
    static auto* m = new std::mutex;
    return *m;
}

std::map<HWND, DialogState>& States()
{
    static auto* s = new std::map<HWND, DialogState>;
    return *s;
}

// Runs f while holding the non-recursive lock, so f must not call WithState or Lock again. Callers
// copy values out and send messages only after it returns. Returns false and skips f when dlg has
// no record.
bool WithState(HWND dlg, const std::function<void(DialogState&)>& f)
{
    std::lock_guard<std::mutex> g(Lock());
    auto it = States().find(dlg);
    if (it == States().end())
        return false;
    f(it->second);
    return true;
}

// For these messages DefDlgProcA returns the dialog procedure's own return value. For all other
// messages it uses the value the procedure stored in DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg)
{
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
    }
}

// The lookup with a null instance makes repeated calls register the class only once.
// DLGWINDOWEXTRA reserves the window bytes that DWLP_DLGPROC and DWLP_MSGRESULT address.
void RegisterDialogClass()
{
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, kDialogClass, &existing))
        return;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProcA;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kDialogClass;
    RegisterClassA(&wc);
}

// Converts the template's point size to pixels at the screen's vertical DPI. The negative height
// asks for that character height. For example, 8 pt at 96 dpi gives MulDiv(8, 96, 72) = 11, so the
// height is -11.
HFONT CreateDialogFont(const host::DialogTemplate& t)
{
    HDC dc = GetDC(nullptr);
    int height = -MulDiv(t.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, dc);
    return CreateFontA(height, 0, 0, 0, t.weight, t.italic, FALSE, FALSE, t.charset, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, t.faceName.c_str());
}

// An ordinal becomes "#" plus its decimal digits, so ordinal 5 gives "#5". The result is used as
// both a class name and control text.
std::string NameText(const host::TemplateName& n)
{
    if (n.IsOrdinal())
        return "#" + std::to_string(n.ordinal);
    return n.text;
}

// The control the dialog gives the focus to when it gets the focus itself.
void FocusControl(HWND dlg, HWND control)
{
    if (!control)
        return;
    // The dialog code is read before the focus moves. Controls that answer DLGC_HASSETSEL, such as
    // edits, then get all their text selected.
    LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    SetFocus(control);
    if (code & DLGC_HASSETSEL)
        SendMessageA(control, EM_SETSEL, 0, -1);
    (void)dlg;
}

bool IsPushButtonCode(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// A push button shows as the default while it has the focus; otherwise the dialog's default
// button does.
void UpdateDefaultLook(HWND dlg, HWND focus)
{
    // The default id is read through DM_GETDEFID rather than from the record, so a dialog
    // procedure that handles that message decides the default. Only buttons whose look must change
    // get BM_SETSTYLE; TRUE makes them redraw. For example, with focus on a Cancel push button,
    // Cancel shows as default and OK loses the look. With focus back on an edit, the DM_GETDEFID
    // button shows as default again.
    int defId = LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0));
    HWND def = defId ? GetDlgItem(dlg, defId) : nullptr;
    bool focusIsPush = focus && IsPushButtonCode(SendMessageA(focus, WM_GETDLGCODE, 0, 0));
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
        if (!IsPushButtonCode(code))
            continue;
        bool wantDefault = focusIsPush ? c == focus : c == def;
        bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        if (wantDefault != isDefault)
            SendMessageA(c, BM_SETSTYLE, wantDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

// The checked button of a radio group, or the control itself.
HWND CheckedInGroup(HWND dlg, HWND control)
{
    // Only radio buttons are redirected. The walk follows GetNextDlgGroupItem forward until it
    // returns to the start or reaches null. If no button in the group is checked, the control
    // passed in is returned.
    if (!(SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
        return control;
    HWND c = control;
    do {
        if ((SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) && SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return c;
        c = GetNextDlgGroupItem(dlg, c, FALSE);
    } while (c && c != control);
    return control;
}

// A nonzero low word of lParam means wParam is the target window. Otherwise a nonzero wParam steps
// to the previous tab stop and zero steps to the next. Focus outside the dialog counts as no
// starting point, and landing in a radio group goes to its checked button.
void MoveFocus(HWND dlg, WPARAM wParam, LPARAM lParam, bool isDialog)
{
    HWND focus = GetFocus();
    HWND target;
    if (LOWORD(lParam))
        target = reinterpret_cast<HWND>(wParam);
    else {
        HWND from = focus && IsChild(dlg, focus) ? focus : nullptr;
        target = GetNextDlgTabItem(dlg, from, wParam != 0);
        if (target)
            target = CheckedInGroup(dlg, target);
    }
    if (!target)
        return;
    FocusControl(dlg, target);
    if (isDialog)
        UpdateDefaultLook(dlg, target);
}

// Default handling for messages the dialog procedure leaves unhandled. Messages not listed here go
// to DefWindowProcA.
LRESULT DefaultDialogMessage(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case DM_GETDEFID: {
        int id = 0;
        WithState(dlg, [&](DialogState& s) { id = s.defId; });
        // The high word DC_HASDEFID marks a valid id. The result is 0 when the window has no
        // record or the id was set to 0.
        return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        // Stores wParam as the id without checking that such a control exists, then redraws the
        // push buttons for the current focus.
        WithState(dlg, [&](DialogState& s) { s.defId = static_cast<int>(wParam); });
        HWND focus = GetFocus();
        UpdateDefaultLook(dlg, focus && IsChild(dlg, focus) ? focus : nullptr);
        return TRUE;
    }
    case WM_NEXTDLGCTL: MoveFocus(dlg, wParam, lParam, true); return 0;
    case WM_GETFONT: {
        HFONT font = nullptr;
        WithState(dlg, [&](DialogState& s) { font = s.font; });
        return reinterpret_cast<LRESULT>(font);
    }
    case WM_SETFOCUS: {
        HWND saved = nullptr;
        WithState(dlg, [&](DialogState& s) { saved = s.savedFocus; });
        // A saved child that was destroyed or moved to another parent is replaced by the first tab
        // stop. If there is none, FocusControl does nothing.
        if (!saved || !IsWindow(saved) || !IsChild(dlg, saved))
            saved = GetNextDlgTabItem(dlg, nullptr, FALSE);
        FocusControl(dlg, saved);
        return 0;
    }
    // Deactivation records the focused child only if it belongs to this dialog. Activation gives
    // focus back to that child if it is still valid.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(dlg, focus))
                WithState(dlg, [&](DialogState& s) { s.savedFocus = focus; });
        } else {
            HWND saved = nullptr;
            WithState(dlg, [&](DialogState& s) { saved = s.savedFocus; });
            if (saved && IsWindow(saved) && IsChild(dlg, saved))
                SetFocus(saved);
        }
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        // Closing is turned into a posted IDCANCEL click. It is dropped only when a Cancel control
        // exists and is disabled; with no Cancel control, lParam is null.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    // The record is erased under the lock and the owned font is deleted after the lock is
    // released. A font the dialog did not create is never deleted.
    case WM_NCDESTROY: {
        HFONT font = nullptr;
        {
            std::lock_guard<std::mutex> g(Lock());
            auto it = States().find(dlg);
            if (it != States().end()) {
                if (it->second.ownsFont)
                    font = it->second.font;
                States().erase(it);
            }
        }
        if (font)
            DeleteObject(font);
        return DefWindowProcA(dlg, msg, wParam, lParam);
    }
    default: return DefWindowProcA(dlg, msg, wParam, lParam);
    }
}

HWND CreateFromTemplate(HINSTANCE instance, const host::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                        bool modal)
{
    RegisterDialogClass();
    if (!instance)
        instance = GetModuleHandle(nullptr);
    DialogState state;
    state.modal = modal;
    if (t.hasFont) {
        state.font = CreateDialogFont(t);
        state.ownsFont = state.font != nullptr;
    }
    state.baseUnits = host::DialogBaseUnits(t);

    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    // A top-level dialog is then owned by the root of the parent, while a child dialog keeps the
    // parent itself. A menu is loaded only for top-level dialogs.
    if (style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    // A modal dialog is always top-level, even if the template asks for WS_CHILD.
    if (modal)
        style &= ~static_cast<DWORD>(WS_CHILD);
    HWND owner = parent;
    if (!(style & WS_CHILD) && owner)
        owner = GetAncestor(owner, GA_ROOT);

    HMENU menu = nullptr;
    if (!t.menu.IsEmpty() && !(style & WS_CHILD))
        menu = LoadMenu(instance, t.menu.IsOrdinal() ? MAKEINTRESOURCEA(t.menu.ordinal) : t.menu.text.c_str());

    // The template rectangle is in dialog units. The client size in pixels is turned into the
    // outer window size for this style, menu and extended style.
    RECT client = host::DialogUnitsToPixels(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, state.baseUnits.cx,
                                            state.baseUnits.cy);
    RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
    AdjustWindowRectEx(&frame, style, menu != nullptr, exStyle);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    int x = client.left, y = client.top;
    if (style & WS_CHILD) {
        // Placed in the parent's client area as the template says.
    } else {
        // DS_CENTER centres the dialog in the screen's working area (the whole screen here);
        // others lie where the template says, relative to the owner's client area unless
        // DS_ABSALIGN. Either way a top-level dialog is kept on the screen: moved in from an
        // edge it would cross, to the top-left corner when it is larger than the screen.
        RECT screen{};
        GetWindowRect(GetDesktopWindow(), &screen);
        if (style & DS_CENTER) {
            // For example, a 1024x768 screen and a 300x200 window give x = 362 and y = 284.
            x = screen.left + ((screen.right - screen.left) - width) / 2;
            y = screen.top + ((screen.bottom - screen.top) - height) / 2;
        } else if (!(style & DS_ABSALIGN) && owner) {
            POINT origin{0, 0};
            ClientToScreen(owner, &origin);
            x += origin.x;
            y += origin.y;
        }
        // The window is clamped so it stays on the screen. With a 1024-pixel-wide screen and a
        // width of 300, x = 900 becomes 724 and x = -20 becomes 0. With a width of 1200, the min
        // gives -176 and the max raises it to 0.
        x = std::max<int>(screen.left, std::min<int>(x, screen.right - width));
        y = std::max<int>(screen.top, std::min<int>(y, screen.bottom - height));
    }

    std::string cls = t.className.IsEmpty() ? std::string(kDialogClass) : NameText(t.className);
    // The window is created hidden so that controls and WM_INITDIALOG are done before it shows.
    // Messages sent during this call find no record, so their WithState calls do nothing.
    HWND dlg = CreateWindowExA(exStyle, cls.c_str(), t.caption.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE), x,
                               y, width, height, owner, menu, instance, nullptr);
    // No window owns the font or menu yet, so they are freed here.
    if (!dlg) {
        if (state.ownsFont)
            DeleteObject(state.font);
        if (menu)
            DestroyMenu(menu);
        return nullptr;
    }
    HFONT font = state.font;
    {
        std::lock_guard<std::mutex> g(Lock());
        States()[dlg] = state;
    }
    // Until this slot is set, DefDlgProcA sees no procedure and handles every message itself.
    SetWindowLongPtrA(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font)
        SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    int defId = 0;
    for (const host::DialogControlTemplate& c : t.controls) {
        RECT r = host::DialogUnitsToPixels(RECT{c.x, c.y, c.x + c.cx, c.y + c.cy}, state.baseUnits.cx,
                                           state.baseUnits.cy);
        std::string text = NameText(c.text);
        // Every control is forced to WS_CHILD and WS_EX_NOPARENTNOTIFY, and its id goes in the
        // menu argument. Non-empty creation data is passed as the creation parameter.
        HWND control = CreateWindowExA(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className.c_str(), text.c_str(),
                                       c.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dlg,
                                       reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(c.id)), instance,
                                       c.creationData.empty() ? nullptr : const_cast<BYTE*>(c.creationData.data()));
        if (!control) {
            // With DS_NOFAILCREATE a failed control is skipped. Otherwise the dialog is destroyed,
            // and its WM_NCDESTROY frees the record and the owned font.
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(dlg);
            return nullptr;
        }
        if (font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first control that reports DLGC_DEFPUSHBUTTON becomes the default id. Without one,
        // the default stays IDOK.
        if (!defId && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            defId = static_cast<int>(c.id);
    }
    if (defId)
        WithState(dlg, [&](DialogState& s) { s.defId = defId; });

    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (first)
        first = CheckedInGroup(dlg, first);
    // WM_INITDIALOG gets the first tab stop, moved to a checked radio button, as its wParam. Its
    // return value comes straight from the procedure because of ReturnsDirectly.
    LRESULT setFocus = SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The procedure may destroy the dialog while handling WM_INITDIALOG.
    if (!IsWindow(dlg))
        return nullptr;
    bool ended = false;
    WithState(dlg, [&](DialogState& s) { ended = s.ended; });
    // If EndDialog was called during WM_INITDIALOG, the dialog is neither shown nor given focus.
    if ((t.style & WS_VISIBLE) && !ended)
        ShowWindow(dlg, SW_SHOWNORMAL);
    if (setFocus && first && IsWindow(first) && !ended) {
        FocusControl(dlg, first);
        UpdateDefaultLook(dlg, first);
    }
    return dlg;
}

// The instance is passed by reference so a null instance is replaced with the module handle, and
// the caller then creates the dialog with that same handle.
std::optional<host::DialogTemplate> TemplateFromResource(HINSTANCE& instance, LPCSTR name)
{
    if (!instance)
        instance = GetModuleHandle(nullptr);
    HRSRC info = FindResource(instance, name, RT_DIALOG);
    if (!info)
        return std::nullopt;
    HGLOBAL data = LoadResource(instance, info);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        return std::nullopt;
    return host::ParseDialogTemplate(bytes, SizeofResource(instance, info));
}

std::optional<host::DialogTemplate> TemplateFromMemory(LPCDLGTEMPLATEA t)
{
    // A null pointer yields no template; callers report ERROR_INVALID_PARAMETER.
    if (!t)
        return std::nullopt;
    // An in-memory template carries no size; the parser stops at the end of the last control.
    return host::ParseDialogTemplate(t, 1u << 20);
}

}  // namespace

namespace dialog {

HWND Create(HINSTANCE instance, const host::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param)
{
    return CreateFromTemplate(instance, t, parent, proc, param, false);
}

INT_PTR RunModal(HINSTANCE instance, const host::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param)
{
    // The owner's root is disabled before the dialog is created, so WM_INITDIALOG already sees it
    // disabled. It is enabled again only if it was enabled before.
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    HWND dlg = CreateFromTemplate(instance, t, parent, proc, param, true);
    if (!dlg) {
        if (ownerWasEnabled)
            EnableWindow(owner, TRUE);
        return -1;
    }
    bool idleSent = false;
    INT_PTR result = -1;
    // Copies the result on every check. A missing record, as after the dialog is destroyed, counts
    // as ended, and result keeps the last value read.
    auto ended = [&] {
        bool e = true;
        WithState(dlg, [&](DialogState& s) {
            e = s.ended;
            result = s.result;
        });
        return e;
    };
    MSG msg;
    while (IsWindow(dlg) && !ended()) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again and the loop stops, so an outer message loop also sees it.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!IsDialogMessageA(dlg, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // The next empty queue counts as a new idle period, so WM_ENTERIDLE is sent once per
            // period.
            idleSent = false;
            continue;
        }
        // A dialog whose template lacks WS_VISIBLE is shown the first time the queue runs empty.
        if (!IsWindowVisible(dlg)) {
            ShowWindow(dlg, SW_SHOWNORMAL);
            continue;
        }
        if (owner && !idleSent && !(t.style & DS_NOIDLEMSG)) {
            idleSent = true;
            SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dlg));
            continue;
        }
        // Nothing to do: the UI script acts for the user; without an action the dialog ends.
        if (!host::ModalLoopIdle(dlg, "dialog")) {
            WithState(dlg, [&](DialogState& s) {
                s.ended = true;
                s.result = -1;
            });
            break;
        }
        // The loop blocks only in interactive mode and only when nothing is queued. Otherwise it
        // goes straight back to polling and to ModalLoopIdle.
        if (host::IsInteractive() && IsWindow(dlg) && !ended() && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            WaitMessage();
    }
    // Reads the final result from the record while the record still exists.
    ended();
    // The owner is enabled again before the dialog is destroyed, and gets activation back if the
    // dialog was still active. DestroyWindow then removes the record.
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) {
        if (owner && IsWindow(owner) && GetActiveWindow() == dlg)
            SetActiveWindow(owner);
        DestroyWindow(dlg);
    }
    return result;
}

// Returns zero units for a window without a record; MapDialogRect uses that to reject such
// windows.
SIZE BaseUnits(HWND dlg)
{
    SIZE units{0, 0};
    WithState(dlg, [&](DialogState& s) { units = s.baseUnits; });
    return units;
}

// True only for windows made by CreateFromTemplate that have not yet reached WM_NCDESTROY.
bool IsDialog(HWND hwnd)
{
    return WithState(hwnd, [](DialogState&) {});
}

void NextControl(HWND window, WPARAM wParam, LPARAM lParam)
{
    // A dialog gets WM_NEXTDLGCTL so its procedure can intercept it. Any other window has its
    // focus moved directly, without the default-button update.
    if (IsDialog(window))
        SendMessageA(window, WM_NEXTDLGCTL, wParam, lParam);
    else
        MoveFocus(window, wParam, lParam, false);
}

}  // namespace dialog

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    auto t = TemplateFromResource(instance, name);
    if (!t) {
        // A template that is missing and one that cannot be parsed both report this same error.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CreateFromTemplate(instance, *t, parent, proc, param, false);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA templ, HWND parent, DLGPROC proc,
                                       LPARAM param)
{
    auto t = TemplateFromMemory(templ);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateFromTemplate(instance, *t, parent, proc, param, false);
}

// Returns -1 when the template cannot be found or parsed, or when RunModal fails to create the
// dialog.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    auto t = TemplateFromResource(instance, name);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return dialog::RunModal(instance, *t, parent, proc, param);
}

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA templ, HWND parent, DLGPROC proc,
                                       LPARAM param)
{
    auto t = TemplateFromMemory(templ);
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return dialog::RunModal(instance, *t, parent, proc, param);
}

// Marks the dialog ended and stores the result, but only hides the window. RunModal destroys a
// modal dialog, while a modeless one stays as a hidden window. A window with no record is still
// hidden and gets the WM_NULL.
BOOL WINAPI EndDialog(HWND dlg, INT_PTR result)
{
    if (!IsWindow(dlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool modal = false;
    WithState(dlg, [&](DialogState& s) {
        s.ended = true;
        s.result = result;
        modal = s.modal;
    });
    if (modal) {
        // The owner is enabled here, before the modal loop notices, so it can take activation when
        // the dialog hides.
        HWND owner = GetWindow(dlg, GW_OWNER);
        if (owner)
            EnableWindow(owner, TRUE);
    }
    ShowWindow(dlg, SW_HIDE);
    PostMessageA(dlg, WM_NULL, 0, 0);  // wakes the modal loop
    return TRUE;
}

LRESULT WINAPI DefDlgProcA(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dlg, DWLP_DLGPROC));
    if (proc) {
        // DWLP_MSGRESULT is cleared first so a value left from an earlier message is never
        // returned. For example, a procedure handling DM_GETDEFID stores MAKELONG(id, DC_HASDEFID)
        // there and returns TRUE.
        SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dlg, msg, wParam, lParam);
        if (handled || ReturnsDirectly(msg)) {
            if (ReturnsDirectly(msg))
                return handled;
            return IsWindow(dlg) ? GetWindowLongPtrA(dlg, DWLP_MSGRESULT) : 0;
        }
        // If the procedure declined the message but destroyed the dialog, default handling is
        // skipped.
        if (!IsWindow(dlg))
            return 0;
    }
    return DefaultDialogMessage(dlg, msg, wParam, lParam);
}

BOOL WINAPI SetDlgItemTextA(HWND dlg, int id, LPCSTR text)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowTextA(c, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dlg, int id, LPSTR buffer, int size)
{
    // When the control is missing, the buffer is emptied if it can hold a character and 0 is
    // returned.
    HWND c = GetDlgItem(dlg, id);
    if (!c) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(c, buffer, size));
}

BOOL WINAPI SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned)
{
    // 16 bytes hold the longest outputs, "-2147483648" and "4294967295", plus the terminator. With
    // isSigned, 0xFFFFFFFF is written as "-1".
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dlg, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char text[64];
    // Only a missing control stops here. Empty text from an existing control fails at the digit
    // check. Text longer than 63 characters is truncated before parsing.
    if (!GetDlgItemTextA(dlg, id, text, sizeof text) && !GetDlgItem(dlg, id))
        return 0;
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    // Accepted form: spaces, an optional '-' when signed, digits, then spaces. Anything else
    // returns 0 and leaves translated FALSE.
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return 0;
    unsigned long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Checking after each digit keeps v from wrapping: the largest value reached is 4294967295
        // * 10 + 9, which fits in 64 bits.
        if (v > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return 0;
    if (isSigned) {
        // The signed range is -2147483648 to 2147483647. For example, "  -42 " returns 0xFFFFFFD6
        // and sets translated TRUE.
        if (negative ? v > 2147483648ull : v > 2147483647ull)
            return 0;
        long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
        if (translated)
            *translated = TRUE;
        return static_cast<UINT>(static_cast<int>(s));
    }
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL WINAPI CheckDlgButton(HWND dlg, int id, UINT check)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return FALSE;
    // TRUE means only that the control exists; the BM_SETCHECK result is ignored.
    SendMessageA(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dlg, int first, int last, int check)
{
    BOOL found = FALSE;
    // Every existing control in the range is checked or unchecked. A check id outside the range
    // unchecks all of them and returns FALSE, and first greater than last does nothing.
    for (int id = first; id <= last; ++id) {
        HWND c = GetDlgItem(dlg, id);
        if (!c)
            continue;
        SendMessageA(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        found |= id == check;
    }
    return found;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND c = GetDlgItem(dlg, id);
    // A missing control gives 0, which cannot be told apart from a control that returns 0.
    return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}

BOOL WINAPI MapDialogRect(HWND dlg, LPRECT rect)
{
    SIZE units = dialog::BaseUnits(dlg);
    // A window without a record and a null rect both fail with ERROR_INVALID_WINDOW_HANDLE.
    if (!units.cx || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = host::DialogUnitsToPixels(*rect, units.cx, units.cy);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    // A default-constructed template has no font, so the result is whatever DialogBaseUnits gives
    // in that case. Width goes in the low word and height in the high word.
    host::DialogTemplate none;
    SIZE units = host::DialogBaseUnits(none);
    return MAKELONG(units.cx, units.cy);
}
