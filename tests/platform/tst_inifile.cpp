// The ini reader and writer: standard syntax as Windows' profile functions read it, and
// writes that change one key and keep every other line of the file.
#include "FileFaults.h"
#include "TestSupport.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A ClosedFolder for `folder` when `close`, else none.
std::unique_ptr<ClosedFolder> closedIf(bool close, const QString &folder)
{
    return close ? std::make_unique<ClosedFolder>(folder) : nullptr;
}

// The most a settings file may hold.
constexpr int MaxSettings = 1024 * 1024;

const QString Section = QStringLiteral("Genel");
const QString Key = QStringLiteral("YedekKlasor");

// Settings with sections before and after the key the tests save.
const QByteArray SizedSettings("; Malvoran\r\n[Diger]\r\nB=2\r\n[Genel]\r\nDil=tr\r\nYedekKlasor=/eski/\r\n"
                               "SonYedek=2025-03-05\r\n[Son]\r\nC=uc\r\n");

// Set in a child that is to die where its save puts the new text in place.
bool g_killAtPlacing = false;

// A settings file of 200 KB: [Genel] and keys Anahtar0000000 ... with 30-byte lines.
constexpr int LargeFileKeys = 6826;
QString largeFileKey(int i)
{
    return QStringLiteral("Anahtar%1").arg(i, 7, 10, QLatin1Char('0'));
}
QByteArray largeFileLine(int i, const QByteArray &value)
{
    return largeFileKey(i).toLatin1() + '=' + value + "\r\n";
}
QByteArray largeFileValue(int i)
{
    return "deger " + QByteArray::number(i).rightJustified(7, '0');
}
QByteArray largeFile(int changed = -1, const QByteArray &value = {})
{
    QByteArray text("[Genel]\r\n");
    for (int i = 0; i < LargeFileKeys; ++i)
        text += largeFileLine(i, i == changed ? value : largeFileValue(i));
    return text;
}

// Whether `file` holds the settings of `text`: the text, and blank lines at most after it.
bool holdsSettings(const QByteArray &file, const QByteArray &text)
{
    return file.startsWith(text) && file.mid(text.size()).count('\n') == file.size() - text.size();
}

// Whether the process `pid` has the file at `path` open: a save or a read of it does only once it
// is in openLocked, so while the test holds the file's lock, the process is waiting for it.
bool holdsOpen(qint64 pid, const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(descriptors.filePath(fd)) == file)
            return true;
    return false;
}

// Another instance's save of the file at `path`, putting `text` in place by rename; the folder
// (that may take no new file) opens for it a moment.
bool saveByRename(const QString &path, const QByteArray &text)
{
    const QString folder = QFileInfo(path).path();
    const QFile::Permissions before = QFileInfo(folder).permissions();
    const QString made = path + QStringLiteral(".0123456789abcdef.yeni");
    const bool saved = QFile::setPermissions(folder, before | QFile::WriteOwner) && writeFile(made, text)
        && std::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) == 0;
    return QFile::setPermissions(folder, before) && saved;
}

} // namespace

