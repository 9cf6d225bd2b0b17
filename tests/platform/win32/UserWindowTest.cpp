// Window creation, destruction, geometry and the window tree.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <MessageSpy.h>
#include <UiTest.h>

using namespace spy;

namespace {

// Each test gets its own MessageSpy; Create makes windows of the spy's class, so the messages they
// receive can be checked through spy.Matches and spy.Count.
class UserWindowTest : public ui::UiTest {
protected:
    MessageSpy spy;

    // The control id travels in the HMENU argument, as CreateWindowEx takes a child's id there;
    // the cast through INT_PTR widens it to pointer size. With the defaults the result is a
    // top-level window with no id, no extended style and the title "Spy".
    HWND Create(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, int id = 0, DWORD ex = 0,
                const char* title = "Spy")
    {
        return CreateWindowExA(ex, MessageSpy::ClassName(), title, style, x, y, cx, cy, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

TEST_F(UserWindowTest, VisibleOverlappedWindowIsCreatedShownAndActivatedInOrder)
{
    // The window rectangle is (10,20)-(310,220); WS_VISIBLE makes creation go on to show and
    // activate the window.
    HWND w = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200);
    ASSERT_TRUE(w);
    // The client sizes follow the frame metrics checked below: 300 - 2*4 = 292 wide, and 200 - 23
    // (4 frame + 19 caption) - 4 (bottom frame) = 173 high. WM_MOVE reports the client origin on
    // the screen, (10+4, 20+23) = (14,43). WM_GETMINMAXINFO comes before WM_NCCREATE, and showing
    // and activating begin only after WM_CREATE.
    EXPECT_TRUE(spy.Matches({
        {WM_GETMINMAXINFO, Sent},
        {WM_NCCREATE, Sent},
        {WM_NCCALCSIZE, Sent | WParam, FALSE},
        {WM_CREATE, Sent},
        {WM_SIZE, Sent | WParam | LParam, SIZE_RESTORED, MAKELPARAM(300 - 8, 200 - 23 - 4)},
        {WM_MOVE, Sent | LParam, 0, MAKELPARAM(10 + 4, 20 + 23)},
        {WM_SHOWWINDOW, Sent | WParam, TRUE},
        {WM_WINDOWPOSCHANGING, Sent},
        {WM_ACTIVATEAPP, Sent | WParam, TRUE},
        {WM_NCACTIVATE, Sent | WParam, TRUE},
        {WM_ACTIVATE, Sent | WParam, WA_ACTIVE},
        {WM_SETFOCUS, Sent},
        {WM_NCPAINT, Sent},
        {WM_ERASEBKGND, Sent},
        {WM_WINDOWPOSCHANGED, Sent},
    }));
    // Activating a top-level window also gives it the focus when no child holds it.
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    char title[16];
    // The answer is the length copied without the terminator, 3 for "Spy".
    EXPECT_EQ(GetWindowTextA(w, title, sizeof title), 3);
    EXPECT_STREQ(title, "Spy");
    // The paint comes when the queue has nothing else.
    PostMessageA(w, WM_USER, 1, 2);
    ui::PumpUntilIdle();
    // WM_PAINT comes after the posted WM_USER even though the window was invalid first; the flags
    // make 1 and 2 part of the match.
    EXPECT_TRUE(spy.Matches({{WM_USER, Posted | WParam | LParam, 1, 2}, {WM_PAINT, Posted}}));
}

TEST_F(UserWindowTest, ChildCreationNotifiesParentAndStaysOutOfActivation)
{
    HWND parent = Create(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    spy.Clear();
    // A bordered child at (5,6) in the parent's client, 50x40, id 7, made while the parent is
    // still hidden.
    HWND child = Create(WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 6, 50, 40, parent, 7);
    ASSERT_TRUE(child);
    // The 1-pixel border on each side leaves a 48x38 client, and WM_MOVE gives its origin relative
    // to the parent's client, (5+1, 6+1). WM_PARENTNOTIFY packs WM_CREATE in the low word and the
    // id in the high word, with the child's handle in lParam. A child sends no activation or focus
    // messages.
    EXPECT_TRUE(spy.Matches({
        {WM_NCCREATE, Sent, 0, 0, child},
        {WM_NCCALCSIZE, Sent, 0, 0, child},
        {WM_CREATE, Sent, 0, 0, child},
        {WM_SIZE, Sent | LParam, 0, MAKELPARAM(48, 38), child},
        {WM_MOVE, Sent | LParam, 0, MAKELPARAM(6, 7), child},
        {WM_PARENTNOTIFY, Sent | WParam | LParam, MAKEWPARAM(WM_CREATE, 7), reinterpret_cast<LPARAM>(child), parent},
        {WM_SHOWWINDOW, Sent | WParam, TRUE, 0, child},
        {WM_WINDOWPOSCHANGING, Sent, 0, 0, child},
        {WM_WINDOWPOSCHANGED, Sent, 0, 0, child},
    }));
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    // IsWindowVisible needs every ancestor to be visible, while the child's own WS_VISIBLE bit
    // stays set, as the next line checks.
    EXPECT_FALSE(IsWindowVisible(child)) << "parent is hidden";
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(UserWindowTest, CreationFailsWhenCreateOrNcCreateRefuses)
{
    // refuse names the message whose answer fails creation, and answer is what the handler gives
    // back for it.
    struct Case {
        UINT refuse;
        LRESULT answer;
        std::vector<Expected> tail;
    };
    std::vector<Case> cases = {
        {WM_CREATE, -1, {{WM_NCCALCSIZE, Sent}, {WM_CREATE, Sent}, {WM_DESTROY, Sent}, {WM_NCDESTROY, Sent}}},
        {WM_NCCREATE, FALSE, {{WM_NCDESTROY, Sent}}},
    };
    for (const Case& c : cases) {
        // Only the refused message gets an answer from the handler; every other message gets
        // nullopt.
        spy.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == c.refuse)
                return c.answer;
            return std::nullopt;
        };
        // The count taken before lets the check at the end prove that the refused window left
        // nothing behind.
        int before = host::CountWindows();
        EXPECT_EQ(Create(WS_POPUP, 0, 0, 10, 10), nullptr);
        std::vector<Expected> expected{{WM_NCCREATE, Sent}};
        // For a WM_NCCREATE refusal the list becomes WM_NCCREATE then WM_NCDESTROY; for a
        // WM_CREATE refusal the case's tail follows WM_NCCREATE.
        if (c.refuse == WM_NCCREATE)
            expected = {{WM_NCCREATE, Sent}, {WM_NCDESTROY, Sent}};
        else
            expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        // MessageName labels a failure with the message that was refused.
        EXPECT_TRUE(spy.Matches(expected)) << MessageName(c.refuse);
        EXPECT_EQ(host::CountWindows(), before);
    }
}

TEST_F(UserWindowTest, DestroyTakesOwnedWindowsFirstThenDestroyTopDownAndNcDestroyBottomUp)
{
    HWND top = Create(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    HWND child = Create(WS_CHILD, 0, 0, 10, 10, top, 1);
    HWND grandchild = Create(WS_CHILD, 0, 0, 5, 5, child, 2);
    // A WS_POPUP with a parent handle is owned by that window, not its child.
    HWND owned = Create(WS_POPUP, 0, 0, 50, 50, top);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(owned), top) << "a popup's parent is its owner";
    spy.Clear();
    ASSERT_TRUE(DestroyWindow(top));
    // The owned popup is destroyed completely first. Then WM_DESTROY goes from the top down (top,
    // child, grandchild) and WM_NCDESTROY comes back from the bottom up (grandchild, child, top).
    EXPECT_TRUE(spy.Matches({
        {WM_DESTROY, Sent, 0, 0, owned},
        {WM_NCDESTROY, Sent, 0, 0, owned},
        {WM_DESTROY, Sent, 0, 0, top},
        {WM_DESTROY, Sent, 0, 0, child},
        {WM_DESTROY, Sent, 0, 0, grandchild},
        {WM_NCDESTROY, Sent, 0, 0, grandchild},
        {WM_NCDESTROY, Sent, 0, 0, child},
        {WM_NCDESTROY, Sent, 0, 0, top},
    }));
    for (HWND h : {top, child, grandchild, owned})
        EXPECT_FALSE(IsWindow(h));
    // All four windows made here are gone, and no other window is counted.
    EXPECT_EQ(host::CountWindows(), 0);
}

// Look-ups remember the windows they found; a window that goes must not be found afterwards,
// whichever thread looked it up before and whichever way it went.
TEST_F(UserWindowTest, AWindowThatGoesIsNotFoundByThreadsThatFoundItBefore)
{
    HWND top = Create(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    HWND child = Create(WS_CHILD, 0, 0, 10, 10, top, 7);
    ASSERT_TRUE(IsWindow(child));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    // Looking the child up twice before destroying it means it has already been found by this
    // thread.
    ASSERT_TRUE(DestroyWindow(child));
    EXPECT_FALSE(IsWindow(child));
    // Clearing the error first shows that the next call sets ERROR_INVALID_WINDOW_HANDLE itself.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrA(child, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    // A message to a gone window is not delivered; SendMessage answers 0 and sets the same error.
    EXPECT_EQ(SendMessageA(child, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));

    // A worker's windows go with the worker, without messages; this thread looked one up while
    // the worker was still there.
    std::atomic<HWND> theirs{nullptr};
    // lookedUp keeps the worker thread and its window alive until this thread has used the handle.
    std::atomic<bool> lookedUp{false};
    std::thread worker([&] {
        // The window belongs to the worker thread; storing it in the atomic is what lets this
        // thread see it.
        theirs = CreateWindowExA(0, MessageSpy::ClassName(), "Theirs", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                 nullptr, nullptr);
        while (!lookedUp)
            std::this_thread::yield();
    });
    // Spin until the worker's window exists, then look it up from this thread.
    while (!theirs)
        std::this_thread::yield();
    EXPECT_TRUE(IsWindow(theirs));
    EXPECT_EQ(GetWindowLongPtrA(theirs, GWL_STYLE) & WS_POPUP, WS_POPUP);
    lookedUp = true;
    // The worker ends once it sees lookedUp, and its window goes with it.
    worker.join();
    EXPECT_FALSE(IsWindow(theirs));
    // A handle that went with its thread gives 0 like one that was destroyed.
    EXPECT_EQ(GetWindowLongPtrA(theirs, GWL_STYLE), 0);

    // Windows made after others went are found, and the ones still here are still found.
    HWND later = Create(WS_CHILD, 0, 0, 10, 10, top, 8);
    EXPECT_TRUE(IsWindow(later));
    EXPECT_EQ(GetDlgCtrlID(later), 8);
    EXPECT_EQ(GetParent(later), top);
    EXPECT_TRUE(IsWindow(top));
}

TEST_F(UserWindowTest, DestroyingAVisibleActiveWindowHidesItAndActivatesTheNext)
{
    HWND first = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND second = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 200);
    // The window made last with WS_VISIBLE takes the activation.
    EXPECT_EQ(GetActiveWindow(), second);
    spy.Clear();
    DestroyWindow(second);
    // The destroyed window is hidden first, and activation and focus move to first inside that
    // hide, before WM_WINDOWPOSCHANGED. first may or may not repaint, so those two are Optional.
    // The destroy messages come only after the hide is done.
    EXPECT_TRUE(spy.Matches({
        {WM_WINDOWPOSCHANGING, Sent, 0, 0, second},
        {WM_NCACTIVATE, Sent | WParam, FALSE, 0, second},
        {WM_ACTIVATE, Sent | WParam, WA_INACTIVE, 0, second},
        {WM_NCACTIVATE, Sent | WParam, TRUE, 0, first},
        {WM_ACTIVATE, Sent | WParam, WA_ACTIVE, 0, first},
        {WM_KILLFOCUS, Sent, 0, 0, second},
        {WM_SETFOCUS, Sent, 0, 0, first},
        {WM_NCPAINT, Sent | Optional, 0, 0, first},
        {WM_ERASEBKGND, Sent | Optional, 0, 0, first},
        {WM_WINDOWPOSCHANGED, Sent, 0, 0, second},
        {WM_DESTROY, Sent, 0, 0, second},
        {WM_NCDESTROY, Sent, 0, 0, second},
    }));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
}

TEST_F(UserWindowTest, NonClientGeometryFollowsTheClassicMetrics)
{
    struct Case {
        DWORD style;
        DWORD ex;
        BOOL menu;
        RECT expected;
    };
    // Offsets per style: WS_OVERLAPPEDWINDOW has a 4-pixel frame and a 19-pixel caption (-23 = -4
    // - 19), and a menu adds 19 more (-42). A captioned popup has a 3-pixel frame (-22 = -3 - 19).
    // WS_BORDER is 1, WS_EX_CLIENTEDGE 2, WS_EX_DLGMODALFRAME 3, and a plain child has no frame at
    // all.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 104, 104}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 104, 104}},
        {WS_POPUP | WS_CAPTION, 0, FALSE, {-3, -22, 103, 103}},
        {WS_POPUP | WS_BORDER, 0, FALSE, {-1, -1, 101, 101}},
        {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 102, 102}},
        {WS_POPUP, WS_EX_DLGMODALFRAME, FALSE, {-3, -3, 103, 103}},
        {WS_CHILD, 0, FALSE, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 100, 100};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.ex));
        EXPECT_EQ(r.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(r.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(r.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.style;
        // Menu cases are skipped because Create passes no menu. Child styles are skipped because a
        // top-level window with WS_CHILD is refused, as shown with ERROR_TLW_WITH_WSCHILD further
        // on.
        if (c.menu || (c.style & WS_CHILD))
            continue;
        // A window of the adjusted size gets exactly the client area asked for (large enough to
        // stay above the minimum tracking size).
        RECT big{0, 0, 200, 150};
        // For WS_OVERLAPPEDWINDOW the 200x150 client becomes a 208x177 window.
        AdjustWindowRectEx(&big, c.style, FALSE, c.ex);
        HWND w = Create(c.style, 100, 100, big.right - big.left, big.bottom - big.top, nullptr, 0, c.ex);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 200) << std::hex << c.style;
        EXPECT_EQ(client.bottom, 150) << std::hex << c.style;
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        // The client origin is the window position minus the negative offsets, for example 100 -
        // (-4) = 104 and 100 - (-23) = 123.
        EXPECT_EQ(origin.x, 100 - c.expected.left);
        EXPECT_EQ(origin.y, 100 - c.expected.top);
        DestroyWindow(w);
    }
}

TEST_F(UserWindowTest, HitTestingFindsFramePartsAndTheDeepestChild)
{
    // The window rectangle is (100,100)-(400,300): a 4-pixel frame, a caption band from y 104 to
    // 123, then the client.
    HWND top = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, 1);
    HWND inner = Create(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, child, 2);
    // The hidden child sits at (150,10) in the top window's client, which the last case and the
    // ChildWindowFromPoint checks use.
    HWND hidden = Create(WS_CHILD, 150, 10, 50, 50, top, 3);
    struct Case {
        POINT screen;
        LRESULT hit;
        HWND window;
    };
    // Client origin is (104, 123).
    const Case cases[] = {
        {{150, 110}, HTCAPTION, top},
        {{105, 110}, HTSYSMENU, top},
        {{390, 110}, HTCLOSE, top},
        {{101, 200}, HTLEFT, top},
        {{398, 298}, HTBOTTOMRIGHT, top},
        {{104 + 15, 123 + 15}, HTCLIENT, child},
        {{104 + 35, 123 + 35}, HTCLIENT, inner},
        {{104 + 160, 123 + 20}, HTCLIENT, top},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFromPoint(c.screen), c.window) << c.screen.x << "," << c.screen.y;
        // The top window's own WM_NCHITTEST reports points over its children as HTCLIENT, because
        // children lie inside its client area.
        EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(c.screen.x, c.screen.y)),
                  c.window == top ? c.hit : HTCLIENT)
            << c.screen.x << "," << c.screen.y;
    }
    // ChildWindowFromPoint takes a point in the parent's client coordinates and counts hidden
    // children. With CWP_SKIPINVISIBLE it falls back to the parent itself, and a point outside the
    // parent gives nullptr.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{160, 20}), hidden) << "hidden children count";
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{160, 20}, CWP_SKIPINVISIBLE), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{1000, 20}), nullptr);
    POINT p{0, 0};
    // Neither child has a border, so inner's origin is (10+20, 10+20) in top's client.
    MapWindowPoints(inner, top, &p, 1);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 30);
}

