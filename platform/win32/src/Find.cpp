// Searching folders: the platform's wildcard rules and FindFirstFile/FindNextFile/FindClose.
#include "FileSystem.h"

#include <host/KernelObject.h>
#include <host/Paths.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>

using namespace host::detail;

namespace host {

namespace {

// Whether pattern[i..] matches name[j..]: '*' any run, '?' one character or none before a dot
// or at the end; letters compared without regard to case.
bool MatchTable(const std::string& pattern, const std::string& name)
{
    const std::size_t P = pattern.size();
    const std::size_t N = name.size();
    // at(i, j) holds whether pattern[i..] matches name[j..], so the table has (P + 1) * (N + 1)
    // cells, all 0 at first. The only true cell of the last row is at(P, N), because an empty
    // pattern matches only an empty rest of the name.
    std::vector<char> table((P + 1) * (N + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> char& { return table[i * (N + 1) + j]; };
    at(P, N) = 1;
    // Rows are filled from the last pattern character back, and columns from N (name used up) down
    // to 0. That way at(i + 1, ...) and at(i, j + 1) are known before at(i, j) reads them.
    for (std::size_t i = P; i-- > 0;) {
        for (std::size_t j = N + 1; j-- > 0;) {
            char p = pattern[i];
            bool match = false;
            // A star either matches nothing (the next pattern character at j) or takes name[j] and
            // stays at i for more. A '?' before a dot may match nothing: "A?.TXT" takes "A.TXT".
            // Any other pattern character, a dot included, must equal name[j] after upper-casing.
            if (p == '*')
                match = at(i + 1, j) || (j < N && at(i, j + 1));
            else if (p == '?')
                match = (j < N && at(i + 1, j + 1)) || ((j == N || name[j] == '.') && at(i + 1, j));
            else
                match = j < N && Upper1252(static_cast<unsigned char>(p)) == Upper1252(static_cast<unsigned char>(name[j])) &&
                        at(i + 1, j + 1);
            at(i, j) = match;
        }
    }
    // Example: pattern "*" against an empty name. at(0, 0) takes at(1, 0), which is at(P, N), so
    // the name matches.
    return at(0, 0) != 0;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    // The whole pattern is tried first, so names that do hold the dot still go through it. Only
    // then is the pattern tried without its ".*".
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
        // "X.*" also matches what "X" matches: "*.*" is every name, "VM*.*" is "vmAB12CD".
        if (MatchTable(pattern, name))
            return true;
        return MatchTable(pattern.substr(0, pattern.size() - 2), name);
    }
    // The patterns "." and ".." skip this rule and match literally through MatchTable.
    if (!pattern.empty() && pattern.back() == '.' && pattern != "." && pattern != "..") {
        // A pattern ending in a dot asks for names without an extension.
        // "." and ".." count as names without one.
        std::string stem = pattern.substr(0, pattern.size() - 1);
        bool dotted = name != "." && name != ".." && name.find('.') != std::string::npos;
        // A stem with a dot of its own may still match dotted names: "A.B." is matched as "A.B".
        // Otherwise "README." takes "README" but not "README.TXT", and "*." lists "." and "..".
        if (stem.find('.') == std::string::npos && dotted)
            return false;
        return MatchTable(stem, name);
    }
    return MatchTable(pattern, name);
}

}  // namespace host

namespace {

// One search holds every match FindFirstFile found, already sorted. next is the index of the entry
// FindNextFile hands out next.
class FindObject : public host::KernelObject {
public:
    // Reports that CloseHandle may not close a search; FindClose closes it after checking its
    // type.
    bool ClosableByCloseHandle() const override { return false; }

