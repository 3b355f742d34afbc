#pragma once
// The login window: lists the accounts, takes a password from the keyboard or the
// on-screen keypad, and records the logged-in user.

#include <QDialog>
#include <QUrl>

class QComboBox;
class QLineEdit;
class QPushButton;

class GirisFrm : public QDialog {
    Q_OBJECT
public:
    explicit GirisFrm(QWidget *parent = nullptr);
    // The load step: fills the user list (opening the database on first need).
    void load();

    void CheckLogin();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FillLoginUsers();
    void typeDigit(const QString &digit);
    void clearPassword();
    void backspace();

    QComboBox *cmbKullanici;
    QLineEdit *txtSifre;
    QPushButton *cmdGiris;
    QPushButton *cmdIptal;
};

// The vendor's home-page address: MALVORAN_HOME_PAGE from the environment, else the build's value.
QString HomePageAddress();
// The home page as the browser is handed it and as its QR code holds it: the address read as a
// browser reads what is typed into it ("www.örnek.com.tr" is an http address), with every host
// and mail domain in punycode.
QUrl HomePageUrl();
// Opens the vendor's home page with the desktop; nothing waits for it and its result is not used.
void OpenHomePage();