TEST_F(UserWindowTest, TreeQueriesFollowZOrderAndOwnership)
{
    HWND a = Create(WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0, 0, "A");
    HWND b = Create(WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0, 0, "B");
    // The popup is owned by a, not a child of it, so it takes part in the top-level z-order.
    HWND popup = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, a, 0, 0, "P");
    HWND c1 = Create(WS_CHILD, 0, 0, 10, 10, a, 1);
    HWND c2 = Create(WS_CHILD, 0, 0, 10, 10, a, 2);
    // The popup is above both its owner and b, and b, made after a, is above a.
    EXPECT_EQ(GetTopWindow(nullptr), popup);
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_CHILD), c1) << "children keep creation order";
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDPREV), c1);
    // a's last active popup is the visible popup it owns.
    EXPECT_EQ(GetLastActivePopup(a), popup);
    EXPECT_EQ(GetAncestor(c2, GA_ROOT), a);
    // GA_ROOT follows parents only, and GA_ROOTOWNER also follows the owner.
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), a);
    EXPECT_EQ(GetAncestor(c1, GA_PARENT), a);
    EXPECT_TRUE(IsChild(a, c1));
    EXPECT_FALSE(IsChild(a, popup));
    EXPECT_EQ(FindWindowA(nullptr, "B"), b);
    EXPECT_EQ(FindWindowA("spywindow", "A"), a) << "class names ignore case";
    // FindWindowExA starts after c1 among a's children.
    EXPECT_EQ(FindWindowExA(a, c1, nullptr, nullptr), c2);
    std::vector<HWND> seen;
    EnumChildWindows(a, [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    // EnumChildWindows visits the children in the same order as GW_CHILD and GW_HWNDNEXT.
    EXPECT_EQ(seen, (std::vector<HWND>{c1, c2}));
    // An answer of FALSE stops the enumeration, which then answers FALSE.
    seen.clear();
    auto first = [](HWND h, LPARAM l) {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return FALSE;
    };
    EXPECT_FALSE(EnumChildWindows(a, first, reinterpret_cast<LPARAM>(&seen)));
    EXPECT_FALSE(EnumWindows(first, reinterpret_cast<LPARAM>(&seen)));
    EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId(), first, reinterpret_cast<LPARAM>(&seen)));
    // Each of the three enumerations stops after its first window, so seen holds one window from
    // each, the first being c1.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], c1);
    DWORD pid = 0;
    // GetWindowThreadProcessId answers the thread id and stores the process id.
    EXPECT_NE(GetWindowThreadProcessId(a, &pid), 0u);
    EXPECT_NE(pid, 0u);
    // Raising a without moving, sizing or activating it.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), popup) << "owned windows stay above their owner";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
}

