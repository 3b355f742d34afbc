// The backup at exit: where the copy goes for each folder setting, what a failure
// leaves behind (one log line, no partial file, an earlier backup kept), that no backup
// ever replaces a file, and that the copy is the database with its key and rows.
#include "HeldPlacing.h"
#include "FileFaults.h"
#include "TestSupport.h"
#include "admin/Yedekleme.h"
#include "data/BackupFolderSetting.h"
#include "data/Module1.h"
#include "platform/Seams.h"
#include "platform/SystemReason.h"
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QDateTime Exit(QDate(2025, 3, 5), QTime(14, 7, 9));
const QString ExitFile = QStringLiteral("Malvoran_Yedek_20250305_140709.mdb");
// The Turkish general date: short date dd.MM.yyyy, a blank, the time with seconds.
const QByteArray ExitLogPrefix = "05.03.2025 14:07:09 - Hata: ";

QList<QByteArray> logLines(const QString &programFolder)
{
    QList<QByteArray> lines = readFile(QDir(programFolder).filePath(QStringLiteral("yedek_hata.txt"))).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every file below a folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The cheque numbers of a database file opened with the program's key.
QStringList chequeNumbers(const QString &path)
{
    Connection c;
    c.ConnectionString = Module1::JetConnectionString(path);
    c.Open();
    QStringList numbers;
    for (Recordset rs(QStringLiteral("SELECT CekNo FROM Cekler ORDER BY CekNo"), c); !rs.isEOF(); rs.MoveNext())
        numbers << rs.field(0).toText();
    return numbers;
}

void addCheques(TestDatabase &db, const QStringList &numbers)
{
    for (const QString &n : numbers) {
        TestDatabase::Cheque c;
        c.number = n;
        db.addCheque(c);
    }
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
    QTemporaryDir home;  // stands in for the user's home folder
    QTemporaryDir base;  // backup folders named in settings live below here

    QString homeFolder() const { return home.path() + QStringLiteral("/Malvoran_Yedek/"); }
    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("{base}"), base.path()).replace(QStringLiteral("{home}"), home.path());
    }

