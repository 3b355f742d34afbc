#pragma once
// What the report tests share: a temporary folder per test for the exports, the list's and
// the drop-down lists' texts, and the sheet compared with the list. Workbooks are read back
// with the shared independent reader.

#include "TestSupport.h"
#include "WorkbookReader.h"
#include "platform/Seams.h"
#include "reports/ReportWindow.h"
#include "ui/GridModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace ReportTest {

// Sheet column letter of a 1-based column (up to Z).
inline QString columnLetter(int column)
{
    return QString(QChar(u'A' + column - 1));
}

// Exports go to a folder of the test's own, and the desktop "opens" them by recording them.
class ExportSandbox {
public:
    ExportSandbox()
        : m_dir(QDir::tempPath() + QStringLiteral("/reportexport-XXXXXX"))
        , m_hadTmp(qEnvironmentVariableIsSet("TMPDIR"))
        , m_originalTmp(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        Desktop::setOpener([this](const QString &path) {
            opened << path;
            return openSucceeds && QFileInfo(path).size() > 0;
        });
    }
    ~ExportSandbox()
    {
        Desktop::setOpener(nullptr);
        if (m_hadTmp)
            qputenv("TMPDIR", m_originalTmp);
        else
            qunsetenv("TMPDIR");
    }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    // After an export that nothing opened: its one workbook stays, and the message ends in its path.
    bool keptWorkbookNamedIn(const QString &message) const
    {
        return opened.size() == 1 && files() == QStringList{QFileInfo(opened.first()).fileName()}
            && message.endsWith(QStringLiteral(": ") + QDir::toNativeSeparators(opened.first()));
    }

    QStringList opened;
    bool openSucceeds = true;

private:
    QTemporaryDir m_dir;
    bool m_hadTmp;
    QByteArray m_originalTmp;
};

// The list's texts of one column, top to bottom.
inline QStringList columnTexts(const ReportWindow &window, int column)
{
    QStringList texts;
    for (int r = 0; r < window.listModel()->rowCount(); ++r)
        texts << window.listModel()->text(r, column);
    return texts;
}

// A drop-down list's entries and their item data, top to bottom.
inline QStringList entries(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}
inline QList<qlonglong> itemIds(const QComboBox *combo)
{
    QList<qlonglong> ids;
    for (int i = 0; i < combo->count(); ++i)
        ids << combo->itemData(i).toLongLong();
    return ids;
}

// What a report test starts from: a fixed now, a fresh database and recorded message boxes;
// the clock, the modal runner and the end handler are put back afterwards.
struct ReportFixture {
    explicit ReportFixture(const QDateTime &now) { Clock::setNow(now); }
    ~ReportFixture()
    {
        resetModal();
        Clock::setNow(QDateTime());
        Program::setEndHandler(nullptr);
    }
    TestDatabase db;
    FakeMessages boxes;
};

// Opens a report through its opener `times` times; `check` runs on each window shown, which is
// then closed (its unload step saves the widths).
template <class Frm>
void openThroughOpener(void (*opener)(QWidget *), const std::function<void(Frm *)> &check, int times = 2)
{
    for (int opening = 0; opening < times; ++opening) {
        bool shown = false;
        onNextModal([&](QDialog *d) {
            shown = true;
            auto *frm = qobject_cast<Frm *>(d);
            [&] {
                QVERIFY2(frm, qPrintable(d->objectName()));
                check(frm);
            }();
            d->close();
            return int(QDialog::Rejected);
        });
        opener(nullptr);
        QVERIFY(shown);
        if (QTest::currentTestFailed())
            return;
    }
}

// A report whose KAPAT button is shown: Esc clicks it, the widths go into the window's file and
// come back at the next opening.
template <class Frm>
void verifyEscKeepsWidths(const QString &programFolder, const QString &widthFile)
{
    {
        Frm frm;
        QVERIFY(frm.load());
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        frm.list()->setColumnWidth(5, 230);
        QTest::keyClick(frm.list(), Qt::Key_Escape);
        QVERIFY(!frm.isVisible());
    }
    QVERIFY(QFile::exists(QDir(programFolder).filePath(widthFile)));
    Frm again;
    QVERIFY(again.load());
    QCOMPARE(again.list()->columnWidth(5), 230);
}

// One message box so far: the critical icon, the prefix and a description after it.
inline void verifyOneCritical(const FakeMessages &boxes, const QString &prefix)
{
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.lastIcon(), MsgIcon::Critical);
    QVERIFY2(boxes.lastText().startsWith(prefix), qPrintable(boxes.lastText()));
    QVERIFY(boxes.lastText().size() > prefix.size());
}

// An export whose workbook no program takes: the report's error message alone, naming the
// workbook, which stays for the user.
inline void verifyFailedExport(QAbstractButton *excelButton, FakeMessages &boxes, const QString &prefix)
{
    ExportSandbox sandbox;
    sandbox.openSucceeds = false;
    boxes.clear();
    QTest::mouseClick(excelButton, Qt::LeftButton);
    verifyOneCritical(boxes, prefix);
    QVERIFY2(sandbox.keptWorkbookNamedIn(boxes.lastText()), qPrintable(boxes.lastText()));
}

