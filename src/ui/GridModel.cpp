/*
 * Keeps the rows of a recordset in compact 16-byte cells and serves them to Qt views as a table
 * model, and also builds the list and grid views that show such models. A fill resets the model,
 * reads the recordset forward, stores each field's value (text as UTF-8 bytes packed into shared
 * blocks), and may then order the rows by one column through an index vector without moving any
 * cell. showStoredRows can then narrow the shown rows to a given list of stored rows until the
 * next fill. A cell becomes a DbValue, and then text through its column's formatter, only when a
 * view asks for it. Every fill, clear or column change bumps a counter that caches of the stored
 * rows compare against.
 */
#include "ui/GridModel.h"

#include "data/SqlTexts.h"
#include "ui/ColumnWidths.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>
#include <cstring>

namespace {
// Texts are packed into blocks of 1 MiB; a text longer than that gets a block sized exactly to it.
constexpr size_t TextBlockSize = size_t(1) << 20;

// Qt's header view draws a title wider than its section as its alignment places it, unshortened,
// so a right-aligned title loses its start. This style shortens it first by the header's own
// elide mode, as the cells are shortened by the view's.
class ElidingHeaderStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only header labels are changed, and only when the header shortens titles; every other
    // element is drawn unchanged. The label's text is shortened to its rect's width on a copy of
    // the option.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *header = qobject_cast<const QHeaderView *>(widget);
        const auto *label = qstyleoption_cast<const QStyleOptionHeader *>(option);
        if (element != CE_HeaderLabel || !header || !label || header->textElideMode() == Qt::ElideNone) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionHeader shortened(*label);
        shortened.text = label->fontMetrics.elidedText(label->text, header->textElideMode(), label->rect.width());
        QProxyStyle::drawControl(element, &shortened, painter, widget);
    }
};

} // namespace

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// The cells are released along with the columns because a row's width is m_columns.size(), which
// rowCells uses to find every cell.
void GridModel::setColumns(std::vector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Runs between the reset calls so that no view reads a cell while its chunk is freed.
    releaseCells();
    endResetModel();
}

void GridModel::clear()
{
    beginResetModel();
    releaseCells();
    endResetModel();
}

// Frees every chunk and text block and drops the shown list and the sort order. shrink_to_fit
// hands the memory of a large grid back at once. With both block counters at 0, the next keepText
// starts a fresh block.
void GridModel::releaseCells()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_blockUsed = m_blockSize = 0;
    m_rows = 0;
    m_showing = false;
    m_shown.clear();
    m_shown.shrink_to_fit();
    m_order.clear();
    m_order.shrink_to_fit();
    // Caches keyed on fillCount() see that their rows are gone, even after a clear or a column
    // change.
    ++m_fillCount;
}

// The entries are stored-row indices, not positions in the sorted order, and they are used as
// given; an empty vector shows no rows.
void GridModel::showStoredRows(std::vector<std::uint32_t> storedRows)
{
    beginResetModel();
    m_shown = std::move(storedRows);
    m_showing = true;
    endResetModel();
}

// Reads by stored row, ignoring both the shown list and the sort order. `utf8` is written only for
// a text and left as it was otherwise.
GridModel::CellType GridModel::storedText(int storedRow, int column, QByteArrayView &utf8) const
{
    const Cell &c = storedCell(storedRow, column);
    if (c.kind == DbValue::Kind::Null)
        return CellType::Null;
    if (c.kind != DbValue::Kind::Text)
        return CellType::Other;
    utf8 = QByteArrayView(c.utf8, qsizetype(c.size));
    return CellType::Text;
}

