// Regions: sets of pixels kept as horizontal bands of disjoint spans, and the region and
// clipping functions of the interface.
#include "GdiInternal.h"

#include <host/Display.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace gdi {

// A rectangle with zero or negative width or height gives the empty region. Otherwise the region
// is one band, stored in m_bands as top, bottom and then 2, the end of that band's edges in m_xs.
Rgn::Rgn(const RECT& r)
{
    if (r.right > r.left && r.bottom > r.top) {
        m_xs.push_back(r.left);
        m_xs.push_back(r.right);
        m_bands.push_back(r.top);
        m_bands.push_back(r.bottom);
        m_bands.push_back(2);
    }
}

// Closes the band whose edges were appended to m_xs from start on. A band with no edges, or with
// bottom <= top, is dropped and its edges removed. A band that starts where the previous one ends
// and has the same edges lengthens that band instead. Example: rows y=0 and y=1, both [2,5], end
// as one band from 0 to 2.
void Rgn::EndBand(int top, int bottom, size_t start)
{
    const size_t n = m_xs.size() - start;
    if (n == 0 || bottom <= top) {
        m_xs.resize(start);
        return;
    }
    const size_t bands = BandCount();
    // m_bands[3 * bands - 2] is the bottom of the last band, so the merge is tried only when the
    // new band touches it.
    if (bands > 0 && m_bands[3 * bands - 2] == top) {
        const size_t prev = First(bands - 1);
        if (start - prev == n && std::equal(m_xs.data() + prev, m_xs.data() + start, m_xs.data() + start)) {
            m_xs.resize(start);
            m_bands[3 * bands - 2] = bottom;
            return;
        }
    }
    m_bands.push_back(top);
    m_bands.push_back(bottom);
    m_bands.push_back(int(m_xs.size()));
}

// Row i becomes a band from top+i to top+i+1. Each row's vector is taken as sorted start/end
// pairs, and EndBand joins runs of equal rows into taller bands.
Rgn Rgn::FromRows(int top, const std::vector<std::vector<int>>& rows)
{
    Rgn g;
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t start = g.m_xs.size();
        for (int x : rows[i])
            g.m_xs.push_back(x);
        g.EndBand(top + int(i), top + int(i) + 1, start);
    }
    return g;
}

namespace {
// A rectangle given with its corners either way round, as CreateRectRgn takes one.
RECT Ordered(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}
} // namespace

Rgn Rgn::FromRects(const RECT* rects, size_t count)
{
    // Ordered is applied so that reversed corners still give the rectangle on this one-rectangle
    // path.
    if (count == 1)
        return Rgn(Ordered(rects[0]));
    // Every top and bottom edge starts a band; each band holds the x ranges of the rectangles
    // that cover it, sorted and merged where they overlap or touch.
    std::vector<int> ys;
    ys.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const RECT r = Ordered(rects[i]);
        if (r.right > r.left && r.bottom > r.top) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Rgn g;
    std::vector<std::pair<int, int>> ranges;
    // Between two neighbouring distinct edges no rectangle starts or ends, so a rectangle covers
    // the whole band exactly when top <= ys[k] < bottom.
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        ranges.clear();
        for (size_t i = 0; i < count; ++i) {
            const RECT r = Ordered(rects[i]);
            if (r.right > r.left && r.top <= ys[k] && r.bottom > ys[k])
                ranges.emplace_back(r.left, r.right);
        }
        std::sort(ranges.begin(), ranges.end());
        const size_t start = g.m_xs.size();
        for (auto [x0, x1] : ranges) {
            // Ranges are sorted by left edge, so one that starts at or before the current end,
            // whether overlapping or touching, widens the last span. Example: [0,3], [3,5], [7,8]
            // give spans [0,5] and [7,8].
            if (g.m_xs.size() > start && x0 <= g.m_xs[g.m_xs.size() - 1])
                g.m_xs[g.m_xs.size() - 1] = std::max(g.m_xs[g.m_xs.size() - 1], x1);
            else {
                g.m_xs.push_back(x0);
                g.m_xs.push_back(x1);
            }
        }
        g.EndBand(ys[k], ys[k + 1], start);
    }
    return g;
}

