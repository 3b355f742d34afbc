// The coming-due report: its controls and its seven-day opening list, the day count typed in
// the box (what passes, what it gives, what is refused), its failure paths, its export's first
// row, KAPAT and Esc with its width file, and its opener.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/ReportOpeners.h"
#include "reports/VadesiYaklasanRaporFrm.h"
#include "ui/GridModel.h"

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

// Tests the coming-due cheque report window, whose day-count box decides how many days after today
// are listed, with the clock fixed at 9:15 on 12 November 2025. Each test builds a Window around a
// VadesiYaklasanRaporFrm, calls load() to get the opening seven-day list, and then types into the
// box and clicks or presses Enter to run the report again. A refused count shows kRefused and
// leaves the list, the total and the box text as they were. Tests that change the default QLocale
// depend on cleanup to set it back to Turkish, and the fixture's recorded message boxes are
// checked after each action.
const QDate kToday(2025, 11, 12);
// The exclamation-box text expected for each refused day count.
const QString kRefused = QStringLiteral("Lütfen geçerli bir gün sayısı girin (örneğin: 7).");
const QString kWidthFile = QStringLiteral("VadesiYaklasanform_sutun_genislikleri.txt");

} // namespace

class TestVadesiYaklasan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingState();
    void dayCount_data();
    void dayCount();
    void enterInTheBox();
    void failedQueryAtLoad();
    void failedQueryKeepsTotal();
    void exportTakesTheBoxAsTyped();
    void exportOfAnEmptyResult();
    void exportFailure();
    void escClosesAndKeepsWidths();
    void openerStartsOverEachTime();

private:
    // Wraps the form with helpers to reach the day box by its object name, replace its text with
    // typed keys, and click "RAPOR AL".
    struct Window {
        VadesiYaklasanRaporFrm frm;
        QLineEdit *box() { return frm.findChild<QLineEdit *>(QStringLiteral("txtGunSayisi")); }
        QPushButton *button(const char *name) { return frm.findChild<QPushButton *>(QString::fromLatin1(name)); }
        // Clearing first matters because the box opens holding "7"; typing alone would append to
        // it.
        void type(const QString &text)
        {
            box()->clear();
            QTest::keyClicks(box(), text);
        }
        void run() { QTest::mouseClick(button("cmdRaporAl"), Qt::LeftButton); }
        QStringList numbers() const { return columnTexts(frm, ColNumber); }
    };
    // Cheques due from yesterday to 30,001 days ahead, named by their day offset.
    void addOffsets(const QList<int> &offsets);

    std::unique_ptr<ReportFixture> m_fx;
};

void TestVadesiYaklasan::initTestCase()
{
    initTestEnvironment();
}

void TestVadesiYaklasan::init()
{
    m_fx = std::make_unique<ReportFixture>(QDateTime(kToday, QTime(9, 15)));
}

void TestVadesiYaklasan::cleanup()
{
    // dayCount changes the default locale for each row, so it is set back here before the next
    // test, whose totals are expected with Turkish separators.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_fx.reset();
}

void TestVadesiYaklasan::addOffsets(const QList<int> &offsets)
{
    for (int offset : offsets)
        addDueCheque(m_fx->db, QString::number(offset), kToday.addDays(offset));
}

