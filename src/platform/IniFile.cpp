#include "platform/IniFile.h"

#include "platform/FileIdentity.h"
#include "platform/SystemReason.h"
#include "platform/TemporaryFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// More than any settings file holds (a few short lines): something larger under the name (a
// sparse file of gigabytes, a link to /dev/zero read without end) is not read into the memory.
constexpr qsizetype MaxSettingsBytes = 1024 * 1024;

// Outcomes of looking at, opening and reading the settings file, beside the system's error
// numbers (which are positive): what stands under the name is no regular file, or a file larger
// than MaxSettingsBytes. Neither is read or written through.
constexpr int NotAFile = -1;
constexpr int TooLarge = -2;

struct IniText {
    QList<QByteArray> lines;  // without their line ends
    QByteArray eol = "\r\n";
    bool bom = false;
};

// Bytes that hold no setting: a line of them is none. The padding an in-place save leaves while
// it runs is line ends; where a crash cut off a file that had grown, NULs may stand.
bool isBlank(char c)
{
    return c == '\0' || c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// The lines of `data`, without the blank bytes it ends in: a save writes them back with its own
// line ends only, so that the padding of a save stopped part-way does not stay for good.
IniText splitLines(QByteArray data)
{
    IniText text;
    if (data.startsWith(Utf8Bom)) {
        text.bom = true;
        data.remove(0, Utf8Bom.size());
    }
    if (!data.contains("\r\n") && data.contains('\n'))
        text.eol = "\n";
    qsizetype end = data.size();
    while (end > 0 && isBlank(data[end - 1]))
        --end;
    data.truncate(end);
    if (data.isEmpty())
        return text;
    text.lines = data.split('\n');
    for (QByteArray &line : text.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return text;
}

// "[name]" gives name; anything else gives a null string.
QString sectionOf(const QByteArray &line)
{
    const QString t = QString::fromLocal8Bit(line).trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    QString name = t.mid(1, close - 1).trimmed();
    if (name.isNull())
        name = QLatin1String("");
    return name;
}

bool keyOf(const QByteArray &line, QString *key, QString *value)
{
    const QString t = QString::fromLocal8Bit(line);
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = t.left(eq).trimmed();
    QString v = t.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header line of `section`, or -1.
qsizetype findSection(const IniText &text, const QString &section)
{
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const QString name = sectionOf(text.lines[i]);
        if (!name.isNull() && sameName(name, section))
            return i;
    }
    return -1;
}

// One past the last line that belongs to the section whose header is at `header`.
qsizetype sectionEnd(const IniText &text, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < text.lines.size() && sectionOf(text.lines[i]).isNull())
        ++i;
    return i;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Writes every byte at the device's position (an unbuffered device, so that nothing waits in
// a buffer to fail later). A write that stops short (the disk filled up) reports no reason of
// its own, so the rest is tried again: that attempt fails with the system's reason.
bool writeAll(QFileDevice &file, const QByteArray &data, QString *reason)
{
    for (qint64 written = 0; written < data.size();) {
        const qint64 w = file.write(data.constData() + written, data.size() - written);
        if (w <= 0) {
            *reason = SystemReason::of(file);
            return false;
        }
        written += w;
    }
    return true;
}

// What was written is on the disk, or the system's reason why not (a file system that
// reserves space only when it writes the data out fails here).
bool syncToDisk(QFileDevice &file, QString *reason)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        *reason = SystemReason::text(errno);
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(reason);
#endif
    return true;
}

// The bytes of one page of the file's cache, or 0 where it is not known.
qsizetype pageSize()
{
#ifdef Q_OS_UNIX
    return qsizetype(std::max(0L, ::sysconf(_SC_PAGESIZE)));
#else
    return 0;
#endif
}

// Rewrites the file where it is, for a folder that takes no new file: `file`, open for writing
// and locked, holds `old`. With no second file there is nowhere to keep the old text while the
// new one goes over it, and the file's readers (the profile functions too) know no journal inside
// it. A kill stops a write only between the pages of the file's cache, never inside one, so only
// bytes that change within one page are written here; a change reaching over more than one page
// (only a file larger than a page has one) is refused, the file untouched.
//
// Every step keeps this: the file holds the old settings or the new ones, followed at most by
// blank bytes (isBlank), which make blank lines or lines of NULs that readers pass over (no '['
// opens a section there, no '=' makes a key) and which the next save drops.
// 1. The file is lengthened with line ends to what both texts need, so that the new text then
//    goes only into room the file holds: a full disk stops this step, the old text whole.
// 2. The bytes from the first to the last that differ between the lengthened file and the new
//    text padded to its length go in one write within one page. The padding keeps the old file's
//    bytes where they are blank (what earlier saves left) and is line ends elsewhere, so a file
//    long only with blank bytes changes no more than its text does.
// 3. The file is cut to the new text; a padding that stays is blank bytes.
bool rewriteInPlace(QFile &file, const QString &name, const QByteArray &old, const QByteArray &data,
                    QString *reason)
{
    const qsizetype size = std::max(old.size(), data.size());
    QByteArray padded = data;
    for (qsizetype i = data.size(); i < size; ++i)
        padded += i < old.size() && isBlank(old[i]) ? old[i] : '\n';
    const QByteArray lengthened = old + QByteArray(size - old.size(), '\n');
    qsizetype first = 0;
    while (first < size && padded[first] == lengthened[first])
        ++first;
    qsizetype end = size;
    while (end > first && padded[end - 1] == lengthened[end - 1])
        --end;
    const qsizetype page = pageSize();
    if (first < end && (page <= 0 || first / page != (end - 1) / page)) {
        *reason = QStringLiteral("%1 dosyasının klasörüne yeni dosya yazılamıyor ve dosya, yerinde yazılırken "
                                 "kesilirse bozulabilecek kadar büyük; dosya değiştirilmedi.")
                      .arg(name);
        return false;
    }
    if (size > old.size()
        && (!file.seek(old.size()) || !writeAll(file, lengthened.mid(old.size()), reason)
            || !syncToDisk(file, reason))) {
        file.resize(old.size());
        return false;
    }
    const qsizetype length = end - first;
    if (!file.seek(first) || !writeAll(file, padded.mid(first, length), reason) || !syncToDisk(file, reason)) {
        // The room was there, so this is a device error: the old text goes back if it can.
        QString ignored;
        if (file.seek(first) && writeAll(file, lengthened.mid(first, length), &ignored))
            file.resize(old.size());
        return false;
    }
    if (file.resize(data.size()))
        syncToDisk(file, reason);
    return true;
}

// Where a save puts the new text: the file a symbolic link at `path` names, so that the link
// stays; `path` itself when it names no file. A link whose target is gone (the share it points
// into is not mounted; a link to itself) gives a null string and `reason` names the link, its
// target and why it cannot be reached: a file made in the link's place would cut the settings
// loose from where they are kept, without a word.
QString placeOf(const QString &path, QString *reason)
{
    const QFileInfo info(path);
#ifdef Q_OS_UNIX
    // Asked of the system itself: Qt gives a link to itself as its own canonical path.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0) {
        const int cause = errno;
        *reason = QStringLiteral("%1 → %2: %3").arg(info.fileName(), info.symLinkTarget(), SystemReason::text(cause));
        return {};
    }
#else
    Q_UNUSED(reason);
#endif
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

// The settings file as a reason names it: "Ayarlar.ini", a link "Ayarlar.ini → its target".
QString shownName(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? QStringLiteral("%1 → %2").arg(info.fileName(), info.symLinkTarget()) : info.fileName();
}

// Why what stands under the name is not taken as settings (`rc` NotAFile or TooLarge): `shown`
// names it, `kind` says what it is.
QString refusal(int rc, const QString &shown, const QString &kind)
{
    if (rc == TooLarge)
        return QStringLiteral("%1 bir ayar dosyası için fazla büyük (1 MB'tan büyük)").arg(shown);
    return QStringLiteral("%1 bir dosya değil, %2").arg(shown, kind);
}

#ifdef Q_OS_UNIX
// What a file of `mode` is, said of one that is no regular file.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("bir klasör");
    if (S_ISFIFO(mode))
        return QStringLiteral("adlandırılmış bir kanal (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("bir aygıt");
    if (S_ISSOCK(mode))
        return QStringLiteral("bir soket");
    return QStringLiteral("başka bir şey");
}

// Whether `st` is a settings file: 0, or NotAFile (`*kind` says what it is) or TooLarge.
int settingsFileCheck(const struct stat &st, QString *kind)
{
    if (!S_ISREG(st.st_mode)) {
        *kind = kindOf(st.st_mode);
        return NotAFile;
    }
    return st.st_size > MaxSettingsBytes ? TooLarge : 0;
}
#endif

// What stands under `place` (links followed), looked at before anything opens it: 0 where it is
// a settings file or nothing, else NotAFile (`*kind` says what it is) or TooLarge. Opening a
// FIFO for a read would wait for a writer; a device may act on being opened.
int lookAt(const QString &place, QString *kind)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(place).constData(), &st) != 0)
        return 0;  // the opening says why
    return settingsFileCheck(st, kind);