RECT Rgn::Box() const
{
    if (Empty())
        return RECT{0, 0, 0, 0};
    const size_t last = BandCount() - 1;
    // Top comes from the first band and bottom from the last. Left and right must be taken over
    // every band, since bands can differ in width.
    RECT r{m_xs[0], m_bands[0], m_xs[size_t(m_bands[2]) - 1], m_bands[3 * last + 1]};
    for (const Band& b : Bands()) {
        r.left = std::min(r.left, LONG(b.xs.front()));
        r.right = std::max(r.right, LONG(b.xs.back()));
    }
    return r;
}

int Rgn::Complexity() const
{
    if (Empty())
        return NULLREGION;
    // A single band holding one span is a rectangle.
    if (BandCount() == 1 && m_xs.size() == 2)
        return SIMPLEREGION;
    return COMPLEXREGION;
}

Spans Rgn::FindRowSpans(int y) const
{
    // The first band whose bottom is below y.
    size_t lo = 0, hi = BandCount();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (y < m_bands[3 * mid + 1])
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == BandCount() || y < m_bands[3 * lo])
        return Spans();
    return BandAt(lo).xs;
}

bool Rgn::Contains(int x, int y) const
{
    const Spans s = RowSpans(y);
    // Spans are start/end pairs with the end excluded, so the pixel at x = end is outside.
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (x >= s[i] && x < s[i + 1])
            return true;
    return false;
}

bool Rgn::Intersects(const RECT& r) const
{
    for (const Band& b : Bands()) {
        // Bands wholly above or below r are skipped. Strict comparisons mean spans that only touch
        // r's edges do not count.
        if (b.bottom <= r.top || b.top >= r.bottom)
            continue;
        for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
            if (b.xs[i] < r.right && b.xs[i + 1] > r.left)
                return true;
    }
    return false;
}

void Rgn::Offset(int dx, int dy)
{
    // Only the top and bottom of each band move. The third entry is an index into m_xs and stays
    // as it is.
    for (size_t i = 0; i < BandCount(); ++i) {
        m_bands[3 * i] += dy;
        m_bands[3 * i + 1] += dy;
    }
    for (size_t i = 0; i < m_xs.size(); ++i)
        m_xs[i] += dx;
}

bool Rgn::operator==(const Rgn& o) const
{
    // The band and edge arrays are compared element by element, so regions are equal only when
    // they are stored with the same bands.
    return m_bands.size() == o.m_bands.size() && m_xs.size() == o.m_xs.size() &&
           std::equal(m_bands.data(), m_bands.data() + m_bands.size(), o.m_bands.data()) &&
           std::equal(m_xs.data(), m_xs.data() + m_xs.size(), o.m_xs.data());
}

