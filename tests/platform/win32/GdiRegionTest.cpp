// Regions, clipping, device-context state and the drawing primitives.
#include <windows.h>

#include <host/Display.h>

#include <TempDir.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The union of the rectangles, made one OR at a time.
HRGN RegionOf(const std::vector<RECT>& rects)
{
    // Starts from an empty rectangle, so an empty list yields an empty region. The caller owns the
    // returned region and must delete it.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& rc : rects) {
        HRGN part = CreateRectRgnIndirect(&rc);
        // CombineRgn accepts the destination as a source, so the running union is updated in
        // place. Each temporary part is deleted right after it is merged.
        CombineRgn(r, r, part, RGN_OR);
        DeleteObject(part);
    }
    return r;
}

// One row of the parametrized combine test: the mode, the kind CombineRgn must return, whether
// three probe points end up in the result, and the result's bounding box.
struct CombineCase {
    int mode;
    int complexity;
    // inA, inB and inBoth are the answers for (5,5), (25,25) and (15,15). These points lie only in
    // the first square, only in the second, and in their overlap.
    bool inA, inB, inBoth;
    RECT box;
};

class Combine : public ::testing::TestWithParam<CombineCase> {};

TEST_P(Combine, ModesGiveTheirSets)
{
    const CombineCase c = GetParam();
    // The squares (0,0)-(20,20) and (10,10)-(30,30) overlap in (10,10)-(20,20). d starts empty and
    // receives the result.
    HRGN a = CreateRectRgn(0, 0, 20, 20), b = CreateRectRgn(10, 10, 30, 30), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.complexity);
    EXPECT_EQ(PtInRegion(d, 5, 5) != 0, c.inA);
    EXPECT_EQ(PtInRegion(d, 25, 25) != 0, c.inB);
    EXPECT_EQ(PtInRegion(d, 15, 15) != 0, c.inBoth);
    // (25,5) lies in neither square, so no mode may include it.
    EXPECT_FALSE(PtInRegion(d, 25, 5));
    RECT box{};
    GetRgnBox(d, &box);
    EXPECT_TRUE(EqualRect(&box, &c.box));
    for (HRGN r : {a, b, d})
        DeleteObject(r);
}

// RGN_COPY ignores b and yields the first square: SIMPLEREGION, with the overlap point inside but
// not (25,25). RGN_DIFF cuts the overlap out of that square, leaving an L shape whose box is still
// (0,0)-(20,20).
INSTANTIATE_TEST_SUITE_P(
    AllModes, Combine,
    ::testing::Values(CombineCase{RGN_AND, SIMPLEREGION, false, false, true, {10, 10, 20, 20}},
                      CombineCase{RGN_OR, COMPLEXREGION, true, true, true, {0, 0, 30, 30}},
                      CombineCase{RGN_XOR, COMPLEXREGION, true, true, false, {0, 0, 30, 30}},
                      CombineCase{RGN_DIFF, COMPLEXREGION, true, false, false, {0, 0, 20, 20}},
                      CombineCase{RGN_COPY, SIMPLEREGION, true, false, true, {0, 0, 20, 20}}));

TEST(Region, ShapesOffsetsAndTests)
{
    // The right and bottom bounds are exclusive: (0,5) on the left edge is inside and (21,5) is
    // not. The box corners (0,0) and (20,10) fall outside the curve.
    HRGN e = CreateEllipticRgn(0, 0, 21, 11);
    EXPECT_TRUE(PtInRegion(e, 10, 5));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    EXPECT_FALSE(PtInRegion(e, 20, 10));
    EXPECT_TRUE(PtInRegion(e, 0, 5));
    EXPECT_FALSE(PtInRegion(e, 21, 5));
    RECT box{};
    EXPECT_EQ(GetRgnBox(e, &box), COMPLEXREGION);
    RECT want{0, 0, 21, 11};
    EXPECT_TRUE(EqualRect(&box, &want));
    // Moving by (100,50) puts the centre (10,5) at (110,55).
    EXPECT_EQ(OffsetRgn(e, 100, 50), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(e, 110, 55));
    // The probe spans x 95..100 and y 40..55, so it meets the moved ellipse only at its leftmost
    // point (100,55). Touching one pixel is enough for RectInRegion.
    RECT probe{95, 40, 101, 56};
    EXPECT_TRUE(RectInRegion(e, &probe));
    RECT away{0, 0, 50, 50};
    EXPECT_FALSE(RectInRegion(e, &away));
    // Corners rounded with 20x20 ellipses cut (0,0) away, while the edge midpoints (20,0) and
    // (0,20) stay in.
    HRGN rr = CreateRoundRectRgn(0, 0, 40, 40, 20, 20);
    EXPECT_FALSE(PtInRegion(rr, 0, 0));
    EXPECT_TRUE(PtInRegion(rr, 20, 0));
    EXPECT_TRUE(PtInRegion(rr, 0, 20));
    // A pentagram: its centre is outside under ALTERNATE and inside under WINDING.
    POINT star[5] = {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}};
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), wind = CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alt, 50, 50));
    EXPECT_TRUE(PtInRegion(wind, 50, 50));
    // (50,10) is in the star's top point, which is covered once, so both fill modes include it.
    EXPECT_TRUE(PtInRegion(alt, 50, 10));
    EXPECT_FALSE(EqualRgn(alt, wind));
    // (5,5,0,0) gives the same set as (0,0,5,5), because the corners are normalized.
    HRGN r1 = CreateRectRgn(0, 0, 5, 5), r2 = CreateRectRgn(5, 5, 0, 0);
    EXPECT_TRUE(EqualRgn(r1, r2));
    // Round trip through rectangles.
    DWORD size = GetRegionData(alt, 0, nullptr);
    std::vector<BYTE> buf(size);
    ASSERT_EQ(GetRegionData(alt, size, reinterpret_cast<RGNDATA*>(buf.data())), size);
    // The star is stored as horizontal strips of rectangles, so its slanted edges need many of
    // them.
    EXPECT_GT(reinterpret_cast<RGNDATA*>(buf.data())->rdh.nCount, 10u);
    HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data()));
    EXPECT_TRUE(EqualRgn(copy, alt));
    DeleteObject(copy);
    for (HRGN r : {e, rr, alt, wind, r1, r2})
        DeleteObject(r);
}

