/*
 * Serves both the firm report and the endorser report from one class. partyOf turns a Kind into a
 * Party record that holds the frame's design and every text, query and flag that differs between
 * the two, and the private constructor lays out the panel from that record. loadStep sets the
 * opening range and fills the type, status and party lists, but does not fill the report list.
 * RunReport builds PartyFilter from the controls, and FillReportList joins that filter to the
 * shared report query. ResetFilters restores the opening state and lists with an empty filter.
 */
#include "reports/PartyReportWindow.h"

#include "data/SqlTexts.h"
#include "data/ValueSets.h"
#include "platform/Seams.h"
#include "ui/ColumnWidths.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// The number of days before today for the opening start date, used both at load and by TEMİZLE.
constexpr int OpeningRangeDays = 30;

} // namespace

// The firm's window still creates a KAPAT button but hides it, so Esc closes nothing there. The
// endorser's window shows KAPAT and adds TEMİZLE.
PartyReportWindow::Party PartyReportWindow::partyOf(Kind kind)
{
    const bool firm = kind == Kind::Firm;
    // Both arguments are UTF-8 literals, and only the chosen one is converted.
    auto pick = [firm](const char *forFirm, const char *forEndorser) {
        return QString::fromUtf8(firm ? forFirm : forEndorser);
    };
    Party p;
    p.design.windowName = pick("FirmaRaporFrm", "CiroEdenRaporFrm");
    p.design.caption = pick("Firma Bazlı Detaylı Çek Raporu", "Ciro Eden Bazlı Detaylı Çek Raporu");
    p.design.widthFile = pick(ColumnWidths::FirmReportFile, ColumnWidths::EndorserReportFile);
    p.design.closeButtonShown = !firm;
    p.design.closeButtonSaves = true;
    p.design.fillErrorPrefix = pick("Firma raporu hatası: ", "Ciro eden raporu hatası: ");
    p.design.sheetBaseName = pick("Firma_Raporu", "Ciro_Eden_Raporu");
    p.design.exportDoneMessage = QStringLiteral("VERİLER Excel'e AKTARILDI.");
    p.design.exportErrorPrefix = QStringLiteral("Excel AKTARIM HATASI: ");
    p.listName = pick("cmbFirmaSec", "cmbCiroEdenSec");
    p.listLabel = pick("Firma", "Ciro Eden");
    p.prompt = pick("Tüm Firmalar", "Tüm Ciro Edenler");
    p.rowsSql = pick("SELECT ID, Adi FROM Firmalar ORDER BY Adi", "SELECT ID, Adi FROM CiroEdenler ORDER BY Adi");
    // The piece ends with "= " so that PartyFilter can append the chosen ID directly.
    p.filterPiece = pick(" AND c.FirmaID = ", " AND c.CiroEdenID = ");
    p.startLabel = pick("Başlangıç", "Başlangıç Tarihi:");
    p.endLabel = pick("Bitiş", "Bitiş Tarihi:");
    p.exportLabel = pick("FİRMA: ", "Ciro Eden: ");
    p.resetButton = !firm;
    return p;
}

// Delegating means m_party and the base class's design come from the same Party record.
PartyReportWindow::PartyReportWindow(Kind kind, QWidget *parent)
    : PartyReportWindow(partyOf(kind), parent)
{
}

