// The deleted-cheques report: its 16 columns built at load (once), the archive in order of
// deletion day with the deleting user, the names through the archived IDs, its total, its
// export read back cell by cell, its failures, KAPAT and Esc, and no width file.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "register/AnaFormfrm.h"
#include "reports/SilinenCeklerFrm.h"
#include "ui/GridModel.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace ReportTest;

namespace {

// Fixed day the fixture's clock is set to, at 10:30, in init. It is also the default deletion day,
// so rows archived without a date show "12.11.2025" and sort as the latest.
const QDate kToday(2025, 11, 12);

// Expected header texts in column order. exportCells checks the same sixteen texts in row 2 of the
// sheet, so a change of order or spelling shows up in both tests.
const QStringList kTitles{"Orijinal ID", "Silinen Kullanıcı", "Silinme Tarihi", "Çek Tipi", "Durum", "İşlem Tarihi",
                          "Vade Tarihi", "Çek No", "Tutar", "Firma", "Banka", "Banka İl", "Banka Şube", "İBAN",
                          "Ciro Eden", "Açıklama"};
// Designed column widths in twips, one per title, each compared through twipsToPixels. Index 2
// (1200) is also the width closingKeepsNoWidths expects after a reopening.
const int kWidths[] = {1000, 1500, 1200, 1000, 1000, 1200, 1200, 1000, 900, 1500, 1500, 900, 1200, 1400, 1500, 2000};

// One archived cheque, written as the deletion writes it: a cheque of the fixtures with its
// original ID, who deleted it and when (an empty amount stands for a null one).
struct Archived : TestDatabase::Cheque {
    // Tests give their rows distinct IDs so the first column tells which archived row landed where
    // in the sorted list.
    long long originalId = 1;
    QString deletedBy = QStringLiteral("admin");
    // Defaulting to kToday makes a row without its own date the newest; rowsAndTotal moves the
    // others back a day or to 2024 to fix the order.
    QDate deleted = kToday;
};

// Writes straight into SilinenCekler without going through the main window, so a test can set
// every archived column, including the deleting user and day, without the cheque ever existing in
// Cekler.
void archive(Connection &db, const Archived &a)
{
    Currency amount;
    // An amount text that Currency::parse rejects is bound as a null Tutar. An empty text takes
    // this path, which rowsAndTotal uses for the row whose amount shows "0,00" and adds nothing.
    const DbValue amountValue = Currency::parse(a.amount, amount) ? DbValue::currency(amount) : DbValue::null();
    // The sixteen placeholders are bound in the order of the column list, so a column added to one
    // list must be added to the other at the same place.
    db.Execute(QStringLiteral("INSERT INTO SilinenCekler (OrijinalID, CekTipi, Durum, IslemTarihi, CekNo, Tutar, "
                              "FirmaID, BankaID, BankaIl, BankaSube, IBAN, CiroEdenID, VadeTarihi, Aciklama, "
                              "KullaniciAdi, SilinmeTarihi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {DbValue::longValue(a.originalId), DbValue::text(a.type), DbValue::text(a.status),
                DbValue::date(a.issued), DbValue::text(a.number), amountValue, a.firm, a.bank,
                DbValue::text(a.province), DbValue::text(a.branch), DbValue::text(a.iban), a.endorser,
                DbValue::date(a.due), a.note, DbValue::text(a.deletedBy), DbValue::date(a.deleted)});
}

// Reads back the shown text of every column of one row, in model order, so comparisons see exactly
// what the list displays. The count comes from the model, sixteen after a load.
QStringList rowTexts(const ReportWindow &window, int row)
{
    QStringList texts;
    for (int c = 0; c < window.listModel()->columnCount(); ++c)
        texts << window.listModel()->text(row, c);
    return texts;
}

} // namespace

// Each test gets a new fixture from init, with its own database and message recorder, so no rows
// or messages carry from one test to the next.
class TestSilinenCekler : public QObject {
    Q_OBJECT

    std::unique_ptr<ReportFixture> m_fx;
    // Raw views into m_fx, set in init. cleanup destroys the fixture, so they are valid only while
    // a test runs.
    TestDatabase *m_db = nullptr;
    FakeMessages *m_boxes = nullptr;
    // Counts calls to the program's end handler; tests that provoke failures check it stays 0,
    // showing an error leaves the application running.
    int ended = 0;

