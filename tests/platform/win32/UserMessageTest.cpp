// Message queues: order of retrieval, filters, posting and sending across threads, translation,
// hooks and registered messages.
#include <windows.h>

#include <MessageSpy.h>
#include <UiTest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace spy;

namespace {

// Popup windows are of the spy's class, so whatever reaches them can be read back through
// spy.Count and spy.Messages; the handler the tests set on spy runs for every such window,
// whichever thread owns it.
class UserMessageTest : public ui::UiTest {
protected:
    MessageSpy spy;

    // Makes a 100x100 top-level popup at the screen's origin, hidden unless asked; a visible one
    // takes the clicks the tests inject at (10,10) and (50,50).
    HWND Popup(bool visible = false)
    {
        return CreateWindowExA(0, MessageSpy::ClassName(), "", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    }
};

// A second thread with a spy window of its own, dispatching its messages until Stop(). With
// destroyAtEnd it destroys its window before it ends; otherwise the window is left to go with
// the thread.
class PumpingThread {
public:
    // Creates the window on the new thread, so sends from the test's thread really cross threads;
    // the constructor spins until the worker has published its window, so Window() never returns
    // null.
    explicit PumpingThread(bool destroyAtEnd)
        : m_thread([this, destroyAtEnd] {
              HWND hwnd = CreateWindowExA(0, MessageSpy::ClassName(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                          nullptr, nullptr);
              // Stored only after CreateWindowExA returns; this store is what releases the
              // constructor's wait.
              m_window = hwnd;
              MSG msg;
              // m_done is read again only after WaitMessage returns; Stop's WM_NULL post is what
              // wakes that wait so the flag is seen.
              while (!m_done) {
                  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                      DispatchMessageA(&msg);
                  WaitMessage();
              }
              // Without destroyAtEnd the window is still alive when the thread function returns;
              // one test relies on it going with the thread.
              if (destroyAtEnd)
                  DestroyWindow(hwnd);
          })
    {
        while (!m_window)
            std::this_thread::yield();
    }
    // Joins on destruction, so a test that leaves early through a failed ASSERT still joins the
    // thread; destroying a joinable std::thread would call std::terminate.
    ~PumpingThread() { Stop(); }

    HWND Window() const { return m_window; }
    void Stop()
    {
        // Makes Stop idempotent: after the first join the thread is no longer joinable, so the
        // destructor's call after an explicit Stop does nothing.
        if (!m_thread.joinable())
            return;
        // The flag is set before the post, so the loop that the post wakes already sees it.
        m_done = true;
        PostMessageA(m_window, WM_NULL, 0, 0);
        m_thread.join();
    }

private:
    // Atomic because the worker writes it and the test's thread reads it.
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_done{false};
    // Declared last, so m_window and m_done are initialised before the thread that reads them
    // starts; members are built in declaration order.
    std::thread m_thread;
};

TEST_F(UserMessageTest, RetrievalOrderIsPostedInputQuitPaintTimer)
{
    HWND w = Popup(true);
    ui::PumpUntilIdle();
    // The timer's period is 10 ms and the clock is stepped by exactly that much, so WM_TIMER is
    // due when the queue is drained.
    SetTimer(w, 5, 10, nullptr);
    host::StepClock(10);
    InvalidateRect(w, nullptr, FALSE);
    PostQuitMessage(3);
    host::Click(50, 50);
    PostMessageA(w, WM_USER + 1, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        // WM_QUIT has no window to dispatch to; it is only recorded. PeekMessage does not stop at
        // it, so draining goes on to the paint and the timer.
        if (msg.message == WM_QUIT)
            continue;
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_QUIT, WM_PAINT,
                                        WM_TIMER}));
    // The final failing Peek is expected to leave msg holding the last message taken, the timer.
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    KillTimer(w, 5);
}

TEST_F(UserMessageTest, PeekFiltersAndNoRemove)
{
    HWND a = Popup(), b = Popup();
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_USER + 3, 0, 0);
    MSG msg;
    // The filter on b finds b's post although a's was queued first; PM_NOREMOVE leaves it for the
    // one-message range peek below.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3)) << "-1 means thread messages";
    // Nothing was posted in this range, so this returns false and takes nothing.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    // After the thread message and b's post are gone, only a's post is left.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, a);
    // The host clock does not move between the post and the retrieval, so the message time is the
    // current clock value.
    EXPECT_EQ(msg.time, static_cast<DWORD>(host::ClockMilliseconds()));
    EXPECT_EQ(GetMessageTime(), static_cast<LONG>(msg.time));
    PostQuitMessage(7);
    EXPECT_EQ(GetMessageA(&msg, a, WM_USER, WM_USER), FALSE) << "WM_QUIT ignores filters";
    EXPECT_EQ(msg.wParam, 7u);
    // An invalid window gives -1, not FALSE, which is why the loops in this file test
    // GetMessageA(...) > 0.
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
}

