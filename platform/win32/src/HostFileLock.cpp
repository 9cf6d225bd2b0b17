/*
 * Holds a whole-file flock on a host path: opens it read-only, creating it with mode 0600 when
 * absent, then locks shared or exclusive, retrying after EINTR; any failure leaves m_fd at -1 with
 * m_error set, and the destructor closes the descriptor.
 */
#include <host/SharedFiles.h>

#include "FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

HostFileLock::HostFileLock(const std::string& path, bool exclusive)
{
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0 && errno == ENOENT)
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = detail::ErrorFromErrno(errno, path);
        return;
    }
    while (flock(m_fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno != EINTR) {
            m_error = detail::ErrorFromErrno(errno, path);
            close(m_fd);
            m_fd = -1;
            return;
        }
    }
}

HostFileLock::~HostFileLock()
{
    if (m_fd >= 0)
        close(m_fd);  // releases the lock
}

}  // namespace host
