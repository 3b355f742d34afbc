#pragma once
// Inside the platform folder only: the Turkish folding that TurkishText and the engine's
// collation and like() (EngineFunctions) share, so that both fold, compare and match alike.

#include <string>

namespace TurkishFolding {

// Decodes UTF-8 and folds each character.
void foldUtf8(const unsigned char *s, int n, std::u32string &out);
// Folded texts in the Turkish dictionary's order: <0, 0, >0.
int compareFolded(const std::u32string &a, const std::u32string &b);
// Wildcard match of folded texts: '%' any run, '_' one character, esc makes the next literal.
bool likeFolded(const std::u32string &p, const std::u32string &v, char32_t esc);

// A LIKE pattern folded once per statement (kept as the engine's auxiliary data of the
// pattern argument while that argument stays the same).
struct CompiledLike {
    std::string source;     // the pattern's UTF-8 bytes
    char32_t escape = 0;
    std::u32string folded;
    // Set when the pattern is '%' text '%' with no other wildcard in text: then a match is
    // simply an occurrence of text, the search box's case.
    bool contains = false;
    std::u32string needle;
    std::string needleUtf8;  // the needle as WriteTurkishFold writes texts
};

void compileLike(CompiledLike &c, const unsigned char *pattern, int bytes, char32_t escape);

} // namespace TurkishFolding
