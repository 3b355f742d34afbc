/*
 * Runs the super-admin panel, a dialog with two modes: a gate that asks for the super-admin
 * password, and an open panel for user accounts and the super-admin password. The constructor
 * builds every widget and starts in gate mode. load() resets the gate before showing; a verified
 * password makes SetPanelMode switch to the open mode and fill the account list, and each account
 * action rereads the list after a change. Passwords are stored as PasswordHash hashes, and names
 * are bound as parameters. Esc and the Kapat -ESC- button end the whole program rather than just
 * the dialog.
 */
#include "admin/SuperAdminFrm.h"

#include "data/Module1.h"
#include "data/PasswordHash.h"
#include "data/ValueSets.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "reports/SilinenCeklerFrm.h"
#include "ui/FocusLineEdit.h"
#include "ui/GridModel.h"
#include "ui/TypingLimit.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// The window's outer sizes in the two modes, and what a fixed single border and its caption
// take of them: the inside is the outer size less those.
constexpr QSize GateOuterTwips(4100, 2445);
// The open mode must hold Frame1, which ends 4770 + 2685 = 7455 twips from the top and 60 + 8265 =
// 8325 from the left, inside 7890 - 375 = 7515 by 8500 - 90 = 8410.
constexpr QSize OpenOuterTwips(8500, 7890);
// The gate's inside is 4100 - 90 = 4010 by 2445 - 375 = 2070 twips, which is room for Frame3's 60
// + 3885 = 3945 by 90 + 1905 = 1995.
constexpr int BorderWidthTwips = 90;
constexpr int BorderHeightTwips = 375;

// Statements and reads without a message of the panel's own: they say what failed, and the
// panel stays in its mode.
const QString GateReadFailed = QStringLiteral("Şifre kontrol hatası: ");
const QString AddFailed = QStringLiteral("Kullanıcı eklenemedi: ");
const QString DeleteFailed = QStringLiteral("Kullanıcı silinemedi: ");
const QString ChangeFailed = QStringLiteral("Şifre değiştirilemedi: ");
// This is appended to AddFailed or ChangeFailed when PasswordHash::hash returns an empty string.
const QString HashFailed = QStringLiteral("şifre özeti hesaplanamadı.");

// Shown both when the gate finds no super-admin row and when the password update changes none.
const QString SuperAdminMissing = QStringLiteral("Süper admin hesabı bulunamadı!");

// The role is a fixed text of the program, so it stands in the statements.
const QString SuperAdminCondition = QStringLiteral("Rol = 'SüperAdmin'");

} // namespace

