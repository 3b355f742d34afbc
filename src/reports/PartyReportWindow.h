#pragma once
// The firm and the endorser reports are one window for two kinds of party: the cheques of a
// transaction-date range, narrowed on request to one party, one type and one status, newest
// first, with their total and the export. The endorser's window adds "TEMİZLE", which resets
// the filters and lists the whole register.

#include "reports/ReportWindow.h"

#include <optional>

class PartyReportWindow : public ReportWindow {
    Q_OBJECT
public:
    enum class Kind { Firm, Endorser };

    // "RAPOR AL": the filter from the controls, then the list.
    void RunReport();
    // "TEMİZLE": the opening filters back, then every cheque of the register.
    void ResetFilters();
    // An empty filter lists the whole register.
    void FillReportList(const QString &filter);

    // The transaction-date range, the party when one is chosen, then the type and the status
    // unless "Tümü". Dates come from the pickers, the ID from the list's item data and the
    // texts from fixed lists, so all of them stand in the text.
    static QString PartyFilter(const QDate &from, const QDate &to, const QString &filterPiece,
                               std::optional<long long> partyId, const QString &chequeType, const QString &status);

protected:
    PartyReportWindow(Kind kind, QWidget *parent);

    bool loadStep() override;
    QList<CriteriaCell> exportCriteria() const override;

private:
    // What differs between the two windows, apart from the frame's design.
    struct Party {
        Design design;           // names, caption, width file, KAPAT, messages
        QString listName;        // the party list's objectName
        QString listLabel;       // the caption above it
        QString prompt;          // its first entry: every party
        QString rowsSql;         // its rows, ordered by Adi
        QString filterPiece;     // " AND c.<Party>ID = ", followed by the chosen ID
        QString startLabel;      // the captions above the two dates
        QString endLabel;
        QString exportLabel;     // E1's label, before the party list's text
        bool resetButton = false;  // "TEMİZLE", with KAPAT over "Excel'e Aktar"
    };
    static Party partyOf(Kind kind);
    PartyReportWindow(const Party &party, QWidget *parent);
    void setOpeningFilters();

    Party m_party;
    QDateEdit *dtpIslemBas;
    QDateEdit *dtpIslemBit;
    QComboBox *cmbCekTipi;
    QComboBox *cmbDurum;
    QComboBox *m_partyList;
    QPushButton *cmdRaporAl;
    QPushButton *cmdExcelAktar;
    QPushButton *cmdTemizle = nullptr;
};
