// Window timers (WM_TIMER generated from the platform clock when a queue has nothing else) and
// multimedia timers (callbacks on a timer thread).
#include "UserInternal.h"

#include <mmtimer.h>

#include <host/Clock.h>
#include <host/UiScript.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace user {

namespace {

// Keeps two separate sets of timers, each behind its own lock. Window and thread timers sit in one
// process-wide list under the window lock. SetTimer adds or restarts an entry, NextTimerDue tells
// a message loop how long it may sleep, and TakeDueTimer turns the earliest due entry into a
// WM_TIMER message. Multimedia timers sit in MmState under its own mutex and are fired by one
// detached worker thread, which the first timeSetEvent starts. timeKillEvent and
// KillAllMultimediaTimers wait on passDone until no callback of theirs is running, and
// RunDueMultimediaTimers asks the worker for one pass and waits until it is done.
struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    DWORD threadId = 0;
    std::uint64_t due = 0;
};

// Allocated on first use and never deleted, so the list outlives static destruction.
std::vector<Timer>& Timers()
{
    static auto* v = new std::vector<Timer>;
    return *v;
}

// Last id given to a thread timer (one with no window). SetTimer steps it by one up to 0xFFFF and
// then goes back to 0x7FF0, so the first id handed out is 0x7FF1.
UINT_PTR g_nextThreadTimer = 0x7FF0;

}  // namespace

// Picks the thread's earliest timer that is already due and whose window passes FilterMatches
// against filter. It fills msg as a WM_TIMER carrying the timer procedure in lParam. With remove
// false it only peeks: due stays as it is, so the same timer is found again next time.
bool TakeDueTimer(DWORD threadId, HWND filter, bool remove, MSG& msg)
{
    Guard g(Mutex());
    std::uint64_t now = host::ClockMilliseconds();
    Timer* best = nullptr;
    for (Timer& t : Timers())
        if (t.threadId == threadId && t.due <= now && FilterMatches(filter, t.hwnd) && (!best || t.due < best->due))
            best = &t;
    if (!best)
        return false;
    msg = MSG{};
    msg.hwnd = best->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = best->id;
    msg.lParam = reinterpret_cast<LPARAM>(best->proc);
    msg.time = static_cast<DWORD>(now);
    msg.pt = CursorPosition();
    if (remove) {
        // Missed periods are not made up: one WM_TIMER, then the next period after now.
        std::uint64_t periods = (now - best->due) / best->elapse + 1;
        // Example: elapse 100, due 1000, now 1250 gives periods = 250/100 + 1 = 3, so due becomes
        // 1300, the first period after now. SetTimer clamps elapse to at least USER_TIMER_MINIMUM,
        // so the division never sees zero.
        best->due += periods * best->elapse;
    }
    return true;
}

// Earliest due time among all of the thread's timers, whether due yet or not; UINT64_MAX when the
// thread has none.
std::uint64_t NextTimerDue(DWORD threadId)
{
    Guard g(Mutex());
    std::uint64_t due = UINT64_MAX;
    for (Timer& t : Timers())
        if (t.threadId == threadId)
            due = std::min(due, t.due);
    return due;
}

// Drops every timer of the window, whichever thread set it.
void KillWindowTimers(HWND hwnd)
{
    Guard g(Mutex());
    auto& v = Timers();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.hwnd == hwnd; }), v.end());
}

// Matches window, id and procedure all together, and only among the current thread's timers.
bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc)
{
    Guard g(Mutex());
    for (Timer& t : Timers())
        if (t.hwnd == hwnd && t.id == id && t.proc == proc && t.threadId == GetCurrentThreadId())
            return true;
    return false;
}

// Drops all timers the thread set, window timers included.
void KillThreadTimers(DWORD threadId)
{
    Guard g(Mutex());
    auto& v = Timers();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Timer& t) { return t.threadId == threadId; }), v.end());
}

}  // namespace user

using namespace user;

// Sets a timer or restarts one. A window timer is keyed by window and id, and a thread timer with
// a non-zero id is keyed by that id. Finding the key only updates the entry's period, procedure
// and due time. A thread timer whose id is 0 or unknown gets a freshly chosen id instead.
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    DWORD tid = GetCurrentThreadId();
    // Out-of-range periods are pulled into range rather than refused.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    UINT_PTR result;
    {
        Guard g(Mutex());
        if (hwnd) {
            const Window* w = LookupLocked(hwnd);
            if (!w)
                return 0;
            // Only the window's own thread may set timers on it.
            if (w->threadId != tid) {
                SetLastError(ERROR_ACCESS_DENIED);
                return 0;
            }
        }
        auto& v = Timers();
        auto it = v.end();
        // A thread timer with id 0 never matches an existing one, so it always gets a new entry.
        if (hwnd || id)
            it = std::find_if(v.begin(), v.end(), [&](const Timer& t) {
                return t.hwnd == hwnd && t.id == id && t.threadId == tid;
            });
        if (it == v.end()) {
            Timer t;
            t.hwnd = hwnd;
            t.threadId = tid;
            if (hwnd) {
                t.id = id;
            } else {
                do {
                    // Skips any id that another thread timer of any thread still holds.
                    g_nextThreadTimer = g_nextThreadTimer >= 0xFFFF ? 0x7FF0 : g_nextThreadTimer + 1;
                } while (std::any_of(v.begin(), v.end(), [&](const Timer& o) { return !o.hwnd && o.id == g_nextThreadTimer; }));
                t.id = g_nextThreadTimer;
            }
            v.push_back(t);
            it = v.end() - 1;
        }
        it->elapse = elapse;
        it->proc = proc;
        // The period counts from now, so calling again with the same key pushes the next WM_TIMER
        // back by a full period.
        it->due = host::ClockMilliseconds() + elapse;
        // A window timer answers its id, or 1 when that id is 0; a thread timer answers the id
        // chosen for it.
        result = hwnd ? (id ? id : 1) : it->id;
    }
    // Woken after the lock is released, so a waiting message loop can take the new due time into
    // account.
    Wake(CurrentQueue());
    return result;
}

