// Whether a name still names the file the program holds open: the register before a write, a
// file being made before it is kept or removed, the settings file once its lock is had.
#include "platform/FileIdentity.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

class TestFileIdentity : public QObject {
    Q_OBJECT

private slots:
    // The file "Malvoran.mdb" is opened, then `change` is made to what its name names; the name
    // is looked up through a link at its end (`follow`) or as the entry itself.
    void stillNamed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("named");
        // Each change is added twice, once per lookup mode, so every case is checked both
        // following the link at the name's end and taking the entry itself.
        for (const bool follow : {true, false}) {
            const char *how = follow ? "following links" : "the entry itself";
            QTest::addRow("unchanged, %s", how) << QString() << follow << true;
            QTest::addRow("another file renamed over it, %s", how) << QStringLiteral("renamed over") << follow << false;
            QTest::addRow("moved away, %s", how) << QStringLiteral("moved") << follow << false;
            QTest::addRow("removed, %s", how) << QStringLiteral("removed") << follow << false;
            // Only here does the expectation differ by mode: a followed link reaches the opened
            // file, while the entry itself is a link and not that file.
            QTest::addRow("a link to it in its place, %s", how) << QStringLiteral("link to it") << follow << follow;
            QTest::addRow("a link to another file, %s", how) << QStringLiteral("link to another") << follow << false;
            QTest::addRow("descriptor closed, %s", how) << QStringLiteral("closed") << follow << false;
        }
    }
    void stillNamed()
    {
        QFETCH(QString, change);
        QFETCH(bool, follow);
        QFETCH(bool, named);
        QTemporaryDir dir;
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("Malvoran.mdb")));
        const QByteArray elsewhere = QFile::encodeName(dir.filePath(QStringLiteral("baska.mdb")));
        const QByteArray other = QFile::encodeName(dir.filePath(QStringLiteral("diger.mdb")));
        // Both files are written before the open, each holding its own path, so "diger.mdb" is a
        // distinct file that can later take the name.
        for (const QByteArray &path : {name, other}) {
            QFile file(QFile::decodeName(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(path) > 0);
        }
        // The descriptor is opened before any change, so it keeps the original file however the
        // name is changed afterwards.
        int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // Closes the descriptor on every exit, early QVERIFY returns included; the check skips it
        // once the "closed" case has set it to -1.
        const auto closeFd = qScopeGuard([&fd] {
            if (fd >= 0)
                ::close(fd);
        });

        if (change == QLatin1String("renamed over")) {
            // The name now names another file, while the descriptor still holds the first one.
            QCOMPARE(std::rename(other.constData(), name.constData()), 0);
        } else if (change == QLatin1String("moved")) {
            QCOMPARE(std::rename(name.constData(), elsewhere.constData()), 0);
        } else if (change == QLatin1String("removed")) {
            QCOMPARE(::unlink(name.constData()), 0);
        } else if (change == QLatin1String("link to it") || change == QLatin1String("link to another")) {
            // "link to it" first moves the opened file to "baska.mdb" and links the name there;
            // "link to another" removes it and links the name to "diger.mdb".
            const QByteArray target = change == QLatin1String("link to it") ? elsewhere : other;
            if (change == QLatin1String("link to it"))
                QCOMPARE(std::rename(name.constData(), elsewhere.constData()), 0);
            else
                QCOMPARE(::unlink(name.constData()), 0);
            QCOMPARE(::symlink(target.constData(), name.constData()), 0);
        } else if (change == QLatin1String("closed")) {
            ::close(fd);
            // Set to -1 so the guard does not close it a second time, and stillNamed is then asked
            // about -1.
            fd = -1;
        }

        const auto links = follow ? FileIdentity::Links::Follow : FileIdentity::Links::NoFollow;
        QCOMPARE(FileIdentity::stillNamed(fd, name.constData(), links), named);
    }
};

QTEST_MAIN(TestFileIdentity)
#include "tst_fileidentity.moc"