#else
    const QFileInfo info(place);
    if (!info.exists() || info.isFile())
        return info.size() > MaxSettingsBytes ? TooLarge : 0;
    *kind = info.isDir() ? QStringLiteral("bir klasör") : QStringLiteral("başka bir şey");
    return NotAFile;
#endif
}

enum class Hold { Reading, Saving };

// The settings file open for a read or a save: `file` works on the descriptor `fd`, which this
// closes itself, so that a save in place learns how its close went.
struct OpenFile {
    QFile file;
    int fd = -1;
    // The descriptor that holds the lock, where that is not `fd`.
    int lockFd = -1;
    // What stood under the name where it was no regular file (openLocked gave NotAFile).
    QString kind;

    OpenFile() = default;
    ~OpenFile() { close(); }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    bool isOpen() const { return file.isOpen(); }
    // Closes the file, ending its lock: 0, or the system's error number where the close failed (a
    // file system that writes the file out at its close, a cloud mount, says there that it
    // could not). The descriptor is closed either way.
    int close()
    {
        file.close();
#ifdef Q_OS_UNIX
        int cause = 0;
        if (fd >= 0 && ::close(std::exchange(fd, -1)) != 0)
            cause = errno;
        // Last: the lock ends once the file's own close has been heard.
        if (lockFd >= 0)
            ::close(std::exchange(lockFd, -1));
        return cause;
#else
        return 0;
#endif
    }
};