// Every widget is placed in twips relative to its parent. Both modes are built here, and
// SetPanelMode only shows, hides and resizes them.
SuperAdminFrm::SuperAdminFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SuperAdminFrm"));
    setWindowTitle(QStringLiteral("Süper Admin Paneli"));
    setFixedDialogBorder(this);

    const QFont labelFont = tahoma(9.75, true);
    const QFont boxFont = tahoma(11.25, true);
    const QFont buttonFont = tahoma(9.75, true);
    // Frames sit on the dialog itself; the other helpers take a parent frame, so their positions
    // are relative to it.
    auto frame = [this](const char *name, int left, int top, int width, int height) {
        auto *f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::StyledPanel);
        f->setGeometry(twips(left), twips(top), twips(width), twips(height));
        return f;
    };
    auto label = [&](QWidget *in, const char *name, const QString &text, int left, int top) {
        auto *l = new QLabel(text, in);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(labelFont);
        // The label is sized to its text first, so only its top-left corner comes from the design.
        l->adjustSize();
        l->move(twips(left), twips(top));
        return l;
    };
    auto box = [&](QWidget *in, const char *name, int left, int top, int width, int height) {
        auto *b = new FocusLineEdit(in);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(boxFont);
        b->setGeometry(twips(left), twips(top), twips(width), twips(height));
        return b;
    };
    auto button = [&](QWidget *in, const char *name, const QString &caption, int left, int top, int width,
                      int height) {
        auto *b = new QPushButton(caption, in);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(buttonFont);
        b->setGeometry(twips(left), twips(top), twips(width), twips(height));
        return b;
    };

    // The gate.
    Frame3 = frame("Frame3", 60, 90, 3885, 1905);
    Label1 = label(Frame3, "Label1", QStringLiteral("Süper Admin Şifresi:"), 120, 150);
    txtSifre = box(Frame3, "txtSifre", 120, 480, 3645, 525);
    // This overrides the font the helper set: the gate box gets a larger, centred text and, unlike
    // the other boxes, no typing limit.
    txtSifre->setFont(tahoma(14.25, true));
    txtSifre->setAlignment(Qt::AlignCenter);
    txtSifre->setFocusHighlight(false);
    cmdGiris = button(Frame3, "cmdGiris", QStringLiteral("Süper Admin Giriş"), 120, 1185, 3645, 555);
    cmdGiris->setToolTip(QStringLiteral("BULUT SİSTEMİNE GİRİŞ YAPAR"));
    // Because it is the dialog's default button, Enter in the gate triggers the password check.
    cmdGiris->setDefault(true);

    // The password change.
    Frame2 = frame("Frame2", 4020, 90, 4245, 1905);
    lblSifreDegistir = label(Frame2, "lblSifreDegistir", QStringLiteral("Yeni Süper Admin Şifresi"), 120, 150);
    txtYeniAdminSifre = box(Frame2, "txtYeniAdminSifre", 120, 480, 4005, 435);
    txtYeniAdminSifre->setEchoMode(QLineEdit::Password);
    // The text is limited to 15 typed characters and is still trimmed before hashing, so blanks
    // around it never become part of the password.
    TypingLimit::install(txtYeniAdminSifre, 15);
    cmdSifreDegistir = button(Frame2, "cmdSifreDegistir", QStringLiteral("Süper Admin Şifre Değiştir"), 120, 1185,
                              4005, 555);

    // The accounts.
    m_users = new GridModel(this);
    ListView1 = makeGridView(m_users, this);
    ListView1->setFont(tahoma(9.75, false));
    ListView1->setShowGrid(true);
    ListView1->setGeometry(twips(60), twips(2040), twips(8235), twips(2655));

    Frame1 = frame("Frame1", 60, 4770, 8265, 2685);
    Label2 = label(Frame1, "Label2", QStringLiteral("Kullanıcı Adı"), 120, 150);
    txtYeniKadi = box(Frame1, "txtYeniKadi", 120, 450, 4545, 435);
    TypingLimit::install(txtYeniKadi, 15);
    Label3 = label(Frame1, "Label3", QStringLiteral("Yeni Şifre"), 120, 990);
    txtYeniSifre = box(Frame1, "txtYeniSifre", 120, 1290, 4545, 435);
    txtYeniSifre->setEchoMode(QLineEdit::Password);
    TypingLimit::install(txtYeniSifre, 15);
    cmdKullaniciEkle = button(Frame1, "cmdKullaniciEkle", QStringLiteral("Kullanıcı Ekle"), 120, 1935, 2220, 555);
    cmdKullaniciSil = button(Frame1, "cmdKullaniciSil", QStringLiteral("Kullanıcı Sil"), 2445, 1935, 2220, 555);
    Button1 = button(Frame1, "Button1", QStringLiteral("Silinen Çekler"), 4905, 450, 3180, 855);
    Button2 = button(Frame1, "Button2", QStringLiteral("Kapat -ESC-"), 4905, 1635, 3180, 855);

    // Consecutive pairs are chained, so Tab runs down this list. Hidden widgets take no focus, so
    // in gate mode only txtSifre and cmdGiris are reachable, since Button1 and Button2 are hidden
    // with Frame1.
    const QList<QWidget *> tabOrder{ListView1,        txtYeniKadi, txtYeniSifre, cmdKullaniciEkle,
                                    cmdKullaniciSil,  txtYeniAdminSifre, cmdSifreDegistir, txtSifre,
                                    cmdGiris,         Button2,     Button1};
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(cmdGiris, &QPushButton::clicked, this, &SuperAdminFrm::CheckSuperAdminPassword);
    connect(cmdKullaniciEkle, &QPushButton::clicked, this, &SuperAdminFrm::AddUser);
    connect(cmdKullaniciSil, &QPushButton::clicked, this, &SuperAdminFrm::DeleteUser);
    connect(cmdSifreDegistir, &QPushButton::clicked, this, &SuperAdminFrm::ChangeSuperAdminPassword);
    connect(Button1, &QPushButton::clicked, this, &SuperAdminFrm::OpenDeletedCheques);
    // Ends the whole program at once: no widths, no backup, no window's unload step.
    connect(Button2, &QPushButton::clicked, this, [] { Program::endNow(); });

    // The mode is set before centring, so the window is centred at the small gate size. Opening
    // keeps the top-left corner, so the open panel grows right and down from there.
    SetPanelMode(false);
    centerOnScreen(this);
}

int SuperAdminFrm::twips(int value) const
{
    return twipsToPixels(value, this);
}

