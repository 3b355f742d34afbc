/*
 * Builds the detailed cash report: cheques whose transaction date falls in a chosen range, each
 * with an income, an expense and a running balance cell that are worked out, not read.
 * FillCashReport passes the statement and a classify callback to FillList. For each record the
 * callback maps type and status through IncomeExpenseRule, adds the amount to a CashSums and
 * writes the three computed cells. Once the list is filled, the same sums fill the three total
 * frames, and exportCriteria repeats the dates and totals, in colour, on the export sheet. On
 * opening, the range defaults to the last thirty days and the report runs at once.
 */
#include "reports/KasaRaporFrm.h"

#include "data/Module1.h"
#include "data/SqlTexts.h"
#include "platform/Seams.h"
#include "ui/ColumnWidths.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

ReportWindow::Design kasaDesign()
{
    ReportWindow::Design d;
    d.windowName = QStringLiteral("KasaRaporFrm");
    d.caption = QStringLiteral("Detaylı Kasa Raporu");
    d.clientTwips = QSize(17940, 11010);  // the designed 18060 x 11490 less border and title bar
    d.listTopLeftTwips = QPoint(60, 120);
    d.listTwips = QSize(17565, 8145);
    d.widthFile = QString::fromLatin1(ColumnWidths::CashBookReportFile);
    d.closeButtonShown = false;
    d.closeButtonSaves = true;
    d.fillErrorPrefix = QStringLiteral("Kasa raporu hatası: ");
    d.sheetBaseName = QStringLiteral("Kasa_Raporu");
    d.firstExportedColumn = 0;  // no ID column: every column goes to the sheet
    d.exportDoneMessage = QStringLiteral("VERİLER Excel'e AKTARILDI.");
    d.exportErrorPrefix = QStringLiteral("Excel AKTARIM HATASI: ");
    return d;
}

// An income or expense cell shows only an amount above zero.
QString positiveAmount(const DbValue &value)
{
    const Currency amount = value.toCurrency();
    // A row counted as an expense gets an income of 0, so its Gelir cell is blank, not a zero
    // amount.
    return amount.tenThousandths > 0 ? SqlTexts::AmountDisplayFormat(amount) : QString();
}

// A balance past the currency's range comes as its text (cashBalance).
QString balanceText(const DbValue &value)
{
    return value.kind() == DbValue::Kind::Text ? value.toText() : GridFormat::amount(value);
}

// The balance after a row: an amount, or, where the balance has left the currency's range on
// its way to a total that lies within it, its whole figure as text.
DbValue cashBalance(const CurrencyTotal &balance)
{
    // When fits() is false the whole figure goes through as text, and balanceText shows it as it
    // is.
    return balance.fits() ? DbValue::currency(balance.value()) : DbValue::text(SqlTexts::AmountDisplayFormat(balance));
}

QString shortNote(const DbValue &value)
{
    return SqlTexts::NoteExcerpt(value, false);
}

std::vector<GridModel::Column> cashColumns()
{
    using C = GridModel::Column;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    auto text = [](const DbValue &v) { return Module1::NullToText(v); };
    // The last three have no field: the fill works them out from each record.
    return {
        C{QStringLiteral("İşlem Tarihi"), QStringLiteral("IslemTarihi"), GridFormat::date},
        C{QStringLiteral("Çek No"), QStringLiteral("CekNo"), text},
        C{QStringLiteral("Firma Adı"), QStringLiteral("FirmaAdi"), text},
        C{QStringLiteral("Açıklama"), QStringLiteral("Aciklama"), shortNote},
        C{QStringLiteral("Gelir"), QString(), positiveAmount, right},
        C{QStringLiteral("Gider"), QString(), positiveAmount, right},
        C{QStringLiteral("Bakiye"), QString(), balanceText, right},
    };
}

} // namespace

