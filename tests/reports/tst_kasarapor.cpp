// The cash book: its opening over the last 30 days, the income/expense rule, the running balance
// and the three exact totals, a null amount, its export of all seven columns, its width file and
// its opener.

#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "data/Module1.h"
#include "platform/Seams.h"
#include "reports/KasaRaporFrm.h"
#include "reports/ReportOpeners.h"
#include "ui/GridModel.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace ReportTest;

namespace {

// Fixture clock day; the opening range runs from 13.10.2025 to this day.
const QDate kToday(2025, 11, 12);
// The two cheque types the income/expense rule accepts, compared as whole exact texts.
const QString kReceived = QStringLiteral("Alınan Çek");
const QString kIssued = QStringLiteral("Verilen Çek");

// Indices of the list's seven columns, which are also export columns A to G: income in E, expense
// in F, balance in G.
enum CashColumn { CashDate = 0, CashNo, CashFirm, CashNote, CashIncome, CashExpense, CashBalance };

} // namespace

// Lets CashEffect be a QTest data column, through addColumn<E> and QFETCH.
Q_DECLARE_METATYPE(KasaRaporFrm::CashEffect)

class TestKasaRapor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingState();
    void opensFilledForTheLast30Days();
    void incomeExpenseRule_data();
    void incomeExpenseRule();
    void rowsOfEveryTypeAndStatus();
    void balanceAndTotals();
    void sumsAreExact();
    void totalsShowWholeValues_data();
    void totalsShowWholeValues();
    void totalsPastTheRange();
    void partialSumsPastTheRange();
    void nullAmount();
    void startAfterEndAndRowTexts();
    void failedStatementKeepsTotals();
    void exportAllSevenColumns();
    void exportEmptyList();
    void exportFailure();
    void closeBoxKeepsWidthsEscDoesNot();
    void openerStartsFromDefaults();

private:
    // Finds the form's date edits and buttons by object name; totals() gives income, expense and
    // net in that order.
    struct Window {
        KasaRaporFrm frm;
        QDateEdit *bas() { return frm.findChild<QDateEdit *>(QStringLiteral("dtpBas")); }
        QDateEdit *bit() { return frm.findChild<QDateEdit *>(QStringLiteral("dtpBit")); }
        QPushButton *button(const char *name) { return frm.findChild<QPushButton *>(QString::fromLatin1(name)); }
        void run() { QTest::mouseClick(button("cmdRaporAl"), Qt::LeftButton); }
        QStringList column(int c) const { return columnTexts(frm, c); }
        QStringList totals() const
        {
            return {frm.incomeLabel()->text(), frm.expenseLabel()->text(), frm.netLabel()->text()};
        }
    };
    // Every cheque made here is worth 100 unless an amount is given.
    long long cheque(const QString &number, const QDate &issued, const QString &type, const QString &status,
                     const QString &amount = QStringLiteral("100"));

    // Left null for incomeExpenseRule, which init() skips; resetting a null unique_ptr in
    // cleanup() does nothing.
    std::unique_ptr<ReportFixture> m_fx;
};

void TestKasaRapor::initTestCase()
{
    initTestEnvironment();
}

void TestKasaRapor::init()
{
    // A table of a rule's cases needs no database.
    if (QTest::currentTestFunction() == QByteArrayView("incomeExpenseRule"))
        return;
    m_fx = std::make_unique<ReportFixture>(QDateTime(kToday, QTime(9, 15)));
}

void TestKasaRapor::cleanup()
{
    m_fx.reset();
}

// The arguments are reordered for addDueCheque: number, the fixed due date, issued, status,
// amount, type.
long long TestKasaRapor::cheque(const QString &number, const QDate &issued, const QString &type,
                                const QString &status, const QString &amount)
{
    // The due date plays no part in the cash book.
    return addDueCheque(m_fx->db, number, QDate(2025, 4, 5), issued, status, amount, type);
}

