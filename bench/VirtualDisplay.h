// What the benchmarks that run the built program with its window share: a virtual X display of
// their own (Xvfb, from the setup script's packages) whose screen they can read, and figures of
// a process (peak memory, shared objects mapped) and of repeated runs (min / median / max).
#pragma once

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

// An Xvfb server on a free display number, 1024x768x24 with a white root and no window manager,
// its screen kept in a file (XWD) that WindowShows reads, its error output in a log that Trouble
// reads. It does not reset when its last client leaves (a program of the next start connecting
// while it resets could be turned away). Stopped when destroyed.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        m_folder = std::filesystem::temp_directory_path() / ("vlxvfb-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(pipeFds[0]);
            const std::string log = (m_folder / "xvfb.log").string();
            if (!freopen("/dev/null", "w", stdout) || !freopen(log.c_str(), "w", stderr))
                _exit(127);
            std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-fbdir",
                   m_folder.c_str(), "-nolisten", "tcp", "-wr", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // The server writes its number, then a newline, once it accepts clients. The pipe stays
        // open until the newline has come: closed after the number alone, it would make the
        // server's write of the newline fail, and the server end at once ("Cannot write display
        // number"), as happened when this side was quick to read on a loaded machine.
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (c == '\n' && !number.empty())
            m_display = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // A display for the benchmark `who`; null, said on the output, when Xvfb could not start.
    static std::unique_ptr<VirtualDisplay> Start(const char* who)
    {
        auto display = std::make_unique<VirtualDisplay>();
        if (!display->Name().empty())
            return display;
        std::printf("%s: Xvfb could not start (scripts/install-deps installs it)\n", who);
        return nullptr;
    }

    // ":N", or empty when Xvfb could not start.
    const std::string& Name() const { return m_display; }

    // Empty while the server runs; once it has ended, how it ended and the end of its log.
    std::string Trouble()
    {
        int status = 0;
        if (!m_ended && m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            m_status = status;
        }
        if (!m_ended)
            return {};
        std::string text = "Xvfb " + m_display + " has ended (" +
                           (WIFSIGNALED(m_status) ? std::string("signal ") + strsignal(WTERMSIG(m_status))
                                                  : "exit code " + std::to_string(WEXITSTATUS(m_status))) +
                           ")";
        std::ifstream log(m_folder / "xvfb.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        for (std::size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i)
            text += "\n    | " + lines[i];
        return text;
    }

    // True when a window covers the middle of the screen (its pixel there is not the root's white:
    // a window just mapped shows black until it draws).
    bool WindowShows() const
    {
        int fd = open((m_folder / "Xvfb_screen0").c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        struct stat st {};
        bool shows = false;
        if (fstat(fd, &st) == 0 && st.st_size > 100) {
            void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) {
                auto* bytes = static_cast<const unsigned char*>(map);
                auto field = [&](int i) {
                    const unsigned char* p = bytes + i * 4;
                    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
                };
                // The pixels follow the header and the colours; the middle one, 32 bits.
                std::size_t pixels = std::size_t(field(0)) + std::size_t(field(19)) * 12;
                std::size_t middle = pixels + std::size_t(field(12)) * (field(5) / 2) + std::size_t(field(4) / 2) * 4;
                if (middle + 3 < static_cast<std::size_t>(st.st_size))
                    shows = (bytes[middle] & bytes[middle + 1] & bytes[middle + 2]) != 0xFF;
                munmap(map, static_cast<size_t>(st.st_size));
            }
        }
        close(fd);
        return shows;
    }

private:
    std::filesystem::path m_folder;
    pid_t m_pid = -1;
    std::string m_display;
    bool m_ended = false;
    int m_status = 0;
};

// Peak resident memory of a living process in MB (VmHWM), -1 when unknown.
inline double PeakMegabytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

// Number of shared objects a living process has mapped.
inline int SharedObjects(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(in, line);) {
        std::size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        std::string path = line.substr(slash);
        std::string name = std::filesystem::path(path).filename().string();
        if (name.find(".so") != std::string::npos || name.find(".qts") != std::string::npos ||
            name.find(".dll") != std::string::npos)
            files.insert(path);
    }
    return static_cast<int>(files.size());
}

// "min / median / max" of some figures, each printed with `format`.
inline std::string Spread(std::vector<double> values, const char* format)
{
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    char text[160];
    std::string a(32, '\0'), b(32, '\0'), c(32, '\0');
    std::snprintf(a.data(), a.size(), format, values.front());
    std::snprintf(b.data(), b.size(), format, values[values.size() / 2]);
    std::snprintf(c.data(), c.size(), format, values.back());
    std::snprintf(text, sizeof text, "%s / %s / %s", a.c_str(), b.c_str(), c.c_str());
    return text;
}

}  // namespace bench
