// The message box window shown to a real user: a modal dialog built from a template in memory,
// with the icon, the text and the buttons laid out the way the classic box does.
#include "UserMessageBoxWindow.h"

#include <windows.h>

#include <host/DialogTemplateBuilder.h>

#include <algorithm>

// Labels for the box's buttons; '&' marks the access key, so callers that print a label remove it
// first; OK and Cancel have none, and an unknown id gets an empty label.
const char* msgbox::ButtonText(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "";
    }
}

namespace {

using msgbox::ButtonText;

// Control ids of the icon and text statics; they differ from the button ids IDOK to IDNO, so
// GetDlgItem finds each control by id.
constexpr WORD kIconId = 0x14;
constexpr WORD kTextId = 0xFFFF;

// A null result means the box has no icon; ShowBoxWindow adds the icon control and Layout reserves
// its space on the same test, so the two stay in step.
LPCSTR IconName(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// Passed through the lParam of DialogBoxIndirectParamA and kept in DWLP_USER; it lives on
// ShowBoxWindow's stack, so it is valid only while the modal loop runs.
struct BoxState {
    const msgbox::BoxLayoutRequest* request;
    HWND centreOver;
};

bool HasButton(const BoxState& s, int id)
{
    return std::find(s.request->buttons.begin(), s.request->buttons.end(), id) != s.request->buttons.end();
}

void Layout(HWND dlg, const BoxState& s)
{
    const auto& req = *s.request;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0));

    // Dialog-unit measures of the classic box: margins, gaps and a 50x14 button.
    RECT units{0, 0, 50, 14};
    // Converts dialog units to pixels through the dialog's font, so the box scales with that font.
    MapDialogRect(dlg, &units);
    const int buttonW = units.right, buttonH = units.bottom;
    RECT gapUnits{0, 0, 4, 7};
    MapDialogRect(dlg, &gapUnits);
    // Pixel floors keep a small font from squeezing the gaps and margins to nothing.
    const int gap = std::max<int>(gapUnits.right, 4);
    const int margin = std::max<int>(gapUnits.bottom, 8);

