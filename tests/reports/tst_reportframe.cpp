// The report window frame, through a small report of the tests' own that lists every cheque
// matching a condition: the list and its texts, the total, the failure path, the connection
// check, the resize rule, the keys, the close paths with their width file, and the export sheet;
// and the total past the currency's range in every report that stands on the frame's total.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/BankaRaporFrm.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
#include "reports/KullaniciRaporFrm.h"
#include "reports/ReportWindow.h"
#include "reports/SilinenCeklerFrm.h"
#include "reports/VadeRaporFrm.h"
#include "reports/VadesiGecmisRaporFrm.h"
#include "reports/VadesiYaklasanRaporFrm.h"
#include "ui/GridModel.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QComboBox>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace ReportTest;

namespace {

// The width file that closePaths expects: after a saving close, the test's folder must hold
// exactly this one file matching "*_sutun_genislikleri.txt", and the next ProbeReport with the
// same options reads the widths back from it.
const QString kWidthFile = QStringLiteral("Deneme_sutun_genislikleri.txt");

// The three switches closePaths varies, in the order it brace-initialises them. By default KAPAT
// is hidden, clicking it saves, and the widths go to kWidthFile; an empty widthFile turns saving
// off, as the "no width file" row checks.
struct ProbeOptions {
    bool closeShown = false;
    bool closeSaves = true;
    QString widthFile = kWidthFile;
};

// A frame-only report: a run button, an export button, the total frame and the close button on the
// shared ReportWindow, filled by one statement over all cheques whose WHERE text the caller gives.
class ProbeReport : public ReportWindow {
public:
    explicit ProbeReport(const ProbeOptions &options = {})
        : ReportWindow(designFor(options), nullptr)
    {
        // The run button is made the default button below, so Enter in the window clicks it;
        // enterRunsDefaultButton depends on that.
        auto *run = addButton(QStringLiteral("cmdRaporAl"), QStringLiteral("RAPOR AL"), 120, 240, 2025, 705);
        auto *excel = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 120, 990, 2025, 705);
        addTotalFrame(2250, 90, 3045, 1575);
        addCloseButton(5400, 990, 2025, 705);
        setDefaultButton(run);
        // The lambda reads condition when the click happens, not when the connection is made, so a
        // click or Enter runs whatever condition holds then; an empty condition lists every
        // cheque.
        connect(run, &QPushButton::clicked, this, [this] { Run(condition); });
        connect(excel, &QPushButton::clicked, this, &ReportWindow::ExportListToExcel);
    }

    // Returns false when the list could not be filled; the frame then has shown its own error box.
    // Rows come in ID order, so row 0 is the first cheque added and the failure tests know which
    // rows were read before the bad one.
    bool Run(const QString &where) { return FillList(ReportStatement(where, QStringLiteral("ORDER BY c.ID"))); }

    QString condition;

protected:
    // Loading this report only makes sure a connection exists. The list stays empty until a run,
    // as enterRunsDefaultButton checks right after load.
    bool loadStep() override { return EnsureConnection(); }
    // The cells of the sheet's first row: the condition in A1 and, in B1, the total label's text
    // as shown, bold at size 14. A failed total therefore reaches the sheet as "TOPLAM:
    // Hesaplanamadı".
    QList<CriteriaCell> exportCriteria() const override
    {
        return {{QStringLiteral("Koşul: ") + condition},
                {QStringLiteral("TOPLAM: ") + totalLabel()->text(), CellFont{.size = 14, .bold = true}}};
    }

private:
    // Only the options vary between windows. The caption, sheet name and message texts are fixed,
    // and the failure tests compare against fillErrorPrefix and the export texts given here.
    static Design designFor(const ProbeOptions &o)
    {
        Design d;
        d.windowName = QStringLiteral("ProbeReport");
        d.caption = QStringLiteral("Deneme Raporu");
        d.widthFile = o.widthFile;
        d.closeButtonShown = o.closeShown;
        d.closeButtonSaves = o.closeSaves;
        d.fillErrorPrefix = QStringLiteral("Deneme raporu hatası: ");
        d.sheetBaseName = QStringLiteral("Deneme");
        d.exportDoneMessage = QStringLiteral("Aktarıldı.");
        d.exportErrorPrefix = QStringLiteral("Aktarım hatası: ");
        return d;
    }
};

// init pins the clock to 14:30 on this day, so day counts are fixed. For example, a cheque due on
// 17.03.2025 shows 12 days, and one due yesterday shows -1.
const QDate kToday(2025, 3, 5);

// A report on the frame's total, run through its own controls.
struct TotalReport {
    const char *name;
    std::function<std::unique_ptr<ReportWindow>()> make;
    const char *runButton;     // nullptr: the report has none and is filled again directly
    const char *bankChoice;    // a list of banks whose first bank is chosen before the run
    const char *prefix;        // the report's fill-error prefix
    int dueInDays;             // the cheques' due date from today, so that the report lists them
    bool totalCell;            // its export writes "TOPLAM: " and the label's text in row 1
};

// A captureless factory, so each row of kTotalReports can hold a different form type behind the
// same std::function returning a ReportWindow.
template <class Frm>
std::unique_ptr<ReportWindow> make()
{
    return std::make_unique<Frm>();
}