void TestKasaRapor::openingState()
{
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.frm.objectName(), QStringLiteral("KasaRaporFrm"));
    QCOMPARE(w.frm.windowTitle(), QStringLiteral("Detaylı Kasa Raporu"));
    // 30 days before 12.11.2025 is 13.10.2025.
    QCOMPARE(w.bas()->date(), kToday.addDays(-30));
    QCOMPARE(w.bit()->date(), kToday);
    for (const auto &[name, caption] : {std::pair{"Label1", "Başlangıç Tarihi:"}, std::pair{"Label2", "Bitiş Tarihi:"},
                                        std::pair{"Label6", "Toplam Gelir"}, std::pair{"Label5", "Toplam Gider"},
                                        std::pair{"Label19", "NET DURUM"}})
        QCOMPARE(w.frm.findChild<QLabel *>(QString::fromLatin1(name))->text(), QString::fromUtf8(caption));
    QCOMPARE(w.button("cmdRaporAl")->text(), QStringLiteral("RAPOR AL"));
    QVERIFY(w.button("cmdRaporAl")->isDefault());
    QCOMPARE(w.button("cmdExcelAktar")->text(), QStringLiteral("Excel'e Aktar"));
    QCOMPARE(w.button("cmdKapat")->text(), QStringLiteral("KAPAT"));
    QVERIFY(w.button("cmdKapat")->isHidden());
    // The cash book has no TOPLAM label, so totalLabel() gives null.
    QVERIFY(!w.frm.totalLabel());  // three totals instead of TOPLAM

    // Seven columns, no ID; the three amounts right-aligned.
    const QStringList titles{"İşlem Tarihi", "Çek No", "Firma Adı", "Açıklama", "Gelir", "Gider", "Bakiye"};
    QCOMPARE(w.frm.list()->model()->columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(w.frm.list()->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // The header's alignment comes back as an int and is turned into flags; columns 4 to 6,
        // the amounts, must be right-aligned and the rest not.
        const auto align = Qt::Alignment(w.frm.list()->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        QCOMPARE(bool(align & Qt::AlignRight), c >= CashIncome);
    }
    // The three total frames: colours of the frames, white or black values, starting at 0,00.
    struct Expect { const char *frame, *value; QColor background; QColor text; };
    for (const Expect &e : {Expect{"Frame2", "lblGelir", QColor(0, 128, 0), Qt::white},
                            Expect{"Frame3", "lblGider", QColor(26, 50, 189), Qt::white},
                            Expect{"Frame1", "lblNet", QColor(255, 235, 1), Qt::black}}) {
        auto *frame = w.frm.findChild<QFrame *>(QString::fromLatin1(e.frame));
        QVERIFY(frame);
        // The colour is looked for as text in the frame's style sheet, for example "rgb(0, 128,
        // 0)" for Frame2; the frame name is printed on failure.
        QVERIFY2(frame->styleSheet().contains(QStringLiteral("rgb(%1, %2, %3)").arg(e.background.red())
                                                  .arg(e.background.green()).arg(e.background.blue())),
                 e.frame);
        auto *value = frame->findChild<QLabel *>(QString::fromLatin1(e.value));
        QVERIFY(value);
        QCOMPARE(value->text(), QStringLiteral("0,00"));
        QCOMPARE(value->font().family(), QStringLiteral("Agency FB"));
        QCOMPARE(value->font().pointSizeF(), 30.0);
        QVERIFY(value->styleSheet().contains(QStringLiteral("rgb(%1, %2, %3)").arg(e.text.red())
                                                  .arg(e.text.green()).arg(e.text.blue())));
    }
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// The range at opening runs from 30 days before today to today, both days included.
void TestKasaRapor::opensFilledForTheLast30Days()
{
    // Each of these is income of 100. Of the five, only the 30-day-old one and today's fall in the
    // range: 31 days back and tomorrow lie outside.
    cheque(QStringLiteral("31-gün"), kToday.addDays(-31), kReceived, QStringLiteral("Tahsil Edildi"));
    cheque(QStringLiteral("30-gün"), kToday.addDays(-30), kReceived, QStringLiteral("Tahsil Edildi"));
    cheque(QStringLiteral("bugün"), kToday, kReceived, QStringLiteral("Tahsil Edildi"));
    cheque(QStringLiteral("yarın"), kToday.addDays(1), kReceived, QStringLiteral("Tahsil Edildi"));
    // Made with a date and then set to NULL, since the helper always gives one; an undated cheque
    // never enters the range.
    const long long undated = cheque(QStringLiteral("tarihsiz"), kToday, kReceived, QStringLiteral("Tahsil Edildi"));
    m_fx->db.db().Execute(QStringLiteral("UPDATE Cekler SET IslemTarihi = NULL WHERE ID = ?"),
                       {DbValue::longValue(undated)});
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(CashNo), (QStringList{"30-gün", "bugün"}));
    QCOMPARE(w.column(CashDate), (QStringList{"13.10.2025", "12.11.2025"}));
    // The two listed cheques give 100 + 100 of income.
    QCOMPARE(w.totals(), (QStringList{"200,00", "0,00", "200,00"}));
}

void TestKasaRapor::incomeExpenseRule_data()
{
    using E = KasaRaporFrm::CashEffect;
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<E>("effect");
    // Six statuses times two types give twelve rows; only "Tahsil Edildi" and "İade Edildi" give
    // an effect.
    const QStringList statuses{"Beklemede", "Tahsil Edildi", "İade Edildi", "Karşılıksız", "Tahsilde", "Ödendi"};
    // Only the two statuses count, in opposite directions for the two types.
    for (const QString &status : statuses) {
        // A collected cheque is income when received and expense when issued; a returned one the
        // other way round.
        const bool collected = status == QStringLiteral("Tahsil Edildi");
        const bool returned = status == QStringLiteral("İade Edildi");
        QTest::addRow("received, %s", qPrintable(status))
            << kReceived << status << (collected ? E::Income : returned ? E::Expense : E::Neither);
        QTest::addRow("issued, %s", qPrintable(status))
            << kIssued << status << (collected ? E::Expense : returned ? E::Income : E::Neither);
    }
    // Whole texts compared exactly: letter case, Turkish letters, blanks count; a null is nothing.
    QTest::newRow("status lower case") << kReceived << "tahsil edildi" << E::Neither;
    QTest::newRow("status upper case") << kIssued << "İADE EDİLDİ" << E::Neither;
    QTest::newRow("status without Turkish letters") << kIssued << "Iade Edildi" << E::Neither;
    QTest::newRow("status with a trailing blank") << kReceived << "Tahsil Edildi " << E::Neither;
    QTest::newRow("type upper case") << "ALINAN ÇEK" << "Tahsil Edildi" << E::Neither;
    QTest::newRow("other type") << "Senet" << "Tahsil Edildi" << E::Neither;
    QTest::newRow("null type") << QString() << "İade Edildi" << E::Neither;
    QTest::newRow("null status") << kReceived << QString() << E::Neither;
}

void TestKasaRapor::incomeExpenseRule()
{
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(KasaRaporFrm::CashEffect, effect);
    // The rule is called straight on UTF-8 bytes, with no form or database.
    QCOMPARE(KasaRaporFrm::IncomeExpenseRule(type.toUtf8(), status.toUtf8()), effect);
}

// The rule as the fill applies it to stored cheques, nulls included: every status of both types,
// and texts that differ only in letter case.
void TestKasaRapor::rowsOfEveryTypeAndStatus()
{
    const QStringList statuses{"Beklemede", "Tahsil Edildi", "İade Edildi", "Karşılıksız", "Tahsilde", "Ödendi"};
    QStringList income, expense;
    for (const QString &type : {kReceived, kIssued}) {
        for (const QString &status : statuses) {
            // Numbers such as "A-Tahsil Edildi" and "V-İade Edildi". All twelve share a date, so
            // they list in ID order, which is the order the expected cells are built in.
            cheque(type.left(1) + QStringLiteral("-") + status, QDate(2025, 11, 1), type, status, "10");
            const bool counts = status == QStringLiteral("Tahsil Edildi") || status == QStringLiteral("İade Edildi");
            // True for received and collected and for issued and returned, the two income cases.
            const bool isIncome = (type == kReceived) == (status == QStringLiteral("Tahsil Edildi"));
            income << (counts && isIncome ? QStringLiteral("10,00") : QString());
            expense << (counts && !isIncome ? QStringLiteral("10,00") : QString());
        }
    }
    // Made as received and collected, then its type set to NULL, so it would count as income if a
    // null type passed the rule.
    const long long nullType = cheque(QStringLiteral("tipsiz"), QDate(2025, 11, 2), kReceived, "Tahsil Edildi");
    m_fx->db.db().Execute(QStringLiteral("UPDATE Cekler SET CekTipi = NULL WHERE ID = ?"), {DbValue::longValue(nullType)});
    cheque(QStringLiteral("küçük harf"), QDate(2025, 11, 2), kIssued, QStringLiteral("iade edildi"));
    // The two rows above count as neither: empty cells in both columns.
    income << QString() << QString();
    expense << QString() << QString();

    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(CashIncome), income);
    QCOMPARE(w.column(CashExpense), expense);
    // Income 10 + 10 from the two income cases, expense 10 + 10 from the two others, net 0.
    QCOMPARE(w.totals(), (QStringList{"20,00", "20,00", "0,00"}));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// The balance runs from 0 in date order, then ID; rows that count as neither repeat it; the last
// "Bakiye" equals the net.
void TestKasaRapor::balanceAndTotals()
{
    const QDate d1(2025, 10, 20), d2(2025, 10, 25), d3(2025, 11, 3);
    // Inserted out of order: the list orders by date, then ID.
    cheque(QStringLiteral("5"), d3, kReceived, QStringLiteral("Tahsil Edildi"), QStringLiteral("100"));
    cheque(QStringLiteral("1"), d1, kReceived, QStringLiteral("Beklemede"), QStringLiteral("999"));
    cheque(QStringLiteral("2"), d1, kIssued, QStringLiteral("Tahsil Edildi"), QStringLiteral("500"));
    cheque(QStringLiteral("3"), d2, kReceived, QStringLiteral("Tahsil Edildi"), QStringLiteral("1000"));
    cheque(QStringLiteral("4"), d2, kReceived, QStringLiteral("İade Edildi"), QStringLiteral("1750.25"));
    cheque(QStringLiteral("6"), d3, kIssued, QStringLiteral("Ödendi"), QStringLiteral("300"));
    cheque(QStringLiteral("7"), d3, kIssued, QStringLiteral("İade Edildi"), QStringLiteral("20.10"));

    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(CashNo), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    // Trace: "1" is pending, balance 0; "2" issued and collected, -500; "3" +1000 gives 500; "4"
    // received and returned, -1750.25 gives -1250.25; "5" +100 gives -1150.25; "6" paid, no
    // change; "7" issued and returned, +20.10 gives -1130.15.
    QCOMPARE(w.column(CashIncome), (QStringList{"", "", "1.000,00", "", "100,00", "", "20,10"}));
    QCOMPARE(w.column(CashExpense), (QStringList{"", "500,00", "", "1.750,25", "", "", ""}));
    QCOMPARE(w.column(CashBalance),
             (QStringList{"0,00", "-500,00", "500,00", "-1.250,25", "-1.150,25", "-1.150,25", "-1.130,15"}));
    // Income 1000 + 100 + 20.10 = 1120.10, expense 500 + 1750.25 = 2250.25.
    QCOMPARE(w.totals(), (QStringList{"1.120,10", "2.250,25", "-1.130,15"}));
    QCOMPARE(w.column(CashBalance).last(), w.frm.netLabel()->text());

    // A second run over a shorter range starts the balance from 0 again.
    w.bas()->setDate(d2);
    w.run();
    QCOMPARE(w.column(CashBalance), (QStringList{"1.000,00", "-750,25", "-650,25", "-650,25", "-630,15"}));
    QCOMPARE(w.totals(), (QStringList{"1.120,10", "1.750,25", "-630,15"}));
    QVERIFY(m_fx->boxes.boxes.isEmpty());
}

// Each of the three totals shows its whole text, the net's minus sign included, up to the
// currency's range; a total that fits at the designed 30 points keeps that size.
void TestKasaRapor::totalsShowWholeValues_data()
{
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QStringList>("totals");
    QTest::newRow("twelve million") << "12345678.90"
                                    << QStringList{"0,00", "12.345.678,90", "-12.345.678,90"};
    QTest::newRow("widest") << "922337203685477.58"
                            << QStringList{"0,00", "922.337.203.685.477,58", "-922.337.203.685.477,58"};
}

void TestKasaRapor::totalsShowWholeValues()
{
    QFETCH(QString, expense);
    QFETCH(QStringList, totals);
    cheque(QStringLiteral("1"), kToday, kIssued, QStringLiteral("Tahsil Edildi"), expense);
    Window w;
    QVERIFY(w.frm.load());
    // Shown and exposed so the labels have their laid-out widths; labelCutsText gives an empty
    // string when a label shows its text whole.
    w.frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
    w.run();
    QCOMPARE(w.totals(), totals);
    for (const QLabel *label : {w.frm.incomeLabel(), w.frm.expenseLabel(), w.frm.netLabel()}) {
        QCOMPARE(labelCutsText(label), QString());
        QCOMPARE(label->font().family(), QStringLiteral("Agency FB"));
    }
    // The income stays "0,00", which fits, so it keeps the designed 30 points.
    QCOMPARE(w.frm.incomeLabel()->font().pointSizeF(), 30.0);
}

// Sums kept in the currency's ten-thousandths: amounts that a double cannot hold come out exact.
void TestKasaRapor::sumsAreExact()
{
    // Trace: 500000000000000.01, then +0.01 gives ...0.02; each expense of 0.0049 takes it to
    // ...0.0151 and then ...0.0102, shown rounded as ",02" and ",01". The expense total 0.0098
    // shows as "0,01".
    cheque(QStringLiteral("büyük"), QDate(2025, 11, 1), kReceived, QStringLiteral("Tahsil Edildi"),
           QStringLiteral("500000000000000.01"));
    cheque(QStringLiteral("küçük"), QDate(2025, 11, 2), kReceived, QStringLiteral("Tahsil Edildi"),
           QStringLiteral("0.01"));
    cheque(QStringLiteral("gider"), QDate(2025, 11, 3), kIssued, QStringLiteral("Tahsil Edildi"),
           QStringLiteral("0.0049"));
    cheque(QStringLiteral("gider2"), QDate(2025, 11, 4), kIssued, QStringLiteral("Tahsil Edildi"),
           QStringLiteral("0.0049"));
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(CashBalance), (QStringList{"500.000.000.000.000,01", "500.000.000.000.000,02",
                                                "500.000.000.000.000,02", "500.000.000.000.000,01"}));
    QCOMPARE(w.totals(), (QStringList{"500.000.000.000.000,02", "0,01", "500.000.000.000.000,01"}));
}

