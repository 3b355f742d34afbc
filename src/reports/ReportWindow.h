#pragma once
// The frame every report window stands on: a maximized modal window with the report list
// ListView1 across the top and the bottom panel Picture1 holding the window's filter controls,
// its buttons and the TOPLAM frame. The frame runs the list fill and its total, the resize
// rule, the close paths with their column-width file, and the Excel export's sheet; a report
// supplies its controls, its load step, its statement, its criteria cells and its texts.
//
// A report is a subclass (VadeRaporFrm is the example):
//   - its constructor passes a Design (names, caption, width file, KAPAT button, connection
//     form, messages), then builds Picture1 with addCaptionLabel / addDatePicker /
//     addChoiceList / addButton / addTotalFrame / addCloseButton, sets the default button and
//     connects "RAPOR AL" to its RunReport and "Excel'e Aktar" to ExportListToExcel;
//   - a list other than the 15 cheque columns: setListColumns (or ChequeReportColumns() with
//     one column changed); rows that are not one record each: setListModel and a fill of its own;
//   - loadStep(): the controls' opening state, EnsureConnection() where it has one, its first
//     fill where it has one; the frame sets the caption before it and loads the widths after it;
//   - its FillReportList: FillList(ReportStatement(where, orderBy), params) — values typed by the
//     user or read back from the database go in params, never into the text;
//   - exportCriteria(): the row-1 cells; writeListToSheet() only where the rows differ.
// Its opener is one line: OpenReportWindow<TheReport>(parent).

#include "platform/Database.h"
#include "ui/ExcelSheetWriter.h"
#include "ui/FitLabel.h"
#include "ui/GridModel.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;

// One cell of an export's first row: "label: value", styled when the report says so.
struct CriteriaCell {
    QString text;
    std::optional<CellFont> font = std::nullopt;
};

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    enum class ConnectionCheck {
        Common,     // absent or closed: OpenConnection (which ends the program when it fails)
        Reopening,  // absent: OpenConnection; closed: opened again with its own connection text
    };

    // What differs between the report windows, apart from their controls.
    struct Design {
        QString windowName;  // objectName: the window's class name
        QString caption;
        QSize clientTwips{17175, 7360};  // the restored size, centred on the screen
        QPoint listTopLeftTwips{0, 0};
        QSize listTwips{17175, 5325};
        QString widthFile;  // ColumnWidths file name; empty: the window keeps no widths

        QString closeButtonName = QStringLiteral("cmdKapat");
        bool closeButtonShown = false;  // shown: it is the cancel button (Esc)
        bool closeButtonSaves = true;   // saves the widths before closing

        ConnectionCheck fillConnectionCheck = ConnectionCheck::Common;
        QString connectionErrorPrefix;  // the reopening form's message
        QString fillErrorPrefix;        // a failed statement or read

        QString sheetBaseName;       // the workbook file's name before its date
        int firstExportedColumn = 1; // list column (from 0) that goes to sheet column A
        int exportTextLimit = 0;     // longer data texts go as their first n characters and "..."; 0: whole
        QString exportDoneMessage;   // empty: no message after a successful export
        QString exportErrorPrefix;
    };

    ~ReportWindow() override;

    // The load step: the caption, the report's own steps, then the column widths.
    // False when the program has ended on the way (no connection).
    bool load();
    // OpenReportWindow's steps: the load step, then shown maximized and modal.
    void openModal();

    QTableView *list() const { return ListView1; }
    GridModel *listModel() const { return m_model; }
    FitLabel *totalLabel() const { return lblToplam; }
    QFrame *bottomPanel() const { return Picture1; }
    const Design &design() const { return m_design; }

    // The day the last fill ran on; the day columns count from it.
    QDate runDay() const { return m_runDay; }

    // Whole calendar days from `today` to the due date ("0", "12", "-3"); "" without one.
    static QString DaysToDue(const DbValue &due, const QDate &today);
    // Whole calendar days from the due date to `today`, then " gün önce" ("12 gün önce"); "" without one.
    static QString DaysOverdue(const DbValue &due, const QDate &today);
    // ReportQuery, then "WHERE " and the condition unless it is empty, then the order.
    static QString ReportStatement(const QString &where, const QString &orderBy);
    // Empties the list, adds the entries and chooses the first.
    static void FillChoices(QComboBox *combo, const QStringList &entries);
    // The connection check, common form; false when the program has ended.
    static bool EnsureConnection();
    // A drop-down list of reference rows: the prompt chosen (item data 0), the connection check,
    // then each row's Adi with its ID as item data. When the rows cannot be read the design's
    // fill message shows and the list keeps the prompt alone. False when the program has ended.
    bool FillReferenceCombo(QComboBox *combo, const QString &prompt, const QString &rowsSql);

    // The resize rule: list width = outer width - 120 twips, height = outer height - 2500 twips,
    // each made on its own and left as it is when it would be negative.
    void FitListToForm();
    // The KAPAT button: the widths where the design says so, then the window closes (unload).
    void CloseWindow();
    void SaveColumnWidths();
    void LoadColumnWidths();
    // The export of the list: criteria in row 1, bold titles in row 2, the rows from row 3.
    void ExportListToExcel();

