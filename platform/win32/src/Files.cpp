// Files opened through handles: CreateFile and the functions that work on a file handle,
// with the share modes of every file the process holds open.
#include "FileObject.h"
#include "Mailslot.h"

#include <host/Paths.h>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace host::detail {

namespace {

// One handle's entry in OpenFiles: the access and share mode it was opened with. The destructor
// finds its own entry again by comparing just these two values, so any entry with an equal pair
// serves.
struct OpenEntry {
    DWORD access;
    DWORD share;
};

// Mixes the inode hash with the device hash shifted one bit. Equal hashes only cost lookup time,
// because the maps still compare device and inode through FileId's equality.
struct FileIdHash {
    std::size_t operator()(const FileId& id) const { return std::hash<ino_t>()(id.inode) ^ (std::hash<dev_t>()(id.device) << 1); }
};

// Every file open in the process, by host identity, with each handle's access and share mode.
std::unordered_multimap<FileId, OpenEntry, FileIdHash>& OpenFiles()
{
    // Allocated once and never deleted, so it is still usable when a FileObject is destroyed
    // during static destruction at exit. OpenFilesLock() guards it.
    static auto* files = new std::unordered_multimap<FileId, OpenEntry, FileIdHash>;
    return *files;
}

// Files to delete when their last handle closes (FILE_FLAG_DELETE_ON_CLOSE).
std::unordered_map<FileId, std::string, FileIdHash>& DeletePending()
{
    // Keyed by file identity; the value is the host path to unlink. emplace leaves an existing
    // entry as it is, so the path recorded by the first handle that asked is the one deleted.
    static auto* files = new std::unordered_map<FileId, std::string, FileIdHash>;
    return *files;
}

// GENERIC_ALL appears in all three masks, so a handle opened with it counts as reading, writing
// and deleting at once for share checks and open flags.
constexpr DWORD kReadRights = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE | GENERIC_ALL;
constexpr DWORD kDeleteRights = DELETE | GENERIC_ALL;

// A handle may satisfy several of these at once. A handle that satisfies none of them holds
// attributes only (see DataAccess).
bool Reads(DWORD access) { return (access & kReadRights) != 0; }
bool Writes(DWORD access) { return (access & kWriteRights) != 0; }
bool Deletes(DWORD access) { return (access & kDeleteRights) != 0; }

// Attributes kept for files whose host folder cannot hold extended attributes.
struct KeptTable {
    // Guards only the attributes map. It is separate from OpenFilesLock(), so attribute lookups
    // never wait on opens.
    std::mutex lock;
    std::unordered_map<FileId, DWORD, FileIdHash> attributes;
};

KeptTable& Kept()
{
    static auto* table = new KeptTable;
    return *table;
}

// A user-namespace extended attribute whose value is the kept attribute bits written as decimal
// text, without a terminator.
constexpr const char* kAttributeName = "user.vl.attributes";
// Only these bits are stored. Read-only and directory are always derived from the host's mode
// bits, so storing them here would let them go stale.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_TEMPORARY;

// The extended attribute takes precedence; the table is consulted only when the attribute is
// missing, empty or unreadable. Nothing comes back when neither source has a value. Example: a
// stored "34" parses to 0x22, which is hidden (0x2) plus archive (0x20), and the mask keeps both.
std::optional<DWORD> KeptAttributes(const std::string& hostPath, const struct stat& st)
{
    char buffer[16] = {};
    // Reading at most 15 bytes into a zeroed 16-byte buffer leaves a terminator in place, so
    // strtoul stops at the end of the value.
    ssize_t length = getxattr(hostPath.c_str(), kAttributeName, buffer, sizeof buffer - 1);
    if (length > 0)
        return static_cast<DWORD>(std::strtoul(buffer, nullptr, 10)) & kKeptAttributes;
    std::lock_guard lock(Kept().lock);
    auto& kept = Kept().attributes;
    auto it = kept.find(FileId{st.st_dev, st.st_ino});
    if (it == kept.end())
        return std::nullopt;
    return it->second & kKeptAttributes;
}

}  // namespace

// One lock for OpenFiles() and DeletePending(). OpenFile holds it from its stat through the
// FileObject constructor, so the share check and the registration of a handle cannot interleave
// with another open or close.
std::mutex& OpenFilesLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// Attribute-only handles fall outside this, and ShareConflict ignores them on both sides.
bool DataAccess(DWORD access) { return Reads(access) || Writes(access) || Deletes(access); }