PartyReportWindow::PartyReportWindow(const Party &party, QWidget *parent)
    : ReportWindow(party.design, parent)
    , m_party(party)
{
    // The dates one over the other, the type over the status, the party list over the buttons.
    addCaptionLabel(QStringLiteral("Label1"), party.startLabel, 150, 90);
    dtpIslemBas = addDatePicker(QStringLiteral("dtpIslemBas"), 120, 390, 3525, 435);
    addCaptionLabel(QStringLiteral("Label2"), party.endLabel, 150, 930);
    dtpIslemBit = addDatePicker(QStringLiteral("dtpIslemBit"), 120, 1230, 3525, 435);
    addCaptionLabel(QStringLiteral("Label3"), QStringLiteral("Çek Tipi"), 3750, 90);
    cmbCekTipi = addChoiceList(QStringLiteral("cmbCekTipi"), 3750, 405, 3555, 405);
    addCaptionLabel(QStringLiteral("Label4"), QStringLiteral("Çek Durumu"), 3750, 930);
    cmbDurum = addChoiceList(QStringLiteral("cmbDurum"), 3750, 1245, 3555, 405);
    addCaptionLabel(QStringLiteral("Label5"), party.listLabel, 7470, 90);
    m_partyList = addChoiceList(party.listName, 7440, 390, 4125, 405);
    cmdRaporAl = addButton(QStringLiteral("cmdRaporAl"), QStringLiteral("RAPOR AL"), 7440, 900, 2025, 765);
    if (party.resetButton) {
        // TEMİZLE beside RAPOR AL, KAPAT over Excel'e Aktar, then the total.
        cmdTemizle = addButton(QStringLiteral("cmdTemizle"), QStringLiteral("TEMİZLE"), 9540, 900, 2025, 765);
        addCloseButton(11640, 180, 2025, 705);
        cmdExcelAktar = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 11640, 960, 2025, 705);
        addTotalFrame(13770, 90, 3045, 1575, 26.25);
        connect(cmdTemizle, &QPushButton::clicked, this, &PartyReportWindow::ResetFilters);
    } else {
        // Without TEMİZLE, the Excel button takes its place beside RAPOR AL, and KAPAT is placed
        // past the total frame at 14760 twips.
        cmdExcelAktar = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 9540, 900, 2025, 765);
        addTotalFrame(11640, 90, 3045, 1575, 26.25);
        addCloseButton(14760, 900, 2025, 765);
    }
    setDefaultButton(cmdRaporAl);

    connect(cmdRaporAl, &QPushButton::clicked, this, &PartyReportWindow::RunReport);
    connect(cmdExcelAktar, &QPushButton::clicked, this, &PartyReportWindow::ExportListToExcel);
}

void PartyReportWindow::setOpeningFilters()
{
    // Sets only the dates; ResetFilters resets the three lists itself.
    dtpIslemBas->setDate(Clock::today().addDays(-OpeningRangeDays));
    dtpIslemBit->setDate(Clock::today());
}

bool PartyReportWindow::loadStep()
{
    setOpeningFilters();
    FillChoices(cmbCekTipi, QStringList{ValueSets::FilterAllItem} + ValueSets::ChequeTypes());
    FillChoices(cmbDurum, QStringList{ValueSets::FilterAllItem} + ValueSets::ChequeStatusFilterOrder());
    // The load's result is FillReferenceCombo's result: false only when no connection can be made.
    // A failed query still returns true, leaving only the prompt.
    return FillReferenceCombo(m_partyList, m_party.prompt, m_party.rowsSql);
}

QString PartyReportWindow::PartyFilter(const QDate &from, const QDate &to, const QString &filterPiece,
                                       std::optional<long long> partyId, const QString &chequeType,
                                       const QString &status)
{
    // No check of the range: a start after the end goes as it stands.
    const QString party = partyId ? filterPiece + QString::number(*partyId) : QString();
    return SqlTexts::ReportFilter(from, to, chequeType, status, party);
}

void PartyReportWindow::RunReport()
{
    std::optional<long long> partyId;
    // Index 0 is the prompt, so only a later entry yields an ID, read from that entry's item data.
    if (m_partyList->currentIndex() > 0)
        partyId = m_partyList->currentData().toLongLong();
    FillReportList(PartyFilter(dtpIslemBas->date(), dtpIslemBit->date(), m_party.filterPiece, partyId,
                               cmbCekTipi->currentText(), cmbDurum->currentText()));
}

void PartyReportWindow::ResetFilters()
{
    setOpeningFilters();
    m_partyList->setCurrentIndex(0);
    cmbCekTipi->setCurrentIndex(0);
    cmbDurum->setCurrentIndex(0);
    // With an empty filter, ReportStatement adds no WHERE clause. Every cheque is listed, whatever
    // dates have just been reset.
    FillReportList(QString());
}

void PartyReportWindow::FillReportList(const QString &filter)
{
    // Both kinds list newest first; the order has no tie-break for cheques that share a date.
    FillList(ReportStatement(filter, QStringLiteral("ORDER BY c.IslemTarihi DESC")));
}

// Row 1 holds the four filter cells in A to D, the party in E and the total in F, in its own font.
// The total is the label's text as last shown, including the not-computed text after a failure.
QList<CriteriaCell> PartyReportWindow::exportCriteria() const
{
    return FilterCriteria(dtpIslemBas, dtpIslemBit, cmbCekTipi, cmbDurum)
        << CriteriaCell{m_party.exportLabel + m_partyList->currentText()}
        << CriteriaCell{QStringLiteral("TOPLAM: ") + totalLabel()->text(),
                        CellFont{.name = QStringLiteral("Arial"), .size = 20, .bold = false,
                                 .color = 207 + 256 * 10 + 65536 * 10}};
}
