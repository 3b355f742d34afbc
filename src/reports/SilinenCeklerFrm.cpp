#include "reports/SilinenCeklerFrm.h"

#include "data/Module1.h"
#include "data/SqlTexts.h"

#include <QPushButton>

namespace {

const QString Caption = QStringLiteral("Silinen Çekler Raporu");

ReportWindow::Design archiveDesign()
{
    ReportWindow::Design d;
    d.windowName = QStringLiteral("SilinenCeklerFrm");
    d.caption = Caption;
    // No width file: the widths are those the fill gives the columns.
    d.closeButtonName = QStringLiteral("cmdKapat");
    d.closeButtonShown = true;
    d.closeButtonSaves = false;
    d.fillConnectionCheck = ReportWindow::ConnectionCheck::Common;
    // The fill has no message of this window's own; it gets the program's list one.
    d.fillErrorPrefix = QStringLiteral("Listeleme hatası: ");
    d.sheetBaseName = QStringLiteral("Silinen_Cekler_Raporu");
    // Every column goes to the sheet, the first one too; no message after a success.
    d.firstExportedColumn = 0;
    d.exportErrorPrefix = QStringLiteral("Excel hatası: ");
    return d;
}

} // namespace

SilinenCeklerFrm::SilinenCeklerFrm(QWidget *parent)
    : ReportWindow(archiveDesign(), parent)
{
    // Designed without any column: the fill adds them.
    setListColumns({});
    addTotalFrame(120, 90, 3045, 1575, 30);
    cmdExcel = addButton(QStringLiteral("cmdExcel"), QStringLiteral("Excel'e Aktar"), 3300, 180, 2025, 705);
    cmdKapat = addCloseButton(3300, 960, 2025, 705);

    connect(cmdExcel, &QPushButton::clicked, this, &SilinenCeklerFrm::ExportListToExcel);
}

bool SilinenCeklerFrm::loadStep()
{
    FillReportList();
    // A failed fill has told its message; the window stays open.
    return Module1::DbConnection && Module1::DbConnection->state() != Connection::adStateClosed;
}

std::vector<GridModel::Column> SilinenCeklerFrm::ArchiveColumns() const
{
    using C = GridModel::Column;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    auto text = [](const DbValue &v) { return Module1::NullToText(v); };
    const auto date = GridFormat::date, amount = GridFormat::amount;
    // The note's first 30 characters, without "...".
    auto note = [](const DbValue &v) { return SqlTexts::NoteExcerpt(v, false); };
    return {
        C{QStringLiteral("Orijinal ID"), QStringLiteral("OrijinalID"), text, left, 1000},
        C{QStringLiteral("Silinen Kullanıcı"), QStringLiteral("KullaniciAdi"), text, left, 1500},
        C{QStringLiteral("Silinme Tarihi"), QStringLiteral("SilinmeTarihi"), date, left, 1200},
        C{QStringLiteral("Çek Tipi"), QStringLiteral("CekTipi"), text, left, 1000},
        C{QStringLiteral("Durum"), QStringLiteral("Durum"), text, left, 1000},
        C{QStringLiteral("İşlem Tarihi"), QStringLiteral("IslemTarihi"), date, left, 1200},
        C{QStringLiteral("Vade Tarihi"), QStringLiteral("VadeTarihi"), date, left, 1200},
        C{QStringLiteral("Çek No"), QStringLiteral("CekNo"), text, left, 1000},
        C{QStringLiteral("Tutar"), QStringLiteral("Tutar"), amount, left, 900},
        C{QStringLiteral("Firma"), QStringLiteral("FirmaAdi"), text, left, 1500},
        C{QStringLiteral("Banka"), QStringLiteral("BankaAdi"), text, left, 1500},
        C{QStringLiteral("Banka İl"), QStringLiteral("BankaIl"), text, left, 900},
        C{QStringLiteral("Banka Şube"), QStringLiteral("BankaSube"), text, left, 1200},
        C{QStringLiteral("İBAN"), QStringLiteral("IBAN"), text, left, 1400},
        C{QStringLiteral("Ciro Eden"), QStringLiteral("CiroEdenAdi"), text, left, 1500},
        C{QStringLiteral("Açıklama"), QStringLiteral("Aciklama"), note, left, 2000},
    };
}

QString SilinenCeklerFrm::ArchiveQuery()
{
    return QStringLiteral("SELECT s.*, f.Adi AS FirmaAdi, b.Adi AS BankaAdi, ce.Adi AS CiroEdenAdi ")
        + QStringLiteral("FROM (((SilinenCekler s ") + QStringLiteral("LEFT JOIN Firmalar f ON s.FirmaID = f.ID) ")
        + QStringLiteral("LEFT JOIN Bankalar b ON s.BankaID = b.ID) ")
        + QStringLiteral("LEFT JOIN CiroEdenler ce ON s.CiroEdenID = ce.ID) ")
        + QStringLiteral("ORDER BY s.SilinmeTarihi DESC");
}

void SilinenCeklerFrm::FillReportList()
{
    if (listModel()->columnCount() == 0)
        setListColumns(ArchiveColumns());
    FillList(ArchiveQuery());
}

QList<CriteriaCell> SilinenCeklerFrm::exportCriteria() const
{
    return {{Caption, CellFont{.size = 14, .bold = true}}};
}

void SilinenCeklerFrm::setVisible(bool visible)
{
    ReportWindow::setVisible(visible);
    if (!visible)
        return;
    // The window has no default button: a dialog shown without one makes its first button
    // the default, and Enter would export. A focused button still takes Enter.
    for (QPushButton *button : {cmdExcel, cmdKapat})
        if (!button->hasFocus())
            button->setDefault(false);
}
