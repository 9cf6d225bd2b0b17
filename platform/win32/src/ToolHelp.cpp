// Tool help over the host's process table: the processes of the current user, and the modules
// of one process (its program and the code libraries mapped into it), each named the platform's
// way ("libx.so" and "x.so" as "x.dll"). The kernel library "KERNEL32.DLL" is built in and
// hands these functions out through GetProcAddress.
#include "ModuleTable.h"

#include <host/KernelObject.h>
#include <host/Paths.h>
#include <host/ToolHelp.h>
#include <tlhelp32.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::mutex& HiddenLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

std::string& Hidden()
{
    static auto* name = new std::string;
    return *name;
}

struct Entry {
    DWORD processId = 0;
    DWORD parentId = 0;
    DWORD threads = 0;
    BYTE* base = nullptr;
    DWORD size = 0;
    std::string name;  // "x.dll", "program.exe"
    std::string path;  // the host path
};

class Snapshot : public host::KernelObject {
public:
    bool processes = false;
    std::vector<Entry> entries;
    std::size_t next = 0;
};

// Everything after the last slash; a path with no slash comes back whole, because npos plus one
// wraps to 0.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// "libmfc.so" and "mfc.so.1" are "mfc.dll"; a program without an extension is "name.exe".
std::string PlatformName(const std::string& file, bool program)
{
    // Only the first ".so" is examined, and it counts only at the end of the name or just before a
    // dot: "libc.so.6" loses its "lib" and everything from ".so", giving "c.dll", while "x.socket"
    // does not count as a library name.
    std::string name = file;
    auto so = name.find(".so");
    if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.')) {
        if (name.rfind("lib", 0) == 0)
            name = name.substr(3);
        return name.substr(0, name.find(".so")) + ".dll";
    }
    // Only a program name gets ".exe", and only when it has no dot at all, so "bash" becomes
    // "bash.exe" but "python3.11" stays as it is.
    if (program && name.find('.') == std::string::npos)
        name += ".exe";
    return name;
}

std::string ReadLink(const std::string& path)
{
    // One byte is held back for the terminator, since readlink does not write one; a longer target
    // is cut to 4095 bytes.
    char buffer[4096];
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    // A missing link, a link the caller may not read, or a failed read gives an empty string,
    // which callers take as no program.
    if (n <= 0)
        return {};
    buffer[n] = '\0';
    std::string target = buffer;
    // The kernel appends " (deleted)" to a link target whose file was removed after it was opened
    // or run; dropping it leaves the file's own name.
    const std::string deleted = " (deleted)";
    if (target.size() > deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
        target.resize(target.size() - deleted.size());
    return target;
}

// The parent and the thread count of a process from its status file.
void ReadStatus(DWORD pid, Entry& entry)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // A line missing from the file leaves that field at zero; strtoul skips the blanks after the
    // field name.
    while (std::getline(status, line)) {
        if (line.rfind("PPid:", 0) == 0)
            entry.parentId = static_cast<DWORD>(std::strtoul(line.c_str() + 5, nullptr, 10));
        else if (line.rfind("Threads:", 0) == 0)
            entry.threads = static_cast<DWORD>(std::strtoul(line.c_str() + 8, nullptr, 10));
    }
}

std::vector<Entry> Processes()
{
    std::vector<Entry> result;
    // Without /proc the list is empty rather than an error.
    DIR* dir = opendir("/proc");
    if (!dir)
        return result;
    const uid_t user = getuid();
    while (dirent* item = readdir(dir)) {
        char* end = nullptr;
        // Only all-digit names are processes: "self" and the like stop strtoul at once, so *end is
        // not the terminator, and pid 0 is never listed.
        unsigned long pid = std::strtoul(item->d_name, &end, 10);
        if (pid == 0 || *end != '\0')
            continue;
        const std::string folder = std::string("/proc/") + item->d_name;
        struct stat info{};
        // A /proc/<pid> folder belongs to the process's user, so only the caller's own processes
        // are kept; one that exits between readdir and stat is skipped.
        if (stat(folder.c_str(), &info) != 0 || info.st_uid != user)
            continue;
        std::string exe = ReadLink(folder + "/exe");
        // Kernel threads have no executable link, so they are left out, as is any process whose
        // link cannot be read.
        if (exe.empty())
            continue;
        Entry entry;
        entry.processId = static_cast<DWORD>(pid);
        entry.path = exe;
        entry.name = PlatformName(BaseName(exe), true);
        ReadStatus(entry.processId, entry);
        result.push_back(entry);
    }
    closedir(dir);
    // readdir returns rows in no set order, so they are sorted by process id.
    std::sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) { return a.processId < b.processId; });
    return result;
}

