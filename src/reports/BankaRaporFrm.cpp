#include "reports/BankaRaporFrm.h"

#include "platform/MessageService.h"
#include "ui/ColumnWidths.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

ReportWindow::Design bankDesign()
{
    ReportWindow::Design d;
    d.windowName = QStringLiteral("BankaRaporFrm");
    d.caption = QStringLiteral("Banka Bazlı Çek Raporu");
    d.widthFile = QString::fromLatin1(ColumnWidths::BankReportFile);
    d.closeButtonShown = false;
    d.closeButtonSaves = true;
    d.fillErrorPrefix = QStringLiteral("Banka raporu hatası: ");
    d.sheetBaseName = QStringLiteral("Banka_Raporu");
    d.exportDoneMessage = QStringLiteral("ID hariç veriler Excel'e aktarıldı.");
    d.exportErrorPrefix = QStringLiteral("Excel aktarımı hatası: ");
    return d;
}

} // namespace

BankaRaporFrm::BankaRaporFrm(QWidget *parent)
    : ReportWindow(bankDesign(), parent)
{
    // The bank list with its two buttons side by side below it, then the total.
    addCaptionLabel(QStringLiteral("Label3"), QStringLiteral("Banka Seçiniz"), 150, 90);
    cmbBankaSec = addChoiceList(QStringLiteral("cmbBankaSec"), 120, 390, 4155, 405);
    cmdRaporAl = addButton(QStringLiteral("cmdRaporAl"), QStringLiteral("RAPOR AL"), 120, 900, 2025, 765);
    cmdExcelAktar = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 2250, 900, 2025, 765);
    addTotalFrame(4380, 90, 3045, 1575, 26.25);
    addCloseButton(7530, 900, 2025, 765);
    setDefaultButton(cmdRaporAl);

    connect(cmdRaporAl, &QPushButton::clicked, this, &BankaRaporFrm::RunReport);
    connect(cmdExcelAktar, &QPushButton::clicked, this, &BankaRaporFrm::ExportListToExcel);
}

bool BankaRaporFrm::loadStep()
{
    // Read only here: a bank added while the window is open shows at its next opening.
    return FillReferenceCombo(cmbBankaSec, QStringLiteral("Lütfen banka seçin"),
                              QStringLiteral("SELECT ID, Adi FROM Bankalar ORDER BY Adi"));
}

void BankaRaporFrm::RunReport()
{
    if (cmbBankaSec->currentIndex() > 0)
        FillReportList(cmbBankaSec->currentData().toLongLong());
    else
        Msg::exclamation(this, QStringLiteral("Lütfen bir banka seçin."));
}

void BankaRaporFrm::FillReportList(long long bankId)
{
    // The ID comes from the list's item data, so it stands in the text; a name never does.
    FillList(ReportStatement(QStringLiteral("c.BankaID = ") + QString::number(bankId),
                             QStringLiteral("ORDER BY c.IslemTarihi DESC")));
}

QList<CriteriaCell> BankaRaporFrm::exportCriteria() const
{
    return {
        {QStringLiteral("BANKA ADI: ") + cmbBankaSec->currentText()},
        {QStringLiteral("TOPLAM: ") + totalLabel()->text()},
    };
}
