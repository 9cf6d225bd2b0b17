// The What's Online Web Sites page in the running program on the sample disc: the page opens
// with its search pane collapsed, Enter in a word box searches (the program's message loop
// passes the key through the pane's dialog handling), the found sites are listed, and a chosen
// site opens after the web-link prompt in the reader's browser (the generic dialer and the
// shell's launch spy). Screenshots at 800 and 1024 pixels, collapsed and with results. After
// Update Now the sites of the sample update set are found too, keywords with apostrophes
// included. And the timeline viewer: the program reaches a running viewer by automation.
#include "ScriptedOnlineAppTest.h"

#include "base/AppHost.h"
#include "base/TimelineRequest.h"
#include "base/VLMessages.h"
#include "online/Cloud.h"
#include "online/TimelineViewerLink.h"
#include "online/VLPlusMainWin.h"
#include "online/WebLinkPromptWnd.h"
#include "online/WebSitesWnd.h"
#include "shell/CompanionLauncher.h"

#include <DialogDriver.h>
#include <RecordingDispatch.h>

#include <host/Clock.h>
#include <host/Display.h>
#include <host/Input.h>
#include <host/ShellLaunch.h>
#include <host/UiScript.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kWhatsOnlineRow = 7;

class WebSitesAppTest : public ScriptedOnlineAppTest {
protected:
    WebSitesAppTest() : ScriptedOnlineAppTest(OnlineAt::byCase) {}
    void TearDown() override
    {
        host::SetLaunchSpy(nullptr);
        ScriptedOnlineAppTest::TearDown();
        host::SetDesktopSize(1024, 768);
    }
    CVLPlusMainWin* View() { return DYNAMIC_DOWNCAST(CVLPlusMainWin, Frame()->GetDlgItem(IDW_VLPLUS)); }
    // The online services over a dialer, this month's update article in hand.
    void UseDialer(const OnlineDialer& dialer, OnlineUpdates updates)
    {
        UseOnline(dialer, updates);
        PutMonthlyUpdateArticle();
    }

    // The Web Sites page opened from the online view's panel.
    WebSitesWnd* OpenPage()
    {
        CVLPlusMainWin* view = View();
        if (view == nullptr) {
            ADD_FAILURE() << "no online view";
            return nullptr;
        }
        if (view->GetCurrentPage() != nullptr) {
            Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
            ui::PumpUntilIdle();
        }
        ClickWindow(&view->GetEntryButton(CVLPlusMainWin::pageWebSites - CVLPlusMainWin::pageArticleUpdates));
        auto* page = DYNAMIC_DOWNCAST(WebSitesWnd, view->GetCurrentPage());
        EXPECT_NE(nullptr, page);
        return page;
    }

    // Types the words into the first box as the reader does and presses Enter.
    static void SearchFor(CWebSitesListWnd& pane, const char* words)
    {
        for (int i = 0; i < 3; ++i)
            pane.GetWordBox(i).SetWindowText("");
        pane.GetWordBox(0).SetFocus();
        host::TypeText(words);
        host::PressKey(VK_RETURN);
        PumpAsTheProgram();
    }
    static std::vector<std::string> Titles(CWebSitesListWnd& pane)
    {
        std::vector<std::string> titles;
        for (int i = 0; i < pane.GetResultList().GetCount(); ++i)
            titles.emplace_back(pane.GetResultList().GetEntry(i).strTitle);
        return titles;
    }
};

TEST_F(WebSitesAppTest, TheReaderSearchesTheSitesAndOpensOne)
{
    for (int width : {800, 1024}) {
        SCOPED_TRACE(width);
        const std::string size = std::to_string(width);
        UseDialer(kGenericDialer, OnlineUpdates::none);
        std::vector<std::vector<std::string>> launched;
        host::SetLaunchSpy([&](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        MakeAppAtDesktopSize(width, width * 3 / 4);
        ASSERT_TRUE(Start(kWhatsOnlineRow));
        ui::PumpUntilIdle();
        WebSitesWnd* page = OpenPage();
        ASSERT_NE(nullptr, page);
        CWebSitesListWnd& pane = page->GetSearchPane();

        // Collapsed to the word boxes, under the introduction.
        EXPECT_TRUE(pane.IsCollapsed());
        CRect rect;
        pane.GetWindowRect(&rect);
        page->ScreenToClient(&rect);
        EXPECT_EQ(static_cast<int>(CWebSitesListWnd::collapsedHeight), rect.Height());
        EXPECT_EQ(page->GetIntroRect().left, rect.left);
        EXPECT_EQ(page->GetIntroRect().bottom + 10, rect.top);
        Frame()->UpdateWindow();
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "web-sites-collapsed-" + size + ".png");

        // Enter searches; the pane opens to the page's bottom.
        SearchFor(pane, "museum");
        EXPECT_EQ((std::vector<std::string>{"Flight History Museum", "Printing Heritage", "Painter's Gallery"}),
                  Titles(pane));
        EXPECT_FALSE(pane.IsCollapsed());
        CRect client;
        page->GetClientRect(&client);
        pane.GetWindowRect(&rect);
        page->ScreenToClient(&rect);
        EXPECT_EQ(client.bottom - 10, rect.bottom);
        Frame()->UpdateWindow();
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "web-sites-results-" + size + ".png");

        // Nothing found: the list says so.
        SearchFor(pane, "zebra");
        EXPECT_TRUE(Titles(pane).empty());
        Frame()->UpdateWindow();
        if (width == 800)
            ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "web-sites-no-match-800.png");

        // A click on a site's link: the prompt, then the browser with the site's address.
        SearchFor(pane, "printing");
        ASSERT_EQ(std::vector<std::string>{"Printing Heritage"}, Titles(pane));
        pane.GetResultList().UpdateWindow();
        const std::vector<CRect> links = pane.GetResultList().GetLinkRects(0);
        ASSERT_FALSE(links.empty());
        CPoint link = links.front().CenterPoint();
        pane.GetResultList().ClientToScreen(&link);
        host::RunInNextModalLoop([&](HWND prompt) {
            auto* wnd = DYNAMIC_DOWNCAST(CWebLinkPromptWnd, CWnd::FromHandle(prompt));
            ASSERT_NE(nullptr, wnd);
            ClickWindow(&wnd->GetOkButton());
        });
        ui::AdvanceClock(1000);
        host::Click(link.x, link.y);
        ui::PumpUntilIdle();
        ASSERT_EQ(1u, launched.size());
        EXPECT_EQ(host::BrowserArgv("http://printing.example.org/"), launched[0]);

        // Cancel opens nothing.
        host::RunInNextModalLoop([&](HWND prompt) {
            auto* wnd = DYNAMIC_DOWNCAST(CWebLinkPromptWnd, CWnd::FromHandle(prompt));
            ASSERT_NE(nullptr, wnd);
            ClickWindow(&wnd->GetCancelButton());
        });
        ui::AdvanceClock(1000);
        host::Click(link.x, link.y);
        ui::PumpUntilIdle();
        EXPECT_EQ(1u, launched.size());

        Exit();
        ui::PumpUntilIdle();
        host::SetLaunchSpy(nullptr);
        LeaveOnline();
    }
}