// Runs over the shown rows, since rowCount and cell follow the shown list and the order. A
// currency cell adds its ten-thousandths directly. Any other non-null cell goes through
// value().toCurrency(), which may throw DbError, and it clears onlyAmounts for good.
CurrencyTotal GridModel::currencySum(int column, bool *onlyAmounts) const
{
    if (onlyAmounts)
        *onlyAmounts = true;
    CurrencyTotal total;
    const int n = rowCount();
    for (int r = 0; r < n; ++r) {
        const Cell &c = cell(r, column);
        if (c.kind == DbValue::Kind::Currency) {
            total.add({c.number});
            continue;
        }
        if (c.kind == DbValue::Kind::Null)
            continue;
        if (onlyAmounts)
            *onlyAmounts = false;
        total.add(value(r, column).toCurrency());
    }
    return total;
}

// A new chunk of 4096 rows is added when m_rows is a multiple of 4096 and every chunk is full.
// With m_rows = 4096 and one chunk, 4096/4096 = 1 equals the chunk count, so a second chunk is
// made. Its cells are left uninitialised. The row is not counted here, so the caller must write
// every cell before raising m_rows.
GridModel::Cell *GridModel::appendRow()
{
    if (size_t(m_rows / RowsPerChunk) == m_chunks.size())
        m_chunks.push_back(std::make_unique_for_overwrite<Cell[]>(size_t(RowsPerChunk) * m_columns.size()));
    return rowCells(m_rows);
}

// A bump allocator over m_blocks. An empty text keeps nothing and gets nullptr, which is never
// read because its size is 0. When the rest of the block is too small, the rest is abandoned and a
// new block starts: with 1,048,000 of 1,048,576 bytes used, a 1000-byte text opens a new block.
// The bytes are not null-terminated, and they stay in place until releaseCells.
const char *GridModel::keepText(QByteArrayView text)
{
    const size_t n = size_t(text.size());
    if (n == 0)
        return nullptr;
    if (m_blockSize - m_blockUsed < n) {
        // A text longer than a block gets a block of its own.
        m_blockSize = std::max(TextBlockSize, n);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char *at = m_blocks.back().get() + m_blockUsed;
    std::memcpy(at, text.data(), n);
    m_blockUsed += n;
    return at;
}

void GridModel::fill(Recordset &rs, int sortColumn, Qt::SortOrder order)
{
    fillRows(rs, sortColumn, order, {});
}

void GridModel::fill(Recordset &rs, const RowCompute &compute)
{
    fillRows(rs, -1, Qt::AscendingOrder, compute);
}

// number and size are cleared first, so a kind that sets neither still leaves defined bytes. A
// text takes the QString-to-UTF-8 path here, and a date is kept as its Julian day.
void GridModel::storeValue(Cell &cell, const DbValue &value)
{
    cell.number = 0;
    cell.size = 0;
    cell.kind = value.kind();
    switch (cell.kind) {
    case DbValue::Kind::Null: break;
    case DbValue::Kind::Text: {
        const QByteArray utf8 = value.toText().toUtf8();
        cell.utf8 = keepText(utf8);
        cell.size = std::uint32_t(utf8.size());
        break;
    }
    case DbValue::Kind::Long: cell.number = value.toLong(); break;
    case DbValue::Kind::Currency: cell.number = value.toCurrency().tenThousandths; break;
    case DbValue::Kind::Date: cell.number = value.toDate().toJulianDay(); break;
    case DbValue::Kind::Double: cell.real = value.toDouble(); break;
    }
}

// A sortColumn outside the columns, such as the -1 passed by the compute overload, means no
// sorting.
void GridModel::fillRows(Recordset &rs, int sortColumn, Qt::SortOrder order, const RowCompute &compute)
{
    beginResetModel();
    releaseCells();
    const bool sorting = sortColumn >= 0 && sortColumn < int(m_columns.size());
    try {
        // -1 marks a column without a field. A named field the recordset lacks throws before any
        // row is read.
        std::vector<int> fields;
        for (const Column &c : m_columns)
            fields.push_back(c.field.isEmpty() ? -1 : rs.fieldIndex(c.field));
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] < 0 && !m_columns[i].field.isEmpty())
                throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(m_columns[i].field));
        // One slot for each field-less column. Without a compute function, such columns store
        // null.
        std::vector<DbValue> computed(compute ? size_t(std::count(fields.begin(), fields.end(), -1)) : 0);
        // Reused for every cell: fieldView fills `t` with a text's bytes, or `v` for any other
        // kind.
        DbValue v;
        QByteArrayView t;
        for (; !rs.isEOF(); rs.MoveNext()) {
            if (compute)
                compute(rs, computed.data());  // before the row is begun: a throw leaves no part of it
            Cell *row = appendRow();
            size_t next = 0;
            for (size_t c = 0; c < fields.size(); ++c) {
                Cell &cell = row[c];
                if (fields[c] < 0) {
                    // next advances once for each field-less column, in column order, which is the
                    // order RowCompute fills `computed` in.
                    storeValue(cell, compute ? computed[next++] : DbValue());
                    continue;
                }
                if (rs.fieldView(fields[c], v, t) == DbValue::Kind::Text) {
                    // A text goes over as its bytes, without a QString.
                    cell.kind = DbValue::Kind::Text;
                    cell.number = 0;
                    cell.utf8 = keepText(t);
                    cell.size = std::uint32_t(t.size());
                } else {
                    storeValue(cell, v);
                }
            }
            // A throw inside this row's loop leaves m_rows unchanged, so the half-written row is
            // never counted.
            ++m_rows;  // only a whole row counts
        }
    } catch (...) {
        // Keep the rows read before the failure, whole rows only.
        if (sorting)
            sortRows(sortColumn, order);
        // endResetModel must pair with the beginResetModel above before the error leaves, or views
        // are left in a reset.
        endResetModel();
        throw;
    }
    if (sorting)
        sortRows(sortColumn, order);
    endResetModel();
}

