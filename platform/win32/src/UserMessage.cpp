// Message queues: posting, sending within and across threads, retrieval in the platform's order
// (sent, posted, input, quit, paint, timers), dispatching, and the hook chains.
#include "UserInternal.h"
#include "UserRemote.h"

#include <interproc.h>

#include <host/Clock.h>
#include <host/Desktop.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace user {

namespace {

// Maps each thread id to its queue. `lock` guards only the map; each queue has its own lock.
// Queues are held by shared pointer, so a sender that looked one up keeps it alive after its
// thread has unregistered it.
struct QueueRegistry {
    std::mutex lock;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry()
{
    // Allocated once and never deleted, so the thread_local holders' destructors can still reach
    // the registry whenever their threads end.
    static QueueRegistry* r = new QueueRegistry;
    return *r;
}

// Hooks of every thread live in one vector. It is guarded by the window manager's Mutex(), not by
// a lock of its own. `next` is the last handle value handed out: each SetWindowsHookExA adds 4
// before use, so the first hook gets 0x20004 and the second 0x20008.
struct HookTable {
    std::vector<std::shared_ptr<Hook>> hooks;  // newest first
    std::uintptr_t next = 0x20000;
};

HookTable& Hooks()
{
    static HookTable* h = new HookTable;
    return *h;
}

// Owns the calling thread's queue. Its destructor runs when the thread ends and drops the thread's
// windows, timers and hooks before unregistering the queue. Unregistering last is what lets a
// waiting sender, through QueueOf, see that the receiver is gone.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder()
    {
        if (!queue)
            return;
        DWORD tid = queue->threadId;
        DropThreadWindows(tid);
        KillThreadTimers(tid);
        {
            Guard g(Mutex());
            auto& v = Hooks().hooks;
            v.erase(std::remove_if(v.begin(), v.end(), [&](const std::shared_ptr<Hook>& h) { return h->threadId == tid; }),
                    v.end());
        }
        // The registry lock is taken only after the global Mutex() has been released, so the two
        // are never held together here.
        std::lock_guard<std::mutex> g(Registry().lock);
        Registry().queues.erase(tid);
        registered = false;
    }
    bool registered = false;  // the registry holds `queue` for this thread
};

thread_local QueueHolder t_queue;

// A 0..0 range accepts every message, and a max of 0 alone means no upper bound. For example, min
// = WM_KEYFIRST with max = 0 accepts every message at or above WM_KEYFIRST.
bool InRange(UINT msg, UINT min, UINT max)
{
    if (min == 0 && max == 0)
        return true;
    if (max == 0)
        max = ~0u;
    return msg >= min && msg <= max;
}

// Tells whether the category [first, last] overlaps the filter [min, max], with the same zero
// rules as InRange. A filter of WM_KEYDOWN..WM_KEYDOWN overlaps the key category, so every key
// event becomes a candidate and is checked again after cooking.
bool CategoryInRange(UINT first, UINT last, UINT min, UINT max)
{
    if (min == 0 && max == 0)
        return true;
    if (max == 0)
        max = ~0u;
    return !(last < min || first > max);
}

}  // namespace

// Host clock milliseconds truncated to 32 bits, so the value wraps like a tick count.
DWORD MessageTime()
{
    return static_cast<DWORD>(host::ClockMilliseconds());
}

// The queue is created on the thread's first call and registered at once; later calls return the
// same object. A thread that never calls here has no queue, so posting or sending to it fails.
ThreadQueue& CurrentQueue()
{
    if (!t_queue.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->threadId = GetCurrentThreadId();
        std::lock_guard<std::mutex> g(Registry().lock);
        Registry().queues[q->threadId] = q;
        t_queue.queue = q;
        t_queue.registered = true;
    }
    return *t_queue.queue;
}

// Returns null for a thread with no registered queue, which also covers a thread whose holder has
// already unregistered it.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId)
{
    // A thread's own queue (a window it invalidates, a message it posts itself) needs no
    // registry look-up.
    if (t_queue.registered && t_queue.queue->threadId == threadId)
        return t_queue.queue;
    std::lock_guard<std::mutex> g(Registry().lock);
    auto it = Registry().queues.find(threadId);
    return it == Registry().queues.end() ? nullptr : it->second;
}

// The wake event exists only once MsgWaitForMultipleObjects has created it. The destructor runs
// when the last shared pointer goes, which may happen on another thread.
ThreadQueue::~ThreadQueue()
{
    if (wakeEvent)
        CloseHandle(wakeEvent);
}

// wakeBits is set under the queue lock, the same lock WaitForWork holds while it tests wakeBits,
// so a wake cannot fall between its test and its wait. The condition variable is notified after
// the lock is released.
void Wake(ThreadQueue& q)
{
    HANDLE event;
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.wakeBits = true;
        event = q.wakeEvent;
        if (event)
            SetEvent(event);
    }
    q.wake.notify_all();
}

// postedStack records, for each nested procedure call, whether it came from DispatchMessage (true)
// or from a send (false). InSendMessage and host::InPostedDispatch read its top entry. A null
// procedure yields 0 and leaves the stack unchanged.
LRESULT CallProcedure(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam, bool posted)
{
    if (!proc)
        return 0;
    ThreadQueue& q = CurrentQueue();
    q.postedStack.push_back(posted);
    LRESULT r = proc(hwnd, msg, wParam, lParam);
    q.postedStack.pop_back();
    return r;
}

