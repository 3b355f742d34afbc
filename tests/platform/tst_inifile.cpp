// The ini reader and writer: standard syntax as Windows' profile functions read it, and
// writes that change one key and keep every other line of the file.
#include "TestSupport.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// While it lives the folder takes no new file, for root too; the files in it stay writable.
class ClosedFolder {
public:
    explicit ClosedFolder(const QString &folder)
        : m_folder(folder), m_before(QFileInfo(folder).permissions())
    {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    }
    ~ClosedFolder() { QFile::setPermissions(m_folder, m_before); }

private:
    QString m_folder;
    QFile::Permissions m_before;
    PermissionsHeld m_held;
};

const QString Section = QStringLiteral("Genel");
const QString Key = QStringLiteral("YedekKlasor");

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestEnvironment(); }

    void read_data()
    {
        QTest::addColumn<QByteArray>("content");  // null: no file
        QTest::addColumn<QString>("expected");    // "DEF": the default came back
        QTest::newRow("no file") << QByteArray() << "DEF";
        QTest::newRow("empty file") << QByteArray("") << "DEF";
        QTest::newRow("plain") << QByteArray("[Genel]\r\nYedekKlasor=/a/\r\n") << "/a/";
        QTest::newRow("empty value") << QByteArray("[Genel]\r\nYedekKlasor=\r\n") << "";
        QTest::newRow("blanks around names and value") << QByteArray("  [ Genel ]  \r\n  YedekKlasor  =  /a b/  \r\n") << "/a b/";
        QTest::newRow("names in another case") << QByteArray("[GENEL]\r\nyedekklasor=/a/\r\n") << "/a/";
        QTest::newRow("double quotes dropped") << QByteArray("[Genel]\r\nYedekKlasor=\" /a b/ \"\r\n") << " /a b/ ";
        QTest::newRow("single quotes dropped") << QByteArray("[Genel]\r\nYedekKlasor='/a/'\r\n") << "/a/";
        QTest::newRow("unmatched quote kept") << QByteArray("[Genel]\r\nYedekKlasor=\"/a/\r\n") << "\"/a/";
        QTest::newRow("'=' inside the value") << QByteArray("[Genel]\r\nYedekKlasor=/a=b/\r\n") << "/a=b/";
        QTest::newRow("comment line is no key") << QByteArray("[Genel]\r\n;YedekKlasor=/x/\r\n") << "DEF";
        QTest::newRow("key of another section") << QByteArray("[Diger]\r\nYedekKlasor=/x/\r\n[Genel]\r\nA=1\r\n") << "DEF";
        QTest::newRow("key before any section") << QByteArray("YedekKlasor=/x/\r\n[Genel]\r\n") << "DEF";
        QTest::newRow("first key of a name") << QByteArray("[Genel]\r\nYedekKlasor=/1/\r\nYedekKlasor=/2/\r\n") << "/1/";
        QTest::newRow("LF line ends") << QByteArray("[Diger]\nA=1\n[Genel]\nYedekKlasor=/a/\n") << "/a/";
        QTest::newRow("no line end at the end") << QByteArray("[Genel]\r\nYedekKlasor=/a/") << "/a/";
        QTest::newRow("UTF-8 mark at the start") << QByteArray("\xEF\xBB\xBF[Genel]\r\nYedekKlasor=/a/\r\n") << "/a/";
        QTest::newRow("Turkish letters") << QByteArray("[Genel]\r\nYedekKlasor=/ş/ğ İı/\r\n") << "/ş/ğ İı/";
    }
    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        if (!content.isNull())
            QVERIFY(writeFile(path, content));
        QCOMPARE(IniFile::readString(path, Section, Key, QStringLiteral("DEF")), expected);
    }

    // Each change both ways: through a temporary file beside the file, and, in a folder that
    // takes no new file, in the file itself.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");  // null: no file
        QTest::addColumn<QByteArray>("after");   // after setting YedekKlasor=/a/ in [Genel]
        QTest::addColumn<bool>("closedFolder");
        const struct {
            const char *name;
            QByteArray before, after;
        } cases[] = {
            {"new file", QByteArray(), "[Genel]\r\nYedekKlasor=/a/\r\n"},
            {"value replaced in place",
             "; not\r\n[Genel]\r\nX=1\r\nYedekKlasor=/eski/\r\nY=2\r\n[Diger]\r\nYedekKlasor=/z/\r\n",
             "; not\r\n[Genel]\r\nX=1\r\nYedekKlasor=/a/\r\nY=2\r\n[Diger]\r\nYedekKlasor=/z/\r\n"},
            {"names in another case", "[genel]\r\nyedekklasor=/x/\r\n", "[genel]\r\nYedekKlasor=/a/\r\n"},
            {"new key after the section's last line", "[Genel]\r\nA=1\r\n\r\n[Diger]\r\nB=2\r\n",
             "[Genel]\r\nA=1\r\nYedekKlasor=/a/\r\n\r\n[Diger]\r\nB=2\r\n"},
            {"new section at the end", "[Diger]\r\nB=2\r\n", "[Diger]\r\nB=2\r\n[Genel]\r\nYedekKlasor=/a/\r\n"},
            {"last line without its end", "[Diger]\r\nB=2", "[Diger]\r\nB=2\r\n[Genel]\r\nYedekKlasor=/a/\r\n"},
            {"LF file stays LF", "[Genel]\nA=1\n", "[Genel]\nA=1\nYedekKlasor=/a/\n"},
            {"UTF-8 mark kept", "\xEF\xBB\xBF[Genel]\r\nYedekKlasor=/x/\r\n", "\xEF\xBB\xBF[Genel]\r\nYedekKlasor=/a/\r\n"},
            {"shorter text", "[Genel]\r\nYedekKlasor=/uzun/bir/klasor/\r\n", "[Genel]\r\nYedekKlasor=/a/\r\n"},
        };
        for (const auto &c : cases) {
            QTest::newRow(c.name) << c.before << c.after << false;
            if (!c.before.isNull())  // a closed folder takes no new file
                QTest::addRow("%s, in place", c.name) << c.before << c.after << true;
        }
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, closedFolder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        if (!before.isNull())
            QVERIFY(writeFile(path, before));
        const QFile::Permissions writable = QFileInfo(dir.path()).permissions();
        {
            std::unique_ptr<ClosedFolder> closed;
            if (closedFolder) {
                closed = std::make_unique<ClosedFolder>(dir.path());
                if (canWriteInto(dir.path()))
                    QSKIP("this user writes into read-only folders");
            }

            QString error;
            QVERIFY2(IniFile::writeString(path, Section, Key, QStringLiteral("/a/"), &error), qPrintable(error));
        }

        QCOMPARE(readFile(path), after);
        QCOMPARE(IniFile::readString(path, Section, Key, QString()), QStringLiteral("/a/"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
        QCOMPARE(QFileInfo(dir.path()).permissions(), writable);
    }

    // The new text replaces the file only once every byte of it has been written. Here no file
    // of the process may grow past a size that the new text needs, so its write fails with EFBIG:
    // the file stays as it was, nothing is left beside it, and the reason is the system's.
    void failedWriteKeepsTheFile_data()
    {
        QTest::addColumn<bool>("closedFolder");
        QTest::newRow("through a temporary file") << false;
        QTest::newRow("in place") << true;
    }
    void failedWriteKeepsTheFile()
    {
        QFETCH(bool, closedFolder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray before("[Genel]\r\nX=1\r\nYedekKlasor=/eski/\r\n[Diger]\r\nB=2\r\n");
        QVERIFY(writeFile(path, before));
        const QString value = QLatin1Char('/') + QString(6000, QLatin1Char('a')) + QLatin1Char('/');

        QString error;
        bool written = true;
        {
            std::unique_ptr<ClosedFolder> closed;
            if (closedFolder) {
                closed = std::make_unique<ClosedFolder>(dir.path());
                if (canWriteInto(dir.path()))
                    QSKIP("this user writes into read-only folders");
            }
            const FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            written = IniFile::writeString(path, Section, Key, value, &error);
        }

        QVERIFY(!written);
        QCOMPARE(error, QStringLiteral("Dosya çok büyük"));
        QCOMPARE(readFile(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
        // Without the limit the same value is written.
        QVERIFY(IniFile::writeString(path, Section, Key, value));
        QCOMPARE(IniFile::readString(path, Section, Key, QString()), value);
    }

    // A value with a line break cannot be written in ini syntax: nothing is written.
    void lineBreakRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(writeFile(path, "[Genel]\r\nYedekKlasor=/x/\r\n"));

        QVERIFY(!IniFile::writeString(path, Section, Key, QStringLiteral("/a/\r\n[Baska]")));

        QCOMPARE(readFile(path), QByteArray("[Genel]\r\nYedekKlasor=/x/\r\n"));
    }

    // Something in the file's place that cannot be read is not overwritten.
    void unreadablePathRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(QDir().mkdir(path));

        QVERIFY(!IniFile::writeString(path, Section, Key, QStringLiteral("/a/")));

        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(IniFile::readString(path, Section, Key, QStringLiteral("DEF")), QStringLiteral("DEF"));
    }
};

QTEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
