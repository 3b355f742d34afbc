/*
 * Builds the per-user cheque report on the ReportWindow frame. userDesign supplies the frame's
 * design, and userColumns supplies the report's own eleven columns, which replace the base cheque
 * columns in the constructor. loadStep sets the opening range and fills the type, status and user
 * lists, then fills the list itself. FillReportList joins UserFilter's condition to
 * UserReportStatement and passes it to FillList with the user's name as the bound parameter. The
 * role held in Module1 decides whether the user list can be chosen and which name is bound.
 */
#include "reports/KullaniciRaporFrm.h"

#include "data/Module1.h"
#include "data/SqlTexts.h"
#include "data/ValueSets.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "ui/ColumnWidths.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// The frame's fixed design: its names, its size, the width file, KAPAT and the texts of the fill
// and the export; any field not set keeps the Design default.
ReportWindow::Design userDesign()
{
    ReportWindow::Design d;
    d.windowName = QStringLiteral("KullaniciRaporFrm");
    d.caption = QStringLiteral("Kullanıcı Bazlı Çek Raporu");
    d.clientTwips = QSize(17445, 8985);  // the designed 17565 x 9465 less border and title bar
    d.widthFile = QString::fromLatin1(ColumnWidths::UserReportFile);
    d.closeButtonShown = true;
    d.closeButtonSaves = false;  // the unload step saves
    // The report has no message of its own for a failed statement; it gets one like its siblings'.
    d.fillErrorPrefix = QStringLiteral("Kullanıcı raporu hatası: ");
    d.sheetBaseName = QStringLiteral("Kullanici_Raporu");
    // Handed to SheetExport::WriteRows by writeListToSheet as the text limit for each exported
    // cell.
    d.exportTextLimit = 255;
    d.exportDoneMessage = QStringLiteral("Veriler Excel'e aktarıldı.");
    d.exportErrorPrefix = QStringLiteral("Excel aktarımı hatası: ");
    return d;
}

// These differ from ChequeReportColumns: they add a user column and drop the days-to-due, bank
// city, branch, IBAN and endorser columns. The note goes through NoteExcerpt with false rather
// than GridFormat::note. listTotal still finds the amount, because the field is spelled Tutar.
std::vector<GridModel::Column> userColumns()
{
    using C = GridModel::Column;
    // NullToText turns a null field into text, so a cheque with no firm or bank shows an empty
    // cell.
    auto text = [](const DbValue &v) { return Module1::NullToText(v); };
    auto shortNote = [](const DbValue &v) { return SqlTexts::NoteExcerpt(v, false); };
    // Every column left-aligned, the amount's too.
    return {
        C{QStringLiteral("ID"), QStringLiteral("ID"), text},
        C{QStringLiteral("Kullanıcı"), QStringLiteral("KullaniciAdi"), text},
        C{QStringLiteral("Çek Tipi"), QStringLiteral("CekTipi"), text},
        C{QStringLiteral("Durum"), QStringLiteral("Durum"), text},
        C{QStringLiteral("İşlem Tarihi"), QStringLiteral("IslemTarihi"), GridFormat::date},
        C{QStringLiteral("Vade Tarihi"), QStringLiteral("VadeTarihi"), GridFormat::date},
        C{QStringLiteral("Çek No"), QStringLiteral("CekNo"), text},
        C{QStringLiteral("Tutar"), QStringLiteral("Tutar"), GridFormat::amount},
        C{QStringLiteral("Firma"), QStringLiteral("FirmaAdi"), text},
        C{QStringLiteral("Banka"), QStringLiteral("BankaAdi"), text},
        C{QStringLiteral("Açıklama"), QStringLiteral("Aciklama"), shortNote},
    };
}

} // namespace

