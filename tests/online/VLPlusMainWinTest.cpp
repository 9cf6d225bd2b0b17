// The online view without the program around it: a stand-in frame that records the history
// entries and view switches the view asks for. The panel's layout at each screen class, how
// the view is shown (with and without Update Now), the pages made once and shown by their
// commands, the history entries restored, the newest Month In Brief month and the web-site
// entry's prompt; the buttons and the Month In Brief page by the keys.
#include "CloudTestSupport.h"
#include "ScreenClassLibrary.h"

#include "base/ResourceLibrary.h"
#include "base/VLMessages.h"
#include "base/ViewHost.h"
#include "online/MonthInBriefWnd.h"
#include "online/OnlineMessages.h"
#include "online/PlusPageWnd.h"
#include "online/VLPlusMainWin.h"
#include "online/VLPlusStateObj.h"
#include "widgets/Dib.h"

#include <DialogDriver.h>
#include <TestAppHost.h>
#include <TranslatedPump.h>

#include <host/Display.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The frame: takes over every pushed state and records the view switches.
class HostFrame : public CWnd, public CViewHost {
public:
    struct Pushed {
        WPARAM wParam;
        CVLPlusStateObj* state;
    };
    BOOL ShowMainWindow(UINT nID, BOOL) override
    {
        shown.push_back(nID);
        return TRUE;
    }
    std::vector<UINT> shown;
    std::vector<Pushed> pushed;
    std::vector<std::unique_ptr<CVLStateObj>> owned;

protected:
    LRESULT OnPushState(WPARAM wParam, LPARAM lParam)
    {
        auto* state = reinterpret_cast<CVLStateObj*>(lParam);
        owned.emplace_back(state);
        pushed.push_back({wParam, DYNAMIC_DOWNCAST(CVLPlusStateObj, state)});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(HostFrame, CWnd)
    ON_MESSAGE(VLM_PUSH_STATE, OnPushState)
END_MESSAGE_MAP()

// A state of some other view.
class OtherState : public CVLStateObj {
public:
    CVLStateObj* Clone() const override { return new OtherState; }
};

// The view with its update run, prompt and browser replaced by counters.
class TestView : public CVLPlusMainWin {
public:
    void UpdateNow() override
    {
        ++updates;
        noticeAtUpdate = IsNoticePending();
    }
    int updates = 0;
    BOOL noticeAtUpdate = FALSE;
    int promptAnswer = IDCANCEL;
    int prompts = 0;
    std::vector<std::string> launched;

protected:
    int RunWebLinkPrompt() override
    {
        ++prompts;
        return promptAnswer;
    }
    void LaunchBrowser(const CString& strUrl) override
    {
        launched.emplace_back(strUrl);
        if (realLaunch)
            CVLPlusMainWin::LaunchBrowser(strUrl);
    }

public:
    bool realLaunch = false;
};

class VLPlusViewTest : public cloudtest::CloudTest {
protected:
    void SetUp() override
    {
        cloudtest::CloudTest::SetUp();
        ASSERT_TRUE(LoadAppPalettes());
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1100, 800, nullptr,
                                   nullptr));
        app.m_pMainWnd = &frame;
        // Made after the services were reset, which would uninstall it.
        host = std::make_unique<CTestAppHost>();
        host->enableTools = [this](BOOL a, BOOL b, BOOL c, BOOL d, BOOL e) { tools.push_back({a, b, c, d, e}); };
    }
    void TearDown() override
    {
        // The history entries still on their way reach the frame, which owns them.
        ui::PumpUntilIdle();
        view.reset();
        host.reset();
        app.m_pMainWnd = nullptr;
        frame.DestroyWindow();
        UseClass(-1);
        EndCloud();
        cloudtest::CloudTest::TearDown();
    }
    // The screen class and its resource library (-1: none).
    static void UseClass(int nClass) { UseScreenClassLibrary(nClass); }
    TestView& MakeView(int width = 800, int height = 560)
    {
        view = std::make_unique<TestView>();
        EXPECT_TRUE(view->Create(CRect(0, 0, width, height), &frame));
        view->ShowWindow(SW_SHOW);
        ui::PumpUntilIdle();
        frame.pushed.clear();
        frame.shown.clear();
        return *view;
    }
    CRect ChildRect(CWnd& child) const
    {
        CRect rect;
        child.GetWindowRect(&rect);
        view->ScreenToClient(&rect);
        return rect;
    }
    void Command(UINT id)
    {
        CWnd* button = view->GetDlgItem(static_cast<int>(id));
        view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(button != nullptr ? button->GetSafeHwnd() : nullptr));
    }

    HostFrame frame;
    std::unique_ptr<CTestAppHost> host;
    std::vector<std::array<BOOL, 5>> tools;
    std::unique_ptr<TestView> view;
};

