// CWnd and message maps: dispatch of window messages, registered messages, commands and their
// ranges, reflection of control notifications, handle maps and modal loops.
#include <afxwin.h>

#include <MessageSpy.h>
#include <UiTest.h>

#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

namespace {

// Every handler below appends here. SetUp clears it, and the tests compare whole sequences, so the
// order of entries is the order in which messages were dispatched.
std::vector<std::string> g_log;

UINT RegisteredRefresh()
{
    // The function-local static registers the string once. RegisterWindowMessageA gives the same
    // id for the same string within a session, so g_refresh and any later call agree.
    static const UINT id = ::RegisterWindowMessageA("WndTest_Refresh");
    return id;
}
const UINT g_refresh = RegisteredRefresh();

class CTestWnd : public CWnd {
public:
    // This value is returned by OnCreate once the base class has succeeded. 0 lets creation go on,
    // while -1 makes CreateEx fail and leaves no window behind.
    int createResult = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        g_log.push_back(std::string("create ") + cs->lpszName);
        // A failure of the base class is passed on as -1 before createResult is consulted.
        if (CWnd::OnCreate(cs) == -1)
            return -1;
        return createResult;
    }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        // The type is logged as a number: a plain creation reports 0 (SIZE_RESTORED), which is why
        // the expected entry reads "size 0 200x100".
        g_log.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint p)
    {
        g_log.push_back("down " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    afx_msg LRESULT OnUser(WPARAM w, LPARAM l)
    {
        g_log.push_back("user " + std::to_string(w) + " " + std::to_string(l));
        // SendMessage hands this 42 back to its caller. The subclassing part of the handle-map
        // test relies on the same value.
        return 42;
    }
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM)
    {
        g_log.push_back("refresh");
        // 7 tells this answer apart from OnUser's 42 when the registered message is sent.
        return 7;
    }
    afx_msg void OnOpen() { g_log.push_back("open"); }
    afx_msg void OnColor(UINT id) { g_log.push_back("color " + std::to_string(id)); }
    // Command 300 is both mapped to OnSave and disabled here. The command test expects the
    // disabled state to keep OnSave from running.
    afx_msg void OnUpdateSave(CCmdUI* ui) { ui->Enable(FALSE); }
    afx_msg void OnSave() { g_log.push_back("save"); }
    afx_msg void OnTimer(UINT_PTR id) { g_log.push_back("timer " + std::to_string(id)); }
    afx_msg void OnNcDestroy()
    {
        g_log.push_back("ncdestroy");
        // The base call detaches m_hWnd, so after DestroyWindow the object holds nullptr, and
        // "ncdestroy" is the last entry logged.
        CWnd::OnNcDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

// The range 200 to 209 includes both ends. Ids 199 and 210 fall outside it.
BEGIN_MESSAGE_MAP(CTestWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_NCDESTROY()
ON_MESSAGE(WM_USER + 1, OnUser)
ON_REGISTERED_MESSAGE(g_refresh, OnRefresh)
ON_COMMAND(100, OnOpen)
ON_COMMAND_RANGE(200, 209, OnColor)
ON_COMMAND(300, OnSave)
ON_UPDATE_COMMAND_UI(300, OnUpdateSave)
END_MESSAGE_MAP()

class WndTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so anything it logs is cleared along with earlier tests'
        // entries.
        UiTest::SetUp();
        g_log.clear();
    }
};

TEST_F(WndTest, MessageMapsDispatchWindowMessagesWithTheirArguments)
{
    CTestWnd wnd;
    // No class name is given, so a class is registered for the window; its name is checked below.
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "Test", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, NULL, NULL));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 5, 6), 42);
    // Registered message ids lie in the range 0xC000 through 0xFFFF, above every fixed message.
    EXPECT_GE(g_refresh, 0xC000u);
    EXPECT_EQ(wnd.SendMessage(g_refresh), 7);
    // The click is at screen (20,30) and the window's origin is (10,10), so the handler gets
    // client point 10,20 with flags 1 (MK_LBUTTON).
    host::Click(20, 30);
    wnd.SetTimer(9, 100, NULL);
    // Advancing the clock by exactly the 100 ms period fires timer 9 once, after the click.
    ui::AdvanceClock(100);
    // Create and size come first because both are sent during CreateEx, before any message the
    // test sends.
    EXPECT_EQ(g_log, (std::vector<std::string>{"create Test", "size 0 200x100", "user 5 6", "refresh",
                                               "down 1 10,20", "timer 9"}));
    char cls[64];
    ::GetClassNameA(wnd.m_hWnd, cls, sizeof cls);
    EXPECT_EQ(std::string(cls).rfind("Afx:", 0), 0u) << "registered by AfxRegisterWndClass";
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr) << "detached at WM_NCDESTROY";
    EXPECT_EQ(g_log.back(), "ncdestroy");
}