// A total beyond the currency's range: every row is listed, its balance whole, the message says
// why, and each total past the range shows "Hesaplanamadı" in the window and in the export,
// never a wrapped figure or that of the fill before; a total within the range shows its figure.
void TestKasaRapor::totalsPastTheRange()
{
    ExportSandbox sandbox;
    // Before the large cheques the totals are computed normally, so the failure below cannot be
    // shown with the earlier fill's figures.
    cheque(QStringLiteral("1"), QDate(2025, 11, 1), kReceived, QStringLiteral("Tahsil Edildi"), QStringLiteral("10"));
    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.totals(), (QStringList{"10,00", "0,00", "10,00"}));
    cheque(QStringLiteral("2"), QDate(2025, 11, 2), kReceived, QStringLiteral("Tahsil Edildi"),
           QStringLiteral("900000000000000"));
    cheque(QStringLiteral("3"), QDate(2025, 11, 3), kReceived, QStringLiteral("Tahsil Edildi"),
           QStringLiteral("900000000000000"));
    cheque(QStringLiteral("4"), QDate(2025, 11, 4), kIssued, QStringLiteral("Tahsil Edildi"), QStringLiteral("5"));
    // Income 10 + 900000000000000 + 900000000000000 passes the range, and so does the net; the
    // expense, 5, does not.
    w.run();
    verifyOneCritical(m_fx->boxes, QStringLiteral("Kasa raporu hatası: "));
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("Kasa raporu hatası: Taşma: toplam, para biriminin sınırını aşıyor."));
    QCOMPARE(w.column(CashNo), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(w.column(CashBalance), (QStringList{"10,00", "900.000.000.000.010,00", "1.800.000.000.000.010,00",
                                                "1.800.000.000.000.005,00"}));
    QCOMPARE(w.totals(), (QStringList{"Hesaplanamadı", "5,00", "Hesaplanamadı"}));

    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // mid(2) skips A1 and B1, the two dates, and keeps the three totals.
    QCOMPARE(rowTexts(book, 1).mid(2), (QStringList{"TOPLAM GELİR: Hesaplanamadı", "TOPLAM GİDER: 5,00",
                                                   "NET DURUM: Hesaplanamadı"}));
    QStringList balances;
    // The balances of the sheet from row 3, the first data row, to the last row must match the
    // list's.
    for (int row = 3; row <= book.maxRow(); ++row)
        balances << book.text(QStringLiteral("G%1").arg(row));
    QCOMPARE(balances, w.column(CashBalance));
}

