// The workbook writer, checked by reading the written file back with openpyxl (Debian's
// python3-openpyxl), never with our own code.

#include "TestSupport.h"
#include "WorkbookReader.h"
#include "platform/Seams.h"
#include "ui/ExcelSheetWriter.h"
#include "ui/SheetExport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <clocale>
#include <QWidget>
#include <memory>
#include <unistd.h>

namespace {

// There are fifteen titles, so the main sheet's list fills columns A to O. ID comes first, as
// model column 0.
const QStringList kMainTitles{"ID", "ÇEK TİPİ", "DURUM", "İŞLEM TARİHİ", "ÇEK NO", "TUTAR", "FİRMA", "BANKA",
                              "BANKA İL", "BANKA ŞUBE", "IBAN", "CİRO EDEN", "VADE TARİHİ", "AÇIKLAMA", "Kullanıcı"};

// A list model shaped like the cheque lists: ID first, then the shown texts.
std::unique_ptr<QStandardItemModel> chequeModel(int rows)
{
    // Every cell holds "r<row>c<column>", both counted from 1, so the second row's last cell reads
    // r2c15. Column 0 is then overwritten with 100 plus the row index, so the first ID is 100.
    auto model = std::make_unique<QStandardItemModel>(rows, kMainTitles.size());
    model->setHorizontalHeaderLabels(kMainTitles);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kMainTitles.size(); ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r + 1).arg(c + 1)));
        model->item(r, 0)->setText(QString::number(100 + r));
    }
    return model;
}

} // namespace

// Each test writes a workbook through ExcelSheetWriter and reads it back through readBook. The
// temporary folder and the desktop opener are swapped out per test, so every file left behind and
// every path handed over can be checked.
class TestExcelWriter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void mainWindowSheet();
    void emptyListKeepsCriteriaAndTitles();
    void listBlockPlacement_data();
    void listBlockPlacement();
    void fontMembers_data();
    void fontMembers();
    void styleOnEarlierCellOfRow();
    void columnsFitTheirTexts();
    void utf8TextsAsTheirQStrings();
    void twoExportsGiveTwoFiles();
    void validUnderRegionalSettings_data();
    void validUnderRegionalSettings();
    void openerFailureKeepsFile();
    void openerStillAtWork_data();
    void openerStillAtWork();
    void closeAskedWhileWaiting_data();
    void closeAskedWhileWaiting();
    void abandonLeavesNothing_data();
    void abandonLeavesNothing();
    void unusableTempFolder_data();
    void unusableTempFolder();
    void sheetLimits_data();
    void sheetLimits();
    void listPastLastRowFailsBeforeWriting();
    void moreRowsThanOldCounter();
    void rowsOutOfOrderFail();
    void overlongTextFails();
    void badFontFails_data();
    void badFontFails();

private:
    // Hidden files are listed too, so a leftover whose name starts with a dot still counts as left
    // behind.
    QStringList filesInTemp() const { return QDir(m_tmp->path()).entryList(QDir::Files | QDir::Hidden); }

    // TMPDIR's value before the tests. It only matters when m_hadTmp is set.
    QByteArray m_originalTmp;
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one. Cleanup must tell the two apart to put the environment back exactly.
    bool m_hadTmp = false;
    std::unique_ptr<QTemporaryDir> m_tmp;
    // Every path the injected opener was given, in order.
    QStringList m_opened;
    // What the injected opener reports. A test sets it to false to make the hand-over fail.
    bool m_openResult = true;
};

void TestExcelWriter::initTestCase()
{
    initTestEnvironment();
    // A fixed clock makes the file name predictable: Cek_Listesi_2025-03-05_14-30-12.xlsx.
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(14, 30, 12)));  // both exports of a test share a second
    m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    m_originalTmp = qgetenv("TMPDIR");
}

void TestExcelWriter::cleanupTestCase()
{
    Clock::setNow(QDateTime());
}

void TestExcelWriter::init()
{
    // Each test gets its own temporary folder, so every file a test leaves behind can be seen.
    m_tmp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/excelwriter-XXXXXX"));
    QVERIFY(m_tmp->isValid());
    // The writer's file lands in this folder, which the path checks in mainWindowSheet rely on.
    qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
    m_opened.clear();
    m_openResult = true;
    // The fake opener never starts a program. It records the path and reports success only when
    // m_openResult is true and the file is not empty, so handing over an empty file counts as a
    // failure.
    Desktop::setOpener([this](const QString &path) {
        m_opened << path;
        return m_openResult && QFileInfo(path).size() > 0;
    });
}

void TestExcelWriter::cleanup()
{
    // The injected opener is cleared first, then TMPDIR is put back. Resetting m_tmp last deletes
    // the folder along with anything a test left in it.
    Desktop::setOpener(nullptr);
    if (m_hadTmp)
        qputenv("TMPDIR", m_originalTmp);
    else
        qunsetenv("TMPDIR");
    m_tmp.reset();
}

