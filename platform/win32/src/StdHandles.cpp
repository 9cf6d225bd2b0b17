// The standard handles of a process: the host's standard input, output and error as file
// handles, made on first use and kept for the process's life.
#include "FileObject.h"

#include <fileapi.h>
#include <interproc.h>
#include <processenv.h>
#include <winerror.h>
#include <errhandlingapi.h>

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

HANDLE Make(int fd, DWORD access)
{
    // The handle gets its own copy, numbered 3 or above and closed on exec, never descriptor 0, 1
    // or 2 itself; failure gives INVALID_HANDLE_VALUE.
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0)
        return INVALID_HANDLE_VALUE;
    struct stat st {};
    fstat(copy, &st);
    auto object = std::make_shared<host::detail::FileObject>(copy, host::detail::FileId{st.st_dev, st.st_ino}, "",
                                                             access, FILE_SHARE_READ | FILE_SHARE_WRITE, false,
                                                             false);  // shares the host's pointer with the stream
    HANDLE handle = host::AddKernelObject(object);
    return handle ? handle : INVALID_HANDLE_VALUE;
}

}  // namespace

namespace {

std::mutex& HandlesLock()
{
    static std::mutex lock;
    return lock;
}

// Maps the three STD_ values to fixed entries; any other value gives null, reported as
// ERROR_INVALID_HANDLE.
HANDLE* Slot(DWORD nStdHandle)
{
    static HANDLE handles[3] = {nullptr, nullptr, nullptr};
    switch (nStdHandle) {
    case STD_INPUT_HANDLE: return &handles[0];
    case STD_OUTPUT_HANDLE: return &handles[1];
    case STD_ERROR_HANDLE: return &handles[2];
    default: return nullptr;
    }
}

}  // namespace

HANDLE WINAPI GetStdHandle(DWORD nStdHandle)
{
    std::lock_guard<std::mutex> g(HandlesLock());
    HANDLE* slot = Slot(nStdHandle);
    if (!slot) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_HANDLE_VALUE;
    }
    // Made on the first request only; a failed Make stores INVALID_HANDLE_VALUE, which is
    // non-null, so it is not retried.
    if (!*slot) {
        const int fd = nStdHandle == STD_INPUT_HANDLE ? 0 : nStdHandle == STD_OUTPUT_HANDLE ? 1 : 2;
        *slot = Make(fd, fd == 0 ? GENERIC_READ : GENERIC_WRITE);
    }
    return *slot;
}

// Replaces the entry without closing the old handle; storing null makes the next GetStdHandle
// create a fresh one from the descriptor.
BOOL WINAPI SetStdHandle(DWORD nStdHandle, HANDLE hHandle)
{
    std::lock_guard<std::mutex> g(HandlesLock());
    HANDLE* slot = Slot(nStdHandle);
    if (!slot) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *slot = hHandle;
    return TRUE;
}
