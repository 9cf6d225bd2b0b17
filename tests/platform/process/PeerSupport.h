// Starting the peer program (Peer.cpp) from the process tests.
#pragma once

#include <windows.h>

#include <host/Paths.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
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

// A program started by the host itself rather than by CreateProcess (whose reaper waits for a
// child as soon as it ends), with the test's environment and `extra` settings added. Once killed
// it stays a zombie, ended but holding its process id, until Reap() or the end of the test.
class UnreapedProcess {
public:
    UnreapedProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extra)
    {
        std::vector<std::string> environment;
        for (char** setting = environ; *setting != nullptr; ++setting)
            environment.push_back(*setting);
        environment.insert(environment.end(), extra.begin(), extra.end());
        std::vector<char*> argv, envp;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        for (const std::string& setting : environment)
            envp.push_back(const_cast<char*>(setting.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, arguments[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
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
// mounted in a mount namespace of its own: the namespace's first process starts it (after making
// the host give it the id after `idBefore` there, when that is not 0 and the host lets it), and
// on End() kills it and ends the namespace. The test's environment with `extra` added; the shared
// memory and the files stay the test's.
class PidNamespaceProcess {
public:
    static constexpr int kCannot = 77;  // the namespace's exit code: the host would not make it

    PidNamespaceProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
                        pid_t idBefore = 0)
    {
        std::vector<std::string> environment;
        for (char** setting = environ; *setting != nullptr; ++setting)
            environment.push_back(*setting);
        environment.insert(environment.end(), extra.begin(), extra.end());
        std::vector<char*> argv, envp;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        for (const std::string& setting : environment)
            envp.push_back(const_cast<char*>(setting.c_str()));
        envp.push_back(nullptr);
        const std::string lastPid = std::to_string(idBefore);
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
                const int last = idBefore > 0 ? open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC) : -1;
                if (last >= 0) {
                    [[maybe_unused]] const ssize_t written = write(last, lastPid.data(), lastPid.size());
                    close(last);
                }
                const pid_t program = fork();
                if (program < 0)
                    _exit(kCannot);
                if (program == 0) {
                    execve(argv[0], argv.data(), envp.data());
                    _exit(kCannot);
                }
                char byte;
                while (read(release[0], &byte, 1) < 0 && errno == EINTR) {  // until End()
                }
                kill(program, SIGKILL);
                int status = 0;
                while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
                }
                _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : 1);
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

    // Kills the program and waits for the namespace to end: 0 when the program was killed there,
    // kCannot when there was no namespace (not root, or the host would not make one).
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
