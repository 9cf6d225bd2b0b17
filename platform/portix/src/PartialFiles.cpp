#include "PartialFiles.h"

#include <host/ProcessLiveness.h>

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

// The pid of a partial file's name, 0 when the name is not of that form.
pid_t PidOfPartialName(const std::string& name)
{
    const std::size_t marker = name.rfind(kMarker);
    if (marker == std::string::npos || marker == 0)
        return 0;
    const std::size_t pidAt = marker + sizeof kMarker - 1;
    const std::size_t dash = name.find('-', pidAt);
    if (dash == std::string::npos || DecimalAt(name, dash + 1, name.size()) == 0)
        return 0;
    return static_cast<pid_t>(DecimalAt(name, pidAt, dash));
}

bool IsRunning(pid_t pid)
{
    return host::ProcessRunning(static_cast<std::int32_t>(pid));
}

}  // namespace

std::string PartialFileName(const std::string& outputPath, unsigned serial)
{
    return outputPath + kMarker + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(serial);
}

void RemoveLeftoverPartialFiles(const std::string& outputPath)
{
    const std::size_t slash = outputPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : outputPath.substr(0, slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t pid = PidOfPartialName(name);
        if (pid <= 0 || pid == self || IsRunning(pid))
            continue;
        const std::string path = (slash == std::string::npos ? std::string() : folder) + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace portix
