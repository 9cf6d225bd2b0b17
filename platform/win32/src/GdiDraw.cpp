// Lines, shapes and fills: pens, brushes and the 16 binary raster operations.
#include "GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

// The window part of the interface provides the system colours when it is linked in.
HBRUSH WINAPI GetSysColorBrush(int index) __attribute__((weak));
DWORD WINAPI GetSysColor(int index) __attribute__((weak));

namespace gdi {

// Builds the result bit by bit from the R2_ code, so pen value p and destination d can be whole
// pixel values.
DWORD Rop2(int rop2, DWORD p, DWORD d)
{
    // The four most common operations return at once, without building the result from the code's
    // bits.
    switch (rop2) {
    case R2_COPYPEN: return p;
    case R2_NOP: return d;
    case R2_XORPEN: return p ^ d;
    case R2_NOT: return ~d;
    default: break;
    }
    // Bits 8, 4, 2 and 1 of rop2-1 pick which of the pen/destination bit pairs (1,1), (1,0),
    // (0,1), (0,0) give a 1; the result is their union. Example: R2_MERGEPEN is 15, code 14 =
    // 8|4|2, giving p&d | p&~d | ~p&d, which is p|d. A value outside 1..16 wraps onto one of the
    // 16 through the mask.
    unsigned code = unsigned(rop2 - 1) & 0xF;
    DWORD r = 0;
    if (code & 8)
        r |= p & d;
    if (code & 4)
        r |= p & ~d;
    if (code & 2)
        r |= ~p & d;
    if (code & 1)
        r |= ~p & ~d;
    return r;
}

namespace {

// Fills [a, b) on rows [y0, y1) of the surface with the paint through ROP2; the caller has clipped.
void FillPiece(host::Surface& s, int y0, int y1, int a, int b, const Paint& p, int rop2)
{
    // Inverting operations set bits above the surface's depth; masking each result keeps only the
    // pixel's own bits.
    const DWORD mask = s.ValueMask();
    // The whole-word shortcut needs 32-bit rows and one value for every pixel; patterns, masked
    // hatches and other depths take the per-pixel path below.
    if (s.BitsPerPixel() == 32 && p.solid && p.patMask.empty()) {
        // With a solid paint every bit of the result is 0, 1, the destination's bit or its
        // inverse: the operation is (d & keep) ^ flip, worked out once for the piece.
        const DWORD flip = rop2 == R2_COPYPEN ? p.value : Rop2(rop2, p.value, 0);
        // flip is the result with every destination bit 0; keep marks the bits whose result
        // changes when the destination bits are 1, which are the bits that depend on d. Example:
        // R2_XORPEN with pen 0x00FF00 gives flip 0x00FF00 and keep 0x00FF00 ^ ~0x00FF00 = all
        // ones, so each pixel becomes d ^ 0x00FF00.
        const DWORD keep = rop2 == R2_COPYPEN ? 0 : flip ^ Rop2(rop2, p.value, 0xFFFFFFFFu);
        // keep is 0 when the result does not depend on the destination, as for R2_COPYPEN,
        // R2_BLACK or R2_WHITE.
        if (keep == 0) {
            // One value throughout: the first row filled, the others copied from it (whole
            // blocks a time where a fill goes a few pixels a time).
            DWORD* first = reinterpret_cast<DWORD*>(s.Row(y0)) + a;
            std::fill(first, first + (b - a), flip & mask);
            for (int y = y0 + 1; y < y1; ++y)
                std::memcpy(reinterpret_cast<DWORD*>(s.Row(y)) + a, first, size_t(b - a) * sizeof(DWORD));
            return;
        }
        for (int y = y0; y < y1; ++y) {
            DWORD* row = reinterpret_cast<DWORD*>(s.Row(y));
            for (int x = a; x < b; ++x)
                row[x] = ((row[x] & keep) ^ flip) & mask;
        }
        return;
    }
    // Per-pixel path: At wraps the pattern from its origin, and pixels that Paints rejects (the
    // gaps of a transparent hatch) keep their old value.
    for (int y = y0; y < y1; ++y)
        for (int x = a; x < b; ++x) {
            if (!p.Paints(x, y))
                continue;
            // R2_COPYPEN skips reading the destination pixel.
            DWORD v = rop2 == R2_COPYPEN ? p.At(x, y) : Rop2(rop2, p.At(x, y), s.Get(x, y));
            s.Set(x, y, v & mask);
        }
}

// Fills rows [y0, y1) where the spans xs and ys both cover them (both sorted and disjoint).
void FillCommon(host::Surface& s, int y0, int y1, Spans xs, Spans ys, const Paint& p, int rop2)
{
    // Walks both sorted pair lists at once, filling each overlap. Example: xs {0,10} and ys {2,4,
    // 6,12} fill [2,4), then [6,10), and then xs runs out.
    size_t i = 0, k = 0;
    while (i + 1 < xs.size() && k + 1 < ys.size()) {
        const int a = std::max(xs[i], ys[k]), b = std::min(xs[i + 1], ys[k + 1]);
        if (a < b)
            FillPiece(s, y0, y1, a, b, p, rop2);
        // Only the span that ends first is passed; the other may still overlap the next span of
        // its partner.
        if (xs[i + 1] < ys[k + 1])
            i += 2;
        else
            k += 2;
    }
}

} // namespace

// Returns without drawing for a null paint, a DC without a surface or an empty or reversed range.
void FillSpan(DC& dc, int y, int x0, int x1, const Paint& p, int rop2)
{
    if (p.none || !dc.surface || x1 <= x0)
        return;
    // The clip's spans on this one row, which the requested span is intersected with.
    const Spans spans = dc.Clip().RowSpans(y);
    if (spans.empty())
        return;
    // The two-int array is viewed by Spans and not copied, so it is only valid during this call.
    const int span[2] = {x0, x1};
    FillCommon(*dc.surface, y, y + 1, Spans(span, 2), spans, p, rop2);
}

// Nothing is drawn for a null paint, a DC without a surface or an empty region.
void FillRgnSurface(DC& dc, const Rgn& r, const Paint& p, int rop2)
{
    if (p.none || !dc.surface || r.Empty())
        return;
    // The region's bands and the clip's walked together, top to bottom: each part where a band
    // of one meets a band of the other is filled row by row with the spans both cover.
    const Rgn& clip = dc.Clip();
    const size_t clipBands = clip.BandCount();
    size_t first = 0;
    for (const Band& band : r.Bands()) {
        // Both band lists run top to bottom, so a clip band ending above this band also ends above
        // every later one and first never needs to move back.
        while (first < clipBands && clip.BandAt(first).bottom <= band.top)
            ++first;
        for (size_t c = first; c < clipBands; ++c) {
            const Band cb = clip.BandAt(c);
            if (cb.top >= band.bottom)
                break;
            // The row range is never empty here: cb.bottom > band.top and cb.top < band.bottom
            // hold by the two checks above.
            FillCommon(*dc.surface, std::max(band.top, cb.top), std::min(band.bottom, cb.bottom), band.xs, cb.xs, p,
                       rop2);
        }
    }
}

// A single pixel goes through FillSpan so it is clipped like any other fill.
void PlotPixel(DC& dc, int x, int y, const Paint& p, int rop2)
{
    FillSpan(dc, y, x, x + 1, p, rop2);
}

namespace {
// Whether cell (x, y) of the 8x8 hatch cell takes the foreground colour; an unknown hatch style
// gives an all-background cell.
bool HatchBit(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}
} // namespace

// A missing brush, BS_NULL or a DC without a surface gives a paint with none set, which every fill
// skips.
Paint BrushPaint(DC& dc, HBRUSH hbr, bool forBlt)
{
    Paint p;
    Brush* b = As<Brush>(hbr, OBJ_BRUSH);
    if (!b || b->style == BS_NULL || !dc.surface) {
        p.none = true;
        return p;
    }
    // The pattern origin in surface coordinates, so that At's wrapping lines patterns up with the
    // DC origin plus the brush origin.
    p.ox = dc.origin.x + dc.st.brushOrg.x;
    p.oy = dc.origin.y + dc.st.brushOrg.y;
    host::Surface& s = *dc.surface;
    switch (b->style) {
    // A DC brush draws with the DC's current brush colour instead of the colour it was made with.
    case BS_SOLID: p.value = Resolve(dc, b->dcBrush ? dc.st.dcBrushColor : b->color); break;
    case BS_HATCHED: {
        p.solid = false;
        p.pw = p.ph = 8;
        DWORD fg = Resolve(dc, b->color), bg = Resolve(dc, dc.st.bkColor);
        // Blits ignore the background mode; otherwise transparent mode adds a mask so only the
        // hatch lines paint.
        bool transparent = !forBlt && dc.st.bkMode == TRANSPARENT;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool on = HatchBit(int(b->hatch), x, y);
                p.pat.push_back(on ? fg : bg);
                if (transparent)
                    p.patMask.push_back(on);
            }
        break;
    }
    // Any other style is taken as a pattern brush and needs a pattern surface.
    default: {
        if (!b->pattern) {
            p.none = true;
            break;
        }
        const host::Surface& pat = *b->pattern;
        p.solid = false;
        // At least 1 keeps At's modulo from dividing by zero; an empty pattern still ends as a
        // null paint below.
        p.pw = std::max(pat.Width(), 1);
        p.ph = std::max(pat.Height(), 1);
        DWORD fg = Resolve(dc, dc.st.textColor), bg = Resolve(dc, dc.st.bkColor);
        // An indexed pattern with the surface's depth and colour table can copy its values
        // unchanged.
        bool same = pat.Indexed() && pat.BitsPerPixel() == s.BitsPerPixel() && pat.Colors() == s.Colors();
        // Each distinct pattern value is converted to a surface value only once.
        std::unordered_map<DWORD, DWORD> converted;
        for (int y = 0; y < pat.Height(); ++y)
            for (int x = 0; x < pat.Width(); ++x) {
                DWORD v = pat.Get(x, y);
                if (b->patternMono) {
                    // In a monochrome pattern a nonzero value takes the background colour and zero
                    // the text colour.
                    p.pat.push_back(v ? bg : fg);
                } else if (same) {
                    p.pat.push_back(v);
                } else {
                    auto it = converted.find(v);
                    if (it == converted.end())
                        it = converted.emplace(v, SourceColorValue(dc, pat.ValueToColor(v))).first;
                    p.pat.push_back(it->second);
                }
            }
        if (p.pat.empty())
            p.none = true;
        break;
    }
    }
    return p;
}

