#include <host/ProcessLiveness.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

// What a task's stat file ("/proc/PID/stat", "/proc/PID/task/TID/stat") tells of it.
struct TaskStat {
    char state = 0;            // 0 when the file cannot be read
    std::uint64_t started = 0; // "starttime", field 22; 0 when not told
};

// The fields after the command name are read from after the ")" that ends it (the name may
// hold ")" itself): the state letter (field 3), then numbers up to the start time (field 22).
TaskStat ReadStat(const std::string& path)
{
    TaskStat stat;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return stat;
    // The name is at most 16 bytes and the fields up to the start time are numbers: the
    // start of the file holds them.
    char buffer[1024];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer - 1)) < 0 && errno == EINTR) {
    }
    close(fd);
    if (got <= 0)
        return stat;
    buffer[got] = '\0';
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
        stat.started = value;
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
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    // The process's state is that of its first thread. Once that thread has ended the process
    // is taken as ended, though other threads of it may still be on their way out (a killed
    // process's first thread can show as ended before the others): the platform's programs end
    // their first thread only by ending the process.
    const TaskStat stat = ReadStat(ProcessStatPath(pid));
    return !Ended(stat.state) && SameStart(started, stat.started);
}

bool ThreadRunning(std::int32_t pid, std::int32_t tid, std::uint64_t started)
{
    // The thread's start time names the thread, and so the process it belongs to: the process
    // is looked at for whether it has ended only.
    if (tid <= 0 || !ProcessRunning(pid))
        return false;
    if (syscall(SYS_tgkill, pid, tid, 0) != 0 && errno == ESRCH)
        return false;
    const TaskStat stat = ReadStat(ThreadStatPath(pid, tid));
    return !Ended(stat.state) && SameStart(started, stat.started);
}

bool IsCurrentProcess(std::int32_t pid, std::uint64_t started)
{
    return pid == static_cast<std::int32_t>(getpid()) && SameStart(started, CurrentProcessStartTime());
}

}  // namespace host
