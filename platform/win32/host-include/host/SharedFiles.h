// Files that the user's processes share (the registry's roots, the profiles, the table of live
// connections): the lock under which one is read, changed and replaced, and the replacement
// itself, so that no process writes over a change another made in between and a kill or a full
// disc at any moment leaves the old file or the new one, whole.
#pragma once

#include <windows.h>

#include <sys/types.h>

#include <optional>
#include <string>

namespace host {

// flock(2) on a host file or folder, held for the life of the object.
class HostFileLock {
public:
    // Locks `path`: shared (readers) or exclusive (a change). A folder is locked as it is; a
    // missing file is made, empty and private to the user, to carry the lock. Waits for the
    // holders of a conflicting lock.
    HostFileLock(const std::string& path, bool exclusive);
    ~HostFileLock();
    HostFileLock(const HostFileLock&) = delete;
    HostFileLock& operator=(const HostFileLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    // Why it is not held (the platform's error code).
    DWORD Error() const { return m_error; }

private:
    int m_fd = -1;
    DWORD m_error = NO_ERROR;
};

// Replaces a host file with `text`: a new file beside it ("<name>.tmp<pid>"), written, flushed to
// the disc and renamed over the old one. NO_ERROR, or the failure (ERROR_DISK_FULL,
// ERROR_ACCESS_DENIED ...): then the old file is as it was and the new one gone. A drive whose
// free space the drive map sets (tests) refuses to grow the new file past it, as WriteFile does.
// The new file takes `mode` when given, else the old file's permissions. The caller holds the
// lock that the other writers of the file take: new files that a writer killed half way left
// beside it are removed.
DWORD ReplaceHostFile(const std::string& hostPath, const std::string& text, std::optional<mode_t> mode = std::nullopt);

}  // namespace host