// +900.000.000.000.000, +900.000.000.000.000, -900.000.000.000.000 of income in that order: the
// balance passes the currency's range on the way and shows whole; the totals lie within it.
void TestKasaRapor::partialSumsPastTheRange()
{
    int day = 0;
    // Three received and collected cheques on 1, 2 and 3 November, numbered "1" to "3"; the
    // negative amount still counts as income and lowers the balance.
    for (const char *amount : {"900000000000000", "900000000000000", "-900000000000000"}) {
        ++day;
        cheque(QString::number(day), QDate(2025, 11, day), kReceived, QStringLiteral("Tahsil Edildi"),
               QString::fromLatin1(amount));
    }
    Window w;
    QVERIFY(w.frm.load());
    // Only the final sums, within the range here, decide on the message: the balance of 1.8e15 on
    // the way raises none.
    QVERIFY2(m_fx->boxes.boxes.isEmpty(), qPrintable(m_fx->boxes.lastText()));
    QCOMPARE(w.column(CashBalance), (QStringList{"900.000.000.000.000,00", "1.800.000.000.000.000,00",
                                                "900.000.000.000.000,00"}));
    QCOMPARE(w.totals(), (QStringList{"900.000.000.000.000,00", "0,00", "900.000.000.000.000,00"}));
}

