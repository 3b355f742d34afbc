#include "platform/EngineFiles.h"

#include "platform/FileIdentity.h"

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace {

thread_local FileFailure t_fileFailure;
// The first failing open() within one opening of a file: the engine retries read-only.
thread_local int t_firstOpenError = 0;
// The descriptor the last open() within one opening of a file gave.
thread_local int t_openedFd = -1;

void noteFileFailure(const char *path, int error)
{
    if (!t_fileFailure.set)
        t_fileFailure = {true, error, QByteArray(path ? path : "")};
}

// What a register's file held when its reader took it: its size and its first bytes, which every
// commit rewrites (the change counter; an encrypted first page is written anew, with a fresh IV).
struct FileStamp {
    bool valid = false;
    long long size = 0;
    unsigned char head[100] = {};
    bool operator==(const FileStamp &other) const
    {
        return valid && other.valid && size == other.size && std::memcmp(head, other.head, sizeof head) == 0;
    }
};

FileStamp stampOf(int fd)
{
    FileStamp stamp;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return stamp;
    stamp.size = st.st_size;
    const ssize_t n = ::pread(fd, stamp.head, sizeof stamp.head, 0);
    stamp.valid = n >= 0;
    return stamp;
}

struct NotingFile {
    sqlite3_file base;
    const char *path;  // the engine keeps the name until the file is closed
    int fd;            // the descriptor its opening got, -1 when it took one it had already
    bool mainDb;
    int lockLevel;     // the engine's lock on it, as this layer saw it taken and given up
    // The file as it was when a change last took its write lock (reserved, from shared): no
    // writer that keeps to the locks can have changed it since the shared lock was taken, nor
    // can one until the lock is given up. Only changes pay for it, never reads.
    FileStamp taken;
    // Whether the engine has written or cut the file since.
    bool written;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

NotingFile *noting(sqlite3_file *file)
{
    return reinterpret_cast<NotingFile *>(file);
}

// Runs one call on the real file, noting its failure; `benign` is a result that is no failure.
// A lock call (`lockCall`) may make other calls after the one that failed: the real layer keeps
// that one's error number.
template <typename Call>
int notedCall(sqlite3_file *file, Call call, int benign = SQLITE_OK, bool lockCall = false)
{
    NotingFile *f = noting(file);
    const int rc = call(f->real());
    int error = errno;
    if (rc != SQLITE_OK && rc != benign) {
        int last = 0;
        if (lockCall && f->real()->pMethods->xFileControl(f->real(), SQLITE_FCNTL_LAST_ERRNO, &last) == SQLITE_OK && last != 0)
            error = last;
        noteFileFailure(f->path, error);
    }
    return rc;
}

const sqlite3_io_methods *realMethods(sqlite3_file *file)
{
    return noting(file)->real()->pMethods;
}

const sqlite3_io_methods notingMethods = {
    3,
    [](sqlite3_file *file) { return realMethods(file)->xClose(noting(file)->real()); },
    [](sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xRead(r, buffer, amount, offset); },
                         SQLITE_IOERR_SHORT_READ);
    },
    [](sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset) {
        noting(file)->written = true;
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xWrite(r, buffer, amount, offset); });
    },
    [](sqlite3_file *file, sqlite3_int64 size) {
        noting(file)->written = true;
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xTruncate(r, size); });
    },
    [](sqlite3_file *file, int flags) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xSync(r, flags); });
    },
    [](sqlite3_file *file, sqlite3_int64 *size) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xFileSize(r, size); });
    },
    // Another connection's hold (busy) is no failure of the file.
    [](sqlite3_file *file, int lock) {
        NotingFile *f = noting(file);
        const int rc = notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xLock(r, lock); }, SQLITE_BUSY, true);
        if (rc == SQLITE_OK) {
            if (f->mainDb && f->lockLevel == SQLITE_LOCK_SHARED && lock == SQLITE_LOCK_RESERVED) {
                f->taken = stampOf(f->fd);
                f->written = false;
            }
            f->lockLevel = lock;
        }
        return rc;
    },
    [](sqlite3_file *file, int lock) {
        const int rc = notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xUnlock(r, lock); }, SQLITE_OK, true);
        if (rc == SQLITE_OK)
            noting(file)->lockLevel = lock;
        return rc;
    },
    [](sqlite3_file *file, int *out) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xCheckReservedLock(r, out); }, SQLITE_OK, true);
    },
    [](sqlite3_file *file, int op, void *arg) {
        NotingFile *f = noting(file);
        // Moved when the name no longer names the open file (it was moved away, or a file renamed
        // over it: writes to it would be lost). The two are compared as they are now: a cloud
        // mount (rclone with its write cache) gives a file another inode number a moment after it
        // was written or uploaded, which the engine's own check, against the number at the
        // opening, takes for a move again and again, refusing every write, however often the
        // file is opened anew.
        if (op == SQLITE_FCNTL_HAS_MOVED && f->fd >= 0 && f->path) {
            *static_cast<int *>(arg) = FileIdentity::stillNamed(f->fd, f->path, FileIdentity::Links::Follow) ? 0 : 1;
            return SQLITE_OK;
        }
        return realMethods(file)->xFileControl(f->real(), op, arg);
    },
    [](sqlite3_file *file) { return realMethods(file)->xSectorSize(noting(file)->real()); },
    [](sqlite3_file *file) { return realMethods(file)->xDeviceCharacteristics(noting(file)->real()); },
    [](sqlite3_file *file, int page, int size, int extend, void volatile **out) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(noting(file)->real(), page, size, extend, out) : SQLITE_IOERR_SHMMAP;
    },
    [](sqlite3_file *file, int offset, int n, int flags) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(noting(file)->real(), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
    },
    [](sqlite3_file *file) {
        const sqlite3_io_methods *m = realMethods(file);
        if (m->iVersion >= 2 && m->xShmBarrier)
            m->xShmBarrier(noting(file)->real());
    },
    [](sqlite3_file *file, int deleteFlag) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(noting(file)->real(), deleteFlag) : SQLITE_OK;
    },
    [](sqlite3_file *file, sqlite3_int64 offset, int amount, void **out) {
        const sqlite3_io_methods *m = realMethods(file);
        if (m->iVersion >= 3 && m->xFetch)
            return m->xFetch(noting(file)->real(), offset, amount, out);
        *out = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file *file, sqlite3_int64 offset, void *page) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(noting(file)->real(), offset, page) : SQLITE_OK;
    },
};

