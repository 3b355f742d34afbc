#include "data/Module1.h"

#include "data/BackupFolderSetting.h"
#include "data/PasswordHash.h"
#include "data/ValueSets.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "platform/SystemReason.h"
#include "platform/TemporaryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Module1 {

std::unique_ptr<Connection> DbConnection;
QString CurrentUserName;
QString CurrentUserRole;

namespace {
const QString DatabaseFileName = QStringLiteral("Malvoran.mdb");
// The engine's rollback journal beside a file being built.
const QString JournalSuffix = QStringLiteral("-journal");
// The tables CreateDatabase makes: a file that holds them is the program's register.
const QStringList RegisterTables{QStringLiteral("Firmalar"),   QStringLiteral("Bankalar"),
                                 QStringLiteral("CiroEdenler"), QStringLiteral("Cekler"),
                                 QStringLiteral("BankaIller"),  QStringLiteral("Kullanicilar"),
                                 QStringLiteral("SilinenCekler")};
QString g_programFolder;
// The secrets taken out of the environment, kept for the run.
QString g_environmentDbPassword;
QString g_environmentFirstPassword;
FirstPasswordSource g_firstPasswordSource;

// How many of the register's tables the open file holds (the engine's table names ignore
// letter case in ASCII).
qsizetype registerTablesIn(Connection &conn)
{
    qsizetype held = 0;
    for (Recordset rs(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), conn); !rs.isEOF();
         rs.MoveNext())
        held += RegisterTables.contains(rs.field(0).toText(), Qt::CaseInsensitive) ? 1 : 0;
    return held;
}

// What holds the file's name. False when nothing does: the file is to be made. True for an
// ordinary file, reached through any symbolic links. Anything else cannot be the register and is
// never opened (the engine reads a FIFO as a failing disk; a link whose target is missing, on a
// share that is not mounted, would only have a file made in vain): throws DbError saying what
// it is, a link named with its target.
bool fileAtName(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return false;
        throw DbError(QStringLiteral("Veritabanı dosyasına ulaşılamıyor: %1: %2").arg(path, SystemReason::text(error)));
    }
    const bool link = S_ISLNK(entry.st_mode);
    const QString named = link ? QStringLiteral("%1 → %2").arg(path, QFile::symLinkTarget(path)) : path;
    struct stat target {};
    if (::stat(name.constData(), &target) != 0) {
        const int error = errno;
        throw DbError((link ? QStringLiteral("Veritabanı dosyası, hedefine ulaşılamayan bir sembolik bağlantı: %1: %2")
                            : QStringLiteral("Veritabanı dosyasına ulaşılamıyor: %1: %2"))
                          .arg(named, SystemReason::text(error)));
    }
    if (S_ISREG(target.st_mode))
        return true;
    const QString kind = S_ISDIR(target.st_mode)    ? QStringLiteral("bir klasör")
        : S_ISFIFO(target.st_mode)                  ? QStringLiteral("adlandırılmış bir kanal (FIFO)")
        : S_ISSOCK(target.st_mode)                  ? QStringLiteral("bir soket")
                                                    : QStringLiteral("bir aygıt");
    throw DbError(QStringLiteral("Veritabanı dosyası sıradan bir dosya değil, %1: %2").arg(kind, named));
}

// Where the user finds the last backups of a damaged register.
QString backupsAdvice()
{
    return QStringLiteral("Son yedekler şu klasörde: %1").arg(BackupFolderSetting::BackupFolder(ProgramFolder()));
}

// What the program folder's file system offers the register, learnt from a small file made there
// before the first account's password is asked: whether a new file can be made (root's rights
// would pass a mere access(W_OK)), whether it takes the engine's locks (an NFS share without its
// lock service takes none), and whether a file can be changed in place (a cloud mount without a
// write cache takes a file only written from start to end). The file has no name where the file
// system allows (nothing is left of it if the program is killed); elsewhere it is named and
// removed at once. Each is 0, or the error number of its failure.
struct FolderProbe {
    int create = 0;
    int lock = 0;
    int inPlace = 0;
};