TEST_F(UserMessageTest, InputOutsideTheFilterStaysQueued)
{
    HWND w = Popup(true);
    SetFocus(w);
    ui::PumpUntilIdle();
    host::PressKey('A');
    MSG msg;
    // The key-up is behind the key-down, but a filter that only covers WM_KEYUP takes it out of
    // order.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE)) << "a key-up is queued behind the key-down";
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN)) << "still there";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    // Input that no window of this thread can take is dropped, not retried for ever.
    host::Click(10, 10);
    // Disabling the only window after the click leaves the click with no window that can take it;
    // both peeks then report an empty queue.
    EnableWindow(w, FALSE);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserMessageTest, PostMessageFromAWorkerThreadArrivesInOrder)
{
    HWND w = Popup();
    std::thread worker([w] {
        for (int i = 0; i < 200; ++i)
            PostMessageA(w, WM_USER, static_cast<WPARAM>(i), 0);
        // Sentinel that ends the receiving loop; it is never dispatched, so spy counts only the
        // 200 numbered posts.
        PostMessageA(w, WM_USER + 1, 0, 0);
    });
    std::vector<WPARAM> got;
    MSG msg;
    // Runs on the test's thread, which owns w; the worker posts concurrently, and joining after
    // the loop ensures it has finished.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_USER + 1)
            break;
        if (msg.message == WM_USER)
            got.push_back(msg.wParam);
        DispatchMessageA(&msg);
    }
    worker.join();
    ASSERT_EQ(got.size(), 200u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], i);
    EXPECT_EQ(spy.Count(WM_USER, w), 200u);
}

TEST_F(UserMessageTest, SendAcrossThreadsServesTheSendersIncomingMessagesWhileWaiting)
{
    HWND mine = Popup();
    DWORD mainThread = GetWindowThreadProcessId(mine, nullptr);
    std::atomic<BOOL> inSend{FALSE};
    // One handler serves both windows: WM_USER + 10 arrives on the worker's window on its thread,
    // WM_USER + 11 on mine on the test's thread. Trace: wParam 4 gives 4 * 10 = 40, plus 1 = 41.
    spy.handler = [&](HWND hwnd, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 10) {
            inSend = InSendMessage();
            EXPECT_NE(GetWindowThreadProcessId(hwnd, nullptr), mainThread);
            // Calls back into the waiting sender's thread.
            return SendMessageA(mine, WM_USER + 11, wParam, 0) + 1;
        }
        if (m == WM_USER + 11)
            return static_cast<LRESULT>(wParam * 10);
        return std::nullopt;
    };
    PumpingThread worker(true);
    // The test's thread is blocked in this send, yet it must handle the nested WM_USER + 11 send
    // from the worker or neither thread could go on.
    EXPECT_EQ(SendMessageA(worker.Window(), WM_USER + 10, 4, 0), 41);
    EXPECT_TRUE(inSend);
    // The test's thread is not inside a received send; only the worker's handler was.
    EXPECT_FALSE(InSendMessage());
    worker.Stop();
}

