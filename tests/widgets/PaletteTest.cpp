#include "WidgetTestSupport.h"

#include "base/PaletteSelector.h"
#include "base/ResourceLibrary.h"

#include <host/Display.h>

#include <cmath>
#include <optional>
#include <set>

#include "resource.h"

namespace {

class PaletteTest : public BitmapTest {
protected:
    void TearDown() override
    {
        for (HWND hwnd : windows)
            ::DestroyWindow(hwnd);
        host::SetDisplayMode(host::DisplayMode::TrueColor);
        BitmapTest::TearDown();
    }

    static std::vector<PALETTEENTRY> Entries(CPalette& palette)
    {
        std::vector<PALETTEENTRY> entries(size_t(palette.GetEntryCount()));
        palette.GetPaletteEntries(0, UINT(entries.size()), entries.data());
        return entries;
    }
    static std::vector<PALETTEENTRY> DefaultPalette()
    {
        std::vector<PALETTEENTRY> entries(20);
        ::GetPaletteEntries(static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE)), 0, 20, entries.data());
        return entries;
    }
    static bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b)
    {
        return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
    }

    HWND MakeWindow(HWND parent)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.lpszClassName = "PaletteTestWindow";
        ::RegisterClassA(&wc);
        HWND hwnd = ::CreateWindowExA(0, "PaletteTestWindow", "", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE, 0,
                                      0, 50, 50, parent, nullptr, nullptr, nullptr);
        if (!parent)
            windows.push_back(hwnd);
        return hwnd;
    }
    static HPALETTE Current(CDC& dc) { return static_cast<HPALETTE>(::GetCurrentObject(dc.GetSafeHdc(), OBJ_PAL)); }

    std::vector<HWND> windows;
};

}  // namespace

TEST_F(PaletteTest, TheThreePalettesFromTheProgramsData)
{
    ASSERT_TRUE(LoadAppPalettes());
    VL_APP_SERVICES& services = AppServices();
    std::vector<PALETTEENTRY> display = Entries(services.env.displayPalette);
    std::vector<PALETTEENTRY> page = Entries(services.env.pagePalette);
    std::vector<PALETTEENTRY> third = Entries(services.env.thirdPalette);
    ASSERT_EQ(74u, display.size());
    ASSERT_EQ(256u, page.size());
    ASSERT_EQ(58u, third.size());
    EXPECT_EQ(&services.env.pagePalette, GetAppPalette());
    EXPECT_EQ(&services.env.displayPalette, GetAppDisplayPalette());

    // The static colours: display 0..9 and 64..73, page 0..9 and 246..255, the third's entry 0.
    std::vector<PALETTEENTRY> statics = DefaultPalette();
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Same(statics[size_t(i)], display[size_t(i)])) << i;
        EXPECT_TRUE(Same(statics[size_t(10 + i)], display[size_t(64 + i)])) << 64 + i;
        EXPECT_TRUE(Same(statics[size_t(i)], page[size_t(i)])) << i;
        EXPECT_TRUE(Same(statics[size_t(10 + i)], page[size_t(246 + i)])) << 246 + i;
        EXPECT_EQ(0, display[size_t(i)].peFlags);
    }
    EXPECT_TRUE(Same(statics[0], third[0]));
    // The program's colours keep their indexes in both palettes and do not collapse.
    for (size_t i = 10; i < 64; ++i) {
        EXPECT_TRUE(Same(display[i], page[i])) << i;
        EXPECT_EQ(PC_NOCOLLAPSE, display[i].peFlags) << i;
    }
    // The fixed backgrounds: calm and light where text goes on them, dark where light text does.
    auto light = [&](size_t i) { return display[i].peRed + display[i].peGreen + display[i].peBlue > 3 * 190; };
    for (size_t i : {10u, 11u, 15u, 30u, 42u, 56u})
        EXPECT_TRUE(light(i)) << i;
    EXPECT_FALSE(light(58));
    EXPECT_FALSE(light(21));
}

