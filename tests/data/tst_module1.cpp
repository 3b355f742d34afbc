// Opening and creating the database file: first start, reopening, damaged and
// wrongly keyed files, and the value conversion the reports use.
#include "FileFaults.h"
#include "HeldPlacing.h"
#include "TestSupport.h"
#include "data/Module1.h"
#include "data/BackupFolderSetting.h"
#include "data/PasswordHash.h"
#include "login/FirstAccountDialog.h"
#include "login/GirisFrm.h"
#include "platform/Seams.h"
#include "platform/SystemReason.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(DbValue)

// Runs this test program with `arguments` and exactly `environment` as the block it starts
// with (execve's own: a name may stand in it twice, which QProcess cannot give); its standard
// output, and its wait status in `status`.
static QByteArray runWithEnvironmentBlock(const QByteArrayList &arguments, const QByteArrayList &environment,
                                          int *status)
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &e : environment)
        envp.push_back(const_cast<char *>(e.constData()));
    envp.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray output;
    if (rc == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;)
            if (n > 0)
                output.append(buffer, n);
            else if (errno != EINTR)
                break;
        while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(out[0]);
    return output;
}

// Makes something at the file's name, using the folder `elsewhere` for what it needs beside;
// returns the target of the link it made, "" when it made no link, "?" when it failed.
using MakeAtName = std::function<QString(const QString &path, const QString &elsewhere)>;
Q_DECLARE_METATYPE(MakeAtName)

// What is at `path` itself (a link is not followed): its kind, permissions and content; "" when
// nothing is.
static QString entryAt(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const QString mode = QString::number(st.st_mode, 8) + QLatin1Char(' ');
    if (S_ISLNK(st.st_mode))
        return mode + QFile::symLinkTarget(path);
    if (S_ISDIR(st.st_mode))
        return mode + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u',');
    if (S_ISREG(st.st_mode))
        return mode + QString::fromLatin1(readFile(path).toHex());
    return mode;
}

// A number the open register gives back for `sql`.
static qint64 numberIn(Connection &conn, const QString &sql)
{
    Recordset rs(sql, conn);
    return rs.field(0).toLong();
}

// The cheque numbers of a register, in the order of their IDs.
static QStringList chequeNumbers(Connection &conn)
{
    QStringList numbers;
    for (Recordset rs(QStringLiteral("SELECT CekNo FROM Cekler ORDER BY ID"), conn); !rs.isEOF(); rs.MoveNext())
        numbers << rs.field(0).toText();
    return numbers;
}

// The fixture's register with the cheques "BİR" and "İKİ"; its path.
static QString twoChequeRegister(TestDatabase &fx)
{
    for (const char *number : {"BİR", "İKİ"}) {
        TestDatabase::Cheque c;
        c.number = QString::fromUtf8(number);
        fx.addCheque(c);
    }
    return Module1::DatabasePath();
}

// A register made with another key.
static QByteArray otherKeyRegister(const QString &folder)
{
    const QString path = folder + QStringLiteral("/baska-anahtar.mdb");
    {
        Connection other;
        other.ConnectionString = QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=baska").arg(path);
        other.Open(true);
        other.Execute(QStringLiteral("CREATE TABLE Cekler (ID INTEGER PRIMARY KEY, CekNo TEXT)"));
    }
    const QByteArray bytes = readFile(path);
    QFile::remove(path);
    return bytes;
}

// Runs writes as the windows do ("BEGIN" and "COMMIT" as the transaction's calls); "" when all
// were made, else why not (the transaction then rolled back).
static QString runWrites(Connection &conn, const QStringList &writes)
{
    try {
        for (const QString &sql : writes) {
            if (sql == QLatin1String("BEGIN"))
                conn.BeginTrans();
            else if (sql == QLatin1String("COMMIT"))
                conn.CommitTrans();
            else
                conn.Execute(sql);
        }
    } catch (const DbError &e) {
        conn.RollbackTrans();
        return e.description();
    }
    return {};
}

