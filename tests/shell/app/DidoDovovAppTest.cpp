// The Dido Dovov in the running program on the sample disc: an article's "tf:" link opens the
// view on its period with the article among the thumbnails, a thumbnail opens its item and
// Back returns to the same period; from the main menu a century filtered by a category, and an
// era of the disc's eras file. At the three screen classes: the welcome page with the time
// machine, a result grid with the status strip, Era mode with its list open, and a full grid whose
// cards lie on the view's ground and make room for the time machine brought back.
#include "AppTestSupport.h"


#include "article/ArticleMainWin.h"
#include "article/ArticlePageWin.h"
#include "base/Reference.h"
#include "base/ReferenceList.h"
#include "explore/ThumbView.h"
#include "explore/TimeFrameMainWin.h"
#include "explore/TimeMachineWnd.h"
#include "explore/TimeFrameChoiceWnd.h"
#include "explore/TimeStatWnd.h"
#include "media/EmbeddedSimHolder.h"
#include "media/GrfDocument.h"
#include "media/MediaResourceMainWin.h"
#include "widgets/Dib.h"
#include "widgets/Thumbnail.h"

#include <DialogDriver.h>

#include <host/Clock.h>
#include <host/Desktop.h>
#include <host/Input.h>

#include <algorithm>
#include <vector>

namespace apptest {
namespace {

constexpr int kDidoDovovRow = 6;

class DidoDovovAppTest : public AppTest {
protected:
    void TearDown() override
    {
        AppTest::TearDown();
        host::SetDesktopSize(1024, 768);
    }
    CTimeFrameMainWin* View() const { return DYNAMIC_DOWNCAST(CTimeFrameMainWin, Frame()->GetDlgItem(IDW_TIMEFRAME)); }
    // The item numbers of the grid, media cells then article cells.
    std::vector<LONG> Shown()
    {
        std::vector<LONG> numbers;
        CThumbView* thumbs = View()->GetThumbView();
        for (const auto* cells : {&thumbs->GetMediaCells(), &thumbs->GetArticleCells()})
            for (const CThumbView::Cell& cell : *cells)
                numbers.push_back(cell.pReference->GetNumber());
        return numbers;
    }
    bool Shows(LONG n)
    {
        const std::vector<LONG> shown = Shown();
        return std::find(shown.begin(), shown.end(), n) != shown.end();
    }
    std::string Status(int i) { return static_cast<LPCSTR>(View()->GetStatWnd()->GetField(i)); }
    void Click(CWnd* pWnd, CPoint point)
    {
        ui::AdvanceClock(1000);  // no double click with the click before
        pWnd->ClientToScreen(&point);
        host::Click(point.x, point.y);
        ui::PumpUntilIdle();
    }
    void ClickCentre(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetClientRect(&rect);
        Click(pWnd, rect.CenterPoint());
    }
    // A search puts the panel aside; the strip's button brings it back.
    void ShowPanel()
    {
        ASSERT_FALSE(View()->GetTimeMachine()->IsWindowVisible());
        ClickCentre(&View()->GetStatWnd()->GetShowButton());
        ASSERT_TRUE(View()->GetTimeMachine()->IsWindowVisible());
    }
};

TEST_F(DidoDovovAppTest, AnArticlesTimeLinkOpensItsPeriodAndBackReturnsToIt)
{
    CArticleMainWin* article = StartWithArticle(1001, "Aviation", true);
    ASSERT_NE(nullptr, article);
    CArticlePageWin* page = article->GetPageWin();
    page->UpdateWindow();
    int spot = -1;
    for (int i = 0; i < page->GetHotSpotCount() && spot < 0; ++i)
        if (page->GetLink(page->GetHotSpotLink(i)).wFlag == 1 && !CRect(page->GetHotSpotRect(i)).IsRectEmpty())
            spot = i;
    ASSERT_GE(spot, 0) << "the timeline link is on the first page";
    Click(page, CRect(page->GetHotSpotRect(spot)).CenterPoint());

    CTimeFrameMainWin* view = View();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(static_cast<CWnd*>(view), Frame()->GetCurrentMainWin());
    EXPECT_EQ("1900's", Status(1));
    EXPECT_EQ("Decade", Status(0));
    EXPECT_TRUE(Shows(1001)) << "Aviation mentions 1903 and 1909";
    EXPECT_FALSE(Shows(1002)) << "Volcano's years are 1912 and 1980";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "dido-dovov-link-1900s.png");

