// What a process holds in the shared state of the platform (a named mutex, a top-level window)
// is its own only while it runs: a process that has ended owns none of it, also while it waits
// for its parent to reap it, and also once the host has given its id to another process.
#include <windows.h>

#include <host/ProcessLiveness.h>

#include "PeerSupport.h"

#include <TempDir.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// While set, this program records itself and its threads in the shared state as having started
// a tick before they did: what it makes meanwhile is what a process that has ended left, whose
// id this program has been given since.
std::atomic<bool> g_recordStartedEarlier{false};

}  // namespace

extern "C" std::uint64_t vl_recorded_start_time(std::uint64_t host)
{
    return g_recordStartedEarlier && host > 1 ? host - 1 : host;
}

namespace {

TEST(EndedOwnerTest, WhatRunsAndWhatDoesNot)
{
    EXPECT_TRUE(host::ProcessRunning(static_cast<std::int32_t>(getpid())));
    EXPECT_TRUE(host::ThreadRunning(static_cast<std::int32_t>(getpid()), static_cast<std::int32_t>(gettid())));
    EXPECT_TRUE(host::ProcessRunning(1)) << "the first process of the system (often another user's)";
    for (std::int32_t none : {0, -1, -static_cast<std::int32_t>(getpid())})
        EXPECT_FALSE(host::ProcessRunning(none)) << none;

    // A thread of this process that has ended.
    pid_t tid = 0;
    std::thread([&] { tid = gettid(); }).join();
    EXPECT_FALSE(host::ThreadRunning(static_cast<std::int32_t>(getpid()), static_cast<std::int32_t>(tid)));

    // A process that has ended and been reaped.
    UnreapedProcess gone({VL_PEER_PROGRAM, "exit", "0"}, {});
    ASSERT_GT(gone.pid(), 0);
    const pid_t pid = gone.pid();
    gone.Reap();
    EXPECT_FALSE(host::ProcessRunning(static_cast<std::int32_t>(pid)));
}

// The peer shows a window and holds a named mutex, is killed, and stays unreaped: its window is
// gone for everybody, and the mutex passes on as abandoned.
TEST(EndedOwnerTest, AKilledProcessNotYetReapedOwnsNoMutexAndNoWindow)
{
    const std::string title = "Ended owner " + std::to_string(getpid());
    const std::string claim = "Local\\Ended owner claim " + std::to_string(getpid());
    UnreapedProcess peer({VL_PEER_PROGRAM, "window", title, "0"}, {"VL_PEER_CLAIM=" + claim});
    ASSERT_GT(peer.pid(), 0);
    HWND hwnd = nullptr;
    ASSERT_TRUE(Eventually([&] { return (hwnd = FindWindowA(nullptr, title.c_str())) != nullptr; }))
        << "the peer shows its window";
    HANDLE hClaim = CreateMutex(nullptr, FALSE, claim.c_str());
    ASSERT_NE(nullptr, hClaim);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hClaim, 0)) << "the running peer holds the mutex";
    const std::int32_t pid = static_cast<std::int32_t>(peer.pid());
    EXPECT_TRUE(host::ProcessRunning(pid));
    EXPECT_TRUE(host::ThreadRunning(pid, pid));

    ASSERT_TRUE(peer.KillAndLeaveUnreaped());
    EXPECT_EQ('Z', UnreapedProcess::StateOf(peer.pid())) << "its id is still taken";
    EXPECT_FALSE(host::ProcessRunning(pid));
    EXPECT_FALSE(host::ThreadRunning(pid, pid));
    EXPECT_EQ(nullptr, FindWindowA(nullptr, title.c_str())) << "no window of a process that has ended";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(static_cast<DWORD>(WAIT_ABANDONED), WaitForSingleObject(hClaim, 0)) << "the mutex passes on";
    EXPECT_TRUE(ReleaseMutex(hClaim));
    CloseHandle(hClaim);
}

