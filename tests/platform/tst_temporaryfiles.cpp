// Putting a finished file in place: on every kind of file system a free name is taken and a
// taken one (whatever holds it) is never replaced, and placings into one folder take turns
// where the file system can only rename by replacing.
#include "HeldPlacing.h"
#include "TestSupport.h"
#include "platform/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using FileSystem = HeldPlacing::FileSystem;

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
};

QTEST_GUILESS_MAIN(TestTemporaryFiles)
#include "tst_temporaryfiles.moc"