// Takes one sent message at a time and drops the queue lock before running it, so a procedure that
// posts or sends can lock this queue again. Returns whether at least one message was served.
bool ServeSentMessages(ThreadQueue& q)
{
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMessage> sm;
        {
            std::lock_guard<std::mutex> g(q.lock);
            if (q.sent.empty())
                break;
            sm = q.sent.front();
            q.sent.pop_front();
        }
        any = true;
        LRESULT result = 0;
        WindowPtr w = Find(sm->hwnd);
        // While the message runs it sits on `receiving`, where ReplyMessage and InSendMessageEx
        // find it.
        q.receiving.push_back(sm.get());
        // A call from RunOnThread replaces the window procedure. A window destroyed since the send
        // yields 0.
        if (sm->call)
            result = sm->call();
        else if (w)
            result = CallProcedure(sm->hwnd, w->proc, sm->msg, sm->wParam, sm->lParam, false);
        q.receiving.pop_back();
        // The result is stored under the sender's queue lock, the lock WaitForReply holds while it
        // reads `done`. It is skipped for notices, for sends whose sender gave up (sender null),
        // and when ReplyMessage already answered, so the earlier reply stands.
        if (!sm->notify && sm->sender && !sm->replied) {
            std::lock_guard<std::mutex> g(sm->sender->lock);
            sm->result = result;
            sm->done = true;
        }
        if (!sm->notify && sm->sender)
            sm->sender->wake.notify_all();
    }
    return any;
}

namespace {

// Waits (serving incoming sends) until the message is answered, the timeout passes or the
// receiving thread has ended without answering.
bool WaitForReply(ThreadQueue& self, const std::shared_ptr<SentMessage>& sm, UINT timeoutMs,
                  const std::shared_ptr<ThreadQueue>& target)
{
    // With INFINITE_WAIT the deadline is computed but never compared.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Serving incoming sends first lets two threads that send to each other both make
        // progress: each answers the other while it waits.
        ServeSentMessages(self);
        // Checked before self.lock is taken, so the registry lock and this queue's lock are not
        // held together.
        bool targetGone = QueueOf(target->threadId) != target;
        std::unique_lock<std::mutex> g(self.lock);
        if (sm->done)
            return true;
        if (targetGone)
            return false;
        // A send that arrived since the serve above is handled on the next round before any wait.
        if (!self.sent.empty())
            continue;
        auto now = std::chrono::steady_clock::now();
        if (timeoutMs != INFINITE_WAIT && now >= deadline)
            return false;
        // The wait lasts at most 50 ms per round, so the check for an ended receiver runs again at
        // least that often.
        auto slice = now + std::chrono::milliseconds(50);
        self.wake.wait_until(g, timeoutMs == INFINITE_WAIT ? slice : std::min(slice, deadline));
    }
}

// Hands a message (or a call) to another thread of this process and, unless it is a notice,
// waits for the answer.
LRESULT SendToThread(DWORD threadId, std::shared_ptr<SentMessage> sm, UINT timeoutMs, bool* ok)
{
    // Without a queue for the thread, the result is 0 and *ok is false.
    std::shared_ptr<ThreadQueue> target = QueueOf(threadId);
    if (!target) {
        if (ok)
            *ok = false;
        return 0;
    }
    ThreadQueue& self = CurrentQueue();
    bool notify = sm->notify;
    // The sender pointer lets the receiver store the result under this queue's lock and wake this
    // thread. A notice has none, so the receiver never writes an answer for it.
    sm->sender = notify ? nullptr : &self;
    {
        std::lock_guard<std::mutex> g(target->lock);
        target->sent.push_back(sm);
    }
    Wake(*target);  // also ends a MsgWaitForMultipleObjects at once
    if (notify) {
        if (ok)
            *ok = true;
        return 0;
    }
    bool answered = WaitForReply(self, sm, timeoutMs, target);
    if (ok)
        *ok = answered;
    // After this the receiver handles the message as a notice: it stores no result, wakes nobody,
    // and InSendMessageEx reports ISMEX_NOTIFY.
    if (!answered) {
        // Leave the message with the receiver, but it no longer answers anyone.
        std::lock_guard<std::mutex> g(self.lock);
        sm->sender = nullptr;
        sm->notify = true;
        return 0;
    }
    return sm->result;
}

// Builds the sent-message record for a window owned by another thread of this process. The
// window's owning thread is the one that receives it.
LRESULT SendAcross(Window& w, UINT msg, WPARAM wParam, LPARAM lParam, bool notify, UINT timeoutMs, bool* ok)
{
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = w.hwnd;
    sm->msg = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->notify = notify;
    return SendToThread(w.threadId, std::move(sm), timeoutMs, ok);
}

}  // namespace