// The whole file, read from its start until the system gives no more, whatever size it reports:
// an rclone mount reports one that lags the file, and a read of that many bytes
// (QIODevice::readAll) loses the lines past it. 0, the error number of a read that failed, or
// TooLarge once more than MaxSettingsBytes have come.
int readWhole(OpenFile &open, QByteArray *data)
{
#ifdef Q_OS_UNIX
    QByteArray text;
    char chunk[64 * 1024];
    for (;;) {
        if (text.size() > MaxSettingsBytes)
            return TooLarge;
        // At the position the text has come to: QFile keeps its own, which this does not move.
        const ssize_t n = ::pread(open.fd, chunk, sizeof chunk, off_t(text.size()));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        text.append(chunk, qsizetype(n));
    }
    *data = text;
    return 0;
#else
    *data = open.file.read(MaxSettingsBytes + 1);
    if (data->size() > MaxSettingsBytes)
        return TooLarge;
    return open.file.error() == QFileDevice::NoError ? 0 : EIO;
#endif
}

// Whether the system says the file holds more than `read` bytes: a read that ended early, or
// another program (one that takes no lock) adding to the file meanwhile.
bool cameShort(const OpenFile &open, qsizetype read)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::fstat(open.fd, &st) == 0 && st.st_size > read;
#else
    return open.file.size() > read;
