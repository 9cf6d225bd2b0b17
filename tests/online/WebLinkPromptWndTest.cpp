// The web-link prompt: its size (the message picture and the frame), its place over the main
// window, its buttons, and its answers: OK 1; Cancel and closing 2.
#include "online/WebLinkPromptWnd.h"

#include "base/AppServices.h"
#include "base/ResourceLibrary.h"
#include "widgets/Dib.h"

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Input.h>
#include <host/UiScript.h>

#include <functional>

namespace {

// Fixture for the web-link prompt. It creates a visible 800x600 main window at (60, 40) and makes
// it the application's main window, so every prompt has a window to centre over and to disable
// while it runs.
class WebLinkPromptTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        // Shared application services are reset before the palettes load and again in TearDown, so
        // no test sees state left by another.
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 800, 600, nullptr,
                                  nullptr));
        // TearDown clears m_pMainWnd before destroying the window, so the application never points
        // at a destroyed window.
        app.m_pMainWnd = &main;
        ui::PumpUntilIdle();
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        ResetAppServices();
        ui::UiTest::TearDown();
    }
    // Opens a fresh prompt with DoModal and runs action inside its modal loop, then returns
    // DoModal's result. The action must end the dialog, or DoModal never returns. Afterwards the
    // prompt's window must be gone and the main window enabled again.
    int Run(const std::function<void(CWebLinkPromptWnd&)>& action)
    {
        CWebLinkPromptWnd prompt;
        bool ran = false;
        // This is queued before DoModal because DoModal blocks. It runs once the modal loop starts
        // and is handed the prompt's window handle, so the test can check that the handle is the
        // prompt's.
        host::RunInNextModalLoop([&](HWND window) {
            ran = true;
            EXPECT_EQ(prompt.GetSafeHwnd(), window);
            EXPECT_FALSE(main.IsWindowEnabled()) << "the main window waits";
            action(prompt);
        });
        const int result = prompt.DoModal();
        EXPECT_TRUE(ran);
        EXPECT_EQ(prompt.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(main.IsWindowEnabled());
        return result;
    }

    // Declared before main, so the application object is destroyed after the main window's CWnd.
    CWinApp app{"vl00i1se"};
    CWnd main;
};

TEST_F(WebLinkPromptTest, ThePromptIsItsPictureAndFrameCentredOverTheMainWindow)
{
    const int result = Run([&](CWebLinkPromptWnd& prompt) {
        CDib message(362);
        CRect window, client, mainRect;
        prompt.GetWindowRect(&window);
        prompt.GetClientRect(&client);
        main.GetWindowRect(&mainRect);
        EXPECT_EQ(client.Size(), CSize(message.GetWidth(), message.GetHeight()));
        // Width is the client width plus one dialog frame on each side. For example, a 400-wide
        // picture with a 3-pixel frame gives 406.
        EXPECT_EQ(window.Width(), message.GetWidth() + 2 * ::GetSystemMetrics(SM_CXDLGFRAME));
        EXPECT_EQ(window.Height(),
                  message.GetHeight() + 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION));
        // Only the horizontal centre is checked, with one pixel allowed for rounding when halving.
        EXPECT_NEAR(window.CenterPoint().x, mainRect.CenterPoint().x, 1);
        CString title;
        prompt.GetWindowText(title);
        EXPECT_EQ(title, "Veltra 2000");
        auto place = [&](CWnd& button) {
            CRect rect;
            button.GetWindowRect(&rect);
            prompt.ScreenToClient(&rect);
            return rect;
        };
        // Both rectangles are in client coordinates and are 101x19. Cancel sits to the left of OK
        // on the same row.
        EXPECT_EQ(place(prompt.GetOkButton()), CRect(285, 193, 386, 212));
        EXPECT_EQ(place(prompt.GetCancelButton()), CRect(146, 193, 247, 212));
        EXPECT_EQ(prompt.GetOkButton().GetDlgCtrlID(), IDOK);
        EXPECT_EQ(prompt.GetCancelButton().GetDlgCtrlID(), IDCANCEL);
        prompt.UpdateWindow();
        ui::dialog::Screenshot(prompt.GetSafeHwnd(), "web-link-prompt.png");
        // Closing the window ends the modal loop, and the result below shows that closing counts
        // as Cancel.
        prompt.SendMessage(WM_CLOSE);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(WebLinkPromptTest, OkGoesOnCancelAndClosingDoNot)
{
    auto click = [](CWnd& button) {
        CRect rect;
        button.GetWindowRect(&rect);
        host::Click(rect.CenterPoint().x, rect.CenterPoint().y);
        ui::PumpUntilIdle();
    };
    // Each case runs in its own prompt. The last case posts WM_COMMAND IDOK with a zero control
    // handle, so it reaches the OK answer without any button sending it.
    const struct {
        const char* how;
        std::function<void(CWebLinkPromptWnd&)> action;
        int result;
    } cases[] = {
        {"OK clicked", [&](CWebLinkPromptWnd& p) { click(p.GetOkButton()); }, IDOK},
        {"Cancel clicked", [&](CWebLinkPromptWnd& p) { click(p.GetCancelButton()); }, IDCANCEL},
        {"closed", [](CWebLinkPromptWnd& p) { p.PostMessage(WM_SYSCOMMAND, SC_CLOSE); }, IDCANCEL},
        {"the OK command without a control", [](CWebLinkPromptWnd& p) { p.PostMessage(WM_COMMAND, IDOK, 0); }, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The trace names the failing case, because all cases share one assertion.
        EXPECT_EQ(Run(c.action), c.result);
    }
}

}  // namespace
