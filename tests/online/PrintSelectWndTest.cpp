// The print-selection window: its controls and place, the options switched off for what cannot
// be printed, the mask it answers for the extents and extras chosen (with Print, Enter or the
// second Print id), an extent always chosen, and 0 for Cancel, Escape and closing; by keys
// alone, Tab through the options and buttons with Space ticking and pressing them.
#include "online/PrintSelectWnd.h"

#include "base/AppServices.h"
#include "base/ResourceLibrary.h"

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Input.h>
#include <host/Paths.h>
#include <host/UiScript.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The options as the reader sees them, top to bottom.
struct ExpectedOption {
    UINT id;
    const char* text;
    CRect rect;
    bool checked;
};
const ExpectedOption kOptions[] = {
    {101, " ENTIRE ARTICLE", CRect(25, 32, 228, 46), true},
    {102, " CURRENT SECTION", CRect(25, 48, 228, 62), false},
    {103, " CURRENT PAGE", CRect(25, 64, 228, 78), false},
    {104, " SELECTED PARAGRAPHS", CRect(25, 80, 228, 94), false},
    {105, " ARTICLE OUTLINE", CRect(25, 96, 228, 110), false},
    {106, " RELATED INFO: CD-ROM", CRect(25, 112, 228, 126), false},
    {108, " RELATED INFO: ONLINE", CRect(25, 128, 228, 142), false},
    {109, " SEARCH RESULTS", CRect(25, 144, 228, 158), false},
    {1001, " DICTIONARY", CRect(25, 160, 228, 174), false},
};

// Maps the child's rectangle from screen to the parent's client coordinates, so it can be compared
// with the fixed layout rectangles wherever the window is placed.
CRect ClientRectOf(CWnd& parent, CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// A main window to centre over, the palettes, and the screen-class library for the caption's
// close box.
class PrintSelectWndTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        // The services are reset before the palettes and library are set, so nothing from an
        // earlier test carries into this one.
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        // The screen-class 0 library from the built library directory; an unmappable path or a
        // failed load stops SetUp with a failure.
        auto path = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res0.dll");
        ASSERT_TRUE(path.has_value());
        AppServices().env.hResourceLibrary = ::LoadLibrary(path->c_str());
        ASSERT_NE(nullptr, AppServices().env.hResourceLibrary);
        // An 800 by 600 main window at 40,30, shown, for the first test to check that the print
        // window is centred over it.
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 800, 600, nullptr,
                                  nullptr));
        app.m_pMainWnd = &main;
        ui::PumpUntilIdle();
    }
    void TearDown() override
    {
        // Cleared before the main window is destroyed, so MFC does not treat the destruction of
        // its main window as the end of the application.
        app.m_pMainWnd = nullptr;
        if (main.GetSafeHwnd() != NULL)
            main.DestroyWindow();
        ::FreeLibrary(AppServices().env.hResourceLibrary);
        // The handle is cleared after freeing, so the next test's SetUp starts from no library.
        AppServices().env.hResourceLibrary = nullptr;
        ResetAppServices();
        ui::UiTest::TearDown();
    }

    // Runs the window with the choices of nDisabled switched off and the action in its loop;
    // RunTabDialog's answer. The action must end the window.
    int Run(CPrintSelectWnd& wnd, UINT nDisabled, const std::function<void(CPrintSelectWnd&)>& action)
    {
        // The switched-off choices are set before RunTabDialog runs the window.
        wnd.DisableChoices(nDisabled);
        bool ran = false;
        // The action is queued for the modal loop that RunTabDialog enters, so it must be queued
        // before that call. The loop hands it the window it runs, which must be this one.
        host::RunInNextModalLoop([&](HWND window) {
            ran = true;
            EXPECT_EQ(wnd.GetSafeHwnd(), window);
            action(wnd);
        });
        // Returns only once the action has ended the window; the checks that follow see the window
        // destroyed and the main window enabled again.
        const int nResult = wnd.RunTabDialog();
        EXPECT_TRUE(ran);
        EXPECT_EQ(nullptr, wnd.GetSafeHwnd()) << "the window is gone";
        EXPECT_TRUE(main.IsWindowEnabled()) << "the main window is given back";
        return nResult;
    }
    // Clicks an option's box as the reader does (a click apart from the one before).
    static void Click(CWnd& wnd)
    {
        // The clock moves a second ahead so this click is not joined to the one before, as when
        // ARTICLE OUTLINE is clicked twice in a row.
        ui::AdvanceClock(1000);
        CRect rect;
        wnd.GetWindowRect(&rect);
        // Six pixels in from the left edge at mid-height, on the box rather than on the text.
        host::Click(rect.left + 6, rect.CenterPoint().y);
        ui::PumpUntilIdle();
    }
    static void ClickOption(CPrintSelectWnd& wnd, UINT id)
    {
        CRadioButton* option = wnd.GetOption(id);
        // An ASSERT in a void helper only returns from the helper: the click is skipped and the
        // test is marked failed.
        ASSERT_NE(nullptr, option);
        Click(*option);
    }
    // Counts the ticked extents, 101 to 104. The window keeps exactly one of them ticked, and the
    // tests expect 1 after every click or key.
    static int CheckedExtents(CPrintSelectWnd& wnd)
    {
        int n = 0;
        for (UINT id : {101u, 102u, 103u, 104u})
            n += wnd.GetOption(id)->GetCheck() ? 1 : 0;
        return n;
    }

    CWinApp app{"vl00i1se"};
    CWnd main;
};

