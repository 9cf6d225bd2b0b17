#include "PartialFiles.h"

#include <host/ProcessLiveness.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

// A life token: 1 to 16 lower-case hexadecimal digits without a leading zero, from `at` up to
// `end`; 0 when there is none.
std::uint64_t TokenAt(const std::string& name, std::size_t at, std::size_t end)
{
    if (at >= end || end - at > 16 || name[at] == '0')
        return 0;
    std::uint64_t value = 0;
    for (std::size_t i = at; i < end; ++i) {
        const char c = name[i];
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<std::uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<std::uint64_t>(c - 'a' + 10);
        else
            return 0;
    }
    return value;
}

// The process whose partial file it is.
struct Writer {
    pid_t pid = 0;              // 0: the name is not a partial file's
    std::uint64_t started = 0;  // 0: not told (a name without it, as older builds made them)
    host::ProcessMark mark{};   // token 0: not told (likewise)
};

// The writer of a partial file's name: "<output>.ptx<pid>[.<start time>][_<token>[.<pid
// namespace>]]-<serial>", the token in hexadecimal.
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
    const std::size_t underscore = name.find('_', pidAt);
    const std::size_t idEnd = std::min(underscore, dash);
    if (underscore < dash) {
        const std::size_t dot = name.find('.', underscore);
        const std::size_t tokenEnd = std::min(dot, dash);
        writer.mark.token = TokenAt(name, underscore + 1, tokenEnd);
        if (writer.mark.token == 0)
            return {};
        if (tokenEnd < dash) {
            writer.mark.pidNamespace = StartTimeAt(name, tokenEnd + 1, dash);
            if (writer.mark.pidNamespace == 0)
                return {};
        }
    }
    const std::size_t dot = name.find('.', pidAt);
    if (dot < idEnd) {
        writer.started = StartTimeAt(name, dot + 1, idEnd);
        if (writer.started == 0)
            return {};
    }
    writer.pid = static_cast<pid_t>(DecimalAt(name, pidAt, std::min(dot, idEnd)));
    return writer;
}

// Whether the writer still runs, this process among them. A process that has since been given
// the id of a writer that ended is no writer of its, and neither is one of another pid namespace
// that has the same id. The writer may be of another shared state than this process (another
// display or namespace with the same download folder): where its token's lock is not held here,
// its id tells when it is of this pid namespace.
bool IsRunning(const Writer& writer)
{
    return host::ProcessRunning(static_cast<std::int32_t>(writer.pid), writer.started, writer.mark, false);
}

}  // namespace

std::string PartialFileName(const std::string& outputPath, unsigned serial)
{
    std::string name = outputPath + kMarker + std::to_string(static_cast<long>(::getpid()));
    if (const std::uint64_t started = host::CurrentProcessStartTime(); started != 0)
        name += "." + std::to_string(started);
    if (const host::ProcessMark mark = host::CurrentProcessMark(); mark.token != 0) {
        char token[17];
        std::snprintf(token, sizeof token, "%llx", static_cast<unsigned long long>(mark.token));
        name += std::string("_") + token;
        if (mark.pidNamespace != 0)
            name += "." + std::to_string(mark.pidNamespace);
    }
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