// The check runs both ways. The new access must be allowed by each open handle's share mode, and
// each open handle's access must be allowed by the new share mode. Example: one handle is open
// with GENERIC_READ and share FILE_SHARE_READ. A new GENERIC_WRITE request conflicts because the
// open handle does not share writing. A new GENERIC_READ request with share 0 also conflicts,
// because it refuses the existing reader.
bool ShareConflict(const FileId& id, DWORD access, DWORD share)
{
    // Handles that only look at attributes take no part in sharing.
    if (!DataAccess(access))
        return false;
    // Every handle in the process open on the same device and inode, whatever path it was opened
    // through.
    auto [begin, end] = OpenFiles().equal_range(id);
    for (auto it = begin; it != end; ++it) {
        const OpenEntry& open = it->second;
        if (!DataAccess(open.access))
            continue;
        if ((Reads(access) && !(open.share & FILE_SHARE_READ)) ||
            (Writes(access) && !(open.share & FILE_SHARE_WRITE)) ||
            (Deletes(access) && !(open.share & FILE_SHARE_DELETE)) ||
            (Reads(open.access) && !(share & FILE_SHARE_READ)) ||
            (Writes(open.access) && !(share & FILE_SHARE_WRITE)) ||
            (Deletes(open.access) && !(share & FILE_SHARE_DELETE)))
            return true;
    }
    return false;
}

