// CPU time the program spends from its start to the main menu, headless, fades included.
//
//   bench_startup_main_menu [BUILD_DIR] [BASELINE_BUILD_DIR] [RUNS] [--presenter]
//
// Starts the program of BUILD_DIR (default: the build this benchmark belongs to) through the
// scripts/start of that build's own source tree, on its sample disc, headless
// (VL_PRESENTER=none), in a fresh state folder whose profile says the first run is over; the
// first start prepares the state folder, the second (the program run directly, as the script
// runs it) is measured. Start-up is over at the last moment the process was busy before a second
// in which it used under 5 % of a core (the menu waits idle, or polls gently in older builds),
// counted only once the main menu waits for a choice (its "VLMainMenu:ButtonsExtant" event, seen
// by a watcher in the program's namespace): the splash and the fades can leave the program idle
// for a while before that; its CPU time up to then, threads included, is the start-up cost. The idle tail after that
// moment is not counted, so a build that polls at the menu is measured fairly.
//
// The unit, measured in the same run, is plain copies of a 640x480 32-bit screen (the unit a
// fade frame is made of): the ratio start-up / unit is comparable between runs and machines.
// With BASELINE_BUILD_DIR (a build of another tree, for example the tree before a change) both
// programs are started in turn in the same run and the speed-up baseline / BUILD_DIR is printed.
// Each figure is the best of RUNS (default 5) starts; beside it the benchmark prints min / median
// / max over the starts of: the CPU time, the wall time to the main menu (the end of start-up as
// above), the peak resident memory there and the shared objects the process has mapped.
//
// With --presenter the program runs in its window (VL_PRESENTER=sdl) on a virtual X display of
// the benchmark's own (Xvfb), and the wall time until the window is on the screen (mapped, black
// or drawn) is printed too. Targets: the window within 0.5 s, the main menu
// within the splash's own time plus 0.2 s; headless, 75 ms of CPU with the movie library beside
// the program and about 20 MB at the main menu.

#include "MemoryComposition.h"
#include "ProcessCpu.h"
#include "VirtualDisplay.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Run time of a process's living threads in seconds, from the scheduler's nanosecond counters.
double RunSeconds(pid_t pid)
{
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long ns = 0;
        if (in >> ns)
            total += static_cast<double>(ns) / 1e9;
    }
    return total;
}

// The source tree a build was configured from (its scripts and sample sources belong to it).
fs::path SourceOf(const fs::path& build)
{
    std::ifstream cache(build / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
        if (line.rfind(key, 0) == 0)
            return fs::path(line.substr(key.size()));
    }
    return fs::path(VL_SOURCE_DIR);
}

struct Sample {
    Clock::time_point at;
    double run;  // RunSeconds then
};

struct StartFigures {
    double cpu = -1;        // seconds of CPU to the main menu; negative when it never got there
    double menu = -1;       // seconds of wall time to the main menu
    double window = -1;     // seconds of wall time until the window showed something (presenter)
    double peakMb = -1;     // peak resident memory at the main menu
    int sharedObjects = 0;  // mapped at the main menu
};

// In the watcher: waits until the program's main menu waits for a choice. 0 when it does.
int WaitForMenu()
{
    HANDLE extant = nullptr;
    for (int wait = 0; wait < 600 && !(extant = OpenEvent(SYNCHRONIZE, FALSE, "VLMainMenu:ButtonsExtant")); ++wait)
        Sleep(100);
    const bool up = extant && WaitForSingleObject(extant, 60000) == WAIT_OBJECT_0;
    if (extant)
        CloseHandle(extant);
    return up ? 0 : 2;
}

