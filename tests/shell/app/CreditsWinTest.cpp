// The About window: its normal size, the Credits and Acknowledgments pages it grows to show from
// the sample disc, Back, Close, and no window at all when a page is missing.
#include "shell/CreditsWin.h"

#include "base/DataFolders.h"
#include "base/ResourceLibrary.h"
#include "widgets/MiniArtThumb.h"

#include "AppTestSupport.h"

#include <DialogDriver.h>

#include <host/Input.h>
#include <host/UiScript.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace {

namespace dlg = ui::dialog;

// Fixture that gives each test a profile, the app palettes and the resource library before any
// CCreditsWin is built.
class CreditsWinTest : public apptest::AppTest {
protected:
    // Each step is an ASSERT, so a failed setup stops the test before a window needs the data
    // folder, palettes or resources.
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(InstallAppProfilePath());
        // The pages are read from the sample disc's info_dat; the missing-page test points the
        // data folder elsewhere.
        SetProfile("Files", "DataDir", "S:\\info_dat\\");
        ASSERT_TRUE(LoadAppPalettes());
        // The library handle is kept in the app environment; if loading fails, the handle is null
        // and the next line fails SetUp.
        AppServices().env.hResourceLibrary = ::LoadLibrary("T:\\prog\\vl_res0.dll");
        ASSERT_NE(nullptr, AppServices().env.hResourceLibrary);
    }
    // Measures the outer window rectangle, frame included, so these sizes are the window's own and
    // not its client area.
    static CSize WindowSize(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect.Size();
    }
    // A window counts as shown only if the pointer is non-null, it has a real HWND and it is
    // visible, so a control that was never created reads as not shown.
    static bool Shown(CWnd* wnd) { return wnd != nullptr && wnd->GetSafeHwnd() != nullptr && wnd->IsWindowVisible(); }
    // Clicks through BM_CLICK, then pumps until idle so the resize or page swap the click causes
    // has finished before the next check.
    static void Press(CWnd& button)
    {
        button.SendMessage(BM_CLICK);
        ui::PumpUntilIdle();
    }
    // Button indices for GetButton, in the row's left-to-right order with Back last; the Tab
    // test's order array uses them.
    enum { kAcknowledgments, kCredits, kClose, kBack };
};

TEST_F(CreditsWinTest, CreditsAndAcknowledgmentsGrowTheWindowAndBackShrinksIt)
{
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    CCreditsWin about;
    // These checks run inside the dialog's modal loop, which RunTabDialog starts at the end; the
    // callback receives the dialog's HWND.
    host::RunInNextModalLoop([&](HWND window) {
        ui::PumpUntilIdle();
        EXPECT_EQ(about.GetSafeHwnd(), window);
        EXPECT_EQ(CSize(567, 215), WindowSize(about));
        EXPECT_FALSE(about.IsEnlarged());
        EXPECT_FALSE(Shown(&about.GetButton(kBack)));
        EXPECT_FALSE(Shown(about.GetCreditsBox()));
        EXPECT_FALSE(Shown(about.GetAcknowledgmentsBox()));
        // The row of three buttons, evenly spaced.
        CRect ack, credits, close, client;
        about.GetClientRect(&client);
        about.GetButton(kAcknowledgments).GetWindowRect(&ack);
        about.GetButton(kCredits).GetWindowRect(&credits);
        about.GetButton(kClose).GetWindowRect(&close);
        // Three equal buttons leave four equal gaps, counting both margins: a 500-wide client with
        // 140-wide buttons gives (500 - 420) / 4 = 20.
        const int gap = (client.Width() - 3 * ack.Width()) / 4;
        EXPECT_EQ(gap, credits.left - ack.right);
        EXPECT_EQ(gap, close.left - credits.right);
        EXPECT_EQ(ack.top, close.top);
        dlg::Screenshot(window, "about.png");

        Press(about.GetButton(kCredits));
        EXPECT_TRUE(about.IsEnlarged());
        EXPECT_STREQ("Credits", about.GetHeading());
        // When enlarged, the height follows the screen, 60 pixels short of it, while the width
        // stays at 567.
        EXPECT_EQ(CSize(567, screenHeight - 60), WindowSize(about));
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_TRUE(Shown(about.GetCreditsBox()));
        EXPECT_FALSE(Shown(about.GetAcknowledgmentsBox()));
        EXPECT_TRUE(Shown(&about.GetButton(kBack)));
        EXPECT_GT(about.GetCreditsBox()->GetLineCount(), 5) << "the page is laid out";
        CRect page;
        about.GetCreditsBox()->GetWindowRect(&page);
        // The page rectangle is converted to client coordinates to compare it with GetPageRect.
        about.ScreenToClient(&page);
        EXPECT_EQ(about.GetPageRect(), page);
        EXPECT_EQ(27, page.left);
        // The page starts 15 pixels above the bottom edge of the normal-size window.
        EXPECT_EQ(215 - 15, page.top);
        dlg::Screenshot(window, "about-credits.png");

        // Acknowledgments swaps the page, not the size.
        Press(about.GetButton(kAcknowledgments));
        EXPECT_STREQ("Acknowledgments", about.GetHeading());
        EXPECT_EQ(CSize(567, screenHeight - 60), WindowSize(about));
        EXPECT_FALSE(Shown(about.GetCreditsBox()));
        EXPECT_TRUE(Shown(about.GetAcknowledgmentsBox()));
        dlg::Screenshot(window, "about-acknowledgments.png");

        Press(about.GetButton(kBack));
        EXPECT_FALSE(about.IsEnlarged());
        EXPECT_EQ(CSize(567, 215), WindowSize(about));
        EXPECT_FALSE(Shown(about.GetCreditsBox()));
        EXPECT_FALSE(Shown(about.GetAcknowledgmentsBox()));
        EXPECT_FALSE(Shown(&about.GetButton(kBack)));

        Press(about.GetButton(kCredits));
        EXPECT_TRUE(about.IsEnlarged());
        EXPECT_EQ(CSize(567, screenHeight - 60), WindowSize(about));
        EXPECT_TRUE(Shown(about.GetCreditsBox()));

        // The pages take no mouse selection.
        EXPECT_TRUE(about.GetCreditsBox()->IsNoSelection());
        EXPECT_TRUE(about.GetAcknowledgmentsBox()->IsNoSelection());
        CRect box;
        about.GetCreditsBox()->GetWindowRect(&box);
        // Clicks inside the page, 20 right of and 10 below its corner; because the page takes no
        // selection, the selection start stays -1.
        host::Click(box.left + 20, box.top + 10);
        ui::PumpUntilIdle();
        EXPECT_EQ(-1, about.GetCreditsBox()->GetSelectionStart());

        // Close ends the modal loop, and RunTabDialog returns IDCANCEL below.
        Press(about.GetButton(kClose));
    });
    EXPECT_EQ(IDCANCEL, about.RunTabDialog());
}


