// The Month In Brief calendar: its size limits and cells, which day a click hits for months that
// start on each weekday, the arrows (never before January 1997, no limit forward, across the
// year), the messages it posts to its parent, and what it paints; the keys (the arrows move the
// marked day across months, Enter or Space choose it).
#include "online/CalandarWin.h"
#include "online/MonthBriefFile.h"
#include "online/OnlineMessages.h"

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Display.h>

#include <utility>
#include <vector>

namespace {

// The calendar's parent: records the calendar's messages.
class CRecordingParent : public CWnd {
public:
    // One message as the calendar sent it, kept with both parameters so a test can check the day,
    // or the month and year, it carried.
    struct Told {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Kept in arrival order; the tests clear it before the step they check, so any count covers
    // only that step.
    std::vector<Told> told;

protected:
    // Only the calendar's two messages are recorded; every message still goes on to the base
    // procedure, so the parent behaves as an ordinary window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The two message ids are variables, so they are compared here rather than matched in a
        // message map.
        if (message == g_nCalendarNewDaySelected || message == g_nCalendarNewMonthSelected)
            told.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Each test starts with a visible 800 by 600 parent and a calendar at the smallest size. Pixel
// checks read the screen, so the parent must be visible.
class CalandarWinTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr));
        // The rectangle is 295 by 114, exactly the smallest size, so every test starts with 42 by
        // 13 cells.
        ASSERT_TRUE(calendar.Create(CRect(10, 10, 305, 124), &parent, 1));
    }
    void TearDown() override
    {
        // The calendar is destroyed while its parent still exists.
        calendar.DestroyWindow();
        parent.DestroyWindow();
        ui::UiTest::TearDown();
    }
    // The window rectangle, not the client area, is what the tests compare with SnapSize.
    CSize Size() const
    {
        CRect rect;
        calendar.GetWindowRect(&rect);
        return rect.Size();
    }
    // Down, move and up are sent directly, so the release can land away from the press. Pumping
    // afterwards delivers what the calendar posted before a test reads the parent's record.
    void Click(CPoint down, CPoint up)
    {
        calendar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        calendar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(up.x, up.y));
        calendar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        ui::PumpUntilIdle();
    }
    void Click(CPoint point) { Click(point, point); }
    // The pixel is read from the desktop, so only what is actually painted and on screen counts.
    COLORREF At(int x, int y)
    {
        CPoint p(x, y);
        calendar.ClientToScreen(&p);
        return host::DesktopPixel(p.x, p.y);
    }

    CRecordingParent parent;
    CCalandarWin calendar;
};

TEST_F(CalandarWinTest, SizesSnapToWholeCellsAndNeverGoBelowTheSmallest)
{
    // Width is seven cells plus one pixel (7 × 42 + 1 = 295), and height is 23 pixels plus seven
    // cell rows (23 + 7 × 13 = 114).
    EXPECT_EQ(Size(), CSize(295, 114));
    EXPECT_EQ(calendar.GetCellSize(), CSize(42, 13));
    CString text;
    calendar.GetWindowText(text);
    EXPECT_STREQ(text, "CalandarWin");
    EXPECT_EQ(calendar.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS));

    // Each direction snaps down on its own. For 400 by 200: (400 − 1) / 7 gives 57 exactly, so the
    // width stays 400. (200 − 23) / 7 gives 25 whole cells, so the height becomes 23 + 175 = 198.
    // For 300 by 120, the cells stay 42 by 13.
    const struct {
        CSize asked, taken, cell;
    } cases[] = {
        {{100, 50}, {295, 114}, {42, 13}},   // below the smallest
        {{300, 120}, {295, 114}, {42, 13}},  // not a whole cell more
        {{302, 121}, {302, 121}, {43, 14}},  // exactly one more in each direction
        {{400, 200}, {400, 198}, {57, 25}},
        {{701, 373}, {701, 373}, {100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.cx << "x" << c.asked.cy);
        EXPECT_EQ(CCalandarWin::SnapSize(c.asked), c.taken);
        // Resizing goes through the calendar's own sizing, so the window takes the snapped size
        // and not the one asked for.
        calendar.SetWindowPos(nullptr, 0, 0, c.asked.cx, c.asked.cy, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(Size(), c.taken);
        EXPECT_EQ(calendar.GetCellSize(), c.cell);
    }
    // A calendar made too small is made at the smallest size.
    CCalandarWin small;
    // Creation still succeeds from a 10 by 10 rectangle; the window simply grows to the smallest
    // size.
    ASSERT_TRUE(small.Create(CRect(0, 0, 10, 10), &parent, 2));
    CRect rect;
    small.GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(295, 114));
    small.DestroyWindow();
}