// The main window's sheet: criteria in rows 3 to 7, bold titles in row 9, the list from row 10.
void TestExcelWriter::mainWindowSheet()
{
    // Two list rows: the titles are in row 9 and the data in rows 10 and 11, so the sheet's extent
    // is 11 rows by 15 columns.
    const auto model = chequeModel(2);
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(3, 1, QStringLiteral("Başlangıç Tarihi:"));
    writer.SetCell(3, 2, QDate(2025, 3, 5));
    writer.SetCell(4, 1, QStringLiteral("Bitiş Tarihi:"));
    writer.SetCell(4, 2, QDate(2025, 12, 31));
    writer.SetCell(5, 1, QStringLiteral("Çek Tipi:"));
    writer.SetCell(5, 2, QStringLiteral("Tümü"));
    writer.SetCell(6, 1, QStringLiteral("Durum:"));
    writer.SetCell(6, 2, QStringLiteral("Tümü"));
    writer.SetCell(7, 1, QStringLiteral("TOPLAM"));
    writer.SetCell(7, 2, QStringLiteral("1.234,56"));
    // The three numbers are the title row, the first model column to write, and the sheet column
    // that model column lands in.
    SheetExport::WriteTitles(writer, *model, 9, 0, 1);
    SheetExport::WriteRows(writer, *model, 10, 0, 1);
    // No window is given. The injected opener receives the finished file's path.
    writer.HandOver(nullptr);

    QCOMPARE(m_opened.size(), 1);
    const QString path = m_opened.first();
    QCOMPARE(writer.lastFile(), path);
    // The folder is compared with its canonical path, so a temp folder reached through a symbolic
    // link still matches the writer's path.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_tmp->path()).canonicalFilePath());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Cek_Listesi_2025-03-05_14-30-12.xlsx"));

    Book book;
    QVERIFY(readBook(path, book));
    QCOMPARE(book.maxRow(), 11);
    QCOMPARE(book.maxColumn(), 15);
    // Rows 1, 2 and 8 were never written, so they are absent from the dump, not present but empty.
    QVERIFY(!book.has("A1") && !book.has("A2") && !book.has("A8"));
    QCOMPARE(book.text("A3"), QStringLiteral("Başlangıç Tarihi:"));
    // A date cell reads back as an ISO date with a number format that contains yyyy.
    for (const auto &[address, iso] : {std::pair{"B3", "2025-03-05"}, std::pair{"B4", "2025-12-31"}}) {
        const QJsonObject date = book.cell(address);
        QVERIFY2(date.value("isDate").toBool(), address);
        QCOMPARE(date.value("value").toString(), QString::fromLatin1(iso));
        QVERIFY(date.value("format").toString().contains("yyyy"));
    }
    QCOMPARE(book.text("A7"), QStringLiteral("TOPLAM"));
    // The total keeps its grouping and decimal comma because it is stored as a string (type "s"),
    // not as a number.
    QCOMPARE(book.cell("B7").value("type").toString(), QStringLiteral("s"));
    QCOMPARE(book.text("B7"), QStringLiteral("1.234,56"));
    QCOMPARE(book.cell("A3").value("bold").toBool(), false);
    for (int c = 0; c < kMainTitles.size(); ++c) {
        // 'A' + c is enough here because 15 columns stay within A to O.
        const QString address = QString(QChar('A' + c)) + QStringLiteral("9");
        QCOMPARE(book.text(address), kMainTitles.at(c));
        QVERIFY2(book.cell(address).value("bold").toBool(), qPrintable(address));
    }
    QCOMPARE(book.text("A10"), QStringLiteral("100"));
    QCOMPARE(book.text("B10"), QStringLiteral("r1c2"));
    // O11 is column 15 of the second list row.
    QCOMPARE(book.text("O11"), QStringLiteral("r2c15"));
    QCOMPARE(book.cell("A10").value("bold").toBool(), false);
}

void TestExcelWriter::emptyListKeepsCriteriaAndTitles()
{
    // With no list rows, the title row 9 is the last row written, so maxRow is 9.
    const auto model = chequeModel(0);
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(3, 1, QStringLiteral("Başlangıç Tarihi:"));
    writer.SetCell(3, 2, QDate(2025, 3, 5));
    writer.SetCell(7, 1, QStringLiteral("TOPLAM"));
    writer.SetCell(7, 2, QStringLiteral("Toplam Tutar: Hesaplanamadı"));
    SheetExport::WriteTitles(writer, *model, 9, 0, 1);
    SheetExport::WriteRows(writer, *model, 10, 0, 1);
    writer.HandOver(nullptr);

    Book book;
    QVERIFY(readBook(writer.lastFile(), book));
    QCOMPARE(book.maxRow(), 9);
    QCOMPARE(book.text("B7"), QStringLiteral("Toplam Tutar: Hesaplanamadı"));
    QCOMPARE(book.text("O9"), QStringLiteral("Kullanıcı"));
    QVERIFY(book.cell("O9").value("bold").toBool());
    QVERIFY(book.cell("B3").value("isDate").toBool());
}

// The block helper places titles and rows as both sheet shapes need, with the texts the list shows.
void TestExcelWriter::listBlockPlacement_data()
{
    QTest::addColumn<int>("titleRow");
    QTest::addColumn<int>("firstModelColumn");
    QTest::addColumn<int>("sheetStartColumn");
    QTest::addColumn<QString>("titleCell");   // where model column 2's title lands
    QTest::addColumn<QString>("lastCell");    // where the last row's last column lands
    QTest::addColumn<int>("maxColumn");

    // Model column 2 lands in sheet column 1 + 2 - 0 = 3, which is C9. The last row is 9 + 3 = 12
    // and the last model column 4 lands in E, so the sheet is five columns wide.
    QTest::newRow("main window: all columns from A9") << 9 << 0 << 1 << "C9" << "E12" << 5;
    // Model column 1 maps to sheet column 1, so model column 2 lands in column 2 (B2) and column 4
    // in D. The ID column is never written, which leaves four columns.
    QTest::newRow("report: ID left out, from A2") << 2 << 1 << 1 << "B2" << "D5" << 4;
    // Model column 2 lands in 3 + 2 - 1 = 4 (D1) and column 4 in 6 (F4), so maxColumn is 6.
    QTest::newRow("shifted start column") << 1 << 1 << 3 << "D1" << "F4" << 6;
}

