// The bank report: its bank list, the refusal while the prompt is chosen, the chosen bank's
// cheques newest first, the failure paths, its export's first row and messages, its width file
// and its opener.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/BankaRaporFrm.h"
#include "reports/ReportOpeners.h"
#include "ui/GridModel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace ReportTest;

namespace {

// Each fixture's clock stands at 09:15 on this day; every cheque made by cheque() falls due three
// days later, which is the 15.11.2025 seen in the export's third row.
const QDate kToday(2025, 11, 12);
// The combo box's first entry, with item data 0; the export also writes it after "BANKA ADI: "
// when it is still chosen.
const QString kPrompt = QStringLiteral("Lütfen banka seçin");

} // namespace

class TestBankaRapor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingState();
    void bankListUnreadable();
    void bankReport_data();
    void bankReport();
    void promptKeepsTheLastRun();
    void failedStatement();
    void exportAfterChoosingAnotherBank();
    void exportWithThePrompt();
    void exportFailure();
    void closeBoxKeepsWidths();
    void openerReadsTheBanksAfresh();

private:
    // Finds the form's widgets by their object names. choose() selects by exact text; a name
    // missing from the list gives findText's -1, which leaves the combo box with no current item.
    struct Window {
        BankaRaporFrm frm;
        QComboBox *banks() { return frm.findChild<QComboBox *>(QStringLiteral("cmbBankaSec")); }
        QPushButton *button(const char *name) { return frm.findChild<QPushButton *>(QString::fromLatin1(name)); }
        void choose(const QString &bank) { banks()->setCurrentIndex(banks()->findText(bank)); }
        void run() { QTest::mouseClick(button("cmdRaporAl"), Qt::LeftButton); }
        void exportList() { QTest::mouseClick(button("cmdExcelAktar"), Qt::LeftButton); }
        // Reads the cheque numbers column of the list as shown, top row first.
        QStringList numbers() const { return columnTexts(frm, ColNumber); }
    };
    // Banks: Akbank with four cheques (one without a transaction date), Ziraat with one, a bank
    // whose name holds an apostrophe with one, "Boş Banka" with none; one cheque has no bank.
    void addFixture();
    // A bank of 0 stores a null bank. Returns the ID that addCheque gives the new row.
    long long cheque(const QString &number, long long bank, const QDate &issued, const QString &amount);

    // Made again in init() and dropped in cleanup(), so each test gets its own database and its
    // own record of message boxes.
    std::unique_ptr<ReportFixture> m_fx;
    // Bank name to the ID addBank returned; filled by addFixture() and emptied in init() so IDs
    // never carry over between tests.
    QMap<QString, long long> m_bank;
};

void TestBankaRapor::initTestCase()
{
    initTestEnvironment();
}

void TestBankaRapor::init()
{
    m_fx = std::make_unique<ReportFixture>(QDateTime(kToday, QTime(9, 15)));
    m_bank.clear();
}

void TestBankaRapor::cleanup()
{
    m_fx.reset();
}

long long TestBankaRapor::cheque(const QString &number, long long bank, const QDate &issued, const QString &amount)
{
    TestDatabase::Cheque c;
    c.number = number;
    // A null bank: "bankasız" must never turn up under any bank, which bankReport checks through
    // the bank column of every listed row.
    c.bank = bank ? DbValue::longValue(bank) : DbValue();
    c.issued = issued;
    c.amount = amount;
    c.due = kToday.addDays(3);
    return m_fx->db.addCheque(c);
}