// Opened: "7" in the box and the cheques due today through the seventh day, whatever their
// type and status; the soonest first, one due date's cheques by the latest transaction first.
void TestVadesiYaklasan::openingState()
{
    // Only today through today + 7 is listed: "dün" is past, "sekiz" is one day beyond the limit,
    // and "vadesiz" has no due date.
    addDueCheque(m_fx->db, QStringLiteral("dün"), kToday.addDays(-1));
    addDueCheque(m_fx->db, QStringLiteral("yedi"), kToday.addDays(7), QDate(2025, 10, 1), QStringLiteral("Beklemede"),
                 QStringLiteral("7"));
    addDueCheque(m_fx->db, QStringLiteral("yarın-eski"), kToday.addDays(1), QDate(2025, 9, 1),
                 QStringLiteral("Tahsil Edildi"), QStringLiteral("1000"));
    addDueCheque(m_fx->db, QStringLiteral("sekiz"), kToday.addDays(8));
    addDueCheque(m_fx->db, QStringLiteral("bugün"), kToday, QDate(2025, 10, 1), QStringLiteral("Karşılıksız"),
                 QStringLiteral("0.5"), QStringLiteral("Verilen Çek"));
    addDueCheque(m_fx->db, QStringLiteral("yarın-yeni"), kToday.addDays(1), QDate(2025, 11, 1), QStringLiteral("Ödendi"),
                 QStringLiteral("250.25"), QStringLiteral("Verilen Çek"));
    addDueCheque(m_fx->db, QStringLiteral("vadesiz"), QDate());

    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.objectName(), QStringLiteral("VadesiYaklasanRaporFrm"));
    QCOMPARE(w.frm.windowTitle(), QStringLiteral("Vadesi Yaklaşan Çekler Raporu"));
    auto *label = w.frm.findChild<QLabel *>(QStringLiteral("Label1"));
    QCOMPARE(label->text(), QStringLiteral("Vadesi kaç gün içinde olsun?"));
    QVERIFY(label->font().bold());
    QCOMPARE(w.box()->text(), QStringLiteral("7"));
    QCOMPARE(w.box()->maxLength(), 3);
    QVERIFY(w.box()->alignment() & Qt::AlignHCenter);
    QCOMPARE(w.box()->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w.box()->font().pointSizeF(), 15.75);
    QCOMPARE(w.button("cmdRaporAl")->text(), QStringLiteral("RAPOR AL"));
    QVERIFY(w.button("cmdRaporAl")->isDefault());
    QCOMPARE(w.button("cmdExcelAktar")->text(), QStringLiteral("Excel'e Aktar"));
    QCOMPARE(w.button("cmdKapat")->text(), QStringLiteral("KAPAT"));
    QVERIFY(!w.button("cmdKapat")->isHidden());
    QCOMPARE(w.frm.totalLabel()->font().family(), QStringLiteral("Agency FB"));
    QCOMPARE(w.frm.totalLabel()->font().pointSizeF(), 30.0);
    QCOMPARE(w.frm.listModel()->columnCount(), 15);
    QCOMPARE(w.frm.listModel()->headerData(ColDays, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("VADEYE KALAN GÜN"));

    // Soonest due first; the two cheques due tomorrow are ordered by their other date, with
    // 2025-11-01 ("yarın-yeni") ahead of 2025-09-01 ("yarın-eski").
    QCOMPARE(w.numbers(), (QStringList{"bugün", "yarın-yeni", "yarın-eski", "yedi"}));
    // Here the days column holds bare numbers, with 0 for a cheque due today, not the "gün önce"
    // texts of the overdue report.
    QCOMPARE(columnTexts(w.frm, ColDays), (QStringList{"0", "1", "1", "7"}));
    QCOMPARE(columnTexts(w.frm, ColStatus), (QStringList{"Karşılıksız", "Ödendi", "Tahsil Edildi", "Beklemede"}));
    // 0.5 + 250.25 + 1000 + 7 = 1257.75.
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("1.257,75"));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// The text typed in the box -> the days after today that are listed, or -1 where the window
// refuses the text. The system's settings decide the numeric test ("." groups in Turkish,
// "," in English); the value is always read with "." as its decimal point.
void TestVadesiYaklasan::dayCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("days");
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("7") << "7" << tr << 7;
    QTest::newRow("30") << "30" << tr << 30;
    QTest::newRow("999") << "999" << tr << 999;
    QTest::newRow("blanks around") << " 4 " << tr << 4;
    QTest::newRow("plus sign") << "+3" << tr << 3;
    // Zero and negative counts are refused, even though "0.5" below passes and lists today alone.
    QTest::newRow("0") << "0" << tr << -1;
    QTest::newRow("-3") << "-3" << tr << -1;
    QTest::newRow("abc") << "abc" << tr << -1;
    QTest::newRow("empty") << "" << tr << -1;
    QTest::newRow("digits then a letter") << "5a" << tr << -1;
    // Values halfway between two whole numbers go to the even one: 2.5 gives 2, 3.5 gives 4, 1.5
    // gives 2 and 0.5 gives 0.
    QTest::newRow("2.5 with '.' decimals: even, 2") << "2.5" << en << 2;
    QTest::newRow("3.5 with '.' decimals: even, 4") << "3.5" << en << 4;
    QTest::newRow("1.5 with '.' decimals: even, 2") << "1.5" << en << 2;
    QTest::newRow("0.5 with '.' decimals: today alone") << "0.5" << en << 0;
    QTest::newRow(".4 with '.' decimals: today alone") << ".4" << en << 0;
    // With Turkish settings the comma is not read as a decimal point, so "1,5" lists one day and
    // "0,5" is read as 0 and refused.
    QTest::newRow("1,5 with ',' decimals: read as 1") << "1,5" << tr << 1;
    QTest::newRow("0,5 with ',' decimals: read as 0") << "0,5" << tr << -1;
    // With "." as the Turkish group separator, "2.5" passes the numeric test and its value is
    // still read as 2.5.
    QTest::newRow("2.5 with '.' groups: passes, value 2.5") << "2.5" << tr << 2;
    QTest::newRow("3.5 with '.' groups: passes, value 3.5") << "3.5" << tr << 4;
    QTest::newRow("1,5 with ',' groups: passes, read as 1") << "1,5" << en << 1;
    // An exponent passes: 1e3 lists through day 1000; 4e4 and 9e9 exceed 32767 and are refused.
    QTest::newRow("exponent") << "1e3" << tr << 1000;
    QTest::newRow("exponent, 30000") << "3E4" << tr << 30000;
    QTest::newRow("exponent, beyond 32767") << "4e4" << tr << -1;
    QTest::newRow("9e9") << "9e9" << tr << -1;
}