TEST_F(VLPlusViewTest, ThePanelIsLaidOutForItsScreenClassAndWidth)
{
    const struct {
        int screenClass, width, top, left;
    } cases[] = {
        {0, 640, 21, 576}, {0, 500, 21, 541}, {1, 800, 22, 736}, {1, 605, 22, 541}, {1, 606, 22, 542},
        {2, 1024, 24, 960},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.screenClass << " width " << c.width);
        UseClass(c.screenClass);
        TestView& v = MakeView(c.width);
        const CRect updateNow = ChildRect(v.GetUpdateNowButton());
        EXPECT_EQ(updateNow, CRect(c.left, c.top, c.left + 54, c.top + 54));
        // The entry buttons keep their pictures' sizes, all one height, end at 213 and stand
        // level with the first line of their descriptions all the way down, apart from each other.
        const int firstTop = ChildRect(v.GetEntryButton(0)).top;
        const int height = ChildRect(v.GetEntryButton(0)).Height();
        for (int i = 0; i < CVLPlusMainWin::entryCount; ++i) {
            const CRect rect = ChildRect(v.GetEntryButton(i));
            CDib picture(v.GetEntryButton(i).GetNormalId());
            EXPECT_EQ(rect.Size(), CSize(picture.GetWidth(), picture.GetHeight())) << i;
            EXPECT_EQ(rect.right, 213) << i;
            EXPECT_EQ(rect.Height(), height) << "entry " << i << " as high as the others";
            const CRect line = v.GetEntryFirstLine(i);
            EXPECT_LE(std::abs(rect.CenterPoint().y - line.CenterPoint().y), 1) << "entry " << i << " level with its text";
            if (i > 0) {
                EXPECT_GE(rect.top, ChildRect(v.GetEntryButton(i - 1)).bottom + 2) << "entry " << i;
            }
        }
        // Without its resource library the panel picture counts as 0 high: the entries move up
        // by the picture's height.
        const int panelHeight = CDib(8060).GetHeight();
        ASSERT_GT(panelHeight, 0);
        UseClass(-1);
        AppServices().env.nScreenClass = c.screenClass;
        view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, 560));
        EXPECT_EQ(ChildRect(v.GetEntryButton(0)).top, firstTop - panelHeight);
        EXPECT_EQ(ChildRect(v.GetUpdateNowButton()).TopLeft(), CPoint(c.left, c.top));
    }
}

TEST_F(VLPlusViewTest, TheEntryTextsAreLaidOutAtLeast610PixelsWide)
{
    UseClass(0);
    // The entry texts as drawn left of x = 500, from the first entry button down (the view is
    // tall enough that the corner picture stays below them).
    auto texts = [&](int width) {
        TestView& v = MakeView(width, 700);
        v.UpdateWindow();
        const int top = ChildRect(v.GetEntryButton(0)).top;
        std::vector<COLORREF> pixels;
        for (int y = top; y < top + 6 * 40; ++y)
            for (int x = 230; x < 500; ++x) {
                CPoint p(x, y);
                v.ClientToScreen(&p);
                pixels.push_back(host::DesktopPixel(p.x, p.y));
            }
        return pixels;
    };
    const auto narrow = texts(500), at620 = texts(620), wide = texts(800);
    EXPECT_TRUE(narrow == at620) << "a 500-pixel view lays its texts out to 610 as a 620-pixel one does";
    EXPECT_FALSE(at620 == wide) << "a wider view gives its texts more room";
}

