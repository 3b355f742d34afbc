#pragma once
// Asks, when a new database file is made, for the password of its first account "admin".

#include <QDialog>

class QLineEdit;

class FirstAccountDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstAccountDialog(QWidget *parent = nullptr);
    // The password without its outer blanks, as the login compares it.
    QString password() const;

    // The first password for a new file: MALVORAN_ADMIN_PASSWORD when it gave one, else
    // asked in this dialog; "" when the user gave none.
    static QString ask();

private:
    void confirm();

    QLineEdit *m_password;
    QLineEdit *m_repeat;
};
