// Starting the peer program (Peer.cpp) from the process tests.
#pragma once

#include <windows.h>

#include <host/Paths.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef VL_PEER_PROGRAM
// The peer program's platform path, without the extension the host file does not have.
inline std::string PeerStem()
{
    auto platform = host::FromHostPath(VL_PEER_PROGRAM);
    return platform ? *platform : std::string();
}
#endif

// A started process, ended (if it still runs) and closed at the end of the test.
struct Started {
    PROCESS_INFORMATION pi{};
    bool ok = false;
    DWORD error = 0;
    Started() = default;
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started()
    {
        if (!ok)
            return;
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 10000);
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
};

inline void Start(Started& s, std::string commandLine, const char* folder = nullptr, STARTUPINFOA* si = nullptr,
                  LPVOID environment = nullptr, const char* application = nullptr)
{
    STARTUPINFOA plain{};
    plain.cb = sizeof plain;
    SetLastError(0);
    s.ok = CreateProcessA(application, commandLine.empty() ? nullptr : commandLine.data(), nullptr, nullptr, FALSE,
                          NORMAL_PRIORITY_CLASS, environment, folder, si ? si : &plain, &s.pi) != FALSE;
    s.error = GetLastError();
}

inline DWORD ExitCodeOf(HANDLE process)
{
    DWORD code = 0xDEADBEEF;
    return GetExitCodeProcess(process, &code) ? code : 0xDEADBEEF;
}

// Waits (in short steps) until the condition holds; false after `seconds`.
template <class Condition>
bool Eventually(Condition condition, int seconds = 10)
{
    for (int i = 0; i < seconds * 100; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The arguments and environment of a program the host starts: the test's environment with
// `extra` settings, each in place of the test's own of that name.
class ProgramLine {
public:
    ProgramLine(const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
        : m_arguments(arguments)
    {
        for (char** setting = environ; *setting != nullptr; ++setting) {
            const std::string given = *setting;
            bool replaced = false;
            for (const std::string& setting : extra)
                replaced = replaced || given.rfind(setting.substr(0, setting.find('=') + 1), 0) == 0;
            if (!replaced)
                m_environment.push_back(given);
        }
        m_environment.insert(m_environment.end(), extra.begin(), extra.end());
        for (const std::string& argument : m_arguments)
            m_argv.push_back(const_cast<char*>(argument.c_str()));
        m_argv.push_back(nullptr);
        for (const std::string& setting : m_environment)
            m_envp.push_back(const_cast<char*>(setting.c_str()));
        m_envp.push_back(nullptr);
    }
    const char* Program() const { return m_arguments[0].c_str(); }
    char* const* Argv() const { return m_argv.data(); }
    char* const* Envp() const { return m_envp.data(); }

private:
    std::vector<std::string> m_arguments, m_environment;
    std::vector<char*> m_argv, m_envp;
};

// A program started by the host itself rather than by CreateProcess (whose reaper waits for a
// child as soon as it ends), with the test's environment and `extra` settings added. Once killed
// it stays a zombie, ended but holding its process id, until Reap() or the end of the test.
class UnreapedProcess {
public:
    UnreapedProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
    {
        const ProgramLine line(arguments, extra);
        if (posix_spawn(&m_pid, line.Program(), nullptr, nullptr, line.Argv(), line.Envp()) != 0)
            m_pid = 0;
    }
    ~UnreapedProcess() { Reap(); }
    UnreapedProcess(const UnreapedProcess&) = delete;
    UnreapedProcess& operator=(const UnreapedProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // Kills the process and waits until it has ended, not reaping it; false when it did not end.
    bool KillAndLeaveUnreaped()
    {
        if (m_pid <= 0 || kill(m_pid, SIGKILL) != 0)
            return false;
        return Eventually([&] { return StateOf(m_pid) == 'Z'; });
    }
    void Reap()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
    }

    // The state letter of the host's process table for the process ("R", "S", "Z" ...), 0 when
    // it has none.
    static char StateOf(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(')');
        return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : 0;
    }

private:
    pid_t m_pid = 0;
};

// A program run (as root) in a pid namespace of its own, with the namespace's own process table
// mounted in a mount namespace of its own, with the test's environment and `extra` settings (the
// shared memory and the files stay the test's). Without `idBefore` the program is the namespace's
// first process; with it the first process has the host give the program the id after
// `idBefore` there (ns_last_pid, where the host lets it), starts it, and kills it on End().
class PidNamespaceProcess {
public:
    static constexpr int kCannot = 77;  // the namespace's exit code: the host would not make it

    PidNamespaceProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
                        std::optional<pid_t> idBefore = std::nullopt)
    {
        const ProgramLine line(arguments, extra);
        const std::string lastPid = std::to_string(idBefore.value_or(0));
        int release[2];
        if (geteuid() != 0 || pipe2(release, O_CLOEXEC) != 0)
            return;
        m_outer = fork();
        if (m_outer == 0) {
            close(release[1]);
            if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                _exit(kCannot);
            const pid_t first = fork();
            if (first < 0)
                _exit(kCannot);
            if (first == 0) {
                if (mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                    _exit(kCannot);
                if (!idBefore) {
                    execve(line.Program(), line.Argv(), line.Envp());
                    _exit(kCannot);
                }
                const int last = *idBefore > 0 ? open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC) : -1;
                if (last >= 0) {
                    [[maybe_unused]] const ssize_t written = write(last, lastPid.data(), lastPid.size());
                    close(last);
                }
                const pid_t program = fork();
                if (program < 0)
                    _exit(kCannot);
                if (program == 0) {
                    execve(line.Program(), line.Argv(), line.Envp());
                    _exit(kCannot);
                }
                char byte;
                while (read(release[0], &byte, 1) < 0 && errno == EINTR) {  // until End()
                }
                kill(program, SIGKILL);
                _exit(WaitFor(program) == 100 + SIGKILL ? 0 : 1);
            }
            _exit(WaitFor(first));
        }
        close(release[0]);
        if (m_outer > 0)
            m_release = release[1];
        else
            close(release[1]);
    }
    ~PidNamespaceProcess() { End(); }
    PidNamespaceProcess(const PidNamespaceProcess&) = delete;
    PidNamespaceProcess& operator=(const PidNamespaceProcess&) = delete;

    // Ends the namespace once its first process ends (the program started after an id is killed
    // first) and gives its exit code: the program's when it is the first process, else 0 when it
    // was killed there; kCannot when there was no namespace (not root, or the host would not
    // make one).
    int End()
    {
        if (m_outer <= 0)
            return kCannot;
        close(m_release);
        const int code = WaitFor(m_outer);
        m_outer = 0;
        return code;
    }

    // A process's exit code, or 100 plus the signal that ended it.
    static int WaitFor(pid_t pid)
    {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }

private:
    pid_t m_outer = 0;
    int m_release = -1;
};
