// Names in folders: deleting, moving, copying, folders, attributes.
#include "FileAccess.h"
#include "FileObject.h"

#include <host/Drives.h>
#include <host/KernelObject.h>
#include <host/Paths.h>
#include <host/SharedFiles.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

using namespace host::detail;
using host::CopyVerdict;

namespace {

// Resolves a path and stats it; on failure sets the last error and returns false.
bool ResolveExisting(LPCSTR path, Resolved& resolved, struct stat& st)
{
    if (DWORD error = Resolve(path, resolved); error != NO_ERROR)
        return Fail(error);
    if (resolved.full.parts.empty() && resolved.drive.hostFolder.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (!resolved.parentExists)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (lstat(resolved.host.c_str(), &st) != 0)
        return Fail(ErrorFromErrno(errno, resolved.host));
    return true;
}

bool ReadOnlyFile(const struct stat& st) { return ReadOnlyMode(st.st_mode); }

// Whether the process may not write the existing host file `hostPath` (st its lstat): it is
// read-only, or the host would not let the process's user open it for writing (another user's
// file, a group that may only read it). Such a file is neither written nor replaced: a rename
// over it would give it to this user.
bool MayNotWrite(const std::string& hostPath, const struct stat& st)
{
    return ReadOnlyFile(st) || (faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT);
}

// Copies the bytes, permissions and write time of one host file onto another (created or
// truncated; `exclusive`: only created, a name taken fails with ERROR_FILE_EXISTS). Sets the last
// error on failure and leaves no half-written target behind. A new copy is private until it has
// the source's permissions: no more readable than the source.
bool CopyHostFile(const std::string& from, const std::string& to, const struct stat& st, bool exclusive = false)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Fail(ErrorFromErrno(errno, from));
    int out = open(to.c_str(), O_WRONLY | O_CREAT | (exclusive ? O_EXCL : O_TRUNC) | O_CLOEXEC, 0600);
    if (out < 0) {
        DWORD error = exclusive && errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, to);
        close(in);
        return Fail(error);
    }
    char buffer[65536];
    DWORD error = NO_ERROR;
    for (;;) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = ErrorFromErrno(errno, from);
            break;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                error = ErrorFromErrno(errno, to);
                break;
            }
            done += put;
        }
        if (error != NO_ERROR)
            break;
    }
    close(in);
    if (error == NO_ERROR) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times);
        fchmod(out, st.st_mode & 07777);
    }
    close(out);
    if (error != NO_ERROR) {
        unlink(to.c_str());
        return Fail(error);
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a folder is the platform's current directory or inside it.
bool HoldsCurrentDirectory(const Resolved& folder)
{
    FullPath current;
    if (MakeFullPath(CurrentDirectoryText(), current) != NO_ERROR || current.drive != folder.full.drive ||
        current.parts.size() < folder.full.parts.size())
        return false;
    for (std::size_t i = 0; i < folder.full.parts.size(); ++i)
        if (!EqualNoCase1252(current.parts[i], folder.full.parts[i]))
            return false;
    return true;
}

}  // namespace

BOOL WINAPI DeleteFile(LPCSTR lpFileName)
{
    Resolved resolved;
    struct stat st;
    if (!ResolveExisting(lpFileName, resolved, st))
        return FALSE;
    if (S_ISDIR(st.st_mode) || ReadOnlyFile(st) || ReadOnlyDrive(resolved.drive))
        return Fail(ERROR_ACCESS_DENIED);
    if (DeleteBlocked(resolved.host))
        return Fail(ERROR_SHARING_VIOLATION);
    if (unlink(resolved.host.c_str()) != 0)
        return Fail(ErrorFromErrno(errno, resolved.host));
    ForgetParentEntries(resolved.host);
    if (st.st_nlink <= 1)
        ForgetAttributes(st);
    return TRUE;
}

namespace {

constexpr const char kSideMark[] = ".~";

// The folder and the name of a host path.
std::pair<std::string, std::string> SplitHostPath(const std::string& hostPath)
{
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return {".", hostPath};
    return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

// Whether `name` is a side file's name of the file named `target`: the name, ".~", a number.
bool IsSideName(const std::string& name, const std::string& target)
{
    const std::size_t prefix = target.size() + sizeof kSideMark - 1;
    return name.size() > prefix && name.compare(0, target.size(), target) == 0 &&
           name.compare(target.size(), sizeof kSideMark - 1, kSideMark) == 0 &&
           name.find_first_not_of("0123456789", prefix) == std::string::npos;
}

// Whether the name `path` still stands for the open file `fd`.
bool NamesDescriptor(const std::string& path, int fd)
{
    struct stat named {}, open {};
    return lstat(path.c_str(), &named) == 0 && fstat(fd, &open) == 0 && SameFile(named, open);
}

}  // namespace

void host::RemoveSideFileLeftovers(const std::string& hostPath)
{
    const auto [folder, target] = SplitHostPath(hostPath);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    bool removed = false;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsSideName(name, target))
            continue;
        // Only a regular file is a writer's: a link, a folder or a pipe under such a name is
        // someone else's, and is neither opened nor removed.
        struct stat st {};
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Held by its writer, it is being written; nobody holds a leftover.
        const int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const std::string path = folder + "/" + name;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            NamesDescriptor(path, fd) && unlinkat(dirfd(dir), name.c_str(), 0) == 0)
            removed = true;
        close(fd);
    }
    closedir(dir);
    if (removed)
        ForgetParentEntries(hostPath);
}

namespace {

constexpr const char kKeptMark[] = ".~old";

// The file a host path stands for: symbolic links followed to their final target (which need
// not exist); a link that loops stands for itself.
std::string FollowLinks(const std::string& hostPath)
{
    std::string path = hostPath;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(n));
        path = target[0] == '/' ? target : SplitHostPath(path).first + "/" + target;
    }
    return hostPath;
}

// Writes the whole contents of the open file `from` over the open file `to` from its start, cuts
// it to the same length and flushes it to the disc. Only the growth of `to` needs room.
DWORD Overwrite(int from, int to, const std::string& toPath)
{
    struct stat source {}, target {};
    if (fstat(from, &source) != 0 || fstat(to, &target) != 0)
        return ErrorFromErrno(errno, toPath);
    if (source.st_size > target.st_size)
        if (DWORD error = RoomForGrowth(toPath, static_cast<std::uint64_t>(source.st_size - target.st_size));
            error != NO_ERROR)
            return error;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = pread(from, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ErrorFromErrno(errno, toPath);
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(to, buffer + done, static_cast<std::size_t>(got - done), offset + done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return put < 0 ? ErrorFromErrno(errno, toPath) : ERROR_WRITE_FAULT;
            done += put;
        }
        offset += got;
    }
    if (ftruncate(to, offset) != 0 || fsync(to) != 0)
        return ErrorFromErrno(errno, toPath);
    return NO_ERROR;
}

