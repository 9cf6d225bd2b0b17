// Scroll bars: the state of a window's bars, their geometry and drawing, the modal mouse loop
// that turns clicks, drags and thumb tracking into WM_HSCROLL / WM_VSCROLL requests, and the
// public SetScroll... / GetScroll... functions.
#include "ScrollBarInternal.h"
#include "UserInternal.h"

#include <host/UiScript.h>

#include <algorithm>

namespace user {
namespace {

// Timer id the tracking loop sets on the bar's window for auto-repeat; the loop acts only on
// WM_TIMER messages that carry this id and are for that window.
constexpr UINT_PTR kRepeatTimer = 0xFFFF5C01;
// Delay in milliseconds before a held arrow or page part first repeats; after that the loop resets
// the timer to kRepeat.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 50;
// Smallest thumb length in pixels; a track shorter than this gets no thumb at all.
constexpr int kMinThumb = 8;

bool ValidBar(int bar) { return bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL; }

// The last position the thumb can take: with a page, the page's bottom reaches max.
int MaxPos(const ScrollBarData& d)
{
    // With a page, the page's last line sits at max: min 0, max 99, page 10 gives 99 - 9 = 90, so
    // pos runs 0..90. The std::max keeps the result at min when the page is wider than the range.
    int top = d.max - (d.page > 0 ? static_cast<int>(d.page) - 1 : 0);
    return std::max(top, d.min);
}

// ScrollSetInfo passes every stored pos through this, so pos stays within [min, MaxPos].
int Clamp(const ScrollBarData& d, int pos) { return std::clamp(pos, d.min, MaxPos(d)); }

// Layout along the bar: arrow length, thumb start and length (offsets from the bar's start).
struct Layout {
    int length = 0;
    int arrow = 0;
    int thumbStart = 0;
    int thumbLength = 0;  // 0: no thumb
};

// Arrows take the bar's thickness, or half the length on a short bar, which leaves a zero track.
// Example: length 200, thickness 16, range 0..99, page 10, pos 45 gives arrow 16, track 168, thumb
// 168*10/100 = 16, span 90, offset 152*45/90 = 76, thumbStart 92.
Layout ComputeLayout(const RECT& r, bool vertical, const ScrollBarData& d)
{
    Layout l;
    l.length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    l.arrow = std::min(thickness, l.length / 2);
    int track = l.length - 2 * l.arrow;
    int range = d.max - d.min + 1;
    // No thumb when the track can't hold the smallest one, the range is empty, or the page covers
    // the whole range; thumbLength stays 0 and hit testing and drawing treat the bar as having
    // nothing to scroll.
    if (track < kMinThumb || d.max <= d.min || (d.page > 0 && static_cast<int>(d.page) >= range))
        return l;
    // The thumb is proportional to page/range; without a page it is a square of the bar's
    // thickness.
    int thumb = d.page > 0 ? static_cast<int>(static_cast<long long>(track) * d.page / range) : thickness;
    thumb = std::clamp(thumb, kMinThumb, track);
    int span = MaxPos(d) - d.min;
    // While the thumb is dragged it is drawn at trackPos, not at the committed pos.
    int pos = d.tracking && d.pressed == PartThumb ? d.trackPos : d.pos;
    int offset = span > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (pos - d.min) / span) : 0;
    l.thumbStart = l.arrow + offset;
    l.thumbLength = thumb;
    return l;
}

// from and to are offsets along the bar; across the bar the part spans its full thickness.
RECT PartRect(const RECT& r, bool vertical, int from, int to)
{
    return vertical ? MakeRect(r.left, r.top + from, r.right, r.top + to)
                    : MakeRect(r.left + from, r.top, r.left + to, r.bottom);
}

// The position a thumb dragged by `delta` pixels from `startPos` stands for.
int PosForDrag(const RECT& r, bool vertical, const ScrollBarData& d, int startPos, int delta)
{
    // Inverts ComputeLayout: startPos becomes a pixel offset, the drag delta is added and clamped
    // to the free track, and the offset is turned back into a position rounded to nearest. With
    // the layout example (free track 152, span 90), startPos 45 is offset 76; a delta of 38 gives
    // 114, and (114*90 + 76)/152 = 68.
    Layout l = ComputeLayout(r, vertical, d);
    int track = l.length - 2 * l.arrow - l.thumbLength;
    int span = MaxPos(d) - d.min;
    // A bar with no room to move or no positions leaves the drag where it started.
    if (track <= 0 || span <= 0)
        return startPos;
    int startOffset = static_cast<int>(static_cast<long long>(track) * (startPos - d.min) / span);
    int offset = std::clamp(startOffset + delta, 0, track);
    int pos = d.min + static_cast<int>((static_cast<long long>(offset) * span + track / 2) / track);
    return Clamp(d, pos);
}

bool ArrowDisabled(const ScrollBarData& d, int part)
{
    return (part == PartArrowLow && (d.arrows & ESB_DISABLE_LTUP)) ||
           (part == PartArrowHigh && (d.arrows & ESB_DISABLE_RTDN));
}

// The thumb and PartNone map to -1, so pressing the thumb sends no initial request and starts no
// repeat timer.
int CodeForPart(int part)
{
    switch (part) {
    case PartArrowLow: return SB_LINEUP;
    case PartPageLow: return SB_PAGEUP;
    case PartPageHigh: return SB_PAGEDOWN;
    case PartArrowHigh: return SB_LINEDOWN;
    default: return -1;
    }
}

// A control's bar fills its client area and is invalidated; a window's bars are in its non-client
// area and are drawn at once. Hidden windows are skipped.
void Redraw(HWND hwnd, int bar)
{
    if (!IsWindowVisible(hwnd))
        return;
    if (bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, TRUE);
    else
        DrawNonClient(hwnd);
}

// A window bar that has nothing to scroll disappears (or is disabled with SIF_DISABLENOSCROLL);
// one that gets something to scroll again comes back. True when the bar came or went: the frame
// change repainted the window's frame, bars and all.
bool UpdateWindowBarVisibility(HWND hwnd, int bar, const ScrollBarData& d, bool disableNoScroll)
{
    // Needed only when the page is smaller than the range: 0..99 with page 100 is not needed, with
    // page 50 it is. This matches ComputeLayout's rule for showing a thumb.
    bool needed = d.max > d.min && (d.page == 0 || static_cast<int>(d.page) <= d.max - d.min);
    // ShowScrollBar changes the style and sends a frame change only when a WS_*SCROLL bit actually
    // flips, so comparing styles tells whether the frame was repainted.
    const LONG before = GetWindowLongA(hwnd, GWL_STYLE);
    // With SIF_DISABLENOSCROLL the bar is never hidden here, only disabled; it is shown again once
    // it is needed.
    if (disableNoScroll) {
        EnableScrollBar(hwnd, static_cast<UINT>(bar), needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        if (needed)
            ShowScrollBar(hwnd, bar, TRUE);
    } else {
        ShowScrollBar(hwnd, bar, needed);
    }
    return GetWindowLongA(hwnd, GWL_STYLE) != before;
}

}  // namespace

// Creates a window's bar state on first use, under the window mutex. A window bar starts with
// range 0..100, a control's with 0..0. The returned pointer outlives the guard, so callers that
// dispatch messages fetch it again. Null for an invalid bar or an unknown window.
ScrollBarData* ScrollBarOf(HWND hwnd, int bar)
{
    if (!ValidBar(bar))
        return nullptr;
    WindowPtr w = Find(hwnd);
    if (!w)
        return nullptr;
    Guard g(Mutex());
    if (!w->scrollBars)
        w->scrollBars = std::make_shared<ScrollBarState>();
    ScrollBarState& s = *w->scrollBars;
    if (!s.initialised[bar]) {
        s.initialised[bar] = true;
        if (bar != SB_CTL)
            s.bars[bar].max = 100;
    }
    return &s.bars[bar];
}

// Order matters: the range first (max raised to min when below it), then the page clipped to the
// new range's size, then pos, then one clamp against both. SIF_RANGE 0..99 with SIF_PAGE 500
// stores page 100. Returns the clamped pos.
int ScrollSetInfo(HWND hwnd, int bar, const SCROLLINFO& si, BOOL redraw)
{
    ScrollBarData* d = ScrollBarOf(hwnd, bar);
    if (!d)
        return 0;
    const int oldMin = d->min, oldMax = d->max, oldPos = d->pos;
    const UINT oldPage = d->page;
    if (si.fMask & SIF_RANGE) {
        d->min = si.nMin;
        d->max = std::max(si.nMax, si.nMin);
    }
    if (si.fMask & SIF_PAGE)
        d->page = std::min<UINT>(si.nPage, static_cast<UINT>(d->max - d->min + 1));
    if (si.fMask & SIF_POS)
        d->pos = si.nPos;
    d->pos = Clamp(*d, d->pos);
    int pos = d->pos;
    bool framed = false;
    // Only a range or page change of a window bar can make it appear or go away; a control shows
    // itself.
    if (bar != SB_CTL && (si.fMask & (SIF_RANGE | SIF_PAGE)))
        framed = UpdateWindowBarVisibility(hwnd, bar, *d, (si.fMask & SIF_DISABLENOSCROLL) != 0);
    // A bar that looks as it did is not drawn again.
    const bool same = d->min == oldMin && d->max == oldMax && d->pos == oldPos && d->page == oldPage;
    // When the frame changed, the frame change has already repainted the bars.
    if (redraw && !framed && !same)
        Redraw(hwnd, bar);
    return pos;
}

BOOL ScrollGetInfo(HWND hwnd, int bar, SCROLLINFO& si)
{
    ScrollBarData* d = ScrollBarOf(hwnd, bar);
    // At least one SIF_ALL bit must be asked for.
    if (!d || !(si.fMask & SIF_ALL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (si.fMask & SIF_RANGE) {
        si.nMin = d->min;
        si.nMax = d->max;
    }
    if (si.fMask & SIF_PAGE)
        si.nPage = d->page;
    if (si.fMask & SIF_POS)
        si.nPos = d->pos;
    if (si.fMask & SIF_TRACKPOS)
        si.nTrackPos = d->tracking ? d->trackPos : d->pos;
    return TRUE;
}

BOOL ScrollEnableArrows(HWND hwnd, int bar, UINT arrows)
{
    ScrollBarData* d = ScrollBarOf(hwnd, bar);
    if (!d) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the two ESB_DISABLE bits are kept; an unchanged state returns FALSE without setting an
    // error and without redrawing.
    if (d->arrows == (arrows & ESB_DISABLE_BOTH))
        return FALSE;  // nothing changes
    d->arrows = arrows & ESB_DISABLE_BOTH;
    Redraw(hwnd, bar);
    return TRUE;
}

// The track's brush. A 256-colour display shows a colour between its static ones as the nearest
// of them (the light grey track as the static green): there the track is the checker of the
// scroll bar colour and the highlight that it lies halfway between, as the system draws it.
static HBRUSH TrackBrush(COLORREF bar)
{
    // The checker is used only on a palette display when the track colour differs from the scroll
    // bar colour; otherwise a solid brush. The caller deletes the returned brush.
    const COLORREF face = GetSysColor(COLOR_SCROLLBAR), hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (!PaletteDisplay() || bar == face)
        return CreateSolidBrush(bar);
    struct {
        BITMAPINFOHEADER header;
        DWORD pixels[8 * 8];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 8;
    dib.header.biHeight = 8;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 32;
    dib.header.biCompression = BI_RGB;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const COLORREF c = (x + y) % 2 ? hi : face;
            // A COLORREF keeps red in its low byte, while a 32-bit BI_RGB pixel keeps blue there,
            // so the channels are swapped into place.
            dib.pixels[y * 8 + x] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        }
    HBRUSH brush = CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    // If the pattern brush can't be made, the solid colour is used instead.
    return brush ? brush : CreateSolidBrush(bar);
}

void DrawScrollBar(HDC hdc, const RECT& r, bool vertical, const ScrollBarData& d, bool enabled)
{
    // An arrow is drawn inactive when the bar is disabled or both arrows are off, when its own
    // arrow is off, or when there is no thumb; the held arrow is drawn pushed during tracking.
    Layout l = ComputeLayout(r, vertical, d);
    bool active = enabled && d.arrows != ESB_DISABLE_BOTH;
    auto arrow = [&](int part, int from, int to, UINT kind) {
        RECT a = PartRect(r, vertical, from, to);
        UINT state = kind;
        if (!active || ArrowDisabled(d, part) || l.thumbLength == 0)
            state |= DFCS_INACTIVE;
        if (d.tracking && d.pressed == part)
            state |= DFCS_PUSHED | DFCS_FLAT;
        DrawFrameControl(hdc, &a, DFC_SCROLL, state);
    };
    arrow(PartArrowLow, 0, l.arrow, vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT);
    arrow(PartArrowHigh, l.length - l.arrow, l.length, vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
    int trackEnd = l.length - l.arrow;
    // The track: the scroll bar colour, lightened halfway to the highlight when it matches the
    // button face (the classic look of a light track between raised arrows).
    COLORREF bar = GetSysColor(COLOR_SCROLLBAR);
    if (bar == GetSysColor(COLOR_BTNFACE)) {
        COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT);
        bar = RGB((GetRValue(bar) + GetRValue(hi)) / 2, (GetGValue(bar) + GetGValue(hi)) / 2,
                  (GetBValue(bar) + GetBValue(hi)) / 2);
    }
    HBRUSH track = TrackBrush(bar);
    // A page area held down during tracking is drawn in the dark shadow colour. This system brush
    // is not deleted, unlike the track brush.
    HBRUSH pressed = GetSysColorBrush(COLOR_3DDKSHADOW);
    // With no thumb, or a disabled bar, the whole space between the arrows is plain track.
    if (l.thumbLength == 0 || !active) {
        RECT t = PartRect(r, vertical, l.arrow, trackEnd);
        FillRect(hdc, &t, track);
        DeleteObject(track);
        return;
    }
    RECT low = PartRect(r, vertical, l.arrow, l.thumbStart);
    RECT high = PartRect(r, vertical, l.thumbStart + l.thumbLength, trackEnd);
    FillRect(hdc, &low, d.tracking && d.pressed == PartPageLow ? pressed : track);
    FillRect(hdc, &high, d.tracking && d.pressed == PartPageHigh ? pressed : track);
    RECT thumb = PartRect(r, vertical, l.thumbStart, l.thumbStart + l.thumbLength);
    DrawEdge(hdc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DeleteObject(track);
}

// Arrows are tested before the thumb, so they respond even when there is no thumb; between the
// arrows a thumbless bar hits nothing.
int ScrollHitTest(const RECT& r, bool vertical, const ScrollBarData& d, POINT p)
{
    if (!PointIn(r, p))
        return PartNone;
    Layout l = ComputeLayout(r, vertical, d);
    int at = vertical ? p.y - r.top : p.x - r.left;
    if (at < l.arrow)
        return PartArrowLow;
    if (at >= l.length - l.arrow)
        return PartArrowHigh;
    if (l.thumbLength == 0)
        return PartNone;
    if (at < l.thumbStart)
        return PartPageLow;
    if (at < l.thumbStart + l.thumbLength)
        return PartThumb;
    return PartPageHigh;
}

// Modal press loop on one bar. It returns at once when a press is already tracking on this bar
// (dispatched messages can re-enter), when the click hits nothing, or when the hit arrow or the
// whole bar is disabled. The state is marked as tracking before capture so the first redraw shows
// the pressed part.
void TrackScrollBar(HWND hwnd, int bar, const RECT& barScreen, bool vertical, POINT screenPt, HWND notify, HWND ctl)
{
    ScrollBarData* d = ScrollBarOf(hwnd, bar);
    if (!d || d->tracking)
        return;
    int part = ScrollHitTest(barScreen, vertical, *d, screenPt);
    if (part == PartNone || ArrowDisabled(*d, part) || d->arrows == ESB_DISABLE_BOTH)
        return;
    UINT scrollMsg = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The scroll code goes in the low word and the position in the high word, cut to 16 bits;
    // lParam is the control, or null for a window bar.
    auto request = [&](int code, int pos) {
        SendMessageA(notify, scrollMsg, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(ctl));
    };
    d->tracking = true;
    d->pressed = part;
    d->trackPos = d->pos;
    int startPos = d->pos;
    SetCapture(hwnd);
    Redraw(hwnd, bar);
    int code = CodeForPart(part);
    // Arrow and page presses scroll once at once, then repeat after kFirstRepeat.
    if (code >= 0) {
        request(code, 0);
        SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
    }
    // Auto-repeat applies while the mouse stays on the pressed part (a page part stops when the
    // thumb reaches the mouse).
    POINT mouse = screenPt;
    for (;;) {
        MSG msg;
        if (GetCapture() != hwnd)
            break;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so the caller's own loop still sees it.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Input queued before the capture may come as non-client messages or for other
            // windows: the screen position is what counts.
            if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
                break;
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
                mouse = msg.pt;
                // The delta is always measured from the press point and applied to startPos, so
                // rounding doesn't pile up over many moves; a request goes out only when the
                // position changes.
                if (part == PartThumb) {
                    int delta = vertical ? mouse.y - screenPt.y : mouse.x - screenPt.x;
                    int pos = PosForDrag(barScreen, vertical, *d, startPos, delta);
                    if (pos != d->trackPos) {
                        d->trackPos = pos;
                        Redraw(hwnd, bar);
                        request(SB_THUMBTRACK, pos);
                    }
                }
                continue;
            }
            if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kRepeatTimer) {
                // The first tick replaces the long first delay with the short interval. The part
                // under the last mouse position is tested again, so a page repeat stops once the
                // thumb, moved by the receiver, reaches the mouse.
                SetTimer(hwnd, kRepeatTimer, kRepeat, nullptr);
                if (ScrollHitTest(barScreen, vertical, *d, mouse) == part)
                    request(code, 0);
                continue;
            }
            // All other mouse input is swallowed while the press lasts.
            if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK))
                continue;
            // Escape ends the press like a release: a thumb drag still commits its last tracked
            // position.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                break;
            // Everything else is dispatched so that windows keep painting and timers run during
            // the press.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        // Nothing queued: headless runs end the press here unless a test has an action for it.
        if (!host::IsInteractive() && host::PendingModalActions() == 0)
            break;
        // With an empty queue, a headless run without pending test actions ends the press;
        // otherwise the host decides, and only an interactive run blocks in WaitMessage.
        if (!host::ModalLoopIdle(hwnd, "scroll bar"))
            break;
        if (host::IsInteractive())
            WaitMessage();
    }
    KillTimer(hwnd, kRepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Fetched again because dispatched messages may have destroyed the window; then no final
    // requests are sent.
    d = ScrollBarOf(hwnd, bar);
    if (!d)
        return;
    // Read before tracking is cleared. A thumb press commits with SB_THUMBPOSITION; every press
    // ends with SB_ENDSCROLL.
    int finalPos = d->trackPos;
    d->tracking = false;
    d->pressed = PartNone;
    if (part == PartThumb)
        request(SB_THUMBPOSITION, finalPos);
    request(SB_ENDSCROLL, 0);
    if (IsWindow(hwnd))
        Redraw(hwnd, bar);
}

// cr is the client rectangle in hdc's coordinates. The vertical bar sits to its right and the
// horizontal bar below it, sized by the system metrics, with the corner square filled when both
// exist; TrackWindowScrollBar rebuilds the same rectangles in screen coordinates.
void DrawWindowScrollBars(HWND hwnd, HDC hdc, const RECT& cr)
{
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    bool enabled = !(style & WS_DISABLED);
    int cx = GetSystemMetrics(SM_CXVSCROLL);
    int cy = GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL) {
        if (ScrollBarData* d = ScrollBarOf(hwnd, SB_VERT))
            DrawScrollBar(hdc, MakeRect(cr.right, cr.top, cr.right + cx, cr.bottom), true, *d, enabled);
    }
    if (style & WS_HSCROLL) {
        if (ScrollBarData* d = ScrollBarOf(hwnd, SB_HORZ))
            DrawScrollBar(hdc, MakeRect(cr.left, cr.bottom, cr.right, cr.bottom + cy), false, *d, enabled);
    }
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        RECT corner = MakeRect(cr.right, cr.bottom, cr.right + cx, cr.bottom + cy);
        FillRect(hdc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// The client rectangle is moved to screen coordinates to match the mouse point. Any hit code other
// than HTVSCROLL is taken as the horizontal bar; the window notifies itself with a null lParam.
void TrackWindowScrollBar(HWND hwnd, int hitTest, POINT screenPt)
{
    RECT c;
    GetClientRect(hwnd, &c);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    c = Offset(c, o.x, o.y);
    bool vertical = hitTest == HTVSCROLL;
    RECT bar = vertical ? MakeRect(c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom)
                        : MakeRect(c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL));
    TrackScrollBar(hwnd, vertical ? SB_VERT : SB_HORZ, bar, vertical, screenPt, hwnd, nullptr);
}

}  // namespace user

