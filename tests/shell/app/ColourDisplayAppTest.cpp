// The running program on a 256-colour display (the application tests' display): a picture on an
// article page shows its own colours beside the page's exact ground and selection colours, and a
// map keeps its colours while Map Search stands open over it.
#include "AppTestSupport.h"

#include "article/ArticleDocument.h"
#include "article/ArticleMainWin.h"
#include "article/ArticlePageWin.h"
#include "explore/AtlasMainWin.h"
#include "explore/AtlasMapSearch.h"
#include "explore/AtlasShared.h"
#include "media/GrfPictureWin.h"
#include "widgets/Dib.h"
#include "widgets/RollOverButton.h"

#include <DialogDriver.h>
#include <SurfacePixels.h>
#include <host/Display.h>
#include <host/Input.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace apptest {
namespace {

// How far apart two colours lie (the straight distance between them in red, green and blue).
double Distance(COLORREF a, COLORREF b)
{
    const double dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The colour the screen shows at a client point of a window.
COLORREF ScreenPixel(const CWnd& wnd, int x, int y)
{
    POINT at{x, y};
    ::ClientToScreen(wnd.GetSafeHwnd(), &at);
    return host::DesktopPixel(at.x, at.y) & 0xFFFFFF;
}

class ColourDisplayAppTest : public AppTest {
protected:
    void TearDown() override
    {
        AppTest::TearDown();
        CAtlasShared::Reset();
    }
    CAtlasMainWin* Atlas() { return DYNAMIC_DOWNCAST(CAtlasMainWin, Frame()->GetDlgItem(IDW_ATLAS)); }
};

// Volcano's eruption picture (lava 240,100,20, a brown cone 110,80,50, ash, sky and grass) on the
// page: every pixel near its own colour, where the display palette alone would give tan and grey.
// The page's ground beside it and the selection's lavender are exact; the view's ground keeps its
// tint.
TEST_F(ColourDisplayAppTest, AnArticlesPictureShowsItsOwnColoursOnThePage)
{
    CArticleMainWin* view = StartWithArticle(1002, "Volcano", true);
    ASSERT_NE(nullptr, view);
    CArticlePageWin* page = view->GetPageWin();
    ASSERT_NE(nullptr, page);
    int nPicture = -1;
    for (int i = 0; i < page->GetLineCount() && nPicture < 0; ++i)
        if (page->GetLine(i).nKind == PAGE_LINE_PICTURE && page->GetLine(i).nLength > 0)
            nPicture = i;
    ASSERT_GE(nPicture, 0) << "the page has its picture";
    const PageLine line = page->GetLine(nPicture);
    const int nFirst = nPicture - line.nLineInParagraph;
    for (int i = 0; i < 400 && page->GetTopLine() < nFirst; ++i) {
        page->SendMessage(WM_VSCROLL, SB_LINEDOWN);
        ui::PumpUntilIdle();
    }
    ASSERT_EQ(nFirst, page->GetTopLine()) << "the picture at the top of the page";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-volcano-picture.png");

    // The view's ground at its left edge fades in the article's tint down to the bottom: no band
    // of it turns grey.
    CRect ground;
    view->GetClientRect(&ground);
    int grey = 0;
    for (int y = ground.Height() / 4; y < ground.bottom - 1; ++y) {
        const COLORREF c = ScreenPixel(*view, 2, y);
        grey += GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) ? 1 : 0;
    }
    EXPECT_EQ(0, grey) << "rows of the ground shown grey";

    CDib dib(page->GetDocument()->GetPictureArea() + line.dwStart, line.nLength);
    ASSERT_FALSE(dib.IsEmpty());
    const int width = dib.GetWidth(), height = dib.GetHeight();
    // The picture's own colours, pixel by pixel.
    const std::vector<COLORREF> own = Render(width, height, [&](CDC* dc) { dib.Draw(dc, 0, 0); });
    auto at = [&](int x, int y) { return own[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; };
    CRect client;
    page->GetClientRect(&client);
    double worst = 0;
    CPoint worstAt;
    int lava = 0;
    for (int y = 0; y < height && y < client.bottom; y += 2)
        for (int x = 0; x < width && line.x + x < client.right; x += 2) {
            const double d = Distance(at(x, y), ScreenPixel(*page, line.x + x, y));
            if (d > worst) {
                worst = d;
                worstAt = CPoint(x, y);
            }
            if (at(x, y) == RGB(240, 100, 20))
                ++lava;
        }
    EXPECT_GT(lava, 0) << "the lava is in the part compared";
    EXPECT_LE(worst, 40.0) << "at " << worstAt.x << ", " << worstAt.y << ": the picture's "
                           << std::hex << at(worstAt.x, worstAt.y) << ", the screen's "
                           << ScreenPixel(*page, line.x + worstAt.x, worstAt.y);
    if (line.x > 4) {
        EXPECT_EQ(RGB(255, 255, 231), ScreenPixel(*page, line.x / 2, height / 2)) << "the page's ground";
    }

    // Everything selected: the selection's lavender ground, exactly.
    view->OnEditSelectAll();
    ui::PumpUntilIdle();
    int lavender = 0;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            lavender += ScreenPixel(*page, x, y) == RGB(218, 200, 230) ? 1 : 0;
    EXPECT_GT(lavender, 20) << "selected text on its exact lavender";
    EXPECT_EQ(RGB(255, 255, 231), ScreenPixel(*page, client.right - 3, client.bottom - 3)) << "the ground stays";
}

// The world map, then Map Search opened over it from its button: every point of the map beside
// the pad shows the colour it showed before, and again once the pad is closed.
TEST_F(ColourDisplayAppTest, MapSearchOverAMapLeavesTheMapsColours)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceAtlas, 0);
    ui::PumpUntilIdle();
    CAtlasMainWin* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);
    CAtlasMapSearch* search = atlas->GetMapSearch();
    ASSERT_NE(nullptr, search);
    CGrfPictureWin* picture = atlas->GetPictureWin();
    ASSERT_NE(nullptr, picture);
    if (search->IsWindowVisible())
        ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
    ASSERT_FALSE(search->IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-world-map.png");

    CRect rect;
    picture->GetClientRect(&rect);
    struct Sample {
        CPoint at;  // on the screen
        COLORREF colour;
    };
    std::vector<Sample> samples;
    for (int y = 2; y < rect.bottom; y += 7)
        for (int x = 2; x < rect.right; x += 7) {
            CPoint at(x, y);
            picture->ClientToScreen(&at);
            samples.push_back({at, host::DesktopPixel(at.x, at.y) & 0xFFFFFF});
        }
    ASSERT_GT(samples.size(), 100u);

    auto changed = [&](const char* when) {
        // What the pad covers, and the buttons (Map Search's own shows itself latched).
        std::vector<CRect> covered;
        if (search->IsWindowVisible())
            search->GetWindowRect(&covered.emplace_back());
        for (int n = 0; n < CAtlasMainWin::kButtonCount; ++n)
            if (CWnd* button = atlas->GetButton(static_cast<CAtlasMainWin::Button>(n)); button != nullptr)
                button->GetWindowRect(&covered.emplace_back());
        int count = 0;
        for (const Sample& s : samples) {
            if (std::any_of(covered.begin(), covered.end(), [&](const CRect& r) { return r.PtInRect(s.at); }))
                continue;
            const COLORREF now = host::DesktopPixel(s.at.x, s.at.y) & 0xFFFFFF;
            if (now != s.colour && ++count <= 3)
                ADD_FAILURE() << when << ": at " << s.at.x << ", " << s.at.y << " the map showed " << std::hex
                              << s.colour << ", now " << now;
        }
        return count;
    };
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
    ASSERT_TRUE(search->IsWindowVisible());
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "colour-world-map-search.png");
    EXPECT_EQ(0, changed("Map Search open"));
    // The pad's list and edit drawn again, as typing does.
    search->Invalidate();
    search->UpdateWindow();
    ui::PumpUntilIdle();
    EXPECT_EQ(0, changed("the pad drawn again"));
    ClickWindow(atlas->GetButton(CAtlasMainWin::btnMapSearch));
    EXPECT_FALSE(search->IsWindowVisible());
    EXPECT_EQ(0, changed("Map Search closed"));
}

}  // namespace
}  // namespace apptest