// How long a writer or a reader waits for another that holds a kept copy (below) to let it go.
// Ten seconds, unless a test set another (SetKeptCopyWait).
std::atomic<std::int64_t> g_keptCopyWaitMs{10000};

std::chrono::milliseconds KeptCopyWait() { return std::chrono::milliseconds(g_keptCopyWaitMs.load()); }

// What HoldKeptCopy found at the kept copy's name.
enum class KeptCopy {
    none,      // nothing (also when the one that held a copy removed it)
    held,      // a kept copy, now held by the caller
    busy,      // a kept copy that another held all the wait long
    notAFile,  // a symbolic link, a folder, a pipe or the like: never opened, never followed
    denied,    // a file this user may not read: another user's copy, not to be written over
};

// Opens the kept copy "<file>.~old" of a file written in place and holds it (an exclusive flock):
// whoever holds it is writing the file in place or taking the copy back, so no two of them meet.
// Waits while another holds it, up to `deadline` (KeptCopyWait from now when not given). The
// descriptor (reading), or -1 with what stands at the name in `found`. Only a regular file is a
// kept copy: anything else under the name is looked at with lstat alone.
int HoldKeptCopy(const std::string& kept, KeptCopy& found,
                 std::optional<std::chrono::steady_clock::time_point> until = std::nullopt)
{
    found = KeptCopy::none;
    const auto deadline = until ? *until : std::chrono::steady_clock::now() + KeptCopyWait();
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        struct stat st {};
        if (lstat(kept.c_str(), &st) != 0)
            return -1;
        if (!S_ISREG(st.st_mode)) {
            found = KeptCopy::notAFile;
            return -1;
        }
        const int fd = open(kept.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EACCES || errno == EPERM)
                found = KeptCopy::denied;
            else if (errno == ELOOP)
                found = KeptCopy::notAFile;  // made a link in between
            return -1;
        }
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            found = KeptCopy::notAFile;
            return -1;
        }
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                if (errno == EWOULDBLOCK)
                    found = KeptCopy::busy;
                close(fd);
                return -1;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
        if (NamesDescriptor(kept, fd)) {
            found = KeptCopy::held;
            return fd;
        }
        close(fd);  // removed by the one that held it, perhaps made again since: look again
    }
}

// Removes the kept copy that the descriptor `held` holds: true when it is gone (also when its
// name no longer stands for it).
bool RemoveHeldCopy(const std::string& kept, int held)
{
    if (!NamesDescriptor(kept, held))
        return true;
    if (unlink(kept.c_str()) != 0)
        return false;
    ForgetParentEntries(kept);
    return true;
}

