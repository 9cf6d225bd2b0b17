// Path mapping benchmark: the platform's mapping between host paths and drive paths on a layout
// like the one scripts/start makes (C: the host's root, the disc on a CD-ROM drive, the state
// folder reached through a symbolic link, a few more drives), against the host's own resolution
// of the same paths (realpath) as the baseline. Each host path is mapped to its drive path
// (FromHostPath, which the program calls some 160 times before its first window) and back
// (ToHostPath).
// Prints the median and 95th percentile of each kind of path in microseconds a call, and the
// ratio of FromHostPath to realpath.
//
//   bench_path_mapping [ROUNDS]
#include "LatencyStats.h"

#include <host/Drives.h>
#include <host/Paths.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Micros;
using bench::Stats;
using bench::Summarise;

// A fresh folder holding the layout, removed at the end.
struct Layout {
    fs::path root;
    Layout()
    {
        std::random_device rd;
        root = fs::temp_directory_path() / ("vl-bench-paths-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(root / "data" / "state" / "vl" / "system" / "WINDOWS" / "SYSTEM32");
        fs::create_directories(root / "data" / "state" / "vl" / "program");
        fs::create_directories(root / "disc" / "info_dat");
        fs::create_directories(root / "home" / "user");
        fs::create_directories(root / "spare");
        fs::create_directory_symlink(root / "data" / "state", root / "home" / "user" / "share");
        fs::create_directory_symlink("../../../../disc/info_dat", root / "data" / "state" / "vl" / "program" / "info");
        std::ofstream(root / "data" / "state" / "vl" / "program" / "vl00i1se.ini") << "[x]\n";
        std::ofstream(root / "disc" / "info_dat" / "article.rom") << "x";
    }
    ~Layout()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

struct Kind {
    const char* what;
    std::string path;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    Layout layout;
    const fs::path state = layout.root / "home" / "user" / "share" / "vl";
    host::MapDrive('D', (layout.root / "disc").string(), DRIVE_CDROM, "DISC");
    host::MapDrive('E', (state / "program").string(), DRIVE_FIXED, "STATE");
    host::MapDrive('F', (layout.root / "spare").string(), DRIVE_FIXED, "SPARE");
    host::MapDrive('G', (layout.root / "home").string(), DRIVE_FIXED, "HOME");
    host::SetSystemRoot((state / "system").string());

    const std::string real = (layout.root / "data" / "state" / "vl").string();
    const std::vector<Kind> kinds = {
        {"file as the drive is spelt", (state / "program" / "vl00i1se.ini").string()},
        {"file as the host resolves it", real + "/program/vl00i1se.ini"},
        {"folder of the system tree", (state / "system" / "WINDOWS" / "SYSTEM32").string()},
        {"name not made yet", (state / "program" / "new.tmp").string()},
        {"'..' after a link", (state / "program" / "info" / ".." / "vl00i1se.ini").string()},
        {"link into another drive", (state / "program" / "info" / "article.rom").string()},
        {"host file of no drive but C:", "/usr/lib"},
    };

    std::printf("path mapping, %d rounds a kind (microseconds a call: median / 95th percentile)\n", rounds);
    std::printf("%-32s %17s %17s %17s %7s\n", "host path", "FromHostPath", "ToHostPath", "realpath", "ratio");
    for (const Kind& kind : kinds) {
        const std::optional<std::string> platform = host::FromHostPath(kind.path);
        std::vector<double> from, to, baseline;
        for (int i = 0; i < rounds; ++i) {
            auto start = Clock::now();
            const std::optional<std::string> mapped = host::FromHostPath(kind.path);
            from.push_back(Micros(Clock::now() - start));
            if (platform) {
                start = Clock::now();
                const std::optional<std::string> back = host::ToHostPath(*platform);
                to.push_back(Micros(Clock::now() - start));
            }
            start = Clock::now();
            char* resolved = realpath(kind.path.c_str(), nullptr);
            baseline.push_back(Micros(Clock::now() - start));
            std::free(resolved);
            if (mapped != platform) {
                std::fprintf(stderr, "%s: mapped differently from one call to the next\n", kind.what);
                return 1;
            }
        }
        const Stats f = Summarise(from), t = Summarise(to), b = Summarise(baseline);
        std::printf("%-32s %8.2f / %6.2f %8.2f / %6.2f %8.2f / %6.2f %7.1f   %s\n", kind.what, f.median, f.p95, t.median,
                    t.p95, b.median, b.p95, b.median > 0 ? f.median / b.median : 0.0,
                    platform ? platform->c_str() : "(no drive)");
    }
    return 0;
}
