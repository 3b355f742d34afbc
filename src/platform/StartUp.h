#pragma once
// What the program sets up once at start, before its first window: the regional settings
// it formats numbers and dates with, and the type face its layout is designed for.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace StartUp {

// The system's regional settings, or Turkish (Turkey) where the system has none (the C or
// POSIX locale, Debian's default): the program is Turkish and its amounts, dates and month
// names must not fall back to the C locale's English.
QLocale RegionalLocale(const QLocale &system = QLocale::system());
// Makes RegionalLocale() the default that every QLocale() formats with.
void UseRegionalSettings();

// Where Debian's fonts-wine puts its Tahoma (made to Tahoma's metrics).
inline constexpr const char *WineFontFolder = "/usr/share/wine/fonts";
// Registers tahoma.ttf and tahomabd.ttf of the folder with the application's font database,
// so "Tahoma" means that face; a missing file leaves fontconfig's fallback. The bold file is
// left out when its letters are no heavier than the regular ones (Qt then emboldens the
// regular face). The dotted capital I is mended as below. Returns the files registered. Needs the application object.
QStringList RegisterDesignFonts(const QString &folder = QString::fromLatin1(WineFontFolder));

// Gives the dotted capital I (U+0130) of a TrueType file the advance of its own outline when
// the font leaves it on a much wider one (fonts-wine's Tahoma). True when the data changed.
bool MendDottedCapitalI(QByteArray &fontData);

// Both of the above; main() calls it right after creating the application object.
void Prepare();

} // namespace StartUp