TEST_F(WebSitesAppTest, AfterUpdateNowTheNewSitesAreFoundByWordsWithApostrophes)
{
    host::UseTestClock(kJuly1999, host::ClockMilliseconds());
    UseDialer(kScriptedDialer, OnlineUpdates::sample);
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
    ui::PumpUntilIdle();
    WebSitesWnd* page = OpenPage();
    ASSERT_NE(nullptr, page);
    CWebSitesListWnd& pane = page->GetSearchPane();

    const struct {
        const char* words;
        std::vector<std::string> titles;
    } cases[] = {
        {"O'Keeffe", {"Painter's Gallery", "Children's Art Museum"}},
        {"printing", {"Printing Heritage", "Printer's Devil"}},
        {"photosynthesis", {"Garden Science"}},
        {"orbit", {"Space Station Tracker"}},
        {"museum", {"Flight History Museum", "Printing Heritage", "Painter's Gallery", "Children's Art Museum"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        SearchFor(pane, c.words);
        EXPECT_EQ(c.titles, Titles(pane));
    }
    host::AnswerMessageBox("Do you want to disconnect now?", IDYES);
    Exit();
}

// ---- the timeline viewer ----

TEST_F(WebSitesAppTest, TheHostReachesARunningTimelineViewerByAutomation)
{
    // No viewer runs: the host says so and closing reaches nothing.
    CAppHost& appHost = *app;
    EXPECT_FALSE(appHost.PassToTimelineViewer("Aviation"));
    appHost.CloseTimelineViewer();

    CRecordingDispatch viewer;
    ASSERT_TRUE(viewer.Register(TIMELINE_VIEWER_CLSID));
    EXPECT_TRUE(appHost.PassToTimelineViewer("Aviation (1927)"));
    EXPECT_TRUE(appHost.PassToTimelineViewer(nullptr));
    appHost.CloseTimelineViewer();
    ASSERT_EQ(3u, viewer.Calls().size());
    EXPECT_EQ(DISPATCH_PROPERTYPUT, viewer.Calls()[0].flags);
    EXPECT_EQ(1, viewer.Calls()[0].dispid);
    EXPECT_EQ(u"Aviation (1927)", viewer.Calls()[0].texts.at(0));
    EXPECT_EQ(u"", viewer.Calls()[1].texts.at(0));
    EXPECT_EQ(DISPATCH_METHOD, viewer.Calls()[2].flags);
    EXPECT_EQ(2, viewer.Calls()[2].dispid);
    EXPECT_EQ(1u, viewer.References()) << "every link let go of the viewer";

    // A viewer that refuses the text: not passed (the frame then starts the viewer program).
    viewer.FailWith(DISP_E_MEMBERNOTFOUND);
    EXPECT_FALSE(appHost.PassToTimelineViewer("Aviation"));
    appHost.CloseTimelineViewer();
    EXPECT_EQ(5u, viewer.Calls().size());
}

TEST_F(WebSitesAppTest, TheRunningFrameDrivesTheViewerAndClosesItAtTheEnd)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    CRecordingDispatch viewer;
    ASSERT_TRUE(viewer.Register(TIMELINE_VIEWER_CLSID));

    // The frame's timeline request reaches the running viewer instead of starting the program.
    auto* request = new TimelineRequest;
    request->m_strName = "Aviation";
    EXPECT_EQ(1, Frame()->SendMessage(VLM_TIMELINE_VIEWER, 0, reinterpret_cast<LPARAM>(request)));
    ASSERT_EQ(1u, viewer.Calls().size());
    EXPECT_EQ(u"Aviation", viewer.Calls()[0].texts.at(0));
    EXPECT_FALSE(CCompanionLauncher::IsTimelineViewerBusy());

    // The frame's end closes the viewer.
    Exit();
    ui::PumpUntilIdle();
    ASSERT_EQ(2u, viewer.Calls().size());
    EXPECT_EQ(2, viewer.Calls()[1].dispid);
    EXPECT_EQ(DISPATCH_METHOD, viewer.Calls()[1].flags);
}

}  // namespace
}  // namespace apptest
