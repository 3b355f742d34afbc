/*
 * Builds the login dialog and checks an account's password against the database. The constructor
 * lays out a read-only list of account names, a password field fed by the keyboard or by an
 * on-screen keypad, the login and exit buttons, and a drawn banner. load() installs the
 * first-account password prompt and then fills the name list, opening the database if it is
 * closed. CheckLogin() looks the chosen name up, verifies the typed password against each stored
 * hash, stores the name and role in Module1 and accepts the dialog. The free functions turn the
 * configured home-page address into the URL the banner opens.
 */
#include "login/GirisFrm.h"

#include "data/Module1.h"
#include "data/PasswordHash.h"
#include "login/FirstAccountDialog.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "ui/FocusLineEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The banner at the window's foot, drawn by the program itself; a click opens the home page.
class Banner : public QLabel {
public:
    // Paints the banner once into a fixed-size pixmap instead of on every repaint. The rounded
    // rectangle is inset by 2 pixels so its antialiased edge stays inside the pixmap.
    explicit Banner(QWidget *parent)
        : QLabel(parent)
    {
        setObjectName(QStringLiteral("aicAlphaImage3"));
        setFixedSize(331, 61);  // the window's inner width; 915 twips high
        QPixmap pix(size());
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(255, 196, 0));
        g.setColorAt(1, QColor(255, 120, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(pix.rect().adjusted(2, 2, -2, -2), 10, 10);
        p.setPen(QColor(64, 24, 157));
        QFont f(QStringLiteral("Tahoma"), 16, QFont::Bold);
        p.setFont(f);
        p.drawText(pix.rect(), Qt::AlignCenter, QStringLiteral("TAVROL YAZILIM"));
        setPixmap(pix);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Any press on the label opens the page at once; no release or drag is waited for.
    void mousePressEvent(QMouseEvent *) override { OpenHomePage(); }
};

} // namespace

QString HomePageAddress()
{
    // An empty value counts the same as an unset one, so the build's default is used.
    const QByteArray env = qgetenv("MALVORAN_HOME_PAGE");
    return env.isEmpty() ? QStringLiteral(MALVORAN_HOME_PAGE_DEFAULT) : QString::fromUtf8(env);
}

QUrl HomePageUrl()
{
    // fromUserInput reads the text as a browser's address bar does, so a bare host name gets an
    // http scheme.
    QUrl url = QUrl::fromUserInput(HomePageAddress());
    // A mail address's domain lies in the path, which QUrl percent-encodes; mail programs and
    // QR readers take it as a host name, in punycode.
    if (url.scheme() == QLatin1String("mailto")) {
        QStringList recipients = url.path(QUrl::PrettyDecoded).split(QLatin1Char(','));
        for (QString &recipient : recipients) {
            const qsizetype at = recipient.lastIndexOf(QLatin1Char('@'));
            const QByteArray domain = at < 0 ? QByteArray() : QUrl::toAce(recipient.mid(at + 1));
            if (!domain.isEmpty())
                recipient = recipient.left(at + 1) + QString::fromLatin1(domain);
        }
        url.setPath(recipients.join(QLatin1Char(',')), QUrl::TolerantMode);
    }
    return url;
}

void OpenHomePage()
{
    // FullyEncoded hands the desktop a plain ASCII string, with any remaining non-ASCII characters
    // percent-encoded.
    Desktop::launch(HomePageUrl().toString(QUrl::FullyEncoded));
}

GirisFrm::GirisFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GirisFrm"));
    setWindowTitle(QStringLiteral("OTURUM AÇ"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(355, 438);  // 5325 x 6570 twips
    setAutoFillBackground(true);
    // Selectors by name, so that message boxes opened over the window keep their own look.
    setStyleSheet(QStringLiteral(
        "GirisFrm { background-color: rgb(64, 24, 157); }"
        "QLabel#Label1, QLabel#Label11, QLabel#Label2 { color: white; }"
        "QPushButton#Button4 { background-color: rgb(220, 30, 30); color: white; font: bold 10pt 'Tahoma'; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 6);
    layout->setSpacing(4);

    auto *title = new QLabel(QStringLiteral("KULLANICI OTURUMU"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(QFont(QStringLiteral("Tahoma"), 16, QFont::Bold));
    layout->addWidget(title);

    auto *nameLabel = new QLabel(QStringLiteral("Kullanıcı Adı"), this);
    nameLabel->setObjectName(QStringLiteral("Label11"));
    layout->addWidget(nameLabel);
    cmbKullanici = new QComboBox(this);
    cmbKullanici->setObjectName(QStringLiteral("cmbKullanici"));
    // Not editable, so only a name read from the account table can be chosen.
    cmbKullanici->setEditable(false);
    layout->addWidget(cmbKullanici);
    cmbKullanici->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));

    auto *passLabel = new QLabel(QStringLiteral("Kullanıcı Şifresi"), this);
    passLabel->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(passLabel);
    txtSifre = new FocusLineEdit(this);
    txtSifre->setObjectName(QStringLiteral("txtSifre"));
    txtSifre->setEchoMode(QLineEdit::Password);
    txtSifre->setAlignment(Qt::AlignCenter);

    layout->addWidget(txtSifre);

    auto *buttons = new QHBoxLayout;
    cmdGiris = new QPushButton(QStringLiteral("&OTURUM AÇ"), this);
    cmdGiris->setObjectName(QStringLiteral("cmdGiris"));
    // As the default button, Enter in the password field runs CheckLogin. The exit button is kept
    // out of that role so Enter never ends the program.
    cmdGiris->setDefault(true);
    cmdIptal = new QPushButton(QStringLiteral("&GÜVENLİ ÇIKIŞ"), this);
    cmdIptal->setObjectName(QStringLiteral("cmdIptal"));
    cmdIptal->setAutoDefault(false);
    buttons->addWidget(cmdGiris);
    buttons->addWidget(cmdIptal);
    layout->addLayout(buttons);
    for (QPushButton *b : {cmdGiris, cmdIptal})
        b->setFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));
    connect(cmdGiris, &QPushButton::clicked, this, &GirisFrm::CheckLogin);
    connect(cmdIptal, &QPushButton::clicked, this, [] { Program::endNow(); });

    // The keypad: three rows of four keys; the digit keys form the array "letter".
    auto *keypad = new QWidget(this);
    keypad->setObjectName(QStringLiteral("keypad"));
    auto *grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setSpacing(4);
    // The index only names each button's object. The digit typed is the button's caption, read
    // back in typeDigit.
    const struct { int index; const char *caption; int row; int col; } keys[] = {
        {1, "1", 0, 0}, {0, "2", 0, 1}, {2, "3", 0, 2}, {3, "4", 1, 0}, {4, "5", 1, 1},
        {5, "6", 1, 2}, {6, "7", 2, 0}, {7, "8", 2, 1}, {8, "9", 2, 2}, {9, "0", 2, 3}};
    for (const auto &k : keys) {
        auto *b = new QPushButton(QString::fromLatin1(k.caption), keypad);
        b->setObjectName(QStringLiteral("letter_%1").arg(k.index));
        b->setFixedSize(67, 41);  // 1005 x 615 twips
        b->setAutoDefault(false);
        // Keypad keys never take focus, so the password field keeps the caret and Enter still
        // reaches the default button after a key is clicked.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(QFont(QStringLiteral("Tahoma"), 12, QFont::Bold));
        grid->addWidget(b, k.row, k.col);
        connect(b, &QPushButton::clicked, this, [this, b] { typeDigit(b->text()); });
    }
    auto *ce = new QPushButton(QStringLiteral("CE"), keypad);
    ce->setObjectName(QStringLiteral("Button4"));
    ce->setFixedSize(67, 41);
    ce->setAutoDefault(false);
    ce->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(ce, 0, 3);
    connect(ce, &QPushButton::clicked, this, &GirisFrm::clearPassword);
    auto *back = new QPushButton(keypad);
    back->setObjectName(QStringLiteral("back"));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back->setFixedSize(67, 41);
    back->setAutoDefault(false);
    back->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(back, 1, 3);
    connect(back, &QPushButton::clicked, this, &GirisFrm::backspace);
    layout->addWidget(keypad, 0, Qt::AlignHCenter);

    layout->addStretch();
    layout->addWidget(new Banner(this), 0, Qt::AlignHCenter);
}

void GirisFrm::load()
{
    setWindowTitle(QStringLiteral("OTURUM AÇ"));
    txtSifre->setEchoMode(QLineEdit::Password);
    // The first opening may have to make the file; its first account's password is asked here.
    Module1::SetFirstPasswordSource(&FirstAccountDialog::ask);
    FillLoginUsers();
    // The name is usually chosen already; the password is what the user types first.
    txtSifre->setFocus();
}

void GirisFrm::keyPressEvent(QKeyEvent *event)
{
    // Esc is the exit button's key: it ends the program, as the button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Handled here, because QDialog on its own would answer Esc by rejecting the dialog
        // instead of ending the program.
        cmdIptal->click();
        return;
    }
    // Every other key keeps QDialog's handling, including Enter for the default button.
    QDialog::keyPressEvent(event);
}

void GirisFrm::FillLoginUsers()
{
    // Cleared first, so a second call does not duplicate names. If the connection cannot be
    // opened, the list stays empty.
    cmbKullanici->clear();
    if (!Module1::DbConnection || Module1::DbConnection->state() == Connection::adStateClosed) {
        if (!Module1::OpenConnection())
            return;
    }
    try {
        Recordset rs(QStringLiteral("SELECT KullaniciAdi FROM Kullanicilar ORDER BY KullaniciAdi"),
                     *Module1::DbConnection);
        for (; !rs.isEOF(); rs.MoveNext())
            cmbKullanici->addItem(Module1::NullToText(rs.field(QStringLiteral("KullaniciAdi"))));
    } catch (const DbError &e) {
        // Names read before the failure stay in the list.
        Msg::critical(this, QStringLiteral("Kullanıcı listesi okunamadı: ") + e.description());
    }
    if (cmbKullanici->count() > 0)
        cmbKullanici->setCurrentIndex(0);
}

void GirisFrm::CheckLogin()
{
    const QString name = cmbKullanici->currentText().trimmed();
    const QString password = txtSifre->text().trimmed();
    // Both values are trimmed before the check, so a password made only of spaces counts as empty.
    if (name.isEmpty() || password.isEmpty()) {
        Msg::exclamation(this, QStringLiteral("Lütfen kullanıcı seçin ve şifre girin."));
        return;
    }
    if (!Module1::DbConnection || Module1::DbConnection->state() == Connection::adStateClosed) {
        if (!Module1::OpenConnection())
            return;
    }
    // The name is matched by the engine (without regard to letter case); the password
    // is verified against its stored hash.
    bool found = false;
    DbValue role;
    try {
        Recordset rs(QStringLiteral("SELECT Rol, Sifre FROM Kullanicilar WHERE KullaniciAdi = ?"),
                     *Module1::DbConnection, {DbValue::text(name)});
        // Rows are tried in turn until one stored hash accepts the password. Only that row's role
        // is used.
        for (; !rs.isEOF() && !found; rs.MoveNext()) {
            if (PasswordHash::verify(rs.field(QStringLiteral("Sifre")).toText(), password)) {
                found = true;
                role = rs.field(QStringLiteral("Rol"));
            }
        }
    } catch (const DbError &e) {
        Msg::critical(this, QStringLiteral("Oturum açılamadı: ") + e.description());
        return;
    }
    // A matching password whose row has no role is refused, and the global user stays unset.
    if (found && role.isNull()) {
        Msg::critical(this, QStringLiteral("Oturum açılamadı: kullanıcının rolü tanımlı değil."));
        return;
    }
    if (found) {
        Module1::CurrentUserName = name;
        Module1::CurrentUserRole = role.toText();
        accept();
        return;
    }
    // The same message covers both an unknown name and a wrong password. The field is cleared for
    // a fresh attempt.
    Msg::critical(this, QStringLiteral("Hatalı şifre!"));
    txtSifre->clear();
    txtSifre->setFocus();
}

void GirisFrm::typeDigit(const QString &digit)
{
    // Always appends at the end, whatever the caret position or selection.
    txtSifre->setText(txtSifre->text() + digit);
}

void GirisFrm::clearPassword()
{
    txtSifre->clear();
    txtSifre->setFocus();
}

void GirisFrm::backspace()
{
    // With nothing to delete, the field only gets focus back.
    if (txtSifre->text().isEmpty()) {
        txtSifre->setFocus();
        return;
    }
    QString t = txtSifre->text();
    // Removes one QChar. For text from the keypad that is always the last digit.
    t.chop(1);
    txtSifre->setText(t);
}
