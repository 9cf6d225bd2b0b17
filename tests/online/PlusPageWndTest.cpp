// The What's Online pages' common frame (the introduction under the title picture, at least 580
// pixels wide), the list panes' framed child window with its caption band, and the pages' list
// box (shortened to whole lines; sub-entries with a bullet; selected rows white on black).
#include "online/ArticleUpdatesWnd.h"
#include "online/MonthInBriefWnd.h"
#include "online/OnlineLibraryWnd.h"
#include "online/OurCenturyWnd.h"
#include "online/PlusChildWnd.h"
#include "online/PlusListBox.h"
#include "online/WebSitesWnd.h"

#include "base/AppServices.h"
#include "base/ResourceLibrary.h"
#include "widgets/Dib.h"

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Display.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class PlusPageTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        ResetAppServices();
        ui::UiTest::TearDown();
    }
    // The colour on screen at a point of a window's client area.
    static COLORREF At(CWnd& wnd, int x, int y)
    {
        CPoint p(x, y);
        wnd.ClientToScreen(&p);
        return host::DesktopPixel(p.x, p.y);
    }

    CWinApp app{"vl00i1se"};
    CWnd main;
};

TEST_F(PlusPageTest, EachPageLaysItsIntroductionOutUnderItsTitleAtLeast580Wide)
{
    const struct {
        std::function<CPlusPageWnd*()> make;
        const char* title;
        CPoint origin;
        UINT background, titlePicture;
        int narrowRight = 580, wideRight = 920;  // the introduction's right edge at 300 and 960 wide
        CPoint ground = {955, 595};              // a point where the page colour shows
    } pages[] = {
        {[] { return new ArticleUpdatesWnd; }, "What's Online -- Article Updates", {160, 4}, 222, 575},
        // Month In Brief keeps a picture column right of its introduction, which is never
        // narrower than its calendar; its text reaches down to 10 pixels above the bottom.
        {[] { return new MonthInBriefWnd; }, "What's Online -- Month In Brief", {150, 22}, 249, 576, 445, 765,
         {900, 595}},
        {[] { return new WebSitesWnd; }, "What's Online -- Web Sites", {160, 10}, 248, 577},
        {[] { return new OurCenturyWnd; }, "What's Online -- Back in Time", {157, 11}, 230, 616},
        {[] { return new OnlineLibraryWnd; }, "What's Online -- Special Reports", {157, 11}, 361, 321},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.title);
        CPlusPageWnd* page = p.make();
        // The page's own Create, through the virtual of the page class.
        BOOL created = FALSE;
        if (auto* a = dynamic_cast<ArticleUpdatesWnd*>(page))
            created = a->Create(CRect(0, 0, 0, 0), &main, 9);
        else if (auto* m = dynamic_cast<MonthInBriefWnd*>(page))
            created = m->Create(CRect(0, 0, 0, 0), &main, 10);
        else if (auto* w = dynamic_cast<WebSitesWnd*>(page))
            created = w->Create(CRect(0, 0, 0, 0), &main, 11);
        else if (auto* o = dynamic_cast<OurCenturyWnd*>(page))
            created = o->Create(CRect(0, 0, 0, 0), &main, 12);
        else if (auto* l = dynamic_cast<OnlineLibraryWnd*>(page))
            created = l->Create(CRect(0, 0, 0, 0), &main, 13);
        ASSERT_TRUE(created);
        CString title;
        page->GetWindowText(title);
        EXPECT_EQ(title, p.title);
        EXPECT_EQ(page->GetIntroOrigin(), p.origin);
        EXPECT_EQ(page->GetBackgroundBitmapId(), p.background);
        EXPECT_EQ(page->GetTitleBitmapId(), p.titlePicture);
        EXPECT_FALSE(page->GetIntroText().IsEmpty());

        const int top = p.origin.y + static_cast<int>(CDib(p.titlePicture).GetHeight()) + 3;
        page->SetWindowPos(nullptr, 0, 0, 300, 400, SWP_NOZORDER | SWP_SHOWWINDOW);
        const CRect narrow = page->GetIntroRect();
        EXPECT_EQ(narrow.TopLeft(), CPoint(p.origin.x, top));
        EXPECT_EQ(narrow.right, p.narrowRight) << "never narrower than its least";
        EXPECT_GT(narrow.Height(), 0);
        page->SetWindowPos(nullptr, 0, 0, 960, 600, SWP_NOZORDER);
        const CRect wide = page->GetIntroRect();
        EXPECT_EQ(wide.TopLeft(), CPoint(p.origin.x, top));
        EXPECT_EQ(wide.right, p.wideRight);
        EXPECT_LE(wide.Height(), narrow.Height());
        page->UpdateWindow();
        if (p.titlePicture == 575)
            ui::dialog::Screenshot(page->GetSafeHwnd(), "whats-online-page-frame.png");
        // The ground below the pictures (right of and below the pages' lists) is the page
        // colour; the background picture sits at the top left.
        EXPECT_EQ(At(*page, p.ground.x, p.ground.y), RGB(206, 206, 231));
        page->DestroyWindow();  // the page deletes itself
    }
}

