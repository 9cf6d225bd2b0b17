// The combo box control (class "COMBOBOX"): simple, drop-down and drop-down list styles, its
// selection field (an edit control, or drawn by the combo box itself), the drop-down list (a
// "ComboLBox" list box) and the CBN_ notifications.
#include "CtlList.h"
#include "UserInternal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ctl {

namespace {

// The control IDs given to the edit child and to the simple style's list child.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
// Added to an item height to give the field height; for example, a 13-pixel line gives a 19-pixel
// field.
constexpr int kFieldPadding = 6;  // sunken border and a pixel of air above and below the text

// Per-window state, stored at extra offset 0 from WM_NCCREATE until WM_NCDESTROY deletes it. list
// is a popup for the drop-down types and a child for the simple type. updatingEdit hides edit
// notifications caused by the combo box itself. adjusting marks the combo box's own resizes.
// selAtDrop is restored on cancel. notifiedSel is the last selection already reported.
struct Combo {
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
    WNDPROC editProc = nullptr;
    DWORD style = 0;
    HFONT font = nullptr;
    int fieldHeight = 0;
    int dropHeight = 0;
    int droppedWidth = 0;
    bool dropped = false;
    bool focused = false;
    bool extendedUI = false;
    bool buttonPressed = false;
    bool updatingEdit = false;
    bool adjusting = false;
    int selAtDrop = -1;
    int notifiedSel = -1;