void TestExcelWriter::listBlockPlacement()
{
    QFETCH(int, titleRow);
    QFETCH(int, firstModelColumn);
    QFETCH(int, sheetStartColumn);
    QFETCH(QString, titleCell);
    QFETCH(QString, lastCell);
    QFETCH(int, maxColumn);

    QStandardItemModel model(3, 5);
    model.setHorizontalHeaderLabels({"ID", "ÇEK NO", "VADE TARİHİ", "AÇIKLAMA", "TUTAR"});
    for (int r = 0; r < 3; ++r) {
        model.setItem(r, 0, new QStandardItem(QString::number(r + 1)));
        model.setItem(r, 1, new QStandardItem(QStringLiteral("A-%1").arg(r + 1)));
        auto *date = new QStandardItem;
        date->setData(QDate(2025, 4, 5 + r), Qt::DisplayRole);  // a value the view formats itself
        model.setItem(r, 2, date);
        model.setItem(r, 3, new QStandardItem(QStringLiteral("satır bir\nsatır iki")));
        model.setItem(r, 4, new QStandardItem(QStringLiteral("1.000,0%1").arg(r)));
    }

    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Rapor"));
    SheetExport::WriteTitles(writer, model, titleRow, firstModelColumn, sheetStartColumn);
    SheetExport::WriteRows(writer, model, titleRow + 1, firstModelColumn, sheetStartColumn);
    writer.HandOver(nullptr);

    Book book;
    QVERIFY(readBook(writer.lastFile(), book));
    // Three model rows follow the title row.
    QCOMPARE(book.maxRow(), titleRow + 3);
    QCOMPARE(book.maxColumn(), maxColumn);
    QCOMPARE(book.text(titleCell), QStringLiteral("VADE TARİHİ"));
    QVERIFY(book.cell(titleCell).value("bold").toBool());
    QCOMPARE(book.text(lastCell), QStringLiteral("1.000,02"));
    QVERIFY(!book.cell(lastCell).value("bold").toBool());

    // The row below the titles, one cell at a time from the start column.
    const int row = titleRow + 1;
    // Maps a model column to its letter: the start column, minus one, plus the model column's
    // distance from the first model column written.
    const auto at = [&](int modelColumn) {
        return QString(QChar('A' + sheetStartColumn - 1 + modelColumn - firstModelColumn)) + QString::number(row);
    };
    // Model columns before firstModelColumn are not written at all, so the row holds 5 -
    // firstModelColumn cells.
    QCOMPARE(book.cellsInRow(row).size(), 5 - firstModelColumn);
    if (firstModelColumn == 0)
        QCOMPARE(book.text(at(0)), QStringLiteral("1"));
    QCOMPARE(book.text(at(1)), QStringLiteral("A-1"));
    QCOMPARE(book.text(at(2)), QLocale().toString(QDate(2025, 4, 5), QLocale::ShortFormat));
    QCOMPARE(book.text(at(3)), QStringLiteral("satır bir\nsatır iki"));
}

void TestExcelWriter::fontMembers_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QVariant>("bold");
    QTest::addColumn<QVariant>("color");
    QTest::addColumn<QString>("expectName");
    QTest::addColumn<double>("expectSize");
    QTest::addColumn<bool>("expectBold");
    QTest::addColumn<QString>("expectColor");  // empty: the default colour

    const QVariant none;
    // With nothing set, a cell reads back with the workbook defaults: Calibri, size 11, not bold,
    // no colour.
    QTest::newRow("nothing set") << none << none << none << none << "Calibri" << 11.0 << false << "";
    QTest::newRow("bold only") << none << none << QVariant(true) << none << "Calibri" << 11.0 << true << "";
    QTest::newRow("name and size") << QVariant("Tahoma") << QVariant(12) << none << none << "Tahoma" << 12.0 << false << "";
    // The colour integer is read as red + 256·green + 65536·blue and comes back as "FF" followed
    // by the RR, GG and BB hex digits. For example, 255 is FFFF0000 and 65536·255 is FF0000FF.
    QTest::newRow("red") << none << none << none << QVariant(255) << "Calibri" << 11.0 << false << "FFFF0000";
    QTest::newRow("green") << none << none << none << QVariant(256 * 255) << "Calibri" << 11.0 << false << "FF00FF00";
    QTest::newRow("blue") << none << none << none << QVariant(65536 * 255) << "Calibri" << 11.0 << false << "FF0000FF";
    QTest::newRow("black") << none << none << none << QVariant(0) << "Calibri" << 11.0 << false << "FF000000";
    // 18 + 256·52 + 65536·86 gives R = 0x12, G = 0x34 and B = 0x56, so FF123456.
    QTest::newRow("RGB(18,52,86)") << none << none << none << QVariant(18 + 256 * 52 + 65536 * 86) << "Calibri" << 11.0
                                   << false << "FF123456";
    QTest::newRow("all four") << QVariant("Agency FB") << QVariant(30) << QVariant(true) << QVariant(128)
                              << "Agency FB" << 30.0 << true << "FF800000";
    // An explicit false reads back the same as leaving bold unset.
    QTest::newRow("bold false") << none << none << QVariant(false) << none << "Calibri" << 11.0 << false << "";
}