namespace {

// A 16-byte sort entry: a row's integer key and its stored row index.
struct OrderKey {
    std::int64_t value;
    std::uint32_t row;
};

} // namespace

// Fills m_order with a permutation of the stored rows. Cells and text pointers never move, so
// storedText and GridTextSearch's offsets stay valid. With fewer than 2 rows, m_order stays empty,
// meaning the order read.
void GridModel::sortRows(int column, Qt::SortOrder order)
{
    const int n = m_rows;
    if (n < 2)
        return;
    const bool descending = order == Qt::DescendingOrder;
    std::vector<std::uint32_t> rows(static_cast<size_t>(n));

    bool onlyDates = true;
    // The scan stops at the first cell that is neither a null nor a date.
    for (int r = 0; r < n && onlyDates; ++r) {
        const DbValue::Kind k = storedCell(r, column).kind;
        onlyDates = k == DbValue::Kind::Null || k == DbValue::Kind::Date;
    }
    if (onlyDates) {
        // The usual case, a date column: one integer key a row, nulls lowest.
        std::vector<OrderKey> keys(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            const Cell &c = storedCell(r, column);
            // A null takes INT64_MIN, so nulls come first when ascending and last when descending.
            // Later Julian days are later dates. The comparators are strict, so stable_sort keeps
            // the order read for equal keys in both directions.
            keys[size_t(r)] = {c.kind == DbValue::Kind::Null ? INT64_MIN : c.number, std::uint32_t(r)};
        }
        if (descending)
            std::stable_sort(keys.begin(), keys.end(), [](const OrderKey &a, const OrderKey &b) { return a.value > b.value; });
        else
            std::stable_sort(keys.begin(), keys.end(), [](const OrderKey &a, const OrderKey &b) { return a.value < b.value; });
        for (int r = 0; r < n; ++r)
            rows[size_t(r)] = keys[size_t(r)].row;
    } else {
        // Null ranks 0, the three number kinds 1, and text and date (the default) 2. The rank
        // decides before any value is compared.
        auto rank = [](DbValue::Kind k) {
            switch (k) {
            case DbValue::Kind::Null: return 0;
            case DbValue::Kind::Long:
            case DbValue::Kind::Currency:
            case DbValue::Kind::Double: return 1;
            default: return 2;
            }
        };
        // Currency is scaled back from ten-thousandths, so 12345 compares as 1.2345 against a
        // double or a long.
        auto number = [](const Cell &c) {
            switch (c.kind) {
            case DbValue::Kind::Currency: return (long double)c.number / 10000.0L;
            case DbValue::Kind::Double: return (long double)c.real;
            default: return (long double)c.number;
            }
        };
        // A date is compared as its yyyy-MM-dd text against a text. fromRawData wraps the stored
        // bytes without copying them.
        auto bytes = [](const Cell &c) {
            if (c.kind == DbValue::Kind::Date)
                return QDate::fromJulianDay(c.number).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            return QByteArray::fromRawData(c.utf8, qsizetype(c.size));
        };
        // Returns -1, 0 or 1. Two dates compare by Julian day without any formatting. Texts
        // compare by memcmp on unsigned bytes, and a prefix sorts first: "ab" before "abc".
        auto compare = [&](const Cell &a, const Cell &b) {
            const int ra = rank(a.kind), rb = rank(b.kind);
            if (ra != rb)
                return ra < rb ? -1 : 1;
            if (ra == 0)
                return 0;
            if (ra == 1) {
                const long double x = number(a), y = number(b);
                return x < y ? -1 : (y < x ? 1 : 0);
            }
            if (a.kind == DbValue::Kind::Date && b.kind == DbValue::Kind::Date)
                return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
            const QByteArray x = bytes(a), y = bytes(b);
            const int m = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
            return m != 0 ? m : (x.size() < y.size() ? -1 : (y.size() < x.size() ? 1 : 0));
        };
        for (int r = 0; r < n; ++r)
            rows[size_t(r)] = std::uint32_t(r);
        std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int c = compare(storedCell(int(a), column), storedCell(int(b), column));
            // Descending takes only c > 0, so equal cells keep the order read here too.
            return descending ? c > 0 : c < 0;
        });
    }

    m_order = std::move(rows);
}

