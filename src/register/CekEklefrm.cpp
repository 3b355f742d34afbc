/*
 * Builds and runs the cheque entry dialog: the constructor lays out paired labels and inputs on
 * one grid, load() sets both dates to today and fills the fixed and database lists, and CekYukle
 * with setEditMode turns the window into an editor for one existing row. Both save paths run
 * ValidateInput first, then chequeValues builds the thirteen bound values in column order.
 * InsertCheque adds the user name and clears the form for the next cheque, while UpdateCheque adds
 * the hidden ID and closes the dialog. Database errors are caught in each action and shown in a
 * message box, and the typed input stays in place.
 */
#include "register/CekEklefrm.h"

#include "data/Module1.h"
#include "data/TLFormatlama.h"
#include "data/ValueSets.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "ui/AmountBox.h"
#include "ui/DatePicker.h"
#include "ui/FocusLineEdit.h"
#include "ui/PromptCombo.h"
#include "ui/TypingLimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The province list's prompt; ValidateInput compares the chosen text against it, because the
// province list is filled with names and is read by its text, not by an ID.
const QString kProvincePrompt = QStringLiteral("İl Seçiniz");

QFont boldFont() { return QFont(QStringLiteral("Tahoma"), 10, QFont::Bold); }

// The reference ID of a list's chosen entry; null for the prompt or no choice.
DbValue chosenId(const QComboBox *combo)
{
    // Index 0 is the prompt and -1 means nothing is chosen, so both bind as null in the FirmaID,
    // BankaID or CiroEdenID column.
    if (combo->currentIndex() <= 0)
        return DbValue();
    return DbValue::longValue(combo->currentData().toLongLong());
}

