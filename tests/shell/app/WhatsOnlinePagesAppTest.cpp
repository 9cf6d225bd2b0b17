// The What's Online pages with lists in the running program on the sample disc, after the start-up
// menu's Update Now brought the sample update set from the loopback update server (over the real
// connection engine and the scripted test dialer, the clock in July 1999): Article Updates lists
// the updated articles with their updates and opens one; Back in Time lists the topics, and the
// article of "O'Keeffe's Desert" (not downloaded yet) downloads as it opens and loses its mark;
// Special Reports lists the reports the update added. Screenshots of the three pages at 800 and
// 1024 pixels.
#include "ScriptedOnlineAppTest.h"

#include "base/Rin.h"
#include "base/VLMessages.h"
#include "online/ArticleUpdatesWnd.h"
#include "online/Cloud.h"
#include "online/ModalStopWnd.h"
#include "online/OnlineLibraryWnd.h"
#include "online/OurCenturyWnd.h"
#include "online/VLPlusMainWin.h"


#include <DialogDriver.h>
#include <host/Input.h>
#include <Poller.h>


#include <memory>
#include <string>
#include <vector>

namespace apptest {
namespace {

namespace fs = std::filesystem;

class WhatsOnlinePagesAppTest : public ScriptedOnlineAppTest {
protected:
    void SetUp() override
    {
        ScriptedOnlineAppTest::SetUp();
        PutMonthlyUpdateArticle();
    }
    CVLPlusMainWin* View() { return DYNAMIC_DOWNCAST(CVLPlusMainWin, Frame()->GetDlgItem(IDW_VLPLUS)); }
    // The online view's panel, then the entry's page, as the reader reaches it.
    template <class Page>
    Page* OpenPage(int entry)
    {
        Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
        ui::PumpUntilIdle();
        CVLPlusMainWin* view = View();
        if (view == nullptr) {
            ADD_FAILURE() << "no online view";
            return nullptr;
        }
        ClickWindow(&view->GetEntryButton(entry));
        Page* page = dynamic_cast<Page*>(view->GetCurrentPage());
        EXPECT_NE(page, nullptr) << "entry " << entry;
        return page;
    }
    static void Choose(COnlineListPane& pane, const char* entry)
    {
        const int index = pane.GetChoices().FindStringExact(-1, entry);
        ASSERT_GE(index, 0) << entry;
        pane.GetChoices().SetCurSel(index);
        pane.SendMessage(WM_COMMAND, MAKEWPARAM(COnlineListPane::choicesId, CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(pane.GetChoices().GetSafeHwnd()));
        ui::PumpUntilIdle();
    }
    static void DoubleClick(CWnd& parent, CListBox& list, int row)
    {
        list.SetCurSel(row);
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_DBLCLK),
                           reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
        ui::PumpUntilIdle();
    }
    static std::vector<std::string> Texts(CListBox& list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            texts.emplace_back(text);
        }
        return texts;
    }
    void Shot(CWnd* page, const std::string& name, int width)
    {
        Frame()->UpdateWindow();
        page->UpdateWindow();
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), name + "-" + std::to_string(width) + ".png");
    }
    // The three pages on screen, each with its list filled, and their pictures.
    void ShowThePages(int width)
    {
        auto* updates = OpenPage<ArticleUpdatesWnd>(0);
        ASSERT_NE(updates, nullptr);
        EXPECT_EQ(updates->GetList().GetCount(), 9);
        Shot(updates, "whats-online-article-updates", width);
        auto* backInTime = OpenPage<OurCenturyWnd>(3);
        ASSERT_NE(backInTime, nullptr);
        Choose(backInTime->GetPane(), "Aviation");
        Shot(backInTime, "whats-online-back-in-time", width);
        auto* reports = OpenPage<OnlineLibraryWnd>(4);
        ASSERT_NE(reports, nullptr);
        Choose(reports->GetPane(), "All Categories");
        Shot(reports, "whats-online-special-reports", width);
        // Each list stands whole in its page.
        for (CWnd* list : {static_cast<CWnd*>(&updates->GetList()), static_cast<CWnd*>(&backInTime->GetPane()),
                           static_cast<CWnd*>(&reports->GetPane())}) {
            CRect rect, page, both;
            list->GetWindowRect(&rect);
            View()->GetWindowRect(&page);
            both.IntersectRect(&rect, &page);
            EXPECT_EQ(both, rect);
        }
    }
};

