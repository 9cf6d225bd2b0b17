// The article view's online extras pane on the sample database with flag rows of each case: the
// groups of the flag tables (which articles have them, types, sorting and duplicates, empty
// groups), the article's updates from the update files with the references the view gets, a
// rebuild through an update message, opening each kind of item, and the printed outline read
// back from the PDF printer with and without the page limit.
#include "online/OnlineExtrasWnd.h"

#include "CloudTestSupport.h"
#include "ScreenClassLibrary.h"

#include "base/AppDatabase.h"
#include "base/DataFolders.h"
#include "base/ResourceLibrary.h"
#include "base/OnlineReference.h"
#include "base/ReferenceList.h"
#include "base/Rin.h"
#include "base/VLDatabase.h"
#include "base/VLMessages.h"
#include "online/OnlineMessages.h"

#include <ContentDatabaseSource.h>
#include <MonthlyUpdateWriter.h>
#include <PdfReader.h>

#include <host/Printer.h>
#include <host/UiScript.h>

#include <sqlite3.h>
#include <JetTextCollation.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using discbuilder::ArticleUpdateText;
using Rows = std::vector<std::string>;

LONG Online(const char* code)
{
    return static_cast<LONG>(CRin(code, TRUE).GetNumber());
}

// What the pane posts to its parent (the article view) and to the main window.
class Receiver : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> paneItems;
    std::vector<WPARAM> views;
    std::vector<std::unique_ptr<CReference>> opened;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == VLM_PANE_ITEM) {
            paneItems.emplace_back(wParam, lParam);
            return 0;
        }
        if (message == VLM_OPEN_WINDOW) {
            views.push_back(wParam);
            opened.emplace_back(reinterpret_cast<CReference*>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The pane with the prompt's answer scripted and the browser replaced by a spy.
class SpiedExtrasWnd : public COnlineExtrasWnd {
public:
    int promptAnswer = 2;
    int prompts = 0;
    std::vector<std::string> launched;

protected:
    int RunWebLinkPrompt() override
    {
        ++prompts;
        return promptAnswer;
    }
    void LaunchBrowser(const CString& strUrl) override { launched.push_back(static_cast<LPCSTR>(strUrl)); }
};

class OnlineExtrasWndTest : public cloudtest::CloudTest {
protected:
    void SetUp() override
    {
        cloudtest::CloudTest::SetUp();
        ASSERT_TRUE(LoadAppPalettes());
        UseScreenClassLibrary(1);
        fs::create_directories(Host("dl"));
        SetProfile("Online", "Download", "T:\\dl\\");
        discbuilder::WriteContentDatabase(fs::path(VL_SAMPLE_DIR) / "database", Host("vl00i1.mdb").string());
        // The flag rows of every case, in place of the sample's.
        Sql("DELETE FROM [Flag File MTL]; DELETE FROM [Flag File Keyword]; DELETE FROM [Flag File];");
        Flag("yb001969", "OC", "beta moon", "", "001001");
        Flag("yb001927", "oc", "Alpha flight", "", "001001");
        Flag("yb001922", "OC", "Alpha flight", "", "001001");  // the same title again: this number wins
        Flag("yb001936", "OC", "alpha", "", "001001");
        Flag("ws000001", "ws", "Museum", "http://flight.example.org/", "001001");
        Flag("ws000002", "WS", "No address", "  ", "001001");
        Flag("ma000101", "XX", "Of no group", "", "001001");
        Flag("ma000102", "OL", "Great Lakes Today", "", "001006");
        Flag("pc001006", "OL", "A picture", "", "001006");
        ASSERT_TRUE(db.OpenDatabase("T:\\"));
        SetAppDatabase(&db);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
        app.m_pMainWnd = &main;
        ASSERT_TRUE(view.CreateEx(0, nullptr, "View", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, main.GetSafeHwnd(),
                                  nullptr));
        ASSERT_TRUE(pane.CreatePane("RELATED INFO: ONLINE", WS_VISIBLE, CRect(10, 10, 250, 500), &view));
        boxes = host::MessageBoxLog().size();
    }
    void TearDown() override
    {
        ui::PumpUntilIdle();
        pane.DestroyWindow();
        view.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        SetAppDatabase(NULL);
        db.Close();
        UseScreenClassLibrary(-1);
        cloudtest::CloudTest::TearDown();
    }
    fs::path Host(const std::string& relative) const { return dir.path() / "t" / relative; }
    void Put(const std::string& name, const std::string& bytes) const { dir.Write("t/dl/" + name, bytes); }
    void Sql(const std::string& statements) const
    {
        sqlite3* sql = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(Host("vl00i1.mdb").c_str(), &sql));
        InstallJetTextCollation(sql);
        char* error = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(sql, statements.c_str(), nullptr, nullptr, &error)) << error;
        sqlite3_free(error);
        sqlite3_close(sql);
    }
    void Flag(const std::string& rit, const std::string& type, const std::string& title, const std::string& url,
              const std::string& mtl) const
    {
        Sql("INSERT INTO [Flag File] ([RIT], [Type], [URL], [Title], [Category]) VALUES ('" + rit + "', '" + type +
            "', '" + url + "', '" + title + "', 'PHY'); INSERT INTO [Flag File MTL] ([RIT], [MTL Number]) VALUES ('" +
            rit + "', '" + mtl + "');");
    }
    // The pane's rows as "text=value", items indented by two spaces.
    Rows Listed()
    {
        Rows rows;
        CVLListWindow& list = pane.GetList();
        for (HTREEITEM h = list.GetRootItem(); h != 0; h = list.GetNextSiblingItem(h)) {
            rows.push_back(std::string(list.GetItemText(h)) + "=" + std::to_string(static_cast<LONG>(list.GetItemValue(h))));
            EXPECT_EQ(138, list.GetItemImage(h));
            EXPECT_TRUE(list.IsExpanded(h));
            for (HTREEITEM c = list.GetChildItem(h); c != 0; c = list.GetNextSiblingItem(c)) {
                rows.push_back("  " + std::string(list.GetItemText(c)) + "=" +
                               std::to_string(static_cast<LONG>(list.GetItemValue(c))));
                EXPECT_EQ(323, list.GetItemImage(c));
            }
        }
        return rows;
    }
    static std::string Row(const std::string& text, LONG value) { return text + "=" + std::to_string(value); }
    Rows BoxesSince() const
    {
        Rows texts;
        const auto log = host::MessageBoxLog();
        for (std::size_t i = boxes; i < log.size(); ++i)
            texts.push_back(log[i].text);
        return texts;
    }
    UINT LastBoxIcon() const { return host::MessageBoxLog().back().type & MB_ICONMASK; }

    CVLDatabase db;
    Receiver main;
    Receiver view;
    SpiedExtrasWnd pane;
    std::size_t boxes = 0;
};