namespace {
bool Apply(int mode, bool a, bool b)
{
    // A mode outside the four combinations leaves a unchanged.
    switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// Appends the spans of `a` and `b` combined: walking the edges of both left to right, a span
// starts or ends wherever the combination's answer changes.
template <class Out> void CombineSpans(Spans a, Spans b, int mode, Out& out)
{
    // Edges of each input toggle inside/outside. Equal x values from a and b are consumed in the
    // same step, so no span of zero width is emitted. Example XOR of a=[0,4] and b=[2,6]: the
    // answer changes at 0, 2, 4 and 6, giving [0,2] and [4,6].
    size_t i = 0, j = 0;
    bool inA = false, inB = false, in = false;
    while (i < a.size() || j < b.size()) {
        int x = i < a.size() ? a[i] : b[j];
        if (j < b.size())
            x = std::min(x, b[j]);
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        const bool now = Apply(mode, inA, inB);
        if (now != in) {
            out.push_back(x);
            in = now;
        }
    }
}
} // namespace

Rgn Rgn::Combine(const Rgn& a, const Rgn& b, int mode)
{
    // RGN_COPY returns a, and b is not looked at.
    if (mode == RGN_COPY)
        return a;
    // When the rectangles do not overlap, right <= left or bottom <= top, and the constructor
    // gives the empty region.
    if (mode == RGN_AND && a.IsRect() && b.IsRect()) // clipping a rectangle to a rectangle
        return Rgn(RECT{std::max(a.m_xs[0], b.m_xs[0]), std::max(a.m_bands[0], b.m_bands[0]),
                        std::min(a.m_xs[1], b.m_xs[1]), std::min(a.m_bands[1], b.m_bands[1])});
    // Down both regions band by band: each stretch of rows where neither changes is one band
    // of the result.
    Rgn out;
    const size_t na = a.BandCount(), nb = b.BandCount();
    size_t ia = 0, ib = 0;
    // y starts below every band. Each pass first skips bands that end at or above y.
    int y = INT_MIN;
    for (;;) {
        while (ia < na && a.m_bands[3 * ia + 1] <= y)
            ++ia;
        while (ib < nb && b.m_bands[3 * ib + 1] <= y)
            ++ib;
        if (ia == na && ib == nb)
            break;
        const int topA = ia < na ? a.m_bands[3 * ia] : INT_MAX, topB = ib < nb ? b.m_bands[3 * ib] : INT_MAX;
        // Over stretches where neither region has a band, y jumps to the nearer top.
        y = std::max(y, std::min(topA, topB));
        const bool inA = ia < na && topA <= y, inB = ib < nb && topB <= y;
        // next is the first row where either input changes: the bottom of an active band or the
        // top of one not yet begun. Example: a spans rows 0..10 and b spans 5..20, giving steps
        // [0,5), [5,10) and [10,20).
        const int next = std::min(inA ? a.m_bands[3 * ia + 1] : topA, inB ? b.m_bands[3 * ib + 1] : topB);
        const size_t start = out.m_xs.size();
        CombineSpans(inA ? a.BandAt(ia).xs : Spans(), inB ? b.BandAt(ib).xs : Spans(), mode, out.m_xs);
        // EndBand drops steps whose combination is empty and joins steps with equal spans, so the
        // result keeps the same band form as its inputs.
        out.EndBand(y, next, start);
        y = next;
    }
    return out;
}

Rgn EllipseRgn(int l, int t, int r, int b)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    if (r - l < 1 || b - t < 1)
        return Rgn();
    // Each row is sampled at its pixel centre y+0.5. Example 0,0,4,4: row 0 has dy -0.75 and
    // half-width 1.32, giving span [1,3]; row 1 has dy -0.25 and half-width 1.94, giving span
    // [0,4].
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, ax = (r - l) / 2.0, by = (b - t) / 2.0;
    std::vector<std::vector<int>> rows;
    for (int y = t; y < b; ++y) {
        double dy = (y + 0.5 - cy) / by;
        double k = 1.0 - dy * dy;
        if (k <= 0) {
            // Rows without width still get an entry, so that row i stays at y = t + i for
            // FromRows.
            rows.emplace_back();
            continue;
        }
        double hw = ax * std::sqrt(k);
        int x0 = int(std::lround(cx - hw)), x1 = int(std::lround(cx + hw));
        if (x1 > x0)
            rows.push_back({x0, x1});
        else
            rows.emplace_back();
    }
    return Rgn::FromRows(t, rows);
}

Rgn RoundRectRgn(int l, int t, int r, int b, int w, int h)
{
    if (r < l)
        std::swap(l, r);
    if (b < t)
        std::swap(t, b);
    // w and h are the corner ellipse's diameters, clamped to the box. Below 2 in either direction
    // the corners are dropped and a plain rectangle returned.
    w = std::min(std::abs(w), r - l);
    h = std::min(std::abs(h), b - t);
    if (w < 2 || h < 2)
        return Rgn(RECT{l, t, r, b});
    double rx = w / 2.0, ry = h / 2.0;
    std::vector<std::vector<int>> rows;
    for (int y = t; y < b; ++y) {
        double yc = y + 0.5, dy = 0;
        // Only rows within ry of the top or bottom have dy above zero; middle rows keep inset 0
        // and full width.
        if (yc < t + ry)
            dy = (t + ry - yc) / ry;
        else if (yc > b - ry)
            dy = (yc - (b - ry)) / ry;
        double k = 1.0 - dy * dy;
        // inset is how far the corner curve pulls each end of the row in. At dy=0 it is 0; as dy
        // nears 1 it nears rx.
        double inset = k <= 0 ? rx : rx - rx * std::sqrt(k);
        int x0 = l + int(std::lround(inset)), x1 = r - int(std::lround(inset));
        if (x1 > x0)
            rows.push_back({x0, x1});
        else
            rows.emplace_back();
    }
    return Rgn::FromRows(t, rows);
}

