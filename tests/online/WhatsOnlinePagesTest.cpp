// The What's Online pages with lists, in a stand-in frame that records what they ask it to open,
// over the sample database and a download folder of their own: the Article Updates page (its
// rows from the update files, its failures, the article and update a double-click opens, its
// framed list), the online article list (the not-downloaded mark, wrapping, sorting), and the
// Back in Time and Special Reports panes (choices, the rows a choice lists, opening an article
// and the failures on the way).
#include "CloudTestSupport.h"

#include "base/AppDatabase.h"
#include "base/OnlineReference.h"
#include "base/ResourceLibrary.h"
#include "base/Rin.h"
#include "base/VLMessages.h"
#include "online/ArticleUpdatesWnd.h"
#include "online/MonthInBriefWnd.h"
#include "online/OnlineArticleListbox.h"
#include "online/OnlineLibraryWnd.h"
#include "online/OnlineMessages.h"
#include "online/OurCenturyWnd.h"
#include "online/WebSitesWnd.h"
#include "widgets/Dib.h"

#include "ScreenClassLibrary.h"

#include <ChecksumTextWriter.h>
#include <ContentDatabaseSource.h>
#include <MonthlyUpdateWriter.h>
#include <TranslatedPump.h>

#include <host/Display.h>
#include <host/Input.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using discbuilder::ArticleUpdateText;

// The frame: takes over every reference posted to it.
class OpenFrame : public CWnd {
public:
    std::vector<std::unique_ptr<CReference>> opened;
    std::vector<WPARAM> views;

protected:
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam)
    {
        views.push_back(wParam);
        opened.emplace_back(reinterpret_cast<CReference*>(lParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OpenFrame, CWnd)
    ON_MESSAGE(VLM_OPEN_WINDOW, OnOpen)
END_MESSAGE_MAP()

DWORD Number(const char* code, BOOL online)
{
    return CRin(code, online).GetNumber();
}

class WhatsOnlinePagesTest : public cloudtest::CloudTest {
protected:
    void SetUp() override
    {
        cloudtest::CloudTest::SetUp();
        ASSERT_TRUE(LoadAppPalettes());
        fs::create_directories(Host("dl"));
        SetProfile("Online", "Download", "T:\\dl\\");
        discbuilder::WriteContentDatabase(fs::path(VL_SAMPLE_DIR) / "database", Host("vl00i1.mdb").string());
        ASSERT_TRUE(db.OpenDatabase("T:\\"));
        SetAppDatabase(&db);
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                                   nullptr));
        app.m_pMainWnd = &frame;
    }
    void TearDown() override
    {
        ui::PumpUntilIdle();
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
        SetAppDatabase(NULL);
        db.Close();
        cloudtest::CloudTest::TearDown();
    }
    fs::path Host(const std::string& relative) const { return dir.path() / "t" / relative; }
    void Put(const std::string& name, const std::string& bytes) const { dir.Write("t/dl/" + name, bytes); }
    // A page of the frame, made as the online view makes it, shown and loaded.
    template <class Page>
    Page* MakePage(UINT nID, int width = 900, int height = 600)
    {
        auto* page = new Page;
        EXPECT_TRUE(page->Create(CRect(0, 0, width, height), &frame, nID));
        page->ShowWindow(SW_SHOW);
        ui::PumpUntilIdle();
        return page;
    }
    // The colour on screen at a point of a window's client area.
    static COLORREF At(CWnd& wnd, int x, int y)
    {
        CPoint p(x, y);
        wnd.ClientToScreen(&p);
        return host::DesktopPixel(p.x, p.y);
    }
    // The rows of a list as "text=number".
    static std::vector<std::string> Rows(CListBox& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            rows.push_back(std::string(text) + "=" + std::to_string(list.GetItemData(i)));
        }
        return rows;
    }
    static std::string Row(const std::string& text, DWORD number) { return text + "=" + std::to_string(number); }
    std::vector<std::string> BoxesSince(std::size_t n) const
    {
        std::vector<std::string> texts;
        const auto log = host::MessageBoxLog();
        for (std::size_t i = n; i < log.size(); ++i)
            texts.push_back(log[i].text);
        return texts;
    }

    CVLDatabase db;
    OpenFrame frame;
};

using Rows_ = std::vector<std::string>;

// ---- Article Updates ----