    // findChild returns nullptr for a name not present, which emptyArchive relies on to show there
    // is no cmdRaporAl.
    QPushButton *button(SilinenCeklerFrm &w, const char *name)
    {
        return w.findChild<QPushButton *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase() { initTestEnvironment(); }
    void init()
    {
        ended = 0;
        // The clock is fixed on kToday before any window exists, so dates read from it are known
        // in advance.
        m_fx = std::make_unique<ReportFixture>(QDateTime(kToday, QTime(10, 30)));
        m_db = &m_fx->db;
        m_boxes = &m_fx->boxes;
        // Installed anew each time because the lambda captures this test object and the counter
        // was just zeroed.
        Program::setEndHandler([this] { ++ended; });
    }
    void cleanup() { m_fx.reset(); }

    // An empty archive: the 16 titles at their widths, no rows, "0,00"; the controls of the window.
    void emptyArchive()
    {
        SilinenCeklerFrm w;
        // Before load the model has no columns at all; load is what adds the sixteen.
        QCOMPARE(w.listModel()->columnCount(), 0);  // designed without columns
        QVERIFY(w.load());
        QCOMPARE(w.objectName(), QStringLiteral("SilinenCeklerFrm"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Silinen Çekler Raporu"));
        QCOMPARE(w.listModel()->columnCount(), 16);
        for (int c = 0; c < 16; ++c) {
            QCOMPARE(w.listModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), kTitles[c]);
            // Widths are compared in pixels converted with the list's own metrics, so the check
            // does not depend on screen density.
            QCOMPARE(w.list()->columnWidth(c), twipsToPixels(kWidths[c], w.list()));
            QCOMPARE(w.listModel()->columns()[size_t(c)].alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
        QCOMPARE(w.listModel()->rowCount(), 0);
        QCOMPARE(w.totalLabel()->text(), QStringLiteral("0,00"));
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label19"))->text(), QStringLiteral("TOPLAM"));
        QCOMPARE(button(w, "cmdExcel")->text(), QStringLiteral("Excel'e Aktar"));
        QCOMPARE(button(w, "cmdKapat")->text(), QStringLiteral("KAPAT"));
        QVERIFY(!button(w, "cmdKapat")->isHidden());
        // There is no report button: load itself fills the list.
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("cmdRaporAl")));
        QVERIFY(m_boxes->boxes.isEmpty());
    }

    // No default button: Enter in the list exports nothing.
    void enterDoesNotExport()
    {
        // The sandbox records every workbook the export opens; an empty record after Enter shows
        // no export ran.
        ExportSandbox sandbox;
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        w.show();
        // Waiting until the window is exposed lets the key click reach a shown list.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QPushButton *b : w.findChildren<QPushButton *>())
            QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
        QTest::keyClick(w.list(), Qt::Key_Return);
        QVERIFY(sandbox.opened.isEmpty());
        QVERIFY(w.isVisible());
        QVERIFY(m_boxes->boxes.isEmpty());
    }

    // The whole archive, latest deletion day first, every column as the list shows it, and
    // the total of every row whatever its type and status.
    void rowsAndTotal()
    {
        const long long firm = m_db->addFirm(QStringLiteral("Öz Ticaret"));
        const long long bank = m_db->addBank(QStringLiteral("Ziraat"));
        const long long endorser = m_db->addEndorser(QStringLiteral("Ayşe Çelik"));
        const long long goneFirm = m_db->addFirm(QStringLiteral("Kapanan"));
        // The firm is removed after creation, so the archived row points to an ID with no Firmalar
        // row. Its firm column must come out empty rather than make the fill fail.
        m_db->db().Execute(QStringLiteral("DELETE FROM Firmalar WHERE ID = ?"), {DbValue::longValue(goneFirm)});

        Archived older;
        older.originalId = 7;
        older.deleted = kToday.addDays(-1);
        older.type = QStringLiteral("Verilen Çek");
        older.status = QStringLiteral("Ödendi");
        older.amount = QStringLiteral("1234.5678");
        older.firm = DbValue::longValue(goneFirm);
        // An apostrophe in the user name must reach the list unchanged.
        older.deletedBy = QStringLiteral("O'Neil");
        archive(m_db->db(), older);

        Archived today;
        today.originalId = 42;
        today.number = QStringLiteral("B-9");
        today.amount = QStringLiteral("2500");
        today.firm = DbValue::longValue(firm);
        today.bank = DbValue::longValue(bank);
        today.endorser = DbValue::longValue(endorser);
        // Forty-five characters; the list shows only the first thirty, as row 0's last column
        // checks.
        today.note = DbValue::text(QStringLiteral("123456789012345678901234567890abcdefghijklmno"));  // 45
        today.deletedBy = QStringLiteral("zeki");
        archive(m_db->db(), today);

        Archived oldest;
        oldest.originalId = 3;
        // A deletion day in 2024 puts this row last whatever the insert order.
        oldest.deleted = QDate(2024, 1, 2);
        oldest.amount = QString();
        // Exactly thirty characters, so it shows whole.
        oldest.note = DbValue::text(QStringLiteral("123456789012345678901234567890"));  // 30
        archive(m_db->db(), oldest);

        SilinenCeklerFrm w;
        QVERIFY(w.load());
        QVERIFY(m_boxes->boxes.isEmpty());
        // Rows come out by deletion day, latest first: today (ID 42), yesterday (ID 7), then 2024
        // (ID 3). The insert order was 7, 42, 3.
        QCOMPARE(w.listModel()->rowCount(), 3);
        // Fields not set above take the fixture cheque's defaults seen here; the amount 2500 shows
        // as "2.500,00".
        QCOMPARE(rowTexts(w, 0), (QStringList{"42", "zeki", "12.11.2025", "Alınan Çek", "Beklemede", "05.03.2025",
                                              "05.04.2025", "B-9", "2.500,00", "Öz Ticaret", "Ziraat", "Ankara",
                                              "Kızılay", "TR12", "Ayşe Çelik", "123456789012345678901234567890"}));
        // Firm and endorser are empty because the firm's row is gone and no endorser was set.
        // 1234.5678 shows rounded to "1.234,57".
        QCOMPARE(rowTexts(w, 1), (QStringList{"7", "O'Neil", "11.11.2025", "Verilen Çek", "Ödendi", "05.03.2025",
                                              "05.04.2025", "A-100", "1.234,57", "", "", "Ankara", "Kızılay", "TR12",
                                              "", ""}));
        QCOMPARE(rowTexts(w, 2)[0], QStringLiteral("3"));
        QCOMPARE(rowTexts(w, 2)[8], QStringLiteral("0,00"));  // a null amount counts nothing
        QCOMPARE(rowTexts(w, 2)[15], QStringLiteral("123456789012345678901234567890"));
        // Sum over all three rows regardless of type or status: 2500 + 1234.5678 + nothing for the
        // null amount = 3734.5678, shown "3.734,57".
        QCOMPARE(w.totalLabel()->text(), QStringLiteral("3.734,57"));
    }

    // Deleted through the main window on two days: the later deletion stands first, with the
    // user who deleted each cheque, not the one who entered it.
    void deletedThroughTheMainWindow()
    {
        TestDatabase::Cheque c;
        // The cheques are entered as admin while veli deletes them, so column 1 shows the archive
        // keeps the deleting user.
        c.user = DbValue::text(QStringLiteral("admin"));
        c.number = QStringLiteral("dün");
        const long long yesterdays = m_db->addCheque(c);
        c.number = QStringLiteral("bugün");
        const long long todays = m_db->addCheque(c);
        m_db->addUser(QStringLiteral("veli"), QStringLiteral("9"), QStringLiteral("Kullanıcı"));
        {
            // The main window lives only in this block, so it is gone before the report reads the
            // archive.
            AnaFormfrm main;
            QVERIFY(loadMainWindow(main, QStringLiteral("veli"), QStringLiteral("9")));
            // Yesterday's cheque is deleted first with the clock set back a day, then today's with
            // the clock on kToday, so each archived row takes its own deletion day.
            for (const auto &[id, day] : {std::pair{yesterdays, kToday.addDays(-1)}, std::pair{todays, kToday}}) {
                Clock::setNow(QDateTime(day, QTime(9, 0)));
                // Selects the grid row whose first column holds the cheque's ID before pressing
                // cmdSil.
                for (int r = 0; r < main.gridModel()->rowCount(); ++r)
                    if (main.gridModel()->text(r, 0) == QString::number(id))
                        main.grid()->selectRow(r);
                QTest::mouseClick(main.findChild<QPushButton *>(QStringLiteral("cmdSil")), Qt::LeftButton);
            }
        }
        // Only the last message is checked: the success text of the second deletion.
        QCOMPARE(m_boxes->lastText(), QStringLiteral("ÇEK BAŞARIYLA SİLİNDİ ve ARŞİVLENDİ."));
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        QCOMPARE(columnTexts(w, 7), (QStringList{"bugün", "dün"}));
        QCOMPARE(columnTexts(w, 2), (QStringList{"12.11.2025", "11.11.2025"}));
        QCOMPARE(columnTexts(w, 1), (QStringList{"veli", "veli"}));
        // The two archived amounts sum to 200,00.
        QCOMPARE(w.totalLabel()->text(), QStringLiteral("200,00"));
    }

    // A second fill or a second opening builds the 16 columns, never 32.
    void columnsBuiltOnce()
    {
        // One row with all defaults; its amount gives a total of 100,00.
        archive(m_db->db(), Archived{});
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        // Filling a second time must refill the rows, not add columns or duplicate the row.
        w.FillReportList();
        QCOMPARE(w.listModel()->columnCount(), 16);
        QCOMPARE(w.listModel()->rowCount(), 1);
        QCOMPARE(w.totalLabel()->text(), QStringLiteral("100,00"));
        // The opener builds its own window, and the check inside runs on that window: it must be
        // maximized and hold sixteen columns and the one row.
        openThroughOpener<SilinenCeklerFrm>(&OpenReportWindow<SilinenCeklerFrm>, [](SilinenCeklerFrm *frm) {
            QVERIFY(frm->windowState() & Qt::WindowMaximized);
            QCOMPARE(frm->listModel()->columnCount(), 16);
            QCOMPARE(frm->listModel()->rowCount(), 1);
        });
    }

    // A failing fill: a critical message with its description; the window stays open and usable.
    void failingFill()
    {
        // Without the table the fill query fails, while load itself still returns true.
        m_db->db().Execute(QStringLiteral("DROP TABLE SilinenCekler"));
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        QCOMPARE(m_boxes->boxes.size(), 1);
        QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
        QVERIFY2(m_boxes->lastText().startsWith(QStringLiteral("Listeleme hatası: ")), qPrintable(m_boxes->lastText()));
        // The message carries the database error, which names the missing table.
        QVERIFY(m_boxes->lastText().contains(QStringLiteral("SilinenCekler")));
        // Columns are built even though the fill failed, and the total keeps its empty value.
        QCOMPARE(w.listModel()->columnCount(), 16);
        QCOMPARE(w.totalLabel()->text(), QStringLiteral("0,00"));
        QCOMPARE(ended, 0);
        // Still usable: the export writes its title and the titles.
        ExportSandbox sandbox;
        // Cleared so only messages from the export are counted below.
        m_boxes->clear();
        QTest::mouseClick(button(w, "cmdExcel"), Qt::LeftButton);
        QVERIFY(m_boxes->boxes.isEmpty());
        // With no rows the export still opens one workbook.
        QCOMPARE(sandbox.opened.size(), 1);
    }

    // The sheet: the title bold 14 points in A1, the 16 titles bold from A2, the rows from row
    // 3 with the list's texts; no message after a success.
    void exportCells()
    {
        ExportSandbox sandbox;
        Archived a;
        a.originalId = 42;
        a.note = DbValue::text(QStringLiteral("kısa not"));
        a.firm = DbValue::longValue(m_db->addFirm(QStringLiteral("Öz Ticaret")));
        archive(m_db->db(), a);
        a.originalId = 7;
        a.deleted = kToday.addDays(-3);
        // Second row, three days older, so it lands in sheet row 4; 0.5 shows as "0,50".
        a.amount = QStringLiteral("0.5");
        archive(m_db->db(), a);
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        QTest::mouseClick(button(w, "cmdExcel"), Qt::LeftButton);

        QVERIFY(m_boxes->boxes.isEmpty());
        QCOMPARE(sandbox.opened.size(), 1);
        Book book;
        QVERIFY(readBook(sandbox.opened.first(), book));
        // Only A1 is written in row 1.
        QCOMPARE(book.cellsInRow(1), QStringList{"A1"});
        QCOMPARE(book.text("A1"), QStringLiteral("Silinen Çekler Raporu"));
        QVERIFY(book.cell("A1").value("bold").toBool());
        QCOMPARE(book.cell("A1").value("size").toDouble(), 14.0);
        QCOMPARE(book.cellsInRow(2).size(), 16);
        for (int c = 1; c <= 16; ++c) {
            const QString address = columnLetter(c) + QStringLiteral("2");
            QCOMPARE(book.text(address), kTitles[c - 1]);
            QVERIFY2(book.cell(address).value("bold").toBool(), qPrintable(address));
        }
        // Four rows: the title, the titles, then the two archived rows.
        QCOMPARE(book.maxRow(), 4);
        QCOMPARE(book.maxColumn(), 16);
        for (int r = 0; r < 2; ++r) {
            const QStringList texts = rowTexts(w, r);
            for (int c = 1; c <= 16; ++c) {
                const QString address = columnLetter(c) + QString::number(r + 3);
                // A cell the export left out counts as empty text, matching an empty list cell.
                QCOMPARE(book.has(address) ? book.text(address) : QString(), texts[c - 1]);
                QVERIFY2(!book.cell(address).value("bold").toBool(), qPrintable(address));
            }
        }
        QCOMPARE(book.text("A3"), QStringLiteral("42"));
        QCOMPARE(book.text("I4"), QStringLiteral("0,50"));
        QCOMPARE(book.text("P3"), QStringLiteral("kısa not"));
    }

    void exportFailure()
    {
        ExportSandbox sandbox;
        // Makes opening the workbook fail, so the export takes its error path.
        sandbox.openSucceeds = false;
        archive(m_db->db(), Archived{});
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        QTest::mouseClick(button(w, "cmdExcel"), Qt::LeftButton);
        QCOMPARE(m_boxes->boxes.size(), 1);
        QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
        const QString prefix = QStringLiteral("Excel hatası: ");
        QVERIFY(m_boxes->lastText().startsWith(prefix));
        QVERIFY(m_boxes->lastText().size() > prefix.size());
        // The message names a workbook the sandbox kept.
        QVERIFY2(sandbox.keptWorkbookNamedIn(m_boxes->lastText()), qPrintable(m_boxes->lastText()));
        // A failed export leaves the list as it was.
        QCOMPARE(w.listModel()->rowCount(), 1);
    }

    // More rows than a 16-bit row counter holds go out whole: the sheet's own limit is the only one.
    void exportPastTheOldRowLimit()
    {
        ExportSandbox sandbox;
        // 32766 data rows plus the two header rows end on sheet row 32768, one past 32767, the
        // largest value a signed 16-bit counter holds.
        const int rows = 32766;
        // One transaction around the bulk insert.
        m_db->db().BeginTrans();
        // The recursive CTE counts i from 1 to the bound value, giving one row per i with that ID.
        // A raw Tutar of 10000 shows as "1,00", so the total is 32766 × 1,00 = "32.766,00".
        m_db->db().Execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO SilinenCekler (OrijinalID, Tutar, SilinmeTarihi) "
                           "SELECT i, 10000, '2025-11-12' FROM n"),
            {DbValue::longValue(rows)});
        m_db->db().CommitTrans();
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        QCOMPARE(w.listModel()->rowCount(), rows);
        QCOMPARE(w.totalLabel()->text(), QStringLiteral("32.766,00"));
        QTest::mouseClick(button(w, "cmdExcel"), Qt::LeftButton);
        QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->lastText()));
        QCOMPARE(sandbox.opened.size(), 1);
        Book book;
        // Reads sheet rows 1 to rows + 2, the full expected height.
        QVERIFY(readBook(sandbox.opened.first(), book, {1, rows + 2}));
        QCOMPARE(book.maxRow(), rows + 2);
        QCOMPARE(book.text(QStringLiteral("I%1").arg(rows + 2)), QStringLiteral("1,00"));
        // The last sheet row holds the list's last row, showing no row was dropped past the 16-bit
        // boundary.
        QCOMPARE(book.text(QStringLiteral("A%1").arg(rows + 2)), w.listModel()->text(rows - 1, 0));
    }

    // KAPAT and Esc close the window; no width file is written or read.
    void closingKeepsNoWidths_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("KAPAT") << false;
        QTest::newRow("Esc") << true;
    }
    void closingKeepsNoWidths()
    {
        QFETCH(bool, esc);
        SilinenCeklerFrm w;
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A width changed just before closing; had it been saved, the reopened window would show
        // 333 pixels instead of the designed 1200 twips.
        w.list()->setColumnWidth(2, 333);
        if (esc)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            QTest::mouseClick(button(w, "cmdKapat"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // No file matching the width-file pattern appears in the database folder after closing.
        QCOMPARE(QDir(m_db->folder()).entryList({QStringLiteral("*_sutun_genislikleri.txt")}, QDir::Files),
                 QStringList());
        SilinenCeklerFrm again;
        QVERIFY(again.load());
        QCOMPARE(again.list()->columnWidth(2), twipsToPixels(1200, again.list()));
        // Closing the window does not end the program.
        QCOMPARE(ended, 0);
    }
};

QTEST_MAIN(TestSilinenCekler)
#include "tst_silinencekler.moc"