// A process and a thread are known by their ids and their start times: an id that a process
// (or thread) holds now names the one recorded only when it started at the moment recorded.
TEST(EndedOwnerTest, AnIdNamesTheProcessThatStartedWhenRecorded)
{
    const std::int32_t self = static_cast<std::int32_t>(getpid());
    const std::uint64_t started = host::ProcessStartTime(self);
    ASSERT_NE(0u, started);
    EXPECT_EQ(started, host::CurrentProcessStartTime());
    EXPECT_TRUE(host::ProcessRunning(self, started));
    EXPECT_FALSE(host::ProcessRunning(self, started - 1)) << "one that had this id before";
    EXPECT_FALSE(host::ProcessRunning(self, started + 1));
    EXPECT_TRUE(host::ProcessRunning(self, 0)) << "no start time recorded: the id alone tells";
    EXPECT_TRUE(host::IsCurrentProcess(self, started));
    EXPECT_FALSE(host::IsCurrentProcess(self, started - 1)) << "left by one that had this id before";
    EXPECT_TRUE(host::IsCurrentProcess(self, 0));
    const std::uint64_t first = host::ProcessStartTime(1);
    EXPECT_TRUE(host::ProcessRunning(1, first)) << "the first process of the system (often another user's)";
    EXPECT_FALSE(host::IsCurrentProcess(1, first));
    if (first != 0) {
        EXPECT_FALSE(host::ProcessRunning(1, first + 1));
    }

    // A thread with its own start time, named so that a reading of its stat file that took the
    // first ")" for the end of the name would see it ended ("Z") at another start time.
    std::int32_t tid = 0;
    std::uint64_t threadStarted = 0, ownStarted = 0;
    bool running = false, runningAtAnotherTime = true;
    std::thread([&] {
        prctl(PR_SET_NAME, ") Z 1 2 3 4 5");
        tid = static_cast<std::int32_t>(gettid());
        threadStarted = host::ThreadStartTime(self, tid);
        ownStarted = host::CurrentThreadStartTime();
        running = host::ThreadRunning(self, tid, threadStarted);
        runningAtAnotherTime = host::ThreadRunning(self, tid, threadStarted + 1);
    }).join();
    EXPECT_NE(0u, threadStarted);
    EXPECT_GE(threadStarted, started);
    EXPECT_EQ(threadStarted, ownStarted);
    EXPECT_TRUE(running);
    EXPECT_FALSE(runningAtAnotherTime) << "another thread that had this thread's id";
    EXPECT_FALSE(host::ThreadRunning(self, tid, threadStarted)) << "it has ended";
}

// The peer holds a top-level window, a named mutex or a clipboard promise, and runs; recorded
// with a start time other than its own, what it holds is what a process that has ended left,
// whose id the peer has been given since: nobody takes it for the peer's.
TEST(EndedOwnerTest, AnotherProcessGivenTheIdOfAnEndedOwnerHoldsNothingOfIt)
{
    const std::string title = "Id given again " + std::to_string(getpid());
    const std::string claim = "Local\\Id given again " + std::to_string(getpid());
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::function<bool()> held;  // whether a running owner holds it
    };
    const std::vector<Case> cases = {
        {"a top-level window", {"window", title, "0"}, [&] { return FindWindowA(nullptr, title.c_str()) != nullptr; }},
        {"the mutex it claimed", {"window", title, "0"},
         [&] {
             HANDLE h = CreateMutex(nullptr, FALSE, claim.c_str());
             const DWORD wait = WaitForSingleObject(h, 0);
             if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
                 ReleaseMutex(h);
             CloseHandle(h);
             return wait == WAIT_TIMEOUT;
         }},
        {"a format it promised on the clipboard", {"clip-promise", title},
         [] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }},
    };
    for (const Case& c : cases)
        for (bool recordedEarlier : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (recordedEarlier ? ", recorded by an ended owner" : ", its own"));
            TempDir dir;
            const std::filesystem::path up = dir.path() / "up";
            std::vector<std::string> arguments = {VL_PEER_PROGRAM};
            arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
            std::vector<std::string> settings = {"VL_PEER_CLAIM=" + claim, "VL_PEER_REPORT=" + up.string()};
            if (recordedEarlier)
                settings.push_back("VL_PEER_STARTED_EARLIER=1");
            UnreapedProcess peer(arguments, settings);
            ASSERT_GT(peer.pid(), 0);
            ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(up); })) << "the peer is up";
            EXPECT_TRUE(host::ProcessRunning(static_cast<std::int32_t>(peer.pid()))) << "the peer runs";
            EXPECT_EQ(!recordedEarlier, c.held());
        }
}

