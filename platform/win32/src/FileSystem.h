// Shared pieces of the files, folders and drives area (private to the platform library).
#pragma once

#include <windows.h>
#include <host/Drives.h>

#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host::detail {

// Windows-1252 text <-> host (UTF-8) text. What is not well-formed UTF-8 (overlong forms
// included) or has no byte in the code page becomes '?': for text shown or typed, not names.
std::string Cp1252ToUtf8(const std::string& text);
std::string Utf8ToCp1252(const std::string& text);
// Whether a character may not stand in a file name: controls, the separators, < > : " | and,
// unless allowed, the wildcards * and ?.
bool ForbiddenInName(unsigned char c, bool allowWildcards);
// A host file name (one name, not "." or "..") in Windows-1252, when the platform can spell it:
// well-formed UTF-8 of characters the code page holds, none that a name may not hold, not ending
// in a dot or a space (the platform drops those, so the name would be another's). Nothing
// otherwise: such a name is not listed and no platform path names it.
std::optional<std::string> PlatformNameOf(const std::string& hostName);
unsigned char Upper1252(unsigned char c);
bool EqualNoCase1252(const std::string& a, const std::string& b);

// A platform path made absolute and tidy: "D:\\A\\b" (no "." or "..", single backslashes).
struct FullPath {
    char drive = 0;                  // upper-case letter
    std::vector<std::string> parts;  // components below the root
    bool trailingSeparator = false;  // the path as given ended in a backslash

    std::string Text() const;        // "D:\\A\\b" ("D:\\" for the root), trailing separator kept
    std::string Name() const { return parts.empty() ? std::string() : parts.back(); }
};

// Makes a platform path absolute against the current directory. Returns an error code
// (ERROR_INVALID_NAME for malformed paths) or NO_ERROR.
DWORD MakeFullPath(const std::string& path, FullPath& out);

// A platform path resolved to a host path through the drive map.
struct Resolved {
    FullPath full;
    DriveInfo drive;
    std::string host;        // host path; components missing on the host are kept as written
    bool parentExists = true;  // every folder above the last component exists on the host
};

// Resolves a path for use. Fails with ERROR_PATH_NOT_FOUND for an empty or unmapped path,
// ERROR_INVALID_NAME for wildcards or forbidden characters (unless allowed in the last
// component), ERROR_NOT_READY for a drive without its disc.
DWORD Resolve(const char* path, Resolved& out, bool allowWildcardsInName = false);

// Host folder entry of `folder` equal to `name` (Windows-1252) without regard to case, as a
// host (UTF-8) name; the exact spelling wins over other spellings.
std::optional<std::string> MatchEntry(const std::string& folder, const std::string& name);

std::string CurrentDirectoryText();

// The host's working folder, spelt as the shell that started the program gave it (PWD) while
// that names the same folder, else as the host resolves it; empty if it cannot be named.
std::string HostWorkingFolder();
// A host path as the host takes it when it opens it, made absolute against the working folder
// (HostWorkingFolder) and with ".", ".." and repeated and trailing slashes taken away: ".." leads
// to the parent of the folder it follows, links and all, as the kernel takes it, so after a
// symbolic link it leaves the spelling for where the link leads; elsewhere the spelling is kept.
// Names that do not exist yet are kept as written (a file or folder to be made). Nothing when
// the path can name nothing: "." or ".." after a name that is no folder (a file, a name not made
// yet, a link that leads nowhere or round in a loop), a trailing slash after a file, a relative
// path without a working folder.
std::optional<std::string> HostPathAsOpened(const std::string& path);
// A host path as the host resolves it: symbolic links followed and "." and ".." taken away as
// the host opens it in the part that exists, the rest as written (a folder not made yet is named
// as it will be once made); no trailing slash. The path itself when it cannot be resolved.
std::string ResolvedHostPath(const std::string& path);
void SetCurrentDirectoryText(const std::string& text);

// Changes with every change of what a platform path may resolve to: the drive map, a disc swap,
// the system tree's root, the current directory. Caches of resolved names compare it.
std::uint64_t PathMapGeneration();
void BumpPathMapGeneration();

// The folder cache of MatchEntry forgets what it knows of a host folder: the platform calls it
// when it creates, renames or deletes an entry there.
void ForgetFolderEntries(const std::string& hostFolder);
// The same for the folder that holds a host path.
void ForgetParentEntries(const std::string& hostPath);

// Host folder of the emulated system tree ("" for its root, "WINDOWS", "TEMP" ...), created on
// demand, in the platform's form; empty if no drive covers it.
std::string SystemFolderText(const char* below);

// Copies text out the way the path functions do: the length without the terminator when it
// fits, else the buffer size needed with the terminator.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size);

constexpr DWORD kErrorBadNetPath = 53;  // a network name (\\server\share)

// Error helpers.
DWORD ErrorFromErrno(int err, const std::string& hostPath);
inline BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}
bool ReadOnlyDrive(const DriveInfo& drive);

// Whether the drive of a host file has room to grow it by `growth` bytes: ERROR_DISK_FULL on a
// drive whose free space the drive map sets (tests) when it has not, else ERROR_SUCCESS (the
// host says so itself when it runs out).
DWORD RoomForGrowth(const std::string& hostPath, std::uint64_t growth);


// Whether a file's permission bits make it read-only: its owner has no write bit. That is what
// FILE_ATTRIBUTE_READONLY reports and what SetFileAttributes sets and clears, and a file that is
// read-only is neither written nor replaced, whoever runs the program.
inline bool ReadOnlyMode(mode_t mode) { return !S_ISDIR(mode) && !(mode & S_IWUSR); }

// Attributes: read-only from the host's write permission (ReadOnlyMode), directory, hidden for a
// leading dot, and the attributes SetFileAttributes keeps (hidden, system, archive).
DWORD AttributesOf(const std::string& hostPath, const struct stat& st, const DriveInfo& drive);
bool KeepAttributes(const std::string& hostPath, const struct stat& st, DWORD attributes);
void ForgetAttributes(const struct stat& st);  // the file is deleted

FILETIME ToFileTime(const struct timespec& time);
struct timespec FromFileTime(const FILETIME& time);

// Open files of the process, for share modes: whether opening the file with `access` and
// `share` conflicts with a handle already open. The caller holds the lock of OpenFilesLock().
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};
std::mutex& OpenFilesLock();
bool ShareConflict(const FileId& id, DWORD access, DWORD share);
// Whether some handle keeps the file from being deleted or renamed (opened without
// FILE_SHARE_DELETE). Takes the lock itself.
bool DeleteBlocked(const std::string& hostPath);

}  // namespace host::detail