TEST_F(WhatsOnlinePagesAppTest, AfterUpdateNowThePagesListWhatCameAndOpenIt)
{
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    ASSERT_TRUE(fs::exists(Prog() / "download" / "up199907.001"));

    // Article Updates: June's and July's files, Aviation once with both months' updates.
    auto* updates = OpenPage<ArticleUpdatesWnd>(0);
    ASSERT_NE(updates, nullptr);
    EXPECT_EQ(Texts(updates->GetList()),
              (std::vector<std::string>{"Aviation", "\tSolar Wings: a flight on sunlight alone",
                                        "\tAround the World in a Balloon", "Jazz", "\tA Trumpet Remembered",
                                        "Printing Press", "\tFrom Press to Screen: the Electronic Page", "Volcano",
                                        "\tMontserrat: the mountain that would not sleep"}));
    // July's Aviation update opens the article.
    DoubleClick(*updates, updates->GetList(), 2);
    ASSERT_NE(Article(), nullptr);
    EXPECT_EQ(static_cast<CWnd*>(Article()), Frame()->GetCurrentMainWin());
    EXPECT_EQ(Article()->GetArticleRin(), static_cast<LONG>(CRin("001001", FALSE).GetNumber()));

    // Back in Time: the topics the update brought, and an article not in hand yet.
    auto* backInTime = OpenPage<OurCenturyWnd>(3);
    ASSERT_NE(backInTime, nullptr);
    OurCenturyChildWnd& pane = backInTime->GetPane();
    std::vector<std::string> topics;
    for (int i = 0; i < pane.GetChoices().GetCount(); ++i) {
        CString text;
        pane.GetChoices().GetLBText(i, text);
        topics.emplace_back(text);
    }
    EXPECT_NE(std::find(topics.begin(), topics.end(), "Spaceflight"), topics.end());
    // On opening a topic is preselected and the pane waits, collapsed, for the reader's choice.
    ASSERT_EQ(pane.GetChoices().GetCurSel(), 1);
    EXPECT_FALSE(pane.GetArticles().IsWindowVisible());
    EXPECT_EQ(pane.GetArticles().GetCount(), 0);
    Shot(backInTime, "whats-online-back-in-time-opened", 1024);
    Choose(pane, "O'Keeffe's Desert");
    COnlineArticleListbox& list = pane.GetArticles();
    ASSERT_EQ(Texts(list), std::vector<std::string>{"1946\nA painter makes the desert her home."});
    {
        // One row fits: no scroll bar beside it.
        CRect window, client;
        list.GetWindowRect(&window);
        list.GetClientRect(&client);
        EXPECT_LE(window.Width() - client.Width(), 4);
    }
    const DWORD number = CRin("yb001946", TRUE).GetNumber();
    EXPECT_FALSE(list.IsDownloaded(static_cast<int>(number)));
    EXPECT_FALSE(fs::exists(Prog() / "download" / "yb001946.rcv"));
    Shot(backInTime, "whats-online-back-in-time-not-downloaded", 1024);

    CCloud* cloud = GetAppCloud();
    ASSERT_NE(cloud, nullptr);
    Answer("isconnected", PTX_ESTABLISHED);
    cloud->RefreshState();
    const std::size_t requests = server->Requests().size();
    // The download runs under the stop window.
    bool stopShown = false;
    CPoller poller([&] {
        const HWND stop = ::FindWindow(NULL, "Stop Window");
        stopShown = stopShown || (stop != NULL && dynamic_cast<CModalStopWnd*>(CWnd::FromHandlePermanent(stop)) != nullptr);
        return stopShown || fs::exists(Prog() / "download" / "yb001946.rcv");
    });
    DoubleClick(pane, list, 0);
    EXPECT_TRUE(stopShown);
    ASSERT_GT(server->Requests().size(), requests);
    EXPECT_EQ(server->Requests().back().name, "nph-get_object/yb001946.rcv");
    EXPECT_TRUE(fs::exists(Prog() / "download" / "yb001946.rcv"));
    ASSERT_NE(Article(), nullptr);
    EXPECT_EQ(Article()->GetArticleRin(), static_cast<LONG>(number));
    // The list heard of the download: no mark any more.
    EXPECT_TRUE(list.IsDownloaded(static_cast<int>(number)));
    backInTime = OpenPage<OurCenturyWnd>(3);
    ASSERT_NE(backInTime, nullptr);
    Shot(backInTime, "whats-online-back-in-time-downloaded", 1024);

    ShowThePages(1024);
}