// lstat checks the entry itself rather than a link's target. A path that cannot be examined
// reports no block. With full sharing on the asking side, the reverse checks in ShareConflict
// never fire, so only an open data handle lacking FILE_SHARE_DELETE blocks.
bool DeleteBlocked(const std::string& hostPath)
{
    struct stat st;
    if (lstat(hostPath.c_str(), &st) != 0)
        return false;
    std::lock_guard lock(OpenFilesLock());
    return ShareConflict(FileId{st.st_dev, st.st_ino}, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

// Example: a folder ".cache" with nothing kept gives directory plus hidden. A writable file
// "a.txt" with nothing kept gives archive (0x20). A file whose kept value is "0" ends with no bits
// set and reports FILE_ATTRIBUTE_NORMAL. Folders never get read-only or the default archive bit.
DWORD AttributesOf(const std::string& hostPath, const struct stat& st, const DriveInfo& drive)
{
    bool folder = S_ISDIR(st.st_mode);
    DWORD attributes = 0;
    if (folder)
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (ReadOnlyMode(st.st_mode) || ReadOnlyDrive(drive))
        attributes |= FILE_ATTRIBUTE_READONLY;
    auto kept = KeptAttributes(hostPath, st);
    if (kept)
        attributes |= *kept;
    else if (!folder)
        attributes |= FILE_ATTRIBUTE_ARCHIVE;  // a file not backed up since it was written
    std::size_t slash = hostPath.rfind('/');
    std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    // The size check excludes ".", and ".." is excluded by name, so only names with a leading dot
    // followed by more characters count as hidden.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

// Falls back to the in-memory table, keyed by device and inode, whenever setxattr fails, for
// example on a file system without user attributes. It therefore returns true on both paths, and
// callers get no failure from it.
bool KeepAttributes(const std::string& hostPath, const struct stat& st, DWORD attributes)
{
    std::string value = std::to_string(attributes & kKeptAttributes);
    if (setxattr(hostPath.c_str(), kAttributeName, value.c_str(), value.size(), 0) == 0)
        return true;
    std::lock_guard lock(Kept().lock);
    auto& kept = Kept().attributes;
    kept[FileId{st.st_dev, st.st_ino}] = attributes & kKeptAttributes;
    return true;
}

void ForgetAttributes(const struct stat& st)
{
    // Attributes in the file's own extended attributes go with it; the ones kept here would
    // otherwise pass to the next file that gets the same inode.
    std::lock_guard lock(Kept().lock);
    auto& kept = Kept().attributes;
    kept.erase(FileId{st.st_dev, st.st_ino});
}

// FILETIME counts 100-nanosecond intervals since 1 January 1601 (UTC).
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;

// Example: tv_sec 0 gives 11644473600 × 10^7 = 116444736000000000 ticks. Times before 1601 would
// go negative and are clamped to tick 0.
FILETIME ToFileTime(const struct timespec& time)
{
    std::int64_t ticks = (static_cast<std::int64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100;
    if (ticks < 0)
        ticks = 0;
    FILETIME out;
    out.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    // Casting to unsigned before shifting keeps the high half a logical shift of the non-negative
    // tick count.
    out.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
    return out;
}

// The inverse of ToFileTime, down to 100-nanosecond ticks. Example: 116444736000000001 ticks gives
// tv_sec 0 and tv_nsec 100.
struct timespec FromFileTime(const FILETIME& time)
{
    std::int64_t ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    struct timespec out;
    out.tv_sec = static_cast<time_t>(ticks / 10000000LL - kSecondsFrom1601To1970);
    out.tv_nsec = static_cast<long>((ticks % 10000000LL) * 100);
    return out;
}

// positional selects the handle's own Position together with pread/pwrite instead of the host
// descriptor's pointer. OpenFile sets it for regular files only.
FileObject::FileObject(int fd, const FileId& id, std::string hostPath, DWORD access, DWORD share, bool deleteOnClose,
                       bool positional)
    : m_fd(fd), m_id(id), m_hostPath(std::move(hostPath)), m_access(access), m_share(share),
      m_deleteOnClose(deleteOnClose), m_positional(positional)
{
    OpenFiles().emplace(m_id, OpenEntry{m_access, m_share});  // the opener holds OpenFilesLock()
}

// The handle's entry is erased before the count below is taken, so the closing handle does not
// count itself. When no handle of the process remains on the file, a pending delete unlinks the
// recorded path and drops the folder's cached entries. The descriptor is closed last.
FileObject::~FileObject()
{
    std::lock_guard lock(OpenFilesLock());
    auto [begin, end] = OpenFiles().equal_range(m_id);
    for (auto it = begin; it != end; ++it) {
        if (it->second.access == m_access && it->second.share == m_share) {
            OpenFiles().erase(it);
            break;
        }
    }
    // The file goes when the last handle to it closes, if any handle asked for that.
    if (m_deleteOnClose)
        DeletePending().emplace(m_id, m_hostPath);
    if (OpenFiles().count(m_id) == 0) {
        auto pending = DeletePending().find(m_id);
        if (pending != DeletePending().end()) {
            unlink(pending->second.c_str());
            host::detail::ForgetParentEntries(pending->second);
            DeletePending().erase(pending);
        }
    }
    close(m_fd);
}

bool FileObject::CanRead() const { return Reads(m_access); }
bool FileObject::CanWrite() const { return Writes(m_access); }
// True when FILE_APPEND_DATA is the only write right. WriteFile then puts every write at the
// current end of file, whatever offset is given.
bool FileObject::AppendOnly() const
{
    return (m_access & FILE_APPEND_DATA) && !(m_access & (FILE_WRITE_DATA | GENERIC_WRITE | GENERIC_ALL));
}

// Returns an empty pointer with the last error set on failure. On success the last error is
// ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file, else NO_ERROR. The checks
// run in order: parameters, path resolution, what exists on the host, drive and mode write
// protection, share conflicts, and only then the host open.
std::shared_ptr<FileObject> OpenFile(const char* fileName, DWORD access, DWORD share, DWORD disposition,
                                     DWORD flagsAndAttributes)
{
    auto fail = [](DWORD error) {
        SetLastError(error);
        return std::shared_ptr<FileObject>();
    };
    // The valid dispositions run from CREATE_NEW to TRUNCATE_EXISTING; anything outside that range
    // is refused before the path is looked at.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        return fail(ERROR_INVALID_PARAMETER);
    if (disposition == TRUNCATE_EXISTING && !Writes(access))
        return fail(ERROR_INVALID_PARAMETER);
    Resolved resolved;
    if (DWORD error = Resolve(fileName, resolved); error != NO_ERROR)
        return fail(error);
    if (resolved.full.parts.empty())
        return fail(ERROR_ACCESS_DENIED);  // the root of a drive
    if (resolved.full.trailingSeparator && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS))
        return fail(ERROR_INVALID_NAME);  // "name\\" names a folder, not a file
    if (!resolved.parentExists)
        return fail(ERROR_PATH_NOT_FOUND);
    const std::string& path = resolved.host;

    // Held until the FileObject is constructed and has registered itself, so two opens cannot both
    // pass the share check for the same file.
    std::lock_guard lock(OpenFilesLock());
    struct stat st;
    // stat follows symbolic links, so the identity and type checked are those of the target.
    bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(ErrorFromErrno(errno, path));
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS and without write access. CREATE_NEW on
    // a folder reports that it exists, and every other refusal reports access denied.
    if (exists && S_ISDIR(st.st_mode)) {
        if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_NEW || Writes(access))
            return fail(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    }
    if (exists && disposition == CREATE_NEW)
        return fail(ERROR_FILE_EXISTS);
    if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
        return fail(ERROR_FILE_NOT_FOUND);
    // Creating or truncating writes the file even when the handle asks for no write access.
    // Example: OPEN_ALWAYS with GENERIC_READ on a missing file counts as a write, so a read-only
    // drive refuses it.
    bool willWrite = Writes(access) || !exists || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    if (willWrite && ReadOnlyDrive(resolved.drive))
        return fail(ERROR_ACCESS_DENIED);
    if (exists && !S_ISDIR(st.st_mode)) {
        bool readOnly = ReadOnlyMode(st.st_mode);
        if (readOnly && willWrite)
            return fail(ERROR_ACCESS_DENIED);
        // Truncation is checked as a write. Example: CREATE_ALWAYS with GENERIC_READ on a file
        // that another handle holds with share FILE_SHARE_READ only is a sharing violation.
        DWORD checkAccess = access | ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) ? FILE_WRITE_DATA : 0);
        if (ShareConflict(FileId{st.st_dev, st.st_ino}, checkAccess, share))
            return fail(ERROR_SHARING_VIOLATION);
    }

    // A handle with neither read nor write access is still opened read-only, so it gets a
    // descriptor usable for fstat.
    int flags = O_CLOEXEC;
    if (Reads(access) && Writes(access))
        flags |= O_RDWR;
    else if (Writes(access))
        flags |= O_WRONLY;
    else if (Reads(access))
        flags |= O_RDONLY;
    else
        flags |= O_RDONLY;
    if (exists && S_ISDIR(st.st_mode))
        flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // O_EXCL makes the creation fail with EEXIST if the file appeared since the stat above; that
    // case is reported as ERROR_FILE_EXISTS.
    if (!exists)
        flags |= O_CREAT | O_EXCL;
    if (exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING)) {
        flags |= O_TRUNC;
        if (!Writes(access))
            flags = (flags & ~O_RDONLY) | O_RDWR;  // truncating needs write access to the host file
    }
    // The 0666 creation mode is reduced by the process umask as usual.
    int fd = open(path.c_str(), flags, 0666);
    // An attribute-only request on a file the host will not open gets an O_PATH descriptor. That
    // is enough for fstat and timestamps, but reading or writing through it fails.
    if (fd < 0 && !Writes(access) && !Reads(access) && errno == EACCES)
        fd = open(path.c_str(), O_PATH | O_CLOEXEC);  // attributes only
    if (fd < 0)
        return fail(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, path));
    // The folder gained an entry, so the MatchEntry cache for it must be refreshed.
    if (!exists)
        ForgetParentEntries(path);
    struct stat opened;
    // The identity is taken from the open descriptor, so it names the file actually opened or
    // created, even if the path changed after the stat.
    fstat(fd, &opened);
    // Attributes apply only to a file this call creates or replaces. OPEN_ALWAYS or
    // TRUNCATE_EXISTING on an existing file leaves its attributes alone.
    if (!exists || disposition == CREATE_ALWAYS) {
        DWORD attributes = flagsAndAttributes & (kKeptAttributes | FILE_ATTRIBUTE_READONLY);
        if (attributes & FILE_ATTRIBUTE_READONLY)
            fchmod(fd, opened.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) & 07777);
        if (attributes & kKeptAttributes)
            KeepAttributes(path, opened, attributes | FILE_ATTRIBUTE_ARCHIVE);
    }
    auto object = std::make_shared<FileObject>(fd, FileId{opened.st_dev, opened.st_ino}, path, access, share,
                                               (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0,
                                               S_ISREG(opened.st_mode));
    SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : NO_ERROR);
    return object;
}

}  // namespace host::detail