// The reports that total through the frame. Coming-due reports need a due date of tomorrow (+1)
// and overdue reports yesterday (-1), while the others list cheques due today. Only the
// deleted-cheques row has no run button, and runReport's cast relies on that.
const TotalReport kTotalReports[] = {
    {"due date", make<VadeRaporFrm>, "cmdRaporAl", nullptr, "Listeleme hatası: ", 0, true},
    {"bank", make<BankaRaporFrm>, "cmdRaporAl", "cmbBankaSec", "Banka raporu hatası: ", 0, true},
    {"firm", make<FirmaRaporFrm>, "cmdRaporAl", nullptr, "Firma raporu hatası: ", 0, true},
    {"endorser", make<CiroEdenRaporFrm>, "cmdRaporAl", nullptr, "Ciro eden raporu hatası: ", 0, true},
    {"coming due", make<VadesiYaklasanRaporFrm>, "cmdRaporAl", nullptr, "Vadesi yaklaşan rapor hatası: ", 1, true},
    {"overdue", make<VadesiGecmisRaporFrm>, "cmdRaporYenile", nullptr, "Vadesi geçmiş rapor hatası: ", -1, true},
    {"per user", make<KullaniciRaporFrm>, "cmdRaporAl", nullptr, "Kullanıcı raporu hatası: ", 0, false},
    {"deleted cheques", make<SilinenCeklerFrm>, nullptr, nullptr, "Listeleme hatası: ", 0, false},
};

// One data row per report, tagged with its name and carrying only the index into kTotalReports,
// since the row holds a std::function.
void addTotalReportsData()
{
    QTest::addColumn<int>("report");
    for (int i = 0; i < int(std::size(kTotalReports)); ++i)
        QTest::newRow(kTotalReports[i].name) << i;
}

// A cheque that the report lists: of the first bank, due as the report wants it, issued on the
// day given (the reports list the newest first when the due dates are the same) and put in the
// archive too, which the deleted-cheques report lists, deleted on the day it was issued.
void addListedCheque(TestDatabase &db, const TotalReport &report, long long bank, const QString &amount,
                     const QDate &issued = kToday)
{
    TestDatabase::Cheque c;
    c.amount = amount;
    c.issued = issued;
    // The due date is set relative to kToday rather than the pinned clock's date, which is the
    // same day, so the filter of each report keeps the cheque.
    c.due = kToday.addDays(report.dueInDays);
    c.bank = DbValue::longValue(bank);
    const long long id = db.addCheque(c);
    // Copies the new row into SilinenCekler with SilinmeTarihi taken from IslemTarihi, so the
    // deleted-cheques report sees the same amount and the same issue-day order as the other
    // reports.
    db.db().Execute(QStringLiteral("INSERT INTO SilinenCekler (OrijinalID, CekTipi, Durum, IslemTarihi, CekNo, Tutar, "
                                   "BankaID, VadeTarihi, KullaniciAdi, SilinmeTarihi) "
                                   "SELECT ID, CekTipi, Durum, IslemTarihi, CekNo, Tutar, BankaID, VadeTarihi, "
                                   "KullaniciAdi, IslemTarihi FROM Cekler WHERE ID = ?"),
                    {DbValue::longValue(id)});
}

// Fills a report the way a user would: it picks the bank where the report needs one, then clicks
// its run button. The deleted-cheques report has none, so it is refilled through FillReportList.
void runReport(ReportWindow &w, const TotalReport &report)
{
    // Index 1 is the first bank in the list, as the field's comment has it; with a single bank
    // added by prepareTotalReports, that is the bank every cheque uses.
    if (report.bankChoice)
        w.findChild<QComboBox *>(QString::fromLatin1(report.bankChoice))->setCurrentIndex(1);
    // The cast in the else branch holds only because the deleted-cheques row is the one entry in
    // kTotalReports with a null runButton.
    if (report.runButton)
        QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(report.runButton)), Qt::LeftButton);
    else
        static_cast<SilinenCeklerFrm &>(w).FillReportList();
}

} // namespace

// Each test opens windows on a fresh TestDatabase with a fake message sink, and every message box
// the code raises is counted there. Most tests assert no box, exactly one box, or its icon and
// text.
class TestReportFrame : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, then init and cleanup around every test function and every
    // data row, so no cheque, clock or user survives from one row to the next.
    void initTestCase();
    void init();
    void cleanup();

    void designedList();
    void emptyResult();
    void rowTexts();
    void dayColumn_data();
    void dayColumn();
    void dayCountsAreThoseOfTheRun();
    void noteExcerpt_data();
    void noteExcerpt();
    void secondRunReplacesFirst();
    void totalIsExactAndCountsNullAsZero();
    void failedStatementKeepsTotal();
    void totalPastTheRangeFails_data();
    void totalPastTheRangeFails();
    void partialSumsPastTheRange_data();
    void partialSumsPastTheRange();
    void amountPastTheRangeFails();
    void connectionCheck_data();
    void connectionCheck();
    void listFollowsWindow();
    void tooLowWindowKeepsListHeight();
    void enterRunsDefaultButton();
    void closePaths_data();
    void closePaths();
    void exportSheet();
    void exportFailure();
    void lateOpenerFailureAfterWindowClosed();

