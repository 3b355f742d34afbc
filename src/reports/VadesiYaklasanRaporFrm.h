#pragma once
// The coming-due report: every cheque due from today through a number of days ahead, the
// soonest first, with their total and the export. It opens filled for seven days.

#include "reports/ReportWindow.h"

#include <optional>

class FocusLineEdit;

class VadesiYaklasanRaporFrm : public ReportWindow {
    Q_OBJECT
public:
    explicit VadesiYaklasanRaporFrm(QWidget *parent = nullptr);

    // "RAPOR AL": the day count from the box, or the message and the box again.
    void RunReport();
    // Cheques due from today through today + days, both included.
    void FillReportList(qint16 days);

    // The day count a typed text gives: it must read as a number in the system's settings,
    // its value (read as a decimal literal) must be above 0, and it is rounded half to even;
    // a count beyond what the window holds (32,767) is refused too. Empty when refused.
    static std::optional<qint16> DueWindowDays(const QString &text);

protected:
    bool loadStep() override;
    QList<CriteriaCell> exportCriteria() const override;

private:
    FocusLineEdit *txtGunSayisi;
    QPushButton *cmdRaporAl;
    QPushButton *cmdExcelAktar;
};
