// The ini reader and writer: standard syntax as Windows' profile functions read it, and
// writes that change one key and keep every other line of the file.
#include "TestSupport.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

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

    void write_data()
    {
        QTest::addColumn<QByteArray>("before");  // null: no file
        QTest::addColumn<QByteArray>("after");   // after setting YedekKlasor=/a/ in [Genel]
        QTest::newRow("new file") << QByteArray() << QByteArray("[Genel]\r\nYedekKlasor=/a/\r\n");
        QTest::newRow("value replaced in place")
            << QByteArray("; not\r\n[Genel]\r\nX=1\r\nYedekKlasor=/eski/\r\nY=2\r\n[Diger]\r\nYedekKlasor=/z/\r\n")
            << QByteArray("; not\r\n[Genel]\r\nX=1\r\nYedekKlasor=/a/\r\nY=2\r\n[Diger]\r\nYedekKlasor=/z/\r\n");
        QTest::newRow("names in another case") << QByteArray("[genel]\r\nyedekklasor=/x/\r\n")
                                               << QByteArray("[genel]\r\nYedekKlasor=/a/\r\n");
        QTest::newRow("new key after the section's last line")
            << QByteArray("[Genel]\r\nA=1\r\n\r\n[Diger]\r\nB=2\r\n")
            << QByteArray("[Genel]\r\nA=1\r\nYedekKlasor=/a/\r\n\r\n[Diger]\r\nB=2\r\n");
        QTest::newRow("new section at the end") << QByteArray("[Diger]\r\nB=2\r\n")
                                                << QByteArray("[Diger]\r\nB=2\r\n[Genel]\r\nYedekKlasor=/a/\r\n");
        QTest::newRow("last line without its end") << QByteArray("[Diger]\r\nB=2")
                                                   << QByteArray("[Diger]\r\nB=2\r\n[Genel]\r\nYedekKlasor=/a/\r\n");
        QTest::newRow("LF file stays LF") << QByteArray("[Genel]\nA=1\n") << QByteArray("[Genel]\nA=1\nYedekKlasor=/a/\n");
        QTest::newRow("UTF-8 mark kept") << QByteArray("\xEF\xBB\xBF[Genel]\r\nYedekKlasor=/x/\r\n")
                                         << QByteArray("\xEF\xBB\xBF[Genel]\r\nYedekKlasor=/a/\r\n");
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        if (!before.isNull())
            QVERIFY(writeFile(path, before));

        QVERIFY(IniFile::writeString(path, Section, Key, QStringLiteral("/a/")));

        QCOMPARE(readFile(path), after);
        QCOMPARE(IniFile::readString(path, Section, Key, QString()), QStringLiteral("/a/"));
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
