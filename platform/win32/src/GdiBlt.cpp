// Block transfers: the 256 ternary raster operations, stretching, colour conversion between
// surfaces (including monochrome <-> colour through the text and background colours), and the
// device-independent bitmap functions.
#include "GdiInternal.h"

#include <errhandlingapi.h>
#include <winerror.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace gdi {

// Applies a ternary raster code to 32 bits at once, since each result bit depends only on the bits
// in the same place of p, s and d. The most used codes have their own formula; the rest are built
// from the truth table below. Results of ~ set bits above a pixel's depth, so callers mask them
// with the value mask.
DWORD Rop3(DWORD rop, DWORD p, DWORD s, DWORD d)
{
    switch (rop) {
    case 0x00: return 0;
    case 0xFF: return ~DWORD(0);
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    case 0xC0: return p & s;
    case 0xB8: return ((d ^ p) & s) ^ p;
    case 0xE2: return ((p ^ d) & s) ^ d;
    default: break;
    }
    // Bit i of the operation code is the result for pattern, source and destination bits
    // (i >> 2, i >> 1, i) & 1.
    DWORD r = 0;
    // Each set bit i adds one minterm. Example 0xC0: bits 6 and 7 give p & s & ~d and p & s & d,
    // which together are p & s.
    for (int i = 0; i < 8; ++i) {
        if (!((rop >> i) & 1))
            continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// The source matters when a truth-table entry with the source bit 1 (entries 2, 3, 6, 7) differs
// from its partner with that bit 0 (0, 1, 4, 5). Shifting by 2 lines the pairs up. Example 0xF0:
// (0x3C ^ 0xF0) & 0x33 is 0, so no source. For 0xCC the same test gives 0x33.
bool RopNeedsSource(DWORD rop)
{
    return (((rop >> 2) ^ rop) & 0x33) != 0;
}

// The same test for the pattern bit shifts entries 4 to 7 onto 0 to 3. Example 0xCC: (0x0C ^ 0xCC)
// & 0x0F is 0, so no pattern. For 0xF0 it gives 0x0F.
bool RopNeedsPattern(DWORD rop)
{
    return (((rop >> 4) ^ rop) & 0x0F) != 0;
}

namespace {

// Converts source pixel values to destination pixel values.
class Converter {
public:
    // The kind is the first case that fits, in this order. First come caller-given values for an
    // indexed source, then the same depth (for indexed depths, also the same colour table as
    // Colors returns it). Next are monochrome to colour, colour to monochrome, other indexed
    // sources and a direct destination. Last is a direct source onto an indexed destination.
    Converter(DC& dst, const host::Surface& src, DC* srcDc, const std::vector<DWORD>* srcValues)
        : m_dstDc(dst), m_dst(*dst.surface), m_src(src)
    {
        // Values given by the caller, one per index, replace the source's own colour table.
        if (srcValues && src.Indexed()) {
            m_kind = Table;
            m_table = *srcValues;
        } else if (src.BitsPerPixel() == m_dst.BitsPerPixel() && (!src.Indexed() || src.Colors() == m_dst.Colors())) {
            m_kind = Same;
        } else if (src.BitsPerPixel() == 1 && src.Colors() == MonoColors()) {
            // Monochrome into colour: 0 takes the text colour, 1 the background colour.
            m_kind = Table;
            m_table = {Resolve(dst, dst.st.textColor), Resolve(dst, dst.st.bkColor)};
        } else if (m_dst.BitsPerPixel() == 1 && srcDc && srcDc->surface.get() == &src) {
            // Colour into monochrome: the source's background colour becomes 1, all else 0.
            m_kind = ToMono;
            // Only exact matches of the source DC's background value become 1. This case needs
            // srcDc, and the source must be that DC's own surface, so a DIB source takes the cases
            // below.
            m_bk = Resolve(*srcDc, srcDc->st.bkColor);
        } else if (src.Indexed()) {
            m_kind = Table;
            // Every index the depth can hold is converted once, so an 8-bit source costs at most
            // 256 look-ups.
            for (DWORD v = 0; v < (1u << src.BitsPerPixel()); ++v)
                m_table.push_back(SourceColorValue(dst, src.ValueToColor(v)));
        } else if (!m_dst.Indexed()) {
            m_kind = Direct;
        } else {
            // With a direct source on an indexed destination, each distinct value is looked up
            // when first met.
            m_kind = Cached;
        }
    }
    DWORD operator()(DWORD v)
    {
        switch (m_kind) {
        case Same: return v;
        // An index beyond the table gives 0.
        case Table: return v < m_table.size() ? m_table[v] : 0;
        case ToMono: return v == m_bk ? 1 : 0;
        // A 16-bit destination keeps only the top five bits of each channel. Trimmed like this, a
        // source value compares and combines like the values LoadPixel<16> reads back, whose low
        // three bits per channel are 0.
        case Direct: return m_dst.BitsPerPixel() == 16 ? (v & 0x00F8F8F8) : v;
        default: {
            // Neighbouring pixels are mostly of one colour: the last answer first.
            if (m_lastValid && v == m_lastIn)
                return m_lastOut;
            // A miss converts through the destination's colours, and the answer is kept for the
            // converter's life. The map grows by one entry per distinct source value.
            auto it = m_cache.find(v);
            DWORD r;
            if (it != m_cache.end()) {
                r = it->second;
            } else {
                r = SourceColorValue(m_dstDc, m_src.ValueToColor(v));
                m_cache.emplace(v, r);
            }
            m_lastValid = true;
            m_lastIn = v;
            m_lastOut = r;
            return r;
        }
        }
    }
    // Only the Same kind is an identity; Blt's byte-copy paths require it.
    bool Identity() const { return m_kind == Same; }

    enum Kind { Same, Table, ToMono, Direct, Cached };
    Kind GetKind() const { return m_kind; }
    const DWORD* TableData() const { return m_table.data(); }
    DWORD TableSize() const { return static_cast<DWORD>(m_table.size()); }

private:
    Kind m_kind = Same;
    DC& m_dstDc;
    const host::Surface& m_dst;
    const host::Surface& m_src;
    std::vector<DWORD> m_table;
    DWORD m_bk = 0;
    std::unordered_map<DWORD, DWORD> m_cache;
    bool m_lastValid = false;
    DWORD m_lastIn = 0, m_lastOut = 0;
};

// Source pixels [a, b) (b > a) combined the way the stretching mode says.
DWORD Sample(const host::Surface& s, int x0, int x1, int y0, int y1, int mode)
{
    // The box is first clipped to the surface. Example, HALFTONE over a 2 by 2 box of one pure red
    // (0xFF0000) and three black pixels: red sums to 255 and n is 4, so the result is 0x3F0000.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, s.Width());
    y1 = std::min(y1, s.Height());
    // COLORONCOLOR, a one-pixel box, or a box clipped away all take the box's top-left pixel.
    if (mode == COLORONCOLOR || (x1 - x0 <= 1 && y1 - y0 <= 1) || x1 <= x0 || y1 <= y0)
        return s.Get(x0, y0);
    if (mode == HALFTONE) {
        // Averaging indexes would mix table positions, not colours, so an indexed source gives one
        // pixel.
        if (s.Indexed())
            return s.Get(x0, y0);
        unsigned long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                DWORD v = s.Get(x, y);
                r += (v >> 16) & 0xFF;
                g += (v >> 8) & 0xFF;
                b += v & 0xFF;
                ++n;
            }
        return DWORD(((r / n) << 16) | ((g / n) << 8) | (b / n));
    }
    // BLACKONWHITE ANDs the box, so 0 bits win and black survives shrinking; any other mode ORs
    // it. The result is cut to the source's value mask because the AND starts with every bit set.
    DWORD acc = mode == BLACKONWHITE ? ~DWORD(0) : 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            acc = mode == BLACKONWHITE ? (acc & s.Get(x, y)) : (acc | s.Get(x, y));
    return acc & s.ValueMask();
}

// A negative extent runs from pos backwards: the same pixels from the other end, mirrored.
// Makes the extent positive and says whether it was mirrored.
bool Unmirror(int& pos, int& extent)
{
    // Example: pos 10 and extent -4 become pos 7 and extent 4, which covers pixels 7 to 10.
    if (extent >= 0)
        return false;
    pos += extent + 1;
    extent = -extent;
    return true;
}

// The source pixels [first, last) that pixel i of a destination extent dw takes from a source
// extent sw starting at s: one pixel without stretching, at least one with.
void SourceSpan(int i, int s, int sw, int dw, bool stretch, int& first, int& last)
{
    // Stretching maps pixel i to [i * sw / dw, (i + 1) * sw / dw), computed in 64 bits against
    // overflow. Shrinking 3 to 2, pixel 0 takes [0, 1) and pixel 1 takes [1, 3). Enlarging 1 to 3,
    // every pixel gets [0, 1), since last is at least first + 1.
    if (stretch) {
        first = s + int((long long)i * sw / dw);
        last = std::max(first + 1, s + int((long long)(i + 1) * sw / dw));
    } else {
        first = s + i;
        last = first + 1;
    }
}

// The pattern of an operation that reads one: the selected brush, a null brush acting as
// pattern 0.
Paint PatternPaint(DC& dst, bool needPattern)
{
    // A transfer that reads no pattern does not look at the brush at all.
    Paint pat;
    if (needPattern)
        pat = BrushPaint(dst, dst.st.brush, true);
    if (pat.none)
        pat = Paint{};
    return pat;
}

// Pixel values of a row with the depth fixed when the code is made (as host::Surface reads and
// writes them).
template <int BPP>
DWORD LoadPixel(const BYTE* r, int x)
{
    // At 32 bits the top byte is dropped. At 24 bits the bytes are blue, green, red.
    if constexpr (BPP == 32) {
        return reinterpret_cast<const DWORD*>(r)[x] & 0x00FFFFFF;
    } else if constexpr (BPP == 24) {
        return r[x * 3] | (r[x * 3 + 1] << 8) | (r[x * 3 + 2] << 16);
    } else if constexpr (BPP == 16) {
        // 16 bits are 5-5-5 with red highest. Each channel lands in the top of its byte with its
        // low three bits 0; example 0x7FFF gives 0xF8F8F8.
        WORD w = reinterpret_cast<const WORD*>(r)[x];
        DWORD b = (w & 0x1F) << 3, g = ((w >> 5) & 0x1F) << 3, rr = ((w >> 10) & 0x1F) << 3;
        return b | (g << 8) | (rr << 16);
    } else if constexpr (BPP == 8) {
        return r[x];
    } else if constexpr (BPP == 4) {
        // At 4 bits the high nibble is the even column. At 1 bit the highest bit is column 0.
        return (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    } else {
        return (r[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

template <int BPP>
void StorePixel(BYTE* r, int x, DWORD v)
{
    // StorePixel is the inverse of LoadPixel. 32 bits store 0 in the top byte, and 16 bits keep
    // bits 3-7, 11-15 and 19-23 of the value.
    if constexpr (BPP == 32) {
        reinterpret_cast<DWORD*>(r)[x] = v & 0x00FFFFFF;
    } else if constexpr (BPP == 24) {
        r[x * 3] = BYTE(v);
        r[x * 3 + 1] = BYTE(v >> 8);
        r[x * 3 + 2] = BYTE(v >> 16);
    } else if constexpr (BPP == 16) {
        reinterpret_cast<WORD*>(r)[x] =
            WORD(((v >> 3) & 0x1F) | (((v >> 11) & 0x1F) << 5) | (((v >> 19) & 0x1F) << 10));
    } else if constexpr (BPP == 8) {
        r[x] = BYTE(v);
    } else if constexpr (BPP == 4) {
        // Pixels smaller than a byte are read, masked and rewritten, so the byte's other pixels
        // stay.
        int sh = (x & 1) ? 0 : 4;
        r[x >> 1] = BYTE((r[x >> 1] & ~(0xF << sh)) | ((v & 0xF) << sh));
    } else {
        int sh = 7 - (x & 7);
        r[x >> 3] = BYTE((r[x >> 3] & ~(1 << sh)) | ((v & 1) << sh));
    }
}

// Operations that never read the destination.
bool IgnoresDestination(DWORD op)
{
    // RopRow skips reading the destination for these five codes. Other codes that also ignore it
    // still read it, and Rop3 then does not use the value.
    return op == 0xCC || op == 0xF0 || op == 0x00 || op == 0xFF || op == 0x33;
}

// What stays the same over every row of one transfer's general path: the source column of
// every destination column (worked out once, not per pixel) and the operation's inputs.
struct RowJob {
    host::Surface& d;
    const host::Surface* src;
    const host::Surface* mask;
    // Null when there is no source.
    Converter* conv;
    // The pattern and both column tables are references. The Paint and the thread's tables live in
    // Blt for the whole transfer.
    const Paint& pat;
    bool needPattern;
    // fore is the operation where the mask bit is 1 (or everywhere without a mask), and back is
    // the one where it is 0. vmask is the destination's value mask.
    DWORD fore, back, vmask;
    // dx and dw are the transfer's destination left edge and width after unmirroring; mx and my
    // are the mask's origin. Together they place each pixel in the mask.
    int dx, dw, mx, my;
    // flipX means the source runs right to left across the destination.
    bool flipX;
    bool stretch;
    bool averaging;  // stretching that combines source pixels (not COLORONCOLOR)
    int mode;
    int xLo;                       // first destination column of the tables
    const std::vector<int>& colA;  // source column per destination column; -1: none
    const std::vector<int>& colB;  // end of its source span
    const DWORD* lut = nullptr;    // a colour table source: every index's value, masked; or none
    const DWORD* pairs = nullptr;  // a 4-bit one onto 32 bits: the two values of every byte; or none
    bool halving = false;          // stretching to exactly half the width and height, not mirrored
};

// A 4-bit span onto 32 bits, forwards from source column s0: the two pixels of every whole byte
// in one look-up.
void CopyPairs(BYTE* drow, const BYTE* srow, int s0, int a, int b, const DWORD* lut, const DWORD* pairs)
{
    DWORD* dp = reinterpret_cast<DWORD*>(drow);
    int x = a, sx = s0;
    // An odd start column is the low nibble of its byte, so it goes alone first. A last odd pixel
    // is the high nibble of the next byte. Example, s0 3 and four pixels: column 3 comes from byte
    // 1, columns 4 and 5 from byte 2, and column 6 from the high half of byte 3.
    if (x < b && (sx & 1))
        dp[x++] = lut[srow[sx++ >> 1] & 0xF];
    for (; x + 1 < b; x += 2, sx += 2) {
        // pairs holds two entries per byte value, the high nibble's colour first.
        const DWORD* both = pairs + 2 * srow[sx >> 1];
        dp[x] = both[0];
        dp[x + 1] = both[1];
    }
    if (x < b)
        dp[x] = lut[srow[sx >> 1] >> 4];
}

// A plain copy of an unstretched span: every pixel its source column's value, converted by
// `conv`; source column s0 + (x - a) * step (step 1, or -1 mirrored),
// all of them inside the source, so that the loop has no tables and no tests.
template <int SB, int DB, class Conv>
void CopyRowLinear(BYTE* drow, const BYTE* srow, int s0, int step, int a, int b, DWORD vmask, Conv conv)
{
    // Eight-bit indexes onto 32 bits, forwards, go four at a time. On a little-endian host sp[i]
    // is the low byte of the loaded word, and memcpy reads it at any alignment. m keeps the top
    // byte 0.
    if constexpr (SB == 8 && DB == 32) {
        if (step > 0) {
            // Indexes to colours: one look-up and one store per pixel.
            const BYTE* __restrict sp = srow + s0;
            DWORD* __restrict dp = reinterpret_cast<DWORD*>(drow) + a;
            const DWORD m = vmask & 0x00FFFFFF;
            const int n = b - a;
            int i = 0;
            for (; i + 4 <= n; i += 4) {
                DWORD four;
                std::memcpy(&four, sp + i, sizeof four);
                dp[i] = conv(four & 0xFF) & m;
                dp[i + 1] = conv((four >> 8) & 0xFF) & m;
                dp[i + 2] = conv((four >> 16) & 0xFF) & m;
                dp[i + 3] = conv(four >> 24) & m;
            }
            for (; i < n; ++i)
                dp[i] = conv(sp[i]) & m;
            return;
        }
    }
    if constexpr (SB == 4) {
        if (step > 0) {
            // Two pixels from each whole source byte.
            int x = a, sxx = s0;
            // An odd start column is a low nibble and is copied alone. Whole bytes follow, high
            // nibble first.
            if (x < b && (sxx & 1)) {
                StorePixel<DB>(drow, x++, conv(LoadPixel<SB>(srow, sxx++)) & vmask);
            }
            for (; x + 1 < b; x += 2, sxx += 2) {
                const DWORD both = srow[sxx >> 1];
                StorePixel<DB>(drow, x, conv(both >> 4) & vmask);
                StorePixel<DB>(drow, x + 1, conv(both & 0xF) & vmask);
            }
            if (x < b)
                StorePixel<DB>(drow, x, conv(LoadPixel<SB>(srow, sxx)) & vmask);
            return;
        }
    }
    if (step > 0) {
        for (int x = a; x < b; ++x)
            StorePixel<DB>(drow, x, conv(LoadPixel<SB>(srow, s0 + (x - a))) & vmask);
    } else {
        for (int x = a; x < b; ++x)
            StorePixel<DB>(drow, x, conv(LoadPixel<SB>(srow, s0 - (x - a))) & vmask);
    }
}

// Any operation on one span, with the conversion fixed.
template <int SB, int DB, class Conv>
void RopRow(RowJob& j, int y, int iy, int syA, int syB, int a, int b, Conv conv)
{
    // Tries the paths in order: plain copies without a mask, box averaging of direct sources, one
    // operation chosen for the whole span, then the general per-pixel loop. Each path that applies
    // returns.
    BYTE* const drow = j.d.Row(y);
    const host::Surface* const src = j.src;
    const BYTE* const srow = src ? src->Row(syA) : nullptr;
    const int* const colA = j.colA.data();
    const int* const colB = j.colB.data();
    const int xLo = j.xLo;
    const DWORD vmask = j.vmask, fore = j.fore, back = j.back;
    const bool averaging = j.averaging;
    const int mode = j.mode;
    const host::Surface* const mask = j.mask;
    const Paint& pat = j.pat;
    const bool needPattern = j.needPattern, solidPattern = pat.solid;
    const DWORD patValue = pat.value;
    const int dx = j.dx, dw = j.dw, mx = j.mx, my = j.my;
    const bool flipX = j.flipX;
    // SRCCOPY without a mask needs neither pattern nor destination.
    if (src && !mask && fore == 0xCC) {
        if (!averaging && !j.stretch) {
            // The columns with source pixels: a run, forwards or backwards.
            const int step = flipX ? -1 : 1;
            int first = a, last = b;
            // Unstretched columns map one to one, so columns outside the source can only lie at
            // the two ends. With those trimmed, the rest reads one unbroken source run.
            while (first < last && colA[first - xLo] < 0)
                ++first;
            while (last > first && colA[last - 1 - xLo] < 0)
                --last;
            if constexpr (SB == 4 && DB == 32) {
                // The pair table exists only for this pair of depths and reads forwards, so
                // mirrored spans take CopyRowLinear.
                if (j.pairs && step > 0) {
                    if (first < last)
                        CopyPairs(drow, srow, colA[first - xLo], first, last, j.lut, j.pairs);
                    return;
                }
            }
            if (first < last)
                CopyRowLinear<SB, DB>(drow, srow, colA[first - xLo], step, first, last, vmask, conv);
            return;
        }
        // Stretched with COLORONCOLOR, each column takes the first pixel of its span, on the first
        // row of its span. Columns with no source pixel are left unchanged.
        if (!averaging) {
            for (int x = a; x < b; ++x) {
                const int sx = colA[x - xLo];
                if (sx >= 0)
                    StorePixel<DB>(drow, x, conv(LoadPixel<SB>(srow, sx)) & vmask);
            }
            return;
        }
    }
    // Only 16-, 24- and 32-bit sources are averaged here. Indexed sources go the general way,
    // where Sample takes one pixel.
    if constexpr (SB >= 16) {
        if (src && !mask && averaging && fore == 0xCC && (mode == HALFTONE || mode == BLACKONWHITE || mode == WHITEONBLACK)) {
            // Halftone shrinking of a colour source: every destination pixel the average of its
            // source box, read straight from the rows (as Sample does, without its per-pixel
            // look-ups). Boxes cut down to nothing by the source's edges go the general way.
            const int y0 = std::max(syA, 0), y1 = std::min(syB, src->Height());
            const int width = src->Width();
            // At most 16 source rows per destination row are read this way. Taller boxes, and
            // boxes with no rows left, fall through to the general loop and Sample.
            const BYTE* rows[16];
            const int nRows = y1 - y0;
            if constexpr (SB == 32) {
                // Halving, the whole span inside the source: one tight loop over the span.
                if (mode == HALFTONE && j.halving && nRows == 2 && a < b && colA[a - xLo] >= 0 &&
                    colA[a - xLo] + 2 * (b - a) <= width) {
                    // With halving, column x's box starts at colA[a] + 2 * (x - a), so two row
                    // pointers stepping by two walk every box.
                    const DWORD* r0 = reinterpret_cast<const DWORD*>(src->Row(y0)) + colA[a - xLo];
                    const DWORD* r1 = reinterpret_cast<const DWORD*>(src->Row(y0 + 1)) + colA[a - xLo];
                    for (int x = a; x < b; ++x, r0 += 2, r1 += 2) {
                        // Red (bits 16-23) and blue (bits 0-7) share one sum. Four values of at
                        // most 255 reach 1020, ten bits, so the two sums do not overlap. After the
                        // shift by 2, the mask drops what red's low bits push below bit 16.
                        // Example: four reds of 0x10 sum to 0x40, which becomes 0x10.
                        const DWORD rb = (r0[0] & 0xFF00FF) + (r0[1] & 0xFF00FF) + (r1[0] & 0xFF00FF) +
                                         (r1[1] & 0xFF00FF);
                        const DWORD g = (r0[0] & 0xFF00) + (r0[1] & 0xFF00) + (r1[0] & 0xFF00) + (r1[1] & 0xFF00);
                        StorePixel<DB>(drow, x, conv(((rb >> 2) & 0xFF00FF) | ((g >> 2) & 0xFF00)) & vmask);
                    }
                    return;
                }
            }
            if (nRows >= 1 && nRows <= 16) {
                for (int r = 0; r < nRows; ++r)
                    rows[r] = src->Row(y0 + r);
                for (int x = a; x < b; ++x) {
                    const int sxA = colA[x - xLo];
                    if (sxA < 0)
                        continue;
                    // The box's right edge is cut at the source width. x1 <= x0 means nothing of
                    // the box is left.
                    const int x0 = sxA, x1 = std::min(colB[x - xLo], width);
                    DWORD v;
                    if (mode != HALFTONE) {
                        // Shrinking that keeps black (AND) or white (OR) pixels.
                        DWORD acc = mode == BLACKONWHITE ? ~DWORD(0) : 0;
                        // A box with nothing left goes to Sample, which clamps it and takes one
                        // pixel.
                        if (x1 <= x0)
                            acc = Sample(*src, sxA, colB[x - xLo], syA, syB, mode);
                        else if (mode == BLACKONWHITE)
                            for (int r = 0; r < nRows; ++r)
                                for (int sx = x0; sx < x1; ++sx)
                                    acc &= LoadPixel<SB>(rows[r], sx);
                        else
                            for (int r = 0; r < nRows; ++r)
                                for (int sx = x0; sx < x1; ++sx)
                                    acc |= LoadPixel<SB>(rows[r], sx);
                        StorePixel<DB>(drow, x, conv(acc & src->ValueMask()) & vmask);
                        continue;
                    }
                    if constexpr (SB == 32) {
                        if (nRows == 2 && x1 - x0 == 2) {
                            // Two by two (halving): red and blue summed in one word, green in
                            // another; each channel's sum fits its 16 bits.
                            const DWORD* r0 = reinterpret_cast<const DWORD*>(rows[0]) + x0;
                            const DWORD* r1 = reinterpret_cast<const DWORD*>(rows[1]) + x0;
                            const DWORD rb = (r0[0] & 0xFF00FF) + (r0[1] & 0xFF00FF) + (r1[0] & 0xFF00FF) +
                                             (r1[1] & 0xFF00FF);
                            const DWORD g = (r0[0] & 0xFF00) + (r0[1] & 0xFF00) + (r1[0] & 0xFF00) + (r1[1] & 0xFF00);
                            StorePixel<DB>(drow, x, conv(((rb >> 2) & 0xFF00FF) | ((g >> 2) & 0xFF00)) & vmask);
                            continue;
                        }
                    }
                    if (x1 <= x0) {
                        v = Sample(*src, sxA, colB[x - xLo], syA, syB, mode);
                    } else if (x1 - x0 <= 1 && nRows <= 1) {
                        // A one-pixel box is read directly.
                        v = LoadPixel<SB>(rows[0], x0);
                    } else {
                        unsigned long rs = 0, gs = 0, bs = 0;
                        for (int r = 0; r < nRows; ++r)
                            for (int sx = x0; sx < x1; ++sx) {
                                const DWORD p = LoadPixel<SB>(rows[r], sx);
                                rs += (p >> 16) & 0xFF;
                                gs += (p >> 8) & 0xFF;
                                bs += p & 0xFF;
                            }
                        const unsigned long n = static_cast<unsigned long>(nRows) * static_cast<unsigned long>(x1 - x0);
                        // Four pixels divide by a shift; other counts use a division.
                        if (n == 4)
                            v = DWORD(((rs >> 2) << 16) | ((gs >> 2) << 8) | (bs >> 2));
                        else
                            v = DWORD(((rs / n) << 16) | ((gs / n) << 8) | (bs / n));
                    }
                    StorePixel<DB>(drow, x, conv(v) & vmask);
                }
                return;
            }
        }
    }
    // With no mask, no averaging, and a pattern that is one value or is not read, the operation
    // can be picked once for the whole span.
    if (src && !mask && !averaging && (!needPattern || solidPattern)) {
        // One operation for the whole span, chosen once: the common ones get their own loop.
        auto run = [&](auto op) {
            for (int x = a; x < b; ++x) {
                const int sxA = colA[x - xLo];
                if (sxA < 0)
                    continue;
                StorePixel<DB>(drow, x, op(patValue, conv(LoadPixel<SB>(srow, sxA)), LoadPixel<DB>(drow, x)) & vmask);
            }
        };
        // Codes not listed here go to the general loop below.
        switch (fore) {
        case 0x66: run([](DWORD, DWORD sv, DWORD d) { return sv ^ d; }); return;
        case 0x88: run([](DWORD, DWORD sv, DWORD d) { return sv & d; }); return;
        case 0xEE: run([](DWORD, DWORD sv, DWORD d) { return sv | d; }); return;
        case 0xB8: run([](DWORD pv, DWORD sv, DWORD d) { return ((d ^ pv) & sv) ^ pv; }); return;
        case 0xE2: run([](DWORD pv, DWORD sv, DWORD d) { return ((pv ^ d) & sv) ^ d; }); return;
        case 0xC0: run([](DWORD pv, DWORD sv, DWORD) { return pv & sv; }); return;
        // 0x22 is ~S & D, and 0xBB is ~S | D.
        case 0x22: run([](DWORD, DWORD sv, DWORD d) { return ~sv & d; }); return;
        case 0xBB: run([](DWORD, DWORD sv, DWORD d) { return ~sv | d; }); return;
        default: break;
        }
    }
    // The general loop works pixel by pixel. It takes the source (a box sample when averaging) and
    // the operation the mask chooses. It also reads the pattern at the destination pixel and the
    // destination when the operation uses it.
    for (int x = a; x < b; ++x) {
        DWORD s = 0;
        if (src) {
            const int sxA = colA[x - xLo];
            if (sxA < 0)
                continue;
            s = conv(averaging ? Sample(*src, sxA, colB[x - xLo], syA, syB, mode) : LoadPixel<SB>(srow, sxA));
        }
        DWORD op = fore;
        // The mask is read at the pixel's place in the transfer, mirrored along with the source.
        // Places outside the mask bitmap count as 0 and take back.
        if (mask) {
            int ix = x - dx;
            if (flipX)
                ix = dw - 1 - ix;
            int mxx = mx + ix, myy = my + iy;
            bool m = mxx >= 0 && myy >= 0 && mxx < mask->Width() && myy < mask->Height() && mask->Get(mxx, myy);
            op = m ? fore : back;
        }
        // A pattern of one value skips At().
        DWORD p = needPattern ? (solidPattern ? patValue : pat.At(x, y)) : 0;
        DWORD dv = IgnoresDestination(op) ? 0 : LoadPixel<DB>(drow, x);
        StorePixel<DB>(drow, x, Rop3(op, p, s, dv) & vmask);
    }
}

// One span [a, b) of destination row y; iy is the row inside the transfer, [syA, syB) its source
// rows. The conversion is chosen here, once per span, not per pixel.
template <int SB, int DB>
void BltRow(RowJob& j, int y, int iy, int syA, int syB, int a, int b)
{
    Converter* conv = j.conv;
    switch (conv ? conv->GetKind() : Converter::Same) {
    case Converter::Same:
    case Converter::Direct:  // the value mask trims what the depth cannot hold
        RopRow<SB, DB>(j, y, iy, syA, syB, a, b, [](DWORD v) { return v; });
        return;
    case Converter::Table: {
        if constexpr (SB <= 8) {
            // Blt builds lut, 256 masked entries, for every Table converter whose source has at
            // most 8 bits. Any index therefore looks up without a bounds test.
            if (j.lut) {
                const DWORD* lut = j.lut;
                RopRow<SB, DB>(j, y, iy, syA, syB, a, b, [lut](DWORD v) { return lut[v]; });
                return;
            }
        }
        const DWORD* table = conv->TableData();
        const DWORD n = conv->TableSize();
        // Otherwise the table is bounds-checked, and an index past its end gives 0, as in
        // Converter.
        RopRow<SB, DB>(j, y, iy, syA, syB, a, b, [table, n](DWORD v) { return v < n ? table[v] : 0; });
        return;
    }
    default:
        // ToMono and Cached keep state (the cache and the last value), so they are called through
        // the converter itself.
        RopRow<SB, DB>(j, y, iy, syA, syB, a, b, [conv](DWORD v) { return (*conv)(v); });
        return;
    }
}

template <int SB>
void BltRowTo(int dstBpp, RowJob& j, int y, int iy, int syA, int syB, int a, int b)
{
    // Turns run-time depths into template arguments. A destination depth not listed is treated as
    // 1 bit.
    switch (dstBpp) {
    case 32: BltRow<SB, 32>(j, y, iy, syA, syB, a, b); break;
    case 24: BltRow<SB, 24>(j, y, iy, syA, syB, a, b); break;
    case 16: BltRow<SB, 16>(j, y, iy, syA, syB, a, b); break;
    case 8: BltRow<SB, 8>(j, y, iy, syA, syB, a, b); break;
    case 4: BltRow<SB, 4>(j, y, iy, syA, syB, a, b); break;
    default: BltRow<SB, 1>(j, y, iy, syA, syB, a, b); break;
    }
}

void BltRowAny(int srcBpp, int dstBpp, RowJob& j, int y, int iy, int syA, int syB, int a, int b)
{
    // Source depths are dispatched the same way. A transfer without a source passes 32 and has no
    // converter, so its values pass unchanged.
    switch (srcBpp) {
    case 32: BltRowTo<32>(dstBpp, j, y, iy, syA, syB, a, b); break;
    case 24: BltRowTo<24>(dstBpp, j, y, iy, syA, syB, a, b); break;
    case 16: BltRowTo<16>(dstBpp, j, y, iy, syA, syB, a, b); break;
    case 8: BltRowTo<8>(dstBpp, j, y, iy, syA, syB, a, b); break;
    case 4: BltRowTo<4>(dstBpp, j, y, iy, syA, syB, a, b); break;
    default: BltRowTo<1>(dstBpp, j, y, iy, syA, syB, a, b); break;
    }
}

// n pixels of a row, dp[i] = op(sp[i], dp[i]) & vmask, in a loop the compiler can widen.
template <class T, class Op>
void CombineRow(T* __restrict dp, const T* __restrict sp, int n, DWORD vmask, Op op)
{
    // __restrict requires rows that do not overlap. Blt reads a surface copied onto itself from a
    // snapshot, so these rows never overlap.
    const T m = static_cast<T>(vmask);
    for (int i = 0; i < n; ++i)
        dp[i] = static_cast<T>(op(sp[i], dp[i]) & m);
}

template <class T>
bool SourceDestRowOf(DWORD op, T* dp, const T* sp, int n, DWORD vmask)
{
    // Each listed code is applied a row at a time. Any other code returns false, and the caller
    // tries the next path.
    switch (op) {
    case 0x66: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(s ^ d); }); return true;  // SRCINVERT
    case 0x88: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(s & d); }); return true;  // SRCAND
    case 0xEE: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(s | d); }); return true;  // SRCPAINT
    case 0x44: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(s & ~d); }); return true; // SRCERASE
    case 0x22: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(~s & d); }); return true;
    case 0xBB: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(~s | d); }); return true; // MERGEPAINT
    case 0x11: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(~(s | d)); }); return true; // NOTSRCERASE
    case 0x99: CombineRow(dp, sp, n, vmask, [](T s, T d) { return T(~(s ^ d)); }); return true;
    case 0x33: CombineRow(dp, sp, n, vmask, [](T s, T) { return T(~s); }); return true;     // NOTSRCCOPY
    default: return false;
    }
}