// The program, then each code library mapped into the process, in address order; false when
// the process's map cannot be read (gone, or another user's).
bool Modules(DWORD pid, std::vector<Entry>& result)
{
    const std::string folder = "/proc/" + std::to_string(pid);
    // If the maps file cannot be opened, because the process is gone or unreadable, the whole
    // snapshot fails.
    std::ifstream maps(folder + "/maps");
    if (!maps)
        return false;
    const std::string exe = ReadLink(folder + "/exe");
    std::vector<Entry> libraries;
    Entry program;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        // Each line reads "start-end perms offset device inode [path]"; the path may hold spaces,
        // so it is taken as the rest of the line.
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        // Anonymous mappings and pseudo entries such as "[heap]" or "[stack]" have no absolute
        // path and are skipped.
        if (path.empty() || path[0] != '/')
            continue;
        const unsigned long long from = std::strtoull(range.c_str(), nullptr, 16);
        const unsigned long long to = std::strtoull(range.c_str() + range.find('-') + 1, nullptr, 16);
        Entry* entry = nullptr;
        if (path == exe) {
            entry = &program;
        } else {
            const std::string base = BaseName(path);
            const auto so = base.find(".so");
            // Mapped files not named like code libraries, such as fonts or locale data, are
            // skipped by the same ".so" rule that PlatformName uses.
            if (so == std::string::npos || (so + 3 != base.size() && base[so + 3] != '.'))
                continue;
            // A library maps several ranges, so rows are merged by path, searching the libraries
            // found so far.
            for (Entry& known : libraries)
                if (known.path == path)
                    entry = &known;
            if (!entry) {
                libraries.emplace_back();
                entry = &libraries.back();
            }
        }
        // The first range seen sets the row's base, and each later range stretches the size to
        // that range's end. Ranges 7f00000000-7f00002000 and 7f00002000-7f00005000 give base
        // 7f00000000 and size 0x5000.
        if (entry->path.empty()) {
            entry->path = path;
            entry->name = PlatformName(BaseName(path), entry == &program);
            entry->processId = pid;
            entry->base = reinterpret_cast<BYTE*>(from);
        }
        entry->size = static_cast<DWORD>(to - reinterpret_cast<unsigned long long>(entry->base));
    }
    // The program row comes first whatever its address. When the exe link could not be read there
    // is no program row, and the program's own file is kept only if it passes the library name
    // test.
    if (!program.path.empty())
        result.push_back(program);
    result.insert(result.end(), libraries.begin(), libraries.end());
    return true;
}

