#include "admin/Yedekleme.h"

#include "data/BackupFolderSetting.h"
#include "data/Module1.h"
#include "data/SqlTexts.h"
#include "platform/Seams.h"
#include "platform/SystemReason.h"
#include "platform/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString DatabaseFile = QStringLiteral("Malvoran.mdb");
const QString ErrorLogFile = QStringLiteral("yedek_hata.txt");
// The names one second offers backups (BackupFileName's copies); far more than exits can use.
constexpr int MaxCopiesInASecond = 999;

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// The system's general date text: its short date, a blank and its long time (the long
// time without a time-zone name, as the Windows long time has none).
QString generalDateText(const QDateTime &when)
{
    const QLocale locale;
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    for (const QChar c : longTime) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        format += c;
    }
    return SqlTexts::ShortDateText(when.date(), locale) + QLatin1Char(' ')
        + locale.toString(when.time(), format.simplified());
}

void appendErrorLine(const QString &programFolder, QString description) noexcept
{
    try {
        // One failure, one line.
        description.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        QFile log(QDir(programFolder).filePath(ErrorLogFile));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return;  // nowhere to tell it; the exit goes on
        log.write((generalDateText(Clock::now()) + QStringLiteral(" - Hata: ") + description + QStringLiteral("\r\n"))
                      .toLocal8Bit());
    } catch (...) {
    }
}

// Creates the folder's last level when it is missing; the error's description, or "".
QString ensureFolder(const QString &folder)
{
    const QString reason = Yedekleme::CreateFolder(folder);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("Yedek klasörü oluşturulamadı: %1: %2").arg(folder, reason);
}

// Writes the bytes through to the file. A write that stops short (the disk filled up)
// reports no reason of its own, so the rest is tried again: that attempt fails with the
// system's reason.
bool writeAll(QFile &out, const char *data, qint64 size)
{
    for (qint64 written = 0; written < size;) {
        const qint64 w = out.write(data + written, size - written);
        if (w <= 0)
            return false;
        written += w;
    }
    return out.flush() || out.flush();
}

// Copies the whole of the open register `in` (read at its offsets, which stay the engine's) into
// `out` (open, not touched before); the error's description, or "". The kernel copies when it
// can, as cp does; else the bytes go through a buffer.
QString copyData(int in, QFile &out, const QString &source, const QString &target)
{
    loff_t from = 0;
#ifdef Q_OS_LINUX
    bool copied = false;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, &from, out.handle(), nullptr, size_t(1) << 30, 0);
        if (n > 0) {
            copied = true;
            continue;
        }
        if (n == 0)
            return {};
        if (errno == EINTR)
            continue;
        if (copied || (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP))
            return QStringLiteral("Yedek dosyası yazılamadı: %1: %2").arg(target, SystemReason::text(errno));
        break;  // this pair of files takes no kernel copy
    }
#endif
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::pread(in, buffer.data(), size_t(buffer.size()), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return QStringLiteral("Veritabanı dosyası okunamadı: %1: %2").arg(source, SystemReason::text(errno));
        if (n == 0)
            return {};
        if (!writeAll(out, buffer.constData(), n))
            return QStringLiteral("Yedek dosyası yazılamadı: %1: %2").arg(target, SystemReason::of(out));
        from += n;
    }
}

// Gives the finished copy `from` the first free one of the backup names of the second `when`:
// the names every instance gives, or those of `process` alone where it is given, which need no
// turn in the folder. What became of it; `name` gets the name last tried and `reason` the cause
// of anything but Placed.
TemporaryFiles::Placing placeUnderFreeName(const QString &from, const QString &folder, const QDateTime &when,
                                           qint64 process, QString *name, QString *reason)
{
    const auto names = process ? TemporaryFiles::Names::OwnProcess : TemporaryFiles::Names::Shared;
    // Never over another file: a backup of the same second (or one another instance placed a
    // moment ago) keeps its name, and this copy takes the next free one.
    for (int copy = 1; copy <= MaxCopiesInASecond; ++copy) {
        *name = folder + Yedekleme::BackupFileName(when, copy, process);
        const TemporaryFiles::Placing placing = TemporaryFiles::place(from, *name, reason, names);
        if (placing != TemporaryFiles::Placing::NameTaken)
            return placing;
    }
    *reason = QStringLiteral("bu saniyenin yedek adlarının hepsi dolu");
    return TemporaryFiles::Placing::Failed;
}

// The copy of the open register `in` being made in `folder` under a temporary name, held while
// it is made, that takes the backup's name for `when` only once the file system has taken every
// byte of it: its sync and its close both succeeded (a cloud mount reports a failed upload only
// at the close). On any failure the temporary goes and no file stands under a backup's name.
class BackupCopy {
public:
    BackupCopy(const QString &folder, const QDateTime &when)
        : m_folder(folder), m_when(when), m_target(folder + Yedekleme::BackupFileName(when)), m_making(m_target)
    {
    }
    ~BackupCopy()
    {
        if (!m_placed)
            m_making.discard();
    }