TEST_F(VLPlusViewTest, ShowingTheViewRecordsThePanelAndStartsUpdateNowByAPostedClick)
{
    UseClass(1);
    const struct {
        host::ReportedSystem system;
        LPARAM parameter;
        int updates;
        BOOL notice;
    } cases[] = {
        {host::ReportedSystem::WindowsNT, 0, 0, FALSE},
        {host::ReportedSystem::WindowsNT, 1, 1, FALSE},
        {host::ReportedSystem::WindowsNT, 2, 1, TRUE},
        {host::ReportedSystem::Win32s, 1, 1, FALSE},
        {host::ReportedSystem::Win32s, 2, 1, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.parameter << " system " << static_cast<int>(c.system));
        host::SetReportedSystem(c.system);
        TestView& v = MakeView();
        // A page on screen goes away: the panel shows.
        Command(CVLPlusMainWin::cmdWebSites);
        ui::PumpUntilIdle();
        CPlusPageWnd* page = v.GetCurrentPage();
        ASSERT_NE(page, nullptr);
        frame.pushed.clear();
        tools.clear();

        v.SendMessage(VLM_START_PAGE, IDW_VLPLUS, c.parameter);
        EXPECT_EQ(v.GetCurrentPage(), nullptr);
        EXPECT_FALSE(page->IsWindowVisible());
        EXPECT_EQ(frame.shown, std::vector<UINT>{IDW_VLPLUS});
        ASSERT_EQ(tools.size(), 1u);
        EXPECT_EQ(tools[0], (std::array<BOOL, 5>{FALSE, FALSE, FALSE, TRUE, TRUE}));
        // Nothing starts before the queue runs: the update waits for the view to be on screen.
        EXPECT_EQ(v.updates, 0);
        EXPECT_EQ(v.IsNoticePending(), c.notice);
        ui::PumpUntilIdle();
        EXPECT_EQ(v.updates, c.updates);
        if (c.updates > 0) {
            EXPECT_EQ(v.noticeAtUpdate, c.notice);
        }

        ASSERT_EQ(frame.pushed.size(), 1u) << "one history entry a call";
        const HostFrame::Pushed& entry = frame.pushed[0];
        EXPECT_EQ(entry.wParam, 0u);
        ASSERT_NE(entry.state, nullptr);
        EXPECT_EQ(entry.state->GetPageId(), 0u);
        EXPECT_EQ(entry.state->m_nWindowID, static_cast<UINT>(IDW_VLPLUS));
        EXPECT_EQ(entry.state->m_strTitle, "What's Online");
        EXPECT_EQ(entry.state->m_dwFlags, 1u);
    }
    host::ResetReportedSystem();
}