// Starts the watcher in the program's namespace; its process.
pid_t StartMenuWatcher(const bench::OwnNamespace& shared)
{
    pid_t pid = fork();
    if (pid == 0) {
        shared.Enter();
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execl("/proc/self/exe", "bench_startup_main_menu", "--wait-menu", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// One start up to the idle main menu. `display` (":N" of a VirtualDisplay) runs it in its window.
StartFigures OneStart(const fs::path& source, const fs::path& build, const bench::VirtualDisplay* display)
{
    StartFigures figures;
    std::random_device rd;
    const std::string tag = std::to_string(rd());
    fs::path state = fs::temp_directory_path() / ("vlstart-" + tag);
    const fs::path program = state / "vl00i1se" / "vl00i1se" / "vl00i1se";
    const bench::OwnNamespace shared("start-" + tag);
    fs::create_directories(state / "vl00i1se" / "vl00i1se");
    std::ofstream(state / "vl00i1se" / "vl00i1se" / "vl00i1se.ini") << "[Runtime]\r\nPrevious Run=1\r\n";
    // The state folder is prepared once (program and database copied) so that the measured start
    // is not the first one's copying.
    for (int round = 0; round < 2; ++round) {
        // The window of the start before is gone from the screen first.
        for (int wait = 0; display && wait < 200 && display->WindowShows(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", state.c_str(), 1);
            shared.Enter();
            if (display) {
                setenv("VL_PRESENTER", "sdl", 1);
                setenv("DISPLAY", display->Name().c_str(), 1);
                unsetenv("WAYLAND_DISPLAY");
            } else {
                setenv("VL_PRESENTER", "none", 1);
            }
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
                _exit(127);
            if (round == 0) {
                std::string start = (source / "scripts" / "start").string();
                execl(start.c_str(), start.c_str(), build.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            // The measured start runs the program itself as scripts/start ran it the first
            // time, so that the script's copying and comparing is not counted.
            fs::path prog = state / "vl00i1se" / "vl00i1se";
            std::string drives = "C=" + (state / "vl00i1se").string() + ",fixed,VL_USER;D=" +
                                 (build / "sample-disc").string() + ",cdrom,VL00I1SE";
            setenv("VL_DRIVES", drives.c_str(), 1);
            setenv("VL_SYSTEM_ROOT", (state / "vl00i1se" / "system").c_str(), 1);
            if (chdir(prog.c_str()) != 0)
                _exit(127);
            execl((prog / "vl00i1se").c_str(), (prog / "vl00i1se").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Samples every 10 ms; the start is over once the last second used under 5 % of a core.
        // Its end is then the last sample after a busy step (over 10 % of a core).
        const auto window = std::chrono::seconds(1);
        // (Older builds' presenters polled at 5-6 % of a core: with the window the thresholds are
        // raised so that they are measured too.)
        const double quietShare = display ? 0.08 : 0.05, busyShare = display ? 0.15 : 0.10;
        std::deque<Sample> recent;
        double endRun = -1;
        Clock::time_point endAt{};
        const auto begin = Clock::now();
        bool gone = false;
        // The process that runs the program: the measured start is it; the preparing start runs
        // it through scripts/start (as the script's child while the update server runs beside it).
        pid_t running = round == 1 ? pid : 0;
        const pid_t watcher = round == 1 ? StartMenuWatcher(shared) : 0;
        bool menuUp = false;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!running)
                running = bench::ProgramProcess(pid, program);
            Sample now{Clock::now(), running ? RunSeconds(running) : 0.0};
            if (round == 1 && display && figures.window < 0 && display->WindowShows())
                figures.window = std::chrono::duration<double>(Clock::now() - begin).count();
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                gone = true;
                break;
            }
            recent.push_back(now);
            while (recent.size() > 1 && now.at - recent[1].at >= window)
                recent.pop_front();
            // The preparing start: only its files matter, all in place once the script runs the
            // program and that has settled.
            if (round == 0 && now.at - begin > std::chrono::seconds(2) && running &&
                now.at - recent.front().at >= window && now.run - recent.front().run < quietShare * 1.0)
                break;
            int watched = 0;
            if (watcher > 0 && !menuUp && waitpid(watcher, &watched, WNOHANG) == watcher)
                menuUp = WIFEXITED(watched) && WEXITSTATUS(watched) == 0;
            if (round == 1 && menuUp && now.at - recent.front().at >= window && now.run > 0 &&
                now.run - recent.front().run < quietShare * std::chrono::duration<double>(window).count()) {
                endRun = recent.front().run;
                endAt = recent.front().at;
                for (std::size_t k = 1; k < recent.size(); ++k) {
                    double step = std::chrono::duration<double>(recent[k].at - recent[k - 1].at).count();
                    if (recent[k].run - recent[k - 1].run > busyShare * step) {
                        endRun = recent[k].run;
                        endAt = recent[k].at;
                    }
                }
                break;
            }
            if (now.at - begin > std::chrono::seconds(60))
                break;
        }
        if (watcher > 0 && !menuUp) {
            kill(watcher, SIGKILL);
            waitpid(watcher, nullptr, 0);
        }
        double tailFrom = endRun, tailTo = gone ? endRun : RunSeconds(pid);
        rusage usage{};
        if (!gone && round == 1) {
            figures.peakMb = bench::PeakMegabytes(pid);
            figures.sharedObjects = bench::SharedObjects(pid);
            // Once a run: what the program's memory at the main menu is.
            static bool composed = false;
            if (!composed) {
                composed = true;
                bench::PrintResidentComposition(pid, "the program at the main menu");
            }
        }
        if (!gone)
            bench::EndStart(pid, running, &usage);
        if (round == 1) {
            std::error_code ec;
            fs::remove_all(state, ec);
            if (gone || endRun < 0)
                return figures;
            // The whole process's time (ended threads included) less the idle tail after the end.
            figures.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime) - std::max(0.0, tailTo - tailFrom);
            figures.menu = std::chrono::duration<double>(endAt - begin).count();
            return figures;
        }
    }
    return figures;
}

// CPU seconds of `frames` plain copies of a 640x480 32-bit screen.
double PlainCopies(int frames)
{
    std::vector<unsigned> from(640 * 480, 0x336699u), to(640 * 480);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    for (int i = 0; i < frames; ++i) {
        from[static_cast<std::size_t>(i) % from.size()] = static_cast<unsigned>(i);
        std::memcpy(to.data(), from.data(), from.size() * sizeof(unsigned));
        asm volatile("" : : "r"(to.data()) : "memory");
    }
    getrusage(RUSAGE_SELF, &after);
    return Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) - Seconds(before.ru_stime);
}

// A build ready to start: its program built and its sample disc made by its own tree.
bool Ready(const fs::path& build)
{
    if (!fs::exists(build / "bin" / "vl00i1se")) {
        std::printf("start-up: no program in %s/bin: build it first\n", build.c_str());
        return false;
    }
    if (!fs::exists(build / "sample-disc" / "info_dat")) {
        std::string make = (SourceOf(build) / "scripts" / "make-sample-disc").string() + " " + build.string() + " >/dev/null";
        if (std::system(make.c_str()) != 0) {
            std::printf("start-up: the sample disc of %s could not be made\n", build.c_str());
            return false;
        }
    }
    return true;
}

bool IsCount(const char* text)
{
    return *text && std::all_of(text, text + std::strlen(text), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && !std::strcmp(argv[1], "--wait-menu"))
        return WaitForMenu();
    fs::path self = fs::canonical("/proc/self/exe");
    std::vector<fs::path> builds;
    int runs = 5;
    bool presenter = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--presenter"))
            presenter = true;
        else if (IsCount(argv[i]))
            runs = std::max(1, std::atoi(argv[i]));
        else if (builds.size() < 2)
            builds.push_back(fs::absolute(argv[i]).lexically_normal());
    }
    if (builds.empty())
        builds.push_back(self.parent_path().parent_path());
    for (const auto& build : builds) {
        if (!Ready(build))
            return 1;
    }
    std::unique_ptr<bench::VirtualDisplay> display;
    if (presenter && !(display = bench::VirtualDisplay::Start("start-up")))
        return 1;
    // The builds take turns, so that both meet the same machine load.
    std::vector<double> best(builds.size(), -1);
    std::vector<std::vector<StartFigures>> all(builds.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t b = 0; b < builds.size(); ++b) {
            StartFigures figures = OneStart(SourceOf(builds[b]), builds[b], display.get());
            double seconds = figures.cpu;
            if (seconds < 0) {
                std::printf("start-up: the program of %s ended or never went idle before the main menu\n",
                            builds[b].c_str());
                return 1;
            }
            all[b].push_back(figures);
            if (best[b] < 0 || seconds < best[b])
                best[b] = seconds;
        }
    }
    const int frames = 2000;
    double copies = PlainCopies(frames);
    for (int run = 1; run < 3; ++run)
        copies = std::min(copies, PlainCopies(frames));
    std::printf("unit: %d plain copies of a 640x480 32-bit screen: %.1f ms\n", frames, copies * 1e3);
    for (std::size_t b = 0; b < builds.size(); ++b) {
        std::printf("%s: start-up to the main menu %.1f ms of CPU (best of %d), ratio start-up / unit %.3f\n",
                    builds[b].c_str(), best[b] * 1e3, runs, best[b] / copies);
        auto column = [&](auto field) {
            std::vector<double> values;
            for (const StartFigures& f : all[b])
                values.push_back(static_cast<double>(field(f)));
            return values;
        };
        std::printf("  %s, min / median / max of %d starts:\n", presenter ? "with the window (Xvfb)" : "headless",
                    runs);
        std::printf("  CPU to the main menu      %s ms\n",
                    bench::Spread(column([](const StartFigures& f) { return f.cpu * 1e3; }), "%.1f").c_str());
        std::printf("  wall time to the menu     %s ms\n",
                    bench::Spread(column([](const StartFigures& f) { return f.menu * 1e3; }), "%.0f").c_str());
        if (presenter)
            std::printf("  wall time to the window   %s ms (target 500)\n",
                        bench::Spread(column([](const StartFigures& f) { return f.window * 1e3; }), "%.0f").c_str());
        std::printf("  peak memory at the menu   %s MB\n",
                    bench::Spread(column([](const StartFigures& f) { return f.peakMb; }), "%.1f").c_str());
        std::printf("  shared objects mapped     %s\n",
                    bench::Spread(column([](const StartFigures& f) { return f.sharedObjects; }), "%.0f").c_str());
    }
    if (builds.size() == 2) {
        std::printf("speed-up: baseline / this build = %.2f (target: 2 or more against the tree before the work)\n",
                    best[1] / best[0]);
    }
    return 0;
}
