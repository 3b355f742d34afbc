// Column-width files: their exact bytes, what each kind of line does to a grid when read
// back, and that faults in the folder or the file never stop the window.
#include "FileFaults.h"
#include "TestSupport.h"
#include "ui/ColumnWidths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>

namespace {

const QString FileName = QStringLiteral("Anaform_sutun_genislikleri.txt");

// A grid with its designed widths: 60, 65, 70, ... pixels.
struct Grid {
    QStandardItemModel model;
    QTableView view;
    explicit Grid(int columns) : model(2, columns)
    {
        view.setModel(&model);
        for (int i = 0; i < columns; ++i)
            view.horizontalHeader()->resizeSection(i, designed(i));
    }
    static int designed(int column) { return 60 + 5 * column; }
    int width(int column) const { return view.horizontalHeader()->sectionSize(column); }
    int pixels(double twips) const { return qRound(twips * view.logicalDpiX() / 1440.0); }
};

QByteArray fileOf(const QStringList &lines)
{
    QByteArray data;
    for (const QString &line : lines)
        data += line.toUtf8() + "\r\n";
    return data;
}

QStringList numbers(int count, int first = 720, int step = 144)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral(" %1 ").arg(first + i * step);
    return lines;
}

QList<double> twipsOf(const QStringList &lines, int columns)
{
    QList<double> out;
    for (int i = 0; i < columns; ++i)
        out << (i < lines.size() ? lines[i].trimmed().toDouble() : -1);
    return out;
}

} // namespace