// The call runs on the target thread's own stack the next time that thread serves sent messages,
// which it does in Fetch and while it waits for a reply of its own. The wait has no limit. The
// result is false when the thread has no queue or ended without answering.
bool RunOnThread(DWORD threadId, std::function<LRESULT()> call, LRESULT* result)
{
    auto sm = std::make_shared<SentMessage>();
    sm->call = std::move(call);
    bool ok = false;
    LRESULT r = SendToThread(threadId, std::move(sm), INFINITE_WAIT, &ok);
    if (result)
        *result = r;
    return ok;
}

namespace {

enum class Receiver { None, ThisThread, OtherThread };

// Who receives a message sent to a handle of this process; for this thread, the procedure to call.
Receiver ReceiverOf(HWND hwnd, WNDPROC& proc)
{
    // The procedure is copied out under the global mutex, so the lock is released before the
    // procedure runs.
    Guard g(Mutex());
    const Window* w = FindLocked(hwnd);
    if (!w)
        return Receiver::None;
    if (w->threadId != GetCurrentThreadId())
        return Receiver::OtherThread;
    proc = w->proc;
    return Receiver::ThisThread;
}

// Sends to a window of this process; false when the handle is not one.
bool SendLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    WNDPROC proc = nullptr;
    switch (ReceiverOf(hwnd, proc)) {
    case Receiver::None:
        return false;
    case Receiver::ThisThread:
        result = CallProcedure(hwnd, proc, msg, wParam, lParam, false);
        return true;
    case Receiver::OtherThread:
        break;
    }
    // The window is looked up again outside the lock. If it was destroyed in between, the result
    // is 0 but the handle still counts as local.
    WindowPtr w = Find(hwnd);
    result = w ? SendAcross(*w, msg, wParam, lParam, false, INFINITE_WAIT, nullptr) : 0;
    return true;
}

}  // namespace

// An internal send to windows of this process only. An unknown handle yields 0 with
// ERROR_INVALID_WINDOW_HANDLE.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!SendLocal(hwnd, msg, wParam, lParam, result))
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return result;
}

// The queue list is copied under the registry lock, and each queue is then locked on its own, so
// the two locks never nest. Sent messages for the window stay queued; when they are served they
// find no window and yield 0.
void RemoveMessagesFor(HWND hwnd)
{
    std::vector<std::shared_ptr<ThreadQueue>> all;
    {
        std::lock_guard<std::mutex> g(Registry().lock);
        for (auto& [id, q] : Registry().queues)
            all.push_back(q);
    }
    for (auto& q : all) {
        std::lock_guard<std::mutex> g(q->lock);
        q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                        q->posted.end());
        q->input.erase(
            std::remove_if(q->input.begin(), q->input.end(), [&](const RawInput& m) { return m.hwnd == hwnd; }),
            q->input.end());
    }
}

// The event goes to the queue of the thread that owns its window; the result is false when the
// window or that queue is missing. Serials come from one process-wide counter starting at 1, so
// they are unique across queues and let Fetch find an event again after dropping the lock.
bool PostInput(const RawInput& in)
{
    DWORD tid = 0;
    if (WindowPtr w = Find(in.hwnd))
        tid = w->threadId;
    std::shared_ptr<ThreadQueue> q = tid ? QueueOf(tid) : nullptr;
    if (!q)
        return false;
    static std::atomic<std::uint64_t> serials{0};
    {
        std::lock_guard<std::mutex> g(q->lock);
        q->input.push_back(in);
        q->input.back().serial = ++serials;
    }
    Wake(*q);  // also ends a MsgWaitForMultipleObjects at once
    return true;
}

// A null filter matches everything. A filter of -1 matches only thread messages (null hwnd). Any
// other filter matches that window and every window IsChild reports under it.
bool FilterMatches(HWND filter, HWND hwnd)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return hwnd == nullptr;
    return hwnd == filter || IsChild(filter, hwnd);
}

// Only the newest live hook of the type that belongs to the calling thread is called; older ones
// run only if it calls CallNextHookEx. The procedure runs outside the global mutex. A nonzero
// return counts as true, which Fetch treats as swallowing the input.
bool CallHooks(int type, int code, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<Hook> first;
    {
        Guard g(Mutex());
        DWORD tid = GetCurrentThreadId();
        for (auto& h : Hooks().hooks)
            if (h->type == type && h->threadId == tid && !h->removed) {
                first = h;
                break;
            }
    }
    if (!first)
        return false;
    return first->proc(code, wParam, lParam) != 0;
}

// Ends the session on this thread when a signal asked for it (SessionEnd.cpp).
void ServeSessionEnd();