// A null amount on a counted row ends the list before that row with the message; on a row that
// counts as neither it is never read.
void TestKasaRapor::nullAmount()
{
    cheque(QStringLiteral("1"), QDate(2025, 11, 1), kReceived, QStringLiteral("Tahsil Edildi"), QStringLiteral("40"));
    // A paid issued cheque counts as neither, so its null amount goes unread and raises no
    // message.
    const long long pending = cheque(QStringLiteral("2"), QDate(2025, 11, 2), kIssued, QStringLiteral("Ödendi"));
    m_fx->db.db().Execute(QStringLiteral("UPDATE Cekler SET Tutar = NULL WHERE ID = ?"), {DbValue::longValue(pending)});
    Window w;
    QVERIFY(w.frm.load());
    QVERIFY(m_fx->boxes.boxes.isEmpty());
    QCOMPARE(w.column(CashBalance), (QStringList{"40,00", "40,00"}));
    QCOMPARE(w.totals(), (QStringList{"40,00", "0,00", "40,00"}));

    // Issued and returned counts as income, so its null amount is read and stops the fill; cheque
    // "4" after it is never listed.
    const long long counted = cheque(QStringLiteral("3"), QDate(2025, 11, 3), kIssued, QStringLiteral("İade Edildi"));
    m_fx->db.db().Execute(QStringLiteral("UPDATE Cekler SET Tutar = NULL WHERE ID = ?"), {DbValue::longValue(counted)});
    cheque(QStringLiteral("4"), QDate(2025, 11, 4), kReceived, QStringLiteral("Tahsil Edildi"), QStringLiteral("5"));
    w.run();
    verifyOneCritical(m_fx->boxes, QStringLiteral("Kasa raporu hatası: "));
    QCOMPARE(w.column(CashNo), (QStringList{"1", "2"}));
    QCOMPARE(w.totals(), (QStringList{"40,00", "0,00", "40,00"}));
    // The failure leaves the window usable.
    QVERIFY(w.frm.isEnabled());
}