// The binary operations of source and destination on one row of pixels of one format (32 or 8
// bits), destination columns [x, x + n) from source column sx; false for other operations.
bool SourceDestRow(DWORD op, int bpp, BYTE* drow, const BYTE* srow, int x, int sx, int n, DWORD vmask)
{
    // Any depth but 32 is handled as one byte per pixel; the caller passes only 32 or 8.
    if (bpp == 32)
        return SourceDestRowOf(op, reinterpret_cast<DWORD*>(drow) + x, reinterpret_cast<const DWORD*>(srow) + sx, n,
                               vmask);
    return SourceDestRowOf(op, drow + x, srow + sx, n, vmask);
}

} // namespace

// Runs one transfer in surface coordinates. The code for mask bit 1 (and everywhere without a
// mask) is bits 16-23 of rop; bits 24-31 serve mask bit 0. Steps: drop an unneeded source, and
// send transfers with neither source nor mask to the region filler. Then unmirror, snapshot a
// source that is the destination, and build the converter and column tables. Finally walk each
// clipped span of each row through the fast paths or BltRowAny.
void Blt(DC& dst, int dx, int dy, int dw, int dh, const host::Surface* src, DC* srcDc, int sx, int sy, int sw,
         int sh, DWORD rop, const host::Surface* mask, int mx, int my, const std::vector<DWORD>* srcValues)
{
    // Nothing happens without a surface or with a zero extent.
    if (!dst.surface || dw == 0 || dh == 0)
        return;
    host::Surface& d = *dst.surface;
    DWORD fore = (rop >> 16) & 0xFF, back = mask ? ((rop >> 24) & 0xFF) : fore;
    bool needSource = RopNeedsSource(fore) || RopNeedsSource(back);
    bool needPattern = RopNeedsPattern(fore) || RopNeedsPattern(back);
    // A code that reads no source, such as PATCOPY passed to StretchBlt, runs as if no source were
    // given.
    if (!needSource)
        src = nullptr;
    if (!src && !mask) {
        // Without a source a ternary operation is one of the 16 binary ones on pattern and
        // destination: bits 0, 1, 4 and 5 of the code are its truth table.
        int rop2 = 1 + int((fore & 1) | ((fore >> 1) & 1) << 1 | ((fore >> 4) & 1) << 2 | ((fore >> 5) & 1) << 3);
        Unmirror(dx, dw);
        Unmirror(dy, dh);
        FillRgnSurface(dst, Rgn(RECT{dx, dy, dx + dw, dy + dh}), PatternPaint(dst, needPattern), rop2);
        return;
    }
    // Mirrored on one side only, the copy comes out mirrored.
    bool flipX = Unmirror(dx, dw) != Unmirror(sx, sw);
    bool flipY = Unmirror(dy, dh) != Unmirror(sy, sh);
    // Copying within one surface reads from a snapshot, so overlapping areas come out right.
    std::unique_ptr<host::Surface> snapshot;
    if (src && src == dst.surface.get()) {
        snapshot = std::make_unique<host::Surface>(src->Width(), src->Height(), src->BitsPerPixel(), src->Colors());
        // The snapshot copies every row of the source, whatever part the transfer reads.
        std::memcpy(snapshot->Bits(), src->Bits(), size_t(src->Stride()) * src->Height());
        src = snapshot.get();
    }
    Paint pat = PatternPaint(dst, needPattern);
    std::optional<Converter> conv;
    if (src)
        conv.emplace(dst, *src, srcDc, srcValues);
    // Stretching is decided on the unmirrored extents.
    bool stretch = src && (sw != dw || sh != dh);
    int mode = dst.st.stretchMode;
    DWORD vmask = d.ValueMask();
    const Rgn& clip = dst.Clip();
    // The general path's tables: the source span of every destination column, once per call
    // (kept by the thread from call to call: a row of icons or glyphs is many small blits).
    const int xLo = std::max(dx, 0), xHi = std::min(dx + dw, d.Width());
    thread_local std::vector<int> colA, colB;
    colA.clear();
    colB.clear();
    if (src && xLo < xHi) {
        colA.resize(size_t(xHi - xLo));
        colB.resize(size_t(xHi - xLo));
        for (int x = xLo; x < xHi; ++x) {
            int ix = x - dx;
            if (flipX)
                ix = dw - 1 - ix;
            int first, last;
            SourceSpan(ix, sx, sw, dw, stretch, first, last);
            // A span starting outside the source's columns marks its column -1. A span's end may
            // run past the source's width, and the code that reads it cuts it.
            colA[size_t(x - xLo)] = first < 0 || first >= src->Width() ? -1 : first;
            colB[size_t(x - xLo)] = last;
        }
    }
    // Without a source, 32 bits is chosen for the template, and nothing is read from it.
    const int srcBpp = src ? src->BitsPerPixel() : 32;
    RowJob job{d,    src,   mask, conv ? &*conv : nullptr, pat,   needPattern, fore, back, vmask, dx, dw, mx, my,
               flipX, stretch, stretch && mode != COLORONCOLOR, mode, xLo, colA, colB};
    // A source of colour-table indexes: its table padded to every index the depth can hold and
    // masked to the destination, once per call (written whole when used, left alone otherwise).
    std::array<DWORD, 256> lut;
    // Indexes past the converter's table map to 0, matching what Converter gives for them.
    if (conv && srcBpp <= 8 && conv->GetKind() == Converter::Table) {
        const DWORD* table = conv->TableData();
        const DWORD n = conv->TableSize();
        for (DWORD i = 0; i < lut.size(); ++i)
            lut[i] = i < n ? table[i] & vmask : 0;
        job.lut = lut.data();
    }
    // Halving needs exactly twice the destination size in both directions and no horizontal
    // mirror. RopRow's two-by-two loops depend on that.
    job.halving = stretch && !flipX && sw == 2 * dw && sh == 2 * dh;
    std::array<DWORD, 512> pairs;
    // Two colours per byte value, high nibble first as LoadPixel<4> reads them. The top byte is
    // cleared, as 32-bit pixels store it.
    if (job.lut && srcBpp == 4 && d.BitsPerPixel() == 32) {
        for (std::size_t byte = 0; byte < 256; ++byte) {
            pairs[2 * byte] = lut[byte >> 4] & 0x00FFFFFF;
            pairs[2 * byte + 1] = lut[byte & 0xF] & 0x00FFFFFF;
        }
        job.pairs = pairs.data();
    }
    for (int y = std::max(dy, 0); y < std::min(dy + dh, d.Height()); ++y) {
        // RowSpans gives one row of the clip as start and end columns in pairs, [spans[k], spans[k
        // + 1]).
        const Spans spans = clip.RowSpans(y);
        if (spans.empty())
            continue;
        int iy = y - dy;
        if (flipY)
            iy = dh - 1 - iy;
        int syA = 0, syB = 0;
        if (src) {
            SourceSpan(iy, sy, sh, dh, stretch, syA, syB);
            // A destination row whose source row lies outside the source is left as it was.
            if (syA < 0 || syA >= src->Height())
                continue;
        }
        for (size_t k = 0; k + 1 < spans.size(); k += 2) {
            // The span is cut to the transfer here. The general path also cuts it to the table
            // columns below.
            int a = std::max(dx, spans[k]), b = std::min(dx + dw, spans[k + 1]);
            // In the same format, unstretched, unmirrored and unmasked, destination column x reads
            // source column sx + (x - dx).
            if (src && !stretch && !flipX && !mask && conv->Identity() && a < b) {
                // One format, no stretching: the part [ca, cb) of the span that has source pixels.
                int sa = sx + (a - dx);
                // Example: sx -3, dx and a 0, source width 10. sa is -3, so ca is 3 (columns 0 to
                // 2 have no source), and cb is at most 13, whose last column 12 reads source
                // column 9.
                int ca = std::max(a, a - sa), cb = std::min(b, a + (src->Width() - sa));
                // Fast path: a straight copy, whole bytes per pixel.
                if (fore == 0xCC && d.BitsPerPixel() >= 8) {
                    if (cb > ca) {
                        int bytes = d.BitsPerPixel() / 8;
                        std::memmove(d.Row(y) + size_t(ca) * bytes, src->Row(syA) + size_t(sx + (ca - dx)) * bytes,
                                     size_t(cb - ca) * bytes);
                    }
                    continue;
                }
                // Fast path: the operations of source and destination alone, a row at a time.
                if (!needPattern && cb > ca && (d.BitsPerPixel() == 32 || d.BitsPerPixel() == 8) &&
                    SourceDestRow(fore, d.BitsPerPixel(), d.Row(y), src->Row(syA), ca, sx + (ca - dx), cb - ca, vmask))
                    continue;
                // Fast path: any operation on pixels of one or four bytes.
                if (d.BitsPerPixel() == 32 || d.BitsPerPixel() == 8) {
                    auto run = [&](auto* dp, const auto* sp) {
                        for (int x = ca; x < cb; ++x) {
                            // The pattern is read per pixel at destination coordinates.
                            DWORD p = needPattern ? pat.At(x, y) : 0;
                            dp[x] = static_cast<std::remove_reference_t<decltype(dp[x])>>(
                                Rop3(fore, p, sp[sx + (x - dx)], dp[x]) & vmask);
                        }
                    };
                    if (d.BitsPerPixel() == 32)
                        run(reinterpret_cast<DWORD*>(d.Row(y)), reinterpret_cast<const DWORD*>(src->Row(syA)));
                    else
                        run(d.Row(y), src->Row(syA));
                    continue;
                }
            }
            // The general path indexes the tables, so the span must also lie inside the surface.
            a = std::max(a, xLo);
            b = std::min(b, xHi);
            if (a < b)
                BltRowAny(srcBpp, d.BitsPerPixel(), job, y, iy, syA, syB, a, b);
        }
    }
}

