/*
 * Shows the dialog that asks for the first account's password of a new database, with a field and
 * its repeat. ask takes the value Module1 kept from MALVORAN_ADMIN_PASSWORD when one was given,
 * and shows the dialog only otherwise. confirm keeps the dialog open until both fields agree and
 * are not empty, with outer blanks ignored in each.
 */
#include "login/FirstAccountDialog.h"

#include "data/Module1.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "ui/FocusLineEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FirstAccountDialog::FirstAccountDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FirstAccountDialog"));
    setWindowTitle(QStringLiteral("İLK HESAP"));
    auto *layout = new QVBoxLayout(this);
    auto *info = new QLabel(QStringLiteral("Yeni veritabanı oluşturuluyor.\n"
                                           "\"admin\" hesabı (SüperAdmin) için bir şifre belirleyin.\n"
                                           "Baştaki ve sondaki boşluklar şifreye dahil değildir."),
                            this);
    layout->addWidget(info);
    auto *form = new QFormLayout;
    m_password = new FocusLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtYeniSifre"));
    m_password->setEchoMode(QLineEdit::Password);
    m_repeat = new FocusLineEdit(this);
    m_repeat->setObjectName(QStringLiteral("txtYeniSifreTekrar"));
    m_repeat->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Şifre"), m_password);
    form->addRow(QStringLiteral("Şifre (tekrar)"), m_repeat);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdTamam"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdIptal"));
    connect(ok, &QPushButton::clicked, this, &FirstAccountDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString FirstAccountDialog::password() const
{
    return m_password->text().trimmed();
}

QString FirstAccountDialog::ask()
{
    // With that variable set, a new file gets its first account without any window being shown.
    const QString given = Module1::EnvironmentFirstPassword();
    if (!given.isEmpty())
        return given;
    FirstAccountDialog dialog;
    // İptal or closing the window gives "", and for Module1 that means no password, so no file is
    // made.
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return {};
    return dialog.password();
}

void FirstAccountDialog::confirm()
{
    // The login leaves out the outer blanks: a password of blanks only would be no password.
    if (password().isEmpty()) {
        Msg::exclamation(this, QStringLiteral("Şifre boş olamaz."));
        return;
    }
    // Both sides are trimmed, so "abc " and " abc" count as equal. On a mismatch, only the repeat
    // field is cleared for retyping.
    if (password() != m_repeat->text().trimmed()) {
        Msg::exclamation(this, QStringLiteral("Şifreler aynı değil."));
        m_repeat->clear();
        return;
    }
    // accept is reached only after both checks pass; İptal calls reject directly, without them.
    accept();
}
