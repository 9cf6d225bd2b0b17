// The online view in the running program on the sample disc: the main menu's "What's Online"
// opens its panel (screenshots at 640, 800 and 1024 pixels), each entry opens its page, Back and
// Forward walk the pages through the frame's history, the main menu's Update Now reaches the
// Update Now button by a posted click, and the web-site entry asks first, then hands the
// address to the browser (through the generic dialer and the shell's launch spy).
#include "ScriptedOnlineAppTest.h"

#include "online/Cloud.h"
#include "online/VLPlusButton.h"
#include "online/PlusPageWnd.h"
#include "online/VLPlusMainWin.h"
#include "online/WebLinkPromptWnd.h"

#include <DialogDriver.h>
#include <MessageSpy.h>

#include <host/Display.h>
#include <host/Input.h>
#include <host/ShellLaunch.h>
#include <host/UiScript.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

constexpr int kWhatsOnlineRow = 7;

class WhatsOnlineAppTest : public ScriptedOnlineAppTest {
protected:
    WhatsOnlineAppTest() : ScriptedOnlineAppTest(OnlineAt::byCase) {}
    void TearDown() override
    {
        host::SetLaunchSpy(nullptr);
        ScriptedOnlineAppTest::TearDown();
        host::SetDesktopSize(1024, 768);
    }
    CVLPlusMainWin* View() { return DYNAMIC_DOWNCAST(CVLPlusMainWin, Frame()->GetDlgItem(IDW_VLPLUS)); }
};

TEST_F(WhatsOnlineAppTest, ThePanelAtEachScreenClass)
{
    const struct {
        int width, height, screenClass, updateNowTop;
    } cases[] = {{640, 480, 0, 21}, {800, 600, 1, 22}, {1024, 768, 2, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        MakeAppAtDesktopSize(c.width, c.height);
        ASSERT_TRUE(Start(kWhatsOnlineRow));
        ui::PumpUntilIdle();
        ASSERT_EQ(c.screenClass, GetAppScreenClass());
        CVLPlusMainWin* view = View();
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(static_cast<CWnd*>(view), Frame()->GetCurrentMainWin());
        EXPECT_EQ(view->GetCurrentPage(), nullptr);
        Frame()->UpdateWindow();
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(),
                               "whats-online-panel-" + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                   ".png");
        // Every button stands whole in the view, the Update Now button at its class's height.
        CRect client;
        view->GetClientRect(&client);
        view->ClientToScreen(&client);
        CRect updateNow;
        view->GetUpdateNowButton().GetWindowRect(&updateNow);
        EXPECT_EQ(updateNow.top - client.top, c.updateNowTop);
        for (int i = 0; i < CVLPlusMainWin::entryCount; ++i) {
            CRect entry, both;
            view->GetEntryButton(i).GetWindowRect(&entry);
            both.IntersectRect(&entry, &client);
            EXPECT_EQ(both, entry) << "entry " << i << " cut off";
            EXPECT_TRUE(view->GetEntryButton(i).IsWindowVisible());
        }
        Exit();
        ui::PumpUntilIdle();
    }
}

TEST_F(WhatsOnlineAppTest, EntriesOpenTheirPagesAndTheHistoryWalksThem)
{
    ASSERT_TRUE(Start(kWhatsOnlineRow));
    ui::PumpUntilIdle();
    CVLPlusMainWin* view = View();
    ASSERT_NE(nullptr, view);

    // Each entry in turn: its page covers the whole view, buttons included; the toolbar's
    // online button brings the panel back for the next one.
    CPlusPageWnd* pages[CVLPlusMainWin::pageCount] = {};
    for (int i = 0; i < CVLPlusMainWin::pageCount; ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
            ui::PumpUntilIdle();
            ASSERT_EQ(view->GetCurrentPage(), nullptr);
        }
        ClickWindow(&view->GetEntryButton(i));
        pages[i] = view->GetCurrentPage();
        ASSERT_NE(nullptr, pages[i]);
        EXPECT_EQ(pages[i]->GetDlgCtrlID(), CVLPlusMainWin::pageArticleUpdates + i);
        EXPECT_TRUE(pages[i]->IsWindowVisible());
        CRect page, client;
        pages[i]->GetWindowRect(&page);
        view->GetWindowRect(&client);
        EXPECT_EQ(page, client);
        Frame()->UpdateWindow();
        if (i == 0)
            ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "whats-online-article-updates-running.png");
    }

    // Back through the history: the panel between the pages, the pages in reverse; then
    // Forward again.
    auto step = [&](UINT command) {
        Frame()->SendMessage(WM_COMMAND, command);
        ui::PumpUntilIdle();
        EXPECT_EQ(static_cast<CWnd*>(view), Frame()->GetCurrentMainWin());
        return view->GetCurrentPage();
    };
    for (int i = CVLPlusMainWin::pageCount - 2; i >= 0; --i) {
        EXPECT_EQ(step(ID_GO_BACK), nullptr) << "the panel before page " << i + 1;
        EXPECT_EQ(step(ID_GO_BACK), pages[i]) << "back to page " << i;
    }
    EXPECT_EQ(step(ID_GO_BACK), nullptr) << "back to the first panel";
    EXPECT_EQ(step(ID_GO_FORWARD), pages[0]);
    EXPECT_EQ(step(ID_GO_FORWARD), nullptr);
    EXPECT_EQ(step(ID_GO_FORWARD), pages[1]);
    // The pages were made once each.
    for (int i = 0; i < CVLPlusMainWin::pageCount; ++i)
        EXPECT_EQ(view->GetPage(CVLPlusMainWin::pageArticleUpdates + i), pages[i]);

    // The main menu's Update Now (with the update notice): the panel, the notice flag, and the
    // Update Now button clicked by a posted message once the view is on screen. This run has no
    // online system, so the update run says so and ends, its notice flag cleared.
    spy::MessageSpy spy;
    spy.Watch(view->GetUpdateNowButton().GetSafeHwnd());
    spy.Watch(view->GetSafeHwnd());
    Frame()->SendMessage(VLM_MAIN_MENU_CHOICE, kChoiceOnline, 2);
    EXPECT_EQ(view->GetCurrentPage(), nullptr);
    EXPECT_TRUE(view->IsNoticePending());
    host::AnswerMessageBox("Sorry.  The online system is not active.  Update file could not be downloaded.", IDOK);
    ui::PumpUntilIdle();
    EXPECT_FALSE(view->IsNoticePending());
    bool clicked = false, commanded = false;
    for (const spy::Recorded& r : spy.Log()) {
        clicked |= r.message == BM_CLICK && r.posted && r.hwnd == view->GetUpdateNowButton().GetSafeHwnd();
        commanded |= r.message == WM_COMMAND && r.hwnd == view->GetSafeHwnd() &&
                     r.wParam == MAKEWPARAM(CVLPlusMainWin::cmdUpdateNow, BN_CLICKED);
    }
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(commanded);
}