// Counts the entries in a DIB's colour table. Core headers have 2 to the bit count entries up to 8
// bits and none above. Info headers above 8 bits have biClrUsed entries; at 8 bits or fewer,
// biClrUsed is capped at 2 to the bit count, with 0 meaning the full count. Example at 4 bits:
// biClrUsed 0 or 20 gives 16, and 3 gives 3.
int ColorTableSize(const BITMAPINFOHEADER& h)
{
    if (h.biSize == sizeof(BITMAPCOREHEADER)) {
        auto& c = reinterpret_cast<const BITMAPCOREHEADER&>(h);
        return c.bcBitCount <= 8 ? 1 << c.bcBitCount : 0;
    }
    if (h.biBitCount > 8)
        return int(h.biClrUsed);
    int full = 1 << h.biBitCount;
    return h.biClrUsed ? std::min<int>(int(h.biClrUsed), full) : full;
}

// Reads a BITMAPINFO into a DibView: depth, size, orientation, compression, channel masks and the
// colour table padded to 2 to the depth. It also records where header, masks and table end, and
// how many image bytes follow. Returns false for anything it cannot draw.
bool ParseDib(const BITMAPINFO* bmi, UINT usage, DC* dc, DibView& out)
{
    if (!bmi)
        return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    out.hdr = &h;
    // A header exactly the size of BITMAPCOREHEADER is the old format, with 16-bit sizes and
    // three-byte colours. Any other header must be at least a BITMAPINFOHEADER.
    bool core = h.biSize == sizeof(BITMAPCOREHEADER);
    if (!core && h.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    int bpp, w, hh;
    DWORD comp = BI_RGB;
    if (core) {
        auto& c = reinterpret_cast<const BITMAPCOREHEADER&>(h);
        bpp = c.bcBitCount;
        w = c.bcWidth;
        hh = c.bcHeight;
    } else {
        bpp = h.biBitCount;
        w = h.biWidth;
        hh = h.biHeight;
        comp = h.biCompression;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    bool rle = (comp == BI_RLE8 && bpp == 8) || (comp == BI_RLE4 && bpp == 4);
    if (comp != BI_RGB && !rle && !(comp == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    // A negative height means rows are stored top row first. Run-length data must be bottom-up.
    if (w <= 0 || hh == 0 || (rle && hh < 0))
        return false;
    out.compression = comp;
    out.width = w;
    out.height = hh < 0 ? -hh : hh;
    out.topDown = hh < 0;
    out.bpp = bpp;
    size_t offset = h.biSize;
    if (comp == BI_BITFIELDS) {
        // After a BITMAPINFOHEADER the three masks follow the header and count as part of it.
        // Larger headers hold them inside the header, from byte 40 on.
        const DWORD* m = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(bmi) + h.biSize);
        if (h.biSize == sizeof(BITMAPINFOHEADER))
            offset += 12;
        else
            m = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(bmi) + 40);
        std::copy_n(m, 3, out.masks);
    } else if (bpp == 16) {
        // Without bit fields, 16 bits are 5-5-5 and 32 bits are 8-8-8.
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else if (bpp == 32) {
        out.masks[0] = 0xFF0000;
        out.masks[1] = 0x00FF00;
        out.masks[2] = 0x0000FF;
    }
    int n = ColorTableSize(h);
    auto colors = std::make_shared<host::ColorTable>();
    const BYTE* table = reinterpret_cast<const BYTE*>(bmi) + offset;
    if (bpp <= 8) {
        if (usage == DIB_PAL_COLORS) {
            // With DIB_PAL_COLORS the table holds WORD indexes into the DC's selected palette, or
            // into the default palette without a DC. An index past the palette takes entry 0.
            Palette* pal = dc ? SelectedPalette(*dc) : As<Palette>(GetStockObject(DEFAULT_PALETTE), OBJ_PAL);
            const WORD* idx = reinterpret_cast<const WORD*>(table);
            for (int i = 0; i < n; ++i) {
                size_t k = idx[i] < pal->entries.size() ? idx[i] : 0;
                out.paletteIndexes.push_back(WORD(k));
                const PALETTEENTRY& e = pal->entries[k];
                colors->push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
            }
            offset += size_t(n) * 2;
        } else if (core) {
            for (int i = 0; i < n; ++i)
                colors->push_back(RGBQUAD{table[i * 3], table[i * 3 + 1], table[i * 3 + 2], 0});
            offset += size_t(n) * 3;
        } else {
            const RGBQUAD* q = reinterpret_cast<const RGBQUAD*>(table);
            colors->assign(q, q + n);
            offset += size_t(n) * 4;
        }
        // Entries missing up to 2 to the depth are black, so every pixel value has a colour.
        colors->resize(size_t(1) << bpp, RGBQUAD{0, 0, 0, 0});
    } else if (!core) {
        // Above 8 bits an info header may still carry biClrUsed colours; they are skipped.
        offset += size_t(h.biClrUsed) * 4;
    }
    out.colors = colors;
    out.headerBytes = offset;
    // Uncompressed rows are padded to 4 bytes: 3 pixels of 24 bits take (72 + 31) / 32 * 4 = 12
    // bytes. Run-length data takes its size from biSizeImage.
    out.imageBytes = rle ? size_t(h.biSizeImage) : size_t(((w * bpp + 31) / 32) * 4) * out.height;
    return true;
}

// Only for DIB_PAL_COLORS: each index's device value on dc, handed to Blt as source values. The
// result is empty otherwise, or when dc has no surface.
std::vector<DWORD> DibPaletteValues(DC& dc, const DibView& v)
{
    std::vector<DWORD> values;
    if (v.paletteIndexes.empty() || !dc.surface)
        return values;
    for (WORD i : v.paletteIndexes)
        values.push_back(PaletteEntryValue(dc, i));
    // Values beyond the colour table are black, as the table is padded.
    values.resize(size_t(1) << v.bpp, SourceColorValue(dc, RGB(0, 0, 0)));
    return values;
}

namespace {
// Position of a mask's lowest set bit, or 0 for an empty mask.
int Shift(DWORD m)
{
    int s = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}
// Number of set bits in the mask.
int Bits(DWORD m)
{
    int n = 0;
    for (; m; m >>= 1)
        n += int(m & 1);
    return n;
}
// Scales a channel taken under mask m to 8 bits. Wider channels drop low bits; narrower ones shift
// up and repeat their top bits below. Example at 5 bits: 0x1F becomes 0xF8 | 0x07 = 0xFF, and 0x10
// becomes 0x84.
DWORD Expand(DWORD v, DWORD m)
{
    if (!m)
        return 0;
    DWORD c = (v & m) >> Shift(m);
    int n = Bits(m);
    if (n >= 8)
        return c >> (n - 8);
    DWORD r = c << (8 - n);
    return r | (r >> n);
}
} // namespace

namespace {
// Run-length encoded DIBs (bottom-up, 8 or 4 bits) into one index byte per pixel, top row first.
// Pixels the runs skip stay at index 0.
void DecodeRle(const DibView& v, const BYTE* p, size_t n, std::vector<BYTE>& out)
{
    int w = v.width, h = v.height;
    out.assign(size_t(w) * h, 0);
    bool four = v.compression == BI_RLE4;
    int x = 0, y = 0; // y counts rows from the bottom
    // Pixels outside the picture are dropped but still advance x. Rows counted from the bottom are
    // written top row first.
    auto put = [&](int index) {
        if (x < w && y < h)
            out[size_t(h - 1 - y) * w + x] = BYTE(index);
        ++x;
    };
    size_t i = 0;
    // The data comes in byte pairs. A count with a value makes a run, and at 4 bits the run
    // alternates high and low nibbles. Count 0 with value 0 ends a line, 1 ends the picture, and 2
    // moves by the next two bytes (columns, then rows). Count 0 with 3 or more starts a literal
    // run of that many pixels, padded to an even number of bytes.
    while (i + 1 < n) {
        BYTE a = p[i++], b = p[i++];
        if (a > 0) {
            for (int k = 0; k < a; ++k)
                put(four ? ((k & 1) ? (b & 0xF) : (b >> 4)) : b);
            continue;
        }
        if (b == 0) {
            x = 0;
            ++y;
        } else if (b == 1) {
            return;
        } else if (b == 2) {
            // Input that ends inside a command stops the decoding, and what was decoded stays.
            if (i + 1 >= n)
                return;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {
            size_t bytes = four ? (size_t(b) + 1) / 2 : b;
            if (i + bytes > n)
                return;
            for (int k = 0; k < b; ++k)
                put(four ? ((k & 1) ? (p[i + size_t(k / 2)] & 0xF) : (p[i + size_t(k / 2)] >> 4)) : p[i + size_t(k)]);
            // Example: a 4-bit literal run of 5 pixels takes 3 bytes, padded to 4.
            i += bytes + (bytes & 1);
        }
    }
}
} // namespace

// Builds a surface over a DIB's pixels. Uncompressed standard layouts wrap the caller's bits in
// place. Run-length and bit-field pictures are unpacked into scratch, which must outlive the
// returned surface.
std::shared_ptr<host::Surface> DibSurface(const DibView& v, const void* bits, std::vector<BYTE>& scratch)
{
    if (v.compression == BI_RLE8 || v.compression == BI_RLE4) {
        std::vector<BYTE> pixels;
        DecodeRle(v, static_cast<const BYTE*>(bits), v.imageBytes, pixels);
        // Decoded run-length pictures become 8-bit top-down rows with 4-byte padding. The 16
        // colours of a 4-bit picture are padded to 256.
        int stride = ((v.width * 8 + 31) / 32) * 4;
        scratch.assign(size_t(stride) * v.height, 0);
        for (int y = 0; y < v.height; ++y)
            std::memcpy(&scratch[size_t(y) * stride], &pixels[size_t(y) * v.width], size_t(v.width));
        auto colors = std::make_shared<host::ColorTable>(*v.colors);
        colors->resize(256, RGBQUAD{0, 0, 0, 0});
        return std::make_shared<host::Surface>(v.width, v.height, 8, colors, scratch.data(), true);
    }
    void* p = const_cast<void*>(bits);
    // These are the layouts host::Surface reads as they are: every indexed depth, 24 bits, and 16
    // or 32 bits with the default masks.
    bool standard = (v.bpp == 32 && v.masks[0] == 0xFF0000 && v.masks[1] == 0xFF00 && v.masks[2] == 0xFF) ||
                    (v.bpp == 16 && v.masks[0] == 0x7C00 && v.masks[1] == 0x03E0 && v.masks[2] == 0x1F) ||
                    v.bpp <= 8 || v.bpp == 24;
    auto raw = std::make_shared<host::Surface>(v.width, v.height, v.bpp, v.colors, p, v.topDown);
    if (standard)
        return raw;
    // Bit fields: unpacked into plain 32-bit pixels.
    int stride = v.width * 4;
    scratch.assign(size_t(stride) * v.height, 0);
    // Unpacked rows are 32 bits, top row first. raw reads the source rows in the DIB's own
    // orientation.
    auto out = std::make_shared<host::Surface>(v.width, v.height, 32, nullptr, scratch.data(), true);
    for (int y = 0; y < v.height; ++y) {
        const BYTE* row = raw->Row(y);
        for (int x = 0; x < v.width; ++x) {
            DWORD px = v.bpp == 16 ? reinterpret_cast<const WORD*>(row)[x] : reinterpret_cast<const DWORD*>(row)[x];
            out->Set(x, y, (Expand(px, v.masks[0]) << 16) | (Expand(px, v.masks[1]) << 8) | Expand(px, v.masks[2]));
        }
    }
    return out;
}

namespace {

// An icon as a 32-bit surface takes it: for each pixel the value its mask ANDs and the value its
// colours then XOR, both within the value mask. Worked out once per icon by the general blits
// on a scratch surface (32-bit surfaces convert colours alike), so drawing it is one pass.
struct ConvertedIcon {
    std::shared_ptr<host::Surface> mask, color; // held, so that their addresses stay theirs
    // andValues and xorValues each hold w * h values, row by row. Drawing computes d = xor ^ (and
    // & d), the result of SRCAND with the mask followed by SRCINVERT with the colours.
    std::vector<DWORD> andValues, xorValues;
};

using IconKey = std::pair<const host::Surface*, const host::Surface*>;
struct IconKeyHash {
    size_t operator()(const IconKey& k) const
    {
        // Combines both surface addresses; a missing colour surface hashes as null.
        return std::hash<const void*>()(k.first) ^ (std::hash<const void*>()(k.second) << 1);
    }
};

// The icons drawn so far (bounded: a program draws a few icons many times over).
std::unordered_map<IconKey, ConvertedIcon, IconKeyHash>& ConvertedIcons()
{
    // Allocated once and never freed, so no destructor runs for it at exit.
    static auto* icons = new std::unordered_map<IconKey, ConvertedIcon, IconKeyHash>;
    return *icons;
}

// Icons above this many pixels are drawn with the general blits instead of being converted.
constexpr int kMaxConvertedIconPixels = 64 * 64;

const ConvertedIcon& ConvertIcon(const Bitmap& mask, const Bitmap* color, int w, int h)
{
    auto& icons = ConvertedIcons();
    const IconKey key{mask.surface.get(), color ? color->surface.get() : nullptr};
    // Keyed by the two surfaces only. The returned reference lasts until a later call clears the
    // map.
    if (auto it = icons.find(key); it != icons.end())
        return it->second;
    // At 256 entries the whole map is dropped and conversion starts again.
    if (icons.size() >= 256)
        icons.clear();
    ConvertedIcon icon;
    icon.mask = mask.surface;
    icon.color = color ? color->surface : nullptr;
    DC scratch(DcKind::Memory);
    scratch.surface = std::make_shared<host::Surface>(w, h, 32);
    // A black text colour and white background make a monochrome mask's 0 bits 0 and its 1 bits
    // every value bit.
    scratch.st.textColor = RGB(0, 0, 0);
    scratch.st.bkColor = RGB(255, 255, 255);
    scratch.st.stretchMode = COLORONCOLOR;
    host::Surface& pixels = *scratch.surface;
    auto read = [&](std::vector<DWORD>& out) {
        out.resize(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(&out[size_t(y) * w], pixels.Row(y), size_t(w) * 4);
    };
    // The mask ANDed into every value bit, the colours XORed into none.
    for (int y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<DWORD*>(pixels.Row(y)), w, pixels.ValueMask());
    // ANDing with the converted mask keeps the bits where the mask is 1 and gives 0 where it is 0.
    Blt(scratch, 0, 0, w, h, mask.surface.get(), nullptr, 0, 0, w, h, SRCAND);
    read(icon.andValues);
    for (int y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<DWORD*>(pixels.Row(y)), w, DWORD(0));
    // XOR into 0 leaves the colour bitmap's converted values. Without colours the values stay 0,
    // so only the mask acts.
    if (color)
        Blt(scratch, 0, 0, w, h, color->surface.get(), nullptr, 0, 0, w, h, SRCINVERT);
    read(icon.xorValues);
    return icons.emplace(key, std::move(icon)).first->second;
}

} // namespace

bool DrawIconBitmaps(HDC hdc, int x, int y, int w, int h, HBITMAP mask, HBITMAP color, int sw, int sh, bool drawMask,
                     bool drawImage)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    Bitmap* maskBitmap = As<Bitmap>(mask, OBJ_BITMAP);
    Bitmap* colorBitmap = color ? As<Bitmap>(color, OBJ_BITMAP) : nullptr;
    // Monochrome destinations, a missing mask, and a colour handle that is not a bitmap are
    // refused.
    if (!dc || !dc->surface || dc->surface->BitsPerPixel() == 1 || !maskBitmap || (color && !colorBitmap))
        return false;
    host::Surface& d = *dc->surface;
    // The converted path needs both parts drawn, unstretched, at most kMaxConvertedIconPixels,
    // onto 32 bits. Neither bitmap may be the destination's own surface.
    if (drawMask && drawImage && w > 0 && h > 0 && w == sw && h == sh && w * h <= kMaxConvertedIconPixels &&
        d.BitsPerPixel() == 32 && maskBitmap->surface.get() != &d && (!colorBitmap || colorBitmap->surface.get() != &d)) {
        // Drawn whole at its own size on 32 bits: one pass over the converted pixels.
        const ConvertedIcon& icon = ConvertIcon(*maskBitmap, colorBitmap, w, h);
        // Sx and Sy turn logical coordinates into surface ones.
        const int left = dc->Sx(x), top = dc->Sy(y);
        const Rgn& clip = dc->Clip();
        const RECT box = clip.IsRect() ? clip.Box() : RECT{};
        if (clip.IsRect() && left >= box.left && left + w <= box.right && top >= box.top && top + h <= box.bottom) {
            // Wholly inside a clip of one rectangle (the usual case): no row needs its spans.
            for (int row = 0; row < h; ++row) {
                DWORD* line = reinterpret_cast<DWORD*>(d.Row(top + row)) + left;
                const DWORD* ands = &icon.andValues[size_t(row) * w];
                const DWORD* xors = &icon.xorValues[size_t(row) * w];
                for (int px = 0; px < w; ++px)
                    line[px] = xors[px] ^ (ands[px] & line[px]);
            }
            return true;
        }
        for (int row = 0; row < h; ++row) {
            const Spans spans = clip.RowSpans(top + row);
            if (spans.empty())
                continue;
            DWORD* line = reinterpret_cast<DWORD*>(d.Row(top + row));
            const DWORD* ands = &icon.andValues[size_t(row) * w];
            const DWORD* xors = &icon.xorValues[size_t(row) * w];
            for (size_t k = 0; k + 1 < spans.size(); k += 2) {
                // Each span is cut to the icon's columns, and px - left indexes the icon's row.
                const int a = std::max(left, spans[k]), b = std::min(left + w, spans[k + 1]);
                for (int px = a; px < b; ++px)
                    line[px] = xors[px - left] ^ (ands[px - left] & line[px]);
            }
        }
        return true;
    }
    // A monochrome source takes the destination's text colour for 0 and background for 1.
    const COLORREF text = dc->st.textColor, back = dc->st.bkColor;
    const int mode = dc->st.stretchMode;
    // These settings are put back after the two blits, so the DC is left as it was.
    dc->st.textColor = RGB(0, 0, 0);
    dc->st.bkColor = RGB(255, 255, 255);
    dc->st.stretchMode = COLORONCOLOR;
    // The mask alone is copied, and so is the image alone; both together are ANDed, then XORed.
    if (drawMask)
        Blt(*dc, dc->Sx(x), dc->Sy(y), w, h, maskBitmap->surface.get(), nullptr, 0, 0, sw, sh,
            drawImage ? SRCAND : SRCCOPY);
    if (drawImage && colorBitmap)
        Blt(*dc, dc->Sx(x), dc->Sy(y), w, h, colorBitmap->surface.get(), nullptr, 0, 0, sw, sh,
            drawMask ? SRCINVERT : SRCCOPY);
    dc->st.textColor = text;
    dc->st.bkColor = back;
    dc->st.stretchMode = mode;
    return true;
}

} // namespace gdi

using namespace gdi;

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    DWORD r = (rop >> 16) & 0xFF;
    // Codes that read a source are refused.
    if (!dc || RopNeedsSource(r))
        return FALSE;
    // Negative extents are turned around in logical coordinates before mapping: x 10 with width -4
    // becomes x 6 with width 4.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    Blt(*dc, dc->Sx(x), dc->Sy(y), w, h, nullptr, nullptr, 0, 0, 0, 0, rop);
    return TRUE;
}

BOOL WINAPI StretchBlt(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh, DWORD rop)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc)
        return FALSE;
    DWORD r = (rop >> 16) & 0xFF;
    DC* src = AsDC(hdcSrc);
    // A source DC with a surface is required only by codes that read one; otherwise Blt gets no
    // source.
    if (RopNeedsSource(r) && (!src || !src->surface))
        return FALSE;
    // Source coordinates map through the source DC. The extents go as given, and Blt handles
    // negative ones.
    if (RopNeedsSource(r))
        Blt(*dc, dc->Sx(x), dc->Sy(y), w, h, src->surface.get(), src, src->Sx(sx), src->Sy(sy), sw, sh, rop);
    else
        Blt(*dc, dc->Sx(x), dc->Sy(y), w, h, nullptr, nullptr, 0, 0, 0, 0, rop);
    return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    // BitBlt is a StretchBlt with equal extents.
    return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI MaskBlt(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, HBITMAP hbmMask, int mx, int my,
                    DWORD rop)
{
    std::lock_guard lk(Lock());
    // Without a mask the high byte is dropped, and bits 16-23 act alone.
    if (!hbmMask)
        return BitBlt(hdc, x, y, w, h, hdcSrc, sx, sy, rop & 0x00FFFFFF);
    DC* dc = AsDC(hdc);
    DC* src = AsDC(hdcSrc);
    Bitmap* m = As<Bitmap>(hbmMask, OBJ_BITMAP);
    // The mask must be monochrome. The source may be missing for codes that do not read it.
    if (!dc || !m || m->surface->BitsPerPixel() != 1)
        return FALSE;
    Blt(*dc, dc->Sx(x), dc->Sy(y), w, h, src ? src->surface.get() : nullptr, src, src ? src->Sx(sx) : 0,
        src ? src->Sy(sy) : 0, w, h, rop, m->surface.get(), mx, my);
    return TRUE;
}

int WINAPI StretchDIBits(HDC hdc, int xD, int yD, int wD, int hD, int xS, int yS, int wS, int hS, const void* bits,
                         const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    DibView v;
    if (!dc || !bits || !ParseDib(bmi, usage, dc, v))
        return 0;
    std::vector<BYTE> scratch;
    auto s = DibSurface(v, bits, scratch);
    // Source rows count from the bottom of a bottom-up DIB.
    int top = v.topDown ? yS : v.height - yS - hS;
    // Example: height 100, yS 10, hS 20. Bottom-up rows 10 to 29 are surface rows 70 to 89, so top
    // is 70. With a negative hS, yS 10 and hS -20 give top 90, and once Blt unmirrors it, surface
    // rows 71 to 90.
    if (!v.topDown && hS < 0)
        top = v.height - yS;
    std::vector<DWORD> values = DibPaletteValues(*dc, v);
    Blt(*dc, dc->Sx(xD), dc->Sy(yD), wD, hD, s.get(), nullptr, xS, top, wS, hS, rop, nullptr, 0, 0,
        values.empty() ? nullptr : &values);
    // The count returned is the source height, whatever was drawn.
    return std::abs(hS);
}

namespace {
// The part of a DIB that bits passed with (start, lines) hold: `lines` scan lines from scan
// `start`. Compressed bits always hold the whole picture, so `start` becomes 0 for them.
DibView ScanBand(const DibView& v, UINT& start, UINT lines)
{
    DibView band = v;
    // An uncompressed band is `lines` rows, at most the picture's height.
    if (v.compression == BI_RLE8 || v.compression == BI_RLE4)
        start = 0;
    else
        band.height = int(std::min<UINT>(lines, UINT(v.height)));
    return band;
}
} // namespace

int WINAPI SetDIBitsToDevice(HDC hdc, int xD, int yD, DWORD w, DWORD h, int xS, int yS, UINT start, UINT lines,
                             const void* bits, const BITMAPINFO* bmi, UINT usage)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    DibView v;
    if (!dc || !bits || !ParseDib(bmi, usage, dc, v))
        return 0;
    const DibView band = ScanBand(v, start, lines);
    if (band.height <= 0)
        return 0;
    std::vector<BYTE> scratch;
    auto s = DibSurface(band, bits, scratch);
    std::vector<DWORD> values = DibPaletteValues(*dc, v);
    int copied = 0;
    // Scans yS to yS + h - 1 are drawn one row each, and those outside the band are skipped. Scans
    // count from the bottom of a bottom-up DIB, so its first scan lands on the destination's last
    // row.
    for (int scan = yS; scan < yS + int(h); ++scan) {
        if (scan < int(start) || scan >= int(start) + band.height)
            continue;
        int rowInBand = scan - int(start);
        // The band surface is top row first, so a bottom-up band's scan 0 is its last row.
        int srcRow = band.topDown ? rowInBand : band.height - 1 - rowInBand;
        int destRow = v.topDown ? yD + (scan - yS) : yD + int(h) - 1 - (scan - yS);
        Blt(*dc, dc->Sx(xD), dc->Sy(destRow), int(w), 1, s.get(), nullptr, xS, srcRow, int(w), 1, SRCCOPY, nullptr, 0,
            0, values.empty() ? nullptr : &values);
        ++copied;
    }
    // Returns lines as passed, however many rows were drawn.
    return int(lines);
}

