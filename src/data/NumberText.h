#pragma once
// Reading numbers out of texts the way the system's own number reading does: a test of
// whether a whole text is a number in the system's settings, and the number a text starts
// with, read as a plain decimal literal whatever the settings.

#include <QLocale>
#include <QString>

namespace NumberText {

// Whether the text, blanks around it ignored, reads as a number under the locale's settings:
// an optional sign, digits with the locale's thousands separator anywhere in the whole part
// (the system's reading does not insist on groups of three), the locale's decimal separator,
// an optional exponent (E or D). At least one digit; an empty text is no number.
bool IsNumeric(const QString &text, const QLocale &locale = QLocale());

// The number at the start of the text, with "." as the decimal point whatever the system's
// settings: blanks, tabs and line feeds anywhere in the text are skipped, then an optional
// sign, digits, an optional fraction and an optional exponent are read; reading stops at the
// first character that cannot continue the number, and a text without one gives 0.
double Val(const QString &text);

} // namespace NumberText