TEST_F(WhatsOnlinePagesTest, ArticleUpdatesListsTheFilesArticlesWithTheirUpdates)
{
    const DWORD aviation = Number("001001", FALSE), volcano = Number("001002", FALSE);
    const DWORD u1 = Number("up000101", TRUE), u2 = Number("up000102", TRUE), u3 = Number("up000103", TRUE);
    const std::string june = ArticleUpdateText({{"Aviation", "001001", {"up000101"}}, {"Volcano", "001002", {"up000102"}}},
                                               {{"up000101", "Solar Wings", "l"}, {"up000102", "Montserrat", "l"}});
    std::string damaged = june;
    damaged[5] ^= 1;
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        Rows_ rows;
        const char* box;
    } cases[] = {
        {"of two versions only the greater",
         {{"up000001.001", ArticleUpdateText({{"Old", "001001", {"up000101"}}}, {{"up000101", "Old update", "l"}})},
          {"up000001.002", june}},
         {Row("Aviation", aviation), Row("\tSolar Wings", u1), Row("Volcano", volcano), Row("\tMontserrat", u2)},
         nullptr},
        {"two files naming one article: one row, both files' updates in file order",
         {{"up199907.001", ArticleUpdateText({{"aviation", "001001", {"up000103"}}}, {{"up000103", "Balloon", "l"}})},
          {"up199906.001", june}},
         {Row("Aviation", aviation), Row("\tSolar Wings", u1), Row("\tBalloon", u3), Row("Volcano", volcano),
          Row("\tMontserrat", u2)},
         nullptr},
        {"an update code without a title line: an empty indented row",
         {{"up199906.001", ArticleUpdateText({{"Aviation", "001001", {"up000103"}}}, {})}},
         {Row("Aviation", aviation), Row("\t", u3)},
         nullptr},
        {"a damaged file goes, an inaccessible one is passed over, the others load",
         {{"up199905.001", damaged},
          {"up199907.001", ArticleUpdateText({{"Aviation", "001001", {"up000103"}}}, {{"up000103", "Balloon", "l"}})}},
         {Row("Aviation", aviation), Row("\tBalloon", u3)},
         nullptr},
        {"no update files: an empty list, no box", {}, {}, nullptr},
        {"a bad code refuses its file, the others load",
         {{"up199906.001", ArticleUpdateText({{"Aviation", "001001", {"up000101"}}, {"Antelope", "bad code", {}}},
                                             {{"up000101", "Wings", "l"}})},
          {"up199905.002", ArticleUpdateText({{"Volcano", "001002", {"not an update"}}}, {})},
          {"up199907.001", ArticleUpdateText({{"Aviation", "001001", {"up000103"}}}, {{"up000103", "Balloon", "l"}})}},
         {Row("Aviation", aviation), Row("\tBalloon", u3)},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Host("dl"));
        fs::create_directories(Host("dl/up199908.001"));  // a folder: access denied
        for (const auto& [name, bytes] : c.files)
            Put(name, bytes);
        if (c.box != nullptr)
            host::AnswerMessageBox(c.box, IDOK);
        const std::size_t boxes = host::MessageBoxLog().size();
        auto* page = MakePage<ArticleUpdatesWnd>(9);
        EXPECT_EQ(Rows(page->GetList()), c.rows);
        EXPECT_EQ(BoxesSince(boxes).size(), c.box != nullptr ? 1u : 0u);
        EXPECT_FALSE(fs::exists(Host("dl/up199905.001")));
        // The update run's load message loads the same rows again, not twice over.
        if (c.box != nullptr)
            host::AnswerMessageBox(c.box, IDOK);
        page->SendMessage(g_nArticleUpdatesLoadData);
        EXPECT_EQ(Rows(page->GetList()), c.rows);
        page->DestroyWindow();
    }
}

