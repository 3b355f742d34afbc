// The due-date report: its controls and opening state, its filter on the due date, its order,
// its connection check that reopens a closed connection, its export's first row, its width file
// and its opener.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/ReportOpeners.h"
#include "reports/VadeRaporFrm.h"
#include "ui/GridModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace ReportTest;

namespace {

// Fixed day the clock is set to in init. The date pickers open on it and days to due are counted
// from it.
const QDate kToday(2025, 11, 12);

} // namespace

// Each test gets a new database and message recorder from init. cleanup sets back the modal
// handling, the clock and the end handler.
class TestVadeRapor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingState();
    void loadReadsNoCheque();
    void dueDateFilter_data();
    void dueDateFilter();
    void bothDatesToday();
    void startAfterEnd();
    void typeAndStatus();
    void sameDueDateLaterTransactionFirst();
    void enterInAListRunsReport();
    void tabLeavesTheList();
    void totalShowsWholeValue_data();
    void totalShowsWholeValue();
    void reopensClosedConnection();
    void failedReopenKeepsList();
    void absentConnectionIsOpened();
    void failedStatement();
    void exportBeforeAnyRun();
    void exportShowsControlsAsTheyStand();
    void exportFailure();
    void closeBoxKeepsWidths();
    void escDoesNotClose();
    void openerShowsFreshMaximizedWindow();

private:
    // Wraps one report window with lookups of its controls by object name, so tests drive it the
    // way a user would.
    struct Window {
        VadeRaporFrm frm;
        QDateEdit *bas() { return frm.findChild<QDateEdit *>(QStringLiteral("dtpBas")); }
        QDateEdit *bit() { return frm.findChild<QDateEdit *>(QStringLiteral("dtpBit")); }
        QComboBox *type() { return frm.findChild<QComboBox *>(QStringLiteral("cmbCekTipi")); }
        QComboBox *status() { return frm.findChild<QComboBox *>(QStringLiteral("cmbDurum")); }
        QPushButton *button(const char *name) { return frm.findChild<QPushButton *>(QString::fromLatin1(name)); }
        // A real click on RAPOR AL, so the report runs through the button's own handler.
        void run() { QTest::mouseClick(button("cmdRaporAl"), Qt::LeftButton); }
        // Cheque numbers of the listed rows, top to bottom, used to check which cheques came out
        // and in what order.
        QStringList numbers() const { return columnTexts(frm, ColNumber); }
    };
    // Defaults: issued 1 October 2025, a received cheque, status Beklemede, amount 100. Tests pass
    // only what they vary.
    long long cheque(const QString &number, const QDate &due, const QDate &issued = QDate(2025, 10, 1),
                     const QString &type = QStringLiteral("Alınan Çek"),
                     const QString &status = QStringLiteral("Beklemede"), const QString &amount = QStringLiteral("100"));

    // Owned here and rebuilt by init for each test; cleanup destroys the message recorder before
    // the database.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_boxes;
};

void TestVadeRapor::initTestCase()
{
    initTestEnvironment();
}

void TestVadeRapor::init()
{
    // The clock is fixed before the database and windows exist, so anything dated at creation sees
    // kToday.
    Clock::setNow(QDateTime(kToday, QTime(9, 15)));
    m_db = std::make_unique<TestDatabase>();
    m_boxes = std::make_unique<FakeMessages>();
}

void TestVadeRapor::cleanup()
{
    resetModal();
    m_boxes.reset();
    m_db.reset();
    // Sets the clock to a null time and removes the end handler, so neither carries into the next
    // test.
    Clock::setNow(QDateTime());
    Program::setEndHandler(nullptr);
}

long long TestVadeRapor::cheque(const QString &number, const QDate &due, const QDate &issued, const QString &type,
                                const QString &status, const QString &amount)
{
    // addDueCheque takes status and amount before type, so the arguments are passed in its order,
    // not in this helper's.
    return addDueCheque(*m_db, number, due, issued, status, amount, type);
}