using namespace host::detail;

namespace {

// The free-space figure the drive map gives the drive of a host file (tests), if any.
std::optional<std::uint64_t> SetFreeSpace(const std::string& hostPath)
{
    // Most runs set none: then the file's drive need not be looked for (which resolves links).
    const std::vector<host::DriveInfo> drives = host::MappedDrives();
    if (std::none_of(drives.begin(), drives.end(), [](const host::DriveInfo& d) { return d.freeBytes.has_value(); }))
        return std::nullopt;
    // Only a platform path of the form "X:..." names a drive letter whose map entry may carry a
    // figure.
    std::optional<std::string> platformPath = host::FromHostPath(hostPath);
    if (!platformPath || platformPath->size() < 2 || (*platformPath)[1] != ':')
        return std::nullopt;
    std::optional<host::DriveInfo> drive = host::FindDrive((*platformPath)[0]);
    return drive ? drive->freeBytes : std::nullopt;
}

}  // namespace

// A drive given a free-space figure refuses to grow a file by more than that figure; other
// drives leave it to the host.
DWORD host::detail::RoomForGrowth(const std::string& hostPath, std::uint64_t growth)
{
    if (growth == 0)
        return ERROR_SUCCESS;
    std::optional<std::uint64_t> free = SetFreeSpace(hostPath);
    // Example: a drive figure of 100 free bytes refuses a growth of 150 with ERROR_DISK_FULL and
    // allows a growth of 100.
    return free && growth > *free ? ERROR_DISK_FULL : ERROR_SUCCESS;
}