KullaniciRaporFrm::KullaniciRaporFrm(QWidget *parent)
    : ReportWindow(userDesign(), parent)
{
    // Replaces the base columns before any fill. It also sets each column's width from widthTwips,
    // and load then overrides those widths with the saved ones.
    setListColumns(userColumns());

    // The shared helper places both captions and pickers at the left and names the pickers dtpBas
    // and dtpBit.
    const DateRange range = addDateRange(QStringLiteral("Başlangıç Tarihi:"), QStringLiteral("Bitiş Tarihi:"));
    dtpBas = range.from;
    dtpBit = range.to;
    addCaptionLabel(QStringLiteral("Label3"), QStringLiteral("Çek Durumu:"), 3810, 90);
    cmbDurum = addChoiceList(QStringLiteral("cmbDurum"), 3810, 405, 3555, 405);
    addCaptionLabel(QStringLiteral("Label4"), QStringLiteral("Çek Tipi:"), 3810, 930);
    cmbCekTipi = addChoiceList(QStringLiteral("cmbCekTipi"), 3810, 1245, 3555, 405);
    // The caption is kept in a member so that loadStep can hide it together with the list for a
    // normal user.
    lblKullanici = addCaptionLabel(QStringLiteral("lblKullanici"), QStringLiteral("Kullanıcı:"), 7500, 90);
    cmbKullanici = addChoiceList(QStringLiteral("cmbKullanici"), 7500, 405, 6225, 405);
    cmdRaporAl = addButton(QStringLiteral("cmdRaporAl"), QStringLiteral("RAPOR AL"), 7500, 930, 2025, 705);
    cmdExcel = addButton(QStringLiteral("cmdExcel"), QStringLiteral("Excel'e Aktar"), 9600, 930, 2025, 705);
    addCloseButton(11700, 930, 2025, 705);
    // The frame's value label becomes lblToplam, which FillList writes after each fill; 30 is the
    // value's point size.
    addTotalFrame(13830, 180, 3045, 1455, 30);
    setDefaultButton(cmdRaporAl);

    // Neither button checks its input: RunReport goes straight to FillReportList, and the export
    // takes whatever the list shows.
    connect(cmdRaporAl, &QPushButton::clicked, this, &KullaniciRaporFrm::RunReport);
    connect(cmdExcel, &QPushButton::clicked, this, &KullaniciRaporFrm::ExportListToExcel);
}

// This is exact QString equality, case-sensitive and with no trimming, so an empty role or one
// that differs only in case counts as a normal user.
bool KullaniciRaporFrm::IsSuperAdmin(const QString &role)
{
    return role == ValueSets::RoleSuperAdmin;
}

