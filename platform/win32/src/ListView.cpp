// The list view (WC_LISTVIEW) in report view: items with sub-items in columns under a header
// that is drawn and clickable, small images from an image list, single or multiple selection by
// mouse and keyboard, sorting by the caller's comparison, and the LVM_ interface with its
// notifications (LVN_ITEMCHANGING / LVN_ITEMCHANGED around every state change, LVN_INSERTITEM,
// LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_COLUMNCLICK, LVN_KEYDOWN, LVN_GETDISPINFO, NM_CLICK,
// NM_DBLCLK, NM_RETURN, NM_SETFOCUS, NM_KILLFOCUS). The other views (icons, small icons, list)
// lay their items out as the report view does, one item a row.
#include "ControlsInternal.h"
#include "LineScrolling.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace controls {
namespace {

// One report-view column: header text, LVCFMT_ alignment, width in pixels (50 by default) and the
// sub-item whose text it shows, so a column's position and the sub-item it draws can differ.
struct Column {
    std::string text;
    int fmt = LVCFMT_LEFT;
    int cx = 50;
    int subItem = 0;
};

// One row: texts and callback run side by side and SetText grows them together, so an index valid
// in one is valid in the other; image may be I_IMAGECALLBACK, which ImageOf resolves by asking the
// parent; state holds LVIS_ bits; indent is counted in image widths by ItemRect.
struct Item {
    std::vector<std::string> texts;  // by sub-item
    std::vector<bool> callback;      // text asked for with LVN_GETDISPINFO
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
};

// Per-window state reached through S; top is the index of the first visible row, mark the
// selection mark that anchors Shift ranges (-1 for none), and created records that the colors were
// taken from the system on the first message.
struct ListState {
    std::vector<Column> columns;
    std::vector<Item> items;
    // Indexed by the LVSIL_ code; LVM_GETIMAGELIST and LVM_SETIMAGELIST refuse any index above
    // LVSIL_STATE, so three entries cover every accepted index.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    int top = 0;
    // Insertions and deletions shift it so it keeps naming the same item, and deleting that item
    // resets it to -1.
    int mark = -1;
    COLORREF background = 0;
    COLORREF textColor = 0;
    COLORREF textBackground = 0;
    HFONT font = nullptr;
    DWORD exStyle = 0;
    UINT callbackMask = 0;
    bool focused = false;
    int pressedColumn = -1;    // header item held down
    bool pressedInside = false;
    bool headerClicks = true;  // false for the press of a double click
    bool clickPending = false; // a click on the items waits for its button-up
    bool created = false;
};

LONG Style(HWND hwnd) { return GetWindowLongA(hwnd, GWL_STYLE); }
// Every handler works on this state object; WM_NCDESTROY drops it.
ListState& S(HWND hwnd) { return StateOf<ListState>(hwnd); }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }

// Measures with a screen DC and the control's font, putting the DC's old font back before
// releasing it; the result is never below 1, even when GetTextMetricsA leaves tm zeroed.
int TextHeight(HWND hwnd, const ListState& s)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(s.font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return std::max<int>(1, tm.tmHeight);
}

int TextWidth(HWND hwnd, const ListState& s, const std::string& text)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(s.font));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

// 0 x 0 when no LVSIL_SMALL list is set; a zero width also removes the gap between icon and label
// in ItemRect.
SIZE SmallImage(const ListState& s)
{
    int cx = 0, cy = 0;
    if (s.images[LVSIL_SMALL])
        ImageList_GetIconSize(s.images[LVSIL_SMALL], &cx, &cy);
    return SIZE{cx, cy};
}

