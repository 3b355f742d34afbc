#pragma once
// The main window: the cheque register's grid with search, filter, count and total,
// the clock, and the buttons and menus that open every other window.

#include "platform/Database.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class GridModel;
class GridTextSearch;
class QComboBox;
class QDateEdit;
class FitLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

class AnaFormfrm : public QMainWindow {
    Q_OBJECT
public:
    explicit AnaFormfrm(QWidget *parent = nullptr);
    ~AnaFormfrm() override;

    // The load step: the login, then the window's preparation and first fill.
    // False when nobody logged in and the program has ended.
    bool load();

    void RefreshChequeList();
    void SearchCheques(const QString &text);
    QTableView *grid() const { return ListView1; }
    GridModel *gridModel() const { return m_model; }

    // The full exit: widths saved, the backup, the end of the program.
    void ExitProgram();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildTopPanel(QWidget *panel);
    void buildBottomPanel(QWidget *panel);
    void buildMenus();
    void tick();

    void FillChequeList(const QString &where, const DbParams &params = {});
    void UpdateTotal();
    // The total label when no total could be computed for the list.
    void ShowTotalNotComputed();
    // The search over the full list the grid already holds; false when the grid does not
    // hold the database's current full list, and the statement must run.
    bool SearchLoadedList(const QString &where, const DbParams &params, const QString &text);
    void runReportFilter();
    void clearFilter();
    // The selected row's cheque ID; false when the grid has no rows or none is selected.
    bool selectedChequeId(int &id) const;

    void OpenChequeEntry();
    void EditSelectedCheque();
    void DeleteSelectedCheque();
    void ExportListToExcel();
    void saveWidthsAndBackUp();

    QString ListFilter;
    DbParams m_listParams;
    bool m_ended = false;

    GridModel *m_model;
    std::unique_ptr<GridTextSearch> m_search;
    // Taken before the last fill of the full list; empty when the grid holds anything else.
    std::optional<Connection::ChangeStamp> m_fullListStamp;
    std::uint64_t m_fullListFill = 0;  // the model's fill that read it
    QTableView *ListView1;
    QDateEdit *dtpBasTarih;
    QDateEdit *dtpBitTarih;
    QComboBox *cmbRaporCekTipi;
    QComboBox *cmbRaporDurum;
    QPushButton *cmdRaporAl;
    QPushButton *cmdRaporTemizle;
    FitLabel *lblToplamTutar;
    QLabel *csayi;
    QLabel *lblKullaniciAdi;
    QLineEdit *arabultxt;
    QLabel *saat;
    QLabel *tarih;
    QTimer *Timer2;
    QPushButton *cmdSuperAdmin;
    QPushButton *Button2;
};