private:
    // The logged-in user whose cheques the per-user report lists, and the bank that the bank
    // report chooses (returned).
    long long prepareTotalReports()
    {
        // Sets the logged-in user whose cheques the per-user report lists, and the role; cleanup
        // clears both.
        Module1::CurrentUserName = QStringLiteral("admin");
        Module1::CurrentUserRole = QStringLiteral("SüperAdmin");
        return m_db->addBank(QStringLiteral("Ziraat"));
    }

    // Made anew in init and dropped in cleanup; m_boxes is reset first, then the database.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_boxes;
};

void TestReportFrame::initTestCase()
{
    initTestEnvironment();
}

void TestReportFrame::init()
{
    // A fixed afternoon time on kToday. dayCountsAreThoseOfTheRun later moves the clock to just
    // after midnight of the next day.
    Clock::setNow(QDateTime(kToday, QTime(14, 30)));
    m_db = std::make_unique<TestDatabase>();
    m_boxes = std::make_unique<FakeMessages>();
}

void TestReportFrame::cleanup()
{
    m_boxes.reset();
    m_db.reset();
    // Hands the clock back to the real time and drops any end handler, so a later test cannot see
    // this test's clock or handler.
    Clock::setNow(QDateTime());
    Program::setEndHandler(nullptr);
    Module1::CurrentUserName.clear();
    Module1::CurrentUserRole.clear();
}

// The 15 columns as designed: titles, the two right-aligned number columns, 1440 twips each.
void TestReportFrame::designedList()
{
    ProbeReport w;
    QVERIFY(w.load());
    const QStringList titles{"ID", "ÇEK TİPİ", "DURUM", "İŞLEM TARİHİ", "VADE TARİHİ", "VADEYE KALAN GÜN",
                             "ÇEK NO", "TUTAR", "FİRMA", "BANKA", "BANKA İL", "BANKA ŞUBE", "İBAN",
                             "CİRO EDEN", "AÇIKLAMA"};
    QAbstractItemModel *model = w.list()->model();
    QCOMPARE(model->columnCount(), titles.size());
    QCOMPARE(w.list()->objectName(), QStringLiteral("ListView1"));
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("Picture1")));
    for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // Only the day count and the amount are right-aligned; every other header must not carry
        // AlignRight.
        const bool right = c == ColDays || c == ColAmount;
        const auto align = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        QVERIFY2(bool(align & Qt::AlignRight) == right, qPrintable(titles[c]));
        // 1440 twips is one inch, so every column starts one inch wide at the list's DPI.
        // closePaths compares against the same figure for columns that no width file has changed.
        QCOMPARE(w.list()->columnWidth(c), twipsToPixels(1440, w.list()));
    }
    QCOMPARE(w.list()->font().family(), QStringLiteral("Tahoma"));
    QVERIFY(w.list()->font().bold());
    QCOMPARE(w.totalLabel()->objectName(), QStringLiteral("lblToplam"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label19"))->text(), QStringLiteral("TOPLAM"));
}

void TestReportFrame::emptyResult()
{
    // The single cheque does not match the condition, so the run succeeds with no rows; the total
    // shows a zero amount in the currency format and no box is raised.
    TestDatabase::Cheque c;
    c.number = QStringLiteral("A-1");
    m_db->addCheque(c);
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QStringLiteral("c.CekNo = 'YOK'")));
    QCOMPARE(w.listModel()->rowCount(), 0);
    QCOMPARE(w.totalLabel()->text(), QStringLiteral("0,00"));
    QVERIFY(m_boxes->boxes.isEmpty());
}