// Every mode on pairs of shapes: each pixel of the result is the mode applied to the pixel in
// the two sources, and the result comes out in its one banded form (no band touching one with the
// same spans below it, no spans touching within a band), so that equal sets compare equal.
TEST(Region, CombinedShapesMatchTheirPixelsInBandedForm)
{
    // A triangle with its apex at (20,1) and its base on y=30.
    POINT tri[3] = {{2, 30}, {20, 1}, {38, 30}};
    struct Shape {
        const char* name;
        HRGN rgn;
    };
    // The shapes cover the empty set, plain and edge-sharing rectangles, curved and slanted
    // outlines, and RegionOf unions. The comb has many spans per band and the steps touch only at
    // corners. All lie within 0..40, so the scan below covers them with a margin.
    const Shape shapes[] = {
        {"empty", CreateRectRgn(0, 0, 0, 0)},
        {"rect", CreateRectRgn(4, 6, 30, 20)},
        {"touching rect", CreateRectRgn(30, 6, 36, 20)},
        {"ellipse", CreateEllipticRgn(0, 0, 33, 27)},
        {"triangle", CreatePolygonRgn(tri, 3, ALTERNATE)},
        {"round rect", CreateRoundRectRgn(8, 3, 40, 35, 12, 12)},
        {"comb", RegionOf({{0, 0, 3, 40}, {6, 0, 9, 40}, {12, 0, 15, 40}, {0, 18, 40, 22}})},
        {"steps", RegionOf({{0, 0, 10, 10}, {10, 10, 20, 20}, {20, 20, 30, 30}})},
    };
    struct Mode {
        int mode;
        bool (*apply)(bool, bool);
    };
    // For one pixel, each lambda gives the membership the mode should produce from the pixel's
    // membership in the two sources.
    const Mode modes[] = {
        {RGN_AND, [](bool a, bool b) { return a && b; }},
        {RGN_OR, [](bool a, bool b) { return a || b; }},
        {RGN_XOR, [](bool a, bool b) { return a != b; }},
        {RGN_DIFF, [](bool a, bool b) { return a && !b; }},
    };
    // One destination is reused for every pair; CombineRgn replaces its contents each time.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    for (const Shape& a : shapes)
        for (const Shape& b : shapes)
            for (const Mode& m : modes) {
                SCOPED_TRACE(std::string(a.name) + " with " + b.name + ", mode " + std::to_string(m.mode));
                const int kind = CombineRgn(d, a.rgn, b.rgn, m.mode);
                int wrong = 0, inside = 0;
                // The scan runs from -2 to 43 in both directions, covering every shape plus a
                // margin where nothing should appear.
                for (int y = -2; y < 44; ++y)
                    for (int x = -2; x < 44; ++x) {
                        const bool in = PtInRegion(d, x, y) != 0;
                        inside += in;
                        wrong += in != m.apply(PtInRegion(a.rgn, x, y) != 0, PtInRegion(b.rgn, x, y) != 0);
                    }
                EXPECT_EQ(wrong, 0);
                // The buffer is sized first with a null buffer, then filled. The ASSERT stops this
                // combination if the two calls disagree.
                std::vector<BYTE> buf(GetRegionData(d, 0, nullptr));
                ASSERT_EQ(GetRegionData(d, DWORD(buf.size()), reinterpret_cast<RGNDATA*>(buf.data())), buf.size());
                const auto* data = reinterpret_cast<const RGNDATA*>(buf.data());
                const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
                const DWORD n = data->rdh.nCount;
                // The returned kind must agree with the data: NULLREGION when no scanned pixel was
                // inside, SIMPLEREGION for exactly one rectangle, otherwise COMPLEXREGION.
                // Example: "rect" AND "touching rect" share only column 30, which "rect" excludes,
                // so nothing is inside and NULLREGION is expected.
                EXPECT_EQ(kind, inside == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION);
                // Within one band (same top), each span must end strictly before the next begins.
                // right is exclusive, so right == left would mean two spans that should have been
                // one.
                for (DWORD i = 0; i + 1 < n; ++i) {
                    if (r[i].top == r[i + 1].top) {
                        EXPECT_LT(r[i].right, r[i + 1].left) << "spans " << i << " touch";
                    }
                }
                // Bands as runs of rectangles with the same rows.
                std::vector<std::pair<DWORD, DWORD>> bands;
                // This assumes a band's rectangles are contiguous in the buffer, as the banded
                // form requires. Each band is kept as a half-open index range [first, second).
                for (DWORD i = 0; i < n; ++i)
                    if (bands.empty() || r[bands.back().first].top != r[i].top)
                        bands.emplace_back(i, i + 1);
                    else
                        bands.back().second = i + 1;
                for (size_t k = 0; k + 1 < bands.size(); ++k) {
                    auto [b0, e0] = bands[k];
                    auto [b1, e1] = bands[k + 1];
                    // Two bands can merge only if they hold the same number of spans with the same
                    // left and right edges.
                    bool same = e0 - b0 == e1 - b1;
                    for (DWORD i = 0; same && i < e0 - b0; ++i)
                        same = r[b0 + i].left == r[b1 + i].left && r[b0 + i].right == r[b1 + i].right;
                    // Identical spans in vertically touching bands would be one band split in two.
                    // The banded form forbids that, and equal sets would then not compare equal.
                    EXPECT_FALSE(same && r[b0].bottom == r[b1].top) << "bands " << k << " should be one";
                }
            }
    DeleteObject(d);
    for (const Shape& s : shapes)
        DeleteObject(s.rgn);
}

