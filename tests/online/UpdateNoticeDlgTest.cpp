// The update notice over a stand-in main window: where its controls lie, the check box's start
// and what Update Now and Cancel answer, and the list's scrolling (none up to six months; line,
// page and thumb with more) driven through the scroll bar with injected clicks.
#include "online/UpdateNoticeDlg.h"

#include "base/AppServices.h"
#include "base/ResourceLibrary.h"

#include <DialogDriver.h>
#include <UiTest.h>

#include <host/Display.h>
#include <host/Input.h>
#include <host/Paths.h>
#include <host/UiScript.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class UpdateNoticeDlgTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        ui::UiTest::SetUp();
        ResetAppServices();
        ASSERT_TRUE(LoadAppPalettes());
        AppServices().env.nScreenWidth = 1024;
        auto path = host::FromHostPath(std::string(VL_LIBRARY_DIR) + "/vl_res0.dll");
        ASSERT_TRUE(path.has_value());
        AppServices().env.hResourceLibrary = ::LoadLibrary(path->c_str());
        ASSERT_NE(nullptr, AppServices().env.hResourceLibrary);
        ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW),
                                                         reinterpret_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH))),
                                  "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), NULL, 0));
        app.m_pMainWnd = &main;
    }
    void TearDown() override
    {
        app.m_pMainWnd = nullptr;
        if (main.GetSafeHwnd() != nullptr)
            main.DestroyWindow();
        if (AppServices().env.hResourceLibrary != NULL)
            ::FreeLibrary(AppServices().env.hResourceLibrary);
        AppServices().env.hResourceLibrary = NULL;
        ResetAppServices();
        ui::UiTest::TearDown();
    }

    static void Fill(CUpdateNoticeDlg& dlg, int n)
    {
        static const char* const kMonths[] = {"January", "February", "March", "April", "May", "June",
                                              "July", "August", "September", "October", "November", "December"};
        for (int i = 0; i < n; ++i)
            dlg.GetEntries().Add(CString(kMonths[i % 12]) + " 1999");
    }
    // Clicks the scroll bar at a point this far from its top (negative: from its bottom).
    static void ClickBar(HWND dlg, int fromTop)
    {
        CUpdateNoticeDlg* pDialog = static_cast<CUpdateNoticeDlg*>(CWnd::FromHandlePermanent(dlg));
        ASSERT_NE(pDialog->GetScrollBar(), nullptr);
        CRect r;
        pDialog->GetScrollBar()->GetWindowRect(&r);
        ui::dialog::ClickAt(dlg, r.CenterPoint().x, fromTop >= 0 ? r.top + fromTop : r.bottom + fromTop);
        host::StepClock(1000);
    }
    static int First(HWND dlg)
    {
        return static_cast<CUpdateNoticeDlg*>(CWnd::FromHandlePermanent(dlg))->GetFirstVisible();
    }
    static void Drive(std::function<void(HWND)> steps)
    {
        host::RunInNextModalLoop([steps](HWND dlg) {
            ui::dialog::Pump(dlg);
            steps(dlg);
            ui::dialog::Pump(dlg);
            CWnd* pDialog = CWnd::FromHandlePermanent(dlg);
            if (pDialog != nullptr && pDialog->ContinueModal()) {
                ADD_FAILURE() << "the notice is still up";
                pDialog->EndModalLoop(IDCANCEL);
            }
        });
    }

    CWinApp app{"vl00i1se"};
    CWnd main;
};