TEST_F(PaletteTest, SystemEntriesComeFromThePaletteDisplay)
{
    host::SetDisplayMode(host::DisplayMode::Palette256);
    CPalette palette;
    ASSERT_TRUE(BuildPaletteFromResource(AfxGetInstanceHandle(), 500, palette));
    std::vector<PALETTEENTRY> entries = Entries(palette);
    ASSERT_EQ(3u, entries.size());
    PALETTEENTRY system[256];
    HDC hdc = ::GetDC(NULL);
    ASSERT_EQ(256u, ::GetSystemPaletteEntries(hdc, 0, 256, system));
    ::ReleaseDC(NULL, hdc);
    EXPECT_TRUE(Same(system[5], entries[0])) << "entry 0 is system entry 5, its first word";
    EXPECT_TRUE(Same(system[9], entries[1]));
    EXPECT_EQ(0xFF, entries[2].peRed);
    EXPECT_EQ(0x02, entries[2].peGreen);
    EXPECT_EQ(0xFD, entries[2].peBlue);
    EXPECT_EQ(PC_NOCOLLAPSE, entries[2].peFlags);

    for (UINT bad : {501u, 502u, 503u, 504u}) {
        CPalette none;
        EXPECT_FALSE(BuildPaletteFromResource(AfxGetInstanceHandle(), bad, none)) << bad;
        EXPECT_EQ(nullptr, none.GetSafeHandle());
    }
}

TEST_F(PaletteTest, SelectorsOnMemoryContextsSelectInTheBackgroundAndRestoreOnce)
{
    ASSERT_TRUE(LoadAppPalettes());
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    const HPALETTE hDefault = Current(dc);
    const HPALETTE hDisplay = static_cast<HPALETTE>(GetAppDisplayPalette()->GetSafeHandle());
    const HPALETTE hPage = static_cast<HPALETTE>(GetAppPalette()->GetSafeHandle());
    {
        CAppPaletteSelector selector(&dc);
        EXPECT_TRUE(selector.IsBackground()) << "no window: background";
        EXPECT_EQ(hDisplay, Current(dc));
        {
            CPalettePaintDC inner(&dc, TRUE);
            EXPECT_EQ(hPage, Current(dc)) << "a paint context selects the page palette";
        }
        EXPECT_EQ(hDisplay, Current(dc)) << "the inner scope put back what it found";
    }
    EXPECT_EQ(hDefault, Current(dc));

    // Two paint handlers one after the other leave the context as they found it.
    CPalette other;
    ASSERT_TRUE(BuildPaletteFromResource(AfxGetInstanceHandle(), 500, other));
    dc.SelectPalette(&other, TRUE);
    for (int handler = 0; handler < 2; ++handler) {
        CPalettePaintDC paint(&dc, TRUE);
        EXPECT_EQ(hPage, Current(dc));
    }
    EXPECT_EQ(other.GetSafeHandle(), Current(dc));

    // The app palette with another on top: the end of the scope restores what came before both.
    {
        CPaletteSelector both(&dc, GetAppPalette());
        EXPECT_EQ(GetAppPalette()->GetSafeHandle(), Current(dc));
    }
    EXPECT_EQ(other.GetSafeHandle(), Current(dc));
    // A palette by handle.
    {
        CPaletteSelector byHandle(&dc, hDisplay, FALSE);
        EXPECT_EQ(hDisplay, Current(dc));
    }
    EXPECT_EQ(other.GetSafeHandle(), Current(dc));

    // Kept: the palette stays for the context's further drawing, which can ask whether it is there.
    EXPECT_FALSE(CAppPaletteSelector::IsHeldBy(&dc));
    {
        CAppPaletteSelector kept(&dc);
        EXPECT_TRUE(CAppPaletteSelector::IsHeldBy(&dc));
        kept.Keep();
    }
    EXPECT_EQ(hDisplay, Current(dc));
    EXPECT_TRUE(CAppPaletteSelector::IsHeldBy(&dc));
    dc.SelectPalette(&other, TRUE);
    EXPECT_FALSE(CAppPaletteSelector::IsHeldBy(&dc));
    dc.SelectPalette(CPalette::FromHandle(hDefault), TRUE);

    // Without palettes (start-up has not built them) a selector leaves the context alone.
    ResetAppServices();
    EXPECT_FALSE(CAppPaletteSelector::IsHeldBy(&dc));
    {
        CPalettePaintDC paint(&dc, FALSE);
        EXPECT_EQ(hDefault, Current(dc));
    }
    EXPECT_EQ(hDefault, Current(dc));
}