namespace {

// A handle that is not a FileObject, including a mailslot handle, yields null with
// ERROR_INVALID_HANDLE.
std::shared_ptr<FileObject> FileFromHandle(HANDLE handle)
{
    auto file = host::FindKernelObject<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Whether the drive of the file has room for a write of `bytes` at `at` (-1: the host's pointer):
// a drive given a free-space figure (the drive map, tests) refuses a write that would grow its
// files by more than that figure (ERROR_DISK_FULL); other drives leave it to the host.
DWORD RoomForWrite(FileObject& file, off_t at, DWORD bytes)
{
    if (bytes == 0)
        return ERROR_SUCCESS;
    std::optional<std::uint64_t> free = SetFreeSpace(file.HostPath());
    struct stat st {};
    if (!free || fstat(file.Descriptor(), &st) != 0)
        return ERROR_SUCCESS;
    if (at < 0)
        at = lseek(file.Descriptor(), 0, SEEK_CUR);
    // Only bytes past the current size count as growth. Example: size 1000, write of 300 at 900
    // gives end 1200 and growth 200. With 150 bytes free that is ERROR_DISK_FULL; with 250 free it
    // passes. A negative position counts as 0.
    const std::uint64_t end = static_cast<std::uint64_t>(std::max<off_t>(at, 0)) + bytes;
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    return end > size && end - size > *free ? ERROR_DISK_FULL : ERROR_SUCCESS;
}

}  // namespace

// Mailslot names go to the mailslot writer; every other name goes through OpenFile.
HANDLE WINAPI CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                         DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE)
{
    if (host::mailslot::IsMailslotName(lpFileName)) {
        auto writer = host::mailslot::OpenWriter(lpFileName, dwDesiredAccess, dwCreationDisposition);
        HANDLE handle = writer ? host::AddKernelObject(std::move(writer)) : nullptr;
        return handle ? handle : INVALID_HANDLE_VALUE;
    }
    auto file = OpenFile(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
    if (!file)
        return INVALID_HANDLE_VALUE;
    // The last error from OpenFile (ERROR_ALREADY_EXISTS or NO_ERROR) is saved before registering
    // the handle and restored afterwards, so callers still see it.
    DWORD error = GetLastError();
    HANDLE handle = host::AddKernelObject(std::move(file));
    if (!handle)
        return INVALID_HANDLE_VALUE;
    SetLastError(error);
    return handle;
}

// Objects whose ClosableByCloseHandle() is false are refused with ERROR_INVALID_HANDLE rather than
// closed.
BOOL WINAPI CloseHandle(HANDLE hObject)
{
    auto object = host::FindKernelObject(hObject);
    if (!object || !object->ClosableByCloseHandle())
        return Fail(ERROR_INVALID_HANDLE);
    if (!host::CloseKernelHandle(hObject))
        return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
                            LPHANDLE lpTargetHandle, DWORD, BOOL, DWORD dwOptions)
{
    // Only the current-process pseudo-handle (-1) is accepted on both sides. The access and
    // inherit arguments are not used.
    const HANDLE currentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
    if (hSourceProcessHandle != currentProcess || hTargetProcessHandle != currentProcess)
        return Fail(ERROR_INVALID_HANDLE);
    if (!lpTargetHandle)
        return Fail(ERROR_INVALID_PARAMETER);
    auto object = host::FindKernelObject(hSourceHandle);
    if (!object || !object->ClosableByCloseHandle())
        return Fail(ERROR_INVALID_HANDLE);
    HANDLE copy = host::DuplicateKernelHandle(hSourceHandle);
    if (!copy)
        return FALSE;
    // The source is closed only after the copy exists, so a failed duplication leaves the source
    // open.
    if (dwOptions & DUPLICATE_CLOSE_SOURCE)
        host::CloseKernelHandle(hSourceHandle);
    *lpTargetHandle = copy;
    return TRUE;
}

// The byte count is zeroed first, so every failing path reports 0. A regular file reads at its own
// Position with pread; other handles read from the host pointer, which an OVERLAPPED offset moves
// first. Example: Position 10, a request for 100 bytes on a 50-byte file returns TRUE with 40
// bytes and leaves Position at 50.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    if (auto done = host::mailslot::Read(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead))
        return *done;
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->CanRead())
        return Fail(ERROR_ACCESS_DENIED);
    if (!lpBuffer && nNumberOfBytesToRead)
        return Fail(ERROR_NOACCESS);
    std::lock_guard lock(file->Lock());
    const bool positional = file->Positional();
    off_t at = positional ? file->Position() : 0;
    if (lpOverlapped) {
        off_t offset = static_cast<off_t>((static_cast<std::uint64_t>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset);
        if (positional)
            at = offset;
        else if (lseek(file->Descriptor(), offset, SEEK_SET) < 0)
            return Fail(ErrorFromErrno(errno, file->HostPath()));
    }
    DWORD total = 0;
    auto* out = static_cast<char*>(lpBuffer);
    // Loops until the request is filled or the host reports end of file. Interrupted reads are
    // retried, and a short read is not treated as an error.
    while (total < nNumberOfBytesToRead) {
        ssize_t got = positional ? pread(file->Descriptor(), out + total, nNumberOfBytesToRead - total, at + total)
                                 : read(file->Descriptor(), out + total, nNumberOfBytesToRead - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Reading through a folder handle reports ERROR_INVALID_FUNCTION rather than a mapped
            // host error.
            if (errno == EISDIR)
                return Fail(ERROR_INVALID_FUNCTION);
            return Fail(ErrorFromErrno(errno, file->HostPath()));
        }
        if (got == 0)
            break;
        total += static_cast<DWORD>(got);
    }
    if (positional)
        file->Position() = at + static_cast<off_t>(total);
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = total;
    if (lpOverlapped)
        lpOverlapped->InternalHigh = total;
    return TRUE;
}

// An append-only handle always writes at the end of the file and ignores any OVERLAPPED offset.
// The room check runs before any byte is written. If a host write fails partway, the bytes already
// written are reported and Position moves past them before the call fails.
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    if (auto done = host::mailslot::Write(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten))
        return *done;
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    if (!lpBuffer && nNumberOfBytesToWrite)
        return Fail(ERROR_NOACCESS);
    std::lock_guard lock(file->Lock());
    const bool positional = file->Positional();
    off_t at = positional ? file->Position() : -1;
    if (file->AppendOnly()) {
        // For a non-positional handle this seek also places the host pointer at the end, so the
        // following write() appends there.
        at = lseek(file->Descriptor(), 0, SEEK_END);
    } else if (lpOverlapped) {
        off_t offset = static_cast<off_t>((static_cast<std::uint64_t>(lpOverlapped->OffsetHigh) << 32) | lpOverlapped->Offset);
        if (positional)
            at = offset;
        else if (lseek(file->Descriptor(), offset, SEEK_SET) < 0)
            return Fail(ErrorFromErrno(errno, file->HostPath()));
    }
    // A non-positional handle that is not append-only passes -1, so RoomForWrite reads the host
    // pointer itself.
    if (DWORD error = RoomForWrite(*file, positional || file->AppendOnly() ? at : -1, nNumberOfBytesToWrite);
        error != ERROR_SUCCESS)
        return Fail(error);
    DWORD total = 0;
    auto* in = static_cast<const char*>(lpBuffer);
    while (total < nNumberOfBytesToWrite) {
        ssize_t put = positional ? pwrite(file->Descriptor(), in + total, nNumberOfBytesToWrite - total, at + total)
                                 : write(file->Descriptor(), in + total, nNumberOfBytesToWrite - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (positional)
                file->Position() = at + static_cast<off_t>(total);
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = total;
            return Fail(ErrorFromErrno(errno, file->HostPath()));
        }
        total += static_cast<DWORD>(put);
    }
    if (positional)
        file->Position() = at + static_cast<off_t>(total);
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = total;
    if (lpOverlapped)
        lpOverlapped->InternalHigh = total;
    return TRUE;
}