Rgn PolygonRgn(const POINT* pts, const INT* counts, int polys, int mode)
{
    // Edges are stored top to bottom. dir is +1 when the polygon ran downward along the edge and
    // -1 when it ran upward, which WINDING adds up.
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    int top = 0, bottom = 0;
    bool first = true;
    const POINT* p = pts;
    for (int k = 0; k < polys; ++k) {
        int n = counts[k];
        for (int i = 0; i < n; ++i) {
            // Each polygon is closed by joining its last point to its first. p then moves past
            // counts[k] points, so the polygons' points follow one another in pts.
            POINT a = p[i], b = p[(i + 1) % n];
            if (first) {
                top = bottom = a.y;
                first = false;
            }
            top = std::min<int>(top, std::min(a.y, b.y));
            bottom = std::max<int>(bottom, std::max(a.y, b.y));
            // Horizontal edges never cross a sample row and are skipped, though they still widen
            // top and bottom.
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), 1});
            else
                edges.push_back(Edge{double(b.x), double(b.y), double(a.x), double(a.y), -1});
        }
        p += n;
    }
    std::vector<std::vector<int>> rows;
    for (int y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        std::vector<std::pair<double, int>> xs;
        for (auto& e : edges)
            if (yc >= e.y0 && yc < e.y1)
                xs.emplace_back(e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
        std::sort(xs.begin(), xs.end());
        std::vector<int> spans;
        auto add = [&](double xa, double xb) {
            // Pixel x is taken when xa <= x + 0.5 < xb. Example: xa=2.3 and xb=5.5 give pixels 2
            // to 4.
            int x0 = int(std::ceil(xa - 0.5)), x1 = int(std::ceil(xb - 0.5));
            if (x1 <= x0)
                return;
            // Crossings arrive left to right, so an overlapping or touching span only needs to
            // widen the last one.
            if (!spans.empty() && spans.back() >= x0)
                spans.back() = std::max(spans.back(), x1);
            else {
                spans.push_back(x0);
                spans.push_back(x1);
            }
        };
        // WINDING fills where the sum of directions is nonzero; the other mode pairs crossings
        // first with second, third with fourth. Example: crossings at 0, 2, 8 and 10 with
        // directions +1, +1, -1, -1 give 0..10 under WINDING but 0..2 and 8..10 otherwise.
        if (mode == WINDING) {
            int wind = 0;
            double start = 0;
            for (auto& [x, d] : xs) {
                int before = wind;
                wind += d;
                if (before == 0 && wind != 0)
                    start = x;
                else if (before != 0 && wind == 0)
                    add(start, x);
            }
        } else {
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                add(xs[i].first, xs[i + 1].first);
        }
        rows.push_back(std::move(spans));
    }
    return Rgn::FromRows(top, rows);
}

namespace {
Region* R(HRGN h)
{
    return As<Region>(h, OBJ_REGION);
}
HRGN NewRegion(Rgn g)
{
    // The Rgn is moved into a new Region, and the result of Register is returned as the handle.
    auto* r = new Region;
    r->rgn = std::move(g);
    return HRGN(Register(r));
}
} // namespace

} // namespace gdi

