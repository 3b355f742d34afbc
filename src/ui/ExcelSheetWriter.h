#pragma once
// The one workbook writer behind every "Excel'e Aktar": it writes a new .xlsx file into the
// temporary folder (one worksheet, cells given one at a time, row by row) and hands the file
// to the desktop's spreadsheet program. Nothing is kept between two exports; a workbook written
// in full is the user's and is never removed.
//
// Use:
//     ExcelSheetWriter writer;
//     try {
//         writer.OpenSheet(QStringLiteral("Cek_Listesi"));
//         writer.SetCell(1, 1, ...); writer.StyleCell(1, 1, {.bold = true}); ...
//         writer.HandOver(this);
//     } catch (const ExportError &e) {
//         Msg::critical(this, prefix + e.description());
//         writer.Abandon();
//         return;
//     }

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
class QWidget;

// A failed export step; description() is the Turkish text that follows the message prefix.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &description);
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The font members a cell may set; a member left empty keeps the sheet's default.
struct CellFont {
    std::optional<QString> name = std::nullopt;
    std::optional<int> size = std::nullopt;   // whole points
    std::optional<bool> bold = std::nullopt;
    std::optional<int> color = std::nullopt;  // r + 256*g + 65536*b, as RGB(r, g, b) gives it
};

class ExcelSheetWriter {
public:
    // The .xlsx sheet's own limits.
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    ExcelSheetWriter() = default;
    ~ExcelSheetWriter();  // an export that was neither handed over nor abandoned is abandoned
    ExcelSheetWriter(const ExcelSheetWriter &) = delete;
    ExcelSheetWriter &operator=(const ExcelSheetWriter &) = delete;

    // Starts a new workbook file "<baseName>_<date>_<time>.xlsx" (with "_2", "_3", ... when that
    // name is taken) in QDir::tempPath(). Any export still open in this writer is abandoned first.
    void OpenSheet(const QString &baseName);

    // Rows and columns count from 1. Rows must come in increasing order (cells of one row in
    // any order); a cell of the current row may be set or styled again.
    void SetCell(int row, int column, const QString &text);
    // The same with the text given as valid UTF-8 bytes (copied at once).
    void SetCell(int row, int column, QByteArrayView utf8Text);
    // A real date value, shown in the system's short date form.
    void SetCell(int row, int column, const QDate &date);

    void StyleCell(int row, int column, const CellFont &font);
    void StyleCell(int row, int column, std::optional<QString> fontName, std::optional<int> size = {},
                   std::optional<bool> bold = {}, std::optional<int> color = {});

    // Fits the columns to their texts, finishes the file and opens it with the desktop's
    // spreadsheet program, waiting a few seconds at most for the desktop's answer. Meanwhile
    // `window` (the export's window; may be null) keeps painting but takes no input and does
    // not close; a close asked meanwhile is carried out after the export, once no message box
    // stands over the window. Once the file is whole it belongs to the user and the writer
    // holds nothing: when nothing opens it, the file stays and ExportError names its full path.
    // A failure before that removes the unfinished file. An opener still at work after the wait
    // counts as having opened it: should it end with an error after all, that is told later as
    // what it is (a warning naming the workbook's path), never as a failed export.
    void HandOver(QWidget *window);

    // Removes what this export wrote and releases everything. Safe at any time; does nothing
    // once HandOver has finished the file.
    void Abandon();

    // The file of the export in progress (empty when none); the last file finished and left to
    // the user, opened or not, is lastFile().
    QString filePath() const { return m_path; }
    QString lastFile() const { return m_lastFile; }

private:
    struct Cell {
        bool isSet = false;
        bool isDate = false;
        std::uint32_t textAt = 0;    // the text: its UTF-8 bytes in m_rowText, NUL-terminated
        std::uint32_t textSize = 0;
        int longestLine = 0;         // in UTF-16 units, as QString counts them
        QDate date;
        CellFont font;
    };

    void requireOpen() const;
    void checkAddress(int row, int column) const;
    Cell &cellAt(int row, int column);
    void flushRow();
    void keepText(Cell &cell, const QString &text);
    lxw_format *formatFor(const Cell &cell);
    void noteWidth(int column, const Cell &cell);
    void applyWidths();
    void release();
    static QString libraryError(const QString &what, int error);

    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QString m_path;
    QString m_lastFile;
    QByteArray m_tmpDir;  // the library keeps the pointer until the workbook is closed
    int m_currentRow = 0;                // the buffered row (1-based), 0 before the first cell
    std::vector<Cell> m_rowCells;        // its cells, index column - 1; isSet marks those given
    int m_rowWidth = 0;                  // columns of the buffered row that may be set
    QByteArray m_rowText;                // the buffered row's texts, reused from row to row
    std::map<QString, lxw_format *> m_formats;  // by date flag and font members
    std::vector<double> m_widths;        // widest text seen per column (index column - 1)
    QString m_dateFormat;                // Excel number format of date cells
};
