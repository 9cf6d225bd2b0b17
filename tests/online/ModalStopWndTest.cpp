// The progress and stop window over a stand-in frame (a button bar holding the Stop button, id
// 12, with the screen class's Stop pictures, and a status bar): where its windows lie, the Stop
// button under injected mouse, the beep of a click beside it, the status line's text, bar and
// activity glyph as painted on the screen, one message per CheckStop; and the update run's
// percentage and time-remaining text on the stepped clock.
#include "online/ModalStopWnd.h"
#include "online/UpdateProcessStatus.h"

#include "base/AppServices.h"
#include "base/DataFolders.h"
#include "base/ResourceLibrary.h"
#include "widgets/RollOverButton.h"
#include "widgets/StatusWin.h"

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Clock.h>
#include <host/Display.h>
#include <host/Input.h>
#include <host/Paths.h>
#include <host/UiScript.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// ---- the update run's accounting ----

class UpdateProcessStatusTest : public ui::UiTest {};

TEST_F(UpdateProcessStatusTest, PercentOfTheRunsBytes)
{
    struct Case {
        long total, done, current;
        int percent;
    } const cases[] = {
        {0, 0, 0, 0},          // nothing to come, nothing came
        {0, 0, 5, 100},        // a total of 0 never divides
        {1000, 0, 0, 0},
        {1000, 0, 1, 1},       // the first byte shows
        {10000, 0, 1, 1},
        {1000, 0, 999, 99},
        {1000, 500, 499, 99},  // bytes of finished files count
        {1000, 0, 1000, 100},
        {1000, 600, 600, 100}, // more than announced
        {1000, 0, 500, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "+" + std::to_string(c.current) + " of " + std::to_string(c.total));
        CUpdateProcessStatus status(3, c.total);
        status.AddBytes(c.done);
        EXPECT_EQ(status.GetPercent(c.current), c.percent);
    }
}

TEST_F(UpdateProcessStatusTest, TextCountsFilesAndEstimatesTheTimeLeftOnceASecondPassed)
{
    // Each case: bytes of the run, bytes received, seconds since the start.
    struct Case {
        long total, received;
        int seconds;
        const char* text;
    } const cases[] = {
        {1000, 500, 0, "Downloading file 2 of 4"},                       // less than a second
        {1000, 0, 30, "Downloading file 2 of 4"},                        // no byte yet
        {1000, 100, 10, "Downloading file 2 of 4 -- 1 minute remaining"}, // 90 s
        {600, 10, 1, "Downloading file 2 of 4 -- 59 seconds remaining"},
        {20, 10, 1, "Downloading file 2 of 4 -- 1 seconds remaining"},
        {1000, 100, 20, "Downloading file 2 of 4 -- 3 minutes remaining"}, // 180 s
        {3601, 1, 1, "Downloading file 2 of 4 -- 1 hour remaining"},
        {7201, 1, 1, "Downloading file 2 of 4 -- 2 hours remaining"},
        {86401, 1, 1, "Downloading file 2 of 4 -- 1 day remaining"},
        {3 * 86400 + 1, 1, 1, "Downloading file 2 of 4 -- 3 days remaining"},
        {1000, 1000, 5, "Downloading file 2 of 4 -- 0 seconds remaining"}, // all there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CUpdateProcessStatus status(4, c.total);
        status.FileDone();
        host::StepClock(static_cast<std::uint64_t>(c.seconds) * 1000);
        EXPECT_EQ(std::string(status.GetText(c.received)), c.text);
    }
    // The bytes of finished files count in the estimate too.
    CUpdateProcessStatus status(2, 1000);
    status.AddBytes(100);
    host::StepClock(10000);
    EXPECT_EQ(std::string(status.GetText(0)), "Downloading file 1 of 2 -- 1 minute remaining");
}

// ---- the stop window ----

