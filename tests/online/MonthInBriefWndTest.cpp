// The Month In Brief page over a download folder: the newest month on loading, with its picture;
// a day's heading scrolled to the top; the greatest file of a month; a damaged file removed (only
// from a folder that may hold downloads) and the corruption text shown; entries with rich-text
// commands shown as plain text; when the prompt takes the text's place; the edit commands; the
// layout beside the picture column.
#include "CloudTestSupport.h"

#include "base/DataFolders.h"
#include "base/ResourceLibrary.h"
#include "online/MonthBriefFile.h"
#include "online/MonthBriefRtf.h"
#include "online/MonthInBriefWnd.h"
#include "online/OnlineMessages.h"
#include "widgets/Dib.h"

#include <ChecksumTextWriter.h>
#include <MonthlyUpdateWriter.h>

#include <host/Clock.h>
#include <host/Display.h>

#include <string>
#include <vector>

using namespace cloudtest;

namespace {

class StateProbe : public CCmdUI {
public:
    void Enable(BOOL bOn) override { enabled = bOn; }
    int enabled = -1;
};

class MonthInBriefWndTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        ASSERT_TRUE(LoadAppPalettes());
        std::filesystem::create_directories(Host("dl"));
        SetProfile("Online", "Download", "T:\\dl\\");
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
    }
    void TearDown() override
    {
        if (page != nullptr && ::IsWindow(pageHwnd))
            page->DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        CloudTest::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) const { dir.Write("t/dl/" + name, bytes); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Host("dl/" + name)); }
    // A month file of the disc builder.
    void PutMonth(const std::string& name, const std::string& picture, const std::vector<discbuilder::MonthEntry>& entries)
    {
        Put(name, discbuilder::MonthInBriefText(picture, entries));
    }
    // The page, created, sized and loaded.
    MonthInBriefWnd& Open(int cx = 960, int cy = 600)
    {
        page = new MonthInBriefWnd;
        EXPECT_TRUE(page->Create(CRect(0, 0, 0, 0), &main, 10));
        pageHwnd = page->GetSafeHwnd();
        page->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
        ui::PumpUntilIdle();
        return *page;
    }
    std::string Text() const
    {
        CString text;
        page->GetTextCtrl().GetWindowText(text);
        return static_cast<LPCSTR>(text);
    }
    void NewMonth(int month, int year)
    {
        page->SendMessage(g_nCalendarNewMonthSelected, static_cast<WPARAM>(month), static_cast<LPARAM>(year));
    }
    void NewDay(int day) { page->SendMessage(g_nCalendarNewDaySelected, static_cast<WPARAM>(day), 0); }
    // A month of many entries: every third day, four entries each, so that the text scrolls.
    static std::vector<discbuilder::MonthEntry> LongMonth()
    {
        std::vector<discbuilder::MonthEntry> entries;
        for (int day = 1; day <= 31; day += 3)
            for (int i = 1; i <= 4; ++i)
                entries.push_back({day, "Entry " + std::to_string(i) + " of day " + std::to_string(day) +
                                            ", long enough to take most of a line in the text."});
        return entries;
    }

    CWnd main;
    MonthInBriefWnd* page = nullptr;
    HWND pageHwnd = nullptr;
};