// Text height plus 6 pixels for the button border, or 0 with LVS_NOCOLUMNHEADER; every row
// position and hit test is offset by it.
int HeaderHeight(HWND hwnd, const ListState& s)
{
    return (Style(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : TextHeight(hwnd, s) + 6;
}

// One pixel taller than the larger of text and small image: text 16 and 16x16 images give 17.
int RowHeight(HWND hwnd, const ListState& s) { return std::max(TextHeight(hwnd, s) + 1, static_cast<int>(SmallImage(s).cy) + 1); }

// Whole rows that fit below the header, at least 1: client height 200, header 22 and rows of 17
// give (200 - 22) / 17 = 10. Scroll ranges, paging and EnsureVisible all use this count.
int PerPage(HWND hwnd, const ListState& s)
{
    RECT c;
    GetClientRect(hwnd, &c);
    return std::max(1, static_cast<int>(c.bottom - HeaderHeight(hwnd, s)) / RowHeight(hwnd, s));
}

// Sums the widths of the columns before `column`; asking for column == size gives the total width,
// used as the right edge of the last column, and larger indexes stop at that total.
int ColumnLeft(const ListState& s, int column)
{
    int x = 0;
    for (int c = 0; c < column && c < static_cast<int>(s.columns.size()); ++c)
        x += s.columns[static_cast<size_t>(c)].cx;
    return x;
}

// Rows above top come out with negative y: top 5, item 7, header 22, rows of 17 give 22 + 2 * 17 =
// 56.
int RowTop(HWND hwnd, const ListState& s, int item) { return HeaderHeight(hwnd, s) + (item - s.top) * RowHeight(hwnd, s); }

// Fills the header with this window, its control ID and the code, then sends WM_NOTIFY to the
// parent and returns its answer; with no parent nothing is sent and 0 comes back, which callers
// read as no refusal.
LRESULT SendNotify(HWND hwnd, NMHDR& hdr, UINT code)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return 0;
    hdr.hwndFrom = hwnd;
    hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID));
    hdr.code = code;
    return SendMessageA(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

// The parent's answer is used only for LVN_ITEMCHANGING, where nonzero refuses, and
// LVN_DELETEALLITEMS, where nonzero asks for no per-item notifications.
LRESULT NotifyList(HWND hwnd, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed, LPARAM param,
                   POINT at = POINT{0, 0})
{
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.ptAction = at;
    nm.lParam = param;
    return SendNotify(hwnd, nm.hdr, code);
}

// Carries NM_CLICK and NM_DBLCLK with the item and column hit (-1 when none) and the Shift and
// Ctrl keys as uKeyFlags.
void NotifyActivate(HWND hwnd, UINT code, int item, int sub, POINT at)
{
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.ptAction = at;
    if (GetKeyState(VK_SHIFT) < 0)
        nm.uKeyFlags |= 0x0004;  // LVKF_SHIFT
    if (GetKeyState(VK_CONTROL) < 0)
        nm.uKeyFlags |= 0x0002;  // LVKF_CONTROL
    SendNotify(hwnd, nm.hdr, code);
}

void NotifyPlain(HWND hwnd, UINT code)
{
    NMHDR hdr{};
    SendNotify(hwnd, hdr, code);
}

bool ValidItem(const ListState& s, int i) { return i >= 0 && i < Count(s); }

// Invalidates one full-width strip for the row; for an item scrolled out of view the strip lies
// outside the client area and nothing is repainted.
void InvalidateItem(HWND hwnd, const ListState& s, int i)
{
    RECT c;
    GetClientRect(hwnd, &c);
    int y = RowTop(hwnd, s, i);
    RECT r{0, y, c.right, y + RowHeight(hwnd, s)};
    InvalidateRect(hwnd, &r, TRUE);
}

// Linear scan for the first item with LVIS_FOCUSED; the state changes here move the focus rather
// than add it, so there is at most one.
int Focused(const ListState& s)
{
    for (int i = 0; i < Count(s); ++i)
        if (s.items[static_cast<size_t>(i)].state & LVIS_FOCUSED)
            return i;
    return -1;
}

// Changes an item's state with LVN_ITEMCHANGING first (a TRUE answer refuses) and
// LVN_ITEMCHANGED after. Giving an item the focus takes it from the item that had it; selecting
// one in a single-selection list deselects the others.
bool ChangeState(HWND hwnd, ListState& s, int i, UINT state, UINT mask)
{
    if (!ValidItem(s, i))
        return false;
    UINT old = s.items[static_cast<size_t>(i)].state;
    // Only the masked bits change: old SELECTED|FOCUSED, mask SELECTED and state 0 give FOCUSED
    // alone.
    UINT want = (old & ~mask) | (state & mask);
    // No change sends no notifications and counts as success.
    if (want == old)
        return true;
    // The other items are deselected first, each with its own notification pair, before this
    // item's LVN_ITEMCHANGING goes out.
    if ((want & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL))
        for (int k = 0; k < Count(s); ++k)
            if (k != i && (s.items[static_cast<size_t>(k)].state & LVIS_SELECTED))
                ChangeState(hwnd, s, k, 0, LVIS_SELECTED);
    if ((want & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
        int had = Focused(s);
        if (had >= 0 && had != i)
            ChangeState(hwnd, s, had, 0, LVIS_FOCUSED);
    }
    // The notifications above run parent code that may delete items, so the index is checked again
    // and old and want are recomputed from the current state.
    if (!ValidItem(s, i))
        return false;  // the parent removed it meanwhile
    old = s.items[static_cast<size_t>(i)].state;
    want = (old & ~mask) | (state & mask);
    LPARAM param = s.items[static_cast<size_t>(i)].param;
    // A nonzero answer refuses; any deselections and focus move done above stay in effect.
    if (NotifyList(hwnd, LVN_ITEMCHANGING, i, 0, want, old, LVIF_STATE, param))
        return false;
    // The parent may have deleted the item while handling LVN_ITEMCHANGING.
    if (!ValidItem(s, i))
        return false;
    s.items[static_cast<size_t>(i)].state = want;
    InvalidateItem(hwnd, s, i);
    NotifyList(hwnd, LVN_ITEMCHANGED, i, 0, want, old, LVIF_STATE, param);
    return true;
}

// Also clamps top to the last full page: with 30 items and 10 rows a page top stays within 0..20.
// The range 0..count-1 with that page size puts the thumb at its end when the last page shows.
// LVS_NOSCROLL skips both the clamp and the update.
void UpdateScrollBar(HWND hwnd, ListState& s)
{
    if (Style(hwnd) & LVS_NOSCROLL)
        return;
    int page = PerPage(hwnd, s);
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - page));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, std::max(0, Count(s) - 1), static_cast<UINT>(page), s.top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Clamps to the same 0..count-page range as the scroll bar; repaints and updates the bar only when
// top really changes.
void ScrollTo(HWND hwnd, ListState& s, int top)
{
    top = std::clamp(top, 0, std::max(0, Count(s) - PerPage(hwnd, s)));
    if (top == s.top)
        return;
    s.top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBar(hwnd, s);
}

// Scrolls the least needed: an item above the view becomes the top row, one below it the bottom
// row; page 10, top 0 and item 14 give top 5.
void EnsureVisible(HWND hwnd, ListState& s, int i)
{
    if (!ValidItem(s, i))
        return;
    int page = PerPage(hwnd, s);
    if (i < s.top)
        ScrollTo(hwnd, s, i);
    else if (i >= s.top + page)
        ScrollTo(hwnd, s, i - page + 1);
}

// The text of an item's sub-item: its own, or the parent's answer to LVN_GETDISPINFO.
std::string TextOf(HWND hwnd, ListState& s, int i, int sub)
{
    Item& item = s.items[static_cast<size_t>(i)];
    size_t k = static_cast<size_t>(sub);
    // Callback sub-items ask the parent on every call; nothing is cached.
    if (k < item.callback.size() && item.callback[k]) {
        // At most 259 characters are kept, so an answer with no terminator inside the buffer is
        // still cut there.
        char buffer[260] = {};
        NMLVDISPINFOA di{};
        di.item.mask = LVIF_TEXT;
        di.item.iItem = i;
        di.item.iSubItem = sub;
        di.item.pszText = buffer;
        di.item.cchTextMax = sizeof buffer;
        di.item.lParam = item.param;
        SendNotify(hwnd, di.hdr, LVN_GETDISPINFOA);
        // A null pointer or LPSTR_TEXTCALLBACKA as the answer means no text.
        if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACKA)
            return std::string();
        return std::string(di.item.pszText, strnlen(di.item.pszText, 259));
    }
    // Sub-items never set read as empty.
    return k < item.texts.size() ? item.texts[k] : std::string();
}

// I_IMAGECALLBACK asks the parent with LVN_GETDISPINFO for LVIF_IMAGE on every call; any other
// value is the stored image.
int ImageOf(HWND hwnd, ListState& s, int i)
{
    Item& item = s.items[static_cast<size_t>(i)];
    if (item.image != I_IMAGECALLBACK)
        return item.image;
    NMLVDISPINFOA di{};
    di.item.mask = LVIF_IMAGE;
    di.item.iItem = i;
    di.item.lParam = item.param;
    SendNotify(hwnd, di.hdr, LVN_GETDISPINFOA);
    return di.item.iImage;
}

// Grows texts and callback together up to sub; LPSTR_TEXTCALLBACKA marks the entry as a callback
// with empty stored text, and a null text stores an empty, non-callback string.
void SetText(Item& item, int sub, LPCSTR text)
{
    size_t k = static_cast<size_t>(sub);
    if (item.texts.size() <= k) {
        item.texts.resize(k + 1);
        item.callback.resize(k + 1, false);
    }
    item.callback[k] = text == LPSTR_TEXTCALLBACKA;
    item.texts[k] = (text && text != LPSTR_TEXTCALLBACKA) ? std::string(text) : std::string();
}