// A thread timer (null window) is matched only among the current thread's timers; a window timer
// is matched by window and id alone.
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id)
{
    Guard g(Mutex());
    auto& v = Timers();
    DWORD tid = GetCurrentThreadId();
    auto it = std::find_if(v.begin(), v.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && (hwnd || t.threadId == tid);
    });
    if (it == v.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    v.erase(it);
    return TRUE;
}

// ---- Multimedia timers ----------------------------------------------------------------------------

namespace {

// One timeSetEvent timer; due is in platform clock milliseconds, and delay is both the first wait
// and the period.
struct MmTimer {
    UINT id = 0;
    UINT delay = 0;
    LPTIMECALLBACK callback = nullptr;
    DWORD_PTR user = 0;
    UINT flags = 0;
    std::uint64_t due = 0;
};

struct MmState {
    std::mutex lock;
    std::condition_variable wake;
    // Notified after each callback and after each worker pass. Each waiter rechecks its own
    // condition: running, completed or an empty list.
    std::condition_variable passDone;
    std::vector<MmTimer> timers;
    UINT nextId = 0;
    bool started = false;
    // Lets a callback that kills timers skip waiting on itself, which would otherwise never end.
    std::thread::id worker;
    UINT running = 0;  // timer whose callback runs now
    // requested counts passes asked for by RunDueMultimediaTimers; completed is the highest
    // request the worker has finished a full pass for.
    std::uint64_t requested = 0;
    std::uint64_t completed = 0;
    // Count of timeBeginPeriod calls per period, paired off by timeEndPeriod; the worker's timing
    // does not read it.
    std::map<UINT, int> periods;
};

MmState& Mm()
{
    static auto* s = new MmState;
    return *s;
}

// Fires every due timer, earliest first and one at a time, with the lock released around each
// callback. It returns once the earliest remaining timer lies in the future. The clock is read
// again on every round, so a slow callback can make more timers due within the same pass.
void FireDue(MmState& s, std::unique_lock<std::mutex>& g)
{
    for (;;) {
        std::uint64_t now = host::ClockMilliseconds();
        auto it = std::min_element(s.timers.begin(), s.timers.end(),
                                   [](const MmTimer& a, const MmTimer& b) { return a.due < b.due; });
        if (it == s.timers.end() || it->due > now)
            return;
        // Copied, because the list may change while the lock is released and the iterator would
        // then be invalid.
        MmTimer t = *it;
        if (t.flags & TIME_PERIODIC) {
            // Example: delay 10, due 100, now 135 gives 35/10 + 1 = 4 periods, so the next due is
            // 140. timeSetEvent refuses a delay of 0.
            std::uint64_t periods = (now - it->due) / t.delay + 1;
            it->due += periods * t.delay;
        } else {
            s.timers.erase(it);
        }
        // Set before unlocking, so timeKillEvent cannot miss a callback that is about to start.
        s.running = t.id;
        g.unlock();
        // With an event flag the "callback" is the handle of the event to set or pulse.
        if (t.flags & TIME_CALLBACK_EVENT_SET)
            SetEvent(reinterpret_cast<HANDLE>(t.callback));
        else if (t.flags & TIME_CALLBACK_EVENT_PULSE)
            PulseEvent(reinterpret_cast<HANDLE>(t.callback));
        else
            t.callback(t.id, 0, t.user, 0, 0);
        g.lock();
        s.running = 0;
        s.passDone.notify_all();
    }
}

// Runs forever: a pass over due timers, then a report of the request it began with, then a sleep.
// request is read before the pass, so a request arriving during the pass gets a fresh pass rather
// than being counted as done.
void Worker()
{
    MmState& s = Mm();
    std::unique_lock<std::mutex> g(s.lock);
    for (;;) {
        std::uint64_t request = s.requested;
        FireDue(s, g);
        // max keeps completed from ever moving backward.
        s.completed = std::max(s.completed, request);
        s.passDone.notify_all();
        // A request made during the pass starts another pass at once, without sleeping.
        if (s.requested != request)
            continue;
        std::uint64_t due = UINT64_MAX;
        for (auto& t : s.timers)
            due = std::min(due, t.due);
        // A new timer or a request wakes the worker; otherwise it sleeps until the next timer
        // falls due (on the test clock, which moves only when a test steps it, it looks again
        // every 20 ms).
        if (host::IsTestClock()) {
            s.wake.wait_for(g, std::chrono::milliseconds(20));
        } else if (due != UINT64_MAX) {
            std::uint64_t now = host::ClockMilliseconds();
            if (due > now)
                s.wake.wait_for(g, std::chrono::milliseconds(due - now));
        } else {
            // With no timers and no request it sleeps until one appears; the predicate covers
            // spurious wakeups.
            s.wake.wait(g, [&] { return s.requested != request || !s.timers.empty(); });
        }
    }
}

// Called with s.lock held, so one worker at most is started. It is detached and runs for the rest
// of the process.
void StartWorker(MmState& s)
{
    if (s.started)
        return;
    s.started = true;
    std::thread t(Worker);
    s.worker = t.get_id();
    t.detach();
}

}  // namespace