using namespace gdi;

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
{
    // Entry points hold Lock() while they create, read or change region objects. Corners are
    // ordered, so swapped corners give the same region.
    std::lock_guard lk(Lock());
    return NewRegion(Rgn(RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* r)
{
    // The indirect forms pass the rectangle's fields to the direct form, which takes the lock. A
    // null rectangle gives a null handle.
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    std::lock_guard lk(Lock());
    return NewRegion(EllipseRgn(x1, y1, x2, y2));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* r)
{
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    std::lock_guard lk(Lock());
    return NewRegion(RoundRectRgn(x1, y1, x2, y2, w, h));
}

HRGN WINAPI CreatePolygonRgn(const POINT* pts, int n, int mode)
{
    // Fewer than 2 points is refused. The single polygon's count is passed as a one-element count
    // array.
    if (!pts || n < 2)
        return nullptr;
    std::lock_guard lk(Lock());
    INT c = n;
    return NewRegion(PolygonRgn(pts, &c, 1, mode));
}

HRGN WINAPI CreatePolyPolygonRgn(const POINT* pts, const INT* pc, int polys, int mode)
{
    if (!pts || !pc || polys < 1)
        return nullptr;
    std::lock_guard lk(Lock());
    return NewRegion(PolygonRgn(pts, pc, polys, mode));
}

namespace host {

int SetRegionRects(HRGN rgn, const RECT* rects, size_t count)
{
    std::lock_guard lk(Lock());
    Region* g = R(rgn);
    if (!g)
        return ERROR;
    // The handle stays the same; its contents become the union of the rectangles, and the new
    // complexity is returned.
    g->rgn = Rgn::FromRects(rects, count);
    return g->rgn.Complexity();
}

} // namespace host

int WINAPI CombineRgn(HRGN dst, HRGN s1, HRGN s2, int mode)
{
    std::lock_guard lk(Lock());
    // With RGN_COPY, s2 is not looked up, so it may be null. Modes outside RGN_AND..RGN_COPY give
    // ERROR.
    Region *d = R(dst), *a = R(s1), *b = mode == RGN_COPY ? a : R(s2);
    if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    d->rgn = Rgn::Combine(a->rgn, b->rgn, mode);
    return d->rgn.Complexity();
}

BOOL WINAPI EqualRgn(HRGN h1, HRGN h2)
{
    std::lock_guard lk(Lock());
    Region *a = R(h1), *b = R(h2);
    if (!a || !b)
        return ERROR;
    // A bad handle gives ERROR, which has the same value 0 as FALSE.
    return a->rgn == b->rgn;
}

int WINAPI OffsetRgn(HRGN h, int x, int y)
{
    std::lock_guard lk(Lock());
    Region* r = R(h);
    if (!r)
        return ERROR;
    r->rgn.Offset(x, y);
    return r->rgn.Complexity();
}

BOOL WINAPI SetRectRgn(HRGN h, int l, int t, int r, int b)
{
    std::lock_guard lk(Lock());
    Region* g = R(h);
    if (!g)
        return FALSE;
    g->rgn = Rgn(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
    return TRUE;
}

int WINAPI GetRgnBox(HRGN h, LPRECT lprc)
{
    std::lock_guard lk(Lock());
    Region* g = R(h);
    if (!g || !lprc)
        return ERROR;
    *lprc = g->rgn.Box();
    return g->rgn.Complexity();
}

// The region as rectangles, band by band, top to bottom and left to right.
DWORD WINAPI GetRegionData(HRGN h, DWORD size, LPRGNDATA out)
{
    std::lock_guard lk(Lock());
    Region* g = R(h);
    if (!g)
        return 0;
    std::vector<RECT> rects;
    for (const Band& b : g->rgn.Bands())
        for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
            rects.push_back(RECT{b.xs[i], b.top, b.xs[i + 1], b.bottom});
    // The needed size is the header plus one RECT per span. With a null buffer this size is
    // returned, so a caller can allocate and call again; a buffer that is too small gives 0.
    DWORD need = DWORD(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    if (!out)
        return need;
    if (size < need)
        return 0;
    out->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()),
                             DWORD(rects.size() * sizeof(RECT)), g->rgn.Box()};
    if (!rects.empty())
        std::memcpy(out->Buffer, rects.data(), rects.size() * sizeof(RECT));
    return need;
}

// Only translations are supported as transforms.
HRGN WINAPI ExtCreateRegion(const XFORM* x, DWORD size, const RGNDATA* data)
{
    std::lock_guard lk(Lock());
    if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES ||
        size < data->rdh.dwSize + data->rdh.nCount * sizeof(RECT))
        return nullptr;
    // Only transforms with an identity linear part are taken. The offset is applied afterwards,
    // truncated to int.
    if (x && (x->eM11 != 1.0f || x->eM22 != 1.0f || x->eM12 != 0.0f || x->eM21 != 0.0f))
        return nullptr;
    const auto* rects = reinterpret_cast<const RECT*>(reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize);
    Rgn g;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT r;
        // Rectangles start dwSize bytes into the data, which need not be aligned for RECT, so each
        // is copied out.
        std::memcpy(&r, rects + i, sizeof r);
        // Each rectangle is OR-ed in. One with reversed corners is an empty Rgn and adds nothing.
        g = Rgn::Combine(g, Rgn(r), RGN_OR);
    }
    if (x)
        g.Offset(int(x->eDx), int(x->eDy));
    return NewRegion(std::move(g));
}