LRESULT CALLBACK Uppercase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Holds the procedure that Uppercase replaced, and Uppercase passes every message on to it; it
// must be set before the window's next message.
WNDPROC g_previous = nullptr;

LRESULT CALLBACK Uppercase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SETTEXT) {
        // The text is copied so that the caller's string stays as it was; the cast to unsigned
        // char keeps toupper's argument in range for any byte.
        std::string text = reinterpret_cast<const char*>(lParam);
        for (char& ch : text)
            ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        // The copy outlives this call because CallWindowProcA returns before text is destroyed, so
        // the previous procedure stores the uppercased text.
        return CallWindowProcA(g_previous, hwnd, msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return CallWindowProcA(g_previous, hwnd, msg, wParam, lParam);
}

TEST_F(UserWindowTest, SubclassingThroughTheWindowProcedureLong)
{
    HWND w = Create(WS_POPUP, 0, 0, 10, 10);
    // SetWindowLongPtrA answers the procedure it replaced, which becomes the one Uppercase chains
    // to.
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Uppercase)));
    ASSERT_TRUE(g_previous);
    SetWindowTextA(w, "hello");
    char text[16];
    GetWindowTextA(w, text, sizeof text);
    // The window keeps the text as the chained procedure stored it, already uppercased.
    EXPECT_STREQ(text, "HELLO");
    EXPECT_EQ(GetWindowTextLengthA(w), 5);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(Uppercase));
    // User data starts at 0, which the first set answers as the previous value.
    EXPECT_EQ(SetWindowLongPtrA(w, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 42);
    SetLastError(0);
    // An index outside what the class provides answers 0 and sets ERROR_INVALID_INDEX.
    EXPECT_EQ(GetWindowLongPtrA(w, 64), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    spy.Clear();
    // Changing the style goes through the window, with GWL_STYLE in wParam of both messages.
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
    EXPECT_TRUE(spy.Matches({{WM_STYLECHANGING, Sent | WParam, static_cast<WPARAM>(GWL_STYLE)},
                             {WM_STYLECHANGED, Sent | WParam, static_cast<WPARAM>(GWL_STYLE)}}));
}

TEST_F(UserWindowTest, MovingAndSizingSendsPositionMessages)
{
    HWND w = Create(WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    spy.Clear();
    ASSERT_TRUE(MoveWindow(w, 20, 30, 120, 80, TRUE));
    // A size change sends WM_NCCALCSIZE with TRUE. WM_MOVE and WM_SIZE follow WM_WINDOWPOSCHANGED,
    // and for a borderless popup the client origin is the window position (20,30).
    EXPECT_TRUE(spy.Matches({
        {WM_WINDOWPOSCHANGING, Sent},
        {WM_NCCALCSIZE, Sent | WParam, TRUE},
        {WM_NCPAINT, Sent | Optional},
        {WM_ERASEBKGND, Sent | Optional},
        {WM_WINDOWPOSCHANGED, Sent},
        {WM_MOVE, Sent | LParam, 0, MAKELPARAM(20, 30)},
        {WM_SIZE, Sent | WParam | LParam, SIZE_RESTORED, MAKELPARAM(120, 80)},
    }));
    // A move alone, without resizing, so WM_NCCALCSIZE and WM_SIZE are not expected.
    SetWindowPos(w, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // A moved window paints itself again where it now lies.
    EXPECT_TRUE(spy.Matches({{WM_WINDOWPOSCHANGING, Sent},
                             {WM_NCPAINT, Sent | Optional},
                             {WM_ERASEBKGND, Sent | Optional},
                             {WM_WINDOWPOSCHANGED, Sent},
                             {WM_MOVE, Sent}}));
    SetWindowPos(w, nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(spy.Matches({})) << "nothing changes, nothing is sent";
    // A handler that changes WINDOWPOS wins.
    spy.handler = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(l)->cx = 33;
        return std::nullopt;
    };
    SetWindowPos(w, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 33);
    EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(UserWindowTest, ShowCommandsChangeStateSizeAndPlacement)
{
    HWND w = Create(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    // ShowWindow answers whether the window was visible before the call.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL)) << "was hidden";
    EXPECT_TRUE(ShowWindow(w, SW_SHOW)) << "was visible";
    spy.Clear();
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    // The maximised window reaches 4 pixels past each side, so its frame is hidden. The client is
    // 1028 - (-4) - 8 = 1024 wide, and only the 19-pixel caption is taken from the height.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.right, 1028);
    EXPECT_TRUE(spy.Matches({
        {WM_GETMINMAXINFO, Sent},
        {WM_WINDOWPOSCHANGING, Sent},
        {WM_NCCALCSIZE, Sent | WParam, TRUE},
        {WM_NCPAINT, Sent | Optional},
        {WM_ERASEBKGND, Sent | Optional},
        {WM_WINDOWPOSCHANGED, Sent},
        {WM_MOVE, Sent},
        {WM_SIZE, Sent | WParam | LParam, SIZE_MAXIMIZED, MAKELPARAM(1024, 768 - 19)},
    }));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    // Minimising gives up the activation.
    EXPECT_NE(GetActiveWindow(), w);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(w, &wp);
    // The placement keeps the normal rectangle (10,20)-(310,220) and, because the window was
    // maximised before it was minimised, WPF_RESTORETOMAXIMIZED.
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(wp.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.left, 10);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 220);
    spy.Clear();
    // The first restore goes back to the maximised size with one WM_SIZE; the second returns to
    // the normal rectangle.
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w)) << "restores to maximised";
    EXPECT_EQ(spy.Count(WM_SIZE), 1u);
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 310);
    spy.Clear();
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    // Whether activation and focus messages come depends on whether the window held them when it
    // was hidden, so they are Optional.
    EXPECT_TRUE(spy.Matches({{WM_SHOWWINDOW, Sent | WParam, FALSE},
                             {WM_WINDOWPOSCHANGING, Sent},
                             {WM_NCACTIVATE, Sent | Optional},
                             {WM_ACTIVATE, Sent | Optional},
                             {WM_ACTIVATEAPP, Sent | Optional},
                             {WM_KILLFOCUS, Sent | Optional},
                             {WM_WINDOWPOSCHANGED, Sent}}));
    // Hiding a hidden window answers FALSE, as it was not visible.
    EXPECT_FALSE(ShowWindow(w, SW_HIDE));
    // 99 is no show command: the call answers FALSE and sets ERROR_INVALID_SHOWWIN_COMMAND.
    EXPECT_FALSE(ShowWindow(w, 99));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SHOWWIN_COMMAND));
}