// Every column's text of a full row, and the empty names of a cheque without references.
void TestReportFrame::rowTexts()
{
    TestDatabase::Cheque full;
    full.type = QStringLiteral("Verilen Çek");
    full.status = QStringLiteral("Tahsil Edildi");
    full.issued = QDate(2025, 2, 28);
    full.due = QDate(2025, 3, 17);
    full.number = QStringLiteral("B-7");
    // With "." for thousands and "," for decimals, 12000.5 is shown as 12.000,50. The due date
    // 17.03.2025 is 12 days after the pinned 05.03.2025.
    full.amount = QStringLiteral("12000.5");
    full.firm = DbValue::longValue(m_db->addFirm(QStringLiteral("Yıldız A.Ş.")));
    full.bank = DbValue::longValue(m_db->addBank(QStringLiteral("Ziraat")));
    full.endorser = DbValue::longValue(m_db->addEndorser(QStringLiteral("Mehmet Öz")));
    full.province = QStringLiteral("İzmir");
    full.branch = QStringLiteral("Alsancak");
    full.iban = QStringLiteral("TR99");
    full.note = DbValue::text(QStringLiteral("Kısa not"));
    const long long fullId = m_db->addCheque(full);
    TestDatabase::Cheque bare;
    bare.number = QStringLiteral("B-8");
    // Has no firm, bank, endorser or note, so rows 1's name and note columns must be empty
    // strings. It comes second because rows are ordered by ID.
    const long long bareId = m_db->addCheque(bare);

    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QString()));
    QCOMPARE(w.listModel()->rowCount(), 2);
    QStringList row;
    for (int c = 0; c < 15; ++c)
        row << w.listModel()->text(0, c);
    QCOMPARE(row, (QStringList{QString::number(fullId), "Verilen Çek", "Tahsil Edildi", "28.02.2025", "17.03.2025",
                               "12", "B-7", "12.000,50", "Yıldız A.Ş.", "Ziraat", "İzmir", "Alsancak", "TR99",
                               "Mehmet Öz", "Kısa not"}));
    QCOMPARE(w.listModel()->text(1, ColId), QString::number(bareId));
    QCOMPARE(w.listModel()->text(1, ColFirm), QString());
    QCOMPARE(w.listModel()->text(1, ColBank), QString());
    QCOMPARE(w.listModel()->text(1, ColEndorser), QString());
    QCOMPARE(w.listModel()->text(1, ColNote), QString());
    // What the grid shows is that text, aligned as designed.
    const QModelIndex amount = w.list()->model()->index(0, ColAmount);
    QCOMPARE(amount.data().toString(), QStringLiteral("12.000,50"));
    QVERIFY(amount.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

void TestReportFrame::dayColumn_data()
{
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QString>("dueText");
    QTest::addColumn<QString>("days");
    QTest::newRow("due today") << kToday << "05.03.2025" << "0";
    QTest::newRow("due yesterday") << kToday.addDays(-1) << "04.03.2025" << "-1";
    QTest::newRow("due in twelve days") << kToday.addDays(12) << "17.03.2025" << "12";
    // 1500 days must come out as "1500", with no thousands dot like the one the amount column
    // uses.
    QTest::newRow("across a year, no separator") << kToday.addDays(1500) << kToday.addDays(1500).toString("dd.MM.yyyy")
                                                << "1500";
    // A cheque with no due date leaves both the date and the day count empty, rather than counting
    // from some default date.
    QTest::newRow("no due date") << QDate() << "" << "";
}

void TestReportFrame::dayColumn()
{
    QFETCH(QDate, due);
    TestDatabase::Cheque c;
    c.due = due;
    m_db->addCheque(c);
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QString()));
    QCOMPARE(w.listModel()->rowCount(), 1);
    QTEST(w.listModel()->text(0, ColDue), "dueText");
    QTEST(w.listModel()->text(0, ColDays), "days");
}

// The day counts are those of the day the list was filled; the next run counts afresh.
void TestReportFrame::dayCountsAreThoseOfTheRun()
{
    TestDatabase::Cheque c;
    c.due = kToday.addDays(3);
    m_db->addCheque(c);
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QString()));
    QCOMPARE(w.listModel()->text(0, ColDays), QStringLiteral("3"));
    // Moves the clock to 00:05 on the next day. The grid still shows 3 because the count was
    // stored as text when the list was filled, and only the second Run counts afresh, giving 2.
    Clock::setNow(QDateTime(kToday.addDays(1), QTime(0, 5)));
    QCOMPARE(w.list()->model()->index(0, ColDays).data().toString(), QStringLiteral("3"));
    QVERIFY(w.Run(QString()));
    QCOMPARE(w.listModel()->text(0, ColDays), QStringLiteral("2"));
}

void TestReportFrame::noteExcerpt_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("shown");
    // 29 "ş" followed by "Ğ" make exactly 30 characters: that is the longest note shown whole, and
    // with one more character the note becomes the first 30 characters plus "...".
    const QString thirty = QString(29, QChar(u'ş')) + QStringLiteral("Ğ");
    QTest::newRow("30 characters whole") << thirty << thirty;
    QTest::newRow("31 characters cut") << thirty + QStringLiteral("x") << thirty + QStringLiteral("...");
    QTest::newRow("short") << QStringLiteral("not") << QStringLiteral("not");
    // An emoji of two UTF-16 units, a flag and a letter with a combining accent are one
    // character each: as the 30th they stay whole.
    const std::pair<const char *, QString> characters[] = {{"emoji", QStringLiteral("\U0001F600")},
                                                           {"flag", QStringLiteral("\U0001F1F9\U0001F1F7")},
                                                           {"decomposed â", QStringLiteral("a\u0302")}};
    for (const auto &[name, character] : characters) {
        // Each row pairs a note whose 30th character is the one under test with the same note plus
        // "x". The first must come back unchanged, and the second must be cut right after that
        // character.
        const QString thirtieth = QString(29, QChar(u'ş')) + character;
        QTest::addRow("%s as the 30th, whole", name) << thirtieth << thirtieth;
        QTest::addRow("%s as the 30th, cut after it", name) << thirtieth + QStringLiteral("x")
                                                             << thirtieth + QStringLiteral("...");
    }
}

void TestReportFrame::noteExcerpt()
{
    QFETCH(QString, note);
    TestDatabase::Cheque c;
    c.note = DbValue::text(note);
    m_db->addCheque(c);
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QString()));
    QTEST(w.listModel()->text(0, ColNote), "shown");
}

