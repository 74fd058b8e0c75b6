#include "platform/os/memread.h"

#include "platform/os/posixio.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

// process_vm_readv of ourselves; where a sandbox forbids the call,
// /proc/self/mem does the same through a file.
bool readThroughProcMem(quintptr address, char *buffer, size_t size)
{
    static int fd = openRetrying("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || address > quintptr(std::numeric_limits<off_t>::max()))
        return false;
    return preadRetrying(fd, buffer, size, off_t(address)) == ssize_t(size);
}

bool readExact(quintptr address, char *buffer, size_t size)
{
    static bool vmReadWorks = true;
    if (vmReadWorks) {
        iovec local{buffer, size};
        iovec remote{reinterpret_cast<void *>(address), size};
        const ssize_t n = retryInterrupted([&] { return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0); });
        if (n == ssize_t(size))
            return true;
        if (n >= 0 || (errno != ENOSYS && errno != EPERM))
            return false;
        vmReadWorks = false;
    }
    return readThroughProcMem(address, buffer, size);
}

quintptr pageSize()
{
    static const quintptr size = quintptr(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

quint8 readOwnByte(quintptr address)
{
    char c = 0;
    return readExact(address, &c, 1) ? quint8(c) : 0;
}

QByteArray readOwnMemory(quintptr address, qsizetype size)
{
    QByteArray bytes(qMax<qsizetype>(size, 0), '\0');
    qsizetype done = 0;
    // Page by page: readability changes only at page bounds, so one failed
    // page leaves the others readable.
    while (done < bytes.size()) {
        const quintptr at = address + quintptr(done);
        if (at < address)
            break; // the range runs past the top of the address space
        const quintptr pageLeft = pageSize() - (at % pageSize());
        const size_t chunk = size_t(qMin<quintptr>(pageLeft, quintptr(bytes.size() - done)));
        if (!readExact(at, bytes.data() + done, chunk))
            std::fill_n(bytes.data() + done, chunk, '\0');
        done += qsizetype(chunk);
    }
    return bytes;
}

} // namespace platform
