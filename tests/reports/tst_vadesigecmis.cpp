// The overdue report: its controls and the list it opens with (strictly before today, the most
// recently overdue first, the days since the due date in the sixth column), "YENİLE" after
// midnight, its failure paths, its export, KAPAT and Esc with its width file, and its opener.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/ReportOpeners.h"
#include "reports/VadesiGecmisRaporFrm.h"
#include "ui/GridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace ReportTest;

namespace {

// Tests the overdue-cheque report window with the clock fixed at 9:15 on 12 November 2025 and a
// fresh ReportFixture for each test. Each test fills the fixture's database with addDueCheque or
// TestDatabase::Cheque, builds a Window around a VadesiGecmisRaporFrm, and calls load() before it
// reads the grid, the total label, the recorded message boxes or the exported book. The fixture's
// message-box recorder is shared by every check and must stay empty wherever no message is
// expected. Clock::setNow moves "today" between a load and a refresh, and dropping a table makes
// the report's query fail.
const QDate kToday(2025, 11, 12);
const QString kWidthFile = QStringLiteral("VadesiGecmisform_sutun_genislikleri.txt");

} // namespace

class TestVadesiGecmis : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void daysOverdue_data();
    void daysOverdue();
    void openingState();
    void refreshAfterMidnight();
    void failedQueryAtLoad();
    void failedRefreshKeepsTotal();
    void exportSheet();
    void exportOfAnEmptyResult();
    void exportFailure();
    void escClosesAndKeepsWidths();
    void openerFillsEachTime();

private:
    // Owns the form under test and finds its buttons by object name, so a renamed button gives a
    // null pointer and the click or text check on it fails.
    struct Window {
        VadesiGecmisRaporFrm frm;
        QPushButton *button(const char *name) { return frm.findChild<QPushButton *>(QString::fromLatin1(name)); }
        void refresh() { QTest::mouseClick(button("cmdRaporYenile"), Qt::LeftButton); }
        // The cheque-number column of every grid row, top to bottom, so the expected lists below
        // also check the row order.
        QStringList numbers() const { return columnTexts(frm, ColNumber); }
    };

    // Made in init and destroyed in cleanup, so each test starts from its own database, clock and
    // message-box recorder.
    std::unique_ptr<ReportFixture> m_fx;
};

void TestVadesiGecmis::initTestCase()
{
    initTestEnvironment();
}

void TestVadesiGecmis::init()
{
    m_fx = std::make_unique<ReportFixture>(QDateTime(kToday, QTime(9, 15)));
}

void TestVadesiGecmis::cleanup()
{
    m_fx.reset();
}

// The count from the due date to today, plain digits and " gün önce"; no due date, no text.
void TestVadesiGecmis::daysOverdue_data()
{
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QString>("text");
    QTest::newRow("yesterday") << kToday.addDays(-1) << "1 gün önce";
    QTest::newRow("twelve days") << kToday.addDays(-12) << "12 gün önce";
    // 2020 through 2024 is 366 + 365 × 3 + 366 = 1827 days, and 1 January to 12 November 2025 adds
    // 315, giving 2142 with no grouping dot.
    QTest::newRow("over a year: no thousands separator") << QDate(2020, 1, 1) << "2142 gün önce";
    QTest::newRow("no due date") << QDate() << "";
}

void TestVadesiGecmis::daysOverdue()
{
    QFETCH(QDate, due);
    // A missing due date is passed as a null database value rather than an invalid date, which is
    // the form the report's rows give it.
    QTEST(ReportWindow::DaysOverdue(due.isValid() ? DbValue::date(due) : DbValue::null(), kToday), "text");
}