namespace {

// Moves the file pointer; the new position, or -1 with the last error set.
std::int64_t MovePointer(HANDLE hFile, std::int64_t distance, DWORD method)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return -1;
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    std::lock_guard lock(file->Lock());
    int fd = file->Descriptor();
    off_t base = 0;
    if (method == FILE_CURRENT)
        base = file->Positional() ? file->Position() : lseek(fd, 0, SEEK_CUR);
    else if (method == FILE_END) {
        struct stat st;
        base = fstat(fd, &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) {
        SetLastError(ErrorFromErrno(errno, file->HostPath()));
        return -1;
    }
    std::int64_t target = static_cast<std::int64_t>(base) + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return -1;
    }
    if (file->Positional())
        file->Position() = static_cast<off_t>(target);
    else if (lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno, file->HostPath()));
        return -1;
    }
    return target;
}

bool SizeOf(HANDLE hFile, std::uint64_t& size)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return false;
    struct stat st;
    if (fstat(file->Descriptor(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, file->HostPath()));
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

}  // namespace

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    std::int64_t distance = lDistanceToMove;
    // With a high part, the two halves form one 64-bit distance; without one, the 32-bit distance
    // is sign-extended. Example: low 0xFFFFFFFF with high 0 moves by 4294967295, while the same
    // low part alone moves by -1.
    if (lpDistanceToMoveHigh)
        distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                             static_cast<DWORD>(lDistanceToMove));
    std::int64_t position = MovePointer(hFile, distance, dwMoveMethod);
    if (position < 0)
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    // A valid position can have a low part equal to INVALID_SET_FILE_POINTER, so the last error is
    // cleared on success to let callers tell the two apart.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(position & 0xFFFFFFFF);
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod)
{
    std::int64_t position = MovePointer(hFile, liDistanceToMove.QuadPart, dwMoveMethod);
    if (position < 0)
        return FALSE;
    if (lpNewFilePointer)
        lpNewFilePointer->QuadPart = position;
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    std::uint64_t size = 0;
    if (!SizeOf(hFile, size))
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh)
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // Cleared for the same reason: a size whose low part is 0xFFFFFFFF equals INVALID_FILE_SIZE.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    std::uint64_t size = 0;
    if (!lpFileSize)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!SizeOf(hFile, size))
        return FALSE;
    lpFileSize->QuadPart = static_cast<LONGLONG>(size);
    return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    std::lock_guard lock(file->Lock());
    // The file is cut back or extended to the handle's current position. ftruncate fills any
    // extension with zeros.
    off_t position = file->Positional() ? file->Position() : lseek(file->Descriptor(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->Descriptor(), position) != 0)
        return Fail(ErrorFromErrno(errno, file->HostPath()));
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    // EINVAL means the descriptor does not support syncing; it is not reported as a failure.
    if (fsync(file->Descriptor()) != 0 && errno != EINVAL)
        return Fail(ErrorFromErrno(errno, file->HostPath()));
    return TRUE;
}