// By keys alone: the keys start on the first button and Tab walks the row left to right and round
// again, Shift+Tab back; the focused button shows a dotted rectangle inside its edge, the others
// none; Space presses the focused one (Close).
TEST_F(CreditsWinTest, TabWalksTheButtonsAndTheFocusedOneShowsIt)
{
    CCreditsWin about;
    // Checks for the dotted top edge at the button's focus inset.
    auto dottedTop = [](CWnd& button) { return dlg::ShowsDottedTop(button.GetSafeHwnd(), CDibButton::kFocusInset); };
    // Each step's keys go through the window's own loop, which gives the dialog keys their meaning.
    const int order[] = {kAcknowledgments, kCredits, kClose, kAcknowledgments};
    // The callbacks run only once RunTabDialog starts, after this loop ends. Each one checks
    // focus, then sends the key whose result the next callback checks. The last one sends
    // Shift+Tab, which goes from Acknowledgments back to Close.
    for (size_t i = 0; i < std::size(order); ++i) {
        // i is captured by value because by the time the callbacks run, the loop variable has
        // reached its end.
        host::RunInNextModalLoop([&, i](HWND) {
            SCOPED_TRACE(i);
            EXPECT_EQ(about.GetButton(order[i]).GetSafeHwnd(), ::GetFocus());
            for (int b : {kAcknowledgments, kCredits, kClose})
                EXPECT_EQ(b == order[i], dottedTop(about.GetButton(b))) << "button " << b;
            if (i + 1 < std::size(order)) {
                host::PressKey(VK_TAB);
            } else {
                host::KeyDown(VK_SHIFT);
                host::PressKey(VK_TAB);
                host::KeyUp(VK_SHIFT);
            }
        });
    }
    host::RunInNextModalLoop([&](HWND) {
        EXPECT_EQ(about.GetButton(kClose).GetSafeHwnd(), ::GetFocus()) << "Shift+Tab goes back";
        EXPECT_TRUE(dottedTop(about.GetButton(kClose)));
        // Space presses the focused Close, so the dialog ends with IDCANCEL.
        host::PressKey(VK_SPACE);
    });
    EXPECT_EQ(IDCANCEL, about.RunTabDialog());
}

TEST_F(CreditsWinTest, AMissingPageGivesNoWindow)
{
    const std::filesystem::path disc = apptest::SampleDisc() / "info_dat";
    // Three passes: only the credits page, only the acknowledgments page, and neither page.
    for (const char* present : {"vl00crd.htm", "vl00ack.htm", ""}) {
        SCOPED_TRACE(present);
        // The folder is emptied and recreated on each pass, so a page copied on an earlier pass
        // does not linger.
        std::filesystem::remove_all(dir.path() / "t" / "pages");
        std::filesystem::create_directories(dir.path() / "t" / "pages");
        if (*present != '\0')
            std::filesystem::copy_file(disc / present, dir.path() / "t" / "pages" / present);
        SetProfile("Files", "DataDir", "T:\\pages\\");
        CCreditsWin about;
        // No modal loop runs (one would fail the test unanswered).
        EXPECT_EQ(IDCANCEL, about.RunTabDialog());
        EXPECT_EQ(nullptr, about.GetSafeHwnd());
    }
    // Across all three passes, a missing page ends the dialog without any message box.
    EXPECT_EQ(0u, host::MessageBoxLog().size());
}

}  // namespace