class TestModule1 : public QObject {
    Q_OBJECT
    int ended = 0;

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        Program::setEndHandler([this] { ++ended; });
    }
    void init()
    {
        ended = 0;
        Module1::DbConnection.reset();
        Module1::CurrentUserName.clear();
        Module1::CurrentUserRole.clear();
        Module1::SetFirstPasswordSource(nullptr);  // the environment's, as set for the tests
    }
    void cleanup() { resetModal(); }

    void firstStartCreatesTheEncryptedFile()
    {
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        FakeMessages boxes;
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("VERİTABANI VE TABLOLAR BAŞARIYLA OLUŞTURULDU."));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Information);
        QCOMPARE(Module1::DbConnection->state(), Connection::adStateOpen);

        QStringList tables;
        for (Recordset rs(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"),
                          *Module1::DbConnection);
             !rs.isEOF(); rs.MoveNext())
            tables << rs.field(0).toText();
        QCOMPARE(tables, (QStringList{"BankaIller", "Bankalar", "Cekler", "CiroEdenler", "Firmalar", "Kullanicilar", "SilinenCekler"}));
        Recordset admin(QStringLiteral("SELECT * FROM Kullanicilar"), *Module1::DbConnection);
        QCOMPARE(admin.field(QStringLiteral("KullaniciAdi")).toText(), QStringLiteral("admin"));
        QCOMPARE(admin.field(QStringLiteral("Rol")).toText(), QStringLiteral("SüperAdmin"));
        const QString hash = admin.field(QStringLiteral("Sifre")).toText();
        QVERIFY(hash != QStringLiteral("admin1"));
        QVERIFY(PasswordHash::verify(hash, QStringLiteral("admin1")));
        admin.Close();
        Recordset cols(QStringLiteral("SELECT KullaniciAdi FROM Cekler"), *Module1::DbConnection);  // the column exists
        cols.Close();

        // Without the key the file does not open.
        Connection other;
        other.ConnectionString = QStringLiteral("Data Source=") + Module1::DatabasePath() + QStringLiteral(";");
        QVERIFY_THROWS_EXCEPTION(DbError, other.Open());

        // A second call while open only tests that the file exists; a closed object reopens.
        boxes.clear();
        Connection *same = Module1::DbConnection.get();
        QVERIFY(Module1::OpenConnection());
        Module1::DbConnection->Close();
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(Module1::DbConnection.get(), same);
        QCOMPARE(Module1::DbConnection->state(), Connection::adStateOpen);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(ended, 0);
        Module1::DbConnection.reset();
    }

    // A file that is not the register, damaged or another program's, empty or keyed otherwise:
    // its message, the end, and the file as it was, byte for byte (the engine would write an
    // empty file's first page at its first write).
    void badFilesEndTheProgramUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("password");      // with statements: the new file's key ("" the program's)
        QTest::addColumn<QStringList>("statements"); // none: the file is `content`
        QTest::addColumn<QString>("says");
        const QString noTables = QStringLiteral("programın tablolarını içermiyor");
        QTest::newRow("damaged") << QByteArray(4096, 'x') << QString() << QStringList() << "bozuk";
        QTest::newRow("zero bytes") << QByteArray("") << QString() << QStringList() << noTables;
        QTest::newRow("one byte") << QByteArray("x") << QString() << QStringList() << noTables;
        QTest::newRow("other password") << QByteArray() << QStringLiteral("baska")
                                        << QStringList{"CREATE TABLE X (A LONG)"} << "şifresi farklı";
        QTest::newRow("without tables") << QByteArray() << QString()
                                        << QStringList{"CREATE TABLE X (A LONG)", "DROP TABLE X"} << noTables;
        QTest::newRow("another program's tables") << QByteArray() << QString()
                                                  << QStringList{"CREATE TABLE Musteriler (Adi TEXT)"} << noTables;
    }
    void badFilesEndTheProgramUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, password);
        QFETCH(QStringList, statements);
        QFETCH(QString, says);
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        const QString path = Module1::DatabasePath();
        if (!statements.isEmpty()) {
            Connection c;
            c.ConnectionString = QStringLiteral("Data Source=") + path + QStringLiteral(";Jet OLEDB:Database Password=")
                + (password.isEmpty() ? Module1::DatabasePassword() : password) + QStringLiteral(";");
            c.Open(true);
            for (const QString &sql : statements)
                c.Execute(sql);
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        FakeMessages boxes;
        QVERIFY(!Module1::OpenConnection());
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")));
        QVERIFY2(boxes.lastText().contains(says), qPrintable(boxes.lastText()));
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Malvoran.mdb"});
    }

    // Something that holds the file's name and cannot be the register: the program ends with a
    // Turkish message that says what it is (a link: the link and its target) and asks for no
    // password first; the thing stays as it was and nothing else is left beside it. The same
    // when it takes the name in the instant before a new file is put in place.
    void unusableNameEndsWithItsReason_data()
    {
        QTest::addColumn<MakeAtName>("make");
        QTest::addColumn<bool>("whilePlacing");
        QTest::addColumn<QString>("reason");
        const MakeAtName danglingLink = [](const QString &path, const QString &elsewhere) {
            const QString target = elsewhere + QStringLiteral("/paylasim/Malvoran.mdb");
            return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0 ? target : QString();
        };
        const MakeAtName fifo = [](const QString &path, const QString &) {
            return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0 ? QString() : QStringLiteral("?");
        };
        const QString noSuchFile = QStringLiteral("Böyle bir dosya ya da klasör yok");
        const QString pipe = QStringLiteral("adlandırılmış bir kanal");
        const QString folder = QStringLiteral("bir klasör");
        const QString refused = QStringLiteral("İzin reddedildi");
        QTest::newRow("link whose target is missing") << danglingLink << false << noSuchFile;
        QTest::newRow("links in a loop") << MakeAtName([](const QString &path, const QString &elsewhere) {
            const QString other = elsewhere + QStringLiteral("/Malvoran.mdb");
            return ::symlink(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0
                    && ::symlink(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0
                ? other
                : QString();
        }) << false << QStringLiteral("Çok fazla sembolik bağlantı düzeyi");
        QTest::newRow("FIFO") << fifo << false << pipe;
        QTest::newRow("folder") << MakeAtName([](const QString &path, const QString &) {
            return QDir().mkdir(path) ? QString() : QStringLiteral("?");
        }) << false << folder;
        QTest::newRow("link to a folder") << MakeAtName([](const QString &path, const QString &elsewhere) {
            return QDir(elsewhere).mkdir(QStringLiteral("klasor"))
                    && ::symlink(QFile::encodeName(elsewhere + QStringLiteral("/klasor")).constData(),
                                 QFile::encodeName(path).constData()) == 0
                ? elsewhere + QStringLiteral("/klasor")
                : QString();
        }) << false << folder;
        QTest::newRow("file this user may not read") << MakeAtName([](const QString &path, const QString &) {
            return writeFile(path, QByteArray(4096, 'x')) && ::chmod(QFile::encodeName(path).constData(), 0) == 0
                ? QString()
                : QStringLiteral("?");
        }) << false << refused;
        QTest::newRow("program folder this user may not enter") << MakeAtName([](const QString &path, const QString &) {
            return ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0) == 0 ? QString() : QStringLiteral("?");
        }) << false << refused;
        QTest::newRow("link whose target is missing, placed meanwhile") << danglingLink << true << noSuchFile;
        QTest::newRow("FIFO, placed meanwhile") << fifo << true << pipe;
    }
    void unusableNameEndsWithItsReason()
    {
        QFETCH(MakeAtName, make);
        QFETCH(bool, whilePlacing);
        QFETCH(QString, reason);
        const SystemMessagesInC english;
        QTemporaryDir dir, elsewhere;
        Module1::SetProgramFolder(dir.path());
        int asked = 0;
        Module1::SetFirstPasswordSource([&] {
            ++asked;
            return QStringLiteral("admin1");
        });
        const QString path = Module1::DatabasePath();
        QString target, made;
        const auto listed = [&] {
            return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const auto makeIt = [&] {
            target = make(path, elsewhere.path());
            made = entryAt(path);
        };
        std::optional<HeldPlacing> hold;
        if (whilePlacing)
            hold.emplace(path, makeIt);
        else
            makeIt();
        // What the folder holds at the end: what was made, and nothing of a new file.
        const QStringList entries = whilePlacing ? QStringList{QStringLiteral("Malvoran.mdb")} : listed();
        QVERIFY(target != QStringLiteral("?"));

        FakeMessages boxes;
        {
            const PermissionsHeld asUser;
            QVERIFY(!Module1::OpenConnection());
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        hold.reset();

        QCOMPARE(ended, 1);
        QCOMPARE(asked, whilePlacing ? 1 : 0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        const QString said = boxes.lastText();
        QVERIFY2(said.startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")), qPrintable(said));
        QVERIFY2(said.contains(path), qPrintable(said));
        QVERIFY2(said.contains(target), qPrintable(said));
        QVERIFY2(said.contains(reason), qPrintable(said));
        QCOMPARE(entryAt(path), made);
        QCOMPARE(listed(), entries);
        QVERIFY(!Module1::DbConnection || Module1::DbConnection->state() == Connection::adStateClosed);
    }

    // A register that lacks one of its tables opens for what it holds; the opening's upgrades
    // change only a whole register, so this one stays as it was.
    void registerLackingATableOpensUnchanged()
    {
        TestDatabase fx;
        TestDatabase::Cheque c;
        c.number = QStringLiteral("P-1");
        fx.addCheque(c);
        for (const char *sql : {"DROP TABLE SilinenCekler", "PRAGMA user_version = 0"})
            fx.db().Execute(QString::fromLatin1(sql));
        Module1::DbConnection.reset();
        const QByteArray bytes = readFile(Module1::DatabasePath());

        FakeMessages boxes;
        QVERIFY(Module1::OpenConnection());

        QCOMPARE(ended, 0);
        QVERIFY(boxes.boxes.isEmpty());
        Recordset rs(QStringLiteral("SELECT CekNo FROM Cekler"), *Module1::DbConnection);
        QCOMPARE(rs.field(0).toText(), QStringLiteral("P-1"));
        rs.Close();
        QCOMPARE(readFile(Module1::DatabasePath()), bytes);
    }

    // A program folder where no file can be made: the program ends with the reason, in Turkish
    // where the system words it in English (the C locale).
    void unusableFolderEndsTheProgram_data()
    {
        QTest::addColumn<bool>("readOnlyFileSystem");  // else a folder that does not exist
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder does not exist") << false << "Böyle bir dosya ya da klasör yok";
        QTest::newRow("read-only file system") << true << "Salt okunur dosya sistemi";
    }
    void unusableFolderEndsTheProgram()
    {
        QFETCH(bool, readOnlyFileSystem);
        QFETCH(QString, reason);
        const SystemMessagesInC english;
        QTemporaryDir dir;
        std::unique_ptr<SmallFileSystem> disk;
        if (readOnlyFileSystem) {
            disk = std::make_unique<SmallFileSystem>(64);
            if (disk->path().isEmpty())
                QSKIP(qPrintable(disk->why()));
            QVERIFY(disk->makeReadOnly());
            Module1::SetProgramFolder(disk->path());
        } else {
            Module1::SetProgramFolder(dir.filePath(QStringLiteral("yok/alt")));
        }
        FakeMessages boxes;
        QVERIFY(!Module1::OpenConnection());
        QCOMPARE(ended, 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")));
        QVERIFY2(boxes.lastText().endsWith(reason), qPrintable(boxes.lastText()));
    }

    // A first start on a share without locks cannot make a register: the engine locks the file
    // with record locks, which fail there as flock does. That, as a file system that does not take
    // the new file (a failed upload told at the close, a sync that fails), is told, and no file
    // stands under the register's name or a temporary one.
    void firstStartOnSharesAndCloudMounts_data()
    {
        QTest::addColumn<int>("lockError");
        QTest::addColumn<int>("syncError");
        QTest::addColumn<int>("closeError");
        QTest::newRow("upload fails at the close") << 0 << 0 << EIO;
        QTest::newRow("sync fails") << 0 << EIO << 0;
    }
    void firstStartOnSharesAndCloudMounts()
    {
        QFETCH(int, lockError);
        QFETCH(int, syncError);
        QFETCH(int, closeError);
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        FakeMessages boxes;
        bool opened = false;
        {
            FileFaults::Faults faults;
            faults.lockError = lockError;
            faults.lockIn = dir.path();
            faults.nameEnd = QStringLiteral(".yeni");
            faults.syncError = syncError;
            faults.closeError = closeError;
            const FileFaults failing(faults);
            opened = Module1::OpenConnection();
            QVERIFY(failing.injected() > 0);
        }
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QVERIFY(!opened);
        QCOMPARE(ended, 1);
        QCOMPARE(left, QStringList());
        // The upload's reason where the file was not taken.
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: Veritabanı dosyası oluşturulamadı: "))
                     && boxes.lastText().endsWith(SystemReason::text(EIO)),
                 qPrintable(boxes.lastText()));
        Module1::DbConnection.reset();
    }

    // A program folder the register cannot live in is told before the first account's password,
    // with the folder and the true reason, and nothing is made or changed there: a share whose file
    // system grants no lock at all (the engine could not keep the register safe), and one that
    // takes a file only written from start to end (a cloud mount without a write cache).
    void folderTheRegisterCannotLiveInToldFirst_data()
    {
        QTest::addColumn<int>("lockError");
        QTest::addColumn<int>("sequentialError");
        QTest::addColumn<bool>("registerThere");
        QTest::addColumn<QString>("said");
        const QString noLocks = QStringLiteral("dosya kilitlerini desteklemiyor");
        const QString noInPlace = QStringLiteral("bir dosyayı yerinde değiştiremiyor");
        QTest::newRow("no locks (ENOLCK), first start") << ENOLCK << 0 << false << noLocks;
        QTest::newRow("no locks (EOPNOTSUPP), first start") << EOPNOTSUPP << 0 << false << noLocks;
        QTest::newRow("no locks, register there") << ENOLCK << 0 << true << noLocks;
        QTest::newRow("written only from start to end (EIO)") << 0 << EIO << false << noInPlace;
        QTest::newRow("written only from start to end (ESPIPE)") << 0 << ESPIPE << false << noInPlace;
    }
    void folderTheRegisterCannotLiveInToldFirst()
    {
        QFETCH(int, lockError);
        QFETCH(int, sequentialError);
        QFETCH(bool, registerThere);
        QFETCH(QString, said);
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        FakeMessages boxes;
        if (registerThere) {
            QVERIFY(Module1::OpenConnection());
            Module1::DbConnection.reset();
            boxes.boxes.clear();
        }
        const QString before = entryAt(Module1::DatabasePath());
        int asked = 0;
        Module1::SetFirstPasswordSource([&asked] {
            ++asked;
            return QStringLiteral("admin1");
        });
        {
            FileFaults::Faults faults;
            faults.lockError = lockError;
            faults.sequentialError = sequentialError;
            faults.lockIn = faults.sequentialIn = dir.path();
            const FileFaults failing(faults);
            QVERIFY(!Module1::OpenConnection());
            QVERIFY(failing.injected() > 0);
        }
        QCOMPARE(asked, 0);
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.boxes.size(), 1);
        const QString text = boxes.lastText();
        QVERIFY2(text.startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")), qPrintable(text));
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY2(text.contains(dir.path()), qPrintable(text));
        // The lock's own reason; a write back refused is told as such, never as a full remote.
        if (lockError)
            QVERIFY2(text.contains(SystemReason::text(lockError)), qPrintable(text));
        else
            QVERIFY2(!text.contains(SystemReason::text(sequentialError)), qPrintable(text));
        QCOMPARE(entryAt(Module1::DatabasePath()), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 registerThere ? QStringList{QStringLiteral("Malvoran.mdb")} : QStringList());
    }


    void refusedFirstPasswordLeavesNoFile()
    {
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        qputenv("MALVORAN_ADMIN_PASSWORD", "");  // none given: the dialog asks
        const auto restore = qScopeGuard([] { qputenv("MALVORAN_ADMIN_PASSWORD", "admin1"); });
        Module1::SetFirstPasswordSource(&FirstAccountDialog::ask);
        FakeMessages boxes;
        onNextModal([](QDialog *) { return int(QDialog::Rejected); });
        QVERIFY(!Module1::OpenConnection());
        QCOMPARE(ended, 1);
        QVERIFY(!QFile::exists(Module1::DatabasePath()));
    }

    // The login compares the password without its outer blanks; the first account keeps it
    // so, or a password that is nothing but blanks is refused, from the dialog and from the
    // environment alike.
    void firstPasswordAsTheLoginComparesIt_data()
    {
        QTest::addColumn<bool>("fromDialog");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("typedAtLogin");  // empty: the password is refused, no file
        QTest::newRow("dialog, outer blanks") << true << "  sır 1  " << "sır 1";
        QTest::newRow("dialog, typed again with its blanks") << true << "  sır 1  " << "  sır 1  ";
        QTest::newRow("dialog, blanks only") << true << "   " << "";
        QTest::newRow("environment, outer blanks") << false << " admin1\t" << "admin1";
        QTest::newRow("environment, blanks only") << false << "   " << "";
    }
    void firstPasswordAsTheLoginComparesIt()
    {
        QFETCH(bool, fromDialog);
        QFETCH(QString, given);
        QFETCH(QString, typedAtLogin);
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        qputenv("MALVORAN_ADMIN_PASSWORD", fromDialog ? QByteArray() : given.toUtf8());
        const auto restore = qScopeGuard([] { qputenv("MALVORAN_ADMIN_PASSWORD", "admin1"); });
        FakeMessages boxes;
        QStringList dialogSaid;
        onNextModal([&](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("txtYeniSifre"))->setText(given);
            d->findChild<QLineEdit *>(QStringLiteral("txtYeniSifreTekrar"))->setText(given);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cmdTamam")), Qt::LeftButton);
            for (const RecordedBox &b : boxes.boxes)
                dialogSaid << b.text;
            return d->result();
        });

        GirisFrm login;
        login.load();  // the first opening makes the file

        if (typedAtLogin.isEmpty()) {
            QVERIFY(!QFile::exists(Module1::DatabasePath()));
            QCOMPARE(ended, 1);
            if (fromDialog)
                QCOMPARE(dialogSaid, QStringList{QStringLiteral("Şifre boş olamaz.")});
            return;
        }
        QVERIFY(QFile::exists(Module1::DatabasePath()));
        QCOMPARE(ended, 0);
        login.findChild<QLineEdit *>(QStringLiteral("txtSifre"))->setText(typedAtLogin);
        login.CheckLogin();
        QCOMPARE(Module1::CurrentUserName, QStringLiteral("admin"));
        QCOMPARE(Module1::CurrentUserRole, QStringLiteral("SüperAdmin"));
    }

    // A creation killed part-way leaves no file, or one whose account logs in: never one that
    // nobody can log in to and that the next start would take as made. The next start makes it.
    void killedCreationLeavesNoUnusableFile_data()
    {
        QTest::addColumn<int>("killAfterMs");  // counted from the first file appearing in the folder
        QTest::newRow("as the first file appears") << 0;
        QTest::newRow("a moment later") << 15;
        QTest::newRow("later") << 100;
        QTest::newRow("much later") << 500;
    }
    void killedCreationLeavesNoUnusableFile()
    {
        QFETCH(int, killAfterMs);
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-file"), dir.path()});
        QVERIFY(child.waitForStarted());
        const auto anyFile = [&] { return !QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty(); };
        QElapsedTimer waited;
        waited.start();
        while (!anyFile() && child.state() == QProcess::Running && waited.elapsed() < 60000)
            child.waitForFinished(1);
        QVERIFY2(anyFile(), "the child made no file");
        if (killAfterMs > 0)
            child.waitForFinished(killAfterMs);
        if (child.state() != QProcess::NotRunning) {
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
        }

        const QString path = dir.filePath(QStringLiteral("Malvoran.mdb"));
        if (QFile::exists(path)) {
            QString hash;
            try {
                Connection c;
                c.ConnectionString = Module1::JetConnectionString(path);
                c.Open();
                Recordset rs(QStringLiteral("SELECT Sifre FROM Kullanicilar WHERE KullaniciAdi = 'admin'"), c);
                hash = rs.isEOF() ? QString() : rs.field(0).toText();
            } catch (const DbError &e) {
                QFAIL(qPrintable(QStringLiteral("a file that does not open: ") + e.description()));
            }
            QVERIFY2(PasswordHash::verify(hash, QStringLiteral("admin1")), "a file without its account");
        }

        Module1::SetProgramFolder(dir.path());
        Module1::SetFirstPasswordSource([] { return QStringLiteral("admin1"); });
        FakeMessages boxes;
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(ended, 0);
        Recordset rs(QStringLiteral("SELECT Sifre FROM Kullanicilar WHERE KullaniciAdi = 'admin'"), *Module1::DbConnection);
        QVERIFY(!rs.isEOF());
        QVERIFY(PasswordHash::verify(rs.field(0).toText(), QStringLiteral("admin1")));
        // Nothing of the killed creation is left.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Malvoran.mdb"});
    }

    // Another instance puts its register in place (and saves cheques in it) in the instant
    // before this one places its new file: theirs is kept byte for byte and used, this one's
    // goes, and nothing says a file was made. Likewise on a file system that cannot rename
    // without replacing, or has no hard links either, where a new file is still made (and
    // takes cheques) when nothing is in its way.
    void fileThatAppearsWhilePlacingIsUsed_data()
    {
        using FileSystem = HeldPlacing::FileSystem;
        QTest::addColumn<bool>("appears");
        QTest::addColumn<FileSystem>("fileSystem");
        QTest::newRow("another instance's file") << true << FileSystem::Local;
        QTest::newRow("another instance's file, file system without no-replace") << true << FileSystem::WithoutNoReplace;
        QTest::newRow("another instance's file, exFAT without links") << true << FileSystem::WithoutLinks;
        QTest::newRow("another instance's file, rclone without links") << true << FileSystem::WithoutLinksEio;
        QTest::newRow("nothing in the way, file system without no-replace") << false << FileSystem::WithoutNoReplace;
        QTest::newRow("nothing in the way, exFAT without links") << false << FileSystem::WithoutLinks;
        QTest::newRow("nothing in the way, rclone without links") << false << FileSystem::WithoutLinksEio;
    }
    void fileThatAppearsWhilePlacingIsUsed()
    {
        QFETCH(bool, appears);
        QFETCH(HeldPlacing::FileSystem, fileSystem);
        QByteArray theirs;
        {
            TestDatabase other;
            for (const char *number : {"B-1", "B-2"}) {
                TestDatabase::Cheque c;
                c.number = QString::fromLatin1(number);
                other.addCheque(c);
            }
            Module1::DbConnection.reset();
            theirs = readFile(Module1::DatabasePath());
        }
        QVERIFY(!theirs.isEmpty());
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        Module1::SetFirstPasswordSource([] { return QStringLiteral("admin1"); });
        const QString path = Module1::DatabasePath();
        bool written = false;
        FakeMessages boxes;
        {
            const HeldPlacing hold(path, [&] { written = !appears || writeFile(path, theirs); }, fileSystem);

            QVERIFY(Module1::OpenConnection());

            // Without links a free name is taken by a second, plain rename.
            QCOMPARE(hold.held(), HeldPlacing::withoutLinks(fileSystem) && !appears ? 2 : 1);
        }
        QVERIFY(written);
        QCOMPARE(ended, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Malvoran.mdb"});
        if (!appears)
            Module1::DbConnection->Execute(QStringLiteral("INSERT INTO Cekler (CekNo, Tutar) VALUES (?, ?)"),
                                           {DbValue::text(QStringLiteral("Y-1")), DbValue::currency(Currency::fromUnits(1500000))});
        QStringList numbers;
        for (Recordset rs(QStringLiteral("SELECT CekNo FROM Cekler ORDER BY CekNo"), *Module1::DbConnection); !rs.isEOF();
             rs.MoveNext())
            numbers << rs.field(0).toText();
        if (appears) {
            QCOMPARE(readFile(path), theirs);
            QVERIFY(boxes.boxes.isEmpty());
            QCOMPARE(numbers, (QStringList{"B-1", "B-2"}));
        } else {
            QCOMPARE(boxes.lastText(), QStringLiteral("VERİTABANI VE TABLOLAR BAŞARIYLA OLUŞTURULDU."));
            QCOMPARE(numbers, QStringList{"Y-1"});
            Recordset admin(QStringLiteral("SELECT Sifre FROM Kullanicilar WHERE KullaniciAdi = 'admin'"),
                            *Module1::DbConnection);
            QVERIFY(PasswordHash::verify(admin.field(0).toText(), QStringLiteral("admin1")));
        }
        Module1::DbConnection.reset();
    }

    // Both secrets leave the environment when the program first needs them, so nothing it
    // starts inherits them; their values serve the whole run.
    void secretsLeaveTheEnvironment()
    {
        const QByteArray key = Module1::DatabasePassword().toUtf8();
        qputenv("MALVORAN_DB_PASSWORD", key);
        qputenv("MALVORAN_ADMIN_PASSWORD", "admin1");
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        FakeMessages boxes;
        QVERIFY(Module1::OpenConnection());

        QProcess env;
        env.start(QStringLiteral("/usr/bin/env"), QStringList());
        QVERIFY(env.waitForFinished(10000));
        const QByteArray inherited = env.readAllStandardOutput();
        QVERIFY(inherited.contains("QT_QPA_PLATFORM="));
        QVERIFY(!inherited.contains("MALVORAN_DB_PASSWORD"));
        QVERIFY(!inherited.contains("MALVORAN_ADMIN_PASSWORD"));

        // A second file in the same run is keyed and given its account as the first was.
        Module1::DbConnection.reset();
        QTemporaryDir second;
        Module1::SetProgramFolder(second.path());
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(Module1::DatabasePassword().toUtf8(), key);
        Recordset rs(QStringLiteral("SELECT Sifre FROM Kullanicilar"), *Module1::DbConnection);
        QVERIFY(PasswordHash::verify(rs.field(0).toText(), QStringLiteral("admin1")));
        rs.Close();
        Module1::DbConnection.reset();
        qputenv("MALVORAN_ADMIN_PASSWORD", "admin1");
    }

    // The secrets' texts are wiped from the process's own environment block, which
    // /proc/<pid>/environ shows for the whole run. Only a variable of the environment the process
    // started with lies in that block, so a child is started with them and takes them. A raw
    // execve may give a name twice: the first counts, as getenv takes it, and none stays readable.
    void secretsLeaveTheEnvironmentBlock_data()
    {
        QTest::addColumn<QByteArrayList>("given");  // entries added to the child's block, in order
        QTest::addColumn<QByteArray>("dbPassword");
        QTest::addColumn<QByteArray>("adminPassword");
        QTest::newRow("each once") << QByteArrayList{"MALVORAN_DB_PASSWORD=vt-sifresi-6d1f0a",
                                                     "MALVORAN_ADMIN_PASSWORD=yonetici-sifresi-93ab7c"}
                                   << QByteArray("vt-sifresi-6d1f0a") << QByteArray("yonetici-sifresi-93ab7c");
        QTest::newRow("database password twice")
            << QByteArrayList{"MALVORAN_DB_PASSWORD=vt-sifresi-6d1f0a", "MALVORAN_ADMIN_PASSWORD=yonetici-sifresi-93ab7c",
                              "MALVORAN_DB_PASSWORD=ikinci-vt-sifresi-51c2"}
            << QByteArray("vt-sifresi-6d1f0a") << QByteArray("yonetici-sifresi-93ab7c");
        QTest::newRow("first password twice, side by side")
            << QByteArrayList{"MALVORAN_ADMIN_PASSWORD=yonetici-sifresi-93ab7c",
                              "MALVORAN_ADMIN_PASSWORD=ikinci-yonetici-sifresi-77e0",
                              "MALVORAN_DB_PASSWORD=vt-sifresi-6d1f0a"}
            << QByteArray("vt-sifresi-6d1f0a") << QByteArray("yonetici-sifresi-93ab7c");
        QTest::newRow("both three times, the same texts")
            << QByteArrayList{"MALVORAN_DB_PASSWORD=vt-sifresi-6d1f0a", "MALVORAN_ADMIN_PASSWORD=yonetici-sifresi-93ab7c",
                              "MALVORAN_DB_PASSWORD=vt-sifresi-6d1f0a", "MALVORAN_ADMIN_PASSWORD=yonetici-sifresi-93ab7c",
                              "MALVORAN_DB_PASSWORD=vt-sifresi-6d1f0a", "MALVORAN_ADMIN_PASSWORD=yonetici-sifresi-93ab7c"}
            << QByteArray("vt-sifresi-6d1f0a") << QByteArray("yonetici-sifresi-93ab7c");
        QTest::newRow("a longer name that begins alike is no secret")
            << QByteArrayList{"MALVORAN_DB_PASSWORD_OLD=eski-deger-1f", "MALVORAN_DB_PASSWORD=vt-sifresi-6d1f0a",
                              "MALVORAN_ADMIN_PASSWORD=yonetici-sifresi-93ab7c"}
            << QByteArray("vt-sifresi-6d1f0a") << QByteArray("yonetici-sifresi-93ab7c");
    }
    void secretsLeaveTheEnvironmentBlock()
    {
        QFETCH(QByteArrayList, given);
        QFETCH(QByteArray, dbPassword);
        QFETCH(QByteArray, adminPassword);
        QByteArrayList block;
        for (char **entry = environ; *entry; ++entry)
            if (!QByteArray(*entry).startsWith("MALVORAN_"))
                block << *entry;
        block << given;

        int status = -1;
        const QByteArray output = runWithEnvironmentBlock({"--take-secrets", "-"}, block, &status);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        const QList<QByteArray> lines = output.split('\n');
        QVERIFY(lines.size() >= 4);
        const QByteArray before = QByteArray::fromHex(lines[2]);
        const QByteArray after = QByteArray::fromHex(lines[3]);

        // Taken whole, for the run.
        QCOMPARE(lines[0], dbPassword);
        QCOMPARE(lines[1], adminPassword);
        // They were in the block, which is still read as a whole.
        for (const QByteArray &entry : given)
            QVERIFY2(before.contains(entry), entry.constData());
        QVERIFY(after.contains("QT_QPA_PLATFORM=offscreen"));
        for (const QByteArray &entry : given) {
            const QByteArray value = entry.mid(entry.indexOf('=') + 1);
            QCOMPARE(after.contains(value), entry.startsWith("MALVORAN_DB_PASSWORD_OLD="));
        }
    }

    // The next start removes what creations killed part-way left beside the file: the files of
    // its own naming and their journals, nothing else; never one another instance is building
    // (held), which goes at a later start once its maker has gone.
    void staleCreationFilesRemoved()
    {
        QTemporaryDir dir;
        const QStringList stale{
            "Malvoran.mdb.0123456789abcdef.yeni",
            "Malvoran.mdb.0123456789abcdef.yeni-journal",
            "Malvoran.mdb.00000000000000ff.yeni-journal",  // its file gone already
        };
        const QStringList held{"Malvoran.mdb.a1b2c3d4e5f60718.yeni", "Malvoran.mdb.a1b2c3d4e5f60718.yeni-journal"};
        const QStringList others{
            "Malvoran.mdb.0123456789ABCDEF.yeni",     // not of the program's naming
            "Malvoran.mdb.0123456789abcde.yeni",
            "Malvoran.mdb.0123456789abcdef0.yeni",
            "Malvoran.mdb.0123456789abcdef.yeni.bak",
            "Malvoran.mdb.0123456789abcdef.yeni-wal",
            "Malvoran.mdb.0123456789abcdef.yenijournal",
            "Baska.mdb.0123456789abcdef.yeni",
            "XMalvoran.mdb.0123456789abcdef.yeni",
            "Malvoran_mdb.0123456789abcdef.yeni",
            "Malvoran.mdb.0123456789abcdef.yen",
        };
        for (const QString &name : stale + held + others)
            QVERIFY(writeFile(dir.filePath(name), "x"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Malvoran.mdb.1111111111111111.yeni")));
        auto maker = std::make_unique<MakerLock>(dir.filePath(held[0]));
        QVERIFY(maker->held());
        Module1::SetProgramFolder(dir.path());
        Module1::SetFirstPasswordSource([] { return QStringLiteral("admin1"); });
        FakeMessages boxes;

        QVERIFY(Module1::OpenConnection());

        const auto files = [&] {
            QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            names.sort();
            return names;
        };
        QStringList expected = held + others + QStringList{"Malvoran.mdb"};
        expected.sort();
        QCOMPARE(files(), expected);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("Malvoran.mdb.1111111111111111.yeni"))).isDir());

        // A later start, the maker gone.
        maker.reset();
        Module1::DbConnection.reset();
        QVERIFY(Module1::OpenConnection());
        expected = others + QStringList{"Malvoran.mdb"};
        expected.sort();
        QCOMPARE(files(), expected);
        Module1::DbConnection.reset();
    }

    // A real maker: another instance stopped while it builds the file keeps it through this
    // one's start (which makes its own); killed, its file goes at the next start.
    void fileBuiltByAnotherInstanceKept()
    {
        QTemporaryDir dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-file"), dir.path()});
        QVERIFY(child.waitForStarted());
        const pid_t pid = pid_t(child.processId());
        const auto killChild = qScopeGuard([&] {
            ::kill(pid, SIGKILL);
            child.waitForFinished(10000);
        });
        const auto building = [&] {
            return QDir(dir.path()).entryList({QStringLiteral("Malvoran.mdb.*.yeni")}, QDir::Files | QDir::Hidden);
        };
        const auto stopped = [&] {
            const QList<QByteArray> stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid)).split(' ');
            return stat.size() > 2 && stat[2] == "T";
        };
        QElapsedTimer waited;
        waited.start();
        while (building().isEmpty() && child.state() == QProcess::Running && waited.elapsed() < 60000)
            child.waitForFinished(1);
        // Stopped in the instant between the file's creation and its lock, it goes on a moment.
        bool held = false;
        for (int tries = 0; !held && tries < 200 && !building().isEmpty(); ++tries) {
            ::kill(pid, SIGSTOP);
            QTRY_VERIFY(stopped());
            const QStringList files = building();
            held = !files.isEmpty() && !MakerLock(dir.filePath(files[0])).held();
            if (!held) {
                ::kill(pid, SIGCONT);
                QTest::qSleep(1);
            }
        }
        QVERIFY2(held, "no file seen held while it was built");
        const QStringList theirs = building();

        Module1::SetProgramFolder(dir.path());
        Module1::SetFirstPasswordSource([] { return QStringLiteral("admin1"); });
        FakeMessages boxes;
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(building(), theirs);

        ::kill(pid, SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        Module1::DbConnection.reset();
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Malvoran.mdb"});
        Module1::DbConnection.reset();
    }

    // User names compare the Turkish way (as every other text column) in a new file, and in a
    // file made before the column had that collation, which opening it upgrades, keeping
    // every row and the numbering of the cheques.
    void userNamesCompareTheTurkishWay_data()
    {
        QTest::addColumn<bool>("madeBefore");
        QTest::newRow("new file") << false;
        QTest::newRow("file made before") << true;
    }
    void userNamesCompareTheTurkishWay()
    {
        QFETCH(bool, madeBefore);
        TestDatabase fx;
        if (madeBefore) {
            // The table as files were made until now: the added column kept its Jet type.
            for (const char *sql :
                 {"DROP TABLE Cekler",
                  "CREATE TABLE Cekler (ID INTEGER PRIMARY KEY AUTOINCREMENT, CekTipi TEXT COLLATE TRNOCASE, "
                  "Durum TEXT COLLATE TRNOCASE, IslemTarihi DATETIME, CekNo TEXT COLLATE TRNOCASE, Tutar CURRENCY, "
                  "FirmaID LONG, BankaID LONG, BankaIl TEXT COLLATE TRNOCASE, BankaSube TEXT COLLATE TRNOCASE, "
                  "IBAN TEXT COLLATE TRNOCASE, CiroEdenID LONG, VadeTarihi DATETIME, Aciklama TEXT COLLATE TRNOCASE);",
                  "ALTER TABLE Cekler ADD COLUMN KullaniciAdi TEXT(255)", "CREATE INDEX CeklerVade ON Cekler (VadeTarihi)"})
                QCOMPARE(sqlite3_exec(fx.db().handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
        }
        long long last = 0;
        for (const char *user : {"Zeynep", "ali", "İsmail", "Ali", "Çağla", "ismail", "Cem", "ışık"}) {
            TestDatabase::Cheque c;
            c.user = DbValue::text(QString::fromUtf8(user));
            c.number = QStringLiteral("N-") + QString::fromUtf8(user);
            last = fx.addCheque(c);
        }
        TestDatabase::Cheque nobody;
        nobody.user = DbValue();
        fx.addCheque(nobody);
        fx.db().Execute(QStringLiteral("DELETE FROM Cekler WHERE ID > ?"), {DbValue::longValue(last)});
        const auto all = [&] {
            QList<QStringList> rows;
            for (Recordset rs(QStringLiteral("SELECT * FROM Cekler ORDER BY ID"), *Module1::DbConnection); !rs.isEOF();
                 rs.MoveNext()) {
                QStringList r;
                for (int i = 0; i < rs.fieldCount(); ++i)
                    r << rs.fieldName(i) + QLatin1Char('=') + (rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).toText());
                rows << r;
            }
            return rows;
        };
        const auto before = all();
        Module1::DbConnection.reset();
        QVERIFY(Module1::OpenConnection());

        QCOMPARE(all(), before);
        QStringList names;
        for (Recordset rs(QStringLiteral("SELECT DISTINCT KullaniciAdi FROM Cekler WHERE KullaniciAdi IS NOT NULL "
                                         "ORDER BY KullaniciAdi"),
                          *Module1::DbConnection);
             !rs.isEOF(); rs.MoveNext())
            names << QLocale(QLocale::Turkish).toLower(rs.field(0).toText());
        QCOMPARE(names, (QStringList{"ali", "cem", "çağla", "ışık", "ismail", "zeynep"}));
        Recordset same(QStringLiteral("SELECT count(*) AS n FROM Cekler WHERE KullaniciAdi = 'ALİ'"), *Module1::DbConnection);
        QCOMPARE(same.field(0).toLong(), 2);
        same.Close();
        if (madeBefore) {
            Recordset index(QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE name = 'CeklerVade'"),
                            *Module1::DbConnection);
            QCOMPARE(index.field(0).toLong(), 1);
        }
        // A deleted cheque's number is not given again.
        TestDatabase::Cheque next;
        QCOMPARE(fx.addCheque(next), last + 2);
    }

    // An index on a text column made while accented letters sorted after z holds that order;
    // opening the file rebuilds it once, so that the file checks whole and lists in the order
    // of today. While the file is locked the rebuild waits for a later opening.
    void indexesOfTheOldOrderAreRebuilt_data()
    {
        QTest::addColumn<bool>("lockedAtFirst");
        QTest::newRow("file free") << false;
        QTest::newRow("file locked at the first opening") << true;
    }
    void indexesOfTheOldOrderAreRebuilt()
    {
        QFETCH(bool, lockedAtFirst);
        TestDatabase fx;
        const auto pragma = [](Connection &c, const char *name) {
            Recordset rs(QStringLiteral("PRAGMA ") + QLatin1String(name), c);
            return rs.field(0).toText();
        };
        QCOMPARE(pragma(fx.db(), "user_version"), QString::number(Module1::CollationOrderVersion));
        // For names in one letter case, as these, the bytes' order is the order the collation
        // gave then: every letter outside the Turkish alphabet after all of it.
        sqlite3 *raw = fx.db().handle();
        QCOMPARE(sqlite3_create_collation(raw, "TRNOCASE", SQLITE_UTF8, nullptr,
                                          [](void *, int n1, const void *s1, int n2, const void *s2) {
                                              const int c = std::memcmp(s1, s2, size_t(std::min(n1, n2)));
                                              return c != 0 ? c : n1 - n2;
                                          }),
                 SQLITE_OK);
        for (const char *name : {"Hukuk", "Kâzım", "Hâkim", "Kuzey", "Hakan", "Kadir"})
            fx.addFirm(QString::fromUtf8(name));
        for (const char *sql : {"CREATE INDEX FirmaAdi ON Firmalar (Adi)", "PRAGMA user_version = 0"})
            QCOMPARE(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        Module1::DbConnection.reset();

        const QString path = Module1::DatabasePath();
        {
            // Under today's order the old index is found wrong; the quick check, which the upgrade
            // asks first, does not compare an index with its table and finds the file whole.
            Connection plain;
            plain.ConnectionString = Module1::JetConnectionString(path);
            plain.Open();
            QVERIFY(pragma(plain, "integrity_check") != QStringLiteral("ok"));
            QCOMPARE(pragma(plain, "quick_check"), QStringLiteral("ok"));
        }
        Connection holder;
        if (lockedAtFirst) {
            holder.ConnectionString = Module1::JetConnectionString(path);
            holder.Open();
            holder.Execute(QStringLiteral("BEGIN IMMEDIATE"));
            QVERIFY(Module1::OpenConnection());  // opens all the same, the file as it was
            QCOMPARE(pragma(*Module1::DbConnection, "user_version"), QStringLiteral("0"));
            holder.RollbackTrans();
            holder.Close();
            Module1::DbConnection.reset();
        }
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(ended, 0);
        Connection &db = *Module1::DbConnection;
        QCOMPARE(pragma(db, "integrity_check"), QStringLiteral("ok"));
        QCOMPARE(pragma(db, "user_version"), QString::number(Module1::CollationOrderVersion));
        QStringList names;
        for (Recordset rs(QStringLiteral("SELECT Adi FROM Firmalar INDEXED BY FirmaAdi ORDER BY Adi"), db); !rs.isEOF();
             rs.MoveNext())
            names << rs.field(0).toText();
        QCOMPARE(names, (QStringList{"Hakan", "Hâkim", "Hukuk", "Kadir", "Kâzım", "Kuzey"}));
        Recordset found(QStringLiteral("SELECT count(*) AS n FROM Firmalar INDEXED BY FirmaAdi WHERE Adi = 'HÂKİM'"), db);
        QCOMPARE(found.field(0).toLong(), 1);
    }

    // A whole register of before the accented order whose page of one table is damaged: its
    // upgrade would write into it. It is left byte for byte as it was, and the user is told it is
    // damaged and where the last backups are (the backup folder the exit backup uses).
    void damagedOldRegisterLeftAsItIs_data()
    {
        QTest::addColumn<QString>("setting");  // the saved backup folder; null: none saved
        QTest::addColumn<QString>("folder");   // where the message says the backups are
        QTest::addColumn<bool>("readOnly");    // the file, for the user, who cannot upgrade it then
        QTest::newRow("no folder saved") << QString() << BackupFolderSetting::DefaultBackupFolder() << false;
        QTest::newRow("saved folder") << QStringLiteral("/mnt/yedekler/Malvoran") << QStringLiteral("/mnt/yedekler/Malvoran/") << false;
        QTest::newRow("saved folder ending in the separator") << QStringLiteral("/mnt/yedekler/") << QStringLiteral("/mnt/yedekler/") << false;
        QTest::newRow("empty setting") << QStringLiteral("") << BackupFolderSetting::DefaultBackupFolder() << false;
        QTest::newRow("read-only file") << QString() << BackupFolderSetting::DefaultBackupFolder() << true;
    }
    void damagedOldRegisterLeftAsItIs()
    {
        QFETCH(QString, setting);
        QFETCH(QString, folder);
        QFETCH(bool, readOnly);
        TestDatabase fx;
        for (const char *number : {"D-1", "D-2"}) {
            TestDatabase::Cheque c;
            c.number = QString::fromLatin1(number);
            fx.addCheque(c);
        }
        fx.db().Execute(QStringLiteral("PRAGMA user_version = 0"));
        const auto number = [&](const QString &sql) {
            Recordset rs(sql, fx.db());
            return rs.field(0).toLong();
        };
        const qint64 root = number(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'SilinenCekler'"));
        const qint64 pageSize = number(QStringLiteral("PRAGMA page_size"));
        QVERIFY(root > 1);
        Module1::DbConnection.reset();
        if (!setting.isNull())
            QVERIFY(BackupFolderSetting::SaveBackupFolder(fx.folder(), setting));

        // The page's bytes in the encrypted file overwritten: it no longer reads as it was written.
        const QString path = Module1::DatabasePath();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() >= root * pageSize);
            QVERIFY(file.seek((root - 1) * pageSize + pageSize / 4));
            QCOMPARE(file.write(QByteArray(64, '\x5a')), 64);
        }
        {
            Connection plain;
            plain.ConnectionString = Module1::JetConnectionString(path);
            plain.Open();
            QString found;
            try {
                Recordset rs(QStringLiteral("PRAGMA quick_check"), plain);
                found = rs.field(0).toText();
            } catch (const DbError &e) {
                found = e.description();
            }
            QVERIFY2(found != QStringLiteral("ok"), "the damage is not seen");
        }
        const QByteArray damaged = readFile(path);
        const QStringList files = QDir(fx.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        FakeMessages boxes;
        if (readOnly) {
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
            const PermissionsHeld asUser;
            QVERIFY(!Module1::OpenConnection());
        } else {
            QVERIFY(!Module1::OpenConnection());
        }

        QCOMPARE(ended, 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
        const QString said = boxes.lastText();
        QVERIFY2(said.startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("bozuk")), qPrintable(said));
        QVERIFY2(said.contains(path), qPrintable(said));
        QVERIFY2(said.contains(folder), qPrintable(said));
        QVERIFY(!Module1::DbConnection || Module1::DbConnection->state() == Connection::adStateClosed);
        QCOMPARE(readFile(path), damaged);
        QCOMPARE(QDir(fx.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), files);
    }

    // A damaged register is told at the opening with where its backups are: one whose first page
    // is damaged, and one cut short in the middle of a page (a copy that stopped part-way).
    void damagedRegisterOpeningNamesTheBackups_data()
    {
        QTest::addColumn<bool>("truncated");  // else its first page is overwritten
        QTest::newRow("first page damaged") << false;
        QTest::newRow("cut short mid-page") << true;
    }
    void damagedRegisterOpeningNamesTheBackups()
    {
        QFETCH(bool, truncated);
        TestDatabase fx;
        const qint64 pageSize = numberIn(fx.db(), QStringLiteral("PRAGMA page_size"));
        const qint64 pages = numberIn(fx.db(), QStringLiteral("PRAGMA page_count"));
        QVERIFY(pages > 4);
        Module1::DbConnection.reset();
        const QString path = Module1::DatabasePath();
        if (truncated)
            QVERIFY(QFile::resize(path, pages / 2 * pageSize + pageSize / 2));
        else
            QVERIFY(damagePage(path, 1, pageSize, 100));
        const QByteArray damaged = readFile(path);

        FakeMessages boxes;
        QVERIFY(!Module1::OpenConnection());
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.boxes.size(), 1);
        const QString said = boxes.lastText();
        QVERIFY2(said.startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("bozuk")), qPrintable(said));
        QVERIFY2(said.endsWith(QStringLiteral("Son yedekler şu klasörde: ") + BackupFolderSetting::BackupFolder(fx.folder())),
                 qPrintable(said));
        QCOMPARE(readFile(path), damaged);
    }

    // A register whose cheques' page is damaged opens (its first page reads); once a read has met
    // the damage, nothing more is written to the file in the run: each write is refused with the
    // damage and where the backups are, and the file stays byte for byte as it was. What still
    // reads, reads, and the connection closes.
    void damagedRegisterInUseIsNeverWritten_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("cheque") << QStringList{"INSERT INTO Cekler (CekNo, Tutar) VALUES ('Y-1', 5)"};
        QTest::newRow("edit") << QStringList{"UPDATE Firmalar SET Adi = 'Başka'"};
        QTest::newRow("deletion") << QStringList{"BEGIN", "INSERT INTO SilinenCekler (OrijinalID) VALUES (1)",
                                                 "DELETE FROM Cekler WHERE ID = 1"};
        QTest::newRow("reference data") << QStringList{"INSERT INTO Bankalar (Adi) VALUES ('Yeni Banka')"};
        QTest::newRow("account") << QStringList{"INSERT INTO Kullanicilar (KullaniciAdi, Sifre, Rol) VALUES ('ayse', 'x', 'Kullanıcı')"};
    }
    void damagedRegisterInUseIsNeverWritten()
    {
        QFETCH(QStringList, writes);
        TestDatabase fx;
        fx.addFirm(QStringLiteral("Acme"));
        fx.addCheque({});
        const qint64 root = numberIn(fx.db(), QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Cekler'"));
        const qint64 pageSize = numberIn(fx.db(), QStringLiteral("PRAGMA page_size"));
        QVERIFY(root > 1);
        Module1::DbConnection.reset();
        const QString path = Module1::DatabasePath();
        QVERIFY(damagePage(path, root, pageSize, pageSize / 4));
        const QByteArray damaged = readFile(path);
        const QString backups = QStringLiteral("Son yedekler şu klasörde: ") + BackupFolderSetting::BackupFolder(fx.folder());

        FakeMessages boxes;
        QVERIFY(Module1::OpenConnection());
        Connection &db = *Module1::DbConnection;
        try {
            Recordset rs(QStringLiteral("SELECT CekNo FROM Cekler"), db);
            QFAIL("the damaged page was read");
        } catch (const DbError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("bozuk")), qPrintable(e.description()));
            QVERIFY2(e.description().contains(backups), qPrintable(e.description()));
        }
        for (const QString &sql : writes) {
            if (sql == QLatin1String("BEGIN")) {
                db.BeginTrans();
                continue;
            }
            try {
                db.Execute(sql);
                QFAIL(qPrintable(QStringLiteral("written: ") + sql));
            } catch (const DbError &e) {
                QVERIFY(e.damaged());
                QVERIFY2(e.description().contains(QStringLiteral("yazılmıyor")), qPrintable(e.description()));
                QVERIFY2(e.description().contains(backups), qPrintable(e.description()));
            }
        }
        db.RollbackTrans();
        {
            Recordset firms(QStringLiteral("SELECT Adi FROM Firmalar"), db);
            QCOMPARE(firms.field(0).toText(), QStringLiteral("Acme"));
        }
        db.Close();
        QCOMPARE(readFile(path), damaged);
    }

    // A file system that gives the register another inode number under the running program (a
    // cloud mount renumbers a file it has just taken, and again after each upload) has not moved
    // it: the cheque is written through the connection as it was opened, never refused and never
    // retried on a connection opened anew, which such a mount would take for moved again.
    void registerRenumberedByItsFileSystemTakesTheCheque()
    {
        TestDatabase fx;
        fx.addCheque({});
        const Connection::ChangeStamp before = fx.db().changeStamp();
        TestDatabase::Cheque next;
        next.number = QStringLiteral("SONRAKİ");
        {
            FileFaults::Faults faults;
            faults.renumbered = Module1::DatabasePath();
            const FileFaults renumbering(faults);
            fx.addCheque(next);
            QVERIFY(renumbering.injected() > 0);
            QCOMPARE(fx.db().changeStamp().openSerial, before.openSerial);
        }
        Module1::DbConnection.reset();
        Connection fresh;
        fresh.ConnectionString = Module1::JetConnectionString(Module1::DatabasePath());
        fresh.Open();
        QCOMPARE(numberIn(fresh, QStringLiteral("SELECT count(*) FROM Cekler WHERE CekNo = 'SONRAKİ'")), 1);
    }


    // A change goes into the file under the register's name only where that file holds byte for
    // byte what the program had open (a copy put in its place): there it is made once. Another
    // version put there (a sync tool bringing another computer's copy) is never changed by a change
    // made against the old one: the change is refused, saying so, the file stays byte for byte as
    // it came, and it becomes the program's register, which the windows are told to list again.
    void changeMadeOnlyOnTheFileItWasMadeAgainst_data()
    {
        QTest::addColumn<bool>("identical");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QStringList>("numbers");  // Cekler's after the change, when it is made
        QTest::addColumn<qint64>("archived");
        const QStringList cheque{QStringLiteral("INSERT INTO Cekler (CekNo) VALUES ('YENİ')")};
        const QStringList deletion{QStringLiteral("BEGIN"),
                                   QStringLiteral("INSERT INTO SilinenCekler (OrijinalID, CekNo) SELECT ID, CekNo FROM "
                                                  "Cekler WHERE ID = 2"),
                                   QStringLiteral("DELETE FROM Cekler WHERE ID = 2"), QStringLiteral("COMMIT")};
        QTest::newRow("copy, cheque") << true << cheque << QStringList{"BİR", "İKİ", "YENİ"} << qint64(0);
        QTest::newRow("copy, deletion") << true << deletion << QStringList{"BİR"} << qint64(1);
        QTest::newRow("other version, edit")
            << false << QStringList{QStringLiteral("UPDATE Cekler SET CekNo = 'DÜZELTİLDİ', Tutar = 5 WHERE ID = 2")}
            << QStringList() << qint64(0);
        QTest::newRow("other version, deletion") << false << deletion << QStringList() << qint64(0);
    }
    void changeMadeOnlyOnTheFileItWasMadeAgainst()
    {
        QFETCH(bool, identical);
        QFETCH(QStringList, writes);
        QFETCH(QStringList, numbers);
        QFETCH(qint64, archived);
        TestDatabase fx;
        const QString path = twoChequeRegister(fx);
        const QByteArray under = identical ? readFile(path) : otherVersion(path);
        QVERIFY(putUnderName(path, under));
        int told = 0;
        Connection::setRegisterTakenObserver([&told] { ++told; });
        const auto observerEnd = qScopeGuard([] { Connection::setRegisterTakenObserver({}); });

        const QString refused = runWrites(fx.db(), writes);
        if (!identical) {
            QVERIFY2(refused.contains(QStringLiteral("başka bir programca değiştirildi")), qPrintable(refused));
            QVERIFY2(refused.contains(QStringLiteral("kaydedilmedi")), qPrintable(refused));
            QVERIFY2(refused.contains(path), qPrintable(refused));
            QCOMPARE(readFile(path), under);
            QCOMPARE(told, 1);
            // The program now lists the file under the name.
            QCOMPARE(chequeNumbers(fx.db()), (QStringList{"BİR", "ÖTEKİ"}));
            return;
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QCOMPARE(told, 0);
        // The program writes on in the file under the name.
        fx.addFirm(QStringLiteral("Sonra"));
        Module1::DbConnection.reset();
        Connection fresh;
        fresh.ConnectionString = Module1::JetConnectionString(path);
        fresh.Open();
        QCOMPARE(chequeNumbers(fresh), numbers);
        QCOMPARE(numberIn(fresh, QStringLiteral("SELECT count(*) FROM SilinenCekler")), archived);
        QCOMPARE(numberIn(fresh, QStringLiteral("SELECT count(*) FROM Firmalar WHERE Adi = 'Sonra'")), 1);
    }

    // A file put under the name after the engine's own look (it looks once, when a change opens
    // its journal) is seen at the commit: before the check, the change is made once on a copy of
    // what the program had open and refused on another version; after the check has passed, the
    // change went into the open file, and the user is told that it may not be in the register under
    // the name, never that it was saved.
    void replacementAtTheCommitIsSeen_data()
    {
        QTest::addColumn<bool>("afterCheck");
        QTest::addColumn<bool>("identical");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("inPlace");  // written over the open file by another program, as an
                                            // rclone mount gives an open file what is renamed over it
        QTest::newRow("copy, lone write") << false << true << false << false;
        QTest::newRow("copy, transaction") << false << true << true << false;
        QTest::newRow("other version, lone write") << false << false << false << false;
        QTest::newRow("other version, transaction") << false << false << true << false;
        QTest::newRow("other version after the check") << true << false << false << false;
        QTest::newRow("other version written over it, lone write") << false << false << false << true;
        QTest::newRow("other version written over it, transaction") << false << false << true << true;
    }
    void replacementAtTheCommitIsSeen()
    {
        QFETCH(bool, afterCheck);
        QFETCH(bool, identical);
        QFETCH(bool, inTransaction);
        QFETCH(bool, inPlace);
        TestDatabase fx;
        const QString path = twoChequeRegister(fx);
        const QByteArray other = identical ? QByteArray() : otherVersion(path);
        const QString otherFile = fx.folder() + QStringLiteral("/oteki.mdb");
        QVERIFY(writeFile(otherFile, other));
        QByteArray under;
        const auto replace = [&] {
            under = identical ? readFile(path) : other;
            // Another process, whose closing of the file drops no lock of this one.
            if (inPlace)
                QCOMPARE(QProcess::execute(QStringLiteral("cp"), {otherFile, path}), 0);
            else
                QVERIFY(putUnderName(path, under));
        };
        Connection::setCommitSeam(afterCheck ? std::function<void()>() : replace,
                                  afterCheck ? replace : std::function<void()>());
        const auto seamEnd = qScopeGuard([] { Connection::setCommitSeam({}); });
        QStringList writes{QStringLiteral("INSERT INTO Cekler (CekNo) VALUES ('YENİ')")};
        if (inTransaction)
            writes = QStringList{QStringLiteral("BEGIN")} + writes
                + QStringList{QStringLiteral("INSERT INTO Firmalar (Adi) VALUES ('Yeni Firma')"), QStringLiteral("COMMIT")};

        const QString refused = runWrites(fx.db(), writes);
        QVERIFY(!under.isEmpty());  // the seam ran
        if (identical) {
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
            Module1::DbConnection.reset();
            Connection fresh;
            fresh.ConnectionString = Module1::JetConnectionString(path);
            fresh.Open();
            QCOMPARE(chequeNumbers(fresh), (QStringList{"BİR", "İKİ", "YENİ"}));
            QCOMPARE(numberIn(fresh, QStringLiteral("SELECT count(*) FROM Firmalar WHERE Adi = 'Yeni Firma'")),
                     inTransaction ? 1 : 0);
            return;
        }
        QVERIFY2(!refused.isEmpty(), "a change that is not under the name was reported saved");
        QVERIFY2(refused.contains(path), qPrintable(refused));
        if (afterCheck)
            QVERIFY2(refused.contains(QStringLiteral("olmayabilir")), qPrintable(refused));
        else
            QVERIFY2(refused.contains(QStringLiteral("kaydedilmedi")), qPrintable(refused));
        QCOMPARE(readFile(path), under);
        QCOMPARE(chequeNumbers(fx.db()), (QStringList{"BİR", "ÖTEKİ"}));
    }

    // A register moved away or deleted under the running program is never made again: writes are
    // refused, saying it is no longer at its path and where the backups are; the program reads on
    // from the file it has open, and an opening asked for meanwhile makes nothing and ends nothing.
    // Put back, the same file takes the next change.
    void registerLeavingItsNameIsNeverMadeAgain_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("moved away") << false;
        QTest::newRow("deleted") << true;
    }
    void registerLeavingItsNameIsNeverMadeAgain()
    {
        QFETCH(bool, deleted);
        TestDatabase fx;
        const QString path = twoChequeRegister(fx);
        const QString aside = fx.folder() + QStringLiteral("/baska-yer.mdb");
        QVERIFY(deleted ? QFile::remove(path) : QFile::rename(path, aside));
        FakeMessages boxes;
        for (const QString &write : {QStringLiteral("INSERT INTO Cekler (CekNo) VALUES ('YENİ')"),
                                     QStringLiteral("INSERT INTO Bankalar (Adi) VALUES ('Yeni Banka')")}) {
            const QString refused = runWrites(Module1::Db(), {write});
            QVERIFY2(refused.contains(QStringLiteral("artık yolunda değil")), qPrintable(refused));
            QVERIFY2(refused.contains(path), qPrintable(refused));
            QVERIFY2(refused.contains(QStringLiteral("Son yedekler şu klasörde: ")), qPrintable(refused));
        }
        QVERIFY(Module1::OpenConnection());
        QCOMPARE(chequeNumbers(Module1::Db()), (QStringList{"BİR", "İKİ"}));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(ended, 0);
        QVERIFY(boxes.boxes.isEmpty());
        if (deleted)
            return;
        QVERIFY(QFile::rename(aside, path));
        QCOMPARE(runWrites(Module1::Db(), {QStringLiteral("INSERT INTO Cekler (CekNo) VALUES ('YENİ')")}), QString());
        Module1::DbConnection.reset();
        Connection fresh;
        fresh.ConnectionString = Module1::JetConnectionString(path);
        fresh.Open();
        QCOMPARE(chequeNumbers(fresh), (QStringList{"BİR", "İKİ", "YENİ"}));
    }

    // A file under the name that is no register (damaged at its first page, cut short, of
    // another key, empty) is never taken and never written: writes are refused naming it, what it
    // is and where the backups are; the program reads on from the file it has open and never ends.
    void badFileUnderTheNameIsNeverTaken_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("damaged at its first page") << QStringLiteral("page1");
        QTest::newRow("cut to half") << QStringLiteral("half");
        QTest::newRow("another key") << QStringLiteral("key");
        QTest::newRow("empty") << QStringLiteral("empty");
    }
    void badFileUnderTheNameIsNeverTaken()
    {
        QFETCH(QString, kind);
        TestDatabase fx;
        const QString path = twoChequeRegister(fx);
        QByteArray bad = readFile(path);
        if (kind == QLatin1String("page1"))
            bad.replace(100, 64, QByteArray(64, '\x5a'));
        else if (kind == QLatin1String("half"))
            bad.truncate(bad.size() / 2);
        else if (kind == QLatin1String("empty"))
            bad.clear();
        else
            bad = otherKeyRegister(fx.folder());
        QVERIFY(putUnderName(path, bad));
        FakeMessages boxes;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QString refused = runWrites(Module1::Db(), {QStringLiteral("INSERT INTO Cekler (CekNo) VALUES ('YENİ')")});
            QVERIFY2(refused.contains(QStringLiteral("kullanılamayan bir dosya")), qPrintable(refused));
            QVERIFY2(refused.contains(path), qPrintable(refused));
            QVERIFY2(refused.contains(QStringLiteral("Son yedekler şu klasörde: ")), qPrintable(refused));
            QCOMPARE(chequeNumbers(Module1::Db()), (QStringList{"BİR", "İKİ"}));
            QVERIFY(Module1::OpenConnection());
        }
        QCOMPARE(readFile(path), bad);
        QCOMPARE(ended, 0);
        QVERIFY(boxes.boxes.isEmpty());
    }

    // A register the user can only read (the file's mode, or a folder that refuses the journal
    // every change makes beside it) is told before the password, with the file or folder and the
    // reason; every write is then refused with that reason, and the file stays as it was.
    void readOnlyRegisterToldBeforeThePassword_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file of mode 0444") << false;
        QTest::newRow("folder of mode 0555") << true;
    }
    void readOnlyRegisterToldBeforeThePassword()
    {
        QFETCH(bool, folder);
        TestDatabase fx;
        const QString path = twoChequeRegister(fx);
        Module1::DbConnection.reset();
        const QByteArray before = readFile(path);
        const QByteArray closed = QFile::encodeName(folder ? fx.folder() : path);
        QVERIFY(::chmod(closed.constData(), folder ? 0555 : 0444) == 0);
        const auto reopen = qScopeGuard([&] { ::chmod(closed.constData(), folder ? 0700 : 0644); });
        FakeMessages boxes;
        QString refused;
        {
            const PermissionsHeld asUser;
            QVERIFY(Module1::OpenConnection());
            refused = runWrites(Module1::Db(), {QStringLiteral("INSERT INTO Cekler (CekNo) VALUES ('YENİ')")});
            QCOMPARE(chequeNumbers(Module1::Db()), (QStringList{"BİR", "İKİ"}));
            Module1::DbConnection.reset();
        }
        QCOMPARE(ended, 0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Exclamation);
        const QString said = boxes.lastText();
        QVERIFY2(said.contains(QFile::decodeName(closed)), qPrintable(said));
        QVERIFY2(said.contains(SystemReason::text(EACCES)), qPrintable(said));
        const QString reason = said.mid(said.indexOf(QFile::decodeName(closed)));
        QVERIFY2(refused.contains(reason), qPrintable(refused));
        QCOMPARE(readFile(path), before);
    }

    // An empty program folder the user cannot write into is told before the first account's
    // password is asked: the register could not be made there anyway.
    void unwritableEmptyFolderToldBeforeThePassword()
    {
        QTemporaryDir dir;
        Module1::SetProgramFolder(dir.path());
        int asked = 0;
        Module1::SetFirstPasswordSource([&asked] {
            ++asked;
            return QStringLiteral("admin1");
        });
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        FakeMessages boxes;
        {
            const PermissionsHeld asUser;
            QVERIFY(!Module1::OpenConnection());
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
        QCOMPARE(asked, 0);
        QCOMPARE(ended, 1);
        QCOMPARE(boxes.boxes.size(), 1);
        const QString said = boxes.lastText();
        QVERIFY2(said.startsWith(QStringLiteral("VERİTABANI BAĞLANTISI KURULAMADI: ")), qPrintable(said));
        QVERIFY2(said.contains(dir.path()), qPrintable(said));
        QVERIFY2(said.endsWith(SystemReason::text(EACCES)), qPrintable(said));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    void nullToText_data()
    {
        QTest::addColumn<DbValue>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << DbValue() << QString();
        QTest::newRow("zero") << DbValue::longValue(0) << QStringLiteral("0");
        QTest::newRow("text") << DbValue::text(QStringLiteral("Ankara")) << QStringLiteral("Ankara");
        QTest::newRow("currency") << DbValue::currency({20005000}) << QStringLiteral("2000,5");
        QTest::newRow("date") << DbValue::date(QDate(2024, 3, 5)) << QStringLiteral("05.03.2024");
    }
    void nullToText()
    {
        QFETCH(DbValue, value);
        QFETCH(QString, text);
        QCOMPARE(Module1::NullToText(value), text);
    }
};

// Run as its own process by a test: makes the file in the given folder and ends.
static int makeFileIn(const QString &folder)
{
    FakeMessages quiet;
    Program::setEndHandler([] {});
    Module1::SetProgramFolder(folder);
    Module1::SetFirstPasswordSource([] { return QStringLiteral("admin1"); });
    return Module1::OpenConnection() ? 0 : 1;
}

static QByteArray ownEnvironmentBlock()
{
    QFile block(QStringLiteral("/proc/self/environ"));
    return block.open(QIODevice::ReadOnly) ? block.readAll() : QByteArray();
}

// Run as its own process by a test, with both secrets in the environment it started with:
// takes them and writes what it took and its environment block before and after, in hex.
static int takeSecretsAndShowEnvironment(const QString &)
{
    const QByteArray before = ownEnvironmentBlock();
    Module1::TakeSecretsFromEnvironment();
    const QByteArray after = ownEnvironmentBlock();
    std::printf("%s\n%s\n%s\n%s\n", Module1::DatabasePassword().toUtf8().constData(),
                Module1::EnvironmentFirstPassword().toUtf8().constData(), before.toHex().constData(),
                after.toHex().constData());
    return 0;
}

int main(int argc, char *argv[])
{
    return testMainWithChildren<TestModule1>(argc, argv,
                                             {{"--make-file", makeFileIn}, {"--take-secrets", takeSecretsAndShowEnvironment}});
}
#include "tst_module1.moc"