// ---- Bitmaps in the device's format -------------------------------------------------------------

namespace {
// The format of bitmaps compatible with a device context.
Bitmap* CompatibleBitmap(DC* dc, int w, int h)
{
    // A memory DC's bitmap sets the format: its depth and, when indexed, its colour table. A
    // monochrome one with the standard two colours is marked monoDdb.
    if (dc && dc->kind == DcKind::Memory && dc->surface) {
        const host::Surface& s = *dc->surface;
        Bitmap* b = NewBitmap(w, h, s.BitsPerPixel(), s.Indexed() ? s.Colors() : nullptr);
        b->monoDdb = s.BitsPerPixel() == 1 && s.Colors() == MonoColors();
        return b;
    }
    if (dc && dc->kind == DcKind::Printer)
        return NewBitmap(w, h, 32, nullptr);
    // Palette displays get 8 bits with the system colours; all others get 32 bits.
    if (PaletteDisplay())
        return NewBitmap(w, h, 8, SystemColors());
    return NewBitmap(w, h, 32, nullptr);
}

// A DC that draws on a bitmap's surface without being a handle of its own.
struct ScratchDC {
    DC dc{DcKind::Memory};
    explicit ScratchDC(std::shared_ptr<host::Surface> s, DC* like)
    {
        dc.surface = std::move(s);
        // The palette is taken from like, so DIB_PAL_COLORS indexes resolve as they would on that
        // DC.
        if (like)
            dc.st.palette = like->st.palette;
    }
};
} // namespace

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int w, int h)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || w < 0 || h < 0)
        return nullptr;
    // A zero size gives the stock bitmap, not a new one.
    if (w == 0 || h == 0)
        return StockBitmap();
    // A size that BitmapSizeOk refuses gives null.
    if (!BitmapSizeOk(w, h))
        return nullptr;
    return HBITMAP(Register(CompatibleBitmap(dc, w, h)));
}

