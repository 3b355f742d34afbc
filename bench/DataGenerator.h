#pragma once
// Realistic cheque files for the benchmarks: both cheque types, every status, several
// years of dates, a few hundred firms, tens of banks and endorsers, the 81 provinces,
// notes of varied length and Turkish letters throughout. The same count always gives
// the same file (fixed seed).

#include <QString>

namespace BenchData {

// The generator's version: part of the cache folder's name, so a changed generator
// never reuses an old file.
inline constexpr int Version = 1;

// The program folder for `count` cheques under `root` (root/cheques-v<Version>-<count>);
// Malvoran.mdb inside is made when it is missing. Returns the folder.
QString EnsureDatabase(const QString &root, long long count);

// The search text one keystroke leaves in the box.
inline const QString SearchText = QStringLiteral("kar");

} // namespace BenchData
