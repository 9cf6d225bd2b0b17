// The Month In Brief page's update prompt: the reminder sentence for the time since the last
// update, then the link, wrapped at blanks inside the window's margins; the hand cursor over the
// link; the pressed colour; and the link asking the main window for Update Now with the notice.
#include "CloudTestSupport.h"

#include "base/DataFolders.h"
#include "base/ResourceLibrary.h"
#include "base/VLMessages.h"
#include "online/ChronologyPromptWnd.h"
#include "online/PlusPageWnd.h"

#include <host/Clock.h>
#include <host/TimeZone.h>
#include <host/Display.h>

#include <string>
#include <vector>

using namespace cloudtest;

namespace {

// The main window: records the main menu's requests.
class CRecordingMain : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> choices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == VLM_MAIN_MENU_CHOICE)
            choices.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ChronologyPromptWndTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
        At(2001, 4, 14, 12);
    }
    void TearDown() override
    {
        prompt.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        CloudTest::TearDown();
    }
    static void At(int year, int month, int day, int hour)
    {
        const std::int64_t days = host::DaysFromCivil(year, unsigned(month), unsigned(day));
        host::UseTestClock((days * 86400 + hour * 3600) * 1000, 1000);
    }
    static void LastUpdateAt(int year, int month, int day, int hour)
    {
        const std::int64_t days = host::DaysFromCivil(year, unsigned(month), unsigned(day));
        SetProfile(VL_PRODUCT_SECTION, "Last Update", std::to_string(days * 86400 + hour * 3600).c_str());
    }
    void Show(int cx, int cy)
    {
        if (prompt.GetSafeHwnd() == nullptr) {
            ASSERT_TRUE(prompt.Create(CRect(20, 20, 20 + cx, 20 + cy), &main, 3));
        }
        prompt.SetWindowPos(nullptr, 20, 20, cx, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
        prompt.Invalidate();
        prompt.UpdateWindow();
    }
    // Where the link's first word begins when the sentence stands on one line: after each of the
    // sentence's words and a blank, in the prompt's font.
    int LinkStart(const std::string& sentence)
    {
        CClientDC dc(&prompt);
        CFont font;
        EXPECT_TRUE(font.CreatePointFont(100, g_strPlusPlainFace));
        CFont* old = dc.SelectObject(&font);
        int x = 5;
        size_t i = 0;
        while (i < sentence.size()) {
            const size_t j = std::min(sentence.find(' ', i), sentence.size());
            x += dc.GetTextExtent(sentence.substr(i, j - i).c_str(), static_cast<int>(j - i)).cx +
                 dc.GetTextExtent(" ", 1).cx;
            i = j + 1;
        }
        dc.SelectObject(old);
        return x;
    }
    COLORREF LinkColour()
    {
        // The darkest pixel of the first link word (the underline is drawn in the text colour).
        const CRect word = prompt.GetLinkRects()[0];
        COLORREF found = RGB(255, 255, 255);
        for (int y = word.top; y < word.bottom; ++y)
            for (int x = word.left; x < word.right; ++x) {
                CPoint p(x, y);
                prompt.ClientToScreen(&p);
                const COLORREF c = host::DesktopPixel(p.x, p.y);
                if (c != RGB(255, 255, 255))
                    found = c;
            }
        return found;
    }

    CRecordingMain main;
    CChronologyPromptWnd prompt;
};

TEST_F(ChronologyPromptWndTest, TheReminderSentenceComesBeforeTheLink)
{
    const struct {
        int year, month, day;  // of the last update; 0: never
        const char* sentence;
    } cases[] = {
        {0, 0, 0, "You must update to receive this month's information."},
        {2001, 4, 12, "You have not updated in 2 days."},
        {2001, 4, 13, "You have not updated in 1 day."},
        {2001, 3, 14, "You have not updated in 1 month."},
        {2000, 11, 2, "You have not updated in 5 months."},
        {2000, 1, 2, "You have not updated in over a year."},
    };
    Show(700, 120);
    CString title;
    prompt.GetWindowText(title);
    EXPECT_STREQ(title, "Chronology Prompt");
    EXPECT_TRUE(prompt.GetStyle() & WS_BORDER);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        if (c.year == 0)
            SetProfile(VL_PRODUCT_SECTION, "Last Update", NULL);
        else
            LastUpdateAt(c.year, c.month, c.day, 10);
        Show(700, 120);
        ASSERT_EQ(prompt.GetLinkRects().GetSize(), 5) << "Click here to update now.";
        EXPECT_EQ(prompt.GetLinkRects()[0].left, LinkStart(c.sentence));
        EXPECT_EQ(prompt.GetLinkRects()[0].top, 2);
        EXPECT_EQ(prompt.GetLinkRects()[4].top, 2) << "on one line";
        EXPECT_EQ(LinkColour(), RGB(0, 0, 255));
    }
    ui::dialog::Screenshot(prompt.GetSafeHwnd(), "month-in-brief-prompt-over-a-year.png");

    // Narrow: the words wrap at blanks and stay inside the margins.
    SetProfile(VL_PRODUCT_SECTION, "Last Update", NULL);
    Show(150, 120);
    ui::dialog::Screenshot(prompt.GetSafeHwnd(), "month-in-brief-prompt-narrow.png");
    CRect client;
    prompt.GetClientRect(&client);
    int lines = 1;
    for (int i = 0; i < prompt.GetLinkRects().GetSize(); ++i) {
        const CRect word = prompt.GetLinkRects()[i];
        EXPECT_GE(word.left, 5);
        EXPECT_LE(word.right, client.right - 4);
        if (i > 0 && word.top > prompt.GetLinkRects()[i - 1].top) {
            ++lines;
            EXPECT_EQ(word.left, 5) << "a new line starts at the margin";
        }
    }
    EXPECT_GT(prompt.GetLinkRects()[0].top, 2) << "the sentence took the first lines";
    EXPECT_GT(lines, 1);
}