void TestVadeRapor::openingState()
{
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.objectName(), QStringLiteral("VadeRaporFrm"));
    QCOMPARE(w.frm.windowTitle(), QStringLiteral("Vade Tarihi Raporu"));
    QCOMPARE(w.bas()->date(), kToday);
    QCOMPARE(w.bit()->date(), kToday);
    // The entries in order. Index 0, "Tümü", adds no condition to the filter.
    QCOMPARE(entries(w.type()), (QStringList{"Tümü", "Alınan Çek", "Verilen Çek"}));
    QCOMPARE(w.type()->currentIndex(), 0);
    QVERIFY(!w.type()->isEditable());
    QCOMPARE(entries(w.status()), (QStringList{"Tümü", "Beklemede", "Tahsil Edildi", "İade Edildi", "Karşılıksız",
                                               "Tahsilde", "Ödendi"}));
    QCOMPARE(w.status()->currentIndex(), 0);
    QVERIFY(!w.status()->isEditable());
    for (const auto &[name, caption] : {std::pair{"Label1", "Başlangıç"}, std::pair{"Label2", "Bitiş"},
                                        std::pair{"Label3", "Çek Tipi"}, std::pair{"Label4", "Çek Durumu"}})
        QCOMPARE(w.frm.findChild<QLabel *>(QString::fromLatin1(name))->text(), QString::fromUtf8(caption));
    // Checks the rest of the empty opening through the shared helper.
    compareEmptyOpening(w.frm, QStringLiteral("Button2"), false, 30);
    // A failed comparison inside the helper returns only from the helper, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_boxes->boxes.isEmpty());
}

// Nothing is read from Cekler until the first "RAPOR AL".
void TestVadeRapor::loadReadsNoCheque()
{
    // With Cekler gone, a load that read cheques would fail. No message after load shows it reads
    // none; the run then fails with one critical message.
    m_db->db().Execute(QStringLiteral("DROP TABLE Cekler"));
    Window w;
    QVERIFY(w.frm.load());
    QVERIFY(m_boxes->boxes.isEmpty());
    w.run();
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
}

void TestVadeRapor::dueDateFilter_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("filter");
    // Dates go into the statement as #MM/DD/YYYY#, so 1 March 2024 becomes #03/01/2024#. Type and
    // status are added with AND only when they are not "Tümü".
    QTest::newRow("March, received")
        << QDate(2024, 3, 1) << QDate(2024, 3, 31) << "Alınan Çek" << "Tümü"
        << "c.VadeTarihi BETWEEN #03/01/2024# AND #03/31/2024# AND c.CekTipi = 'Alınan Çek'";
    // Both are "Tümü", so only the date range remains, here across a year end.
    QTest::newRow("all types and statuses") << QDate(2025, 12, 31) << QDate(2026, 1, 1) << "Tümü" << "Tümü"
                                            << "c.VadeTarihi BETWEEN #12/31/2025# AND #01/01/2026#";
    QTest::newRow("type and status")
        << QDate(2025, 1, 5) << QDate(2025, 2, 5) << "Verilen Çek" << "Ödendi"
        << "c.VadeTarihi BETWEEN #01/05/2025# AND #02/05/2025# AND c.CekTipi = 'Verilen Çek' AND c.Durum = 'Ödendi'";
    // The bounds keep the pickers' order, start first, even when start is after end.
    QTest::newRow("start after end, kept in order") << QDate(2025, 6, 9) << QDate(2025, 6, 1) << "Tümü" << "İade Edildi"
                                                    << "c.VadeTarihi BETWEEN #06/09/2025# AND #06/01/2025# AND "
                                                       "c.Durum = 'İade Edildi'";
}

void TestVadeRapor::dueDateFilter()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, type);
    QFETCH(QString, status);
    // QTEST compares the built text with this row's "filter" column.
    QTEST(VadeRaporFrm::DueDateFilter(from, to, type, status), "filter");
}