// The echo mode is set to Password here rather than in the constructor; OpenSuperAdmin calls
// load() before exec, so the box is masked when the panel is shown through it.
void SuperAdminFrm::load()
{
    setWindowTitle(QStringLiteral("Süper Admin Paneli"));
    txtSifre->setEchoMode(QLineEdit::Password);
    // Calling SetPanelMode(false) here puts the panel back to the gate from either mode.
    SetPanelMode(false);
    txtSifre->setFocus();
}

void SuperAdminFrm::SetPanelMode(bool open)
{
    // The gate widgets and the account widgets are complements: whenever one set is visible, the
    // other is hidden.
    m_open = open;
    for (QWidget *w : QList<QWidget *>{Label1, txtSifre, cmdGiris})
        w->setVisible(!open);
    // Everything behind the gate is hidden with its frame, so that neither the mouse nor the
    // keyboard reaches it before the gate has opened; Esc still ends the program.
    for (QWidget *w : QList<QWidget *>{Frame2, ListView1, Frame1})
        w->setVisible(open);
    const QSize outer = open ? OpenOuterTwips : GateOuterTwips;
    // A fixed size; the window keeps its top-left corner.
    setFixedSize(twips(outer.width() - BorderWidthTwips), twips(outer.height() - BorderHeightTwips));
    // On opening, focus moves to the account grid; going back to the gate sets no focus here, and
    // load() gives it to txtSifre.
    if (open)
        ListView1->setFocus();
}

// Runs for key presses the focused child did not take. Only a bare Esc ends the program; Esc with
// a modifier and every other key go to QDialog's own handling.
void SuperAdminFrm::keyPressEvent(QKeyEvent *event)
{
    // Esc is "Kapat -ESC-" in either mode.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Program::endNow();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reads the Sifre of the first super-admin row and verifies the trimmed typed text against it.
// Only success opens the panel; every failure leaves the gate showing, with its message.
void SuperAdminFrm::CheckSuperAdminPassword()
{
    // Blanks around the password are not part of it, as at the login.
    const QString typed = txtSifre->text().trimmed();
    // found tells an absent row apart from a row whose Sifre is null: the first gives
    // SuperAdminMissing, the second a wrong-password message.
    bool found = false;
    DbValue stored;
    try {
        Recordset rs(QStringLiteral("SELECT Sifre FROM Kullanicilar WHERE ") + SuperAdminCondition, Module1::Db());
        // Only the first row counts.
        if (!rs.isEOF()) {
            found = true;
            stored = rs.field(QStringLiteral("Sifre"));
        }
        rs.Close();
    } catch (const DbError &e) {
        Msg::critical(this, GateReadFailed + e.description());
        return;
    }
    if (!found) {
        Msg::critical(this, SuperAdminMissing);
        return;
    }
    // Verified against the stored hash: a stored value that is not a hash opens nothing.
    if (stored.isNull() || !PasswordHash::verify(stored.toText(), typed)) {
        Msg::critical(this, QStringLiteral("Hatalı şifre!"));
        return;
    }
    // A failed fill only shows its message; the panel stays open.
    SetPanelMode(true);
    FillUserList();
}

void SuperAdminFrm::FillUserList()
{
    using C = GridModel::Column;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    // The columns are reset on every fill, so each refresh reapplies both headings and their
    // widths, 2000 and 2500 twips.
    m_users->setColumns({C{QStringLiteral("Kullanıcı Adı"), QStringLiteral("KullaniciAdi"), {}, left, 2000},
                         C{QStringLiteral("Rol"), QStringLiteral("Rol"), {}, left, 2500}});
    for (int i = 0; i < m_users->columnCount(); ++i)
        ListView1->setColumnWidth(i, twips(m_users->columns()[size_t(i)].widthTwips));
    try {
        // Rows are sorted by Rol descending, then by name within each role.
        Recordset rs(QStringLiteral("SELECT KullaniciAdi, Rol FROM Kullanicilar ORDER BY Rol DESC, KullaniciAdi"),
                     Module1::Db());
        m_users->fill(rs);
        rs.Close();
    } catch (const DbError &e) {
        Msg::listFailure(this, e.description());
    }
}

void SuperAdminFrm::AddUser()
{
    // Both fields are trimmed, so a password made only of blanks counts as empty.
    const QString name = txtYeniKadi->text().trimmed();
    const QString password = txtYeniSifre->text().trimmed();
    if (name.isEmpty() || password.isEmpty()) {
        Msg::exclamation(this, QStringLiteral("Kullanıcı adı ve şifre girin."));
        return;
    }
    // Names are bound; the engine compares them the Turkish way without regard to case.
    bool present = false;
    try {
        // The name is checked before inserting, so a duplicate gets its own message rather than an
        // insert error.
        Recordset rs(QStringLiteral("SELECT KullaniciAdi FROM Kullanicilar WHERE KullaniciAdi = ?"), Module1::Db(),
                     {DbValue::text(name)});
        present = !rs.isEOF();
        rs.Close();
    } catch (const DbError &e) {
        Msg::critical(this, AddFailed + e.description());
        return;
    }
    if (present) {
        Msg::critical(this, QStringLiteral("Bu kullanıcı adı zaten var!"));
        return;
    }
    // An empty hash means hashing failed, and nothing is written.
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty()) {
        Msg::critical(this, AddFailed + HashFailed);
        return;
    }
    try {
        // Every account added here gets ValueSets::RoleUser; this panel never inserts a
        // super-admin row.
        Module1::Db().Execute(QStringLiteral("INSERT INTO Kullanicilar (KullaniciAdi, Sifre, Rol) VALUES (?, ?, ?)"),
                              {DbValue::text(name), DbValue::text(hash), DbValue::text(ValueSets::RoleUser)});
    } catch (const DbError &e) {
        Msg::critical(this, AddFailed + e.description());
        return;
    }
    Msg::information(this, QStringLiteral("Kullanıcı eklendi."));
    txtYeniKadi->clear();
    txtYeniSifre->clear();
    // The boxes are cleared only on success, so after any failure the typed values stay for
    // another try.
    FillUserList();
}

