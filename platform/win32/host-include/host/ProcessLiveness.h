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
// An id names a process only in the pid namespace it was read in: processes of several pid
// namespaces may share one state (a sandbox that starts programs in a namespace of its own but
// shares the home folder and the shared-memory folder), where a recorded id names nothing, or
// another process, or two processes at once (each namespace numbers from 1). So every record
// also keeps the process's mark: a life token that no two running processes share, which the
// process holds as a lock in the shared state for as long as it runs (the host drops the lock
// when the process ends, whatever ends it), and the pid namespace its ids were read in. Whether
// a marked process runs, and whether it is this one, is told by the token; ids and start times
// tell the rest (a thread's end) within their own pid namespace, and records without a mark
// (older ones) are judged by them as before.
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

// ---- Marks: across pid namespaces

// Plain data, kept beside the id in records of the shared state.
struct ProcessMark {
    std::uint64_t token;         // the life token; 0: not recorded (no lock could be taken, an older record)
    std::uint64_t pidNamespace;  // the pid namespace the ids were read in; 0: not told
};

// The mark this process records of itself: its life token (taken, with its lock, at the first
// call; a forked child takes its own) and its pid namespace. A test program that plays a
// process which has ended (vl_recorded_start_time) records a token that no process holds.
ProcessMark CurrentProcessMark();

// Whether the ids of a mark's record were read in this process's pid namespace (a namespace
// not told on either side counts as this one).
bool SamePidNamespace(const ProcessMark& mark);

// Whether a record of id, start time and mark names this process.
bool IsCurrentProcess(std::int32_t pid, std::uint64_t started, const ProcessMark& mark);

// Whether the process recorded with id, start time and mark runs (this one always does). A
// marked record runs while its token's lock is held. `sharesState`: the record was made by a
// process of this one's shared state (the records of the shared segments), whose lock would be
// held where this process looks; a record found elsewhere (a file's name) whose lock is not
// held there is looked up by id and start time when its ids are of this pid namespace.
bool ProcessRunning(std::int32_t pid, std::uint64_t started, const ProcessMark& mark, bool sharesState = true);

// Whether thread `tid` (started at `started`) of the marked process `pid` runs. From another pid
// namespace a thread's end cannot be told: it runs while its process does.
bool ThreadRunning(std::int32_t pid, std::int32_t tid, std::uint64_t started, const ProcessMark& mark);

}  // namespace host
