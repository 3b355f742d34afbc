#include "FileFaults.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace {

// How far a descriptor has written the file it is open on.
struct Written {
    dev_t device = 0;
    ino_t inode = 0;
    off_t end = 0;
};

struct Active {
    FileFaults::Faults faults;
    QByteArray nameEnd;
    QByteArray lockIn;
    QByteArray sequentialIn;
    // By descriptor, for the files written only from start to end; a descriptor found open on
    // another file (closed and its number given again) starts again from nothing.
    std::mutex writtenMutex;
    std::map<int, Written> written;
    dev_t device = 0;
    ino_t inode = 0;
    bool sized = false;
    dev_t renumberedDevice = 0;
    ino_t renumberedInode = 0;
    bool renumbered = false;
    int injected = 0;
};
Active *g_active = nullptr;

// The path of the file open at `fd`, as the system names it.
QByteArray pathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[PATH_MAX];
    const ssize_t length = ::readlink(link, name, sizeof name);
    return QByteArray(name, length > 0 ? length : 0);
}

// The name of the file open at `fd` when it ends as the faults say, else an empty one.
QByteArray nameForFaults(int fd)
{
    if (!g_active || g_active->nameEnd.isEmpty())
        return {};
    const QByteArray named = pathOf(fd);
    return named.endsWith(g_active->nameEnd) ? named : QByteArray();
}

// Whether a lock of `fd` (flock or a record lock) is to fail: the file's path holds the part
// asked for, if any.
bool lockFails(int fd)
{
    if (!g_active || !g_active->faults.lockError)
        return false;
    return g_active->lockIn.isEmpty() || pathOf(fd).contains(g_active->lockIn);
}

// The fcntl commands that take, give up or test a record lock.
bool isRecordLock(int command)
{
    switch (command) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
        return true;
    default:
        return false;
    }
}

int control(int fd, int command, void *argument)
{
    if (isRecordLock(command) && lockFails(fd)) {
        ++g_active->injected;
        errno = g_active->faults.lockError;
        return -1;
    }
    return int(::syscall(SYS_fcntl, fd, command, argument));
}

// A write of `length` bytes through `fd` at `offset` (-1: at the descriptor's position) that
// `write` makes, unless the file lies where files are taken only from start to end and the
// descriptor has already written past that offset.
template <typename Write>
ssize_t sequentially(int fd, off_t offset, Write write)
{
    if (!g_active || !g_active->faults.sequentialError || g_active->sequentialIn.isEmpty()
        || !pathOf(fd).contains(g_active->sequentialIn))
        return write();
    struct stat st {};
    if (::syscall(SYS_fstat, fd, &st) != 0)
        return write();
    if (offset < 0) {
        const long flags = ::syscall(SYS_fcntl, fd, F_GETFL);
        offset = flags >= 0 && (flags & O_APPEND) ? st.st_size : off_t(::syscall(SYS_lseek, fd, 0, SEEK_CUR));
        if (offset < 0)
            return write();
    }
    const std::lock_guard<std::mutex> guard(g_active->writtenMutex);
    Written &written = g_active->written[fd];
    if (written.device != st.st_dev || written.inode != st.st_ino)
        written = Written{st.st_dev, st.st_ino, 0};
    if (offset < written.end) {
        ++g_active->injected;
        errno = g_active->faults.sequentialError;
        return -1;
    }
    const ssize_t n = write();
    if (n > 0)
        written.end = std::max(written.end, offset + off_t(n));
    return n;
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

// fcntl's third argument, where it has one, is an int or a pointer: read as a pointer, it passes
// either on to the kernel unchanged, as the C library's own fcntl does.
extern "C" int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return control(fd, command, argument);
}

// The name the C library's headers give fcntl where offsets are 64-bit (the engine calls this).
extern "C" int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

extern "C" ssize_t write(int fd, const void *buffer, size_t length)
{
    return sequentially(fd, -1, [&] { return ssize_t(::syscall(SYS_write, fd, buffer, length)); });
}

extern "C" ssize_t writev(int fd, const struct iovec *vector, int count)
{
    return sequentially(fd, -1, [&] { return ssize_t(::syscall(SYS_writev, fd, vector, count)); });
}

extern "C" ssize_t pwrite64(int fd, const void *buffer, size_t length, off64_t offset)
{
    return sequentially(fd, offset, [&] { return ssize_t(::syscall(SYS_pwrite64, fd, buffer, length, offset)); });
}

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t length, off_t offset)
{
    return pwrite64(fd, buffer, length, offset);
}

// The kernel takes the offset in two halves (on a 64-bit system the low one holds it whole).
extern "C" ssize_t pwritev64(int fd, const struct iovec *vector, int count, off64_t offset)
{
    return sequentially(fd, offset, [&] {
        return ssize_t(::syscall(SYS_pwritev, fd, vector, count, long(offset), long(quint64(offset) >> 32)));
    });
}

extern "C" ssize_t pwritev(int fd, const struct iovec *vector, int count, off_t offset)
{
    return pwritev64(fd, vector, count, offset);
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
    if (g_active) {
        const std::lock_guard<std::mutex> guard(g_active->writtenMutex);
        g_active->written.erase(fd);
    }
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
    auto *active = new Active{faults, QFile::encodeName(faults.nameEnd), QFile::encodeName(faults.lockIn),
                              QFile::encodeName(faults.sequentialIn)};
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