TEST_F(WndTest, CreationFailsCleanlyWhenOnCreateRefuses)
{
    CTestWnd wnd;
    wnd.createResult = -1;
    EXPECT_FALSE(wnd.CreateEx(0, NULL, "No", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // A refused OnCreate destroys the half-made window, so no window is left.
    EXPECT_EQ(host::CountWindows(), 0);
    CTestWnd other;
    // An unregistered class fails before any window exists, so OnCreate never runs.
    EXPECT_FALSE(other.CreateEx(0, "NoSuchClass", "x", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(other.m_hWnd, nullptr);
}

TEST_F(WndTest, CommandsRouteThroughTheMapWithRangesAndUpdateState)
{
    CTestWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "Test", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // This drops the create and size entries so that only command handling is compared.
    g_log.clear();
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
    // The nonzero notification code in the high word still reaches the range handler for 204.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(204, 1), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(210, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"open", "color 204"})) << "300 is disabled by its update handler";
    AFX_CMDHANDLERINFO info{};
    // With a handler-info struct, OnCmdMsg reports whether an entry exists and fills pTarget with
    // the object that owns it.
    EXPECT_TRUE(wnd.OnCmdMsg(205, CN_COMMAND, NULL, &info));
    EXPECT_EQ(info.pTarget, &wnd);
    EXPECT_FALSE(wnd.OnCmdMsg(999, CN_COMMAND, NULL, &info));
    // Answers found once are remembered: asked again, each id still finds its own entry (or none),
    // the range's edges included.
    for (int round = 0; round < 2; ++round) {
        g_log.clear();
        for (UINT id : {199u, 200u, 209u, 210u, 100u})
            wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        // 199 and 210 flank the range and log nothing. The first round fills whatever lookup
        // memory exists; the second round checks what it remembers.
        EXPECT_EQ(g_log, (std::vector<std::string>{"color 200", "color 209", "open"})) << "round " << round;
    }
}

// A control that handles its own notifications.
class CSelfButton : public CWnd {
public:
    int clicks = 0;
    int draws = 0;
    int notifies = 0;
    // This is a non-null sentinel compared by value with what the parent's SendMessage returns. It
    // is set to NULL later to test the fallback.
    HBRUSH brush = reinterpret_cast<HBRUSH>(0x1234);

protected:
    afx_msg void OnReflectedClick() { ++clicks; }
    afx_msg void DrawItem(LPDRAWITEMSTRUCT dis)
    {
        // A reflected WM_DRAWITEM reaches the control whose hwndItem matches, which is this
        // control itself.
        EXPECT_EQ(dis->hwndItem, m_hWnd);
        ++draws;
    }
    afx_msg HBRUSH CtlColor(CDC*, UINT type)
    {
        // The test sends WM_CTLCOLORBTN, which arrives here as CTLCOLOR_BTN.
        EXPECT_EQ(type, static_cast<UINT>(CTLCOLOR_BTN));
        return brush;
    }
    // The value written to *result becomes the parent's WM_NOTIFY return value (99).
    afx_msg void OnReflectedNotify(NMHDR* hdr, LRESULT* result)
    {
        EXPECT_EQ(hdr->hwndFrom, m_hWnd);
        ++notifies;
        *result = 99;
    }
    DECLARE_MESSAGE_MAP()
};

// Notification code -2 is the same code the parent maps for id 2, so reflection decides which of
// the two handlers runs.
BEGIN_MESSAGE_MAP(CSelfButton, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
ON_WM_DRAWITEM_REFLECT()
ON_WM_CTLCOLOR_REFLECT()
ON_NOTIFY_REFLECT(-2, OnReflectedNotify)
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    // Only the parent's handlers write here. The test uses it to show that reflected notifications
    // skip the parent.
    std::vector<std::string> heard;

protected:
    afx_msg void OnButton1() { heard.push_back("clicked 1"); }
    afx_msg void OnButton2() { heard.push_back("clicked 2"); }
    afx_msg void OnNotify2(NMHDR*, LRESULT* result)
    {
        heard.push_back("notify 2");
        *result = 5;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_BN_CLICKED(1, OnButton1)
ON_BN_CLICKED(2, OnButton2)
ON_NOTIFY(-2, 2, OnNotify2)
END_MESSAGE_MAP()

TEST_F(WndTest, ControlNotificationsAreReflectedToControlsThatHandleThem)
{
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, NULL, "Parent", WS_POPUP, 0, 0, 300, 200, NULL, NULL));
    CSelfButton self;
    // The self-handling control gets id 1. The plain CWnd at id 2 has no reflect entries, so its
    // notifications stay with the parent.
    ASSERT_TRUE(self.Create(NULL, "self", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 1));
    CWnd plain;
    ASSERT_TRUE(plain.Create(NULL, "plain", WS_CHILD | WS_VISIBLE, CRect(0, 30, 50, 50), &parent, 2));

    // The control's handle travels in lParam, and reflection uses it to find the control's object.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(self.m_hWnd));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), reinterpret_cast<LPARAM>(plain.m_hWnd));
    EXPECT_EQ(self.clicks, 1);
    EXPECT_EQ(parent.heard, (std::vector<std::string>{"clicked 2"})) << "the control kept its own click";

    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 1;
    dis.hwndItem = self.m_hWnd;
    // TRUE comes back because the control drew the item.
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 1, reinterpret_cast<LPARAM>(&dis)), TRUE);
    EXPECT_EQ(self.draws, 1);
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, 0, reinterpret_cast<LPARAM>(self.m_hWnd)),
              reinterpret_cast<LRESULT>(self.brush));
    self.brush = NULL;
    // With a NULL brush the parent handles the message itself. Its map has no entry for it, so 0
    // is returned.
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, 0, reinterpret_cast<LPARAM>(self.m_hWnd)), 0)
        << "a control that gives no brush leaves the colour to its parent";

    NMHDR hdr{self.m_hWnd, 1, static_cast<UINT>(-2)};
    // 99 comes from the control; the plain control's notify below yields the parent's 5.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&hdr)), 99);
    NMHDR other{plain.m_hWnd, 2, static_cast<UINT>(-2)};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&other)), 5);
    EXPECT_EQ(self.notifies, 1);
    EXPECT_EQ(parent.heard.back(), "notify 2");
}

