#pragma once
// The cheque entry window: adds cheques one after another, or rewrites one cheque
// in edit mode (the "Güncelle" button shown in place of "Ekle").

#include "platform/Database.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CekEklefrm : public QDialog {
    Q_OBJECT
public:
    explicit CekEklefrm(QWidget *parent = nullptr);

    // The load step: both dates today, the fixed lists, then the reference lists.
    void load();
    // Shows "Güncelle" in place of "Ekle"; Enter then clicks "Güncelle".
    void setEditMode();
    // Loads one cheque into the window for editing.
    void CekYukle(int cekID);
    // "2.000,50" -> "2000.50"
    static QString ConvertToAccessNumber(const QString &text);

private:
    void FillFixedLists();
    void FillFirmCombo();
    void FillBankCombo();
    void FillProvinceCombo();
    void FillEndorserCombo();
    bool ValidateInput();
    // CekTipi to Aciklama, in the order of the table's columns.
    DbParams chequeValues() const;
    void InsertCheque();
    void UpdateCheque();
    void ClearForm();

    QComboBox *cmbCekTipi;
    QComboBox *cmbDurum;
    QLineEdit *txtCekNo;
    QLineEdit *txtTutar;
    QComboBox *cmbFirma;
    QComboBox *cmbBanka;
    QComboBox *cmbBankaIl;
    QLineEdit *txtBankaSube;
    QLineEdit *txtIBAN;
    QComboBox *cmbCiroEden;
    QPlainTextEdit *txtAciklama;
    QDateEdit *dtpIslemTarihi;
    QDateEdit *dtpVadeTarihi;
    QLineEdit *txtID;
    QPushButton *cmdEkle;
    QPushButton *cmdGuncelle;
    QPushButton *Button2;
};