    // Aviation's thumbnail opens the article.
    CThumbnail* thumb = nullptr;
    for (const CThumbView::Cell& cell : view->GetThumbView()->GetArticleCells())
        if (cell.pReference->GetNumber() == 1001)
            thumb = cell.pThumb;
    ASSERT_NE(nullptr, thumb) << "the thumbnail is in view";
    // Its frame, not the mini-article's text inside it.
    Click(thumb, CPoint(1, 1));
    ui::PumpUntilIdle();

    // Aviation's years stand in its table: the article opens with its table shown.
    EXPECT_EQ(1001, article->GetArticleRin());
    EXPECT_EQ(IDW_TABLE, Frame()->GetCurrentMainWin()->GetDlgCtrlID());

    // Back: the Dido Dovov on the same period, without a new search.
    Frame()->SendMessage(WM_COMMAND, ID_GO_BACK);
    ui::PumpUntilIdle();
    EXPECT_EQ(static_cast<CWnd*>(view), Frame()->GetCurrentMainWin());
    EXPECT_EQ("1900's", Status(1));
    EXPECT_TRUE(Shows(1001));
    EXPECT_EQ(std::string("A190#D"), static_cast<LPCSTR>(view->GetTimeMachine()->GetLastQuery()));
}

TEST_F(DidoDovovAppTest, MainMenuCenturyFilteredByCategoryAndAnEra)
{
    ASSERT_TRUE(Start(kDidoDovovRow));
    ui::PumpUntilIdle();
    CTimeFrameMainWin* view = View();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(static_cast<CWnd*>(view), Frame()->GetCurrentMainWin());
    CTimeMachineWnd* machine = view->GetTimeMachine();
    EXPECT_TRUE(view->GetThumbView()->IsWelcome());

    // Century, 1900, Geography, through the panel's own controls.
    ClickCentre(machine->GetButton(TM_ID_CENTURY));
    machine->GetDateCtrl().SetValue(1900);
    ClickCentre(&machine->GetCategoryFace());
    ASSERT_TRUE(machine->IsCategoryListOpen());
    CVLListWindow& list = machine->GetCategoryList();
    CRect row;
    list.GetItemRect(1, &row);
    Click(&list, row.CenterPoint());
    EXPECT_FALSE(machine->IsCategoryListOpen());
    EXPECT_EQ(1, machine->GetSelection().nCategory);
    ClickCentre(machine->GetButton(TM_ID_SEARCH));
    EXPECT_EQ("Century", Status(0));
    EXPECT_EQ("1900's", Status(1));
    EXPECT_EQ("Geography", Status(2));
    EXPECT_TRUE(Shows(1002)) << "Volcano (1912, 1980) is Geography";
    EXPECT_FALSE(Shows(1001)) << "Aviation is Industry / Technology";

    // All categories again: Aviation comes back from the same hits.
    ShowPanel();
    machine->ChooseCategory(0);
    ClickCentre(machine->GetButton(TM_ID_SEARCH));
    EXPECT_TRUE(Shows(1001));
    EXPECT_TRUE(Shows(1002));

    // Era mode: the disc's first era and its items.
    ShowPanel();
    ClickCentre(machine->GetButton(TM_ID_ERA));
    ASSERT_GE(machine->GetEras().GetEraCount(), 1);
    ClickCentre(&machine->GetEraFace());
    ASSERT_TRUE(machine->IsEraListOpen());
    CVLListWindow& eras = machine->GetEraList();
    eras.GetItemRect(1, &row);
    Click(&eras, row.CenterPoint());
    ClickCentre(machine->GetButton(TM_ID_SEARCH));
    EXPECT_EQ("Era", Status(0));
    CReferenceList expected;
    machine->GetEras().AppendEraItems(1, &expected);
    EXPECT_EQ(static_cast<size_t>(expected.GetCount()), Shown().size());
}

// An item opened from Era mode opens as it does from Browse Media: the era's simulation runs in
// the media view's frame.
TEST_F(DidoDovovAppTest, AnErasSimulationRunsInTheMediaView)
{
    CopyMediaLibraries();
    ASSERT_TRUE(Start(kDidoDovovRow));
    ui::PumpUntilIdle();
    CTimeFrameMainWin* view = View();
    ASSERT_NE(nullptr, view);
    CTimeMachineWnd* machine = view->GetTimeMachine();
    ClickCentre(machine->GetButton(TM_ID_ERA));
    ClickCentre(&machine->GetEraFace());
    ASSERT_TRUE(machine->IsEraListOpen());
    CVLListWindow& eras = machine->GetEraList();
    CRect row;
    eras.GetItemRect(1, &row);
    Click(&eras, row.CenterPoint());
    ClickCentre(machine->GetButton(TM_ID_SEARCH));
    CThumbnail* glider = nullptr;
    for (const CThumbView::Cell& cell : view->GetThumbView()->GetMediaCells())
        if (cell.pReference->GetNumber() == 4030001)
            glider = cell.pThumb;
    ASSERT_NE(nullptr, glider) << "the era shows Build a glider";
    ClickCentre(glider);
    for (int i = 0; i < 3; ++i)
        Settle(500);
    ui::PumpUntilIdle();
    auto* media = DYNAMIC_DOWNCAST(CMediaResourceMainWin, Frame()->GetDlgItem(IDW_MEDIA));
    ASSERT_NE(nullptr, media);
    EXPECT_EQ(static_cast<CWnd*>(media), Frame()->GetCurrentMainWin());
    ASSERT_NE(nullptr, media->GetDocument());
    EXPECT_EQ(4030001, media->GetDocument()->GetReference()->GetNumber());
    EXPECT_EQ(mediaSimulation, media->GetDisplayKind());
    ASSERT_NE(nullptr, media->GetSimHolder());
    ASSERT_NE(nullptr, media->GetSimHolder()->GetSimWnd());
    EXPECT_TRUE(media->GetSimHolder()->GetSimWnd()->IsWindowVisible());
    CRect sim;
    media->GetSimHolder()->GetSimWnd()->GetWindowRect(&sim);
    media->ScreenToClient(&sim);
    EXPECT_EQ(media->GetMediaRect(), sim) << "in the media frame";
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "dido-dovov-era-simulation.png");
}