// Every placing of a file by name goes through here in this program (the executable's own
// definition comes before the C library's); a child set to die there is killed with the new
// text written and not yet in place.
extern "C" int rename(const char *from, const char *to) noexcept
{
    if (g_killAtPlacing)
        ::raise(SIGKILL);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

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
            const auto closed = closedIf(closedFolder, dir.path());
            if (closed && canWriteInto(dir.path()))
                QSKIP("this user writes into read-only folders");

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
        // Within one page, which the file may be rewritten in where it is.
        const QString value = QLatin1Char('/') + QString(200, QLatin1Char('a')) + QLatin1Char('/');

        QString error;
        bool written = true;
        {
            const auto closed = closedIf(closedFolder, dir.path());
            if (closed && canWriteInto(dir.path()))
                QSKIP("this user writes into read-only folders");
            const FileSizeLimit limit(128);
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

    // A save killed after writing its new text and before putting it in place leaves it in a
    // temporary of the name that creation and backup use. The file keeps the old settings, and
    // the next read or save of it removes that temporary: never one that a save running now
    // holds, nor another file.
    void killedSaveLeavesNoTemporary_data()
    {
        QTest::addColumn<bool>("laterSave");  // else a later read
        QTest::newRow("a later read") << false;
        QTest::newRow("a later save") << true;
    }
    void killedSaveLeavesNoTemporary()
    {
        QFETCH(bool, laterSave);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray before("[Genel]\r\nYedekKlasor=/eski/\r\n");
        QVERIFY(writeFile(path, before));

        QProcess killed;
        killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-killed-at-placing"), path});
        QVERIFY(killed.waitForFinished(60000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readFile(path), before);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QStringLiteral("Ayarlar.ini"));
        QCOMPARE(left.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Ayarlar\\.ini\\.[0-9a-f]{16}\\.yeni$")).match(left[0]).hasMatch(),
                 qPrintable(left[0]));
        QCOMPARE(readFile(dir.filePath(left[0])), QByteArray("[Genel]\r\nYedekKlasor=/yeni/\r\n"));

        const QStringList kept{"Ayarlar.ini.a1b2c3d4e5f60718.yeni",  // held below
                               "Ayarlar.ini.bak", "Ayarlar.ini.0123456789ABCDEF.yeni",
                               "Ayarlar.ini.0123456789abcdef.yeni.txt", "Malvoran.mdb.0123456789abcdef.yeni"};
        for (const QString &name : kept)
            QVERIFY(writeFile(dir.filePath(name), "x"));
        const MakerLock saving(dir.filePath(kept[0]));
        QVERIFY(saving.held());

        if (laterSave)
            QVERIFY(IniFile::writeString(path, Section, Key, QStringLiteral("/sonra/")));
        else
            QCOMPARE(IniFile::readString(path, Section, Key, QString()), QStringLiteral("/eski/"));

        QStringList expected = kept + QStringList{"Ayarlar.ini"};
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(IniFile::readString(path, Section, Key, QString()),
                 laterSave ? QStringLiteral("/sonra/") : QStringLiteral("/eski/"));
    }

    // A save through a symbolic link changes the file the link names; the link stays.
    void linkKept()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gercek")));
        const QString real = dir.filePath(QStringLiteral("gercek/Ayarlar.ini"));
        const QString link = dir.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(writeFile(real, "[Genel]\r\nYedekKlasor=/eski/\r\n"));
        QVERIFY(QFile::link(real, link));

        QVERIFY(IniFile::writeString(link, Section, Key, QStringLiteral("/a/")));

        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(real), QByteArray("[Genel]\r\nYedekKlasor=/a/\r\n"));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("gercek"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Ayarlar.ini"});
    }

    // In a folder that takes no new file the file is rewritten where it is. A kill stops a write
    // only at a boundary between pages of the file's cache: a child whose files may not grow past
    // such a boundary is killed where its write reaches it, the new text written up to there.
    // What the file then holds is the old settings or the new ones; a change that a kill could
    // tear (one reaching over more than one page) is refused with its reason, the file untouched.
    void inPlaceRewriteOfALargeFileKilled_data()
    {
        QTest::addColumn<int>("changed");      // the key whose value changes
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("limit");      // where the child dies; 0: nowhere
        QTest::addColumn<QString>("outcome");   // "old" (killed), "new" or "refused"
        const int last = LargeFileKeys - 1;
        const QByteArray shorter = "deger yeni";  // 3 bytes shorter than the old values
        const struct {
            const char *name;
            int changed;
            QByteArray value;
            qint64 limit;
            const char *outcome;
        } cases[] = {
            {"first key, killed at 4096", 0, largeFileValue(0) + " yeni", 4096, "refused"},
            {"first key, killed at 8192", 0, largeFileValue(0) + " yeni", 8192, "refused"},
            {"first key, killed at 131072", 0, largeFileValue(0) + " yeni", 131072, "refused"},
            {"first key shorter, killed at 131072", 0, shorter, 131072, "refused"},
            {"first key, not killed", 0, largeFileValue(0) + " yeni", 0, "refused"},
            {"middle key, killed at 131072", LargeFileKeys / 2, largeFileValue(LargeFileKeys / 2) + " yeni", 131072,
             "refused"},
            {"last key, killed at 131072", last, largeFileValue(last) + " yeni", 131072, "old"},
            {"last key, killed at its page", last, largeFileValue(last) + " yeni", 200704, "old"},
            {"last key, not killed", last, largeFileValue(last) + " yeni", 0, "new"},
            {"last key shorter, not killed", last, shorter, 0, "new"},
        };
        for (const auto &c : cases)
            QTest::newRow(c.name) << c.changed << c.value << c.limit << QString::fromLatin1(c.outcome);
    }
    void inPlaceRewriteOfALargeFileKilled()
    {
        QFETCH(int, changed);
        QFETCH(QByteArray, value);
        QFETCH(qint64, limit);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray before = largeFile();
        const QByteArray after = largeFile(changed, value);
        QVERIFY(before.size() > 200 * 1000 && before.size() <= 200 * 1024 && after.size() <= 200 * 1024);
        QVERIFY(writeFile(path, before));

        QProcess child;
        {
            const ClosedFolder closed(dir.path());
            if (canWriteInto(dir.path()))
                QSKIP("this user writes into read-only folders");
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-in-place"),
                         QStringList{path, largeFileKey(changed), QString::fromLatin1(value), QString::number(limit)}
                             .join(QLatin1Char('\n'))});
            QVERIFY(child.waitForFinished(60000));
        }
        const QByteArray file = readFile(path);
        const QByteArray said = child.readAllStandardOutput();
        if (outcome == QLatin1String("old")) {
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QVERIFY(holdsSettings(file, before));
        } else {
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            if (outcome == QLatin1String("new")) {
                QCOMPARE(said, QByteArray("1\n"));
                QVERIFY(file == after);
            } else {
                QCOMPARE(QString::fromUtf8(said),
                         QStringLiteral("0\nAyarlar.ini dosyasının klasörüne yeni dosya yazılamıyor ve dosya, yerinde "
                                        "yazılırken kesilirse bozulabilecek kadar büyük; dosya değiştirilmedi.\n"));
                QVERIFY(file == before);
            }
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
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

    // Only a regular file is read or written through as settings, and only one of at most 1 MiB,
    // far more than settings fill: anything else under the name is refused at once (a FIFO would
    // hold the read without end, /dev/zero or a sparse file of gigabytes fill the memory), the
    // read giving the default and the save false, each saying what stands there; it is left as
    // it is. A file that reports a size short of what it holds is read no further than the bound.
    void notASettingsFileRefused_data()
    {
        QTest::addColumn<int>("what");        // a NotAFile; -1: a file that grows past its reported size
        QTest::addColumn<QString>("shown");   // what the reasons name
        QTest::addColumn<QString>("reason");
        const QString tooLarge = QStringLiteral("bir ayar dosyası için fazla büyük (1 MB'tan büyük)");
        QTest::newRow("a folder") << int(NotAFile::Folder) << "Ayarlar.ini" << "bir dosya değil, bir klasör";
        QTest::newRow("a FIFO") << int(NotAFile::Fifo) << "Ayarlar.ini"
                                << "bir dosya değil, adlandırılmış bir kanal (FIFO)";
        QTest::newRow("a link to /dev/zero") << int(NotAFile::LinkToZero) << "Ayarlar.ini → /dev/zero"
                                             << "bir dosya değil, bir aygıt";
        QTest::newRow("a socket") << int(NotAFile::Socket) << "Ayarlar.ini" << "bir dosya değil, bir soket";
        QTest::newRow("a sparse file of 6 GB") << int(NotAFile::SparseFile) << "Ayarlar.ini" << tooLarge;
        QTest::newRow("larger than its reported size") << -1 << "Ayarlar.ini" << tooLarge;
    }
    void notASettingsFileRefused()
    {
        QFETCH(int, what);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        // Settings, then blank lines past the bound; the file system says it holds the settings only.
        const QByteArray settings("[Genel]\r\nYedekKlasor=/eski/\r\n");
        if (what < 0)
            QVERIFY(writeFile(path, settings + QByteArray(MaxSettings + 1, '\n')));
        else
            QVERIFY(makeNotAFile(path, NotAFile(what)));
        struct stat before {};
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &before) == 0);

        QString readError, saveError;
        bool saved = true;
        {
            FileFaults::Faults sized;
            if (what < 0) {
                sized.sizeOf = path;
                sized.reportedSize = settings.size();
            }
            const FileFaults faults(sized);
            QCOMPARE(IniFile::readString(path, Section, Key, QStringLiteral("DEF"), &readError), QStringLiteral("DEF"));
            saved = IniFile::writeString(path, Section, Key, QStringLiteral("/a/"), &saveError);
        }

        QCOMPARE(readError, QStringLiteral("%1 %2; varsayılan ayarlar kullanılıyor.").arg(shown, reason));
        QVERIFY(!saved);
        QCOMPARE(saveError, QStringLiteral("%1 %2; ayar kaydedilmedi.").arg(shown, reason));
        struct stat after {};
        QVERIFY(::lstat(QFile::encodeName(path).constData(), &after) == 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"Ayarlar.ini"});
    }

    // The bound leaves room: a settings file of 1 MiB is read to its last line, and a read that
    // finds its file gives no reason.
    void largestSettingsFileRead()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray last("[Genel]\r\nYedekKlasor=/son/\r\n");
        QVERIFY(writeFile(path, QByteArray(MaxSettings - last.size() - 2, ';') + "\r\n" + last));
        QCOMPARE(QFileInfo(path).size(), qint64(MaxSettings));
        QString error = QStringLiteral("önceki");
        QCOMPARE(IniFile::readString(path, Section, Key, QStringLiteral("DEF"), &error), QStringLiteral("/son/"));
        QCOMPARE(error, QString());
    }

    // A file left long by saves stopped part-way: its settings, then more than a page of blank
    // lines and NULs. Readers pass over those; a save drops them, in place too, where only the
    // bytes of its text then change.
    void fileLongWithBlankLinesSaves_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("value");     // read before the save
        QTest::addColumn<QByteArray>("after");  // after setting YedekKlasor=/a/ in [Genel]
        QTest::addColumn<bool>("closedFolder");
        const QByteArray nulsAndBlanks =
            QByteArray(2500, '\0') + QByteArray(1500, '\n') + QByteArray(" \t\n\0", 4).repeated(250);
        const struct {
            const char *name;
            QByteArray before;
            const char *value;
            QByteArray after;
        } cases[] = {
            {"settings, NULs and blank lines",
             "[Genel]\r\nYedekKlasor=/eski/klasor/\r\n[Diger]\r\nB=2\r\n" + nulsAndBlanks + QByteArray("\r\n\r\n"),
             "/eski/klasor/", "[Genel]\r\nYedekKlasor=/a/\r\n[Diger]\r\nB=2\r\n"},
            {"a key added at the end", "[Diger]\r\nB=2\r\n[Genel]\r\nX=1\r\n" + nulsAndBlanks, "DEF",
             "[Diger]\r\nB=2\r\n[Genel]\r\nX=1\r\nYedekKlasor=/a/\r\n"},
            {"the last line without its end", "[Genel]\r\nYedekKlasor=/x/" + nulsAndBlanks, "/x/",
             "[Genel]\r\nYedekKlasor=/a/\r\n"},
            // Its line end is the padding's.
            {"one line, LF", "[Genel]\n" + nulsAndBlanks, "DEF", "[Genel]\nYedekKlasor=/a/\n"},
        };
        for (const auto &c : cases) {
            const QString value = QString::fromLatin1(c.value);
            QTest::newRow(c.name) << c.before << value << c.after << false;
            QTest::addRow("%s, in place", c.name) << c.before << value << c.after << true;
        }
    }
    void fileLongWithBlankLinesSaves()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QFETCH(bool, closedFolder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(writeFile(path, before));
        QVERIFY(before.size() > 4096);
        QCOMPARE(IniFile::readString(path, Section, Key, QStringLiteral("DEF")), value);

        QString error;
        bool saved = false;
        {
            const auto closed = closedIf(closedFolder, dir.path());
            if (closed && canWriteInto(dir.path()))
                QSKIP("this user writes into read-only folders");
            saved = IniFile::writeString(path, Section, Key, QStringLiteral("/a/"), &error);
        }

        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(readFile(path), after);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
    }

    // Two instances saving the backup folder at the same moment, in a folder that takes no new
    // file, each many times with values of different lengths: a save holds the file from its read
    // to its last write, so the file ends as the whole text of the last save of one of them and
    // every save succeeds; one more save after them does too.
    void savesAtOnceInPlace()
    {
        QTemporaryDir dir, starts;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const auto settings = [](const QString &folder) {
            return "; Malvoran\r\n[Diger]\r\nB=2\r\n[Genel]\r\nDil=tr\r\nYedekKlasor=" + folder.toLatin1()
                + "\r\nSonYedek=2025-03-05\r\n[Son]\r\nC=uc\r\n";
        };
        const QStringList values[2] = {
            {QStringLiteral("/a/"), QStringLiteral("/a/uzun/bir/yedek/klasoru/")},
            {QStringLiteral("/yedek/b/daha/da/uzun/bir/klasor/burada/"), QStringLiteral("/bb/")}};
        const int saves = 20;  // by each, its two values in turn: the last is its second
        for (int round = 0; round < 20; ++round) {
            QVERIFY(writeFile(path, settings(QStringLiteral("/eski/"))));
            const QString start = starts.filePath(QString::number(round));
            QProcess children[2];
            {
                const ClosedFolder closed(dir.path());
                if (canWriteInto(dir.path()))
                    QSKIP("this user writes into read-only folders");
                for (int c = 0; c < 2; ++c)
                    children[c].start(QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("--saves-in-place"),
                                       QStringList{path, start, values[c][0], values[c][1], QString::number(saves)}
                                           .join(QLatin1Char('\n'))});
                for (QProcess &child : children)  // ready, each waiting for the start
                    QVERIFY(child.waitForReadyRead(60000));
                QVERIFY(writeFile(start, {}));
                for (QProcess &child : children)
                    QVERIFY(child.waitForFinished(60000));
            }
            for (QProcess &child : children) {
                QCOMPARE(child.exitStatus(), QProcess::NormalExit);
                QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("hazir\n%1\n").arg(saves));
            }
            const QByteArray file = readFile(path);
            QVERIFY2(holdsSettings(file, settings(values[0][1])) || holdsSettings(file, settings(values[1][1])),
                     qPrintable(QStringLiteral("round %1: %2")
                                    .arg(round)
                                    .arg(QString::fromLatin1(file.toPercentEncoding()))));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
        }

        QProcess last;
        {
            const ClosedFolder closed(dir.path());
            last.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--save-in-place"),
                        QStringList{path, Key, QStringLiteral("/son/"), "0"}.join(QLatin1Char('\n'))});
            QVERIFY(last.waitForFinished(60000));
        }
        QCOMPARE(QString::fromUtf8(last.readAllStandardOutput()), QStringLiteral("1\n"));
        QCOMPARE(readFile(path), settings(QStringLiteral("/son/")));
    }

    // Another instance's save holds the file (here the test does, as a save does): a save started
    // meanwhile waits for it, then reads what that save put in place (in the file, or in a new
    // file that took its name by rename) and keeps it.
    void saveWaitsForAnotherSave_data()
    {
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<bool>("otherByRename");
        QTest::newRow("through a temporary file, the other in place") << false << false;
        QTest::newRow("through a temporary file, the other by rename") << false << true;
        QTest::newRow("in place, the other in place") << true << false;
        QTest::newRow("in place, the other by rename") << true << true;
    }
    void saveWaitsForAnotherSave()
    {
        QFETCH(bool, closedFolder);
        QFETCH(bool, otherByRename);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(writeFile(path, "[Genel]\r\nYedekKlasor=/eski/\r\n[Diger]\r\nB=2\r\n"));
        const QByteArray other("[Genel]\r\nYedekKlasor=/eski/\r\n[Diger]\r\nB=3\r\n");

        QProcess child;
        {
            const auto closed = closedIf(closedFolder, dir.path());
            if (closed && canWriteInto(dir.path()))
                QSKIP("this user writes into read-only folders");
            auto held = std::make_unique<MakerLock>(path);
            QVERIFY(held->held());
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(closedFolder ? "--save-in-place" : "--save"),
                         QStringList{path, Key, QStringLiteral("/yeni/"), "0"}.join(QLatin1Char('\n'))});
            QVERIFY(child.waitForStarted(60000));
            QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(child.processId(), path) || child.state() == QProcess::NotRunning, 60000);
            QVERIFY(otherByRename ? saveByRename(path, other) : writeFile(path, other));
            held.reset();
            QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        }
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("1\n"));
        QCOMPARE(readFile(path), QByteArray("[Genel]\r\nYedekKlasor=/yeni/\r\n[Diger]\r\nB=3\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
    }

    // A read waits for a save that holds the file: it never sees the save's text half-written.
    void readWaitsForASave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(writeFile(path, "[Genel]\r\nYedekKlasor=/eski/\r\n"));
        auto held = std::make_unique<MakerLock>(path);
        QVERIFY(held->held());
        QVERIFY(writeFile(path, "[Genel]\r\nYedekKlasor=/ye"));  // the save, half-way

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
        QVERIFY(child.waitForStarted(60000));
        QTRY_VERIFY_WITH_TIMEOUT(holdsOpen(child.processId(), path) || child.state() == QProcess::NotRunning, 60000);
        QVERIFY(writeFile(path, "[Genel]\r\nYedekKlasor=/yeni/\r\n"));
        held.reset();
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("/yeni/\n"));
    }

    // Another program holds the file's lock and keeps it (a stopped instance, a share that hangs,
    // `flock -x Ayarlar.ini sleep 60`), or each lock taken finds the name given to a new file: a
    // read waits a few seconds at most, then reads what the file holds; a save is refused, saying
    // so, the file as it was. A file system without locks has none to wait for: reads and saves go
    // on unlocked.
    void lockNotHad_data()
    {
        QTest::addColumn<QString>("hold");        // the other program's: "x", "s", or "" for none
        QTest::addColumn<int>("lockError");       // what flock fails with here; 0: nothing
        QTest::addColumn<bool>("replacedAtLock");
        QTest::addColumn<QString>("saveError");    // empty: saved
        const QString held = QStringLiteral("Ayarlar.ini dosyasını başka bir program kilitli tutuyor; ayar kaydedilmedi.");
        QTest::newRow("held by another program for a save") << "x" << 0 << false << held;
        QTest::newRow("held by another program for a read") << "s" << 0 << false << held;
        QTest::newRow("replaced at each lock") << "" << 0 << true << held;
        QTest::newRow("no locks (ENOLCK)") << "" << ENOLCK << false << QString();
        QTest::newRow("no locks (EOPNOTSUPP)") << "" << EOPNOTSUPP << false << QString();
    }
    void lockNotHad()
    {
        QFETCH(QString, hold);
        QFETCH(int, lockError);
        QFETCH(bool, replacedAtLock);
        QFETCH(QString, saveError);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray before("[Genel]\r\nYedekKlasor=/eski/\r\n[Diger]\r\nB=2\r\n");
        QVERIFY(writeFile(path, before));

        // It holds the file far longer than any wait of a test, until it is ended.
        std::unique_ptr<LockHolder> holder;
        if (!hold.isEmpty()) {
            holder = std::make_unique<LockHolder>(path, hold == QLatin1String("s") ? LockHolder::Kind::Shared
                                                                                   : LockHolder::Kind::Exclusive);
            QVERIFY(holder->holds());
        }
        QString error;
        bool saved = false;
        {
            FileFaults::Faults locks;
            locks.lockError = lockError;
            locks.nameEnd = QStringLiteral("/Ayarlar.ini");
            locks.replacedAtLock = replacedAtLock;
            const FileFaults faults(locks);
            QCOMPARE(IniFile::readString(path, Section, Key, QStringLiteral("DEF")), QStringLiteral("/eski/"));
            saved = IniFile::writeString(path, Section, Key, QStringLiteral("/a/"), &error);
            QCOMPARE(faults.injected() > 0, lockError != 0 || replacedAtLock);
        }

        QCOMPARE(error, saveError);
        QCOMPARE(saved, saveError.isEmpty());
        QCOMPARE(readFile(path), saved ? QByteArray("[Genel]\r\nYedekKlasor=/a/\r\n[Diger]\r\nB=2\r\n") : before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
    }

    // A file system that reports a size short of what the file holds (an rclone mount while the
    // file is written through its cache): the file is read to its end all the same, so a read
    // finds a key past that size and a save keeps every line. Where less can be read than the size
    // says, the text came short: a save would lose the rest, and is refused.
    void sizeNotAsReported_data()
    {
        QTest::addColumn<qint64>("reported");
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<QString>("saveError");  // empty: saved
        const qint64 tail = SizedSettings.indexOf("YedekKlasor");
        const QString cut = QStringLiteral("Ayarlar.ini dosyası sonuna kadar okunamadı; ayar kaydedilmedi.");
        QTest::newRow("short, through a temporary file") << tail << false << QString();
        QTest::newRow("short, in place") << tail << true << QString();
        QTest::newRow("long, through a temporary file") << qint64(SizedSettings.size() + 1) << false << cut;
        QTest::newRow("long, in place") << qint64(SizedSettings.size() + 1) << true << cut;
    }
    void sizeNotAsReported()
    {
        QFETCH(qint64, reported);
        QFETCH(bool, closedFolder);
        QFETCH(QString, saveError);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        QVERIFY(writeFile(path, SizedSettings));

        QString error;
        bool saved = false;
        {
            const auto closed = closedIf(closedFolder, dir.path());
            if (closed && canWriteInto(dir.path()))
                QSKIP("this user writes into read-only folders");
            FileFaults::Faults sized;
            sized.sizeOf = path;
            sized.reportedSize = reported;
            const FileFaults faults(sized);
            // What a read by the reported size gets.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.size(), reported);
            QCOMPARE(file.readAll(), SizedSettings.left(reported));

            QCOMPARE(IniFile::readString(path, Section, Key, QStringLiteral("DEF")), QStringLiteral("/eski/"));
            QCOMPARE(IniFile::readString(path, QStringLiteral("Son"), QStringLiteral("C"), QStringLiteral("DEF")),
                     QStringLiteral("uc"));
            saved = IniFile::writeString(path, Section, Key, QStringLiteral("/a/"), &error);
        }

        QCOMPARE(error, saveError);
        QCOMPARE(saved, saveError.isEmpty());
        QByteArray after = SizedSettings;
        if (saved)
            after.replace("/eski/", "/a/");
        QCOMPARE(readFile(path), after);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
    }

    // A settings link whose target is gone (a share that is not mounted, a link to itself): a
    // save is refused naming both, the link kept and nothing made in the target's place; a read
    // gives the default, as for a missing file.
    void danglingLinkKept_data()
    {
        QTest::addColumn<QString>("target");  // in the test's folder
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<QString>("reason");
        const QString missing = QStringLiteral("Böyle bir dosya ya da klasör yok");
        QTest::newRow("the target's folder gone") << "paylasim/Ayarlar.ini" << false << missing;
        QTest::newRow("the target's file gone") << "paylasim/Ayarlar.ini" << true << missing;
        QTest::newRow("a link to itself") << "Ayarlar.ini" << false
                                           << QStringLiteral("Çok fazla sembolik bağlantı düzeyi");
    }
    void danglingLinkKept()
    {
        QFETCH(QString, target);
        QFETCH(bool, folderThere);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const QString targetPath = dir.filePath(target);
        if (folderThere)
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(targetPath).path()));
        QVERIFY(QFile::link(targetPath, link));

        QString error;
        QVERIFY(!IniFile::writeString(link, Section, Key, QStringLiteral("/a/"), &error));

        QCOMPARE(error, QStringLiteral("Ayarlar.ini → %1: %2").arg(targetPath, reason));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFile::symLinkTarget(link), targetPath);
        QVERIFY(!QFileInfo::exists(targetPath));
        QCOMPARE(IniFile::readString(link, Section, Key, QStringLiteral("DEF")), QStringLiteral("DEF"));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.yeni")}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList());
    }

    // A file system that takes the bytes only at the sync or at the close (a cloud mount that
    // uploads then) and fails there: the new text never takes the file's name, the file stays as
    // it was and its temporary goes; in place, the save that could not close the file says so.
    void unstoredTextRefused_data()
    {
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<int>("syncError");
        QTest::addColumn<int>("closeError");
        QTest::addColumn<QString>("reason");
        const QString io = QStringLiteral("Giriş/çıkış hatası");
        QTest::newRow("the temporary's sync fails") << false << EIO << 0 << io;
        QTest::newRow("the temporary's close fails") << false << 0 << EIO << io;
        QTest::newRow("the temporary's close finds no room") << false << 0 << ENOSPC
                                                             << QStringLiteral("Aygıtta boş yer kalmadı");
        QTest::newRow("the file's close fails, in place") << true << 0 << EIO << io;
    }
    void unstoredTextRefused()
    {
        QFETCH(bool, closedFolder);
        QFETCH(int, syncError);
        QFETCH(int, closeError);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ayarlar.ini"));
        const QByteArray before("[Genel]\r\nYedekKlasor=/eski/\r\n[Diger]\r\nB=2\r\n");
        QVERIFY(writeFile(path, before));

        QString error;
        bool saved = true;
        {
            const auto closed = closedIf(closedFolder, dir.path());
            if (closed && canWriteInto(dir.path()))
                QSKIP("this user writes into read-only folders");
            FileFaults::Faults failing;
            failing.nameEnd = closedFolder ? QStringLiteral("/Ayarlar.ini") : QStringLiteral(".yeni");
            failing.syncError = syncError;
            failing.closeError = closeError;
            const FileFaults faults(failing);
            saved = IniFile::writeString(path, Section, Key, QStringLiteral("/a/"), &error);
            QVERIFY(faults.injected() > 0);
        }

        QVERIFY(!saved);
        QCOMPARE(error, reason);
        if (!closedFolder)
            QCOMPARE(readFile(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Ayarlar.ini"});
    }
};

// Run as its own process by a test: saves a new value into the file at `path` and is killed
// where the new text is to take the file's place.
static int saveKilledAtPlacing(const QString &path)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    g_killAtPlacing = true;
    IniFile::writeString(path, Section, Key, QStringLiteral("/yeni/"));
    return 2;  // not reached
}