namespace {

// One pass over the queue in retrieval order. Returns true with msg filled when a message is
// available.
bool Fetch(ThreadQueue& q, MSG& msg, HWND filter, UINT min, UINT max, UINT flags)
{
    // The sources are tried in a fixed order and the first hit wins, so a pending quit is seen
    // only once no posted message or input matches the filter.
    bool remove = (flags & PM_REMOVE) != 0;
    ServeSentMessages(q);
    ServeSessionEnd();

    // Posted messages
    {
        std::lock_guard<std::mutex> g(q.lock);
        // Posted messages are searched oldest first. Without PM_REMOVE the message stays, so
        // peeking again returns the same one.
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!InRange(it->message, min, max) || !FilterMatches(filter, it->hwnd))
                continue;
            msg = *it;
            if (remove)
                q.posted.erase(it);
            q.msgTime = msg.time;
            q.msgPos = msg.pt;
            return true;
        }
    }

    // Input: each queued event is cooked into the message its window sees; events outside the
    // filter stay queued, events nobody can receive are dropped.
    std::vector<std::uint64_t> candidates;
    {
        // Only serials are collected under the lock. Cooking and hooks run without it, so each
        // candidate is found again by serial and may be gone by then.
        std::lock_guard<std::mutex> g(q.lock);
        for (const RawInput& in : q.input) {
            bool key = in.msg >= WM_KEYFIRST && in.msg <= WM_KEYLAST;
            bool ok = key ? CategoryInRange(WM_KEYFIRST, WM_KEYLAST, min, max)
                          : (CategoryInRange(WM_MOUSEFIRST, WM_MOUSELAST, min, max) ||
                             CategoryInRange(WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK, min, max));
            if (ok && FilterMatches(filter, in.hwnd))
                candidates.push_back(in.serial);
        }
    }
    // With `out` set, the event is copied and stays queued; with null it is erased. Returns false
    // when the serial is no longer queued.
    auto take = [&](std::uint64_t serial, RawInput* out) {
        std::lock_guard<std::mutex> g(q.lock);
        auto it = std::find_if(q.input.begin(), q.input.end(), [&](const RawInput& r) { return r.serial == serial; });
        if (it == q.input.end())
            return false;
        if (out)
            *out = *it;
        else
            q.input.erase(it);
        return true;
    };
    for (std::uint64_t serial : candidates) {
        RawInput raw;
        if (!take(serial, &raw))
            continue;
        MSG probe;
        // An event that cooks to nothing is dropped. The cook with true runs only after the event
        // has left the queue; a peek keeps the message from the cook with false.
        if (!CookInput(raw, probe, false)) {
            take(serial, nullptr);
            continue;
        }
        // A cooked message outside the range stays queued for a later call. For example, a mouse
        // event cooked to WM_NCLBUTTONDOWN under a WM_MOUSEFIRST..WM_MOUSELAST filter passes the
        // category test but not this one.
        if (!InRange(probe.message, min, max))
            continue;
        if (remove) {
            take(serial, nullptr);
            if (!CookInput(raw, msg, true))
                continue;
        } else {
            msg = probe;
        }
        bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
        // Hooks see HC_NOREMOVE on a peek. The mouse hook gets the message id and a
        // MOUSEHOOKSTRUCT on this stack; the hit-test code comes from wParam for non-client
        // messages and is HTCLIENT otherwise.
        int code = remove ? HC_ACTION : HC_NOREMOVE;
        bool swallowed;
        if (key) {
            swallowed = CallHooks(WH_KEYBOARD, code, msg.wParam, msg.lParam);
        } else {
            MOUSEHOOKSTRUCT mh{};
            mh.pt = msg.pt;
            mh.hwnd = msg.hwnd;
            mh.wHitTestCode = (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)
                                  ? static_cast<UINT>(msg.wParam)
                                  : HTCLIENT;
            swallowed = CallHooks(WH_MOUSE, code, msg.message, reinterpret_cast<LPARAM>(&mh));
        }
        // A swallowed event leaves the queue either way: on a remove it was already taken above.
        if (swallowed) {
            if (!remove)
                take(serial, nullptr);
            continue;
        }
        // Key state changes only when the message is removed, so peeking leaves it as it was.
        if (remove)
            UpdateKeyStateForMessage(msg);
        q.msgTime = msg.time;
        q.msgPos = msg.pt;
        return true;
    }

    // Quit
    {
        std::lock_guard<std::mutex> g(q.lock);
        // Quit is a flag, not a queued message, and it is cleared only on a remove. Its time and
        // position are read fresh, and msgTime and msgPos are left unchanged.
        if (q.quit) {
            msg = MSG{};
            msg.message = WM_QUIT;
            msg.wParam = static_cast<WPARAM>(q.quitCode);
            msg.time = MessageTime();
            msg.pt = CursorPosition();
            if (remove)
                q.quit = false;
            return true;
        }
    }

    // Paint
    if (InRange(WM_PAINT, min, max)) {
        // WM_PAINT is generated, never queued, and is not removed here. The window stays due for
        // painting until DispatchMessageA clears its update state or the procedure validates it.
        HWND target = nullptr;
        // Frames uncovered without any client area are painted on the spot; a frame that goes
        // with client painting is painted by the client's BeginPaint.
        while (FindPaintWindow(q.threadId, filter, target) && PaintFrameOnly(target))
            target = nullptr;
        if (target != nullptr) {
            msg = MSG{};
            msg.hwnd = target;
            msg.message = WM_PAINT;
            msg.time = MessageTime();
            msg.pt = CursorPosition();
            q.msgTime = msg.time;
            q.msgPos = msg.pt;
            return true;
        }
    }

    // Timers
    if (InRange(WM_TIMER, min, max) && TakeDueTimer(q.threadId, filter, remove, msg)) {
        q.msgTime = msg.time;
        q.msgPos = msg.pt;
        return true;
    }
    return false;
}

}  // namespace

// Tells processes waiting in WaitForInputIdle that this one waits for input (InputIdle.cpp).
void MarkInputIdle();