// Both dates on today: the cheques due today, each with 0 days.
void TestVadeRapor::bothDatesToday()
{
    cheque(QStringLiteral("dün"), kToday.addDays(-1));
    cheque(QStringLiteral("bugün-1"), kToday, QDate(2025, 10, 1), QStringLiteral("Alınan Çek"),
           QStringLiteral("Beklemede"), QStringLiteral("1500"));
    cheque(QStringLiteral("bugün-2"), kToday, QDate(2025, 9, 1), QStringLiteral("Verilen Çek"),
           QStringLiteral("Ödendi"), QStringLiteral("250.75"));
    cheque(QStringLiteral("yarın"), kToday.addDays(1));
    // A cheque without a due date falls in no range.
    cheque(QStringLiteral("vadesiz"), QDate());
    Window w;
    QVERIFY(w.frm.load());
    w.run();
    QCOMPARE(w.numbers(), (QStringList{"bugün-1", "bugün-2"}));
    // Days to due are the due date minus today: 0 for both.
    QCOMPARE(columnTexts(w.frm, ColDays), (QStringList{"0", "0"}));
    // 1500 + 250.75 = 1750.75, shown "1.750,75".
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("1.750,75"));
    QVERIFY(m_boxes->boxes.isEmpty());
}

// The statement goes out with the dates as the pickers hold them; no message of the window's own.
void TestVadeRapor::startAfterEnd()
{
    cheque(QStringLiteral("bugün"), kToday);
    cheque(QStringLiteral("yarın"), kToday.addDays(1));
    Window w;
    QVERIFY(w.frm.load());
    w.run();
    QCOMPARE(w.numbers(), QStringList{"bugün"});
    // Start tomorrow and end today, so start is after end.
    w.bas()->setDate(kToday.addDays(1));
    w.bit()->setDate(kToday);
    w.run();
    QVERIFY(m_boxes->boxes.isEmpty());
    // BETWEEN with its low bound above its high bound matches nothing. The list empties and the
    // total drops to 0,00, with no warning from the window itself.
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
}

void TestVadeRapor::typeAndStatus()
{
    const QString issued = QStringLiteral("Verilen Çek");
    const QString received = QStringLiteral("Alınan Çek");
    // Two of the five match type Verilen Çek, status Ödendi and a due date within −10..+30 days:
    // v-ödendi-erken (−5) and v-ödendi-geç (+20). The others fail on type, status or range (+40).
    cheque(QStringLiteral("v-ödendi-geç"), kToday.addDays(20), QDate(2025, 10, 1), issued, QStringLiteral("Ödendi"));
    cheque(QStringLiteral("a-ödendi"), kToday.addDays(2), QDate(2025, 10, 1), received, QStringLiteral("Ödendi"));
    cheque(QStringLiteral("v-bekliyor"), kToday.addDays(3), QDate(2025, 10, 1), issued, QStringLiteral("Beklemede"));
    cheque(QStringLiteral("v-ödendi-erken"), kToday.addDays(-5), QDate(2025, 10, 1), issued, QStringLiteral("Ödendi"));
    cheque(QStringLiteral("v-ödendi-dışarıda"), kToday.addDays(40), QDate(2025, 10, 1), issued,
           QStringLiteral("Ödendi"));
    Window w;
    QVERIFY(w.frm.load());
    w.bas()->setDate(kToday.addDays(-10));
    w.bit()->setDate(kToday.addDays(30));
    w.type()->setCurrentIndex(w.type()->findText(issued));
    w.status()->setCurrentIndex(w.status()->findText(QStringLiteral("Ödendi")));
    w.run();
    // Ordered by due date ascending, so the earlier due date (−5) comes first though that cheque
    // was added later.
    QCOMPARE(w.numbers(), (QStringList{"v-ödendi-erken", "v-ödendi-geç"}));
    // A due date in the past gives a negative count.
    QCOMPARE(columnTexts(w.frm, ColDays), (QStringList{"-5", "20"}));
    // Two matching cheques of the default 100 each.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("200,00"));
}

void TestVadeRapor::sameDueDateLaterTransactionFirst()
{
    const QDate due = kToday.addDays(4);
    cheque(QStringLiteral("eski-işlem"), due, QDate(2025, 8, 1));
    cheque(QStringLiteral("yeni-işlem"), due, QDate(2025, 10, 20));
    cheque(QStringLiteral("sonra"), due.addDays(1), QDate(2025, 11, 1));
    cheque(QStringLiteral("önce"), due.addDays(-1), QDate(2025, 7, 1));
    Window w;
    QVERIFY(w.frm.load());
    // End moved to +10, so the range today..+10 takes in due−1 (+3) through due+1 (+5).
    w.bit()->setDate(kToday.addDays(10));
    w.run();
    // Due date ascending. On the shared due date, the later transaction (20 October) comes before
    // the earlier one (1 August).
    QCOMPARE(w.numbers(), (QStringList{"önce", "yeni-işlem", "eski-işlem", "sonra"}));
}