void TestExcelWriter::fontMembers()
{
    QFETCH(QVariant, name);
    QFETCH(QVariant, size);
    QFETCH(QVariant, bold);
    QFETCH(QVariant, color);
    QFETCH(QString, expectName);
    QFETCH(double, expectSize);
    QFETCH(bool, expectBold);
    QFETCH(QString, expectColor);

    CellFont font;
    // Only the members a row gives are set. The rest keep CellFont's defaults, which must read
    // back as Calibri 11.
    if (name.isValid())
        font.name = name.toString();
    if (size.isValid())
        font.size = size.toInt();
    if (bold.isValid())
        font.bold = bold.toBool();
    if (color.isValid())
        font.color = color.toInt();

    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Rapor"));
    writer.SetCell(1, 1, QStringLiteral("Çek Tipi: Tümü"));
    writer.StyleCell(1, 1, font);
    writer.SetCell(1, 2, QDate(2025, 3, 5));  // a styled date stays a date
    writer.StyleCell(1, 2, font);
    writer.SetCell(1, 3, QStringLiteral("yalın"));
    writer.HandOver(nullptr);

    Book book;
    QVERIFY(readBook(writer.lastFile(), book));
    // The text cell and the date cell must both carry every font member.
    for (const char *address : {"A1", "B1"}) {
        const QJsonObject cell = book.cell(address);
        QCOMPARE(cell.value("name").toString(), expectName);
        QCOMPARE(cell.value("size").toDouble(), expectSize);
        QCOMPARE(cell.value("bold").toBool(), expectBold);
        QCOMPARE(cell.value("color").toString(), expectColor);
    }
    QCOMPARE(book.text("A1"), QStringLiteral("Çek Tipi: Tümü"));
    QVERIFY(book.cell("B1").value("isDate").toBool());
    QCOMPARE(book.cell("B1").value("value").toString(), QStringLiteral("2025-03-05"));
    // C1 is never styled, so it keeps the defaults even though its neighbours have a font.
    QCOMPARE(book.cell("C1").value("bold").toBool(), false);
    QCOMPARE(book.cell("C1").value("name").toString(), QStringLiteral("Calibri"));
}

// A cell of the current row may be styled after later cells of the row were set, and members
// given in two calls add up.
void TestExcelWriter::styleOnEarlierCellOfRow()
{
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Rapor"));
    writer.SetCell(1, 1, QStringLiteral("TOPLAM: 1.234,56"));
    writer.SetCell(1, 2, QStringLiteral("Çek Tipi: Tümü"));
    // The first call gives the name and size as a CellFont. The second gives bold and colour as
    // separate optionals. A1 must end up with all four.
    writer.StyleCell(1, 1, CellFont{.name = QStringLiteral("Tahoma"), .size = 14});
    writer.StyleCell(1, 1, std::nullopt, std::nullopt, true, 255);
    writer.StyleCell(1, 4, CellFont{.bold = true});  // styled but never set: an empty cell with the font
    // A row's cells in any order, one set twice; nothing of a row goes on into the next.
    writer.SetCell(2, 3, QStringLiteral("sağ"));
    writer.SetCell(2, 1, QStringLiteral("ÇEK NO"));
    writer.SetCell(2, 3, QStringLiteral("SAĞ"));
    writer.SetCell(3, 2, QStringLiteral("alt"));
    writer.HandOver(nullptr);

    Book book;
    QVERIFY(readBook(writer.lastFile(), book));
    const QJsonObject a1 = book.cell("A1");
    QCOMPARE(a1.value("value").toString(), QStringLiteral("TOPLAM: 1.234,56"));
    QCOMPARE(a1.value("name").toString(), QStringLiteral("Tahoma"));
    QCOMPARE(a1.value("size").toDouble(), 14.0);
    QVERIFY(a1.value("bold").toBool());
    QCOMPARE(a1.value("color").toString(), QStringLiteral("FFFF0000"));
    QVERIFY(!book.cell("B1").value("bold").toBool());
    QVERIFY(book.cell("D1").value("bold").toBool());
    QVERIFY(book.cell("D1").value("value").isNull());
    QCOMPARE(book.text("A2"), QStringLiteral("ÇEK NO"));
    QCOMPARE(book.text("C2"), QStringLiteral("SAĞ"));
    QCOMPARE(book.text("B3"), QStringLiteral("alt"));
    for (const char *empty : {"B2", "D2", "A3", "C3", "D3"})
        QVERIFY2(book.cell(QString::fromLatin1(empty)).isEmpty(), empty);  // no value, no style
}

void TestExcelWriter::columnsFitTheirTexts()
{
    // A 40-character text must widen column A to at least 40 but no more than 60.
    const QString longText(40, QLatin1Char('x'));
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Rapor"));
    writer.SetCell(1, 1, QStringLiteral("ab"));
    writer.SetCell(1, 3, QStringLiteral("VADE TARİHİ VE AÇIKLAMA"));  // a bold title wider than its data
    writer.StyleCell(1, 3, CellFont{.bold = true});
    writer.SetCell(2, 1, longText);
    writer.SetCell(2, 2, QStringLiteral("kısa"));
    writer.SetCell(2, 3, QDate(2025, 3, 5));
    writer.SetCell(3, 2, QStringLiteral("uzun bir satır burada\nkısa"));
    writer.SetCell(3, 5, QDate(2025, 3, 5));
    writer.HandOver(nullptr);

    Book book;
    QVERIFY(readBook(writer.lastFile(), book));
    QVERIFY2(book.width("A") >= 40 && book.width("A") <= 60, qPrintable(QString::number(book.width("A"))));
    QVERIFY(book.width("B") >= 21 && book.width("B") < book.width("A"));  // the longest line, not the whole text
    // The 23-character bold title must give its column more than 23 widths: bold text counts wider
    // than plain.
    QVERIFY(book.width("C") >= 23 * 1.1);
    // A date column is sized for the date's short-format text, not left at the default.
    QVERIFY(book.width("E") >= QLocale().toString(QDate(2025, 3, 5), QLocale::ShortFormat).size());
    QCOMPARE(book.width("D"), 0.0);  // nothing written: the default width stays
}

