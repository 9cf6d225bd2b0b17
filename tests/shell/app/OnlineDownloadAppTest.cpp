// Online items in the running program on the sample disc, fetched from the loopback update server
// serving the sample update set, over the real connection engine and the scripted test dialer:
// an online article opened by its reference downloads (the updates file first, then the article
// and its online picture) under the progress and stop window and shows, and every window of the
// frame hears of each download; the stop window over the frame during a download held halfway,
// its bar at that share, and the reader's Stop leaving nothing behind.
#include "ScriptedOnlineAppTest.h"

#include "article/ArticleDocument.h"
#include "base/ReferenceFactory.h"
#include "base/VLMessages.h"
#include "online/Cloud.h"
#include "online/ModalStopWnd.h"

#include <Poller.h>
#include <DialogDriver.h>

#include <host/Display.h>
#include <host/Input.h>
#include <host/UiScript.h>

#include <functional>

namespace apptest {
namespace {

namespace fs = std::filesystem;

// Records "VL:ARTICLE DOWNLOADED" as a window of the frame receives it.
std::vector<std::pair<HWND, WPARAM>>& Told()
{
    static std::vector<std::pair<HWND, WPARAM>> told;
    return told;
}
class CListener : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CCloud::ArticleDownloadedMessage())
            Told().emplace_back(GetSafeHwnd(), wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class OnlineDownloadAppTest : public ScriptedOnlineAppTest {
protected:
    void SetUp() override
    {
        ScriptedOnlineAppTest::SetUp();
        monthly = PutMonthlyUpdateArticle();
        Told().clear();
    }
    fs::path Downloads() const { return Prog() / "download"; }
    std::vector<std::string> DownloadFolder() const
    {
        std::vector<std::string> names;
        if (fs::exists(Downloads()))
            for (const auto& entry : fs::directory_iterator(Downloads()))
                if (entry.path().filename() != monthly)
                    names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Opens the item as a reader's link would: a new reference posted to the frame.
    void Open(LONG nNumber, const char* pszTitle)
    {
        CReference* ref = GetAppReferenceFactory()->CreateReference(nNumber, pszTitle, 0);
        ASSERT_NE(ref, nullptr);
        Frame()->PostMessage(VLM_OPEN_WINDOW, IDW_ARTICLE, reinterpret_cast<LPARAM>(ref));
    }
    static CModalStopWnd* StopWindow()
    {
        HWND hStop = ::FindWindow(NULL, "Stop Window");
        return hStop != NULL ? dynamic_cast<CModalStopWnd*>(CWnd::FromHandlePermanent(hStop)) : nullptr;
    }

    std::string monthly;  // this month's update article, put there at the start
};

TEST_F(OnlineDownloadAppTest, AnOnlineArticleDownloadsUnderTheStopWindowAndShows)
{
    ASSERT_TRUE(Start(kSearchTopicsRow));
    ui::PumpUntilIdle();
    CArticleMainWin* view = Article();
    ASSERT_NE(nullptr, view);
    CCloud* cloud = GetAppCloud();
    ASSERT_NE(nullptr, cloud);
    ASSERT_TRUE(cloud->HasConnection());
    Answer("isconnected", PTX_ESTABLISHED);
    cloud->RefreshState();
    CListener listener;
    ASSERT_TRUE(listener.Create(nullptr, "Listener", WS_CHILD, CRect(0, 0, 1, 1), view, 4711));

    // The article's body held after its first half: the stop window shows that share, and the
    // reader's Stop ends the download with nothing left behind.
    const long size = static_cast<long>(fs::file_size(set.path() / "yb001927.rcv"));
    const long half = size / 2;
    const int percent = static_cast<int>(static_cast<double>(half) * 100.0 / static_cast<double>(size));
    server->AddFault("nph-get_object/yb001927.rcv", updateserver::Fault::StallAfter(static_cast<size_t>(half), 20000), 1);
    bool shot = false;
    bool stopped = false;
    int barPixels = -1;
    CPoller poller([&] {
        CModalStopWnd* stop = StopWindow();
        if (stop == nullptr || stop->GetStatusBar() == nullptr)
            return false;
        CModalStatusBarWnd* line = stop->GetStatusBar();
        if (line->GetLastDrawnPercent() != percent || line->GetBarRect().IsRectEmpty())
            return false;
        if (!shot) {
            shot = true;
            ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "online-stop-window-over-frame.png");
            // The bar's blue part, counted on the screen.
            CRect bar = line->GetBarRect();
            line->ClientToScreen(&bar);
            barPixels = 0;
            for (int x = bar.left + 1; x < bar.right - 1; ++x)
                if ((host::DesktopPixel(x, bar.CenterPoint().y) & 0xFFFFFF) == RGB(0, 0, 255))
                    ++barPixels;
        }
        // Stop, pressed and released over the live Stop button.
        if (CModalStopButtonWnd* button = stop->GetStopButton()) {
            CRect rect;
            button->GetWindowRect(&rect);
            host::Click(rect.CenterPoint().x, rect.CenterPoint().y);
        } else {
            ADD_FAILURE() << "no Stop button over the frame's";
            stop->OnStopPressed();
        }
        stopped = true;
        return true;
    });
    Open(15001927, "Aviation (1927)");
    ui::PumpUntilIdle();
    EXPECT_TRUE(shot);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(barPixels, 98 * percent / 100);
    EXPECT_EQ(cloud->GetCancelCount(), 1);
    EXPECT_EQ(StopWindow(), nullptr);
    EXPECT_EQ(DownloadFolder(), std::vector<std::string>{"online.upd"});
    EXPECT_TRUE(Told().empty());
    EXPECT_NE(view->GetArticleRin(), 15001927);

    // Opened again: the article, then its online picture, each announced to the frame's windows.
    Open(15001927, "Aviation (1927)");
    ui::PumpUntilIdle();
    EXPECT_EQ(view->GetArticleRin(), 15001927);
    EXPECT_STREQ("Aviation (1927)", view->GetDocument()->GetTitle());
    EXPECT_EQ(DownloadFolder(), (std::vector<std::string>{"online.upd", "pc001006.grf", "yb001927.rcv"}));
    EXPECT_EQ(Told(), (std::vector<std::pair<HWND, WPARAM>>{{listener.GetSafeHwnd(), 15001927},
                                                            {listener.GetSafeHwnd(), 11001006}}));
    std::vector<std::string> names;
    for (const auto& request : server->Requests())
        names.push_back(request.name);
    EXPECT_EQ(names, (std::vector<std::string>{"nph-identify", "nph-get_object/yb001927.rcv",
                                               "nph-get_object/yb001927.rcv", "nph-get_object/pc001006.grf"}));
    ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "online-article-downloaded.png");
    EXPECT_EQ(StopWindow(), nullptr);
    listener.DestroyWindow();
}

}  // namespace
}  // namespace apptest