BOOL WINAPI PtInRegion(HRGN h, int x, int y)
{
    std::lock_guard lk(Lock());
    Region* g = R(h);
    return g && g->rgn.Contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN h, const RECT* r)
{
    std::lock_guard lk(Lock());
    Region* g = R(h);
    if (!g || !r)
        return FALSE;
    // Corners are ordered, so a rectangle given either way round is tested the same.
    RECT n{std::min(r->left, r->right), std::min(r->top, r->bottom), std::max(r->left, r->right),
           std::max(r->top, r->bottom)};
    return g->rgn.Intersects(n);
}

namespace {
// A region given in logical coordinates, moved to surface coordinates.
Rgn ToSurface(DC& dc, const Rgn& g)
{
    Rgn s = g;
    s.Offset(dc.Sx(0), dc.Sy(0));
    return s;
}
} // namespace

BOOL WINAPI FillRgn(HDC hdc, HRGN h, HBRUSH hbr)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    Region* g = R(h);
    if (!dc || !g || !As<Brush>(hbr, OBJ_BRUSH))
        return FALSE;
    // The brush handle is only checked here; BrushPaint builds the paint from it for the DC.
    FillRgnSurface(*dc, ToSurface(*dc, g->rgn), BrushPaint(*dc, hbr), dc->st.rop2);
    return TRUE;
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN h)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    // The DC's selected brush is used, with the same checks as FillRgn.
    return dc && FillRgn(hdc, h, dc->st.brush);
}

BOOL WINAPI InvertRgn(HDC hdc, HRGN h)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    Region* g = R(h);
    if (!dc || !g)
        return FALSE;
    Paint p;
    // R2_NOT ignores the paint's colour, so a default Paint is enough.
    FillRgnSurface(*dc, ToSurface(*dc, g->rgn), p, R2_NOT);
    return TRUE;
}

// The frame is the part of the region whose pixels lie within w horizontally or h vertically of
// the region's outside.
BOOL WINAPI FrameRgn(HDC hdc, HRGN h, HBRUSH hbr, int w, int hh)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    Region* g = R(h);
    if (!dc || !g || !As<Brush>(hbr, OBJ_BRUSH) || w < 0 || hh < 0)
        return FALSE;
    // inner keeps the pixels whose neighbours up to w to either side and hh above and below are
    // all in the region. Example: columns 0..10 with w=1 give inner 1..9, so the frame is columns
    // 0 and 9.
    Rgn inner = g->rgn;
    for (int d = 1; d <= w; ++d)
        for (int sign : {-1, 1}) {
            Rgn moved = g->rgn;
            moved.Offset(sign * d, 0);
            inner = Rgn::Combine(inner, moved, RGN_AND);
        }
    for (int d = 1; d <= hh; ++d)
        for (int sign : {-1, 1}) {
            Rgn moved = g->rgn;
            moved.Offset(0, sign * d);
            inner = Rgn::Combine(inner, moved, RGN_AND);
        }
    Rgn frame = Rgn::Combine(g->rgn, inner, RGN_DIFF);
    FillRgnSurface(*dc, ToSurface(*dc, frame), BrushPaint(*dc, hbr), dc->st.rop2);
    return TRUE;
}

// ---- Clipping -----------------------------------------------------------------------------------

const Rgn& DC::Clip()
{
    // effClip is rebuilt only after clipDirty is set, and otherwise returned as cached.
    if (!clipDirty)
        return effClip;
    // The effective clip is the surface rectangle, cut to vis and then to st.clip shifted by
    // origin, so st.clip is kept relative to origin. A DC without a surface gets an empty clip.
    Rgn r(RECT{0, 0, surface ? surface->Width() : 0, surface ? surface->Height() : 0});
    if (vis)
        r = Rgn::Combine(r, *vis, RGN_AND);
    if (st.clip) {
        Rgn c = *st.clip;
        c.Offset(origin.x, origin.y);
        r = Rgn::Combine(r, c, RGN_AND);
    }
    effClip = std::move(r);
    clipDirty = false;
    return effClip;
}