// Counts the shown list while one is active, otherwise every stored row.
int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_showing ? int(m_shown.size()) : m_rows);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Builds a fresh DbValue from the cell; a text is decoded from its UTF-8 bytes into a new QString.
DbValue GridModel::value(int row, int column) const
{
    const Cell &c = cell(row, column);
    switch (c.kind) {
    case DbValue::Kind::Null: return {};
    case DbValue::Kind::Text: return DbValue::text(QString::fromUtf8(c.utf8, qsizetype(c.size)));
    case DbValue::Kind::Long: return DbValue::longValue(c.number);
    case DbValue::Kind::Currency: return DbValue::currency({c.number});
    case DbValue::Kind::Date: return DbValue::date(QDate::fromJulianDay(c.number));
    case DbValue::Kind::Double: return DbValue::doubleValue(c.real);
    }
    return {};
}

namespace {
// Whether the bytes are well-formed UTF-8, which QString::fromUtf8 keeps unchanged.
bool isWellFormedUtf8(const unsigned char *s, size_t n)
{
    // Rejects overlong forms (lead C0, C1, E0 followed by a byte below A0, F0 followed by a byte
    // below 90), surrogates (ED followed by a byte above 9F) and values past F4 8F. ED A0 80 fails
    // at its second byte.
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) len = 2;
        else if (b >= 0xE0 && b <= 0xEF) { len = 3; if (b == 0xE0) lo = 0xA0; if (b == 0xED) hi = 0x9F; }
        else if (b >= 0xF0 && b <= 0xF4) { len = 4; if (b == 0xF0) lo = 0x90; if (b == 0xF4) hi = 0x8F; }
        else return false;
        // The length check comes first, so a sequence cut off at the end is rejected before s[i +
        // 1] is read.
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}
} // namespace

