// An open file: the kernel object behind a file handle (private to the platform library).
#pragma once

#include "FileSystem.h"

#include <host/KernelObject.h>

#include <cstdint>
#include <vector>

namespace host::detail {

class FileObject : public KernelObject {
public:
    // positional: the file is a regular one, whose pointer the object keeps (see Position).
    FileObject(int fd, const FileId& id, std::string hostPath, DWORD access, DWORD share,
               bool deleteOnClose, bool positional);
    ~FileObject() override;

    int Descriptor() const { return m_fd; }
    const FileId& Id() const { return m_id; }
    const std::string& HostPath() const { return m_hostPath; }
    DWORD Access() const { return m_access; }
    DWORD Share() const { return m_share; }
    bool CanRead() const;
    bool CanWrite() const;
    bool AppendOnly() const;  // FILE_APPEND_DATA without FILE_WRITE_DATA: writes go to the end

    std::mutex& Lock() { return m_lock; }  // serialises moves of the file pointer

    // A regular file's pointer lives here, not in the host's descriptor: its reads and writes
    // are positional (pread, pwrite: one system call each) and a move costs none. Other files
    // (devices, pipes opened by name) use the host's pointer. Both under Lock().
    bool Positional() const { return m_positional; }
    off_t& Position() { return m_position; }

    // The byte ranges this handle has locked (LockFileEx), under Lock().
    struct LockedRange {
        std::uint64_t offset;
        std::uint64_t length;
        bool exclusive;
    };
    std::vector<LockedRange>& LockedRanges() { return m_locked; }

private:
    int m_fd;
    FileId m_id;
    std::string m_hostPath;
    DWORD m_access;
    DWORD m_share;
    bool m_deleteOnClose;
    bool m_positional;
    off_t m_position = 0;
    std::vector<LockedRange> m_locked;
    std::mutex m_lock;
};

// Opens a file the way CreateFile does (sets the last error on failure).
std::shared_ptr<FileObject> OpenFile(const char* fileName, DWORD access, DWORD share,
                                     DWORD disposition, DWORD flagsAndAttributes);

}  // namespace host::detail