void TestVadesiYaklasan::dayCount()
{
    QFETCH(QString, text);
    QFETCH(QLocale, locale);
    QFETCH(int, days);
    // Offsets on both sides of each boundary the rows test: 7/8, 30/31, 999/1000 and 30000/30001,
    // plus -1, which is never listed.
    const QList<int> offsets{-1, 0, 1, 2, 3, 4, 7, 8, 30, 31, 999, 1000, 30000, 30001};
    addOffsets(offsets);
    Window w;
    QVERIFY(w.frm.load());
    const QStringList opening = w.numbers();
    // The opening count of 7 lists offsets 0 through 7 that exist.
    QCOMPARE(opening, (QStringList{"0", "1", "2", "3", "4", "7"}));
    // Shown and exposed so that the focus and selection checks on a refused count have a live
    // window.
    w.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));

    // Set after load so the opening list is built under the Turkish default in every row.
    QLocale::setDefault(locale);
    w.type(text);
    // Every text here is at most three characters, within the box's maxLength of 3, so the box
    // holds it whole.
    QCOMPARE(w.box()->text(), text);
    w.run();

    if (days < 0) {
        QCOMPARE(m_fx->boxes.boxes.size(), 1);
        QCOMPARE(m_fx->boxes.lastText(), kRefused);
        QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Exclamation);
        QCOMPARE(w.numbers(), opening);
        // The six opening rows sum to 600,00, and a refused count must not change this.
        QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("600,00"));
        QCOMPARE(w.box()->text(), text);
        QCOMPARE(w.frm.focusWidget(), w.box());
        // The whole text is left selected so that the next typing replaces it.
        QCOMPARE(w.box()->selectedText(), text);
        return;
    }
    QVERIFY2(m_fx->boxes.boxes.isEmpty(), qPrintable(m_fx->boxes.lastText()));
    // For example days = 4 lists offsets 0, 1, 2, 3 and 4, and days = 0 lists "0" alone.
    QStringList expected;
    for (int offset : offsets)
        if (offset >= 0 && offset <= days)
            expected << QString::number(offset);
    QCOMPARE(w.numbers(), expected);
    QCOMPARE(columnTexts(w.frm, ColDays), expected);
    // A successful run leaves the text as typed rather than rewriting it as the number that was
    // read.
    QCOMPARE(w.box()->text(), text);
}

