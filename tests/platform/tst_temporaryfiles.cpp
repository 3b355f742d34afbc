// Putting a finished file in place: on every kind of file system a free name is taken and a
// taken one (whatever holds it) is never replaced, and placings into one folder take turns
// where the file system can only rename by replacing.
#include "HeldPlacing.h"
#include "FileFaults.h"
#include "TestSupport.h"
#include "platform/SystemReason.h"
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using FileSystem = HeldPlacing::FileSystem;

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The folder of the user's own that holds the stand-in locks where there is no runtime folder.
QString ownLockFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("malvoran-%1").arg(::geteuid()));
}

// Gives `path` (not a link's target) to another local user; false where this user cannot.
bool giveToAnotherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

// The faults of a file system without locks (flock fails with `error`) for the files in `folder`.
FileFaults::Faults noLocksIn(const QString &folder, int error = ENOLCK)
{
    FileFaults::Faults faults;
    faults.lockError = error;
    faults.lockIn = folder;
    return faults;
}

// Places `from` under `to` in `folder`, as an ordinary user, on exFAT without links where the
// folder itself cannot be locked (its file system gives no locks): the turn is had through the
// lock file that stands in for the folder.
TemporaryFiles::Placing placeThroughTheStandIn(const QString &folder, const QString &from, const QString &to, QString *error)
{
    const FileFaults noLocks(noLocksIn(folder));
    const PermissionsHeld ordinaryUser;
    const HeldPlacing hold(to, nullptr, FileSystem::WithoutLinks);
    return TemporaryFiles::place(from, to, error);
}

// Removes whatever stands at `path`: a folder with what it holds, a file or a link.
void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