// Saves a key's value ("path\nkey\nvalue\n..."). Writes "1" when the save succeeded, else "0"
// and the reason.
static int saveValue(const QString &request)
{
    const QStringList parts = request.split(QLatin1Char('\n'));
    if (parts.size() < 3)
        return 2;
    QString error;
    const bool saved = IniFile::writeString(parts[0], Section, parts[1], parts[2], &error);
    std::printf("%d\n%s", saved ? 1 : 0, saved ? "" : qPrintable(error + QLatin1Char('\n')));
    return 0;
}

// Writes the value of the key this file's tests save, in the file at `path`.
static int readValue(const QString &path)
{
    std::printf("%s\n", qPrintable(IniFile::readString(path, Section, Key, QStringLiteral("DEF"))));
    return 0;
}

// Run as its own process by a test, in a folder made read-only: held to file permissions as an
// ordinary user, saves a key's value ("path\nkey\nvalue\nlimit") with no file allowed to grow
// past `limit` bytes (0: no limit), dying where a write reaches it. Writes as saveValue() does.
static int saveInPlace(const QString &request)
{
    const QStringList parts = request.split(QLatin1Char('\n'));
    if (parts.size() != 4)
        return 2;
    const PermissionsHeld asUser;
    if (canWriteInto(QFileInfo(parts[0]).path()))
        return 3;  // the save would not be in place
    if (const qint64 limit = parts[3].toLongLong()) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    return saveValue(request);
}

