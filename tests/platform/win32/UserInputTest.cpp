// Focus, activation, capture, enabling and the mouse and keyboard input path.
#include <windows.h>

#include <MessageSpy.h>
#include <UiTest.h>

#include <thread>

using namespace spy;

namespace {

class UserInputTest : public ui::UiTest {
protected:
    // Records messages of spy-class windows and of windows given to Watch; Clear empties the
    // record so each check sees only what came after.
    MessageSpy spy;

    HWND Top(int x, int y, const char* title = "T")
    {
        return CreateWindowExA(0, MessageSpy::ClassName(), title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 200, 150,
                               nullptr, nullptr, nullptr, nullptr);
    }
    HWND Child(HWND parent, int id, int x, int y)
    {
        // A child's id travels in the HMENU argument.
        return CreateWindowExA(0, MessageSpy::ClassName(), "", WS_CHILD | WS_VISIBLE, x, y, 50, 50, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

TEST_F(UserInputTest, FocusMovesWithKillAndSetFocus)
{
    HWND top = Top(0, 0);
    HWND a = Child(top, 1, 0, 0), b = Child(top, 2, 60, 0);
    ui::PumpUntilIdle();
    spy.Clear();
    // SetFocus returns the window that lost the focus; after the pump the top window holds it.
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    // Giving the focus to the window that has it returns that window and sends nothing, so the
    // list ends after four messages.
    EXPECT_EQ(SetFocus(b), b);
    // Entries are message, flags, wParam, lParam and window; WM_KILLFOCUS carries the window
    // taking the focus and WM_SETFOCUS the one that lost it.
    EXPECT_TRUE(spy.Matches({
        {WM_KILLFOCUS, Sent | WParam, reinterpret_cast<WPARAM>(a), 0, top},
        {WM_SETFOCUS, Sent | WParam, reinterpret_cast<WPARAM>(top), 0, a},
        {WM_KILLFOCUS, Sent | WParam, reinterpret_cast<WPARAM>(b), 0, a},
        {WM_SETFOCUS, Sent | WParam, reinterpret_cast<WPARAM>(a), 0, b},
    }));
    EXPECT_EQ(GetFocus(), b);
    // Hiding the focus window gives the focus to its parent.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    // Disabling the focus window's parent leaves the focus where it is (a dialog under a modal
    // window keeps its focus control that way); disabling the focus window takes it away.
    SetFocus(a);
    spy.Clear();
    EnableWindow(top, FALSE);
    EXPECT_TRUE(spy.Matches({
        {WM_CANCELMODE, Sent, 0, 0, top},
        {WM_ENABLE, Sent | WParam, FALSE, 0, top},
    }));
    EXPECT_EQ(spy.Count(WM_KILLFOCUS), 0u);
    EXPECT_EQ(GetFocus(), a);
    // EnableWindow returns nonzero when the window was disabled before, so the second call returns
    // FALSE.
    EXPECT_TRUE(EnableWindow(top, TRUE)) << "was disabled";
    EXPECT_FALSE(EnableWindow(top, TRUE));
    spy.Clear();
    EnableWindow(a, FALSE);
    // Disabling the focus window itself sends WM_KILLFOCUS with wParam 0, since no window takes
    // the focus.
    EXPECT_TRUE(spy.Matches({
        {WM_CANCELMODE, Sent, 0, 0, a},
        {WM_KILLFOCUS, Sent | WParam, 0, 0, a},
        {WM_ENABLE, Sent | WParam, FALSE, 0, a},
    }));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UserInputTest, ActivationSwitchesBetweenTopLevelWindows)
{
    HWND first = Top(0, 0, "first");
    HWND second = Top(300, 0, "second");
    ui::PumpUntilIdle();
    spy.Clear();
    // SetActiveWindow returns the window that was active, the one made last.
    EXPECT_EQ(SetActiveWindow(first), second);
    // The old window is deactivated before the new one is activated, each WM_ACTIVATE's lParam
    // names the other window, and the focus moves last.
    EXPECT_TRUE(spy.Matches({
        {WM_NCACTIVATE, Sent | WParam, FALSE, 0, second},
        {WM_ACTIVATE, Sent | WParam | LParam, WA_INACTIVE, reinterpret_cast<LPARAM>(first), second},
        {WM_NCACTIVATE, Sent | WParam, TRUE, 0, first},
        {WM_ACTIVATE, Sent | WParam | LParam, WA_ACTIVE, reinterpret_cast<LPARAM>(second), first},
        {WM_KILLFOCUS, Sent, 0, 0, second},
        {WM_SETFOCUS, Sent, 0, 0, first},
    }));
    EXPECT_EQ(GetTopWindow(nullptr), first) << "the active window comes to the top";
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_TRUE(SetForegroundWindow(second));
    EXPECT_EQ(GetActiveWindow(), second);
    // Hiding every window ends the application's activation.
    spy.Clear();
    ShowWindow(first, SW_HIDE);
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // The application loses activation only when its last window hides, and first gets one
    // WM_ACTIVATEAPP for it.
    EXPECT_EQ(spy.Count(WM_ACTIVATEAPP, first), 1u);
    spy.Clear();
    ShowWindow(first, SW_SHOW);
    // Showing a window reactivates the application: WM_ACTIVATEAPP goes to both top-level windows,
    // then first is activated inside its WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED pair;
    // Optional entries may be absent.
    EXPECT_TRUE(spy.Matches({
        {WM_SHOWWINDOW, Sent, 0, 0, first},
        {WM_WINDOWPOSCHANGING, Sent, 0, 0, first},
        {WM_ACTIVATEAPP, Sent | WParam, TRUE, 0, first},
        {WM_ACTIVATEAPP, Sent | WParam, TRUE, 0, second},
        {WM_NCACTIVATE, Sent | WParam, TRUE, 0, first},
        {WM_ACTIVATE, Sent | WParam, WA_ACTIVE, 0, first},
        {WM_SETFOCUS, Sent, 0, 0, first},
        {WM_NCPAINT, Sent | Optional, 0, 0, first},
        {WM_ERASEBKGND, Sent | Optional, 0, 0, first},
        {WM_WINDOWPOSCHANGED, Sent, 0, 0, first},
    }));
}

TEST_F(UserInputTest, ClickOnAnInactiveWindowActivatesItFirst)
{
    HWND first = Top(0, 0);
    HWND second = Top(300, 0);
    ui::PumpUntilIdle();
    spy.Clear();
    host::Click(50, 80);  // client area of `first`
    ui::PumpUntilIdle();
    // The click is first offered as WM_MOUSEACTIVATE with the hit-test code and button message,
    // activation and focus move next, and only then is the button-down posted, its point in client
    // coordinates: the screen point less the client offset of 4 and 23.
    EXPECT_TRUE(spy.Matches({
        {WM_MOUSEMOVE, Posted, 0, 0, first},
        {WM_MOUSEACTIVATE, Sent | WParam | LParam, reinterpret_cast<WPARAM>(first), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), first},
        {WM_NCACTIVATE, Sent, 0, 0, second},
        {WM_ACTIVATE, Sent, 0, 0, second},
        {WM_NCACTIVATE, Sent, 0, 0, first},
        {WM_ACTIVATE, Sent | WParam, WA_CLICKACTIVE, 0, first},
        {WM_KILLFOCUS, Sent, 0, 0, second},
        {WM_SETFOCUS, Sent, 0, 0, first},
        {WM_LBUTTONDOWN, Posted | WParam | LParam, MK_LBUTTON, MAKELPARAM(50 - 4, 80 - 23), first},
        {WM_LBUTTONUP, Posted | WParam, 0, 0, first},
    }));
    EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(UserInputTest, DoubleClicksAreTimedFromTheClock)
{
    HWND spyWindow = Top(0, 0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NoDouble";
    RegisterClassA(&wc);
    // A class with no styles, so without CS_DBLCLKS; its window is a child of the spy window, and
    // Watch records its messages.
    HWND plain = CreateWindowExA(0, "NoDouble", "", WS_CHILD | WS_VISIBLE, 100, 0, 50, 50, spyWindow, nullptr, nullptr, nullptr);
    spy.Watch(plain);
    ui::PumpUntilIdle();
    struct Case {
        int x;
        DWORD pause;
        UINT second;
    };
    // A 100 ms pause lies within the double-click time and 501 ms beyond it; x 114 is 4 plus the
    // child's 100 plus 10, inside the plain child, whose class cannot pair clicks.
    const Case cases[] = {
        {20, 100, WM_LBUTTONDBLCLK},
        {20, 501, WM_LBUTTONDOWN},
        {4 + 100 + 10, 100, WM_LBUTTONDOWN},  // class without CS_DBLCLKS
    };
    for (const Case& c : cases) {
        host::Click(c.x, 60);
        ui::PumpUntilIdle();
        // Advances the message clock by the case's pause between the two clicks.
        host::StepClock(c.pause);
        spy.Clear();
        host::Click(c.x, 60);
        ui::PumpUntilIdle();
        std::vector<UINT> buttons;
        for (const Recorded& r : spy.Messages())
            if (r.message != WM_MOUSEMOVE)
                buttons.push_back(r.message);
        // Mouse moves are left out, so a paired click shows as WM_LBUTTONDBLCLK in place of the
        // second WM_LBUTTONDOWN.
        EXPECT_EQ(buttons, (std::vector<UINT>{c.second, WM_LBUTTONUP})) << c.x << " after " << c.pause;
        // A long step after each case keeps the next case's first click from pairing with this
        // case's last.
        host::StepClock(1000);
    }
    UnregisterClassA("NoDouble", nullptr);
}

TEST_F(UserInputTest, CaptureTakesMouseInputAndReportsItsLoss)
{
    HWND first = Top(0, 0);
    HWND second = Top(300, 0);
    ui::PumpUntilIdle();
    spy.Clear();
    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(GetCapture(), first);
    host::MouseMove(350, 80);  // over `second`
    ui::PumpUntilIdle();
    // With capture, input over second goes to first, in first's client coordinates: 350 - 4 = 346,
    // beyond its 200-pixel width.
    EXPECT_TRUE(spy.Matches({{WM_MOUSEMOVE, Posted | LParam, 0, MAKELPARAM(350 - 4, 80 - 23), first}}));
    // Taking the capture returns the old holder and sends it WM_CAPTURECHANGED with the new holder
    // in lParam.
    EXPECT_EQ(SetCapture(second), first);
    EXPECT_TRUE(spy.Matches({{WM_CAPTURECHANGED, Sent | LParam, 0, reinterpret_cast<LPARAM>(second), first}}));
    EXPECT_TRUE(ReleaseCapture());
    // Releasing sends the holder WM_CAPTURECHANGED with lParam 0.
    EXPECT_TRUE(spy.Matches({{WM_CAPTURECHANGED, Sent | LParam, 0, 0, second}}));
    EXPECT_EQ(GetCapture(), nullptr);
    SetCapture(first);
    spy.Clear();
    // Destroying the holder sends it WM_CAPTURECHANGED once and leaves no capture.
    DestroyWindow(first);
    EXPECT_EQ(spy.Count(WM_CAPTURECHANGED, first), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserInputTest, FocusActivationAndCaptureAreAnsweredPerThread)
{
    HWND top = Top(0, 0);
    ui::PumpUntilIdle();
    SetFocus(top);
    SetCapture(top);
    HWND seen[3] = {top, top, top};
    // The other thread owns no windows, so all three queries answer null there while this thread's
    // answers are unchanged.
    std::thread([&] {
        seen[0] = GetFocus();
        seen[1] = GetActiveWindow();
        seen[2] = GetCapture();
    }).join();
    for (HWND h : seen)
        EXPECT_EQ(h, nullptr) << "another thread's windows are not reported";
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetCapture(), top);
    EXPECT_EQ(SetCapture(nullptr), top);
    ReleaseCapture();
}

TEST_F(UserInputTest, DisabledWindowsGetNoMouseInput)
{
    HWND top = Top(0, 0);
    HWND child = Child(top, 1, 10, 10);
    EnableWindow(child, FALSE);
    ui::PumpUntilIdle();
    spy.Clear();
    // top's client starts at screen (4, 23) and the child at (10, 10) within it, so this point
    // lies 10 pixels into the 50-pixel child.
    host::Click(4 + 20, 23 + 20);  // on the disabled child
    ui::PumpUntilIdle();
    EXPECT_EQ(spy.Count(WM_LBUTTONDOWN, child), 0u);
    // The disabled child is passed over and the click goes to the parent beneath it.
    EXPECT_EQ(spy.Count(WM_LBUTTONDOWN, top), 1u) << "the parent gets it";
    EnableWindow(top, FALSE);
    spy.Clear();
    // With top disabled too, neither it nor its child gets the button message.
    host::Click(100, 100);
    ui::PumpUntilIdle();
    EXPECT_EQ(spy.Count(WM_LBUTTONDOWN), 0u);
}

TEST_F(UserInputTest, CaptionButtonsSendSystemCommands)
{
    HWND top = Top(0, 0);
    ui::PumpUntilIdle();
    spy.Clear();
    // The close box sits at the right end of the caption: window right (200) - frame (4) - 9.
    host::Click(200 - 4 - 9, 4 + 9);
    ui::PumpUntilIdle();
    EXPECT_FALSE(IsWindow(top));
    // Entries with only a message and flags match any window and parameters; SC_CLOSE comes after
    // the button-up, and the window loses activation and focus before it is destroyed.
    EXPECT_TRUE(spy.Matches({
        {WM_NCMOUSEMOVE, Posted | WParam, HTCLOSE},
        {WM_NCLBUTTONDOWN, Posted | WParam, HTCLOSE},
        {WM_NCLBUTTONUP, Posted | WParam, HTCLOSE},
        {WM_SYSCOMMAND, Sent | WParam, SC_CLOSE},
        {WM_CLOSE, Sent},
        {WM_WINDOWPOSCHANGING, Sent},
        {WM_NCACTIVATE, Sent},
        {WM_ACTIVATE, Sent},
        {WM_ACTIVATEAPP, Sent},
        {WM_KILLFOCUS, Sent},
        {WM_WINDOWPOSCHANGED, Sent},
        {WM_DESTROY, Sent},
        {WM_NCDESTROY, Sent},
    }));
}

TEST_F(UserInputTest, KeyStateFollowsRetrievedMessages)
{
    HWND top = Top(0, 0);
    ui::PumpUntilIdle();
    host::KeyDown(VK_SHIFT);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0) << "asynchronous state changes at once";
    // GetKeyState follows only retrieved messages, so it changes once the pump takes WM_KEYDOWN.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "synchronous state changes with the message";
    ui::PumpUntilIdle();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    host::KeyUp(VK_SHIFT);
    ui::PumpUntilIdle();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    host::PressKey(VK_CAPITAL);
    ui::PumpUntilIdle();
    // The low bit of GetKeyState is the toggle, set by one press of Caps Lock.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "toggled";
    spy.Clear();
    host::PressKey('A');
    ui::PumpUntilIdle();
    // The first recorded message is WM_KEYDOWN, the second the WM_CHAR translated from it.
    EXPECT_EQ(spy.Messages(top)[1].wParam, static_cast<WPARAM>('A')) << "caps lock gives upper case";
    // Alt turns keys into system keys.
    spy.Clear();
    host::KeyDown(VK_MENU);
    host::PressKey('X');
    host::KeyUp(VK_MENU);
    ui::PumpUntilIdle();
    // With Alt held, both the Alt and X key-downs come as WM_SYSKEYDOWN, and X translates to one
    // WM_SYSCHAR.
    EXPECT_EQ(spy.Count(WM_SYSKEYDOWN, top), 2u);
    EXPECT_EQ(spy.Count(WM_SYSCHAR, top), 1u);

    // VkKeyScanA gives the virtual key in the low byte and the shift state in the high byte, 1
    // meaning Shift: 'a' and '1' need none, 'A' and '?' need it.
    EXPECT_EQ(VkKeyScanA('a'), 'A');
    EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
    EXPECT_EQ(VkKeyScanA('?'), 0x100 | VK_OEM_2);
    EXPECT_EQ(VkKeyScanA('1'), '1');
    EXPECT_EQ(MapVirtualKeyA(VK_RETURN, MAPVK_VK_TO_VSC), 0x1Cu);
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    EXPECT_EQ(MapVirtualKeyA('B', MAPVK_VK_TO_CHAR), static_cast<UINT>('B'));
}

// Text of the host's input (UTF-8) comes as VK_PACKET strokes that TranslateMessage turns into
// WM_CHAR with the Windows-1252 byte; a key whose printable character the host's text brings
// (KeyText::Host) makes none itself, but its control characters and Alt's system characters
// still come from the translation.
TEST_F(UserInputTest, HostTextBecomesWindows1252CharactersOnce)
{
    HWND top = Top(0, 0);
    ui::PumpUntilIdle();
    // Joins the wParam of each matching message top received, in order, into one byte string.
    auto chars = [&](UINT message) {
        std::string out;
        for (const Recorded& r : spy.Messages(top))
            if (r.message == message)
                out += static_cast<char>(r.wParam);
        return out;
    };
    spy.Clear();
    // Eight characters give eight VK_PACKET key-downs, one each.
    host::HostText("caf\xC3\xA9 \xC3\xBC\xE2\x82\xAC\xCE\xA9");  // café ü€Ω
    ui::PumpUntilIdle();
    // Each character becomes its Windows-1252 byte, é 0xE9, ü 0xFC, € 0x80; Ω has none and gives
    // '?'.
    EXPECT_EQ(chars(WM_CHAR), "caf\xE9 \xFC\x80?") << "Omega has no Windows-1252 byte";
    EXPECT_EQ(spy.Count(WM_KEYDOWN, top), 8u);
    EXPECT_EQ(spy.Messages(top)[0].wParam, static_cast<WPARAM>(VK_PACKET));

    // A key pressed on a host keyboard: the key itself, then its text from the host.
    spy.Clear();
    for (UINT vk : {UINT('S'), UINT(VK_SPACE), UINT(VK_RETURN), UINT(VK_BACK)}) {
        // With KeyText::Host, S and Space make no character, while Return and Backspace still give
        // \r and \b from translation.
        host::KeyDown(vk, host::KeyText::Host);
        host::KeyUp(vk);
    }
    // The host's text for the S and Space keys arrives after those control characters.
    host::HostText("s ");
    // Ctrl+C still translates to the control character 0x03; Alt+F below gives WM_SYSCHAR 'f'.
    host::KeyDown(VK_CONTROL);
    host::KeyDown('C', host::KeyText::Host);
    host::KeyUp('C');
    host::KeyUp(VK_CONTROL);
    host::KeyDown(VK_MENU);
    host::KeyDown('F', host::KeyText::Host);
    host::KeyUp('F');
    host::KeyUp(VK_MENU);
    ui::PumpUntilIdle();
    EXPECT_EQ(chars(WM_CHAR), "\r\bs \x03") << "control characters from the keys, text from the host";
    EXPECT_EQ(chars(WM_SYSCHAR), "f");
    for (const Recorded& r : spy.Messages(top)) {
        if (r.message == WM_CHAR) {
            // Bits 25 to 28 of a WM_CHAR's lParam must be clear.
            EXPECT_EQ(r.lParam & (LPARAM(0xF) << 25), 0) << "no flag of the platform's own shows";
        }
    }

    // The host's text carried by its key-down: it comes where the key-down is translated, as
    // typed (a word an input method made of one key as well), and nowhere when nobody
    // translates the key-down (a menu or a dialog took the key).
    spy.Clear();
    host::HostKeyDown('E', "\xC3\xA9");
    host::KeyUp('E');
    // With empty host text Space types nothing, but Return still gives \r from translation.
    host::HostKeyDown(VK_SPACE, "");
    host::KeyUp(VK_SPACE);
    host::HostKeyDown(VK_RETURN, "");
    host::KeyUp(VK_RETURN);
    // One key-down may carry several characters: € and "abc" give four WM_CHAR messages.
    host::HostKeyDown('K', "\xE2\x82\xAC" "abc");
    host::KeyUp('K');
    ui::PumpUntilIdle();
    EXPECT_EQ(chars(WM_CHAR), "\xE9\r\x80" "abc") << "a key whose host text is empty types no character of its own";
    for (const Recorded& r : spy.Messages(top)) {
        if (r.message == WM_CHAR) {
            // A WM_CHAR's lParam has nothing above its low 32 bits.
            EXPECT_EQ(r.lParam & ~LPARAM(0xFFFFFFFF), 0) << "the carried text stays with the key-down";
        }
    }
    spy.Clear();
    host::HostKeyDown('Q', "q");
    host::KeyUp('Q');
    MSG msg;
    // Dispatched without TranslateMessage, so the key-down carrying "q" yields no character.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);  // taken, not translated
    ui::PumpUntilIdle();
    EXPECT_EQ(spy.Count(WM_KEYDOWN, top), 1u);
    EXPECT_EQ(chars(WM_CHAR), "");

    // The test typist: characters no US key makes come as VK_PACKET too.
    spy.Clear();
    host::TypeText("\xDF!");
    ui::PumpUntilIdle();
    EXPECT_EQ(chars(WM_CHAR), "\xDF!");
}

TEST_F(UserInputTest, SynthesisedInputTakesTheSamePath)
{
    HWND top = Top(0, 0);
    ui::PumpUntilIdle();
    spy.Clear();
    // Absolute coordinates span 65536 units across the screen; for a 1024 by 768 screen, 3200 and
    // 5120 land on screen point (50, 60).
    mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 50 * 65536 / 1024, 60 * 65536 / 768, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    keybd_event(VK_RETURN, 0, 0, 0);
    keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    ui::PumpUntilIdle();
    // Synthesised events take the same queue and translation as real ones: the move arrives at
    // client (46, 37), and Return gives WM_KEYDOWN, WM_CHAR '\r' and WM_KEYUP.
    EXPECT_TRUE(spy.Matches({
        {WM_MOUSEMOVE, Posted | LParam, 0, MAKELPARAM(50 - 4, 60 - 23), top},
        {WM_LBUTTONDOWN, Posted, 0, 0, top},
        {WM_LBUTTONUP, Posted, 0, 0, top},
        {WM_KEYDOWN, Posted | WParam, VK_RETURN, 0, top},
        {WM_CHAR, Posted | WParam, '\r', 0, top},
        {WM_KEYUP, Posted | WParam, VK_RETURN, 0, top},
    }));
}

TEST_F(UserInputTest, CursorFollowsTheClassCursorAndShowCount)
{
    HWND top = Top(0, 0);
    ui::PumpUntilIdle();
    host::MouseMove(50, 50);
    ui::PumpUntilIdle();
    EXPECT_EQ(host::SystemCursorId(GetCursor()), 32512) << "the spy class has the arrow";
    host::MouseMove(1, 50);  // left frame
    ui::PumpUntilIdle();
    // Over the left frame the cursor is no longer the class's arrow.
    EXPECT_EQ(host::SystemCursorId(GetCursor()), 32644);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 1);
    // ShowCursor returns the new display count, which starts at 0: hiding gives -1, showing again
    // 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    // Loading a system cursor twice gives the same shared handle.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(host::SystemCursorId(LoadCursorA(nullptr, IDC_WAIT)), 32514);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCE(1)), nullptr);
    RECT clip{10, 10, 20, 20};
    ClipCursor(&clip);
    SetCursorPos(100, 0);
    GetCursorPos(&p);
    // The point is clamped into the clip rectangle, whose right edge is excluded: x 100 becomes 19
    // and y 0 becomes 10.
    EXPECT_EQ(p.x, 19);
    EXPECT_EQ(p.y, 10);
    ClipCursor(nullptr);
    (void)top;
}

}  // namespace