namespace {

// Blocks until something may have arrived.
void WaitForWork(ThreadQueue& q)
{
    // Input idle is signalled each time the thread is about to block.
    MarkInputIdle();
    // UINT64_MAX means the thread has no timer.
    std::uint64_t due = NextTimerDue(q.threadId);
    std::unique_lock<std::mutex> g(q.lock);
    // Anything that arrived after Fetch looked has set wakeBits, so the call returns at once
    // without waiting.
    if (q.wakeBits || !q.sent.empty()) {
        q.wakeBits = false;
        return;
    }
    // Everything that gives the queue work wakes it (posts, sends, input, paints, a timer set);
    // the one thing that falls due by itself is the thread's next timer. On the test clock time
    // moves only when a test steps it: the queue looks again every 50 ms.
    if (host::IsTestClock()) {
        q.wake.wait_for(g, std::chrono::milliseconds(50));
    } else if (due != UINT64_MAX) {
        std::uint64_t now = host::ClockMilliseconds();
        // A timer already due causes no wait, and the caller fetches again. For example, with due
        // = 1000 and now = 1040 this returns immediately.
        if (due > now)
            q.wake.wait_for(g, std::chrono::milliseconds(due - now));
    } else {
        // The predicate guards against spurious wake-ups when there is no timer to bound the wait.
        q.wake.wait(g, [&] { return q.wakeBits || !q.sent.empty(); });
    }
    // Cleared so the next wait does not return early on a wake that has already been handled.
    q.wakeBits = false;
}

// WM_COPYDATA to another process's window: the record's block goes with the request and the
// receiver gets a copy of it.
bool SendCopyData(HWND hwnd, WPARAM wParam, LPARAM lParam, DWORD timeout, LRESULT* result)
{
    // A null record is rejected, as is a nonzero size with null data; a zero size with null data
    // is accepted. dwData travels as the lParam of the request.
    auto record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!record || (record->cbData && !record->lpData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return remote::RequestWithData(hwnd, remote::Op::CopyData, WM_COPYDATA, wParam,
                                   static_cast<LPARAM>(record->dwData), record->lpData, record->cbData, timeout,
                                   result, nullptr);
}

}  // namespace

}  // namespace user

using namespace user;

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT flags)
{
    // A filter handle of -1, meaning thread messages only, passes the check below.
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Lookup(hwnd))
        return FALSE;
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        // Cleared before the fetch, so anything arriving during it sets wakeBits again and the
        // next WaitForWork returns at once.
        q.wakeBits = false;
    }
    if (Fetch(q, *msg, hwnd, min, max, flags)) {
        // The WH_GETMESSAGE hook runs only on a remove and gets the caller's MSG, so any change it
        // makes reaches the caller.
        if (flags & PM_REMOVE)
            CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(msg));
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT min, UINT max)
{
    // Bad arguments return -1; WM_QUIT returns FALSE after the quit flag has been consumed.
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !Lookup(hwnd))
        return -1;
    ThreadQueue& q = CurrentQueue();
    for (;;) {
        {
            std::lock_guard<std::mutex> g(q.lock);
            q.wakeBits = false;
        }
        if (Fetch(q, *msg, hwnd, min, max, PM_REMOVE)) {
            CallHooks(WH_GETMESSAGE, HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(msg));
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        WaitForWork(q);
    }
}

BOOL WINAPI WaitMessage()
{
    ThreadQueue& q = CurrentQueue();
    for (;;) {
        MSG m;
        // A peek without a filter also serves sent messages and calls input hooks with
        // HC_NOREMOVE. It returns at once when something is already available.
        if (Fetch(q, m, nullptr, 0, 0, PM_NOREMOVE))
            return TRUE;
        WaitForWork(q);
    }
}