TEST_F(OnlineExtrasWndTest, TheGroupsOfTheFlagTablesForADiscArticle)
{
    CReferenceList list;
    EXPECT_TRUE(pane.Refresh(1001, &list));
    // Sorted without case, an equal title next to its twin with the number added last; types in
    // any case; a type of no group left out; a group without titles gives no heading.
    EXPECT_EQ(Listed(), (Rows{Row("Back in Time", 0), Row("  alpha", Online("yb001936")),
                              Row("  Alpha flight", Online("yb001922")), Row("  Alpha flight", Online("yb001922")),
                              Row("  beta moon", Online("yb001969")), Row("Web Sites", 0),
                              Row("  Museum", Online("ws000001")), Row("  No address", Online("ws000002"))}));
    EXPECT_EQ(8, pane.GetRowCount());
    EXPECT_EQ(0, list.GetCount());

    // Another article: its own group only.
    EXPECT_TRUE(pane.Refresh(1006, &list));
    EXPECT_EQ(Listed(), (Rows{Row("Special Reports", 0), Row("  A picture", Online("pc001006")),
                              Row("  Great Lakes Today", Online("ma000102"))}));
    // An article with nothing, and an online article (its code is not a disc article's): an empty
    // pane that says so.
    EXPECT_FALSE(pane.Refresh(1003, &list));
    EXPECT_TRUE(Listed().empty());
    EXPECT_FALSE(pane.Refresh(Online("yb001961"), &list));
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(BoxesSince().empty());
}