void TestReportFrame::secondRunReplacesFirst()
{
    // Cheques A-1 and A-2 total 100 + 250.25 = 350,25. The B run must replace both the rows and
    // the total, leaving only 7,00, rather than add to them.
    for (const auto &[number, amount] : {std::pair{"A-1", "100"}, std::pair{"A-2", "250.25"}, std::pair{"B-1", "7"}}) {
        TestDatabase::Cheque c;
        c.number = QString::fromLatin1(number);
        c.amount = QString::fromLatin1(amount);
        m_db->addCheque(c);
    }
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QStringLiteral("c.CekNo LIKE 'A%'")));
    QCOMPARE(columnTexts(w, ColNumber), (QStringList{"A-1", "A-2"}));
    QCOMPARE(w.totalLabel()->text(), QStringLiteral("350,25"));
    QVERIFY(w.Run(QStringLiteral("c.CekNo LIKE 'B%'")));
    QCOMPARE(columnTexts(w, ColNumber), (QStringList{"B-1"}));
    QCOMPARE(w.totalLabel()->text(), QStringLiteral("7,00"));
}

void TestReportFrame::totalIsExactAndCountsNullAsZero()
{
    // 0.1 + 0.2 + 98765432109.07 must come to exactly ,37 in the last digits. Any drift when
    // summing these amounts as floating point would show up in the cents of the total.
    for (const char *amount : {"0.1", "0.2", "98765432109.07", "5"}) {
        TestDatabase::Cheque c;
        c.amount = QString::fromLatin1(amount);
        m_db->addCheque(c);
    }
    m_db->db().Execute(QStringLiteral("UPDATE Cekler SET Tutar = NULL WHERE Tutar = 50000"));
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QString()));
    QCOMPARE(w.listModel()->rowCount(), 4);
    QCOMPARE(w.listModel()->text(3, ColAmount), QStringLiteral("0,00"));
    QCOMPARE(w.totalLabel()->text(), QStringLiteral("98.765.432.109,37"));
}

// A failed statement: the window's message, the list emptied before it ran, the total kept.
void TestReportFrame::failedStatementKeepsTotal()
{
    TestDatabase::Cheque c;
    c.amount = QStringLiteral("300");
    m_db->addCheque(c);
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QString()));
    QCOMPARE(w.totalLabel()->text(), QStringLiteral("300,00"));

    // Dropping the firm table after a good run makes the same statement fail. The earlier 300,00
    // is there to show that a failed statement leaves the total label untouched.
    m_db->db().Execute(QStringLiteral("DROP TABLE Firmalar"));
    QVERIFY(!w.Run(QString()));
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
    const QString prefix = QStringLiteral("Deneme raporu hatası: ");
    QVERIFY(m_boxes->lastText().startsWith(prefix));
    // The text must carry a description after the prefix, not the prefix alone.
    QVERIFY(m_boxes->lastText().size() > prefix.size());
    // The list was cleared before the statement ran, so the failure leaves it empty even though
    // the previous run had one row.
    QCOMPARE(w.listModel()->rowCount(), 0);
    QCOMPARE(w.totalLabel()->text(), QStringLiteral("300,00"));
}

// Two cheques of 900.000.000.000.000,00 sum past the currency's range: every report on the
// frame's total takes its error path with the overflow's description, keeps the rows it read,
// and shows "Hesaplanamadı" in place of a total: neither a wrapped figure nor the total of the
// run before, in the window or in its export.
void TestReportFrame::totalPastTheRangeFails_data()
{
    addTotalReportsData();
}

void TestReportFrame::totalPastTheRangeFails()
{
    QFETCH(int, report);
    const TotalReport &r = kTotalReports[report];
    const long long bank = prepareTotalReports();
    // The first run, with 10, sets a previous total of 10,00. The overflowing run must then
    // replace it with "Hesaplanamadı", not keep 10,00.
    addListedCheque(*m_db, r, bank, QStringLiteral("10"));
    const std::unique_ptr<ReportWindow> w = r.make();
    QVERIFY(w->load());
    runReport(*w, r);
    QVERIFY(m_boxes->boxes.isEmpty());
    QCOMPARE(w->listModel()->rowCount(), 1);
    QCOMPARE(w->totalLabel()->text(), QStringLiteral("10,00"));

    // 10 + 900.000.000.000.000 + 900.000.000.000.000 comes to about 1,8 × 10^15. That is past the
    // currency's upper limit of about 922.337.203.685.477, so the sum cannot be represented.
    addListedCheque(*m_db, r, bank, QStringLiteral("900000000000000"));
    addListedCheque(*m_db, r, bank, QStringLiteral("900000000000000"));
    runReport(*w, r);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
    QCOMPARE(m_boxes->lastText(),
             QString::fromUtf8(r.prefix) + QStringLiteral("Taşma: toplam, para biriminin sınırını aşıyor."));
    // All three cheques stay listed: the overflow fails the total, not the reading of the rows.
    QCOMPARE(w->listModel()->rowCount(), 3);
    QCOMPARE(w->totalLabel()->text(), QStringLiteral("Hesaplanamadı"));

    ExportSandbox sandbox;
    w->ExportListToExcel();
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // Only the cells of row 1 beginning with "TOPLAM" are checked. Reports whose export has no
    // total cell must write none at all, rather than a stale or wrapped figure.
    const QStringList totalCells = ReportTest::rowTexts(book, 1).filter(QRegularExpression(QStringLiteral("^TOPLAM")));
    QCOMPARE(totalCells, r.totalCell ? QStringList{QStringLiteral("TOPLAM: Hesaplanamadı")} : QStringList());
}