    // The low two style bits; a value of 0 is treated as CBS_SIMPLE.
    int Type() const
    {
        int t = static_cast<int>(style & 3);
        return t == 0 ? CBS_SIMPLE : t;
    }
    bool DropDown() const { return Type() != CBS_SIMPLE; }
    bool HasEdit() const { return Type() != CBS_DROPDOWNLIST; }
    bool OwnerDraw() const { return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    // A box that is not owner-drawn always has strings. An owner-drawn one has strings only with
    // CBS_HASSTRINGS.
    bool HasStrings() const { return !OwnerDraw() || (style & CBS_HASSTRINGS); }
};

// Returns null before WM_NCCREATE and after WM_NCDESTROY, and every caller checks for that.
Combo* Get(HWND hwnd)
{
    return reinterpret_cast<Combo*>(GetWindowLongPtrA(hwnd, 0));
}

// Returns LB_ERR when there is no list, for example after WM_DESTROY has cleared it.
LRESULT Lb(const Combo& cb, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return cb.list ? SendMessageA(cb.list, msg, wParam, lParam) : LB_ERR;
}

// Uses the parent recorded at creation, not the window's current parent.
void Notify(Combo& cb, int code)
{
    if (cb.parent)
        SendMessageA(cb.parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(cb.hwnd), static_cast<WORD>(code)),
                     reinterpret_cast<LPARAM>(cb.hwnd));
}

RECT Client(const Combo& cb)
{
    RECT r{};
    GetClientRect(cb.hwnd, &r);
    return r;
}

// For the drop-down types the whole client area is the field, since the window is kept at field
// height. The simple type uses only the top fieldHeight pixels.
RECT FieldRect(const Combo& cb)
{
    RECT c = Client(cb);
    return RECT{0, 0, c.right, cb.DropDown() ? c.bottom : cb.fieldHeight};
}

// The simple type returns an empty rectangle. Otherwise the button is one scroll-bar width wide,
// inset 2 pixels inside the border, with its left edge clamped at 2. For example, a width of 120
// and SM_CXVSCROLL of 17 give left 101 and right 118.
RECT ButtonRect(const Combo& cb)
{
    RECT f = FieldRect(cb);
    if (!cb.DropDown())
        return RECT{f.right, 0, f.right, 0};
    int w = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{std::max(2, static_cast<int>(f.right) - 2 - w), 2, f.right - 2, f.bottom - 2};
}

// The text part of the field, inside the border and left of the button.
RECT TextRect(const Combo& cb)
{
    RECT f = FieldRect(cb);
    RECT b = ButtonRect(cb);
    // Continuing the example, the text runs from x = 2 to the button's left edge at 101.
    return RECT{2, 2, cb.DropDown() ? b.left : f.right - 2, f.bottom - 2};
}

// Returns empty when the index is invalid (LB_ERR length) or the box keeps no strings. The buffer
// includes the terminator slot and is then trimmed to len.
std::string ItemText(const Combo& cb, int index)
{
    int len = static_cast<int>(Lb(cb, LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    if (len < 0 || !cb.HasStrings())
        return {};
    std::string s(static_cast<size_t>(len) + 1, '\0');
    Lb(cb, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(len));
    return s;
}

int CurSel(const Combo& cb)
{
    return static_cast<int>(Lb(cb, LB_GETCURSEL));
}

void RedrawField(Combo& cb)
{
    RECT f = FieldRect(cb);
    InvalidateRect(cb.hwnd, &f, FALSE);
}

// The field shows the list's selection: the edit gets its text, all selected.
void UpdateField(Combo& cb)
{
    if (cb.edit) {
        int sel = CurSel(cb);
        std::string text = sel >= 0 ? ItemText(cb, sel) : std::string();
        // Without this flag, the edit's EN_CHANGE from SetWindowTextA would reach WM_COMMAND and
        // clear the list selection that was just copied.
        cb.updatingEdit = true;
        SetWindowTextA(cb.edit, text.c_str());
        SendMessageA(cb.edit, EM_SETSEL, 0, -1);
        cb.updatingEdit = false;
    }
    // Repainted in every case, because the drop-down list type draws its selection itself.
    RedrawField(cb);
}

// ---- Dropping and closing ----------------------------------------------------------------

void PlaceList(Combo& cb)
{
    // The width is the window's width, widened to droppedWidth if that is larger. Except for
    // CBS_OWNERDRAWVARIABLE, the height is kept between one item and all items plus 2 border
    // pixels. For example, dropHeight 200 and 3 items of 16 give 50. The list opens below the box
    // and flips above only if it would pass the desktop bottom and fits above.
    RECT w{};
    GetWindowRect(cb.hwnd, &w);
    int width = std::max(static_cast<int>(w.right - w.left), cb.droppedWidth);
    int count = static_cast<int>(Lb(cb, LB_GETCOUNT));
    int itemHeight = static_cast<int>(Lb(cb, LB_GETITEMHEIGHT, 0));
    int height = cb.dropHeight;
    if (!(cb.style & CBS_OWNERDRAWVARIABLE) && itemHeight > 0) {
        int wanted = std::max(1, count) * itemHeight + 2;
        height = std::min(std::max(height, itemHeight + 2), wanted);
    }
    height = std::max(height, itemHeight + 2);
    SIZE screen = user::DesktopSize();
    int y = w.bottom;
    if (y + height > screen.cy && w.top - height >= 0)
        y = w.top - height;
    SetWindowPos(cb.list, HWND_TOPMOST, w.left, y, width, height, SWP_NOACTIVATE);
}

// CBN_DROPDOWN goes out first so the parent can fill the list. The parent may also destroy the
// window, hence the IsWindow check before any state is touched.
void Drop(Combo& cb)
{
    if (cb.dropped || !cb.DropDown())
        return;
    Notify(cb, CBN_DROPDOWN);
    if (!IsWindow(cb.hwnd))
        return;
    cb.dropped = true;
    // The selection at opening is kept both for a cancel to restore and as the baseline for the
    // CBN_SELCHANGE check in CloseUp.
    cb.selAtDrop = CurSel(cb);
    cb.notifiedSel = cb.selAtDrop;
    PlaceList(cb);
    SetListDropped(cb.list, true);
    if (cb.selAtDrop >= 0)
        Lb(cb, LB_SETTOPINDEX, static_cast<WPARAM>(cb.selAtDrop));
    SetWindowPos(cb.list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Mouse input goes to the list window while it is dropped.
    SetCapture(cb.list);
    RedrawField(cb);
}

// The selection changed by the user. In a closed (or simple) combo box the choice is made there
// and then, with nothing left to end: it is to be processed at once (CBN_SELENDOK) before the
// change itself is told; in the dropped list it is only the list's highlight until the list
// closes.
void SelectionChanged(Combo& cb)
{
    // The field is updated before any notification, so a parent that reads the text sees the new
    // choice.
    UpdateField(cb);
    cb.notifiedSel = CurSel(cb);
    if (!cb.dropped) {
        // The handle is copied because cb itself may be freed if the parent reacts to
        // CBN_SELENDOK.
        HWND combo = cb.hwnd;
        Notify(cb, CBN_SELENDOK);
        if (Get(combo) != &cb)
            return;  // the parent destroyed the combo box
    }
    Notify(cb, CBN_SELCHANGE);
}

// Closes the dropped list: with ok the selection stands (CBN_SELENDOK), else it goes back to what
// it was when the list opened (CBN_SELENDCANCEL). `notify` false closes silently but for
// CBN_CLOSEUP (CB_SHOWDROPDOWN).
void CloseUp(Combo& cb, bool ok, bool notify = true)
{
    // The dropped state is cleared before any notification, so a re-entrant CloseUp or LostFocus
    // returns at once.
    if (!cb.dropped)
        return;
    cb.dropped = false;
    cb.buttonPressed = false;
    SetListDropped(cb.list, false);
    if (GetCapture() == cb.list)
        ReleaseCapture();
    ShowWindow(cb.list, SW_HIDE);
    // On cancel, the selection from when the list opened is put back and the field shown again.
    if (!ok && CurSel(cb) != cb.selAtDrop) {
        Lb(cb, LB_SETCURSEL, static_cast<WPARAM>(cb.selAtDrop));
        UpdateField(cb);
    }
    if (notify)
        Notify(cb, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Notify(cb, CBN_CLOSEUP);
    if (!IsWindow(cb.hwnd))
        return;
    int sel = CurSel(cb);
    // CBN_SELCHANGE is sent here only for a change not yet reported while dropped. Such a change
    // comes, for example, from the list following typed text in WM_COMMAND. A cancel never sends
    // it.
    if (ok && sel != cb.notifiedSel) {
        cb.notifiedSel = sel;
        UpdateField(cb);
        if (notify)
            Notify(cb, CBN_SELCHANGE);
    }
    if (cb.edit && GetFocus() == cb.edit)
        SendMessageA(cb.edit, EM_SETSEL, 0, -1);
    RedrawField(cb);
}

// ---- Painting ----------------------------------------------------------------------------

HBRUSH FieldBrush(Combo& cb, HDC dc)
{
    // The parent is asked with WM_CTLCOLORLISTBOX, as for the list. When it returns no brush,
    // window colours are set in dc and the window brush is used.
    HBRUSH brush = nullptr;
    if (cb.parent)
        brush = reinterpret_cast<HBRUSH>(SendMessageA(cb.parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(cb.hwnd)));
    if (!brush) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        brush = GetSysColorBrush(COLOR_WINDOW);
    }
    return brush;
}

void PaintSelection(Combo& cb, HDC dc)
{
    // The highlight and focus rectangle are shown only while focused and closed. Owner-drawn boxes
    // get a WM_DRAWITEM with ODS_COMBOBOXEDIT, itemID set to the selection (or -1 as UINT when
    // there is none), and that item's data. The text drawing here is then skipped.
    RECT t = TextRect(cb);
    HBRUSH brush = FieldBrush(cb, dc);
    FillRect(dc, &t, brush);
    RECT inner = t;
    InflateRect(&inner, -1, -1);
    int sel = CurSel(cb);
    bool focusShown = cb.focused && !cb.dropped;
    if (cb.OwnerDraw()) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(cb.hwnd));
        dis.itemID = static_cast<UINT>(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (focusShown ? ODS_SELECTED | ODS_FOCUS : 0) |
                        (IsWindowEnabled(cb.hwnd) ? 0 : ODS_DISABLED);
        dis.hwndItem = cb.hwnd;
        dis.hDC = dc;
        dis.rcItem = inner;
        dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(Lb(cb, LB_GETITEMDATA, static_cast<WPARAM>(sel))) : 0;
        if (cb.parent)
            SendMessageA(cb.parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // Highlight and grey text change the text colour only for this drawing; it is restored before
    // returning.
    COLORREF oldText = GetTextColor(dc);
    if (focusShown) {
        FillRect(dc, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (!IsWindowEnabled(cb.hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    if (sel >= 0) {
        std::string text = ItemText(cb, sel);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT tr = inner;
        tr.left += 2;
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetBkMode(dc, oldMode);
    }
    SetTextColor(dc, oldText);
    if (focusShown)
        DrawFocusRect(dc, &inner);
}

void Paint(Combo& cb, HDC dc)
{
    // The box's font, or the default, is used for the field text and selected back out at the end.
    HGDIOBJ oldFont = SelectObject(dc, cb.font ? cb.font : DefaultControlFont());
    RECT c = Client(cb);
    RECT f = FieldRect(cb);
    if (!cb.DropDown() && c.bottom > f.bottom) {
        // Around the list of a simple combo box shows the parent's dialog colour.
        RECT rest{0, f.bottom, c.right, c.bottom};
        FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    }
    RECT edge = f;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    // With an edit, only the background of the text area is painted, in button face when disabled;
    // the edit child draws the text.
    if (!cb.HasEdit()) {
        PaintSelection(cb, dc);
    } else {
        RECT t = TextRect(cb);
        FillRect(dc, &t, GetSysColorBrush(IsWindowEnabled(cb.hwnd) ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    if (cb.DropDown()) {
        RECT b = ButtonRect(cb);
        UINT state = DFCS_SCROLLCOMBOBOX;
        // The button is drawn pressed while the mouse press that opened the list lasts or while
        // the list is dropped.
        if (cb.buttonPressed || cb.dropped)
            state |= DFCS_PUSHED | DFCS_FLAT;
        if (!IsWindowEnabled(cb.hwnd))
            state |= DFCS_INACTIVE;
        DrawFrameControl(dc, &b, DFC_SCROLL, state);
    }
    SelectObject(dc, oldFont);
}

// ---- Layout ------------------------------------------------------------------------------

// A drop-down combo box's window is as high as its field (its list drops outside it); the
// width stays, or becomes the given one. Not taken for a new dropped-list height.
void FitToField(Combo& cb, int width = -1)
{
    if (!cb.DropDown())
        return;
    if (width < 0) {
        RECT w{};
        GetWindowRect(cb.hwnd, &w);
        width = w.right - w.left;
    }
    // While adjusting is set, WM_WINDOWPOSCHANGING passes the height through instead of recording
    // it as dropHeight.
    cb.adjusting = true;
    SetWindowPos(cb.hwnd, nullptr, 0, 0, width, cb.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    cb.adjusting = false;
}

// The edit sits 1 pixel inside the text rectangle. A simple box's list fills everything below the
// field, with sizes clamped at 0.
void Layout(Combo& cb)
{
    RECT c = Client(cb);
    if (cb.edit) {
        RECT t = TextRect(cb);
        MoveWindow(cb.edit, t.left + 1, t.top + 1, std::max(0, static_cast<int>(t.right - t.left) - 2),
                   std::max(0, static_cast<int>(t.bottom - t.top) - 2), TRUE);
    }
    if (!cb.DropDown() && cb.list)
        MoveWindow(cb.list, 0, cb.fieldHeight, c.right, std::max(0, static_cast<int>(c.bottom) - cb.fieldHeight), TRUE);
}

// ---- Keyboard ----------------------------------------------------------------------------

bool IsListKey(UINT vk)
{
    return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END ||
           vk == VK_LEFT || vk == VK_RIGHT;
}

// Keys of the combo box (from itself or its edit). True when handled.
bool KeyDown(Combo& cb, UINT vk, bool fromEdit)
{
    // F4 toggles the list. Return and Escape close a dropped list, keeping or restoring the
    // choice. From the edit, Home, End, Left and Right stay in the edit while closed, and only
    // Left and Right stay in it while dropped. With the extended UI, Down opens the list instead
    // of moving.
    if (vk == VK_F4) {
        if (cb.dropped)
            CloseUp(cb, true);
        else
            Drop(cb);
        return true;
    }
    if (cb.dropped && vk == VK_RETURN) {
        CloseUp(cb, true);
        return true;
    }
    if (cb.dropped && vk == VK_ESCAPE) {
        CloseUp(cb, false);
        return true;
    }
    if (!IsListKey(vk))
        return false;
    if (fromEdit && !cb.dropped && (vk == VK_HOME || vk == VK_END || vk == VK_LEFT || vk == VK_RIGHT))
        return false;  // caret movement in the edit
    if (fromEdit && cb.dropped && (vk == VK_LEFT || vk == VK_RIGHT))
        return false;
    if (!cb.dropped && cb.extendedUI && vk == VK_DOWN) {
        Drop(cb);
        return true;
    }
    // A negative selection with an edit means the typed text no longer matches an item. The first
    // list key then selects the first item starting with that text. With no match, the key goes to
    // the list as usual.
    if (cb.edit && CurSel(cb) < 0) {
        // The list follows what has been typed before moving.
        int len = GetWindowTextLengthA(cb.edit);
        std::string text(static_cast<size_t>(len) + 1, '\0');
        GetWindowTextA(cb.edit, text.data(), len + 1);
        text.resize(static_cast<size_t>(len));
        int found = text.empty() ? -1 : static_cast<int>(Lb(cb, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                             reinterpret_cast<LPARAM>(text.c_str())));
        if (found >= 0) {
            Lb(cb, LB_SETCURSEL, static_cast<WPARAM>(found));
            SelectionChanged(cb);
            return true;
        }
    }
    // Forwarded with lParam 0, so the list moves its own selection.
    SendMessageA(cb.list, WM_KEYDOWN, vk, 0);
    return true;
}

// Alt+Up and Alt+Down toggle the list; other system keys are left unhandled.
bool SysKeyDown(Combo& cb, UINT vk)
{
    if (vk != VK_DOWN && vk != VK_UP)
        return false;
    if (cb.dropped)
        CloseUp(cb, true);
    else
        Drop(cb);
    return true;
}

// ---- Focus ---------------------------------------------------------------------------------

bool FocusInside(const Combo& cb, HWND w)
{
    // A null window counts as outside.
    return w && (w == cb.hwnd || w == cb.edit || w == cb.list);
}

// The guard means focus moving between the combo box and its edit sends only one CBN_SETFOCUS.
void GotFocus(Combo& cb)
{
    if (cb.focused)
        return;
    cb.focused = true;
    RedrawField(cb);
    Notify(cb, CBN_SETFOCUS);
}

// Focus moving to the combo box, its edit or its list is ignored. A dropped list is closed as
// cancelled before CBN_KILLFOCUS is sent.
void LostFocus(Combo& cb, HWND to)
{
    if (FocusInside(cb, to) || !cb.focused)
        return;
    if (cb.dropped)
        CloseUp(cb, false);
    cb.focused = false;
    RedrawField(cb);
    Notify(cb, CBN_KILLFOCUS);
}

// ---- The edit part -----------------------------------------------------------------------

LRESULT CALLBACK EditSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The combo box is found through the edit's parent. When that state is gone or belongs to
    // another edit, only DefWindowProcA handles the message.
    HWND comboWnd = GetParent(hwnd);
    Combo* cbp = comboWnd ? Get(comboWnd) : nullptr;
    if (!cbp || cbp->edit != hwnd)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    Combo& cb = *cbp;
    // The original procedure is copied first, so the final call does not read cb after KeyDown's
    // notifications may have destroyed the combo box.
    WNDPROC old = cb.editProc;
    switch (msg) {
    case WM_KEYDOWN:
        if (KeyDown(cb, static_cast<UINT>(wParam), true))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (SysKeyDown(cb, static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_CHAR:
        // While dropped, Return and Escape characters never reach the edit.
        if (cb.dropped && (wParam == '\r' || wParam == 0x1b))
            return 0;
        break;
    // Arrows are always asked for. While dropped, all keys are asked for so the dialog does not
    // take Return or Escape.
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcA(old, hwnd, msg, wParam, lParam);
        code |= DLGC_WANTARROWS;
        if (cb.dropped)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    // The edit's own handling runs first, then the combo box's shared focus state is updated.
    case WM_SETFOCUS: {
        LRESULT r = CallWindowProcA(old, hwnd, msg, wParam, lParam);
        GotFocus(cb);
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = CallWindowProcA(old, hwnd, msg, wParam, lParam);
        LostFocus(cb, reinterpret_cast<HWND>(wParam));
        return r;
    }
    default:
        break;
    }
    return CallWindowProcA(old, hwnd, msg, wParam, lParam);
}

// ---- Creation ----------------------------------------------------------------------------

int MeasureField(Combo& cb, int itemHeight)
{
    // A box that is not owner-drawn uses the font line height. An owner-drawn one asks its parent
    // with itemID -1 (the selection field), starting from that height, which the parent may
    // change.
    if (!cb.OwnerDraw())
        return itemHeight + kFieldPadding;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = static_cast<UINT>(GetDlgCtrlID(cb.hwnd));
    mis.itemID = static_cast<UINT>(-1);
    mis.itemHeight = static_cast<UINT>(itemHeight);
    if (cb.parent)
        SendMessageA(cb.parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return static_cast<int>(mis.itemHeight) + kFieldPadding;
}

// The field height comes from the font. The rest of the requested height becomes the dropped-list
// height; for example, cy 150 with a 19-pixel field gives 131. The list's styles are built from
// the matching combo-box bits.
bool CreateParts(Combo& cb, const CREATESTRUCTA& cs)
{
    int itemHeight = FontLineHeight(cb.font);
    cb.fieldHeight = MeasureField(cb, itemHeight);
    cb.dropHeight = std::max(0, cs.cy - cb.fieldHeight);

    DWORD lbStyle = WS_BORDER | LBS_NOTIFY | (cb.style & (WS_VSCROLL | WS_HSCROLL));
    lbStyle |= cb.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);  // same bits as LBS_
    if (cb.style & CBS_SORT)
        lbStyle |= LBS_SORT;
    if (cb.style & CBS_HASSTRINGS)
        lbStyle |= LBS_HASSTRINGS;
    if (cb.style & CBS_NOINTEGRALHEIGHT)
        lbStyle |= LBS_NOINTEGRALHEIGHT;
    if (cb.style & CBS_DISABLENOSCROLL)
        lbStyle |= LBS_DISABLENOSCROLL;
    // Hands the combo box's handle to the "ComboLBox" window at creation.
    ComboListParams params{cb.hwnd};
    if (cb.DropDown()) {
        // The drop-down list is a hidden, topmost tool-window popup owned by the combo box, at
        // least one item high.
        cb.list = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP | lbStyle, 0, 0,
                                  std::max(1, cs.cx), std::max(itemHeight + 2, cb.dropHeight), cb.hwnd, nullptr,
                                  cs.hInstance, &params);
    } else {
        // The simple list is a visible child below the field, with LBS_NOINTEGRALHEIGHT so it
        // fills that space exactly.
        cb.list = CreateWindowExA(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | lbStyle | LBS_NOINTEGRALHEIGHT, 0,
                                  cb.fieldHeight, cs.cx, std::max(0, cs.cy - cb.fieldHeight), cb.hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), cs.hInstance, &params);
    }
    // A false return makes WM_CREATE return -1, which fails the creation; the Combo is still freed
    // in WM_NCDESTROY.
    if (!cb.list)
        return false;
    if (cb.HasEdit()) {
        DWORD es = WS_CHILD | WS_VISIBLE;
        if (cb.style & CBS_AUTOHSCROLL)
            es |= ES_AUTOHSCROLL;
        if (cb.style & CBS_UPPERCASE)
            es |= ES_UPPERCASE;
        if (cb.style & CBS_LOWERCASE)
            es |= ES_LOWERCASE;
        cb.edit = CreateWindowExA(0, "EDIT", "", es, 0, 0, 0, 0, cb.hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), cs.hInstance, nullptr);
        if (!cb.edit)
            return false;
        // The edit part writes in the combo box's font.
        SendMessageA(cb.edit, WM_SETFONT, reinterpret_cast<WPARAM>(cb.font ? cb.font : DefaultControlFont()), FALSE);
        // The edit is subclassed after creation and after its font is set, so those messages reach
        // only its own procedure.
        cb.editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(cb.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclassProc)));
        // The creation text becomes the edit's initial text; without an edit it is not used.
        if (cs.lpszName && *cs.lpszName)
            SetWindowTextA(cb.edit, cs.lpszName);
    }
    // Shrinks a drop-down box to field height at the requested width, without the change being
    // recorded as dropHeight.
    FitToField(cb, cs.cx);
    Layout(cb);
    return true;
}

}  // namespace

// Called with a list event for the combo box; a window without combo-box state is ignored.
void ComboListEvent(HWND combo, ListEvent event)
{
    Combo* cbp = Get(combo);
    if (!cbp)
        return;
    Combo& cb = *cbp;
    switch (event) {
    case ListEvent::SelChange:
        SelectionChanged(cb);
        break;
    case ListEvent::Chosen:
        CloseUp(cb, true);
        break;
    case ListEvent::Cancelled:
        CloseUp(cb, false);
        break;
    case ListEvent::DblClk:
        Notify(cb, CBN_DBLCLK);
        break;
    }
}

namespace {

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The state is allocated before any other message can arrive. cb->style keeps the scroll-bar
    // bits for the list, while the window's own style loses them.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        auto* cb = new Combo;
        cb->hwnd = hwnd;
        cb->parent = cs->hwndParent;
        cb->style = static_cast<DWORD>(cs->style);
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(cb));
        // The scroll bars asked for belong to the list, not to the combo box itself.
        if (cb->style & (WS_VSCROLL | WS_HSCROLL))
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(cb->style & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    Combo* cbp = Get(hwnd);
    if (!cbp)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    Combo& cb = *cbp;
    switch (msg) {
    case WM_CREATE:
        return CreateParts(cb, *reinterpret_cast<const CREATESTRUCTA*>(lParam)) ? 0 : -1;
    // The popup list is owned, not a child, so it is destroyed here. A simple box's child list
    // goes with the combo box. Clearing list makes later Lb calls return LB_ERR.
    case WM_DESTROY:
        if (cb.dropped && GetCapture() == cb.list)
            ReleaseCapture();
        if (cb.list && cb.DropDown())
            DestroyWindow(cb.list);
        cb.list = nullptr;
        return 0;
    case WM_NCDESTROY:
        // The pointer is cleared before the delete so any later message sees no state.
        SetWindowLongPtrA(hwnd, 0, 0);
        delete cbp;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
        // The height given to a drop-down combo box is the height of its dropped list.
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        // A requested height other than the field height is taken as the list height. For example,
        // cy 200 with a 19-pixel field gives dropHeight 181 and a 19-pixel window. The combo box's
        // own resizes, and moves without a size, pass unchanged.
        if (cb.DropDown() && !cb.adjusting && !(wp->flags & SWP_NOSIZE) && wp->cy != cb.fieldHeight) {
            cb.dropHeight = std::max(0, wp->cy - cb.fieldHeight);
            wp->cy = cb.fieldHeight;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
        Layout(cb);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // A DC in wParam is painted directly, without BeginPaint or EndPaint.
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps);
        Paint(cb, dc);
        if (!wParam)
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nothing is erased, since Paint covers the field itself.
        return 1;
    case WM_SETFONT:
        // The list gets the raw handle. The edit gets the font or the default. An owner-drawn box
        // keeps the field height measured at creation. LOWORD(lParam) asks for a repaint.
        cb.font = reinterpret_cast<HFONT>(wParam);
        if (cb.edit)
            SendMessageA(cb.edit, WM_SETFONT, reinterpret_cast<WPARAM>(cb.font ? cb.font : DefaultControlFont()), lParam);
        if (cb.list)
            SendMessageA(cb.list, WM_SETFONT, wParam, lParam);
        if (!cb.OwnerDraw()) {
            cb.fieldHeight = FontLineHeight(cb.font) + kFieldPadding;
            FitToField(cb);
        }
        Layout(cb);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(cb.font);
    case WM_ENABLE:
        if (cb.edit)
            EnableWindow(cb.edit, static_cast<BOOL>(wParam));
        if (cb.list)
            EnableWindow(cb.list, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (cb.dropped)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    // With an edit, focus moves to it and the edit's WM_SETFOCUS records the focus. Without one,
    // the combo box records it itself.
    case WM_SETFOCUS:
        if (cb.edit) {
            SetFocus(cb.edit);
            SendMessageA(cb.edit, EM_SETSEL, 0, -1);
        } else {
            GotFocus(cb);
        }
        return 0;
    case WM_KILLFOCUS:
        LostFocus(cb, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Coordinates are sign-extended through short so that negative positions keep their sign.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (!FocusInside(cb, GetFocus()))
            SetFocus(hwnd);
        RECT b = ButtonRect(cb);
        // A drop-down list box opens on a click anywhere. A drop-down with an edit opens only on
        // its button. A simple box only takes the focus.
        if (cb.DropDown() && (!cb.HasEdit() || PtInRect(&b, p))) {
            cb.buttonPressed = true;
            Drop(cb);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (KeyDown(cb, static_cast<UINT>(wParam), false))
            return 0;
        break;
    case WM_SYSKEYDOWN:
        if (SysKeyDown(cb, static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_CHAR:
        // Without an edit, printable characters go to the list; with one, every character goes to
        // the edit.
        if (!cb.edit && cb.list && wParam >= ' ') {
            SendMessageA(cb.list, WM_CHAR, wParam, lParam);
            return 0;
        }
        if (cb.edit)
            return SendMessageA(cb.edit, WM_CHAR, wParam, lParam);
        return 0;
    case WM_COMMAND:
        // Changes the combo box makes itself are ignored. On EN_CHANGE, a dropped list follows the
        // typed text, selecting the prefix match or nothing (-1 when the text is empty or
        // unmatched). A closed list loses its selection. EN_ERRSPACE and EN_MAXTEXT are both
        // reported as CBN_ERRSPACE.
        if (reinterpret_cast<HWND>(lParam) == cb.edit && cb.edit) {
            int code = HIWORD(wParam);
            if (cb.updatingEdit)
                return 0;
            if (code == EN_CHANGE) {
                if (cb.dropped) {
                    // The dropped list follows the typed text.
                    int len = GetWindowTextLengthA(cb.edit);
                    std::string text(static_cast<size_t>(len) + 1, '\0');
                    GetWindowTextA(cb.edit, text.data(), len + 1);
                    text.resize(static_cast<size_t>(len));
                    int found = text.empty() ? -1
                                             : static_cast<int>(Lb(cb, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                                   reinterpret_cast<LPARAM>(text.c_str())));
                    Lb(cb, LB_SETCURSEL, static_cast<WPARAM>(found));
                } else {
                    Lb(cb, LB_SETCURSEL, static_cast<WPARAM>(-1));
                }
                Notify(cb, CBN_EDITCHANGE);
            } else if (code == EN_UPDATE) {
                Notify(cb, CBN_EDITUPDATE);
            } else if (code == EN_ERRSPACE || code == EN_MAXTEXT) {
                Notify(cb, CBN_ERRSPACE);
            }
            return 0;
        }
        return 0;
    // With an edit, only the edit text changes and the list selection is left alone. Without one,
    // the item matching the text exactly is selected. A null text or no match returns CB_ERR and
    // leaves the selection unchanged.
    case WM_SETTEXT:
        if (cb.edit) {
            cb.updatingEdit = true;
            LRESULT r = SendMessageA(cb.edit, WM_SETTEXT, wParam, lParam);
            cb.updatingEdit = false;
            return r;
        } else {
            int found = lParam ? static_cast<int>(Lb(cb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam)) : -1;
            if (found < 0)
                return CB_ERR;
            Lb(cb, LB_SETCURSEL, static_cast<WPARAM>(found));
            RedrawField(cb);
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (cb.edit)
            return SendMessageA(cb.edit, msg, wParam, lParam);
        // Without an edit, the text is the selected item's. WM_GETTEXT copies at most wParam - 1
        // characters and a terminator, and returns the count copied. For example, a buffer of 4
        // and "Hello" give "Hel" and 3.
        int sel = CurSel(cb);
        std::string text = sel >= 0 ? ItemText(cb, sel) : std::string();
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        if (!lParam || wParam == 0)
            return 0;
        size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }

    // ---- CB_ messages ----
    case CB_ADDSTRING: return Lb(cb, LB_ADDSTRING, 0, lParam);
    // These messages go straight to the list's matching LB_ message, and its result is returned
    // unchanged.
    case CB_INSERTSTRING: return Lb(cb, LB_INSERTSTRING, wParam, lParam);
    // The field is refreshed only if the deleted index was the selection; otherwise it is just
    // repainted.
    case CB_DELETESTRING: {
        int sel = CurSel(cb);
        LRESULT r = Lb(cb, LB_DELETESTRING, wParam, lParam);
        if (r >= 0 && static_cast<int>(wParam) == sel)
            UpdateField(cb);
        else
            RedrawField(cb);
        return r;
    }
    case CB_GETCOUNT: return Lb(cb, LB_GETCOUNT);
    case CB_GETCURSEL: return Lb(cb, LB_GETCURSEL);
    case CB_GETLBTEXT: return Lb(cb, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return Lb(cb, LB_GETTEXTLEN, wParam, lParam);
    case CB_GETITEMDATA: return Lb(cb, LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA: return Lb(cb, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return Lb(cb, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return Lb(cb, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETTOPINDEX: return Lb(cb, LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return Lb(cb, LB_SETTOPINDEX, wParam) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_GETHORIZONTALEXTENT: return Lb(cb, LB_GETHORIZONTALEXTENT);
    case CB_SETHORIZONTALEXTENT: Lb(cb, LB_SETHORIZONTALEXTENT, wParam); return 0;
    case CB_INITSTORAGE: return Lb(cb, LB_INITSTORAGE, wParam, lParam);
    case CB_SETLOCALE: return Lb(cb, LB_SETLOCALE, wParam);
    case CB_GETLOCALE: return Lb(cb, LB_GETLOCALE);
    // A programmatic selection sends no notification. It moves notifiedSel so that CloseUp does
    // not report it later; -1 clears the selection.
    case CB_SETCURSEL: {
        LRESULT r = Lb(cb, LB_SETCURSEL, wParam);
        cb.notifiedSel = CurSel(cb);
        UpdateField(cb);
        return r;
    }
    // A prefix search starting after index wParam; the found index is selected and returned.
    case CB_SELECTSTRING: {
        int found = static_cast<int>(Lb(cb, LB_FINDSTRING, wParam, lParam));
        if (found < 0)
            return CB_ERR;
        Lb(cb, LB_SETCURSEL, static_cast<WPARAM>(found));
        cb.notifiedSel = found;
        UpdateField(cb);
        return found;
    }
    case CB_RESETCONTENT:
        Lb(cb, LB_RESETCONTENT);
        cb.notifiedSel = -1;
        UpdateField(cb);
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        // Closing keeps the current selection and sends only CBN_CLOSEUP. The call returns TRUE in
        // every case.
        if (wParam)
            Drop(cb);
        else
            CloseUp(cb, true, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return cb.dropped ? TRUE : FALSE;
    // The rectangle is in screen coordinates, with the recorded dropHeight below the field, not
    // the clamped height PlaceList uses.
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam)
            return CB_ERR;
        RECT w{};
        GetWindowRect(hwnd, &w);
        RECT* r = reinterpret_cast<RECT*>(lParam);
        r->left = w.left;
        r->top = w.top;
        r->right = w.left + std::max(static_cast<int>(w.right - w.left), cb.droppedWidth);
        r->bottom = w.top + cb.fieldHeight + (cb.DropDown() ? cb.dropHeight : 0);
        return TRUE;
    }
    case CB_SETITEMHEIGHT: {
        int height = LOWORD(lParam);
        // Index -1 is the selection field. Its height must be 1 to 255, and the field becomes that
        // height plus the padding. Other indexes go to the list.
        if (static_cast<int>(static_cast<INT_PTR>(wParam)) == -1) {
            if (height <= 0 || height > 255)
                return CB_ERR;
            cb.fieldHeight = height + kFieldPadding;
            FitToField(cb);
            Layout(cb);
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_OKAY;
        }
        return Lb(cb, LB_SETITEMHEIGHT, wParam, lParam);
    }
    case CB_GETITEMHEIGHT:
        if (static_cast<int>(static_cast<INT_PTR>(wParam)) == -1)
            return cb.fieldHeight - kFieldPadding;
        return Lb(cb, LB_GETITEMHEIGHT, wParam);
    case CB_SETEXTENDEDUI:
        cb.extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return cb.extendedUI ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH: {
        RECT w{};
        GetWindowRect(hwnd, &w);
        // Never less than the window's own width.
        return std::max(static_cast<int>(w.right - w.left), cb.droppedWidth);
    }
    case CB_SETDROPPEDWIDTH:
        // Returns the larger of the new width and the client width.
        cb.droppedWidth = static_cast<int>(wParam);
        return std::max(cb.droppedWidth, static_cast<int>(Client(cb).right));
    case CB_GETEDITSEL:
        if (!cb.edit)
            return CB_ERR;
        return SendMessageA(cb.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        if (!cb.edit)
            return CB_ERR;
        // The start is in the low word and the end in the high word, both sign-extended, so 0xFFFF
        // becomes -1.
        SendMessageA(cb.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
        return TRUE;
    case CB_LIMITTEXT:
        if (!cb.edit)
            return CB_ERR;
        SendMessageA(cb.edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    // Always fails.
    case CB_DIR:
        return CB_ERR;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
        // Clipboard and undo messages go to the edit; without one they return 0.
        return cb.edit ? SendMessageA(cb.edit, msg, wParam, lParam) : 0;

    // Owner-draw messages of the list of a simple combo box come to the combo box as its
    // parent's children would; they are passed on to the combo box's parent.
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
        return cb.parent ? SendMessageA(cb.parent, msg, wParam, lParam) : 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterComboClass()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = ComboProc;
    // One pointer of extra window memory, holding the Combo at offset 0.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "COMBOBOX";
    user::RegisterSystemClass(wc);
}

// Hands RegisterComboClass to the system class registrar list during static initialisation.
struct Registrar {
    Registrar() { user::AddSystemClassRegistrar(RegisterComboClass); }
} registrar;

}  // namespace
}  // namespace ctl