// What this process made while it recorded another start time is what a process that had this
// process's id left before it ended: not this process's own.
TEST(EndedOwnerTest, WhatAProcessWithThisIdLeftIsNotThisProcesss)
{
    const std::string name = "Id had before " + std::to_string(getpid());
    const std::string slot = "\\\\.\\mailslot\\" + name;
    struct Case {
        const char* what;
        std::function<HANDLE()> make;
        // Checks what the handle made then stands for; true when it is this process's.
        std::function<bool(HANDLE)> own;
    };
    const std::vector<Case> cases = {
        {"a mutex that its first thread owns", [&] { return CreateMutex(nullptr, TRUE, ("Local\\" + name).c_str()); },
         [](HANDLE h) {
             const DWORD wait = WaitForSingleObject(h, 0);
             EXPECT_TRUE(wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) << wait;
             ReleaseMutex(h);
             if (wait == WAIT_OBJECT_0)
                 ReleaseMutex(h);  // taken once more by its owner
             return wait == WAIT_OBJECT_0;
         }},
        {"a mail slot that it reads", [&] { return CreateMailslotA(slot.c_str(), 0, 0, nullptr); },
         [&](HANDLE) {
             HANDLE writer = CreateFile(slot.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
             const DWORD error = GetLastError();
             if (writer == INVALID_HANDLE_VALUE) {
                 EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), error);
                 return false;
             }
             CloseHandle(writer);
             return true;
         }},
    };
    for (const Case& c : cases)
        for (bool recordedEarlier : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (recordedEarlier ? ", left by a process that had this id" : ", made here"));
            g_recordStartedEarlier = recordedEarlier;
            HANDLE h = c.make();
            g_recordStartedEarlier = false;
            ASSERT_TRUE(h != nullptr && h != INVALID_HANDLE_VALUE);
            EXPECT_EQ(!recordedEarlier, c.own(h));
            CloseHandle(h);
        }
}

// As root, in a pid namespace of its own (where nothing else starts processes meanwhile), the
// host gives the id of a killed owner to a new process: the owner's window and mutex went with it
// all the same.
TEST(EndedOwnerTest, AProcessThatTheHostGivesAKilledOwnersIdHoldsNothingOfIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root gives an id again";
    // A namespace of the shared state of its own: ids of the pid namespace mean nothing here.
    const std::string space = "vl-test-" + std::to_string(getpid()) + "-ids";
    const std::string title = "Killed owner " + std::to_string(getpid());
    // The peer is the namespace's first process.
    const int code = PidNamespaceProcess({VL_PEER_PROGRAM, "reuse", title, "Local\\Killed owner claim"},
                                         {"VL_SYNC_NAMESPACE=" + space})
                         .End();
    for (const char* suffix : {"", ".windows", ".clipboard", ".mailslot"})
        shm_unlink(("/" + space + suffix).c_str());
    if (code == PidNamespaceProcess::kCannot)
        GTEST_SKIP() << "no pid namespace of its own here, or its ids cannot be given";
    EXPECT_EQ(0, code) << "21: the killed owner's window is still found; 22: its mutex cannot be had";
}

constexpr int kCannot = 77;  // a child's exit code: the host would not set the case up

int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Runs `body` in a forked child and gives its exit code.
int InChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return kCannot;
    if (child == 0)
        _exit(body());
    return WaitFor(child);
}

// In a child: notes a failed check on the standard error, for the test's output.
struct Checks {
    int failed = 0;
    void operator()(bool ok, const char* what)
    {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what);
            failed = 1;
        }
    }
};

bool BecomeUser(uid_t uid)
{
    const gid_t gid = static_cast<gid_t>(uid);
    return setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 && setresuid(uid, uid, uid) == 0 &&
           prctl(PR_SET_DUMPABLE, 1) == 0;  // the table shows a user his processes only while dumpable
}