// A text given as UTF-8 bytes lands and sizes its column exactly as the same QString.
void TestExcelWriter::utf8TextsAsTheirQStrings()
{
    // The texts are a two-line text, emoji that take two UTF-16 units each followed by a Turkish
    // letter, Turkish letters alone, and an empty string.
    const QStringList texts = {QStringLiteral("uzun bir satır burada\nkısa"), QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀 ü"),
                               QStringLiteral("Çek"), QString()};
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Rapor"));
    for (int i = 0; i < texts.size(); ++i) {
        writer.SetCell(i + 1, 1, texts[i]);
        const QByteArray utf8 = texts[i].toUtf8();
        // The same text goes through the overload that takes UTF-8 bytes.
        writer.SetCell(i + 1, 2, QByteArrayView(utf8));
    }
    writer.HandOver(nullptr);

    Book book;
    QVERIFY(readBook(writer.lastFile(), book));
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(book.text(QStringLiteral("B%1").arg(i + 1)), texts[i]);
        QCOMPARE(book.text(QStringLiteral("A%1").arg(i + 1)), texts[i]);
    }
    QVERIFY(book.width("A") > 24);
    // Column B must be sized from the decoded text, not from its byte count, so its width equals
    // column A's.
    QCOMPARE(book.width("B"), book.width("A"));
}

void TestExcelWriter::twoExportsGiveTwoFiles()
{
    ExcelSheetWriter first;
    first.OpenSheet(QStringLiteral("Cek_Listesi"));
    first.SetCell(1, 1, QStringLiteral("birinci"));
    first.HandOver(nullptr);
    ExcelSheetWriter second;
    second.OpenSheet(QStringLiteral("Cek_Listesi"));
    second.SetCell(1, 1, QStringLiteral("ikinci"));
    second.HandOver(nullptr);
    first.Abandon();  // after a hand-over the file is the user's: nothing is removed
    second.Abandon();

    QCOMPARE(m_opened.size(), 2);
    // Both files share the clock's second, and their names still differ.
    QVERIFY(m_opened.at(0) != m_opened.at(1));
    QVERIFY(QFileInfo(m_opened.at(1)).fileName().startsWith(QStringLiteral("Cek_Listesi_2025-03-05_14-30-12")));
    // Both workbooks stay in the temp folder after Abandon.
    QCOMPARE(filesInTemp().size(), 2);
    Book one, two;
    QVERIFY(readBook(m_opened.at(0), one));
    QVERIFY(readBook(m_opened.at(1), two));
    QCOMPARE(one.text("A1"), QStringLiteral("birinci"));
    QCOMPARE(two.text("A1"), QStringLiteral("ikinci"));
}

// A finished workbook that nothing opened is the user's: it stays, and the failure says where.
// Under a locale with a decimal comma the library printed widths and margins as "20,85": a
// workbook that openpyxl refuses. The application object sets the C library's locale from the
// environment as setlocale(LC_ALL, "") does here.
void TestExcelWriter::validUnderRegionalSettings_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("tr_TR") << QByteArray("tr_TR.UTF-8");
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8");
    QTest::newRow("C") << QByteArray("C");
}

void TestExcelWriter::validUnderRegionalSettings()
{
    QFETCH(QByteArray, locale);
    // The current C-library locale name is saved. The scope guard puts it back even when a QVERIFY
    // returns early.
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    const auto restore = qScopeGuard([&] { std::setlocale(LC_ALL, before.constData()); });
    // A locale that is not installed fails the row and names the locale.
    QVERIFY2(std::setlocale(LC_ALL, locale.constData()), "locale not installed: " + locale);

    const auto model = chequeModel(2);
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(1, 1, QStringLiteral("Başlangıç Tarihi: 05.03.2025"));
    writer.SetCell(1, 2, QStringLiteral("TOPLAM: 1.234,56"));
    // The report shape is used: the ID is left out, the titles are in row 2 and the rows start at
    // row 3.
    SheetExport::WriteTitles(writer, *model, 2, 1, 1);
    SheetExport::WriteRows(writer, *model, 3, 1, 1);
    writer.HandOver(nullptr);

    Book book;
    QVERIFY2(readBook(writer.lastFile(), book), "openpyxl refused the workbook");
    QCOMPARE(book.text("A1"), QStringLiteral("Başlangıç Tarihi: 05.03.2025"));
    QVERIFY(book.width("A") > 0);

    // Every number in the sheet's XML in the C form.
    QProcess python;
    // Python's zipfile pulls the sheet's XML out of the workbook without using the writer's own
    // code.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode())"),
                  writer.lastFile()});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QString xml = QString::fromUtf8(python.readAllStandardOutput());
    QVERIFY(xml.contains(QStringLiteral("<pageMargins")));
    // Matches any attribute value written as digits, a comma and digits, such as ="20,85". The
    // first match found is shown in the failure.
    const QRegularExpressionMatch comma = QRegularExpression(QStringLiteral("=\"-?\\d+,\\d+\"")).match(xml);
    QVERIFY2(!comma.hasMatch(), qPrintable(comma.captured()));
}

