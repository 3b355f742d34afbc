#include "ui/GridModel.h"

#include "ui/ColumnWidths.h"

#include <QHeaderView>
#include <QTableView>

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void GridModel::setColumns(std::vector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_cells.clear();
    m_rows = 0;
    endResetModel();
}

void GridModel::clear()
{
    beginResetModel();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_rows = 0;
    endResetModel();
}

void GridModel::fill(Recordset &rs)
{
    beginResetModel();
    m_cells.clear();
    m_rows = 0;
    try {
        std::vector<int> fields;
        for (const Column &c : m_columns)
            fields.push_back(c.field.isEmpty() ? -1 : rs.fieldIndex(c.field));
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] < 0 && !m_columns[i].field.isEmpty())
                throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(m_columns[i].field));
        for (; !rs.isEOF(); rs.MoveNext()) {
            for (int f : fields)
                m_cells.push_back(f < 0 ? DbValue() : rs.field(f));
            ++m_rows;
        }
    } catch (...) {
        // Keep the rows read before the failure, whole rows only.
        m_cells.resize(size_t(m_rows) * m_columns.size());
        endResetModel();
        throw;
    }
    endResetModel();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

const DbValue &GridModel::value(int row, int column) const
{
    return m_cells[size_t(row) * m_columns.size() + size_t(column)];
}

QString GridModel::text(int row, int column) const
{
    const DbValue &v = value(row, column);
    const Column &c = m_columns[size_t(column)];
    if (c.format)
        return c.format(v);
    return v.isNull() ? QString() : v.toText();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(index.column())].alignment);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(section)].alignment);
    return {};
}

int twipsToPixels(double twips, const QWidget *widget)
{
    return ColumnWidths::TwipsToPixels(twips, widget ? widget->logicalDpiX() : 96);
}

double pixelsToTwips(int pixels, const QWidget *widget)
{
    return ColumnWidths::PixelsToTwips(pixels, widget ? widget->logicalDpiX() : 96);
}

QTableView *makeGridView(GridModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QStringLiteral("ListView1"));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setWordWrap(false);
    view->setAlternatingRowColors(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(false);
    for (int i = 0; i < int(model->columns().size()); ++i)
        view->setColumnWidth(i, twipsToPixels(model->columns()[size_t(i)].widthTwips, view));
    return view;
}
