// CPU time that the program spends while it waits with nobody using it: at the main menu, then
// with an article open.
//
//   bench_idle_main_menu [BUILD_DIR] [SECONDS] [RUNS] [--presenter]
//
// Starts the program of BUILD_DIR (default: the build this benchmark belongs to) through
// scripts/start on its sample disc, in a fresh state folder whose profile says the first run is
// over: headless (VL_PRESENTER=none), or with --presenter in its window (VL_PRESENTER=sdl) on a
// virtual X display of the benchmark's own (Xvfb). After a settling time for start-up and the
// menu's fades it reads the CPU time of the process's threads (the scheduler's count, in ns) over
// SECONDS (default 10) at the main menu. Then it chooses Monthly Spotlight as another program
// chooses from the main menu (its registered message "VL:MainMenu:BrowseMonthlySpotlight", sent
// once the menu says its buttons exist): this month's spotlight article (scripts/start installs
// the disc's sample) opens in the article view with the search pane beside it; after a settling
// time (the caret in the search pane blinks for five seconds after it is shown) it reads the CPU
// time over SECONDS again. Each figure is a share of one core: min / median / max of RUNS starts
// (default 3). The target is no measurable CPU: well under 0.1 %, with the window too.
//
// A start whose program ends before it is measured is reported with what is known: how long the
// program took to appear, the start script's exit status and the last lines of its error output.
#include "ProcessCpu.h"
#include "VirtualDisplay.h"

#include <windows.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::CpuNanoseconds;
using Clock = std::chrono::steady_clock;

// ---- The chooser: a process of the program's namespace that picks from its main menu ----

// The main menu's window ("Main Menu " and the program's name), or null.
HWND MainMenuWindow()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            char title[128] = {};
            GetWindowText(hwnd, title, sizeof title);
            if (std::strncmp(title, "Main Menu ", 10) != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The title of a message box or dialog up at the top level, empty when there is none.
std::string DialogUp()
{
    std::string title;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            char cls[64] = {}, text[128] = {};
            GetClassName(hwnd, cls, sizeof cls);
            if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(hwnd))
                return TRUE;
            GetWindowText(hwnd, text, sizeof text);
            *reinterpret_cast<std::string*>(param) = text[0] ? text : "(untitled)";
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&title));
    return title;
}

// Chooses `choice` ("VL:MainMenu:...") from the running program's main menu once its buttons
// exist, and waits for the menu to give way to the view and for the view to settle without a
// box. 0 when done; otherwise says why on stderr.
int Choose(const char* choice)
{
    const UINT message = RegisterWindowMessage(choice);
    HANDLE extant = nullptr;
    for (int wait = 0; wait < 600 && !(extant = OpenEvent(SYNCHRONIZE, FALSE, "VLMainMenu:ButtonsExtant")); ++wait)
        Sleep(100);
    if (!extant || WaitForSingleObject(extant, 60000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "the main menu's buttons did not come up\n");
        return 2;
    }
    CloseHandle(extant);
    // The menu turns a choice down while its fade or the splash runs: ask again.
    bool chosen = false;
    for (int attempt = 0; attempt < 600 && !chosen; ++attempt) {
        DWORD_PTR answer = 0;
        HWND menu = MainMenuWindow();
        chosen = menu && SendMessageTimeout(menu, message, 0, 0, SMTO_NORMAL, 5000, &answer) && answer == 1;
        if (!chosen)
            Sleep(100);
    }
    if (!chosen) {
        std::fprintf(stderr, "the main menu did not take the choice %s\n", choice);
        return 3;
    }
    for (int wait = 0; wait < 600 && MainMenuWindow(); ++wait)
        Sleep(100);
    if (MainMenuWindow()) {
        std::fprintf(stderr, "the main menu stayed up after the choice\n");
        return 4;
    }
    Sleep(2000);
    std::string box = DialogUp();
    if (!box.empty()) {
        std::fprintf(stderr, "a box came up instead of the view: \"%s\"\n", box.c_str());
        return 5;
    }
    return 0;
}

// ---- The benchmark ----

struct Figures {
    double menu = -1;     // % of one core at the main menu; negative: not measured
    double article = -1;  // with the spotlight article open
    std::string failure;  // why a figure is missing
};

std::string Tail(const fs::path& file, int lines)
{
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    std::string text;
    for (std::size_t i = all.size() > std::size_t(lines) ? all.size() - lines : 0; i < all.size(); ++i)
        text += "\n    | " + all[i];
    return text;
}

std::string DescribeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// The share of one core (in %) that `process` used over `seconds`; negative when it ended.
double Share(pid_t process, int seconds)
{
    long long before = CpuNanoseconds(process);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    long long after = CpuNanoseconds(process);
    if (before < 0 || after < 0 || kill(process, 0) != 0)
        return -1;
    return 100.0 * static_cast<double>(after - before) / (1e9 * seconds);
}