// Only the pen's colour goes into the paint; DrawLine handles width and dash pattern itself.
Paint PenPaint(DC& dc)
{
    Paint p;
    Pen* pen = As<Pen>(dc.st.pen, OBJ_PEN);
    if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL || !dc.surface) {
        p.none = true;
        return p;
    }
    p.value = Resolve(dc, pen->dcPen ? dc.st.dcPenColor : pen->color);
    return p;
}

namespace {
Pen* CurrentPen(DC& dc)
{
    return As<Pen>(dc.st.pen, OBJ_PEN);
}

// 0 for a missing or null pen; a width of 0 or less draws as 1.
int PenWidth(DC& dc)
{
    Pen* p = CurrentPen(dc);
    if (!p || (p->style & PS_STYLE_MASK) == PS_NULL)
        return 0;
    return std::max(p->width, 1);
}

// On/off runs of the cosmetic pen styles, in pixels.
const std::vector<int>& DashPattern(UINT style)
{
    // Run lengths alternate on and off starting with on; solid and other styles get an empty list,
    // period 0, drawn solid. Example: PS_DOT draws 3 pixels, skips 3.
    static const std::vector<int> none, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style & PS_STYLE_MASK) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return none;
    }
}

// Draws a line in surface coordinates without its last point. `step` carries the position in
// the dash pattern from one segment of a polyline to the next.
void DrawLine(DC& dc, int x0, int y0, int x1, int y1, int& step)
{
    // pen is only used after the on.none check, which fails whenever there is no pen.
    Pen* pen = CurrentPen(dc);
    Paint on = PenPaint(dc);
    if (on.none)
        return;
    int width = PenWidth(dc);
    const std::vector<int>& dashes = DashPattern(pen->style);
    int period = 0;
    for (int d : dashes)
        period += d;
    Paint off;
    // Gaps between dashes paint the background colour only in opaque mode.
    off.none = dc.st.bkMode == TRANSPARENT;
    off.value = Resolve(dc, dc.st.bkColor);
    int rop2 = dc.st.rop2;
    // Bresenham's error term with dy negated. Example: (0,0) to (3,1) steps through (1,0), (2,1)
    // and (3,1).
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // One step of the line towards (x1, y1), along x, y or both.
    auto advance = [&](int& x, int& y) {
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    };
    // Wide pens ignore the dash pattern and leave step unchanged; unlike the thin path they also
    // cover the end point, as the loop adds the disc there before it stops.
    if (width > 1) {
        // A wide pen: the union of discs along the line, gathered row by row and painted once.
        int r = width / 2;
        // A disc of diameter width around (0,0). Example: width 5 gives r 2 and the box -2..3.
        Rgn disc = EllipseRgn(-r, -r, width - r, width - r);
        // top is one row above the highest disc row, and the row count leaves room for every disc
        // row offset from it.
        int top = std::min(y0, y1) - r - 1;
        std::vector<std::vector<std::pair<int, int>>> rows(size_t(std::abs(y1 - y0) + width + 3));
        int x = x0, y = y0;
        for (;;) {
            for (const Band& band : disc.Bands())
                for (int yy = band.top; yy < band.bottom; ++yy)
                    rows[size_t(y + yy - top)].emplace_back(x + band.xs.front(), x + band.xs.back());
            if (x == x1 && y == y1)
                break;
            advance(x, y);
        }
        // Sorted by start, spans that overlap or touch are joined. Example: (2,5), (4,8), (9,10)
        // give {2,8, 9,10}, the sorted disjoint pairs FromRows takes.
        std::vector<std::vector<int>> merged(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            auto& spans = rows[i];
            std::sort(spans.begin(), spans.end());
            for (auto& [a, b] : spans) {
                if (!merged[i].empty() && merged[i].back() >= a)
                    merged[i].back() = std::max(merged[i].back(), b);
                else {
                    merged[i].push_back(a);
                    merged[i].push_back(b);
                }
            }
        }
        // One fill paints each covered pixel once; with XOR, pixels where discs overlap would
        // otherwise be inverted twice and restored.
        FillRgnSurface(dc, Rgn::FromRows(top, merged), on, rop2);
        return;
    }
    // The thin path stops before (x1, y1), so a polyline's shared vertices are drawn once.
    int x = x0, y = y0;
    while (!(x == x1 && y == y1)) {
        bool drawOn = true;
        // step mod period is located in the run list; even-numbered runs are on. step counts every
        // pixel, drawn or not, and carries across segments.
        if (period) {
            int k = step % period, acc = 0;
            for (size_t i = 0; i < dashes.size(); ++i) {
                acc += dashes[i];
                if (k < acc) {
                    drawOn = (i % 2) == 0;
                    break;
                }
            }
            ++step;
        }
        if (drawOn)
            PlotPixel(dc, x, y, on, rop2);
        else if (!off.none)
            PlotPixel(dc, x, y, off, rop2);
        advance(x, y);
    }
}