TEST_F(PrintSelectWndTest, TheWindowShowsItsOptionsAndButtonsCentredOverTheMainWindow)
{
    CPrintSelectWnd wnd;
    const int nResult = Run(wnd, 0, [&](CPrintSelectWnd& w) {
        CString title;
        w.GetWindowText(title);
        EXPECT_STREQ("PRINT", title);
        CRect rect, mainRect;
        w.GetWindowRect(&rect);
        main.GetWindowRect(&mainRect);
        EXPECT_EQ(260, rect.Width());
        EXPECT_EQ(290, rect.Height());
        // A tolerance of one pixel allows for halving an odd difference in size when centring.
        EXPECT_NEAR(mainRect.CenterPoint().x, rect.CenterPoint().x, 1);
        EXPECT_NEAR(mainRect.CenterPoint().y, rect.CenterPoint().y, 1);

        // With nothing switched off, every option must be enabled and visible, and show its text,
        // place and first tick.
        for (const ExpectedOption& o : kOptions) {
            SCOPED_TRACE(o.text);
            CWnd* child = w.GetDlgItem(static_cast<int>(o.id));
            ASSERT_NE(nullptr, child);
            CRadioButton* option = w.GetOption(o.id);
            // GetOption must return the very child that has that id, not some other control.
            ASSERT_EQ(child->GetSafeHwnd(), option->GetSafeHwnd());
            CString text;
            option->GetWindowText(text);
            EXPECT_STREQ(o.text, text);
            EXPECT_EQ(o.rect, ClientRectOf(w, *option));
            EXPECT_EQ(o.checked, option->GetCheck() != 0);
            EXPECT_FALSE(option->IsRadio()) << "check marks";
            EXPECT_TRUE(option->IsWindowEnabled());
            EXPECT_TRUE(option->IsWindowVisible());
        }
        // Cancel and Print below the options, each its picture's size.
        EXPECT_EQ(111, w.GetCancelButton().GetDlgCtrlID());
        EXPECT_EQ(112, w.GetPrintButton().GetDlgCtrlID());
        const CRect cancel = ClientRectOf(w, w.GetCancelButton());
        const CRect print = ClientRectOf(w, w.GetPrintButton());
        // Each button is 100 by 26 and they share a row, with Print 12 pixels to the right of
        // Cancel.
        EXPECT_EQ(CRect(18, 213, 118, 239), cancel);
        EXPECT_EQ(CRect(130, 213, 230, 239), print);
        CRect client;
        w.GetClientRect(&client);
        EXPECT_LT(print.bottom, client.bottom) << "the buttons fit in the window";
        // Saved for looking at; it plays no part in the result.
        ui::dialog::Screenshot(w.GetSafeHwnd(), "print-selection-window.png");
        // The options stand inside their frame: its four edges show whole (no options over its
        // right edge leaving a column of dots between them).
        w.UpdateWindow();
        for (CWnd* option = w.GetWindow(GW_CHILD); option != NULL; option = option->GetWindow(GW_HWNDNEXT))
            option->UpdateWindow();
        CClientDC dc(&w);
        // Only the frame's edges are read: columns left and right-1 on every row, and rows top and
        // bottom-1 on every column, because right and bottom are exclusive. Every pixel that is
        // not black counts as a gap.
        const CRect frame(CPrintSelectWnd::s_rectOptionFrame);
        int nGaps = 0;
        for (int y = frame.top; y < frame.bottom; ++y)
            for (int x : {static_cast<int>(frame.left), static_cast<int>(frame.right) - 1})
                nGaps += dc.GetPixel(x, y) == RGB(0, 0, 0) ? 0 : 1;
        for (int x = frame.left; x < frame.right; ++x)
            for (int y : {static_cast<int>(frame.top), static_cast<int>(frame.bottom) - 1})
                nGaps += dc.GetPixel(x, y) == RGB(0, 0, 0) ? 0 : 1;
        EXPECT_EQ(0, nGaps) << "pixels of the option frame covered";
        // Cancel ends the window, and the answer must be 0.
        Click(w.GetCancelButton());
    });
    EXPECT_EQ(0, nResult);
}