// Run as its own process by a test, as another instance of the program, in a folder made
// read-only: held to file permissions as an ordinary user, writes "hazir", waits for the file
// `start` to exist, then saves the backup folder `count` times, its two values in turn
// ("path\nstart\nvalue1\nvalue2\ncount"). Writes how many saves succeeded, and the reason of the
// first that failed.
static int savesInPlace(const QString &request)
{
    const QStringList parts = request.split(QLatin1Char('\n'));
    if (parts.size() != 5)
        return 2;
    const PermissionsHeld asUser;
    if (canWriteInto(QFileInfo(parts[0]).path()))
        return 3;
    std::printf("hazir\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(parts[1]))
        QThread::usleep(100);
    int saved = 0;
    QString firstError;
    for (int i = 0; i < parts[4].toInt(); ++i) {
        QString error;
        if (IniFile::writeString(parts[0], Section, Key, parts[2 + i % 2], &error))
            ++saved;
        else if (firstError.isEmpty())
            firstError = error + QLatin1Char('\n');
    }
    std::printf("%d\n%s", saved, qPrintable(firstError));
    return 0;
}

int main(int argc, char *argv[])
{
    return testMainWithChildren<TestIniFile>(
        argc, argv,
        {{"--save-killed-at-placing", saveKilledAtPlacing},
         {"--save", saveValue},
         {"--read", readValue},
         {"--save-in-place", saveInPlace},
         {"--saves-in-place", savesInPlace}});
}
#include "tst_inifile.moc"
