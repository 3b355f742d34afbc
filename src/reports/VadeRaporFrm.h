#pragma once
// The due-date report: the cheques whose due date falls in a range of days, optionally of one
// type and one status, earliest due date first, with their total and the export.

#include "reports/ReportWindow.h"

class VadeRaporFrm : public ReportWindow {
    Q_OBJECT
public:
    explicit VadeRaporFrm(QWidget *parent = nullptr);

    // "RAPOR AL": the filter from the controls, then the list.
    void RunReport();
    void FillReportList(const QString &filter);

    // The due-date range, then the type and the status unless "Tümü". The two texts come from
    // the window's fixed lists and the dates from its pickers, so they stand in the text.
    static QString DueDateFilter(const QDate &from, const QDate &to, const QString &chequeType,
                                 const QString &status);

protected:
    bool loadStep() override;
    QList<CriteriaCell> exportCriteria() const override;

private:
    QDateEdit *dtpBas;
    QDateEdit *dtpBit;
    QComboBox *cmbCekTipi;
    QComboBox *cmbDurum;
    QPushButton *cmdRaporAl;
    QPushButton *cmdExcelAktar;
};