// Enter, wherever it is pressed in the window, clicks "RAPOR AL".
void TestVadeRapor::enterInAListRunsReport()
{
    cheque(QStringLiteral("bugün"), kToday);
    Window w;
    QVERIFY(w.frm.load());
    w.frm.show();
    // The window must be exposed first, so the key click is delivered to a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
    // Return goes to the status combo, not to a button, and still runs the report.
    QTest::keyClick(w.status(), Qt::Key_Return);
    QCOMPARE(w.numbers(), QStringList{"bugün"});
}

// Tab in the list goes on to the first control of the panel, Shift+Tab there comes back.
void TestVadeRapor::tabLeavesTheList()
{
    cheque(QStringLiteral("1"), kToday);
    cheque(QStringLiteral("2"), kToday);
    Window w;
    QVERIFY(w.frm.load());
    w.run();
    // Sets a current row, to check it is kept when focus comes back.
    w.frm.list()->setCurrentIndex(w.frm.listModel()->index(0, 0));
    // Focus after Tab may land in a child of the date edit, hence the "is or is inside" check
    // against dtpBas.
    QWidget *next = focusAfterKey(w.frm.list(), Qt::Key_Tab);
    QVERIFY(next);
    QVERIFY2(isOrIsInside(next, QStringLiteral("dtpBas")), qPrintable(next->objectName()));
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    // QTRY waits, since the focus change may arrive through the event loop.
    QTRY_VERIFY(w.frm.list()->hasFocus());
    QCOMPARE(w.frm.list()->currentIndex().row(), 0);
}

// The total shows its whole text, minus sign and last digit included, for any amount up to
// the currency's range: at the designed 30 points when it fits the frame, smaller when not.
void TestVadeRapor::totalShowsWholeValue_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("designedSize");
    QTest::newRow("zero") << "0" << "0,00" << true;
    QTest::newRow("twelve million") << "12345678.90" << "12.345.678,90" << false;
    // A negative amount near the low end of the currency range gives the longest text, sign
    // included.
    QTest::newRow("widest") << "-922337203685477.58" << "-922.337.203.685.477,58" << false;
}

void TestVadeRapor::totalShowsWholeValue()
{
    QFETCH(QString, amount);
    QFETCH(QString, total);
    QFETCH(bool, designedSize);
    cheque(QStringLiteral("1"), kToday, QDate(2025, 10, 1), QStringLiteral("Alınan Çek"), QStringLiteral("Beklemede"),
           amount);
    Window w;
    QVERIFY(w.frm.load());
    w.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
    w.run();
    QCOMPARE(w.frm.totalLabel()->text(), total);
    // An empty result means the label shows all of its text.
    QCOMPARE(labelCutsText(w.frm.totalLabel()), QString());
    QCOMPARE(w.frm.totalLabel()->font().family(), QStringLiteral("Agency FB"));
    // Only the value that fits keeps the designed 30 points; the larger ones only have to fit.
    if (designedSize)
        QCOMPARE(w.frm.totalLabel()->font().pointSizeF(), 30.0);
}

// The reopening form: a closed connection is opened again with the text it holds.
void TestVadeRapor::reopensClosedConnection()
{
    cheque(QStringLiteral("bugün"), kToday);
    Window w;
    QVERIFY(w.frm.load());
    // The connection object before the run, to show the run reopens it instead of replacing it.
    Connection *before = Module1::DbConnection.get();
    // Closed after load, without the window's knowledge.
    Module1::DbConnection->Close();
    w.run();
    QVERIFY(m_boxes->boxes.isEmpty());
    QCOMPARE(Module1::DbConnection.get(), before);
    QCOMPARE(Module1::DbConnection->state(), Connection::adStateOpen);
    QCOMPARE(w.numbers(), QStringList{"bugün"});
}