class TestTemporaryFiles : public QObject {
    Q_OBJECT

private slots:
    // The new file takes a free name whole and leaves nothing beside it; a name held by a file,
    // a link that leads nowhere or a folder stays as it was, and so does the new file.
    void placeNeverReplaces_data()
    {
        QTest::addColumn<FileSystem>("fileSystem");
        QTest::addColumn<QString>("inTheWay");
        const std::pair<FileSystem, const char *> systems[] = {
            {FileSystem::Local, "local"},
            {FileSystem::WithoutNoReplace, "without no-replace"},
            {FileSystem::WithoutLinks, "exFAT without links"},
            {FileSystem::WithoutLinksEio, "rclone without links"},
        };
        for (const char *inTheWay : {"", "file", "link", "folder"})
            for (const auto &[fileSystem, name] : systems)
                QTest::addRow("%s, %s", *inTheWay ? inTheWay : "free", name) << fileSystem << QString::fromLatin1(inTheWay);
    }
    void placeNeverReplaces()
    {
        QFETCH(FileSystem, fileSystem);
        QFETCH(QString, inTheWay);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("Malvoran.mdb.0123456789abcdef.yeni"));
        const QString to = dir.filePath(QStringLiteral("Malvoran.mdb"));
        const QByteArray ours = "the finished file";
        const QByteArray theirs = "a file already there";
        QVERIFY(writeFile(from, ours));
        if (inTheWay == QLatin1String("file"))
            QVERIFY(writeFile(to, theirs));
        else if (inTheWay == QLatin1String("link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), to));
        else if (inTheWay == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Malvoran.mdb")));

        QString error;
        TemporaryFiles::Placing placing;
        {
            const HeldPlacing hold(to, nullptr, fileSystem);
            placing = TemporaryFiles::place(from, to, &error);
        }

        const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (inTheWay.isEmpty()) {
            QVERIFY2(placing == TemporaryFiles::Placing::Placed, qPrintable(error));
            QCOMPARE(left, QStringList{"Malvoran.mdb"});
            QCOMPARE(readFile(to), ours);
            return;
        }
        QVERIFY2(placing == TemporaryFiles::Placing::NameTaken, qPrintable(error));
        QCOMPARE(left, (QStringList{"Malvoran.mdb", QFileInfo(from).fileName()}));
        QCOMPARE(readFile(from), ours);
        const QFileInfo there(to);
        if (inTheWay == QLatin1String("file"))
            QCOMPARE(readFile(to), theirs);
        else if (inTheWay == QLatin1String("link"))
            QCOMPARE(there.symLinkTarget(), dir.filePath(QStringLiteral("nowhere")));
        else
            QVERIFY(there.isDir() && !there.isSymLink());
    }

    // Another placing holds the folder's lock and puts its file under the name meanwhile (as
    // another instance of the program would): this one waits for it, then finds the name taken
    // and leaves that file as it is.
    void placingTakesTurnsInAFolder_data()
    {
        QTest::addColumn<FileSystem>("fileSystem");
        QTest::newRow("exFAT without links") << FileSystem::WithoutLinks;
        QTest::newRow("rclone without links") << FileSystem::WithoutLinksEio;
    }
    void placingTakesTurnsInAFolder()
    {
        QFETCH(FileSystem, fileSystem);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.0123456789abcdef.yeni"));
        const QString to = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb"));
        QVERIFY(writeFile(from, "ours"));
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARGET"), to);
        other.setProcessEnvironment(environment);
        other.start(QStringLiteral("flock"),
                    {dir.path(), QStringLiteral("-c"), QStringLiteral("echo held; sleep 0.3; printf theirs > \"$TARGET\"")});
        // The other placing has the lock before this one starts; only then does the wait show.
        while (!other.canReadLine())
            QVERIFY2(other.waitForReadyRead(10000), "the other placing never took the folder's lock");
        QCOMPARE(other.readLine(), QByteArray("held\n"));

        QString error;
        TemporaryFiles::Placing placing;
        {
            const HeldPlacing hold(to, nullptr, fileSystem);
            placing = TemporaryFiles::place(from, to, &error);
        }

        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
        QVERIFY2(placing == TemporaryFiles::Placing::NameTaken, qPrintable(error));
        QCOMPARE(readFile(to), QByteArray("theirs"));
        QCOMPARE(readFile(from), QByteArray("ours"));
    }

    // A file system without locks (a network share without its lock service): the file is made
    // unlocked, and one given up goes. Before, the maker refused and left the file behind.
    void makingWithoutLocks_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("ENOLCK") << ENOLCK;
        QTest::newRow("EOPNOTSUPP") << EOPNOTSUPP;
    }
    void makingWithoutLocks()
    {
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString to = dir.filePath(QStringLiteral("Malvoran.mdb"));
        const FileFaults noLocks(noLocksIn(dir.path(), error));
        {
            TemporaryFiles::Making given(to);
            QVERIFY2(given.isOpen(), qPrintable(given.errorString()));
            QCOMPARE(entriesOf(dir.path()).size(), 1);
            given.discard();
        }
        QCOMPARE(entriesOf(dir.path()), QStringList());
        TemporaryFiles::Making kept(to);
        QVERIFY(kept.isOpen());
        QVERIFY(::write(kept.handle(), "whole", 5) == 5);
        QString error2;
        QVERIFY2(kept.finish(&error2), qPrintable(error2));
        QVERIFY(TemporaryFiles::place(kept.path(), to, &error2) == TemporaryFiles::Placing::Placed);
        QVERIFY(noLocks.injected() > 0);
        QCOMPARE(entriesOf(dir.path()), QStringList{"Malvoran.mdb"});
        QCOMPARE(readFile(to), QByteArray("whole"));
    }

    // What a cleaner takes for a dead maker's temporary. On a file system with locks: one whose
    // lock it can take, but not one made without a lock (on another machine, whose file system
    // gave none) until nothing has written it for an hour. On one without locks: any that nothing
    // has written for an hour; a younger one may still be being written. Before, a file system
    // without locks kept every temporary for good, and a cleaner with locks took a live one made
    // without.
    void staleTemporaries_data()
    {
        QTest::addColumn<bool>("locks");     // whether the cleaner's file system gives locks
        QTest::addColumn<QString>("maker");  // "died", "holds" it still, or made it "without locks"
        QTest::addColumn<int>("age");        // seconds since it was last written
        QTest::addColumn<bool>("removed");
        QTest::newRow("with locks, maker died") << true << "died" << 0 << true;
        QTest::newRow("with locks, maker holds it, hours old") << true << "holds" << 7200 << false;
        QTest::newRow("with locks, made without locks, young") << true << "without locks" << 60 << false;
        QTest::newRow("with locks, made without locks, hours old") << true << "without locks" << 7200 << true;
        QTest::newRow("without locks, maker died, young") << false << "died" << 60 << false;
        QTest::newRow("without locks, maker died, hours old") << false << "died" << 7200 << true;
        QTest::newRow("without locks, made without locks, young") << false << "without locks" << 3000 << false;
        QTest::newRow("without locks, made without locks, hours old") << false << "without locks" << 3700 << true;
    }
    void staleTemporaries()
    {
        QFETCH(bool, locks);
        QFETCH(QString, maker);
        QFETCH(int, age);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString to = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb"));
        const FileFaults::Faults noLocks = noLocksIn(dir.path());
        std::unique_ptr<TemporaryFiles::Making> making;
        {
            std::unique_ptr<FileFaults> faults;
            if (maker == QLatin1String("without locks"))
                faults = std::make_unique<FileFaults>(noLocks);
            making = std::make_unique<TemporaryFiles::Making>(to);
        }
        QVERIFY2(making->isOpen(), qPrintable(making->errorString()));
        QVERIFY(::write(making->handle(), "partial", 7) == 7);
        const QString path = making->path();
        if (maker != QLatin1String("holds"))
            making->release();
        QVERIFY(lastWrittenAgo(path, age));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.eskisi")), "not a temporary"));
        QVERIFY(lastWrittenAgo(dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.eskisi")), 7200));

        {
            std::unique_ptr<FileFaults> faults;
            if (!locks)
                faults = std::make_unique<FileFaults>(noLocks);
            TemporaryFiles::removeStale(dir.path(), QStringLiteral("Malvoran_Yedek_[0-9]{8}_[0-9]{6}\\.mdb"));
        }

        QCOMPARE(QFileInfo::exists(path), !removed);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.eskisi"))));
    }

    // A file is finished only once its sync and its close have succeeded: a cloud mount that
    // fails to upload says so only at the close. The reason is told in Turkish.
    void finishChecksSyncAndClose_data()
    {
        QTest::addColumn<int>("syncError");
        QTest::addColumn<int>("closeError");
        QTest::addColumn<QString>("reason");
        QTest::newRow("close EIO") << 0 << EIO << SystemReason::text(EIO);
        QTest::newRow("fsync EIO") << EIO << 0 << SystemReason::text(EIO);
        QTest::newRow("fsync ENOSPC") << ENOSPC << 0 << SystemReason::text(ENOSPC);
    }
    void finishChecksSyncAndClose()
    {
        QFETCH(int, syncError);
        QFETCH(int, closeError);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        TemporaryFiles::Making making(dir.filePath(QStringLiteral("Malvoran.mdb")));
        QVERIFY(making.isOpen());
        QVERIFY(::write(making.handle(), "bytes", 5) == 5);
        QString error;
        {
            FileFaults::Faults faults;
            faults.nameEnd = QStringLiteral(".yeni");
            faults.syncError = syncError;
            faults.closeError = closeError;
            const FileFaults failing(faults);
            QVERIFY(!making.finish(&error));
            QVERIFY(failing.injected() > 0);
        }
        QCOMPARE(error, reason);
        // Still held: the maker removes it, and nothing is left.
        QVERIFY(making.isOpen());
        making.discard();
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }

    // Another process holds the folder's lock and never lets go (a stopped instance, a hung
    // share): the placing waits a few seconds at most, then says that it could not have the
    // folder's turn, naming the folder, its file kept.
    void placingHeldOffFails()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.0123456789abcdef.yeni"));
        const QString to = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb"));
        QVERIFY(writeFile(from, "ours"));
        const LockHolder other(dir.path());
        QVERIFY(other.holds());

        QString error;
        TemporaryFiles::Placing placing;
        {
            const HeldPlacing hold(to, nullptr, FileSystem::WithoutLinks);
            placing = TemporaryFiles::place(from, to, &error);
        }

        QVERIFY(placing == TemporaryFiles::Placing::TurnNotHad);
        QVERIFY2(error.contains(dir.path()) && error.contains(QStringLiteral("Klasörü başka bir program kilitli tutuyor")),
                 qPrintable(error));
        QCOMPARE(readFile(from), QByteArray("ours"));
        QVERIFY(!QFileInfo::exists(to));
    }

    // A folder the user may write into but not open (an upload drop folder, mode 0300), where
    // the file system has no links: placings still take turns. Another instance holds the turn
    // and places its file under the name meanwhile; this one waits, then finds the name taken.
    // Before, a folder that could not be opened was placed into unlocked, one file lost.
    void placingTakesTurnsInAFolderThatCannotBeOpened()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("ours.yeni"));
        const QString theirs = dir.filePath(QStringLiteral("theirs.yeni"));
        const QString to = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb"));
        QVERIFY(writeFile(from, "ours"));
        QVERIFY(writeFile(theirs, "theirs"));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::WriteOwner | QFile::ExeOwner));
        const auto reopen = qScopeGuard([&] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        // Both instances in one session, with one runtime folder of the user's own (each test
        // process has a temporary folder of its own).
        QTemporaryDir runtimeDir;
        const RuntimeFolder session(runtimeDir.path());
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--place-slowly"), theirs + QLatin1Char('\n') + to});
        while (other.state() != QProcess::NotRunning && !other.canReadLine())
            other.waitForReadyRead(10000);
        QCOMPARE(other.readLine(), QByteArray("held\n"));

        QString error;
        TemporaryFiles::Placing placing;
        {
            const PermissionsHeld ordinaryUser;
            const HeldPlacing hold(to, nullptr, FileSystem::WithoutLinks);
            placing = TemporaryFiles::place(from, to, &error);
        }

        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.readAllStandardOutput(), QByteArray("placed\n"));
        QVERIFY2(placing == TemporaryFiles::Placing::NameTaken, qPrintable(error));
        QCOMPARE(readFile(to), QByteArray("theirs"));
        QCOMPARE(readFile(from), QByteArray("ours"));
    }

    // A name that only this process gives (one with its process number) is looked up and given
    // without the folder's turn, which another process holds and never lets go; a file under it
    // is never replaced.
    void ownNameNeedsNoTurn_data()
    {
        QTest::addColumn<FileSystem>("fileSystem");
        QTest::addColumn<bool>("taken");
        QTest::newRow("exFAT without links") << FileSystem::WithoutLinks << false;
        QTest::newRow("rclone without links") << FileSystem::WithoutLinksEio << false;
        QTest::newRow("exFAT without links, name taken") << FileSystem::WithoutLinks << true;
    }
    void ownNameNeedsNoTurn()
    {
        QFETCH(FileSystem, fileSystem);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.0123456789abcdef.yeni"));
        const QString to = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709_p%1.mdb").arg(QCoreApplication::applicationPid()));
        QVERIFY(writeFile(from, "ours"));
        if (taken)
            QVERIFY(writeFile(to, "theirs"));
        const LockHolder other(dir.path());
        QVERIFY(other.holds());

        QString error;
        TemporaryFiles::Placing placing;
        {
            const HeldPlacing hold(to, nullptr, fileSystem);
            placing = TemporaryFiles::place(from, to, &error, TemporaryFiles::Names::OwnProcess);
        }

        QVERIFY2(placing == (taken ? TemporaryFiles::Placing::NameTaken : TemporaryFiles::Placing::Placed), qPrintable(error));
        QCOMPARE(readFile(to), QByteArray(taken ? "theirs" : "ours"));
        QCOMPARE(QFileInfo::exists(from), taken);
    }

    // With no runtime folder of the user's own, another local user has put something under the
    // stand-in lock's name in the shared temporary folder first. The placing does not use it: its
    // stand-in lives in a folder of the user's own. Before, a file of mode 600 there refused every
    // such placing, one held by `flock -x` made each fail after the wait, and a folder refused
    // them too.
    void standInLockIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("put");
        QTest::addColumn<bool>("anothersRuntime");  // the runtime folder named is another user's
        QTest::newRow("a file of mode 600") << "file" << false;
        QTest::newRow("a file held with flock -x") << "held" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a file of mode 600, runtime folder another user's") << "file" << true;
    }
    void standInLockIsTheUsersOwn()
    {
        QFETCH(QString, put);
        QFETCH(bool, anothersRuntime);
        QTemporaryDir anothers;
        if (anothersRuntime) {
            QVERIFY(QFile::setPermissions(anothers.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            if (!giveToAnotherUser(anothers.path()))
                QSKIP("only root can give a folder to another user");
        }
        const RuntimeFolder noRuntime(anothersRuntime ? anothers.path() : QString());
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.0123456789abcdef.yeni"));
        const QString to = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb"));
        QVERIFY(writeFile(from, "ours"));
        const QString theirs = QDir(QDir::tempPath()).filePath(standInLockName(dir.path()));
        const auto removeTheirs = qScopeGuard([&] { removeEntry(theirs); });
        if (put == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(theirs));
        else
            QVERIFY(writeFile(theirs, ""));
        QVERIFY(QFile::setPermissions(theirs, put == QLatin1String("held") ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                                                          : QFile::ReadOwner | QFile::WriteOwner));
        if (!giveToAnotherUser(theirs))
            QSKIP("only root can give a file to another user");
        std::unique_ptr<LockHolder> holder;
        if (put == QLatin1String("held")) {
            holder = std::make_unique<LockHolder>(theirs);
            QVERIFY(holder->holds());
        }

        QString error;
        const TemporaryFiles::Placing placing = placeThroughTheStandIn(dir.path(), from, to, &error);

        QVERIFY2(placing == TemporaryFiles::Placing::Placed, qPrintable(error));
        QCOMPARE(readFile(to), QByteArray("ours"));
        QCOMPARE(QFileInfo(theirs).isDir(), put == QLatin1String("folder"));
        QCOMPARE(QFileInfo(theirs).ownerId(), 65534u);
        struct stat own {};
        QCOMPARE(::lstat(QFile::encodeName(ownLockFolder()).constData(), &own), 0);
        QVERIFY(S_ISDIR(own.st_mode));
        QCOMPARE(own.st_uid, ::geteuid());
        QCOMPARE(own.st_mode & 07777, mode_t(0700));
        QVERIFY(QFileInfo::exists(QDir(ownLockFolder()).filePath(standInLockName(dir.path()))));
        QCOMPARE(entriesOf(anothers.path()), QStringList());
    }

    // A placing that cannot have the folder's turn says what it could not have, and why: the
    // stand-in's lock file held by another, or a folder for the stand-ins that another user could
    // have made or may enter (with no runtime folder). Its file stays as it was, the name free.
    void placingWithoutItsTurnNamesWhatIsHeld_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the stand-in held") << "held" << "başka bir program kilitli tutuyor";
        QTest::newRow("another user's folder") << "another user's" << "başka bir kullanıcının";
        QTest::newRow("a folder others may enter") << "open" << "başka kullanıcılar da erişebilir";
        QTest::newRow("a link to a folder") << "link" << "bir klasör değil";
        QTest::newRow("a file") << "file" << "bir klasör değil";
    }
    void placingWithoutItsTurnNamesWhatIsHeld()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb.0123456789abcdef.yeni"));
        const QString to = dir.filePath(QStringLiteral("Malvoran_Yedek_20250305_140709.mdb"));
        QVERIFY(writeFile(from, "ours"));
        std::unique_ptr<RuntimeFolder> runtime;
        std::unique_ptr<LockHolder> holder;
        QTemporaryDir elsewhere;
        QTemporaryDir runtimeDir;  // the user's own, mode 0700
        QString named;
        const QString own = ownLockFolder();
        const auto removeOwn = qScopeGuard([&] { removeEntry(own); });
        if (what == QLatin1String("held")) {
            runtime = std::make_unique<RuntimeFolder>(runtimeDir.path());
            named = QDir(runtimeDir.path()).filePath(standInLockName(dir.path()));
            holder = std::make_unique<LockHolder>(named);
            QVERIFY(holder->holds());
        } else {
            runtime = std::make_unique<RuntimeFolder>(QString());
            named = own;
            removeEntry(own);
            if (what == QLatin1String("file"))
                QVERIFY(writeFile(own, ""));
            else if (what == QLatin1String("link"))
                QVERIFY(QFile::link(elsewhere.path(), own));
            else
                QVERIFY(QDir().mkdir(own));
            if (what == QLatin1String("open"))
                QVERIFY(QFile::setPermissions(own, QFileDevice::Permissions(0x7777)));
            if (what == QLatin1String("another user's") && !giveToAnotherUser(own))
                QSKIP("only root can give a folder to another user");
        }

        QString error;
        const TemporaryFiles::Placing placing = placeThroughTheStandIn(dir.path(), from, to, &error);

        QVERIFY(placing == TemporaryFiles::Placing::TurnNotHad);
        QVERIFY2(error.contains(named) && error.contains(reason), qPrintable(error));
        QCOMPARE(readFile(from), QByteArray("ours"));
        QVERIFY(!QFileInfo::exists(to));
        QCOMPARE(entriesOf(elsewhere.path()), QStringList());
    }
};

// Run as its own process by a test, as another instance of the program acting as an ordinary
// user: places the file `from` under `to` (the two lines of its argument) on a file system
// without links, saying "held" once it has its turn and waiting a moment before it renames.
static int placeSlowly(const QString &argument)
{
    const QStringList names = argument.split(QLatin1Char('\n'));
    const PermissionsHeld ordinaryUser;
    HeldPlacing hold(names[1], nullptr, FileSystem::WithoutLinks);
    hold.beforePlainRename([] {
        std::printf("held\n");
        std::fflush(stdout);
        QThread::msleep(500);
    });
    const bool placed = TemporaryFiles::place(names[0], names[1]) == TemporaryFiles::Placing::Placed;
    std::printf(placed ? "placed\n" : "not placed\n");
    return 0;
}

int main(int argc, char *argv[])
{
    return testMainWithChild<TestTemporaryFiles>(argc, argv, "--place-slowly", placeSlowly);
}
#include "tst_temporaryfiles.moc"