TEST_F(VLPlusViewTest, EachEntryShowsItsPageMadeOnceAndRecordsItInTheHistory)
{
    UseClass(0);
    TestView& v = MakeView(640, 400);
    const struct {
        UINT command, child;
        const char* windowTitle;
        const char* historyTitle;
        const char* loadMessage;
    } pages[] = {
        {2, 9, "What's Online -- Article Updates", "Article Updates", "ArticleUpdatesWnd:LoadData"},
        {3, 10, "What's Online -- Month In Brief", "Months In Brief", "MonthInBriefWnd:LoadData"},
        {4, 11, "What's Online -- Web Sites", "Web Sites", "WebSitesWnd:LoadDAta"},
        {5, 12, "What's Online -- Back in Time", "Back in Time", "OurCenturyWnd::LoadData"},
        {6, 13, "What's Online -- Special Reports", "Special Reports", "OnlineLibraryWnd::LoadData"},
    };
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, "Pane", WS_CHILD, CRect(0, 0, 50, 50), &frame, 77));
    v.AttachTabWindow(&pane);
    EXPECT_EQ(pane.GetParent(), &v);
    CPlusPageWnd* previous = nullptr;
    for (const auto& p : pages) {
        SCOPED_TRACE(p.windowTitle);
        frame.pushed.clear();
        Command(p.command);
        CPlusPageWnd* page = v.GetCurrentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(v.GetPage(p.child), page);
        EXPECT_EQ(page->GetDlgCtrlID(), static_cast<int>(p.child));
        CString title;
        page->GetWindowText(title);
        EXPECT_EQ(title, p.windowTitle);
        EXPECT_TRUE(page->IsWindowVisible());
        EXPECT_EQ(ChildRect(*page), CRect(0, 0, 640, 400));
        if (previous != nullptr) {
            EXPECT_FALSE(previous->IsWindowVisible());
        }
        // The page asked for its data once it was made, under the message's own spelling.
        MSG msg;
        EXPECT_TRUE(::PeekMessage(&msg, page->GetSafeHwnd(), ::RegisterWindowMessage(p.loadMessage),
                                  ::RegisterWindowMessage(p.loadMessage), PM_NOREMOVE));
        ui::PumpUntilIdle();
        ASSERT_EQ(frame.pushed.size(), 1u);
        EXPECT_EQ(frame.pushed[0].wParam, 0u);
        ASSERT_NE(frame.pushed[0].state, nullptr);
        EXPECT_EQ(frame.pushed[0].state->GetPageId(), p.child);
        EXPECT_EQ(frame.pushed[0].state->m_nWindowID, static_cast<UINT>(IDW_VLPLUS));
        EXPECT_EQ(frame.pushed[0].state->m_strTitle, p.historyTitle);
        // A pane opened now lies over the page.
        v.AttachTabWindow(&pane);
        EXPECT_EQ(pane.GetParent(), page);
        previous = page;
    }
    // The same entry again: the same page, brought up again, and one more history entry.
    frame.pushed.clear();
    CPlusPageWnd* articleUpdates = v.GetPage(9);
    Command(2);
    ui::PumpUntilIdle();
    EXPECT_EQ(v.GetPage(9), articleUpdates);
    EXPECT_EQ(v.GetCurrentPage(), articleUpdates);
    EXPECT_EQ(frame.pushed.size(), 1u);
    // The page follows the view's size.
    v.MoveWindow(0, 0, 700, 450);
    EXPECT_EQ(ChildRect(*articleUpdates), CRect(0, 0, 700, 450));
    pane.DestroyWindow();
}

TEST_F(VLPlusViewTest, RestoringAStateShowsItsPageOrThePanelAndGivesTheStateBack)
{
    UseClass(0);
    TestView& v = MakeView();
    Command(CVLPlusMainWin::cmdArticleUpdates);
    CPlusPageWnd* articleUpdates = v.GetCurrentPage();
    Command(CVLPlusMainWin::cmdWebSites);
    CPlusPageWnd* webSites = v.GetCurrentPage();
    ui::PumpUntilIdle();
    ASSERT_NE(articleUpdates, nullptr);
    ASSERT_NE(webSites, nullptr);

    const struct {
        UINT pageId;
        CPlusPageWnd* expected;  // the current page afterwards
    } cases[] = {
        {11, webSites},        // already on screen: only handed back
        {9, articleUpdates},   // another page comes up
        {0, nullptr},          // the panel
        {9, articleUpdates},
        {42, articleUpdates},  // unknown: nothing more
        {13, articleUpdates},  // a page never made is not made now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        frame.pushed.clear();
        frame.shown.clear();
        tools.clear();
        auto* state = new CVLPlusStateObj(c.pageId);
        state->m_nWindowID = IDW_VLPLUS;
        EXPECT_EQ(v.SendMessage(VLM_RESTORE_STATE, 0, reinterpret_cast<LPARAM>(state)), 1);
        ui::PumpUntilIdle();
        ASSERT_EQ(frame.pushed.size(), 1u);
        EXPECT_EQ(frame.pushed[0].wParam, static_cast<WPARAM>(VLM_RESTORE_STATE));
        EXPECT_EQ(frame.pushed[0].state, state) << "the same state goes back";
        EXPECT_EQ(frame.shown, std::vector<UINT>{IDW_VLPLUS});
        EXPECT_TRUE(tools.empty()) << "restoring leaves the Tool Kit alone";
        EXPECT_EQ(v.GetCurrentPage(), c.expected);
        EXPECT_EQ(articleUpdates->IsWindowVisible() != FALSE, c.expected == articleUpdates);
        EXPECT_EQ(webSites->IsWindowVisible() != FALSE, c.expected == webSites);
        EXPECT_EQ(v.GetPage(13), nullptr);
    }
    // A state of another view is not ours to keep.
    frame.pushed.clear();
    EXPECT_EQ(v.SendMessage(VLM_RESTORE_STATE, 0, reinterpret_cast<LPARAM>(new OtherState)), 0);
    ui::PumpUntilIdle();
    EXPECT_TRUE(frame.pushed.empty());
}