// The first process of a pid namespace of its own, whose process table (mounted with "hidepid=2")
// shows an ordinary user his own processes only. As `nobody`, it is given ids that a process of
// another user holds and one of its own holds.
int LookAtIdsUnderAHidingTable()
{
    if (mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") != 0)
        return kCannot;
    int up[2];
    if (pipe(up) != 0)
        return kCannot;
    const pid_t other = fork();  // a process of uid 1 that has been given the id of an owner that ended
    if (other < 0)
        return kCannot;
    if (other == 0) {
        close(up[0]);
        if (!BecomeUser(1) || write(up[1], "1", 1) != 1)
            _exit(1);
        close(up[1]);
        pause();
        _exit(0);
    }
    close(up[1]);
    char byte;
    if (read(up[0], &byte, 1) != 1)  // once it is uid 1's
        return kCannot;
    close(up[0]);
    const std::uint64_t otherStarted = host::ProcessStartTime(other);
    if (otherStarted == 0 || !BecomeUser(65534))
        return kCannot;
    const pid_t own = fork();
    if (own < 0)
        return kCannot;
    if (own == 0) {
        pause();
        _exit(0);
    }
    if (kill(other, 0) == 0 || errno != EPERM || host::ProcessStartTime(other) != 0)
        return kCannot;  // the table does not hide it, or it may be signalled
    Checks check;
    check(!host::ProcessRunning(other, otherStarted - 1), "another user's process holds the id of an owner that ended");
    check(!host::ProcessRunning(other, otherStarted), "another user's process, its own start time");
    check(!host::ProcessRunning(other, 0), "another user's process, no start time recorded");
    check(!host::ThreadRunning(other, other, otherStarted - 1), "another user's thread holds the id of an owner's thread");
    check(!host::ThreadRunning(other, other, 0), "another user's thread, no start time recorded");

    const std::uint64_t ownStarted = host::ProcessStartTime(own);
    check(ownStarted != 0, "the table shows a user's own process");
    check(host::ProcessRunning(own, ownStarted), "a process of the user runs");
    check(!host::ProcessRunning(own, ownStarted - 1), "a process of the user that took the id of one that ended");
    check(host::ThreadRunning(own, own, host::ThreadStartTime(own, own)), "a thread of the user runs");
    check(host::ProcessRunning(static_cast<std::int32_t>(getpid()), host::CurrentProcessStartTime()), "this process runs");
    kill(own, SIGKILL);
    WaitFor(own);
    return check.failed;  // the other user's process ends with the namespace
}

// With /proc mounted "hidepid=2", an ordinary user sees his own processes only and may signal no
// other user's: an id that a process of another user has been given since names none of the
// user's, whatever start time was recorded with it (the user's shared state records the user's
// processes only).
TEST(EndedOwnerTest, AProcessThatTheTableHidesAndThatMayNotBeSignalledOwnsNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root mounts a process table and takes other users' ids";
    const int code = InChild([] {
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return kCannot;
        const pid_t first = fork();
        if (first < 0)
            return kCannot;
        if (first == 0)
            _exit(LookAtIdsUnderAHidingTable());
        return WaitFor(first);
    });
    if (code == kCannot)
        GTEST_SKIP() << "no process table that hides other users' processes here";
    EXPECT_EQ(0, code) << "see the failed checks above";
}

// The start time of process `pid` as this process's table tells it, in its own time namespace.
std::uint64_t StartTimeAsTold(pid_t pid)
{
    char buffer[1024] = {};
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t got = fd < 0 ? -1 : read(fd, buffer, sizeof buffer - 1);
    if (fd >= 0)
        close(fd);
    const char* field = got > 0 ? std::strrchr(buffer, ')') : nullptr;
    for (int number = 2; number < 22 && field != nullptr; ++number)
        field = std::strchr(field + 1, ' ');
    return field != nullptr ? std::strtoull(field + 1, nullptr, 10) : 0;
}

// A process in a time namespace whose boot clock is set off from the host's reads every start
// time moved by that offset; what it records of itself and what it reads of others are given in
// the host's terms, so that a process of either namespace is known in the other by its id and
// start time. An offset with a part smaller than a tick cannot be taken off to the tick: the id
// alone tells there.
TEST(EndedOwnerTest, AProcessInAnotherTimeNamespaceKnowsAndIsKnownByItsStartTime)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root makes a time namespace";
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    ASSERT_GT(ticksPerSecond, 0);
    const long tick = 1000000000L / ticksPerSecond;
    const std::int32_t self = static_cast<std::int32_t>(getpid());
    const std::int32_t selfThread = static_cast<std::int32_t>(gettid());
    const std::uint64_t selfStarted = host::CurrentProcessStartTime();
    const std::uint64_t threadStarted = host::CurrentThreadStartTime();
    ASSERT_NE(0u, selfStarted);
    struct Case {
        long long seconds;
        long nanoseconds;
        bool toTheTick;  // whether start times are told there
    };
    // seconds, nanoseconds, told to the tick
    const std::vector<Case> cases = {
        {100000, 0, true},
        {-1, 0, true},
        {3, 2 * tick, true},
        {5, tick / 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("boot clock set off by " + std::to_string(c.seconds) + " s " + std::to_string(c.nanoseconds) + " ns");
        int report[2], release[2];
        ASSERT_EQ(0, pipe(report));
        ASSERT_EQ(0, pipe(release));
        const pid_t outer = fork();
        ASSERT_GE(outer, 0);
        if (outer == 0) {
            close(report[0]);
            close(release[1]);
            char offsets[64];
            const int length = std::snprintf(offsets, sizeof offsets, "boottime %lld %ld\n", c.seconds, c.nanoseconds);
            const int fd = unshare(CLONE_NEWTIME) == 0 ? open("/proc/self/timens_offsets", O_WRONLY | O_CLOEXEC) : -1;
            if (fd < 0 || write(fd, offsets, static_cast<std::size_t>(length)) != length)
                _exit(kCannot);
            close(fd);
            const pid_t inner = fork();  // the first process of the new namespace
            if (inner < 0)
                _exit(kCannot);
            if (inner == 0) {
                const std::int64_t offsetTicks = c.seconds * ticksPerSecond + c.nanoseconds / tick;
                // Moved by the offset's ticks, and by one more for some starts when the offset
                // has a part smaller than a tick.
                const std::int64_t moved =
                    static_cast<std::int64_t>(StartTimeAsTold(self)) - static_cast<std::int64_t>(selfStarted);
                if (moved != offsetTicks && !(c.nanoseconds % tick != 0 && moved == offsetTicks + 1))
                    _exit(kCannot);  // the table tells start times in the host's terms here
                Checks check;
                const std::uint64_t told = host::ProcessStartTime(self);
                check(told == (c.toTheTick ? selfStarted : 0), "the start time read of a process of the host's namespace");
                check(host::ProcessRunning(self, selfStarted), "a process of the host's namespace runs");
                check(host::ThreadRunning(self, selfThread, threadStarted), "a thread of the host's namespace runs");
                check(host::ProcessRunning(self, selfStarted + 1) != c.toTheTick, "another start time under its id");
                const std::uint64_t ownStarted = host::CurrentProcessStartTime();
                check((ownStarted != 0) == c.toTheTick, "the start time this process records of itself");
                check(host::IsCurrentProcess(static_cast<std::int32_t>(getpid()), ownStarted), "it knows itself");
                const std::int32_t said[2] = {static_cast<std::int32_t>(getpid()), check.failed};
                const std::uint64_t recorded = ownStarted;
                if (write(report[1], said, sizeof said) != sizeof said ||
                    write(report[1], &recorded, sizeof recorded) != sizeof recorded)
                    _exit(1);
                char byte;
                while (read(release[0], &byte, 1) < 0 && errno == EINTR) {  // until the test has looked
                }
                _exit(check.failed);
            }
            close(report[1]);
            close(release[0]);
            _exit(WaitFor(inner));
        }
        close(report[1]);
        close(release[0]);
        std::int32_t said[2] = {0, 0};
        std::uint64_t recorded = 0;
        const bool heard = read(report[0], said, sizeof said) == sizeof said &&
                           read(report[0], &recorded, sizeof recorded) == sizeof recorded;
        if (heard) {
            const std::int32_t inner = said[0];
            if (c.toTheTick) {
                EXPECT_EQ(host::ProcessStartTime(inner), recorded) << "it records itself in the host's terms";
                EXPECT_TRUE(host::ProcessRunning(inner, recorded)) << "it runs, as it recorded itself";
                EXPECT_FALSE(host::ProcessRunning(inner, recorded - 1)) << "another start time under its id";
            } else {
                EXPECT_EQ(0u, recorded) << "it records no start time it cannot tell";
                EXPECT_TRUE(host::ProcessRunning(inner, recorded));
            }
        }
        close(release[1]);
        close(report[0]);
        const int code = WaitFor(outer);
        if (code == kCannot)
            GTEST_SKIP() << "no time namespace with a boot clock of its own here";
        ASSERT_TRUE(heard) << "exit code " << code;
        EXPECT_EQ(0, code) << "see the failed checks above";
    }
}

}  // namespace

