#include "platform/TemporaryFiles.h"

#include "platform/FileIdentity.h"
#include "platform/SystemReason.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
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
// Before the suffix of a file made without a lock.
const QString UnlockedMark = QStringLiteral(".kilitsiz");

#ifdef Q_OS_UNIX
// Whether nothing has written the file for TemporaryFiles::UnwrittenSeconds.
bool unwrittenForLong(const struct stat &st)
{
    return QDateTime::currentSecsSinceEpoch() - qint64(st.st_mtime) > TemporaryFiles::UnwrittenSeconds;
}

// Removes the file at `path` when its maker has gone, with its companions. `madeUnlocked`: its
// name says it was made without a lock, so a lock that can be taken tells nothing of its maker.
void removeIfStale(const QString &path, bool madeUnlocked, const QStringList &companions)
{
    using TemporaryFiles::Lock;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st {};
    bool stale = false;
    // Held while the files go, so that no maker comes back to them meanwhile. Never waits.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        switch (TemporaryFiles::waitForLock(fd, LOCK_EX, 0)) {
        case Lock::Taken: stale = !madeUnlocked || unwrittenForLong(st); break;
        case Lock::NoLocks: stale = unwrittenForLong(st); break;
        case Lock::HeldByAnother:
        case Lock::Failed: break;
        }
    }
    if (stale && FileIdentity::stillNamed(fd, name.constData(), FileIdentity::Links::NoFollow)) {
        for (const QString &suffix : companions)
            QFile::remove(path + suffix);
        ::unlink(name.constData());
    }
    ::close(fd);
}

// Opens `path` as a folder of the user's own that no other user may enter, not following a
// link; anything else, another user may have made or may write into. Its descriptor, or -1 with
// `wrong` saying what is wrong with it.
int openPrivateFolder(const QString &path, QString *wrong)
{
    const int dir = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (dir < 0)
        *wrong = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("bir klasör değil (bir dosya ya da bağlantı)")
                                                    : SystemReason::text(errno);
    else if (::fstat(dir, &st) != 0)
        *wrong = SystemReason::text(errno);
    else if (st.st_uid != ::geteuid())
        *wrong = QStringLiteral("başka bir kullanıcının");
    else if (st.st_mode & 077)
        *wrong = QStringLiteral("başka kullanıcılar da erişebilir (izinleri 0700 olmalı)");
    else
        return dir;
    if (dir >= 0)
        ::close(dir);
    return -1;
}

// The folder the stand-in locks live in, where no other user can write: the user's runtime
// folder, else (none, or one that is not the user's: su keeps the first user's) a folder of the
// user's own in the temporary folder, made with mode 0700. Its descriptor (and its path in
// `place`), or -1 with `why` naming it and the reason.
int openStandInFolder(QString *place, QString *why)
{
    QString wrong;
    *place = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!place->isEmpty())
        if (const int dir = openPrivateFolder(*place, &wrong); dir >= 0)
            return dir;
    *place = QDir(QDir::tempPath()).filePath(QStringLiteral("malvoran-%1").arg(::geteuid()));
    if (::mkdir(QFile::encodeName(*place).constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("Kilit klasörü oluşturulamadı: %1: %2").arg(*place, SystemReason::text(errno));
        return -1;
    }
    const int dir = openPrivateFolder(*place, &wrong);
    if (dir < 0)
        *why = QStringLiteral("Kilit klasörü kullanılamaz: %1: %2").arg(*place, wrong);
    return dir;
}

// Takes a lock file standing for `folder` where the folder itself cannot be locked (it may be
// written into but not opened: mode 0300; or its file system has no locks): in the stand-in
// folder (openStandInFolder), named after the folder's device and inode, so that every placing
// of this program into that folder takes the same one. The descriptor that holds it, or -1 with
// `why` naming the lock file (or its folder) and the reason.
int lockStandIn(const QByteArray &folder, QString *why)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) {
        *why = QStringLiteral("%1: %2").arg(QFile::decodeName(folder), SystemReason::text(errno));
        return -1;
    }
    QString place;
    const int dir = openStandInFolder(&place, why);
    if (dir < 0)
        return -1;
    const QString name = QStringLiteral("malvoran-klasor-%1-%2.lock").arg(quint64(st.st_dev), 0, 16).arg(quint64(st.st_ino), 0, 16);
    const int fd = ::openat(dir, QFile::encodeName(name).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    int cause = errno;
    ::close(dir);
    const QString lockFile = QDir(place).filePath(name);
    if (fd < 0) {
        *why = QStringLiteral("Klasörün kilit dosyası açılamadı: %1: %2").arg(lockFile, SystemReason::text(cause));
        return -1;
    }
    const TemporaryFiles::Lock lock = TemporaryFiles::waitForLock(fd, LOCK_EX);
    if (lock == TemporaryFiles::Lock::Taken)
        return fd;
    cause = errno;
    ::close(fd);
    *why = lock == TemporaryFiles::Lock::HeldByAnother
        ? QStringLiteral("Klasörün kilit dosyasını başka bir program kilitli tutuyor: %1").arg(lockFile)
        : QStringLiteral("Klasörün kilit dosyası kilitlenemedi: %1: %2").arg(lockFile, SystemReason::text(cause));
    return -1;
}

