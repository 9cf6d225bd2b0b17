// A script of the repository (scripts/start, scripts/uninstall) run as a user runs it: a process
// group of its own, its output kept in a file; ended with TERM (as a log-out ends it), then KILL,
// if it still runs when the test is over.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

class ScriptRun {
public:
    ScriptRun(const std::vector<std::string>& arguments, const std::filesystem::path& output) : m_output(output)
    {
        m_pid = fork();
        if (m_pid == 0) {
            int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            setpgid(0, 0);
            std::vector<char*> argv;
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ScriptRun() { End(); }
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // The exit code once the script has ended, -1 while it still runs after `seconds`.
    int Wait(int seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            int status = 0;
            if (!m_done && waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_done = true;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (m_done || std::chrono::steady_clock::now() > end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_done ? m_code : -1;
    }

    // Ends the script and what it started: TERM, then KILL after 60 s.
    void End()
    {
        if (m_pid <= 0 || m_done)
            return;
        kill(-m_pid, SIGTERM);
        if (Wait(60) == -1) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_done = true;
        }
    }

    // What the script wrote so far.
    std::string Output() const
    {
        std::ifstream in(m_output);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    pid_t m_pid = -1;
    std::filesystem::path m_output;
    bool m_done = false;
    int m_code = -1;
};
