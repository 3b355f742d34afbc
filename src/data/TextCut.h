#pragma once
// Lengths and cuts of texts in characters as the reader sees them (grapheme clusters): a flag,
// an emoji with its skin tone, a joined family, a keycap or a letter with a combining accent
// counts once and is never cut in two. The excerpts, the export's cut and the typing limits
// all count this way.

#include <QString>

namespace TextCut {

// The characters of the text.
int characters(const QString &text);
// The text's first n characters.
QString firstCharacters(const QString &text, int n);
// The text whole when it has at most n characters, else its first n followed by `mark`.
QString shortened(const QString &text, int n, const QString &mark);

} // namespace TextCut
