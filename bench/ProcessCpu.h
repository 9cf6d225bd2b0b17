// What the benchmarks that run the built program share: the CPU time of a running process, the
// program's process under scripts/start, and a namespace of the run's own for what the program's
// processes share.
#pragma once

#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <csignal>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// The process that runs `program`: `pid` itself once it has become the program (scripts/start
// ends in exec when it starts nothing beside the program), or its child (while the loopback
// update server runs beside the program the script waits for it); 0 while there is none.
inline pid_t ProgramProcess(pid_t pid, const std::filesystem::path& program)
{
    auto runs = [&program](const std::string& p) {
        std::error_code ec;
        return std::filesystem::read_symlink("/proc/" + p + "/exe", ec) == program && !ec;
    };
    if (runs(std::to_string(pid)))
        return pid;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        std::string text;
        try {
            std::ifstream stat(entry.path() / "stat");
            text.assign(std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>());
        } catch (const std::exception&) {
            continue;  // the process ended while it was read
        }
        std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(text.substr(close + 2));
        std::string state;
        long long parent = 0;
        if (fields >> state >> parent && parent == pid && runs(name))
            return static_cast<pid_t>(std::atoll(name.c_str()));
    }
    return 0;
}

// Ends a start: the program's process `program` (0: none yet), then scripts/start's `pid`, which
// stops the update server beside the program once the program is gone (killed after 5 s if it
// has not ended by then). Returns the script's wait status; `usage` gets its resources when asked.
inline int EndStart(pid_t pid, pid_t program, rusage* usage = nullptr)
{
    int status = 0;
    if (program > 0)
        kill(program, SIGKILL);
    for (int wait = 0; program > 0 && program != pid && wait < 500; ++wait) {
        if (wait4(pid, &status, WNOHANG, usage) == pid)
            return status;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, usage);
    return status;
}

// The program's processes share their named objects and their registry of windows through a
// namespace (host shared memory). Each start of a benchmark gets one of its own, so that a copy
// of the program running elsewhere on the machine (another build, another user's session of the
// same account) is not taken for an earlier instance, which the start would hand over to and end.
class OwnNamespace {
public:
    explicit OwnNamespace(const std::string& tag) : m_name("vl-bench-" + tag + "-" + std::to_string(getpid())) {}
    ~OwnNamespace()
    {
        for (const char* suffix : {"", ".windows", ".clipboard"})
            shm_unlink(("/" + m_name + suffix).c_str());
    }
    OwnNamespace(const OwnNamespace&) = delete;
    OwnNamespace& operator=(const OwnNamespace&) = delete;
    // In the child that becomes the program (scripts/start passes it on).
    void Enter() const { setenv("VL_SYNC_NAMESPACE", m_name.c_str(), 1); }

private:
    std::string m_name;
};

// CPU time of a process's living threads in nanoseconds (the scheduler's own count, first field
// of each thread's schedstat): fine enough to see a few wake-ups a second, where clock ticks
// (10 ms) are not. -1 when the process is gone or the system keeps no such count.
inline long long CpuNanoseconds(pid_t pid)
{
    std::error_code ec;
    long long total = 0;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns = 0;
        if (in >> ns) {
            total += ns;
            any = true;
        }
    }
    return ec || !any ? -1 : total;
}

// utime + stime of a process, in clock ticks; -1 when it is gone.
inline long long CpuTicks(pid_t pid)
{
    std::string text;
    try {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return -1;  // it ended while it was read
    }
    std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

}  // namespace bench