TEST_F(CalandarWinTest, DayCellsForMonthsStartingOnEachWeekday)
{
    // Months whose first day falls on Sunday .. Saturday.
    const std::pair<int, int> months[] = {{8, 1999}, {2, 1999}, {6, 1999}, {9, 1999},
                                          {4, 1999}, {10, 1999}, {5, 1999}};
    // Two sizes are used so that every position is shown to scale with the cell and not to fixed
    // pixels.
    for (const CSize size : {CSize(295, 114), CSize(400, 198)}) {
        calendar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        const CSize cell = calendar.GetCellSize();
        for (int first = 1; first <= 7; ++first) {
            const auto [month, year] = months[first - 1];
            SCOPED_TRACE(testing::Message() << size.cx << " wide, " << month << "/" << year);
            // This guards the table: if the weekday were different, the layout checks below would
            // test the wrong column.
            ASSERT_EQ(CMonthBriefFile::GetWeekday(1, month, year), first);
            calendar.SetMonth(month, year);
            // Day 1 sits in the first week's row (below the weekday letters), in its weekday's
            // column.
            const CRect one = calendar.GetDayRect(1);
            // Columns start one pixel inside their grid line. February 1999 begins on a Monday
            // (first = 2), so at the smallest size day 1 starts at 42 + 1 = 43.
            EXPECT_EQ(one.left, (first - 1) * cell.cx + 1);
            // Day rows start below the 23 pixels and one row of weekday letters; at the smallest
            // size that is 13 + 23 = 36.
            EXPECT_EQ(one.top, cell.cy + 23);
            // One pixel less each way leaves room for the grid line on the cell's other side.
            EXPECT_EQ(one.Size(), CSize(cell.cx - 1, cell.cy - 1));
            const int days = CMonthBriefFile::GetDaysInMonth(month, year);
            for (int day = 1; day <= days; ++day) {
                const CRect rect = calendar.GetDayRect(day);
                // The centre, the top-left pixel and the last inner pixel must all hit the day, so
                // a cell's edges belong to it.
                ASSERT_EQ(calendar.DayFromPoint(rect.CenterPoint()), day);
                ASSERT_EQ(calendar.DayFromPoint(rect.TopLeft()), day);
                ASSERT_EQ(calendar.DayFromPoint(CPoint(rect.right - 1, rect.bottom - 1)), day);
            }
            // Before the first and after the last day, the band and the weekday row hit nothing.
            if (first > 1) {
                // An empty cell to the left of day 1 exists only when the month does not start on
                // the first column.
                EXPECT_EQ(calendar.DayFromPoint(CPoint(one.left - 5, one.top + 2)), 0);
            }
            const CRect last = calendar.GetDayRect(days);
            // This checks only when the last week leaves at least one empty cell to the right of
            // the last day.
            if (last.right + cell.cx < 7 * cell.cx) {
                EXPECT_EQ(calendar.DayFromPoint(CPoint(last.right + 5, last.top + 2)), 0);
            }
            // One point lies in the top band and one in the middle of the weekday-letter row.
            EXPECT_EQ(calendar.DayFromPoint(CPoint(one.left + 2, 10)), 0);
            EXPECT_EQ(calendar.DayFromPoint(CPoint(one.left + 2, 23 + cell.cy / 2)), 0);
            EXPECT_TRUE(calendar.GetDayRect(days + 1).IsRectEmpty());
            EXPECT_TRUE(calendar.GetDayRect(0).IsRectEmpty());
        }
    }
}

TEST_F(CalandarWinTest, ChoosingADayTellsTheParentOnce)
{
    calendar.SetMonth(7, 1999);
    // A selected day of −1 means none has been chosen.
    EXPECT_EQ(calendar.GetSelectedDay(), -1);
    Click(calendar.GetDayRect(4).CenterPoint());
    EXPECT_EQ(calendar.GetSelectedDay(), 4);
    // Clicking the chosen day again posts nothing, which is why only two messages are expected.
    Click(calendar.GetDayRect(4).CenterPoint());  // the chosen day again: nothing new
    Click(calendar.GetDayRect(31).CenterPoint());
    // Two pixels in is the Sunday column, empty in this month, so the click posts nothing and day
    // 31 stays chosen.
    Click(CPoint(2, calendar.GetDayRect(1).top + 2));  // before July's first day (a Thursday)
    ASSERT_EQ(parent.told.size(), 2u);
    EXPECT_EQ(parent.told[0].message, g_nCalendarNewDaySelected);
    // A new day carries the day in wParam and 0 in lParam.
    EXPECT_EQ(parent.told[0].wParam, 4u);
    EXPECT_EQ(parent.told[0].lParam, 0);
    EXPECT_EQ(parent.told[1].wParam, 31u);
    EXPECT_EQ(calendar.GetSelectedDay(), 31);
    // Showing a month clears the chosen day.
    calendar.SetMonth(8, 1999);
    EXPECT_EQ(calendar.GetSelectedDay(), -1);
}