// Selects the entry whose item data equals the stored ID; a null ID, or an ID no entry carries,
// leaves the current choice unchanged.
void selectByData(QComboBox *combo, const DbValue &id)
{
    if (id.isNull())
        return;
    for (int i = 0; i < combo->count(); ++i) {
        // The i > 0 test keeps the prompt at index 0 from ever being selected, whatever its item
        // data converts to.
        if (combo->itemData(i).toLongLong() == id.toLong() && i > 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Exact text match only; when nothing matches, findText gives -1 and the current choice is kept.
void selectByText(QComboBox *combo, const DbValue &text)
{
    const int i = combo->findText(Module1::NullToText(text), Qt::MatchExactly);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

CekEklefrm::CekEklefrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CekEklefrm"));
    setWindowTitle(QStringLiteral("ÇEK GİRİŞ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(526, 582);  // 7890 x 8730 twips

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);

    // row is the next free grid row, and pair uses two rows per call. After the five pairs, row is
    // 10, so the AÇIKLAMA label goes in row 10, the note in 11, the date pickers in 12 and 13, the
    // stretch in 14 and the buttons in 15.
    int row = 0;
    auto label = [&](const QString &text, int r, int c, int span = 1) {
        auto *l = new QLabel(text, frame);
        l->setFont(QFont(QStringLiteral("Tahoma"), 10));
        grid->addWidget(l, r, c, 1, span);
    };
    auto combo = [&](const char *name) {
        auto *c = new QComboBox(frame);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        c->setFont(boldFont());
        return c;
    };
    auto box = [&](const char *name) {
        auto *e = new FocusLineEdit(frame);
        e->setObjectName(QString::fromLatin1(name));
        TypingLimit::install(e, 15);
        e->setFont(boldFont());
        return e;
    };
    auto pair = [&](const QString &left, QWidget *l, const QString &right, QWidget *r) {
        label(left, row, 0);
        label(right, row, 1);
        grid->addWidget(l, row + 1, 0);
        grid->addWidget(r, row + 1, 1);
        grid->setRowMinimumHeight(row + 1, 30);
        row += 2;
    };

    cmbCekTipi = combo("cmbCekTipi");
    cmbDurum = combo("cmbDurum");
    pair(QStringLiteral("ÇEK TİPİ"), cmbCekTipi, QStringLiteral("ÇEK DURUM"), cmbDurum);
    txtCekNo = box("txtCekNo");
    txtTutar = box("txtTutar");
    pair(QStringLiteral("ÇEK NO"), txtCekNo, QStringLiteral("TUTAR"), txtTutar);
    AmountBox::attach(txtTutar);
    cmbFirma = combo("cmbFirma");
    cmbBanka = combo("cmbBanka");
    pair(QStringLiteral("FİRMA"), cmbFirma, QStringLiteral("BANKA"), cmbBanka);
    cmbBankaIl = combo("cmbBankaIl");
    txtBankaSube = box("txtBankaSube");
    pair(QStringLiteral("BANKA İL"), cmbBankaIl, QStringLiteral("BANKA ŞUBE"), txtBankaSube);
    txtIBAN = box("txtIBAN");
    cmbCiroEden = combo("cmbCiroEden");
    pair(QStringLiteral("İBAN"), txtIBAN, QStringLiteral("CİRO EDEN"), cmbCiroEden);

    label(QStringLiteral("AÇIKLAMA"), row++, 0, 2);
    auto *note = new FocusTextEdit(frame);
    note->setObjectName(QStringLiteral("txtAciklama"));
    note->setFont(boldFont());
    note->setFixedHeight(125);  // 1875 twips
    txtAciklama = note;
    grid->addWidget(txtAciklama, row++, 0, 1, 2);

    auto picker = [&](const char *name) {
        auto *d = NewDatePicker(frame, QString::fromLatin1(name));
        d->setFont(boldFont());
        return d;
    };
    dtpIslemTarihi = picker("dtpIslemTarihi");
    dtpVadeTarihi = picker("dtpVadeTarihi");
    pair(QStringLiteral("İŞLEM TARİHİ"), dtpIslemTarihi, QStringLiteral("VADE TARİHİ"), dtpVadeTarihi);

    // A hidden field that holds the edited cheque's ID; CekYukle writes it and UpdateCheque reads
    // it for the WHERE clause.
    txtID = new QLineEdit(frame);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdEkle = new QPushButton(QStringLiteral("Ekle"), frame);
    cmdEkle->setObjectName(QStringLiteral("cmdEkle"));
    cmdGuncelle = new QPushButton(QStringLiteral("Güncelle"), frame);
    cmdGuncelle->setObjectName(QStringLiteral("cmdGuncelle"));
    cmdGuncelle->setVisible(false);
    Button2 = new QPushButton(QStringLiteral("Kapat -ESC-"), frame);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *b : {cmdEkle, cmdGuncelle, Button2}) {
        b->setFont(boldFont());
        b->setMinimumSize(120, 36);
        // autoDefault is off on all three buttons, so Enter reaches only the one set with
        // setDefault: Ekle here, and Güncelle after setEditMode.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    cmdEkle->setDefault(true);
    grid->setRowStretch(row++, 1);
    grid->addLayout(buttons, row, 0, 1, 2);

    connect(cmdEkle, &QPushButton::clicked, this, &CekEklefrm::InsertCheque);
    connect(cmdGuncelle, &QPushButton::clicked, this, &CekEklefrm::UpdateCheque);
    // Esc reaches QDialog::reject, which closes the window as the button does.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void CekEklefrm::load()
{
    dtpIslemTarihi->setDate(Clock::today());
    dtpVadeTarihi->setDate(Clock::today());
    // The dates are set before the lists are filled, so a list that fails to load still leaves
    // both pickers on today.
    FillFixedLists();
}

void CekEklefrm::setEditMode()
{
    cmdGuncelle->setVisible(true);
    cmdEkle->setVisible(false);
    cmdEkle->setDefault(false);
    cmdGuncelle->setDefault(true);
}

QString CekEklefrm::ConvertToAccessNumber(const QString &text)
{
    return TLFormatlama::ConvertToAccessNumber(text);
}

void CekEklefrm::FillFixedLists()
{
    // The type and status lists come from fixed value sets, not the database, and the first entry
    // is chosen so that a new form starts with a value.
    cmbCekTipi->clear();
    cmbCekTipi->addItems(ValueSets::ChequeTypes());
    cmbCekTipi->setCurrentIndex(0);
    cmbDurum->clear();
    cmbDurum->addItems(ValueSets::ChequeStatusEntryOrder());
    cmbDurum->setCurrentIndex(0);
    // Each database list goes through fillOrSay, so one unreadable table does not stop the lists
    // after it.
    FillFirmCombo();
    FillBankCombo();
    FillProvinceCombo();
    FillEndorserCombo();
}

namespace {
// A list that cannot be read keeps its prompt; the window stays usable.
template <typename Fill>
void fillOrSay(QWidget *parent, Fill fill)
{
    // Only DbError is caught; the failure is reported through Msg::listFailure and the caller goes
    // on.
    try {
        fill();
    } catch (const DbError &e) {
        Msg::listFailure(parent, e.description());
    }
}
} // namespace

// The firm, bank and endorser lists are read as ID lists: chosenId takes the chosen entry's item
// data as the reference ID, and selectByData restores a choice from it.
void CekEklefrm::FillFirmCombo()
{
    fillOrSay(this, [this] {
        PromptCombo::fill(cmbFirma, QStringLiteral("Seçiniz veya yeni ekleyiniz"),
                          QStringLiteral("SELECT * FROM Firmalar ORDER BY Adi"), Module1::Db());
    });
}

void CekEklefrm::FillBankCombo()
{
    fillOrSay(this, [this] {
        PromptCombo::fill(cmbBanka, QStringLiteral("Banka Seçiniz"), QStringLiteral("SELECT * FROM Bankalar ORDER BY Adi"),
                          Module1::Db());
    });
}

void CekEklefrm::FillProvinceCombo()
{
    fillOrSay(this, [this] {
        // fillNames fills the province list with names only, and the cheque stores the province as
        // text, so it is saved and restored by text.
        PromptCombo::fillNames(cmbBankaIl, kProvincePrompt, QStringLiteral("SELECT * FROM BankaIller ORDER BY Adi"),
                               Module1::Db());
    });
}

void CekEklefrm::FillEndorserCombo()
{
    fillOrSay(this, [this] {
        PromptCombo::fill(cmbCiroEden, QStringLiteral("Seçiniz"), QStringLiteral("SELECT * FROM CiroEdenler ORDER BY Adi"),
                          Module1::Db());
    });
}

bool CekEklefrm::ValidateInput()
{
    QString message;
    // The checks run in order and only the first failure is shown; for example, an empty cheque
    // number and an empty amount together report only the cheque number. An amount that parses to
    // zero or less is refused, and a due date equal to the transaction date passes.
    if (cmbCekTipi->currentText().isEmpty())
        message = QStringLiteral("ÇEK TİPİ SEÇİNİZ.");
    else if (cmbDurum->currentText().isEmpty())
        message = QStringLiteral("DURUM SEÇİNİZ.");
    else if (txtCekNo->text().isEmpty())
        message = QStringLiteral("ÇEK NMARASI GİRİNİZ.");
    else if (txtTutar->text().isEmpty())
        message = QStringLiteral("TUTAR GİRİNİZ.");
    else if (!(TLFormatlama::ParseAmount(txtTutar->text()) > 0))
        message = QStringLiteral("GEÇERLİ BİR  TUTAR GİRİNİZ. (örneğin: 2.000,00).");
    else if (cmbFirma->currentIndex() <= 0)
        message = QStringLiteral("FİRMA SEÇİNİZ VEYA YENİ EKLEYİNİZ.");
    else if (cmbBanka->currentIndex() <= 0)
        message = QStringLiteral("BANKA SEÇİNİZ.");
    else if (cmbBankaIl->currentText() == kProvincePrompt || cmbBankaIl->currentIndex() < 0)
        message = QStringLiteral("Banka ilini seçiniz.");
    else if (cmbCiroEden->currentIndex() <= 0)
        message = QStringLiteral("Ciro eden seçiniz.");
    else if (dtpVadeTarihi->date() < dtpIslemTarihi->date())
        message = QStringLiteral("Vade tarihi işlem tarihinden önce olamaz.");
    // An empty message means every check passed; otherwise the message box is shown and the caller
    // returns before any database work.
    if (message.isEmpty())
        return true;
    Msg::exclamation(this, message);
    return false;
}

DbParams CekEklefrm::chequeValues() const
{
    // Every value is bound, typed: texts as typed, the amount exact, the IDs or null.
    const auto amount = TLFormatlama::AccessNumberToCurrency(ConvertToAccessNumber(txtTutar->text()));
    // The amount is converted again here, "2.000,50" becoming "2000.50" and then an exact currency
    // value; when that fails, the DbError reaches the caller's catch and nothing is written.
    if (!amount)
        throw DbError(QStringLiteral("Tutar okunamadı: %1").arg(txtTutar->text()));
    // The thirteen values follow CekTipi to Aciklama. InsertCheque adds the user name as the
    // fourteenth value, and UpdateCheque adds the ID for WHERE ID = ?, so this order must match
    // both statements' column lists.
    return {DbValue::text(cmbCekTipi->currentText()), DbValue::text(cmbDurum->currentText()),
            DbValue::date(dtpIslemTarihi->date()), DbValue::text(txtCekNo->text()),
            DbValue::currency(*amount), chosenId(cmbFirma), chosenId(cmbBanka),
            DbValue::text(cmbBankaIl->currentText()), DbValue::text(txtBankaSube->text()),
            DbValue::text(txtIBAN->text()), chosenId(cmbCiroEden), DbValue::date(dtpVadeTarihi->date()),
            DbValue::text(txtAciklama->toPlainText())};
}

void CekEklefrm::InsertCheque()
{
    if (!ValidateInput())
        return;
    try {
        DbParams params = chequeValues();
        // The user name binds to KullaniciAdi, the last column of the INSERT list.
        params.push_back(DbValue::text(Module1::CurrentUserName));
        Module1::Db().Execute(
            QStringLiteral("INSERT INTO Cekler (CekTipi, Durum, IslemTarihi, CekNo, Tutar, FirmaID, BankaID, BankaIl, "
                           "BankaSube, IBAN, CiroEdenID, VadeTarihi, Aciklama, KullaniciAdi) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            params);
    } catch (const DbError &e) {
        Msg::critical(this, QStringLiteral("Veri eklenirken hata oluştu:\r\n") + e.description());
        return;
    }
    // On success the form is cleared and the window stays open for the next cheque; on failure the
    // return above keeps the typed values.
    Msg::information(this, QStringLiteral("Çek başarıyla eklendi."));
    ClearForm();
}

void CekEklefrm::UpdateCheque()
{
    if (!ValidateInput())
        return;
    try {
        DbParams params = chequeValues();
        // The text set by CekYukle; an empty text converts to 0, and an ID that matches no row is
        // caught by the zero-count check below.
        params.push_back(DbValue::longValue(txtID->text().toLongLong()));
        const int changed = Module1::Db().Execute(
            QStringLiteral("UPDATE Cekler SET CekTipi = ?, Durum = ?, IslemTarihi = ?, CekNo = ?, Tutar = ?, "
                           "FirmaID = ?, BankaID = ?, BankaIl = ?, BankaSube = ?, IBAN = ?, CiroEdenID = ?, "
                           "VadeTarihi = ?, Aciklama = ? WHERE ID = ?"),
            params);
        // An update that found no row saved nothing; saying otherwise would lose the input.
        if (changed == 0)
            throw DbError(QStringLiteral("Çek bulunamadı (ID %1); silinmiş olabilir.").arg(txtID->text()));
    } catch (const DbError &e) {
        Msg::critical(this, QStringLiteral("Güncelleme hatası: ") + e.description());
        return;
    }
    Msg::information(this, QStringLiteral("Çek başarıyla güncellendi."));
    // accept closes the dialog with an accepted result, while Kapat and Esc reach reject, so the
    // opener can tell a saved edit from a close.
    accept();
}

void CekEklefrm::ClearForm()
{
    cmbCekTipi->setCurrentIndex(0);
    cmbDurum->setCurrentIndex(0);
    dtpIslemTarihi->setDate(Clock::today());
    txtCekNo->clear();
    txtTutar->clear();
    cmbFirma->setCurrentIndex(0);
    cmbBanka->setCurrentIndex(0);
    cmbBankaIl->setCurrentIndex(0);
    txtBankaSube->clear();
    txtIBAN->clear();
    cmbCiroEden->setCurrentIndex(0);
    dtpVadeTarihi->setDate(Clock::today());
    txtAciklama->clear();
}

void CekEklefrm::CekYukle(int cekID)
{
    // The ID is stored before the read, so it is set even when the read fails or finds no row.
    txtID->setText(QString::number(cekID));
    try {
        Recordset rs(QStringLiteral("SELECT * FROM Cekler WHERE ID = ?"), Module1::Db(), {DbValue::longValue(cekID)});
        // When there is no such cheque the window keeps what it showed, and nothing is reported.
        if (rs.isEOF())
            return;
        auto field = [&](const char *name) { return rs.field(QString::fromLatin1(name)); };
        selectByText(cmbCekTipi, field("CekTipi"));
        selectByText(cmbDurum, field("Durum"));
        // A null or invalid date leaves the picker on its current date.
        if (const QDate d = field("IslemTarihi").toDate(); d.isValid())
            dtpIslemTarihi->setDate(d);
        txtCekNo->setText(Module1::NullToText(field("CekNo")));
        const DbValue amount = field("Tutar");
        // A null amount leaves the box empty; otherwise the amount is written in the box's edit
        // format.
        txtTutar->setText(amount.isNull() ? QString() : TLFormatlama::AmountEditText(amount.toCurrency()));
        const DbValue firm = field("FirmaID"), bank = field("BankaID"), endorser = field("CiroEdenID");
        const DbValue province = field("BankaIl"), branch = field("BankaSube"), iban = field("IBAN");
        const DbValue due = field("VadeTarihi"), note = field("Aciklama");
        // Every value still needed is copied out before the close; the list fills below run their
        // own statements.
        rs.Close();
        // The firm, bank and endorser lists are read again before their selection, so an entry
        // added since load is present, and each is matched by its stored ID.
        FillFirmCombo();
        selectByData(cmbFirma, firm);
        FillBankCombo();
        selectByData(cmbBanka, bank);
        // The province list is not read again; the stored name is matched against the names
        // already loaded.
        selectByText(cmbBankaIl, province);
        txtBankaSube->setText(Module1::NullToText(branch));
        txtIBAN->setText(Module1::NullToText(iban));
        FillEndorserCombo();
        selectByData(cmbCiroEden, endorser);
        if (const QDate d = due.toDate(); d.isValid())
            dtpVadeTarihi->setDate(d);
        txtAciklama->setPlainText(Module1::NullToText(note));
    } catch (const DbError &e) {
        // Fields filled before the failure keep their new values.
        Msg::critical(this, QStringLiteral("Çek okunamadı: ") + e.description());
    }
}