// A formatter column is refused because its shown text differs from the stored one. Malformed
// bytes are refused because fromUtf8 would replace them, so the shown text would differ.
bool GridModel::plainText(int row, int column, QByteArrayView &utf8) const
{
    if (m_columns[size_t(column)].format)
        return false;
    const Cell &c = cell(row, column);
    if (c.kind == DbValue::Kind::Null) {
        utf8 = QByteArrayView();
        return true;
    }
    if (c.kind != DbValue::Kind::Text || !isWellFormedUtf8(reinterpret_cast<const unsigned char *>(c.utf8), c.size))
        return false;
    utf8 = QByteArrayView(c.utf8, qsizetype(c.size));
    return true;
}

// The formatter also receives nulls and decides how they show.
QString GridModel::text(int row, int column) const
{
    const DbValue v = value(row, column);
    const Column &c = m_columns[size_t(column)];
    if (c.format)
        return c.format(v);
    return v.isNull() ? QString() : v.toText();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // A row past rowCount gives an empty value rather than reading past the stored rows.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(index.column())].alignment);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns fall back to the base class.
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
    // With no widget, 96 DPI is assumed.
    return ColumnWidths::TwipsToPixels(twips, widget ? widget->logicalDpiX() : 96);
}

double pixelsToTwips(int pixels, const QWidget *widget)
{
    return ColumnWidths::PixelsToTwips(pixels, widget ? widget->logicalDpiX() : 96);
}

QTableView *makeListView(QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QStringLiteral("ListView1"));
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the list by the window's tab order; the arrow keys move in it.
    view->setTabKeyNavigation(false);
    // A title or a cell too long for its column keeps its start and ends in "…".
    view->setTextElideMode(Qt::ElideRight);
    QHeaderView *titles = view->horizontalHeader();
    titles->setTextElideMode(Qt::ElideRight);
    // The proxy is given a fresh instance of the application's style, created by name, as its
    // base. QProxyStyle takes ownership of that base.
    auto *titleStyle = new ElidingHeaderStyle(QStyleFactory::create(QApplication::style()->name()));
    titleStyle->setParent(view);  // outlives the header, which the view deletes first
    titles->setStyle(titleStyle);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is 6 pixels taller than the view's font height.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}

QTableView *makeGridView(GridModel *model, QWidget *parent)
{
    QTableView *view = makeListView(model, parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSortingEnabled(false);
    view->setAlternatingRowColors(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of 0 lets a column designed at zero width stay hidden.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setStretchLastSection(false);
    for (int i = 0; i < int(model->columns().size()); ++i)
        view->setColumnWidth(i, twipsToPixels(model->columns()[size_t(i)].widthTwips, view));
    return view;
}

QString GridFormat::date(const DbValue &value)
{
    return SqlTexts::DateDisplayFormat(value);
}

QString GridFormat::amount(const DbValue &value)
{
    try {
        // SqlTexts formats the amount; a DbError from the conversion is caught below.
        return SqlTexts::AmountDisplayFormat(value.toCurrency());
    } catch (const DbError &) {
        // A number past the currency's range (in a column not declared as one) shows as it is
        // stored, never wrapped round; a cell is drawn where nothing may throw.
        return value.toText();
    }
}

QString GridFormat::note(const DbValue &value)
{
    return SqlTexts::NoteExcerpt(value, true);
}

QFont tahoma(qreal points, bool bold)
{
    // Font selection may substitute another family when Tahoma is absent.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setFixedDialogBorder(QWidget *window)
{
    // The flags replace all existing ones. By Qt's rule, a window that is already visible is
    // hidden by this call and must be shown again.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

void centerOnScreen(QWidget *window)
{
    // Centres the window using its current size, so it must already be sized. A window without a
    // screen is left where it is.
    if (const QScreen *s = window->screen())
        window->move(s->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}