// +900.000.000.000.000, +900.000.000.000.000, -900.000.000.000.000 listed in that order: the
// running sum passes the currency's range after the second row, the total lies within it.
void TestReportFrame::partialSumsPastTheRange_data()
{
    addTotalReportsData();
}

void TestReportFrame::partialSumsPastTheRange()
{
    QFETCH(int, report);
    const TotalReport &r = kTotalReports[report];
    const long long bank = prepareTotalReports();
    // The issue dates go from newest to oldest, so with equal due dates the reports list the rows
    // as +, +, -. The running sum reaches 1,8 × 10^15, past the range, before the last row brings
    // it back to 9 × 10^14.
    addListedCheque(*m_db, r, bank, QStringLiteral("900000000000000"), kToday);
    addListedCheque(*m_db, r, bank, QStringLiteral("900000000000000"), kToday.addDays(-1));
    addListedCheque(*m_db, r, bank, QStringLiteral("-900000000000000"), kToday.addDays(-2));
    const std::unique_ptr<ReportWindow> w = r.make();
    QVERIFY(w->load());
    runReport(*w, r);
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->lastText()));
    // Listed in that order.
    const auto &columns = w->listModel()->columns();
    const auto amount = std::find_if(columns.begin(), columns.end(),
                                     [](const GridModel::Column &c) { return c.field == QStringLiteral("Tutar"); });
    QVERIFY(amount != columns.end());
    QCOMPARE(columnTexts(*w, int(amount - columns.begin())),
             (QStringList{"900.000.000.000.000,00", "900.000.000.000.000,00", "-900.000.000.000.000,00"}));
    // The total that fits must be shown even though a running sum on the way did not fit, and no
    // error box is raised.
    QCOMPARE(w->totalLabel()->text(), QStringLiteral("900.000.000.000.000,00"));
}

// An amount stored by another program as a real past the currency's range (1e15 + 0.5 lira) is
// never read wrapped round (to -922.337.203.685.477,58): the list takes its failure path.
void TestReportFrame::amountPastTheRangeFails()
{
    for (const char *number : {"A-1", "A-2", "A-3"}) {
        TestDatabase::Cheque c;
        c.number = QString::fromLatin1(number);
        m_db->addCheque(c);
    }
    // A-2 gets a real amount of 1e15 + 0.5, which is larger than the currency's maximum. A-1 and
    // A-3 keep the default amount of 100.
    m_db->db().Execute(QStringLiteral("UPDATE Cekler SET Tutar = 1e15 + 0.5 WHERE CekNo = 'A-2'"));
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(!w.Run(QString()));
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
    QCOMPARE(m_boxes->lastText(),
             QStringLiteral("Deneme raporu hatası: Tutar para biriminin sınırı dışında: 1000000000000000.5"));
    // Rows come in ID order, so A-1 was read before the fill stopped at A-2, and A-3 is never
    // read. The total label is not updated and still reads 0,00.
    QCOMPARE(columnTexts(w, ColNumber), QStringList{"A-1"});
    QCOMPARE(columnTexts(w, ColAmount), QStringList{"100,00"});
    QCOMPARE(w.totalLabel()->text(), QStringLiteral("0,00"));
}

// The common form: a closed or absent connection is opened before the statement runs.
void TestReportFrame::connectionCheck_data()
{
    QTest::addColumn<bool>("absent");
    QTest::newRow("closed") << false;
    QTest::newRow("absent") << true;
}

void TestReportFrame::connectionCheck()
{
    QFETCH(bool, absent);
    m_db->addCheque({});
    ProbeReport w;
    QVERIFY(w.load());
    // Covers both a connection object that is gone and one that exists but is closed; Run must
    // leave an open connection either way.
    if (absent)
        Module1::DbConnection.reset();
    else
        Module1::DbConnection->Close();
    QVERIFY(w.Run(QString()));
    QVERIFY(Module1::DbConnection);
    QCOMPARE(Module1::DbConnection->state(), Connection::adStateOpen);
    QCOMPARE(w.listModel()->rowCount(), 1);
    QVERIFY(m_boxes->boxes.isEmpty());
}