// Whether two open files hold the same bytes.
bool SameContents(int a, int b)
{
    struct stat sa {}, sb {};
    if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    char left[65536], right[sizeof left];
    for (off_t offset = 0; offset < sa.st_size;) {
        const ssize_t got = pread(a, left, sizeof left, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        for (ssize_t compared = 0; compared < got;) {
            const ssize_t other = pread(b, right, static_cast<std::size_t>(got - compared), offset + compared);
            if (other < 0 && errno == EINTR)
                continue;
            if (other <= 0 || std::memcmp(left + compared, right, static_cast<std::size_t>(other)) != 0)
                return false;
            compared += other;
        }
        offset += got;
    }
    return true;
}

// Takes the first free name of "<path>.damaged", "<path>.damaged2" ... (the names the programs
// give a damaged file's copy; no last one) with `take`, which answers nothing when the name turned
// out taken, else NO_ERROR or its failure. A name taken by anything, a link or a folder too, is
// stepped past, and none is followed. The host path taken in `keptAs`.
template <class Take>
DWORD AtFirstFreeDamagedName(const std::string& path, Take take, std::string& keptAs)
{
    for (unsigned long long number = 1;; ++number) {
        const std::string name = path + ".damaged" + (number > 1 ? std::to_string(number) : std::string());
        struct stat taken {};
        if (lstat(name.c_str(), &taken) == 0)
            continue;
        const std::optional<DWORD> error = take(name);
        if (!error)
            continue;  // made in between
        if (*error == NO_ERROR)
            keptAs = name;
        return *error;
    }
}

// Copies the open host file `from` (at `path`; st its stat) to the first free damaged name of
// `path` (above), with its owner and group where the process may give them and its permission
// bits, flushed to the disc: its host path in `keptAs`. NO_ERROR, or why no copy could be made
// (ERROR_DISK_FULL, also where the drive map's free space is used up; ERROR_ACCESS_DENIED, the
// folder) and there is none.
DWORD SetAsideHostCopy(const std::string& path, int from, const struct stat& st, std::string& keptAs)
{
    return AtFirstFreeDamagedName(
        path,
        [&](const std::string& name) -> std::optional<DWORD> {
            // Private until it has the file's owner and bits.
            const int copy = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (copy < 0 && errno == EEXIST)
                return std::nullopt;
            if (copy < 0)
                return ErrorFromErrno(errno, name);
            DWORD error = Overwrite(from, copy, name);
            if (error == NO_ERROR) {
                const struct timespec times[2] = {st.st_atim, st.st_mtim};
                futimens(copy, times);
                if (fchown(copy, st.st_uid, st.st_gid) != 0) {
                    // Not allowed: the copy is the process's own.
                }
                // Given last: a change of owner may take the set-id bits.
                if (fchmod(copy, st.st_mode & 07777) != 0 || fsync(copy) != 0)
                    error = ErrorFromErrno(errno, name);
            }
            if (error != NO_ERROR && NamesDescriptor(name, copy))
                unlink(name.c_str());
            close(copy);
            ForgetParentEntries(name);
            return error;
        },
        keptAs);
}

// Moves the kept copy at `kept`, held by the descriptor `held`, to the first free damaged name of
// the file `path` (above) as it is (its owner and bits stay; no room is needed): its host path in
// `keptAs`. NO_ERROR, or why it could not be moved (ERROR_ACCESS_DENIED: another user's, in a
// folder that keeps names their owners'; or the folder) and it stays.
DWORD MoveKeptCopyAside(const std::string& kept, int held, const std::string& path, std::string& keptAs)
{
    return AtFirstFreeDamagedName(
        path,
        [&](const std::string& name) -> std::optional<DWORD> {
            if (!NamesDescriptor(kept, held))
                return ERROR_FILE_NOT_FOUND;  // only its holder removes it
            if (renameat2(AT_FDCWD, kept.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
                if (errno == EEXIST)
                    return std::nullopt;
                if (errno != EINVAL && errno != ENOSYS)
                    return ErrorFromErrno(errno, kept);
                // A file system without the flag: a second name first, which takes no name in use.
                if (link(kept.c_str(), name.c_str()) != 0)
                    return errno == EEXIST ? std::nullopt : std::optional<DWORD>(ErrorFromErrno(errno, kept));
                if (unlink(kept.c_str()) != 0) {
                    const DWORD error = ErrorFromErrno(errno, kept);
                    unlink(name.c_str());
                    return error;
                }
            }
            ForgetParentEntries(kept);
            return NO_ERROR;
        },
        keptAs);
}

// What stands at the kept copy's name (`copy` its stat; `copyFd` a descriptor on it, or -1: read
// by `kept`) beside the file `file` (its stat, read by `path`): only a writer's copy is ever
// written into the file, and no writer takes anything else for its own.
CopyVerdict Judge(int copyFd, const std::string& kept, const struct stat& copy, const std::string& path,
                  const struct stat& file)
{
    return JudgeKeptCopy(copyFd, kept, copy, -1, path, file);
}

bool IsWriters(const CopyVerdict& verdict) { return verdict.is == CopyVerdict::Is::writers; }

// Who may remove the name `path` (st its lstat) where this user may not: in a folder that keeps
// names their owners' (the sticky bit), the name's owner, the folder's owner and the superuser;
// in one this user may not write, those who may. Empty when this user may remove it.
std::string WhoMayRemoveName(const std::string& path, const struct stat& st)
{
    const std::string folder = SplitHostPath(path).first;
    struct stat dir {};
    if (stat(folder.c_str(), &dir) != 0)
        return {};
    const uid_t self = geteuid();
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return "whoever may write its folder";
    if (!(dir.st_mode & S_ISVTX) || self == 0 || self == st.st_uid || self == dir.st_uid)
        return {};
    std::string who = UserName(st.st_uid) + " (its owner)";
    if (dir.st_uid != st.st_uid && dir.st_uid != 0)
        who += ", " + UserName(dir.st_uid) + " (the folder's owner)";
    return who + " or the superuser";
}

// The folder a host path lies in.
std::string FolderOf(const std::string& hostPath) { return SplitHostPath(hostPath).first; }

}  // namespace

host::SideFile::SideFile(const std::string& hostPath, std::optional<mode_t> mode) : SideFile(hostPath, mode, true) {}

host::SideFile::SideFile(const std::string& hostPath, std::optional<mode_t> mode, bool followLinks)
    : m_target(followLinks ? FollowLinks(hostPath) : hostPath), m_mode(mode)
{
    // Not followed, the name is replaced as it is: only a regular file there is an old file.
    struct stat old {};
    const bool replacing = followLinks ? stat(m_target.c_str(), &old) == 0
                                       : lstat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && !m_mode) {
        m_mode = old.st_mode & 07777;
        m_modeOfOld = true;
    }
    RemoveSideFileLeftovers(m_target);
    // Private until it takes the old file's place and permissions: the new contents are no more
    // readable than the old ones were.
    const mode_t creation = m_mode ? 0600 : 0666;
    for (int number = 1, attempts = 0; number < 1000 && attempts < 1000; ++attempts) {
        std::string path = m_target + kSideMark + std::to_string(number);
        // Never through a link: a name taken by anything (a link, a folder, a pipe) is stepped past.
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creation);
        if (fd < 0 && errno == EEXIST) {
            ++number;  // another writer's
            continue;
        }
        if (fd < 0) {
            m_error = ErrorFromErrno(errno, path);
            // The user may not make a file in the folder: that is what stands in the way.
            if (m_error == ERROR_ACCESS_DENIED)
                m_obstacle = FolderOf(path);
            return;
        }
        // Someone removing leftovers may have taken it for one before it was held: then it is
        // gone, or about to go, and another name is taken.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !NamesDescriptor(path, fd)) {
            close(fd);
            continue;
        }
        m_fd = fd;
        m_path = std::move(path);
        // The old file's owner and group where the process may give them; where it may not, the
        // file is written in place when it comes to replacing it (Replace). A kept copy is given
        // its file's by its writer, never those of what stands at its name.
        if (replacing && followLinks)
            KeepsOwner(old);
        ForgetParentEntries(m_path);
        return;
    }
    m_error = ERROR_FILE_EXISTS;
}

host::SideFile::~SideFile()
{
    if (m_fd < 0)
        return;
    // Only while the name is still this file's: once renamed, the name may be another writer's.
    if (NamesDescriptor(m_path, m_fd) && unlink(m_path.c_str()) == 0)
        ForgetParentEntries(m_path);
    close(m_fd);
}

HANDLE host::SideFile::OpenHandle() const
{
    if (m_fd < 0) {
        SetLastError(m_error);
        return INVALID_HANDLE_VALUE;
    }
    const std::optional<std::string> platformPath = host::FromHostPath(m_path);
    const std::optional<host::DriveInfo> drive =
        platformPath && platformPath->size() > 1 && (*platformPath)[1] == ':' ? host::FindDrive((*platformPath)[0])
                                                                              : std::nullopt;
    if (drive && ReadOnlyDrive(*drive)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno, m_path));
        if (fd >= 0)
            close(fd);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<FileObject> file;
    {
        std::lock_guard lock(OpenFilesLock());
        file = std::make_shared<FileObject>(fd, FileId{st.st_dev, st.st_ino}, m_path, GENERIC_READ | GENERIC_WRITE, 0,
                                            false, true);
    }
    HANDLE handle = host::AddKernelObject(std::move(file));
    return handle != nullptr ? handle : INVALID_HANDLE_VALUE;
}

bool host::SideFile::KeepsOwner(const struct stat& old) const
{
    struct stat made {};
    if (fstat(m_fd, &made) != 0)
        return false;
    if (made.st_uid == old.st_uid && made.st_gid == old.st_gid)
        return true;
    // The group alone where only that is allowed.
    if (fchown(m_fd, old.st_uid, old.st_gid) != 0 && made.st_gid != old.st_gid &&
        fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not allowed: the side file is the process's own.
    }
    return fstat(m_fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid;
}

DWORD host::SideFile::Replace()
{
    if (m_fd < 0)
        return m_error;
    struct stat old {};
    if (lstat(m_target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode) || MayNotWrite(m_target, old))
            return ERROR_ACCESS_DENIED;
        // Every name of a file with several keeps it; another user's file, whose owner or group
        // this new file cannot be given, keeps them and its bits.
        if (S_ISREG(old.st_mode) && (old.st_nlink > 1 || !KeepsOwner(old)))
            return WriteInPlace();
        if (DeleteBlocked(m_target))
            return ERROR_SHARING_VIOLATION;
    }
    return RenameOver();
}

