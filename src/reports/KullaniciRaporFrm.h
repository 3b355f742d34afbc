#pragma once
// The per-user report: the cheques that one user entered within a range of transaction dates,
// optionally of one type and one status, newest first, with their total and the export. The
// super admin chooses the user; any other user sees only the cheques stamped with their own name.

#include "reports/ReportWindow.h"

class KullaniciRaporFrm : public ReportWindow {
    Q_OBJECT
public:
    explicit KullaniciRaporFrm(QWidget *parent = nullptr);

    // The role rule: exactly "SüperAdmin" (letter case counts); any other role is a normal user.
    static bool IsSuperAdmin(const QString &role);

    // The names that cheques carry, distinct, in the engine's order; the super admin's first
    // entry chosen.
    void FillUserCombo();
    // "RAPOR AL": the list, with no check of the criteria.
    void RunReport();
    // Reads the controls and the logged-in user, lists their cheques, writes the total.
    void FillReportList();

    // The condition: the date range, then the user (a bound parameter, when there is one), the
    // type and the status unless "Tümü". The type and status come from the window's fixed lists
    // and the dates from its pickers, so they stand in the text.
    static QString UserFilter(const QDate &from, const QDate &to, bool withUser, const QString &chequeType,
                              const QString &status);
    static QString UserReportStatement(const QString &where);

protected:
    bool loadStep() override;
    QList<CriteriaCell> exportCriteria() const override;

private:
    QDateEdit *dtpBas;
    QDateEdit *dtpBit;
    QComboBox *cmbDurum;
    QComboBox *cmbCekTipi;
    QLabel *lblKullanici;
    QComboBox *cmbKullanici;
    QPushButton *cmdRaporAl;
    QPushButton *cmdExcel;
};