namespace {

std::uint64_t Combined(DWORD low, DWORD high)
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The host's open-file-description locks: each handle opens its own description of the file, so
// its locks are its own (another handle's conflict with them, also in this process) and go with
// the handle's last close, or with the process.
BOOL LockRange(HANDLE hFile, std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (length == 0 || offset > static_cast<std::uint64_t>(INT64_MAX) || length - 1 > static_cast<std::uint64_t>(INT64_MAX) - offset)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!file->CanRead() && !file->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    std::unique_lock lock(file->Lock());
    // A range of this handle's own is no more lockable again than another's (shared with shared
    // aside), as the platform has it; the host would merge the two.
    for (const FileObject::LockedRange& held : file->LockedRanges())
        if (offset < held.offset + held.length && held.offset < offset + length && (exclusive || held.exclusive))
            return Fail(ERROR_LOCK_VIOLATION);
    struct flock range {};
    range.l_type = exclusive ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    // A host lock of the kind the handle's access allows: a handle opened for reading only may
    // hold an exclusive range, as the platform lets it, through a write lock it cannot take, so
    // the range is then taken as a read lock (which still keeps every exclusive one out).
    if (exclusive && !file->CanWrite())
        range.l_type = F_RDLCK;
    if (!exclusive && !file->CanRead())
        range.l_type = F_WRLCK;
    // A waiting lock releases the handle's own lock while the host blocks, so other calls on this
    // handle are not held up. The lock is taken back before the range is recorded.
    if (wait)
        lock.unlock();
    int result;
    while ((result = fcntl(file->Descriptor(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &range)) != 0 && errno == EINTR) {
    }
    if (wait)
        lock.lock();
    // EAGAIN and EACCES are the host's refusals for a lock held elsewhere, and both report
    // ERROR_LOCK_VIOLATION.
    if (result != 0)
        return Fail(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : ErrorFromErrno(errno, file->HostPath()));
    // The record is kept for UnlockRange, which needs exact offsets and lengths and has to restore
    // overlapping ranges.
    file->LockedRanges().push_back(FileObject::LockedRange{offset, length, exclusive});
    return TRUE;
}

// Example: shared ranges [0,10) and [5,15) are held. Unlocking [0,10) makes the host release bytes
// 0–14? No: it releases bytes 0–9, which includes bytes 5–9 of the second range, so [5,15) is
// locked again with the same lock type LockRange would choose. The results of the host calls here
// are not checked.
BOOL UnlockRange(HANDLE hFile, std::uint64_t offset, std::uint64_t length)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    std::lock_guard lock(file->Lock());
    auto& ranges = file->LockedRanges();
    // Only a range locked as it is named.
    auto it = std::find_if(ranges.begin(), ranges.end(), [&](const FileObject::LockedRange& held) {
        return held.offset == offset && held.length == length;
    });
    if (it == ranges.end())
        return Fail(ERROR_NOT_LOCKED);
    ranges.erase(it);
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(length);
    fcntl(file->Descriptor(), F_OFD_SETLK, &range);
    // The host gave back every overlapping byte: ranges of this handle that overlapped it (shared
    // ones) are taken again.
    for (const FileObject::LockedRange& held : ranges)
        if (offset < held.offset + held.length && held.offset < offset + length) {
            struct flock again {};
            again.l_type = held.exclusive && file->CanWrite() ? F_WRLCK : (file->CanRead() ? F_RDLCK : F_WRLCK);
            again.l_whence = SEEK_SET;
            again.l_start = static_cast<off_t>(held.offset);
            again.l_len = static_cast<off_t>(held.length);
            fcntl(file->Descriptor(), F_OFD_SETLK, &again);
        }
    return TRUE;
}

}  // namespace