sqlite3_vfs *realVfs(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

using OpenCall = int (*)(const char *, int, int);
OpenCall g_systemOpen = nullptr;

int notingOpenCall(const char *path, int flags, int mode)
{
    const int fd = g_systemOpen(path, flags, mode);
    if (fd < 0 && t_firstOpenError == 0)
        t_firstOpenError = errno;
    if (fd >= 0)
        t_openedFd = fd;
    return fd;
}

int notingOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    NotingFile *f = noting(file);
    f->path = name;
    t_firstOpenError = 0;
    t_openedFd = -1;
    sqlite3_vfs *real = realVfs(vfs);
    const int rc = real->xOpen(real, name, f->real(), flags, outFlags);
    const int error = t_firstOpenError ? t_firstOpenError : errno;
    if (rc != SQLITE_OK) {
        noteFileFailure(name, error);
        f->base.pMethods = nullptr;
        return rc;
    }
    f->fd = t_openedFd;
    f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->lockLevel = SQLITE_LOCK_NONE;
    f->taken = {};
    f->written = false;
    f->base.pMethods = &notingMethods;
    return SQLITE_OK;
}

} // namespace

const char *NotingVfsName()
{
    static const char *const name = [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "malvoran-noting";
        vfs.pNext = nullptr;
        vfs.pAppData = real;
        vfs.szOsFile = int(sizeof(NotingFile)) + real->szOsFile;
        vfs.xOpen = notingOpen;
        vfs.xDelete = [](sqlite3_vfs *v, const char *path, int syncDir) {
            const int rc = realVfs(v)->xDelete(realVfs(v), path, syncDir);
            const int error = errno;
            if (rc != SQLITE_OK && rc != SQLITE_IOERR_DELETE_NOENT)
                noteFileFailure(path, error);
            return rc;
        };
        vfs.xAccess = [](sqlite3_vfs *v, const char *path, int flags, int *out) {
            const int rc = realVfs(v)->xAccess(realVfs(v), path, flags, out);
            const int error = errno;
            if (rc != SQLITE_OK)
                noteFileFailure(path, error);
            return rc;
        };
        vfs.xFullPathname = [](sqlite3_vfs *v, const char *path, int n, char *out) {
            return realVfs(v)->xFullPathname(realVfs(v), path, n, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs *v, const char *path) { return realVfs(v)->xDlOpen(realVfs(v), path); };
        vfs.xDlError = [](sqlite3_vfs *v, int n, char *out) { realVfs(v)->xDlError(realVfs(v), n, out); };
        vfs.xDlSym = [](sqlite3_vfs *v, void *lib, const char *symbol) { return realVfs(v)->xDlSym(realVfs(v), lib, symbol); };
        vfs.xDlClose = [](sqlite3_vfs *v, void *lib) { realVfs(v)->xDlClose(realVfs(v), lib); };
        vfs.xRandomness = [](sqlite3_vfs *v, int n, char *out) { return realVfs(v)->xRandomness(realVfs(v), n, out); };
        vfs.xSleep = [](sqlite3_vfs *v, int micro) { return realVfs(v)->xSleep(realVfs(v), micro); };
        vfs.xCurrentTime = [](sqlite3_vfs *v, double *out) { return realVfs(v)->xCurrentTime(realVfs(v), out); };
        vfs.xGetLastError = [](sqlite3_vfs *v, int n, char *out) { return realVfs(v)->xGetLastError(realVfs(v), n, out); };
        if (real->iVersion >= 2)
            vfs.xCurrentTimeInt64 = [](sqlite3_vfs *v, sqlite3_int64 *out) {
                return realVfs(v)->xCurrentTimeInt64(realVfs(v), out);
            };
        if (real->iVersion >= 3) {
            vfs.xSetSystemCall = [](sqlite3_vfs *v, const char *call, sqlite3_syscall_ptr p) {
                return realVfs(v)->xSetSystemCall(realVfs(v), call, p);
            };
            vfs.xGetSystemCall = [](sqlite3_vfs *v, const char *call) { return realVfs(v)->xGetSystemCall(realVfs(v), call); };
            vfs.xNextSystemCall = [](sqlite3_vfs *v, const char *call) { return realVfs(v)->xNextSystemCall(realVfs(v), call); };
            // The engine retries a failed opening read-only; the first failure is the cause.
            if (const sqlite3_syscall_ptr open = real->xGetSystemCall(real, "open")) {
                g_systemOpen = reinterpret_cast<OpenCall>(open);
                real->xSetSystemCall(real, "open", reinterpret_cast<sqlite3_syscall_ptr>(notingOpenCall));
            }
        }
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

void ClearFileFailure()
{
    t_fileFailure.set = false;
}

FileFailure NotedFileFailure()
{
    return t_fileFailure;
}

namespace {
// The main file of a connection as this layer opened it; null when it is not one of its.
NotingFile *mainFile(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || file->pMethods != &notingMethods)
        return nullptr;
    return noting(file);
}
} // namespace

int MainFileDescriptor(sqlite3 *db)
{
    const NotingFile *f = mainFile(db);
    return f ? f->fd : -1;
}

bool MainFileStillNamed(sqlite3 *db)
{
    const NotingFile *f = mainFile(db);
    return f && f->fd >= 0 && f->path && FileIdentity::stillNamed(f->fd, f->path, FileIdentity::Links::Follow);
}

int LockMainFileShared(sqlite3 *db, bool lock)
{
    NotingFile *f = mainFile(db);
    if (!f)
        return SQLITE_MISUSE;
    ClearFileFailure();
    sqlite3_file *file = &f->base;
    return lock ? file->pMethods->xLock(file, SQLITE_LOCK_SHARED) : file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
}

bool MainFileChangedUnderLock(sqlite3 *db)
{
    const NotingFile *f = mainFile(db);
    // Pages the engine wrote itself before the commit (its cache spilled) change the file too.
    if (!f || !f->taken.valid || f->written || f->lockLevel < SQLITE_LOCK_RESERVED)
        return false;
    return !(stampOf(f->fd) == f->taken);
}

bool MainFileAsTaken(sqlite3 *db, sqlite3 *other)
{
    const NotingFile *f = mainFile(db);
    const NotingFile *o = mainFile(other);
    if (!f || !o || !f->taken.valid)
        return true;  // nothing was noted to compare with
    return stampOf(o->fd) == f->taken;
}