// Logical points are converted per segment; fewer than two points draw nothing, and closing needs
// at least three.
void PolylineSurface(DC& dc, const POINT* pts, int n, bool close)
{
    int step = 0;
    for (int i = 0; i + 1 < n; ++i)
        DrawLine(dc, dc.Sx(pts[i].x), dc.Sy(pts[i].y), dc.Sx(pts[i + 1].x), dc.Sy(pts[i + 1].y), step);
    if (close && n > 2)
        DrawLine(dc, dc.Sx(pts[n - 1].x), dc.Sy(pts[n - 1].y), dc.Sx(pts[0].x), dc.Sy(pts[0].y), step);
}

// Orders the corners before converting them. Example: (10, 5, 2, 1) becomes left 2, top 1, right
// 10, bottom 5, then each is shifted into surface coordinates.
RECT Normalized(DC& dc, int l, int t, int r, int b)
{
    return RECT{dc.Sx(std::min(l, r)), dc.Sy(std::min(t, b)), dc.Sx(std::max(l, r)), dc.Sy(std::max(t, b))};
}

// Fills the inside of a shape with the brush and its outline (the shape less the shape inset by
// the pen width) with the pen.
template <class Make> void DrawShape(DC& dc, const RECT& r, Make make)
{
    int w = PenWidth(dc);
    // Without a pen the brush fills a shape one pixel narrower and shorter, right and bottom edges
    // excluded.
    if (w == 0) {
        FillRgnSurface(dc, make(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, 0), BrushPaint(dc, dc.st.brush),
                       dc.st.rop2);
        return;
    }
    Rgn outer = make(r, 0);
    // The inset passes the pen width to make so a rounded corner can shrink with the rectangle.
    Rgn inner = make(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, w);
    // Brush fill and outline are disjoint, so no pixel is painted twice through the raster
    // operation.
    FillRgnSurface(dc, inner, BrushPaint(dc, dc.st.brush), dc.st.rop2);
    FillRgnSurface(dc, Rgn::Combine(outer, inner, RGN_DIFF), PenPaint(dc), dc.st.rop2);
}

} // namespace