TEST_F(UpdateNoticeDlgTest, SixMonthsShowWithoutABarAndUpdateNowKeepsTheTickedBox)
{
    CUpdateNoticeDlg dlg;
    Fill(dlg, 6);
    Drive([](HWND h) {
        char title[64] = {};
        ::GetWindowTextA(h, title, sizeof title);
        EXPECT_STREQ(title, "Update Notice:");
        CRect window;
        ::GetWindowRect(h, &window);
        EXPECT_EQ(window, CRect(290, 151, 290 + CUpdateNoticeDlg::width, 151 + CUpdateNoticeDlg::height))
            << "centred on the main window";
        EXPECT_EQ(::IsDlgButtonChecked(h, IDC_UPDATE_NOTICE_SLEEP), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(ui::dialog::Text(h, IDOK), "Update Now");
        EXPECT_EQ(ui::dialog::Text(h, IDCANCEL), "Cancel");
        EXPECT_EQ(static_cast<CUpdateNoticeDlg*>(CWnd::FromHandlePermanent(h))->GetScrollBar(), nullptr);
        // Both buttons show on the notice's ground: the one that took the keys first as well.
        CPoint ground(8, 150);
        ::ClientToScreen(h, &ground);
        const COLORREF crGround = host::DesktopPixel(ground.x, ground.y);
        for (int id : {IDOK, IDCANCEL}) {
            CRect button;
            ::GetWindowRect(::GetDlgItem(h, id), &button);
            int drawn = 0;
            for (int y = button.top; y < button.bottom; ++y)
                for (int x = button.left; x < button.right; ++x)
                    drawn += host::DesktopPixel(x, y) != crGround ? 1 : 0;
            EXPECT_GT(drawn, button.Width() * button.Height() / 4) << "button " << id << " is not drawn";
        }
        ui::dialog::Screenshot(h, "online-update-notice-6.png");
        ui::dialog::Click(h, IDOK);
    });
    EXPECT_EQ(dlg.RunTabDialog(), 1);
    EXPECT_EQ(dlg.GetSleepFlag(), 1);
}

TEST_F(UpdateNoticeDlgTest, AnswersAndTheSleepBox)
{
    // Each case: untick the box first, the button pressed, the end code and the flag read back.
    struct Case {
        bool untick;
        int button;
        int code;
        int flag;
    } const cases[] = {
        {false, IDOK, 1, 1},
        {true, IDOK, 1, 0},
        {false, IDCANCEL, 2, 1},  // the caller writes nothing on Cancel, whatever the box says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.untick ? " unticked" : " ticked"));
        CUpdateNoticeDlg dlg;
        Fill(dlg, 2);
        Drive([&](HWND h) {
            if (c.untick) {
                ui::dialog::Click(h, IDC_UPDATE_NOTICE_SLEEP);
                EXPECT_EQ(::IsDlgButtonChecked(h, IDC_UPDATE_NOTICE_SLEEP), static_cast<UINT>(BST_UNCHECKED));
            }
            ui::dialog::Click(h, c.button);
        });
        EXPECT_EQ(dlg.RunTabDialog(), c.code);
        EXPECT_EQ(dlg.GetSleepFlag(), c.flag);
    }
}

TEST_F(UpdateNoticeDlgTest, SevenAndTwelveMonthsScrollByLinePageAndThumb)
{
    CUpdateNoticeDlg seven;
    Fill(seven, 7);
    Drive([](HWND h) {
        CScrollBar* pBar = static_cast<CUpdateNoticeDlg*>(CWnd::FromHandlePermanent(h))->GetScrollBar();
        ASSERT_NE(pBar, nullptr);
        int low = -1;
        int high = -1;
        pBar->GetScrollRange(&low, &high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 1);
        ClickBar(h, -30);  // the track below the thumb: a page, stopped at the last position
        EXPECT_EQ(First(h), 1) << "entries 2 to 7 show";
        EXPECT_EQ(pBar->GetScrollPos(), 1);
        ClickBar(h, -5);  // the down arrow at the end: nothing further
        EXPECT_EQ(First(h), 1);
        ClickBar(h, 5);   // the up arrow
        EXPECT_EQ(First(h), 0);
        ui::dialog::Click(h, IDCANCEL);
    });
    EXPECT_EQ(seven.RunTabDialog(), 2);

    CUpdateNoticeDlg twelve;
    Fill(twelve, 12);
    Drive([](HWND h) {
        ClickBar(h, -30);
        EXPECT_EQ(First(h), 5) << "a page down shows entries 6 to 11";
        ui::dialog::Screenshot(h, "online-update-notice-12.png");
        // The thumb now lies over the track's end: the second page goes as the bar sends it.
        CWnd* pBar = static_cast<CUpdateNoticeDlg*>(CWnd::FromHandlePermanent(h))->GetScrollBar();
        ::SendMessageA(h, WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(pBar->GetSafeHwnd()));
        EXPECT_EQ(First(h), 6) << "the second page stops at the last position";
        ClickBar(h, 5);
        EXPECT_EQ(First(h), 5);
        ClickBar(h, -5);
        EXPECT_EQ(First(h), 6);
        ClickBar(h, 30);  // the track above the thumb: a page up, stopped at the top
        EXPECT_EQ(First(h), 1);
        CUpdateNoticeDlg* pDialog = static_cast<CUpdateNoticeDlg*>(CWnd::FromHandlePermanent(h));
        ::SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 4),
                       reinterpret_cast<LPARAM>(pDialog->GetScrollBar()->GetSafeHwnd()));
        EXPECT_EQ(First(h), 4);
        ::SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 9),
                       reinterpret_cast<LPARAM>(pDialog->GetScrollBar()->GetSafeHwnd()));
        EXPECT_EQ(First(h), 6) << "the thumb too stays within the rows";
        ui::dialog::Click(h, IDOK);
    });
    EXPECT_EQ(twelve.RunTabDialog(), 1);
}

}  // namespace
