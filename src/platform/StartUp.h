#pragma once
// What the program sets up once at start, before its first window: the regional settings
// it formats numbers and dates with, the type face its layout is designed for, and Qt's own
// texts in Turkish.

#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

namespace StartUp {

// The system's regional settings, or Turkish (Turkey) where the system has none (the C or
// POSIX locale, Debian's default): the program is Turkish and its amounts, dates and month
// names must not fall back to the C locale's English.
QLocale RegionalLocale(const QLocale &system = QLocale::system());
// Makes RegionalLocale() the default that every QLocale() formats with.
void UseRegionalSettings();
// Puts the C library's numeric locale back to "C". The application object sets every category
// from the environment, and C code prints numbers with it: libxlsxwriter's widths and margins
// with a decimal comma (tr_TR, de_DE) make a workbook that spreadsheet programs refuse. What the
// user sees is formatted by QLocale, which this leaves alone.
void KeepCNumbers();

// Where Debian's fonts-wine puts its Tahoma (made to Tahoma's metrics).
inline constexpr const char *WineFontFolder = "/usr/share/wine/fonts";
// Registers tahoma.ttf and tahomabd.ttf of the folder with the application's font database,
// so "Tahoma" means that face; a missing file leaves fontconfig's fallback. The bold file is
// left out when its letters are no heavier than the regular ones (Qt then emboldens the
// regular face). The dotted capital I and the line metrics are mended as below, and the face
// is drawn with full hinting. Returns the files registered. Needs the application object.
QStringList RegisterDesignFonts(const QString &folder = QString::fromLatin1(WineFontFolder));

// Has the faces of a family drawn with full hinting (fitted to the pixel grid across as well
// as up and down), whatever the system's setting, as Windows draws Tahoma. Under the slight
// hinting of Debian's default, fonts-wine Tahoma's stems are a grey pixel and a half wide, the
// dot of İ at 9 points blurs into its stem, and bold lines come out narrower than Windows'
// Tahoma Bold (and accents with a negative bearing lose a column); fully hinted, their widths
// are within a few pixels of the bold advances the windows were designed with. False when
// fontconfig refuses the rule.
bool HintFully(const QString &family);

// Gives the dotted capital I (U+0130) of a TrueType file the advance of its own outline when
// the font leaves it on a much wider one (fonts-wine's Tahoma). True when the data changed.
bool MendDottedCapitalI(QByteArray &fontData);

// The capitals whose accents stand above the cap height, in Turkish text.
inline constexpr const char *AccentedCapitals = "İÖÜĞÂÎÛ";
// The lower-case letters and capitals that reach deepest below the baseline, in Turkish text.
inline constexpr const char *DeepLetters = "gjpqyçşÇŞ";
// Makes a TrueType file lay its lines out by its Windows metrics (usWinAscent, usWinDescent),
// as Windows does and as the windows' layout assumes, where it asks for other ones that do not
// hold the accents of its capitals (fonts-wine's Tahoma prefers, through USE_TYPO_METRICS, a
// typographic ascender of 1566 of 2048 units, below accents that reach 2053). The Windows
// ascent and descent are raised only as far as the accents and descenders need as Qt draws
// them (hinted, and emboldened for bold): 2224 and 429 units for that Tahoma, where Windows'
// own are 2049 and 423. True when the data changed.
bool MendCapitalAccents(QByteArray &fontData);

// Qt's own texts (file dialogs, text boxes' context menus, standard buttons) in Turkish, as
// the program's are whatever the locale: installs qtbase_tr.qm of the folder (Debian's
// qt6-translations-l10n), replacing one installed before. False when it cannot be loaded:
// those texts then stay English. Needs the application object.
bool LoadQtTranslation(const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

// All of the above, and the design face made the default of what sets none; main() calls it
// right after creating the application object.
void Prepare();

// Runs the program, `program` (its start, its windows and its event loop), and gives its exit
// code. An exception that escapes it would end the program with no word to the user
// (std::terminate): it is shown in a critical box, "PROGRAM BEKLENMEYEN BİR HATA NEDENİYLE
// KAPANIYOR: " and its text, and the exit code is 1.
int Run(const std::function<int()> &program);

} // namespace StartUp