COLORREF SysColor(int index, COLORREF fallback)
{
    // GetSysColor is a weak symbol, null when the window part is not linked, and the fallback is
    // returned then.
    return GetSysColor ? GetSysColor(index) : fallback;
}

} // namespace gdi

using namespace gdi;

// Stores logical coordinates only; nothing is drawn.
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.pos;
    dc->st.pos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return FALSE;
    // The current position moves to the end point even when the pen is null or the line is clipped
    // away.
    POINT pts[2] = {dc->st.pos, POINT{x, y}};
    PolylineSurface(*dc, pts, 2, false);
    dc->st.pos = pts[1];
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT* pts, int n)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    // Does not read or move the current position.
    if (!dc || !pts || n < 2)
        return FALSE;
    PolylineSurface(*dc, pts, n, false);
    return TRUE;
}

BOOL WINAPI PolylineTo(HDC hdc, const POINT* pts, DWORD n)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !pts)
        return FALSE;
    // The current position is prepended; with n 0 nothing is drawn and the position stays as it
    // was.
    std::vector<POINT> all{dc->st.pos};
    all.insert(all.end(), pts, pts + n);
    PolylineSurface(*dc, all.data(), int(all.size()), false);
    dc->st.pos = all.back();
    return TRUE;
}

BOOL WINAPI PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !pts || !counts || polys < 1)
        return FALSE;
    int total = 0;
    for (int i = 0; i < polys; ++i) {
        // Every count is checked before anything is drawn, so a bad count draws nothing.
        if (counts[i] < 2)
            return FALSE;
        total += counts[i];
    }
    // The fill works in surface coordinates; the outlines below get the original logical points,
    // as PolylineSurface converts them itself.
    std::vector<POINT> s(pts, pts + total);
    for (auto& p : s)
        p = POINT{dc->Sx(p.x), dc->Sy(p.y)};
    // The interior is filled first, then each polygon's closed outline is drawn over it.
    FillRgnSurface(*dc, PolygonRgn(s.data(), counts, polys, dc->st.polyFillMode), BrushPaint(*dc, dc->st.brush),
                   dc->st.rop2);
    const POINT* p = pts;
    for (int i = 0; i < polys; ++i) {
        PolylineSurface(*dc, p, counts[i], true);
        p += counts[i];
    }
    return TRUE;
}