TEST_F(MonthInBriefWndTest, LoadingShowsTheNewestMonthWithItsPicture)
{
    PutMonth("mb199906.001", "brief199906.gif", {{1, "June's entry."}});
    PutMonth("mb199907.001", "brief199907.gif", {{1, "The first file of July."}});
    PutMonth("mb199907.002", "brief199907.gif",
             {{3, "Rain."}, {3, "More rain."}, {4, "Fireworks over the harbour."}});
    Put("brief199907.gif", discbuilder::MonthPictureGif("PhotoMonoplane", 144, 108));
    MonthInBriefWnd& wnd = Open();

    EXPECT_EQ(wnd.GetShownMonth(), 7u + 1999u * 65536u);
    EXPECT_EQ(wnd.GetCalendar().GetMonth(), 7);
    EXPECT_EQ(wnd.GetCalendar().GetYear(), 1999);
    EXPECT_TRUE(wnd.HasEntry());
    EXPECT_EQ(Text(), "JULY 3\r\nRain.\r\n\r\nMore rain.\r\n\r\nJULY 4\r\nFireworks over the harbour.\r\n\r\n\r\n")
        << "the second file of July, one heading for day 3";
    EXPECT_TRUE(wnd.GetTextCtrl().IsWindowVisible());
    EXPECT_FALSE(wnd.GetPrompt().IsWindowVisible());
    ASSERT_NE(wnd.GetPicture(), nullptr);
    EXPECT_EQ(wnd.GetPicture()->GetWidth(), 144);
    // The formatting rectangle: 5 pixels in from either side.
    CRect client, format;
    wnd.GetTextCtrl().GetClientRect(&client);
    wnd.GetTextCtrl().GetRect(&format);
    EXPECT_EQ(format.left, client.left + 5);
    EXPECT_EQ(format.right, client.right - 5);

    // The picture: 20 pixels right of the calendar, its bottom 10 above the text.
    wnd.UpdateWindow();
    ui::dialog::Screenshot(wnd.GetSafeHwnd(), "month-in-brief-page.png");
    CRect calendar, text;
    wnd.GetCalendar().GetWindowRect(&calendar);
    wnd.GetTextCtrl().GetWindowRect(&text);
    // The picture's corners lie there on the page's ground; the text's frame is black.
    const COLORREF ground = RGB(206, 206, 231);
    const CPoint topLeft(calendar.right + 20, text.top - 10 - 108);
    EXPECT_NE(host::DesktopPixel(topLeft.x, topLeft.y), ground);
    EXPECT_NE(host::DesktopPixel(topLeft.x + 143, topLeft.y + 107), ground);
    EXPECT_EQ(host::DesktopPixel(topLeft.x - 1, topLeft.y), ground);
    EXPECT_EQ(host::DesktopPixel(topLeft.x, topLeft.y - 1), ground);
    EXPECT_EQ(host::DesktopPixel(topLeft.x + 144, topLeft.y + 107), ground);
    EXPECT_EQ(host::DesktopPixel(text.left - 1, text.top + 20), RGB(0, 0, 0));
    EXPECT_EQ(host::DesktopPixel(text.left + 20, text.bottom), RGB(0, 0, 0));

    // An earlier month that has a file: its own text, no picture when its picture is missing.
    NewMonth(6, 1999);
    EXPECT_EQ(Text(), "JUNE 1\r\nJune's entry.\r\n\r\n\r\n");
    EXPECT_EQ(wnd.GetPicture(), nullptr);
    EXPECT_FALSE(wnd.GetPrompt().IsWindowVisible());

    // The update process asks again: the newest month comes back.
    wnd.SendMessage(g_nMonthInBriefLoadData);
    EXPECT_EQ(wnd.GetCalendar().GetMonth(), 7);
    ASSERT_NE(wnd.GetPicture(), nullptr);
}

TEST_F(MonthInBriefWndTest, WithNoMonthFileTheCurrentMonthSaysSo)
{
    host::UseTestClock(932040000000, host::ClockMilliseconds());  // 15 July 1999
    MonthInBriefWnd& wnd = Open();
    EXPECT_EQ(wnd.GetShownMonth(), 7u + 1999u * 65536u);
    EXPECT_FALSE(wnd.HasEntry());
    EXPECT_EQ(Text(), "\r\n\r\nThere is no entry available for this month.\r\n\r\n\r\n");
    EXPECT_TRUE(wnd.GetTextCtrl().IsWindowVisible());
    EXPECT_FALSE(wnd.GetPrompt().IsWindowVisible()) << "loading never prompts";
    EXPECT_EQ(wnd.GetPicture(), nullptr);
}

TEST_F(MonthInBriefWndTest, ADaysHeadingScrollsToTheTop)
{
    PutMonth("mb199907.001", "", LongMonth());
    MonthInBriefWnd& wnd = Open(960, 500);
    CRichEditCtrl& text = wnd.GetTextCtrl();
    ASSERT_EQ(text.GetFirstVisibleLine(), 0);
    auto lineText = [&](int line) {
        char buffer[80] = {};
        const int n = text.GetLine(line, buffer, sizeof buffer - 1);
        return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
    };

    NewDay(13);
    const int line13 = text.GetFirstVisibleLine();
    EXPECT_GT(line13, 0);
    EXPECT_EQ(lineText(line13), "JULY 13\r\n");
    // Back up to an earlier day, and "JULY 1" does not stop at "JULY 13" or an entry's text.
    NewDay(1);
    EXPECT_EQ(text.GetFirstVisibleLine(), 0);
    NewDay(10);
    EXPECT_EQ(lineText(text.GetFirstVisibleLine()), "JULY 10\r\n");
    // A day without a heading leaves the text where it is.
    const int before = text.GetFirstVisibleLine();
    for (int day : {2, 12, 30, 0, 99}) {
        NewDay(day);
        EXPECT_EQ(text.GetFirstVisibleLine(), before) << day;
    }
    // The calendar's click reaches the page.
    const CRect cell = wnd.GetCalendar().GetDayRect(13);
    wnd.GetCalendar().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
    wnd.GetCalendar().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
    ui::PumpUntilIdle();
    EXPECT_EQ(text.GetFirstVisibleLine(), line13);
}