TEST_F(OnlineExtrasWndTest, TheArticlesUpdatesWithAReferenceForEach)
{
    // Two versions of June (only the greater counts), a month that does not name the article,
    // a damaged month (removed), and an update listed in a file but not for this article.
    Put("up199906.001", ArticleUpdateText({{"Aviation", "001001", {"up000101"}}},
                                          {{"up000101", "Old title", "old link"}}));
    Put("up199906.002", ArticleUpdateText({{"Aviation", "001001", {"up000101", "up000102"}}},
                                          {{"up000101", "Solar Wings", "Read the June update"},
                                           {"up000109", "Not for this article", "x"},
                                           {"up000102", "Wing Walkers", "Read more"}}));
    Put("up199907.001", ArticleUpdateText({{"Jazz", "001004", {"up000104"}}}, {{"up000104", "A Trumpet", "t"}}));
    Put("up199909.001", ArticleUpdateText({{"Aviation", "001001", {"up000106"}}}, {{"up000106", "Airships", "a"}}));
    {
        std::string damaged = ArticleUpdateText({{"Aviation", "001001", {"up000107"}}}, {{"up000107", "Lost", "l"}});
        damaged[3] ^= 0x20;
        Put("up199908.001", damaged);
    }

    CReferenceList list;
    ASSERT_TRUE(pane.Refresh(1001, &list));
    const Rows rows = Listed();
    const Rows updates(rows.end() - 4, rows.end());
    EXPECT_EQ(updates, (Rows{Row("Article Updates", 0), Row("  Solar Wings", -1), Row("  Wing Walkers", -2),
                             Row("  Airships", -3)}));
    EXPECT_EQ(12, pane.GetRowCount());
    EXPECT_FALSE(fs::exists(Host("dl/up199908.001")));
    ASSERT_EQ(3, list.GetCount());
    const char* codes[] = {"up000101", "up000102", "up000106"};
    const char* links[] = {"Read the June update", "Read more", "a"};
    for (int k = 0; k < 3; ++k) {
        CReference* pUpdate = list.GetAtIndex(k);
        EXPECT_TRUE(pUpdate->IsKindOf(RUNTIME_CLASS(CMiniArticleReference)));
        EXPECT_EQ(REFKIND_MINIARTICLE, pUpdate->GetKind());
        EXPECT_EQ(Online(codes[k]), pUpdate->GetNumber());
        EXPECT_STREQ(links[k], pUpdate->GetLinkText());
    }
    EXPECT_STREQ("Wing Walkers", list.GetAtIndex(1)->GetTitle());

    // A disc article without table rows lists only its updates; the heading goes when none.
    Put("up199910.001", ArticleUpdateText({{"Photosynthesis", "001003", {"up000110"}}}, {{"up000110", "Leaves", "l"}}));
    EXPECT_TRUE(pane.Refresh(1003, &list));
    EXPECT_EQ(Listed(), (Rows{Row("Article Updates", 0), Row("  Leaves", -1)}));
    EXPECT_EQ(1, list.GetCount());

    // An update message rebuilds the rows without touching the view's list; a double-click on an
    // update row still names its index.
    Put("up199911.001", ArticleUpdateText({{"Photosynthesis", "001003", {"up000111"}}}, {{"up000111", "Roots", "r"}}));
    pane.SendMessage(g_nUpdateMiniArticles, 0, 0);
    EXPECT_EQ(Listed(), (Rows{Row("Article Updates", 0), Row("  Leaves", -1), Row("  Roots", -2)}));
    EXPECT_EQ(1, list.GetCount());
    EXPECT_EQ(0, pane.SendMessage(g_nUpdateFlagFile, 0, 0));
    pane.OpenItem(-2);
    ui::PumpUntilIdle();
    ASSERT_EQ(1u, view.paneItems.size());
    EXPECT_EQ(2u, view.paneItems[0].first);
    EXPECT_EQ(1, view.paneItems[0].second);
}