void SuperAdminFrm::DeleteUser()
{
    // Only the first selected row is used; column 0 of the grid holds KullaniciAdi.
    const QModelIndexList selected = ListView1->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        Msg::exclamation(this, QStringLiteral("Silmek için bir kullanıcı seçin."));
        return;
    }
    const QString name = m_users->text(selected.first().row(), 0);
    // Only this name, exactly, is protected.
    if (name == QStringLiteral("admin")) {
        Msg::critical(this, QStringLiteral("Süper admin hesabı silinemez!"));
        return;
    }
    // The confirmation comes after the name check, so the protected name never reaches it.
    if (!Msg::question(this, QStringLiteral("\"") + name + QStringLiteral("\" silinsin mi?")))
        return;
    try {
        // The row is matched by the bound name alone, not by role.
        Module1::Db().Execute(QStringLiteral("DELETE FROM Kullanicilar WHERE KullaniciAdi = ?"), {DbValue::text(name)});
    } catch (const DbError &e) {
        Msg::critical(this, DeleteFailed + e.description());
        return;
    }
    Msg::information(this, QStringLiteral("Kullanıcı silindi."));
    FillUserList();
}

void SuperAdminFrm::ChangeSuperAdminPassword()
{
    // Trimmed like the gate's input, so the same text typed at the gate later will verify.
    const QString password = txtYeniAdminSifre->text().trimmed();
    if (password.isEmpty()) {
        Msg::exclamation(this, QStringLiteral("Yeni şifre girin."));
        return;
    }
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty()) {
        Msg::critical(this, ChangeFailed + HashFailed);
        return;
    }
    // Execute returns the number of changed rows; zero means no row matched the condition.
    int changed = 0;
    try {
        // Every super-admin row gets the new password.
        changed = Module1::Db().Execute(
            QStringLiteral("UPDATE Kullanicilar SET Sifre = ? WHERE ") + SuperAdminCondition, {DbValue::text(hash)});
    } catch (const DbError &e) {
        Msg::critical(this, ChangeFailed + e.description());
        return;
    }
    // With no super-admin row left nothing was set; saying so is better than "changed".
    if (changed == 0) {
        Msg::critical(this, SuperAdminMissing);
        return;
    }
    Msg::information(this, QStringLiteral("Şifre değiştirildi."));
    // The box is cleared only after a confirmed change. The panel stays open, and the next gate
    // check needs the new password.
    txtYeniAdminSifre->clear();
}

void SuperAdminFrm::OpenDeletedCheques()
{
    // Opened with this panel as its parent.
    OpenReportWindow<SilinenCeklerFrm>(this);
}

// Built on the stack, reset to the gate by load() and shown modally; it is destroyed when exec
// returns. That return happens through the close box, since Esc and Button2 end the program
// instead.
void OpenSuperAdmin(QWidget *parent)
{
    SuperAdminFrm panel(parent);
    panel.load();
    Modal::exec(&panel);
}
