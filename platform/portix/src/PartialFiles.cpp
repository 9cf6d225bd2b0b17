#include "PartialFiles.h"

#include <host/ProcessLiveness.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portix {

namespace {

const char kMarker[] = ".ptx";

// A run of decimal digits without a leading zero, from `at` up to `end`; 0 when there is none.
unsigned long DecimalAt(const std::string& name, std::size_t at, std::size_t end)
{
    if (at >= end || end - at > 9 || name[at] == '0')
        return 0;
    unsigned long value = 0;
    for (std::size_t i = at; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        value = value * 10 + static_cast<unsigned long>(name[i] - '0');
    }
    return value;
}

// A start time: a run of up to 20 decimal digits without a leading zero, from `at` up to `end`;
// 0 when there is none.
std::uint64_t StartTimeAt(const std::string& name, std::size_t at, std::size_t end)
{
    if (at >= end || end - at > 20 || name[at] == '0')
        return 0;
    std::uint64_t value = 0;
    for (std::size_t i = at; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        const auto digit = static_cast<std::uint64_t>(name[i] - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

// The process whose partial file it is.
struct Writer {
    pid_t pid = 0;              // 0: the name is not a partial file's
    std::uint64_t started = 0;  // 0: not told (a name without it, as older builds made them)
};

// The writer of a partial file's name: "<output>.ptx<pid>.<start time>-<serial>", or
// "<output>.ptx<pid>-<serial>".
Writer WriterOfPartialName(const std::string& name)
{
    const std::size_t marker = name.rfind(kMarker);
    if (marker == std::string::npos || marker == 0)
        return {};
    const std::size_t pidAt = marker + sizeof kMarker - 1;
    const std::size_t dash = name.find('-', pidAt);
    if (dash == std::string::npos || DecimalAt(name, dash + 1, name.size()) == 0)
        return {};
    Writer writer;
    const std::size_t dot = name.find('.', pidAt);
    if (dot != std::string::npos && dot < dash) {
        writer.started = StartTimeAt(name, dot + 1, dash);
        if (writer.started == 0)
            return {};
    }
    writer.pid = static_cast<pid_t>(DecimalAt(name, pidAt, std::min(dot, dash)));
    return writer;
}

// Whether the writer still runs, this process among them. A process that has since been given
// the id of a writer that ended is no writer of its.
bool IsRunning(const Writer& writer)
{
    return host::IsCurrentProcess(writer.pid, writer.started) ||
           host::ProcessRunning(static_cast<std::int32_t>(writer.pid), writer.started);
}

}  // namespace

std::string PartialFileName(const std::string& outputPath, unsigned serial)
{
    std::string name = outputPath + kMarker + std::to_string(static_cast<long>(::getpid()));
    if (const std::uint64_t started = host::CurrentProcessStartTime(); started != 0)
        name += "." + std::to_string(started);
    return name + "-" + std::to_string(serial);
}

void RemoveLeftoverPartialFiles(const std::string& outputPath)
{
    const std::size_t slash = outputPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : outputPath.substr(0, slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const Writer writer = WriterOfPartialName(name);
        if (writer.pid <= 0 || IsRunning(writer))
            continue;
        const std::string path = (slash == std::string::npos ? std::string() : folder) + name;
        // Only this user's own: the process table may hide another user's writer from us (a /proc
        // mounted with "hidepid"), and his own next download clears what his writers left.
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace portix
