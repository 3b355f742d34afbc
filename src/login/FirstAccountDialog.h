#pragma once
// Asks, when a new database file is made, for the password of its first account "admin".

#include <QDialog>

class QLineEdit;

class FirstAccountDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstAccountDialog(QWidget *parent = nullptr);
    QString password() const;

private:
    void confirm();

    QLineEdit *m_password;
    QLineEdit *m_repeat;
};