// Article Updates by the keys alone: Tab to its entry on the panel, Enter; the list has the
// keys: Down and Home move its selection, Enter opens the row's article.
TEST_F(WhatsOnlinePagesAppTest, ArticleUpdatesByTheKeysAlone)
{
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
    ui::PumpUntilIdle();
    CVLPlusMainWin* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCurrentPage(), nullptr);
    bool reached = false;
    for (int presses = 0; presses < 12 && !reached; ++presses) {
        host::PressKey(VK_TAB);
        PumpAsTheProgram();
        reached = CWnd::GetFocus() == &view->GetEntryButton(0);
    }
    ASSERT_TRUE(reached) << "Tab reaches ARTICLE UPDATES";
    host::PressKey(VK_RETURN);
    PumpAsTheProgram();
    auto* updates = dynamic_cast<ArticleUpdatesWnd*>(view->GetCurrentPage());
    ASSERT_NE(updates, nullptr);
    CPlusListBox& list = updates->GetList();
    ASSERT_GT(list.GetCount(), 2);
    EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&list)) << "the list has the keys";
    host::PressKey(VK_DOWN);
    PumpAsTheProgram();
    const int first = list.GetCurSel();
    ASSERT_GE(first, 0) << "Down selects a row";
    host::PressKey(VK_DOWN);
    PumpAsTheProgram();
    EXPECT_EQ(list.GetCurSel(), first + 1);
    host::PressKey(VK_HOME);
    PumpAsTheProgram();
    EXPECT_EQ(list.GetCurSel(), 0);
    Shot(updates, "whats-online-article-updates-by-keys", 1024);
    host::PressKey(VK_RETURN);
    PumpAsTheProgram();
    ASSERT_NE(Article(), nullptr);
    EXPECT_EQ(static_cast<CWnd*>(Article()), Frame()->GetCurrentMainWin());
    EXPECT_EQ(Article()->GetArticleRin(), static_cast<LONG>(list.GetItemData(0)));
}

// Back in Time open with a topic's list shown while Update Now runs: the pane loads the new
// topics and waits, collapsed, as on its first load; each topic then fills the list, the
// preselected one too.
TEST_F(WhatsOnlinePagesAppTest, BackInTimeAfterAnUpdateListsTheChosenTopic)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    auto* backInTime = OpenPage<OurCenturyWnd>(3);
    ASSERT_NE(backInTime, nullptr);
    OurCenturyChildWnd& pane = backInTime->GetPane();
    CString caption;
    pane.GetWindowText(caption);
    CString first;
    pane.GetChoices().GetLBText(1, first);
    Choose(pane, first);
    ASSERT_FALSE(pane.IsFirstTime());
    ASSERT_GT(pane.GetArticles().GetCount(), 0);
    CRect full;
    pane.GetWindowRect(&full);

    // What the main menu's Update Now sends the frame.
    Frame()->PostMessage(VLM_MAIN_MENU_CHOICE, kChoiceOnline, 1);
    ui::PumpUntilIdle();
    backInTime = OpenPage<OurCenturyWnd>(3);
    ASSERT_EQ(&pane, &backInTime->GetPane()) << "the same page, loaded again";
    ASSERT_EQ(pane.GetChoices().GetCurSel(), 1);
    EXPECT_TRUE(pane.IsFirstTime());
    EXPECT_FALSE(pane.GetArticles().IsWindowVisible());
    CString shown;
    pane.GetWindowText(shown);
    EXPECT_EQ(std::string(caption), std::string(shown));
    CRect collapsed;
    pane.GetWindowRect(&collapsed);
    EXPECT_LT(collapsed.Height(), full.Height());
    Shot(backInTime, "whats-online-back-in-time-after-update", 1024);

    CString preselected;
    pane.GetChoices().GetLBText(1, preselected);
    for (const CString& topic : {preselected, CString("Spaceflight"), preselected}) {
        SCOPED_TRACE(std::string(topic));
        Choose(pane, topic);
        EXPECT_TRUE(pane.GetArticles().IsWindowVisible());
        EXPECT_GT(pane.GetArticles().GetCount(), 0);
        CRect rect;
        pane.GetWindowRect(&rect);
        EXPECT_EQ(full.Size(), rect.Size());
    }
    Shot(backInTime, "whats-online-back-in-time-chosen-after-update", 1024);
}

TEST_F(WhatsOnlinePagesAppTest, ThePagesAt800Pixels)
{
    MakeAppAtDesktopSize(800, 600);
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    ShowThePages(800);
}

}  // namespace
}  // namespace apptest
