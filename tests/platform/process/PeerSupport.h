// Starting the peer program (Peer.cpp) from the process tests.
#pragma once

#include <windows.h>

#include <host/Paths.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <string>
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