    const bool icon = IconName(req.type) != nullptr;
    const int iconSize = GetSystemMetrics(SM_CXICON) > 0 ? GetSystemMetrics(SM_CXICON) : 32;
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);

    // The text, word wrapped at about two thirds of the screen width.
    const int textLeft = margin + (icon ? iconSize + 2 * margin : 0);
    // Example: icon 32, margin 8 gives textLeft 8 + 32 + 16 = 56; on a 1024-pixel screen the line
    // is 682 - 56 - 8 = 618 wide, never below 8/5 of a button width.
    const int maxTextW = std::max(screenW * 2 / 3 - textLeft - margin, 8 * buttonW / 5);
    RECT text{0, 0, maxTextW, 0};
    HDC dc = GetDC(dlg);
    HGDIOBJ old = SelectObject(dc, font);
    // DT_CALCRECT only measures; DT_NOPREFIX matches SS_NOPREFIX on the control, so the measured
    // text is the drawn text.
    DrawTextA(dc, req.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    // A word longer than the line is cut off rather than widening the box past the screen.
    const int textW = std::min<int>(text.right - text.left, maxTextW), textH = text.bottom - text.top;

    const int nButtons = static_cast<int>(req.buttons.size());
    const int buttonsW = nButtons * buttonW + (nButtons - 1) * gap;
    const int clientW = std::max(textLeft + textW + margin, buttonsW + 2 * margin);
    // The taller of text and icon sets the top row; shorter text is centred against the icon.
    const int topH = std::max(textH, icon ? iconSize : 0);
    const int clientH = margin + topH + margin + buttonH + margin;

    if (icon) {
        HWND iconWnd = GetDlgItem(dlg, kIconId);
        SendMessageA(iconWnd, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IconName(req.type))), 0);
        MoveWindow(iconWnd, margin, margin, iconSize, iconSize, FALSE);
    }
    HWND textWnd = GetDlgItem(dlg, kTextId);
    SendMessageA(textWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(textWnd, textLeft, margin + (topH - textH) / 2, textW, textH, FALSE);

    // The button row is centred: with client width 300 and buttons 237 wide, the first starts at x
    // = 31.
    int x = (clientW - buttonsW) / 2;
    const int y = margin + topH + margin;
    for (int id : req.buttons) {
        MoveWindow(GetDlgItem(dlg, static_cast<WORD>(id)), x, y, buttonW, buttonH, FALSE);
        x += buttonW + gap;
    }

    RECT frame{0, 0, clientW, clientH};
    // Turns the client size into the window size, caption and frame included.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dlg, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dlg, GWL_EXSTYLE)));
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT over{0, 0, screenW, screenH};
    // A hidden or minimised owner gives no useful place, so the box centres on the screen.
    if (s.centreOver && IsWindowVisible(s.centreOver) && !IsIconic(s.centreOver))
        GetWindowRect(s.centreOver, &over);
    int left = over.left + (over.right - over.left - w) / 2;
    int top = over.top + (over.bottom - over.top - h) / 2;
    // Keeps the box on the screen; a box larger than the screen is pinned at its top left.
    left = std::clamp(left, 0, std::max(0, screenW - w));
    top = std::clamp(top, 0, std::max(0, screenH - h));
    SetWindowPos(dlg, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<BoxState*>(lParam);
        // Stored before anything else so WM_COMMAND finds the state; a command that comes earlier
        // sees null and is ignored.
        SetWindowLongPtrA(dlg, DWLP_USER, lParam);
        Layout(dlg, *s);
        // Indexed unchecked: defaultIndex must lie within buttons.
        const int def = s->request->buttons[static_cast<size_t>(s->request->defaultIndex)];
        SendMessageA(dlg, DM_SETDEFID, static_cast<WPARAM>(def), 0);
        SetFocus(GetDlgItem(dlg, def));
        // FALSE tells the dialog manager not to move the focus again.
        return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
        auto* s = reinterpret_cast<BoxState*>(GetWindowLongPtrA(dlg, DWLP_USER));
        if (!s || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        const int id = LOWORD(wParam);
        if (HasButton(*s, id)) {
            EndDialog(dlg, id);
            return TRUE;
        }
        // Escape and the close box: Cancel where there is one; a lone OK box takes them as OK.
        if (id == IDCANCEL && s->request->buttons.size() == 1) {
            EndDialog(dlg, s->request->buttons.front());
            return TRUE;
        }
        // Other commands are swallowed: Escape in a box with several buttons and no Cancel does
        // nothing.
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

namespace msgbox {

int ShowBoxWindow(HWND owner, const BoxLayoutRequest& request)
{
    // Position and size stay 0: the dialog procedure lays the box out in pixels.
    host::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG, 0, 0, 0, 0,
                                  request.caption);
    if (IconName(request.type))
        t.Control("Static", "", kIconId, SS_ICON, 0, 0, 0, 0);
    t.Control("Static", request.text, kTextId, SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 0, 0, 0);
    bool first = true;
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        const int id = request.buttons[i];
        // The default button's style matches the id given by DM_SETDEFID.
        DWORD style = WS_TABSTOP | (static_cast<int>(i) == request.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (first)
            style |= WS_GROUP;
        first = false;
        t.Control("Button", ButtonText(id), static_cast<WORD>(id), style, 0, 0, 0, 0);
    }
    BoxState state{&request, owner};
    // Returns the id passed to EndDialog, or -1 when the dialog cannot be created.
    INT_PTR r = DialogBoxIndirectParamA(nullptr, t.Get(), owner, BoxProc,
                                        reinterpret_cast<LPARAM>(&state));
    return static_cast<int>(r);
}

}  // namespace msgbox
