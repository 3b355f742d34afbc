#pragma once
// The deleted-cheques report: the whole archive of deleted cheques, latest deletion day first,
// with the deleting user and day, the total of the amounts and the export. Reached only from
// the super admin panel; it keeps no column widths.

#include "reports/ReportWindow.h"

class SilinenCeklerFrm : public ReportWindow {
    Q_OBJECT
public:
    explicit SilinenCeklerFrm(QWidget *parent = nullptr);

    // The list's 16 columns are added when the list has none, then the archive is read.
    void FillReportList();

    // The archive joined with the names of its firm, bank and endorser.
    static QString ArchiveQuery();

    void setVisible(bool visible) override;

protected:
    bool loadStep() override;
    // The title in A1, bold 14 points.
    QList<CriteriaCell> exportCriteria() const override;

private:
    std::vector<GridModel::Column> ArchiveColumns() const;

    QPushButton *cmdExcel;
    QPushButton *cmdKapat;
};
