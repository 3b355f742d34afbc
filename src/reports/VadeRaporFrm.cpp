/*
 * Shows the cheques due between two picked dates, optionally narrowed by cheque type and status,
 * in the grid that ReportWindow provides. The constructor lays out the controls and wires the two
 * buttons. loadStep presets the dates and the choice lists. RunReport reads the controls into a
 * WHERE text through DueDateFilter and hands it to FillReportList, which adds the sort order.
 * exportCriteria supplies the cells written above the exported rows.
 */
#include "reports/VadeRaporFrm.h"

#include "data/SqlTexts.h"
#include "data/ValueSets.h"
#include "platform/Seams.h"
#include "ui/ColumnWidths.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// The window's fixed settings, built before any control exists and passed whole to the
// ReportWindow constructor.
ReportWindow::Design vadeDesign()
{
    ReportWindow::Design d;
    d.windowName = QStringLiteral("VadeRaporFrm");
    d.caption = QStringLiteral("Vade Tarihi Raporu");
    d.widthFile = QString::fromLatin1(ColumnWidths::DueDateReportFile);
    d.closeButtonName = QStringLiteral("Button2");
    d.closeButtonShown = false;
    d.closeButtonSaves = true;
    // Of the three report windows here, only this one sets a connection check and a connection
    // error prefix; the other two keep the Design defaults.
    d.fillConnectionCheck = ReportWindow::ConnectionCheck::Reopening;
    d.connectionErrorPrefix = QStringLiteral("Veritabanı bağlantısı kurulamadı: ");
    // The statement itself has no message of this window's own; it gets the program's list one.
    d.fillErrorPrefix = QStringLiteral("Listeleme hatası: ");
    d.sheetBaseName = QStringLiteral("Vade_Tarihi_Raporu");
    d.exportDoneMessage = QStringLiteral("VERİLER Excel'e AKTARILDI.");
    d.exportErrorPrefix = QStringLiteral("Excel AKTARIM HATASI: ");
    return d;
}

} // namespace

VadeRaporFrm::VadeRaporFrm(QWidget *parent)
    : ReportWindow(vadeDesign(), parent)
{
    // Dates one above the other, then the two lists, then the two buttons, then the total.
    const DateRange range = addDateRange(QStringLiteral("Başlangıç"), QStringLiteral("Bitiş"));
    dtpBas = range.from;
    dtpBit = range.to;
    addCaptionLabel(QStringLiteral("Label3"), QStringLiteral("Çek Tipi"), 3750, 90);
    cmbCekTipi = addChoiceList(QStringLiteral("cmbCekTipi"), 3750, 390, 3555, 405);
    addCaptionLabel(QStringLiteral("Label4"), QStringLiteral("Çek Durumu"), 3750, 930);
    cmbDurum = addChoiceList(QStringLiteral("cmbDurum"), 3750, 1230, 3555, 405);
    cmdRaporAl = addButton(QStringLiteral("cmdRaporAl"), QStringLiteral("RAPOR AL"), 7440, 240, 2025, 705);
    cmdExcelAktar = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 7440, 990, 2025, 705);
    addTotalFrame(9570, 90, 3045, 1575, 30);
    addCloseButton(12690, 990, 2025, 705);
    setDefaultButton(cmdRaporAl);

    connect(cmdRaporAl, &QPushButton::clicked, this, &VadeRaporFrm::RunReport);
    connect(cmdExcelAktar, &QPushButton::clicked, this, &VadeRaporFrm::ExportListToExcel);
}

// Unlike the other two report windows, this load fills no list. Both dates start at today and each
// list starts with the all item, so a first RAPOR AL with the controls untouched lists the cheques
// due today. The result is that of the connection check.
bool VadeRaporFrm::loadStep()
{
    dtpBas->setDate(Clock::today());
    dtpBit->setDate(Clock::today());
    FillChoices(cmbCekTipi, QStringList{ValueSets::FilterAllItem} + ValueSets::ChequeTypes());
    FillChoices(cmbDurum, QStringList{ValueSets::FilterAllItem} + ValueSets::ChequeStatusFilterOrder());
    return EnsureConnection();
}

// Example: with the type list on some type X and the status list on the all item, the text is the
// BETWEEN clause followed by " AND c.CekTipi = 'X'". With both lists on the all item, it is the
// date clause alone. BETWEEN includes both end dates.
QString VadeRaporFrm::DueDateFilter(const QDate &from, const QDate &to, const QString &chequeType,
                                    const QString &status)
{
    // No check of the range: a start after the end goes as it stands.
    QString filter = QStringLiteral("c.VadeTarihi BETWEEN #") + SqlTexts::ToJetDate(from)
        + QStringLiteral("# AND #") + SqlTexts::ToJetDate(to) + QStringLiteral("#");
    if (chequeType != ValueSets::FilterAllItem)
        filter += QStringLiteral(" AND c.CekTipi = '") + chequeType + QStringLiteral("'");
    if (status != ValueSets::FilterAllItem)
        filter += QStringLiteral(" AND c.Durum = '") + status + QStringLiteral("'");
    return filter;
}

void VadeRaporFrm::RunReport()
{
    FillReportList(DueDateFilter(dtpBas->date(), dtpBit->date(), cmbCekTipi->currentText(),
                                 cmbDurum->currentText()));
}

void VadeRaporFrm::FillReportList(const QString &filter)
{
    // Sorts by earliest due date first, and among cheques due on the same day, by latest
    // transaction first.
    FillList(ReportStatement(filter, QStringLiteral("ORDER BY c.VadeTarihi, c.IslemTarihi DESC")));
}

QList<CriteriaCell> VadeRaporFrm::exportCriteria() const
{
    // The filter cells come first, then the total as the label reads at export time, in its own
    // font.
    return FilterCriteria(dtpBas, dtpBit, cmbCekTipi, cmbDurum)
        << CriteriaCell{QStringLiteral("TOPLAM: ") + totalLabel()->text(),
                        CellFont{.name = QStringLiteral("Arial"), .size = 10, .bold = false,
                                 .color = 15 + 256 * 155 + 65536 * 65}};
}
