// Registration of the standard control classes, and what the controls share.
#include "ControlsInternal.h"
#include "ScrollBarInternal.h"
#include "UserInternal.h"

#include <algorithm>

namespace {

// One row of the registration table: the class name, its window procedure, its class styles and
// the cursor resource that is loaded for it.
struct SystemClass {
    const char* name;
    WNDPROC proc;
    UINT style;
    LPCSTR cursor;
};

// BUTTON and SCROLLBAR also take CS_HREDRAW and CS_VREDRAW, so any change of their size repaints
// the whole window; STATIC and EDIT only add CS_DBLCLKS and CS_PARENTDC.
const SystemClass kClasses[] = {
    {"BUTTON", controls::ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, IDC_ARROW},
    {"STATIC", controls::StaticProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
    {"EDIT", controls::EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM},
    {"SCROLLBAR", controls::ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, IDC_ARROW},
};

// Registers the four classes as system classes (global, never unregistered).
void RegisterBasicControlClasses()
{
    for (const SystemClass& c : kClasses) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // CS_GLOBALCLASS is added to every row here rather than being written into each entry of
        // the table.
        wc.style = c.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        // Each window of these classes gets one pointer of extra window memory, which is read and
        // written at offset 0.
        wc.cbWndExtra = sizeof(void*);
        wc.hCursor = LoadCursorA(nullptr, c.cursor);
        wc.lpszClassName = c.name;
        user::RegisterSystemClass(wc);
    }
}

// A static object whose constructor hands RegisterBasicControlClasses to
// user::AddSystemClassRegistrar during static initialisation, so nothing is registered until that
// registrar list is run.
struct Registrar {
    Registrar() { user::AddSystemClassRegistrar(RegisterBasicControlClasses); }
} registrar;

}  // namespace

namespace controls {

// The control's ID is truncated to a WORD and packed with the code into wParam (ID low, code
// high), and the control's own handle goes in lParam. A control with no parent sends nothing.
void Notify(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    WORD id = static_cast<WORD>(GetWindowLongPtrA(hwnd, GWLP_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

// msg is one of the WM_CTLCOLOR messages. A non-null brush from the parent is returned as is,
// together with whatever colours the parent set in hdc. Otherwise the system defaults below are
// set.
HBRUSH ControlColor(HWND hwnd, HDC hdc, UINT msg)
{
    HWND parent = GetParent(hwnd);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, msg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
    if (brush)
        return brush;
    // The parent left it to the defaults: edits and list boxes on the window colour, the others on
    // the button face.
    bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

// The buffer has room for the terminator. It is then cut to the count GetWindowTextA actually
// copied, which may be less than the reported length. A negative result gives an empty string.
std::string TextOf(HWND hwnd)
{
    int n = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

HFONT FontOf(HFONT set)
{
    // A null font means the stock SYSTEM_FONT is used.
    return set ? set : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// lParam is the MSG pointer passed with WM_GETDLGCODE and may be null. A single-line edit asks for
// characters and arrows. A multi-line one asks for all keys, except on Return without
// ES_WANTRETURN, Escape, or Tab without Ctrl held; those go back to the dialog.
LRESULT EditDialogCode(HWND hwnd, bool multiLine, LPARAM msg)
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (!multiLine)
        return code;
    code |= DLGC_WANTALLKEYS;
    const MSG* m = reinterpret_cast<const MSG*>(msg);
    if (m && m->message == WM_KEYDOWN) {
        // A non-negative GetKeyState result means Ctrl is not down, so a plain Tab moves the
        // focus, while Ctrl+Tab stays in the edit.
        const bool dialogs = (m->wParam == VK_RETURN && !(GetWindowLongA(hwnd, GWL_STYLE) & ES_WANTRETURN)) ||
                             m->wParam == VK_ESCAPE || (m->wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0);
        if (dialogs)
            code &= ~DLGC_WANTALLKEYS;
    }
    return code;
}

// With no stops, or a null array, a single stop of emptyUnits is stored. One stop is used only if
// it is positive, otherwise emptyUnits is used. Two or more stops are copied as given, unchecked.
void TabStops::Set(int count, const INT* stops, int emptyUnits)
{
    units.clear();
    if (count <= 0 || !stops)
        units.push_back(emptyUnits);
    else if (count == 1)
        units.push_back(stops[0] > 0 ? stops[0] : emptyUnits);
    else
        units.assign(stops, stops + count);
}

// Units are quarters of the font's average character width. For example, 32 units with an average
// width of 7 give MulDiv(32, 7, 4) = 56 pixels. The average is clamped to at least 1, and each
// result is at least 1 pixel.
std::vector<INT> TabStops::Pixels(HDC hdc) const
{
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    int average = std::max<int>(1, static_cast<int>(tm.tmAveCharWidth));
    std::vector<INT> pixels;
    pixels.reserve(units.size());
    for (int u : units)
        pixels.push_back(std::max(1, MulDiv(u, average, 4)));
    return pixels;
}

}  // namespace controls