TEST_F(CalandarWinTest, TheArrowsStepTheMonthButNeverBeforeJanuary1997)
{
    calendar.SetWindowPos(nullptr, 0, 0, 400, 198, SWP_NOMOVE | SWP_NOZORDER);
    const struct {
        int month, year;
        bool forward;
        // A target month of 0 marks a step the calendar must refuse.
        int toMonth, toYear;  // 0: no step
    } cases[] = {
        {3, 1999, false, 2, 1999}, {1, 2000, false, 12, 1999}, {12, 1999, true, 1, 2000},
        {1, 1997, false, 0, 0},    {2, 1997, false, 1, 1997},  {12, 2040, true, 1, 2041},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year << (c.forward ? " forward" : " back"));
        calendar.SetMonth(c.month, c.year);
        // Day 2 is chosen first so each case can see the selection kept when the step is refused,
        // and cleared when it is taken.
        Click(calendar.GetDayRect(2).CenterPoint());
        parent.told.clear();
        const CRect hot = c.forward ? calendar.GetNextRect() : calendar.GetPrevRect();
        Click(hot.CenterPoint());
        // The mouse capture must be released after every click, whether or not the month changed.
        EXPECT_EQ(::GetCapture(), nullptr);
        if (c.toMonth == 0) {
            EXPECT_TRUE(parent.told.empty());
            EXPECT_EQ(calendar.GetMonth(), c.month);
            EXPECT_EQ(calendar.GetYear(), c.year);
            EXPECT_EQ(calendar.GetSelectedDay(), 2);
            continue;
        }
        // One month message per step, carrying the month in wParam and the year in lParam.
        // December 2040 steps on to 2041, so there is no forward limit.
        ASSERT_EQ(parent.told.size(), 1u);
        EXPECT_EQ(parent.told[0].message, g_nCalendarNewMonthSelected);
        EXPECT_EQ(parent.told[0].wParam, static_cast<WPARAM>(c.toMonth));
        EXPECT_EQ(parent.told[0].lParam, static_cast<LPARAM>(c.toYear));
        EXPECT_EQ(calendar.GetMonth(), c.toMonth);
        EXPECT_EQ(calendar.GetYear(), c.toYear);
        EXPECT_EQ(calendar.GetSelectedDay(), -1);
    }

    // Pressed on an arrow but released off it: no step.
    calendar.SetMonth(6, 1999);
    parent.told.clear();
    // The release falls inside the grid, away from the arrow, so no step is taken.
    Click(calendar.GetNextRect().CenterPoint(), CPoint(200, 100));
    EXPECT_TRUE(parent.told.empty());
    EXPECT_EQ(calendar.GetMonth(), 6);
    EXPECT_EQ(::GetCapture(), nullptr);
    // Pressed on one arrow, released on the other: no step either.
    Click(calendar.GetPrevRect().CenterPoint(), calendar.GetNextRect().CenterPoint());
    EXPECT_TRUE(parent.told.empty());
}

TEST_F(CalandarWinTest, TheHotRectanglesFollowTheBandTexts)
{
    calendar.SetWindowPos(nullptr, 0, 0, 400, 198, SWP_NOMOVE | SWP_NOZORDER);
    calendar.SetMonth(5, 1999);  // APRIL, 1999 and JUNE, 1999 either side
    const CRect prev = calendar.GetPrevRect();
    const CRect next = calendar.GetNextRect();
    // Both hot rectangles lie inside the top band; the next one ends at 399, one pixel short of
    // the 400-pixel width.
    EXPECT_EQ(prev.TopLeft(), CPoint(1, 3));
    EXPECT_EQ(prev.bottom, 20);
    EXPECT_EQ(next.right, 399);
    EXPECT_EQ(next.top, 3);
    // Each rectangle spans the neighbouring month's text as well as its arrow, so its width
    // follows the length of the month name.
    EXPECT_GT(prev.Width(), 40) << "the previous month's text and its arrow";
    EXPECT_GT(next.Width(), 40);
    EXPECT_LT(prev.right, next.left) << "the title stands between";
    calendar.SetMonth(9, 1999);  // AUGUST and OCTOBER: longer names, wider rectangles
    EXPECT_GT(calendar.GetPrevRect().Width(), prev.Width());
    EXPECT_GT(calendar.GetNextRect().Width(), next.Width());
}