    // Copies the whole of `in` and makes sure the file system holds it; the error's
    // description, or "".
    QString copy(int in, const QString &source)
    {
        if (!m_making.isOpen())
            return failed(m_making.errorString());
        QFile out;
        if (!out.open(m_making.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return failed(SystemReason::of(out));
        struct stat held {};
        if (::fstat(in, &held) == 0)
            ::fchmod(m_making.handle(), held.st_mode & 07777);
        const QString error = copyData(in, out, source, m_target);
        if (!error.isEmpty())
            return error;
        if (!out.flush())
            return failed(SystemReason::of(out));
        QString reason;
        return m_making.finish(&reason) ? QString() : failed(reason);
    }

    // Gives the finished copy its name. Where the folder's turn for a name cannot be had in time
    // (another placing holds it), the copy takes a name of this process's own: the backup is not
    // dropped for a wait. The error's description, or "".
    QString place()
    {
        QString name, reason;
        TemporaryFiles::Placing placing = placeUnderFreeName(m_making.path(), m_folder, m_when, 0, &name, &reason);
        QString turn;
        if (placing == TemporaryFiles::Placing::TurnNotHad) {
            turn = QStringLiteral("Yedek klasörünün sırası alınamadı: %1; ").arg(reason);
            placing = placeUnderFreeName(m_making.path(), m_folder, m_when, QCoreApplication::applicationPid(), &name,
                                         &reason);
        }
        m_placed = placing == TemporaryFiles::Placing::Placed;
        if (m_placed)
            return {};
        return turn + QStringLiteral("Yedek dosyası yerine konamadı: %1: %2").arg(name, reason);
    }

private:
    QString failed(const QString &reason) const
    {
        return QStringLiteral("Yedek dosyası yazılamadı: %1: %2").arg(m_target, reason);
    }

    QString m_folder;
    QDateTime m_when;
    QString m_target;
    TemporaryFiles::Making m_making;
    bool m_placed = false;
};

// The program's own statements end with the backup: its connection is closed and cleared on
// every path out of it.
struct ProgramConnectionEnd {
    ~ProgramConnectionEnd()
    {
        if (Module1::DbConnection) {
            if (Module1::DbConnection->state() != Connection::adStateClosed)
                Module1::DbConnection->Close();
            Module1::DbConnection.reset();
        }
    }
};

// The backup's steps; the error's description, or "" when the copy is in place.
QString backup(const QString &programFolder)
{
    const ProgramConnectionEnd programConnectionEnd;
    const QString source = QDir(programFolder).filePath(DatabaseFile);

    const QString folder = BackupFolderSetting::BackupFolder(programFolder);
    const QString folderError = ensureFolder(folder);
    if (!folderError.isEmpty())
        return folderError;
    // Copies that earlier backups killed part-way left (under the names BackupFileName gives);
    // never one that another instance makes now.
    TemporaryFiles::removeStale(folder, QStringLiteral("Malvoran_Yedek_[0-9]{8}_[0-9]{6}\\.mdb"));

    // Another instance, or any other client of the file, may be in the middle of a write. The
    // copy is read while the file's shared lock is held, so it is a committed state, and it is
    // read from the very file whose lock is held, through the connection's descriptor: the file
    // under the name when it is the register (the one open, or one taken in its place), else the
    // one the program has open, so that after a move, a deletion or a bad file put under the name
    // the last good register is still saved. The program's connection is used while it is open
    // (its key is derived already; a new connection derives it again, which would double the
    // backup's time), else one of its own, whose opening first rolls back what a writer that
    // died left half-done.
    try {
        std::unique_ptr<Connection> own;
        Connection *reader = Module1::DbConnection.get();
        if (!reader || reader->state() == Connection::adStateClosed) {
            own = std::make_unique<Connection>();
            own->ConnectionString = Module1::JetConnectionString(source);
            own->Open();
            reader = own.get();
        }
        reader->takeRegisterUnderName();
        // Only the copy is made under the register's lock: the wait for the backup folder's turn
        // holds no writer of the register up.
        BackupCopy copy(folder, Clock::now());
        const QString error = reader->withFileHeld([&](int fd) {
            struct stat held {};
            if (::fstat(fd, &held) == 0 && held.st_size == 0)
                return QStringLiteral("Veritabanı dosyası boş, yedeklenmedi: %1").arg(source);
            return copy.copy(fd, source);
        });
        return error.isEmpty() ? copy.place() : error;
    } catch (const DbError &e) {
        return QStringLiteral("Veritabanı dosyası okunamadı: %1: %2").arg(source, e.description());
    }
}

} // namespace

namespace Yedekleme {

QString BackupFileName(const QDateTime &when, int copy, qint64 process)
{
    return QStringLiteral("Malvoran_Yedek_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss"))
        + (process ? QStringLiteral("_p%1").arg(process) : QString())
        + (copy > 1 ? QStringLiteral("_%1").arg(copy) : QString()) + QStringLiteral(".mdb");
}

QString CreateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    std::error_code ec;
    if (info.exists())
        ec = std::make_error_code(std::errc::not_a_directory);
    else
        std::filesystem::create_directory(fsPath(folder), ec);
    if (!ec && QFileInfo(folder).isDir())
        return {};
    return ec ? SystemReason::of(ec) : QStringLiteral("?");
}

void BackupDatabase(const QString &programFolder) noexcept
{
    try {
        const QString error = backup(programFolder);
        if (!error.isEmpty())
            appendErrorLine(programFolder, error);
    } catch (const std::exception &e) {
        appendErrorLine(programFolder, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        appendErrorLine(programFolder, QStringLiteral("Bilinmeyen hata"));
    }
}

} // namespace Yedekleme