// Wherever the link is underlined on screen, the blanks between its words too, a click starts
// Update Now.
TEST_F(ChronologyPromptWndTest, EveryUnderlinedPixelOfTheLinkTakesTheClick)
{
    Show(700, 120);
    ASSERT_EQ(prompt.GetLinkRects().GetSize(), 5);
    ASSERT_EQ(prompt.GetLinkRects()[4].top, prompt.GetLinkRects()[0].top) << "on one line";
    const CRect first = prompt.GetLinkRects()[0];
    const auto blue = [&](int x, int y) {
        CPoint p(x, y);
        prompt.ClientToScreen(&p);
        return host::DesktopPixel(p.x, p.y) == RGB(0, 0, 255);
    };
    // The underline: the row of the link's line with the most of its colour.
    int underline = -1, most = 0;
    for (int y = first.top; y < first.bottom + 3; ++y) {
        int n = 0;
        for (int x = first.left; x < 700; ++x)
            n += blue(x, y) ? 1 : 0;
        if (n > most) {
            most = n;
            underline = y;
        }
    }
    ASSERT_GT(most, 100) << "one underline under the whole link";
    int underlined = 0;
    for (int x = 0; x < 700; ++x) {
        if (!blue(x, underline))
            continue;
        ++underlined;
        const LPARAM at = MAKELPARAM(x, first.CenterPoint().y);
        prompt.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        prompt.SendMessage(WM_LBUTTONUP, 0, at);
        ASSERT_EQ(main.choices.size(), static_cast<size_t>(underlined)) << "no Update Now from x " << x;
    }
    EXPECT_EQ(underlined, most);
}

TEST_F(ChronologyPromptWndTest, TheLinkAsksForUpdateNowWithTheNotice)
{
    Show(400, 120);
    ASSERT_GT(prompt.GetLinkRects().GetSize(), 0);
    const CPoint onLink = prompt.GetLinkRects()[1].CenterPoint();
    const CPoint offLink(2, 100);
    auto send = [&](UINT message, CPoint p) {
        prompt.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
    };

    // The hand over the link, the arrow elsewhere.
    send(WM_MOUSEMOVE, onLink);
    EXPECT_EQ(::GetCursor(), LoadProgramCursor(262, IDC_HAND));
    send(WM_MOUSEMOVE, offLink);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));

    // Pressed: red while the pointer stays on the link; released off it: nothing.
    send(WM_LBUTTONDOWN, onLink);
    EXPECT_TRUE(prompt.IsLinkPressed());
    EXPECT_EQ(::GetCapture(), prompt.GetSafeHwnd());
    prompt.UpdateWindow();
    EXPECT_EQ(LinkColour(), RGB(255, 0, 0));
    send(WM_MOUSEMOVE, offLink);
    EXPECT_FALSE(prompt.IsLinkPressed());
    prompt.UpdateWindow();
    EXPECT_EQ(LinkColour(), RGB(0, 0, 255));
    send(WM_MOUSEMOVE, onLink);
    EXPECT_TRUE(prompt.IsLinkPressed());
    send(WM_MOUSEMOVE, offLink);
    send(WM_LBUTTONUP, offLink);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(main.choices.empty());

    // A press off the link does nothing.
    send(WM_LBUTTONDOWN, offLink);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(prompt.IsLinkPressed());

    // Released on it: the main menu's Update Now with the notice.
    send(WM_LBUTTONDOWN, onLink);
    send(WM_LBUTTONUP, prompt.GetLinkRects()[3].CenterPoint());
    EXPECT_FALSE(prompt.IsLinkPressed());
    ASSERT_EQ(main.choices.size(), 1u);
    EXPECT_EQ(main.choices[0], std::make_pair(static_cast<WPARAM>(8009), static_cast<LPARAM>(2)));
}

}  // namespace