void TestBankaRapor::addFixture()
{
    // Inserted out of alphabetical order, so the sorted list in openingState comes from the form
    // and not from the insertion order.
    for (const char *name : {"Ziraat", "Akbank", "Şekerbank", "Yapı Kredi'nin Bankası", "Boş Banka"})
        m_bank[QString::fromUtf8(name)] = m_fx->db.addBank(QString::fromUtf8(name));
    const long long ak = m_bank.value(QStringLiteral("Akbank"));
    cheque(QStringLiteral("ak-eski"), ak, QDate(2025, 1, 10), QStringLiteral("100"));
    // A null transaction date: it sorts last in the newest-first order and leaves its date cell
    // empty. Akbank's total is 100 + 0.5 + 1500 + 2000.25 = 3600.75, shown "3.600,75".
    cheque(QStringLiteral("ak-tarihsiz"), ak, QDate(), QStringLiteral("0.5"));
    cheque(QStringLiteral("ak-yeni"), ak, QDate(2025, 11, 1), QStringLiteral("1500"));
    cheque(QStringLiteral("ak-orta"), ak, QDate(2025, 6, 1), QStringLiteral("2000.25"));
    cheque(QStringLiteral("zr-1"), m_bank.value(QStringLiteral("Ziraat")), QDate(2025, 11, 5), QStringLiteral("300"));
    cheque(QStringLiteral("yk-1"), m_bank.value(QStringLiteral("Yapı Kredi'nin Bankası")), QDate(2025, 2, 2),
           QStringLiteral("75.25"));
    cheque(QStringLiteral("bankasız"), 0, QDate(2025, 11, 2), QStringLiteral("9"));
}

void TestBankaRapor::openingState()
{
    addFixture();
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.objectName(), QStringLiteral("BankaRaporFrm"));
    QCOMPARE(w.frm.windowTitle(), QStringLiteral("Banka Bazlı Çek Raporu"));
    // The prompt first (item data 0), then the banks in Turkish order with their IDs.
    QCOMPARE(entries(w.banks()), (QStringList{kPrompt, "Akbank", "Boş Banka", "Şekerbank", "Yapı Kredi'nin Bankası",
                                             "Ziraat"}));
    QCOMPARE(itemIds(w.banks()),
             (QList<qlonglong>{0, m_bank["Akbank"], m_bank["Boş Banka"], m_bank["Şekerbank"],
                               m_bank["Yapı Kredi'nin Bankası"], m_bank["Ziraat"]}));
    QCOMPARE(w.banks()->currentIndex(), 0);
    QVERIFY(!w.banks()->isEditable());
    QCOMPARE(w.banks()->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w.banks()->font().pointSizeF(), 12.0);
    QVERIFY(w.banks()->font().bold());
    QCOMPARE(w.frm.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("Banka Seçiniz"));
    // Stopping here after a failed helper check keeps its failure from being followed by a second,
    // misleading one.
    compareEmptyOpening(w.frm, QStringLiteral("cmdKapat"), false, 26.25);
    if (QTest::currentTestFailed())
        return;
    // With a readable bank list the opening raises no message at all.
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// The bank list cannot be read: a message with the description, and the window goes on with
// the prompt alone, refusing "RAPOR AL" as it does while the prompt is chosen.
void TestBankaRapor::bankListUnreadable()
{
    // Without Bankalar the bank query fails while load() runs.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Bankalar"));
    int ended = 0;
    // The counter shows that a failed bank list does not end the program: it stays 0.
    Program::setEndHandler([&] { ++ended; });
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(ended, 0);
    verifyOneCritical(m_fx->boxes, QStringLiteral("Banka raporu hatası: "));
    QVERIFY(m_fx->boxes.lastText().contains(QStringLiteral("Bankalar")));
    QCOMPARE(entries(w.banks()), QStringList{kPrompt});
    QCOMPARE(w.banks()->currentIndex(), 0);
    // Emptied so the next box seen is the refusal of "RAPOR AL" alone.
    m_fx->boxes.clear();
    w.run();
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Exclamation);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("Lütfen bir banka seçin."));
}