TEST_F(MonthInBriefWndTest, ADamagedFileIsRemovedAndTheCorruptionTextShown)
{
    std::string damaged = discbuilder::MonthInBriefText("brief199907.gif", {{4, "Fireworks."}});
    damaged[damaged.find("Fireworks")] = 'f';
    Put("mb199907.001", damaged);
    Put("brief199907.gif", discbuilder::MonthPictureGif("PhotoMonoplane", 144, 108));
    PutMonth("mb199906.001", "", {{1, "June."}});
    MonthInBriefWnd& wnd = Open();
    EXPECT_FALSE(wnd.HasEntry());
    EXPECT_EQ(Text(), "\r\n\r\nThe Month In Brief information for JULY 1999 has been corrupted.\r\n"
                      "Use Veltra's Update Now feature on the What's Online screen to restore.\r\n\r\n\r\n");
    EXPECT_FALSE(Exists("mb199907.001"));
    EXPECT_TRUE(Exists("brief199907.gif"));
    EXPECT_EQ(wnd.GetPicture(), nullptr);

    // In a download folder that may not hold downloads (the program's own), the file stays.
    wnd.DestroyWindow();
    page = nullptr;
    dir.Write("t/prog/mb199907.001", damaged);
    SetProfile("Online", "Download", "T:\\prog\\");
    MonthInBriefWnd& again = Open();
    EXPECT_FALSE(again.HasEntry());
    EXPECT_NE(Text().find("has been corrupted"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Host("prog/mb199907.001")));
}

TEST_F(MonthInBriefWndTest, EntriesAreShownAsPlainText)
{
    Put("mb199912.001",
        discbuilder::ChecksumText(discbuilder::JoinTextLines(
            {"", "12|{\\object\\objemb{\\*\\objdata 01}} and \\par in the text", "12|Caf\xE9 \x93quoted\x94"})));
    MonthInBriefWnd& wnd = Open();
    EXPECT_TRUE(wnd.HasEntry());
    EXPECT_EQ(Text(), "DECEMBER 12\r\n{\\object\\objemb{\\*\\objdata 01}} and \\par in the text\r\n\r\n"
                      "Caf\xE9 \x93quoted\x94\r\n\r\n\r\n");
}