// When it cannot be opened again: the message, and the list and the total stay as they were.
void TestVadeRapor::failedReopenKeepsList()
{
    // Counts end-handler calls; a failed reopen must not end the program.
    int ended = 0;
    Program::setEndHandler([&] { ++ended; });
    cheque(QStringLiteral("bugün"), kToday, QDate(2025, 10, 1), QStringLiteral("Alınan Çek"),
           QStringLiteral("Beklemede"), QStringLiteral("42.5"));
    Window w;
    QVERIFY(w.frm.load());
    w.run();
    QCOMPARE(w.numbers(), QStringList{"bugün"});

    // The connection text before the failure, to show the failed reopen leaves it unchanged.
    const QString held = Module1::DbConnection->ConnectionString;
    Module1::DbConnection->Close();
    // Moves the database file away so reopening fails, and moves it back right after the run so
    // the later steps and cleanup find it.
    QFile::rename(Module1::DatabasePath(), Module1::DatabasePath() + QStringLiteral(".away"));
    w.run();
    QFile::rename(Module1::DatabasePath() + QStringLiteral(".away"), Module1::DatabasePath());

    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
    const QString prefix = QStringLiteral("Veritabanı bağlantısı kurulamadı: ");
    QVERIFY2(m_boxes->lastText().startsWith(prefix), qPrintable(m_boxes->lastText()));
    QVERIFY(m_boxes->lastText().size() > prefix.size());
    QCOMPARE(ended, 0);
    QCOMPARE(Module1::DbConnection->ConnectionString, held);
    // The previous run's list and total (42.5, shown "42,50") stay as they were.
    QCOMPARE(w.numbers(), QStringList{"bugün"});
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("42,50"));

    // The next run, with the file back, opens it and lists again.
    m_boxes->clear();
    w.run();
    QVERIFY(m_boxes->boxes.isEmpty());
    QCOMPARE(w.numbers(), QStringList{"bugün"});
}

void TestVadeRapor::absentConnectionIsOpened()
{
    cheque(QStringLiteral("bugün"), kToday);
    Window w;
    QVERIFY(w.frm.load());
    // With no connection object at all, the run creates and opens one.
    Module1::DbConnection.reset();
    w.run();
    QVERIFY(m_boxes->boxes.isEmpty());
    QVERIFY(Module1::DbConnection);
    QCOMPARE(w.numbers(), QStringList{"bugün"});
}

// A statement that fails after the connection step ends in a message, not in a crash.
void TestVadeRapor::failedStatement()
{
    cheque(QStringLiteral("bugün"), kToday, QDate(2025, 10, 1), QStringLiteral("Alınan Çek"),
           QStringLiteral("Beklemede"), QStringLiteral("10"));
    Window w;
    QVERIFY(w.frm.load());
    w.run();
    // Dropped after a first successful run, so the connection is open and only the statement,
    // which reads Bankalar, fails.
    m_db->db().Execute(QStringLiteral("DROP TABLE Bankalar"));
    w.run();
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
    QVERIFY(m_boxes->lastText().startsWith(QStringLiteral("Listeleme hatası: ")));
    // The total of the earlier run stays.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("10,00"));
}