void TestBankaRapor::bankReport_data()
{
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("issued");
    QTest::addColumn<QString>("total");
    // Newest transaction first; a cheque without a transaction date still belongs to its bank.
    QTest::newRow("several cheques") << "Akbank" << QStringList{"ak-yeni", "ak-orta", "ak-eski", "ak-tarihsiz"}
                                     << QStringList{"01.11.2025", "01.06.2025", "10.01.2025", ""} << "3.600,75";
    // A bank with no cheques: both lists empty and the total "0,00".
    QTest::newRow("no cheques") << "Boş Banka" << QStringList{} << QStringList{} << "0,00";
    QTest::newRow("apostrophe in the name")
        << "Yapı Kredi'nin Bankası" << QStringList{"yk-1"} << QStringList{"02.02.2025"} << "75,25";
}

// Only the bank is fetched by name; QTEST compares the other three columns against the data row of
// the same name.
void TestBankaRapor::bankReport()
{
    QFETCH(QString, bank);
    addFixture();
    Window w;
    QVERIFY(w.frm.load());
    w.choose(bank);
    w.run();
    // On failure the last message's text is printed with it.
    QVERIFY2(m_fx->boxes.boxes.isEmpty(), qPrintable(m_fx->boxes.lastText()));
    QTEST(w.numbers(), "numbers");
    QTEST(columnTexts(w.frm, ColIssued), "issued");
    QTEST(w.frm.totalLabel()->text(), "total");
    // With no rows the loop runs zero times, so the empty case passes here on its other checks.
    for (const QString &name : columnTexts(w.frm, ColBank))
        QCOMPARE(name, bank);
}

// Another bank replaces the list; the prompt chosen again refuses and leaves the list and the
// total of the last run.
void TestBankaRapor::promptKeepsTheLastRun()
{
    addFixture();
    Window w;
    QVERIFY(w.frm.load());
    w.choose(QStringLiteral("Akbank"));
    w.run();
    w.choose(QStringLiteral("Ziraat"));
    w.run();
    QCOMPARE(w.numbers(), QStringList{"zr-1"});
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("300,00"));

    w.banks()->setCurrentIndex(0);
    w.run();
    // Exactly one box: the two runs before raised none, and the refusal is the only message.
    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Exclamation);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("Lütfen bir banka seçin."));
    QCOMPARE(w.numbers(), QStringList{"zr-1"});
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("300,00"));
}

void TestBankaRapor::failedStatement()
{
    addFixture();
    Window w;
    QVERIFY(w.frm.load());
    w.choose(QStringLiteral("Ziraat"));
    w.run();
    // The report's statement cannot run without Firmalar, so the second run fails after the first
    // succeeded.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Firmalar"));
    w.run();
    verifyOneCritical(m_fx->boxes, QStringLiteral("Banka raporu hatası: "));
    // The failure leaves the total of the Ziraat run, 300, in place.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("300,00"));
}

// A1 names the bank chosen now while the rows and B1's total are those of the last run;
// neither cell is styled; the success message is the bank report's own.
void TestBankaRapor::exportAfterChoosingAnotherBank()
{
    // Collects the workbooks the export opens, checked through sandbox.opened.
    ExportSandbox sandbox;
    addFixture();
    Window w;
    QVERIFY(w.frm.load());
    w.choose(QStringLiteral("Akbank"));
    w.run();
    w.choose(QStringLiteral("Yapı Kredi'nin Bankası"));
    w.exportList();

    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Information);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("ID hariç veriler Excel'e aktarıldı."));
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // The total is Akbank's 3.600,75 from the last run, while A1 names the bank chosen after it.
    QCOMPARE(rowTexts(book, 1), (QStringList{"BANKA ADI: Yapı Kredi'nin Bankası", "TOPLAM: 3.600,75"}));
    QCOMPARE(book.cellsInRow(1), (QStringList{"A1", "B1"}));
    for (const char *cell : {"A1", "B1"}) {
        QVERIFY(!book.cell(cell).value("bold").toBool());
        QVERIFY(book.cell(cell).value("color").isNull());
    }
    verifyTitleRow(book, exportedChequeTitles());
    // Row 2 holds the titles, so row 3 is the first cheque: ak-yeni, the newest.
    QCOMPARE(rowTexts(book, 3), (QStringList{"Alınan Çek", "Beklemede", "01.11.2025", "15.11.2025", "3", "ak-yeni",
                                             "1.500,00", "Akbank", "Ankara", "Kızılay", "TR12"}));
    // Rows 3 to 6 hold Akbank's four cheques, so row 6 is the undated one; column F carries the
    // number and column C the empty transaction date.
    QCOMPARE(book.text("F6"), QStringLiteral("ak-tarihsiz"));
    QCOMPARE(book.text("C6"), QString());
    // An empty string means each sheet cell matches the list.
    QCOMPARE(sheetDiffersFromList(book, w.frm), QString());
}