TEST_F(MonthInBriefWndTest, ThePromptTakesTheTextsPlaceForAMonthStillToCome)
{
    // The decision: month valid; no file at all; before, at or after the newest; provider.
    const struct {
        BOOL valid;
        const char* newest;
        int month, year;
        BOOL notConnected;
        BOOL prompt;
    } cases[] = {
        {TRUE, "mb199907.001", 8, 1999, FALSE, FALSE},  // a valid month never prompts
        {FALSE, "", 8, 1999, FALSE, TRUE},              // no month file at all
        {FALSE, "", 8, 1999, TRUE, FALSE},              // ... but the provider cannot be reached
        {FALSE, "mb199907.001", 6, 1999, FALSE, FALSE}, // before the newest: it will not come
        {FALSE, "mb199907.001", 12, 1998, FALSE, FALSE},
        {FALSE, "mb199907.001", 7, 1999, FALSE, TRUE},  // the newest month, damaged
        {FALSE, "mb199907.001", 8, 1999, FALSE, TRUE},  // after the newest
        {FALSE, "mb199907.001", 1, 2000, FALSE, TRUE},
        {FALSE, "mb199907.001", 1, 2000, TRUE, FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthInBriefWnd::ShouldPrompt(c.valid, c.newest, c.month, c.year, c.notConnected), c.prompt)
            << c.valid << " " << c.newest << " " << c.month << "/" << c.year << " " << c.notConnected;

    PutMonth("mb199907.001", "", {{4, "Fireworks."}});
    MonthInBriefWnd& wnd = Open();
    // Without an online manager no update can be made: no prompt.
    NewMonth(8, 1999);
    EXPECT_TRUE(wnd.GetTextCtrl().IsWindowVisible());
    EXPECT_FALSE(wnd.GetPrompt().IsWindowVisible());
    EXPECT_EQ(Text(), "\r\n\r\nThere is no entry available for this month.\r\n\r\n\r\n");

    // With one whose provider is not known to be unreachable: the prompt over the text.
    NewCloud();
    NewMonth(9, 1999);
    EXPECT_FALSE(wnd.GetTextCtrl().IsWindowVisible());
    EXPECT_TRUE(wnd.GetPrompt().IsWindowVisible());
    CRect prompt, text;
    wnd.GetPrompt().GetWindowRect(&prompt);
    wnd.GetTextCtrl().GetWindowRect(&text);
    EXPECT_EQ(prompt, text);
    wnd.UpdateWindow();
    ui::dialog::Screenshot(wnd.GetSafeHwnd(), "month-in-brief-prompt.png");
    // An earlier month without a file does not prompt; a month with one shows its text.
    NewMonth(5, 1999);
    EXPECT_TRUE(wnd.GetTextCtrl().IsWindowVisible());
    EXPECT_FALSE(wnd.GetPrompt().IsWindowVisible());
    NewMonth(10, 1999);
    EXPECT_TRUE(wnd.GetPrompt().IsWindowVisible());
    NewMonth(7, 1999);
    EXPECT_TRUE(wnd.GetTextCtrl().IsWindowVisible());
    EXPECT_FALSE(wnd.GetPrompt().IsWindowVisible());
    EXPECT_TRUE(wnd.HasEntry());
    EndCloud();
}

TEST_F(MonthInBriefWndTest, CopyAndSelectAllOnlyWithAnEntry)
{
    MonthInBriefWnd& wnd = Open();
    auto copyState = [&] {
        StateProbe probe;
        wnd.OnUpdateEditCopy(&probe);
        return probe.enabled;
    };
    auto selectAllState = [&] {
        StateProbe probe;
        wnd.OnUpdateEditSelectAll(&probe);
        return probe.enabled;
    };
    // No month file: nothing to copy or select.
    wnd.SetFocus();
    EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), wnd.GetTextCtrl().GetSafeHwnd()) << "the page hands its focus on";
    EXPECT_EQ(selectAllState(), FALSE);
    wnd.OnEditSelectAll();
    long start = -1, end = -1;
    wnd.GetTextCtrl().GetSel(start, end);
    EXPECT_EQ(start, end);
    EXPECT_EQ(copyState(), FALSE);

    PutMonth("mb199907.001", "", {{4, "Fireworks over the harbour."}});
    wnd.SendMessage(g_nMonthInBriefLoadData);
    EXPECT_EQ(selectAllState(), TRUE);
    EXPECT_EQ(copyState(), FALSE) << "an empty selection";
    wnd.OnEditSelectAll();
    wnd.GetTextCtrl().GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, wnd.GetTextCtrl().GetTextLength());
    EXPECT_EQ(copyState(), TRUE);
    main.SetFocus();
    EXPECT_EQ(copyState(), FALSE) << "the text control does not have the focus";
    wnd.GetTextCtrl().SetFocus();
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    wnd.OnEditCopy();
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    const std::string copied = static_cast<const char*>(::GlobalLock(data));
    ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_NE(copied.find("JULY 4\r\nFireworks over the harbour."), std::string::npos) << copied;
}

TEST_F(MonthInBriefWndTest, TheLayoutKeepsAColumnForThePicture)
{
    const struct {
        int cx, cy;
    } sizes[] = {{960, 600}, {640, 400}, {400, 200}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.cx);
        MonthInBriefWnd& wnd = page != nullptr ? *page : Open(s.cx, s.cy);
        wnd.SetWindowPos(nullptr, 0, 0, s.cx, s.cy, SWP_NOZORDER | SWP_NOMOVE);
        const CRect intro = wnd.GetIntroRect();
        const int top = 22 + static_cast<int>(CDib(576).GetHeight()) + 3;
        EXPECT_EQ(intro.TopLeft(), CPoint(150, top));
        EXPECT_EQ(intro.right, std::max(s.cx - 40 - 155, 150 + 295));
        CRect calendar, text, prompt;
        wnd.GetCalendar().GetWindowRect(&calendar);
        wnd.GetTextCtrl().GetWindowRect(&text);
        wnd.GetPrompt().GetWindowRect(&prompt);
        wnd.ScreenToClient(&calendar);
        wnd.ScreenToClient(&text);
        wnd.ScreenToClient(&prompt);
        EXPECT_EQ(calendar.TopLeft(), CPoint(150, intro.bottom + 15));
        EXPECT_EQ(calendar.Size(), CCalandarWin::SnapSize(CSize(std::max(intro.Width(), 295), 164 - intro.Height())));
        EXPECT_EQ(text, CRect(150, calendar.bottom + 10, std::max(static_cast<int>(intro.right), s.cx - 10),
                              std::max(s.cy - 10, 280)));
        EXPECT_EQ(prompt, text);
    }
}

}  // namespace