namespace {
// The region a DC may draw into without a clip region, in device coordinates.
Rgn DeviceArea(DC& dc)
{
    Rgn r(RECT{0, 0, dc.surface ? dc.surface->Width() : 0, dc.surface ? dc.surface->Height() : 0});
    if (dc.vis)
        r = Rgn::Combine(r, *dc.vis, RGN_AND);
    // Shifted by -origin, the area is in the same frame as st.clip, so ExtSelectClipRgn and
    // ClipRect can combine the two directly.
    r.Offset(-dc.origin.x, -dc.origin.y);
    return r;
}

int ClipResult(DC& dc)
{
    // InvalidateClip runs before Clip, so that the complexity returned belongs to the clip just
    // set.
    dc.InvalidateClip();
    return dc.Clip().Complexity();
}
} // namespace

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN h, int mode)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return ERROR;
    if (!h) {
        // A null region is accepted only with RGN_COPY. It removes the clip, so drawing is limited
        // to the device area.
        if (mode != RGN_COPY)
            return ERROR;
        dc->st.clip.reset();
        return ClipResult(*dc);
    }
    Region* g = R(h);
    if (!g)
        return ERROR;
    // The region is copied, so later changes to h do not change the clip.
    if (mode == RGN_COPY)
        dc->st.clip = g->rgn;
    else {
        // Without a clip, the current clip is the whole device area. For example, RGN_DIFF then
        // cuts h out of everything drawable.
        Rgn cur = dc->st.clip ? *dc->st.clip : DeviceArea(*dc);
        dc->st.clip = Rgn::Combine(cur, g->rgn, mode);
    }
    return ClipResult(*dc);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN h)
{
    return ExtSelectClipRgn(hdc, h, RGN_COPY);
}

namespace {
int ClipRect(HDC hdc, int l, int t, int r, int b, int mode)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return ERROR;
    // Corners are ordered before they are converted, so the rectangle is never reversed.
    Rgn rect(RECT{dc->Dx(std::min(l, r)), dc->Dy(std::min(t, b)), dc->Dx(std::max(l, r)), dc->Dy(std::max(t, b))});
    Rgn cur = dc->st.clip ? *dc->st.clip : DeviceArea(*dc);
    dc->st.clip = Rgn::Combine(cur, rect, mode);
    return ClipResult(*dc);
}
} // namespace

int WINAPI IntersectClipRect(HDC hdc, int l, int t, int r, int b)
{
    return ClipRect(hdc, l, t, r, b, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int l, int t, int r, int b)
{
    return ClipRect(hdc, l, t, r, b, RGN_DIFF);
}

int WINAPI OffsetClipRgn(HDC hdc, int x, int y)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return ERROR;
    // Without a clip there is nothing to move, but the current complexity is still returned.
    if (dc->st.clip)
        dc->st.clip->Offset(x, y);
    return ClipResult(*dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT r)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !r)
        return ERROR;
    const Rgn& c = dc->Clip();
    RECT b = c.Box();
    // An empty clip reports an all-zero box. Otherwise the box is moved by -Sx(0) and -Sy(0), the
    // reverse of the shift PtVisible applies.
    if (c.Empty())
        b = RECT{0, 0, 0, 0};
    else {
        int dx = dc->Sx(0), dy = dc->Sy(0);
        OffsetRect(&b, -dx, -dy);
    }
    *r = b;
    return c.Complexity();
}

int WINAPI GetClipRgn(HDC hdc, HRGN h)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    Region* g = R(h);
    if (!dc || !g)
        return -1;
    // The result is -1 for a bad handle, 0 when no clip is set and 1 after copying. The copy is
    // the stored clip, not cut to the device area.
    if (!dc->st.clip)
        return 0;
    g->rgn = *dc->st.clip;
    return 1;
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    // The point is shifted with Sx and Sy and then tested against the effective clip.
    return dc && dc->Clip().Contains(dc->Sx(x), dc->Sy(y));
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* r)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !r)
        return FALSE;
    RECT s{dc->Sx(std::min(r->left, r->right)), dc->Sy(std::min(r->top, r->bottom)),
           dc->Sx(std::max(r->left, r->right)), dc->Sy(std::max(r->top, r->bottom))};
    return dc->Clip().Intersects(s);
}
