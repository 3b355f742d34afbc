/*
 * Lists the cheques due from today up to a typed number of days ahead. The constructor builds the
 * layout, including the day box. loadStep puts 7 in the box and, once connected, fills the list
 * for 7 days. RunReport turns the box's text into a day count through DueWindowDays and shows a
 * message instead when the count is refused. FillReportList builds the date window, and
 * exportCriteria puts the box's text and the total in the export header.
 */
#include "reports/VadesiYaklasanRaporFrm.h"

#include "data/NumberText.h"
#include "data/SqlTexts.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "ui/ColumnWidths.h"
#include "ui/FocusLineEdit.h"
#include "ui/GridModel.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace {

// The count the box shows and the list is filled with when the window loads.
constexpr qint16 OpeningDays = 7;

ReportWindow::Design comingDueDesign()
{
    ReportWindow::Design d;
    d.windowName = QStringLiteral("VadesiYaklasanRaporFrm");
    d.caption = QStringLiteral("Vadesi Yaklaşan Çekler Raporu");
    d.widthFile = QString::fromLatin1(ColumnWidths::DueSoonReportFile);
    d.closeButtonShown = true;
    d.closeButtonSaves = true;
    d.fillErrorPrefix = QStringLiteral("Vadesi yaklaşan rapor hatası: ");
    d.sheetBaseName = QStringLiteral("Vadesi_Yaklasan_Cekler_Raporu");
    d.exportDoneMessage = QStringLiteral("VERİLER Excel'e AKTARILDI.");
    d.exportErrorPrefix = QStringLiteral("Excel AKTARIM HATASI: ");
    return d;
}

} // namespace

VadesiYaklasanRaporFrm::VadesiYaklasanRaporFrm(QWidget *parent)
    : ReportWindow(comingDueDesign(), parent)
{
    addTotalFrame(90, 150, 3045, 1455, 30);
    addCaptionLabel(QStringLiteral("Label1"), QStringLiteral("Vadesi kaç gün içinde olsun?"), 3270, 30);

    txtGunSayisi = new FocusLineEdit(bottomPanel());
    txtGunSayisi->setObjectName(QStringLiteral("txtGunSayisi"));
    txtGunSayisi->setFont(tahoma(15.75, false));
    txtGunSayisi->setAlignment(Qt::AlignCenter);
    // The box holds at most three characters, so a typed count tops out at 999 days.
    txtGunSayisi->setMaxLength(3);
    txtGunSayisi->setGeometry(twips(3270), twips(390), twips(1455), twips(465));

    cmdRaporAl = addButton(QStringLiteral("cmdRaporAl"), QStringLiteral("RAPOR AL"), 3270, 930, 2025, 705);
    cmdExcelAktar = addButton(QStringLiteral("cmdExcelAktar"), QStringLiteral("Excel'e Aktar"), 5370, 930, 2025, 705);
    addCloseButton(7470, 930, 2025, 705);
    setDefaultButton(cmdRaporAl);

    connect(cmdRaporAl, &QPushButton::clicked, this, &VadesiYaklasanRaporFrm::RunReport);
    connect(cmdExcelAktar, &QPushButton::clicked, this, &VadesiYaklasanRaporFrm::ExportListToExcel);
}

// The box gets its text before the connection check, so it shows 7 even when the check fails and
// nothing is listed.
bool VadesiYaklasanRaporFrm::loadStep()
{
    txtGunSayisi->setText(QString::number(OpeningDays));
    if (!EnsureConnection())
        return false;
    FillReportList(OpeningDays);
    return true;
}

// Examples: "7" gives 7; "2.5" gives 2 and "3.5" gives 4, by rounding half to even. "0" and "-3"
// are refused at the > 0 test, which also refuses NaN, because every comparison with NaN is false.
std::optional<qint16> VadesiYaklasanRaporFrm::DueWindowDays(const QString &text)
{
    if (!NumberText::IsNumeric(text))
        return std::nullopt;
    const double value = NumberText::Val(text);
    // The test is on the value before rounding, so 0 < value <= 0.5 gives today alone.
    if (!(value > 0))
        return std::nullopt;
    const double days = std::nearbyint(value);  // half to even, the default rounding mode
    if (!(days <= std::numeric_limits<qint16>::max()))
        return std::nullopt;
    return qint16(days);
}

void VadesiYaklasanRaporFrm::RunReport()
{
    const std::optional<qint16> days = DueWindowDays(txtGunSayisi->text());
    // A refused count leaves the list as the last fill left it.
    if (!days) {
        Msg::exclamation(this, QStringLiteral("Lütfen geçerli bir gün sayısı girin (örneğin: 7)."));
        txtGunSayisi->setFocus();
        // Also when the box had the focus already (Enter pressed in it).
        txtGunSayisi->selectAll();
        return;
    }
    FillReportList(*days);
}

void VadesiYaklasanRaporFrm::FillReportList(qint16 days)
{
    // Program-made values only: two dates and a checked whole number of days.
    const QDate today = Clock::today();
    const QString where = QStringLiteral("c.VadeTarihi >= #") + SqlTexts::ToJetDate(today)
        + QStringLiteral("# AND c.VadeTarihi <= #") + SqlTexts::ToJetDate(today.addDays(days)) + QStringLiteral("#");
    // Both ends are included, so a count of 7 spans eight calendar days, from today through today
    // + 7. The soonest due date comes first, and among cheques due on the same day, the latest
    // transaction comes first.
    FillList(ReportStatement(where, QStringLiteral("ORDER BY c.VadeTarihi, c.IslemTarihi DESC")));
}

QList<CriteriaCell> VadesiYaklasanRaporFrm::exportCriteria() const
{
    // The day cell carries the box's text as typed, not the rounded count; the total cell keeps
    // its own font.
    return {
        {QStringLiteral("Vadesi Kaç Gün?: ") + txtGunSayisi->text()},
        {QStringLiteral("TOPLAM: ") + totalLabel()->text(),
         CellFont{.name = QStringLiteral("Arial"), .size = 10, .bold = false, .color = 15 + 256 * 155 + 65536 * 65}},
    };
}