// Width: the outer width less 120 twips; height: the outer height less 2500 twips; the bottom
// panel keeps to the bottom edge.
void TestReportFrame::listFollowsWindow()
{
    ProbeReport w;
    QVERIFY(w.load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // For each size, the test waits with QTRY_COMPARE until the window manager has applied it. The
    // list rule uses the outer frame size, including the decorations, while the bottom panel uses
    // the client size.
    for (const QSize size : {QSize(1000, 600), QSize(1300, 760), QSize(700, 400)}) {
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        const QSize outer = w.frameGeometry().size();
        QCOMPARE(w.list()->width(), outer.width() - twipsToPixels(120, &w));
        QCOMPARE(w.list()->height(), outer.height() - twipsToPixels(2500, &w));
        QCOMPARE(w.list()->pos(), QPoint(0, 0));
        // The bottom panel is 1785 twips high and spans the whole client width, with its top edge
        // placed 1785 twips above the client's bottom.
        QCOMPARE(w.bottomPanel()->geometry(), QRect(0, size.height() - twipsToPixels(1785, &w), size.width(),
                                                     twipsToPixels(1785, &w)));
    }
}

void TestReportFrame::tooLowWindowKeepsListHeight()
{
    ProbeReport w;
    QVERIFY(w.load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1000, 600);
    QTRY_COMPARE(w.size(), QSize(1000, 600));
    const int heightBefore = w.list()->height();
    // Makes the outer height 20 pixels less than 2500 twips, which would give the list a negative
    // height. At 96 DPI, 2500 twips is about 167 pixels, so with a frame of 30 pixels the client
    // height would be about 117. The height rule is then skipped while the width still follows.
    const int tooLow = twipsToPixels(2500, &w) - (w.frameGeometry().height() - w.height()) - 20;
    w.resize(800, tooLow);
    QTRY_COMPARE(w.size(), QSize(800, tooLow));
    QCOMPARE(w.list()->height(), heightBefore);
    QCOMPARE(w.list()->width(), w.frameGeometry().width() - twipsToPixels(120, &w));
}

void TestReportFrame::enterRunsDefaultButton()
{
    m_db->addCheque({});
    ProbeReport w;
    QVERIFY(w.load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.findChild<QPushButton *>(QStringLiteral("cmdRaporAl"))->isDefault());
    // Loading does not fill the list; only Enter, through the default button, runs the empty
    // condition and lists the one cheque.
    QCOMPARE(w.listModel()->rowCount(), 0);
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(w.listModel()->rowCount(), 1);
}

// How the window closes and whether its widths are kept: a column dragged to 150 pixels comes
// back at 150 in the next window that loads the file.
void TestReportFrame::closePaths_data()
{
    QTest::addColumn<bool>("closeShown");
    QTest::addColumn<bool>("closeSaves");
    QTest::addColumn<QString>("widthFile");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    // KAPAT hidden and the window closed from its frame. The "unload saves" row shows that the
    // widths are written when the window unloads even though clicking KAPAT itself does not save.
    // Esc closes the window only while KAPAT is shown.
    QTest::newRow("close box") << false << true << kWidthFile << "closeBox" << true << true;
    QTest::newRow("shown KAPAT that saves") << true << true << kWidthFile << "kapat" << true << true;
    QTest::newRow("shown KAPAT, unload saves") << true << false << kWidthFile << "kapat" << true << true;
    QTest::newRow("Esc with KAPAT shown") << true << true << kWidthFile << "esc" << true << true;
    QTest::newRow("Esc with KAPAT hidden") << false << true << kWidthFile << "esc" << false << false;
    QTest::newRow("no width file") << true << true << QString() << "kapat" << true << false;
}

void TestReportFrame::closePaths()
{
    QFETCH(bool, closeShown);
    QFETCH(bool, closeSaves);
    QFETCH(QString, widthFile);
    QFETCH(QString, action);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    const ProbeOptions options{closeShown, closeSaves, widthFile};

    {
        ProbeReport w(options);
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *kapat = w.findChild<QPushButton *>(QStringLiteral("cmdKapat"));
        QCOMPARE(kapat->isVisible(), closeShown);
        // A column narrowed to 0 must come back as 0, and not be reset to the designed width.
        w.list()->setColumnWidth(2, 150);
        w.list()->setColumnWidth(5, 0);
        if (action == "closeBox")
            w.close();
        else if (action == "kapat")
            QTest::mouseClick(kapat, Qt::LeftButton);
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        // The block ends the window's life before the folder is read. The "Esc with KAPAT hidden"
        // row shows that destroying a window that is still open writes no file.
        QCOMPARE(!w.isVisible(), closes);
    }

    const QDir folder(m_db->folder());
    const QStringList files = folder.entryList({QStringLiteral("*_sutun_genislikleri.txt")}, QDir::Files);
    QCOMPARE(!files.isEmpty(), saved);
    if (!saved)
        return;
    QCOMPARE(files, QStringList{kWidthFile});
    QFile file(folder.filePath(kWidthFile));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One CRLF-terminated line per list column, 15 in all.
    QCOMPARE(file.readAll().count("\r\n"), 15);

    ProbeReport again(options);
    // Before load the window still has the designed widths; load is what applies the file.
    QCOMPARE(again.list()->columnWidth(2), twipsToPixels(1440, again.list()));
    QVERIFY(again.load());
    QCOMPARE(again.list()->columnWidth(2), 150);
    QCOMPARE(again.list()->columnWidth(5), 0);
    // Column 3 was never dragged, so it keeps the designed width of one inch after reloading the
    // file.
    QCOMPARE(again.list()->columnWidth(3), twipsToPixels(1440, again.list()));
}

// Row 1 the criteria cells, row 2 the bold titles of list columns 2 to 15 from A2, the rows'
// texts from row 3; the ID column stays out.
void TestReportFrame::exportSheet()
{
    ExportSandbox sandbox;
    TestDatabase::Cheque a;
    a.number = QStringLiteral("A-1");
    a.firm = DbValue::longValue(m_db->addFirm(QStringLiteral("Firma Bir")));
    // A note of 40 characters is exported as shown in the list, that is 30 "n" plus "...", in N3.
    a.note = DbValue::text(QString(40, QChar(u'n')));
    m_db->addCheque(a);
    TestDatabase::Cheque b;
    b.number = QStringLiteral("A-2");
    b.due = QDate();
    // B has no due date and an amount of 1234567.5. Together with A's default 100 this gives the
    // total 1.234.667,50 shown in B1.
    b.amount = QStringLiteral("1234567.5");
    m_db->addCheque(b);

    ProbeReport w;
    QVERIFY(w.load());
    w.condition = QStringLiteral("c.CekNo LIKE 'A%'");
    QVERIFY(w.Run(w.condition));
    w.ExportListToExcel();

    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Information);
    QCOMPARE(m_boxes->lastText(), QStringLiteral("Aktarıldı."));
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));

    QCOMPARE(book.cellsInRow(1), (QStringList{"A1", "B1"}));
    QCOMPARE(book.text("A1"), QStringLiteral("Koşul: c.CekNo LIKE 'A%'"));
    QVERIFY(!book.cell("A1").value("bold").toBool());
    QCOMPARE(book.text("B1"), QStringLiteral("TOPLAM: 1.234.667,50"));
    QVERIFY(book.cell("B1").value("bold").toBool());
    QCOMPARE(book.cell("B1").value("size").toDouble(), 14.0);

    // List columns 1 to 14 become sheet columns A to N, so 14 titles and no ID column.
    QCOMPARE(book.cellsInRow(2).size(), 14);
    for (int c = 1; c < 15; ++c) {
        const QString address = columnLetter(c) + QStringLiteral("2");
        QCOMPARE(book.text(address), w.list()->model()->headerData(c, Qt::Horizontal).toString());
        QVERIFY2(book.cell(address).value("bold").toBool(), qPrintable(address));
    }
    QCOMPARE(book.maxRow(), 4);
    for (int r = 0; r < 2; ++r) {
        for (int c = 1; c < 15; ++c) {
            const QString address = columnLetter(c) + QString::number(r + 3);
            const QString shown = w.list()->model()->index(r, c).data().toString();
            // Each sheet cell must match the grid's displayed text. An empty text must leave the
            // cell out altogether, and every cell that is written has the string type "s", amounts
            // included.
            QCOMPARE(book.has(address) ? book.text(address) : QString(), shown);
            QCOMPARE(book.cell(address).value("type").toString(), book.has(address) ? "s" : "");
        }
    }
    QCOMPARE(book.text("G4"), QStringLiteral("1.234.567,50"));
    QCOMPARE(book.text("N3"), QString(30, QChar(u'n')) + QStringLiteral("..."));
    QVERIFY(!book.has("D4"));  // no due date: no days
}