// A 32-bit memory DC filled white.
struct Canvas {
    HDC dc;
    HBITMAP bm;
    // Borrows a display DC only to create a compatible memory DC and bitmap, then releases it.
    // Everything drawn afterwards goes to the bitmap.
    Canvas(int w, int h)
    {
        HDC screen = host::CreateDisplayDC(POINT{0, 0}, nullptr);
        dc = CreateCompatibleDC(screen);
        bm = CreateCompatibleBitmap(screen, w, h);
        host::ReleaseDisplayDC(screen);
        SelectObject(dc, bm);
        // Every canvas starts white, so tests can tell drawn pixels from untouched ones.
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~Canvas()
    {
        // The DC goes first, so the bitmap is no longer selected into it when it is deleted.
        DeleteDC(dc);
        DeleteObject(bm);
    }
    // Matches pure black only; grey, or CLR_INVALID outside a clip, counts as not black.
    bool Black(int x, int y) const { return GetPixel(dc, x, y) == RGB(0, 0, 0); }
};

TEST(Clip, RegionsAndRectanglesLimitDrawing)
{
    Canvas c(40, 40);
    HRGN clip = CreateRectRgn(10, 10, 30, 30);
    EXPECT_EQ(SelectClipRgn(c.dc, clip), SIMPLEREGION);
    // Cutting (15,15)-(25,25) out of (10,10)-(30,30) leaves a square ring. The ring is complex,
    // while its bounding box stays the outer square.
    EXPECT_EQ(ExcludeClipRect(c.dc, 15, 15, 25, 25), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    RECT want{10, 10, 30, 30};
    EXPECT_TRUE(EqualRect(&box, &want));
    RECT all{0, 0, 40, 40};
    // FillRect asks for the whole canvas, but only ring pixels turn black: (5,5) is outside and
    // (20,20) is in the hole.
    FillRect(c.dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_FALSE(c.Black(5, 5));
    EXPECT_TRUE(c.Black(12, 12));
    EXPECT_FALSE(c.Black(20, 20));
    // GetPixel honours the clip too, so reading outside it fails rather than returning white.
    EXPECT_EQ(GetPixel(c.dc, 5, 5), CLR_INVALID) << "outside the clip region";
    // Intersecting the ring with x < 12 leaves the strip x 10..11, y 10..29, a single rectangle.
    EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 12, 40), SIMPLEREGION);
    EXPECT_FALSE(PtVisible(c.dc, 13, 12));
    EXPECT_TRUE(PtVisible(c.dc, 11, 12));
    // The clip region is in device units: moving the viewport does not move it.
    SelectClipRgn(c.dc, clip);
    SetViewportOrgEx(c.dc, 5, 0, nullptr);
    GetClipBox(c.dc, &box);
    // With the viewport origin at (5,0), device x maps to logical x-5. The device square
    // (10,10)-(30,30) therefore reads back as (5,10)-(25,30).
    RECT moved{5, 10, 25, 30};
    EXPECT_TRUE(EqualRect(&box, &moved));
    SelectClipRgn(c.dc, nullptr);
    GetClipBox(c.dc, &box);
    // Without a clip region the box is the whole 40x40 bitmap, again shifted 5 to the left.
    RECT whole{-5, 0, 35, 40};
    EXPECT_TRUE(EqualRect(&box, &whole));
    DeleteObject(clip);
}

TEST(Clip, FillAndFrameRegions)
{
    Canvas c(40, 40);
    HRGN r = CreateRectRgn(5, 5, 15, 15);
    // Width 2 and height 1 give vertical sides two pixels thick (x 5 and 6) and horizontal sides
    // one pixel thick (y 5), drawn inside the region.
    EXPECT_TRUE(FrameRgn(c.dc, r, HBRUSH(GetStockObject(BLACK_BRUSH)), 2, 1));
    EXPECT_TRUE(c.Black(5, 10));
    EXPECT_TRUE(c.Black(6, 10));
    EXPECT_FALSE(c.Black(7, 10));
    EXPECT_TRUE(c.Black(10, 5));
    EXPECT_FALSE(c.Black(10, 6));
    SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
    // PaintRgn fills with the brush selected into the DC, here the stock grey (128,128,128).
    EXPECT_TRUE(PaintRgn(c.dc, r));
    EXPECT_EQ(GetPixel(c.dc, 10, 10), RGB(128, 128, 128));
    EXPECT_TRUE(InvertRgn(c.dc, r));
    // Inverting turns each channel c into 255-c, so 128 becomes 127.
    EXPECT_EQ(GetPixel(c.dc, 10, 10), RGB(127, 127, 127));
    DeleteObject(r);
}

// Every fill meets the clip band by band: a region of several bands and spans against clips whose
// bands start and end elsewhere, filled by each kind of operation, changes exactly the pixels
// inside both, to the colour the operation gives.
TEST(Clip, FillsChangeExactlyThePixelsInsideRegionAndClip)
{
    // One-pixel-high rows every third line with ragged ends. For example, y=3 gives (3,3)-(37,4)
    // and y=9 gives (2,9)-(36,10), so clip bands start and stop where the fills' bands do not.
    std::vector<RECT> comb;
    for (int y = 0; y < 40; y += 3)
        comb.push_back(RECT{y % 7, y, 40 - y % 5, y + 1});
    // Each clip is the union of its rects minus the union of its holes.
    const struct {
        const char* name;
        std::vector<RECT> rects;
        std::vector<RECT> holes;
    } clips[] = {
        {"offset pair", {{5, 5, 25, 15}, {15, 12, 35, 30}}, {}},
        {"ring", {{4, 4, 36, 36}}, {{12, 12, 28, 28}}},
        {"comb of rows", comb, {}},
        {"two columns", {{2, 0, 9, 40}, {20, 6, 31, 37}}, {}},
    };
    const struct {
        const char* name;
        std::vector<RECT> rects;
    } fills[] = {
        {"whole", {{0, 0, 40, 40}}},
        {"inner rectangle", {{8, 2, 30, 33}}},
        {"three parts", {{2, 2, 20, 10}, {10, 8, 38, 22}, {0, 30, 40, 34}}},
    };
    // A ground colour with distinct channels, so inversion (255 minus each channel) gives the
    // recognizable RGB(245,55,225).
    const COLORREF ground = RGB(10, 200, 30);
    enum Op { Solid, Invert, PatInvert, Opaque, Hatch };
    for (const auto& clip : clips)
        for (const auto& fill : fills)
            for (Op op : {Solid, Invert, PatInvert, Opaque, Hatch}) {
                // The rectangle operations take the fill's bounding box.
                const bool rectOp = op == PatInvert || op == Opaque;
                if (rectOp && fill.rects.size() > 1)
                    continue;
                SCOPED_TRACE(testing::Message() << clip.name << ", " << fill.name << ", operation " << op);
                // A new canvas per combination keeps each result independent of the previous one.
                Canvas c(40, 40);
                HBRUSH groundBrush = CreateSolidBrush(ground);
                RECT all{0, 0, 40, 40};
                FillRect(c.dc, &all, groundBrush);
                DeleteObject(groundBrush);
                HRGN clipRgn = RegionOf(clip.rects);
                if (!clip.holes.empty()) {
                    HRGN holes = RegionOf(clip.holes);
                    CombineRgn(clipRgn, clipRgn, holes, RGN_DIFF);
                    DeleteObject(holes);
                }
                SelectClipRgn(c.dc, clipRgn);
                HRGN fillRgn = RegionOf(fill.rects);
                const RECT& box = fill.rects[0];
                // Created for every operation but used only by Hatch; it is deleted after the
                // switch.
                HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
                switch (op) {
                case Solid: FillRgn(c.dc, fillRgn, HBRUSH(GetStockObject(BLACK_BRUSH))); break;
                case Invert: InvertRgn(c.dc, fillRgn); break;
                case PatInvert: PatBlt(c.dc, box.left, box.top, box.right - box.left, box.bottom - box.top, DSTINVERT); break;
                case Opaque:
                    SetBkColor(c.dc, RGB(200, 0, 0));
                    // An empty string with ETO_OPAQUE paints only the rectangle, in the background
                    // colour.
                    ExtTextOut(c.dc, 0, 0, ETO_OPAQUE, &box, "", 0, nullptr);
                    break;
                case Hatch:
                    // Opaque mode makes the hatch gaps take the blue background colour. Every
                    // pixel inside is then black or blue, and none keeps the ground.
                    SetBkMode(c.dc, OPAQUE);
                    SetBkColor(c.dc, RGB(0, 0, 255));
                    FillRgn(c.dc, fillRgn, hatch);
                    break;
                }
                DeleteObject(hatch);
                // The clip is removed before checking, since GetPixel would otherwise fail outside
                // it.
                SelectClipRgn(c.dc, nullptr);
                int wrong = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        // The expected change set is the intersection of the fill region and the
                        // clip; every other pixel must still be ground.
                        const bool inside = PtInRegion(fillRgn, x, y) && PtInRegion(clipRgn, x, y);
                        const COLORREF got = GetPixel(c.dc, x, y);
                        bool right = got == ground;
                        if (inside) {
                            switch (op) {
                            case Solid: right = got == RGB(0, 0, 0); break;
                            case Invert:
                            case PatInvert: right = got == RGB(245, 55, 225); break;
                            case Opaque: right = got == RGB(200, 0, 0); break;
                            case Hatch: right = got == RGB(0, 0, 0) || got == RGB(0, 0, 255); break;
                            }
                        }
                        // Only the first three wrong pixels are reported in detail; the count
                        // catches the rest.
                        if (!right && ++wrong <= 3)
                            ADD_FAILURE() << "pixel " << x << "," << y << (inside ? " inside" : " outside") << ": "
                                          << std::hex << got;
                    }
                EXPECT_EQ(wrong, 0);
                DeleteObject(fillRgn);
                DeleteObject(clipRgn);
            }
}

