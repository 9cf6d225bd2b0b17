// The Month In Brief page in the running program on the sample disc, after the start-up main
// menu's Update Now brought the sample update set (loopback update server, scripted test dialer,
// the clock in July 1999): the page opens on the newest month with its picture, the Edit menu
// selects and copies its text, a day chosen on
// the calendar scrolls its heading to the top, the arrows step to the month before and to a
// month without a file, where the prompt offers Update Now, and its link (even the blank between
// two of its words) runs Update Now again.
// Screenshots at 800 and 1024 pixels.
#include "ScriptedOnlineAppTest.h"

#include "online/MonthInBriefWnd.h"
#include "online/UpdateNowProcess.h"
#include "online/VLPlusMainWin.h"


#include <DialogDriver.h>

#include <host/Clock.h>
#include <host/Input.h>

#include <memory>
#include <string>

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kMonthInBriefEntry = 1;

class MonthInBriefAppTest : public ScriptedOnlineAppTest {
protected:
    void SetUp() override
    {
        ScriptedOnlineAppTest::SetUp();
        PutMonthlyUpdateArticle();
    }
    void TearDown() override
    {
        ScriptedOnlineAppTest::TearDown();
        host::SetDesktopSize(1024, 768);
    }
    // Clicks a point of a window's client area as the reader does.
    static void ClickAt(CWnd* pWnd, CPoint point)
    {
        ui::AdvanceClock(1000);
        pWnd->ClientToScreen(&point);
        host::Click(point.x, point.y);
        ui::PumpUntilIdle();
    }
    static std::string Text(MonthInBriefWnd& page)
    {
        CString text;
        page.GetTextCtrl().GetWindowText(text);
        return static_cast<LPCSTR>(text);
    }
    static std::string FirstVisibleLine(MonthInBriefWnd& page)
    {
        char line[64] = {};
        const int n = page.GetTextCtrl().GetLine(page.GetTextCtrl().GetFirstVisibleLine(), line, sizeof line - 1);
        return std::string(line, static_cast<size_t>(std::max(n, 0)));
    }

    // The reader's road through the page at one desktop size.
    void Road(int width, int height)
    {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        MakeAppAtDesktopSize(width, height);
        ASSERT_TRUE(Start(kUpdateNowRow));
        ui::PumpUntilIdle();
        ASSERT_TRUE(fs::exists(Prog() / "download" / "mb199907.001")) << "Update Now brought the months";
        auto* view = DYNAMIC_DOWNCAST(CVLPlusMainWin, Frame()->GetDlgItem(IDW_VLPLUS));
        ASSERT_NE(view, nullptr);
        Frame()->SendMessage(WM_COMMAND, ID_VIEW_VLPLUS);
        ui::PumpUntilIdle();
        ClickWindow(&view->GetEntryButton(kMonthInBriefEntry));
        auto* page = DYNAMIC_DOWNCAST(MonthInBriefWnd, view->GetCurrentPage());
        ASSERT_NE(page, nullptr);
        ui::PumpUntilIdle();

        // The newest month, with its picture.
        CCalandarWin& calendar = page->GetCalendar();
        EXPECT_EQ(calendar.GetMonth(), 7);
        EXPECT_EQ(calendar.GetYear(), 1999);
        EXPECT_TRUE(page->HasEntry());
        EXPECT_EQ(Text(*page).rfind("JULY 1\r\nA new parliament meets", 0), 0u) << Text(*page);
        EXPECT_NE(page->GetPicture(), nullptr);
        EXPECT_TRUE(page->GetTextCtrl().IsWindowVisible());
        EXPECT_FALSE(page->GetPrompt().IsWindowVisible());
        // The calendar, the picture and the text lie whole inside the page.
        CRect client, rect, both;
        page->GetClientRect(&client);
        for (CWnd* child : {static_cast<CWnd*>(&calendar), static_cast<CWnd*>(&page->GetTextCtrl())}) {
            child->GetWindowRect(&rect);
            page->ScreenToClient(&rect);
            both.IntersectRect(&rect, &client);
            EXPECT_EQ(both, rect);
        }
        Frame()->UpdateWindow();
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "month-in-brief-running-" + size + ".png");

        // The Edit menu reaches the page's text through the frame and the online view.
        page->GetTextCtrl().SetFocus();
        Frame()->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL_ARTICLE);
        long start = -1, end = -1;
        page->GetTextCtrl().GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, page->GetTextCtrl().GetTextLength());
        Frame()->SendMessage(WM_COMMAND, ID_EDIT_COPY_VIEW);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        HANDLE data = ::GetClipboardData(CF_TEXT);
        const std::string copied = data != nullptr ? static_cast<const char*>(::GlobalLock(data)) : "";
        if (data != nullptr)
            ::GlobalUnlock(data);
        ::CloseClipboard();
        EXPECT_EQ(copied.rfind("JULY 1\r\nA new parliament meets", 0), 0u) << copied;

        // A day chosen on the calendar: its heading at the top of the text.
        ClickAt(&calendar, calendar.GetDayRect(20).CenterPoint());
        EXPECT_EQ(calendar.GetSelectedDay(), 20);
        EXPECT_EQ(FirstVisibleLine(*page), "JULY 20\r\n");
        Frame()->UpdateWindow();
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "month-in-brief-day-running-" + size + ".png");

        // The month before: June's entries and picture.
        ClickAt(&calendar, calendar.GetPrevRect().CenterPoint());
        EXPECT_EQ(calendar.GetMonth(), 6);
        EXPECT_EQ(Text(*page).rfind("JUNE ", 0), 0u) << Text(*page);
        EXPECT_TRUE(page->HasEntry());
        EXPECT_NE(page->GetPicture(), nullptr);
        EXPECT_EQ(page->GetTextCtrl().GetFirstVisibleLine(), 0);

        // Two months on: August has no file yet, so the prompt offers Update Now.
        ClickAt(&calendar, calendar.GetNextRect().CenterPoint());
        ClickAt(&calendar, calendar.GetNextRect().CenterPoint());
        EXPECT_EQ(calendar.GetMonth(), 8);
        EXPECT_FALSE(page->HasEntry());
        EXPECT_EQ(page->GetPicture(), nullptr);
        EXPECT_FALSE(page->GetTextCtrl().IsWindowVisible());
        ASSERT_TRUE(page->GetPrompt().IsWindowVisible());
        Frame()->UpdateWindow();
        ui::dialog::Screenshot(Frame()->GetSafeHwnd(), "month-in-brief-prompt-running-" + size + ".png");

        // The link, clicked on the underlined blank after its third word: Update Now again,
        // which asks the server for its manifest.
        const CArray<CRect>& link = page->GetPrompt().GetLinkRects();
        ASSERT_EQ(link.GetSize(), 5) << "Click here to update now.";
        ASSERT_EQ(link[3].top, link[2].top) << "\"to update\" on one line";
        const size_t requests = server->Requests().size();
        ClickAt(&page->GetPrompt(), CPoint(link[2].right, link[2].CenterPoint().y));
        ui::PumpUntilIdle();
        EXPECT_FALSE(CUpdateNowProcess::IsRunning());
        ASSERT_GT(server->Requests().size(), requests);
        EXPECT_EQ(server->Requests()[requests].name, "nph-identify");
    }
};

TEST_F(MonthInBriefAppTest, TheReadersRoadAt800)
{
    Road(800, 600);
}

TEST_F(MonthInBriefAppTest, TheReadersRoadAt1024)
{
    Road(1024, 768);
}

}  // namespace
}  // namespace apptest