TEST_F(WndTest, HandleMapsKeepPermanentAndTemporaryObjectsApart)
{
    // The window is made without MFC, so no permanent object maps to it yet.
    HWND raw = ::CreateWindowExA(0, spy::MessageSpy::ClassName(), "raw", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    // FromHandle makes a temporary object and returns the same one until DeleteTempMap runs.
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandle(raw), temp);
    EXPECT_EQ(temp->m_hWnd, raw);
    CWnd::DeleteTempMap();
    // Attaching while a temporary object holds the handle: the attached object answers from then
    // on, and the temporary one lets go of the handle without destroying the window.
    CWnd::FromHandle(raw);
    CWnd attached;
    EXPECT_TRUE(attached.Attach(raw));
    EXPECT_EQ(CWnd::FromHandle(raw), &attached);
    // The temporary object was replaced by the attached one, so deleting the temp map leaves the
    // window alive.
    CWnd::DeleteTempMap();
    EXPECT_TRUE(::IsWindow(raw));
    EXPECT_EQ(CWnd::FromHandle(raw), &attached);
    // Detach returns the handle and removes the permanent entry.
    EXPECT_EQ(attached.Detach(), raw);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    // The object last found for a handle is never answered once another holds the handle.
    CWnd first, second;
    EXPECT_TRUE(first.Attach(raw));
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), &first);
    first.Detach();
    EXPECT_TRUE(second.Attach(raw));
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), &second);
    // FromHandle prefers the permanent object over making a temporary one.
    EXPECT_EQ(CWnd::FromHandle(raw), &second);
    second.Detach();
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    // Subclassing an existing window sends its messages through the map, then back.
    CTestWnd sub;
    ASSERT_TRUE(sub.SubclassWindow(raw));
    // Subclassed, the window's messages pass through CTestWnd's map, so OnUser answers 42.
    EXPECT_EQ(::SendMessageA(raw, WM_USER + 1, 1, 2), 42);
    EXPECT_EQ(sub.UnsubclassWindow(), raw);
    // Unsubclassed, the window's own procedure answers, and it returns 0 here.
    EXPECT_EQ(::SendMessageA(raw, WM_USER + 1, 1, 2), 0);
    ::DestroyWindow(raw);
    // This drops the temporary objects made above, which still name the destroyed handle.
    CWnd::DeleteTempMap();
}