protected:
    ReportWindow(const Design &design, QWidget *parent);

    // The report's load steps between the caption and the widths (its controls' starting
    // state, its connection check, its first fill). False when the program has ended.
    virtual bool loadStep() = 0;
    // The export's first row, as the controls and the total stand now.
    virtual QList<CriteriaCell> exportCriteria() const = 0;
    // The criteria cells of a date range, a type and a status: "Başlangıç Tarihi: ", "Bitiş
    // Tarihi: " (the system's short date), "Çek Tipi: ", "Çek Durumu: ".
    static QList<CriteriaCell> FilterCriteria(const QDateEdit *from, const QDateEdit *to, const QComboBox *type,
                                              const QComboBox *status);
    // Rows 2 onward of the export; the default writes the list from firstExportedColumn.
    virtual void writeListToSheet(ExcelSheetWriter &writer) const;

    // The list fill: connection check (the design's form), list emptied, the statement read
    // into the list, then the sum of its Tutar into lblToplam (ShowTotals). A failure of the
    // statement or a record shows the design's message and leaves lblToplam as it was; the rows
    // read before it stay. True on success.
    // With `compute`, the columns without a field take the values it works out for each record
    // (GridModel::RowCompute); its throw (DbError) is such a failure, before that record's row.
    bool FillList(const QString &statement, const DbParams &params = {},
                  const GridModel::RowCompute &compute = {});
    // The sum of the listed rows' Tutar (a null amount counts 0), of any size.
    CurrencyTotal listTotal() const;
    // Writes a run's totals into their labels. A total past the currency's range shows
    // SqlTexts::TotalNotComputed() in its label, which an export then copies, and the design's
    // fill message says why; false then.
    bool ShowTotals(std::initializer_list<std::pair<FitLabel *, CurrencyTotal>> totals);

    // The 15 columns of the cheque report lists; the sixth counts days to the due date.
    std::vector<GridModel::Column> ChequeReportColumns() const;
    // Replaces the list's columns (at their designed widths); the frame starts with the 15.
    void setListColumns(std::vector<GridModel::Column> columns);
    // A report whose rows are not one record each shows its own model instead.
    void setListModel(QAbstractItemModel *model);

    // Building Picture1: positions and sizes in twips from the panel's top left corner.
    int twips(double value) const;
    QLabel *addCaptionLabel(const QString &name, const QString &text, int left, int top);
    QDateEdit *addDatePicker(const QString &name, int left, int top, int width, int height);
    QComboBox *addChoiceList(const QString &name, int left, int top, int width, int height);
    // The date range at the panel's left edge: Label1 over dtpBas, and below them Label2 over dtpBit.
    struct DateRange {
        QDateEdit *from, *to;
    };
    DateRange addDateRange(const QString &fromCaption, const QString &toCaption);
    QPushButton *addButton(const QString &name, const QString &caption, int left, int top, int width,
                           int height);
    // The KAPAT button of the design (shown or not), wired to CloseWindow.
    QPushButton *addCloseButton(int left, int top, int width, int height);
    // Frame1 with Label19 "TOPLAM" over lblToplam ("0,00"), whose font is Agency FB valuePoints
    // (smaller where a long total would not fit the frame at that size).
    FitLabel *addTotalFrame(int left, int top, int width, int height, double valuePoints = 30);
    struct TotalFrame {
        QString frameName, titleName, title, valueName;
        QColor background{255, 235, 1};
        QColor valueColour{Qt::black};
        double valuePoints = 30;
    };
    // A total frame of the same make with its own names and colours; returns its value label.
    FitLabel *addTotalFrame(const TotalFrame &frame, int left, int top, int width, int height);
    // Enter clicks it.
    void setDefaultButton(QPushButton *button);

    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool checkFillConnection();

    Design m_design;
    GridModel *m_model = nullptr;
    QTableView *ListView1 = nullptr;
    QFrame *Picture1 = nullptr;
    FitLabel *lblToplam = nullptr;
    QPushButton *m_closeButton = nullptr;
    QDate m_runDay;
};

// Opens a fresh instance of a report window: load step, maximized, modal; nothing afterwards.
template <class Window>
void OpenReportWindow(QWidget *parent)
{
    Window window(parent);
    window.openModal();
}