FolderProbe probeFolder(const QString &folder)
{
    FolderProbe found;
    const QByteArray path = QFile::encodeName(folder);
    int fd = ::open(path.constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    QByteArray probe;
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        probe = QFile::encodeName(QDir(folder).filePath(
            QStringLiteral(".Malvoran-yazma-denemesi-%1").arg(QCoreApplication::applicationPid())));
        fd = ::open(probe.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        found.create = errno;
        return found;
    }
    // The engine's own kind of lock: a record lock.
    struct flock region {};
    region.l_type = F_WRLCK;
    region.l_whence = SEEK_SET;
    region.l_len = 1;
    if (::fcntl(fd, F_SETLK, &region) != 0 && errno != EAGAIN && errno != EACCES)
        found.lock = errno;
    // Written, then written again from its start, as the engine writes its journal and pages.
    const char bytes[8] = {'M', 'a', 'l', 'v', 'o', 'r', 'a', 'n'};
    if (::pwrite(fd, bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        found.inPlace = errno ? errno : EIO;
    else if (::pwrite(fd, bytes, 2, 0) != 2)
        found.inPlace = errno ? errno : EIO;
    ::close(fd);
    if (!probe.isEmpty())
        ::unlink(probe.constData());
    return found;
}

// Why the register cannot be kept in the folder at all (nothing is made or opened there then),
// or "".
QString folderRefusal(const QString &folder, const FolderProbe &probe)
{
    if (probe.lock)
        return QStringLiteral("Program klasörünün dosya sistemi dosya kilitlerini desteklemiyor, veritabanı orada "
                              "güvenle tutulamaz: %1: %2. Program klasörü yerel bir diskte ya da kilit destekleyen bir "
                              "paylaşımda olmalı; yedekler böyle bir paylaşıma yine de alınabilir.")
            .arg(folder, SystemReason::text(probe.lock));
    // The system's own reason for the failed write (a broken-off upload, a full remote) would
    // not be true here: the file system refused a write back as such.
    if (probe.inPlace)
        return QStringLiteral("Program klasörünün dosya sistemi bir dosyayı yerinde değiştiremiyor (yazma önbelleği "
                              "olmayan bir bulut bağlantısı gibi): %1. Veritabanı, dosyaları yerinde "
                              "değiştirilebilen bir klasörde olmalı.")
            .arg(folder);
    return {};
}

// Why the register at `path` can only be read ("" when it can be written): the file refuses
// writing (its mode, a read-only file system), or its folder refuses the journal the engine
// makes beside it for every change.
QString readOnlyReason(const QString &path, const QString &folder, const FolderProbe &probe)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QStringLiteral("Veritabanı dosyasına yazılamıyor: %1: %2").arg(path, SystemReason::text(errno));
    // No lock of the engine's is held yet: closing this descriptor drops none.
    ::close(fd);
    if (probe.create)
        return QStringLiteral("Program klasörüne yeni dosya yazılamıyor, veritabanının günlük dosyası yapılamaz: %1: %2")
            .arg(folder, SystemReason::text(probe.create));
    return {};
}

// Whether the open connection's file is the register: "" when it is, else what it is. A file
// found under the name in place of the open one is taken only then.
QString registerCheck(Connection &conn);
} // namespace

QString ProgramFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void SetProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString DatabasePath()
{
    return QDir(ProgramFolder()).filePath(DatabaseFileName);
}

void TakeSecretsFromEnvironment()
{
    const auto take = [](const char *name, QString &into) {
        // Unsetting only drops the pointers: the texts stay where they were, usually in the block
        // the process started with, which /proc/<pid>/environ shows for the whole run. A raw
        // execve may give a name more than once; the first counts, as getenv takes it, and every
        // one is wiped.
        const size_t length = std::strlen(name);
        bool found = false;
        for (char **entry = environ; entry && *entry; ++entry) {
            if (std::strncmp(*entry, name, length) != 0 || (*entry)[length] != '=')
                continue;
            char *value = *entry + length + 1;
            if (!found)
                into = QString::fromLocal8Bit(value);
            found = true;
            explicit_bzero(value, std::strlen(value));
        }
        if (found)
            qunsetenv(name);
    };
    take("MALVORAN_DB_PASSWORD", g_environmentDbPassword);
    take("MALVORAN_ADMIN_PASSWORD", g_environmentFirstPassword);
}

QString DatabasePassword()
{
    TakeSecretsFromEnvironment();
    return g_environmentDbPassword.isEmpty() ? QStringLiteral(MALVORAN_DB_PASSWORD_DEFAULT) : g_environmentDbPassword;
}

QString EnvironmentFirstPassword()
{
    TakeSecretsFromEnvironment();
    return g_environmentFirstPassword;
}

QString JetConnectionString(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") + path
        + QStringLiteral(";") + QStringLiteral("Jet OLEDB:Database Password=") + DatabasePassword()
        + QStringLiteral(";") + QStringLiteral("Persist Security Info=False;");
}

void SetFirstPasswordSource(FirstPasswordSource source)
{
    g_firstPasswordSource = std::move(source);
}

bool OpenConnection()
{
    if (DbConnection && DbConnection->state() != Connection::adStateClosed)
        return true;
    const QString path = DatabasePath();
    if (DbConnection) {
        // After start-up a register is never made: only the file under the name is opened again.
        try {
            if (!fileAtName(path))
                throw DbError(QStringLiteral("Veritabanı dosyası artık yolunda değil (taşınmış ya da silinmiş): %1. %2")
                                  .arg(path, backupsAdvice()));
            DbConnection->Open();
            return true;
        } catch (const DbError &e) {
            Msg::critical(nullptr, QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ") + e.description());
            return false;
        }
    }
    try {
        TakeSecretsFromEnvironment();
        // What creations that were killed part-way left, before anything is opened; never a
        // file that another instance is building now.
        TemporaryFiles::removeStale(ProgramFolder(), QRegularExpression::escape(DatabaseFileName), {JournalSuffix});
        // Before any password is asked: the name may be taken by something that is no file, and
        // the folder may be one the register cannot live in.
        const bool exists = fileAtName(path);
        const FolderProbe probe = probeFolder(ProgramFolder());
        if (!exists && probe.create)
            throw DbError(QStringLiteral("Program klasöründe yeni dosya oluşturulamıyor, veritabanı dosyası yapılamaz: %1: %2")
                              .arg(ProgramFolder(), SystemReason::text(probe.create)));
        if (const QString refusal = folderRefusal(ProgramFolder(), probe); !refusal.isEmpty())
            throw DbError(refusal);
        if (!exists) {
            if (!CreateDatabase(g_firstPasswordSource ? g_firstPasswordSource
                                                      : FirstPasswordSource(&EnvironmentFirstPassword))) {
                // No password, or the creation failed and said why: nothing to open.
                Program::endNow();
                return false;
            }
            // What took the name while the file was made is opened in its place, if it can be.
            fileAtName(path);
        }
        const QString readOnly = readOnlyReason(path, ProgramFolder(), probe);
        DbConnection = std::make_unique<Connection>();
        DbConnection->ConnectionString = JetConnectionString(path);
        DbConnection->setDamageAdvice(&backupsAdvice);
        DbConnection->setRegisterCheck(&registerCheck);
        DbConnection->Open();
        // Only a whole register is ever changed here; the engine has written nothing yet (not
        // even an empty file's first page, which a first write would make). A file that holds
        // none of the tables (empty, damaged, another program's) is refused as it is; one that
        // lacks some opens as it is, for what it holds.
        const qsizetype tables = registerTablesIn(*DbConnection);
        if (tables == 0) {
            DbConnection->Close();
            throw DbError(QStringLiteral("Veritabanı dosyası programın tablolarını içermiyor; boş, bozuk ya da "
                                         "başka bir programın dosyası: %1. %2")
                              .arg(path, backupsAdvice()));
        }
        // A file that cannot be written is still looked at: an upgrade it needs finds its damage.
        if (tables == RegisterTables.size()) {
            UpgradeUserNameColumn(*DbConnection);
            UpgradeCollationOrder(*DbConnection);
        }
        if (!readOnly.isEmpty()) {
            // Told before the password; every write is then refused with the same reason.
            DbConnection->refuseWrites(readOnly);
            Msg::exclamation(nullptr, QStringLiteral("VERİTABANI YALNIZCA OKUNABİLİR; DEĞİŞİKLİKLER KAYDEDİLEMEZ: ")
                                          + readOnly);
        }
        return true;
    } catch (const DbError &e) {
        // Nothing was opened: a later call is a start again.
        DbConnection.reset();
        Msg::critical(nullptr, QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ") + e.description());
        Program::endNow();
        return false;
    }
}

bool CreateDatabase(const FirstPasswordSource &firstPassword)
{
    const QString path = DatabasePath();
    // No built-in password: the first account's password is asked for before the file
    // exists. The login compares what was typed without its outer blanks; so is it kept.
    const QString password = (firstPassword ? firstPassword() : QString()).trimmed();
    if (password.isEmpty()) {
        Msg::exclamation(nullptr, QStringLiteral("İlk hesabın şifresi girilmedi; veritabanı oluşturulmadı."));
        return false;
    }
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty()) {
        Msg::critical(nullptr, QStringLiteral("TABLO OLUŞTURMA HATASI: Şifre özeti hesaplanamadı"));
        return false;
    }

    // Built beside its place under a name of its own, held while it is made, then renamed
    // into place whole.
    TemporaryFiles::Making making(path);
    if (!making.isOpen())
        throw DbError(QStringLiteral("Veritabanı dosyası oluşturulamadı: %1: %2").arg(path, making.errorString()));
    const QString building = making.path();
    const auto discard = [&] { making.discard({JournalSuffix}); };
    // The new file carries the database password from the start (a failure to create or
    // key it goes to OpenConnection's handler).
    Connection conn;
    conn.ConnectionString = JetConnectionString(building);
    try {
        conn.Open(true);
    } catch (const DbError &) {
        discard();
        throw;
    }

    try {
        conn.BeginTrans();
        conn.Execute(QStringLiteral("CREATE TABLE Firmalar (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255));"));
        conn.Execute(QStringLiteral("CREATE TABLE Bankalar (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255));"));
        conn.Execute(QStringLiteral("CREATE TABLE CiroEdenler (ID AUTOINCREMENT PRIMARY KEY, Adi TEXT(255));"));
        conn.Execute(QStringLiteral("CREATE TABLE Cekler (") + QStringLiteral("ID AUTOINCREMENT PRIMARY KEY, ")
                     + QStringLiteral("CekTipi TEXT(255), ") + QStringLiteral("Durum TEXT(255), ")
                     + QStringLiteral("IslemTarihi DATETIME, ") + QStringLiteral("CekNo TEXT(50), ")
                     + QStringLiteral("Tutar CURRENCY, ") + QStringLiteral("FirmaID LONG, ")
                     + QStringLiteral("BankaID LONG, ") + QStringLiteral("BankaIl TEXT(50), ")
                     + QStringLiteral("BankaSube TEXT(255), ") + QStringLiteral("IBAN TEXT(50), ")
                     + QStringLiteral("CiroEdenID LONG, ") + QStringLiteral("VadeTarihi DATETIME, ")
                     + QStringLiteral("Aciklama MEMO);"));
        // What a file needs beyond those four so that users can log in and cheques be archived.
        conn.Execute(QStringLiteral("ALTER TABLE Cekler ADD COLUMN KullaniciAdi TEXT(255)"));
        conn.Execute(QStringLiteral("CREATE TABLE BankaIller (Adi TEXT(50))"));
        conn.Execute(QStringLiteral("CREATE TABLE Kullanicilar (KullaniciAdi TEXT(255), Sifre TEXT(255), Rol TEXT(255))"));
        conn.Execute(QStringLiteral("CREATE TABLE SilinenCekler (OrijinalID LONG, CekTipi TEXT(255), Durum TEXT(255), "
                                    "IslemTarihi DATETIME, CekNo TEXT(50), Tutar CURRENCY, FirmaID LONG, BankaID LONG, "
                                    "BankaIl TEXT(50), BankaSube TEXT(255), IBAN TEXT(50), CiroEdenID LONG, "
                                    "VadeTarihi DATETIME, Aciklama MEMO, KullaniciAdi TEXT(255), SilinmeTarihi DATETIME)"));
        conn.Execute(QStringLiteral("INSERT INTO Kullanicilar (KullaniciAdi, Sifre, Rol) VALUES (?, ?, ?)"),
                     {DbValue::text(QStringLiteral("admin")), DbValue::text(hash),
                      DbValue::text(ValueSets::RoleSuperAdmin)});
        conn.Execute(QStringLiteral("PRAGMA user_version = %1").arg(CollationOrderVersion));
        conn.CommitTrans();
    } catch (const DbError &e) {
        conn.Close();
        discard();
        Msg::critical(nullptr, QStringLiteral("TABLO OLUŞTURMA HATASI: ") + e.description());
        return false;
    }
    conn.Close();

    // Named only once the file system holds every byte (a cloud mount tells a failed upload at
    // the close).
    QString reason;
    if (!making.finish(&reason)) {
        discard();
        throw DbError(QStringLiteral("Veritabanı dosyası oluşturulamadı: %1: %2").arg(path, reason));
    }
    // Never over a file that appeared meanwhile (another instance made it): that one is used.
    const TemporaryFiles::Placing placing = TemporaryFiles::place(building, path, &reason);
    if (placing != TemporaryFiles::Placing::Placed) {
        discard();
        if (placing != TemporaryFiles::Placing::NameTaken)
            throw DbError(QStringLiteral("Veritabanı dosyası oluşturulamadı: %1: %2").arg(path, reason));
        return true;
    }
    Msg::information(nullptr, QStringLiteral("VERİTABANI VE TABLOLAR BAŞARIYLA OLUŞTURULDU."));
    return true;
}

namespace {
// The first thing the engine's quick check finds wrong in the file: "" when nothing. Failing to
// read the file is a finding too, but for another connection's hold on it, which goes to the
// caller.
QString damageFound(Connection &conn)
{
    try {
        Recordset rs(QStringLiteral("PRAGMA quick_check"), conn);
        const QString found = rs.isEOF() ? QString() : rs.field(0).toText();
        if (found == QLatin1String("ok"))
            return {};
        // The findings come one a line, under a heading that names the schema.
        for (const QString &line : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("***")))
                return QStringLiteral("bütünlük denetimi bir hata buldu; ayrıntı: ") + line.trimmed();
        return QStringLiteral("bütünlük denetimi sonuç vermedi");
    } catch (const DbError &e) {
        if (e.busy())
            throw;
        return e.description();
    }
}

// Changes the file once, for all its users: `needed` is asked, and asked again once the file is
// held for writing (another instance may have changed it meanwhile); `change` runs in that one
// transaction, so a kill leaves the file as it was or wholly changed. False when the file could
// not be changed now: it stays as it was and works, and the next opening tries again. Only a file
// the engine finds whole is changed (its text indexes may still hold the old order, which the
// quick check does not compare): a damaged one is left byte for byte, the connection closed and
// DbError says where its backups are. So is one that cannot be written to: left as it is, it
// would show its damage only part-way through the work.
bool upgradeOnce(Connection &conn, const std::function<bool()> &needed, const std::function<void()> &change)
{
    QString damage;
    try {
        if (!needed())
            return true;
        // Waits for the file as every write does.
        try {
            conn.Execute(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError &e) {
            if (e.busy() || (damage = damageFound(conn)).isEmpty())
                return false;
            throw;
        }
        try {
            if (needed()) {
                damage = damageFound(conn);
                if (damage.isEmpty())
                    change();
            }
            if (damage.isEmpty()) {
                conn.CommitTrans();
                return true;
            }
        } catch (const DbError &) {
            conn.RollbackTrans();
            throw;
        }
    } catch (const DbError &) {
        if (damage.isEmpty())
            return false;
    }
    // Closing rolls back the transaction, which has written nothing.
    const QString path = Connection::connectionValue(conn.ConnectionString, QStringLiteral("Data Source"));
    conn.Close();
    // A damage the engine reported names the file and the backups already.
    if (damage.contains(backupsAdvice()))
        throw DbError(damage, false, true);
    throw DbError(QStringLiteral("Veritabanı dosyası bozuk ve olduğu gibi bırakıldı: %1 (%2). %3")
                      .arg(path, damage, backupsAdvice()),
                  false, true);
}
} // namespace

bool UpgradeUserNameColumn(Connection &conn)
{
    // The column was added by ALTER TABLE, which once kept its Jet type as written: it then
    // compared byte-wise while every other text column compares the Turkish way. SQLite
    // cannot change a column's collation in place, so the table is rebuilt in one
    // transaction: a copy with the collation takes over the rows, indexes and numbering.
    static const QRegularExpression userColumn(QStringLiteral("(?:\\bKullaniciAdi\\b|\"KullaniciAdi\")((?:[^,()]|\\([^)]*\\))*)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableHead(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"Cekler\"|\\[Cekler\\]|`Cekler`|Cekler)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
    QString sql;
    QRegularExpressionMatch column;
    const auto needed = [&] {
        Recordset rs(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Cekler'"), conn);
        sql = rs.isEOF() ? QString() : rs.field(0).toText();
        column = userColumn.match(sql);
        return column.hasMatch() && !column.captured(1).contains(QLatin1String("COLLATE"), Qt::CaseInsensitive);
    };
    return upgradeOnce(conn, needed, [&] {
        sql.replace(column.capturedStart(1), column.capturedLength(1), QStringLiteral(" TEXT COLLATE TRNOCASE"));
        const QRegularExpressionMatch head = tableHead.match(sql);
        if (!head.hasMatch())
            throw DbError(QStringLiteral("Cekler tablosunun tanımı okunamadı"));
        sql.replace(head.capturedStart(1), head.capturedLength(1), QStringLiteral("Cekler_yeni"));

        QStringList columns;
        for (Recordset rs(QStringLiteral("PRAGMA table_info(Cekler)"), conn); !rs.isEOF(); rs.MoveNext())
            columns << QLatin1Char('"') + rs.field(QStringLiteral("name")).toText() + QLatin1Char('"');
        QStringList dependants;
        for (Recordset rs(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = 'Cekler' "
                                         "AND type IN ('index', 'trigger') AND sql IS NOT NULL"),
                          conn);
             !rs.isEOF(); rs.MoveNext())
            dependants << rs.field(0).toText();
        DbValue numbered;
        for (Recordset rs(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Cekler'"), conn); !rs.isEOF();
             rs.MoveNext())
            numbered = rs.field(0);

        conn.Execute(sql);
        const QString list = columns.join(QStringLiteral(", "));
        conn.Execute(QStringLiteral("INSERT INTO Cekler_yeni (%1) SELECT %1 FROM Cekler").arg(list));
        conn.Execute(QStringLiteral("DROP TABLE Cekler"));
        conn.Execute(QStringLiteral("ALTER TABLE Cekler_yeni RENAME TO Cekler"));
        for (const QString &d : dependants)
            conn.Execute(d);
        // IDs of deleted cheques stay used, as before.
        if (!numbered.isNull()) {
            const DbParams seq{DbValue::longValue(numbered.toLong())};
            if (conn.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = 'Cekler'"), seq) == 0)
                conn.Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Cekler', ?)"), seq);
        }
    });
}

bool UpgradeCollationOrder(Connection &conn)
{
    // Accented letters once sorted after z; an index on a text column still holds that order
    // and would be read wrongly. The indexes are rebuilt and the file's version says so.
    const auto needed = [&conn] {
        Recordset rs(QStringLiteral("PRAGMA user_version"), conn);
        return (rs.isEOF() ? 0 : rs.field(0).toLong()) < CollationOrderVersion;
    };
    return upgradeOnce(conn, needed, [&conn] {
        conn.Execute(QStringLiteral("REINDEX TRNOCASE"));
        conn.Execute(QStringLiteral("PRAGMA user_version = %1").arg(CollationOrderVersion));
    });
}

namespace {
QString registerCheck(Connection &conn)
{
    if (registerTablesIn(conn) != RegisterTables.size())
        return QStringLiteral("programın tablolarının hepsini içermiyor");
    const QString damage = damageFound(conn);
    return damage.isEmpty() ? QString() : QStringLiteral("dosya bozuk: ") + damage;
}
} // namespace

Connection &Db()
{
    if (!DbConnection || DbConnection->state() == Connection::adStateClosed)
        OpenConnection();
    if (!DbConnection)
        DbConnection = std::make_unique<Connection>();
    return *DbConnection;
}

QString NullToText(const DbValue &value)
{
    const QLocale locale;
    switch (value.kind()) {
    case DbValue::Kind::Null: return {};
    case DbValue::Kind::Date: return locale.toString(value.toDate(), QStringLiteral("dd.MM.yyyy"));
    case DbValue::Kind::Currency: {
        QString s = value.toCurrency().toPlainText();
        return s.replace(QLatin1Char('.'), locale.decimalPoint());
    }
    case DbValue::Kind::Double: return locale.toString(value.toDouble(), 'g', 15).remove(locale.groupSeparator());
    default: return value.toText();
    }
}

} // namespace Module1