HBITMAP WINAPI CreateDiscardableBitmap(HDC hdc, int w, int h)
{
    return CreateCompatibleBitmap(hdc, w, h);
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
                     UINT usage)
{
    std::lock_guard lk(Lock());
    Bitmap* b = As<Bitmap>(hbm, OBJ_BITMAP);
    DC* dc = AsDC(hdc);
    DibView v;
    // Stock bitmaps are not written.
    if (!b || b->stock || !bits || !ParseDib(bmi, usage, dc, v))
        return 0;
    const DibView band = ScanBand(v, start, lines);
    if (band.height <= 0)
        return 0;
    std::vector<BYTE> scratch;
    auto s = DibSurface(band, bits, scratch);
    ScratchDC target(b->surface, dc);
    std::vector<DWORD> values = DibPaletteValues(target.dc, v);
    int surfaceH = b->surface->Height();
    int copied = 0;
    for (int r = 0; r < band.height; ++r) {
        int scan = int(start) + r; // scan lines count from the bottom of a bottom-up DIB
        // Scan start + r of a bottom-up DIB lands on row height - 1 - scan, counted from the whole
        // picture's height. Rows outside the bitmap are skipped and not counted.
        int destRow = v.topDown ? scan : v.height - 1 - scan;
        int srcRow = band.topDown ? r : band.height - 1 - r;
        if (destRow < 0 || destRow >= surfaceH)
            continue;
        Blt(target.dc, 0, destRow, v.width, 1, s.get(), nullptr, 0, srcRow, v.width, 1, SRCCOPY, nullptr, 0, 0,
            values.empty() ? nullptr : &values);
        ++copied;
    }
    // Returns the number of rows written.
    return copied;
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bmih, DWORD init, const void* bits,
                              const BITMAPINFO* bmi, UINT usage)
{
    std::lock_guard lk(Lock());
    if (!bmih)
        return nullptr;
    int w, h;
    // Width and height come from either header kind. The bitmap takes the DC's format, not the
    // DIB's.
    if (bmih->biSize == sizeof(BITMAPCOREHEADER)) {
        auto* c = reinterpret_cast<const BITMAPCOREHEADER*>(bmih);
        w = c->bcWidth;
        h = c->bcHeight;
    } else {
        w = bmih->biWidth;
        h = std::abs(bmih->biHeight);
    }
    DC* dc = AsDC(hdc);
    // A width or height of 0 or less gives the stock bitmap.
    if (w <= 0 || h <= 0)
        return StockBitmap();
    if (!BitmapSizeOk(w, h))
        return nullptr;
    HBITMAP hbm = HBITMAP(Register(CompatibleBitmap(dc, w, h)));
    // With CBM_INIT the pixels are copied through SetDIBits using bmi, which can differ from bmih.
    // A bmi that does not parse deletes the new bitmap and gives null.
    if ((init & CBM_INIT) && bits && bmi) {
        DibView v;
        if (!ParseDib(bmi, usage, dc, v)) {
            DeleteObject(hbm);
            return nullptr;
        }
        SetDIBits(hdc, hbm, 0, UINT(v.height), bits, bmi, usage);
    }
    return hbm;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    DibView v;
    // Cleared first, so every failure leaves it null.
    if (ppvBits)
        *ppvBits = nullptr;
    // File-mapping sections, core headers and run-length formats are refused.
    if (hSection || !ParseDib(bmi, usage, dc, v) || bmi->bmiHeader.biSize == sizeof(BITMAPCOREHEADER) ||
        v.compression == BI_RLE8 || v.compression == BI_RLE4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!BitmapSizeOk(v.width, v.height))
        return nullptr;
    // Only layouts host::Surface reads directly are made; for bit fields, only the red and blue
    // masks are compared.
    bool standard = v.bpp <= 8 || v.bpp == 24 || (v.bpp == 32 && v.masks[0] == 0xFF0000 && v.masks[2] == 0xFF) ||
                    (v.bpp == 16 && v.masks[0] == 0x7C00 && v.masks[2] == 0x1F);
    if (!standard) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto* b = new Bitmap;
    b->dib = true;
    b->dibHeader = bmi->bmiHeader;
    // The header is kept as a BITMAPINFOHEADER, with the image size ParseDib worked out.
    b->dibHeader.biSize = sizeof(BITMAPINFOHEADER);
    b->dibHeader.biSizeImage = DWORD(v.imageBytes);
    // The surface owns its pixels, and ppvBits points into them.
    b->surface = std::make_shared<host::Surface>(v.width, v.height, v.bpp, v.bpp <= 8 ? v.colors : nullptr, v.topDown);
    if (ppvBits)
        *ppvBits = b->surface->Bits();
    return HBITMAP(Register(b));
}