TEST(Dc, SaveAndRestoreState)
{
    Canvas c(20, 20);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // SaveDC numbers saved states from 1, and this first one holds the defaults.
    int level = SaveDC(c.dc);
    EXPECT_EQ(level, 1);
    SelectObject(c.dc, red);
    SetTextColor(c.dc, RGB(1, 2, 3));
    SetWindowOrgEx(c.dc, 4, 4, nullptr);
    IntersectClipRect(c.dc, 0, 0, 2, 2);
    // Level 2 holds the red pen, text colour, window origin and clip set after level 1.
    EXPECT_EQ(SaveDC(c.dc), 2);
    SetBkMode(c.dc, TRANSPARENT);
    // Deleting a selected pen is deferred; it keeps drawing until deselected.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetObjectType(red), DWORD(OBJ_PEN));
    // -1 restores the most recent save, level 2, which undoes only the transparent background
    // mode.
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    // The level 2 state still has the red pen selected.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), red);
    // Restoring level 1 discards level 2 as well, returning the defaults and dropping the last
    // reference to the red pen.
    EXPECT_TRUE(RestoreDC(c.dc, 1));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetObjectType(red), 0u) << "freed once no state holds it";
    POINT org{};
    GetWindowOrgEx(c.dc, &org);
    EXPECT_EQ(org.x, 0);
    RECT box{};
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box.right, 20);
    // Level 1 was used up by the restore above, so no saved state is left.
    EXPECT_FALSE(RestoreDC(c.dc, 1));
}

