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

// The state letter of a task's stat file ("/proc/PID/stat", "/proc/PID/task/TID/stat"): the
// character after the ")" that ends the command name (the name may hold ")" itself). 0 when the
// file cannot be read (the task has just gone, or the process table is hidden from us).
char StateLetter(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[256];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer - 1)) < 0 && errno == EINTR) {
    }
    close(fd);
    if (got <= 0)
        return 0;
    buffer[got] = '\0';
    const char* end = std::strrchr(buffer, ')');
    return end != nullptr && end[1] == ' ' ? end[2] : 0;
}

// A zombie ("Z") or a task being removed ("X", "x").
bool Ended(char state)
{
    return state == 'Z' || state == 'X' || state == 'x';
}

bool TaskEnded(std::int32_t pid, std::int32_t tid)
{
    return Ended(StateLetter("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat"));
}

}  // namespace

bool ProcessRunning(std::int32_t pid)
{
    if (pid <= 0)
        return false;
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return false;
    // The process's state is that of its first thread. Once that thread has ended the process
    // is taken as ended, though other threads of it may still be on their way out (a killed
    // process's first thread can show as ended before the others): the platform's programs end
    // their first thread only by ending the process.
    return !Ended(StateLetter("/proc/" + std::to_string(pid) + "/stat"));
}

bool ThreadRunning(std::int32_t pid, std::int32_t tid)
{
    if (tid <= 0 || !ProcessRunning(pid))
        return false;
    if (syscall(SYS_tgkill, pid, tid, 0) != 0 && errno == ESRCH)
        return false;
    return !TaskEnded(pid, tid);
}

}  // namespace host