namespace {
// The colour table GetDIBits reports for a depth.
host::ColorTable TableFor(Bitmap& b, int bpp, DC* dc)
{
    const host::Surface& s = *b.surface;
    // Uses the bitmap's own table when the depth matches. For 8 bits it uses a non-stock palette
    // selected in dc, padded to 256. Otherwise it uses the default table for the depth.
    if (s.Indexed() && s.BitsPerPixel() == bpp && s.Colors())
        return *s.Colors();
    if (bpp == 8 && dc) {
        Palette* p = SelectedPalette(*dc);
        if (!p->stock) {
            host::ColorTable t;
            for (auto& e : p->entries)
                t.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
            t.resize(256, RGBQUAD{0, 0, 0, 0});
            return t;
        }
    }
    return *DefaultColors(bpp);
}
} // namespace

int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage)
{
    std::lock_guard lk(Lock());
    Bitmap* b = As<Bitmap>(hbm, OBJ_BITMAP);
    DC* dc = AsDC(hdc);
    if (!b || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    const host::Surface& s = *b->surface;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    // With no buffer and a bit count of 0, only the header is filled from the bitmap, and the call
    // returns 1.
    if (!bits && h.biBitCount == 0) {
        h.biWidth = s.Width();
        h.biHeight = s.Height();
        h.biPlanes = 1;
        h.biBitCount = WORD(s.BitsPerPixel());
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(((s.Width() * s.BitsPerPixel() + 31) / 32) * 4 * s.Height());
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return 1;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    // A zero width or height takes the bitmap's, and a negative height asks for rows top row
    // first. Columns past the bitmap's width are not written.
    if (h.biWidth == 0)
        h.biWidth = s.Width();
    if (h.biHeight == 0)
        h.biHeight = s.Height();
    bool topDown = h.biHeight < 0;
    int cols = std::min(h.biWidth, s.Width());
    int stride = ((h.biWidth * bpp + 31) / 32) * 4;
    h.biPlanes = 1;
    if (h.biCompression != BI_BITFIELDS)
        h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(stride * std::abs(h.biHeight));
    std::shared_ptr<host::ColorTable> table;
    if (bpp <= 8) {
        table = std::make_shared<host::ColorTable>(TableFor(*b, bpp, dc));
        table->resize(size_t(1) << bpp, RGBQUAD{0, 0, 0, 0});
        // DIB_PAL_COLORS gets the identity indexes, 0 to 2 to the depth minus 1, instead of
        // colours.
        if (usage == DIB_PAL_COLORS) {
            WORD* idx = reinterpret_cast<WORD*>(bmi->bmiColors);
            for (int i = 0; i < (1 << bpp); ++i)
                idx[i] = WORD(i);
        } else {
            std::copy(table->begin(), table->end(), bmi->bmiColors);
        }
        h.biClrUsed = 0;
    } else if (bpp == 16 || bpp == 32) {
        // BI_BITFIELDS is answered with the default 5-5-5 or 8-8-8 masks.
        if (h.biCompression == BI_BITFIELDS) {
            DWORD* m = reinterpret_cast<DWORD*>(bmi->bmiColors);
            m[0] = bpp == 16 ? 0x7C00 : 0xFF0000;
            m[1] = bpp == 16 ? 0x03E0 : 0x00FF00;
            m[2] = bpp == 16 ? 0x001F : 0x0000FF;
        }
    }
    if (!bits)
        return 1;
    // The buffer holds the requested scan lines, the first one first in memory; scan lines count
    // from the bottom for bottom-up results, from the top otherwise.
    int n = int(std::min<UINT>(lines, UINT(std::max(0, s.Height() - int(start)))));
    if (n <= 0)
        return 0;
    host::Surface out(h.biWidth, n, bpp, table, bits, topDown);
    std::unordered_map<DWORD, DWORD> cache;
    // With the same depth and, for indexed depths, equal table contents, values copy as they are.
    // Otherwise each distinct value is converted once and cached.
    bool same = s.BitsPerPixel() == bpp &&
                (!s.Indexed() || (table && s.Colors() && table->size() == s.Colors()->size() &&
                                  std::memcmp(table->data(), s.Colors()->data(), table->size() * sizeof(RGBQUAD)) == 0));
    int copied = 0;
    for (int k = 0; k < n; ++k) {
        int scan = int(start) + k;
        // Bottom-up, scan 0 is the bitmap's last row.
        int y = topDown ? scan : s.Height() - 1 - scan;
        int destY = topDown ? k : n - 1 - k;
        for (int x = 0; x < cols; ++x) {
            DWORD v = s.Get(x, y);
            if (!same) {
                auto it = cache.find(v);
                if (it == cache.end())
                    it = cache.emplace(v, out.ColorToValue(s.ValueToColor(v))).first;
                v = it->second;
            }
            out.Set(x, destY, v);
        }
        ++copied;
    }
    // Returns the number of scan lines copied.
    return copied;
}

UINT WINAPI GetDIBColorTable(HDC hdc, UINT start, UINT n, RGBQUAD* out)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    Bitmap* b = dc ? As<Bitmap>(dc->st.bitmap, OBJ_BITMAP) : nullptr;
    // Only a DIB section with a colour table, selected into the DC, has a table to give. At most n
    // entries are copied from start, stopping at the table's end.
    if (!b || !b->dib || !b->surface->Indexed() || !out)
        return 0;
    auto& t = *b->surface->Colors();
    UINT k = 0;
    for (; k < n && start + k < t.size(); ++k)
        out[k] = t[start + k];
    return k;
}

UINT WINAPI SetDIBColorTable(HDC hdc, UINT start, UINT n, const RGBQUAD* in)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    Bitmap* b = dc ? As<Bitmap>(dc->st.bitmap, OBJ_BITMAP) : nullptr;
    if (!b || !b->dib || !b->surface->Indexed() || !in)
        return 0;
    // The entries are written to a copy, which then replaces the table; the old table object is
    // not modified.
    auto t = std::make_shared<host::ColorTable>(*b->surface->Colors());
    UINT k = 0;
    for (; k < n && start + k < t->size(); ++k)
        (*t)[start + k] = in[k];
    b->surface->SetColors(t);
    dc->InvalidateClip();
    // Returns the number of entries written.
    return k;
}