// Runs this program as the chooser in the program's namespace; its exit status.
int RunChooser(const bench::OwnNamespace& shared, const char* choice, const fs::path& errors)
{
    pid_t pid = fork();
    if (pid == 0) {
        shared.Enter();
        if (!freopen("/dev/null", "w", stdout) || !freopen(errors.c_str(), "a", stderr))
            _exit(127);
        execl("/proc/self/exe", "bench_idle_main_menu", "--choose", choice, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

Figures IdleStart(const fs::path& source, const fs::path& build, int seconds, const std::string& display)
{
    std::random_device rd;
    const std::string tag = std::to_string(rd());
    fs::path state = fs::temp_directory_path() / ("vlidle-" + tag);
    const bench::OwnNamespace shared("idle-" + tag);
    fs::create_directories(state / "vl00i1se" / "vl00i1se");
    std::ofstream(state / "vl00i1se" / "vl00i1se" / "vl00i1se.ini") << "[Runtime]\r\nPrevious Run=1\r\n";
    const fs::path errors = state / "errors.log";

    const auto started = Clock::now();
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
        if (!freopen("/dev/null", "w", stdout) || !freopen(errors.c_str(), "w", stderr))
            _exit(127);
        execl(start.c_str(), start.c_str(), build.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // scripts/start runs the program (slow to get there on a loaded machine), as its child while
    // the loopback update server runs beside it; then start-up and the menu's fades.
    const fs::path program = state / "vl00i1se" / "vl00i1se" / "vl00i1se";
    pid_t running = 0;
    int status = 0;
    bool ended = false;
    while (!(running = bench::ProgramProcess(pid, program)) && Clock::now() - started < std::chrono::seconds(120)) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double appeared = std::chrono::duration<double>(Clock::now() - started).count();
    Figures figures;
    if (running) {
        std::this_thread::sleep_for(std::chrono::seconds(8));
        figures.menu = Share(running, seconds);
        int chooser = figures.menu < 0 ? 0 : RunChooser(shared, "VL:MainMenu:BrowseMonthlySpotlight", errors);
        if (chooser != 0) {
            figures.failure = "the article did not open (chooser " + DescribeStatus(chooser) + ")";
        } else if (figures.menu >= 0) {
            std::this_thread::sleep_for(std::chrono::seconds(8));  // the view settles, the caret stops blinking
            figures.article = Share(running, seconds);
        }
    }
    if (!ended)
        status = bench::EndStart(pid, running);
    if (figures.menu < 0 || (figures.failure.empty() && figures.article < 0)) {
        char when[64];
        std::snprintf(when, sizeof when, "%.1f s", appeared);
        figures.failure = !running ? (ended ? "the start ended after " : "the program did not appear in ") +
                                         std::string(when) + " (scripts/start: " + DescribeStatus(status) + ")"
                                   : "the program (up after " + std::string(when) +
                                         ") ended before it was measured (scripts/start: " + DescribeStatus(status) +
                                         ")";
    }
    if (!figures.failure.empty())
        figures.failure += Tail(errors, 8);
    std::error_code ec;
    fs::remove_all(state, ec);
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && !std::strcmp(argv[1], "--choose"))
        return Choose(argv[2]);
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
        std::printf("idle: no program in %s/bin: build it first\n", build.c_str());
        return 1;
    }
    std::string make = (source / "scripts" / "make-sample-disc").string() + " " + build.string() + " >/dev/null";
    if (std::system(make.c_str()) != 0) {
        std::printf("idle: the sample disc could not be made\n");
        return 1;
    }
    std::unique_ptr<bench::VirtualDisplay> display;
    if (presenter && !(display = bench::VirtualDisplay::Start("idle")))
        return 1;
    std::vector<double> menu, article;
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        Figures figures = IdleStart(source, build, seconds, display ? display->Name() : std::string());
        if (figures.menu >= 0)
            menu.push_back(figures.menu);
        if (figures.article >= 0)
            article.push_back(figures.article);
        if (!figures.failure.empty()) {
            ++failed;
            if (display) {
                const std::string trouble = display->Trouble();
                figures.failure += "\n    " + (trouble.empty() ? std::string("Xvfb still runs") : trouble);
            }
            std::printf("idle, start %d: %s\n", run + 1, figures.failure.c_str());
            std::fflush(stdout);
        }
    }
    const char* how = presenter ? "with the window (Xvfb)" : "headless";
    std::printf("idle at the main menu %s: %s %% of one core over %d s (min / median / max of %zu starts; target < "
                "0.1 %%)\n",
                how, bench::Spread(menu, "%.3f").c_str(), seconds, menu.size());
    std::printf("idle with an article open %s: %s %% of one core over %d s (min / median / max of %zu starts; "
                "target < 0.1 %%)\n",
                how, bench::Spread(article, "%.3f").c_str(), seconds, article.size());
    return failed ? 1 : 0;
}