class TestColumnWidths : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initTestEnvironment(); }

    // Twips follow the screen's dots per inch; this test runs on a 100-dpi screen
    // (14.4 twips to a pixel), where a pixel width can give a fractional twips width.
    void savedBytes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Turkish") << QLocale(QLocale::Turkish, QLocale::Turkey)
                                 << QByteArray(" 1440 \r\n 1195,2 \r\n 0 \r\n 14400 \r\n");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QByteArray(" 1440 \r\n 1195.2 \r\n 0 \r\n 14400 \r\n");
    }
    void savedBytes()
    {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, expected);
        Grid grid(4);
        if (grid.view.logicalDpiX() != 100)
            QSKIP("needs the 100-dpi offscreen screen this test sets up");
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([] { initTestEnvironment(); });
        QTemporaryDir dir;
        const int widths[] = {100, 83, 0, 1000};
        for (int i = 0; i < 4; ++i)
            grid.view.horizontalHeader()->resizeSection(i, widths[i]);

        ColumnWidths::SaveColumnWidths(&grid.view, dir.path(), FileName);

        QCOMPARE(readFile(dir.filePath(FileName)), expected);
    }

    void saveRewritesTheWholeFile()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(FileName), fileOf(numbers(20))));
        Grid grid(3);

        ColumnWidths::SaveColumnWidths(&grid.view, dir.path(), FileName);

        QCOMPARE(readFile(dir.filePath(FileName)).count("\r\n"), 3);
    }

    // A full disk at the save (the sync or the close of the new file fails; a cloud mount tells a
    // failed upload at the close): the old widths stay as they were, or no file is made where
    // there was none, and nothing is left beside them. Before, the file was emptied and written
    // in place, neither its sync nor its close checked.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("before");  // whether a width file was there
        QTest::addColumn<int>("syncError");
        QTest::addColumn<int>("closeError");
        QTest::newRow("old file, disk full at the sync") << true << ENOSPC << 0;
        QTest::newRow("old file, disk full at the close") << true << 0 << ENOSPC;
        QTest::newRow("no file, disk full at the sync") << false << ENOSPC << 0;
        QTest::newRow("no file, upload fails at the close") << false << 0 << EIO;
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(bool, before);
        QFETCH(int, syncError);
        QFETCH(int, closeError);
        QTemporaryDir dir;
        const QByteArray old = fileOf(numbers(3));
        if (before)
            QVERIFY(writeFile(dir.filePath(FileName), old));
        Grid grid(3);

        {
            FileFaults::Faults faults;
            faults.nameEnd = QStringLiteral(".yeni");
            faults.syncError = syncError;
            faults.closeError = closeError;
            const FileFaults full(faults);
            ColumnWidths::SaveColumnWidths(&grid.view, dir.path(), FileName);
            QVERIFY(full.injected() > 0);
        }

        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before ? QStringList{FileName} : QStringList());
        if (before)
            QCOMPARE(readFile(dir.filePath(FileName)), old);
    }

    // A save killed part-way leaves its new file under a temporary name: the next save removes it.
    void leftoverOfAKilledSaveRemoved()
    {
        QTemporaryDir dir;
        const QString left = dir.filePath(FileName + QStringLiteral(".0123456789abcdef.yeni"));
        QVERIFY(writeFile(left, " 14"));
        Grid grid(3);

        ColumnWidths::SaveColumnWidths(&grid.view, dir.path(), FileName);

        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{FileName});
        QCOMPARE(readFile(dir.filePath(FileName)).count("\r\n"), 3);
    }

    // The main window's grid: 15 columns saved and restored, a zero width among them.
    void roundTrip()
    {
        QTemporaryDir dir;
        Grid before(15);
        QList<int> widths;
        for (int i = 0; i < 15; ++i)
            widths << (i == 4 ? 0 : 40 + 11 * i);
        for (int i = 0; i < 15; ++i)
            before.view.horizontalHeader()->resizeSection(i, widths[i]);
        before.view.show();

        ColumnWidths::SaveColumnWidths(&before.view, dir.path(), FileName);

        const QByteArray data = readFile(dir.filePath(FileName));
        const QList<QByteArray> lines = data.split('\n');
        QCOMPARE(lines.size(), 16);  // 15 lines and nothing after the last line end
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 15; ++i)
            QVERIFY2(QRegularExpression(QStringLiteral("^ \\d+(,\\d+)? \\r$")).match(QString::fromUtf8(lines[i])).hasMatch(),
                     lines[i].constData());
        QCOMPARE(lines[4], QByteArray(" 0 \r"));

        Grid after(15);
        after.view.show();
        ColumnWidths::LoadColumnWidths(&after.view, dir.path(), FileName);
        QCoreApplication::processEvents();
        for (int i = 0; i < 15; ++i)
            QCOMPARE(after.width(i), widths[i]);
        QVERIFY(!after.view.horizontalHeader()->isSectionHidden(4));
    }

    // File contents -> widths of a 15-column grid (-1: the column keeps its designed width).
    void load_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<double>>("twips");
        QStringList third = numbers(15);
        third[2] = QStringLiteral("genişlik");
        QList<double> thirdTwips = twipsOf(third, 15);
        thirdTwips[2] = -1;
        QTest::newRow("third line a word") << fileOf(third) << thirdTwips;
        QTest::newRow("five lines") << fileOf(numbers(5)) << twipsOf(numbers(5), 15);
        QTest::newRow("twenty lines") << fileOf(numbers(20)) << twipsOf(numbers(20), 15);
        QTest::newRow("empty line") << fileOf({QStringLiteral(" 1440 "), QString(), QStringLiteral(" 2880 ")})
                                    << twipsOf({QStringLiteral("1440"), QStringLiteral("-1"), QStringLiteral("2880")}, 15);
        QTest::newRow("empty file") << QByteArray() << twipsOf({}, 15);
        QTest::newRow("decimal comma 1234,5") << fileOf({QStringLiteral(" 1234,5 ")}) << twipsOf({QStringLiteral("1234")}, 15);
        // 1447 and 1447.5 twips round to different pixels at 96 and at 100 dpi.
        QTest::newRow("decimal comma, whole part only") << fileOf({QStringLiteral(" 1447,5 ")})
                                                        << twipsOf({QStringLiteral("1447")}, 15);
        QTest::newRow("blanks around") << fileOf({QStringLiteral("\t  720   ")}) << twipsOf({QStringLiteral("720")}, 15);
        QTest::newRow("exponent") << fileOf({QStringLiteral(" 2E3 ")}) << twipsOf({QStringLiteral("2000")}, 15);
        QTest::newRow("LF line ends") << QByteArray(" 1440 \n 2880 \n") << twipsOf({QStringLiteral("1440"), QStringLiteral("2880")}, 15);
        QTest::newRow("last line without its end") << QByteArray(" 1440 \r\n 2880") << twipsOf({QStringLiteral("1440"), QStringLiteral("2880")}, 15);
        QTest::newRow("negative") << fileOf({QStringLiteral(" -1440 "), QStringLiteral(" 720 ")})
                                  << twipsOf({QStringLiteral("-1"), QStringLiteral("720")}, 15);
        QTest::newRow("huge") << fileOf({QStringLiteral(" 2000000 "), QStringLiteral(" 1E9 "), QStringLiteral(" 720 ")})
                              << twipsOf({QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("720")}, 15);
        QTest::newRow("zero") << fileOf({QStringLiteral(" 0 "), QStringLiteral(" 720 ")})
                              << twipsOf({QStringLiteral("0"), QStringLiteral("720")}, 15);
        // Qt's number reading takes these; they are words, and must not hide a column.
        QTest::newRow("nan, inf, -inf") << fileOf({QStringLiteral(" nan "), QStringLiteral(" inf "), QStringLiteral(" -inf "),
                                                   QStringLiteral(" 720 ")})
                                        << twipsOf({QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("-1"),
                                                    QStringLiteral("720")}, 15);
    }
    void load()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<double>, twips);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(FileName), content));
        Grid grid(15);

        ColumnWidths::LoadColumnWidths(&grid.view, dir.path(), FileName);

        for (int i = 0; i < 15; ++i) {
            const int expected = twips[i] < 0 ? Grid::designed(i) : grid.pixels(twips[i]);
            QVERIFY2(grid.width(i) == expected,
                     qPrintable(QStringLiteral("column %1: %2, expected %3").arg(i).arg(grid.width(i)).arg(expected)));
            QVERIFY(!grid.view.horizontalHeader()->isSectionHidden(i));
        }
    }

    void missingFileKeepsDesignedWidths()
    {
        QTemporaryDir dir;
        Grid grid(15);

        ColumnWidths::LoadColumnWidths(&grid.view, dir.path(), FileName);

        for (int i = 0; i < 15; ++i)
            QCOMPARE(grid.width(i), Grid::designed(i));
        QVERIFY(!QFile::exists(dir.filePath(FileName)));
    }

    void folderWithoutWritePermission()
    {
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther);
        const auto restore = qScopeGuard([&] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        if (canWriteInto(dir.path()))
            QSKIP("this user writes into read-only folders (root)");
        Grid grid(3);

        ColumnWidths::SaveColumnWidths(&grid.view, dir.path(), FileName);

        QVERIFY(!QFile::exists(dir.filePath(FileName)));
    }

    void unreadableFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(FileName);
        QVERIFY(writeFile(path, fileOf(numbers(3))));
        QFile::setPermissions(path, QFile::Permissions());
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission (root)");
        Grid grid(3);

        ColumnWidths::LoadColumnWidths(&grid.view, dir.path(), FileName);

        for (int i = 0; i < 3; ++i)
            QCOMPARE(grid.width(i), Grid::designed(i));
    }

    // A folder in the file's place: it can be neither written nor read as a file.
    void folderInTheFilesPlace()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(FileName));
        Grid grid(3);

        ColumnWidths::SaveColumnWidths(&grid.view, dir.path(), FileName);
        ColumnWidths::LoadColumnWidths(&grid.view, dir.path(), FileName);

        QVERIFY(QFileInfo(dir.filePath(FileName)).isDir());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(grid.width(i), Grid::designed(i));
    }
};

int main(int argc, char **argv)
{
    // A 100-dpi offscreen screen, so that widths in twips can only come out right when
    // they follow the screen's dots per inch.
    QTemporaryDir config;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString path = config.filePath(QStringLiteral("screens.json"));
        writeFile(path, R"({"screens":[{"name":"s","x":0,"y":0,"width":1600,"height":1000,)"
                        R"("logicalDpi":100,"logicalBaseDpi":100,"dpr":1}]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    }
    QApplication app(argc, argv);
    TestColumnWidths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_columnwidths.moc"