TEST_F(VLPlusViewTest, TheNewestMonthInBriefComesFromTheDownloadFolder)
{
    namespace fs = std::filesystem;
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        int year, month;
    } cases[] = {
        {{}, {}, -1, -1},
        {{"mb199903.txt", "mb199911.txt", "mb199812", "up199912.rcv"}, {}, 1999, 11},
        {{"MB200001.TXT", "mb199907.gif"}, {}, 2000, 1},
        // Too short, a letter among the digits, a month that is none, a folder: all ignored.
        {{"mb19990", "mb19x901.txt", "mb199913.txt", "mb200100.txt", "mb1998-1.txt", "mb199802.txt"},
         {"mb200112"},
         1998,
         2},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir.path() / "t" / "mb");
        fs::create_directories(dir.path() / "t" / "mb");
        for (const std::string& name : c.files)
            dir.Write("t/mb/" + name, "x");
        for (const std::string& name : c.folders)
            fs::create_directories(dir.path() / "t" / "mb" / name);
        int year = 0, month = 0;
        EXPECT_EQ(CVLPlusMainWin::FindNewestMonth("T:\\mb\\", year, month) != FALSE, c.year != -1);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
    }
    int year = 0, month = 0;
    EXPECT_FALSE(CVLPlusMainWin::FindNewestMonth("T:\\no such folder", year, month));
    EXPECT_EQ(year, -1);
}

TEST_F(VLPlusViewTest, TheLastUpdateMessageLooksOnlyWithAReadyManagerAndRepaintsItsLine)
{
    UseClass(1);
    std::filesystem::create_directories(dir.path() / "t" / "prog" / "download");
    dir.Write("t/prog/download/mb199904.txt", "x");
    TestView& v = MakeView();
    EXPECT_EQ(v.GetNewestYear(), -1);

    // No online manager, then one whose initialisation failed: nothing is looked for.
    v.SendMessage(g_nUpdateLastUpdate, 0, 0);
    EXPECT_EQ(v.GetNewestYear(), -1);
    SetProfile("Online", "Disable", "1");
    ASSERT_EQ(NewCloud().Initialize(), CCloud::initUnavailable);
    v.SendMessage(g_nUpdateLastUpdate, 0, 0);
    EXPECT_EQ(v.GetNewestYear(), -1);

    // A ready manager: the month is found and its line's area is repainted.
    SetProfile("Online", "Disable", "0");
    Provider();
    ASSERT_EQ(NewCloud().Initialize(), CCloud::initReady);
    v.UpdateWindow();
    v.ValidateRect(nullptr);
    EXPECT_EQ(v.SendMessage(g_nUpdateLastUpdate, 0, 0), 0);
    EXPECT_EQ(v.GetNewestYear(), 1999);
    EXPECT_EQ(v.GetNewestMonth(), 4);
    CRect update;
    EXPECT_TRUE(::GetUpdateRect(v.GetSafeHwnd(), &update, FALSE));
    EXPECT_EQ(update, CRect(214, 13, 541, 36));

    // The line is drawn there; without a month it is not.
    v.UpdateWindow();
    ui::dialog::Screenshot(v.GetSafeHwnd(), "vlplus-updated-through.png");
    auto darkIn = [&](const CRect& area) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; x += 2) {
                CPoint p(x, y);
                v.ClientToScreen(&p);
                const COLORREF c = host::DesktopPixel(p.x, p.y);
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(darkIn(CRect(217, 18, 540, 36)), 50);
    std::filesystem::remove(dir.path() / "t" / "prog" / "download" / "mb199904.txt");
    v.SendMessage(g_nUpdateLastUpdate, 0, 0);
    v.UpdateWindow();
    EXPECT_EQ(v.GetNewestYear(), -1);
    EXPECT_EQ(darkIn(CRect(217, 18, 540, 36)), 0);

    // Becoming current or not asks for the look-up again.
    for (BOOL active : {TRUE, FALSE}) {
        ui::PumpUntilIdle();
        v.OnActivateMainWin(active);
        MSG msg;
        EXPECT_TRUE(::PeekMessage(&msg, v.GetSafeHwnd(), g_nUpdateLastUpdate, g_nUpdateLastUpdate, PM_NOREMOVE));
    }
    ui::PumpUntilIdle();
}