TEST_F(UserMessageTest, RepliesAndTimeoutsOfSendsAcrossThreads)
{
    std::atomic<bool> release{false};
    std::atomic<DWORD> sendState{0};
    spy.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 20) {
            // ReplyMessage(11) frees the waiting sender with 11 while this handler keeps running;
            // a second reply is refused.
            EXPECT_TRUE(ReplyMessage(11));
            EXPECT_FALSE(ReplyMessage(12)) << "only one reply";
            // Read after replying, so the flags show both ISMEX_SEND and ISMEX_REPLIED; a nonzero
            // value also tells the test's spin loop the read has happened.
            sendState = InSendMessageEx(nullptr);
            while (!release)
                std::this_thread::yield();
            return 13;
        }
        if (m == WM_USER + 21) {
            while (!release)
                std::this_thread::yield();
            return 14;
        }
        return std::nullopt;
    };
    PumpingThread worker(false);
    HWND theirs = worker.Window();
    EXPECT_EQ(SendMessageA(theirs, WM_USER + 20, 0, 0), 11) << "the reply answers before the handler ends";
    while (sendState.load() == 0)  // the handler goes on after its reply
        std::this_thread::yield();
    EXPECT_EQ(sendState.load(), static_cast<DWORD>(ISMEX_SEND | ISMEX_REPLIED));
    DWORD_PTR result = 0;
    // release is still false, so the worker is still spinning inside the WM_USER + 20 handler and
    // the timed send cannot be answered within 20 ms.
    release = false;
    EXPECT_EQ(SendMessageTimeoutA(theirs, WM_USER + 21, 0, 0, SMTO_NORMAL, 20, &result), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    // Frees the spinning handler so the worker's loop can see m_done and end.
    release = true;
    worker.Stop();
    EXPECT_FALSE(IsWindow(theirs)) << "the windows of a thread that ends go with it";
    EXPECT_FALSE(PostMessageA(theirs, WM_USER, 0, 0));
}

// Returning nonzero swallows right-button messages; every other message is passed down the chain.
LRESULT CALLBACK EatRightClicks(int code, WPARAM wParam, LPARAM lParam)
{
    auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
    // Each mouse message seen here is expected to name its target window.
    EXPECT_NE(info->hwnd, nullptr);
    if (code == HC_ACTION && (wParam == WM_RBUTTONDOWN || wParam == WM_RBUTTONUP))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(UserMessageTest, MouseHooksSeeAndSwallowMouseMessages)
{
    HWND w = Popup(true);
    ui::PumpUntilIdle();
    HHOOK hook = SetWindowsHookExA(WH_MOUSE, EatRightClicks, nullptr, 0);
    spy.Clear();
    // The right click is eaten by the hook, so only the left click's button-down reaches w.
    host::Click(10, 10, host::MouseButton::Right);
    host::Click(10, 10);
    ui::PumpUntilIdle();
    EXPECT_EQ(spy.Count(WM_RBUTTONDOWN, w), 0u);
    EXPECT_EQ(spy.Count(WM_LBUTTONDOWN, w), 1u);
    UnhookWindowsHookEx(hook);
    POINT p{};
    // GetMessagePos gives where the last retrieved message happened, here the left click at
    // (10,10).
    DWORD pos = GetMessagePos();
    p.x = GET_X_LPARAM(pos);
    p.y = GET_Y_LPARAM(pos);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 10);
}