TEST_F(PaletteTest, OnlyTheCurrentViewSelectsInTheForeground)
{
    ASSERT_TRUE(LoadAppPalettes());
    HWND shown = MakeWindow(nullptr);
    HWND child = MakeWindow(shown);
    HWND hidden = MakeWindow(nullptr);
    CWnd view;
    view.Attach(shown);
    AppServices().ui.pCurrentView = &view;

    // The view keeps the page palette on the screen: the display palette of the controls drawn
    // in it comes from the background whatever was asked.
    struct Case {
        HWND hwnd;
        bool page;
        BOOL asked;
        BOOL background;
    } cases[] = {
        {shown, true, FALSE, FALSE},  {child, true, FALSE, FALSE}, {hidden, true, FALSE, TRUE},
        {shown, true, TRUE, TRUE},    {shown, false, FALSE, TRUE}, {child, false, FALSE, TRUE},
        {hidden, false, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        HDC hdc = ::GetDC(c.hwnd);
        CDC* pDC = CDC::FromHandle(hdc);
        {
            std::optional<CPalettePaintDC> page;
            std::optional<CAppPaletteSelector> display;
            if (c.page)
                page.emplace(pDC, c.asked);
            else
                display.emplace(pDC, c.asked);
            EXPECT_EQ(c.background, c.page ? page->IsBackground() : display->IsBackground())
                << (c.page ? "page palette, " : "display palette, ") << (c.hwnd == shown ? "view" : c.hwnd == child ? "child" : "hidden");
        }
        ::ReleaseDC(c.hwnd, hdc);
    }
    // No current view: everything is in the background.
    AppServices().ui.pCurrentView = NULL;
    HDC hdc = ::GetDC(shown);
    {
        CPalettePaintDC paint(CDC::FromHandle(hdc), FALSE);
        EXPECT_TRUE(paint.IsBackground());
    }
    ::ReleaseDC(shown, hdc);
    view.Detach();
}

TEST_F(PaletteTest, FixedIndexesPaintTheirColoursOnA256ColourDisplay)
{
    host::SetDisplayMode(host::DisplayMode::Palette256);
    ASSERT_TRUE(LoadAppPalettes());
    HWND shown = MakeWindow(nullptr);
    CWnd view;
    view.Attach(shown);
    AppServices().ui.pCurrentView = &view;
    std::vector<PALETTEENTRY> display = Entries(AppServices().env.displayPalette);

    HDC hdc = ::GetDC(shown);
    CDC* pDC = CDC::FromHandle(hdc);
    {
        CPalettePaintDC paint(pDC, FALSE);
        EXPECT_FALSE(paint.IsBackground());
        int x = 0;
        for (int index : {7, 10, 15, 21, 30, 42, 56, 58}) {
            CBrush brush(PALETTEINDEX(index));
            CRect cell(x, 0, x + 5, 5);
            pDC->FillRect(&cell, &brush);
            const PALETTEENTRY& e = display[size_t(index)];
            POINT at{x + 2, 2};
            ::ClientToScreen(shown, &at);
            EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), host::DesktopPixel(at.x, at.y)) << "index " << index;
            x += 5;
        }
    }
    ::ReleaseDC(shown, hdc);
    view.Detach();
}

// Transparent drawing on the 8-bit display: the picture's white, drawn through the display
// palette into an 8-bit image, must land where the mask's white background colour resolves, so
// that the colour-to-monochrome copy finds the transparent pixels. The same drawing on the
// true-colour display is tested with CDib.
TEST_F(PaletteTest, TransparentDrawingOnA256ColourDisplay)
{
    host::SetDisplayMode(host::DisplayMode::Palette256);
    ASSERT_TRUE(LoadAppPalettes());
    HWND shown = MakeWindow(nullptr);
    CWnd view;
    view.Attach(shown);
    AppServices().ui.pCurrentView = &view;
    CDib dib(100);  // red green blue white red / green blue white red green / white white blue green red

    HDC hdc = ::GetDC(shown);
    CDC* pDC = CDC::FromHandle(hdc);
    {
        CPalettePaintDC paint(pDC, FALSE);
        CBrush page(PALETTEINDEX(30));
        CRect all(0, 0, 20, 10);
        pDC->FillRect(&all, &page);
        dib.DrawTransparent(pDC, 2, 2, RGB(255, 255, 255));
    }
    ::ReleaseDC(shown, hdc);
    view.Detach();

    const COLORREF pageColour = RGB(206, 206, 231);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), pageColour};
    const int expected[3][5] = {{0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, {3, 3, 2, 1, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            POINT at{2 + x, 2 + y};
            ::ClientToScreen(shown, &at);
            EXPECT_EQ(colours[expected[y][x]], host::DesktopPixel(at.x, at.y)) << x << ", " << y;
        }
    POINT corner{0, 0};
    ::ClientToScreen(shown, &corner);
    EXPECT_EQ(pageColour, host::DesktopPixel(corner.x, corner.y));
}

TEST_F(PaletteTest, NoColourOfTheProgramRepeatsAStaticColour)
{
    ASSERT_TRUE(LoadAppPalettes());
    std::vector<PALETTEENTRY> statics = DefaultPalette();
    for (CPalette* palette : {GetAppDisplayPalette(), GetAppPalette()}) {
        std::vector<PALETTEENTRY> entries = Entries(*palette);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].peFlags != PC_NOCOLLAPSE)
                continue;  // a system entry
            for (const PALETTEENTRY& s : statics)
                EXPECT_FALSE(Same(s, entries[i])) << "entry " << i;
        }
    }
}