TEST_F(WhatsOnlinePagesTest, ADoubleClickOpensTheArticleOfTheRowWithItsUpdate)
{
    Put("up199906.001", ArticleUpdateText({{"Aviation", "001001", {"up000101", "up000103"}}, {"Volcano", "001002", {"up000102"}}},
                                          {{"up000101", "Solar Wings", "l"}, {"up000102", "Montserrat", "l"}}));
    auto* page = MakePage<ArticleUpdatesWnd>(9);
    CPlusListBox& list = page->GetList();
    ASSERT_EQ(list.GetCount(), 5);
    const auto doubleClick = [&](int row) {
        list.SetCurSel(row);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(ArticleUpdatesWnd::listId, LBN_DBLCLK),
                          reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
        ui::PumpUntilIdle();
    };
    const struct {
        int row;
        DWORD article, update;
    } cases[] = {
        {0, Number("001001", FALSE), 0},
        {1, Number("001001", FALSE), Number("up000101", TRUE)},
        {2, Number("001001", FALSE), Number("up000103", TRUE)},  // the row without a title line
        {3, Number("001002", FALSE), 0},
        {4, Number("001002", FALSE), Number("up000102", TRUE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        frame.opened.clear();
        frame.views.clear();
        doubleClick(c.row);
        ASSERT_EQ(frame.opened.size(), 1u);
        EXPECT_EQ(frame.views[0], static_cast<WPARAM>(IDW_ARTICLE));
        EXPECT_EQ(frame.opened[0]->GetNumber(), static_cast<LONG>(c.article));
        EXPECT_EQ(frame.opened[0]->GetKind(), REFKIND_ARTICLE);
        EXPECT_EQ(frame.opened[0]->GetUpdateNumber(), static_cast<LONG>(c.update));
        EXPECT_STREQ(frame.opened[0]->GetTitle(), "");
    }
    // No selection: nothing.
    frame.opened.clear();
    doubleClick(-1);
    EXPECT_TRUE(frame.opened.empty());
    page->DestroyWindow();
}

// By keys: a click, then Down, moves the selection and the dotted focus box together; Enter
// opens the selected row as a double click does.
TEST_F(WhatsOnlinePagesTest, TheKeysMoveTheFocusBoxWithTheSelectionAndEnterOpensTheRow)
{
    Put("up199906.001", ArticleUpdateText({{"Aviation", "001001", {"up000101"}}, {"Volcano", "001002", {"up000102"}}},
                                          {{"up000101", "Solar Wings", "l"}, {"up000102", "Montserrat", "l"}}));
    auto* page = MakePage<ArticleUpdatesWnd>(9);
    CPlusListBox& list = page->GetList();
    ASSERT_EQ(list.GetCount(), 4);
    // The focus box runs along a row's left edge; a row without it is white there.
    const auto boxed = [&](int row) {
        CRect rect;
        list.GetItemRect(row, &rect);
        int dark = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            dark += At(list, rect.left, y) != RGB(255, 255, 255);
        return dark > 0;
    };
    CRect first;
    list.GetItemRect(0, &first);
    CPoint click(first.left + 40, first.top + first.Height() / 2);
    list.ClientToScreen(&click);
    host::Click(click.x, click.y);
    ui::PumpTranslated();
    ASSERT_EQ(0, list.GetCurSel());
    ASSERT_EQ(static_cast<CWnd*>(&list), CWnd::GetFocus());
    EXPECT_TRUE(boxed(0));
    for (int row = 1; row < 4; ++row) {
        SCOPED_TRACE(row);
        host::PressKey(VK_DOWN);
        ui::PumpTranslated();
        EXPECT_EQ(row, list.GetCurSel());
        EXPECT_TRUE(boxed(row)) << "the focus box is on the selected row";
        EXPECT_FALSE(boxed(row - 1)) << "and has left the row before";
    }
    host::PressKey(VK_UP);
    host::PressKey(VK_UP);
    ui::PumpTranslated();
    ASSERT_EQ(1, list.GetCurSel());
    EXPECT_TRUE(frame.opened.empty()) << "moving opens nothing";
    host::PressKey(VK_RETURN);
    ui::PumpTranslated();
    ASSERT_EQ(frame.opened.size(), 1u);
    EXPECT_EQ(frame.views[0], static_cast<WPARAM>(IDW_ARTICLE));
    EXPECT_EQ(frame.opened[0]->GetNumber(), static_cast<LONG>(Number("001001", FALSE)));
    EXPECT_EQ(frame.opened[0]->GetUpdateNumber(), static_cast<LONG>(Number("up000101", TRUE)));
    // With no row selected Enter opens nothing.
    list.SetCurSel(-1);
    host::PressKey(VK_RETURN);
    ui::PumpTranslated();
    EXPECT_EQ(frame.opened.size(), 1u);
    page->DestroyWindow();
}

TEST_F(WhatsOnlinePagesTest, TheUpdateListFollowsThePageSizeInItsCaptionedFrame)
{
    Put("up199906.001", ArticleUpdateText({{"Aviation", "001001", {"up000101"}}}, {{"up000101", "Solar Wings", "l"}}));
    const struct {
        int width, height;
    } sizes[] = {{900, 600}, {500, 250}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.width);
        auto* page = MakePage<ArticleUpdatesWnd>(9, s.width, s.height);
        CRect list;
        page->GetList().GetWindowRect(&list);
        page->ScreenToClient(&list);
        const CRect intro = page->GetIntroRect();
        EXPECT_EQ(list, CRect(intro.left, intro.bottom + 30, std::max(s.width - 10, 550), std::max(s.height - 10, 260)));
        page->UpdateWindow();
        if (s.width == 900) {
            ui::dialog::Screenshot(page->GetSafeHwnd(), "whats-online-article-updates-page.png");
            // The caption band above the list, its frame line at the left; the first row white.
            EXPECT_EQ(At(*page, list.right - 5, list.top - 12), RGB(96, 95, 172));
            EXPECT_EQ(At(*page, list.left - 1, list.top + 20), RGB(0, 0, 0));
            EXPECT_EQ(At(*page, list.right - 30, list.top + 2), RGB(255, 255, 255));
        }
        page->DestroyWindow();
    }
}

// Before any update the list says so in words, and drops them once rows come.
TEST_F(WhatsOnlinePagesTest, AnEmptyUpdateListSaysThatNoUpdateHasComeYet)
{
    auto* page = MakePage<ArticleUpdatesWnd>(9);
    CPlusListBox& list = page->GetList();
    ASSERT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsWindowVisible());
    const auto darkPixels = [&] {
        list.UpdateWindow();
        CRect client;
        list.GetClientRect(&client);
        int n = 0;
        for (int y = 0; y < 4 * list.GetLineHeight(); ++y)
            for (int x = 0; x < client.right; x += 2)
                n += At(list, x, y) == RGB(0, 0, 0) ? 1 : 0;
        return n;
    };
    EXPECT_GT(darkPixels(), 20) << "the empty list shows its words";
    EXPECT_NE(std::string(list.GetEmptyText()).find("Update Now"), std::string::npos);
    ui::dialog::Screenshot(page->GetSafeHwnd(), "whats-online-article-updates-empty.png");

    // The update run's load message brings rows: the words go.
    Put("up199906.001", ArticleUpdateText({{"Aviation", "001001", {"up000101"}}}, {{"up000101", "Solar Wings", "l"}}));
    page->SendMessage(g_nArticleUpdatesLoadData);
    ASSERT_EQ(list.GetCount(), 2);
    list.SetCurSel(-1);
    list.Invalidate();
    CRect rows;
    list.GetItemRect(1, &rows);
    CRect below;
    list.GetClientRect(&below);
    below.top = rows.bottom;
    list.UpdateWindow();
    for (int y = below.top; y < below.bottom; y += 3)
        for (int x = 0; x < below.right; x += 3)
            ASSERT_EQ(At(list, x, y), RGB(255, 255, 255)) << x << "," << y;
    page->DestroyWindow();
}