// Nothing is cleared. Key input sets QS_KEY, a mouse move sets QS_MOUSEMOVE and any other input
// sets QS_MOUSEBUTTON. QS_TIMER is set only once a timer is due. The masked status fills both
// halves: with one posted message and flags = QS_POSTMESSAGE, both words carry that bit.
DWORD WINAPI GetQueueStatus(UINT flags)
{
    ThreadQueue& q = CurrentQueue();
    DWORD status = 0;
    {
        std::lock_guard<std::mutex> g(q.lock);
        if (!q.posted.empty())
            status |= QS_POSTMESSAGE;
        if (!q.sent.empty())
            status |= QS_SENDMESSAGE;
        for (auto& in : q.input)
            status |= (in.msg >= WM_KEYFIRST && in.msg <= WM_KEYLAST) ? QS_KEY
                      : in.msg == WM_MOUSEMOVE                       ? QS_MOUSEMOVE
                                                                     : QS_MOUSEBUTTON;
    }
    HWND paint = nullptr;
    if (FindPaintWindow(q.threadId, nullptr, paint))
        status |= QS_PAINT;
    std::uint64_t due = NextTimerDue(q.threadId);
    if (due != UINT64_MAX && due <= host::ClockMilliseconds())
        status |= QS_TIMER;
    status &= flags;
    return (status << 16) | status;
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                       DWORD dwWakeMask)
{
    // The limit is one below MAXIMUM_WAIT_OBJECTS because the queue's wake event is appended as
    // the last handle.
    if (nCount >= MAXIMUM_WAIT_OBJECTS || (nCount > 0 && !pHandles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        // The wake event is auto-reset. It is created under the queue lock, the lock Wake takes
        // when it reads it.
        if (!q.wakeEvent)
            q.wakeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        if (!q.wakeEvent)
            return WAIT_FAILED;
    }
    std::vector<HANDLE> handles(pHandles, pHandles + nCount);
    handles.push_back(q.wakeEvent);
    // Waits count real time, like those of synchapi.h, also on the test clock.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds);
    for (;;) {
        // Posts, sends, input and paints set the queue's wake event; the thread's next timer
        // falls due by itself, so the wait ends then to look. On the test clock, which moves
        // only when a test steps it, the queue is looked at again every 50 ms.
        const DWORD most = host::IsTestClock() ? 50 : INFINITE;
        // `last` marks the slice that reaches the deadline. On the test clock a 120 ms wait runs
        // slices of 50, 50 and about 20, the last one final. On the real clock a finite wait is
        // one slice.
        DWORD slice = most;
        bool last = false;
        if (dwMilliseconds != INFINITE) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            last = most == INFINITE || left <= static_cast<long long>(most);
            slice = left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, most));
        }
        // A timer falling due sooner shortens the slice and clears `last`, so the loop looks at
        // the queue again after the timer instead of timing out. The wait is clamped to 0x7FFFFFFF
        // ms.
        if (std::uint64_t due = (dwWakeMask & QS_TIMER) ? NextTimerDue(q.threadId) : UINT64_MAX;
            due != UINT64_MAX && !host::IsTestClock()) {
            std::uint64_t now = host::ClockMilliseconds();
            DWORD untilDue = due > now ? static_cast<DWORD>(std::min<std::uint64_t>(due - now, 0x7FFFFFFF)) : 0;
            if (untilDue < slice) {
                slice = untilDue;
                last = false;
            }
        }
        // Messages are checked again every round against the wake mask. Without fWaitAll, they win
        // even when an object is also signalled.
        bool messages = (GetQueueStatus(dwWakeMask) & 0xFFFF) != 0;
        if (messages && !fWaitAll)
            return WAIT_OBJECT_0 + nCount;
        // With fWaitAll and messages present, only the caller's objects are waited on; with no
        // objects, the wait is satisfied at once.
        if (fWaitAll && messages) {
            // The messages are there: the objects are what is left to wait for.
            DWORD r = nCount == 0 ? WAIT_OBJECT_0 : WaitForMultipleObjects(nCount, pHandles, TRUE, slice);
            if (r != WAIT_TIMEOUT)
                return r;
        } else if (fWaitAll) {
            if (WaitForSingleObject(q.wakeEvent, slice) == WAIT_FAILED)
                return WAIT_FAILED;
        } else {
            DWORD r = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, slice);
            if (r != WAIT_TIMEOUT && r != WAIT_OBJECT_0 + nCount)
                return r;
            if (r == WAIT_OBJECT_0 + nCount)
                continue;  // something arrived: look at it even when the time is up
        }
        if (last)
            return WAIT_TIMEOUT;
    }
}

BOOL WINAPI GetInputState()
{
    // Only the low word, the current status, is tested.
    return (GetQueueStatus(QS_INPUT) & 0xFFFF) != 0;
}

BOOL WINAPI TranslateMessage(const MSG* msg)
{
    // Returns TRUE for every key message and FALSE for anything else. Key-ups produce no
    // characters.
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_KEYUP &&
        msg->message != WM_SYSKEYUP)
        return FALSE;
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP)
        return TRUE;
    const std::string chars = CharsForKeyMessage(*msg);
    if (chars.empty())
        return TRUE;
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    ThreadQueue& q = CurrentQueue();
    MSG m = *msg;
    m.message = charMsg;
    // The character messages carry the key's own flags, none of the platform's.
    m.lParam = static_cast<LPARAM>(static_cast<DWORD>(m.lParam)) & ~kHostTextKey;
    {
        std::lock_guard<std::mutex> g(q.lock);
        // Ahead of everything posted, in the order typed.
        for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
            m.wParam = static_cast<WPARAM>(static_cast<unsigned char>(*c));
            q.posted.push_front(m);
        }
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A timer procedure in lParam is called only when IsTimerProc matches it to the window and id;
    // otherwise the message goes to the window like any other. The procedure gets the current time
    // and the result is 0.
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (IsTimerProc(msg->hwnd, msg->wParam, proc)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTime());
            return 0;
        }
    }
    if (!msg->hwnd)
        return 0;
    WindowPtr w = Lookup(msg->hwnd);
    if (!w)
        return 0;
    // A window of another thread is not dispatched; the result is 0 with ERROR_MESSAGE_SYNC_ONLY.
    if (w->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return 0;
    }
    LRESULT r = CallProcedure(msg->hwnd, w->proc, msg->message, msg->wParam, msg->lParam, true);
    if (msg->message == WM_PAINT) {
        // A window procedure that does not validate would get WM_PAINT for ever.
        WindowPtr after = Find(msg->hwnd);
        if (after) {
            Guard g(Mutex());
            if (!after->update.empty() || after->internalPaint) {
                after->update.clear();
                after->internalPaint = false;
                after->erasePending = false;
            }
        }
    }
    return r;
}