// Opened and filled: every cheque due before today whatever its type and status, the most
// recently overdue first, one due date's cheques by the latest transaction first.
void TestVadesiGecmis::openingState()
{
    // Only four of these seven are overdue: "bugün" is due today, "yarın" is due tomorrow and
    // "vadesiz" has no due date, so all three must stay out of the list.
    addDueCheque(m_fx->db, QStringLiteral("bugün"), kToday);
    addDueCheque(m_fx->db, QStringLiteral("otuz"), kToday.addDays(-30), QDate(2025, 9, 1), QStringLiteral("Ödendi"),
                 QStringLiteral("0.01"), QStringLiteral("Verilen Çek"));
    addDueCheque(m_fx->db, QStringLiteral("dün"), kToday.addDays(-1), QDate(2025, 10, 1), QStringLiteral("Beklemede"),
                 QStringLiteral("1000"));
    addDueCheque(m_fx->db, QStringLiteral("hafta-eski"), kToday.addDays(-7), QDate(2025, 8, 1),
                 QStringLiteral("Tahsil Edildi"), QStringLiteral("2.5"));
    addDueCheque(m_fx->db, QStringLiteral("yarın"), kToday.addDays(1));
    addDueCheque(m_fx->db, QStringLiteral("hafta-yeni"), kToday.addDays(-7), QDate(2025, 11, 1), QStringLiteral("İade Edildi"),
                 QStringLiteral("20"));
    addDueCheque(m_fx->db, QStringLiteral("vadesiz"), QDate());

    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.objectName(), QStringLiteral("VadesiGecmisRaporFrm"));
    QCOMPARE(w.frm.windowTitle(), QStringLiteral("Vadesi Geçmiş Çekler Raporu"));
    QCOMPARE(w.button("cmdRaporYenile")->text(), QStringLiteral("YENİLE"));
    QVERIFY(w.button("cmdRaporYenile")->isDefault());
    QCOMPARE(w.button("cmdExcelAktar")->text(), QStringLiteral("Excel'e Aktar"));
    QCOMPARE(w.button("cmdKapat")->text(), QStringLiteral("KAPAT"));
    QVERIFY(!w.button("cmdKapat")->isHidden());
    QVERIFY(!w.frm.findChild<QLineEdit *>());
    QVERIFY(!w.frm.findChild<QComboBox *>());
    QVERIFY(!w.frm.findChild<QDateEdit *>());
    QCOMPARE(w.frm.totalLabel()->font().family(), QStringLiteral("Agency FB"));
    QCOMPARE(w.frm.totalLabel()->font().pointSizeF(), 30.0);
    GridModel *model = w.frm.listModel();
    QCOMPARE(model->columnCount(), 15);
    QCOMPARE(model->headerData(ColDays, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("VADESİ KAÇ GÜN GEÇTİ"));
    QVERIFY(model->headerData(ColDue, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("VADE TARİHİ"));

    // Both "hafta" cheques are due seven days ago; "hafta-yeni" comes first because its other
    // date, 2025-11-01, is later than the 2025-08-01 of "hafta-eski".
    QCOMPARE(w.numbers(), (QStringList{"dün", "hafta-yeni", "hafta-eski", "otuz"}));
    QCOMPARE(columnTexts(w.frm, ColDays), (QStringList{"1 gün önce", "7 gün önce", "7 gün önce", "30 gün önce"}));
    const auto alignment = Qt::Alignment(model->data(model->index(0, ColDays), Qt::TextAlignmentRole).toInt());
    QVERIFY(alignment & Qt::AlignRight);
    // 1000 + 20 + 2.5 + 0.01 = 1022.51, shown with Turkish grouping and decimals; statuses such as
    // "Ödendi" and the "Verilen Çek" type still count.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("1.022,51"));
    // A successful load must not show any message box.
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// "YENİLE" takes today afresh: after midnight the cheque due on the day just ended is listed
// with one day, and every other count has grown by one.
void TestVadesiGecmis::refreshAfterMidnight()
{
    // At 23:59:30 the cheque due today is not yet overdue.
    Clock::setNow(QDateTime(kToday, QTime(23, 59, 30)));
    addDueCheque(m_fx->db, QStringLiteral("bugün"), kToday, QDate(2025, 10, 1), QStringLiteral("Beklemede"),
                 QStringLiteral("5"));
    addDueCheque(m_fx->db, QStringLiteral("dün"), kToday.addDays(-1), QDate(2025, 10, 1), QStringLiteral("Beklemede"),
                 QStringLiteral("10"));
    addDueCheque(m_fx->db, QStringLiteral("yarın"), kToday.addDays(1));
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.numbers(), QStringList{"dün"});
    QCOMPARE(columnTexts(w.frm, ColDays), QStringList{"1 gün önce"});

    // Thirty seconds past midnight "bugün" now has a due date strictly before the new today.
    Clock::setNow(QDateTime(kToday.addDays(1), QTime(0, 0, 30)));
    w.refresh();
    QCOMPARE(w.numbers(), (QStringList{"bugün", "dün"}));
    QCOMPARE(columnTexts(w.frm, ColDays), (QStringList{"1 gün önce", "2 gün önce"}));
    // 5 + 10; "yarın" is now due today and so is still left out.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("15,00"));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// A query that fails while loading shows its message before the window is shown; the window
// opens all the same, with an empty list and "0,00".
void TestVadesiGecmis::failedQueryAtLoad()
{
    // Drops a table the report reads so that the query fails inside load().
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Bankalar"));
    Window w;
    QVERIFY(w.frm.load());
    // The window has not been shown yet, so the error message appears before it.
    QVERIFY(!w.frm.isVisible());
    verifyOneCritical(m_fx->boxes, QStringLiteral("Vadesi geçmiş rapor hatası: "));
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
}

void TestVadesiGecmis::failedRefreshKeepsTotal()
{
    addDueCheque(m_fx->db, QStringLiteral("dün"), kToday.addDays(-1), QDate(2025, 10, 1), QStringLiteral("Beklemede"),
                 QStringLiteral("42.5"));
    Window w;
    QVERIFY(w.frm.load());
    // Dropped after a good load so only the refresh fails.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Firmalar"));
    w.refresh();
    verifyOneCritical(m_fx->boxes, QStringLiteral("Vadesi geçmiş rapor hatası: "));
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    // The list empties but the label keeps the 42.5 of the successful load.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("42,50"));
}

// Row 1 holds the total alone, in green Arial 10; E2 is the days column's title and the rows
// carry its texts with " gün önce"; the ID column stays out.
void TestVadesiGecmis::exportSheet()
{
    ExportSandbox sandbox;
    TestDatabase::Cheque c;
    c.number = QStringLiteral("G-12");
    c.due = kToday.addDays(-12);
    c.issued = QDate(2025, 9, 20);
    c.status = QStringLiteral("Karşılıksız");
    c.amount = QStringLiteral("98765.43");
    c.firm = DbValue::longValue(m_fx->db.addFirm(QStringLiteral("Çağrı A.Ş.")));
    c.bank = DbValue::longValue(m_fx->db.addBank(QStringLiteral("Halkbank")));
    c.note = DbValue::text(QStringLiteral("kısa not"));
    const long long id = m_fx->db.addCheque(c);
    // Due 400 days before 12 November 2025, that is 8 October 2024, and has no firm or note, so
    // those cells stay empty.
    addDueCheque(m_fx->db, QStringLiteral("G-400"), kToday.addDays(-400), QDate(2024, 1, 1), QStringLiteral("Ödendi"),
                 QStringLiteral("1.57"), QStringLiteral("Verilen Çek"));
    Window w;
    QVERIFY(w.frm.load());
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);

    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Information);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("VERİLER Excel'e AKTARILDI."));
    Book book;
    QCOMPARE(sandbox.opened.size(), 1);
    QVERIFY(readBook(sandbox.opened.first(), book));
    // Row 1 holds only the total cell.
    QCOMPARE(book.cellsInRow(1), QStringList{"A1"});
    // 98765.43 + 1.57 = 98767.00.
    QCOMPARE(book.text("A1"), QStringLiteral("TOPLAM: 98.767,00"));
    verifyGreenTotal(book, QStringLiteral("A1"));
    QStringList titles = exportedChequeTitles();
    // Index 4 is column E, where this report puts its own days title in place of the shared one.
    titles[4] = QStringLiteral("VADESİ KAÇ GÜN GEÇTİ");
    verifyTitleRow(book, titles);
    // Row 1 total, row 2 titles, rows 3 and 4 the two cheques.
    QCOMPARE(book.maxRow(), 4);
    QCOMPARE(rowTexts(book, 3), (QStringList{"Alınan Çek", "Karşılıksız", "20.09.2025", "31.10.2025", "12 gün önce",
                                             "G-12", "98.765,43", "Çağrı A.Ş.", "Halkbank", "Ankara", "Kızılay",
                                             "TR12", "kısa not"}));
    // The row runs to column N even though M, the endorser column, is empty because no endorser
    // was set.
    QCOMPARE(book.cellsInRow(3).last(), QStringLiteral("N3"));
    QCOMPARE(book.text("M3"), QString());
    QCOMPARE(rowTexts(book, 4), (QStringList{"Verilen Çek", "Ödendi", "01.01.2024", "08.10.2024", "400 gün önce",
                                             "G-400", "1,57", "Ankara", "Kızılay", "TR12"}));
    // The cheque's database ID must not appear in any cell.
    for (const QString &address : book.cells().keys())
        QVERIFY2(book.text(address) != QString::number(id), qPrintable(address));
}