// A start after the end lists nothing; a row shows its note's first 30 characters without "...",
// and an empty firm for a cheque without one.
void TestKasaRapor::startAfterEndAndRowTexts()
{
    // One Cheque value is reused: the second row keeps the first's date and other fields, with the
    // firm and note replaced.
    const long long firm = m_fx->db.addFirm(QStringLiteral("Öz Ticaret"));
    TestDatabase::Cheque c;
    c.issued = QDate(2025, 11, 1);
    c.number = QStringLiteral("firmalı");
    c.firm = DbValue::longValue(firm);
    // 31 characters: the list keeps the first 30, the same text as the second row's 30-character
    // note.
    c.note = DbValue::text(QStringLiteral("1234567890123456789012345678901"));
    m_fx->db.addCheque(c);
    c.number = QStringLiteral("firmasız");
    c.firm = DbValue();
    c.note = DbValue::text(QStringLiteral("123456789012345678901234567890"));
    m_fx->db.addCheque(c);

    Window w;
    QVERIFY(w.frm.load());
    QCOMPARE(w.column(CashFirm), (QStringList{"Öz Ticaret", ""}));
    QCOMPARE(w.column(CashNote), (QStringList{"123456789012345678901234567890", "123456789012345678901234567890"}));

    // Start 12.11.2025 and end 13.10.2025: an inverted range, no rows and no message.
    w.bas()->setDate(kToday);
    w.bit()->setDate(kToday.addDays(-30));
    w.run();
    QVERIFY(m_fx->boxes.boxes.isEmpty());
    QCOMPARE(w.frm.list()->model()->rowCount(), 0);
    QCOMPARE(w.totals(), (QStringList{"0,00", "0,00", "0,00"}));
}