TEST(Dc, OriginsMoveAndExtentsReadBack)
{
    Canvas c(20, 20);
    POINT old{-1, -1};
    // old receives the previous origin (0,0).
    EXPECT_TRUE(SetViewportOrgEx(c.dc, 3, 4, &old));
    EXPECT_EQ(old.x, 0);
    // Offsetting (3,4) by (1,1) gives (4,5) and reports the previous (3,4).
    EXPECT_TRUE(OffsetViewportOrgEx(c.dc, 1, 1, &old));
    EXPECT_EQ(old.y, 4);
    POINT org{};
    EXPECT_TRUE(GetViewportOrgEx(c.dc, &org));
    EXPECT_EQ(org.x, 4);
    EXPECT_EQ(org.y, 5);
    EXPECT_FALSE(GetViewportOrgEx(c.dc, nullptr));
    SIZE ext{};
    // In the default mapping the window and viewport extents are both 1x1, so logical and device
    // units match.
    EXPECT_TRUE(GetWindowExtEx(c.dc, &ext));
    EXPECT_EQ(ext.cx, 1);
    EXPECT_EQ(ext.cy, 1);
    EXPECT_TRUE(GetViewportExtEx(c.dc, &ext));
    EXPECT_EQ(ext.cx, 1);
    EXPECT_FALSE(GetWindowExtEx(c.dc, nullptr));
    // An integer cast to a handle that no creation call returned; queries on it fail.
    HDC bogus = reinterpret_cast<HDC>(static_cast<intptr_t>(0x1234));
    EXPECT_FALSE(GetViewportExtEx(bogus, &ext));
    EXPECT_FALSE(GetWindowOrgEx(bogus, &org));
}

TEST(Dc, ObjectsAndTheirDescriptions)
{
    // With a null argument, each call yields a memory DC.
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(a), DWORD(OBJ_MEMDC));
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
    // The first select succeeds and returns the DC's previous bitmap.
    EXPECT_NE(SelectObject(a, bm), nullptr);
    EXPECT_EQ(SelectObject(b, bm), nullptr) << "a bitmap lives in one DC at a time";
    LOGPEN lp{};
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    LOGBRUSH lb{};
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(4, 5, 6));
    GetObject(hatch, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_CROSS));
    // With a null buffer GetObject reports the size of the description; for a brush that is a
    // LOGBRUSH.
    EXPECT_EQ(GetObject(GetStockObject(NULL_BRUSH), 0, nullptr), int(sizeof(LOGBRUSH)));
    // Deleting a stock object reports success, yet the object stays in place.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_PEN)), DWORD(OBJ_PEN));
    // An index with no stock object yields null.
    EXPECT_EQ(GetStockObject(42), nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 2, 2);
    // Selecting a region sets the clip and returns its kind instead of a previous handle.
    EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(a, rgn)), SIMPLEREGION);
    DeleteDC(a);
    DeleteDC(b);
    for (HGDIOBJ o : {HGDIOBJ(bm), HGDIOBJ(pen), HGDIOBJ(hatch), HGDIOBJ(rgn)})
        EXPECT_TRUE(DeleteObject(o));
    // The loop above already freed this handle, so a second deletion is refused.
    EXPECT_FALSE(DeleteObject(bm));
}

