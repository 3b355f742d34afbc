#pragma once
// The model behind every cheque grid: rows hold the database values, and a column's
// formatter turns a value into text only when it is shown. One fill is one model reset.

#include "platform/Database.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class QTableView;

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
    void fill(Recordset &rs);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString text(int row, int column) const;
    const DbValue &value(int row, int column) const;

private:
    std::vector<Column> m_columns;
    std::vector<DbValue> m_cells;  // row-major, columnCount() values a row
    int m_rows = 0;
};

// A grid view as every window uses it: whole rows selected one at a time, fixed row
// height, no sorting, columns at their designed widths (twips on the screen's DPI).
QTableView *makeGridView(GridModel *model, QWidget *parent);
int twipsToPixels(double twips, const QWidget *widget);
double pixelsToTwips(int pixels, const QWidget *widget);