BOOL WINAPI ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect)
{
    std::lock_guard lk(Lock());
    DC* dc = AsDC(hdc);
    if (!dc || !dc->surface)
        return FALSE;
    // Everything in surface coordinates: what may change, what is visible, what moves.
    const Rgn visible = dc->Clip();
    // Rectangles with swapped corners are put in order before mapping.
    auto toSurface = [&](const RECT& r) {
        return Rgn(RECT{dc->Sx(std::min(r.left, r.right)), dc->Sy(std::min(r.top, r.bottom)),
                        dc->Sx(std::max(r.left, r.right)), dc->Sy(std::max(r.top, r.bottom))});
    };
    // area is what scrolls, the whole visible clip when no rectangle is given. limit is where
    // pixels may change: area within clip and the visible region. moved is the visible part of
    // area, offset and cut to limit.
    Rgn area = scroll ? toSurface(*scroll) : visible;
    Rgn limit = clip ? Rgn::Combine(area, toSurface(*clip), RGN_AND) : area;
    limit = Rgn::Combine(limit, visible, RGN_AND);
    Rgn moved = Rgn::Combine(area, visible, RGN_AND);
    moved.Offset(dx, dy);
    moved = Rgn::Combine(moved, limit, RGN_AND);
    if (!moved.Empty()) {
        RECT box = moved.Box();
        // For the copy the clip is set to moved alone, so only moved pixels are written. The
        // source is the DC's own surface, which Blt reads from a snapshot, and the clip is worked
        // out again afterwards.
        dc->effClip = moved;
        dc->clipDirty = false;
        Blt(*dc, box.left, box.top, box.right - box.left, box.bottom - box.top, dc->surface.get(), dc,
            box.left - dx, box.top - dy, box.right - box.left, box.bottom - box.top, SRCCOPY);
        dc->InvalidateClip();
    }
    // fresh is what may change but received no moved pixels, the part to repaint. Example:
    // scrolling a 100-row area up by 10 moves rows 10 to 99 onto 0 to 89 and leaves rows 90 to 99
    // fresh.
    Rgn fresh = Rgn::Combine(limit, moved, RGN_DIFF);
    if (auto* r = As<Region>(update, OBJ_REGION)) {
        r->rgn = fresh;
        // The update region is given back in logical coordinates.
        r->rgn.Offset(-dc->origin.x, -dc->origin.y);
    }
    if (updateRect) {
        RECT b = fresh.Box();
        // An empty update gives the empty region's box, not moved.
        if (!fresh.Empty())
            OffsetRect(&b, -dc->Sx(0), -dc->Sy(0));
        *updateRect = b;
    }
    return TRUE;
}