// Back on the panel from a page by the toolbar's VL Plus button, the keys work the panel again:
// Tab walks its entries and Enter opens the one it reached.
TEST_F(WhatsOnlineAppTest, TheKeysWorkThePanelAfterComingBackWithTheVLPlusButton)
{
    ASSERT_TRUE(Start(kWhatsOnlineRow));
    ui::PumpUntilIdle();
    CVLPlusMainWin* view = View();
    ASSERT_NE(nullptr, view);
    ClickWindow(&view->GetEntryButton(1));
    ASSERT_NE(nullptr, view->GetCurrentPage());
    ASSERT_NE(nullptr, CVLPlusButton::GetInstance());
    ClickWindow(CVLPlusButton::GetInstance());
    ASSERT_EQ(nullptr, view->GetCurrentPage());
    ASSERT_EQ(static_cast<CWnd*>(view), Frame()->GetCurrentMainWin());
    bool reached = false;
    for (int presses = 0; presses < 12 && !reached; ++presses) {
        host::PressKey(VK_TAB);
        PumpAsTheProgram();
        CWnd* focus = CWnd::GetFocus();
        ASSERT_TRUE(focus != nullptr && view->IsChild(focus)) << "Tab walks the panel";
        reached = focus == &view->GetEntryButton(0);
    }
    ASSERT_TRUE(reached) << "Tab reaches ARTICLE UPDATES";
    host::PressKey(VK_RETURN);
    PumpAsTheProgram();
    ASSERT_NE(nullptr, view->GetCurrentPage());
    EXPECT_EQ(view->GetCurrentPage()->GetDlgCtrlID(), CVLPlusMainWin::pageArticleUpdates);
}

TEST_F(WhatsOnlineAppTest, TheWebSiteEntryAsksThenOpensTheAddressInTheBrowser)
{
    // The browser launch asks the update server for its manifest first: an update set that
    // offers nothing. This month's update article is in hand, as scripts/start lays it out.
    UseOnline(kGenericDialer, OnlineUpdates::none);
    PutMonthlyUpdateArticle();
    std::vector<std::vector<std::string>> launched;
    host::SetLaunchSpy([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    ASSERT_TRUE(Start(kWhatsOnlineRow));
    ui::PumpUntilIdle();
    ASSERT_NE(nullptr, GetAppCloud());
    ASSERT_TRUE(GetAppCloud()->HasConnection());
    CVLPlusMainWin* view = View();
    ASSERT_NE(nullptr, view);
    CWnd& webSite = view->GetEntryButton(CVLPlusMainWin::entryCount - 1);

    // Cancel: nothing opens.
    host::RunInNextModalLoop([&](HWND prompt) {
        auto* wnd = DYNAMIC_DOWNCAST(CWebLinkPromptWnd, CWnd::FromHandle(prompt));
        ASSERT_NE(nullptr, wnd);
        ::UpdateWindow(prompt);
        ui::dialog::Screenshot(prompt, "web-link-prompt-running.png");
        ClickWindow(&wnd->GetCancelButton());
    });
    ClickWindow(&webSite);
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(Frame()->IsWindowEnabled());

    // OK: the product's site in the reader's browser.
    host::RunInNextModalLoop([&](HWND prompt) {
        auto* wnd = DYNAMIC_DOWNCAST(CWebLinkPromptWnd, CWnd::FromHandle(prompt));
        ASSERT_NE(nullptr, wnd);
        ClickWindow(&wnd->GetOkButton());
    });
    ClickWindow(&webSite);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], host::BrowserArgv("http://www.veltra.example/"));
    EXPECT_EQ(view->GetCurrentPage(), nullptr);
}

}  // namespace
}  // namespace apptest
