// Host boundary: whether a host process, or one thread of it, still runs.
//
// What a process holds in the platform's shared state (a mutex, a window, a mail slot, a
// clipboard promise, a partial download) is its own only while it runs. A process that has
// ended but that its parent has not waited for yet (a zombie: its id is still taken, and a null
// signal still reaches it) runs no more and owns none of it. Checked against the host's process
// table each time: nothing is remembered between calls.
//
// An id alone does not name a process for long: once its holder has ended, the host gives it
// to the next process it starts (after a crash, a start hours later may well meet its old id
// in another process). A process or thread is named by its id and the moment it started: every
// record that keeps an owner's id keeps its start time beside it, and an owner whose id has
// since gone to a process (or thread) that started at another moment has ended.
//
// Not part of the platform's interface: the platform layer and tests use it.
#pragma once

#include <cstdint>

// Defined by a test program that plays a process which has ended, whose id another process
// has been given since: returns the start time this process records of itself and of its
// threads, given the host's. Asked at every record; no product program defines it.
extern "C" std::uint64_t vl_recorded_start_time(std::uint64_t host) __attribute__((weak));

namespace host {

// When the host process of that id, or thread `tid` of process `pid`, started: clock ticks
// after the host's boot, as its process table tells ("starttime" of the task's stat file). The
// table tells it in the time namespace of the reader, whose boot clock may be set off from the
// host's: the time is given in the terms of the host's own boot clock, whichever namespace
// this process is in, so that records made in one namespace are read alike in another. 0 when
// it cannot be told (no such task, the table is hidden from us, or this process's namespace
// cannot be set against the host's to the tick).
std::uint64_t ProcessStartTime(std::int32_t pid);
std::uint64_t ThreadStartTime(std::int32_t pid, std::int32_t tid);

// The start time that this process, and the calling thread, record of themselves beside their
// ids (the host's, unless a test program says otherwise).
std::uint64_t CurrentProcessStartTime();
std::uint64_t CurrentThreadStartTime();

// Whether a recorded start time is that of the process or thread now holding the id. A time
// that is not known (0) on either side leaves the id alone to tell.
inline bool SameStart(std::uint64_t recorded, std::uint64_t current)
{
    return recorded == 0 || current == 0 || recorded == current;
}

// True while the host process of that id, started at `started`, runs: it exists (also when it
// is another user's, as long as the process table shows it) and has not ended, and the process
// holding the id started then. No process has an id of 0 or below. `started` 0: whichever
// process holds the id. A process that the table hides from this one (mounted with "hidepid")
// and that this one may not signal is another user's, and no owner of anything in this user's
// shared state: it does not count as running.
bool ProcessRunning(std::int32_t pid, std::uint64_t started = 0);

// True while thread `tid` of process `pid`, started at `started` (the thread's own start
// time), runs, in the same sense; no thread of a process that has ended runs.
bool ThreadRunning(std::int32_t pid, std::int32_t tid, std::uint64_t started = 0);

// Whether a record of a process (its id and start time) names this process: one left by a
// process that has ended and had this process's id does not.
bool IsCurrentProcess(std::int32_t pid, std::uint64_t started);

}  // namespace host
