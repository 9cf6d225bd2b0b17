#include <host/ProcessLiveness.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace host {

namespace {

// Whole file of at most `size - 1` bytes, NUL-ended; -1 with errno when it cannot be read.
ssize_t ReadSmallFile(const char* path, char* buffer, std::size_t size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t have = 0;
    while (have < size - 1) {
        const ssize_t got = read(fd, buffer + have, size - 1 - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0) {
                const int error = errno;
                close(fd);
                errno = error;
                return -1;
            }
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    close(fd);
    buffer[have] = '\0';
    return static_cast<ssize_t>(have);
}

// Since Linux 5.11 the process table gives start times in the reader's time namespace: the
// task's boot-clock start plus the namespace's boot-clock offset, in nanoseconds, then turned
// into clock ticks (rounded down). Earlier kernels gave the host's time to every reader.
bool TableShiftsStartTimes()
{
    utsname name{};
    if (uname(&name) != 0)
        return true;
    unsigned major = 0, minor = 0;
    if (std::sscanf(name.release, "%u.%u", &major, &minor) != 2)
        return true;
    return major > 5 || (major == 5 && minor >= 11);
}

// Whether this process lives in the time namespace that its /proc/self/timens_offsets speaks
// of: that file tells the offsets of the namespace of the process's children to come, which is
// another one after the process has made a new namespace for them (and none of its own, then).
bool OffsetsAreOwn()
{
    char own[64], children[64];
    const ssize_t ownLength = readlink("/proc/self/ns/time", own, sizeof own);
    const ssize_t childrenLength = readlink("/proc/self/ns/time_for_children", children, sizeof children);
    if (ownLength < 0 && childrenLength < 0)
        return true;  // a host without time namespaces, or a table that tells none
    return ownLength == childrenLength && std::memcmp(own, children, static_cast<std::size_t>(ownLength)) == 0;
}

// The boot-clock offset of this process's time namespace in clock ticks: what the process table
// adds to every start time this process reads. Nothing when it cannot be told to the tick.
//
// The host adds the offset in nanoseconds to the start and rounds the sum down to ticks. An
// offset of whole ticks (whole seconds, as namespaces are mostly given) thus adds exactly its
// ticks to every reading, and subtracting them gives the host's own reading back. An offset
// with a part smaller than a tick moves a reading by one tick more or not, depending on where
// in its tick the task started, which the reader cannot know: rather than compare with a
// tolerance of a tick (which would take a process started a tick after a recorded owner, under
// its id, for that owner), start times are taken as unknown there and ids alone tell, as where
// the table tells no start times.
std::optional<std::int64_t> OffsetTicks()
{
    if (!TableShiftsStartTimes())
        return 0;
    char text[512];
    if (ReadSmallFile("/proc/self/timens_offsets", text, sizeof text) < 0)
        return errno == ENOENT ? std::optional<std::int64_t>(0) : std::nullopt;  // ENOENT: no time namespaces
    if (!OffsetsAreOwn())
        return std::nullopt;
    // Lines of "<clock> <seconds> <nanoseconds>"; the clock by name or by its id (7).
    std::optional<std::int64_t> offset;
    for (const char* line = text; *line != '\0';) {
        char clock[32];
        long long seconds = 0, nanoseconds = 0;
        if (std::sscanf(line, "%31s %lld %lld", clock, &seconds, &nanoseconds) != 3)
            return std::nullopt;
        if (std::strcmp(clock, "boottime") == 0 || std::strcmp(clock, "7") == 0) {
            const long ticksPerSecond = sysconf(_SC_CLK_TCK);
            if (ticksPerSecond <= 0 || 1000000000 % ticksPerSecond != 0 || nanoseconds < 0 ||
                nanoseconds >= 1000000000)
                return std::nullopt;
            const long long tick = 1000000000 / ticksPerSecond;
            if (nanoseconds % tick != 0)
                return std::nullopt;
            offset = seconds * ticksPerSecond + nanoseconds / tick;
        }
        const char* next = std::strchr(line, '\n');
        if (next == nullptr)
            break;
        line = next + 1;
    }
    return offset;
}

// Asked of the host once per process and thread; a forked child, which may live in another
// time namespace than its parent, asks again.
std::optional<std::int64_t> TimeNamespaceOffset()
{
    thread_local pid_t pid = 0;
    thread_local std::optional<std::int64_t> offset;
    const pid_t now = getpid();
    if (pid != now) {
        offset = OffsetTicks();
        pid = now;
    }
    return offset;
}

// A start time read in this process's time namespace, in the host's: 0 when that cannot be
// told. A task that started before the namespace's boot clock began reads as a "negative" time
// that the host has wrapped round, which cannot be turned back to the tick.
std::uint64_t InHostTerms(std::uint64_t read)
{
    const std::optional<std::int64_t> offset = TimeNamespaceOffset();
    if (!offset)
        return 0;
    if (*offset == 0)
        return read;
    // A clock tick is a whole number of nanoseconds here: OffsetTicks told an offset.
    if (read > static_cast<std::uint64_t>(INT64_MAX) / static_cast<std::uint64_t>(1000000000 / sysconf(_SC_CLK_TCK)))
        return 0;
    const std::int64_t host = static_cast<std::int64_t>(read) - *offset;
    return host > 0 ? static_cast<std::uint64_t>(host) : 0;
}

// What a task's stat file ("/proc/PID/stat", "/proc/PID/task/TID/stat") tells of it.
struct TaskStat {
    char state = 0;            // 0 when the file cannot be read
    std::uint64_t started = 0; // "starttime", field 22, in the host's terms; 0 when not told
};

// The fields after the command name are read from after the ")" that ends it (the name may
// hold ")" itself): the state letter (field 3), then numbers up to the start time (field 22).
TaskStat ReadStat(const std::string& path)
{
    TaskStat stat;
    // The name is at most 16 bytes and the fields up to the start time are numbers: the
    // start of the file holds them.
    char buffer[1024];
    if (ReadSmallFile(path.c_str(), buffer, sizeof buffer) <= 0)
        return stat;
    const char* end = std::strrchr(buffer, ')');
    if (end == nullptr || end[1] != ' ' || end[2] == '\0')
        return stat;
    stat.state = end[2];
    const char* field = end + 2;
    for (int number = 3; number < 22 && field != nullptr; ++number) {
        field = std::strchr(field, ' ');
        if (field != nullptr)
            ++field;
    }
    if (field == nullptr)
        return stat;
    std::uint64_t value = 0;
    const char* digit = field;
    for (; *digit >= '0' && *digit <= '9'; ++digit)
        value = value * 10 + static_cast<std::uint64_t>(*digit - '0');
    if (digit != field && (*digit == ' ' || *digit == '\n' || *digit == '\0'))
        stat.started = InHostTerms(value);
    return stat;
}

std::string ProcessStatPath(std::int32_t pid)
{
    return "/proc/" + std::to_string(pid) + "/stat";
}

std::string ThreadStatPath(std::int32_t pid, std::int32_t tid)
{
    return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat";
}

// A zombie ("Z") or a task being removed ("X", "x").
bool Ended(char state)
{
    return state == 'Z' || state == 'X' || state == 'x';
}

// Whether the task that a null signal reached (`signalled`, or refused it with `error`), and
// whose stat file told `stat`, is the one recorded as started at `started`.
//
// The owners recorded in a user's shared state are that user's processes and threads. A task
// that this process may not signal (EPERM) is another user's: root may signal every task, and
// anybody may signal a task of the same user. When the process table hides that task too (it
// is mounted with "hidepid", which never hides a user's own tasks from him), the task under
// the recorded id is another user's, so the recorded owner has ended. A task that may be
// signalled but cannot be looked up is taken by its id alone, as one whose start time the
// table does not tell.
bool IsRecordedTask(bool signalled, int error, const TaskStat& stat, std::uint64_t started)
{
    if (stat.state == 0)
        return signalled || error != EPERM;
    return !Ended(stat.state) && SameStart(started, stat.started);
}

std::uint64_t AsRecorded(std::uint64_t host)
{
    return vl_recorded_start_time ? vl_recorded_start_time(host) : host;
}

}  // namespace

std::uint64_t ProcessStartTime(std::int32_t pid)
{
    return pid > 0 ? ReadStat(ProcessStatPath(pid)).started : 0;
}

std::uint64_t ThreadStartTime(std::int32_t pid, std::int32_t tid)
{
    return pid > 0 && tid > 0 ? ReadStat(ThreadStatPath(pid, tid)).started : 0;
}

// Both are asked of the host once per process and thread; a forked child, which has ids of
// its own, asks again.
std::uint64_t CurrentProcessStartTime()
{
    thread_local std::int32_t pid = 0;
    thread_local std::uint64_t started = 0;
    const std::int32_t now = static_cast<std::int32_t>(getpid());
    if (pid != now) {
        started = ProcessStartTime(now);
        pid = now;
    }
    return AsRecorded(started);
}

std::uint64_t CurrentThreadStartTime()
{
    thread_local std::int32_t tid = 0;
    thread_local std::uint64_t started = 0;
    const std::int32_t now = static_cast<std::int32_t>(syscall(SYS_gettid));
    if (tid != now) {
        started = ThreadStartTime(static_cast<std::int32_t>(getpid()), now);
        tid = now;
    }
    return AsRecorded(started);
}

bool ProcessRunning(std::int32_t pid, std::uint64_t started)
{
    if (pid <= 0)
        return false;
    const bool signalled = kill(pid, 0) == 0;
    const int error = signalled ? 0 : errno;
    if (error == ESRCH)
        return false;
    // The process's state is that of its first thread. Once that thread has ended the process
    // is taken as ended, though other threads of it may still be on their way out (a killed
    // process's first thread can show as ended before the others): the platform's programs end
    // their first thread only by ending the process.
    return IsRecordedTask(signalled, error, ReadStat(ProcessStatPath(pid)), started);
}

bool ThreadRunning(std::int32_t pid, std::int32_t tid, std::uint64_t started)
{
    // The thread's start time names the thread, and so the process it belongs to: the process
    // is looked at for whether it has ended only.
    if (tid <= 0 || !ProcessRunning(pid))
        return false;
    const bool signalled = syscall(SYS_tgkill, pid, tid, 0) == 0;
    const int error = signalled ? 0 : errno;
    if (error == ESRCH)
        return false;
    return IsRecordedTask(signalled, error, ReadStat(ThreadStatPath(pid, tid)), started);
}

bool IsCurrentProcess(std::int32_t pid, std::uint64_t started)
{
    return pid == static_cast<std::int32_t>(getpid()) && SameStart(started, CurrentProcessStartTime());
}

}  // namespace host
