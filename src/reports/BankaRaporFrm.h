#pragma once
// The bank report: every cheque of one chosen bank, the latest transaction first, with their
// total and the export. No date, type or status filter.

#include "reports/ReportWindow.h"

class BankaRaporFrm : public ReportWindow {
    Q_OBJECT
public:
    explicit BankaRaporFrm(QWidget *parent = nullptr);

    // "RAPOR AL": the chosen bank's list, or a request to choose one while the prompt stands.
    void RunReport();
    void FillReportList(long long bankId);

protected:
    bool loadStep() override;
    QList<CriteriaCell> exportCriteria() const override;

private:
    QComboBox *cmbBankaSec;
    QPushButton *cmdRaporAl;
    QPushButton *cmdExcelAktar;
};