TEST_F(VLPlusViewTest, TheWebSiteEntryOpensTheAddressOnlyAfterOk)
{
    UseClass(0);
    TestView& v = MakeView();
    v.promptAnswer = IDCANCEL;
    Command(CVLPlusMainWin::cmdWebSite);
    EXPECT_EQ(v.prompts, 1);
    EXPECT_TRUE(v.launched.empty());
    EXPECT_EQ(v.GetCurrentPage(), nullptr);

    v.promptAnswer = IDOK;
    Command(CVLPlusMainWin::cmdWebSite);
    SetProfile("Online", "VeltraWebSite", "http://127.0.0.1:8417/veltra/");
    Command(CVLPlusMainWin::cmdWebSite);
    EXPECT_EQ(v.launched, (std::vector<std::string>{"http://www.veltra.example/", "http://127.0.0.1:8417/veltra/"}));
    EXPECT_TRUE(frame.pushed.empty()) << "no history entry for the web site";

    // Without an online manager, or with one whose engine could not be made, the reader is told.
    v.realLaunch = true;
    const std::string inactive = "The online system is not active.  Web browser cannot be launched.";
    Expect({inactive});
    Command(CVLPlusMainWin::cmdWebSite);
    SetProfile("Online", "Disable", "1");
    ASSERT_EQ(NewCloud().Initialize(), CCloud::initUnavailable);
    Expect({inactive});
    Command(CVLPlusMainWin::cmdWebSite);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{inactive, inactive}));
}

TEST_F(VLPlusViewTest, PrintSaysSoAndTheEditCommandsAreOffOnThePanel)
{
    UseClass(0);
    TestView& v = MakeView();
    Expect({"Print not implemented for the What's Online window"});
    v.OnFilePrint();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Print not implemented for the What's Online window"});
    struct Probe : CCmdUI {
        void Enable(BOOL bOn) override { enabled = bOn; }
        int enabled = -1;
    };
    for (bool onPage : {false, true}) {
        if (onPage)
            Command(CVLPlusMainWin::cmdMonthInBrief);
        Probe copy, selectAll;
        v.OnUpdateEditCopy(&copy);
        v.OnUpdateEditSelectAll(&selectAll);
        EXPECT_EQ(copy.enabled, FALSE) << onPage;
        EXPECT_EQ(selectAll.enabled, FALSE) << onPage;
        v.OnEditCopy();
        v.OnEditSelectAll();
    }
}

// The keys through the program's message loop: Tab, Shift+Tab (with the key held) and others.
void Key(UINT vk, bool shift = false)
{
    if (shift)
        host::KeyDown(VK_SHIFT);
    host::PressKey(vk);
    if (shift)
        host::KeyUp(VK_SHIFT);
    ui::PumpTranslated();
}

TEST_F(VLPlusViewTest, TabGoesRoundThePanelButtonsInReadingOrderShowingTheFocus)
{
    UseClass(1);
    TestView& v = MakeView(800, 560);
    std::vector<CDibButton*> stops = {&v.GetUpdateNowButton()};
    for (int i = 0; i < CVLPlusMainWin::entryCount; ++i)
        stops.push_back(&v.GetEntryButton(i));
    // Reading order: Update Now stands above the first entry; each entry below the one before.
    for (size_t i = 1; i < stops.size(); ++i)
        EXPECT_LT(ChildRect(*stops[i - 1]).top, ChildRect(*stops[i]).top) << "stop " << i;

    v.SetFocus();
    for (size_t i = 0; i <= stops.size(); ++i) {
        Key(VK_TAB);
        CDibButton* now = stops[i % stops.size()];
        ASSERT_EQ(now->GetSafeHwnd(), ::GetFocus()) << "Tab " << i;
        ui::PumpUntilIdle();
        EXPECT_TRUE(ui::dialog::ShowsDottedTop(now->GetSafeHwnd(), CDibButton::kFocusInset)) << "Tab " << i;
        CDibButton* before = stops[(i + stops.size() - 1) % stops.size()];
        EXPECT_FALSE(ui::dialog::ShowsDottedTop(before->GetSafeHwnd(), CDibButton::kFocusInset)) << "Tab " << i;
    }
    // On Update Now again; Shift+Tab goes back round.
    for (size_t i = stops.size(); i > 0; --i) {
        Key(VK_TAB, true);
        EXPECT_EQ(stops[i - 1]->GetSafeHwnd(), ::GetFocus()) << "Shift+Tab " << i;
    }
    EXPECT_TRUE(v.GetCurrentPage() == nullptr && v.updates == 0) << "moving the focus presses nothing";
}