// Thousands of objects made and deleted in waves: each stays known until it is deleted and is
// refused right after, while the others around it keep working.
TEST(Dc, ObjectsStayKnownUntilDeletedThroughManyMadeAndDeleted)
{
    std::vector<HGDIOBJ> kept;
    for (int wave = 0; wave < 3; ++wave) {
        std::vector<HGDIOBJ> made;
        // i%3 cycles through brush, region and pen. Colours and sizes vary with i and wave, so the
        // objects differ.
        for (int i = 0; i < 3000; ++i)
            made.push_back(i % 3 == 0   ? HGDIOBJ(CreateSolidBrush(RGB(i & 255, wave, 0)))
                           : i % 3 == 1 ? HGDIOBJ(CreateRectRgn(0, 0, i, wave + 1))
                                        : HGDIOBJ(CreatePen(PS_SOLID, 1, RGB(0, i & 255, wave))));
        std::vector<HGDIOBJ> deleted;
        for (size_t i = 0; i < made.size(); ++i) {
            // Every fourth object is kept (750 per wave, 2250 after three waves), and the rest are
            // deleted at once.
            if (i % 4 == 0) {
                kept.push_back(made[i]);
                continue;
            }
            ASSERT_TRUE(DeleteObject(made[i]));
            deleted.push_back(made[i]);
        }
        int unknownKept = 0, knownDeleted = 0;
        // Kept objects from all earlier waves are checked too, so later allocations must not
        // disturb earlier survivors.
        for (HGDIOBJ h : kept)
            unknownKept += GetObjectType(h) == 0;
        // A deleted handle must be unknown at once, even with thousands of other live objects.
        for (HGDIOBJ h : deleted)
            knownDeleted += GetObjectType(h) != 0;
        EXPECT_EQ(unknownKept, 0) << "wave " << wave;
        EXPECT_EQ(knownDeleted, 0) << "wave " << wave;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    for (HGDIOBJ h : kept) {
        // Kept brushes (i a multiple of 12, so 250 per wave) are selected one after another into
        // the same DC. Each select must return the previous brush.
        if (GetObjectType(h) == OBJ_BRUSH) {
            EXPECT_NE(SelectObject(dc, h), nullptr);
        }
    }
    // Selecting a stock brush takes the last kept brush out of the DC before the DC is deleted.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteDC(dc));
    int refused = 0;
    // Every kept object, including the brushes that were selected, must still delete.
    for (HGDIOBJ h : kept)
        refused += !DeleteObject(h);
    EXPECT_EQ(refused, 0);
}

TEST(Dc, BadHandlesAreRefused)
{
    HDC bogus = reinterpret_cast<HDC>(static_cast<intptr_t>(0x1234));
    HGDIOBJ junk = reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(0x5678));
    EXPECT_EQ(SelectObject(bogus, GetStockObject(BLACK_PEN)), nullptr);
    // SelectObject records why it failed.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(DeleteObject(junk));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(GetObject(junk, 0, nullptr), 0);
    EXPECT_EQ(GetObjectType(junk), 0u);
    EXPECT_FALSE(BitBlt(bogus, 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    EXPECT_FALSE(Rectangle(bogus, 0, 0, 1, 1));
    EXPECT_FALSE(TextOut(bogus, 0, 0, "x", 1));
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(DrawText(bogus, "x", 1, &r, 0), 0);
    EXPECT_EQ(GetPixel(bogus, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(bogus, BITSPIXEL), 0);
    EXPECT_FALSE(DeleteDC(bogus));
    // Null regions make CombineRgn return ERROR rather than a kind.
    EXPECT_EQ(CombineRgn(nullptr, nullptr, nullptr, RGN_OR), ERROR);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(dc, junk), nullptr);
    // An unsupported mode is refused with 0 instead of returning the previous mode.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(SetStretchBltMode(dc, 0), 0);
    EXPECT_FALSE(DeleteObject(dc)) << "a DC is deleted with DeleteDC";
    // One past the last defined pen style and one past the last hatch style are both refused.
    EXPECT_EQ(CreatePen(PS_INSIDEFRAME + 1, 1, 0), nullptr);
    EXPECT_EQ(CreateHatchBrush(HS_DIAGCROSS + 1, 0), nullptr);
    EXPECT_EQ(CreateDC("NOTADRIVER", "Nothing", nullptr, nullptr), nullptr);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(Draw, ShapesLinesAndBrushes)
{
    Canvas c(40, 40);
    // A rectangle covers left/top to right-1/bottom-1; the pen frames the brush fill.
    SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
    // With the default black pen the frame covers (2,2) to (9,7), column 10 stays white, and the
    // interior takes the grey brush.
    Rectangle(c.dc, 2, 2, 10, 8);
    EXPECT_TRUE(c.Black(2, 2));
    EXPECT_TRUE(c.Black(9, 7));
    EXPECT_FALSE(c.Black(10, 7));
    EXPECT_EQ(GetPixel(c.dc, 5, 5), RGB(128, 128, 128));
    // LineTo leaves out its last point and moves the current position.
    MoveToEx(c.dc, 0, 20, nullptr);
    // The line covers x 0..9 on row 20.
    LineTo(c.dc, 10, 20);
    EXPECT_TRUE(c.Black(9, 20));
    EXPECT_FALSE(c.Black(10, 20));
    // An ellipse stays inside its box and fills its centre.
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    // For the ellipse spanning 20..29, the box corners (20,20) and (29,29) lie outside the curve,
    // while the left edge midpoint (20,25) is on the outline.
    Ellipse(c.dc, 20, 20, 30, 30);
    EXPECT_TRUE(c.Black(25, 25));
    EXPECT_FALSE(c.Black(20, 20));
    EXPECT_FALSE(c.Black(29, 29));
    EXPECT_TRUE(c.Black(20, 25));
    // A null pen leaves the fill one pixel smaller.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    // Without a pen, the black brush still selected fills x 30..33 instead of 30..34.
    Rectangle(c.dc, 30, 0, 35, 5);
    EXPECT_TRUE(c.Black(33, 3));
    EXPECT_FALSE(c.Black(34, 3));
    // Hatched brushes leave the background alone in transparent mode.
    PatBlt(c.dc, 0, 0, 40, 40, WHITENESS);
    // HS_HORIZONTAL draws one line in every 8 rows, so exactly one pixel in column 0 of the 8x8
    // square is black.
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
    SetBkColor(c.dc, RGB(255, 0, 0));
    RECT r{0, 0, 8, 8};
    SetBkMode(c.dc, TRANSPARENT);
    FillRect(c.dc, &r, hatch);
    int black = 0, white = 0;
    for (int y = 0; y < 8; ++y) {
        black += c.Black(0, y);
        white += GetPixel(c.dc, 0, y) == RGB(255, 255, 255);
    }
    EXPECT_EQ(black, 1);
    EXPECT_EQ(white, 7);
    SetBkMode(c.dc, OPAQUE);
    FillRect(c.dc, &r, hatch);
    // In opaque mode the gaps take the red background colour, and (0,0) is one of the gaps.
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 0, 0));
    // Dashed pens leave gaps that show the background colour in opaque mode.
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    SelectObject(c.dc, dash);
    MoveToEx(c.dc, 0, 30, nullptr);
    LineTo(c.dc, 40, 30);
    // (0,30) starts a dash and (20,30) falls in a gap, which shows red because the mode is still
    // OPAQUE.
    EXPECT_TRUE(c.Black(0, 30));
    EXPECT_EQ(GetPixel(c.dc, 20, 30), RGB(255, 0, 0));
    // A wide pen paints a band around the line, once even under XOR.
    PatBlt(c.dc, 0, 0, 40, 40, WHITENESS);
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
    SelectObject(c.dc, wide);
    // The XOR mode set here is replaced before drawing; the line is drawn under R2_NOTXORPEN.
    SetROP2(c.dc, R2_XORPEN);
    SelectObject(c.dc, GetStockObject(WHITE_PEN));
    SelectObject(c.dc, wide);
    SetROP2(c.dc, R2_NOTXORPEN);
    MoveToEx(c.dc, 5, 20, nullptr);
    // R2_NOTXORPEN with a black pen on white gives black, and a pixel painted twice would turn
    // white again, so a solid band shows each pixel was painted once. At x=20 the line's centre is
    // y = 20 + 4*15/30 = 22, and the 5-pixel pen covers y 20..24.
    LineTo(c.dc, 35, 24);
    SetROP2(c.dc, R2_COPYPEN);
    for (int dy = -2; dy <= 2; ++dy)
        EXPECT_TRUE(c.Black(20, 22 + dy)) << dy;
    EXPECT_FALSE(c.Black(20, 16));
    // The wide pen is deselected before it is deleted.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    // Focus rectangles draw by inverting, so drawing twice restores the picture.
    PatBlt(c.dc, 0, 0, 40, 40, WHITENESS);
    RECT f{5, 5, 15, 15};
    // The dotted outline inverts alternate pixels: (5,5) turns black and (6,5) is skipped.
    DrawFocusRect(c.dc, &f);
    EXPECT_TRUE(c.Black(5, 5));
    EXPECT_FALSE(c.Black(6, 5));
    DrawFocusRect(c.dc, &f);
    EXPECT_FALSE(c.Black(5, 5));
    // A raised edge: light top-left, dark bottom-right.
    RECT e{20, 20, 30, 30};
    // Each side gets an outer and an inner line. BF_ADJUST shrinks e by 2 on every side, to
    // (22,22)-(28,28).
    DrawEdge(c.dc, &e, EDGE_RAISED, BF_RECT | BF_ADJUST);
    EXPECT_TRUE(c.Black(29, 25));
    EXPECT_EQ(GetPixel(c.dc, 21, 21), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 28, 25), RGB(128, 128, 128));
    RECT in{22, 22, 28, 28};
    EXPECT_TRUE(EqualRect(&e, &in));
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dash);
    DeleteObject(hatch);
}