TEST_F(WndTest, DescendantsAreFoundAndReachedDeep)
{
    CWnd top, mid, leaf;
    ASSERT_TRUE(top.CreateEx(0, NULL, "top", WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    ASSERT_TRUE(mid.Create(NULL, "mid", WS_CHILD, CRect(0, 0, 50, 50), &top, 10));
    ASSERT_TRUE(leaf.Create(NULL, "leaf", WS_CHILD, CRect(0, 0, 5, 5), &mid, 11));
    // The search descends through mid to find leaf, whose id is 11.
    EXPECT_EQ(top.GetDescendantWindow(11), &leaf);
    EXPECT_EQ(top.GetDescendantWindow(10), &mid);
    EXPECT_EQ(top.GetDescendantWindow(12), nullptr);
    spy::MessageSpy spy;
    spy.Watch(mid.m_hWnd);
    spy.Watch(leaf.m_hWnd);
    top.SendMessageToDescendants(WM_USER + 5, 1, 2);
    EXPECT_TRUE(spy.Matches({{WM_USER + 5, spy::Sent, 0, 0, mid.m_hWnd}, {WM_USER + 5, spy::Sent, 0, 0, leaf.m_hWnd}}));
    // With FALSE only direct children get the message, so leaf records nothing.
    top.SendMessageToDescendants(WM_USER + 5, 1, 2, FALSE);
    EXPECT_TRUE(spy.Matches({{WM_USER + 5, spy::Sent, 0, 0, mid.m_hWnd}}));
    // No frame window is on the way up, so nullptr. The chain still ends at top.
    EXPECT_EQ(leaf.GetParentFrame(), nullptr);
    EXPECT_EQ(leaf.GetTopLevelParent(), &top);
}

TEST_F(WndTest, CenterWindowCentresOnTheOwnerOrTheScreen)
{
    CWnd owner, popup;
    ASSERT_TRUE(owner.CreateEx(0, NULL, "owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, NULL, NULL));
    ASSERT_TRUE(popup.CreateEx(0, NULL, "popup", WS_POPUP, 0, 0, 100, 50, owner.m_hWnd, NULL));
    popup.CenterWindow();
    CRect r;
    popup.GetWindowRect(&r);
    // The owner spans 100..500 by 100..400 with centre (300,250). The 100x50 popup goes at
    // 300-50=250, 250-25=225.
    EXPECT_EQ(r.left, 250);
    EXPECT_EQ(r.top, 225);
    owner.ShowWindow(SW_HIDE);
    popup.CenterWindow();
    popup.GetWindowRect(&r);
    // With the owner hidden, the popup centres on the 1024x768 screen: 462, 359.
    EXPECT_EQ(r.left, (1024 - 100) / 2);
    EXPECT_EQ(r.top, (768 - 50) / 2);
}

TEST_F(WndTest, NestedModalLoopsRunScriptedActionsAndReturnTheirResults)
{
    CWnd owner, outer, inner;
    ASSERT_TRUE(owner.CreateEx(0, NULL, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL));
    ASSERT_TRUE(outer.CreateEx(0, NULL, "outer", WS_POPUP | WS_CAPTION, 10, 10, 200, 100, owner.m_hWnd, NULL));
    ASSERT_TRUE(inner.CreateEx(0, NULL, "inner", WS_POPUP | WS_CAPTION, 20, 20, 100, 50, outer.m_hWnd, NULL));
    spy::MessageSpy spy;
    spy.Unignore(WM_ENTERIDLE);
    spy.Watch(owner.m_hWnd);
    spy.Watch(outer.m_hWnd);
    spy.Watch(inner.m_hWnd);
    int innerResult = 0;
    // The callback runs once, inside the next modal loop, with that loop's window.
    host::RunInNextModalLoop([&](HWND modal) {
        EXPECT_EQ(modal, outer.m_hWnd);
        EXPECT_TRUE(outer.IsWindowVisible()) << "MLF_SHOWONIDLE showed the window when the queue went idle";
        // This is registered inside the outer callback, so it applies to the loop that
        // inner.RunModalLoop starts.
        host::RunInNextModalLoop([&](HWND nested) {
            EXPECT_EQ(nested, inner.m_hWnd);
            inner.EndModalLoop(7);
        });
        innerResult = inner.RunModalLoop();
        // The outer loop is ended only after the inner one has returned 7.
        outer.EndModalLoop(3);
    });
    EXPECT_EQ(outer.RunModalLoop(MLF_SHOWONIDLE), 3);
    EXPECT_EQ(innerResult, 7);
    auto interesting = [&](HWND h) {
        std::vector<std::pair<UINT, bool>> got;
        for (const spy::Recorded& r : spy.Messages(h))
            if (r.message == WM_ENTERIDLE || r.message == WM_KICKIDLE || r.message == WM_SHOWWINDOW || r.message == WM_NULL)
                got.emplace_back(r.message, r.posted);
        return got;
    };
    using P = std::vector<std::pair<UINT, bool>>;
    // The owner gets one sent WM_ENTERIDLE, from the outer loop.
    EXPECT_EQ(interesting(owner.m_hWnd), (P{{WM_ENTERIDLE, false}}));
    // The inner loop's idle notice goes to its owner, the outer window; the WM_NULLs that end
    // the loops stay in the queue.
    EXPECT_EQ(interesting(outer.m_hWnd), (P{{WM_SHOWWINDOW, false}, {WM_KICKIDLE, false}, {WM_ENTERIDLE, false}}));
    EXPECT_EQ(interesting(inner.m_hWnd), (P{{WM_KICKIDLE, false}}));
    MSG pending;
    // Each EndModalLoop leaves a WM_NULL queued for its window, one for inner and one for outer.
    EXPECT_TRUE(::PeekMessageA(&pending, inner.m_hWnd, WM_NULL, WM_NULL, PM_REMOVE));
    EXPECT_TRUE(::PeekMessageA(&pending, outer.m_hWnd, WM_NULL, WM_NULL, PM_REMOVE));
    int unanswered = 0;
    // A loop with no scripted action reports a nonfatal failure naming the window and returns -1.
    EXPECT_NONFATAL_FAILURE(unanswered = inner.RunModalLoop(), "Unanswered modal loop: modal loop \"inner\"");
    EXPECT_EQ(unanswered, -1);
}

// A window whose frame is its own: a 10-pixel border all round and a 20-pixel band on top,
// pressed and released in the band by the mouse.
class CFramedWnd : public CWnd {
protected:
    afx_msg void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* p)
    {
        // rgrc[0] arrives as the window rectangle. Its top edge moves 30 (10 of border plus the
        // 20-pixel band) and its other edges move 10.
        RECT& r = p->rgrc[0];
        r.left += 10;
        r.top += 30;
        r.right -= 10;
        r.bottom -= 10;
    }
    afx_msg void OnNcLButtonDown(UINT hit, CPoint p)
    {
        // The point is logged in screen coordinates. The hit code is logged but not checked.
        g_log.push_back("ncdown " + std::to_string(hit) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    afx_msg void OnNcLButtonUp(UINT hit, CPoint p)
    {
        g_log.push_back("ncup " + std::to_string(hit) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFramedWnd, CWnd)
ON_WM_NCCALCSIZE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

TEST_F(WndTest, NonClientSizeAndButtonReleaseReachTheirHandlers)
{
    CFramedWnd wnd;
    // The window is 200x150 at (100,100). The client area is then 180x110 at screen (110,130);
    // after the resize to 300x200 it is 280x160.
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "framed", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 250), nullptr, 0));
    // At creation and after a resize the handler decides the client area.
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_EQ(CRect(0, 0, 180, 110), client);
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    EXPECT_EQ(CPoint(110, 130), origin);
    wnd.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    wnd.GetClientRect(&client);
    EXPECT_EQ(CRect(0, 0, 280, 160), client);
    // A press and a release in the band (screen coordinates, as the platform gives them).
    host::MouseMove(150, 110);
    host::MouseDown();
    host::MouseUp();
    ui::PumpUntilIdle();
    // Exactly one press and one release must arrive, with no client-area mouse entries.
    ASSERT_EQ(2u, g_log.size());
    EXPECT_EQ(0u, g_log[0].find("ncdown "));
    EXPECT_NE(std::string::npos, g_log[0].find(" 150,110"));
    EXPECT_EQ(0u, g_log[1].find("ncup "));
    EXPECT_NE(std::string::npos, g_log[1].find(" 150,110"));
    wnd.DestroyWindow();
}

}  // namespace
