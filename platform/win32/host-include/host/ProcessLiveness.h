// Host boundary: whether a host process, or one thread of it, still runs.
//
// What a process holds in the platform's shared state (a mutex, a window, a mail slot, a
// clipboard promise, a partial download) is its own only while it runs. A process that has
// ended but that its parent has not waited for yet (a zombie: its id is still taken, and a null
// signal still reaches it) runs no more and owns none of it. Checked against the host's process
// table each time: nothing is remembered between calls.
//
// Not part of the platform's interface: the platform layer and tests use it.
#pragma once

#include <cstdint>

namespace host {

// True while the host process of that id runs: it exists (also when it is another user's) and
// has not ended. No process has an id of 0 or below.
bool ProcessRunning(std::int32_t pid);

// True while thread `tid` of process `pid` runs, in the same sense; no thread of a process that
// has ended runs.
bool ThreadRunning(std::int32_t pid, std::int32_t tid);

}  // namespace host
