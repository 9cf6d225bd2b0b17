// Update Now in the running program on the sample disc, from the start-up main menu's Update Now
// row, against the loopback update server serving the sample update set over the real connection
// engine and the scripted test dialer, with the clock in July 1999: the download folder, the
// database, "Last Update", the Back in Time list and the windows told afterwards; the stop window
// over the frame during the run; the monthly spotlight opening the downloaded July article; and a
// second run that fetches nothing.
#include "ScriptedOnlineAppTest.h"

#include "article/ArticleDocument.h"
#include "base/AppDatabase.h"
#include "base/DataFolders.h"
#include "base/VLMessages.h"
#include "online/Cloud.h"
#include "online/ModalStopWnd.h"
#include "online/SystemSet.h"
#include "online/UpdateNowProcess.h"

#include <portix/Portix.h>
#include <portix/Status.h>
#include <portixcmn/PortixCmn.h>

#include <Poller.h>
#include <DialogDriver.h>
#include <UpdateServer.h>
#include <UpdateSetWriter.h>

#include <host/Clock.h>
#include <host/UiScript.h>

#include <afxdao.h>

#include <functional>
#include <set>

namespace apptest {
namespace {

namespace fs = std::filesystem;

// A window of the frame that counts the update notices it hears.
int& FlagFileTold()
{
    static int n = 0;
    return n;
}
int& MiniArticlesTold()
{
    static int n = 0;
    return n;
}
class CSpy : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CUpdateNowProcess::FlagFileMessage())
            ++FlagFileTold();
        if (message == CUpdateNowProcess::MiniArticlesMessage())
            ++MiniArticlesTold();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The spy of a case, in the frame.
CSpy*& Spy()
{
    static CSpy* pSpy = nullptr;
    return pSpy;
}

class UpdateNowAppTest : public ScriptedOnlineAppTest {
protected:
    void SetUp() override
    {
        ScriptedOnlineAppTest::SetUp();
        FlagFileTold() = 0;
        MiniArticlesTold() = 0;
    }
    void TearDown() override
    {
        if (Spy() != nullptr) {
            Spy()->DestroyWindow();
            delete Spy();
            Spy() = nullptr;
        }
        ScriptedOnlineAppTest::TearDown();
    }
    std::set<std::string> DownloadFolder() const
    {
        std::set<std::string> names;
        if (fs::exists(Prog() / "download"))
            for (const auto& entry : fs::directory_iterator(Prog() / "download"))
                names.insert(entry.path().filename().string());
        return names;
    }
    static std::string LastIncrement()
    {
        CSystemSet system(GetAppDatabase());
        system.Open();
        const std::string name = system.IsEOF() ? "" : std::string(system.m_LastFlagIncrement);
        system.Close();
        return name;
    }
    static CModalStopWnd* StopWindow()
    {
        HWND hStop = ::FindWindow(NULL, "Stop Window");
        return hStop != NULL ? dynamic_cast<CModalStopWnd*>(CWnd::FromHandlePermanent(hStop)) : nullptr;
    }

};

TEST_F(UpdateNowAppTest, TheStartUpMenusUpdateNowBringsTheSampleUpdates)
{
    ASSERT_TRUE(Start(kUpdateNowRow));
    ui::PumpUntilIdle();
    EXPECT_EQ(StopWindow(), nullptr);

    const std::set<std::string> monthly = {"brief199906.gif", "brief199907.gif", "mb199906.001", "mb199907.001",
                                           "online.upd",      "up199906.001",    "up199907.001", "yb199907.rcv"};
    EXPECT_EQ(DownloadFolder(), monthly) << "the increments applied and cleaned up, no part file";
    EXPECT_EQ(LastIncrement(), "flg00003.inc");
    const long updated = std::stol("0" + Profile(VL_PRODUCT_SECTION, "Last Update"));
    EXPECT_GE(updated, kJuly1999 / 1000);
    EXPECT_LT(updated, kJuly1999 / 1000 + 600);
    // The Back in Time list holds the topics of the new articles (Television, Spaceflight, ...).
    CDaoRecordset topics(GetAppDatabase());
    topics.Open(dbOpenSnapshot, "SELECT * FROM [Our Century List] WHERE [Item] = 'Spaceflight'");
    EXPECT_FALSE(topics.IsEOF());
    topics.Close();

    // A second run fetches nothing but the manifest.
    const size_t nRequests = server->Requests().size();
    CWnd* view = Frame()->GetDlgItem(IDW_VLPLUS);
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_COMMAND, 1, 0);
    ui::PumpUntilIdle();
    ASSERT_EQ(server->Requests().size(), nRequests + 1);
    EXPECT_EQ(server->Requests().back().name, "nph-identify");
    EXPECT_EQ(DownloadFolder(), monthly);

    // The monthly spotlight of July 1999 is the downloaded article.
    Frame()->SendMessage(WM_COMMAND, ID_MONTHLY_SPOTLIGHT, 0);
    ui::PumpUntilIdle();
    ASSERT_NE(Article(), nullptr);
    EXPECT_EQ(Article()->GetArticleRin(), 5199907);
    EXPECT_STREQ(Article()->GetDocument()->GetTitle(), "Spotlight On: Thirty Years Since the Moon Landing");
}

TEST_F(UpdateNowAppTest, TheWindowsOfTheFrameHearWhatChangedAndTheStopWindowShowsTheRun)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    Spy() = new CSpy;
    ASSERT_TRUE(Spy()->Create(nullptr, "Spy", WS_CHILD, CRect(0, 0, 1, 1), Frame(), 4712));
    bool shot = false;
    bool running = false;
    std::string status;
    std::string seen;
    CPoller poller([&] {
        if (running && !CUpdateNowProcess::IsRunning())
            return true;  // over without the picture: the checks say so
        running = running || CUpdateNowProcess::IsRunning();
        CModalStopWnd* stop = StopWindow();
        if (stop == nullptr || stop->GetStatusBar() == nullptr)
            return false;
        CString text;
        stop->GetStatusBar()->GetWindowText(text);
        seen = std::string(text);
        if (text.Find("Downloading file") < 0)
            return false;
        status = seen;
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "online-update-now-stop-window.png");
        shot = true;
        return true;
    });
    // What the main menu's Update Now sends the frame.
    Frame()->PostMessage(VLM_MAIN_MENU_CHOICE, kChoiceOnline, 1);
    ui::PumpUntilIdle();
    EXPECT_TRUE(shot);
    EXPECT_EQ(status.rfind("Downloading file ", 0), 0u) << "last seen: " << seen;
    EXPECT_EQ(StopWindow(), nullptr);
    EXPECT_EQ(LastIncrement(), "flg00003.inc");
    EXPECT_EQ(FlagFileTold(), 1);
    EXPECT_EQ(MiniArticlesTold(), 1);
}

}  // namespace
}  // namespace apptest