// A fade drawn dithered on the 256-colour display through the display palette, at its own size
// and stretched: every pixel one of the palette's colours, yet each 4 x 4 cell near the fade's
// own colour there, where the nearest colours alone leave bands far from it. A colour the palette
// holds stays plain; in true colour the picture is drawn as it is.
TEST_F(PaletteTest, AFadeDrawnDitheredStaysNearItsColoursInThePalettesOwn)
{
    ASSERT_TRUE(LoadAppPalettes());
    const int width = 8, height = 48;  // within the 50 x 50 window
    pictures::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = 24;
    auto fade = [&](int y) {
        auto mix = [&](int from, int to) { return from + (to - from) * (y / 4) / (height / 4 - 1); };
        return RGB(mix(246, 214), mix(236, 196), mix(204, 150));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = y < 4 ? RGB(255, 255, 231) : fade(y);
            spec.pixels.push_back(std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c));
        }
    const std::string path = WriteT("fade.bmp", pictures::MakeBmp(spec));
    CDib dib;
    dib.ReadBmpFile(path.c_str());
    ASSERT_FALSE(dib.IsEmpty());
    auto distance = [](COLORREF a, COLORREF b) {
        const double dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
        return std::sqrt(dr * dr + dg * dg + db * db);
    };

    for (bool palette : {true, false}) {
        SCOPED_TRACE(palette ? "256 colours" : "true colour");
        host::SetDisplayMode(palette ? host::DisplayMode::Palette256 : host::DisplayMode::TrueColor);
        HWND shown = MakeWindow(nullptr);
        HDC hdc = ::GetDC(shown);
        CDC* pDC = CDC::FromHandle(hdc);
        CPalette* pOld = pDC->SelectPalette(GetAppDisplayPalette(), TRUE);
        pDC->RealizePalette();
        dib.DrawDithered(pDC, 0, 0);
        const CRect stretched(16, 0, 16 + 2 * width, height);
        dib.DrawDitheredInRect(pDC, &stretched);
        std::set<COLORREF> colours;
        for (const PALETTEENTRY& e : Entries(AppServices().env.displayPalette))
            colours.insert(RGB(e.peRed, e.peGreen, e.peBlue));
        auto at = [&](int x, int y) {
            POINT p{x, y};
            ::ClientToScreen(shown, &p);
            return host::DesktopPixel(p.x, p.y) & 0xFFFFFF;
        };
        double worst = 0, worstNearest = 0;
        int foreign = 0;
        for (int y = 0; y < height; y += 4)
            for (int x : {0, 4, 16, 20, 24, 28}) {  // as it is, then stretched to twice the width
                int r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) {
                        const COLORREF c = at(x + dx, y + dy);
                        if (palette)
                            foreign += colours.count(c) ? 0 : 1;
                        else
                            EXPECT_EQ(y < 4 ? RGB(255, 255, 231) : fade(y + dy), c) << x + dx << ", " << y + dy;
                        r += GetRValue(c);
                        g += GetGValue(c);
                        b += GetBValue(c);
                    }
                if (y == 0) {
                    EXPECT_EQ(RGB(255, 255, 231), at(x, y)) << "a colour of the palette stays plain";
                    EXPECT_EQ(at(x, y), at(x + 1, y + 1));
                    continue;
                }
                const COLORREF mean = RGB(r / 16, g / 16, b / 16);
                worst = std::max(worst, distance(mean, fade(y)));
                double nearest = 1e9;
                for (COLORREF c : colours)
                    nearest = std::min(nearest, distance(c, fade(y)));
                worstNearest = std::max(worstNearest, nearest);
            }
        EXPECT_EQ(0, foreign) << "pixels not in the palette";
        // The display palette's nearest colours lie up to 29 away from the fade; its mixes half as far.
        EXPECT_LE(worst, 14.0) << "a cell of the fade far from its colour";
        if (palette) {
            EXPECT_GT(worstNearest, 25.0) << "the palette alone has no colour near every step of the fade";
        }
        pDC->SelectPalette(pOld, TRUE);
        ::ReleaseDC(shown, hdc);
    }
}