// ---- the online article list ----

class ArticleListTest : public WhatsOnlinePagesTest {
protected:
    void SetUp() override
    {
        WhatsOnlinePagesTest::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_DISABLENOSCROLL | LBS_HASSTRINGS |
                                    LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_NOTIFY,
                                CRect(10, 10, 410, 410), &frame, 2));
    }
    void TearDown() override
    {
        list.DestroyWindow();
        WhatsOnlinePagesTest::TearDown();
    }
    // Whether any pixel right of a row's title (where the mark goes) is not the row's white.
    bool Marked(int row)
    {
        list.UpdateWindow();
        CRect item;
        list.GetItemRect(row, &item);
        CString text, title, description;
        list.GetText(row, text);
        COnlineArticleListbox::SplitRow(text, title, description);
        CFont bold;
        bold.CreatePointFont(110, "Arial Bold");
        CClientDC dc(&list);
        CFont* old = dc.SelectObject(&bold);
        const int titleEnd = item.left + COnlineArticleListbox::textLeft + dc.GetTextExtent(title).cx;
        dc.SelectObject(old);
        for (int x = titleEnd + 1; x < titleEnd + 60; ++x)
            for (int y = item.top; y < item.top + 10; ++y)
                if (At(list, x, y) != RGB(255, 255, 255))
                    return true;
        return false;
    }

    COnlineArticleListbox list;
};

