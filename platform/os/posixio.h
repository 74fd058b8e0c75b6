#pragma once

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

// Every system call of this layer that a signal can interrupt goes through
// here: a signal arriving mid-call is no reason to fail.
namespace platform {

template<typename Call> auto retryInterrupted(Call &&call) -> decltype(call())
{
    decltype(call()) rc;
    do {
        rc = call();
    } while (rc == -1 && errno == EINTR);
    return rc;
}

inline int openRetrying(const char *name, int flags, mode_t mode = 0)
{
    return retryInterrupted([&] { return ::open(name, flags, mode); });
}

inline int openAtRetrying(int folder, const char *name, int flags, mode_t mode = 0)
{
    return retryInterrupted([&] { return ::openat(folder, name, flags, mode); });
}

inline ssize_t readRetrying(int fd, void *buffer, size_t max)
{
    return retryInterrupted([&] { return ::read(fd, buffer, max); });
}

inline ssize_t preadRetrying(int fd, void *buffer, size_t max, off_t offset)
{
    return retryInterrupted([&] { return ::pread(fd, buffer, max, offset); });
}

// Writes everything or fails.
inline bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = retryInterrupted([&] { return ::write(fd, data, size); });
        if (n < 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

inline int flockRetrying(int fd, int how)
{
    return retryInterrupted([&] { return ::flock(fd, how); });
}

inline int fsyncRetrying(int fd)
{
    return retryInterrupted([&] { return ::fsync(fd); });
}

// Never retried: on Linux the descriptor is gone even when close() reports
// EINTR, and a second close could hit a descriptor another thread just got.
// EINTR therefore counts as closed.
inline int closeOnce(int &fd)
{
    int rc = 0;
    if (fd >= 0) {
        rc = ::close(fd);
        if (rc != 0 && errno == EINTR)
            rc = 0;
    }
    fd = -1;
    return rc;
}

} // namespace platform