TEST_F(UserWindowTest, ClassesRegisterOnceAndKeepTheirSettings)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Sample";
    // 16 extra bytes hold a pointer-sized value at offset 8 (8 + 8 = 16), which the test sets
    // below.
    wc.cbWndExtra = 16;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // A system colour index plus one stands for the brush of that colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ATOM atom = RegisterClassA(&wc);
    ASSERT_NE(atom, 0);
    // Registering the same name again answers 0 and sets ERROR_CLASS_ALREADY_EXISTS.
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    // MAKEINTATOM lets the atom from the registration stand in for the class name.
    HWND w = CreateWindowExA(0, MAKEINTATOM(atom), "x", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    char name[32];
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 6);
    EXPECT_STREQ(name, "Sample");
    EXPECT_EQ(GetClassLongA(w, GCL_STYLE), static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
    SetWindowLongPtrA(w, 8, 0x1234);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), 0x1234);
    // A class cannot be unregistered while a window of it exists; once the window is destroyed it
    // can.
    EXPECT_FALSE(UnregisterClassA("Sample", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("Sample", nullptr));
    EXPECT_EQ(CreateWindowExA(0, "Sample", "x", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    // WS_CHILD without a parent is refused even for a registered class.
    EXPECT_EQ(CreateWindowExA(0, MessageSpy::ClassName(), "x", WS_CHILD, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

TEST_F(UserWindowTest, TextQueriesCutToTheBufferAndExtraBytesStayInBounds)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Extras";
    // 12 class bytes and 10 window bytes set the bounds that the index checks below test.
    wc.cbClsExtra = 12;
    wc.cbWndExtra = 10;
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND w = CreateWindowExA(0, "Extras", "Caption", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);

    char buffer[8];
    // The filler shows whether anything was written past the count given.
    std::memset(buffer, 'x', sizeof buffer);
    // A count of 4 holds 3 characters and the terminator, and the answer is the 3 copied.
    EXPECT_EQ(GetClassNameA(w, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Ext");
    EXPECT_EQ(buffer[4], 'x') << "nothing is written past the buffer";
    EXPECT_EQ(GetWindowTextA(w, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Capt");
    // A count of 1 leaves room only for the terminator, so the answer is 0 and the buffer is
    // empty.
    EXPECT_EQ(GetWindowTextA(w, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");

    // A window of this class made and destroyed at once gives a handle that no longer names a
    // window.
    HWND gone = CreateWindowExA(0, "Extras", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    // The unary + turns each capture-free lambda into a plain function pointer, so that all four
    // share one type in the list.
    for (auto query : {+[](HWND h) { char b[8]; return GetClassNameA(h, b, sizeof b); },
                       +[](HWND h) { char b[8]; return GetWindowTextA(h, b, sizeof b); },
                       +[](HWND h) { return GetWindowTextLengthA(h); },
                       +[](HWND h) { return static_cast<int>(GetWindowThreadProcessId(h, nullptr)); }}) {
        SetLastError(0);
        EXPECT_EQ(query(gone), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    }

    // Class extra bytes: a pointer-sized value fits at 4 (4 + 8 = 12), not at 5.
    EXPECT_EQ(SetClassLongPtrA(w, 4, 0x55), 0u);
    EXPECT_EQ(GetClassLongPtrA(w, 4), 0x55u);
    SetLastError(0);
    // Offset 5 would reach byte 13 of 12, so both get and set answer 0 with ERROR_INVALID_INDEX.
    EXPECT_EQ(GetClassLongPtrA(w, 5), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    SetLastError(0);
    EXPECT_EQ(SetClassLongPtrA(w, 5, 1), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    // Window extra bytes: a pointer fits at 2, a word at 8; neither past the end.
    EXPECT_EQ(SetWindowLongPtrA(w, 2, 0x0102030405060708), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 2), 0x0102030405060708);
    // The value written at offset 2 occupies bytes 2..9 low byte first, so bytes 8 and 9 hold 0x02
    // and 0x01, read back as the word 0x0102.
    EXPECT_EQ(GetWindowWord(w, 8), 0x0102);
    SetLastError(0);
    // Offset 3 would reach byte 11 of 10, and so would a word at 9.
    EXPECT_EQ(SetWindowLongPtrA(w, 3, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    SetLastError(0);
    EXPECT_EQ(GetWindowWord(w, 9), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("Extras", nullptr));
}

TEST_F(UserWindowTest, DesktopSizeIsConfigurable)
{
    // The desktop window and the screen metrics both follow the size set here.
    host::SetDesktopSize(640, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    RECT r;
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 640);
    // CW_USEDEFAULT gives three quarters of the screen, 480x360 on a 640x480 desktop.
    HWND w = Create(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 360);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    // The same caption height as the metrics used in the geometry tests above.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
}

}  // namespace