TEST_F(ArticleListTest, TheMarkShowsUntilTheArticleIsDownloaded)
{
    Put("yb001922.rcv", "x");
    const DWORD radio = Number("yb001922", TRUE), aviation = Number("yb001927", TRUE);
    list.AddItem(static_cast<int>(aviation), "1927", "A lone pilot crosses the Atlantic.");
    list.AddItem(static_cast<int>(radio), "1922", "Broadcasting reaches the living room.");
    ASSERT_EQ(Rows(list), (Rows_{Row("1922\nBroadcasting reaches the living room.", radio),
                                 Row("1927\nA lone pilot crosses the Atlantic.", aviation)}));
    EXPECT_TRUE(list.IsDownloaded(static_cast<int>(radio)));
    EXPECT_FALSE(list.IsDownloaded(static_cast<int>(aviation)));
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(1));
    ui::dialog::Screenshot(list.GetSafeHwnd(), "online-article-list-mark.png");

    // A number of no row: only the downloaded numbers grow, in order.
    const DWORD other = Number("yb001924", TRUE);
    frame.SendMessageToDescendants(g_nArticleDownloaded, other, 0, TRUE);
    EXPECT_TRUE(Marked(1));
    EXPECT_EQ(list.GetDownloaded().GetSize(), 2);
    EXPECT_EQ(list.GetDownloaded()[0], radio);
    EXPECT_EQ(list.GetDownloaded()[1], other);

    // The article's download as the online manager tells it: the mark goes at once.
    frame.SendMessageToDescendants(g_nArticleDownloaded, aviation, 0, TRUE);
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(list.GetDownloaded().GetSize(), 3);
    EXPECT_EQ(list.GetDownloaded()[2], aviation);

    // Emptied: the numbers go with the rows.
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsDownloaded(static_cast<int>(radio)));
}