// A frame as the stop window finds it: a button bar child with the Stop button (id 12) and a
// status bar at the bottom.
class ModalStopWndTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        AppServices().env.nScreenClass = 1;
        auto path = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res1.dll");
        ASSERT_TRUE(path.has_value());
        AppServices().env.hResourceLibrary = ::LoadLibrary(path->c_str());
        ASSERT_NE(nullptr, AppServices().env.hResourceLibrary);
        app.m_pszProfileName = profile.c_str();
    }
    void TearDown() override
    {
        stop.reset();
        app.m_pMainWnd = nullptr;
        if (main.GetSafeHwnd() != nullptr)
            main.DestroyWindow();
        app.m_pszProfileName = nullptr;
        ResetAppServices();
        ui::UiTest::TearDown();
    }

    // The frame at (x, y), cx wide; the status bar statusWidth wide (0: the frame's width).
    void MakeFrame(int x = 100, int y = 50, int cx = 640, int statusWidth = 0, bool withStop = true)
    {
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Frame", WS_POPUP | WS_VISIBLE, x, y, cx, 400, nullptr, nullptr));
        app.m_pMainWnd = &main;
        ASSERT_TRUE(bar.Create(nullptr, "Bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, 62), &main, 1));
        if (withStop) {
            ASSERT_TRUE(stopButton.Create("Stop", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(200, 4, 244, 58), &bar,
                                          CModalStopWnd::stopButtonId));
            ASSERT_TRUE(stopButton.LoadStateBitmaps(7967, 7964, 7968, 7965));
            ASSERT_TRUE(stopButton.LoadDib(7966));
        }
        ASSERT_TRUE(status.Create(&main));
        status.MoveWindow(0, 384, statusWidth > 0 ? statusWidth : cx, 16);
        status.ShowWindow(SW_SHOW);
        ui::PumpUntilIdle();
    }
    CModalStopWnd& NewStop()
    {
        stop = std::make_unique<CModalStopWnd>();
        ui::PumpUntilIdle();
        return *stop;
    }
    static CRect ScreenRect(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect;
    }
    static COLORREF ScreenPixel(int x, int y)
    {
        return host::DesktopPixel(x, y) & 0xFFFFFF;
    }

    TempDir dir;
    std::string profile = host::FromHostPath((dir.path() / "vl.ini").string()).value_or("");
    CWinApp app{"vl00i1se"};
    CWnd main;
    CWnd bar;
    CRollOverButton stopButton;
    CStatusWin status;
    std::unique_ptr<CModalStopWnd> stop;
};

TEST_F(ModalStopWndTest, CoversTheFrameWithTheStopButtonAndStatusLineOverTheFramesOwn)
{
    MakeFrame();
    CModalStopWnd& w = NewStop();
    EXPECT_EQ(ScreenRect(w), ScreenRect(main));
    CString title;
    w.GetWindowText(title);
    EXPECT_EQ(std::string(title), "Stop Window");
    ASSERT_NE(w.GetStopButton(), nullptr);
    EXPECT_EQ(ScreenRect(*w.GetStopButton()), ScreenRect(stopButton));
    ASSERT_NE(w.GetStatusBar(), nullptr);
    EXPECT_EQ(ScreenRect(*w.GetStatusBar()), ScreenRect(status));
    // The wait cursor over the covered frame, the arrow over the Stop button.
    const CRect frame = ScreenRect(main);
    host::MouseMove(frame.left + 20, frame.top + 150);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::SystemCursorId(host::CurrentCursor()), 32514);  // IDC_WAIT
    const CRect button = ScreenRect(stopButton);
    host::MouseMove(button.CenterPoint().x, button.CenterPoint().y);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::SystemCursorId(host::CurrentCursor()), 32512);  // IDC_ARROW
    // Disabled with the covering window, both of its own windows.
    w.EnableWindow(FALSE);
    EXPECT_FALSE(w.GetStopButton()->IsWindowEnabled());
    EXPECT_FALSE(w.GetStatusBar()->IsWindowEnabled());
    w.EnableWindow(TRUE);
    EXPECT_TRUE(w.GetStopButton()->IsWindowEnabled());

    // The frame's Stop button hidden: no button of ours, the rest as before.
    stop.reset();
    stopButton.ShowWindow(SW_HIDE);
    CModalStopWnd& hidden = NewStop();
    EXPECT_EQ(hidden.GetStopButton(), nullptr);
    EXPECT_NE(hidden.GetStatusBar(), nullptr);
    EXPECT_FALSE(hidden.CheckStop());
}