// Sets the thread's last error and returns FALSE, so each failure can be returned in one line.
BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// A program's file in the platform's form: through the drive map (which knows the resolved names
// the host gives), else as a name of the host's root.
std::string ToPlatformPath(const std::string& hostPath)
{
    if (std::optional<std::string> platform = host::FromHostPath(hostPath))
        return *platform;
    std::string path = "C:" + hostPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void Copy(char* to, std::size_t size, const std::string& from)
{
    // Truncates to fit and always leaves room for the terminator; size must be at least one, which
    // holds for the fixed arrays passed below.
    std::size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

std::shared_ptr<Snapshot> Walk(HANDLE handle, bool processes, DWORD size, DWORD expected)
{
    // Checks run in order: a snapshot of the right kind, then a caller structure at least as large
    // as the one filled, then a row left to return. Each failure sets its own last error and
    // returns null; ERROR_NO_MORE_FILES is what ends a caller's loop.
    auto snapshot = host::FindKernelObject<Snapshot>(handle);
    if (!snapshot || snapshot->processes != processes) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (size < expected) {
        SetLastError(ERROR_BAD_LENGTH);
        return nullptr;
    }
    if (snapshot->next >= snapshot->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return nullptr;
    }
    return snapshot;
}

BOOL NextProcess(HANDLE handle, LPPROCESSENTRY32 entry, bool first)
{
    if (!entry)
        return Fail(ERROR_INVALID_PARAMETER);
    // A First call rewinds the cursor before any check, so a walk can be restarted on the same
    // handle.
    if (auto s = host::FindKernelObject<Snapshot>(handle); s && first)
        s->next = 0;
    auto snapshot = Walk(handle, true, entry->dwSize, sizeof(PROCESSENTRY32));
    if (!snapshot)
        return FALSE;
    // The cursor moves on only after every check has passed, so a rejected call skips no row.
    const Entry& e = snapshot->entries[snapshot->next++];
    entry->cntUsage = 0;
    entry->th32ProcessID = e.processId;
    entry->th32DefaultHeapID = 0;
    entry->th32ModuleID = 0;
    entry->cntThreads = e.threads;
    entry->th32ParentProcessID = e.parentId;
    entry->pcPriClassBase = 8;
    entry->dwFlags = 0;
    Copy(entry->szExeFile, sizeof entry->szExeFile, e.name);
    return TRUE;
}

BOOL NextModule(HANDLE handle, LPMODULEENTRY32 entry, bool first)
{
    if (!entry)
        return Fail(ERROR_INVALID_PARAMETER);
    if (auto s = host::FindKernelObject<Snapshot>(handle); s && first)
        s->next = 0;
    auto snapshot = Walk(handle, false, entry->dwSize, sizeof(MODULEENTRY32));
    if (!snapshot)
        return FALSE;
    const Entry& e = snapshot->entries[snapshot->next++];
    // hModule is the base address, so it equals modBaseAddr; the usage counts and module id are
    // fixed values.
    entry->th32ModuleID = 1;
    entry->th32ProcessID = e.processId;
    entry->GlblcntUsage = entry->ProccntUsage = 1;
    entry->modBaseAddr = e.base;
    entry->modBaseSize = e.size;
    entry->hModule = reinterpret_cast<HMODULE>(e.base);
    Copy(entry->szModule, sizeof entry->szModule, e.name);
    // szModule gets the platform name and szExePath the path in platform form, each cut to its
    // field's size.
    Copy(entry->szExePath, sizeof entry->szExePath, ToPlatformPath(e.path));
    return TRUE;
}

FARPROC KernelExport(LPCSTR name)
{
    struct Export {
        const char* name;
        FARPROC proc;
    };
    // The table is built on first lookup; each function is cast through a plain function pointer
    // type to fit the FARPROC field.
    static const Export exports[] = {
        {"CreateToolhelp32Snapshot", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&CreateToolhelp32Snapshot))},
        {"Process32First", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Process32First))},
        {"Process32Next", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Process32Next))},
        {"Module32First", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Module32First))},
        {"Module32Next", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Module32Next))},
    };
    {
        std::lock_guard<std::mutex> lock(HiddenLock());
        // The withheld name is reported as not exported, so its lookup fails just as an unknown
        // name does.
        if (!Hidden().empty() && Hidden() == name)
            return nullptr;
    }
    // Names are matched case-sensitively, and a name not in the table gives null.
    for (const Export& e : exports)
        if (std::strcmp(e.name, name) == 0)
            return e.proc;
    return nullptr;
}

struct Registrar {
    // The constructor of this namespace-scope object registers KERNEL32.DLL, with KernelExport as
    // its lookup, when this file's statics are initialised.
    Registrar() { win32::AddBuiltinLibrary({"KERNEL32.DLL", nullptr, nullptr, KernelExport}); }
} registrar;

}  // namespace

namespace host {

// A null name clears the withheld name, so every export can be found again; only one name can be
// withheld at a time.
void HideKernelExport(const char* name)
{
    std::lock_guard<std::mutex> lock(HiddenLock());
    Hidden() = name ? name : "";
}

}  // namespace host

HANDLE WINAPI CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID)
{
    auto snapshot = std::make_shared<Snapshot>();
    // When both flags are set the process list wins, and no module list is taken.
    if (dwFlags & TH32CS_SNAPPROCESS) {
        snapshot->processes = true;
        snapshot->entries = Processes();
    } else if (dwFlags & TH32CS_SNAPMODULE) {
        // A process id of 0 means the calling process.
        const DWORD pid = th32ProcessID != 0 ? th32ProcessID : static_cast<DWORD>(getpid());
        if (!Modules(pid, snapshot->entries)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // A failed registration returns INVALID_HANDLE_VALUE rather than null, as the other failures
    // here do.
    HANDLE handle = host::AddKernelObject(snapshot);
    return handle ? handle : INVALID_HANDLE_VALUE;
}

// The First functions rewind the walk and the Next functions continue it.
BOOL WINAPI Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) { return NextProcess(hSnapshot, lppe, true); }
BOOL WINAPI Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) { return NextProcess(hSnapshot, lppe, false); }
BOOL WINAPI Module32First(HANDLE hSnapshot, LPMODULEENTRY32 lpme) { return NextModule(hSnapshot, lpme, true); }
BOOL WINAPI Module32Next(HANDLE hSnapshot, LPMODULEENTRY32 lpme) { return NextModule(hSnapshot, lpme, false); }