TEST_F(CalandarWinTest, PaintsTheBandTheGridAndTheChosenDay)
{
    calendar.SetWindowPos(nullptr, 0, 0, 400, 198, SWP_NOMOVE | SWP_NOZORDER);
    calendar.SetMonth(7, 1999);
    // Day 20 is chosen so its cell is filled; UpdateWindow paints it before any pixels are read.
    Click(calendar.GetDayRect(20).CenterPoint());
    calendar.UpdateWindow();
    // The screenshot is only for people to look at; the checks below read the screen themselves.
    ui::dialog::Screenshot(calendar.GetSafeHwnd(), "month-in-brief-calendar.png");
    const CSize cell = calendar.GetCellSize();
    EXPECT_EQ(At(200, 1), RGB(0, 0, 128)) << "the band";
    EXPECT_EQ(At(7, 11), RGB(255, 255, 0)) << "the previous arrow";
    EXPECT_EQ(At(400 - 8, 11), RGB(255, 255, 0)) << "the next arrow";
    // The column line sits at x = cx, just left of the second column's first pixel. The row line
    // sits at y = cy + 22, just above day 1's top. With 57 by 25 cells that is x = 57 and y = 47.
    EXPECT_EQ(At(cell.cx, 23 + 2), RGB(160, 160, 164)) << "a column line";
    EXPECT_EQ(At(cell.cx + 2, cell.cy + 22), RGB(160, 160, 164)) << "a row line";
    EXPECT_EQ(At(0, 100), RGB(0, 0, 0)) << "the frame's left side";
    EXPECT_EQ(At(399, 100), RGB(0, 0, 0)) << "the frame's right side";
    EXPECT_EQ(At(200, 197), RGB(0, 0, 0)) << "the frame's bottom";
    const CRect chosen = calendar.GetDayRect(20);
    EXPECT_EQ(At(chosen.left + 1, chosen.top + 1), RGB(255, 255, 0)) << "the chosen day";
    const CRect other = calendar.GetDayRect(21);
    EXPECT_EQ(At(other.left + 1, other.top + 1), RGB(255, 255, 255)) << "another day";
    // Some of the day's number is drawn in black in its cell.
    int dark = 0;
    // Counting dark pixels shows that a number was drawn over the fill, without depending on the
    // font's exact shapes.
    for (int y = chosen.top; y < chosen.bottom; ++y)
        for (int x = chosen.left; x < chosen.right; ++x)
            dark += At(x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 5);
}

class CalandarKeysTest : public CalandarWinTest {
protected:
    // The calendar shows the month with the keys on `day` (chosen by a click), nothing told yet.
    void StartAt(int month, int year, int day)
    {
        // The click both chooses the day and gives the calendar the keyboard focus; the record is
        // then cleared so only the keys' messages remain.
        calendar.SetMonth(month, year);
        Click(calendar.GetDayRect(day).CenterPoint());
        ASSERT_EQ(calendar.GetCurrentDay(), day);
        ASSERT_EQ(::GetFocus(), calendar.GetSafeHwnd()) << "a click gives the calendar the keys";
        parent.told.clear();
    }
    void Key(UINT vk)
    {
        // A pressed key goes to the window with the keyboard focus, which is why StartAt checks
        // that the calendar has it.
        host::PressKey(vk);
        ui::PumpUntilIdle();
    }
};