TEST_F(PlusPageTest, TheChildPaneHasAOnePixelFrameAndACaptionBand)
{
    const struct {
        CSize window;
        CRect client;  // in window coordinates
    } cases[] = {
        {{300, 200}, {1, 24, 299, 199}},
        {{40, 30}, {1, 24, 39, 29}},
        {{10, 10}, {1, 9, 9, 9}},  // the band does not fit: the client keeps one pixel row at most
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.cx << "x" << c.window.cy);
        CPlusChildWnd pane;
        ASSERT_TRUE(pane.Create("SELECT A TOPIC", CRect(CPoint(20, 30), c.window), &main, 5));
        pane.ShowWindow(SW_SHOW);
        CRect window, client;
        pane.GetWindowRect(&window);
        pane.GetClientRect(&client);
        pane.ClientToScreen(&client);
        client.OffsetRect(-window.left, -window.top);
        EXPECT_EQ(client, c.client);
        pane.DestroyWindow();
    }
    CPlusChildWnd pane;
    ASSERT_TRUE(pane.Create("SELECT A TOPIC", CRect(20, 30, 320, 230), &main, 5));
    pane.ShowWindow(SW_SHOW);
    pane.UpdateWindow();
    ui::PumpUntilIdle();
    CRect window;
    pane.GetWindowRect(&window);
    auto atWindow = [&](int x, int y) { return host::DesktopPixel(window.left + x, window.top + y); };
    EXPECT_EQ(atWindow(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(atWindow(299, 150), RGB(0, 0, 0));
    EXPECT_EQ(atWindow(5, 2), RGB(96, 95, 172)) << "the band";
    EXPECT_EQ(atWindow(290, 20), RGB(96, 95, 172));
    EXPECT_EQ(atWindow(150, 100), RGB(206, 206, 231)) << "the client area";
    // The caption in white on the band.
    int white = 0;
    for (int x = 14; x < 120; ++x)
        for (int y = 4; y < 20; ++y)
            white += atWindow(x, y) == RGB(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 30);
    ui::dialog::Screenshot(pane.GetSafeHwnd(), "whats-online-child-pane.png");
}

TEST_F(PlusPageTest, TheListKeepsWholeLinesAndDrawsSubEntriesWithABullet)
{
    CPlusListBox list;
    ASSERT_TRUE(list.Create(CRect(10, 10, 310, 10 + 100), &main, 3));
    const int line = list.GetLineHeight();
    ASSERT_GT(line, 0);
    ASSERT_NE(100 % line, 0) << "the case needs a height between whole lines";
    CRect rect;
    list.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 300);
    EXPECT_EQ(rect.Height(), 100 / line * line);
    EXPECT_TRUE(list.IsWindowVisible());

    list.AddString("The Americas");
    list.AddString("\tCanada");
    list.AddString("A row long enough that it cannot fit on one line of this narrow list and wraps");
    EXPECT_EQ(list.GetItemHeight(0), line);
    EXPECT_EQ(list.GetItemHeight(1), line);
    EXPECT_GE(list.GetItemHeight(2), 2 * line);
    CString text;
    list.GetText(1, text);
    EXPECT_EQ(text, "\tCanada") << "the row keeps its tab; only the drawing leaves it out";
    list.UpdateWindow();

    CRect row0, row1;
    list.GetItemRect(0, &row0);
    list.GetItemRect(1, &row1);
    // The sub-entry: a bullet 12 pixels left of its text, and no tab drawn between them; the
    // plain row's text begins where the bullet stands.
    auto black = [&](const CRect& row, int from, int to, int top, int bottom) {
        int n = 0;
        for (int x = row.left + from; x < row.left + to; ++x)
            for (int y = row.top + top; y < row.top + bottom; ++y)
                n += At(list, x, y) == RGB(0, 0, 0) ? 1 : 0;
        return n;
    };
    EXPECT_GT(black(row1, 15, 20, 7, 10), 0) << "the bullet";
    EXPECT_EQ(black(row1, 21, 27, 0, row1.Height()), 0) << "between the bullet and the text";
    EXPECT_GT(black(row1, 27, 40, 0, row1.Height()), 0) << "the text";
    EXPECT_EQ(black(row0, 0, 15, 0, row0.Height()), 0) << "the plain row's margin";
    EXPECT_GT(black(row0, 15, 25, 0, row0.Height()), 0) << "the plain row's text";
    // Selected: black inside the text area, white in the margins.
    EXPECT_EQ(At(list, row0.right - 25, row0.top + 1), RGB(255, 255, 255));
    list.SetCurSel(0);
    list.UpdateWindow();
    EXPECT_EQ(At(list, row0.right - 25, row0.top + 1), RGB(0, 0, 0));
    EXPECT_EQ(At(list, row0.left + 5, row0.top + 1), RGB(255, 255, 255));
    EXPECT_EQ(At(list, row0.right - 5, row0.top + 1), RGB(255, 255, 255));
    ui::dialog::Screenshot(list.GetSafeHwnd(), "whats-online-list.png");
}

}  // namespace