void TestExcelWriter::openerFailureKeepsFile()
{
    // The injected opener now reports failure, so HandOver throws ExportError.
    m_openResult = false;
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(1, 1, QStringLiteral("x"));
    QString description;
    try {
        writer.HandOver(nullptr);
    } catch (const ExportError &e) {
        description = e.description();
    }
    // The description names the spreadsheet program and ends with the kept file's native path.
    QVERIFY(description.contains(QStringLiteral("tablolama programı")));
    QCOMPARE(m_opened.size(), 1);
    const QString path = m_opened.first();
    QVERIFY2(description.endsWith(QStringLiteral(": ") + QDir::toNativeSeparators(path)), qPrintable(description));
    QCOMPARE(writer.lastFile(), path);
    writer.Abandon();
    // Abandon after a failed hand-over leaves the workbook where it is.
    QCOMPARE(filesInTemp(), QStringList{QFileInfo(path).fileName()});
    Book book;
    QVERIFY(readBook(path, book));
    QCOMPARE(book.text("A1"), QStringLiteral("x"));
}

// The desktop's opener still at work when the hand-over stops waiting (a spreadsheet program
// run in its place): the workbook counts as handed over. An error exit afterwards (the program
// it ran crashed, even an hour later) is told once its export and window are long gone, as what
// it is: a warning naming the workbook's path, never the export's failure.
void TestExcelWriter::openerStillAtWork_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("endFromOutside");
    QTest::addColumn<QString>("told");  // before the path; empty: nothing
    const QString ended = QStringLiteral("Çalışma kitabını gösterecek program bir hatayla sona erdi. ");
    // Each body is the script of a fake xdg-open. Sleeping 6 seconds keeps it running after the
    // hand-over stops waiting, and the exit code then chooses the message.
    QTest::newRow("no program after all") << QByteArray("sleep 6\nexit 3\n") << false
                                          << ended + QStringLiteral("xdg-open: açacak bir program bulunamadı (çıkış kodu "
                                                                    "3). Çalışma kitabı kaydedildi: ");
    QTest::newRow("its program crashed later") << QByteArray("sleep 6\nexit 4\n") << false
                                               << ended + QStringLiteral("xdg-open: açma işlemi başarısız oldu (çıkış "
                                                                         "kodu 4). Çalışma kitabı kaydedildi: ");
    QTest::newRow("opens later") << QByteArray("sleep 6\nexit 0\n") << false << QString();
    // exec makes the sleep the process itself, so endRuns ends it from outside. A run ended that
    // way must bring no message.
    QTest::newRow("ended from outside") << QByteArray("exec sleep 120\n") << true << QString();
}

void TestExcelWriter::openerStillAtWork()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, endFromOutside);
    QFETCH(QString, told);
    FakeXdgOpen opener(body);
    QVERIFY(opener.isValid());
    // The guard ends any fake run still alive when the test returns, including on a failure.
    const auto ended = qScopeGuard([&] { QVERIFY(opener.endRuns()); });
    // The injected opener from init is cleared, so the hand-over runs the fake xdg-open program.
    Desktop::setOpener(nullptr);
    // Message boxes are captured instead of shown, so the later warning can be counted and read.
    FakeMessages boxes;
    auto window = std::make_unique<QWidget>();
    window->show();
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(1, 1, QStringLiteral("x"));
    try {
        writer.HandOver(window.get());
    } catch (const ExportError &e) {
        QFAIL(qPrintable(e.description()));
    }

    QCOMPARE(opener.runs().size(), 1);
    const pid_t run = opener.runs().first();
    // The run is still alive after HandOver returned. The window must be usable and no box shown
    // yet.
    QVERIFY(processRuns(run));
    QVERIFY(window->isEnabled());
    QVERIFY(boxes.boxes.isEmpty());
    const QString path = writer.lastFile();
    QCOMPARE(filesInTemp(), QStringList{QFileInfo(path).fileName()});
    // The window is destroyed before the run ends, so any later message comes with no export
    // window left.
    window.reset();

    if (endFromOutside)
        QVERIFY(opener.endRuns());
    // The test waits up to 30 seconds for processState to report 0 for the run. The 1 ms wait
    // after that lets a queued message be delivered.
    QTRY_VERIFY_WITH_TIMEOUT(processState(run) == 0, 30000);
    QTest::qWait(1);
    if (told.isEmpty()) {
        QVERIFY(boxes.boxes.isEmpty());
    } else {
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.lastIcon(), MsgIcon::Exclamation);
        // The text is the row's words followed by the workbook's native path, shown with the
        // exclamation icon.
        QCOMPARE(boxes.lastText(), told + QDir::toNativeSeparators(path));
    }
    QCOMPARE(filesInTemp(), QStringList{QFileInfo(path).fileName()});
}

// A close asked while the hand-over waits for the desktop (Alt+F4, the close box) is not lost:
// the window closes once the wait is over and no message box stands over it, as the export's
// own success or failure message would.
void TestExcelWriter::closeAskedWhileWaiting_data()
{
    QTest::addColumn<bool>("closeAsked");
    QTest::newRow("close asked") << true;
    QTest::newRow("none asked") << false;
}

