/*
 * A fixed-size dialog for choosing and saving the backup folder. load puts the saved folder into a
 * read-only box, writing the default first when the saved folder is empty. The folder chooser
 * changes that box, and Kaydet checks the folder, offers to create it, then saves it. Only a save
 * that reached the setting closes the dialog with accept. OpenYedeklemeFrm builds the dialog,
 * calls load and then runs it modally.
 */
#include "admin/YedeklemeFrm.h"

#include "admin/Yedekleme.h"
#include "data/BackupFolderSetting.h"
#include "data/Module1.h"
#include "platform/MessageService.h"
#include "platform/Seams.h"
#include "ui/ButtonStyle.h"
#include "ui/DialogKeys.h"
#include "ui/FocusLineEdit.h"
#include "ui/GridModel.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

YedeklemeFrm::YedeklemeFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("YedeklemeFrm"));
    setWindowTitle(QStringLiteral(" Yedekleme Ayarları"));
    setFixedDialogBorder(this);
    // Every size and position below is given in twips and turned into pixels for this widget, so
    // the layout keeps its proportions on any screen scale.
    const auto twips = [this](int value) { return twipsToPixels(value, this); };
    setFixedSize(twips(8805), twips(2070));
    centerOnScreen(this);
    // No cancel button: Esc does nothing.
    ignoreEscape(this);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    // The panel covers the dialog's whole fixed client area.
    frame->setGeometry(0, 0, width(), height());

    auto *label = new QLabel(QStringLiteral("Nereye Yedek Alınsın?"), frame);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(tahoma(11.25, true));
    label->move(twips(210), twips(240));
    label->resize(label->sizeHint());

    txtYedekKlasor = new FocusLineEdit(frame);
    txtYedekKlasor->setObjectName(QStringLiteral("txtYedekKlasor"));
    txtYedekKlasor->setFont(tahoma(9.75, true));
    // Read-only: the text changes only through load and ChooseFolder, so what gets saved is a
    // loaded, default or chosen folder.
    txtYedekKlasor->setReadOnly(true);
    txtYedekKlasor->setGeometry(twips(150), twips(570), twips(8475), twips(375));

    cmdKlasorSec = new QPushButton(QStringLiteral("Klasör Seç"), frame);
    cmdKlasorSec->setObjectName(QStringLiteral("cmdKlasorSec"));
    cmdKaydet = new QPushButton(QStringLiteral("Kaydet"), frame);
    cmdKaydet->setObjectName(QStringLiteral("cmdKaydet"));
    cmdIptal = new QPushButton(QStringLiteral("Kapat"), frame);
    cmdIptal->setObjectName(QStringLiteral("cmdIptal"));
    const QColor blue(0x1e, 0x5f, 0xc8), red(0xc8, 0x1e, 0x1e);
    // Each entry gives a button's left edge in twips and its hover colour; all three buttons share
    // the same top, size and font.
    const std::tuple<QPushButton *, int, QColor> buttons[] = {
        {cmdKlasorSec, 150, blue}, {cmdKaydet, 2520, blue}, {cmdIptal, 4890, red}};
    for (const auto &[button, left, hover] : buttons) {
        button->setGeometry(twips(left), twips(1020), twips(2265), twips(765));
        button->setFont(tahoma(9.75, true));
        button->setStyleSheet(buttonStyle(Qt::white, hover, Qt::white));
        // Enter clicks "Kaydet" wherever the focus is, not the focused button.
        button->setAutoDefault(false);
    }
    cmdKaydet->setDefault(true);

    connect(cmdKlasorSec, &QPushButton::clicked, this, &YedeklemeFrm::ChooseFolder);
    connect(cmdKaydet, &QPushButton::clicked, this, &YedeklemeFrm::SaveFolder);
    connect(cmdIptal, &QPushButton::clicked, this, &YedeklemeFrm::CloseWindow);

    // Tab order runs Kapat, the box, Klasör Seç, Kaydet, and focus starts on Kapat.
    setTabOrder(cmdIptal, txtYedekKlasor);
    setTabOrder(txtYedekKlasor, cmdKlasorSec);
    setTabOrder(cmdKlasorSec, cmdKaydet);
    cmdIptal->setFocus();
}

void YedeklemeFrm::load()
{
    // The loaded caption drops the leading blank that the constructor's caption has.
    setWindowTitle(QStringLiteral("Yedekleme Ayarları"));
    const QString programFolder = Module1::ProgramFolder();
    QString folder = BackupFolderSetting::ReadBackupFolder(programFolder);
    if (folder.isEmpty()) {
        // Present but empty: the default is written at once, whatever the user does next.
        folder = BackupFolderSetting::DefaultBackupFolder();
        BackupFolderSetting::SaveBackupFolder(programFolder, folder);
    }
    txtYedekKlasor->setText(folder);
}

void YedeklemeFrm::ChooseFolder()
{
    const QString chosen = BrowseFolder(txtYedekKlasor->text());
    // An empty result, as from a cancelled chooser, keeps the current text.
    if (!chosen.isEmpty())
        txtYedekKlasor->setText(chosen);
}

QString YedeklemeFrm::BrowseFolder(const QString &startFolder)
{
    return FolderChooser::choose(this, QStringLiteral("Yedekleme klasörünü seçin:"), startFolder);
}

void YedeklemeFrm::SaveFolder()
{
    QString folder = txtYedekKlasor->text().trimmed();
    if (folder.isEmpty()) {
        Msg::exclamation(this, QStringLiteral("Lütfen bir klasör belirtin."));
        return;
    }
    // The saved folder always ends in the platform separator, so on Linux "/data/yedek" becomes
    // "/data/yedek/".
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();

    if (!QFileInfo(folder).isDir()) {
        if (!Msg::question(this, QStringLiteral("Klasör mevcut değil. Oluşturulsun mu?")))
            return;
        // Only the last level is created. When the parent is missing, the error is shown and the
        // dialog stays open.
        const QString error = Yedekleme::CreateFolder(folder);
        if (!error.isEmpty()) {
            Msg::critical(this, QStringLiteral("Klasör oluşturulamadı:\r\n") + error);
            return;
        }
    }

    // A setting that did not reach the file is no success: the window stays open.
    QString error;
    if (!BackupFolderSetting::SaveBackupFolder(Module1::ProgramFolder(), folder, &error)) {
        Msg::critical(this, QStringLiteral("Yedekleme klasörü kaydedilemedi:\r\n") + error);
        return;
    }
    // The message shows the folder exactly as it was saved, with the separator added.
    Msg::information(this, QStringLiteral("Yedekleme klasörü kaydedildi:\r\n") + folder);
    accept();
}

void YedeklemeFrm::CloseWindow()
{
    reject();
}

void OpenYedeklemeFrm(QWidget *parent)
{
    YedeklemeFrm dlg(parent);
    dlg.load();
    // The dialog's result is not used, and the dialog lives on the stack until this function
    // returns.
    Modal::exec(&dlg);
}
