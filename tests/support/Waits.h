// Waiting in tests for what another thread or process does: the waits check for the event the
// test needs until a deadline generous enough for a loaded machine, never for a fixed time or a
// fixed number of pumps.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

namespace waits {

// However loaded the machine, what a test waits for comes well within this.
inline constexpr std::chrono::seconds kDeadline{60};

// Checks `done` until it holds or the deadline passes, running `pump` (the caller's dispatching;
// it answers how many messages it dispatched) between the checks and resting a moment whenever
// nothing was dispatched. Whether `done` held.
inline bool Until(const std::function<bool()>& done, const std::function<int()>& pump,
                  std::chrono::milliseconds deadline = kDeadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return done();
        if (pump() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Waits, dispatching nothing, until `done` holds.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline)
{
    return Until(done, [] { return 0; }, deadline);
}

// Dispatches everything queued for this thread; how many messages.
inline int DispatchQueued()
{
    int n = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++n;
    }
    return n;
}

// Dispatches this thread's messages until `done` holds.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = kDeadline)
{
    return Until(done, DispatchQueued, deadline);
}

}  // namespace waits