void TestExcelWriter::closeAskedWhileWaiting()
{
    QFETCH(bool, closeAsked);
    // The sleep keeps the opener busy beyond the hand-over's wait, so the whole wait passes inside
    // HandOver.
    FakeXdgOpen opener("exec sleep 120\n");
    QVERIFY(opener.isValid());
    const auto ended = qScopeGuard([&] { QVERIFY(opener.endRuns()); });
    Desktop::setOpener(nullptr);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool asked = false, closedAtOnce = true;
    // The timer fires while HandOver waits, which proves events are processed during the wait. The
    // close it asks for returns false, so the close is held back.
    QTimer::singleShot(300, &window, [&] {
        asked = true;
        if (closeAsked)
            closedAtOnce = window.close();
    });
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(1, 1, QStringLiteral("x"));
    writer.HandOver(&window);
    QVERIFY(asked);
    if (closeAsked)
        QVERIFY(!closedAtOnce);
    // The held-back close has not happened yet when HandOver returns.
    QVERIFY(window.isVisible());

    // The export's message: a modal box over the window, answered a moment later.
    QDialog box(&window);
    bool visibleUnderTheBox = false;
    // The check runs while the modal box is up, then the box is accepted.
    QTimer::singleShot(300, &box, [&] {
        visibleUnderTheBox = window.isVisible();
        box.accept();
    });
    box.exec();
    QVERIFY(visibleUnderTheBox);
    if (closeAsked) {
        // Once the box is gone, the held-back close takes effect. QTRY_VERIFY waits for it.
        QTRY_VERIFY(!window.isVisible());
    } else {
        // When no close was asked, the window must still be open after a pause.
        QTest::qWait(200);
        QVERIFY(window.isVisible());
    }
}

void TestExcelWriter::abandonLeavesNothing_data()
{
    // rows -1 means OpenSheet is never called. The other rows open the sheet, and byDestructor
    // leaves removal to the writer's destructor.
    QTest::addColumn<int>("rows");     // -1: before OpenSheet
    QTest::addColumn<bool>("byDestructor");
    QTest::newRow("before OpenSheet") << -1 << false;
    QTest::newRow("right after OpenSheet") << 0 << false;
    // 5000 rows of a text and a date each make sure rows have been written to the file before it
    // is given up.
    QTest::newRow("after rows went to disk") << 5000 << false;
    QTest::newRow("writer dropped mid-export") << 5000 << true;
}

void TestExcelWriter::abandonLeavesNothing()
{
    QFETCH(int, rows);
    QFETCH(bool, byDestructor);
    {
        ExcelSheetWriter writer;
        if (rows >= 0) {
            writer.OpenSheet(QStringLiteral("Cek_Listesi"));
            // OpenSheet creates the file at once, so there is something on disk to remove.
            QVERIFY(QFileInfo::exists(writer.filePath()));
        }
        for (int r = 1; r <= rows; ++r) {
            writer.SetCell(r, 1, QStringLiteral("satır %1").arg(r));
            writer.SetCell(r, 2, QDate(2025, 1, 1).addDays(r));
        }
        if (!byDestructor) {
            writer.Abandon();
            writer.Abandon();  // twice is harmless
            // After Abandon the writer no longer names a file.
            QVERIFY(writer.filePath().isEmpty());
        }
    }
    // Both paths, Abandon and the destructor, must leave the temp folder empty and nothing opened.
    QVERIFY2(filesInTemp().isEmpty(), qPrintable(filesInTemp().join(' ')));
    QVERIFY(m_opened.isEmpty());
}

void TestExcelWriter::unusableTempFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");  // the system's, in Turkish under the C locale too
    QTest::newRow("folder without write permission") << "readonly" << "İzin reddedildi";
    QTest::newRow("read-only file system") << "rofs" << "Salt okunur dosya sistemi";
    QTest::newRow("/proc takes no new file") << "proc" << "Böyle bir dosya ya da klasör yok";
    QTest::newRow("folder does not exist") << "missing" << "";
}

void TestExcelWriter::unusableTempFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const SystemMessagesInC english;
    QString folder;
    std::unique_ptr<SmallFileSystem> disk;
    if (kind == "readonly") {
        folder = m_tmp->filePath("kilitli");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
    } else if (kind == "rofs") {
        // If the small file system cannot be made here, the row is skipped with the reason it
        // gives.
        disk = std::make_unique<SmallFileSystem>(64);
        if (disk->path().isEmpty())
            QSKIP(qPrintable(disk->why()));
        folder = disk->path();
        QVERIFY(disk->makeReadOnly());
    } else if (kind == "proc") {
        folder = QStringLiteral("/proc");
    } else {
        // Two levels that do not exist. The reason is empty for this row, so only the start of the
        // description and the folder name are checked.
        folder = m_tmp->filePath("yok/yok");
    }
    qputenv("TMPDIR", QFile::encodeName(folder));

    ExcelSheetWriter writer;
    QString description;
    {
        const PermissionsHeld held;
        try {
            writer.OpenSheet(QStringLiteral("Cek_Listesi"));
        } catch (const ExportError &e) {
            description = e.description();
        }
    }
    writer.Abandon();
    // The description starts with "Geçici klasör", names the folder, and ends with the system's
    // reason.
    QVERIFY2(description.startsWith(QStringLiteral("Geçici klasör")), qPrintable(description));
    QVERIFY2(description.contains(folder), qPrintable(description));
    QVERIFY2(description.endsWith(reason), qPrintable(description));
    if (kind == "readonly") {
        // Nothing may be left in the locked folder. Write permission is given back so the temp
        // folder can be deleted.
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY(m_opened.isEmpty());
}