namespace {

// Appends a message to a thread's posted queue, stamped with the time and the cursor position.
BOOL PostToThread(DWORD threadId, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Time and cursor position are stamped when the message is posted, not when it is fetched.
    std::shared_ptr<ThreadQueue> q = QueueOf(threadId);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = MessageTime();
    m.pt = CursorPosition();
    {
        std::lock_guard<std::mutex> g(q->lock);
        q->posted.push_back(m);
    }
    Wake(*q);  // also ends a MsgWaitForMultipleObjects at once
    return TRUE;
}

}  // namespace

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Local windows always receive a broadcast; other processes' windows receive it only when
    // PlainNumberMessage allows the message. The result is TRUE regardless.
    if (hwnd == HWND_BROADCAST) {
        // Every top-level window, those of other processes too when the message can go there.
        for (HWND h : remote::GlobalTopLevelWindows())
            if (Find(h) || remote::PlainNumberMessage(message))
                PostMessageA(h, message, wParam, lParam);
        return TRUE;
    }
    if (!hwnd)
        return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    DWORD threadId = 0;
    bool local = false;
    {
        Guard g(Mutex());
        if (const Window* w = FindLocked(hwnd)) {
            threadId = w->threadId;
            local = true;
        }
    }
    // A handle that is not a local window goes to the remote layer with no time limit.
    if (!local)
        return remote::Request(hwnd, remote::Op::Post, message, wParam, lParam, 0, INFINITE, nullptr);
    return PostToThread(threadId, hwnd, message, wParam, lParam);
}

BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Creates the caller's own queue first, so posting to itself works before it has called any
    // other message function.
    if (threadId == GetCurrentThreadId())
        CurrentQueue();
    if (PostToThread(threadId, nullptr, message, wParam, lParam))
        return TRUE;
    // A thread of another process of this platform: through one of its top-level windows.
    if (threadId != 0 && remote::PlainNumberMessage(message))
        for (HWND h : remote::GlobalTopLevelWindows()) {
            remote::Info info;
            if (!Find(h) && remote::Describe(h, info) && info.threadId == threadId)
                return remote::Request(h, remote::Op::Post, message, wParam, lParam, 0, 5000, nullptr) ? TRUE : FALSE;
        }
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A broadcast send returns 0, whatever the windows answer.
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : remote::GlobalTopLevelWindows())
            if (Find(h) || remote::PlainNumberMessage(message))
                SendMessageA(h, message, wParam, lParam);
        return 0;
    }
    LRESULT result = 0;
    if (SendLocal(hwnd, message, wParam, lParam, result))
        return result;
    if (!remote::IsRegistryHandle(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // WM_COPYDATA carries its data block with the request; any other message sends only its two
    // parameters.
    if (message == WM_COPYDATA)
        SendCopyData(hwnd, wParam, lParam, INFINITE, &result);
    else
        remote::Request(hwnd, remote::Op::Send, message, wParam, lParam, 0, INFINITE, &result);
    return result;
}

BOOL WINAPI SendNotifyMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An unknown handle goes straight to the remote layer. On the own thread the procedure is
    // called synchronously; for another thread the message is queued and nobody waits for it.
    WindowPtr w = Find(hwnd);
    if (!w)
        return remote::Request(hwnd, remote::Op::SendNotify, message, wParam, lParam, 0, INFINITE, nullptr);
    if (w->threadId == GetCurrentThreadId()) {
        CallProcedure(hwnd, w->proc, message, wParam, lParam, false);
        return TRUE;
    }
    bool ok = false;
    SendAcross(*w, message, wParam, lParam, true, 0, &ok);
    return ok;
}

LRESULT WINAPI SendMessageTimeoutA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                                   DWORD_PTR* result)
{
    // The flags argument is ignored. The result is 1 on success and 0 on failure; on the caller's
    // own thread there is no time limit.
    WindowPtr w = Find(hwnd);
    if (!w) {
        LRESULT r = 0;
        bool sent = message == WM_COPYDATA ? SendCopyData(hwnd, wParam, lParam, timeout, &r)
                                           : remote::Request(hwnd, remote::Op::Send, message, wParam, lParam, 0, timeout, &r);
        if (!sent)
            return 0;
        if (result)
            *result = static_cast<DWORD_PTR>(r);
        return 1;
    }
    LRESULT r;
    if (w->threadId == GetCurrentThreadId()) {
        r = CallProcedure(hwnd, w->proc, message, wParam, lParam, false);
    } else {
        bool ok = false;
        r = SendAcross(*w, message, wParam, lParam, false, timeout, &ok);
        // ERROR_TIMEOUT covers both an elapsed timeout and a receiver that ended without
        // answering.
        if (!ok) {
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
    }
    if (result)
        *result = static_cast<DWORD_PTR>(r);
    return 1;
}

// A second call only overwrites the code, so at most one WM_QUIT is reported.
void WINAPI PostQuitMessage(int code)
{
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.quit = true;
        q.quitCode = code;
    }
    Wake(q);
}

