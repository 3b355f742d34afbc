#pragma once
// The overdue report: every cheque whose due date lies before today, the most recently
// overdue first, with the days since it fell due, their total and the export. It opens filled.

#include "reports/ReportWindow.h"

class VadesiGecmisRaporFrm : public ReportWindow {
    Q_OBJECT
public:
    explicit VadesiGecmisRaporFrm(QWidget *parent = nullptr);

    // "YENİLE": the list again, on today's date as it is now.
    void RunReport();
    void FillReportList();

protected:
    bool loadStep() override;
    QList<CriteriaCell> exportCriteria() const override;

private:
    QPushButton *cmdRaporYenile;
    QPushButton *cmdExcelAktar;
};