BOOL WINAPI Polygon(HDC hdc, const POINT* pts, int n)
{
    INT c = n;
    // The engine lock is taken inside PolyPolygon; fewer than two points fail there.
    return PolyPolygon(hdc, pts, &c, 1);
}

BOOL WINAPI Rectangle(HDC hdc, int l, int t, int r, int b)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return FALSE;
    DrawShape(*dc, Normalized(*dc, l, t, r, b), [](const RECT& rc, int) { return Rgn(rc); });
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int l, int t, int r, int b)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return FALSE;
    DrawShape(*dc, Normalized(*dc, l, t, r, b),
              [](const RECT& rc, int) { return EllipseRgn(rc.left, rc.top, rc.right, rc.bottom); });
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return FALSE;
    // Both corner sizes shrink by twice the inset so the inner curve follows the outer one.
    // Example: w 20 with a 3-pixel pen gives 14 inside.
    DrawShape(*dc, Normalized(*dc, l, t, r, b), [w, h](const RECT& rc, int inset) {
        return RoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, w - 2 * inset, h - 2 * inset);
    });
    return TRUE;
}

namespace {
HBRUSH BrushArg(HBRUSH hbr)
{
    // A system colour index plus one stands for that colour's brush.
    auto v = reinterpret_cast<uintptr_t>(hbr);
    // A value 1..31 that is not a handle in the table stands for system colour index v-1, as with
    // (HBRUSH)(COLOR_WINDOW + 1); this needs GetSysColorBrush to be linked in.
    if (v > 0 && v <= 31 && !Lookup(hbr) && GetSysColorBrush)
        return GetSysColorBrush(int(v - 1));
    return hbr;
}
} // namespace