// At each screen class: the welcome page with the time machine, a decade's result with the
// status strip, Era mode with its list open; then the disc's largest era fills the grid: every
// card lies inside the view and on its cream ground, painted over it; with the time machine
// brought back over the grid no card hides under it; the category choice shows one drop mark
// (its button), the era choice its own.
TEST_F(DidoDovovAppTest, TheViewAtEveryScreenClass)
{
    const struct {
        int width, height, screenClass;
    } cases[] = {{640, 480, 0}, {800, 600, 1}, {1024, 768, 2}};
    // The rectangles of the grid's cards, in the grid's client coordinates.
    auto cards = [](CThumbView* thumbs) {
        std::vector<CRect> rects;
        for (const auto* cells : {&thumbs->GetMediaCells(), &thumbs->GetArticleCells()})
            for (const CThumbView::Cell& cell : *cells)
                if (cell.pThumb != nullptr && cell.pThumb->IsWindowVisible()) {
                    CRect rect;
                    cell.pThumb->GetWindowRect(&rect);
                    thumbs->ScreenToClient(&rect);
                    rects.push_back(rect);
                }
        return rects;
    };
    // Whether a face shows anything but its white ground in the drop picture's place at its right.
    auto showsDropMark = [](CTimeFrameChoiceWnd& face) {
        face.UpdateWindow();
        CClientDC dc(&face);
        CRect client;
        face.GetClientRect(&client);
        int marked = 0;
        for (int x = client.right - 16; x < client.right; ++x)
            for (int y = client.top + 2; y < client.bottom - 2; ++y)
                marked += (dc.GetPixel(x, y) & 0xFFFFFF) != RGB(255, 255, 255) ? 1 : 0;
        return marked > 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        MakeAppAtDesktopSize(c.width, c.height);
        ASSERT_TRUE(Start(kDidoDovovRow));
        ui::PumpUntilIdle();
        ASSERT_EQ(c.screenClass, GetAppScreenClass());
        CTimeFrameMainWin* view = View();
        ASSERT_NE(nullptr, view);
        CTimeMachineWnd* machine = view->GetTimeMachine();
        CThumbView* thumbs = view->GetThumbView();
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "dido-dovov-welcome-" + size + ".png");
        {
            // The welcome's words stand clear of the ground's timeline (its ticks reach 8 pixels
            // round its line, 24 pixels below the top): no letter there.
            thumbs->UpdateWindow();
            CClientDC dc(thumbs);
            int letters = 0;
            for (int y = 14; y <= 34; ++y)
                for (int x = 180; x < 620; ++x)
                    letters += (dc.GetPixel(x, y) & 0xFFFFFF) == RGB(0, 0, 0) ? 1 : 0;
            EXPECT_EQ(0, letters) << "no word across the timeline";
        }
        EXPECT_FALSE(showsDropMark(machine->GetCategoryFace())) << "the drop button beside it is the mark";
        EXPECT_TRUE(machine->GetButton(TM_ID_CATEGORY_BUTTON)->IsWindowVisible());

        ClickCentre(machine->GetButton(TM_ID_DECADE));
        machine->GetDateCtrl().SetValue(1900);
        ClickCentre(machine->GetButton(TM_ID_SEARCH));
        EXPECT_EQ("1900's", Status(1));
        EXPECT_TRUE(view->GetStatWnd()->IsWindowVisible());
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "dido-dovov-grid-" + size + ".png");

        ShowPanel();
        ClickCentre(machine->GetButton(TM_ID_ERA));
        EXPECT_TRUE(showsDropMark(machine->GetEraFace())) << "the era choice has no drop button of its own";
        ClickCentre(&machine->GetEraFace());
        EXPECT_TRUE(machine->GetEraList().IsWindowVisible());
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "dido-dovov-eras-" + size + ".png");

        // The era with the most items.
        int era = 1;
        INT_PTR most = 0;
        for (int i = 1; i <= machine->GetEras().GetEraCount(); ++i) {
            CReferenceList items;
            machine->GetEras().AppendEraItems(i, &items);
            if (items.GetCount() > most) {
                most = items.GetCount();
                era = i;
            }
        }
        ASSERT_GE(most, 20) << "enough items to fill the grid";
        machine->ChooseEra(era);
        ClickCentre(machine->GetButton(TM_ID_SEARCH));
        ui::PumpUntilIdle();

        CRect client;
        thumbs->GetClientRect(&client);
        CDib ground(THUMBVIEW_BACKGROUND_BITMAP);
        const CRect groundRect(0, 0, static_cast<int>(ground.GetWidth()), static_cast<int>(ground.GetHeight()));
        const std::vector<CRect> shown = cards(thumbs);
        ASSERT_GE(shown.size(), 4u);
        CClientDC screen(thumbs);
        for (const CRect& card : shown) {
            CRect both;
            both.IntersectRect(&card, &client);
            if (both.IsRectEmpty())
                continue;  // below the fold
            // Drawn over the ground, which the view's first paint after its welcome page put
            // down before the cards: the card's dark frame shows at its corner.
            const COLORREF corner = screen.GetPixel(card.left, card.top) & 0xFFFFFF;
            EXPECT_LT(GetRValue(corner) + GetGValue(corner) + GetBValue(corner), 300)
                << "the card at (" << card.left << "," << card.top << ") is painted";
            EXPECT_LE(card.right, client.right) << "the card stands inside the view";
            both.IntersectRect(&both, &groundRect);
            EXPECT_EQ(both, CRect(card & client)) << "the card's part in view lies on the ground";
        }
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "dido-dovov-era-grid-" + size + ".png");

        // The panel back over the grid: the cards make room for it.
        ShowPanel();
        CRect panel;
        machine->GetWindowRect(&panel);
        thumbs->ScreenToClient(&panel);
        for (const CRect& card : cards(thumbs)) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(&card, &panel))
                << "a card at (" << card.left << "," << card.top << ") under the panel";
        }
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "dido-dovov-era-panel-" + size + ".png");
        Exit();
        ui::PumpUntilIdle();
    }
}

}  // namespace
}  // namespace apptest
