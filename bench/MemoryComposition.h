// What a process's resident memory consists of, from its mappings (/proc/PID/smaps): the heap,
// other anonymous memory, the program's own code and libraries, the system's shared objects and
// other mapped files, with the largest shared objects.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline void PrintResidentComposition(pid_t pid, const char* heading)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, double> kinds;    // megabytes by kind
    std::map<std::string, double> objects;  // megabytes by shared object
    std::string kind, object;
    for (std::string line; std::getline(smaps, line);) {
        // A mapping's header line ("start-end perms offset dev inode [path]") starts with a hex
        // digit; its fields ("Rss:   12 kB") start with a capital letter.
        if (line.empty() || !std::isxdigit(static_cast<unsigned char>(line[0])) || std::isupper(static_cast<unsigned char>(line[0]))) {
            if (line.rfind("Rss:", 0) == 0) {
                const double mb = std::atof(line.c_str() + 4) / 1024.0;
                kinds[kind] += mb;
                if (!object.empty())
                    objects[object] += mb;
            }
            continue;
        }
        std::istringstream in(line);
        std::string range, perms, offset, dev, inode, path;
        in >> range >> perms >> offset >> dev >> inode;
        std::getline(in, path);
        path.erase(0, std::min(path.size(), path.find_first_not_of(' ')));
        object.clear();
        if (path == "[heap]")
            kind = "heap (brk)";
        else if (path.empty())
            kind = "anonymous (malloc arenas, large blocks, thread stacks)";
        else if (path[0] == '[')
            kind = "other " + path;
        else if (path.rfind("/usr/", 0) == 0 || path.rfind("/lib", 0) == 0) {
            kind = path.find(".so") != std::string::npos ? "system shared objects" : "other system files (fonts, ...)";
            object = std::filesystem::path(path).filename().string();
        } else {
            kind = "the program's own code, libraries and files";
            object = std::filesystem::path(path).filename().string();
        }
    }
    double total = 0;
    for (const auto& entry : kinds)
        total += entry.second;
    std::printf("%s: %.1f MB resident\n", heading, total);
    for (const auto& [name, mb] : kinds)
        if (mb >= 0.05)
            std::printf("  %7.1f MB  %s\n", mb, name.c_str());
    std::vector<std::pair<double, std::string>> largest;
    for (const auto& [name, mb] : objects)
        largest.emplace_back(mb, name);
    std::sort(largest.rbegin(), largest.rend());
    std::printf("  largest mapped files:");
    for (std::size_t i = 0; i < largest.size() && i < 10; ++i)
        std::printf("%s %s %.1f MB", i ? "," : "", largest[i].second.c_str(), largest[i].first);
    std::printf("\n");
    // Flushed now: a child forked later would write what is still buffered a second time.
    std::fflush(stdout);
}

}  // namespace bench