void TestKasaRapor::failedStatementKeepsTotals()
{
    cheque(QStringLiteral("1"), QDate(2025, 11, 1), kIssued, QStringLiteral("Tahsil Edildi"), QStringLiteral("70"));
    Window w;
    QVERIFY(w.frm.load());
    // Dropped after the load, so the fill at opening succeeded and set the totals kept below:
    // expense 70, net -70.
    m_fx->db.db().Execute(QStringLiteral("DROP TABLE Firmalar"));
    w.run();
    verifyOneCritical(m_fx->boxes, QStringLiteral("Kasa raporu hatası: "));
    QCOMPARE(w.frm.list()->model()->rowCount(), 0);  // cleared before the statement
    QCOMPARE(w.totals(), (QStringList{"0,00", "70,00", "-70,00"}));
}

// All seven columns from A, the dates as the system writes them, the three coloured totals; the
// rows and totals of the last fill with a date changed since.
void TestKasaRapor::exportAllSevenColumns()
{
    ExportSandbox sandbox;
    const long long firm = m_fx->db.addFirm(QStringLiteral("Öz Ticaret"));
    TestDatabase::Cheque c;
    c.issued = QDate(2025, 11, 1);
    c.number = QStringLiteral("A-1");
    c.type = kReceived;
    c.status = QStringLiteral("Tahsil Edildi");
    c.amount = QStringLiteral("1000");
    c.firm = DbValue::longValue(firm);
    c.note = DbValue::text(QStringLiteral("Kasa notu"));
    m_fx->db.addCheque(c);
    cheque(QStringLiteral("B-2"), QDate(2025, 11, 5), kReceived, QStringLiteral("İade Edildi"), QStringLiteral("1250.5"));

    Window w;
    QVERIFY(w.frm.load());
    // The start date changes but no run follows: A1 shows the new date, the rows and totals stay
    // those of the fill at opening.
    w.bas()->setDate(QDate(2025, 10, 5));
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);

    QCOMPARE(m_fx->boxes.boxes.size(), 1);
    QCOMPARE(m_fx->boxes.lastIcon(), MsgIcon::Information);
    QCOMPARE(m_fx->boxes.lastText(), QStringLiteral("VERİLER Excel'e AKTARILDI."));
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // The information row fills A to E only.
    QCOMPARE(book.cellsInRow(1), (QStringList{"A1", "B1", "C1", "D1", "E1"}));
    QCOMPARE(book.text("A1"), QStringLiteral("Başlangıç Tarihi: 05.10.2025"));
    QCOMPARE(book.text("B1"), QStringLiteral("Bitiş Tarihi: 12.11.2025"));
    QCOMPARE(book.text("C1"), QStringLiteral("TOPLAM GELİR: 1.000,00"));
    QCOMPARE(book.text("D1"), QStringLiteral("TOPLAM GİDER: 1.250,50"));
    QCOMPARE(book.text("E1"), QStringLiteral("NET DURUM: -250,50"));
    for (const auto &[address, colour] : {std::pair{"C1", "0F9B41"}, std::pair{"D1", "A5190F"},
                                          std::pair{"E1", "2828F0"}}) {
        const QJsonObject cell = book.cell(QString::fromLatin1(address));
        QCOMPARE(cell.value("name").toString(), QStringLiteral("Arial"));
        QCOMPARE(cell.value("size").toDouble(), 10.0);
        QVERIFY(!cell.value("bold").toBool());
        // Only the last six hex digits of the colour are compared.
        QCOMPARE(cell.value("color").toString().right(6), QString::fromLatin1(colour));
    }
    for (const char *plain : {"A1", "B1"}) {
        QVERIFY(book.cell(plain).value("color").isNull());
        // The two date cells keep neither a colour nor the Arial of the totals.
        QVERIFY(book.cell(plain).value("name").toString() != QStringLiteral("Arial"));
    }
    verifyTitleRow(book, {"İşlem Tarihi", "Çek No", "Firma Adı", "Açıklama", "Gelir", "Gider", "Bakiye"});
    // Every text as the list shows it; the empty ones leave their cells empty.
    QCOMPARE(book.maxRow(), 4);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 7; ++col) {
            // columnLetter(1) is "A", so list column 0 goes to column A.
            const QString address = columnLetter(col + 1) + QString::number(r + 3);
            QCOMPARE(book.text(address), w.frm.listModel()->text(r, col));
        }
    // F3 is missing: A-1 is income, its expense text is empty, and an empty text writes no cell.
    QCOMPARE(book.cellsInRow(3), (QStringList{"A3", "B3", "C3", "D3", "E3", "G3"}));
    QCOMPARE(book.text("A3"), QStringLiteral("01.11.2025"));
    // 1000 of income less 1250.50 of expense gives the -250,50 balance.
    QCOMPARE(book.text("G4"), QStringLiteral("-250,50"));
    QCOMPARE(book.text("F4"), QStringLiteral("1.250,50"));
}