TEST_F(PrintSelectWndTest, ChoicesTheCallerSwitchesOffCannotBeChosen)
{
    struct Case {
        const char* name;
        UINT disabled;
        std::vector<UINT> off;
        // Every option but the first three clicked, then Print.
        UINT mask;
    };
    // With nothing off, clicking 104 makes SELECTED PARAGRAPHS the extent (0x40), and the extras
    // add 0x20, 0x10, 0x8, 0x4 and 0x1, which gives 0x7D. When 104 is off, ENTIRE ARTICLE stays
    // the extent and 0x200 takes its place, as in 0x235 and 0x220. The last case's bits switch
    // nothing off.
    const Case cases[] = {
        {"nothing off", 0, {}, 0x7D},
        {"online extras and dictionary", 0x02 | 0x04 | 0x01, {108, 1001}, 0x78},
        {"no selection, no search results", 0x40 | 0x08, {104, 109}, 0x235},
        {"related articles", 0x10, {106}, 0x6D},
        {"every bit", 0x3FF, {104, 106, 108, 109, 1001}, 0x220},
        {"only the always available", 0x200 | 0x100 | 0x80 | 0x20, {}, 0x7D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintSelectWnd wnd;
        const int nResult = Run(wnd, c.disabled, [&](CPrintSelectWnd& w) {
            for (const ExpectedOption& o : kOptions) {
                const bool off = std::find(c.off.begin(), c.off.end(), o.id) != c.off.end();
                // The control's enabled state and IsAvailable must both agree with the case's
                // list.
                EXPECT_EQ(!off, w.GetOption(o.id)->IsWindowEnabled() != 0) << o.text;
                EXPECT_EQ(!off, w.IsAvailable(o.id) != 0) << o.text;
            }
            for (UINT id : {104u, 105u, 106u, 108u, 109u, 1001u})
                ClickOption(w, id);
            // A switched-off option ignores its click, so it stays unticked and adds nothing to
            // the mask.
            for (UINT id : c.off)
                EXPECT_FALSE(w.GetOption(id)->GetCheck()) << id << " was clicked but is off";
            Click(w.GetPrintButton());
        });
        EXPECT_EQ(static_cast<int>(c.mask), nResult);
    }
}

TEST_F(PrintSelectWndTest, TheChosenExtentAndExtrasMakeTheMask)
{
    enum class End { PrintButton, EnterKey, SecondPrintId };
    struct Case {
        const char* name;
        std::vector<UINT> clicks;
        End end;
        int returned;
        int selection;
    };
    // From these cases, RunTabDialog answers with 101 0x200, 102 0x100, 103 0x80, 104 0x40, 105
    // 0x20, 106 0x10, 109 0x8, 108 0x4 and 1001 0x1. GetSelectionMask uses another order: 101 0x1,
    // 102 0x2, 103 0x4, 104 0x8, 105 0x10, 106 0x20, 109 0x40, 108 0x80 and 1001 0x200. Section
    // and outline, for example, give 0x100|0x20 = 0x120 and 0x2|0x10 = 0x12.
    const Case cases[] = {
        {"unchanged", {}, End::PrintButton, 0x200, 0x1},
        {"current page", {103}, End::PrintButton, 0x80, 0x4},
        {"current section and outline", {102, 105}, End::PrintButton, 0x120, 0x12},
        {"the checked extent clicked stays chosen", {101}, End::PrintButton, 0x200, 0x1},
        {"the last extent clicked wins", {103, 104, 102}, End::PrintButton, 0x100, 0x2},
        {"an extra clicked twice is off", {105, 105}, End::PrintButton, 0x200, 0x1},
        {"every extra", {104, 105, 106, 108, 109, 1001}, End::PrintButton, 0x7D, 0x2F8},
        {"Enter prints", {106, 1001}, End::EnterKey, 0x211, 0x221},
        {"the second Print id", {109}, End::SecondPrintId, 0x208, 0x41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintSelectWnd wnd;
        const int nResult = Run(wnd, 0, [&](CPrintSelectWnd& w) {
            for (UINT id : c.clicks) {
                ClickOption(w, id);
                // Clicking an extent unticks the one ticked before it, and clicking the one
                // already ticked leaves it ticked, so the count stays at one.
                EXPECT_EQ(1, CheckedExtents(w)) << "after clicking " << id;
            }
            switch (c.end) {
            case End::PrintButton:
                Click(w.GetPrintButton());
                break;
            case End::EnterKey:
                host::PressKey(VK_RETURN);
                ui::PumpUntilIdle();
                break;
            case End::SecondPrintId:
                // Sent as a command with id 113 and no control handle, and it must end the window
                // just as Print does.
                w.SendMessage(WM_COMMAND, 113);
                break;
            }
        });
        EXPECT_EQ(c.returned, nResult);
        // The selection mask is still read from the object after its window has gone.
        EXPECT_EQ(c.selection, wnd.GetSelectionMask());
    }
}

// A reader without a mouse: Tab goes down the options to Cancel and Print, Space ticks the
// focused option (an extent becomes the one chosen) and presses the focused button.
TEST_F(PrintSelectWndTest, ByKeysTabReachesEveryOptionAndButtonAndSpaceTicksAndPresses)
{
    CPrintSelectWnd wnd;
    const int nResult = Run(wnd, 0, [](CPrintSelectWnd& w) {
        const HWND hwnd = w.GetSafeHwnd();
        // Pumped first so the window's first focus has settled before it is read.
        ui::dialog::Pump(hwnd);
        // The expected Tab order is the nine options in kOptions order, then Cancel, then Print.
        std::vector<CWnd*> stops;
        for (const ExpectedOption& option : kOptions)
            stops.push_back(w.GetOption(option.id));
        stops.push_back(&w.GetCancelButton());
        stops.push_back(&w.GetPrintButton());
        ASSERT_EQ(stops[0], CWnd::GetFocus()) << "the keys start on the first option";
        for (size_t i = 1; i < stops.size(); ++i) {
            ui::dialog::Key(hwnd, VK_TAB);
            ASSERT_EQ(stops[i], CWnd::GetFocus()) << "Tab " << i;
        }
        // Tab from Print wraps round to the first option.
        ui::dialog::Key(hwnd, VK_TAB);
        ASSERT_EQ(stops[0], CWnd::GetFocus()) << "round to the first option";

        // Down to CURRENT PAGE: Space makes it the extent.
        ui::dialog::Key(hwnd, VK_TAB);
        ui::dialog::Key(hwnd, VK_TAB);
        ui::dialog::Key(hwnd, VK_SPACE);
        EXPECT_EQ(1, CheckedExtents(w));
        EXPECT_TRUE(w.GetOption(103)->GetCheck());
        // Space on the extent already chosen keeps it chosen.
        ui::dialog::Key(hwnd, VK_SPACE);
        EXPECT_TRUE(w.GetOption(103)->GetCheck());
        EXPECT_EQ(1, CheckedExtents(w));
        // ARTICLE OUTLINE ticked, then ticked off and on again.
        ui::dialog::Key(hwnd, VK_TAB);
        ui::dialog::Key(hwnd, VK_TAB);
        ASSERT_EQ(w.GetOption(105), CWnd::GetFocus());
        for (int expected : {1, 0, 1}) {
            ui::dialog::Key(hwnd, VK_SPACE);
            EXPECT_EQ(expected, w.GetOption(105)->GetCheck());
        }
        // On to Print, which Space presses.
        while (CWnd::GetFocus() != &w.GetPrintButton() && CWnd::GetFocus() != nullptr)
            ui::dialog::Key(hwnd, VK_TAB);
        ui::dialog::Key(hwnd, VK_SPACE);
    });
    // CURRENT PAGE as the extent (0x80) plus the outline (0x20); in the selection mask these are
    // 0x4 and 0x10.
    EXPECT_EQ(0x80 | 0x20, nResult);
    EXPECT_EQ(0x4 | 0x10, wnd.GetSelectionMask());
}

TEST_F(PrintSelectWndTest, CancelEscapeAndClosingAnswerZero)
{
    const std::pair<const char*, std::function<void(CPrintSelectWnd&)>> ends[] = {
        {"Cancel", [](CPrintSelectWnd& w) { Click(w.GetCancelButton()); }},
        {"Escape",
         [](CPrintSelectWnd&) {
             host::PressKey(VK_ESCAPE);
             ui::PumpUntilIdle();
         }},
        {"closed", [](CPrintSelectWnd& w) { w.SendMessage(WM_CLOSE); }},
    };
    // Each way out follows choosing CURRENT SECTION and ticking ARTICLE OUTLINE, so choices were
    // made but none is kept.
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        CPrintSelectWnd wnd;
        const int nResult = Run(wnd, 0, [&](CPrintSelectWnd& w) {
            ClickOption(w, 102);
            ClickOption(w, 105);
            end(w);
        });
        EXPECT_EQ(0, nResult);
        EXPECT_EQ(0, wnd.GetSelectionMask()) << "nothing confirmed";
    }
}

}  // namespace
