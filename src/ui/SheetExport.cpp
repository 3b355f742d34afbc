/*
 * Turns a list model into sheet cells through ExcelSheetWriter: titles go bold into one row, and
 * data rows follow with every model column moved by the same offset. Cell text comes from
 * shownText, except that a GridModel's stored bytes go straight to the writer when they fit the
 * limit.
 */
#include "ui/SheetExport.h"

#include "data/TextCut.h"
#include "ui/ExcelSheetWriter.h"
#include "ui/GridModel.h"

#include <QAbstractItemModel>
#include <QLocale>
#include <QStyledItemDelegate>

namespace {

// One function-static delegate serves every call, so non-text values get the text a view would
// paint, in the default QLocale.
QString shownText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();  // kept whole: the delegate would turn line breaks into separators
    static const QStyledItemDelegate delegate;
    return delegate.displayText(value, QLocale());
}

void checkLastRow(int firstRow, int rowCount)
{
    // In 64 bits so the sum cannot overflow int: firstRow 2 with 5 rows ends at sheet row 6. An
    // empty list never fails, whatever firstRow is.
    const qint64 last = qint64(firstRow) + rowCount - 1;
    if (rowCount > 0 && last > ExcelSheetWriter::MaxRow) {
        const QLocale locale;
        throw ExportError(QStringLiteral("Liste %1 satır; çalışma sayfası en çok %2 satır alır, liste sığmıyor.")
                              .arg(locale.toString(rowCount), locale.toString(ExcelSheetWriter::MaxRow)));
    }
}

} // namespace

QString SheetExport::DisplayText(const QAbstractItemModel &model, const QModelIndex &index)
{
    return shownText(model.data(index, Qt::DisplayRole));
}

void SheetExport::WriteTitles(ExcelSheetWriter &writer, const QAbstractItemModel &model, int sheetRow,
                              int firstModelColumn, int sheetStartColumn)
{
    for (int c = firstModelColumn; c < model.columnCount(); ++c) {
        // With firstModelColumn 1 and sheetStartColumn 3, model column 1 goes to sheet column 3
        // and column 2 to 4.
        const int column = sheetStartColumn + (c - firstModelColumn);
        writer.SetCell(sheetRow, column, shownText(model.headerData(c, Qt::Horizontal, Qt::DisplayRole)));
        writer.StyleCell(sheetRow, column, CellFont{.bold = true});
    }
}

void SheetExport::WriteRows(ExcelSheetWriter &writer, const QAbstractItemModel &model, int startRow,
                            int firstModelColumn, int sheetStartColumn, int textLimit)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    checkLastRow(startRow, rows);
    // A grid's plain texts go over as the bytes it keeps, without a round trip through
    // QString: an export may hold millions of cells.
    const auto *grid = dynamic_cast<const GridModel *>(&model);
    QByteArrayView plain;
    for (int r = 0; r < rows; ++r) {
        for (int c = firstModelColumn; c < columns; ++c) {
            const int column = sheetStartColumn + (c - firstModelColumn);
            // No more UTF-8 bytes than the limit means no more characters either.
            if (grid && grid->plainText(r, c, plain) && (textLimit <= 0 || plain.size() <= textLimit)) {
                writer.SetCell(startRow + r, column, plain);
                continue;
            }
            // Also reached by grid texts with more UTF-8 bytes than the limit; they may still fit
            // in characters, which TextCut::shortened decides.
            const QString text = DisplayText(model, model.index(r, c));
            writer.SetCell(startRow + r, column,
                           textLimit > 0 ? TextCut::shortened(text, textLimit, QStringLiteral("...")) : text);
        }
    }
}
