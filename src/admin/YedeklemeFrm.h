#pragma once
// The backup settings window: shows the folder that the backup at exit copies into, lets
// the user pick another with the folder chooser, and saves the choice to Ayarlar.ini,
// creating the folder when the user agrees. It makes no backup itself.

#include <QDialog>

class FocusLineEdit;
class QPushButton;

class YedeklemeFrm : public QDialog {
    Q_OBJECT
public:
    explicit YedeklemeFrm(QWidget *parent = nullptr);

    // The load step: the saved folder, or the default one, into the box.
    void load();

private:
    void ChooseFolder();
    QString BrowseFolder(const QString &startFolder);
    void SaveFolder();
    void CloseWindow();

    FocusLineEdit *txtYedekKlasor;
    QPushButton *cmdKlasorSec;
    QPushButton *cmdKaydet;
    QPushButton *cmdIptal;
};

// The main window's opener: a fresh window, its load step, shown modally.
void OpenYedeklemeFrm(QWidget *parent);