// Geometry of an item: the whole row, the icon and the label of the first column.
RECT ItemRect(HWND hwnd, ListState& s, int i, int part)
{
    int y = RowTop(hwnd, s, i);
    int h = RowHeight(hwnd, s);
    int width = ColumnLeft(s, static_cast<int>(s.columns.size()));
    int first = s.columns.empty() ? width : s.columns[0].cx;
    SIZE image = SmallImage(s);
    // Indent is counted in small-image widths, at least 16 pixels a level: indent 2 with 16x16
    // images moves the icon 32 pixels right.
    int indent = s.items[static_cast<size_t>(i)].indent * std::max<int>(image.cx, 16);
    int iconLeft = 2 + indent;
    // The label begins 2 pixels after the icon, or where the icon would be when there are no
    // images.
    int labelLeft = iconLeft + (image.cx ? image.cx + 2 : 0);
    switch (part) {
    case LVIR_ICON:
        return RECT{iconLeft, y, iconLeft + image.cx, y + h};
    case LVIR_LABEL:
        // The label runs to the end of the first column and is never given a negative width.
        return RECT{labelLeft, y, std::max(labelLeft, first), y + h};
    case LVIR_SELECTBOUNDS:
        // Without full-row select the selection covers the icon and the measured text plus 4, cut
        // at the first column's edge; with it, the full width of all columns.
        if (!(s.exStyle & LVS_EX_FULLROWSELECT)) {
            int text = TextWidth(hwnd, s, TextOf(hwnd, s, i, 0)) + 4;
            return RECT{image.cx ? iconLeft : labelLeft, y, std::min(labelLeft + text, std::max(labelLeft, first)), y + h};
        }
        return RECT{0, y, width, y + h};
    default:
        // LVIR_BOUNDS and any other code: the whole row across all columns.
        return RECT{0, y, width, y + h};
    }
}

// The item and sub-item at a point of the client area (-1 when none), with LVHT_ flags.
int HitTest(HWND hwnd, ListState& s, POINT p, UINT& flags, int& sub)
{
    sub = -1;
    RECT c;
    GetClientRect(hwnd, &c);
    int header = HeaderHeight(hwnd, s);
    // Points over the header hit no item.
    if (p.y < header) {
        flags = LVHT_ABOVE;
        return -1;
    }
    // Row from y: header 22, rows of 17, top 3 and y 60 give 3 + 38 / 17 = 5.
    int i = s.top + (p.y - header) / RowHeight(hwnd, s);
    if (p.x >= ColumnLeft(s, static_cast<int>(s.columns.size())))
        flags = LVHT_TORIGHT;
    if (!ValidItem(s, i) || p.x < 0) {
        flags = i >= Count(s) ? LVHT_NOWHERE : LVHT_NOWHERE;
        return -1;
    }
    // sub here is the column's index, not the sub-item it shows.
    for (int k = 0; k < static_cast<int>(s.columns.size()); ++k)
        if (p.x >= ColumnLeft(s, k) && p.x < ColumnLeft(s, k + 1))
            sub = k;
    // A point to the right of all columns hits nothing.
    if (sub < 0) {
        flags = LVHT_NOWHERE;
        return -1;
    }
    RECT icon = ItemRect(hwnd, s, i, LVIR_ICON);
    RECT label = ItemRect(hwnd, s, i, LVIR_SELECTBOUNDS);
    // In column 0 the icon and the selection bounds decide; in any other column every point counts
    // as the item's label.
    if (sub == 0 && p.x >= icon.left && p.x < icon.right)
        flags = LVHT_ONITEMICON;
    else if (sub == 0 ? (p.x >= label.left && p.x < label.right) : (s.exStyle & LVS_EX_FULLROWSELECT) != 0)
        flags = LVHT_ONITEMLABEL;
    else if (sub > 0)
        flags = LVHT_ONITEMLABEL;  // sub-items count as the item's label in report view
    else {
        flags = LVHT_NOWHERE;
        return -1;
    }
    return i;
}

// The column under a point in the header strip, or -1 below it or right of the last column.
int HeaderColumnAt(HWND hwnd, const ListState& s, POINT p)
{
    if (p.y < 0 || p.y >= HeaderHeight(hwnd, s))
        return -1;
    for (int k = 0; k < static_cast<int>(s.columns.size()); ++k)
        if (p.x >= ColumnLeft(s, k) && p.x < ColumnLeft(s, k + 1))
            return k;
    return -1;
}

