#pragma once

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>

namespace platform {

// A signal arriving mid-call is no reason to fail.
inline int openRetrying(const char *name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace platform
