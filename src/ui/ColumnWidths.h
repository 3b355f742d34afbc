#pragma once
// Column-width files: each grid window keeps its grid's column widths, in twips, in a
// small text file of its own in the program's folder, written when the window closes
// and read back when it next loads.
//
// The file has one line per column, first column first: a blank, the width in twips,
// a blank, CR LF. A whole width is its digits alone; a fractional one uses the system's
// decimal separator. Neither routine reports anything: a file that cannot be written
// or read is passed over and the window goes on.

#include <QString>

class QTableView;

namespace ColumnWidths {

// The windows' file names.
inline constexpr char MainWindowFile[] = "Anaform_sutun_genislikleri.txt";
inline constexpr char DueDateReportFile[] = "Vadeform_sutun_genislikleri.txt";
inline constexpr char BankReportFile[] = "Bankaform_sutun_genislikleri.txt";
inline constexpr char FirmReportFile[] = "Firmaform_sutun_genislikleri.txt";
inline constexpr char EndorserReportFile[] = "CiroEdenform_sutun_genislikleri.txt";
inline constexpr char DueSoonReportFile[] = "VadesiYaklasanform_sutun_genislikleri.txt";
inline constexpr char OverdueReportFile[] = "VadesiGecmisform_sutun_genislikleri.txt";
inline constexpr char CashBookReportFile[] = "KasaRapor_sutun_genislikleri.txt";
inline constexpr char UserReportFile[] = "KullaniciRaporform_sutun_genislikleri.txt";

// Writes the file `fileName` in `programFolder` with the current widths of the grid's columns
// in logical order: a new file, synced and closed, that then takes the name over the old one. A
// save that fails (a full disk) leaves the old file as it was, or none.
void SaveColumnWidths(QTableView *grid, const QString &programFolder, const QString &fileName);

// Sets the grid's column widths from the file, when it exists. Line n is for column n;
// a line that is not a number in the system's settings, or a width the grid cannot take
// (negative, above MaxTwips), leaves its column as it is; lines past the last column are
// not read. A number is read up to the first character that cannot continue it, with
// '.' as its decimal point ("1234,5" gives 1234).
void LoadColumnWidths(QTableView *grid, const QString &programFolder, const QString &fileName);

// The largest width a file may set (about 17 metres of screen).
inline constexpr double MaxTwips = 1000000.0;

// 1440 twips to the inch at the given logical dots per inch.
float PixelsToTwips(int pixels, int dpi);
int TwipsToPixels(double twips, int dpi);

} // namespace ColumnWidths
