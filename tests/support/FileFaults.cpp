#include "FileFaults.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace {

struct Active {
    FileFaults::Faults faults;
    QByteArray nameEnd;
    dev_t device = 0;
    ino_t inode = 0;
    bool sized = false;
    dev_t renumberedDevice = 0;
    ino_t renumberedInode = 0;
    bool renumbered = false;
    int injected = 0;
};
Active *g_active = nullptr;

// The name of the file open at `fd` when it ends as the faults say, else an empty one.
QByteArray nameForFaults(int fd)
{
    if (!g_active || g_active->nameEnd.isEmpty())
        return {};
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[PATH_MAX];
    const ssize_t length = ::readlink(link, name, sizeof name);
    const QByteArray named(name, length > 0 ? length : 0);
    return named.endsWith(g_active->nameEnd) ? named : QByteArray();
}

// Whether flock of `fd` is to fail: the file's path holds the part asked for, if any.
bool lockFails(int fd)
{
    if (!g_active || !g_active->faults.lockError)
        return false;
    if (g_active->faults.lockIn.isEmpty())
        return true;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[PATH_MAX];
    const ssize_t length = ::readlink(link, name, sizeof name);
    return QByteArray(name, length > 0 ? length : 0).contains(QFile::encodeName(g_active->faults.lockIn));
}

bool namedForFaults(int fd)
{
    return !nameForFaults(fd).isEmpty();
}

// Gives the file's name to a new copy of it.
void replaceByCopy(const QByteArray &name)
{
    QFile file(QFile::decodeName(name));
    const QByteArray copy = name + ".kopya";
    QFile out(QFile::decodeName(copy));
    if (file.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) && out.write(file.readAll()) >= 0) {
        out.close();
        ::syscall(SYS_rename, copy.constData(), name.constData());
    }
}

bool sizedFile(dev_t device, ino_t inode)
{
    return g_active && g_active->sized && g_active->device == device && g_active->inode == inode;
}

// The number reported for the file with `inode`: another one for the file renumbered.
ino_t reportedInode(dev_t device, ino_t inode)
{
    if (g_active && g_active->renumbered && g_active->renumberedDevice == device && g_active->renumberedInode == inode) {
        ++g_active->injected;
        return inode + 1000003;
    }
    return inode;
}

// A stat buffer as the faults report it.
void report(struct stat *buffer)
{
    if (sizedFile(buffer->st_dev, buffer->st_ino)) {
        ++g_active->injected;
        buffer->st_size = off_t(g_active->faults.reportedSize);
    }
    buffer->st_ino = reportedInode(buffer->st_dev, buffer->st_ino);
}

} // namespace

// These take the C library's place in the test program, and so in the libraries it loads.
extern "C" int flock(int fd, int operation) noexcept
{
    if (lockFails(fd)) {
        ++g_active->injected;
        errno = g_active->faults.lockError;
        return -1;
    }
    if (g_active && g_active->faults.replacedAtLock) {
        if (const QByteArray name = nameForFaults(fd); !name.isEmpty()) {
            ++g_active->injected;
            replaceByCopy(name);
        }
    }
    return int(::syscall(SYS_flock, fd, operation));
}

extern "C" int statx(int dir, const char *path, int flags, unsigned int mask, struct statx *buffer) noexcept
{
    const int rc = int(::syscall(SYS_statx, dir, path, flags, mask, buffer));
    if (rc == 0 && (buffer->stx_mask & STATX_INO)) {
        const dev_t device = makedev(buffer->stx_dev_major, buffer->stx_dev_minor);
        if (sizedFile(device, buffer->stx_ino)) {
            ++g_active->injected;
            buffer->stx_size = quint64(g_active->faults.reportedSize);
        }
        buffer->stx_ino = reportedInode(device, buffer->stx_ino);
    }
    return rc;
}

extern "C" int fstat(int fd, struct stat *buffer) noexcept
{
    const int rc = int(::syscall(SYS_fstat, fd, buffer));
    if (rc == 0)
        report(buffer);
    return rc;
}

extern "C" int stat(const char *path, struct stat *buffer) noexcept
{
    const int rc = int(::syscall(SYS_newfstatat, AT_FDCWD, path, buffer, 0));
    if (rc == 0)
        report(buffer);
    return rc;
}

extern "C" int lstat(const char *path, struct stat *buffer) noexcept
{
    const int rc = int(::syscall(SYS_newfstatat, AT_FDCWD, path, buffer, AT_SYMLINK_NOFOLLOW));
    if (rc == 0)
        report(buffer);
    return rc;
}

extern "C" int stat64(const char *path, struct stat64 *buffer) noexcept
{
    return stat(path, reinterpret_cast<struct stat *>(buffer));
}

extern "C" int lstat64(const char *path, struct stat64 *buffer) noexcept
{
    return lstat(path, reinterpret_cast<struct stat *>(buffer));
}

extern "C" int fstat64(int fd, struct stat64 *buffer) noexcept
{
    static_assert(sizeof(struct stat64) == sizeof(struct stat));
    return fstat(fd, reinterpret_cast<struct stat *>(buffer));
}

extern "C" int fsync(int fd)
{
    if (g_active && g_active->faults.syncError && namedForFaults(fd)) {
        ++g_active->injected;
        errno = g_active->faults.syncError;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int close(int fd)
{
    const bool fails = g_active && g_active->faults.closeError && namedForFaults(fd);
    const int rc = int(::syscall(SYS_close, fd));
    if (rc != 0 || !fails)
        return rc;
    ++g_active->injected;
    errno = g_active->faults.closeError;
    return -1;
}

FileFaults::FileFaults(const Faults &faults)
{
    auto *active = new Active{faults, QFile::encodeName(faults.nameEnd)};
    struct stat st {};
    if (!faults.sizeOf.isEmpty() && ::syscall(SYS_stat, QFile::encodeName(faults.sizeOf).constData(), &st) == 0) {
        active->device = st.st_dev;
        active->inode = st.st_ino;
        active->sized = true;
    }
    if (!faults.renumbered.isEmpty() && ::syscall(SYS_stat, QFile::encodeName(faults.renumbered).constData(), &st) == 0) {
        active->renumberedDevice = st.st_dev;
        active->renumberedInode = st.st_ino;
        active->renumbered = true;
    }
    g_active = active;
}

FileFaults::~FileFaults()
{
    delete std::exchange(g_active, nullptr);
}

int FileFaults::injected() const
{
    return g_active ? g_active->injected : 0;
}