// Only the sheet's real limits stop an export; no 16-bit counter is in the way.
void TestExcelWriter::sheetLimits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("address");   // the cell read back when it succeeds
    QTest::addColumn<QString>("failure");   // part of the description when it fails
    // 1048576 rows and 16384 columns (XFD) are the sheet's limits. A failure shows the limit with
    // Turkish digit grouping.
    QTest::newRow("last sheet row") << 1048576 << 1 << "A1048576" << "";
    QTest::newRow("last sheet column") << 1 << 16384 << "XFD1" << "";
    QTest::newRow("row past the sheet") << 1048577 << 1 << "" << "1.048.576";
    QTest::newRow("column past the sheet") << 1 << 16385 << "" << "16.384";
    // Row and column numbers start at 1, so 0 is not a cell address.
    QTest::newRow("row 0") << 0 << 1 << "" << "Geçersiz hücre adresi";
    QTest::newRow("column 0") << 1 << 0 << "" << "Geçersiz hücre adresi";
}

void TestExcelWriter::sheetLimits()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, address);
    QFETCH(QString, failure);

    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    QString description;
    try {
        writer.SetCell(row, column, QStringLiteral("son"));
        writer.HandOver(nullptr);
    } catch (const ExportError &e) {
        description = e.description();
        writer.Abandon();
    }
    if (failure.isEmpty()) {
        QVERIFY2(description.isEmpty(), qPrintable(description));
        Book book;
        // Only the row that was written is dumped, which keeps the read of a sheet this tall
        // small.
        QVERIFY(readBook(writer.lastFile(), book, {row}));
        QCOMPARE(book.text(address), QStringLiteral("son"));
    } else {
        QVERIFY2(description.contains(failure), qPrintable(description));
        QVERIFY(filesInTemp().isEmpty());
    }
}

void TestExcelWriter::listPastLastRowFailsBeforeWriting()
{
    const auto model = chequeModel(3);
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(1, 1, QStringLiteral("ölçüt"));
    // Three rows starting at MaxRow - 1 would end at MaxRow + 1. WriteRows throws before writing
    // any of them.
    QVERIFY_THROWS_EXCEPTION(ExportError, SheetExport::WriteRows(writer, *model, ExcelSheetWriter::MaxRow - 1, 0, 1));
    writer.HandOver(nullptr);  // the failure left the writer usable: nothing of the list went in

    Book book;
    // Both row 1 and the list's start row are dumped. maxRow 1 shows nothing went in at MaxRow -
    // 1.
    QVERIFY(readBook(writer.lastFile(), book, {1, ExcelSheetWriter::MaxRow - 1}));
    QCOMPARE(book.maxRow(), 1);
    QCOMPARE(book.text("A1"), QStringLiteral("ölçüt"));
}

void TestExcelWriter::moreRowsThanOldCounter()
{
    // 40000 rows go past 32767, and the dump takes the rows on both sides of 32767/32768 plus the
    // last one.
    const int rows = 40000;
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    for (int r = 1; r <= rows; ++r) {
        writer.SetCell(r, 1, QString::number(r));
        writer.SetCell(r, 2, QStringLiteral("Alınan Çek"));
        writer.SetCell(r, 3, QStringLiteral("%1,00").arg(r * 3));
    }
    writer.HandOver(nullptr);

    Book book;
    QVERIFY(readBook(writer.lastFile(), book, {32767, 32768, rows}));
    QCOMPARE(book.maxRow(), rows);
    QCOMPARE(book.text("A32768"), QStringLiteral("32768"));
    QCOMPARE(book.text("A40000"), QStringLiteral("40000"));
    QCOMPARE(book.text("B40000"), QStringLiteral("Alınan Çek"));
    // 40000 × 3 = 120000.
    QCOMPARE(book.text("C40000"), QStringLiteral("120000,00"));
}

void TestExcelWriter::rowsOutOfOrderFail()
{
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    writer.SetCell(5, 1, QStringLiteral("beş"));
    // Rows only move forward. After row 5 has been written, setting or styling row 4 throws.
    QVERIFY_THROWS_EXCEPTION(ExportError, writer.SetCell(4, 1, QStringLiteral("dört")));
    QVERIFY_THROWS_EXCEPTION(ExportError, writer.StyleCell(4, 1, CellFont{.bold = true}));
    writer.Abandon();
    QVERIFY(filesInTemp().isEmpty());
}

// A cell takes at most 32,767 characters; a longer text fails the export instead of being cut.
void TestExcelWriter::overlongTextFails()
{
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Cek_Listesi"));
    // One character over the limit. SetCell accepts it, and the failure comes from HandOver.
    writer.SetCell(1, 1, QString(32768, QLatin1Char('a')));
    QString description;
    try {
        writer.HandOver(nullptr);
    } catch (const ExportError &e) {
        description = e.description();
    }
    writer.Abandon();
    // The limit appears with Turkish digit grouping.
    QVERIFY2(description.contains(QStringLiteral("32.767")), qPrintable(description));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(filesInTemp().isEmpty());
}

void TestExcelWriter::badFontFails_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("color");
    // Sizes 0 and 410 are rejected, as are the colours -1 and 0x1000000, which lie just outside 0
    // to 0xFFFFFF. Each is refused at StyleCell.
    QTest::newRow("size 0") << 0 << 255;
    QTest::newRow("size 410") << 410 << 255;
    QTest::newRow("negative colour") << 10 << -1;
    QTest::newRow("colour past white") << 10 << 0x1000000;
}

void TestExcelWriter::badFontFails()
{
    QFETCH(int, size);
    QFETCH(int, color);
    ExcelSheetWriter writer;
    writer.OpenSheet(QStringLiteral("Rapor"));
    writer.SetCell(1, 1, QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(ExportError, writer.StyleCell(1, 1, CellFont{.size = size, .color = color}));
    writer.Abandon();
}

// QTEST_MAIN creates the application object and runs every slot in turn.
QTEST_MAIN(TestExcelWriter)
#include "tst_excelwriter.moc"
