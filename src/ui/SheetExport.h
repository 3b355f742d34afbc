#pragma once
// Writes a list's titles and rows into an export sheet, as the list shows them.

#include <QString>

class ExcelSheetWriter;
class QAbstractItemModel;
class QModelIndex;

namespace SheetExport {

// The text a list view shows for the item: a text as it is, any other value in the
// system's format (dates, numbers), as the view's own delegate writes it.
QString DisplayText(const QAbstractItemModel &model, const QModelIndex &index);

// The horizontal header titles of model columns firstModelColumn..last into sheetRow, from
// sheetStartColumn rightwards, each set bold.
void WriteTitles(ExcelSheetWriter &writer, const QAbstractItemModel &model, int sheetRow, int firstModelColumn,
                 int sheetStartColumn);

// Model row r (from 0) goes to sheet row startRow + r; its columns firstModelColumn..last go
// from sheetStartColumn rightwards, one cell at a time, row by row, left to right. A list whose
// last row would pass the sheet's last row fails before any row is written (ExportError).
// With textLimit > 0 a text longer than textLimit characters goes as its first textLimit
// characters followed by "..." (characters as TextCut counts them).
void WriteRows(ExcelSheetWriter &writer, const QAbstractItemModel &model, int startRow, int firstModelColumn,
               int sheetStartColumn, int textLimit = 0);

} // namespace SheetExport