void TestBankaRapor::exportWithThePrompt()
{
    ExportSandbox sandbox;
    addFixture();
    Window w;
    QVERIFY(w.frm.load());
    // No run comes first: the export writes the prompt and the empty list.
    w.exportList();
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("ID hariç veriler Excel'e aktarıldı."));
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    QCOMPARE(rowTexts(book, 1), (QStringList{"BANKA ADI: Lütfen banka seçin", "TOPLAM: 0,00"}));
    verifyTitleRow(book, exportedChequeTitles());
    // Only the information row and the title row: no cheque rows.
    QCOMPARE(book.maxRow(), 2);
}

void TestBankaRapor::exportFailure()
{
    // No fixture data is added: the export fails whatever the list holds.
    Window w;
    QVERIFY(w.frm.load());
    verifyFailedExport(w.button("cmdExcelAktar"), m_fx->boxes, QStringLiteral("Excel aktarımı hatası: "));
}

// KAPAT is not shown, so Esc leaves the window open; the close box saves the widths into
// Bankaform_sutun_genislikleri.txt and the next opening restores them.
void TestBankaRapor::closeBoxKeepsWidths()
{
    // The width file lives in the database's folder.
    const QString file = QDir(m_fx->db.folder()).filePath(QStringLiteral("Bankaform_sutun_genislikleri.txt"));
    {
        Window w;
        QVERIFY(w.frm.load());
        w.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
        QTest::keyClick(&w.frm, Qt::Key_Escape);
        QVERIFY(w.frm.isVisible());
        QVERIFY(!QFile::exists(file));
        // Column 9 is widened before the close box, which is when the widths are written.
        w.frm.list()->setColumnWidth(9, 180);
        w.frm.close();
    }
    QVERIFY(QFile::exists(file));
    Window again;
    QVERIFY(again.frm.load());
    QCOMPARE(again.frm.list()->columnWidth(9), 180);
}

// Each opening is a fresh window, maximized, that reads Bankalar again.
void TestBankaRapor::openerReadsTheBanksAfresh()
{
    addFixture();
    QStringList seen;
    // Each entry is the bank count, "max" when maximized, the current index and the total.
    // "6max00,00" is the prompt plus five banks, index 0 and "0,00"; the 7 of the second opening
    // comes from the bank added below, and its index 0 and total "0,00" show nothing kept from the
    // first window's choice and run.
    openThroughOpener<BankaRaporFrm>(OpenBankaRapor, [&](BankaRaporFrm *frm) {
        auto *banks = frm->findChild<QComboBox *>(QStringLiteral("cmbBankaSec"));
        seen << QString::number(banks->count()) + (frm->windowState() & Qt::WindowMaximized ? "max" : "")
                + QString::number(banks->currentIndex()) + frm->totalLabel()->text();
        banks->setCurrentIndex(1);
        QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
        // Added after each opening, so only a fresh read of Bankalar can show it in the next
        // window.
        m_fx->db.addBank(QStringLiteral("Yeni Banka"));
    });
    QCOMPARE(seen, (QStringList{"6max00,00", "7max00,00"}));
}

QTEST_MAIN(TestBankaRapor)
#include "tst_bankarapor.moc"