#endif
}

#ifdef Q_OS_UNIX
// Opens `name` with `flags` into `*fd`, without waiting on whatever stands there (a FIFO without
// a writer would hold the opening, and its read, without end), and keeps it open only where the
// descriptor is on a settings file: the name may have been given to something else since it was
// looked at. 0, the system's error number, or settingsFileCheck's refusal (`*kind`).
int openFile(const QByteArray &name, int flags, int *fd, QString *kind)
{
    *fd = ::open(name.constData(), flags | O_CLOEXEC | O_NONBLOCK);
    if (*fd < 0)
        return errno;
    struct stat st {};
    int rc = ::fstat(*fd, &st) == 0 ? settingsFileCheck(st, kind) : errno;
    // A regular file is read and written as ever: blocking, should the system ever make it wait.
    if (rc == 0 && ::fcntl(*fd, F_SETFL, ::fcntl(*fd, F_GETFL) & ~O_NONBLOCK) != 0)
        rc = errno;
    if (rc != 0)
        ::close(std::exchange(*fd, -1));
    return rc;
}
#endif

// Opens the file at `place` (no link: see placeOf) into `open` and locks it until it closes:
// shared while it is read, exclusive while a save reads, writes and cuts it. So two saves at once
// never write over each other's half-done text, nor does one build on the other's old one, and a
// reader never sees a save half-done. A save opens it for writing where it may (else
// `*writeError` gets why not). A save by rename replaces the file while another one waits for its
// lock: the name then names another file, which is opened again.
// The wait ends after TemporaryFiles::LockWaitMilliseconds, so that a stopped instance or a share
// that hangs never holds the program: a read then reads what the file holds, unlocked; a save is
// refused (EWOULDBLOCK), as it is when the name named another file each time for that long. A
// file system without locks (ENOLCK: a network one without its lock service) is read and saved
// unlocked, as before: a refusal would stop every read and save there. Any other failure of the
// lock lets a read go on and refuses a save. Returns 0 or the system's error number, ENOENT where
// there is no file, or NotAFile (`open.kind` says what is there) or TooLarge: each descriptor is
// checked as it opens (openFile).
int openLocked(OpenFile &open, const QString &place, Hold hold, int *writeError = nullptr)
{
#ifdef Q_OS_UNIX
    using TemporaryFiles::Lock;
    const QByteArray name = QFile::encodeName(place);
    const bool saving = hold == Hold::Saving;
    const QDeadlineTimer deadline(TemporaryFiles::LockWaitMilliseconds);
    bool locking = true;
    for (;;) {
        int fd = -1;
        if (saving) {
            const int rc = openFile(name, O_RDWR, &fd, &open.kind);
            if (rc == ENOENT || rc == NotAFile || rc == TooLarge)
                return rc;
            *writeError = rc;
        }
        const bool writable = fd >= 0;
        if (fd < 0) {
            if (const int rc = openFile(name, O_RDONLY, &fd, &open.kind))
                return rc;
        }
        if (locking) {
            const Lock lock = TemporaryFiles::waitForLock(fd, saving ? LOCK_EX : LOCK_SH,
                                                          int(std::max<qint64>(0, deadline.remainingTime())));
            const int cause = errno;
            if (lock == Lock::Taken && !FileIdentity::stillNamed(fd, name.constData(), FileIdentity::Links::NoFollow)) {
                ::close(fd);
                if (deadline.hasExpired()) {
                    if (saving)
                        return EWOULDBLOCK;
                    locking = false;
                }
                continue;
            }
            if (saving && (lock == Lock::HeldByAnother || lock == Lock::Failed)) {
                ::close(fd);
                return cause;
            }
        }
        // The text is read and written through a descriptor opened once the lock is had: a mount
        // that follows names (rclone with its write cache, which gives a name's every file one
        // inode number) serves a descriptor opened earlier the bytes of the file renamed over it
        // meanwhile, cut or mixed with older ones. One that names another file by then (the name
        // was given to a new one in the moment between) is opened again.
        int current = -1;
        if (const int cause = openFile(name, writable ? O_RDWR : O_RDONLY, &current, &open.kind)) {
            ::close(fd);
            if (cause == ENOENT && saving)
                continue;
            return cause;
        }
        if (!FileIdentity::stillNamed(fd, name.constData(), FileIdentity::Links::Follow)) {
            ::close(current);
            ::close(fd);
            continue;
        }
        open.lockFd = fd;
        open.fd = fd = current;
        const QIODevice::OpenMode mode = writable ? QIODevice::ReadWrite : QIODevice::ReadOnly;
        if (open.file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return 0;
        open.close();
        return EBADF;
    }
#else
    // No lock here.
    QFile &file = open.file;
    file.setFileName(place);
    if (!file.exists())
        return ENOENT;
    if (hold == Hold::Saving) {
        if (file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return 0;
        *writeError = EACCES;
    }
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? 0 : EACCES;
#endif
}

// Removes the temporaries that saves of the file at `place` left when they were killed part-way,
// never one that a save running now holds.
void removeStaleTemporaries(const QString &place)
{
    const QFileInfo info(place);
    TemporaryFiles::removeStale(info.absolutePath(), QRegularExpression::escape(info.fileName()));
}

// Writes `data` to the temporary held by `making` and gives it the name `place` over the old file
// (TemporaryFiles::replace), in one step that never copies over it: only once the temporary is
// finished (synced and closed, both checked), so that no name is given to a file whose bytes the
// file system did not take.
bool writeAndPlace(TemporaryFiles::Making &making, const QString &place, const QByteArray &data,
                   const QFileInfo &existing, QString *reason)
{
    QFile out;
    if (!out.open(making.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        *reason = SystemReason::of(out);
        return false;
    }
    if (existing.exists())
        out.setPermissions(existing.permissions());
    return writeAll(out, data, reason) && making.finish(reason) && TemporaryFiles::replace(making.path(), place, reason);
}

// Puts `data` in the file's place only once every byte of it is on the disk: written to a
// temporary file beside it, held while it is made, that then takes its name. A save killed
// before that leaves the temporary, which the next read or save of the file removes. `existing`
// is the file at `place` open and locked for the save, holding `old` (not open: there is none);
// `writeError` why it is not open for writing. Otherwise the file stays as it was and `error`
// gets the system's reason.
bool replaceContents(const QString &place, OpenFile &existing, int writeError, const QByteArray &old,
                     const QByteArray &data, QString *error)
{
    QString reason;
    const QFileInfo info(place);
    // A file we may not write is not replaced either.
    if (!existing.isOpen() || info.isWritable()) {
        TemporaryFiles::Making making(place);
        if (making.isOpen()) {
            if (writeAndPlace(making, place, data, info, &reason))
                return true;
            making.discard();
            if (error)
                *error = reason;
            return false;
        }
        reason = making.errorString();
    }
    // A folder that takes no new file, holding a file we may write.
    if (existing.isOpen()) {
        if (writeError != 0)
            reason = SystemReason::text(writeError);
        else if (rewriteInPlace(existing.file, info.fileName(), old, data, &reason)) {
            // The last write's close: a file system that writes the file out then says there
            // whether it could.
            const int closeError = existing.close();
            if (closeError == 0)
                return true;
            reason = SystemReason::text(closeError);
        }
    }
    if (error)
        *error = reason;
    return false;
}

} // namespace

namespace IniFile {

QString readString(const QString &path, const QString &section, const QString &key, const QString &defaultValue,
                   QString *error)
{
    if (error)
        error->clear();
    // A link whose target is gone reads as a missing file.
    QString unreachable;
    const QString place = placeOf(path, &unreachable);
    if (place.isNull())
        return defaultValue;
    OpenFile file;
    int rc = lookAt(place, &file.kind);
    if (rc == 0) {
        removeStaleTemporaries(place);
        rc = openLocked(file, place, Hold::Reading);
    }
    QByteArray data;
    if (rc == 0)
        rc = readWhole(file, &data);
    if (rc != 0) {
        if (error && rc != ENOENT)
            *error = rc < 0 ? refusal(rc, shownName(path), file.kind) + QStringLiteral("; varsayılan ayarlar kullanılıyor.")
                            : SystemReason::text(rc);
        return defaultValue;
    }
    const IniText text = splitLines(data);
    const qsizetype header = findSection(text, section);
    if (header < 0)
        return defaultValue;
    const qsizetype end = sectionEnd(text, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k, v;
        if (keyOf(text.lines[i], &k, &v) && sameName(k, key))
            return v;
    }
    return defaultValue;
}

bool writeString(const QString &path, const QString &section, const QString &key, const QString &value,
                 QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || key.contains(QLatin1Char('='))
        || section.contains(QLatin1Char(']')))
        return fail(QStringLiteral("Geçersiz bölüm ya da anahtar adı."));
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return fail(QStringLiteral("Değer satır sonu içeremez."));

    QString unreachable;
    const QString place = placeOf(path, &unreachable);
    if (place.isNull())
        return fail(unreachable);
    // Held from this read to the save's last write.
    OpenFile existing;
    const auto refused = [&](int rc) {
        return fail(refusal(rc, shownName(path), existing.kind) + QStringLiteral("; ayar kaydedilmedi."));
    };
    if (const int rc = lookAt(place, &existing.kind))
        return refused(rc);
    removeStaleTemporaries(place);
    const QString fileName = QFileInfo(path).fileName();
    int writeError = 0;
    if (const int openError = openLocked(existing, place, Hold::Saving, &writeError);
        openError == EWOULDBLOCK)
        return fail(QStringLiteral("%1 dosyasını başka bir program kilitli tutuyor; ayar kaydedilmedi.").arg(fileName));
    else if (openError < 0)
        return refused(openError);
    else if (openError != 0 && openError != ENOENT)
        return fail(SystemReason::text(openError));
    QByteArray old;
    if (existing.isOpen()) {
        // A file we cannot read to its end is left alone: rewriting it would lose its other
        // settings.
        if (const int readError = readWhole(existing, &old))
            return readError < 0 ? refused(readError) : fail(SystemReason::text(readError));
        if (cameShort(existing, old.size()))
            return fail(QStringLiteral("%1 dosyası sonuna kadar okunamadı; ayar kaydedilmedi.").arg(fileName));
    }
    IniText text = splitLines(old);

    const QByteArray keyLine = (key.trimmed() + QLatin1Char('=') + value).toLocal8Bit();
    const qsizetype header = findSection(text, section);
    if (header < 0) {
        text.lines.append(QByteArray("[") + section.trimmed().toLocal8Bit() + ']');
        text.lines.append(keyLine);
    } else {
        const qsizetype end = sectionEnd(text, header);
        qsizetype found = -1;
        qsizetype lastFilled = header;
        for (qsizetype i = header + 1; i < end; ++i) {
            QString k, v;
            if (found < 0 && keyOf(text.lines[i], &k, &v) && sameName(k, key))
                found = i;
            if (!text.lines[i].trimmed().isEmpty())
                lastFilled = i;
        }
        if (found >= 0)
            text.lines[found] = keyLine;
        else
            text.lines.insert(lastFilled + 1, keyLine);
    }

    QByteArray data = text.bom ? Utf8Bom : QByteArray();
    for (const QByteArray &line : std::as_const(text.lines))
        data += line + text.eol;

    return replaceContents(place, existing, writeError, old, data, error);
}

} // namespace IniFile