namespace {

// What a report of the peer tells: the value after "key=".
std::string Reported(const std::filesystem::path& report, const std::string& key)
{
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

// A peer in a pid namespace of its own (made as root, with its own process table), where its ids
// name nothing here or another process, holds a named event open, a mutex through its thread, a
// window, a mail slot it reads and a clipboard promise, and would write partial downloads: each
// is known here as the peer's by its mark while it runs, and none is once it has ended. Where
// the host lets it (ns_last_pid) the peer is given this process's id there, so that one id names
// two running processes (and the peer's first thread has this process's first thread's id):
// nothing of the peer is taken for this process's own.
TEST(EndedOwnerTest, OwnersInAnotherPidNamespaceAreKnownByTheirMarks)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root makes a pid namespace";
    const std::string tag = std::to_string(getpid());
    const std::string title = "Other pid namespace " + tag;
    const std::string claim = "Local\\Other pid namespace claim " + tag;
    const std::string event = "Local\\Other pid namespace event " + tag;
    const std::string slot = "\\\\.\\mailslot\\Other pid namespace " + tag;
    // A window of this process's own first, so that this process answers other processes'
    // messages before the peer with its id does.
    HWND own = CreateWindowExA(0, "STATIC", ("Own " + title).c_str(), WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(nullptr, own);
    TempDir dir;
    const std::filesystem::path up = dir.path() / "up";
    PidNamespaceProcess peer({VL_PEER_PROGRAM, "clip-promise", title},
                             {"VL_PEER_CLAIM=" + claim, "VL_PEER_EVENT=" + event, "VL_PEER_SLOT=" + slot,
                              "VL_PEER_REPORT=" + up.string()},
                             getpid() - 1);
    if (!Eventually([&] { return !Reported(up, "mark").empty(); })) {
        const int code = peer.End();
        if (code == PidNamespaceProcess::kCannot)
            GTEST_SKIP() << "no pid namespace of its own here";
        FAIL() << "the peer did not come up; exit code " << code;
    }
    const std::int32_t pid = std::stoi(Reported(up, "process"));
    const std::uint64_t started = std::stoull(Reported(up, "started"));
    host::ProcessMark mark{};
    ASSERT_EQ(2, std::sscanf(Reported(up, "mark").c_str(), "%" SCNu64 " %" SCNu64, &mark.token, &mark.pidNamespace));
    EXPECT_NE(0u, mark.token);
    EXPECT_NE(host::CurrentProcessMark().pidNamespace, mark.pidNamespace) << "its ids are another namespace's";
    if (pid != static_cast<std::int32_t>(getpid()))
        std::printf("(the peer's id there is %d, not this process's: the host did not give it)\n", pid);

    HANDLE hClaim = OpenMutex(SYNCHRONIZE, FALSE, claim.c_str());
    ASSERT_NE(nullptr, hClaim) << "the peer's mutex";
    struct Kind {
        const char* what;
        std::function<bool()> held;  // whether its running owner holds it
    };
    const std::vector<Kind> kinds = {
        {"a named event it has open",
         [&] {
             HANDLE h = OpenEvent(SYNCHRONIZE, FALSE, event.c_str());
             if (h != nullptr)
                 CloseHandle(h);
             return h != nullptr;
         }},
        {"a mutex that its thread holds",
         [&] {
             const DWORD wait = WaitForSingleObject(hClaim, 0);
             if (wait != WAIT_TIMEOUT)
                 ReleaseMutex(hClaim);
             return wait == WAIT_TIMEOUT;
         }},
        {"its window, which answers it", [&] {
             HWND window = FindWindowA(nullptr, title.c_str());
             DWORD_PTR answer = 0;
             if (window != nullptr &&
                 !SendMessageTimeoutA(window, RegisterWindowMessageA("VL:Peer:Ping"), 5, 0, SMTO_NORMAL, 5000, &answer))
                 ADD_FAILURE() << "the peer's window does not answer: " << GetLastError();
             EXPECT_EQ(window != nullptr ? 1005u : 0u, answer);
             return window != nullptr;
         }},
        {"the mail slot it reads",
         [&] {
             HANDLE writer = CreateFile(slot.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
             if (writer != INVALID_HANDLE_VALUE)
                 CloseHandle(writer);
             return writer != INVALID_HANDLE_VALUE;
         }},
        {"its clipboard promise", [] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }},
        {"a partial download it writes (its file's name: another shared state's, maybe)",
         [&] { return host::ProcessRunning(pid, started, mark, false); }},
        {"whatever it holds in this shared state", [&] { return host::ProcessRunning(pid, started, mark); }},
    };
    for (const bool running : {true, false}) {
        if (!running) {
            EXPECT_EQ(0, peer.End()) << "the peer was killed in its namespace";
        }
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) + (running ? ", the peer running" : ", the peer ended"));
            EXPECT_EQ(running, kind.held());
        }
        EXPECT_FALSE(host::IsCurrentProcess(pid, started, mark)) << "the peer is not this process";
    }
    CloseHandle(hClaim);
    DestroyWindow(own);
}

}  // namespace