// Before any run: the criteria as the controls stand, "TOPLAM: 0,00" in green Arial 10, the
// titles, no data row, and the success message.
void TestVadeRapor::exportBeforeAnyRun()
{
    // The sandbox records the workbook the export opens.
    ExportSandbox sandbox;
    cheque(QStringLiteral("bugün"), kToday);
    Window w;
    QVERIFY(w.frm.load());
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);

    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Information);
    QCOMPARE(m_boxes->lastText(), QStringLiteral("VERİLER Excel'e AKTARILDI."));
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // Row 1 holds the four criteria and the total, one per cell from A to E.
    QCOMPARE(book.cellsInRow(1), (QStringList{"A1", "B1", "C1", "D1", "E1"}));
    QCOMPARE(book.text("A1"), QStringLiteral("Başlangıç Tarihi: 12.11.2025"));
    QCOMPARE(book.text("B1"), QStringLiteral("Bitiş Tarihi: 12.11.2025"));
    QCOMPARE(book.text("C1"), QStringLiteral("Çek Tipi: Tümü"));
    QCOMPARE(book.text("D1"), QStringLiteral("Çek Durumu: Tümü"));
    // No run yet, so the total is still 0,00.
    QCOMPARE(book.text("E1"), QStringLiteral("TOPLAM: 0,00"));
    const QJsonObject e1 = book.cell("E1");
    QCOMPARE(e1.value("name").toString(), QStringLiteral("Arial"));
    QCOMPARE(e1.value("size").toDouble(), 10.0);
    QVERIFY(!e1.value("bold").toBool());
    // Only the end of the colour text is compared.
    QCOMPARE(e1.value("color").toString().right(6), QStringLiteral("0F9B41"));
    // The criteria cells keep the default look: not bold, no colour, not Arial.
    for (const char *plain : {"A1", "B1", "C1", "D1"}) {
        QVERIFY(!book.cell(plain).value("bold").toBool());
        QVERIFY(book.cell(plain).value("color").isNull());
        QVERIFY(book.cell(plain).value("name").toString() != QStringLiteral("Arial"));
    }
    const QStringList titles{"ÇEK TİPİ", "DURUM", "İŞLEM TARİHİ", "VADE TARİHİ", "VADEYE KALAN GÜN", "ÇEK NO",
                             "TUTAR", "FİRMA", "BANKA", "BANKA İL", "BANKA ŞUBE", "İBAN", "CİRO EDEN", "AÇIKLAMA"};
    QCOMPARE(book.cellsInRow(2).size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(book.text(columnLetter(i + 1) + QStringLiteral("2")), titles[i]);
        QVERIFY(book.cell(columnLetter(i + 1) + QStringLiteral("2")).value("bold").toBool());
    }
    // Only the two header rows, since nothing was listed.
    QCOMPARE(book.maxRow(), 2);
}

// After a run, with the filter changed since: row 1 shows the controls as they stand now, the
// rows and the total are those of the run.
void TestVadeRapor::exportShowsControlsAsTheyStand()
{
    ExportSandbox sandbox;
    // One cheque, listed by the run below before the filter changes.
    const long long id = cheque(QStringLiteral("bugün"), kToday, QDate(2025, 10, 1), QStringLiteral("Verilen Çek"),
                                QStringLiteral("Tahsilde"), QStringLiteral("2500.5"));
    Window w;
    QVERIFY(w.frm.load());
    w.run();
    w.type()->setCurrentIndex(w.type()->findText(QStringLiteral("Alınan Çek")));
    w.status()->setCurrentIndex(w.status()->findText(QStringLiteral("Karşılıksız")));
    // The controls change after the run, and the report is not run again.
    w.bas()->setDate(QDate(2025, 10, 1));
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);

    Book book;
    QCOMPARE(sandbox.opened.size(), 1);
    QVERIFY(readBook(sandbox.opened.first(), book));
    // Row 1 shows the controls as they now stand, while the total in E1 and row 3 stay those of
    // the run.
    QCOMPARE(book.text("A1"), QStringLiteral("Başlangıç Tarihi: 01.10.2025"));
    QCOMPARE(book.text("C1"), QStringLiteral("Çek Tipi: Alınan Çek"));
    QCOMPARE(book.text("D1"), QStringLiteral("Çek Durumu: Karşılıksız"));
    QCOMPARE(book.text("E1"), QStringLiteral("TOPLAM: 2.500,50"));
    QCOMPARE(book.maxRow(), 3);
    QStringList row3;
    for (const QString &address : book.cellsInRow(3))
        row3 << book.text(address);
    QCOMPARE(row3, (QStringList{"Verilen Çek", "Tahsilde", "01.10.2025", "12.11.2025", "0", "bugün", "2.500,50",
                                "Ankara", "Kızılay", "TR12"}));
    // Empty list texts leave their cells unwritten, so H (FİRMA), I (BANKA), M (CİRO EDEN) and N
    // (AÇIKLAMA) are missing.
    QCOMPARE(book.cellsInRow(3), (QStringList{"A3", "B3", "C3", "D3", "E3", "F3", "G3", "J3", "K3", "L3"}));
    // No cell holds the cheque's ID, so the export has no ID column.
    for (const QString &address : book.cells().keys())
        QVERIFY2(book.text(address) != QString::number(id), qPrintable(address));
}