TEST_F(ArticleListTest, RowsWrapToTheWidthAndSortWithoutCase)
{
    const std::string longText =
        "A long description that wraps over several lines when the list is narrow and fewer when it is wide.";
    list.AddItem(1001, "beta", longText.c_str());
    list.AddItem(1002, "Alpha", "one");
    list.AddItem(1005, "alpha", "a");
    list.AddItem(1003, "ALPHA", "ONE");
    list.AddItem(1004, "alpha", "One");
    EXPECT_EQ(Rows(list), (Rows_{Row("alpha\na", 1005), Row("Alpha\none", 1002), Row("ALPHA\nONE", 1003),
                                 Row("alpha\nOne", 1004), Row("beta\n" + longText, 1001)}))
        << "equal texts but for case keep their order of arrival";
    const int title = list.GetTitleLineHeight();
    EXPECT_GT(title, 0);
    const int wide = list.GetItemHeight(4);
    EXPECT_EQ(wide, title + list.MeasureDescription(longText.c_str(), 396));
    list.SetWindowPos(nullptr, 0, 0, 160, 400, SWP_NOMOVE | SWP_NOZORDER);
    const int narrow = list.GetItemHeight(4);
    EXPECT_GT(narrow, wide) << "narrowing wraps the description again";
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(narrow, title + list.MeasureDescription(longText.c_str(), client.Width()));
    list.SetWindowPos(nullptr, 0, 0, 400, 400, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(list.GetItemHeight(4), wide);
}

// Each page's title stands clear of the picture column at its left, whose gold rule runs down
// the column's right edge, at every screen class: between the column and the title's first
// lettering lies a strip of the page's plain ground.
TEST_F(WhatsOnlinePagesTest, EveryTitleStandsClearOfThePictureColumn)
{
    constexpr int kClearance = 8;
    for (int nClass = 0; nClass < 3; ++nClass) {
        SCOPED_TRACE(nClass);
        UseScreenClassLibrary(nClass);
        for (CPlusPageWnd* page : std::vector<CPlusPageWnd*>{
                 MakePage<ArticleUpdatesWnd>(9), MakePage<MonthInBriefWnd>(10), MakePage<WebSitesWnd>(11),
                 MakePage<OurCenturyWnd>(12), MakePage<OnlineLibraryWnd>(13)}) {
            ASSERT_NE(page, nullptr);
            CString title;
            page->GetWindowText(title);
            SCOPED_TRACE(static_cast<LPCSTR>(title));
            page->UpdateWindow();
            const CDib column(page->GetBackgroundBitmapId()), picture(page->GetTitleBitmapId());
            const int right = static_cast<int>(column.GetWidth());
            const CPoint origin = page->GetIntroOrigin();
            ASSERT_GT(origin.y, 1);
            // The plain ground right of the column, above the title.
            const COLORREF ground = At(*page, right, origin.y - 2);
            int firstInk = -1;
            for (int x = right; x < origin.x + 40 && firstInk < 0; ++x)
                for (int y = origin.y; y < origin.y + static_cast<int>(picture.GetHeight()); ++y)
                    if (At(*page, x, y) != ground) {
                        firstInk = x;
                        break;
                    }
            ASSERT_GE(firstInk, 0) << "the title is drawn";
            EXPECT_GE(firstInk - right, kClearance) << "the column ends at " << right << ", the title begins at "
                                                    << firstInk;
            page->DestroyWindow();
        }
    }
    UseScreenClassLibrary(-1);
    ui::PumpUntilIdle();
}

// ---- Back in Time and Special Reports ----

class ListPagesTest : public WhatsOnlinePagesTest {
protected:
    static std::vector<std::string> Choices(COnlineListPane& pane)
    {
        std::vector<std::string> choices;
        for (int i = 0; i < pane.GetChoices().GetCount(); ++i) {
            CString text;
            pane.GetChoices().GetLBText(i, text);
            choices.emplace_back(text);
        }
        return choices;
    }
    // Chooses an entry as the reader does with the drop-down list.
    static void Choose(COnlineListPane& pane, const char* entry)
    {
        const int index = pane.GetChoices().FindStringExact(-1, entry);
        ASSERT_GE(index, 0) << entry;
        pane.GetChoices().SetCurSel(index);
        pane.SendMessage(WM_COMMAND, MAKEWPARAM(COnlineListPane::choicesId, CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(pane.GetChoices().GetSafeHwnd()));
        ui::PumpUntilIdle();
    }
    static std::string Caption(CWnd& pane)
    {
        CString text;
        pane.GetWindowText(text);
        return std::string(text);
    }
    static int Height(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect.Height();
    }
    void Sql(const char* statement) { db.Execute(statement); }
};

TEST_F(ListPagesTest, BackInTimeListsATopicsArticlesByYear)
{
    // A Back in Time row whose title has no closing parenthesis lists nothing.
    Sql("INSERT INTO [Flag File] (RIT, Type, Category, Title, Description) "
        "VALUES ('yb001930', 'OC', 'HIS', 'Aviation (undated', 'No year.')");
    auto* page = MakePage<OurCenturyWnd>(12);
    OurCenturyChildWnd& pane = page->GetPane();
    EXPECT_EQ(Choices(pane), (Rows_{"Aviation", "O'Keeffe's Desert", "Radio", "Television", "Volcano"}));
    EXPECT_EQ(pane.GetChoices().GetCurSel(), 1);
    EXPECT_EQ(CWnd::GetFocus(), &pane.GetChoices());
    // The topic is preselected quietly: until the reader chooses only the choice box shows,
    // under the first caption, and nothing is listed.
    EXPECT_TRUE(pane.IsFirstTime());
    EXPECT_EQ(Height(pane), COnlineListPane::collapsedHeight);
    EXPECT_FALSE(pane.GetArticles().IsWindowVisible());
    EXPECT_EQ(pane.GetArticles().GetCount(), 0);
    EXPECT_EQ(Caption(pane), "SELECT A TOPIC");
    page->UpdateWindow();
    ui::dialog::Screenshot(page->GetSafeHwnd(), "whats-online-back-in-time-first.png");

    // Choosing the preselected topic itself lists it and opens the pane at its full size.
    Choose(pane, "O'Keeffe's Desert");
    EXPECT_FALSE(pane.IsFirstTime());
    EXPECT_TRUE(pane.GetArticles().IsWindowVisible());
    EXPECT_EQ(Caption(pane), "SELECT A TOPIC.  NOW SELECT AN ARTICLE.");
    CRect intro = page->GetIntroRect(), paneRect;
    pane.GetWindowRect(&paneRect);
    page->ScreenToClient(&paneRect);
    EXPECT_EQ(paneRect, CRect(intro.left, intro.bottom + 10, 900 - 80, std::max(600 - 30, intro.bottom + 10 + 180)));
    EXPECT_EQ(Rows(pane.GetArticles()),
              (Rows_{Row("1946\nA painter makes the desert her home.", Number("yb001946", TRUE))}));

    Choose(pane, "Aviation");
    EXPECT_EQ(Rows(pane.GetArticles()),
              (Rows_{Row("1927\nA lone pilot crosses the Atlantic.", Number("yb001927", TRUE)),
                     Row("1969\nThe first landing on the Moon.", Number("yb001969", TRUE))}));

    // A topic with a quote lists its article.
    Choose(pane, "O'Keeffe's Desert");
    EXPECT_EQ(Rows(pane.GetArticles()),
              (Rows_{Row("1946\nA painter makes the desert her home.", Number("yb001946", TRUE))}));
    page->UpdateWindow();
    ui::dialog::Screenshot(page->GetSafeHwnd(), "whats-online-back-in-time-chosen.png");

    // The same topic again loads nothing.
    pane.GetArticles().AddItem(1, "kept", "");
    Choose(pane, "O'Keeffe's Desert");
    EXPECT_EQ(pane.GetArticles().GetCount(), 2);

    // The update run's load message: the topics anew, the list empty until the next choice,
    // which loads whatever entry it is.
    page->SendMessage(g_nOurCenturyLoadData);
    ui::PumpUntilIdle();
    EXPECT_EQ(pane.GetChoices().GetCount(), 5);
    EXPECT_EQ(pane.GetArticles().GetCount(), 0);
    Choose(pane, "O'Keeffe's Desert");
    EXPECT_EQ(pane.GetArticles().GetCount(), 1);
    page->DestroyWindow();
}

TEST_F(ListPagesTest, SpecialReportsListsACategoryOrAll)
{
    auto* page = MakePage<OnlineLibraryWnd>(13);
    OnlineLibraryChildWnd& pane = page->GetPane();
    EXPECT_EQ(Choices(pane), (Rows_{"All Categories", "Geography", "History", "Humanities", "Industry and Technology",
                                    "Life Science", "Physical Science and Math", "Recreation", "Social Science"}));
    // A category is preselected, nothing listed until the reader chooses.
    EXPECT_EQ(pane.GetChoices().GetCurSel(), 1);
    EXPECT_EQ(Caption(pane), "SELECT A CATEGORY");
    EXPECT_TRUE(pane.IsFirstTime());
    EXPECT_EQ(Height(pane), COnlineListPane::collapsedHeight);
    EXPECT_FALSE(pane.GetArticles().IsWindowVisible());
    Choose(pane, "All Categories");
    EXPECT_EQ(Caption(pane), "SELECT A CATEGORY.  NOW SELECT A SPECIAL REPORT.");
    EXPECT_TRUE(pane.GetArticles().IsWindowVisible());
    EXPECT_EQ(Rows(pane.GetArticles()),
              (Rows_{Row("Great Lakes Today\nWater levels, shipping and wildlife of the lakes.", Number("ma000102", TRUE)),
                     Row("Jazz at One Hundred\nA century of swing, bebop and beyond.", Number("ma000103", TRUE)),
                     Row("The Green Leaf\nHow plants turn light into food.", Number("ma000101", TRUE))}));
    Choose(pane, "Geography");
    EXPECT_EQ(Rows(pane.GetArticles()),
              (Rows_{Row("Great Lakes Today\nWater levels, shipping and wildlife of the lakes.", Number("ma000102", TRUE))}));
    Choose(pane, "Recreation");
    EXPECT_EQ(pane.GetArticles().GetCount(), 0);

    // A bad code: its box, the rows before it stay.
    Sql("INSERT INTO [Flag File] (RIT, Type, Category, Title, Description) VALUES ('zz1', 'OL', 'GEO', 'Bad', 'x')");
    Sql("INSERT INTO [Flag File] (RIT, Type, Category, Title, Description) "
        "VALUES ('ma000104', 'OL', 'GEO', 'After the bad one', 'x')");
    host::AnswerMessageBox("Invalid data discovered in Special Reports data: bad RIT code 'zz1'.", IDOK);
    Choose(pane, "All Categories");
    EXPECT_EQ(pane.GetArticles().GetCount(), 3);
    page->DestroyWindow();
}

TEST_F(ListPagesTest, OpeningAnArticleAndWhatStopsIt)
{
    auto* page = MakePage<OnlineLibraryWnd>(13);
    OnlineLibraryChildWnd& pane = page->GetPane();
    Choose(pane, "All Categories");
    COnlineArticleListbox& list = pane.GetArticles();
    ASSERT_EQ(list.GetCount(), 3);

    // Enter in the choice box opens nothing; Enter in the list opens the selected report.
    list.SetCurSel(0);
    pane.GetChoices().SetFocus();
    host::PressKey(VK_RETURN);
    ui::PumpTranslated();
    EXPECT_TRUE(frame.opened.empty());
    list.SetFocus();
    host::PressKey(VK_RETURN);
    ui::PumpTranslated();
    ASSERT_EQ(frame.opened.size(), 1u);
    EXPECT_EQ(frame.views[0], static_cast<WPARAM>(IDW_ARTICLE));
    auto* opened = dynamic_cast<COnlineReference*>(frame.opened[0].get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetNumber(), static_cast<LONG>(Number("ma000102", TRUE)));
    EXPECT_STREQ(opened->GetFileName(), "ma000102.rcv");
    EXPECT_STREQ(opened->GetTitle(), "Great Lakes Today");
    EXPECT_EQ(opened->GetKind(), REFKIND_ARTICLE);
    EXPECT_EQ(opened->GetCategory(), 1) << "GEO";
    EXPECT_EQ(opened->GetUpdateNumber(), 0);

    // A double-click on a row whose record went: its box, nothing opens.
    frame.opened.clear();
    Sql("DELETE FROM [Flag File] WHERE RIT = 'ma000103'");
    list.SetCurSel(1);
    host::AnswerMessageBox("The selected article could no longer be found.", IDOK);
    pane.SendMessage(WM_COMMAND, MAKEWPARAM(COnlineListPane::articlesId, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    // A row of another kind (a web site's number): its box, nothing opens.
    const int site = list.AddItem(static_cast<int>(Number("ws000007", TRUE)), "A web site", "");
    list.SetCurSel(site);
    host::AnswerMessageBox("The selected item has an unexpected type.  Your selection cannot be displayed.", IDOK);
    pane.SendMessage(WM_COMMAND, MAKEWPARAM(COnlineListPane::articlesId, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    ui::PumpUntilIdle();
    EXPECT_TRUE(frame.opened.empty());
    page->DestroyWindow();
}

// By the keys alone: an arrow in the closed choice box chooses the topic next to the preselected
// one and lists it at once; Tab goes to the list, Home takes its first article, Enter opens it.
TEST_F(ListPagesTest, ATopicIsChosenAndItsArticleOpenedWithTheKeys)
{
    auto* page = MakePage<OurCenturyWnd>(12);
    OurCenturyChildWnd& pane = page->GetPane();
    ASSERT_EQ(CWnd::GetFocus(), &pane.GetChoices());
    host::PressKey(VK_UP);
    ui::PumpTranslated();
    EXPECT_EQ(pane.GetChoices().GetCurSel(), 0);
    EXPECT_FALSE(pane.IsFirstTime());
    EXPECT_EQ(Caption(pane), "SELECT A TOPIC.  NOW SELECT AN ARTICLE.");
    EXPECT_TRUE(pane.GetArticles().IsWindowVisible());
    EXPECT_EQ(Rows(pane.GetArticles()),
              (Rows_{Row("1927\nA lone pilot crosses the Atlantic.", Number("yb001927", TRUE)),
                     Row("1969\nThe first landing on the Moon.", Number("yb001969", TRUE))}));
    host::PressKey(VK_TAB);
    ui::PumpTranslated();
    EXPECT_EQ(CWnd::GetFocus(), &pane.GetArticles());
    host::PressKey(VK_HOME);
    host::PressKey(VK_RETURN);
    ui::PumpTranslated();
    ASSERT_EQ(frame.opened.size(), 1u);
    auto* opened = dynamic_cast<COnlineReference*>(frame.opened[0].get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetNumber(), static_cast<LONG>(Number("yb001927", TRUE)));
    page->DestroyWindow();
}

TEST_F(ListPagesTest, AnEmptyTopicListSaysSoAndDisablesTheChoice)
{
    Sql("DELETE FROM [Our Century List]");
    host::AnswerMessageBox("No 'Back in Time' articles available.", IDOK);
    auto* page = MakePage<OurCenturyWnd>(12);
    EXPECT_EQ(page->GetPane().GetChoices().GetCount(), 0);
    EXPECT_FALSE(page->GetPane().GetChoices().IsWindowEnabled());
    // After an update the page's load message brings the topics and the choice back.
    Sql("INSERT INTO [Our Century List] ([Item]) VALUES ('Radio')");
    page->SendMessage(g_nOurCenturyLoadData);
    ui::PumpUntilIdle();
    EXPECT_EQ(Choices(page->GetPane()), Rows_{"Radio"});
    EXPECT_TRUE(page->GetPane().GetChoices().IsWindowEnabled());
    // A single topic has no second entry to preselect; the pane waits for the reader's choice.
    EXPECT_EQ(page->GetPane().GetChoices().GetCurSel(), CB_ERR);
    EXPECT_TRUE(page->GetPane().IsFirstTime());
    EXPECT_EQ(Height(page->GetPane()), COnlineListPane::collapsedHeight);
    EXPECT_FALSE(page->GetPane().GetArticles().IsWindowVisible());
    page->DestroyWindow();
}

}  // namespace