void TestReportFrame::exportFailure()
{
    ExportSandbox sandbox;
    // Opening the workbook fails here. The error must name the workbook that was kept, and the
    // list must stay as it was.
    sandbox.openSucceeds = false;
    m_db->addCheque({});
    ProbeReport w;
    QVERIFY(w.load());
    QVERIFY(w.Run(QString()));
    w.ExportListToExcel();
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
    QVERIFY(m_boxes->lastText().startsWith(QStringLiteral("Aktarım hatası: ")));
    QVERIFY(m_boxes->lastText().size() > QStringLiteral("Aktarım hatası: ").size());
    QVERIFY2(sandbox.keptWorkbookNamedIn(m_boxes->lastText()), qPrintable(m_boxes->lastText()));
    QCOMPARE(w.listModel()->rowCount(), 1);
}

// An xdg-open that ends with an error only after the export has handed the workbook over and
// its window has gone: that is told when it comes, naming the workbook, and not as the report's
// export error.
void TestReportFrame::lateOpenerFailureAfterWindowClosed()
{
    ExportSandbox sandbox;
    // This fake xdg-open waits six seconds and then exits with code 4, well after
    // ExportListToExcel has returned and reported success. The scope guard checks at exit that its
    // runs have ended.
    FakeXdgOpen opener("sleep 6\nexit 4\n");
    QVERIFY(opener.isValid());
    const auto ended = qScopeGuard([&] { QVERIFY(opener.endRuns()); });
    Desktop::setOpener(nullptr);
    m_db->addCheque({});
    auto w = std::make_unique<ProbeReport>();
    QVERIFY(w->load());
    QVERIFY(w->Run(QString()));
    w->ExportListToExcel();
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastText(), QStringLiteral("Aktarıldı."));
    QCOMPARE(opener.runs().size(), 1);
    QVERIFY(processRuns(opener.runs().first()));
    const QStringList files = sandbox.files();
    QCOMPARE(files.size(), 1);
    // The window is closed and destroyed before the opener fails, so the late failure cannot be
    // shown as the report's export error.
    w->close();
    w.reset();

    // The second box may come only after the opener's six-second wait, hence the long timeout. It
    // is an Exclamation naming the kept workbook under TMPDIR with native separators.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->boxes.size(), 2, 30000);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Exclamation);
    const QString path = QDir::toNativeSeparators(QDir(qEnvironmentVariable("TMPDIR")).filePath(files.first()));
    QCOMPARE(m_boxes->lastText(), QStringLiteral("Çalışma kitabını gösterecek program bir hatayla sona erdi. xdg-open: açma "
                                                 "işlemi başarısız oldu (çıkış kodu 4). Çalışma kitabı kaydedildi: ")
                                      + path);
    // The failed opener leaves the workbook in place: the sandbox holds the same files as before.
    QCOMPARE(sandbox.files(), files);
}

QTEST_MAIN(TestReportFrame)
#include "tst_reportframe.moc"