// Reports the same 1 to 1000000 range that timeBeginPeriod and timeSetEvent accept.
MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS))
        return TIMERR_STRUCT;
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000000;
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeBeginPeriod(UINT period)
{
    // Out-of-range periods fail without touching the counts.
    if (period < 1 || period > 1000000)
        return TIMERR_NOCANDO;
    std::lock_guard<std::mutex> g(Mm().lock);
    Mm().periods[period]++;
    return TIMERR_NOERROR;
}

MMRESULT WINAPI timeEndPeriod(UINT period)
{
    std::lock_guard<std::mutex> g(Mm().lock);
    auto it = Mm().periods.find(period);
    // Ending a period that was never begun, or ending it more times than it was begun, fails.
    if (it == Mm().periods.end())
        return TIMERR_NOCANDO;
    if (--it->second == 0)
        Mm().periods.erase(it);
    return TIMERR_NOERROR;
}

// The resolution argument is ignored. A zero or over-long delay, a null callback or event handle,
// or both event flags together is refused with 0, which is never a timer id.
MMRESULT WINAPI timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (delay == 0 || delay > 1000000 || !callback)
        return 0;
    if ((flags & TIME_CALLBACK_EVENT_SET) && (flags & TIME_CALLBACK_EVENT_PULSE))
        return 0;
    MmState& s = Mm();
    std::lock_guard<std::mutex> g(s.lock);
    MmTimer t;
    do {
        // Ids run from 1 to 0xFFFF and wrap, skipping those still in use, so 0 is never handed
        // out.
        s.nextId = s.nextId == 0xFFFF ? 1 : s.nextId + 1;
    } while (std::any_of(s.timers.begin(), s.timers.end(), [&](const MmTimer& o) { return o.id == s.nextId; }));
    t.id = s.nextId;
    t.delay = delay;
    t.callback = callback;
    t.user = user;
    t.flags = flags;
    t.due = host::ClockMilliseconds() + delay;
    s.timers.push_back(t);
    StartWorker(s);
    // Wakes the worker so it works out its sleep again with the new timer.
    s.wake.notify_all();
    return t.id;
}

// The entry is erased first, so a periodic timer is not rescheduled even while its callback is
// running.
MMRESULT WINAPI timeKillEvent(UINT id)
{
    MmState& s = Mm();
    std::unique_lock<std::mutex> g(s.lock);
    auto it = std::find_if(s.timers.begin(), s.timers.end(), [&](const MmTimer& t) { return t.id == id; });
    if (it == s.timers.end())
        return TIMERR_NOCANDO;  // MMSYSERR_INVALPARAM
    s.timers.erase(it);
    // A callback of this timer that is running finishes before the timer is gone, unless the
    // callback itself kills its timer.
    if (std::this_thread::get_id() != s.worker)
        s.passDone.wait(g, [&] { return s.running != id; });
    return TIMERR_NOERROR;
}

namespace host {

std::uint64_t NextTimerDue()
{
    return user::NextTimerDue(GetCurrentThreadId());
}

// Earliest due time over all multimedia timers; UINT64_MAX when there are none.
std::uint64_t NextMultimediaTimerDue()
{
    MmState& s = Mm();
    std::lock_guard<std::mutex> g(s.lock);
    std::uint64_t due = UINT64_MAX;
    for (auto& t : s.timers)
        due = std::min(due, t.due);
    return due;
}

// Asks the worker for one full pass and blocks until it has finished. Without a worker no timer
// was ever set, so it returns at once.
void RunDueMultimediaTimers()
{
    MmState& s = Mm();
    std::unique_lock<std::mutex> g(s.lock);
    if (!s.started)
        return;
    std::uint64_t request = ++s.requested;
    s.wake.notify_all();
    s.passDone.wait(g, [&] { return s.completed >= request; });
}

// Clears every timer, waits for any callback still running unless called from one, then forgets
// all period counts.
void KillAllMultimediaTimers()
{
    MmState& s = Mm();
    std::unique_lock<std::mutex> g(s.lock);
    s.timers.clear();
    if (std::this_thread::get_id() != s.worker)
        s.passDone.wait(g, [&] { return s.running == 0; });
    s.periods.clear();
}

}  // namespace host