// Takes the lock placings into `folder` share: on the folder itself where it can be (instances
// on other machines see it too on a share with a lock service), else on its stand-in. The
// descriptor that holds it, or -1 with `why` naming what is held or could not be had, and why.
// Never goes on unlocked because a lock could not be had.
int lockFolder(const QByteArray &folder, QString *why)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const TemporaryFiles::Lock lock = TemporaryFiles::waitForLock(dir, LOCK_EX);
        if (lock == TemporaryFiles::Lock::Taken)
            return dir;
        ::close(dir);
        if (lock == TemporaryFiles::Lock::HeldByAnother) {
            *why = QStringLiteral("Klasörü başka bir program kilitli tutuyor: %1").arg(QFile::decodeName(folder));
            return -1;
        }
    }
    return lockStandIn(folder, why);
}

// The last way, for file systems with neither a rename that refuses to replace nor hard links
// (exFAT through FUSE, rclone, sshfs, network shares): `target` is looked up, and only a free
// name is given by a plain rename, under the lock placings into its folder share (lockFolder).
// Placings of this program into that folder take turns under the lock, so none replaces
// another's file; a program that does not take the lock and writes that very name between the
// look-up and the rename could lose its file: no more can be had there. A name that only this
// process gives needs no turn. A kill leaves `source` under its own name or the whole file under
// `target`. `why` gets the reason of anything but Placed.
TemporaryFiles::Placing renameIfFree(const QByteArray &source, const QByteArray &target, TemporaryFiles::Names names,
                                     QString *why)
{
    using TemporaryFiles::Placing;
    int held = -1;
    if (names == TemporaryFiles::Names::Shared) {
        held = lockFolder(QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()), why);
        if (held < 0)
            return Placing::TurnNotHad;
    }
    struct stat taken {};
    int cause = 0;
    if (::lstat(target.constData(), &taken) == 0)
        cause = EEXIST;  // any kind of entry, a dangling link too: rename would replace it
    else if (errno != ENOENT || ::rename(source.constData(), target.constData()) != 0)
        cause = errno;
    if (held >= 0)
        ::close(held);
    if (cause == 0)
        return Placing::Placed;
    *why = SystemReason::text(cause);
    return cause == EEXIST ? Placing::NameTaken : Placing::Failed;
}
#endif

} // namespace

namespace TemporaryFiles {

#ifdef Q_OS_UNIX
Lock waitForLock(int fd, int operation, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    unsigned long pause = 2;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return Lock::Taken;
        const int cause = errno;
        if (cause == EINTR)
            continue;
        if (cause == ENOLCK || cause == EOPNOTSUPP || cause == ENOSYS)
            return Lock::NoLocks;
        if (cause != EWOULDBLOCK)
            return Lock::Failed;
        if (deadline.hasExpired()) {
            errno = EWOULDBLOCK;
            return Lock::HeldByAnother;
        }
        // Short pauses first: most holds are a save of a few milliseconds.
        QThread::msleep(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime())));
        pause = std::min(pause * 2, 50UL);
    }
}
#endif

