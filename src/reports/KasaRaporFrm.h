#pragma once
// The cash book: the cheques of a range of transaction dates, oldest first, each with the income
// or expense it makes and the balance carried from row to row, with the range's total income,
// total expense and net, and the export.

#include "reports/ReportWindow.h"

#include <QByteArrayView>

class KasaRaporFrm : public ReportWindow {
    Q_OBJECT
public:
    explicit KasaRaporFrm(QWidget *parent = nullptr);

    enum class CashEffect { Neither, Income, Expense };
    // Whether a cheque's amount counts as income, as expense or as neither, from its type and
    // status (UTF-8, compared whole and exactly; a null is passed as an empty text).
    static CashEffect IncomeExpenseRule(QByteArrayView chequeType, QByteArrayView status);

    // What one fill adds up, exactly: the sums of the rows' income and expense, and the balance
    // after the last row (income minus expense so far, from 0 at the start of the range). Only
    // the totals the fill ends with have to lie within the currency's range.
    struct CashSums {
        CurrencyTotal totalIncome, totalExpense, RunningBalance;
        void add(Currency income, Currency expense);  // one row's part
    };

    // "RAPOR AL": the fill, with no check of the dates.
    void RunReport();
    // Reads the two date pickers, lists the range with its income, expense and balance, then
    // writes the three totals. A failure of the statement or a record leaves the totals as they
    // were; a total past the currency's range shows "Hesaplanamadı" (ReportWindow::ShowTotals).
    void FillCashReport();

    // The statement of a range: its own query, not the report head, ordered by date then ID.
    static QString CashReportStatement(const QDate &from, const QDate &to);

    FitLabel *incomeLabel() const { return lblGelir; }
    FitLabel *expenseLabel() const { return lblGider; }
    FitLabel *netLabel() const { return lblNet; }

protected:
    bool loadStep() override;
    QList<CriteriaCell> exportCriteria() const override;

private:
    QDateEdit *dtpBas;
    QDateEdit *dtpBit;
    QPushButton *cmdRaporAl;
    QPushButton *cmdExcelAktar;
    FitLabel *lblGelir;
    FitLabel *lblGider;
    FitLabel *lblNet;
};