void TestKasaRapor::exportEmptyList()
{
    ExportSandbox sandbox;
    Window w;
    QVERIFY(w.frm.load());
    QTest::mouseClick(w.button("cmdExcelAktar"), Qt::LeftButton);
    QCOMPARE(sandbox.opened.size(), 1);
    Book book;
    QVERIFY(readBook(sandbox.opened.first(), book));
    // No cheques in the default range: only the information and title rows.
    QCOMPARE(book.maxRow(), 2);
    QCOMPARE(book.text("E1"), QStringLiteral("NET DURUM: 0,00"));
}

void TestKasaRapor::exportFailure()
{
    Window w;
    QVERIFY(w.frm.load());
    // The cash book's own failure prefix, in capitals unlike the bank report's.
    verifyFailedExport(w.button("cmdExcelAktar"), m_fx->boxes, QStringLiteral("Excel AKTARIM HATASI: "));
}

// KAPAT is hidden: Esc leaves the window open; the close box saves the seven widths into
// KasaRapor_sutun_genislikleri.txt and the next opening restores them.
void TestKasaRapor::closeBoxKeepsWidthsEscDoesNot()
{
    const QString file = QDir(m_fx->db.folder()).filePath(QStringLiteral("KasaRapor_sutun_genislikleri.txt"));
    {
        Window w;
        QVERIFY(w.frm.load());
        w.frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.frm));
        QTest::keyClick(&w.frm, Qt::Key_Escape);
        QVERIFY(w.frm.isVisible());
        QVERIFY(!QFile::exists(file));
        // Column 6, the balance, is widened before the close box, which is when the widths are
        // written.
        w.frm.list()->setColumnWidth(6, 175);
        w.frm.close();
    }
    // Seven lines each ending in '\n' split into eight parts, the last empty.
    QCOMPARE(readFile(file).split('\n').size(), 8);  // seven lines and what follows the last line end
    Window again;
    QVERIFY(again.frm.load());
    QCOMPARE(again.frm.list()->columnWidth(6), 175);
}

// Each opening is a fresh window, maximized, filled for the last 30 days whatever the last one held.
void TestKasaRapor::openerStartsFromDefaults()
{
    // 60 days back lies outside the default range; 2 days back lies inside.
    cheque(QStringLiteral("eski"), kToday.addDays(-60), kReceived, QStringLiteral("Tahsil Edildi"));
    cheque(QStringLiteral("yeni"), kToday.addDays(-2), kReceived, QStringLiteral("Tahsil Edildi"));
    openThroughOpener<KasaRaporFrm>(OpenKasaRapor, [](KasaRaporFrm *frm) {
        auto *from = frm->findChild<QDateEdit *>(QStringLiteral("dtpBas"));
        QVERIFY(frm->windowState() & Qt::WindowMaximized);
        QCOMPARE(from->date(), kToday.addDays(-30));
        QCOMPARE(columnTexts(*frm, CashNo), QStringList{"yeni"});
        // Widening to 90 days and running again brings the older cheque in, proof that the default
        // range hid it.
        from->setDate(kToday.addDays(-90));
        QTest::mouseClick(frm->findChild<QPushButton *>(QStringLiteral("cmdRaporAl")), Qt::LeftButton);
        QCOMPARE(columnTexts(*frm, CashNo), (QStringList{"eski", "yeni"}));
    });
}

QTEST_MAIN(TestKasaRapor)
#include "tst_kasarapor.moc"