// Enter in the box clicks "RAPOR AL"; a refused count selects the box's text again even though
// the box never lost the focus.
void TestVadesiYaklasan::enterInTheBox()
{
    addOffsets({0, 10, 20});
    Window w;
    QVERIFY(w.frm.load());
    w.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
    w.box()->setFocus();
    w.type(QStringLiteral("15"));
    QTest::keyClick(w.box(), Qt::Key_Return);
    // 15 takes in 0 and 10 but not 20.
    QCOMPARE(w.numbers(), (QStringList{"0", "10"}));

    w.type(QStringLiteral("x"));
    QTest::keyClick(w.box(), Qt::Key_Return);
    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastText(), kRefused);
    QCOMPARE(w.box()->selectedText(), QStringLiteral("x"));
    // The refused "x" leaves the list from the run with 15.
    QCOMPARE(w.numbers(), (QStringList{"0", "10"}));
}

// A query that fails while loading shows its message before the window is shown; the window
// opens all the same, with an empty list and "0,00".
void TestVadesiYaklasan::failedQueryAtLoad()
{
    // Dropped before load so the query fails during the first fill.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Firmalar"));
    Window w;
    QVERIFY(w.frm.load());
    QVERIFY(!w.frm.isVisible());
    verifyOneCritical(m_fx->boxes, QStringLiteral("Vadesi yaklaşan rapor hatası: "));
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
}

// A failed run empties the list and keeps the total of the previous fill.
void TestVadesiYaklasan::failedQueryKeepsTotal()
{
    addDueCheque(m_fx->db, QStringLiteral("bugün"), kToday, QDate(2025, 10, 1), QStringLiteral("Beklemede"),
                 QStringLiteral("42.5"));
    Window w;
    QVERIFY(w.frm.load());
    // Dropped after a good load so only the rerun fails.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE CiroEdenler"));
    w.run();
    verifyOneCritical(m_fx->boxes, QStringLiteral("Vadesi yaklaşan rapor hatası: "));
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("42,50"));
}

// A new count typed without "RAPOR AL": A1 holds the text as typed, the rows those of the last
// run; the ID column stays out.
void TestVadesiYaklasan::exportTakesTheBoxAsTyped()
{
    ExportSandbox sandbox;
    TestDatabase::Cheque c;
    c.number = QStringLiteral("Ç-77");
    c.due = kToday.addDays(3);
    c.issued = QDate(2025, 11, 2);
    c.type = QStringLiteral("Verilen Çek");
    c.status = QStringLiteral("Tahsilde");
    c.amount = QStringLiteral("12345.6");
    c.firm = DbValue::longValue(m_fx->db.addFirm(QStringLiteral("Işık Ltd")));
    c.bank = DbValue::longValue(m_fx->db.addBank(QStringLiteral("Ziraat")));
    c.endorser = DbValue::longValue(m_fx->db.addEndorser(QStringLiteral("Ömer")));
    c.note = DbValue::text(QStringLiteral("Otuz karakterden uzun bir açıklama metni"));
    const long long id = m_fx->db.addCheque(c);
    addDueCheque(m_fx->db, QStringLiteral("sonra"), kToday.addDays(20));
    Window w;
    QVERIFY(w.frm.load());
    // Typed without running, so the list still holds the opening seven-day rows: Ç-77, due in 3
    // days, is listed and "sonra", due in 20, is not.
    w.type(QStringLiteral("30"));
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);

    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Information);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("VERİLER Excel'e AKTARILDI."));
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // With a day-count cell in A1, the total moves to B1.
    QCOMPARE(book.cellsInRow(1), (QStringList{"A1", "B1"}));
    QCOMPARE(book.text("A1"), QStringLiteral("Vadesi Kaç Gün?: 30"));
    QVERIFY(!book.cell("A1").value("bold").toBool());
    QVERIFY(book.cell("A1").value("name").toString() != QStringLiteral("Arial"));
    QCOMPARE(book.text("B1"), QStringLiteral("TOPLAM: 12.345,60"));
    verifyGreenTotal(book, QStringLiteral("B1"));
    verifyTitleRow(book, exportedChequeTitles());
    // Row 1 count and total, row 2 titles, row 3 Ç-77 alone.
    QCOMPARE(book.maxRow(), 3);
    // The note is cut to its first 30 characters, "Otuz karakterden uzun bir açık", followed by
    // "..."; 12.345,60 is written with two decimals.
    QCOMPARE(rowTexts(book, 3),
             (QStringList{"Verilen Çek", "Tahsilde", "02.11.2025", "15.11.2025", "3", "Ç-77", "12.345,60", "Işık Ltd",
                          "Ziraat", "Ankara", "Kızılay", "TR12", "Ömer", "Otuz karakterden uzun bir açık..."}));
    QCOMPARE(book.cellsInRow(3).last(), QStringLiteral("N3"));
    for (const QString &address : book.cells().keys())
        QVERIFY2(book.text(address) != QString::number(id), qPrintable(address));
}