TEST_F(ModalStopWndTest, StopCountsOnlyWhenReleasedOverTheButton)
{
    MakeFrame();
    const CRect button = ScreenRect(stopButton);
    const CPoint inside = button.CenterPoint();
    const CPoint outside(button.right + 30, button.CenterPoint().y);
    using State = std::vector<int>;
    enum { N = CModalStopButtonWnd::stateNormal, P = CModalStopButtonWnd::statePressed,
           H = CModalStopButtonWnd::stateHighlighted };
    struct Step {
        char action;  // 'm' move, 'd' down, 'u' up
        bool in;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        State states;  // the drawn state after each step
        bool stopped;
    } const cases[] = {
        {"over, pressed and released over it", {{'m', true}, {'d', true}, {'u', true}}, {H, P, H}, true},
        {"pressed, released outside", {{'m', true}, {'d', true}, {'m', false}, {'u', false}}, {H, P, N, N}, false},
        {"pressed, out and back, released over it",
         {{'d', true}, {'m', false}, {'m', true}, {'u', true}},
         {P, N, P, H},
         true},
        {"pressed outside, released over it", {{'d', false}, {'m', true}, {'u', true}}, {N, H, H}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::MouseMove(10, 700);
        CModalStopWnd& w = NewStop();
        CModalStopButtonWnd* b = w.GetStopButton();
        ASSERT_NE(b, nullptr);
        State states;
        for (const Step& s : c.steps) {
            const CPoint pt = s.in ? inside : outside;
            host::MouseMove(pt.x, pt.y);
            if (s.action == 'd')
                host::MouseDown();
            else if (s.action == 'u')
                host::MouseUp();
            while (::GetQueueStatus(QS_ALLINPUT) != 0 && !w.CheckStop()) {
            }
            ui::PumpUntilIdle();
            states.push_back(b->GetDrawnState());
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(w.CheckStop(), c.stopped);
        // Once stopped, always stopped.
        EXPECT_EQ(w.CheckStop(), c.stopped);
        host::MouseUp();
        ui::PumpUntilIdle();
        stop.reset();
    }
}

TEST_F(ModalStopWndTest, AClickBesideTheButtonBeepsOnceAtTheNextCheckAndNotOnceStopped)
{
    MakeFrame();
    CModalStopWnd& w = NewStop();
    const CRect button = ScreenRect(stopButton);
    host::ResetUiScript();
    host::Click(button.right + 20, button.CenterPoint().y);
    ui::PumpUntilIdle();
    EXPECT_TRUE(host::MessageBeeps().empty());
    EXPECT_FALSE(w.CheckStop());
    EXPECT_EQ(host::MessageBeeps(), std::vector<UINT>{0});
    EXPECT_FALSE(w.CheckStop());
    EXPECT_EQ(host::MessageBeeps().size(), 1u);

    // Stop pressed: a click beside is silent.
    host::Click(button.CenterPoint().x, button.CenterPoint().y);
    ui::PumpUntilIdle();
    ASSERT_TRUE(w.CheckStop());
    host::Click(button.right + 20, button.CenterPoint().y);
    ui::PumpUntilIdle();
    EXPECT_TRUE(w.CheckStop());
    EXPECT_EQ(host::MessageBeeps().size(), 1u);
}

TEST_F(ModalStopWndTest, CheckStopLetsOneMessageThroughAndKeepsTheQuitMessage)
{
    MakeFrame();
    CModalStopWnd& w = NewStop();
    ui::PumpUntilIdle();
    static int s_nSeen;
    s_nSeen = 0;
    struct CCounter : CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_APP)
                ++s_nSeen;
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } counter;
    ASSERT_TRUE(counter.CreateEx(0, nullptr, "Counter", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    for (int i = 0; i < 3; ++i)
        counter.PostMessage(WM_APP);
    EXPECT_FALSE(w.CheckStop());
    EXPECT_EQ(s_nSeen, 1);
    EXPECT_FALSE(w.CheckStop());
    EXPECT_EQ(s_nSeen, 2);
    ui::PumpUntilIdle();
    EXPECT_EQ(s_nSeen, 3);

    // The quit message goes through CheckStop and stays for the main loop.
    ::PostQuitMessage(7);
    EXPECT_FALSE(w.CheckStop());
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    counter.DestroyWindow();
}

// While a transfer keeps posting (a message waits at every check), what the frame and the
// covering window have to paint is painted at each check all the same: a view made under the
// covering window shows at once, and a window with nothing to paint is left alone.
TEST_F(ModalStopWndTest, WhileMessagesKeepComingEachCheckPaintsWhatWaits)
{
    MakeFrame();
    CModalStopWnd& w = NewStop();
    struct CBusy : CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_APP)
                PostMessage(WM_APP);  // another one waits at once
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } busy;
    ASSERT_TRUE(busy.CreateEx(0, nullptr, "Busy", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    busy.PostMessage(WM_APP);
    static int s_nPaints;
    s_nPaints = 0;
    struct CView : CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_PAINT) {
                ++s_nPaints;
                CPaintDC dc(this);
                CRect rect;
                GetClientRect(&rect);
                dc.FillSolidRect(&rect, RGB(0, 128, 0));
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } view;
    ASSERT_TRUE(view.Create(nullptr, "View", WS_CHILD | WS_VISIBLE, CRect(20, 100, 220, 300), &main, 2));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(w.CheckStop());
    EXPECT_GE(s_nPaints, 1) << "the view was painted while messages kept coming";
    CRect viewRect = ScreenRect(view);
    EXPECT_EQ(ScreenPixel(viewRect.left + 50, viewRect.top + 50), RGB(0, 128, 0));
    RECT update;
    EXPECT_FALSE(::GetUpdateRect(view.GetSafeHwnd(), &update, FALSE)) << "nothing left to paint";
    const int paints = s_nPaints;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(w.CheckStop());
    EXPECT_EQ(s_nPaints, paints) << "a window with nothing to paint is not painted again";
    view.Invalidate();
    EXPECT_FALSE(w.CheckStop());
    EXPECT_EQ(s_nPaints, paints + 1);
    view.DestroyWindow();
    busy.DestroyWindow();
}

TEST_F(ModalStopWndTest, TheStatusLineCutsItsTextAndFillsItsBarByThePercentage)
{
    MakeFrame();
    CModalStopWnd& w = NewStop();
    CModalStatusBarWnd* line = w.GetStatusBar();
    ASSERT_NE(line, nullptr);
    w.SetStatusText("Downloading online updates file.");
    EXPECT_EQ(std::string(line->GetDrawnText()), "Downloading online updates file.");
    EXPECT_TRUE(line->GetBarRect().IsRectEmpty());

    // The bar: 100 wide, its right edge 10 left of the line's right (640 wide).
    const CRect origin = ScreenRect(*line);
    w.SetPercent(0);
    EXPECT_EQ(line->GetBarRect(), CRect(530, 3, 630, 15));
    const int left = origin.left + 531;  // inside the frame
    const int y = origin.top + 8;
    struct Case {
        int percent;
        int filled;  // of the 98 pixels inside the frame
    } const cases[] = {{0, 0}, {1, 1}, {50, 49}, {99, 97}, {100, 98}, {150, 98}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        w.SetPercent(c.percent);
        ui::PumpUntilIdle();
        EXPECT_EQ(line->GetLastDrawnPercent(), c.percent);
        for (int x = 0; x < 98; ++x) {
            const COLORREF expected = x < c.filled ? RGB(0, 0, 255) : RGB(191, 191, 255);
            if (ScreenPixel(left + x, y) != expected) {
                ADD_FAILURE() << "pixel " << x << " is " << std::hex << ScreenPixel(left + x, y);
                break;
            }
        }
        EXPECT_EQ(ScreenPixel(left - 1, y), RGB(0, 0, 0));  // the frame
        if (c.percent == 50)
            ui::dialog::Screenshot(main.GetSafeHwnd(), "online-stop-window-50.png");
    }
    // A text as wide as the line's text part is cut with "..."; the bar keeps its place.
    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "Requesting updates from Veltra Internet server. ";
    w.SetStatusText(longText.c_str());
    const std::string drawn = static_cast<LPCSTR>(line->GetDrawnText());
    ASSERT_GT(drawn.size(), 3u);
    EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
    EXPECT_EQ(longText.compare(0, drawn.size() - 3, drawn, 0, drawn.size() - 3), 0);
    // Cleared: no text, no bar.
    w.ClearStatus();
    EXPECT_EQ(std::string(line->GetDrawnText()), "");
    EXPECT_TRUE(line->GetBarRect().IsRectEmpty());
    EXPECT_EQ(ScreenPixel(left + 10, y), RGB(255, 255, 255));
    ui::dialog::Screenshot(main.GetSafeHwnd(), "online-stop-window-cleared.png");
}

TEST_F(ModalStopWndTest, ALineNarrowerThanTheEllipsisShowsNoText)
{
    MakeFrame(100, 50, 640, 12);
    CModalStopWnd& w = NewStop();
    ASSERT_NE(w.GetStatusBar(), nullptr);
    w.SetStatusText("Downloading file 1 of 2");
    EXPECT_EQ(std::string(w.GetStatusBar()->GetDrawnText()), "");
    // The bar of a narrow line still lies at 360 (x counts as 470).
    w.SetPercent(10);
    EXPECT_EQ(w.GetStatusBar()->GetBarRect().left, 360);
}

TEST_F(ModalStopWndTest, TheActivityGlyphMovesOnAtEachCheckWhenSwitchedOn)
{
    for (const char* value : std::vector<const char*>{"TRUE", "true", nullptr}) {
        SCOPED_TRACE(value ? value : "missing");
        ::WritePrivateProfileString("Online", "ShowActivity", value, profile.c_str());
        if (main.GetSafeHwnd() == nullptr)
            MakeFrame();
        CModalStopWnd& w = NewStop();
        CModalStatusBarWnd* line = w.GetStatusBar();
        ASSERT_NE(line, nullptr);
        const bool on = value != nullptr && std::string(value) == "TRUE";
        if (!on) {
            w.CheckStop();
            EXPECT_EQ(line->GetActivityCounter(), -1);
            stop.reset();
            continue;
        }
        const int before = line->GetActivityCounter();
        EXPECT_GE(before, 1);  // drawn by the first paint
        w.CheckStop();          // nothing waiting: one frame
        EXPECT_EQ(line->GetActivityCounter(), before + 1);
        main.PostMessage(WM_NULL);
        w.CheckStop();          // a message went through: two
        EXPECT_EQ(line->GetActivityCounter(), before + 3);
        // The square on screen is the last frame drawn.
        const CRect origin = ScreenRect(*line);
        const BYTE* cells = CModalStatusBarWnd::ActivityFrame(line->GetActivityCounter() - 1);
        for (int i = 0; i < 9; ++i) {
            const COLORREF expected = cells[i] ? RGB(0, 0, 0) : RGB(255, 255, 255);
            EXPECT_EQ(ScreenPixel(origin.right - 4 + i % 3, origin.top + 2 + i / 3), expected) << "cell " << i;
        }
        stop.reset();
    }
    // The glyph's frames differ from one to the next: it moves.
    for (int f = 0; f < CModalStatusBarWnd::activityFrames; ++f)
        EXPECT_NE(std::string(reinterpret_cast<const char*>(CModalStatusBarWnd::ActivityFrame(f)), 9),
                  std::string(reinterpret_cast<const char*>(CModalStatusBarWnd::ActivityFrame(f + 1)), 9))
            << f;
}

}  // namespace
