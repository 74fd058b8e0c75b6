#include "platform/os/errormode.h"

#include <csignal>

namespace platform {

// POSIX file calls never open a system box; they already return an error.
// The one process-wide reaction to turn into an error return is SIGPIPE,
// which a write to a closed pipe or socket would otherwise die of, and
// SIGXFSZ, raised when a write passes the file-size limit.
void failCriticalErrorsQuietly()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
