// Raster operations, pens, brushes and DIBs checked pixel by pixel against their definitions.
#include <windows.h>

#include <host/Display.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

// A memory DC with a DIB section of the given depth selected, its bits exposed.
struct DibDC {
    // The DC, the DIB section selected into it and the bitmap it replaced, which the destructor
    // selects back before deleting bm.
    HDC dc = nullptr;
    HBITMAP bm = nullptr, old = nullptr;
    BYTE* bits = nullptr;
    int w, h, bpp, stride;
    // topDown gives a negative biHeight, so row y of bits is row y of the picture as drawn.
    DibDC(int width, int height, int depth, bool topDown = true) : w(width), h(height), bpp(depth)
    {
        // Room for the header and 256 colour entries, the most an 8-bit table can have.
        std::vector<BYTE> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
        bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi->bmiHeader.biWidth = w;
        bi->bmiHeader.biHeight = topDown ? -h : h;
        bi->bmiHeader.biPlanes = 1;
        bi->bmiHeader.biBitCount = WORD(bpp);
        bi->bmiHeader.biCompression = BI_RGB;
        // Distinct grey levels, so index arithmetic survives the round trip through colours.
        int n = bpp <= 8 ? 1 << bpp : 0;
        for (int i = 0; i < n; ++i) {
            // Index i maps to grey i*255/(n-1); for 4 bits that is i*17, so index 3 is grey 51,
            // and every index gets its own colour.
            BYTE v = BYTE(n == 2 ? i * 255 : i * 255 / (n - 1));
            bi->bmiColors[i] = RGBQUAD{v, v, v, 0};
        }
        dc = CreateCompatibleDC(nullptr);
        void* p = nullptr;
        bm = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<BYTE*>(p);
        old = HBITMAP(SelectObject(dc, bm));
        // Rows are padded to whole 32-bit words: 37 pixels at 4 bits are 148 bits, (148+31)/32 = 5
        // words, a stride of 20 bytes.
        stride = ((w * bpp + 31) / 32) * 4;
    }
    ~DibDC()
    {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    // Valid pixel values: 24 colour bits for 24 and 32 bits per pixel, 2^bpp-1 for indexed depths.
    DWORD Mask() const { return bpp >= 24 ? 0xFFFFFF : (1u << bpp) - 1; }
    DWORD Get(int x, int y) const
    {
        const BYTE* r = bits + size_t(y) * stride;
        switch (bpp) {
        // The top byte of a 32-bit pixel is masked off, so values compare as 0xRRGGBB.
        case 32: return *reinterpret_cast<const DWORD*>(r + x * 4) & 0xFFFFFF;
        // Bytes are stored blue, green, red and rebuilt here into 0xRRGGBB.
        case 24: return r[x * 3] | (r[x * 3 + 1] << 8) | (r[x * 3 + 2] << 16);
        case 8: return r[x];
        // Even columns sit in the high nibble, odd columns in the low one.
        case 4: return (r[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF;
        // The leftmost pixel is the most significant bit: x = 10 is bit 5 of byte 1.
        default: return (r[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    void Set(int x, int y, DWORD v)
    {
        BYTE* r = bits + size_t(y) * stride;
        switch (bpp) {
        case 32: *reinterpret_cast<DWORD*>(r + x * 4) = v; break;
        case 24:
            r[x * 3] = BYTE(v);
            r[x * 3 + 1] = BYTE(v >> 8);
            r[x * 3 + 2] = BYTE(v >> 16);
            break;
        case 8: r[x] = BYTE(v); break;
        // Keeps the other pixel's nibble and ORs v into this one; v is expected to fit in 4 bits.
        case 4: r[x / 2] = BYTE((r[x / 2] & ((x & 1) ? 0xF0 : 0x0F)) | (v << ((x & 1) ? 0 : 4))); break;
        // Clears this pixel's bit and sets it from the low bit of v.
        default: r[x / 8] = BYTE((r[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8))); break;
        }
    }
    // Each value is masked to the depth, so 32-bit pixels get a zero top byte.
    void Randomize(std::mt19937& rng)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Set(x, y, rng() & Mask());
    }
};

// The named operations as the platform defines them.
struct NamedRop {
    const char* name;
    DWORD rop;
    // Applied to pixel values; the caller masks the result to the depth, since operations with NOT
    // set bits above it.
    std::function<DWORD(DWORD, DWORD, DWORD)> f; // (pattern, source, destination)
};

const std::vector<NamedRop>& NamedRops()
{
    // Built once on first call and shared by every depth of RopTest.
    static const std::vector<NamedRop> t = {
        {"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
        {"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
        {"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
        {"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
        {"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
        {"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
        {"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
        {"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
        {"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
        {"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
        {"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
        {"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
        {"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
        {"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return 0u; }},
        {"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return ~0u; }},
        // Transparent-blit building blocks: DSPDxax and PSDPxax.
        {"DSPDxax", 0x00E20746, [](DWORD p, DWORD s, DWORD d) { return ((p ^ d) & s) ^ d; }},
        {"PSDPxax", 0x00B8074A, [](DWORD p, DWORD s, DWORD d) { return ((d ^ p) & s) ^ p; }},
        // Operations with no name, by their truth table: 0x96 is P xor S xor D, 0x1D is DSPDxoxn... computed below.
        {"PSDxx", 0x00960000, [](DWORD p, DWORD s, DWORD d) { return p ^ s ^ d; }},
        {"DPSoo", 0x00FE0000, [](DWORD p, DWORD s, DWORD d) { return p | s | d; }},
        {"DPSaan", 0x007F0000, [](DWORD p, DWORD s, DWORD d) { return ~(p & s & d); }},
        {"SDPSaox", 0x00E80000, [](DWORD p, DWORD s, DWORD d) { return (p & s) | (p & d) | (s & d); }},
    };
    return t;
}

class RopTest : public ::testing::TestWithParam<int> {};

TEST_P(RopTest, EveryNamedOperationMatchesItsDefinitionBitForBit)
{
    const int bpp = GetParam();
    // A fixed seed per depth keeps each run's data reproducible.
    std::mt19937 rng(1234 + bpp);
    // 37 columns do not fill whole bytes or words at low depths, so the blit also has to handle
    // partial bytes at row ends.
    const int W = 37, H = 11;
    DibDC dst(W, H, bpp), src(W, H, bpp), pat(8, 8, bpp);
    src.Randomize(rng);
    pat.Randomize(rng);
    HBRUSH brush = CreatePatternBrush(pat.bm);
    // Monochrome patterns take the text and background colours: keep 0 black and 1 white.
    SetTextColor(dst.dc, RGB(0, 0, 0));
    SetBkColor(dst.dc, RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
    // Each operation gets fresh random destination data, and the expected result uses a snapshot
    // taken just before the blit.
    for (const auto& r : NamedRops()) {
        dst.Randomize(rng);
        std::vector<DWORD> before(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                before[size_t(y) * W + x] = dst.Get(x, y);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, r.rop)) << r.name;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // The brush pattern is aligned to the destination origin, so pixel (x, y) meets
                // pattern pixel (x%8, y%8).
                DWORD want = r.f(pat.Get(x % 8, y % 8), src.Get(x, y), before[size_t(y) * W + x]) & dst.Mask();
                ASSERT_EQ(dst.Get(x, y), want) << r.name << " at " << x << "," << y << " depth " << bpp;
            }
    }
    SelectObject(dst.dc, oldBrush);
    DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(Depths, RopTest, ::testing::Values(1, 4, 8, 24, 32));

TEST(Rop, AllTernaryCodesFollowTheirTruthTable)
{
    std::mt19937 rng(77);
    DibDC dst(16, 4, 32), src(16, 4, 32);
    // A solid brush at 32 bits has this 0xRRGGBB pixel value, used as p0.
    HBRUSH brush = CreateSolidBrush(RGB(0x5A, 0xC3, 0x0F)); // pixel value 0x5AC30F
    SelectObject(dst.dc, brush);
    for (DWORD code = 0; code < 256; ++code) {
        src.Randomize(rng);
        dst.Randomize(rng);
        DWORD d0 = dst.Get(3, 2), s0 = src.Get(3, 2), p0 = 0x5AC30F;
        // Only the truth-table byte in bits 16 to 23 of the code is set; the result is checked
        // against that byte alone.
        BitBlt(dst.dc, 0, 0, 16, 4, src.dc, 0, 0, code << 16);
        DWORD want = 0;
        for (int bit = 0; bit < 24; ++bit) {
            // Bit idx = P*4 + S*2 + D of the code is the output for that input triple; for PATCOPY
            // (0xF0) bits 4 to 7 are set, so the output is 1 exactly where P is 1.
            int idx = (((p0 >> bit) & 1) << 2) | (((s0 >> bit) & 1) << 1) | ((d0 >> bit) & 1);
            want |= ((code >> idx) & 1) << bit;
        }
        // Only pixel (3, 2) is checked, the one whose inputs were saved.
        ASSERT_EQ(dst.Get(3, 2), want) << "rop " << code;
    }
    SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Rop, PatBltRefusesOperationsThatNeedASource)
{
    DibDC dst(4, 4, 32);
    // SRCCOPY reads a source, which PatBlt does not have, so it is refused, while WHITENESS needs
    // none.
    EXPECT_FALSE(PatBlt(dst.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(PatBlt(dst.dc, 0, 0, 4, 4, WHITENESS));
    EXPECT_EQ(dst.Get(2, 2), 0xFFFFFFu & dst.Mask());
    // BitBlt with no source DC fails for an operation that needs one.
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
}

TEST(Rop2, AllSixteenBinaryOperationsOnALine)
{
    std::mt19937 rng(5);
    DibDC dst(20, 1, 32);
    const COLORREF pen = RGB(0x12, 0xF0, 0x6C); // pixel 0x12F06C
    const DWORD P = 0x12F06C;
    HPEN hp = CreatePen(PS_SOLID, 1, pen);
    SelectObject(dst.dc, hp);
    // R2 codes run from 1 (R2_BLACK) to 16 (R2_WHITE); r-1 is a 4-bit truth table over pen and
    // destination.
    for (int r = R2_BLACK; r <= R2_WHITE; ++r) {
        dst.Randomize(rng);
        DWORD D = dst.Get(7, 0);
        EXPECT_EQ(SetROP2(dst.dc, r) != 0, true);
        MoveToEx(dst.dc, 0, 0, nullptr);
        LineTo(dst.dc, 20, 0);
        DWORD want = 0;
        for (int bit = 0; bit < 24; ++bit) {
            // Bit idx = P*2 + D of r-1 is the output: R2_COPYPEN is 13, r-1 = 0b1100, so the
            // output is 1 where P is 1, giving the pen colour.
            int idx = (((P >> bit) & 1) << 1) | ((D >> bit) & 1);
            want |= DWORD(((r - 1) >> idx) & 1) << bit;
        }
        EXPECT_EQ(dst.Get(7, 0), want) << "R2 " << r;
    }
    // 0 is not a valid mode; SetROP2 returns 0 for it.
    EXPECT_EQ(SetROP2(dst.dc, 0), 0);
    SelectObject(dst.dc, GetStockObject(BLACK_PEN));
    DeleteObject(hp);
}

TEST(Blt, MonochromeAndColourConvertThroughTextAndBackgroundColours)
{
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    HDC mono = CreateCompatibleDC(screen);
    HBITMAP mbm = CreateBitmap(8, 1, 1, 1, nullptr);
    // Monochrome bitmap rows are whole 16-bit words, so an 8-pixel row takes 2 bytes; 0xF0 sets
    // the first four pixels to 1.
    BYTE bits[2] = {0xF0, 0};
    SetBitmapBits(mbm, 2, bits);
    SelectObject(mono, mbm);
    HDC color = CreateCompatibleDC(screen);
    HBITMAP cbm = CreateCompatibleBitmap(screen, 8, 1);
    SelectObject(color, cbm);
    // Monochrome to colour: 1 bits take the background colour, 0 bits the text colour.
    SetTextColor(color, RGB(200, 0, 0));
    SetBkColor(color, RGB(0, 0, 90));
    // Pixel 0 is a 1 bit and takes the background colour; pixel 7 is a 0 bit and takes the text
    // colour.
    BitBlt(color, 0, 0, 8, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(color, 0, 0), RGB(0, 0, 90));
    EXPECT_EQ(GetPixel(color, 7, 0), RGB(200, 0, 0));
    // Colour to monochrome: pixels of the source's background colour become 1 (white).
    SetPixel(color, 2, 0, RGB(10, 20, 30));
    SetBkColor(color, RGB(10, 20, 30));
    BitBlt(mono, 0, 0, 8, 1, color, 0, 0, SRCCOPY);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(GetPixel(mono, x, 0), x == 2 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x;
    // A memory DC starts with a 1x1 monochrome bitmap, so its compatible bitmaps are monochrome.
    HDC fresh = CreateCompatibleDC(screen);
    HBITMAP odd = CreateCompatibleBitmap(fresh, 4, 4);
    BITMAP info{};
    GetObject(odd, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // 4 monochrome pixels still take a whole 16-bit word per row, 2 bytes.
    EXPECT_EQ(info.bmWidthBytes, 2);
    DeleteObject(odd);
    DeleteDC(fresh);
    DeleteDC(mono);
    DeleteDC(color);
    DeleteObject(mbm);
    DeleteObject(cbm);
    host::ReleaseDisplayDC(screen);
}

TEST(Blt, StretchModesAndMirroring)
{
    DibDC src(4, 1, 32), dst(8, 1, 32), small(2, 1, 32);
    DWORD px[4] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    for (int x = 0; x < 4; ++x)
        src.Set(x, 0, px[x]);
    // Doubling the width maps destination column x to source column x/2.
    StretchBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(dst.Get(x, 0), px[x / 2]) << x;
    // Mirrored by a negative width.
    StretchBlt(dst.dc, 7, 0, -8, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dst.Get(7, 0), 0u);
    EXPECT_EQ(dst.Get(0, 0), 0xFFFFFFu);
    // Shrinking: BLACKONWHITE keeps black pixels (AND), COLORONCOLOR drops lines.
    EXPECT_EQ(GetStretchBltMode(small.dc), BLACKONWHITE);
    src.Set(0, 0, 0xFFFFFF);
    src.Set(1, 0, 0x000000);
    // Halving makes destination pixel 0 cover source columns 0 and 1, white and black; AND keeps
    // black.
    StretchBlt(small.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(small.Get(0, 0), 0u);
    SetStretchBltMode(small.dc, COLORONCOLOR);
    // COLORONCOLOR keeps one of the two columns, here the white one.
    StretchBlt(small.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(small.Get(0, 0), 0xFFFFFFu);
    SetStretchBltMode(small.dc, WHITEONBLACK);
    src.Set(0, 0, 0);
    src.Set(1, 0, 0xFFFFFF);
    // The source now starts black then white; OR of the two gives white.
    StretchBlt(small.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(small.Get(0, 0), 0xFFFFFFu);
}

// Shrinking: every pixel the average (HALFTONE), AND (BLACKONWHITE) or OR (WHITEONBLACK) of its
// source box, for whole and uneven ratios and for a source rectangle that runs past the picture's
// edge (columns without source pixels stay as they were).
TEST(Blt, ShrinkingCombinesEachSourceBox)
{
    const struct {
        int dw, dh, sx, sy, sw, sh;
    } cases[] = {{20, 10, 0, 0, 40, 20}, {15, 6, 0, 0, 35, 14}, {9, 4, 2, 1, 31, 17}, {10, 5, 30, 10, 20, 10}};
    for (int mode : {HALFTONE, BLACKONWHITE, WHITEONBLACK})
        for (int bpp : {32, 24}) {
            // Seeds differ by mode and depth so each combination sees its own data.
            std::mt19937 rng(99 + bpp + mode);
            DibDC src(40, 20, bpp);
            src.Randomize(rng);
            for (const auto& c : cases) {
                DibDC dst(c.dw, c.dh, bpp);
                dst.Randomize(rng);
                std::vector<DWORD> before(size_t(c.dw) * c.dh);
                for (int y = 0; y < c.dh; ++y)
                    for (int x = 0; x < c.dw; ++x)
                        before[size_t(y) * c.dw + x] = dst.Get(x, y);
                SetStretchBltMode(dst.dc, mode);
                ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, c.dw, c.dh, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
                for (int y = 0; y < c.dh; ++y)
                    for (int x = 0; x < c.dw; ++x) {
                        // Source columns x0 up to x1 cover destination column x, with at least one
                        // column and none past the picture; in the 35-to-15 case x = 0 covers
                        // columns 0 and 1 and x = 1 covers 2 and 3.
                        const int x0 = c.sx + x * c.sw / c.dw;
                        const int x1 = std::min(std::max(x0 + 1, c.sx + (x + 1) * c.sw / c.dw), src.w);
                        const int y0 = c.sy + y * c.sh / c.dh;
                        const int y1 = std::min(std::max(y0 + 1, c.sy + (y + 1) * c.sh / c.dh), src.h);
                        DWORD want = before[size_t(y) * c.dw + x];
                        // In the last case column 5 starts at 30 + 5*20/10 = 40, past the source,
                        // so it keeps its old value; column 4 covers 38 and 39.
                        if (x0 < src.w && y0 < src.h) {
                            unsigned long sum[3] = {}, n = 0;
                            DWORD all = 0xFFFFFF, any = 0;
                            for (int sy = y0; sy < y1; ++sy)
                                for (int sx = x0; sx < x1; ++sx, ++n) {
                                    all &= src.Get(sx, sy);
                                    any |= src.Get(sx, sy);
                                    for (int k = 0; k < 3; ++k)
                                        sum[k] += (src.Get(sx, sy) >> (8 * k)) & 0xFF;
                                }
                            // HALFTONE averages each channel on its own and truncates the
                            // quotient.
                            want = mode == BLACKONWHITE   ? all
                                   : mode == WHITEONBLACK ? any
                                                          : DWORD(sum[0] / n | (sum[1] / n) << 8 | (sum[2] / n) << 16);
                        }
                        ASSERT_EQ(want, dst.Get(x, y)) << "mode " << mode << ", " << bpp << " bits, " << c.dw << "x"
                                                       << c.dh << " at " << x << "," << y;
                    }
            }
        }
}

// The operations of source and destination alone, between pictures of one format, from any
// column to any column, clipped by the source's edge.
TEST(Blt, SourceAndDestinationOperationsAtAnyOffset)
{
    const struct {
        DWORD rop;
        std::function<DWORD(DWORD, DWORD)> f;
    } ops[] = {{SRCINVERT, [](DWORD s, DWORD d) { return s ^ d; }},
               {SRCAND, [](DWORD s, DWORD d) { return s & d; }},
               {NOTSRCERASE, [](DWORD s, DWORD d) { return ~(s | d); }},
               {0x00990066, [](DWORD s, DWORD d) { return ~(s ^ d); }},
               {0x00220326, [](DWORD s, DWORD d) { return ~s & d; }}};
    for (int bpp : {32, 8}) {
        std::mt19937 rng(5 + bpp);
        // Source and destination widths differ and neither is a multiple of 4, so copies start and
        // end inside words at 8 bits.
        DibDC src(23, 3, bpp), dst(29, 3, bpp);
        src.Randomize(rng);
        for (const auto& op : ops) {
            dst.Randomize(rng);
            std::vector<DWORD> before(size_t(dst.w) * dst.h);
            for (int y = 0; y < dst.h; ++y)
                for (int x = 0; x < dst.w; ++x)
                    before[size_t(y) * dst.w + x] = dst.Get(x, y);
            // Columns 3..27 from source columns 5..29: the source ends at 22.
            ASSERT_TRUE(BitBlt(dst.dc, 3, 0, 25, 3, src.dc, 5, 0, op.rop));
            for (int y = 0; y < dst.h; ++y)
                for (int x = 0; x < dst.w; ++x) {
                    const int sx = x - 3 + 5;
                    const DWORD d = before[size_t(y) * dst.w + x];
                    // For 8 bits the mask strips the bits that NOT sets above the index.
                    const DWORD want = x >= 3 && x < 28 && sx < src.w ? op.f(src.Get(sx, y), d) & dst.Mask() : d;
                    ASSERT_EQ(want, dst.Get(x, y)) << bpp << " bits, rop " << std::hex << op.rop << std::dec << " at " << x;
                }
        }
    }
}

// Indexed pictures copied onto a 32-bit surface from any column: whole bytes, half bytes at
// either end, runs shorter than the four pixels the copy takes at a time.
TEST(Blt, IndexedSourcesFromAnyColumnOntoThirtyTwoBits)
{
    std::mt19937 rng(77);
    for (int bpp : {1, 4, 8}) {
        DibDC src(23, 2, bpp);
        src.Randomize(rng);
        const int n = 1 << bpp;
        // The destination pixel expected for index i: the grey of DibDC's table for this depth,
        // repeated in all three bytes.
        auto grey = [n](DWORD i) {
            DWORD v = n == 2 ? i * 255 : i * 255 / DWORD(n - 1);
            return v | (v << 8) | (v << 16);
        };
        // Pairs of start column and width: whole rows, odd starts that begin mid-byte, and runs of
        // 1 to 3 pixels.
        for (auto [xSrc, width] : std::vector<std::pair<int, int>>{{0, 23}, {1, 22}, {3, 9}, {2, 1}, {5, 2}, {7, 3}}) {
            DibDC dst(30, 2, 32);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 30; ++x)
                    dst.Set(x, y, 0x123456);
            ASSERT_TRUE(BitBlt(dst.dc, 1, 0, width, 2, src.dc, xSrc, 0, SRCCOPY));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 30; ++x) {
                    DWORD want = x >= 1 && x < 1 + width ? grey(src.Get(xSrc + x - 1, y)) : 0x123456;
                    ASSERT_EQ(dst.Get(x, y), want) << bpp << " bits from column " << xSrc << ", " << width
                                                   << " wide, at " << x << "," << y;
                }
        }
    }
}

TEST(Blt, OverlappingCopyWithinOneBitmap)
{
    DibDC d(10, 1, 8);
    for (int x = 0; x < 10; ++x)
        d.Set(x, 0, DWORD(x));
    // Source and destination overlap; each destination pixel must get the source value from before
    // the copy, which a plain left-to-right copy would overwrite and so repeat 0, 1.
    BitBlt(d.dc, 2, 0, 8, 1, d.dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(d.Get(x, 0), DWORD(x - 2));
}

// ---- DIBs ---------------------------------------------------------------------------------------

struct DibCase {
    int bpp;
    UINT usage;
    bool topDown;
};

class DibTest : public ::testing::TestWithParam<DibCase> {};

// Colour i of the test table of a depth: for 1 and 4 bits the standard colours that GetDIBits
// reports for those depths, for 8 bits colours of our own.
COLORREF TableColor(int i, int bpp)
{
    static const COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                     RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                     RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                     RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    if (bpp == 1)
        return i ? RGB(255, 255, 255) : RGB(0, 0, 0);
    if (bpp == 4)
        return vga[i];
    // For 8 bits the red channel is i, so the 256 colours are all different.
    return RGB(i, 255 - i, (i * 5) & 0xFF);
}

// The colour of the picture at (x, y): a pattern that uses every colour of the depth.
COLORREF PictureColor(int x, int y, int bpp)
{
    if (bpp > 8)
        return RGB(x * 20, y * 30, (x * 7 + y * 13) & 0xFF);
    return TableColor((x + y * 3) % (1 << bpp), bpp);
}

TEST_P(DibTest, DrawnAndReadBack)
{
    const DibCase c = GetParam();
    const int W = 13, H = 5;
    int stride = ((W * c.bpp + 31) / 32) * 4;
    std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(header.data());
    // A negative height stores rows top first; both orders are covered by the parameter list.
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), W, c.topDown ? -H : H, 1, WORD(c.bpp), BI_RGB, 0, 0,
                                     0, 0, 0};
    int n = c.bpp <= 8 ? 1 << c.bpp : 0;
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, W, H);
    SelectObject(mem, target);
    HPALETTE pal = nullptr;
    std::vector<COLORREF> table(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        table[size_t(i)] = TableColor(i, c.bpp);
    // With DIB_PAL_COLORS the table holds WORD indices: idx[i] = n-1-i picks palette entry n-1-i,
    // which holds table[i], so index 3 of 16 goes through entry 12 back to colour 3.
    if (n && c.usage == DIB_PAL_COLORS) {
        // The colour table holds indices into the DC's palette, which lists the colours backwards.
        std::vector<BYTE> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(lp.data());
        log->palVersion = 0x300;
        log->palNumEntries = WORD(n);
        for (int i = 0; i < n; ++i) {
            COLORREF col = table[size_t(n - 1 - i)];
            log->palPalEntry[i] = PALETTEENTRY{GetRValue(col), GetGValue(col), GetBValue(col), 0};
        }
        pal = CreatePalette(log);
        SelectPalette(mem, pal, FALSE);
        auto* idx = reinterpret_cast<WORD*>(bi->bmiColors);
        for (int i = 0; i < n; ++i)
            idx[i] = WORD(n - 1 - i);
    } else {
        for (int i = 0; i < n; ++i)
            bi->bmiColors[i] = RGBQUAD{GetBValue(table[size_t(i)]), GetGValue(table[size_t(i)]),
                                       GetRValue(table[size_t(i)]), 0};
    }
    // Zero-filled, so the indexed branch below can OR pixels into their bytes.
    std::vector<BYTE> bits(size_t(stride) * H);
    for (int y = 0; y < H; ++y) {
        // A bottom-up DIB stores picture row y at storage row H-1-y.
        BYTE* row = bits.data() + size_t(c.topDown ? y : H - 1 - y) * stride;
        for (int x = 0; x < W; ++x) {
            COLORREF col = PictureColor(x, y, c.bpp);
            if (c.bpp == 32) {
                row[x * 4] = GetBValue(col);
                row[x * 4 + 1] = GetGValue(col);
                row[x * 4 + 2] = GetRValue(col);
            } else if (c.bpp == 24) {
                row[x * 3] = GetBValue(col);
                row[x * 3 + 1] = GetGValue(col);
                row[x * 3 + 2] = GetRValue(col);
            } else {
                int i = (x + y * 3) % n;
                // per pixels share a byte, the first in the high bits: at 4 bits column 3 is the
                // second pixel of byte 1, shift 8-4*2 = 0.
                int per = 8 / c.bpp;
                int shift = 8 - c.bpp * (x % per + 1);
                row[x / per] = BYTE(row[x / per] | (i << shift));
            }
        }
    }
    // StretchDIBits returns the number of lines drawn, here all H.
    ASSERT_EQ(StretchDIBits(mem, 0, 0, W, H, 0, 0, W, H, bits.data(), bi, c.usage, SRCCOPY), H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(GetPixel(mem, x, y), PictureColor(x, y, c.bpp)) << x << "," << y;
    // SetDIBitsToDevice draws the same picture.
    PatBlt(mem, 0, 0, W, H, BLACKNESS);
    ASSERT_EQ(SetDIBitsToDevice(mem, 0, 0, W, H, 0, 0, 0, H, bits.data(), bi, c.usage), H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(GetPixel(mem, x, y), PictureColor(x, y, c.bpp)) << x << "," << y;
    // GetDIBits in the same format gives the same bits back (for indexed depths, the indices of a
    // colour table with the same colours).
    SelectPalette(mem, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    HBITMAP bm = CreateDIBitmap(screen, &bi->bmiHeader, CBM_INIT, bits.data(), bi, c.usage);
    if (pal) {
        // DIB_PAL_COLORS needs the palette in the DC that interprets the table.
        DeleteObject(bm);
        HPALETTE before = SelectPalette(screen, pal, FALSE);
        bm = CreateDIBitmap(screen, &bi->bmiHeader, CBM_INIT, bits.data(), bi, c.usage);
        SelectPalette(screen, before, FALSE);
    }
    std::vector<BYTE> back(header.size());
    auto* bo = reinterpret_cast<BITMAPINFO*>(back.data());
    bo->bmiHeader = bi->bmiHeader;
    if (n) {
        // Ask for the exact colour table back by handing over a DC with the colours as palette.
        std::vector<BYTE> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(lp.data());
        log->palVersion = 0x300;
        log->palNumEntries = WORD(n);
        for (int i = 0; i < n; ++i)
            log->palPalEntry[i] =
                PALETTEENTRY{GetRValue(table[size_t(i)]), GetGValue(table[size_t(i)]), GetBValue(table[size_t(i)]), 0};
        HPALETTE exact = CreatePalette(log);
        HDC q = CreateCompatibleDC(screen);
        SelectPalette(q, exact, FALSE);
        std::vector<BYTE> got(bits.size());
        // The indices returned need not equal the ones put in, so each pixel is checked through
        // the colour table GetDIBits returns.
        ASSERT_EQ(GetDIBits(q, bm, 0, H, got.data(), bo, DIB_RGB_COLORS), H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const BYTE* row = got.data() + size_t(c.topDown ? y : H - 1 - y) * stride;
                int per = 8 / c.bpp;
                int shift = 8 - c.bpp * (x % per + 1);
                int i = (row[x / per] >> shift) & ((1 << c.bpp) - 1);
                RGBQUAD qd = bo->bmiColors[i];
                ASSERT_EQ(RGB(qd.rgbRed, qd.rgbGreen, qd.rgbBlue), PictureColor(x, y, c.bpp)) << x << "," << y;
            }
        DeleteDC(q);
        DeleteObject(exact);
    } else {
        std::vector<BYTE> got(bits.size());
        ASSERT_EQ(GetDIBits(screen, bm, 0, H, got.data(), bo, DIB_RGB_COLORS), H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W * (c.bpp / 8); ++x) {
                // The fourth byte of a 32-bit pixel is not part of the colour and is not compared.
                if (c.bpp == 32 && x % 4 == 3)
                    continue;
                ASSERT_EQ(got[size_t(y) * stride + x], bits[size_t(y) * stride + x]) << x << "," << y;
            }
    }
    DeleteObject(bm);
    DeleteDC(mem);
    DeleteObject(target);
    if (pal)
        DeleteObject(pal);
    host::ReleaseDisplayDC(screen);
}

INSTANTIATE_TEST_SUITE_P(
    DepthsAndColourUses, DibTest,
    ::testing::Values(DibCase{1, DIB_RGB_COLORS, false}, DibCase{1, DIB_RGB_COLORS, true},
                      DibCase{1, DIB_PAL_COLORS, false}, DibCase{4, DIB_RGB_COLORS, false},
                      DibCase{4, DIB_RGB_COLORS, true}, DibCase{4, DIB_PAL_COLORS, true},
                      DibCase{8, DIB_RGB_COLORS, false}, DibCase{8, DIB_RGB_COLORS, true},
                      DibCase{8, DIB_PAL_COLORS, false}, DibCase{24, DIB_RGB_COLORS, false},
                      DibCase{24, DIB_RGB_COLORS, true}, DibCase{32, DIB_RGB_COLORS, false},
                      DibCase{32, DIB_RGB_COLORS, true}),
    [](const auto& info) {
        return std::to_string(info.param.bpp) + (info.param.usage == DIB_PAL_COLORS ? "Pal" : "Rgb") +
               (info.param.topDown ? "TopDown" : "BottomUp");
    });

TEST(Dib, HeaderQueryAndBitmapBits)
{
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 10, 3);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no bits buffer GetDIBits only fills in the header.
    ASSERT_NE(GetDIBits(screen, bm, 0, 3, nullptr, &bi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bi.bmiHeader.biWidth, 10);
    EXPECT_EQ(bi.bmiHeader.biHeight, 3);
    EXPECT_EQ(bi.bmiHeader.biBitCount, 32);
    // 10 pixels of 4 bytes in 3 rows: 120 bytes.
    EXPECT_EQ(bi.bmiHeader.biSizeImage, 120u);
    // Device bitmap bits: rows of whole 16-bit words, top row first.
    HBITMAP mono = CreateBitmap(9, 2, 1, 1, nullptr);
    // 9 one-bit pixels need 2 bytes per row (one 16-bit word), so 2 rows take 4 bytes.
    BYTE in[4] = {0xAA, 0x80, 0x55, 0x00};
    EXPECT_EQ(SetBitmapBits(mono, 4, in), 4);
    BYTE out[4] = {};
    EXPECT_EQ(GetBitmapBits(mono, 4, out), 4);
    EXPECT_EQ(std::memcmp(in, out, 4), 0);
    // With no buffer and a count of 0 the expected result is the 4-byte size of the bits.
    EXPECT_EQ(GetBitmapBits(mono, 0, nullptr), 4);
    DeleteObject(mono);
    DeleteObject(bm);
    host::ReleaseDisplayDC(screen);
}

} // namespace

namespace {

TEST(Dib, RunLengthEncodedPicturesAreDecoded)
{
    struct Case {
        int bpp;
        DWORD compression;
        std::vector<BYTE> data;
        COLORREF bottom[4];
    };
    const COLORREF black = RGB(0, 0, 0), red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    const Case cases[] = {
        // Bottom row: a run of three 1s and a run of one 2; top row: four pixels in absolute mode.
        {8, BI_RLE8, {3, 1, 1, 2, 0, 0, 0, 4, 3, 0, 2, 1, 0, 1}, {red, red, red, green}},
        // Bottom row: four pixels alternating 1 and 2; top row absolute, two pixels per byte.
        {4, BI_RLE4, {4, 0x12, 0, 0, 0, 4, 0x30, 0x21, 0, 1}, {red, green, red, green}},
    };
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 4, 2);
    SelectObject(mem, bm);
    for (const Case& c : cases) {
        std::vector<BYTE> buf(sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
        // A positive height of 2 makes the data bottom-up, so the first decoded row is DC row 1; 4
        // colours are used.
        bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 2, 1, WORD(c.bpp), c.compression,
                                         DWORD(c.data.size()), 0, 0, 4, 0};
        bi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        // RGBQUAD is blue, green, red: entry 1 is red, 2 green, 3 blue.
        bi->bmiColors[1] = RGBQUAD{0, 0, 255, 0};
        bi->bmiColors[2] = RGBQUAD{0, 255, 0, 0};
        bi->bmiColors[3] = RGBQUAD{255, 0, 0, 0};
        PatBlt(mem, 0, 0, 4, 2, WHITENESS);
        ASSERT_EQ(StretchDIBits(mem, 0, 0, 4, 2, 0, 0, 4, 2, c.data.data(), bi, DIB_RGB_COLORS, SRCCOPY), 2);
        // The top row's absolute pixels are indices 3, 0, 2 and 1.
        const COLORREF top[4] = {blue, black, green, red};
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(GetPixel(mem, x, 0), top[x]) << c.bpp << " top " << x;
            EXPECT_EQ(GetPixel(mem, x, 1), c.bottom[x]) << c.bpp << " bottom " << x;
        }
        // A truncated stream draws what it has and stops.
        std::vector<BYTE> cut(c.data.begin(), c.data.begin() + 3);
        bi->bmiHeader.biSizeImage = DWORD(cut.size());
        EXPECT_EQ(StretchDIBits(mem, 0, 0, 4, 2, 0, 0, 4, 2, cut.data(), bi, DIB_RGB_COLORS, SRCCOPY), 2);
    }
    DeleteDC(mem);
    DeleteObject(bm);
    host::ReleaseDisplayDC(screen);
}

} // namespace

namespace {

TEST(Bitmap, ImpossibleSizesFailCleanly)
{
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    // 100000 by 100000 pixels of at least 4 bytes each is about 40 billion bytes.
    EXPECT_EQ(CreateCompatibleBitmap(screen, 100000, 100000), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // A negative width and 3 bits per pixel are both refused.
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, 5, 1, 3, nullptr), nullptr);
    BITMAPINFO bi{};
    // 70000 by 70000 at 4 bytes is about 19.6 billion bytes.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 70000, 70000, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // A failed CreateDIBSection leaves the bits pointer null.
    EXPECT_EQ(bits, nullptr);
    bi.bmiHeader.biWidth = 4;
    bi.bmiHeader.biHeight = 4;
    bi.bmiHeader.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    host::ReleaseDisplayDC(screen);
}

} // namespace

// The file and memory layouts that bitmap files and packed DIBs are read with.
static_assert(sizeof(BITMAPFILEHEADER) == 14);
// 40 bytes: eleven fields of 2 and 4 bytes with no padding between them.
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPCOREHEADER) == 12);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(RGBTRIPLE) == 3);
static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(offsetof(LOGPALETTE, palPalEntry) == 4);
// 5 LONGs (20 bytes), 8 BYTEs and a 32-character face name: 60.
static_assert(sizeof(LOGFONTA) == 60);

namespace {

// The classic transparent drawing: a mask made from the image's key colour through the
// background colour, then XOR, AND, XOR onto a copy of the target.
void TransparentBlt(HDC target, int x, int y, int w, int h, HDC image, COLORREF key)
{
    HDC mask = CreateCompatibleDC(target);
    HBITMAP mbm = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(mask, mbm);
    // Colour-to-monochrome turns pixels of the source's background colour into 1 bits, so key
    // pixels become 1 in the mask and all others 0.
    COLORREF oldBk = SetBkColor(image, key);
    BitBlt(mask, 0, 0, w, h, image, 0, 0, SRCCOPY);
    SetBkColor(image, oldBk);
    HDC work = CreateCompatibleDC(target);
    HBITMAP wbm = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldWork = SelectObject(work, wbm);
    // Everything is combined on a copy of the target area, and the target only receives the
    // finished SRCCOPY.
    BitBlt(work, 0, 0, w, h, target, x, y, SRCCOPY);
    BitBlt(work, 0, 0, w, h, image, 0, 0, SRCINVERT);
    // The mask is converted through work's text and background colours, black and white in a new
    // DC, so 1 bits AND with all ones and 0 bits clear to 0: target xor image stays at key pixels
    // and becomes 0 at ink pixels.
    BitBlt(work, 0, 0, w, h, mask, 0, 0, SRCAND);
    // XOR with the image again leaves the target at key pixels and the image at ink pixels.
    BitBlt(work, 0, 0, w, h, image, 0, 0, SRCINVERT);
    BitBlt(target, x, y, w, h, work, 0, 0, SRCCOPY);
    SelectObject(work, oldWork);
    SelectObject(mask, oldMask);
    DeleteObject(wbm);
    DeleteObject(mbm);
    DeleteDC(work);
    DeleteDC(mask);
}

class TransparentDrawing : public ::testing::TestWithParam<host::DisplayMode> {
protected:
    // Puts back the true-colour display the other tests expect.
    void TearDown() override { host::SetDisplayMode(host::DisplayMode::TrueColor); }
};

TEST_P(TransparentDrawing, KeyColourLetsTheTargetShowThrough)
{
    host::SetDisplayMode(GetParam());
    HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
    RECT all{0, 0, 8, 8};
    FillRect(screen, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
    HDC image = CreateCompatibleDC(screen);
    HBITMAP ibm = CreateCompatibleBitmap(screen, 4, 4);
    SelectObject(image, ibm);
    const COLORREF key = RGB(255, 0, 255), ink = RGB(0, 0, 128);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(image, x, y, (x + y) % 2 ? key : ink);
    TransparentBlt(screen, 2, 2, 4, 4, image, key);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(host::DesktopPixel(2 + x, 2 + y), (x + y) % 2 ? RGB(128, 128, 128) : ink) << x << "," << y;
    // (1, 1) is outside the 4 by 4 area drawn at (2, 2) and keeps the grey fill.
    EXPECT_EQ(host::DesktopPixel(1, 1), RGB(128, 128, 128));
    DeleteDC(image);
    DeleteObject(ibm);
    host::ReleaseDisplayDC(screen);
}

INSTANTIATE_TEST_SUITE_P(BothDisplays, TransparentDrawing,
                         ::testing::Values(host::DisplayMode::TrueColor, host::DisplayMode::Palette256),
                         [](const auto& info) {
                             return std::string(info.param == host::DisplayMode::TrueColor ? "TrueColor"
                                                                                           : "Palette");
                         });

} // namespace