void TestVadesiYaklasan::exportOfAnEmptyResult()
{
    ExportSandbox sandbox;
    // Eight days ahead is outside the opening count of 7, so the list opens empty.
    addDueCheque(m_fx->db, QStringLiteral("sonra"), kToday.addDays(8));
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.listModel()->rowCount(), 0);
    QCOMPARE(w.frm.totalLabel()->text(), QStringLiteral("0,00"));
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("VERİLER Excel'e AKTARILDI."));
    Book book;
    QVERIFY(readBook(sandbox.opened.value(0), book));
    // A1 carries the box's opening "7" even when nothing is listed.
    QCOMPARE(book.text("A1"), QStringLiteral("Vadesi Kaç Gün?: 7"));
    QCOMPARE(book.text("B1"), QStringLiteral("TOPLAM: 0,00"));
    verifyTitleRow(book, exportedChequeTitles());
    QCOMPARE(book.maxRow(), 2);
}

void TestVadesiYaklasan::exportFailure()
{
    Window w;
    QVERIFY(w.frm.load());
    verifyFailedExport(w.button("cmdExcelAktar"), m_fx->boxes, QStringLiteral("Excel AKTARIM HATASI: "));
}

// KAPAT is shown, so Esc clicks it and the widths are kept.
void TestVadesiYaklasan::escClosesAndKeepsWidths()
{
    verifyEscKeepsWidths<VadesiYaklasanRaporFrm>(m_fx->db.folder(), kWidthFile);
}

// Each opening from the menu is a fresh window, maximized, with "7" and the seven-day list.
void TestVadesiYaklasan::openerStartsOverEachTime()
{
    addOffsets({0, 7, 20});
    openThroughOpener<VadesiYaklasanRaporFrm>(OpenVadesiYaklasanRapor, [](VadesiYaklasanRaporFrm *frm) {
        QVERIFY(frm->windowState() & Qt::WindowMaximized);
        auto *box = frm->findChild<QLineEdit *>(QStringLiteral("txtGunSayisi"));
        QCOMPARE(box->text(), QStringLiteral("7"));
        QCOMPARE(columnTexts(*frm, ColNumber), (QStringList{"0", "7"}));
        // Set directly rather than typed; "RAPOR AL" reads whatever the box holds when clicked.
        box->setText(QStringLiteral("30"));
        QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
        // 20 is now inside the 30-day count.
        QCOMPARE(columnTexts(*frm, ColNumber), (QStringList{"0", "7", "20"}));
    });
    // Closing the opener's window writes the width file into the database folder.
    QVERIFY(QFile::exists(QDir(m_fx->db.folder()).filePath(kWidthFile)));
}

QTEST_MAIN(TestVadesiYaklasan)
#include "tst_vadesiyaklasan.moc"