    // entries is filled before the object gets a handle and is only read after that. lock
    // serialises the advance of next when threads share a handle.
    std::mutex lock;
    std::vector<WIN32_FIND_DATA> entries;
    std::size_t next = 0;
};

// Returns false, so the entry is left out, when stat fails (as for a link whose target is gone).
// It also returns false when the name and its terminator would not fit cFileName's MAX_PATH bytes.
bool FillEntry(const std::string& hostPath, const std::string& name, const host::DriveInfo& drive, WIN32_FIND_DATA& data)
{
    struct stat st;
    if (stat(hostPath.c_str(), &st) != 0 || name.size() >= MAX_PATH)
        return false;
    // Zeroed so that every field not set below, reserved words and the alternate name included, is
    // 0.
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = AttributesOf(hostPath, st, drive);
    // A symbolic link is listed with what it points to, marked as a reparse point.
    struct stat link;
    if (lstat(hostPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // NORMAL may only stand alone, so it is cleared when the reparse attribute is added.
        data.dwFileAttributes = (data.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) |
                                FILE_ATTRIBUTE_REPARSE_POINT;
        data.dwReserved0 = IO_REPARSE_TAG_SYMLINK;
    }
    // Creation time is taken as the earlier of the status-change and modification times. They are
    // compared by whole seconds, and a tie takes the modification time.
    data.ftCreationTime = ToFileTime(st.st_ctim.tv_sec < st.st_mtim.tv_sec ? st.st_ctim : st.st_mtim);
    data.ftLastAccessTime = ToFileTime(st.st_atim);
    data.ftLastWriteTime = ToFileTime(st.st_mtim);
    // Directories report size 0. The 64-bit size is split into its two 32-bit halves.
    std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
    return true;
}

// Orders names by their upper-cased characters. The loop ends at the first difference or when both
// names end together. A name that is a prefix of the other sorts first because its terminator 0 is
// less: "ab" comes before "ABC".
bool LessNoCase(const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b)
{
    for (std::size_t i = 0;; ++i) {
        auto x = Upper1252(static_cast<unsigned char>(a.cFileName[i]));
        auto y = Upper1252(static_cast<unsigned char>(b.cFileName[i]));
        if (x != y || x == 0)
            return x < y;
    }
}

}  // namespace

HANDLE WINAPI FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string text = lpFileName;
    // The pattern is what follows the last '\', '/' or ':', and the folder keeps that separator.
    // "C:*.TXT" searches "C:" for "*.TXT", and a bare pattern searches ".".
    std::size_t split = text.find_last_of("\\/:");
    std::string pattern = split == std::string::npos ? text : text.substr(split + 1);
    std::string folder = split == std::string::npos ? std::string(".") : text.substr(0, split + 1);
    // An empty pattern gives one of two errors. An empty name is a missing path; a name ending in
    // a separator is a missing file.
    if (pattern.empty()) {
        SetLastError(text.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Control characters and <, >, " and | make the name invalid before any folder is read.
    for (char c : pattern) {
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>\"|", c)) {
            SetLastError(ERROR_INVALID_NAME);
            return INVALID_HANDLE_VALUE;
        }
    }
    Resolved resolved;
    if (DWORD error = Resolve(folder.c_str(), resolved); error != NO_ERROR) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(resolved.host.c_str());
    if (!dir) {
        // A missing folder, or a path through a file, is a missing path. Other failures are mapped
        // from errno.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, resolved.host));
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FindObject>();
    // A resolved path with no parts is a drive's root.
    bool root = resolved.full.parts.empty();
    // The host's root gives an empty base, so entries join as "/name" and not "//name".
    std::string base = resolved.host == "/" ? std::string() : resolved.host;
    while (dirent* entry = readdir(dir)) {
        std::string hostName = entry->d_name;
        if (root && (hostName == "." || hostName == ".."))
            continue;  // a drive's root has no "." and ".." entries
        // A name the platform cannot spell is not listed: opened by the name it would be given,
        // it would be another file (or a wildcard).
        const std::optional<std::string> name =
            hostName == "." || hostName == ".." ? std::optional<std::string>(hostName) : PlatformNameOf(hostName);
        if (!name || !host::WildcardMatch(pattern, *name))
            continue;
        WIN32_FIND_DATA data;
        // Entries the host cannot stat, or that do not fit the record, are dropped without an
        // error.
        if (FillEntry(base + "/" + hostName, *name, resolved.drive, data))
            search->entries.push_back(data);
    }
    closedir(dir);
    // When nothing matched, no handle is made and the error is a missing file.
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Sorting makes the order independent of the host's directory order. The first entry goes out
    // at once, and FindNextFile starts at index 1.
    std::sort(search->entries.begin(), search->entries.end(), LessNoCase);
    *lpFindFileData = search->entries[0];
    search->next = 1;
    HANDLE handle = host::AddKernelObject(search);
    if (!handle)
        return INVALID_HANDLE_VALUE;
    // A successful search clears the last error.
    SetLastError(NO_ERROR);
    return handle;
}

BOOL WINAPI FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData)
{
    auto search = host::FindKernelObject<FindObject>(hFindFile);
    if (!search)
        return Fail(ERROR_INVALID_HANDLE);
    if (!lpFindFileData)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(search->lock);
    // Past the end every call fails with ERROR_NO_MORE_FILES. next never moves beyond the entry
    // count.
    if (search->next >= search->entries.size())
        return Fail(ERROR_NO_MORE_FILES);
    *lpFindFileData = search->entries[search->next++];
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile)
{
    // The type is checked first, so a handle to any other kind of object is refused and stays
    // open.
    if (!host::FindKernelObject<FindObject>(hFindFile) || !host::CloseKernelHandle(hFindFile))
        return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}