void TestVadesiGecmis::exportOfAnEmptyResult()
{
    ExportSandbox sandbox;
    // Due today, so it is not overdue and the list opens empty.
    addDueCheque(m_fx->db, QStringLiteral("bugün"), kToday);
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("VERİLER Excel'e AKTARILDI."));
    Book book;
    QVERIFY(readBook(sandbox.opened.value(0), book));
    QCOMPARE(book.cellsInRow(1), QStringList{"A1"});
    QCOMPARE(book.text("A1"), QStringLiteral("TOPLAM: 0,00"));
    // An empty result still writes the total row and the title row.
    QCOMPARE(book.maxRow(), 2);
}

void TestVadesiGecmis::exportFailure()
{
    Window w;
    QVERIFY(w.frm.load());
    verifyFailedExport(w.button("cmdExcelAktar"), m_fx->boxes, QStringLiteral("Excel AKTARIM HATASI: "));
}

// KAPAT is shown, so Esc clicks it and the widths are kept.
void TestVadesiGecmis::escClosesAndKeepsWidths()
{
    verifyEscKeepsWidths<VadesiGecmisRaporFrm>(m_fx->db.folder(), kWidthFile);
}

// Each opening from the menu is a fresh window, maximized and already filled on today's date.
void TestVadesiGecmis::openerFillsEachTime()
{
    addDueCheque(m_fx->db, QStringLiteral("dün"), kToday.addDays(-1));
    openThroughOpener<VadesiGecmisRaporFrm>(OpenVadesiGecmisRapor, [](VadesiGecmisRaporFrm *frm) {
        QVERIFY(frm->windowState() & Qt::WindowMaximized);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Vadesi Geçmiş Çekler Raporu"));
        QCOMPARE(columnTexts(*frm, ColNumber), QStringList{"dün"});
        QCOMPARE(columnTexts(*frm, ColDays), QStringList{"1 gün önce"});
    });
    // The opener's window writes the width file when it is closed.
    QVERIFY(QFile::exists(QDir(m_fx->db.folder()).filePath(kWidthFile)));
}

QTEST_MAIN(TestVadesiGecmis)
#include "tst_vadesigecmis.moc"
