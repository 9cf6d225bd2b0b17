// CPU time that the program spends while it waits at the main menu with nobody using it.
//
//   bench_idle_main_menu [BUILD_DIR] [SECONDS] [RUNS] [--presenter]
//
// Starts the program of BUILD_DIR (default: the build this benchmark belongs to) through
// scripts/start on its sample disc, in a fresh state folder whose profile says the first run is
// over: headless (VL_PRESENTER=none), or with --presenter in its window (VL_PRESENTER=sdl) on a
// virtual X display of the benchmark's own (Xvfb). After a settling time for start-up and the
// menu's fades it reads the process's CPU time over SECONDS (default 10) and prints it as a share
// of one core: min / median / max of RUNS starts (default 3). The target is no measurable CPU:
// well under 0.1 %, with the window too.
#include "ProcessCpu.h"
#include "VirtualDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::CpuTicks;

// The share of one core (in %) the idle program used over `seconds`; negative when it ended.
double IdleShare(const fs::path& source, const fs::path& build, int seconds, const std::string& display)
{
    std::random_device rd;
    const std::string tag = std::to_string(rd());
    fs::path state = fs::temp_directory_path() / ("vlidle-" + tag);
    const bench::OwnNamespace shared("idle-" + tag);
    fs::create_directories(state / "vl00i1se" / "vl00i1se");
    std::ofstream(state / "vl00i1se" / "vl00i1se" / "vl00i1se.ini") << "[Runtime]\r\nPrevious Run=1\r\n";

    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", state.c_str(), 1);
        shared.Enter();
        if (display.empty()) {
            setenv("VL_PRESENTER", "none", 1);
        } else {
            setenv("VL_PRESENTER", "sdl", 1);
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
        }
        std::string start = (source / "scripts" / "start").string();
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execl(start.c_str(), start.c_str(), build.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // scripts/start runs the program (slow to get there on a loaded machine), as its child while
    // the loopback update server runs beside it; then start-up and the menu's fades.
    const fs::path program = state / "vl00i1se" / "vl00i1se" / "vl00i1se";
    pid_t running = 0;
    for (int wait = 0; wait < 600 && !(running = bench::ProgramProcess(pid, program)); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::seconds(8));
    long long before = running ? CpuTicks(running) : -1;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    long long after = running ? CpuTicks(running) : -1;
    bench::EndStart(pid, running);
    std::error_code ec;
    fs::remove_all(state, ec);
    if (before < 0 || after < 0)
        return -1;
    return 100.0 * static_cast<double>(after - before) / static_cast<double>(ticksPerSecond * seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path self = fs::canonical("/proc/self/exe");
    fs::path build = self.parent_path().parent_path();
    int seconds = 10, runs = 3, counts = 0;
    bool presenter = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--presenter"))
            presenter = true;
        else if (argv[i][0] >= '0' && argv[i][0] <= '9')
            (counts++ == 0 ? seconds : runs) = std::max(1, std::atoi(argv[i]));
        else
            build = fs::absolute(argv[i]);
    }
    fs::path source = fs::path(VL_SOURCE_DIR);
    if (!fs::exists(build / "bin" / "vl00i1se")) {
        std::printf("idle main menu: no program in %s/bin: build it first\n", build.c_str());
        return 1;
    }
    std::string make = (source / "scripts" / "make-sample-disc").string() + " " + build.string() + " >/dev/null";
    if (std::system(make.c_str()) != 0) {
        std::printf("idle main menu: the sample disc could not be made\n");
        return 1;
    }
    std::unique_ptr<bench::VirtualDisplay> display;
    if (presenter && !(display = bench::VirtualDisplay::Start("idle main menu")))
        return 1;
    std::vector<double> shares;
    for (int run = 0; run < runs; ++run) {
        double share = IdleShare(source, build, seconds, display ? display->Name() : std::string());
        if (share < 0) {
            std::printf("idle main menu: the program ended before it was measured\n");
            return 1;
        }
        shares.push_back(share);
    }
    std::printf("idle main menu%s: %s %% of one core over %d s (min / median / max of %d starts; target < 0.1 %%)\n",
                presenter ? " with the window (Xvfb)" : " headless", bench::Spread(shares, "%.2f").c_str(), seconds,
                runs);
    return 0;
}