bool KullaniciRaporFrm::loadStep()
{
    // The opening range is the thirty days up to today, taken from the Clock seam.
    dtpBas->setDate(Clock::today().addDays(-30));
    dtpBit->setDate(Clock::today());
    // FilterAllItem comes first, and FillChoices selects index 0, so the first fill applies no
    // type or status condition.
    FillChoices(cmbCekTipi, QStringList{ValueSets::FilterAllItem} + ValueSets::ChequeTypes());
    FillChoices(cmbDurum, QStringList{ValueSets::FilterAllItem} + ValueSets::ChequeStatusFilterOrder());
    // The user list's connection check, made here so that a program ended on the way is seen.
    if (!EnsureConnection())
        return false;
    // The user list is filled whatever the role. For a normal user it only has to supply their own
    // entry.
    FillUserCombo();
    // For a normal user the list is pinned to their own name, then disabled and hidden along with
    // its caption. FillReportList ignores the list in that case, and exportCriteria still reads
    // it.
    if (!IsSuperAdmin(Module1::CurrentUserRole)) {
        // A normal user's own name, also when no cheque carries it yet: the export shows it.
        int own = cmbKullanici->findText(Module1::CurrentUserName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // If the name is missing, it is appended and chosen. For example, a list of 3 names gets a
        // 4th, and index 3 is selected.
        if (own < 0) {
            cmbKullanici->addItem(Module1::CurrentUserName);
            own = cmbKullanici->count() - 1;
        }
        cmbKullanici->setCurrentIndex(own);
        cmbKullanici->setEnabled(false);
        cmbKullanici->hide();
        lblKullanici->hide();
    }
    // The first fill happens during load, before the saved widths are applied. loadStep returns
    // false only when the connection check fails.
    FillReportList();
    return true;
}

void KullaniciRaporFrm::FillUserCombo()
{
    // Clearing first means a second call adds no duplicates; a failed connection leaves the list
    // empty.
    cmbKullanici->clear();
    if (!EnsureConnection())
        return;
    try {
        // DISTINCT together with IS NOT NULL gives each non-null name once.
        Recordset rs(QStringLiteral("SELECT DISTINCT KullaniciAdi FROM Cekler WHERE KullaniciAdi IS NOT NULL "
                                    "ORDER BY KullaniciAdi"),
                     *Module1::DbConnection);
        // Each name is read through NullToText and added in the order the recordset returns it.
        for (; !rs.isEOF(); rs.MoveNext())
            cmbKullanici->addItem(Module1::NullToText(rs.field(0)));
        rs.Close();
    } catch (const DbError &e) {
        // The names read so far stay; the window goes on.
        Msg::critical(this, design().fillErrorPrefix + e.description());
    }
    // QComboBox chooses its first entry itself; only the super admin's list keeps a choice here.
    cmbKullanici->setCurrentIndex(IsSuperAdmin(Module1::CurrentUserRole) && cmbKullanici->count() > 0 ? 0 : -1);
}

// Kept as a separate slot so that the button and any other caller share one entry point.
void KullaniciRaporFrm::RunReport()
{
    FillReportList();
}

// Worked example: with withUser true and both chequeType and status equal to FilterAllItem, the
// result is the BETWEEN clause followed only by " AND c.KullaniciAdi = ?". Each other value adds
// its own equality.
QString KullaniciRaporFrm::UserFilter(const QDate &from, const QDate &to, bool withUser, const QString &chequeType,
                                      const QString &status)
{
    // No check of the range: a start after the end goes as it stands.
    QString where = QStringLiteral("c.IslemTarihi BETWEEN #") + SqlTexts::ToJetDate(from) + QStringLiteral("# AND #")
        + SqlTexts::ToJetDate(to) + QStringLiteral("#");
    // This is the statement's only placeholder. FillReportList passes !params.empty() as withUser,
    // so the placeholder count and the parameter count always agree.
    if (withUser)
        where += QStringLiteral(" AND c.KullaniciAdi = ?");
    if (chequeType != ValueSets::FilterAllItem)
        where += QStringLiteral(" AND c.CekTipi = '") + chequeType + QStringLiteral("'");
    if (status != ValueSets::FilterAllItem)
        where += QStringLiteral(" AND c.Durum = '") + status + QStringLiteral("'");
    return where;
}

// The left joins keep cheques that have no firm or bank, and their FirmaAdi and BankaAdi come back
// null. Jet needs the first join in parentheses when a query has two joins.
QString KullaniciRaporFrm::UserReportStatement(const QString &where)
{
    return QStringLiteral("SELECT c.*, f.Adi AS FirmaAdi, b.Adi AS BankaAdi ") + QStringLiteral("FROM (Cekler c ")
        + QStringLiteral("LEFT JOIN Firmalar f ON c.FirmaID = f.ID) ")
        + QStringLiteral("LEFT JOIN Bankalar b ON c.BankaID = b.ID ") + QStringLiteral("WHERE ") + where
        + QStringLiteral(" ") + QStringLiteral("ORDER BY c.IslemTarihi DESC");
}

void KullaniciRaporFrm::FillReportList()
{
    // A normal user's own name, never the combo; the super admin's choice, when there is one.
    DbParams params;
    // A normal user always binds the name from Module1. The super admin binds the chosen name only
    // when the list has a current entry. An empty list, at index -1, gives no user condition, so
    // every user's cheques are listed.
    if (!IsSuperAdmin(Module1::CurrentUserRole))
        params.push_back(DbValue::text(Module1::CurrentUserName));
    else if (cmbKullanici->currentIndex() >= 0)
        params.push_back(DbValue::text(cmbKullanici->currentText()));
    const QString where = UserFilter(dtpBas->date(), dtpBit->date(), !params.empty(), cmbCekTipi->currentText(),
                                     cmbDurum->currentText());
    // FillList clears the model and sets the run day. It shows the total only when the statement
    // succeeds.
    FillList(UserReportStatement(where), params);
}

// Writes five cells in row 1, columns A to E. The dates use DateDisplayFormat, whereas the shared
// FilterCriteria uses ShortDateText. For a normal user, the user cell shows the pinned name.
QList<CriteriaCell> KullaniciRaporFrm::exportCriteria() const
{
    return {
        {QStringLiteral("Baş Tarih: ") + SqlTexts::DateDisplayFormat(dtpBas->date())},
        {QStringLiteral("Bit Tarih: ") + SqlTexts::DateDisplayFormat(dtpBit->date())},
        {QStringLiteral("Çek Tipi: ") + cmbCekTipi->currentText()},
        {QStringLiteral("Durum: ") + cmbDurum->currentText()},
        {QStringLiteral("Kullanıcı: ") + cmbKullanici->currentText()},
    };
}