TEST_F(UserMessageTest, TranslateMessageMakesCharactersFromKeys)
{
    HWND w = Popup(true);
    SetFocus(w);
    ui::PumpUntilIdle();
    spy.Clear();
    // Only WM_CHAR is collected, so keys that make no character (such as Shift for B and !) do not
    // appear in the list.
    host::TypeText("aB!");
    ui::PumpUntilIdle();
    std::vector<std::pair<UINT, WPARAM>> chars;
    for (const Recorded& r : spy.Messages(w))
        if (r.message == WM_CHAR)
            chars.emplace_back(r.message, r.wParam);
    EXPECT_EQ(chars, (std::vector<std::pair<UINT, WPARAM>>{{WM_CHAR, 'a'}, {WM_CHAR, 'B'}, {WM_CHAR, '!'}}));
    spy.Clear();
    host::KeyDown('Q');
    // Two key-downs and one key-up give five messages: down, char, repeated down, char, up.
    host::KeyDown('Q');
    host::KeyUp('Q');
    ui::PumpUntilIdle();
    auto got = spy.Messages(w);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, static_cast<UINT>(WM_KEYDOWN));
    // The mask keeps the repeat count (bits 0 to 15) and the previous-state bit (30).
    EXPECT_EQ(got[0].lParam & 0x4000FFFF, 1) << "first press: count 1, previous state up";
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(got[2].lParam & 0x40000000, 0x40000000) << "repeat: previous state down";
    EXPECT_EQ(got[4].message, static_cast<UINT>(WM_KEYUP));
    // A key-up has bit 30 (was down) and bit 31 (being released) set.
    EXPECT_EQ(static_cast<DWORD>(got[4].lParam) & 0xC0000000u, 0xC0000000u);
    // Bits 16 to 23 hold the scan code, compared with the virtual key mapped to its scan code.
    EXPECT_EQ((got[0].lParam >> 16) & 0xFF, static_cast<LPARAM>(MapVirtualKeyA('Q', MAPVK_VK_TO_VSC)));
}

LRESULT CALLBACK SwallowQ(int code, WPARAM wParam, LPARAM lParam);
// Globals because hook procedures get no context; each procedure passes its own handle to
// CallNextHookEx.
HHOOK g_first = nullptr, g_second = nullptr;
std::vector<std::string> g_calls;

LRESULT CALLBACK SwallowQ(int code, WPARAM wParam, LPARAM lParam)
{
    g_calls.push_back("first");
    // Returning 1 for Q ends the chain here, so the other hook never sees Q.
    if (code == HC_ACTION && wParam == 'Q')
        return 1;
    return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT CALLBACK Second(int code, WPARAM wParam, LPARAM lParam)
{
    g_calls.push_back("second");
    return CallNextHookEx(g_second, code, wParam, lParam);
}

TEST_F(UserMessageTest, KeyboardHooksChainAndSwallow)
{
    HWND w = Popup(true);
    SetFocus(w);
    g_calls.clear();
    g_second = SetWindowsHookExA(WH_KEYBOARD, Second, nullptr, 0);
    // Installed last, SwallowQ runs first. Trace: Q calls only first; W calls first then second,
    // giving first, first, second.
    g_first = SetWindowsHookExA(WH_KEYBOARD, SwallowQ, nullptr, 0);
    ASSERT_TRUE(g_first && g_second);
    ui::PumpUntilIdle();
    spy.Clear();
    host::KeyDown('Q');
    host::KeyDown('W');
    ui::PumpUntilIdle();
    auto got = spy.Messages(w);
    // Q's key-down never reaches the window; both remaining messages come from W.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, static_cast<WPARAM>('W'));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    // The handle was already removed, so a second unhook fails.
    EXPECT_FALSE(UnhookWindowsHookEx(g_first));
    EXPECT_TRUE(UnhookWindowsHookEx(g_second));
    // Journal hooks are refused here: the call returns null.
    EXPECT_EQ(SetWindowsHookExA(WH_JOURNALRECORD, Second, nullptr, 0), nullptr);
}

LRESULT CALLBACK Filter(int code, WPARAM, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // Answers 1, which CallMsgFilterA passes on as handled, only for WM_USER under the menu code.
    return code == MSGF_MENU && msg->message == WM_USER;
}

TEST_F(UserMessageTest, MessageFilterHookSeesModalLoopMessages)
{
    // The thread id comes from a fresh popup, which belongs to the calling thread.
    HHOOK h = SetWindowsHookExA(WH_MSGFILTER, Filter, nullptr, GetWindowThreadProcessId(Popup(), nullptr));
    MSG msg{};
    msg.message = WM_USER;
    EXPECT_TRUE(CallMsgFilterA(&msg, MSGF_MENU));
    EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_DIALOGBOX));
    UnhookWindowsHookEx(h);
    // After unhooking nothing handles the message, so the call returns false.
    EXPECT_FALSE(CallMsgFilterA(&msg, MSGF_MENU));
}