DWORD host::SideFile::PutStaleCopyAway(const std::string& kept, int held, int file)
{
    DWORD error = NO_ERROR;
    if (!NamesDescriptor(kept, held)) {
        // Gone already: only its holder removes it.
    } else if (file >= 0 && SameContents(held, file)) {
        if (unlink(kept.c_str()) != 0)
            error = ErrorFromErrno(errno, kept);
        ForgetParentEntries(kept);
    } else if ((error = MoveKeptCopyAside(kept, held, m_target, m_setAside)) == ERROR_FILE_NOT_FOUND) {
        error = NO_ERROR;
    } else if (error == NO_ERROR) {
        m_setAsideWas = CopyVerdict{};  // a writer's
    }
    if (error == ERROR_ACCESS_DENIED)
        m_obstacle = kept;  // another user's, in a folder that keeps it theirs
    return error;
}

DWORD host::SideFile::RenameOver()
{
    if (m_fd < 0)
        return m_error;
    struct stat old {};
    const bool replacing = lstat(m_target.c_str(), &old) == 0;
    // A kept copy that an earlier write left beside the name goes before the new file takes the
    // name, its bytes kept where they differ from the file's (PutStaleCopyAway): no reader puts it
    // back over the new contents. Anything but a writer's regular file under the name (a link, a
    // folder, a neighbour's file) is no kept copy: it is stepped past, and stays as it is; a file
    // whose maker is not known to be a writer goes aside as it is, where it may (never put back,
    // it would be spoken of at every read).
    const std::string kept = m_target + kKeptMark;
    // Judged by the file it would keep, or, with none there, by the new one.
    struct stat judged = old;
    const bool regular = replacing && S_ISREG(old.st_mode);
    if (!regular && fstat(m_fd, &judged) == 0 && m_mode)
        judged.st_mode = (judged.st_mode & ~07777) | *m_mode;
    const std::string& judgedBy = regular ? m_target : m_path;
    if (SetAsideWhatIsNoCopy(kept, judged, judgedBy, false) != NO_ERROR)
        m_obstacle.clear();  // it stays: nothing of this write needs its name
    // A neighbour's file there is not waited for, whoever holds it.
    struct stat there {};
    const bool neighbours = lstat(kept.c_str(), &there) == 0 && S_ISREG(there.st_mode) &&
                            !IsWriters(Judge(-1, kept, there, judgedBy, judged));
    KeptCopy found = KeptCopy::none;
    if (const int stale = neighbours ? -1 : HoldKeptCopy(kept, found); stale >= 0) {
        const int file = regular ? open(m_target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
        struct stat copy {};
        DWORD error = NO_ERROR;
        if (fstat(stale, &copy) == 0 && IsWriters(Judge(stale, kept, copy, judgedBy, judged)))
            error = PutStaleCopyAway(kept, stale, file);
        if (file >= 0)
            close(file);
        close(stale);
        if (error != NO_ERROR)
            return error;
    } else if (found == KeptCopy::busy) {
        return ERROR_SHARING_VIOLATION;  // another writer's, which does not finish
    }
    // The old file's access list goes with its permission bits: those it lets write keep that.
    if (m_modeOfOld && regular)
        m_accessList = ReadAccessListValue(-1, m_target);
    DWORD error = GiveAccessList();
    // Given last: a change of owner may take the set-id bits.
    if (error != NO_ERROR) {
        // Not given: the file stays as it was.
    } else if (m_mode && fchmod(m_fd, *m_mode) != 0) {
        error = ErrorFromErrno(errno, m_path);
    } else {
        ForgetParentEntries(m_target);
        if (rename(m_path.c_str(), m_target.c_str()) != 0)
            error = ErrorFromErrno(errno, m_target);
    }
    if (error == NO_ERROR) {
        if (replacing && old.st_nlink == 1)
            ForgetAttributes(old);
        ForgetParentEntries(m_path);
    }
    return error;
}

DWORD host::SideFile::WriteInPlace()
{
    const int file = open(m_target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return ErrorFromErrno(errno, m_target);
    struct stat st {};
    if (fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(file);
        return ERROR_ACCESS_DENIED;  // made something else in between
    }
    const std::string kept = m_target + kKeptMark;
    // A file at the kept copy's name that is no writer's copy (a neighbour's, one with other
    // names, one others may write, one whose maker is not known to be a writer) is no kept copy,
    // whether this user may read it or not: it goes aside first, as it is.
    if (const DWORD error = SetAsideWhatIsNoCopy(kept, st, m_target, true); error != NO_ERROR) {
        close(file);
        return error;
    }
    // Another write in place holds its kept copy while it runs: it is waited for, up to
    // KeptCopyWait in all, also when its copy takes the name just before this write's would.
    const auto deadline = std::chrono::steady_clock::now() + KeptCopyWait();
    DWORD error = NO_ERROR;
    for (;;) {
        KeptCopy found = KeptCopy::none;
        const int held = HoldKeptCopy(kept, found, deadline);
        struct stat copy {};
        const bool writers = held >= 0 && fstat(held, &copy) == 0 && IsWriters(Judge(held, kept, copy, m_target, st));
        if (writers && SameContents(held, file)) {
            // A kept copy that an earlier write left, and the file whole beside it: it serves as
            // this write's, held while the write runs, and goes once the file is whole again. One
            // this user may not remove would stay, and the next reader would put it back over the
            // new contents: the write is refused before anything is written, naming it.
            if (!WhoMayRemoveName(kept, copy).empty()) {
                m_obstacle = kept;
                error = ERROR_ACCESS_DENIED;
            } else {
                error = Overwrite(m_fd, file, m_target);
                if (error != NO_ERROR) {
                    // Not written whole: the old contents go back at once.
                    if (Overwrite(held, file, m_target) == NO_ERROR)
                        RemoveHeldCopy(kept, held);
                } else if (!RemoveHeldCopy(kept, held)) {
                    // It could not go after all: the old contents go back, and the write is refused.
                    Overwrite(held, file, m_target);
                    m_obstacle = kept;
                    error = ERROR_ACCESS_DENIED;
                }
            }
            close(held);
            break;
        }
        if (found == KeptCopy::busy) {
            error = ERROR_SHARING_VIOLATION;  // another writer's, which does not finish
            break;
        }
        if (found == KeptCopy::denied) {
            // Another user's copy, perhaps the one whole copy there is: not written over.
            m_obstacle = kept;
            error = ERROR_ACCESS_DENIED;
            break;
        }
        // A kept copy that an earlier write left beside a file that may be cut short goes only
        // once this write's own copy is made, its bytes kept (PutStaleCopyAway): a write that
        // cannot make one leaves it for the next reader. Anything else there (a neighbour's file,
        // which no writer of this file made, or a link) is no kept copy: this write's own copy
        // takes the name, where the folder lets it.
        error = WriteKeepingACopy(file, st, kept, writers ? held : -1, writers ? -1 : held);
        if (held >= 0)
            close(held);
        // Another write's copy took the name first: that write is waited for.
        if (error != ERROR_SHARING_VIOLATION || std::chrono::steady_clock::now() >= deadline)
            break;
        m_obstacle.clear();
    }
    close(file);
    return error;
}

DWORD host::SideFile::WriteKeepingACopy(int file, const struct stat& st, const std::string& kept, int stale,
                                        int planted)
{
    // The old contents first go aside, whole, as the kept copy: written beside the name (a side
    // file of its own) and renamed to it, held by this writer from the moment it is made until it
    // is removed. The name is the writer's own: a link or a neighbour's file there is replaced,
    // never followed, and a link's target stays as it is.
    SideFile copy(kept, m_mode, false);
    DWORD error = NO_ERROR;
    if (!copy.Made()) {
        m_obstacle = copy.m_obstacle;
        return copy.Error();
    }
    // The file's owner and group where the process may give them (the group alone where only
    // that is allowed): whoever may read the file may read its copy and take it back. No one but
    // its owner may write it: its bytes are this writer's alone.
    copy.KeepsOwner(st);
    copy.LetsOnlyItsOwnerWrite(file, st);
    error = Overwrite(file, copy.Descriptor(), copy.Path());
    if (error == NO_ERROR && stale >= 0)
        error = PutStaleCopyAway(kept, stale, file);
    if (error == NO_ERROR) {
        error = copy.TakeKeptCopysName(planted);
        if (error != NO_ERROR)
            m_obstacle = copy.m_obstacle;
    }
    if (error == NO_ERROR) {
        error = Overwrite(m_fd, file, m_target);
        // Not written whole: the old contents go back.
        const bool whole = error == NO_ERROR || Overwrite(copy.Descriptor(), file, m_target) == NO_ERROR;
        if (whole)
            RemoveHeldCopy(kept, copy.Descriptor());
    }
    return error;
}

void host::SideFile::LetsOnlyItsOwnerWrite(int file, const struct stat& st)
{
    const std::optional<AccessList> access = ReadAccessList(file, m_target, st);
    struct stat made {};
    if (fstat(m_fd, &made) != 0)
        return;
    constexpr unsigned kNoWrite = 5;
    if (!access) {
        // Who may write the file is not known: no one but the owner may write the copy.
        m_mode = st.st_mode & 0755;
        m_accessList = std::string();
        return;
    }
    // Not the file's group (this user is no member): where the file lets a named group of this
    // process write it, that group, which tells its readers what its maker belonged to.
    if (made.st_gid != st.st_gid)
        for (const auto& [gid, perm] : access->groups)
            if ((perm & access->mask & 2) && fchown(m_fd, static_cast<uid_t>(-1), gid) == 0) {
                fstat(m_fd, &made);
                break;
            }
    // Its group reads it as the file lets that group read the file.
    unsigned groupPerm = access->groupObj & access->other;
    if (made.st_gid == st.st_gid)
        groupPerm = access->groupObj;
    else
        for (const auto& [gid, perm] : access->groups)
            if (gid == made.st_gid)
                groupPerm = perm;
    AccessList copy = *access;
    copy.owner = made.st_uid;
    copy.group = made.st_gid;
    copy.groupObj = groupPerm & kNoWrite;
    copy.other &= kNoWrite;
    copy.mask &= kNoWrite;
    for (auto& entry : copy.users)
        entry.second &= kNoWrite;
    for (auto& entry : copy.groups)
        entry.second &= kNoWrite;
    m_mode = copy.user << 6 | (copy.extended ? copy.mask : copy.groupObj) << 3 | copy.other;
    m_accessList = copy.extended ? EncodeAccessList(copy) : std::string();
}

DWORD host::SideFile::GiveAccessList() const
{
    if (!m_accessList)
        return NO_ERROR;
    const int error = GiveAccessListValue(m_fd, *m_accessList);
    return error == 0 ? NO_ERROR : ErrorFromErrno(error, m_path);
}

DWORD host::SideFile::SetAsideWhatIsNoCopy(const std::string& kept, const struct stat& file,
                                          const std::string& judgedBy, bool allButCopies)
{
    // Looked at without being opened for reading: it may be a file this user may not read.
    const int named = open(kept.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (named < 0)
        return NO_ERROR;
    struct stat there {};
    DWORD error = NO_ERROR;
    CopyVerdict verdict;
    if (fstat(named, &there) == 0 && S_ISREG(there.st_mode))
        verdict = Judge(named, kept, there, judgedBy, file);
    if (verdict.is == CopyVerdict::Is::unknown || (allButCopies && !IsWriters(verdict))) {
        std::string movedTo;
        error = MoveKeptCopyAside(kept, named, m_target, movedTo);
        if (error == ERROR_FILE_NOT_FOUND) {
            error = NO_ERROR;  // gone, or another file there now: looked at as a kept copy
        } else if (error == NO_ERROR) {
            m_setAside = std::move(movedTo);
            m_setAsideWas = verdict;
        } else if (error == ERROR_ACCESS_DENIED) {
            m_obstacle = kept;  // another user's, in a folder that keeps it theirs
        }
    }
    close(named);
    return error;
}

DWORD host::SideFile::TakeKeptCopysName(int replaceable)
{
    if (DWORD error = GiveAccessList(); error != NO_ERROR)
        return error;
    if (m_mode && fchmod(m_fd, *m_mode) != 0)
        return ErrorFromErrno(errno, m_path);
    struct stat there {};
    if (lstat(m_target.c_str(), &there) == 0) {
        if (S_ISREG(there.st_mode) && !(replaceable >= 0 && NamesDescriptor(m_target, replaceable)))
            return ERROR_SHARING_VIOLATION;  // another writer's copy, made in between
        if (S_ISDIR(there.st_mode)) {
            // A folder may hold anything: it is not taken away, and the write does not go on.
            m_obstacle = m_target;
            return ERROR_ACCESS_DENIED;
        }
        // A link, a pipe or the like, or a file no writer of the file made, holds nothing of the
        // file's: the rename replaces the name itself (a link's target is not touched).
        ForgetParentEntries(m_target);
        if (rename(m_path.c_str(), m_target.c_str()) != 0) {
            const DWORD error = ErrorFromErrno(errno, m_target);
            m_obstacle = m_target;  // another user's, in a folder that keeps it theirs
            return error;
        }
    } else {
        // Nothing there: taken only while nothing is, so that no copy made in between is lost.
        ForgetParentEntries(m_target);
        if (renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                return ERROR_SHARING_VIOLATION;
            if ((errno != EINVAL && errno != ENOSYS) || rename(m_path.c_str(), m_target.c_str()) != 0)
                return ErrorFromErrno(errno, m_target);
        }
    }
    ForgetParentEntries(m_path);
    return NO_ERROR;
}

std::optional<std::string> host::KeptCopyOf(const std::string& hostPath)
{
    std::string kept = FollowLinks(hostPath) + kKeptMark;
    struct stat st {};
    if (lstat(kept.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return kept;
}

bool host::TakeBackKeptCopy(const std::string& hostPath, WrittenOver* writtenOver)
{
    WrittenOver over;
    const std::string target = FollowLinks(hostPath);
    const std::string kept = target + kKeptMark;
    struct stat st {};
    // The usual case: one look. Anything but a regular file under the name (a link, a folder, a
    // pipe) is no copy of the writer's: it is never followed nor read.
    if (lstat(kept.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Anything but a writer's copy there is never put back, never waited for. One shown to be
    // none (a neighbour's file, one with other names, one others may write) is nothing of the
    // file's: not read, nothing said. One whose maker is not known to be a writer may be what a
    // save of his that was cut short left: the reader is told that it stands there and was not
    // put back.
    struct stat fileSt {};
    if (lstat(target.c_str(), &fileSt) != 0 || !S_ISREG(fileSt.st_mode))
        return false;
    const auto notKnown = [&](const CopyVerdict& verdict) {
        over.keptCopy = kept;
        over.why = ERROR_ACCESS_DENIED;
        over.makerNotKnown = UserName(verdict.maker);
        if (writtenOver)
            *writtenOver = std::move(over);
        return true;
    };
    if (const CopyVerdict verdict = Judge(-1, kept, st, target, fileSt); !IsWriters(verdict))
        return verdict.is == CopyVerdict::Is::unknown && notKnown(verdict);
    KeptCopy found = KeptCopy::none;
    const int held = HoldKeptCopy(kept, found);
    if (held < 0 && found == KeptCopy::busy) {
        // A writer that holds it all the wait long (stopped, or very slow): the file is read as
        // it is, half written perhaps, and the reader is told.
        over.keptCopy = kept;
        over.why = ERROR_SHARING_VIOLATION;
        over.busy = true;
        if (writtenOver)
            *writtenOver = std::move(over);
        return true;
    }
    if (held < 0)
        return false;  // gone with the write that held it: the file is whole
    // Written back in place, so that every name of the file has it and its permissions and owner
    // stay; the copy goes only once the file is whole and on the disc: a kill in between leaves
    // it for the next reader.
    bool told = false;
    struct stat heldSt {};
    CopyVerdict verdict;
    verdict.is = CopyVerdict::Is::notWriters;
    if (fstat(held, &heldSt) == 0 && lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        verdict = Judge(held, kept, heldSt, target, st);
    if (verdict.is == CopyVerdict::Is::unknown) {
        close(held);
        return notKnown(verdict);
    }
    const bool writersCopy = IsWriters(verdict);
    if (writersCopy && MayNotWrite(target, st)) {
        // Nothing is written: the reader reads the file as it is, and is told where the whole
        // copy lies when the file's bytes are not the copy's own.
        const int file = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        told = file < 0 || (fstat(file, &opened) == 0 && SameFile(opened, st) && !SameContents(held, file));
        if (told) {
            over.keptCopy = kept;
            over.why = ERROR_ACCESS_DENIED;
            over.mayNotWrite = true;
        }
        if (file >= 0)
            close(file);
    } else if (writersCopy) {
        const int file = open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat opened {};
        if (file >= 0 && fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && SameFile(opened, st)) {
            // What the file holds may be the newer contents (a write killed once they were whole,
            // before its copy went): kept elsewhere first, unless they are the copy's own. Where
            // they cannot be, nothing is written over them: the file and the copy stay as they
            // are, and the next reader tries again.
            over.differed = !SameContents(held, file);
            // The file whole beside a copy that this user may not remove (another writer's, in
            // a folder that keeps names their owners'): nothing to put back, nothing to say; a
            // save tells who may remove it.
            if (!over.differed && !WhoMayRemoveName(kept, heldSt).empty()) {
                close(file);
                close(held);
                return false;
            }
            // Room for the copy aside and for the file's growth, looked for first: a drive the
            // drive map fills gets neither half.
            struct stat copy {};
            const std::uint64_t growth = fstat(held, &copy) == 0 && copy.st_size > opened.st_size
                                             ? static_cast<std::uint64_t>(copy.st_size - opened.st_size)
                                             : 0;
            DWORD error = RoomForGrowth(target, growth + (over.differed ? static_cast<std::uint64_t>(opened.st_size) : 0));
            if (error == NO_ERROR && over.differed)
                error = SetAsideHostCopy(target, file, opened, over.keptAs);
            if (error == NO_ERROR)
                error = Overwrite(held, file, target);
            over.takenBack = error == NO_ERROR;
            if (!over.takenBack) {
                over.keptCopy = kept;
                over.why = error;
            }
            told = true;
        }
        if (file >= 0)
            close(file);
    }
    if (over.takenBack && !RemoveHeldCopy(kept, held)) {
        // Put back, but it stays: a save is refused until it goes, and the reader is told.
        over.copyStays = kept;
        over.whoMayRemove = WhoMayRemoveName(kept, heldSt);
    }
    close(held);
    if (writtenOver)
        *writtenOver = std::move(over);
    return told;
}

std::string host::TakenBackNotice(const std::string& hostPath, const WrittenOver& writtenOver)
{
    // Named as the platform names them, else (no drive covers their folder) as the host does.
    const auto named = [](const std::string& path) {
        const std::optional<std::string> name = FromHostPath(path);
        return name ? *name : path;
    };
    if (writtenOver.busy)
        return "Another save of " + named(hostPath) +
               " is under way and has not finished: the file is read as it is, and what is read may be incomplete.";
    if (!writtenOver.makerNotKnown.empty())
        return named(writtenOver.keptCopy) + " stands beside " + named(hostPath) + ", made by " +
               writtenOver.makerNotKnown + ", who is not known to be allowed to write it: it was not put back, and if "
               "a save of " + named(hostPath) + " by " + writtenOver.makerNotKnown +
               " was cut short, the file may be incomplete.";
    if (writtenOver.takenBack || writtenOver.keptCopy.empty()) {
        std::string notice = "A save of " + named(hostPath) +
                             " did not finish, and the file may have been cut short: what it held before that save "
                             "has been put back.";
        if (!writtenOver.keptAs.empty())
            notice += " What it held until then has been kept as " + named(writtenOver.keptAs) + ".";
        if (!writtenOver.copyStays.empty())
            notice += " Its copy " + named(writtenOver.copyStays) + " could not be removed" +
                      (writtenOver.whoMayRemove.empty() ? std::string()
                                                        : " (only " + writtenOver.whoMayRemove + " may remove it)") +
                      ": until it is, saves of the file are refused.";
        return notice;
    }
    if (writtenOver.mayNotWrite)
        return "A save of " + named(hostPath) +
               " did not finish, and the file may have been cut short: what it held before that save lies whole in " +
               named(writtenOver.keptCopy) + ". This user may not write the file, so it is read as it is.";
    // Nothing was written over: where each version lies, and why.
    std::string why;
    switch (writtenOver.why) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: why = "the disk is full"; break;
    case ERROR_ACCESS_DENIED:
        why = "this user may not make files in its folder " + named(FolderOf(writtenOver.keptCopy));
        break;
    default: why = "error " + std::to_string(writtenOver.why) + " of the platform"; break;
    }
    std::string notice = "A save of " + named(hostPath) +
                         " did not finish, and the file may have been cut short. What it held before that save, kept "
                         "in " +
                         named(writtenOver.keptCopy) + ", could not be put back (" + why + ")";
    if (!writtenOver.keptAs.empty())
        notice += ": what it held until then has been kept as " + named(writtenOver.keptAs) + ".";
    else
        notice += ": what it holds now, perhaps a later save, could not be kept elsewhere first, so both are left "
                  "as they are and the file is read as it is.";
    notice += " Putting it back is tried again the next time the file is read.";
    return notice;
}

std::string host::SetAsideNotice(const std::string& hostPath, const SideFile& side)
{
    const auto named = [](const std::string& path) {
        const std::optional<std::string> name = FromHostPath(path);
        return name ? *name : path;
    };
    const std::string file = named(hostPath);
    const std::string kept = named(FollowLinks(hostPath) + kKeptMark);
    const std::string setAside = named(side.SetAside());
    const CopyVerdict& was = side.SetAsideWas();
    const std::string moved = ", where a save keeps its copy of the file: it has been moved, as it was, to " + setAside + ".";
    if (was.is == CopyVerdict::Is::unknown) {
        const std::string maker = UserName(was.maker);
        return "A file made by " + maker + ", who is not known to be allowed to write " + file + ", stood at " + kept +
               moved + " It was not put back: if a save of " + file + " by " + maker +
               " was cut short, it holds what the file held before that save.";
    }
    switch (was.why) {
    case CopyVerdict::Why::makerMayNotWrite: return "A file that no one who may write " + file + " made stood at " + kept + moved;
    case CopyVerdict::Why::secondName:
        return "A file with more than one name stood at " + kept +
               ", where a save keeps its copy of the file (a save's copy has only one): that name of it has been "
               "moved to " + setAside + ", and its contents are as they were.";
    case CopyVerdict::Why::othersMayWrite:
        return "A file that users who may not write " + file + " may write stood at " + kept + moved;
    case CopyVerdict::Why::none: break;
    }
    return "An earlier save of " + file +
           " did not finish, and the file may have been cut short: what it held before that save has been kept as " +
           setAside + ".";
}

std::string host::WhoMayRemove(const std::string& hostPath)
{
    struct stat st {};
    return lstat(hostPath.c_str(), &st) == 0 ? WhoMayRemoveName(hostPath, st) : std::string();
}

void host::SetKeptCopyWait(std::chrono::milliseconds wait)
{
    g_keptCopyWaitMs = wait.count();
}

bool host::TakeBackBeforeReading(const std::string& hostPath)
{
    WrittenOver writtenOver;
    if (!TakeBackKeptCopy(hostPath, &writtenOver))
        return false;
    // A copy that could not be put back is found again at every read: said once a process.
    static std::mutex toldLock;
    static std::set<std::string> told;
    if (!writtenOver.takenBack) {
        std::lock_guard lock(toldLock);
        if (!told.insert((writtenOver.busy ? "busy:" : "left:") + writtenOver.keptCopy).second)
            return false;
    }
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, TakenBackNotice(hostPath, writtenOver).c_str());
    return writtenOver.takenBack;
}

DWORD host::ReplaceHostFile(const std::string& hostPath, const std::string& text, std::optional<mode_t> mode,
                            std::string* obstacle)
{
    SideFile side(hostPath, mode);
    if (obstacle)
        obstacle->clear();
    if (!side.Made()) {
        if (obstacle)
            *obstacle = side.Obstacle();
        return side.Error();
    }
    const int fd = side.Descriptor();
    const std::string& temporary = side.Path();
    DWORD error = NO_ERROR;
    // In pieces, as WriteFile would be called: each must have room on the drive.
    constexpr std::size_t kPiece = 65536;
    for (std::size_t done = 0; error == NO_ERROR && done < text.size();) {
        const std::size_t piece = std::min(kPiece, text.size() - done);
        if ((error = RoomForGrowth(temporary, piece)) != NO_ERROR)
            break;
        ssize_t wrote = write(fd, text.data() + done, piece);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            error = wrote < 0 ? ErrorFromErrno(errno, temporary) : ERROR_WRITE_FAULT;
        else
            done += static_cast<std::size_t>(wrote);
    }
    if (error == NO_ERROR && fsync(fd) != 0)
        error = ErrorFromErrno(errno, temporary);
    if (error == NO_ERROR)
        error = side.Replace();
    if (error != NO_ERROR && obstacle)
        *obstacle = side.Obstacle();
    if (!side.SetAside().empty())
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                     SetAsideNotice(hostPath, side).c_str());
    return error;
}

BOOL WINAPI MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return Fail(ERROR_NOT_SUPPORTED);  // there is no reboot to wait for
    Resolved from;
    struct stat st;
    if (!ResolveExisting(lpExistingFileName, from, st))
        return FALSE;
    if (!lpNewFileName) {
        // A NULL target deletes the source (this is only allowed on reboot on the platform).
        return Fail(ERROR_INVALID_PARAMETER);
    }
    Resolved to;
    if (DWORD error = Resolve(lpNewFileName, to); error != NO_ERROR)
        return Fail(error);
    if (!to.parentExists || to.full.parts.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (ReadOnlyDrive(from.drive) || ReadOnlyDrive(to.drive))
        return Fail(ERROR_ACCESS_DENIED);
    bool folder = S_ISDIR(st.st_mode);
    bool otherDrive = from.full.drive != to.full.drive;
    if (otherDrive && (folder || !(dwFlags & MOVEFILE_COPY_ALLOWED)))
        return Fail(ERROR_NOT_SAME_DEVICE);
    if (DeleteBlocked(from.host))
        return Fail(ERROR_SHARING_VIOLATION);

    // The target keeps the spelling it was given, also when only the case changes.
    std::string target = to.host.substr(0, to.host.rfind('/') + 1) + Cp1252ToUtf8(to.full.Name());
    struct stat existing;
    if (lstat(to.host.c_str(), &existing) == 0 && !SameFile(existing, st)) {
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING))
            return Fail(ERROR_ALREADY_EXISTS);
        if (S_ISDIR(existing.st_mode) || folder || MayNotWrite(to.host, existing))
            return Fail(ERROR_ACCESS_DENIED);
        if (DeleteBlocked(to.host))
            return Fail(ERROR_SHARING_VIOLATION);
        if (existing.st_nlink <= 1)
            ForgetAttributes(existing);
        target = to.host;
    }
    if (folder && HoldsCurrentDirectory(from))
        return Fail(ERROR_SHARING_VIOLATION);
    ForgetParentEntries(from.host);
    ForgetParentEntries(target);
    if (rename(from.host.c_str(), target.c_str()) == 0)
        return TRUE;
    if (errno != EXDEV)
        return Fail(ErrorFromErrno(errno, target));
    if (folder || !(dwFlags & MOVEFILE_COPY_ALLOWED))
        return Fail(ERROR_NOT_SAME_DEVICE);
    if (!CopyHostFile(from.host, target, st))
        return FALSE;
    unlink(from.host.c_str());
    return TRUE;
}

BOOL WINAPI MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName)
{
    return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    Resolved from;
    struct stat st;
    if (!ResolveExisting(lpExistingFileName, from, st))
        return FALSE;
    // A symbolic link copies the file it names: its bytes, and its permissions, not the link's.
    if (S_ISLNK(st.st_mode) && stat(from.host.c_str(), &st) != 0)
        return Fail(ErrorFromErrno(errno, from.host));
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    Resolved to;
    if (DWORD error = Resolve(lpNewFileName, to); error != NO_ERROR)
        return Fail(error);
    if (!to.parentExists || to.full.parts.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    if (ReadOnlyDrive(to.drive))
        return Fail(ERROR_ACCESS_DENIED);
    std::lock_guard lock(OpenFilesLock());
    if (ShareConflict(FileId{st.st_dev, st.st_ino}, GENERIC_READ, FILE_SHARE_READ))
        return Fail(ERROR_SHARING_VIOLATION);
    struct stat existing;
    if (lstat(to.host.c_str(), &existing) == 0) {
        if (bFailIfExists)
            return Fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(existing.st_mode) || ReadOnlyFile(existing))
            return Fail(ERROR_ACCESS_DENIED);
        if (SameFile(existing, st))
            return Fail(ERROR_SHARING_VIOLATION);  // the source is open for reading
        if (ShareConflict(FileId{existing.st_dev, existing.st_ino}, GENERIC_WRITE, 0))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    // A name taken in between is not written over when the caller asked for a new one.
    if (!CopyHostFile(from.host, to.host, st, bFailIfExists))
        return FALSE;
    // The copy keeps the source's attributes.
    struct stat copied;
    if (lstat(to.host.c_str(), &copied) == 0)
        KeepAttributes(to.host, copied, AttributesOf(from.host, st, from.drive));
    return TRUE;
}

BOOL WINAPI CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    Resolved resolved;
    if (DWORD error = Resolve(lpPathName, resolved); error != NO_ERROR)
        return Fail(error);
    if (resolved.full.parts.empty())
        return Fail(ERROR_ACCESS_DENIED);
    if (!resolved.parentExists)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (ReadOnlyDrive(resolved.drive))
        return Fail(ERROR_ACCESS_DENIED);
    if (mkdir(resolved.host.c_str(), 0777) != 0)
        return Fail(ErrorFromErrno(errno, resolved.host));
    ForgetParentEntries(resolved.host);
    return TRUE;
}

BOOL WINAPI RemoveDirectory(LPCSTR lpPathName)
{
    Resolved resolved;
    struct stat st;
    if (!ResolveExisting(lpPathName, resolved, st))
        return FALSE;
    if (!S_ISDIR(st.st_mode))
        return Fail(ERROR_DIRECTORY);
    if (resolved.full.parts.empty() || ReadOnlyDrive(resolved.drive))
        return Fail(ERROR_ACCESS_DENIED);
    if (HoldsCurrentDirectory(resolved))
        return Fail(ERROR_SHARING_VIOLATION);  // the process has it open as its current folder
    if (rmdir(resolved.host.c_str()) != 0)
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno, resolved.host));
    ForgetParentEntries(resolved.host);
    ForgetFolderEntries(resolved.host);
    return TRUE;
}