TEST(Draw, FrameControls)
{
    Canvas c(60, 20);
    // Counts the pixels of exactly col within r, with right and bottom exclusive.
    auto count = [&](const RECT& r, COLORREF col) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetPixel(c.dc, x, y) == col;
        return n;
    };
    // A check box: sunken frame, white inside, a black check mark when checked.
    RECT box{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(c.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK));
    RECT inside{2, 2, 11, 11};
    // The inner 9x9 square inside the 2-pixel frame holds 81 pixels, all white when unchecked.
    EXPECT_EQ(count(inside, RGB(255, 255, 255)), 81);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(128, 128, 128));
    DrawFrameControl(c.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    // The check mark covers 21 pixels.
    EXPECT_EQ(count(inside, RGB(0, 0, 0)), 21);
    // Inactive draws the same 21-pixel mark in grey.
    DrawFrameControl(c.dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
    EXPECT_EQ(count(inside, RGB(0, 0, 0)), 0);
    EXPECT_EQ(count(inside, RGB(128, 128, 128)), 21);
    // A scroll arrow: a raised face with a black triangle; the left and right ones mirror.
    RECT left{20, 0, 36, 16}, right{40, 0, 56, 16};
    DrawFrameControl(c.dc, &left, DFC_SCROLL, DFCS_SCROLLLEFT);
    DrawFrameControl(c.dc, &right, DFC_SCROLL, DFCS_SCROLLRIGHT);
    int l = count(left, RGB(0, 0, 0)), r = count(right, RGB(0, 0, 0));
    EXPECT_GT(l, 30); // the dark outer frame and the arrow
    // The mirrored arrows have the same number of black pixels.
    EXPECT_EQ(l, r);
    EXPECT_EQ(GetPixel(c.dc, 20, 0), RGB(255, 255, 255));
    // Inside the raised frame, (28,3) shows the face colour (192,192,192).
    EXPECT_EQ(GetPixel(c.dc, 28, 3), RGB(192, 192, 192));
    EXPECT_EQ(GetPixel(c.dc, 35, 15), RGB(0, 0, 0));
    // DFCS_ADJUSTRECT leaves the face inside the frame.
    RECT push{0, 0, 20, 20};
    // DFCS_ADJUSTRECT shrinks push by the 2-pixel frame, leaving the face (2,2)-(18,18).
    DrawFrameControl(c.dc, &push, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    RECT face{2, 2, 18, 18};
    EXPECT_TRUE(EqualRect(&push, &face));
    RECT bad{0, 0, 5, 5};
    // An unknown control type fails.
    EXPECT_FALSE(DrawFrameControl(c.dc, &bad, 99, 0));
}

TEST(Draw, ScrollDCMovesPixelsAndReportsTheUncoveredArea)
{
    Canvas c(20, 20);
    SetPixel(c.dc, 5, 5, RGB(0, 0, 0));
    SetPixel(c.dc, 15, 5, RGB(0, 0, 0));
    RECT scroll{0, 0, 10, 20};
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT upd{};
    // Scrolls the left half down by 3 within itself, with the same source and clip rectangle. The
    // rows left empty at the top come back both as a region and as a rectangle.
    ASSERT_TRUE(ScrollDC(c.dc, 0, 3, &scroll, &scroll, update, &upd));
    EXPECT_TRUE(c.Black(5, 8));
    EXPECT_TRUE(c.Black(15, 5)) << "outside the scrolled rectangle";
    // Moving down 3 uncovers rows 0..2 across the scrolled width.
    RECT want{0, 0, 10, 3};
    EXPECT_TRUE(EqualRect(&upd, &want));
    EXPECT_TRUE(PtInRegion(update, 5, 1));
    EXPECT_FALSE(PtInRegion(update, 5, 5));
    DeleteObject(update);
}

TEST(Display, DesktopDCsUseOriginAndVisibleRegionAndSaveAsPng)
{
    // The desktop is resized to 200x100 for this test and set to 1024x768 at the end.
    host::SetDisplaySize(200, 100);
    HRGN vis = CreateRectRgn(50, 20, 100, 60);
    // The DC's logical (0,0) is desktop (50,20), and drawing is limited to the visible region,
    // given in desktop coordinates.
    HDC dc = host::CreateDisplayDC(POINT{50, 20}, vis);
    DeleteObject(vis);
    RECT all{-100, -100, 300, 300};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    // Only desktop pixels in (50,20)-(100,60) turn white; (49,20) and (100,59), just outside, read
    // black.
    EXPECT_EQ(host::DesktopPixel(49, 20), RGB(0, 0, 0));
    EXPECT_EQ(host::DesktopPixel(50, 20), RGB(255, 255, 255));
    EXPECT_EQ(host::DesktopPixel(99, 59), RGB(255, 255, 255));
    EXPECT_EQ(host::DesktopPixel(100, 59), RGB(0, 0, 0));
    // DC (0,0) lands on desktop (50,20).
    SetPixel(dc, 0, 0, RGB(10, 20, 30));
    EXPECT_EQ(host::DesktopPixel(50, 20), RGB(10, 20, 30));
    RECT box{};
    GetClipBox(dc, &box);
    // In DC coordinates the visible region is (0,0)-(50,40).
    RECT want{0, 0, 50, 40};
    EXPECT_TRUE(EqualRect(&box, &want));
    POINT org{};
    GetDCOrgEx(dc, &org);
    EXPECT_EQ(org.x, 50);
    // The owner is a pointer stored with the DC and returned as given.
    host::SetDisplayDCOwner(dc, &org);
    EXPECT_EQ(host::GetDisplayDCOwner(dc), &org);
    TempDir tmp;
    std::string png = (tmp.path() / "shot.png").string();
    ASSERT_TRUE(host::SaveDesktopPng(png));
    std::ifstream in(png, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file begins with one byte followed by the letters PNG, which are checked here in bytes
    // 1 to 3.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    host::ReleaseDisplayDC(dc);
    host::SetDisplaySize(1024, 768);
}

// A display DC made from rectangles clips to their union exactly as one made from the region
// the rectangles are ORed into: the same visible points, the same clip box and kind.
TEST(Display, DCFromRectanglesClipsToTheirUnion)
{
    struct Case {
        const char* name;
        std::vector<RECT> rects;
        int kind; // GetClipBox's answer
    };
    // The cases cover no rectangles, empty ones with zero width or height that must be dropped,
    // reversed corners, and neighbours that merge into one rectangle. They also cover overlaps,
    // nesting and scattered pieces.
    const Case cases[] = {
        {"none", {}, NULLREGION},
        {"one", {{5, 5, 20, 15}}, SIMPLEREGION},
        {"empty ones left out", {{5, 5, 5, 20}, {3, 4, 30, 9}, {8, 8, 30, 8}}, SIMPLEREGION},
        {"corners either way round", {{20, 10, 0, 0}, {0, 10, 20, 12}}, SIMPLEREGION},
        {"side by side make one", {{0, 0, 10, 10}, {10, 0, 25, 10}}, SIMPLEREGION},
        {"stacked make one", {{4, 0, 12, 6}, {4, 6, 12, 30}}, SIMPLEREGION},
        {"overlapping", {{0, 0, 20, 20}, {10, 10, 30, 30}}, COMPLEXREGION},
        {"nested", {{0, 0, 40, 40}, {10, 10, 20, 20}}, SIMPLEREGION},
        {"apart", {{0, 0, 5, 5}, {20, 20, 25, 25}, {30, 0, 35, 50}}, COMPLEXREGION},
        {"frame of four", {{0, 0, 40, 4}, {0, 36, 40, 40}, {0, 4, 4, 36}, {36, 4, 40, 36}}, COMPLEXREGION},
        {"ragged", {{2, 1, 9, 7}, {5, 3, 17, 4}, {1, 6, 3, 12}, {16, 0, 18, 9}, {0, 11, 44, 12}}, COMPLEXREGION},
    };
    host::SetDisplaySize(200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT origin{7, 3};
        int owner = 0;
        // owner is passed so the DC can be checked for it below.
        HDC fromRects = host::CreateDisplayDC(origin, c.rects.data(), c.rects.size(), &owner);
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        // The same union RegionOf builds, done inline.
        for (const RECT& r : c.rects) {
            HRGN part = CreateRectRgnIndirect(&r);
            CombineRgn(rgn, rgn, part, RGN_OR);
            DeleteObject(part);
        }
        HDC fromRegion = host::CreateDisplayDC(origin, rgn);
        DeleteObject(rgn);
        EXPECT_EQ(host::GetDisplayDCOwner(fromRects), &owner);
        RECT boxRects{}, boxRegion{};
        // Both DCs must report the kind listed in the case and the same clip box.
        EXPECT_EQ(GetClipBox(fromRects, &boxRects), c.kind);
        EXPECT_EQ(GetClipBox(fromRegion, &boxRegion), c.kind);
        EXPECT_TRUE(EqualRect(&boxRects, &boxRegion));
        int differing = 0;
        // Starting at minus the origin begins the scan at device (0,0), since DC (0,0) is at
        // (7,3). The bound of 60 lies past every case's rectangles.
        for (int y = -origin.y; y < 60; ++y)
            for (int x = -origin.x; x < 60; ++x)
                differing += (PtVisible(fromRects, x, y) != 0) != (PtVisible(fromRegion, x, y) != 0);
        EXPECT_EQ(differing, 0);
        host::ReleaseDisplayDC(fromRects);
        host::ReleaseDisplayDC(fromRegion);
    }
    host::SetDisplaySize(1024, 768);
}

} // namespace