TEST_F(UserMessageTest, RegisteredMessagesAreSharedByName)
{
    UINT a = RegisterWindowMessageA("VL_Refresh");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    // Names compare without regard to case, so the other spelling gets the same number.
    EXPECT_EQ(RegisterWindowMessageA("vl_refresh"), a);
    EXPECT_NE(RegisterWindowMessageA("Other"), a);
    // An empty name registers nothing and gives 0.
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(UserMessageTest, DispatchOfAPaintThatIsNotValidatedDoesNotRepeat)
{
    HWND w = Popup(true);
    // The handler leaves the window invalid; the test expects just one WM_PAINT and the pump still
    // going idle, its result under 5.
    spy.handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT)
            return 0;  // never calls BeginPaint
        return std::nullopt;
    };
    EXPECT_LT(ui::PumpUntilIdle(), 5);
    EXPECT_EQ(spy.Count(WM_PAINT, w), 1u);
}

TEST_F(UserMessageTest, MsgWaitWakesForObjectsOrMessages)
{
    HWND w = Popup();
    // events[0] is auto-reset, events[1] manual-reset; the checks below depend on which is which.
    HANDLE events[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, TRUE, FALSE, nullptr)};
    ui::PumpUntilIdle();

    // Nothing signalled, nothing queued.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    // A waiting message answers at once with index nCount; a kind outside the mask does not.
    PostMessageA(w, WM_USER, 0, 0);
    // With two handles, a queued message is reported as index nCount, WAIT_OBJECT_0 + 2.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0 + 2));
    // A posted message is not QS_KEY input, so a key-only mask ignores it.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_KEY), static_cast<DWORD>(WAIT_TIMEOUT));
    ui::PumpUntilIdle();
    // A signalled object gives its index (and is taken, as by any wait).
    SetEvent(events[1]);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    // Manual-reset: it stays signalled until reset here, which would otherwise mask the check on
    // events[0].
    ResetEvent(events[1]);
    SetEvent(events[0]);
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
    // The previous wait took the auto-reset event's signal.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT))
        << "auto-reset";

    // A post from another thread wakes a wait without timeout; so does an event set there.
    std::thread poster([w] {
        Sleep(20);
        PostMessageA(w, WM_USER + 1, 0, 0);
    });
    // With no handles, a message is index 0, WAIT_OBJECT_0.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_OBJECT_0));
    poster.join();
    ui::PumpUntilIdle();
    std::thread setter([&] {
        Sleep(20);
        SetEvent(events[1]);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, INFINITE, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    setter.join();

    // Waiting for all: the objects and a message together.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &events[1], TRUE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the object alone is not enough";
    PostMessageA(w, WM_USER, 0, 0);
    // The event is still set and the post is queued, so waiting for all is satisfied.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &events[1], TRUE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));
    ResetEvent(events[1]);
    // The post is still queued but the event is reset, so waiting for all times out after 10 ms.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &events[1], TRUE, 10, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    ui::PumpUntilIdle();

    // A timer that comes due on the stepped clock counts as a QS_TIMER message.
    SetTimer(w, 5, 100, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_TIMER), static_cast<DWORD>(WAIT_TIMEOUT));
    host::StepClock(100);
    // Stepping the clock by the timer's 100 ms period makes the timer due, which the QS_TIMER wait
    // now reports.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_TIMER), static_cast<DWORD>(WAIT_OBJECT_0));
    KillTimer(w, 5);

    // Bad arguments.
    HANDLE bad = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(0x7654));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &bad, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A count of MAXIMUM_WAIT_OBJECTS is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, events, FALSE, 0, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

}  // namespace

