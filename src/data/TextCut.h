#pragma once
// Lengths and cuts of texts in characters as the user sees them: a character made of two
// UTF-16 units (a surrogate pair, as most emoji are) counts once and is never cut in two.

#include <QString>

namespace TextCut {

// The characters of the text; a unit of a broken pair counts as one.
int characters(const QString &text);
// The text's first n characters.
QString firstCharacters(const QString &text, int n);
// The text whole when it has at most n characters, else its first n followed by `mark`.
QString shortened(const QString &text, int n, const QString &mark);

} // namespace TextCut