TEST_F(CalandarKeysTest, TheArrowsMoveTheDayAndCrossIntoTheNextOrPreviousMonth)
{
    // The tab stop lets dialog tabbing reach the calendar.
    EXPECT_TRUE(calendar.GetStyle() & WS_TABSTOP);
    const struct {
        const char* name;
        int month, year, day;
        UINT key;
        int toMonth, toYear, toDay;
    } cases[] = {
        {"right a day", 6, 1999, 10, VK_RIGHT, 6, 1999, 11},
        {"left a day", 6, 1999, 10, VK_LEFT, 6, 1999, 9},
        {"down a week", 6, 1999, 10, VK_DOWN, 6, 1999, 17},
        {"up a week", 6, 1999, 10, VK_UP, 6, 1999, 3},
        {"left off the first", 6, 1999, 1, VK_LEFT, 5, 1999, 31},
        {"up into February", 3, 2000, 4, VK_UP, 2, 2000, 26},
        {"right off the last", 6, 1999, 30, VK_RIGHT, 7, 1999, 1},
        {"down into the new year", 12, 1999, 28, VK_DOWN, 1, 2000, 4},
        {"no month before January 1997", 1, 1997, 3, VK_UP, 1, 1997, 3},
    };
    // Crossings as traced: up from 4 March 2000 gives 4 − 7 = −3, which is 29 − 3 = 26 in
    // leap-year February. Down from 28 December gives 28 + 7 − 31 = 4 January. Up at the earliest
    // month stays put.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt(c.month, c.year, c.day);
        Key(c.key);
        EXPECT_EQ(calendar.GetMonth(), c.toMonth);
        EXPECT_EQ(calendar.GetYear(), c.toYear);
        EXPECT_EQ(calendar.GetCurrentDay(), c.toDay);
        // A move within the month posts nothing and keeps the chosen day. Crossing into another
        // month posts the new month and clears the choice.
        if (c.toMonth == c.month) {
            EXPECT_TRUE(parent.told.empty()) << "a move is no choice";
            EXPECT_EQ(calendar.GetSelectedDay(), c.day);
        } else {
            // As the arrow's click does: the new month told, no day chosen in it.
            ASSERT_EQ(parent.told.size(), 1u);
            EXPECT_EQ(parent.told[0].message, g_nCalendarNewMonthSelected);
            EXPECT_EQ(parent.told[0].wParam, static_cast<WPARAM>(c.toMonth));
            EXPECT_EQ(parent.told[0].lParam, static_cast<LPARAM>(c.toYear));
            EXPECT_EQ(calendar.GetSelectedDay(), -1);
        }
    }
}

TEST_F(CalandarKeysTest, EnterOrSpaceChoosesTheDayAsAClickDoes)
{
    // From 4 July, right gives 5 and down gives 12; Enter then chooses 12.
    StartAt(7, 1999, 4);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_EQ(parent.told.size(), 1u);
    EXPECT_EQ(parent.told[0].message, g_nCalendarNewDaySelected);
    EXPECT_EQ(parent.told[0].wParam, 12u);
    EXPECT_EQ(calendar.GetSelectedDay(), 12);
    Key(VK_SPACE);  // the chosen day again: nothing new
    EXPECT_EQ(parent.told.size(), 1u);
    Key(VK_LEFT);
    Key(VK_SPACE);
    ASSERT_EQ(parent.told.size(), 2u);
    EXPECT_EQ(parent.told[1].wParam, 11u);
    // Into a new month and chosen there.
    for (int i = 0; i < 3; ++i)
        Key(VK_DOWN);
    // From 11 July, three steps down give 18, 25 and then 32 − 31 = 1 August. That crossing posts
    // the month, and Enter then posts day 1.
    Key(VK_RETURN);
    ASSERT_EQ(parent.told.size(), 4u);
    EXPECT_EQ(parent.told[2].message, g_nCalendarNewMonthSelected);
    EXPECT_EQ(parent.told[3].message, g_nCalendarNewDaySelected);
    EXPECT_EQ(parent.told[3].wParam, 1u);
    EXPECT_EQ(calendar.GetMonth(), 8);
}

TEST_F(CalandarKeysTest, TheCurrentDayIsMarkedWhileTheCalendarHasTheKeys)
{
    calendar.SetWindowPos(nullptr, 0, 0, 400, 198, SWP_NOMOVE | SWP_NOZORDER);
    StartAt(7, 1999, 20);
    // Pending paints are pumped first, so the check sees the mark as it is now drawn.
    auto marked = [&](int day) {
        ui::PumpUntilIdle();
        CRect cell = calendar.GetDayRect(day);
        calendar.ClientToScreen(&cell);
        return ui::dialog::ShowsDottedTop(cell, 2);
    };
    EXPECT_TRUE(marked(20));
    Key(VK_RIGHT);
    EXPECT_TRUE(marked(21));
    EXPECT_FALSE(marked(20)) << "the mark left the chosen day";
    // The mark moves with the keys, but the fill stays on the chosen day.
    EXPECT_EQ(At(calendar.GetDayRect(20).left + 1, calendar.GetDayRect(20).top + 1), RGB(255, 255, 0))
        << "the chosen day stays filled";
    parent.SetFocus();
    EXPECT_FALSE(marked(21)) << "no mark without the keys";
    // The keys coming back start from the chosen day.
    calendar.SetFocus();
    EXPECT_TRUE(marked(20));
    EXPECT_EQ(calendar.GetCurrentDay(), 20);
}

}  // namespace