namespace {

// Which of the messages of interest a window of the waking test has received.
std::atomic<UINT> g_wakeSeen{0};

LRESULT CALLBACK WakeTestProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Keeps only the first message of interest after the test resets the flag; later ones leave it
    // as it is.
    if ((msg == WM_USER || msg == WM_PAINT || msg == WM_NCPAINT || msg == WM_TIMER) && !g_wakeSeen)
        g_wakeSeen = msg;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the window, so WM_PAINT is not delivered again and again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Work that must end a thread's wait for messages on the real clock, where the wait no longer
// looks at its queue again by itself: each row is done from the test's thread (or, for a timer,
// by the waiting thread before it waits) while that thread sleeps in GetMessage.
TEST(UserMessageWakeTest, WorkFromElsewhereEndsAWaitThatNeverLooksAgainByItself)
{
    // The timer case needs time to pass by itself, so the real clock replaces the stepped one.
    host::UseRealClock();
    WNDCLASSA wc{};
    wc.lpfnWndProc = WakeTestProc;
    wc.lpszClassName = "WakeTestWindow";
    RegisterClassA(&wc);
    struct Case {
        const char* what;
        UINT expected;
        void (*cause)(HWND waiting, HWND over);  // on the test's thread
        bool ownTimer;
    };
    const Case cases[] = {
        {"a post", WM_USER, [](HWND w, HWND) { PostMessageA(w, WM_USER, 0, 0); }, false},
        {"a paint asked for", WM_PAINT, [](HWND w, HWND) { InvalidateRect(w, nullptr, FALSE); }, false},
        {"its frame uncovered by a window moving away", WM_NCPAINT,
         [](HWND, HWND over) { SetWindowPos(over, nullptr, 400, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, false},
        {"its own timer falling due", WM_TIMER, nullptr, true},
    };
    for (const Case& c : cases) {
        std::atomic<HWND> waiting{nullptr};
        std::atomic<DWORD> threadId{0};
        std::thread thread([&] {
            HWND w = CreateWindowExA(0, "WakeTestWindow", "", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_BORDER, 0, 0,
                                     120, 120, nullptr, nullptr, nullptr, nullptr);
            MSG msg;
            // Drains creation and first-paint messages before the wait being tested starts.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            if (c.ownTimer)
                SetTimer(w, 1, 60, nullptr);
            // Set before waiting, so once the test sees waiting, the id to post WM_QUIT to is
            // already there.
            threadId = GetCurrentThreadId();
            waiting = w;
            while (GetMessageA(&msg, nullptr, 0, 0) > 0)
                DispatchMessageA(&msg);
            DestroyWindow(w);
        });
        while (!waiting)
            std::this_thread::yield();
        // A window of the test's thread over the waiting one's caption only (moved away below).
        HWND over = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 6, nullptr, nullptr, nullptr,
                                    nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // everything painted, the thread asleep
        // Reset after the 150 ms settle, so only messages caused by the case are counted.
        g_wakeSeen = 0;
        if (c.cause)
            c.cause(waiting, over);
        // Bounds the wait at five seconds, so a thread that never wakes fails the case instead of
        // hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!g_wakeSeen && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(g_wakeSeen.load(), c.expected) << c.what << " did not wake the waiting thread";
        // WM_QUIT makes GetMessageA return 0, ending the loop so the thread can destroy its window
        // and be joined.
        PostThreadMessageA(threadId, WM_QUIT, 0, 0);
        thread.join();
        DestroyWindow(over);
    }
    UnregisterClassA("WakeTestWindow", nullptr);
}

}  // namespace
