#pragma once
// The model behind every cheque grid: rows hold the database values, and a column's
// formatter turns a value into text only when it is shown. One fill is one model reset.
//
// A grid may hold a million rows, so a cell is kept in 16 bytes: a number in place, a text
// as its UTF-8 bytes in large shared blocks. A value becomes a DbValue only when asked for.

#include "platform/Database.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

class QTableView;
class QFont;
class QWidget;

// The shown forms of the cheque lists' values.
namespace GridFormat {
QString date(const DbValue &value);    // dd.mm.yyyy; a null date empty
// #,##0.00; a null amount taken as 0, a number past the currency's range shown as stored.
QString amount(const DbValue &value);
QString note(const DbValue &value);    // the note's first 30 characters, "..." when longer
} // namespace GridFormat

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const DbValue &)>;
    struct Column {
        QString title;
        QString field;  // the recordset field the column shows
        Formatter format;  // null: the value as text, nulls empty
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        int widthTwips = 1440;
    };

    explicit GridModel(QObject *parent = nullptr);

    void setColumns(std::vector<Column> columns);
    const std::vector<Column> &columns() const { return m_columns; }

    // Fills from a recordset read forward to its end. Rows read before a failure stay;
    // the failure (DbError) is rethrown after the model is consistent again.
    // With sortColumn >= 0 the rows are then ordered by that column as the engine's ORDER BY
    // orders a column without a collation (nulls lowest, then numbers, then texts by their
    // bytes; a date counts as its stored text yyyy-mm-dd), descending when asked; rows with
    // equal values keep the recordset's order. (A date column read as dates: a stored time
    // after the date is not compared, and a number stored there reads, and sorts, as text.)
    void fill(Recordset &rs, int sortColumn = -1, Qt::SortOrder order = Qt::AscendingOrder);
    // The values of the columns without a field, worked out from each record in turn (one
    // value per such column, in column order). A throw ends the fill before that record's row.
    using RowCompute = std::function<void(const Recordset &rs, DbValue *computed)>;
    void fill(Recordset &rs, const RowCompute &compute);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The rows of the last fill are its stored rows, kept in the order read; the model may
    // show only some of them, in the order given (one model reset), until the next fill.
    int storedRowCount() const { return m_rows; }
    void showStoredRows(std::vector<std::uint32_t> storedRows);
    // Counts the fills (and clears) so far: a cache of the stored rows is valid while it stays.
    std::uint64_t fillCount() const { return m_fillCount; }
    // The stored row at a position of the fill's order (rows are stored in the order read; a
    // sorted fill orders them without moving them).
    std::uint32_t storedRowAt(int position) const
    {
        return m_order.empty() ? std::uint32_t(position) : m_order[size_t(position)];
    }
    enum class CellType { Null, Text, Other };
    // A stored row's cell: its UTF-8 bytes when a text, valid until the next fill.
    CellType storedText(int storedRow, int column, QByteArrayView &utf8) const;

    // The amounts of a column over the shown rows, exactly; only the total itself has to lie
    // within the currency's range (CurrencyTotal::value). onlyAmounts (when given) is set false
    // when a cell holds something other than an amount or a null; such a cell's number past the
    // currency's range throws DbError.
    CurrencyTotal currencySum(int column, bool *onlyAmounts = nullptr) const;

    QString text(int row, int column) const;
    DbValue value(int row, int column) const;
    // True when the cell shows its stored text as it is (a text, or a null shown empty, in a
    // column without a formatter); `utf8` then holds that text's bytes, valid until the next fill.
    bool plainText(int row, int column, QByteArrayView &utf8) const;

private:
    struct Cell {
        union {
            std::int64_t number;  // Long, Currency (ten-thousandths), Date (Julian day)
            double real;
            const char *utf8;     // Text
        };
        std::uint32_t size;       // Text: its bytes
        DbValue::Kind kind;
    };
    static_assert(sizeof(Cell) == 16);

    // Rows are kept in chunks of RowsPerChunk, so that a growing grid never copies its cells.
    static constexpr int RowsPerChunk = 4096;
    Cell *rowCells(int row) const
    {
        return m_chunks[size_t(row / RowsPerChunk)].get() + size_t(row % RowsPerChunk) * m_columns.size();
    }
    // A shown row's cell; rowCells and storedCell address the stored rows.
    const Cell &cell(int row, int column) const
    {
        return rowCells(m_showing ? int(m_shown[size_t(row)]) : int(storedRowAt(row)))[column];
    }
    const Cell &storedCell(int storedRow, int column) const { return rowCells(storedRow)[column]; }
    Cell *appendRow();
    const char *keepText(QByteArrayView text);
    void releaseCells();
    void fillRows(Recordset &rs, int sortColumn, Qt::SortOrder order, const RowCompute &compute);
    void storeValue(Cell &cell, const DbValue &value);
    void sortRows(int column, Qt::SortOrder order);

    std::vector<Column> m_columns;
    std::vector<std::unique_ptr<Cell[]>> m_chunks;  // row-major, columnCount() cells a row
    std::vector<std::unique_ptr<char[]>> m_blocks;  // the texts' bytes; a block never moves
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
    int m_rows = 0;  // stored rows
    bool m_showing = false;  // only m_shown's stored rows are shown
    std::vector<std::uint32_t> m_shown;
    std::vector<std::uint32_t> m_order;  // the fill's order of the stored rows; empty: as read
    std::uint64_t m_fillCount = 0;
};

// A list view as every window makes it (object name ListView1): one item selected at a time,
// read only, no word wrap, no row titles, a fixed row height; Tab leaves it by the window's
// tab order, and a title or cell that does not fit is shortened at its end with "…".
QTableView *makeListView(QAbstractItemModel *model, QWidget *parent);
// A grid view as every window uses it: such a list with whole rows selected, no sorting,
// columns at their designed widths (twips on the screen's DPI).
QTableView *makeGridView(GridModel *model, QWidget *parent);
int twipsToPixels(double twips, const QWidget *widget);
double pixelsToTwips(int pixels, const QWidget *widget);
// The windows' type face, Tahoma (fontconfig falls back where it is missing).
QFont tahoma(qreal points, bool bold);
// Places a window of its final size in the middle of its screen.
void centerOnScreen(QWidget *window);
// A fixed single border with a title and a close box, no minimize or maximize button.
void setFixedDialogBorder(QWidget *window);