DWORD WINAPI GetFileAttributes(LPCSTR lpFileName)
{
    Resolved resolved;
    struct stat st;
    if (DWORD error = Resolve(lpFileName, resolved); error != NO_ERROR) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (stat(resolved.host.c_str(), &st) != 0) {
        SetLastError(resolved.parentExists ? ErrorFromErrno(errno, resolved.host) : ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(resolved.host, st, resolved.drive);
}

BOOL WINAPI GetFileAttributesEx(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation)
{
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation)
        return Fail(ERROR_INVALID_PARAMETER);
    Resolved resolved;
    struct stat st;
    if (DWORD error = Resolve(lpFileName, resolved); error != NO_ERROR)
        return Fail(error);
    if (stat(resolved.host.c_str(), &st) != 0)
        return Fail(resolved.parentExists ? ErrorFromErrno(errno, resolved.host) : ERROR_PATH_NOT_FOUND);
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    data->dwFileAttributes = AttributesOf(resolved.host, st, resolved.drive);
    data->ftCreationTime = ToFileTime(st.st_ctim.tv_sec < st.st_mtim.tv_sec ? st.st_ctim : st.st_mtim);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    return TRUE;
}

BOOL WINAPI SetFileAttributes(LPCSTR lpFileName, DWORD dwFileAttributes)
{
    Resolved resolved;
    struct stat st;
    if (DWORD error = Resolve(lpFileName, resolved); error != NO_ERROR)
        return Fail(error);
    if (stat(resolved.host.c_str(), &st) != 0)
        return Fail(resolved.parentExists ? ErrorFromErrno(errno, resolved.host) : ERROR_PATH_NOT_FOUND);
    if (ReadOnlyDrive(resolved.drive))
        return Fail(ERROR_ACCESS_DENIED);
    if (!S_ISDIR(st.st_mode)) {
        // Read-only is the host's write permission: taken from everyone, given back to the owner.
        mode_t mode = st.st_mode & 07777;
        mode_t wanted = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                                                      : (ReadOnlyFile(st) ? (mode | S_IWUSR) : mode);
        if (wanted != mode && chmod(resolved.host.c_str(), wanted) != 0)
            return Fail(ErrorFromErrno(errno, resolved.host));
    }
    KeepAttributes(resolved.host, st, dwFileAttributes);
    return TRUE;
}