using namespace user;

namespace {

// The window bars need the style bit to exist; the control is reached through its messages.
bool HasBar(HWND hwnd, int bar)
{
    // A window bar counts when its style bit is set or its state was created earlier, so a bar
    // hidden after use still answers; a control always counts, since it answers through its
    // messages.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    if (bar == SB_CTL)
        return true;
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    WindowPtr w = Find(hwnd);
    bool known = false;
    {
        Guard g(Mutex());
        known = w && w->scrollBars && w->scrollBars->initialised[bar];
    }
    if ((bar == SB_VERT && (style & WS_VSCROLL)) || (bar == SB_HORZ && (style & WS_HSCROLL)) || known)
        return true;
    SetLastError(ERROR_NO_SCROLLBARS);
    return false;
}

// Like ValidBar, but it sets the error.
bool CheckBar(int bar)
{
    if (bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL)
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw)
{
    // A null SCROLLINFO returns 0 with no error. An invalid window sets
    // ERROR_INVALID_WINDOW_HANDLE, overriding CheckBar's error. The bar need not exist yet:
    // setting creates its state.
    if (!si || !CheckBar(bar) || !IsWindow(hwnd)) {
        if (si && !IsWindow(hwnd))
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
    return ScrollSetInfo(hwnd, bar, *si, redraw);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si)
{
    if (!si || !CheckBar(bar) || !HasBar(hwnd, bar))
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
    return ScrollGetInfo(hwnd, bar, *si);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    if (!CheckBar(bar) || !HasBar(hwnd, bar))
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
    // The previous position is returned; the new one is clamped by ScrollSetInfo.
    int old = ScrollBarOf(hwnd, bar)->pos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    ScrollSetInfo(hwnd, bar, si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    if (!CheckBar(bar) || !HasBar(hwnd, bar))
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_GETPOS, 0, 0));
    return ScrollBarOf(hwnd, bar)->pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    if (!CheckBar(bar) || !IsWindow(hwnd)) {
        if (!IsWindow(hwnd))
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Computed in 64 bits so the difference can't overflow: 0..0x7FFFFFFF passes, -1..0x7FFFFFFF
    // is refused.
    if (static_cast<long long>(maxPos) - minPos > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
        return FALSE;
    }
    if (bar == SB_CTL) {
        SendMessageA(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
        return TRUE;
    }
    // Only SIF_RANGE is set, so the current pos is clamped into the new range and visibility is
    // updated.
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    ScrollSetInfo(hwnd, bar, si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    if (!minPos || !maxPos || !CheckBar(bar))
        return FALSE;
    // When there is no bar, both outputs are zeroed and FALSE is returned.
    if (!HasBar(hwnd, bar)) {
        *minPos = *maxPos = 0;
        return FALSE;
    }
    if (bar == SB_CTL) {
        SendMessageA(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
        return TRUE;
    }
    ScrollBarData* d = ScrollBarOf(hwnd, bar);
    *minPos = d->min;
    *maxPos = d->max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // For a control, the control window itself is shown or hidden.
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The bar state is created first, so HasBar still finds the bar after it is hidden.
    if (bar != SB_BOTH)
        ScrollBarOf(hwnd, bar);
    else {
        ScrollBarOf(hwnd, SB_HORZ);
        ScrollBarOf(hwnd, SB_VERT);
    }
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    DWORD updated = show ? (style | bits) : (style & ~bits);
    // A frame change recomputes the non-client area and repaints the frame; when no style bit
    // changes, nothing happens.
    if (updated != style) {
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(updated));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT flags, UINT arrows)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (flags == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    if (flags == SB_BOTH) {
        // Both calls run before they are combined, so each bar is updated; TRUE when either of
        // them changed.
        BOOL h = ScrollEnableArrows(hwnd, SB_HORZ, arrows);
        BOOL v = ScrollEnableArrows(hwnd, SB_VERT, arrows);
        return h || v;
    }
    if (flags != SB_HORZ && flags != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ScrollEnableArrows(hwnd, static_cast<int>(flags), arrows);
}