TEST_F(VLPlusViewTest, SpaceOrEnterPressesTheFocusedButton)
{
    UseClass(1);
    TestView& v = MakeView(800, 560);
    const struct {
        const char* name;
        int entry;  // -1: Update Now
        UINT key;
        UINT page;  // the page shown, 0 for none
    } cases[] = {
        {"Update Now by Enter", -1, VK_RETURN, 0},
        {"Month In Brief by Space", 1, VK_SPACE, CVLPlusMainWin::pageMonthInBrief},
        {"Article Updates by Enter", 0, VK_RETURN, CVLPlusMainWin::pageArticleUpdates},
        {"Back in Time by Space", 3, VK_SPACE, CVLPlusMainWin::pageBackInTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v.ShowMainWindow(0, 0);
        ui::PumpUntilIdle();
        ASSERT_EQ(v.GetCurrentPage(), nullptr);
        const int updates = v.updates;
        CDibButton& button = c.entry < 0 ? static_cast<CDibButton&>(v.GetUpdateNowButton()) : v.GetEntryButton(c.entry);
        button.SetFocus();
        Key(c.key);
        ui::PumpUntilIdle();
        if (c.page == 0) {
            EXPECT_EQ(v.updates, updates + 1);
            EXPECT_EQ(v.GetCurrentPage(), nullptr);
        } else {
            EXPECT_EQ(v.updates, updates);
            ASSERT_NE(v.GetPage(c.page), nullptr);
            EXPECT_EQ(v.GetCurrentPage(), v.GetPage(c.page));
            // The keys went on to the page that covers the panel.
            const HWND focus = ::GetFocus();
            EXPECT_TRUE(focus == v.GetCurrentPage()->GetSafeHwnd() || ::IsChild(v.GetCurrentPage()->GetSafeHwnd(), focus));
        }
    }
    // Back on the panel the keys are the panel's again.
    v.ShowMainWindow(0, 0);
    ui::PumpUntilIdle();
    Key(VK_TAB);
    EXPECT_EQ(v.GetUpdateNowButton().GetSafeHwnd(), ::GetFocus());
}

TEST_F(VLPlusViewTest, OnTheMonthInBriefPageTabGoesBetweenTheCalendarAndTheText)
{
    UseClass(1);
    TestView& v = MakeView(800, 560);
    Command(CVLPlusMainWin::cmdMonthInBrief);
    ui::PumpUntilIdle();
    auto* page = dynamic_cast<MonthInBriefWnd*>(v.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CCalandarWin& calendar = page->GetCalendar();
    const HWND text = page->GetTextCtrl().GetSafeHwnd();
    page->GetTextCtrl().SetFocus();
    Key(VK_TAB);
    EXPECT_EQ(calendar.GetSafeHwnd(), ::GetFocus());
    Key(VK_TAB);
    EXPECT_EQ(text, ::GetFocus()) << "round again, never to the panel's buttons under the page";
    Key(VK_TAB, true);
    ASSERT_EQ(calendar.GetSafeHwnd(), ::GetFocus());

    // The arrows and Enter reach the calendar through the view: a day is chosen.
    const int day = calendar.GetCurrentDay();
    Key(VK_RIGHT);
    Key(VK_RETURN);
    ui::PumpUntilIdle();
    EXPECT_EQ(calendar.GetSelectedDay(), day + 1);
    EXPECT_EQ(calendar.GetSafeHwnd(), ::GetFocus());
}

}  // namespace
