#include <host/ProcessLiveness.h>

#include "SyncObject.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <random>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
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

// ---- The life token
//
// Each process holds, for as long as it runs, an open-file-description lock on one byte of the
// shared namespace's main segment file (the byte at its token's offset, far beyond the data:
// a lock needs no bytes there). The lock belongs to the process's own open description of the
// file, which the host closes when the process ends, however it ends; a forked child gives up
// its copy and takes its own. Another process asks for the lock's holder without waiting
// (F_OFD_GETLK), and sees it held while, and only while, the process runs: in every pid
// namespace and every time namespace alike, and without reading the process table.

constexpr std::uint64_t kTokenMask = (std::uint64_t(1) << 62) - 1;

struct Life {
    std::mutex lock;
    pid_t pid = 0;               // the process the rest is of; 0: not looked at yet
    int fd = -1;                 // the namespace's file, open for this process; -1: none
    std::uint64_t token = 0;     // held at this offset; 0: none
    std::uint64_t phantom = 0;   // recorded while this process plays one that has ended
    std::uint64_t pidNamespace = 0;
    std::uint64_t started = 0;   // the process's start time, as the host tells it
};

Life& TheLife()
{
    static Life* life = new Life;
    return *life;
}

std::uint64_t DrawToken()
{
    static thread_local std::random_device random;
    std::uint64_t token = 0;
    while (token == 0)
        token = ((std::uint64_t(random()) << 32) ^ random()) & kTokenMask;
    return token;
}

bool LockByte(int fd, int command, short type, std::uint64_t at, struct flock& lock)
{
    lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(at);
    lock.l_len = 1;
    return fcntl(fd, command, &lock) == 0;
}

std::uint64_t ReadPidNamespace()
{
    struct stat info {};
    return stat("/proc/self/ns/pid", &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
}

// A forked child holds its parent's description of the file (and so its lock) until it lets go.
void BeforeFork()
{
    TheLife().lock.lock();  // no other thread is half way through it as the child is made
}

void AfterForkInParent()
{
    TheLife().lock.unlock();
}

void AfterForkInChild()
{
    Life& life = TheLife();
    if (life.fd >= 0)
        close(life.fd);
    life.fd = -1;
    life.pid = 0;
    life.token = 0;
    life.lock.unlock();
}

// This process's life, with its token taken when it can be (the life's lock held).
Life& OwnLife(std::unique_lock<std::mutex>& held)
{
    Life& life = TheLife();
    held = std::unique_lock<std::mutex>(life.lock);
    const pid_t now = getpid();
    if (life.pid == now)
        return life;
    if (life.fd >= 0)  // a child made without the fork handler (a raw clone)
        close(life.fd);
    life.fd = -1;
    life.token = 0;
    life.pid = now;
    life.phantom = DrawToken();
    life.pidNamespace = ReadPidNamespace();
    life.started = ProcessStartTime(static_cast<std::int32_t>(now));
    static bool registered = false;
    if (!registered)
        registered = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
    const std::string name = "/" + sync::NamespaceName();
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return life;  // no shared state either: the segments are this process's own
    struct flock lock {};
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::uint64_t token = DrawToken();
        if (LockByte(fd, F_OFD_SETLK, F_WRLCK, token, lock)) {
            life.fd = fd;
            life.token = token;
            return life;
        }
        if (errno != EAGAIN && errno != EACCES)
            break;  // no such locks here (an old host): ids alone tell
    }
    close(fd);
    return life;
}

// Whether the token's lock is held: by this process, or by another whose lock this process can
// see. Nothing when that cannot be told here.
std::optional<bool> TokenHeld(std::uint64_t token)
{
    std::unique_lock<std::mutex> held;
    Life& life = OwnLife(held);
    if (token == life.token)
        return true;
    if (life.fd < 0)
        return std::nullopt;
    struct flock lock {};
    if (!LockByte(life.fd, F_OFD_GETLK, F_WRLCK, token, lock))
        return std::nullopt;
    return lock.l_type != F_UNLCK;
}

}  // namespace

ProcessMark CurrentProcessMark()
{
    std::unique_lock<std::mutex> held;
    const Life& life = OwnLife(held);
    if (life.token == 0)
        return ProcessMark{0, life.pidNamespace};
    // Recording another start time than its own, a test program plays a process that ended.
    const bool phantom = AsRecorded(life.started) != life.started;
    return ProcessMark{phantom ? life.phantom : life.token, life.pidNamespace};
}

bool SamePidNamespace(const ProcessMark& mark)
{
    std::unique_lock<std::mutex> held;
    const Life& life = OwnLife(held);
    return mark.pidNamespace == 0 || life.pidNamespace == 0 || mark.pidNamespace == life.pidNamespace;
}

namespace {

// Whether both pid namespaces are told and are one.
bool KnownSamePidNamespace(const ProcessMark& mark)
{
    std::unique_lock<std::mutex> held;
    const Life& life = OwnLife(held);
    return mark.pidNamespace != 0 && mark.pidNamespace == life.pidNamespace;
}

}  // namespace

bool IsCurrentProcess(std::int32_t pid, std::uint64_t started, const ProcessMark& mark)
{
    if (mark.token == 0)
        return SamePidNamespace(mark) && IsCurrentProcess(pid, started);
    return mark.token == CurrentProcessMark().token;
}

bool ProcessRunning(std::int32_t pid, std::uint64_t started, const ProcessMark& mark, bool sharesState)
{
    if (IsCurrentProcess(pid, started, mark))
        return true;
    if (mark.token != 0) {
        const std::optional<bool> held = TokenHeld(mark.token);
        if (held && !*held && sharesState)
            return false;
        if (held && *held && !KnownSamePidNamespace(mark))
            return true;
        // Held, and of this pid namespace: the process table tells too, and sooner, that a killed
        // process has ended (its first thread shows so while others still hold its files).
    }
    if (!SamePidNamespace(mark))
        return false;  // its id names another process here, or none
    if (pid == static_cast<std::int32_t>(getpid()))
        return false;  // one that had this process's id (this one is told by its mark)
    return ProcessRunning(pid, started);
}

bool ThreadRunning(std::int32_t pid, std::int32_t tid, std::uint64_t started, const ProcessMark& mark)
{
    if (mark.token != 0) {
        if (!ProcessRunning(pid, 0, mark))
            return false;
        if (!KnownSamePidNamespace(mark) && !IsCurrentProcess(pid, 0, mark))
            return true;
    } else if (!SamePidNamespace(mark)) {
        return false;
    }
    return ThreadRunning(pid, tid, started);
}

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