TEST_F(OnlineExtrasWndTest, OpeningEachKindOfItem)
{
    Flag("ws000003", "WS", "Gone soon", "http://gone.example.org/", "001002");
    pane.Refresh(1001, nullptr);
    Sql("DELETE FROM [Flag File] WHERE [RIT] = 'ws000003';");
    const UINT kNoIcon = 0;
    struct Case {
        const char* what;
        LONG value;
        int promptAnswer;
        const char* box;  // "" none
        UINT icon;
        const char* launched;
        int prompts;
    } cases[] = {
        {"a heading", 0, 1, "", 0, "", 0},
        {"an update's own number", Online("up000101"), 1, "", 0, "", 0},
        {"a vanished record", Online("ws000003"), 1, "The selected resource is no longer available.", MB_ICONINFORMATION,
         "", 0},
        {"a web site without address", Online("ws000002"), 1,
         "The selected resource cannot be displayed: No URL specified in database.", MB_ICONEXCLAMATION, "", 0},
        {"a web site, prompt OK", Online("ws000001"), 1, "", 0, "http://flight.example.org/", 1},
        {"a web site, prompt Cancel", Online("ws000001"), 2, "", 0, "", 1},
        {"another kind", Online("pc001006"), 1,
         "The selected resource cannot be displayed: the item has an unexpected type..", kNoIcon, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes = host::MessageBoxLog().size();
        pane.prompts = 0;
        pane.launched.clear();
        pane.promptAnswer = c.promptAnswer;
        if (*c.box != 0)
            host::AnswerMessageBox(c.box, IDOK);
        pane.OpenItem(c.value);
        ui::PumpUntilIdle();
        if (*c.box == 0) {
            EXPECT_TRUE(BoxesSince().empty());
        } else {
            EXPECT_EQ(BoxesSince(), Rows{c.box});
            EXPECT_EQ(c.icon, LastBoxIcon());
        }
        EXPECT_EQ(c.prompts, pane.prompts);
        EXPECT_EQ(pane.launched, *c.launched ? Rows{c.launched} : Rows{});
        EXPECT_TRUE(view.paneItems.empty());
        EXPECT_TRUE(main.opened.empty());
    }

    // An update row goes back to the view with its index.
    pane.OpenItem(-3);
    ui::PumpUntilIdle();
    ASSERT_EQ(1u, view.paneItems.size());
    EXPECT_EQ(2u, view.paneItems[0].first);
    EXPECT_EQ(2, view.paneItems[0].second);

    // An online article goes to the main window for the article view.
    pane.OpenItem(Online("yb001969"));
    ui::PumpUntilIdle();
    ASSERT_EQ(1u, main.views.size());
    EXPECT_EQ(static_cast<WPARAM>(IDW_ARTICLE), main.views[0]);
    auto* pArticle = DYNAMIC_DOWNCAST(COnlineReference, main.opened[0].get());
    ASSERT_NE(nullptr, pArticle);
    EXPECT_EQ(Online("yb001969"), pArticle->GetNumber());
    EXPECT_STREQ("yb001969.rcv", pArticle->GetFileName());
    EXPECT_EQ(REFKIND_ARTICLE, pArticle->GetKind());
    EXPECT_EQ(32, pArticle->GetCategory());  // PHY
    EXPECT_STREQ("beta moon", pArticle->GetTitle());
}

TEST_F(OnlineExtrasWndTest, ThePrintedOutlineUpToThePageLimit)
{
    // Enough Back in Time items for several pages, one a word wider than the page.
    std::string many;
    for (int i = 0; i < 70; ++i) {
        char rit[16];
        std::snprintf(rit, sizeof rit, "yb%06d", 100 + i);
        char title[32];
        std::snprintf(title, sizeof title, "Item %02d of the long list", i);
        many += std::string("INSERT INTO [Flag File] ([RIT], [Type], [Title]) VALUES ('") + rit + "', 'OC', '" + title +
                "'); INSERT INTO [Flag File MTL] ([RIT], [MTL Number]) VALUES ('" + rit + "', '001005');";
    }
    many += "INSERT INTO [Flag File] ([RIT], [Type], [Title]) VALUES ('ws000050', 'WS', '" + std::string(90, 'W') +
            "'); INSERT INTO [Flag File MTL] ([RIT], [MTL Number]) VALUES ('ws000050', '001005');";
    Sql(many);
    ASSERT_TRUE(pane.Refresh(1005, nullptr));
    ASSERT_EQ(73u, pane.GetPrintRows().size());
    EXPECT_EQ(0u, pane.GetPrintRows()[0].nLevel);
    EXPECT_EQ(1u, pane.GetPrintRows()[1].nLevel);

    host::ClearPrintedJobs();
    host::AnswerCommonDialog("print", "");
    const int nPages = pane.PrintArticle("Printing Press");
    ASSERT_GE(nPages, 2);
    auto jobs = host::PrintedJobs();
    ASSERT_EQ(1u, jobs.size());
    EXPECT_EQ("Veltra Multimedia Encyclopedia Article Outline", jobs[0].docName);
    const auto pages = pdf_reader::PageTexts(jobs[0].file);
    ASSERT_EQ(static_cast<std::size_t>(nPages), pages.size());
    std::string all;
    for (const std::string& page : pages) {
        EXPECT_NE(std::string::npos, page.find("Printed from Veltra"));
        EXPECT_NE(std::string::npos, page.find("PRINTING PRESS"));
        all += page;
    }
    std::size_t at = all.find("Back in Time");
    ASSERT_NE(std::string::npos, at);
    for (int i = 0; i < 70; ++i) {
        char item[8];
        std::snprintf(item, sizeof item, "%02d", i);
        at = all.find(std::string("Item ") + item, at);
        ASSERT_NE(std::string::npos, at) << "Item " << item;
    }
    EXPECT_NE(std::string::npos, all.find("Web Sites", at));

    SetProfile(VL_PRODUCT_SECTION, "LPL", "Y");
    SetProfile(VL_PRODUCT_SECTION, "MP", "2");
    host::AnswerCommonDialog("print", "");
    EXPECT_EQ(2, pane.PrintArticle("Printing Press"));
    EXPECT_EQ(2, pdf_reader::PageCount(host::PrintedJobs().back().file));

    // Cancelled: nothing printed.
    host::CancelCommonDialog("print");
    const std::size_t jobsBefore = host::PrintedJobs().size();
    EXPECT_EQ(0, pane.PrintArticle("Printing Press"));
    EXPECT_EQ(jobsBefore, host::PrintedJobs().size());
}

}  // namespace