KasaRaporFrm::KasaRaporFrm(QWidget *parent)
    : ReportWindow(kasaDesign(), parent)
{
    setListColumns(cashColumns());

    // Both pickers are returned together; loadStep gives them their first dates.
    const DateRange range = addDateRange(QStringLiteral("Başlangıç Tarihi:"), QStringLiteral("Bitiş Tarihi:"));
    dtpBas = range.from;
    dtpBit = range.to;
    cmdRaporAl = addButton(QStringLiteral("cmdRaporAl"), QStringLiteral("RAPOR AL"), 3780, 240, 2025, 705);
    cmdExcelAktar = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 3780, 990, 2025, 705);
    lblGelir = addTotalFrame({QStringLiteral("Frame2"), QStringLiteral("Label6"), QStringLiteral("Toplam Gelir"),
                              QStringLiteral("lblGelir"), QColor(0, 128, 0), Qt::white},
                             5880, 240, 3045, 1455);
    lblGider = addTotalFrame({QStringLiteral("Frame3"), QStringLiteral("Label5"), QStringLiteral("Toplam Gider"),
                              QStringLiteral("lblGider"), QColor(26, 50, 189), Qt::white},
                             8970, 240, 3045, 1455);
    lblNet = addTotalFrame({QStringLiteral("Frame1"), QStringLiteral("Label19"), QStringLiteral("NET DURUM"),
                            QStringLiteral("lblNet"), QColor(255, 235, 1), Qt::black},
                           12060, 240, 3045, 1455);
    addCloseButton(15240, 960, 2025, 705);
    setDefaultButton(cmdRaporAl);

    connect(cmdRaporAl, &QPushButton::clicked, this, &KasaRaporFrm::RunReport);
    connect(cmdExcelAktar, &QPushButton::clicked, this, &KasaRaporFrm::ExportListToExcel);
}

KasaRaporFrm::CashEffect KasaRaporFrm::IncomeExpenseRule(QByteArrayView chequeType, QByteArrayView status)
{
    // Built once, on the first call, as UTF-8 bytes to compare byte for byte with the field views;
    // a match must be exact, case and Turkish letters included.
    static const QByteArray received = QStringLiteral("Alınan Çek").toUtf8();
    static const QByteArray issued = QStringLiteral("Verilen Çek").toUtf8();
    static const QByteArray collected = QStringLiteral("Tahsil Edildi").toUtf8();
    static const QByteArray returned = QStringLiteral("İade Edildi").toUtf8();
    // Only these two statuses count, in opposite directions for the two types.
    if (chequeType == received) {
        // Received and collected is income, received and returned is expense; for an issued cheque
        // the two are swapped.
        if (status == collected)
            return CashEffect::Income;
        if (status == returned)
            return CashEffect::Expense;
    } else if (chequeType == issued) {
        if (status == collected)
            return CashEffect::Expense;
        if (status == returned)
            return CashEffect::Income;
    }
    // Any other pair, including an empty view from a null field, counts as neither, and the row
    // adds 0 to both sums.
    return CashEffect::Neither;
}

// Income 100 on one row and expense 40 on the next give totals of 100 and 40, and a balance of 100
// and then 60.
void KasaRaporFrm::CashSums::add(Currency income, Currency expense)
{
    totalIncome.add(income);
    totalExpense.add(expense);
    RunningBalance.add(income);
    RunningBalance.subtract(expense);
}

bool KasaRaporFrm::loadStep()
{
    // A thirty-day range ending today; BETWEEN in the statement includes both end dates.
    dtpBas->setDate(Clock::today().addDays(-30));
    dtpBit->setDate(Clock::today());
    // The fill's own connection check, made here so that a program ended on the way is seen.
    if (!EnsureConnection())
        return false;
    FillCashReport();
    return true;
}

void KasaRaporFrm::RunReport()
{
    FillCashReport();
}

// Sorting by date and then ID fixes the order of rows within one day, so the running balance comes
// out the same on every run.
QString KasaRaporFrm::CashReportStatement(const QDate &from, const QDate &to)
{
    // Dates from the pickers: made by the program, so they stand in the text.
    return QStringLiteral("SELECT c.IslemTarihi, c.CekNo, f.Adi AS FirmaAdi, c.Aciklama, c.CekTipi, c.Durum, c.Tutar ")
        + QStringLiteral("FROM Cekler c ") + QStringLiteral("LEFT JOIN Firmalar f ON c.FirmaID = f.ID ")
        + QStringLiteral("WHERE c.IslemTarihi BETWEEN #") + SqlTexts::ToJetDate(from) + QStringLiteral("# AND #")
        + SqlTexts::ToJetDate(to) + QStringLiteral("# ") + QStringLiteral("ORDER BY c.IslemTarihi, c.ID");
}