// The whole client area is filled with the background first, so WM_ERASEBKGND can skip erasing.
void Paint(HWND hwnd, ListState& s)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT c;
    GetClientRect(hwnd, &c);
    HBRUSH back = CreateSolidBrush(s.background);
    FillRect(hdc, &c, back);
    DeleteObject(back);
    HGDIOBJ oldFont = SelectObject(hdc, FontOf(s.font));
    SetBkMode(hdc, TRANSPARENT);
    bool enabled = IsWindowEnabled(hwnd);
    // Without the focus the selection shows only with LVS_SHOWSELALWAYS, and then in the
    // button-face color.
    bool showSel = s.focused || (Style(hwnd) & LVS_SHOWSELALWAYS);
    int header = HeaderHeight(hwnd, s);
    int rowH = RowHeight(hwnd, s);
    // Rows are clipped below the header so a partly scrolled row never paints over it; the clip is
    // removed before the header is drawn.
    HRGN clip = CreateRectRgn(0, header, c.right, c.bottom);
    SelectClipRgn(hdc, clip);
    // Starts at top and stops at the first row whose top lies past the bottom edge.
    for (int i = s.top; i < Count(s) && RowTop(hwnd, s, i) < c.bottom; ++i) {
        Item& item = s.items[static_cast<size_t>(i)];
        int y = RowTop(hwnd, s, i);
        bool selected = showSel && (item.state & LVIS_SELECTED);
        // The highlight and the focus rectangle cover the label; the icon shows blended.
        RECT sel = ItemRect(hwnd, s, i, LVIR_SELECTBOUNDS);
        // Without full-row select the highlight starts at the label, leaving the icon
        // unhighlighted.
        if (!(s.exStyle & LVS_EX_FULLROWSELECT))
            sel.left = ItemRect(hwnd, s, i, LVIR_LABEL).left;
        if (selected)
            FillRect(hdc, &sel, GetSysColorBrush(s.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        if (s.images[LVSIL_SMALL]) {
            RECT icon = ItemRect(hwnd, s, i, LVIR_ICON);
            int image = ImageOf(hwnd, s, i);
            SIZE is = SmallImage(s);
            // The icon is centered vertically in the row; ILD_SELECTED blends it only while the
            // item is selected and the control has the focus.
            ImageList_Draw(s.images[LVSIL_SMALL], image, hdc, icon.left, y + (rowH - is.cy) / 2,
                           ILD_TRANSPARENT | (selected && s.focused ? ILD_SELECTED : 0));
        }
        for (int k = 0; k < static_cast<int>(s.columns.size()); ++k) {
            const Column& col = s.columns[static_cast<size_t>(k)];
            // Cells keep 6 pixels of margin on each side; in the first column the text instead
            // starts 2 pixels after the label's left edge, past icon and indent.
            RECT cell{ColumnLeft(s, k) + 6, y, ColumnLeft(s, k + 1) - 6, y + rowH};
            if (k == 0) {
                RECT label = ItemRect(hwnd, s, i, LVIR_LABEL);
                cell.left = label.left + 2;
            }
            // Other columns take the highlight text color only with full-row select, since
            // otherwise only the first column is highlighted.
            bool inSelection = selected && (k == 0 || (s.exStyle & LVS_EX_FULLROWSELECT));
            COLORREF color = !enabled ? GetSysColor(COLOR_GRAYTEXT)
                             : (inSelection && s.focused) ? GetSysColor(COLOR_HIGHLIGHTTEXT) : s.textColor;
            SetTextColor(hdc, color);
            UINT align = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT
                         : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            // The column's subItem, not its position, chooses the text drawn.
            std::string text = TextOf(hwnd, s, i, col.subItem);
            // A column narrower than its margins draws no text.
            if (cell.right > cell.left)
                DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &cell,
                          align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        // The focus rectangle outlines the same area as the highlight and appears only while the
        // control has the keyboard focus.
        if (s.focused && (item.state & LVIS_FOCUSED)) {
            SetTextColor(hdc, RGB(0, 0, 0));
            SetBkColor(hdc, RGB(255, 255, 255));
            DrawFocusRect(hdc, &sel);
        }
    }
    if (s.exStyle & LVS_EX_GRIDLINES) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ oldPen = SelectObject(hdc, pen);
        // Horizontal lines on each row's bottom pixel run to the bottom edge, past the last item;
        // vertical lines sit one pixel left of each column's right edge.
        for (int y = header + rowH - 1; y < c.bottom; y += rowH) {
            MoveToEx(hdc, 0, y, nullptr);
            LineTo(hdc, c.right, y);
        }
        for (int k = 1; k <= static_cast<int>(s.columns.size()); ++k) {
            MoveToEx(hdc, ColumnLeft(s, k) - 1, header, nullptr);
            LineTo(hdc, ColumnLeft(s, k) - 1, c.bottom);
        }
        SelectObject(hdc, oldPen);
        DeleteObject(pen);
    }
    SelectClipRgn(hdc, nullptr);
    DeleteObject(clip);
    if (header > 0) {
        // The header: a raised button for each column, the one held down sunken, and an empty
        // button after the last.
        int x = 0;
        // k runs one past the last column to draw a filler button out to the client area's right
        // edge.
        for (int k = 0; k <= static_cast<int>(s.columns.size()); ++k) {
            bool last = k == static_cast<int>(s.columns.size());
            RECT r{x, 0, last ? std::max<LONG>(c.right, x) : x + s.columns[static_cast<size_t>(k)].cx, header};
            if (r.right <= r.left)
                continue;
            FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
            // Sunken only while the button is held and the cursor is still over the pressed
            // column, as WM_MOUSEMOVE tracks it.
            bool pressed = !last && k == s.pressedColumn && s.pressedInside;
            if (pressed)
                DrawEdge(hdc, &r, BDR_SUNKENOUTER, BF_RECT);
            else
                DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT);
            if (!last) {
                const Column& col = s.columns[static_cast<size_t>(k)];
                // A pressed header's text moves one pixel right and down.
                RECT t{r.left + 6 + (pressed ? 1 : 0), r.top + (pressed ? 1 : 0), r.right - 6 + (pressed ? 1 : 0), r.bottom + (pressed ? 1 : 0)};
                UINT align = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT
                             : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
                SetTextColor(hdc, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
                if (t.right > t.left)
                    DrawTextA(hdc, col.text.c_str(), static_cast<int>(col.text.size()), &t,
                              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
                x = r.right;
            }
        }
    }
    SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
}

int InsertItem(HWND hwnd, ListState& s, const LVITEMA* lv)
{
    // Only sub-item 0 can be inserted; a negative index fails with -1.
    if (!lv || lv->iSubItem != 0 || lv->iItem < 0)
        return -1;
    Item item;
    // Without LVIF_TEXT the item gets empty text; texts[0] exists afterwards in every case, which
    // the sort comparison below reads.
    SetText(item, 0, (lv->mask & LVIF_TEXT) ? lv->pszText : "");
    if (lv->mask & LVIF_IMAGE)
        item.image = lv->iImage;
    if (lv->mask & LVIF_PARAM)
        item.param = lv->lParam;
    if (lv->mask & LVIF_INDENT)
        item.indent = std::max(0, lv->iIndent);
    // The focus and the selection come through the state changes below, with notifications.
    UINT state = (lv->mask & LVIF_STATE) ? (lv->state & lv->stateMask) : 0;
    item.state = state & ~(LVIS_SELECTED | LVIS_FOCUSED);
    // An index past the end appends.
    int at = std::min(lv->iItem, Count(s));
    LONG style = Style(hwnd);
    // With a sort style the index asked for is ignored: the item goes before the first one it
    // sorts ahead of, so equal texts land after existing ones; ascending, "b" inserted into a, b,
    // c lands at index 2.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        at = 0;
        while (at < Count(s)) {
            int cmp = lstrcmpiA(item.texts[0].c_str(), s.items[static_cast<size_t>(at)].texts.empty() ? "" : s.items[static_cast<size_t>(at)].texts[0].c_str());
            if ((style & LVS_SORTASCENDING) ? cmp < 0 : cmp > 0)
                break;
            ++at;
        }
    }
    s.items.insert(s.items.begin() + at, std::move(item));
    // The selection mark keeps naming the same item.
    if (s.mark >= at)
        ++s.mark;
    // LVN_INSERTITEM goes out before the requested selection and focus are applied, and the parent
    // may delete the item meanwhile, hence the ValidItem check.
    NotifyList(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, s.items[static_cast<size_t>(at)].param);
    if (ValidItem(s, at) && (state & (LVIS_SELECTED | LVIS_FOCUSED)))
        ChangeState(hwnd, s, at, state, LVIS_SELECTED | LVIS_FOCUSED);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBar(hwnd, s);
    // Returns the index really used, which a sort style or an index past the end makes differ from
    // the one asked for.
    return at;
}

bool DeleteItem(HWND hwnd, ListState& s, int i)
{
    if (!ValidItem(s, i))
        return false;
    // The parent hears of the deletion while the item and its lParam still exist; the index is
    // checked again in case the parent removed it in its handler.
    NotifyList(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s.items[static_cast<size_t>(i)].param);
    if (!ValidItem(s, i))
        return false;
    s.items.erase(s.items.begin() + i);
    // The mark follows the shift of later items, or is cleared when its own item goes.
    if (s.mark == i)
        s.mark = -1;
    else if (s.mark > i)
        --s.mark;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBar(hwnd, s);
    return true;
}

bool DeleteAll(HWND hwnd, ListState& s)
{
    if (s.items.empty())
        return true;
    // A TRUE answer to LVN_DELETEALLITEMS spares the parent one LVN_DELETEITEM per item.
    bool quiet = NotifyList(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
    // One LVN_DELETEITEM per item, in index order, all before anything is removed.
    if (!quiet)
        for (int i = 0; i < Count(s); ++i)
            NotifyList(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s.items[static_cast<size_t>(i)].param);
    // Items, mark and top reset together; the result is TRUE, also for an already empty list.
    s.items.clear();
    s.mark = -1;
    s.top = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBar(hwnd, s);
    return true;
}

bool GetItem(HWND hwnd, ListState& s, LVITEMA* lv)
{
    if (!lv || !ValidItem(s, lv->iItem) || lv->iSubItem < 0)
        return false;
    Item& item = s.items[static_cast<size_t>(lv->iItem)];
    // Text is cut to cchTextMax - 1 characters and always terminated: cchTextMax 4 and "Hello"
    // give "Hel".
    if ((lv->mask & LVIF_TEXT) && lv->pszText && lv->cchTextMax > 0) {
        std::string text = TextOf(hwnd, s, lv->iItem, lv->iSubItem);
        size_t n = std::min(text.size(), static_cast<size_t>(lv->cchTextMax) - 1);
        memcpy(lv->pszText, text.data(), n);
        lv->pszText[n] = '\0';
    }
    // The stored value is returned, I_IMAGECALLBACK included, without asking the parent.
    if (lv->mask & LVIF_IMAGE)
        lv->iImage = item.image;
    if (lv->mask & LVIF_PARAM)
        lv->lParam = item.param;
    // Only the bits in the caller's stateMask are reported.
    if (lv->mask & LVIF_STATE)
        lv->state = item.state & lv->stateMask;
    if (lv->mask & LVIF_INDENT)
        lv->iIndent = item.indent;
    return true;
}

bool SetItem(HWND hwnd, ListState& s, const LVITEMA* lv)
{
    if (!lv || !ValidItem(s, lv->iItem) || lv->iSubItem < 0)
        return false;
    Item& item = s.items[static_cast<size_t>(lv->iItem)];
    if (lv->mask & LVIF_TEXT)
        SetText(item, lv->iSubItem, lv->pszText);
    // Image, param and indent belong to the item, so only sub-item 0 changes them; text may go to
    // any sub-item, growing its arrays.
    if (lv->iSubItem == 0) {
        if (lv->mask & LVIF_IMAGE)
            item.image = lv->iImage;
        if (lv->mask & LVIF_PARAM)
            item.param = lv->lParam;
        if (lv->mask & LVIF_INDENT)
            item.indent = std::max(0, lv->iIndent);
    }
    InvalidateItem(hwnd, s, lv->iItem);
    // The state goes through ChangeState last, so its notifications go out and a refusal becomes
    // the return value.
    if (lv->iSubItem == 0 && (lv->mask & LVIF_STATE))
        return ChangeState(hwnd, s, lv->iItem, lv->state, lv->stateMask);
    return true;
}

// Every requested LVNI_ state flag must be set, and with none requested every item matches; these
// flags share their values with the LVIS_ bits, so they are tested against state directly. ABOVE
// or TOLEFT search backward from start - 1; otherwise the search runs forward from start + 1, or
// from 0 when start is negative.
int NextItem(const ListState& s, int start, UINT flags)
{
    UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    auto matches = [&](int i) { return (s.items[static_cast<size_t>(i)].state & want) == want; };
    if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) {
        for (int i = start - 1; i >= 0; --i)
            if (matches(i))
                return i;
        return -1;
    }
    for (int i = start < 0 ? 0 : start + 1; i < Count(s); ++i)
        if (matches(i))
            return i;
    return -1;
}

// Selects exactly the items from..to (either order), each change notified.
void SelectRange(HWND hwnd, ListState& s, int from, int to)
{
    // Deselections outside the range go first, then each item in it is selected; from 5 to 2
    // selects 2..5.
    int lo = std::min(from, to), hi = std::max(from, to);
    for (int i = 0; i < Count(s); ++i)
        if ((i < lo || i > hi) && (s.items[static_cast<size_t>(i)].state & LVIS_SELECTED))
            ChangeState(hwnd, s, i, 0, LVIS_SELECTED);
    // The count is read again each pass because notifications may shrink the list.
    for (int i = lo; i <= hi && i < Count(s); ++i)
        ChangeState(hwnd, s, i, LVIS_SELECTED, LVIS_SELECTED);
}

// Deselects every other item, then selects and focuses i; an invalid i only clears the selection.
void SelectOnly(HWND hwnd, ListState& s, int i)
{
    for (int k = 0; k < Count(s); ++k)
        if (k != i && (s.items[static_cast<size_t>(k)].state & LVIS_SELECTED))
            ChangeState(hwnd, s, k, 0, LVIS_SELECTED);
    if (ValidItem(s, i))
        ChangeState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A click or key that picks item i: alone, added or removed (Ctrl), or as a range from the
// selection mark (Shift). A single-selection list always selects the item alone.
void Pick(HWND hwnd, ListState& s, int i, bool ctrl, bool shift, bool toggle)
{
    bool single = (Style(hwnd) & LVS_SINGLESEL) != 0;
    if (single || (!ctrl && !shift)) {
        SelectOnly(hwnd, s, i);
        // A plain click moves the mark; Shift ranges leave it, so successive Shift clicks extend
        // from the same anchor.
        s.mark = i;
    } else if (shift) {
        // Without a valid mark the range starts at the item itself.
        int from = ValidItem(s, s.mark) ? s.mark : i;
        // Shift alone replaces the selection with the range; Ctrl+Shift adds the range and keeps
        // what was selected.
        if (!ctrl)
            SelectRange(hwnd, s, from, i);
        else
            for (int k = std::min(from, i); k <= std::max(from, i); ++k)
                ChangeState(hwnd, s, k, LVIS_SELECTED, LVIS_SELECTED);
        ChangeState(hwnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (toggle) {
        // toggle is true for Ctrl clicks and Ctrl+Space; Ctrl with an arrow or page key reaches
        // the last branch and only moves the focus.
        UINT now = s.items[static_cast<size_t>(i)].state & LVIS_SELECTED;
        ChangeState(hwnd, s, i, (now ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        s.mark = i;
    } else {
        ChangeState(hwnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    EnsureVisible(hwnd, s, i);
}

void KeyDown(HWND hwnd, ListState& s, UINT vk, LPARAM lParam)
{
    NMLVKEYDOWN kd{};
    kd.wVKey = static_cast<WORD>(vk);
    kd.flags = static_cast<UINT>(HIWORD(lParam));
    // LVN_KEYDOWN goes out first for every key; the parent may destroy the window in its handler,
    // so IsWindow is checked before s is read.
    SendNotify(hwnd, kd.hdr, LVN_KEYDOWN);
    if (!IsWindow(hwnd) || s.items.empty()) {
        // With no items, Enter still sends NM_RETURN.
        if (vk == VK_RETURN && IsWindow(hwnd))
            NotifyPlain(hwnd, NM_RETURN);
        return;
    }
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    int focus = Focused(s);
    // Page keys move one row less than a page: 10 rows a page move 9.
    int page = std::max(1, PerPage(hwnd, s) - 1);
    int target = -1;
    switch (vk) {
    // Without a focused item, up, down and the page keys go to the first item.
    case VK_UP: target = focus < 0 ? 0 : std::max(0, focus - 1); break;
    case VK_DOWN: target = focus < 0 ? 0 : std::min(Count(s) - 1, focus + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(s) - 1; break;
    case VK_PRIOR: target = focus < 0 ? 0 : std::max(0, focus - page); break;
    case VK_NEXT: target = focus < 0 ? 0 : std::min(Count(s) - 1, focus + page); break;
    case VK_SPACE:
        // Space picks the focused item; with Ctrl it toggles that item's selection.
        if (focus >= 0)
            Pick(hwnd, s, focus, ctrl, shift, ctrl);
        return;
    case VK_RETURN:
        NotifyPlain(hwnd, NM_RETURN);
        return;
    default:
        return;
    }
    Pick(hwnd, s, target, ctrl, shift, false);
}

// The focus changes the highlight color and the focus rectangle, so the whole control is
// invalidated before the parent hears NM_SETFOCUS or NM_KILLFOCUS.
void SetFocusLook(HWND hwnd, ListState& s, bool focused)
{
    s.focused = focused;
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyPlain(hwnd, focused ? NM_SETFOCUS : NM_KILLFOCUS);
}

void ButtonDown(HWND hwnd, ListState& s, POINT p, bool dbl, WPARAM keys)
{
    // Takes the focus first, so the parent's NM_SETFOCUS comes before any selection change.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    int column = HeaderColumnAt(hwnd, s, p);
    // A press in the header strip never selects: off the columns it is ignored, on a column it is
    // tracked with capture until ButtonUp, and a double-click press is tracked without leading to
    // LVN_COLUMNCLICK.
    if (p.y >= 0 && p.y < HeaderHeight(hwnd, s)) {
        if (column < 0)
            return;
        s.pressedColumn = column;
        s.pressedInside = true;
        s.headerClicks = !dbl;
        SetCapture(hwnd);
        RECT r{0, 0, 32767, HeaderHeight(hwnd, s)};
        InvalidateRect(hwnd, &r, TRUE);
        return;
    }
    UINT flags = 0;
    int sub = -1;
    int i = HitTest(hwnd, s, p, flags, sub);
    bool ctrl = (keys & MK_CONTROL) != 0;
    bool shift = (keys & MK_SHIFT) != 0;
    // A hit picks the item, Ctrl toggling it; a plain click on empty space clears the selection,
    // while Ctrl or Shift there keep it.
    if (i >= 0)
        Pick(hwnd, s, i, ctrl, shift, ctrl);
    else if (!ctrl && !shift)
        for (int k = 0; k < Count(s); ++k)
            if (s.items[static_cast<size_t>(k)].state & LVIS_SELECTED)
                ChangeState(hwnd, s, k, 0, LVIS_SELECTED);
    // The selection notifications may have destroyed the window.
    if (!IsWindow(hwnd))
        return;
    // A double click reports NM_DBLCLK at once and does not wait for the button-up.
    if (dbl) {
        NotifyActivate(hwnd, NM_DBLCLK, i, i >= 0 ? sub : -1, p);
        return;
    }
    // NM_CLICK waits for the button-up; the capture routes that message here even when released
    // outside the window.
    s.clickPending = true;
    SetCapture(hwnd);
}

void ButtonUp(HWND hwnd, ListState& s, POINT p)
{
    // A header click counts only when released over the column it was pressed on, the press was
    // not a double click and LVS_NOSORTHEADER is not set; iSubItem carries the column.
    if (s.pressedColumn >= 0) {
        int column = s.pressedColumn;
        bool inside = s.pressedInside && HeaderColumnAt(hwnd, s, p) == column;
        bool clicks = s.headerClicks;
        s.pressedColumn = -1;
        s.pressedInside = false;
        // Released only if still held; WM_CAPTURECHANGED clears the pressed column and pending
        // click when another window takes the capture.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        RECT r{0, 0, 32767, HeaderHeight(hwnd, s)};
        InvalidateRect(hwnd, &r, TRUE);
        if (inside && clicks && !(Style(hwnd) & LVS_NOSORTHEADER))
            NotifyList(hwnd, LVN_COLUMNCLICK, -1, column, 0, 0, 0, 0, p);
        return;
    }
    if (!s.clickPending)
        return;
    s.clickPending = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    UINT flags = 0;
    int sub = -1;
    // NM_CLICK reports what lies under the release point, which may differ from the item pressed.
    int i = HitTest(hwnd, s, p, flags, sub);
    NotifyActivate(hwnd, NM_CLICK, i, i >= 0 ? sub : -1, p);
}

bool SortItems(HWND hwnd, ListState& s, LPARAM sortParam, PFNLVCOMPARE compare)
{
    // Without a comparison nothing changes and FALSE is returned.
    if (!compare)
        return false;
    // Sorted as a copy: a comparison that misbehaves cannot break the list.
    std::vector<Item> sorted = s.items;
    // The comparison sees each item's lParam and the caller's value; the stable sort keeps items
    // it calls equal in their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Item& a, const Item& b) { return compare(a.param, b.param, sortParam) < 0; });
    s.items = std::move(sorted);
    // Indexes have changed, so the mark moves to the focused item, or -1 when none is focused.
    s.mark = Focused(s);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

int FindItem(HWND hwnd, ListState& s, int start, const LVFINDINFOA* fi)
{
    if (!fi)
        return -1;
    int n = Count(s);
    // The search starts after start, or at 0 for a negative start, and visits each item at most
    // once; with LVFI_WRAP, 5 items and start 3 are visited as 4, 0, 1, 2, 3, and without it the
    // search stops after index 4.
    int first = start < 0 ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        int i = first + k;
        if (i >= n) {
            if (!(fi->flags & LVFI_WRAP))
                break;
            i -= n;
        }
        const Item& item = s.items[static_cast<size_t>(i)];
        // LVFI_PARAM takes precedence over any string flag.
        if (fi->flags & LVFI_PARAM) {
            if (item.param == fi->lParam)
                return i;
        } else if ((fi->flags & (LVFI_STRING | LVFI_PARTIAL)) && fi->psz) {
            std::string text = TextOf(hwnd, s, i, 0);
            size_t len = strlen(fi->psz);
            // LVFI_PARTIAL: the item's text begins with the string (case ignored).
            std::string compared = (fi->flags & LVFI_PARTIAL) ? text.substr(0, std::min(len, text.size())) : text;
            // With LVFI_STRING alone the whole text must match, case ignored.
            if (lstrcmpiA(compared.c_str(), fi->psz) == 0)
                return i;
        }
    }
    return -1;
}

LRESULT ColumnMessage(HWND hwnd, ListState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int index = static_cast<int>(wParam);
    auto* lc = reinterpret_cast<LVCOLUMNA*>(lParam);
    switch (msg) {
    // The default subItem is the column count before the insertion, so columns appended one after
    // another show sub-items 0, 1, 2 unless LVCF_SUBITEM says otherwise.
    case LVM_INSERTCOLUMNA: {
        if (!lc || index < 0)
            return -1;
        Column col;
        col.subItem = static_cast<int>(s.columns.size());
        if (lc->mask & LVCF_FMT)
            col.fmt = lc->fmt;
        if (lc->mask & LVCF_WIDTH)
            col.cx = std::max(0, lc->cx);
        if ((lc->mask & LVCF_TEXT) && lc->pszText)
            col.text = lc->pszText;
        if (lc->mask & LVCF_SUBITEM)
            col.subItem = std::max(0, lc->iSubItem);
        // The first column is always left aligned.
        int at = std::min(index, static_cast<int>(s.columns.size()));
        if (at == 0)
            col.fmt &= ~LVCFMT_JUSTIFYMASK;
        s.columns.insert(s.columns.begin() + at, col);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LVM_SETCOLUMNA:
    case LVM_GETCOLUMNA: {
        if (!lc || index < 0 || index >= static_cast<int>(s.columns.size()))
            return FALSE;
        Column& col = s.columns[static_cast<size_t>(index)];
        if (msg == LVM_GETCOLUMNA) {
            if (lc->mask & LVCF_FMT)
                lc->fmt = col.fmt;
            if (lc->mask & LVCF_WIDTH)
                lc->cx = col.cx;
            if (lc->mask & LVCF_SUBITEM)
                lc->iSubItem = col.subItem;
            // lstrcpynA copies at most cchTextMax - 1 characters and terminates the result.
            if ((lc->mask & LVCF_TEXT) && lc->pszText && lc->cchTextMax > 0)
                lstrcpynA(lc->pszText, col.text.c_str(), lc->cchTextMax);
            return TRUE;
        }
        // Column 0 keeps its justification bits cleared here as on insertion.
        if (lc->mask & LVCF_FMT)
            col.fmt = index == 0 ? (lc->fmt & ~LVCFMT_JUSTIFYMASK) : lc->fmt;
        if (lc->mask & LVCF_WIDTH)
            col.cx = std::max(0, lc->cx);
        if ((lc->mask & LVCF_TEXT) && lc->pszText)
            col.text = lc->pszText;
        if (lc->mask & LVCF_SUBITEM)
            col.subItem = std::max(0, lc->iSubItem);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= static_cast<int>(s.columns.size()))
            return FALSE;
        // Deleting a column leaves the items' sub-item texts in place.
        s.columns.erase(s.columns.begin() + index);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        if (index < 0 || index >= static_cast<int>(s.columns.size()))
            return 0;
        return s.columns[static_cast<size_t>(index)].cx;
    case LVM_SETCOLUMNWIDTH: {
        if (index < 0 || index >= static_cast<int>(s.columns.size()))
            return FALSE;
        Column& col = s.columns[static_cast<size_t>(index)];
        // The low word is read as signed so the negative LVSCW_ codes can be told apart from
        // widths.
        int cx = static_cast<short>(LOWORD(lParam));
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            // Autosize takes the widest text plus 12, with the small image width plus 4 added in
            // column 0; USEHEADER also counts the header text plus 12.
            int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(hwnd, s, col.text) + 12 : 0;
            for (int i = 0; i < Count(s); ++i)
                widest = std::max(widest, TextWidth(hwnd, s, TextOf(hwnd, s, i, col.subItem)) + 12 +
                                              (index == 0 ? static_cast<int>(SmallImage(s).cx) + 4 : 0));
            cx = widest;
        }
        col.cx = std::max(0, cx);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    default:
        return 0;
    }
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ListState& s = S(hwnd);
    // The first message of any kind sets the colors from the system; WM_NCDESTROY is excluded, so
    // it never sets them.
    if (!s.created && msg != WM_NCDESTROY) {
        s.created = true;
        s.background = GetSysColor(COLOR_WINDOW);
        s.textColor = GetSysColor(COLOR_WINDOWTEXT);
        s.textBackground = GetSysColor(COLOR_WINDOW);
    }
    switch (msg) {
    case WM_NCDESTROY: {
        // The list view destroys its image lists unless they are shared.
        if (!(Style(hwnd) & LVS_SHAREIMAGELISTS))
            for (HIMAGELIST& list : s.images)
                if (list)
                    ImageList_Destroy(list);
        // The state is gone after this, so s is not touched again.
        DropState<ListState>(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    // Deleting the items here sends LVN_DELETEALLITEMS and LVN_DELETEITEM before the state is
    // dropped in WM_NCDESTROY.
    case WM_DESTROY:
        DeleteAll(hwnd, s);
        return 0;
    case WM_SIZE:
        // The page size follows the client height, so top is clamped again and the scroll bar
        // updated.
        UpdateScrollBar(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        // Returns 1 without erasing; Paint fills the background itself.
        return 1;
    case WM_GETDLGCODE:
        // Arrow keys and characters reach the control even inside a dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        // Only the handle is kept; the row height may change with it, so the scroll range is
        // recomputed.
        s.font = reinterpret_cast<HFONT>(wParam);
        UpdateScrollBar(hwnd, s);
        // A nonzero low word of lParam asks for an immediate redraw.
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETFOCUS:
        SetFocusLook(hwnd, s, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocusLook(hwnd, s, false);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, msg == WM_LBUTTONDBLCLK, wParam);
        return 0;
    case WM_MOUSEMOVE:
        // Only a header press reacts to moves: the pressed look flips as the cursor leaves or
        // re-enters the pressed column.
        if (s.pressedColumn >= 0) {
            bool inside = HeaderColumnAt(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) == s.pressedColumn;
            if (inside != s.pressedInside) {
                s.pressedInside = inside;
                RECT r{0, 0, 32767, HeaderHeight(hwnd, s)};
                InvalidateRect(hwnd, &r, TRUE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels a pending click and a header press, with no
        // notification.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            s.clickPending = false;
            if (s.pressedColumn >= 0) {
                s.pressedColumn = -1;
                InvalidateRect(hwnd, nullptr, TRUE);
            }
        }
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, s, static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_VSCROLL: {
        int delta = 0;
        // Paging from the scroll bar moves one row less than a page, as the page keys do.
        if (ScrollRequestLines(wParam, s.top, std::max(1, PerPage(hwnd, s) - 1), Count(s), delta))
            ScrollTo(hwnd, s, s.top + delta);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // Three rows a notch; a positive wheel delta scrolls up.
        ScrollTo(hwnd, s, s.top + WheelLines(wParam));
        return 0;
    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(s.background);
    case LVM_SETBKCOLOR:
        // CLR_NONE falls back to the window color.
        s.background = lParam == static_cast<LPARAM>(CLR_NONE) ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(s.textColor);
    case LVM_SETTEXTCOLOR:
        s.textColor = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(s.textBackground);
    case LVM_SETTEXTBKCOLOR:
        s.textBackground = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETIMAGELIST:
        // An index above LVSIL_STATE answers with no list.
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s.images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
        if (wParam > LVSIL_STATE)
            return 0;
        HIMAGELIST old = s.images[wParam];
        // The previous list is returned, not destroyed; WM_NCDESTROY destroys only the lists set
        // at that time.
        s.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        UpdateScrollBar(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT:
        return Count(s);
    case LVM_SETITEMCOUNT:
        // Only reserves room, at most 1 << 20 items; the item count does not change.
        s.items.reserve(std::min<size_t>(wParam, 1u << 20));
        return TRUE;
    case LVM_GETITEMA:
        return GetItem(hwnd, s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA:
        return SetItem(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA:
        return InsertItem(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
        return DeleteItem(hwnd, s, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
        return DeleteAll(hwnd, s);
    case LVM_GETCALLBACKMASK:
        return s.callbackMask;
    case LVM_SETCALLBACKMASK:
        s.callbackMask = static_cast<UINT>(wParam);
        return TRUE;
    case LVM_GETNEXTITEM:
        // Only the low word of lParam holds the LVNI_ flags.
        return NextItem(s, static_cast<int>(wParam), static_cast<UINT>(LOWORD(lParam)));
    case LVM_FINDITEMA:
        return FindItem(hwnd, s, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMRECT: {
        // On input r->left carries the LVIR_ code; the rectangle is overwritten with the result.
        auto* r = reinterpret_cast<RECT*>(lParam);
        int i = static_cast<int>(wParam);
        if (!r || !ValidItem(s, i))
            return FALSE;
        *r = ItemRect(hwnd, s, i, r->left);
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        int i = static_cast<int>(wParam);
        // On input r->top carries the column index and r->left the LVIR_ code.
        if (!r || !ValidItem(s, i) || r->top < 0 || r->top >= static_cast<int>(s.columns.size()))
            return FALSE;
        int k = r->top;
        // Column 0 with a part code uses the item geometry; LVIR_BOUNDS on column 0 spans all
        // columns, while any other column gives just its cell.
        if (k == 0 && r->left != LVIR_BOUNDS) {
            *r = ItemRect(hwnd, s, i, r->left);
            return TRUE;
        }
        int y = RowTop(hwnd, s, i);
        *r = RECT{ColumnLeft(s, k), y, ColumnLeft(s, k + 1), y + RowHeight(hwnd, s)};
        if (k == 0)
            r->right = ColumnLeft(s, static_cast<int>(s.columns.size()));
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* ht = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!ht)
            return -1;
        int sub = -1;
        // The LVHT_ flags are written straight into the caller's structure.
        ht->iItem = HitTest(hwnd, s, ht->pt, ht->flags, sub);
        if (msg == LVM_SUBITEMHITTEST)
            ht->iSubItem = ht->iItem >= 0 ? sub : -1;
        return ht->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, s, static_cast<int>(wParam));
        // Returns whether the index was valid, whether or not scrolling was needed.
        return ValidItem(s, static_cast<int>(wParam));
    case LVM_SCROLL:
        // lParam is a pixel distance turned into whole rows: 40 pixels with rows of 17 scroll 2.
        ScrollTo(hwnd, s, s.top + static_cast<int>(lParam) / RowHeight(hwnd, s));
        return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETSTRINGWIDTHA:
        return lParam ? TextWidth(hwnd, s, reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_INSERTCOLUMNA:
    case LVM_SETCOLUMNA:
    case LVM_GETCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH:
        return ColumnMessage(hwnd, s, msg, wParam, lParam);
    case LVM_GETHEADER:
        return 0;  // the header is drawn by the list view itself: there is no header window
    case LVM_GETTOPINDEX:
        return s.top;
    case LVM_GETCOUNTPERPAGE:
        return PerPage(hwnd, s);
    case LVM_SETITEMSTATE: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        if (!lv)
            return FALSE;
        int i = static_cast<int>(wParam);
        // Index -1 applies the state to every item, each with its own notifications; the result is
        // TRUE even if some changes were refused.
        if (i == -1) {
            for (int k = 0; k < Count(s); ++k)
                ChangeState(hwnd, s, k, lv->state, lv->stateMask);
            return TRUE;
        }
        return ChangeState(hwnd, s, i, lv->state, lv->stateMask);
    }
    case LVM_GETITEMSTATE: {
        int i = static_cast<int>(wParam);
        // lParam is the mask of the state bits wanted.
        return ValidItem(s, i) ? static_cast<LRESULT>(s.items[static_cast<size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_GETITEMTEXTA: {
        auto* lv = reinterpret_cast<LVITEMA*>(lParam);
        int i = static_cast<int>(wParam);
        if (!lv || !ValidItem(s, i) || !lv->pszText || lv->cchTextMax <= 0)
            return 0;
        std::string text = TextOf(hwnd, s, i, lv->iSubItem);
        // Returns the characters copied, terminator excluded.
        size_t n = std::min(text.size(), static_cast<size_t>(lv->cchTextMax) - 1);
        memcpy(lv->pszText, text.data(), n);
        lv->pszText[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case LVM_SETITEMTEXTA: {
        auto* lv = reinterpret_cast<const LVITEMA*>(lParam);
        int i = static_cast<int>(wParam);
        if (!lv || !ValidItem(s, i) || lv->iSubItem < 0)
            return FALSE;
        // LPSTR_TEXTCALLBACKA turns the sub-item into a callback, as in SetItem; state, image and
        // param stay untouched.
        SetText(s.items[static_cast<size_t>(i)], lv->iSubItem, lv->pszText);
        InvalidateItem(hwnd, s, i);
        return TRUE;
    }
    case LVM_SORTITEMS:
        // wParam is the caller's value passed to each comparison, lParam the comparison function.
        return SortItems(hwnd, s, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (const Item& item : s.items)
            n += (item.state & LVIS_SELECTED) != 0;
        return n;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = s.exStyle;
        // A zero mask in wParam replaces every extended style bit with lParam.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(s.exStyle);
    case LVM_GETSELECTIONMARK:
        return s.mark;
    case LVM_SETSELECTIONMARK: {
        int old = s.mark;
        // An invalid index clears the mark to -1; the old mark is returned in either case.
        s.mark = ValidItem(s, static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
        return old;
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace controls