void TestVadeRapor::exportFailure()
{
    ExportSandbox sandbox;
    sandbox.openSucceeds = false;
    Window w;
    QVERIFY(w.frm.load());
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->lastIcon(), MsgIcon::Critical);
    // This prefix differs from the deleted-cheques report's "Excel hatası: ".
    const QString prefix = QStringLiteral("Excel AKTARIM HATASI: ");
    QVERIFY(m_boxes->lastText().startsWith(prefix));
    QVERIFY(m_boxes->lastText().size() > prefix.size());
    QVERIFY2(sandbox.keptWorkbookNamedIn(m_boxes->lastText()), qPrintable(m_boxes->lastText()));
}

// The close box saves the widths into Vadeform_sutun_genislikleri.txt; the next opening
// restores them.
void TestVadeRapor::closeBoxKeepsWidths()
{
    // Filled inside the block while the list exists, since the conversion to twips uses its
    // metrics.
    QByteArray expectedLine;
    {
        // The window lives only in this block, so it is destroyed before the file is read.
        Window w;
        QVERIFY(w.frm.load());
        w.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
        w.frm.list()->setColumnWidth(4, 210);
        // One line per column: a space, the width in twips rounded, a space and a carriage return,
        // before the newline that the split removes.
        expectedLine = " " + QByteArray::number(qRound(pixelsToTwips(210, w.frm.list()))) + " \r";
        w.frm.close();
        QVERIFY(!w.frm.isVisible());
    }
    QFile file(QDir(m_db->folder()).filePath(QStringLiteral("Vadeform_sutun_genislikleri.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 16);  // 15 lines and what follows the last line end
    // Index 4 is the fifth line, the width of column 4.
    QCOMPARE(lines[4], expectedLine);
    file.close();

    Window again;
    QVERIFY(again.frm.load());
    // The reopened window converts the saved twips back to the same 210 pixels.
    QCOMPARE(again.frm.list()->columnWidth(4), 210);
}

// KAPAT is not shown, so Esc leaves the window open; the close box is the way out.
void TestVadeRapor::escDoesNotClose()
{
    Window w;
    QVERIFY(w.frm.load());
    w.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
    // Esc goes to the window itself.
    QTest::keyClick(&w.frm, Qt::Key_Escape);
    QVERIFY(w.frm.isVisible());
    // Esc saves no widths, since the window did not close.
    QVERIFY(!QFile::exists(QDir(m_db->folder()).filePath(QStringLiteral("Vadeform_sutun_genislikleri.txt"))));
}

// Each opening: a fresh window, loaded, maximized, modal; the second opening starts over.
void TestVadeRapor::openerShowsFreshMaximizedWindow()
{
    cheque(QStringLiteral("bugün"), kToday);
    // Two openings, so the second can show the first one's changes do not carry over.
    for (int opening = 0; opening < 2; ++opening) {
        bool shown = false;
        // The hook receives the dialog the opener shows, and its return value stands for the
        // dialog's result.
        onNextModal([&](QDialog *d) {
            shown = true;
            auto *frm = qobject_cast<VadeRaporFrm *>(d);
            if (!frm)
                return int(QDialog::Rejected);
            // The checks run in an inner lambda, so a failing QVERIFY returns from it alone and
            // frm->close() below still runs.
            [&] {
                QVERIFY(frm->windowState() & Qt::WindowMaximized);
                QCOMPARE(frm->windowTitle(), QStringLiteral("Vade Tarihi Raporu"));
                QCOMPARE(frm->listModel()->rowCount(), 0);
                QCOMPARE(frm->totalLabel()->text(), QStringLiteral("0,00"));
                auto *type = frm->findChild<QComboBox *>(QStringLiteral("cmbCekTipi"));
                QCOMPARE(type->currentIndex(), 0);
                // Changes the type and runs the report; the second opening must not inherit this
                // state.
                type->setCurrentIndex(2);
                QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
            }();
            // Closing each opened window is what saves the width file checked at the end.
            frm->close();
            return int(QDialog::Rejected);
        });
        OpenVadeRapor(nullptr);
        // Fails if the opener never showed a dialog.
        QVERIFY(shown);
        if (QTest::currentTestFailed())
            return;
    }
    // The close inside each opening saved the widths.
    QVERIFY(QFile::exists(QDir(m_db->folder()).filePath(QStringLiteral("Vadeform_sutun_genislikleri.txt"))));
}

QTEST_MAIN(TestVadeRapor)
#include "tst_vaderapor.moc"
