#pragma once
// The super admin's panel: a gate that asks for the super-admin password and, once it has
// opened, the user accounts (list, add, delete), the super-admin password change and the
// deleted-cheques report. Its exit button and Esc end the whole program at once; the close
// box returns to the main window.

#include <QDialog>

class FocusLineEdit;
class GridModel;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;

class SuperAdminFrm : public QDialog {
    Q_OBJECT
public:
    explicit SuperAdminFrm(QWidget *parent = nullptr);

    // The load step: the caption, then the gate.
    void load();
    bool isOpen() const { return m_open; }

    void CheckSuperAdminPassword();
    void AddUser();
    void DeleteUser();
    void ChangeSuperAdminPassword();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Gate mode (false): only the password box and its button can be seen or reached.
    // Open mode (true): everything behind the gate. The window keeps its top-left corner.
    void SetPanelMode(bool open);
    void FillUserList();
    void OpenDeletedCheques();
    int twips(int value) const;

    bool m_open = false;
    GridModel *m_users;

    QFrame *Frame3;
    QLabel *Label1;
    FocusLineEdit *txtSifre;
    QPushButton *cmdGiris;

    QFrame *Frame2;
    QLabel *lblSifreDegistir;
    FocusLineEdit *txtYeniAdminSifre;
    QPushButton *cmdSifreDegistir;

    QTableView *ListView1;

    QFrame *Frame1;
    QLabel *Label2;
    FocusLineEdit *txtYeniKadi;
    QLabel *Label3;
    FocusLineEdit *txtYeniSifre;
    QPushButton *cmdKullaniciEkle;
    QPushButton *cmdKullaniciSil;
    QPushButton *Button1;
    QPushButton *Button2;
};

// The main window's "SÜPER ADMİN" button and "Süper Admin Ayar" menu item: a fresh panel in
// gate mode, shown modally; nothing happens after it closes.
void OpenSuperAdmin(QWidget *parent);
