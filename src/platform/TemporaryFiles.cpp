#include "platform/TemporaryFiles.h"

#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString Suffix = QStringLiteral(".yeni");

#ifdef Q_OS_UNIX
// Removes the file at `path` when nobody holds it, with its companions.
void removeIfStale(const QString &path, const QStringList &companions)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st {};
    // Held while the files go, so that no maker comes back to them meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && TemporaryFiles::stillNamed(fd, name)) {
        for (const QString &suffix : companions)
            QFile::remove(path + suffix);
        ::unlink(name.constData());
    }
    ::close(fd);
}

// The last way, for file systems with neither a rename that refuses to replace nor hard links
// (exFAT through FUSE, rclone, sshfs, network shares): `target` is looked up, and only a free
// name is given by a plain rename, under an exclusive lock on its folder. Placings of this
// program into that folder take turns under the lock, so none replaces another's file; a
// program that does not take the lock and writes that very name between the look-up and the
// rename could lose its file: no more can be had there. A kill leaves `source` under its own
// name or the whole file under `target`. 0, or -1 with errno.
int renameIfFree(const QByteArray &source, const QByteArray &target)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be locked (a file system without locks) is placed into unlocked.
    if (dir >= 0)
        TemporaryFiles::waitForLock(dir, LOCK_EX);
    struct stat taken {};
    int rc = -1;
    if (::lstat(target.constData(), &taken) == 0)
        errno = EEXIST;  // any kind of entry, a dangling link too: rename would replace it
    else if (errno == ENOENT)
        rc = ::rename(source.constData(), target.constData());
    const int cause = errno;
    if (dir >= 0)
        ::close(dir);
    errno = cause;
    return rc;
}
#endif

} // namespace

namespace TemporaryFiles {

#ifdef Q_OS_UNIX
bool stillNamed(int fd, const QByteArray &path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

int waitForLock(int fd, int operation)
{
    int rc;
    do
        rc = ::flock(fd, operation);
    while (rc != 0 && errno == EINTR);
    return rc;
}
#endif

Making::Making(const QString &finalPath)
{
#ifdef Q_OS_UNIX
    // A cleaner may take a file in the moment between its creation and its lock: it is then
    // gone, and another name is tried.
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        m_path = finalPath
            + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) + Suffix;
        const QByteArray name = QFile::encodeName(m_path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            m_error = SystemReason::text(error);
            if (error == EEXIST)
                continue;
            return;
        }
        const int rc = waitForLock(fd, LOCK_EX);
        if (rc == 0 && stillNamed(fd, name)) {
            m_fd = fd;
            m_error.clear();
            return;
        }
        m_error = SystemReason::text(rc == 0 ? ENOENT : errno);
        ::close(fd);
    }
#else
    m_error = QStringLiteral("geçici dosya bu sistemde tutulamaz");
    Q_UNUSED(finalPath);
#endif
}

Making::~Making()
{
    release();
}

void Making::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
}

Placing place(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_UNIX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int rc = -1;
#ifdef Q_OS_LINUX
    rc = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // EINVAL: a file system that cannot rename without replacing (some network ones); ENOSYS: a
    // kernel without the call. A hard link never takes a name that is taken either.
    const bool linkInstead = rc != 0 && (errno == EINVAL || errno == ENOSYS);
#else
    const bool linkInstead = true;
#endif
    if (linkInstead) {
        rc = ::link(source.constData(), target.constData());
        // Should the first name stay, it names the placed file still: a later cleaning takes
        // that name only.
        if (rc == 0)
            ::unlink(source.constData());
        // EPERM (exFAT), EIO (rclone), EOPNOTSUPP, EMLINK ...: no second name can be had there.
        else if (errno != EEXIST)
            rc = renameIfFree(source, target);
    }
    if (rc == 0)
        return Placing::Placed;
    const int cause = errno;
    if (error)
        *error = SystemReason::text(cause);
    return cause == EEXIST ? Placing::NameTaken : Placing::Failed;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    if (error)
        *error = QStringLiteral("dosya bu sistemde yerine konamaz");
    return Placing::Failed;
#endif
}

void removeStale(const QString &folder, const QString &finalName, const QStringList &companions)
{
#ifdef Q_OS_UNIX
    const QRegularExpression made(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:%1)\\.[0-9a-f]{16}%2").arg(finalName, QRegularExpression::escape(Suffix))));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (made.match(name).hasMatch()) {
            removeIfStale(dir.filePath(name), companions);
            continue;
        }
        // A companion without its file: the maker makes the file first and removes it first,
        // so this one's maker died between removing the two.
        for (const QString &suffix : companions) {
            if (!name.endsWith(suffix))
                continue;
            const QString owner = name.chopped(suffix.size());
            if (made.match(owner).hasMatch() && !QFileInfo::exists(dir.filePath(owner))) {
                QFile::remove(dir.filePath(name));
                break;
            }
        }
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(finalName);
    Q_UNUSED(companions);
#endif
}

} // namespace TemporaryFiles