Making::Making(const QString &finalPath)
{
#ifdef Q_OS_UNIX
    // A cleaner may take a file in the moment between its creation and its lock: it is then
    // gone, and another name is tried. Where the file system gives no lock, the file is made
    // under a name that says so (UnlockedMark): no cleaner, wherever it runs, takes it for a
    // dead maker's while it is being written.
    bool unlocked = false;
    for (int attempt = 0; attempt < 8 && m_fd < 0; ++attempt) {
        m_path = finalPath
            + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
            + (unlocked ? UnlockedMark : QString()) + Suffix;
        const QByteArray name = QFile::encodeName(m_path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            m_error = SystemReason::text(error);
            if (error == EEXIST)
                continue;
            return;
        }
        // Only a cleaner, which never waits, could hold it. A file system without locks makes it
        // unlocked, under the mark: the first file, made without it, goes and another is made.
        const Lock lock = waitForLock(fd, LOCK_EX);
        const int cause = errno;
        const bool remake = lock == Lock::NoLocks && !unlocked;
        unlocked = unlocked || lock == Lock::NoLocks;
        if (!remake && (lock == Lock::Taken || lock == Lock::NoLocks) && FileIdentity::stillNamed(fd, name.constData(), FileIdentity::Links::NoFollow)) {
            m_fd = fd;
            m_error.clear();
            return;
        }
        m_error = SystemReason::text(lock == Lock::Taken || lock == Lock::NoLocks ? ENOENT : cause);
        // Still named by it, the file is this maker's own: it goes (a cleaner that took it in the
        // moment has removed it already), also when it is to be made again under the mark.
        if (FileIdentity::stillNamed(fd, name.constData(), FileIdentity::Links::NoFollow))
            ::unlink(name.constData());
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

bool Making::finish(QString *error)
{
#ifdef Q_OS_UNIX
    int cause = 0;
    if (m_fd < 0)
        cause = EBADF;
    else if (::fsync(m_fd) != 0)
        cause = errno;
    else {
        // The hold stays with m_fd; a duplicate's close is where a cloud mount says whether it
        // took the bytes. A close that fails has still closed the descriptor: never again.
        const int copy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0 || ::close(copy) != 0)
            cause = errno;
    }
    if (cause == 0)
        return true;
    if (error)
        *error = SystemReason::text(cause);
    return false;
#else
    if (error)
        *error = m_error;
    return false;
#endif
}

void Making::discard(const QStringList &companions)
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0) {
        const QByteArray name = QFile::encodeName(m_path);
        if (FileIdentity::stillNamed(m_fd, name.constData(), FileIdentity::Links::NoFollow)) {
            for (const QString &suffix : companions)
                QFile::remove(m_path + suffix);
            ::unlink(name.constData());
        }
    }
#else
    Q_UNUSED(companions);
#endif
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

Placing place(const QString &from, const QString &to, QString *error, Names names)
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
    }
    Placing placing = Placing::Placed;
    QString why;
    if (rc != 0) {
        const int cause = errno;
        why = SystemReason::text(cause);
        placing = cause == EEXIST ? Placing::NameTaken : Placing::Failed;
        // EPERM (exFAT), EIO (rclone), EOPNOTSUPP, EMLINK ...: no second name can be had there.
        if (linkInstead && cause != EEXIST)
            placing = renameIfFree(source, target, names, &why);
    }
    if (placing == Placing::Placed) {
        // The name given stays given after a power cut. A file system that cannot sync the folder
        // keeps it as it keeps it; the file is in place either way.
        syncFolder(QFileInfo(to).absolutePath());
    } else if (error) {
        *error = why;
    }
    return placing;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(names);
    if (error)
        *error = QStringLiteral("dosya bu sistemde yerine konamaz");
    return Placing::Failed;
#endif
}

bool replace(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = SystemReason::text(errno);
        return false;
    }
    // The name given stays given after a power cut. A folder that cannot be synced keeps it as its
    // file system keeps it: the new file is in place either way, so the save has not failed.
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

bool syncFolder(const QString &folder, QString *error)
{
#ifdef Q_OS_UNIX
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written into but not opened (mode 0300) cannot be synced by its users.
    if (dir < 0)
        return true;
    int cause = ::fsync(dir) == 0 ? 0 : errno;
    if (::close(dir) != 0 && cause == 0)
        cause = errno;
    // EINVAL, EROFS, EOPNOTSUPP: a file system that has no sync of a folder.
    if (cause == 0 || cause == EINVAL || cause == EROFS || cause == EOPNOTSUPP || cause == ENOSYS)
        return true;
    if (error)
        *error = SystemReason::text(cause);
    return false;
#else
    Q_UNUSED(folder);
    Q_UNUSED(error);
    return true;
#endif
}

void removeStale(const QString &folder, const QString &finalName, const QStringList &companions)
{
#ifdef Q_OS_UNIX
    const QRegularExpression made(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:%1)\\.[0-9a-f]{16}(%2)?%3")
            .arg(finalName, QRegularExpression::escape(UnlockedMark), QRegularExpression::escape(Suffix))));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (const QRegularExpressionMatch match = made.match(name); match.hasMatch()) {
            removeIfStale(dir.filePath(name), !match.captured(1).isEmpty(), companions);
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