int WINAPI FillRect(HDC hdc, const RECT* rc, HBRUSH hbr)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    // Converted before the check, so a colour index passes only when it yields a real brush.
    hbr = BrushArg(hbr);
    if (!dc || !rc || !As<Brush>(hbr, OBJ_BRUSH))
        return FALSE;
    // Always copies, whatever the DC's raster operation; the right and bottom edges are excluded.
    FillRgnSurface(*dc, Rgn(Normalized(*dc, rc->left, rc->top, rc->right, rc->bottom)), BrushPaint(*dc, hbr),
                   R2_COPYPEN);
    return TRUE;
}

int WINAPI FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    hbr = BrushArg(hbr);
    if (!dc || !rc || !As<Brush>(hbr, OBJ_BRUSH))
        return FALSE;
    RECT r = Normalized(*dc, rc->left, rc->top, rc->right, rc->bottom);
    if (IsRectEmpty(&r))
        return TRUE;
    // A one-pixel frame: the rectangle less itself inset by one on each side.
    Rgn frame = Rgn::Combine(Rgn(r), Rgn(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), RGN_DIFF);
    FillRgnSurface(*dc, frame, BrushPaint(*dc, hbr), R2_COPYPEN);
    return TRUE;
}

BOOL WINAPI InvertRect(HDC hdc, const RECT* rc)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !rc)
        return FALSE;
    Paint p;
    // R2_NOT ignores the paint's value; the fill's mask keeps the inverted bits within the pixel
    // depth.
    FillRgnSurface(*dc, Rgn(Normalized(*dc, rc->left, rc->top, rc->right, rc->bottom)), p, R2_NOT);
    return TRUE;
}

// A dotted frame drawn by inverting every other pixel; drawing it twice removes it.
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rc)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !rc || !dc->surface)
        return FALSE;
    RECT r = Normalized(*dc, rc->left, rc->top, rc->right, rc->bottom);
    if (IsRectEmpty(&r))
        return TRUE;
    Paint p;
    // XOR with every pixel bit set inverts the pixel.
    p.value = dc->surface->ValueMask();
    auto dot = [&](int x, int y) {
        // Parity of surface x + y, so a second call hits the same pixels and inverts them back.
        if (((x + y) & 1) == 0)
            PlotPixel(*dc, x, y, p, R2_XORPEN);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // A one-row rectangle draws its row once; drawing it twice would XOR it back.
        if (r.bottom - 1 > r.top)
            dot(x, r.bottom - 1);
    }
    // The sides skip the corner pixels that the top and bottom rows already drew.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left)
            dot(r.right - 1, y);
    }
    return TRUE;
}

BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT flags)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !qrc)
        return FALSE;
    // COLOR_3DFACE 15, COLOR_3DSHADOW 16, COLOR_3DHILIGHT 20, COLOR_3DDKSHADOW 21, COLOR_3DLIGHT 22,
    // COLOR_WINDOWFRAME 6, COLOR_WINDOW 5.
    COLORREF face = SysColor(15, RGB(192, 192, 192)), shadow = SysColor(16, RGB(128, 128, 128)),
             hilight = SysColor(20, RGB(255, 255, 255)), dark = SysColor(21, RGB(0, 0, 0)),
             light = SysColor(22, RGB(192, 192, 192)), frame = SysColor(6, RGB(0, 0, 0)),
             window = SysColor(5, RGB(255, 255, 255));
    // A working copy that each pass shrinks by the edges it drew; BF_ADJUST hands it back.
    RECT r = *qrc;
    auto line = [&](int x0, int y0, int x1, int y1, COLORREF c) {
        Paint p;
        p.value = Resolve(*dc, c);
        RECT s = Normalized(*dc, x0, y0, x1, y1);
        FillRgnSurface(*dc, Rgn(s), p, R2_COPYPEN);
    };
    auto pass = [&](UINT bits, bool outer) {
        if (!bits)
            return;
        bool raised = outer ? (bits & BDR_RAISEDOUTER) : (bits & BDR_RAISEDINNER);
        COLORREF tl, br;
        if (flags & BF_MONO) {
            // Mono and flat borders use one colour for all sides; otherwise raised and sunken swap
            // the light and dark colours, and BF_SOFT changes which light shades are used.
            tl = br = outer ? frame : window;
        } else if (flags & BF_FLAT) {
            tl = br = outer ? shadow : face;
        } else if (outer) {
            tl = raised ? ((flags & BF_SOFT) ? hilight : light) : shadow;
            br = raised ? dark : ((flags & BF_SOFT) ? light : hilight);
        } else {
            tl = raised ? ((flags & BF_SOFT) ? light : hilight) : dark;
            br = raised ? shadow : ((flags & BF_SOFT) ? hilight : light);
        }
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        // Top and left are drawn before bottom and right, so the corners they share take the
        // bottom-right colour.
        if (flags & BF_TOP)
            line(r.left, r.top, r.right, r.top + 1, tl);
        if (flags & BF_LEFT)
            line(r.left, r.top, r.left + 1, r.bottom, tl);
        if (flags & BF_BOTTOM)
            line(r.left, r.bottom - 1, r.right, r.bottom, br);
        if (flags & BF_RIGHT)
            line(r.right - 1, r.top, r.right, r.bottom, br);
        if (flags & BF_LEFT)
            ++r.left;
        if (flags & BF_TOP)
            ++r.top;
        if (flags & BF_RIGHT)
            --r.right;
        if (flags & BF_BOTTOM)
            --r.bottom;
    };
    // The inner pass draws inside the rectangle the outer pass left.
    pass(edge & BDR_OUTER, true);
    pass(edge & BDR_INNER, false);
    // The middle is filled only when something is left inside both borders.
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        line(r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? window : face);
    if (flags & BF_ADJUST)
        *qrc = r;
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF c)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !dc->surface)
        return CLR_INVALID;
    int sx = dc->Sx(x), sy = dc->Sy(y);
    // A point outside the clip returns CLR_INVALID and draws nothing.
    if (!dc->Clip().Contains(sx, sy))
        return CLR_INVALID;
    Paint p;
    p.value = Resolve(*dc, c);
    PlotPixel(*dc, sx, sy, p, R2_COPYPEN);
    // Returns the colour the resolved pixel value maps back to, which can differ from c on palette
    // or low-depth surfaces.
    return dc->surface->ValueToColor(p.value);
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF c)
{
    return SetPixel(hdc, x, y, c) != CLR_INVALID;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !dc->surface)
        return CLR_INVALID;
    int sx = dc->Sx(x), sy = dc->Sy(y);
    // Points outside the clip read as CLR_INVALID, not as the surface's pixel.
    if (!dc->Clip().Contains(sx, sy))
        return CLR_INVALID;
    return dc->surface->GetColor(sx, sy);
}