// Adds a cheque to the fixture with the fields the report tests vary.
inline long long addDueCheque(TestDatabase &db, const QString &number, const QDate &due,
                              const QDate &issued = QDate(2025, 10, 1),
                              const QString &status = QStringLiteral("Beklemede"),
                              const QString &amount = QStringLiteral("100"),
                              const QString &type = QStringLiteral("Alınan Çek"))
{
    TestDatabase::Cheque c;
    c.number = number;
    c.due = due;
    c.issued = issued;
    c.type = type;
    c.status = status;
    c.amount = amount;
    return db.addCheque(c);
}

// The texts of one sheet row's written cells, left to right.
inline QStringList rowTexts(const Book &book, int row)
{
    QStringList texts;
    for (const QString &address : book.cellsInRow(row))
        texts << book.text(address);
    return texts;
}

// Compares the sheet's rows from 3 with the list, cell by cell: list column c (from 1) in sheet
// column c, empty texts as empty cells, nothing below the last row. Empty when they agree.
inline QString sheetDiffersFromList(const Book &book, const ReportWindow &window)
{
    const GridModel &model = *window.listModel();
    if (book.maxRow() != model.rowCount() + 2)
        return QStringLiteral("sheet ends at row %1 for %2 list rows").arg(book.maxRow()).arg(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 1; c < model.columnCount(); ++c) {
            const QString address = columnLetter(c) + QString::number(r + 3);
            if (book.text(address) != model.text(r, c))
                return QStringLiteral("%1: '%2' for '%3'").arg(address, book.text(address), model.text(r, c));
        }
        if (book.has(columnLetter(model.columnCount()) + QString::number(r + 3)))
            return QStringLiteral("a cell past the last column in row %1").arg(r + 3);
    }
    return {};
}

// What every cheque report shows when it opens without a run: RAPOR AL as the default button,
// "Excel'e Aktar", the KAPAT button shown or not, an empty 15-column list and "0,00" in Agency FB
// at the report's size. The caller checks QTest::currentTestFailed() afterwards.
inline void compareEmptyOpening(const ReportWindow &window, const QString &closeName, bool closeShown,
                                double totalPoints)
{
    auto *run = window.findChild<QPushButton *>(QStringLiteral("cmdRaporAl"));
    auto *excel = window.findChild<QPushButton *>(QStringLiteral("cmdExcelAktar"));
    auto *close = window.findChild<QPushButton *>(closeName);
    QVERIFY(run && excel && close);
    QCOMPARE(run->text(), QStringLiteral("RAPOR AL"));
    QVERIFY(run->isDefault());
    QCOMPARE(excel->text(), QStringLiteral("Excel'e Aktar"));
    QCOMPARE(close->text(), QStringLiteral("KAPAT"));
    QCOMPARE(close->isHidden(), !closeShown);
    QCOMPARE(window.listModel()->rowCount(), 0);
    QCOMPARE(window.listModel()->columnCount(), 15);
    QCOMPARE(window.totalLabel()->text(), QStringLiteral("0,00"));
    QCOMPARE(window.totalLabel()->font().family(), QStringLiteral("Agency FB"));
    QCOMPARE(window.totalLabel()->font().pointSizeF(), totalPoints);
}

// The titles of the 15-column list's exported columns 2 to 15, as row 2 holds them.
inline QStringList exportedChequeTitles()
{
    return {"ÇEK TİPİ", "DURUM", "İŞLEM TARİHİ", "VADE TARİHİ", "VADEYE KALAN GÜN", "ÇEK NO", "TUTAR",
            "FİRMA", "BANKA", "BANKA İL", "BANKA ŞUBE", "İBAN", "CİRO EDEN", "AÇIKLAMA"};
}

// Row 2: the given titles from A2, each bold.
inline void verifyTitleRow(const Book &book, const QStringList &titles)
{
    QCOMPARE(book.cellsInRow(2).size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        const QString address = columnLetter(i + 1) + QStringLiteral("2");
        QCOMPARE(book.text(address), titles[i]);
        QVERIFY(book.cell(address).value("bold").toBool());
    }
}

// A total cell in the reports' green: Arial 10, not bold, RGB(15, 155, 65).
inline void verifyGreenTotal(const Book &book, const QString &address)
{
    const QJsonObject cell = book.cell(address);
    QCOMPARE(cell.value("name").toString(), QStringLiteral("Arial"));
    QCOMPARE(cell.value("size").toDouble(), 10.0);
    QVERIFY(!cell.value("bold").toBool());
    QCOMPARE(cell.value("color").toString().right(6), QStringLiteral("0F9B41"));
}

// Column indexes of the 15-column list.
enum ListColumn { ColId = 0, ColType, ColStatus, ColIssued, ColDue, ColDays, ColNumber, ColAmount, ColFirm,
                  ColBank, ColProvince, ColBranch, ColIban, ColEndorser, ColNote };

} // namespace ReportTest