// Always asks for an exclusive range and never waits.
BOOL WINAPI LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
                     DWORD nNumberOfBytesToLockHigh)
{
    return LockRange(hFile, Combined(dwFileOffsetLow, dwFileOffsetHigh),
                     Combined(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh), true, false);
}

BOOL WINAPI UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                       DWORD nNumberOfBytesToUnlockHigh)
{
    return UnlockRange(hFile, Combined(dwFileOffsetLow, dwFileOffsetHigh),
                       Combined(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh));
}

// The offset comes from the OVERLAPPED structure. The call waits unless LOCKFILE_FAIL_IMMEDIATELY
// is set, and takes a shared range unless LOCKFILE_EXCLUSIVE_LOCK is set.
BOOL WINAPI LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                       DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped)
{
    if (dwReserved != 0 || lpOverlapped == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    return LockRange(hFile, Combined(lpOverlapped->Offset, lpOverlapped->OffsetHigh),
                     Combined(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh), (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) != 0,
                     (dwFlags & LOCKFILE_FAIL_IMMEDIATELY) == 0);
}

BOOL WINAPI UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh,
                         LPOVERLAPPED lpOverlapped)
{
    if (dwReserved != 0 || lpOverlapped == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    return UnlockRange(hFile, Combined(lpOverlapped->Offset, lpOverlapped->OffsetHigh),
                       Combined(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh));
}

// Every FileObject handle reports FILE_TYPE_DISK, folder and attribute-only handles included.
DWORD WINAPI GetFileType(HANDLE hFile)
{
    if (!FileFromHandle(hFile))
        return FILE_TYPE_UNKNOWN;
    SetLastError(NO_ERROR);
    return FILE_TYPE_DISK;
}

BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    struct stat st;
    if (fstat(file->Descriptor(), &st) != 0)
        return Fail(ErrorFromErrno(errno, file->HostPath()));
    // The host keeps no creation time everywhere: the older of change and write time stands in.
    const struct timespec& created = (st.st_ctim.tv_sec < st.st_mtim.tv_sec) ? st.st_ctim : st.st_mtim;
    if (lpCreationTime)
        *lpCreationTime = ToFileTime(created);
    if (lpLastAccessTime)
        *lpLastAccessTime = ToFileTime(st.st_atim);
    if (lpLastWriteTime)
        *lpLastWriteTime = ToFileTime(st.st_mtim);
    return TRUE;
}

// Write access is required. A null time, or one whose value is zero, becomes UTIME_OMIT, which
// leaves that host time as it is.
BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime)
{
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->CanWrite())
        return Fail(ERROR_ACCESS_DENIED);
    // The creation time cannot be set on the host; it is accepted and left as it is.
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    // The seconds are set only so the omitted entries are fully initialized; futimens ignores them
    // when tv_nsec is UTIME_OMIT.
    times[0].tv_sec = times[1].tv_sec = 0;
    if (lpLastAccessTime && (lpLastAccessTime->dwLowDateTime || lpLastAccessTime->dwHighDateTime))
        times[0] = FromFileTime(*lpLastAccessTime);
    if (lpLastWriteTime && (lpLastWriteTime->dwLowDateTime || lpLastWriteTime->dwHighDateTime))
        times[1] = FromFileTime(*lpLastWriteTime);
    if (futimens(file->Descriptor(), times) != 0)
        return Fail(ErrorFromErrno(errno, file->HostPath()));
    return TRUE;
}
