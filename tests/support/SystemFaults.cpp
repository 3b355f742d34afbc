/*
 * Replaces flock, fsync, fdatasync and close in the test program so that, while a SystemFaults
 * lives, a call on a descriptor whose path (read through /proc/self/fd) holds the given part fails
 * with the chosen errno. The constructor publishes one Active record through an atomic pointer,
 * each wrapper asks faultFor, which counts every fault it gives, and any other call goes to the
 * kernel by syscall.
 */
#include "SystemFaults.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

struct Active {
    QByteArray pathPart;
    SystemFaults::Faults faults;
    std::atomic<int> failed{0};
};
std::atomic<Active *> g_active{nullptr};

// The fault to give on `fd`, 0 for none: only a file whose path holds the part is touched.
int faultFor(int fd, int SystemFaults::Faults::*which)
{
    Active *active = g_active.load();
    if (!active || active->faults.*which == 0)
        return 0;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const int saved = errno;
    // One byte is kept spare and errno is restored, so a failed lookup leaves the caller's errno
    // as it was.
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    errno = saved;
    if (n <= 0)
        return 0;
    if (!QByteArray(path, int(n)).contains(active->pathPart))
        return 0;
    ++active->failed;
    return active->faults.*which;
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (const int error = faultFor(fd, &SystemFaults::Faults::flockError)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_flock, fd, operation));
}

extern "C" int fsync(int fd)
{
    if (const int error = faultFor(fd, &SystemFaults::Faults::fsyncError)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    // fdatasync takes fsyncError too, so one setting fails both kinds of sync.
    if (const int error = faultFor(fd, &SystemFaults::Faults::fsyncError)) {
        errno = error;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int close(int fd)
{
    // As a cloud mount does: the descriptor is gone either way.
    const int error = faultFor(fd, &SystemFaults::Faults::closeError);
    // The fault is looked up before closing, because a closed descriptor's /proc link no longer
    // names the file.
    const int rc = int(::syscall(SYS_close, fd));
    if (error) {
        errno = error;
        return -1;
    }
    return rc;
}

SystemFaults::SystemFaults(const QString &pathPart, Faults faults)
{
    auto *active = new Active;
    active->pathPart = QFile::encodeName(pathPart);
    active->faults = faults;
    g_active.store(active);
}

SystemFaults::~SystemFaults()
{
    // Clearing the pointer first sends later calls straight to the kernel.
    delete g_active.exchange(nullptr);
}

int SystemFaults::failed() const
{
    Active *active = g_active.load();
    return active ? active->failed.load() : 0;
}