LONG WINAPI GetMessageTime()
{
    // This is the time of the last message fetched from a posted, input, paint or timer source;
    // WM_QUIT leaves it unchanged.
    return static_cast<LONG>(CurrentQueue().msgTime);
}

DWORD WINAPI GetMessagePos()
{
    POINT p = CurrentQueue().msgPos;
    // Each coordinate is cut to a signed 16-bit word: x = -5 gives a low word of 0xFFFB.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y))));
}

LPARAM WINAPI GetMessageExtraInfo()
{
    return 0;
}

UINT WINAPI RegisterWindowMessageA(LPCSTR name)
{
    return remote::RegisterMessageName(name);
}

BOOL WINAPI InSendMessage()
{
    // True only while a sent message is being served and the innermost procedure call came from a
    // send rather than from DispatchMessage.
    return !CurrentQueue().receiving.empty() && !CurrentQueue().postedStack.empty() &&
           !CurrentQueue().postedStack.back();
}

DWORD WINAPI InSendMessageEx(LPVOID)
{
    ThreadQueue& q = CurrentQueue();
    if (!InSendMessage())
        return ISMEX_NOSEND;
    // Reports the innermost message being received. A send abandoned by its sender counts as a
    // notice.
    SentMessage* sm = q.receiving.back();
    DWORD r = sm->notify ? ISMEX_NOTIFY : ISMEX_SEND;
    if (sm->replied)
        r |= ISMEX_REPLIED;
    return r;
}

BOOL WINAPI ReplyMessage(LRESULT result)
{
    // Answers early, so the sender resumes while the procedure keeps running; the procedure's own
    // result is then discarded. Returns FALSE outside a cross-thread send, for notices and
    // abandoned sends, and for a second reply.
    ThreadQueue& q = CurrentQueue();
    if (q.receiving.empty())
        return FALSE;
    SentMessage* sm = q.receiving.back();
    if (sm->notify || sm->replied || !sm->sender)
        return FALSE;
    {
        std::lock_guard<std::mutex> g(sm->sender->lock);
        sm->result = result;
        sm->done = true;
        sm->replied = true;
    }
    sm->sender->wake.notify_all();
    return TRUE;
}

// ---- Hooks ------------------------------------------------------------------------------------------

HHOOK WINAPI SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    // The module argument is ignored. A thread id of 0 means the calling thread, and any other
    // thread must already have a queue. The new hook goes first, so it runs before older hooks.
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (type != WH_MSGFILTER && type != WH_KEYBOARD && type != WH_MOUSE && type != WH_GETMESSAGE && type != WH_CBT) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (threadId && threadId != GetCurrentThreadId() && !QueueOf(threadId)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Guard g(Mutex());
    auto h = std::make_shared<Hook>();
    Hooks().next += 4;
    h->handle = reinterpret_cast<HHOOK>(Hooks().next);
    h->type = type;
    h->proc = proc;
    h->threadId = threadId ? threadId : GetCurrentThreadId();
    Hooks().hooks.insert(Hooks().hooks.begin(), h);
    return h->handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook)
{
    Guard g(Mutex());
    auto& v = Hooks().hooks;
    auto it = std::find_if(v.begin(), v.end(), [&](const std::shared_ptr<Hook>& h) { return h->handle == hook; });
    if (it == v.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    (*it)->removed = true;
    // The hook is marked removed and erased, for any code still holding a pointer to it.
    v.erase(it);
    return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    // The next hook is the first older one with the same type and thread. An unknown handle, or
    // the end of the chain, yields 0.
    std::shared_ptr<Hook> next;
    {
        Guard g(Mutex());
        auto& v = Hooks().hooks;
        auto it = std::find_if(v.begin(), v.end(), [&](const std::shared_ptr<Hook>& h) { return h->handle == hook; });
        if (it == v.end())
            return 0;
        int type = (*it)->type;
        DWORD tid = (*it)->threadId;
        for (++it; it != v.end(); ++it)
            if ((*it)->type == type && (*it)->threadId == tid) {
                next = *it;
                break;
            }
    }
    return next ? next->proc(code, wParam, lParam) : 0;
}

BOOL WINAPI CallMsgFilterA(LPMSG msg, int code)
{
    // Returns whether the newest WH_MSGFILTER hook of the calling thread returned nonzero; without
    // one it is FALSE.
    return CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg));
}

namespace host {

bool InPostedDispatch()
{
    // True when the innermost procedure call came from DispatchMessage. It creates the caller's
    // queue if there is none.
    ThreadQueue& q = CurrentQueue();
    return !q.postedStack.empty() && q.postedStack.back();
}

}  // namespace host

namespace user {

// Drops the calling thread's queue contents and hooks (window manager reset).
void ResetCurrentQueue()
{
    // Sent messages stay queued, so their senders still get answers. Windows and timers are not
    // touched here.
    ThreadQueue& q = CurrentQueue();
    {
        std::lock_guard<std::mutex> g(q.lock);
        q.posted.clear();
        q.input.clear();
        q.quit = false;
        q.quitCode = 0;
    }
    Guard g(Mutex());
    auto& v = Hooks().hooks;
    DWORD tid = GetCurrentThreadId();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const std::shared_ptr<Hook>& h) { return h->threadId == tid; }),
            v.end());
}

}  // namespace user