void KasaRaporFrm::FillCashReport()
{
    CashSums sums;
    // -1 means the field has not been looked up yet; amountField serves as the marker, so the
    // lookups happen on the first record only.
    int typeField = -1, statusField = -1, amountField = -1, numberField = -1;
    auto classify = [&](const Recordset &rs, DbValue *computed) {
        if (amountField < 0) {
            typeField = rs.fieldIndex(QStringLiteral("CekTipi"));
            statusField = rs.fieldIndex(QStringLiteral("Durum"));
            amountField = rs.fieldIndex(QStringLiteral("Tutar"));
            numberField = rs.fieldIndex(QStringLiteral("CekNo"));
            // CekNo may be missing; it is used only in the null-amount message.
            if (typeField < 0 || statusField < 0 || amountField < 0)
                throw DbError(QStringLiteral("Alan bulunamadı: CekTipi, Durum, Tutar"));
        }
        DbValue value;
        QByteArrayView type, status;
        // fieldView gives the field's kind and puts a text value in the view; any other kind
        // leaves the view empty so it matches no rule.
        if (rs.fieldView(typeField, value, type) != DbValue::Kind::Text)
            type = {};  // a null (or a number) matches nothing
        if (rs.fieldView(statusField, value, status) != DbValue::Kind::Text)
            status = {};
        const CashEffect effect = IncomeExpenseRule(type, status);

        Currency income, expense;
        if (effect != CashEffect::Neither) {
            // Only a counted row's amount is read.
            QByteArrayView text;
            const DbValue::Kind kind = rs.fieldView(amountField, value, text);
            // A null amount on a counted row stops the whole fill; a null amount on an uncounted
            // row is never read.
            if (kind == DbValue::Kind::Null)
                throw DbError(QStringLiteral("Çek No \"%1\": tutar boş (Null), okunamadı.")
                                  .arg(numberField < 0 ? QString() : Module1::NullToText(rs.field(numberField))));
            // A text amount is converted through a text DbValue, and any other kind from the value
            // itself.
            const Currency amount =
                kind == DbValue::Kind::Text ? DbValue::text(QString::fromUtf8(text)).toCurrency() : value.toCurrency();
            (effect == CashEffect::Income ? income : expense) = amount;
        }
        sums.add(income, expense);
        // computed[0] to [2] fill Gelir, Gider and Bakiye in column order; the balance is taken
        // after this row's amounts are added.
        computed[0] = DbValue::currency(income);
        computed[1] = DbValue::currency(expense);
        computed[2] = cashBalance(sums.RunningBalance);
    };
    // When FillList reports failure the total labels keep their previous values.
    if (!FillList(CashReportStatement(dtpBas->date(), dtpBit->date()), {}, classify))
        return;
    // Income minus expense is the balance after the last row.
    ShowTotals({{lblGelir, sums.totalIncome}, {lblGider, sums.totalExpense}, {lblNet, sums.RunningBalance}});
}

QList<CriteriaCell> KasaRaporFrm::exportCriteria() const
{
    // Packs the colour with red in the lowest byte: arial(15, 155, 65) gives 15 + 39680 + 4259840
    // = 4299535.
    auto arial = [](int r, int g, int b) {
        return CellFont{.name = QStringLiteral("Arial"), .size = 10, .bold = false, .color = r + 256 * g + 65536 * b};
    };
    return {
        {QStringLiteral("Başlangıç Tarihi: ") + SqlTexts::ShortDateText(dtpBas->date())},
        {QStringLiteral("Bitiş Tarihi: ") + SqlTexts::ShortDateText(dtpBit->date())},
        {QStringLiteral("TOPLAM GELİR: ") + lblGelir->text(), arial(15, 155, 65)},
        {QStringLiteral("TOPLAM GİDER: ") + lblGider->text(), arial(165, 25, 15)},
        {QStringLiteral("NET DURUM: ") + lblNet->text(), arial(40, 40, 240)},
    };
}