private slots:
    void initTestCase()
    {
        initTestEnvironment();
        qputenv("HOME", QFile::encodeName(home.path()));
        Clock::setNow(Exit);
    }
    void init()
    {
        Clock::setNow(Exit);
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        QDir(base.path()).removeRecursively();
        QDir().mkpath(base.path());
    }
    void cleanupTestCase() { Clock::setNow(QDateTime()); }

    void defaultFolderIsInTheHomeFolder()
    {
        QCOMPARE(BackupFolderSetting::DefaultBackupFolder(), homeFolder());
    }

    void backupFileName_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<int>("copy");  // 0: the default
        QTest::addColumn<qint64>("process");  // 0: none
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << Exit << 0 << qint64(0) << ExitFile;
        QTest::newRow("midnight") << QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0)) << 0 << qint64(0)
                                  << "Malvoran_Yedek_20241231_000000.mdb";
        QTest::newRow("last second of the day") << QDateTime(QDate(2025, 1, 2), QTime(23, 59, 59)) << 0 << qint64(0)
                                                << "Malvoran_Yedek_20250102_235959.mdb";
        QTest::newRow("first copy of a second") << Exit << 1 << qint64(0) << ExitFile;
        QTest::newRow("second copy") << Exit << 2 << qint64(0) << "Malvoran_Yedek_20250305_140709_2.mdb";
        QTest::newRow("twelfth copy") << Exit << 12 << qint64(0) << "Malvoran_Yedek_20250305_140709_12.mdb";
        // A process's own names: none is a name of the second that every instance gives.
        QTest::newRow("a process's own") << Exit << 1 << qint64(4711) << "Malvoran_Yedek_20250305_140709_p4711.mdb";
        QTest::newRow("a process's own second copy") << Exit << 2 << qint64(4711)
                                                     << "Malvoran_Yedek_20250305_140709_p4711_2.mdb";
    }
    void backupFileName()
    {
        QFETCH(QDateTime, when);
        QFETCH(int, copy);
        QFETCH(qint64, process);
        QFETCH(QString, name);
        if (process)
            QCOMPARE(Yedekleme::BackupFileName(when, copy, process), name);
        else
            QCOMPARE(copy == 0 ? Yedekleme::BackupFileName(when) : Yedekleme::BackupFileName(when, copy), name);
    }

    void readBackupFolder_data()
    {
        QTest::addColumn<QByteArray>("ini");  // null: no Ayarlar.ini
        QTest::addColumn<QString>("expected");
        QTest::newRow("no file") << QByteArray() << "{home}/Malvoran_Yedek/";
        QTest::newRow("no section") << QByteArray("[Diger]\r\nYedekKlasor=/a/\r\n") << "{home}/Malvoran_Yedek/";
        QTest::newRow("no key") << QByteArray("[Genel]\r\nBaska=/a/\r\n") << "{home}/Malvoran_Yedek/";
        QTest::newRow("empty value") << QByteArray("[Genel]\r\nYedekKlasor=\r\n") << "";
        QTest::newRow("value") << QByteArray("[Genel]\r\nYedekKlasor=/yedek/ş ğ/\r\n") << "/yedek/ş ğ/";
        const QString longValue = QStringLiteral("/") + QString(150, QLatin1Char('a')) + QStringLiteral("/")
            + QString(150, QLatin1Char('b')) + QStringLiteral("/");
        QTest::newRow("value over 254 characters") << ("[Genel]\r\nYedekKlasor=" + longValue.toUtf8() + "\r\n") << longValue;
    }
    void readBackupFolder()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, expected);
        QTemporaryDir program;
        if (!ini.isNull())
            QVERIFY(writeFile(program.filePath(QStringLiteral("Ayarlar.ini")), ini));
        QCOMPARE(BackupFolderSetting::ReadBackupFolder(program.path()), expand(expected));
    }

    void saveBackupFolderKeepsTheRestOfTheFile()
    {
        QTemporaryDir program;
        const QString ini = program.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(writeFile(ini, "; ayarlar\r\n[Genel]\r\nDil=tr\r\nYedekKlasor=/eski/\r\n\r\n[Diger]\r\nA=1\r\n"));

        QVERIFY(BackupFolderSetting::SaveBackupFolder(program.path(), QStringLiteral("/yeni/")));

        QCOMPARE(readFile(ini), QByteArray("; ayarlar\r\n[Genel]\r\nDil=tr\r\nYedekKlasor=/yeni/\r\n\r\n[Diger]\r\nA=1\r\n"));
    }

    void saveBackupFolderCreatesTheFile()
    {
        QTemporaryDir program;
        const QString folder = QStringLiteral("/ev/Yedek ğüşİ/");

        QVERIFY(BackupFolderSetting::SaveBackupFolder(program.path(), folder));

        QCOMPARE(readFile(program.filePath(QStringLiteral("Ayarlar.ini"))),
                 QByteArray("[Genel]\r\nYedekKlasor=") + folder.toUtf8() + "\r\n");
        QCOMPARE(BackupFolderSetting::ReadBackupFolder(program.path()), folder);
    }

    // Where the copy goes for each setting; `folder` is empty when no copy may be made.
    void backupFolder_data()
    {
        QTest::addColumn<QByteArray>("ini");         // null: no Ayarlar.ini; {base} expands
        QTest::addColumn<QStringList>("existing");   // folders below {base} made beforehand
        QTest::addColumn<QString>("folder");         // where the copy is expected
        const QString longName = QString(120, QLatin1Char('u'));
        const QString longerName = QString(140, QLatin1Char('v'));
        QTest::newRow("no ini file") << QByteArray() << QStringList() << "{home}/Malvoran_Yedek/";
        QTest::newRow("section without the key") << QByteArray("[Genel]\r\nBaska=1\r\n") << QStringList()
                                                 << "{home}/Malvoran_Yedek/";
        QTest::newRow("empty value") << QByteArray("[Genel]\r\nYedekKlasor=\r\n") << QStringList()
                                     << "{home}/Malvoran_Yedek/";
        QTest::newRow("existing folder") << QByteArray("[Genel]\r\nYedekKlasor={base}/yedek/\r\n")
                                         << QStringList{"yedek"} << "{base}/yedek/";
        QTest::newRow("no final separator") << QByteArray("[Genel]\r\nYedekKlasor={base}/yedek\r\n")
                                            << QStringList{"yedek"} << "{base}/yedek/";
        QTest::newRow("missing folder, parent exists") << QByteArray("[Genel]\r\nYedekKlasor={base}/yeni/\r\n")
                                                       << QStringList() << "{base}/yeni/";
        QTest::newRow("folder and parent missing") << QByteArray("[Genel]\r\nYedekKlasor={base}/yok/yedek/\r\n")
                                                   << QStringList() << "";
        QTest::newRow("value over 254 characters")
            << ("[Genel]\r\nYedekKlasor={base}/" + longName.toUtf8() + "/" + longerName.toUtf8() + "/\r\n")
            << QStringList{longName} << "{base}/" + longName + "/" + longerName + "/";
    }
    void backupFolder()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, existing);
        QFETCH(QString, folder);
        TestDatabase db;
        addCheques(db, {QStringLiteral("A-1"), QStringLiteral("A-2")});
        const QString iniPath = QDir(db.folder()).filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray iniBytes = expand(QString::fromUtf8(ini)).toUtf8();
        if (!ini.isNull())
            QVERIFY(writeFile(iniPath, iniBytes));
        for (const QString &f : existing)
            QVERIFY(QDir(base.path()).mkdir(f));
        const QStringList before = filesBelow(db.folder());

        Yedekleme::BackupDatabase(db.folder());

        QVERIFY(!Module1::DbConnection);
        QCOMPARE(QFile::exists(iniPath), !ini.isNull());
        if (!ini.isNull())
            QCOMPARE(readFile(iniPath), iniBytes);  // the backup never writes the setting
        if (folder.isEmpty()) {
            QCOMPARE(filesBelow(base.path()), QStringList());
            QCOMPARE(filesBelow(home.path()), QStringList());
            QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("yok"))));
            const QList<QByteArray> lines = logLines(db.folder());
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(ExitLogPrefix) && lines[0].endsWith('\r'), lines[0].constData());
            QVERIFY(lines[0].contains("/yok/yedek"));
            return;
        }
        const QString target = expand(folder) + ExitFile;
        QVERIFY2(QFile::exists(target), qPrintable(target));
        QCOMPARE(filesBelow(expand(folder)), QStringList{ExitFile});  // nothing left half-done beside it
        QCOMPARE(chequeNumbers(target), (QStringList{"A-1", "A-2"}));
        QCOMPARE(filesBelow(db.folder()), before);  // in particular no yedek_hata.txt
    }

    // The copy is the database file itself: the same key opens it, a wrong one does not.
    void copyOpensWithTheKeyAndHoldsTheRows()
    {
        TestDatabase db;
        addCheques(db, {QStringLiteral("K-3"), QStringLiteral("K-1"), QStringLiteral("K-2")});
        const QStringList rows = chequeNumbers(Module1::DatabasePath());

        Yedekleme::BackupDatabase(db.folder());

        const QString copy = homeFolder() + ExitFile;
        QCOMPARE(chequeNumbers(copy), rows);
        QCOMPARE(rows, (QStringList{"K-1", "K-2", "K-3"}));
        Connection wrongKey;
        wrongKey.ConnectionString = QStringLiteral("Data Source=") + copy + QStringLiteral(";Jet OLEDB:Database Password=yanlis;");
        QVERIFY_THROWS_EXCEPTION(DbError, wrongKey.Open());
    }

    void withoutAConnection()
    {
        TestDatabase db;
        addCheques(db, {QStringLiteral("B-1")});
        Module1::DbConnection.reset();

        Yedekleme::BackupDatabase(db.folder());

        QCOMPARE(chequeNumbers(homeFolder() + ExitFile), QStringList{"B-1"});
    }

    // No backup replaces a file. Exits in one second keep each other's copies, each later one
    // under the next name of that second; a file that takes the backup's name in the instant
    // before the copy is placed (another instance's backup) keeps its name and bytes. So too on
    // a file system that cannot rename without replacing, and on one without hard links either.
    void backupsOfOneSecondKeepEachOther_data()
    {
        using FileSystem = HeldPlacing::FileSystem;
        QTest::addColumn<bool>("appearsWhilePlacing");
        QTest::addColumn<FileSystem>("fileSystem");
        QTest::newRow("three exits") << false << FileSystem::Local;
        QTest::newRow("three exits, file system without no-replace") << false << FileSystem::WithoutNoReplace;
        QTest::newRow("three exits, exFAT without links") << false << FileSystem::WithoutLinks;
        QTest::newRow("three exits, rclone without links") << false << FileSystem::WithoutLinksEio;
        QTest::newRow("another backup appears") << true << FileSystem::Local;
        QTest::newRow("another backup appears, file system without no-replace") << true << FileSystem::WithoutNoReplace;
        QTest::newRow("another backup appears, exFAT without links") << true << FileSystem::WithoutLinks;
        QTest::newRow("another backup appears, rclone without links") << true << FileSystem::WithoutLinksEio;
    }
    void backupsOfOneSecondKeepEachOther()
    {
        QFETCH(bool, appearsWhilePlacing);
        QFETCH(HeldPlacing::FileSystem, fileSystem);
        TestDatabase db;
        addCheques(db, {QStringLiteral("C-1")});
        const QString first = homeFolder() + ExitFile;
        const QString second = homeFolder() + QStringLiteral("Malvoran_Yedek_20250305_140709_2.mdb");
        const QString third = homeFolder() + QStringLiteral("Malvoran_Yedek_20250305_140709_3.mdb");
        const QByteArray theirs = "another instance's backup";
        bool written = false;
        HeldPlacing hold(first, [&] { written = !appearsWhilePlacing || writeFile(first, theirs); }, fileSystem);

        Yedekleme::BackupDatabase(db.folder());

        QVERIFY(written);
        // Without links a free name is taken by a second, plain rename.
        QCOMPARE(hold.held(), HeldPlacing::withoutLinks(fileSystem) && !appearsWhilePlacing ? 2 : 1);
        if (appearsWhilePlacing) {
            QCOMPARE(filesBelow(homeFolder()), (QStringList{ExitFile, QFileInfo(second).fileName()}));
            QCOMPARE(readFile(first), theirs);
            QCOMPARE(chequeNumbers(second), QStringList{"C-1"});
            QVERIFY(logLines(db.folder()).isEmpty());
            return;
        }
        const QByteArray firstBytes = readFile(first);
        QVERIFY(QFile::exists(first));
        for (const char *number : {"C-2", "C-3"}) {
            QVERIFY(Module1::OpenConnection());
            addCheques(db, {QString::fromLatin1(number)});
            Yedekleme::BackupDatabase(db.folder());
        }

        QCOMPARE(filesBelow(homeFolder()),
                 (QStringList{ExitFile, QFileInfo(second).fileName(), QFileInfo(third).fileName()}));
        QCOMPARE(readFile(first), firstBytes);
        QCOMPARE(chequeNumbers(first), QStringList{"C-1"});
        QCOMPARE(chequeNumbers(second), (QStringList{"C-1", "C-2"}));
        QCOMPARE(chequeNumbers(third), (QStringList{"C-1", "C-2", "C-3"}));
        QVERIFY(logLines(db.folder()).isEmpty());
    }

    // A copy that fails in the same second leaves the earlier backup as it was.
    void failedCopyKeepsTheEarlierBackup()
    {
        TestDatabase db;
        addCheques(db, {QStringLiteral("D-1")});
        Yedekleme::BackupDatabase(db.folder());
        const QByteArray first = readFile(homeFolder() + ExitFile);
        QVERIFY(!first.isEmpty());
        QVERIFY(QFile::remove(Module1::DatabasePath()));

        Yedekleme::BackupDatabase(db.folder());

        QCOMPARE(filesBelow(homeFolder()), QStringList{ExitFile});
        QCOMPARE(readFile(homeFolder() + ExitFile), first);
        const QList<QByteArray> lines = logLines(db.folder());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(ExitLogPrefix) && lines[0].contains("Malvoran.mdb"), lines[0].constData());
    }

    void logKeepsEarlierLines()
    {
        TestDatabase db;
        const QString log = QDir(db.folder()).filePath(QStringLiteral("yedek_hata.txt"));
        QVERIFY(writeFile(log, "önceki çalışmanın satırı\r\n"));
        QVERIFY(BackupFolderSetting::SaveBackupFolder(db.folder(), base.filePath(QStringLiteral("yok/yedek/"))));

        Yedekleme::BackupDatabase(db.folder());
        Clock::setNow(Exit.addSecs(3600));
        Yedekleme::BackupDatabase(db.folder());

        const QList<QByteArray> lines = logLines(db.folder());
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray("önceki çalışmanın satırı\r"));
        QVERIFY2(lines[1].startsWith(ExitLogPrefix), lines[1].constData());
        QVERIFY2(lines[2].startsWith("05.03.2025 15:07:09 - Hata: "), lines[2].constData());
    }

    // A file where the folder should be: no folder can be made there.
    void folderNameTakenByAFile()
    {
        TestDatabase db;
        const QString taken = base.filePath(QStringLiteral("dosya"));
        QVERIFY(writeFile(taken, "x"));
        QVERIFY(BackupFolderSetting::SaveBackupFolder(db.folder(), taken));

        Yedekleme::BackupDatabase(db.folder());

        QCOMPARE(readFile(taken), QByteArray("x"));
        QCOMPARE(filesBelow(base.path()), QStringList{"dosya"});
        QCOMPARE(logLines(db.folder()).size(), 1);
    }

    // A backup folder that takes no new file, or cannot be made: nothing is left in it, and the
    // log's line gives the reason in Turkish where the system words it in English (the C locale).
    void folderThatTakesNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder without write permission") << "closed" << "İzin reddedildi";
        QTest::newRow("read-only file system") << "read-only" << "Salt okunur dosya sistemi";
        QTest::newRow("folder name too long") << "long" << "Dosya adı çok uzun";
    }
    void folderThatTakesNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const SystemMessagesInC english;
        TestDatabase db;
        std::unique_ptr<SmallFileSystem> disk;
        QString folder = base.filePath(QStringLiteral("salt-okunur"));
        if (kind == "read-only") {
            disk = std::make_unique<SmallFileSystem>(64);
            if (disk->path().isEmpty())
                QSKIP(qPrintable(disk->why()));
            folder = disk->path();
            QVERIFY(disk->makeReadOnly());
        } else if (kind == "closed") {
            QVERIFY(QDir().mkdir(folder));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            folder = base.filePath(QString(300, QLatin1Char('y')));  // past a name's 255 bytes
        }
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        QVERIFY(BackupFolderSetting::SaveBackupFolder(db.folder(), folder + QLatin1Char('/')));

        {
            const PermissionsHeld held;
            Yedekleme::BackupDatabase(db.folder());
        }

        QCOMPARE(filesBelow(folder), QStringList());
        const QList<QByteArray> lines = logLines(db.folder());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(QString::fromUtf8(lines[0]).contains(reason), lines[0].constData());
    }

    // Another client of the file in the middle of a write: the copy is a committed state that
    // passes integrity_check, or the backup fails and its line names the lock; never a copy
    // of rows that were never committed. What a writer that died left half-done is rolled
    // back before the copy.
    void backupDuringAnotherWrite_data()
    {
        QTest::addColumn<bool>("writerDies");
        QTest::newRow("writer still writing") << false;
        QTest::newRow("writer died mid-write") << true;
    }
    void backupDuringAnotherWrite()
    {
        QFETCH(bool, writerDies);
        TestDatabase db;
        addCheques(db, {QStringLiteral("E-1"), QStringLiteral("E-2")});
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-write"), Module1::DatabasePath()});
        const auto stop = qScopeGuard([&] {
            writer.kill();
            writer.waitForFinished();
        });
        QVERIFY(writer.waitForReadyRead(60000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
        if (writerDies) {
            writer.kill();
            QVERIFY(writer.waitForFinished());
        }

        Yedekleme::BackupDatabase(db.folder());

        const QString copy = homeFolder() + ExitFile;
        const QList<QByteArray> lines = logLines(db.folder());
        if (!QFile::exists(copy)) {
            QVERIFY2(!writerDies, "a dead writer's leftovers stopped the backup");
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith(ExitLogPrefix) && lines[0].contains("kilitli"), lines[0].constData());
            return;
        }
        QVERIFY(lines.isEmpty());
        Connection c;
        c.ConnectionString = Module1::JetConnectionString(copy);
        c.Open();
        Recordset check(QStringLiteral("PRAGMA integrity_check"), c);
        QCOMPARE(check.field(0).toText(), QStringLiteral("ok"));
        check.Close();
        c.Close();
        QCOMPARE(chequeNumbers(copy), (QStringList{"E-1", "E-2"}));
    }

    // A copy that cannot be written is logged with the system's reason, whether
    // the kernel copies the file or the bytes go through a buffer (another file system).
    void failedWriteNamesItsCause_data()
    {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::newRow("kernel copy") << false;
        QTest::newRow("through a buffer") << true;
    }
    void failedWriteNamesItsCause()
    {
        QFETCH(bool, otherFileSystem);
        TestDatabase db;
        addCheques(db, {QStringLiteral("F-1")});
        std::unique_ptr<QTemporaryDir> elsewhere;
        if (otherFileSystem) {
            elsewhere = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/yedek-XXXXXX"));
            if (!elsewhere->isValid() || QStorageInfo(elsewhere->path()).device() == QStorageInfo(db.folder()).device())
                QSKIP("no second file system at /dev/shm");
            QVERIFY(BackupFolderSetting::SaveBackupFolder(db.folder(), elsewhere->path() + QLatin1Char('/')));
        }
        const QString folder = otherFileSystem ? elsewhere->path() + QLatin1Char('/') : homeFolder();
        QVERIFY(QFileInfo(Module1::DatabasePath()).size() > 8192);
        {
            const FileSizeLimit limit(8192);  // the copy stops with EFBIG
            QVERIFY(limit.isSet());
            Yedekleme::BackupDatabase(db.folder());
        }
        QCOMPARE(filesBelow(folder), QStringList());
        const QList<QByteArray> lines = logLines(db.folder());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains("Dosya çok büyük"), lines[0].constData());
    }

    // A backup killed while it copies leaves its copy under a temporary name; the next backup
    // removes such copies (of the names backups give only), but not one that another instance
    // is making now (held), which goes with a later backup once its maker has gone.
    void staleCopiesRemoved()
    {
        TestDatabase db;
        addCheques(db, {QStringLiteral("K-1")});
        QVERIFY(QFileInfo(Module1::DatabasePath()).size() > 8192);
        QProcess killed;
        killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--killed-backup"), db.folder()});
        QVERIFY(killed.waitForFinished(60000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        const QStringList left = filesBelow(homeFolder());
        QCOMPARE(left.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Malvoran_Yedek_[0-9]{8}_[0-9]{6}\\.mdb\\.[0-9a-f]{16}\\.yeni$"))
                     .match(left[0]).hasMatch(),
                 qPrintable(left[0]));

        const QString held = QStringLiteral("Malvoran_Yedek_20250101_120001.mdb.fedcba9876543210.yeni");
        QStringList others{
            "Malvoran_Yedek_20250101_120000.mdb",  // an earlier backup
            "Malvoran_Yedek_20250101_120000.mdb.eskisi",
            "Malvoran_Yedek_20250101_120000.mdb.0123456789abcdef.yeni.txt",
            "Malvoran_Yedek_2025010_120000.mdb.0123456789abcdef.yeni",
            "Malvoran_Yedek_20250101_120000.mdb.0123456789ABCDEF.yeni",
            "Malvoran.mdb.0123456789abcdef.yeni",  // a new database's, not a backup's
        };
        for (const QString &name : others + QStringList{held, "Malvoran_Yedek_20250101_120000.mdb.0123456789abcdef.yeni"})
            QVERIFY(writeFile(homeFolder() + name, "x"));
        auto maker = std::make_unique<MakerLock>(homeFolder() + held);
        QVERIFY(maker->held());

        Yedekleme::BackupDatabase(db.folder());

        QStringList expected = others + QStringList{held, ExitFile};
        expected.sort();
        QCOMPARE(filesBelow(homeFolder()), expected);
        QCOMPARE(chequeNumbers(homeFolder() + ExitFile), QStringList{"K-1"});
        QVERIFY(logLines(db.folder()).isEmpty());

        maker.reset();
        QVERIFY(Module1::OpenConnection());
        Yedekleme::BackupDatabase(db.folder());
        expected.removeOne(held);
        expected << QStringLiteral("Malvoran_Yedek_20250305_140709_2.mdb");  // the same second's second copy
        expected.sort();
        QCOMPARE(filesBelow(homeFolder()), expected);
    }

    // A backup takes its name only once the file system holds every byte: its sync and its close
    // (where a cloud mount reports a failed upload) both succeeded. Else the failure is logged
    // with its Turkish reason and nothing is left, under a backup's name or a temporary one.
    void backupNamedOnlyOnceStored_data()
    {
        QTest::addColumn<int>("syncError");
        QTest::addColumn<int>("closeError");
        QTest::newRow("upload fails at the close") << 0 << EIO;
        QTest::newRow("sync fails") << EIO << 0;
        QTest::newRow("remote full at the sync") << ENOSPC << 0;
    }
    void backupNamedOnlyOnceStored()
    {
        QFETCH(int, syncError);
        QFETCH(int, closeError);
        const int error = syncError ? syncError : closeError;
        TestDatabase db;
        addCheques(db, {QStringLiteral("S-1")});
        {
            FileFaults::Faults faults;
            faults.nameEnd = QStringLiteral(".yeni");
            faults.syncError = syncError;
            faults.closeError = closeError;
            const FileFaults failing(faults);
            Yedekleme::BackupDatabase(db.folder());
            QVERIFY(failing.injected() > 0);
        }
        QCOMPARE(filesBelow(homeFolder()), QStringList());
        const QList<QByteArray> lines = logLines(db.folder());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(ExitLogPrefix) && lines[0].contains(ExitFile.toUtf8())
                     && lines[0].contains(SystemReason::text(error).toUtf8()),
                 lines[0].constData());
    }

    // A file system without locks (a network share without its lock service) still takes
    // backups, and a run leaves no temporary behind; there as on exFAT without links.
    void backupWithoutLocks_data()
    {
        using FileSystem = HeldPlacing::FileSystem;
        QTest::addColumn<int>("error");
        QTest::addColumn<FileSystem>("fileSystem");
        QTest::newRow("ENOLCK") << ENOLCK << FileSystem::Local;
        QTest::newRow("EOPNOTSUPP") << EOPNOTSUPP << FileSystem::Local;
        QTest::newRow("ENOLCK, without links") << ENOLCK << FileSystem::WithoutLinks;
        QTest::newRow("EOPNOTSUPP, without links") << EOPNOTSUPP << FileSystem::WithoutLinks;
    }
    void backupWithoutLocks()
    {
        QFETCH(int, error);
        QFETCH(HeldPlacing::FileSystem, fileSystem);
        TestDatabase db;
        addCheques(db, {QStringLiteral("N-1")});
        QVERIFY(QDir().mkpath(homeFolder()));
        {
            FileFaults::Faults faults;
            faults.lockError = error;
            faults.lockIn = homeFolder();
            const FileFaults noLocks(faults);
            const HeldPlacing hold(homeFolder() + ExitFile, nullptr, fileSystem);
            Yedekleme::BackupDatabase(db.folder());
            QVERIFY(noLocks.injected() > 0);
        }
        QCOMPARE(logLines(db.folder()), QList<QByteArray>());
        QCOMPARE(filesBelow(homeFolder()), QStringList{ExitFile});
        QCOMPARE(chequeNumbers(homeFolder() + ExitFile), QStringList{"N-1"});
    }

    // On a file system without locks a copy that a killed backup left cannot be told from one
    // being written by its lock: the next backup removes one that nothing has written for an
    // hour, never a younger one. Before, every such copy stayed for good, each a whole register.
    void staleCopiesRemovedWithoutLocks()
    {
        TestDatabase db;
        addCheques(db, {QStringLiteral("N-2")});
        QVERIFY(QDir().mkpath(homeFolder()));
        const QString old = QStringLiteral("Malvoran_Yedek_20250101_120000.mdb.0123456789abcdef.yeni");
        const QString young = QStringLiteral("Malvoran_Yedek_20250305_140700.mdb.fedcba9876543210.yeni");
        QVERIFY(writeFile(homeFolder() + old, "killed an hour and more ago"));
        QVERIFY(lastWrittenAgo(homeFolder() + old, 3700));
        QVERIFY(writeFile(homeFolder() + young, "still being written, or killed a moment ago"));
        QVERIFY(lastWrittenAgo(homeFolder() + young, 60));
        {
            FileFaults::Faults faults;
            faults.lockError = ENOLCK;
            faults.lockIn = homeFolder();
            const FileFaults noLocks(faults);
            Yedekleme::BackupDatabase(db.folder());
            QVERIFY(noLocks.injected() > 0);
        }
        QCOMPARE(logLines(db.folder()), QList<QByteArray>());
        QCOMPARE(filesBelow(homeFolder()), (QStringList{young, ExitFile}));
        QCOMPARE(chequeNumbers(homeFolder() + ExitFile), QStringList{"N-2"});
    }

    // Another process holds the settings file's lock and never lets go (a stopped instance,
    // a hung share): the backup reads the folder setting unlocked after a short wait and is made.
    void backupWhileSettingsAreHeld()
    {
        TestDatabase db;
        addCheques(db, {QStringLiteral("H-1")});
        const QString folder = base.filePath(QStringLiteral("ayarlanan/"));
        QVERIFY(BackupFolderSetting::SaveBackupFolder(db.folder(), folder));
        const LockHolder other(QDir(db.folder()).filePath(QStringLiteral("Ayarlar.ini")));
        QVERIFY(other.holds());

        Yedekleme::BackupDatabase(db.folder());

        QCOMPARE(logLines(db.folder()), QList<QByteArray>());
        QCOMPARE(chequeNumbers(folder + ExitFile), QStringList{"H-1"});
    }

    // Something under the settings file's name that is no settings file (a FIFO, whose read
    // would wait for a writer; /dev/zero or a sparse file of gigabytes, whose read would fill the
    // memory): the backup takes the default folder at once and is made; the thing stays.
    void backupWithoutASettingsFile_data()
    {
        QTest::addColumn<int>("what");  // a NotAFile
        QTest::newRow("a FIFO") << int(NotAFile::Fifo);
        QTest::newRow("a link to /dev/zero") << int(NotAFile::LinkToZero);
        QTest::newRow("a sparse file of 6 GB") << int(NotAFile::SparseFile);
    }
    void backupWithoutASettingsFile()
    {
        QFETCH(int, what);
        TestDatabase db;
        addCheques(db, {QStringLiteral("F-1")});
        const QString settings = QDir(db.folder()).filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(makeNotAFile(settings, NotAFile(what)));
        const QFileInfo before(settings);

        Yedekleme::BackupDatabase(db.folder());

        QCOMPARE(logLines(db.folder()), QList<QByteArray>());
        QCOMPARE(filesBelow(homeFolder()), QStringList{ExitFile});
        QCOMPARE(chequeNumbers(homeFolder() + ExitFile), QStringList{"F-1"});
        const QFileInfo after(settings);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isFile(), before.isFile());
        QCOMPARE(after.size(), before.size());
    }

    // On a file system without links the backup folder's turn cannot be had within the wait:
    // another process holds the folder's lock for good, or a peer instance stopped at its
    // rename, or the lock file that stands in for a folder that cannot be opened is held. The
    // backup is still made, under the second's name of this process's own, and nothing is
    // logged. Before, it was dropped with a line naming a file that did not exist.
    void backupMadeWithoutTheFoldersTurn_data()
    {
        using FileSystem = HeldPlacing::FileSystem;
        QTest::addColumn<QString>("holder");
        QTest::addColumn<FileSystem>("fileSystem");
        QTest::newRow("folder held with flock -x, exFAT") << "flock" << FileSystem::WithoutLinks;
        QTest::newRow("folder held with flock -x, rclone") << "flock" << FileSystem::WithoutLinksEio;
        QTest::newRow("a peer stopped at its rename, exFAT") << "peer" << FileSystem::WithoutLinks;
        QTest::newRow("stand-in held, folder that cannot be opened") << "stand-in" << FileSystem::WithoutLinks;
    }
    void backupMadeWithoutTheFoldersTurn()
    {
        QFETCH(QString, holder);
        QFETCH(HeldPlacing::FileSystem, fileSystem);
        TestDatabase db;
        addCheques(db, {QStringLiteral("H-2")});
        QVERIFY(QDir().mkpath(homeFolder()));
        const QString own = Yedekleme::BackupFileName(Exit, 1, QCoreApplication::applicationPid());
        std::unique_ptr<LockHolder> other;
        QTemporaryDir runtimeDir;  // the user's own, mode 0700
        const RuntimeFolder runtime(runtimeDir.path());
        QProcess peer;
        const auto stopPeer = qScopeGuard([&] {
            peer.kill();
            peer.waitForFinished();
        });
        if (holder == QLatin1String("peer")) {
            peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stop-at-rename"), homeFolder()});
            while (peer.state() != QProcess::NotRunning && !peer.canReadLine())
                peer.waitForReadyRead(10000);
            QCOMPARE(peer.readLine(), QByteArray("held\n"));
        } else {
            other = std::make_unique<LockHolder>(
                holder == QLatin1String("flock") ? homeFolder() : QDir(runtimeDir.path()).filePath(standInLockName(homeFolder())));
            QVERIFY(other->holds());
        }
        const bool closed = holder == QLatin1String("stand-in");
        if (closed)
            QVERIFY(QFile::setPermissions(homeFolder(), QFile::WriteOwner | QFile::ExeOwner));
        const auto reopen = qScopeGuard([&] { QFile::setPermissions(homeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        {
            const PermissionsHeld ordinaryUser;
            const HeldPlacing hold(homeFolder() + ExitFile, nullptr, fileSystem);
            Yedekleme::BackupDatabase(db.folder());
        }
        QVERIFY(QFile::setPermissions(homeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QCOMPARE(logLines(db.folder()), QList<QByteArray>());
        QStringList expected{own};
        if (holder == QLatin1String("peer"))
            expected << QStringLiteral("peer.yeni");  // the peer's own file, not yet placed
        QCOMPARE(filesBelow(homeFolder()), expected);
        QCOMPARE(chequeNumbers(homeFolder() + own), QStringList{"H-2"});
    }

    // The folder's turn is not had, and the copy cannot take its own name either (its temporary
    // went meanwhile): the line says both, the folder that was held and the file that could not
    // be placed, each with its reason.
    void backupThatFailsWithoutTheTurnNamesTheFolderAndTheFile()
    {
        TestDatabase db;
        addCheques(db, {QStringLiteral("H-3")});
        QVERIFY(QDir().mkpath(homeFolder()));
        const QString own = homeFolder() + Yedekleme::BackupFileName(Exit, 1, QCoreApplication::applicationPid());
        const LockHolder other(homeFolder());
        QVERIFY(other.holds());
        {
            HeldPlacing hold(own, nullptr, HeldPlacing::FileSystem::WithoutLinks);
            hold.beforePlainRename([&] {
                for (const QString &name : QDir(homeFolder()).entryList({QStringLiteral("*.yeni")}, QDir::Files))
                    QFile::remove(homeFolder() + name);
            });
            Yedekleme::BackupDatabase(db.folder());
        }

        QCOMPARE(filesBelow(homeFolder()), QStringList());
        const QList<QByteArray> lines = logLines(db.folder());
        QCOMPARE(lines.size(), 1);
        const QString line = QString::fromUtf8(lines[0]);
        QVERIFY2(line.startsWith(QString::fromUtf8(ExitLogPrefix))
                     && line.contains(QStringLiteral("Klasörü başka bir program kilitli tutuyor: ") + QDir(homeFolder()).absolutePath())
                     && line.contains(own + QStringLiteral(": ") + SystemReason::text(ENOENT)),
                 lines[0].constData());
    }

    // A register found damaged in the run is never written again, but the exit backup is still
    // made, the file as it is, under a new name of its own: an earlier backup keeps its name.
    // So is one whose first page no longer reads.
    void damagedRegisterStillBackedUp_data()
    {
        QTest::addColumn<bool>("firstPage");
        QTest::newRow("a table's page") << false;
        QTest::newRow("the first page") << true;
    }
    void damagedRegisterStillBackedUp()
    {
        QFETCH(bool, firstPage);
        TestDatabase db;
        addCheques(db, {QStringLiteral("B-1")});
        Yedekleme::BackupDatabase(db.folder());
        const QByteArray earlier = readFile(homeFolder() + ExitFile);
        QVERIFY(!earlier.isEmpty());
        QVERIFY(Module1::OpenConnection());
        if (firstPage) {
            Recordset size(QStringLiteral("PRAGMA page_size"), *Module1::DbConnection);
            const qint64 pageSize = size.field(0).toLong();
            size.Close();
            // Where the engine looks for changes by others: the next read reads the page again.
            QVERIFY(damagePage(Module1::DatabasePath(), 1, pageSize, 24));
        } else {
            QVERIFY(db.damageTable(QStringLiteral("Cekler")));
            QVERIFY(Module1::OpenConnection());
        }
        QVERIFY_THROWS_EXCEPTION(DbError, Recordset(QStringLiteral("SELECT CekNo FROM Cekler"), *Module1::DbConnection));
        QVERIFY(Module1::DbConnection->damaged());
        const QByteArray damaged = readFile(Module1::DatabasePath());

        Yedekleme::BackupDatabase(db.folder());

        QCOMPARE(logLines(db.folder()), QList<QByteArray>());
        QCOMPARE(filesBelow(homeFolder()), (QStringList{ExitFile, QStringLiteral("Malvoran_Yedek_20250305_140709_2.mdb")}));
        QCOMPARE(readFile(homeFolder() + ExitFile), earlier);
        QCOMPARE(readFile(homeFolder() + QStringLiteral("Malvoran_Yedek_20250305_140709_2.mdb")), damaged);
        QCOMPARE(readFile(Module1::DatabasePath()), damaged);
    }

    // The backup copies the very file whose lock it holds: the register under the name when it is
    // one (another version a sync tool put there is the register then), else the file the program
    // has open, read through its descriptor, so that after a move, a deletion or a bad file under
    // the name the last good register is still saved, never an empty or torn copy.
    void backupOfTheRegisterTheProgramHolds_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("fromName");  // the backup is what the name holds; else the open file
        QTest::newRow("another version under the name") << QStringLiteral("other") << true;
        QTest::newRow("moved away") << QStringLiteral("moved") << false;
        QTest::newRow("deleted") << QStringLiteral("deleted") << false;
        QTest::newRow("empty file under the name") << QStringLiteral("empty") << false;
        QTest::newRow("first page damaged under the name") << QStringLiteral("page1") << false;
    }
    void backupOfTheRegisterTheProgramHolds()
    {
        QFETCH(QString, change);
        QFETCH(bool, fromName);
        TestDatabase db;
        addCheques(db, {QStringLiteral("BİR"), QStringLiteral("İKİ")});
        const QString path = Module1::DatabasePath();
        const QByteArray open = readFile(path);
        QByteArray under;
        if (change == QLatin1String("other"))
            under = otherVersion(path);
        else if (change == QLatin1String("page1"))
            under = QByteArray(open).replace(100, 64, QByteArray(64, '\x5a'));
        if (change == QLatin1String("moved"))
            QVERIFY(QFile::rename(path, db.folder() + QStringLiteral("/baska-yer.mdb")));
        else if (change == QLatin1String("deleted"))
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(putUnderName(path, under));

        Yedekleme::BackupDatabase(db.folder());

        QCOMPARE(logLines(db.folder()), QList<QByteArray>());
        QCOMPARE(filesBelow(homeFolder()), QStringList{ExitFile});
        const QByteArray backup = readFile(homeFolder() + ExitFile);
        QCOMPARE(backup, fromName ? under : open);
        QCOMPARE(chequeNumbers(homeFolder() + ExitFile),
                 fromName ? (QStringList{"BİR", "ÖTEKİ"}) : (QStringList{"BİR", "İKİ"}));
        if (change != QLatin1String("moved") && change != QLatin1String("deleted"))
            QCOMPARE(readFile(path), under);
    }

    // A log that cannot be written is passed over; the caller goes on all the same.
    void logThatCannotBeWritten()
    {
        TestDatabase db;
        QVERIFY(QDir(db.folder()).mkdir(QStringLiteral("yedek_hata.txt")));
        QVERIFY(BackupFolderSetting::SaveBackupFolder(db.folder(), base.filePath(QStringLiteral("yok/yedek/"))));

        Yedekleme::BackupDatabase(db.folder());

        QVERIFY(!Module1::DbConnection);
        QCOMPARE(filesBelow(base.path()), QStringList());
        QVERIFY(QFileInfo(QDir(db.folder()).filePath(QStringLiteral("yedek_hata.txt"))).isDir());
    }
};

// Run as its own process by a test: inside one transaction, changes every cheque number,
// then writes far more than its page cache holds, so that the changed cheques' pages reach
// the file uncommitted; says "ready" and waits, the transaction open, until it is ended.
static int holdUnfinishedWrite(const QString &path)
{
    Connection c;
    c.ConnectionString = Module1::JetConnectionString(path);
    c.Open();
    c.Execute(QStringLiteral("PRAGMA cache_size = 8"));
    c.BeginTrans();
    c.Execute(QStringLiteral("UPDATE Cekler SET CekNo = CekNo || '-yarım'"));
    const QString name(2000, QLatin1Char('y'));
    for (int i = 0; i < 500; ++i)
        c.Execute(QStringLiteral("INSERT INTO BankaIller (Adi) VALUES (?)"), {DbValue::text(name)});
    std::printf("ready\n");
    std::fflush(stdout);
    char c1;
    while (::read(0, &c1, 1) > 0) {
    }
    return 0;
}

// Run as its own process by a test: a backup of the program folder given that the system ends
// part-way through the copy (no file may grow past 8 KiB, and going past it ends the process).
static int backupKilledWhileCopying(const QString &programFolder)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_DFL);
    Yedekleme::BackupDatabase(programFolder);
    return 0;  // not reached
}

// Run as its own process by a test, as a peer instance on exFAT without links: places a file of
// its own ("peer.yeni" in the folder given) under the backup's name of the test's exit, and stops
// once it has the folder's turn, before its rename, saying "held", until it is ended.
static int stopAtRename(const QString &folder)
{
    const QString from = folder + QStringLiteral("peer.yeni");
    if (!writeFile(from, "peer"))
        return 1;
    HeldPlacing hold(folder + ExitFile, nullptr, HeldPlacing::FileSystem::WithoutLinks);
    hold.beforePlainRename([] {
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    TemporaryFiles::place(from, folder + ExitFile);
    return 0;
}

int main(int argc, char *argv[])
{
    return testMainWithChildren<TestBackup>(argc, argv,
                                            {{"--hold-write", holdUnfinishedWrite},
                                             {"--killed-backup", backupKilledWhileCopying},
                                             {"--stop-at-rename", stopAtRename}});
}
#include "tst_backup.moc"
