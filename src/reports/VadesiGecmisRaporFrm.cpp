/*
 * Lists every cheque whose due date is before today; the window opens already filled, and YENİLE
 * refills it. The constructor replaces the sixth shared column with a days-overdue count and lays
 * out the buttons. loadStep and RunReport both reach FillReportList, which builds its WHERE text
 * from today's date. exportCriteria puts only the total in the export header.
 */
#include "reports/VadesiGecmisRaporFrm.h"

#include "data/SqlTexts.h"
#include "platform/Seams.h"
#include "ui/ColumnWidths.h"

#include <QLabel>
#include <QPushButton>

namespace {

ReportWindow::Design overdueDesign()
{
    ReportWindow::Design d;
    d.windowName = QStringLiteral("VadesiGecmisRaporFrm");
    d.caption = QStringLiteral("Vadesi Geçmiş Çekler Raporu");
    d.widthFile = QString::fromLatin1(ColumnWidths::OverdueReportFile);
    d.closeButtonShown = true;
    d.closeButtonSaves = true;
    d.fillErrorPrefix = QStringLiteral("Vadesi geçmiş rapor hatası: ");
    d.sheetBaseName = QStringLiteral("Vadesi_Gecmis_Cekler_Raporu");
    d.exportDoneMessage = QStringLiteral("VERİLER Excel'e AKTARILDI.");
    d.exportErrorPrefix = QStringLiteral("Excel AKTARIM HATASI: ");
    return d;
}

} // namespace

VadesiGecmisRaporFrm::VadesiGecmisRaporFrm(QWidget *parent)
    : ReportWindow(overdueDesign(), parent)
{
    // The sixth column counts the days since the due date, from the day of the fill.
    auto columns = ChequeReportColumns();
    columns[5].title = QStringLiteral("VADESİ KAÇ GÜN GEÇTİ");
    // The lambda keeps this, so each cell is worked out from the window's runDay() when the column
    // formats it.
    columns[5].format = [this](const DbValue &due) { return DaysOverdue(due, runDay()); };
    setListColumns(std::move(columns));

    addTotalFrame(90, 150, 3045, 1455, 30);
    cmdRaporYenile = addButton(QStringLiteral("cmdRaporYenile"), QStringLiteral("YENİLE"), 3240, 120, 2025, 705);
    cmdExcelAktar = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 3240, 900, 2025, 705);
    addCloseButton(5340, 900, 2025, 705);
    setDefaultButton(cmdRaporYenile);

    connect(cmdRaporYenile, &QPushButton::clicked, this, &VadesiGecmisRaporFrm::RunReport);
    connect(cmdExcelAktar, &QPushButton::clicked, this, &VadesiGecmisRaporFrm::ExportListToExcel);
}

// The list is filled only after the connection check passes; a failed check returns false without
// a fill.
bool VadesiGecmisRaporFrm::loadStep()
{
    if (!EnsureConnection())
        return false;
    FillReportList();
    return true;
}

void VadesiGecmisRaporFrm::RunReport()
{
    FillReportList();
}

void VadesiGecmisRaporFrm::FillReportList()
{
    // Today is taken afresh at each fill, so "YENİLE" after midnight counts from the new day.
    const QString where = QStringLiteral("c.VadeTarihi < #") + SqlTexts::ToJetDate(Clock::today()) + QStringLiteral("#");
    // The comparison is a strict <, so a cheque due today does not yet count as overdue. The
    // newest due date comes first, and among cheques due on the same day, the latest transaction
    // comes first.
    FillList(ReportStatement(where, QStringLiteral("ORDER BY c.VadeTarihi DESC, c.IslemTarihi DESC")));
}

QList<CriteriaCell> VadesiGecmisRaporFrm::exportCriteria() const
{
    // This list has no filter, so the total is the only header cell.
    return {
        {QStringLiteral("TOPLAM: ") + totalLabel()->text(),
         CellFont{.name = QStringLiteral("Arial"), .size = 10, .bold = false, .color = 15 + 256 * 155 + 65536 * 65}},
    };
}
