#pragma once
// Turkish text as Jet compares it: case-insensitive the Turkish way (i/İ, ı/I), for sorting,
// equality and LIKE. The engine's collation and like() use the same folding (EngineFunctions).

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <string>
#include <string_view>

// Turkish, case-insensitive text comparison (i/İ and ı/I pair up), as the engine's
// TRNOCASE collation and LIKE use it. Returns <0, 0, >0; 0 only for texts that fold alike.
// An accented letter sorts with its base letter (Hakan < Hâkim < Hukuk), its accent deciding
// between texts whose letters are the same; ç ğ ı ö ş ü are letters of their own.
int TurkishCompare(const QString &a, const QString &b);

// The Turkish case fold of a UTF-8 text, itself as UTF-8: the form in which LIKE compares
// texts. Bytes that are not UTF-8 fold as the engine's LIKE folds them. No fold takes more
// than twice the text's bytes (I is one byte, ı two): WriteTurkishFold needs that room at
// out and returns the end of what it wrote.
char *WriteTurkishFold(QByteArrayView utf8, char *out);
std::string TurkishFolded(QByteArrayView utf8);

// A LIKE pattern as the engine's like() reads it ('%' any run, '_' one character, no escape,
// Turkish case), compiled once for matching texts the program already holds.
class TurkishLikePattern {
public:
    explicit TurkishLikePattern(const QString &pattern);
    ~TurkishLikePattern();
    TurkishLikePattern(const TurkishLikePattern &) = delete;
    TurkishLikePattern &operator=(const TurkishLikePattern &) = delete;

    // Whether a text (its UTF-8 bytes) matches.
    bool matches(QByteArrayView utf8) const;
    // True for the usual '%text%' with no other wildcard: then a match is an occurrence of the
    // folded text in a text folded by WriteTurkishFold, which find() looks for.
    bool isOccurrence() const;
    // For an occurrence pattern: the folded text's length in bytes, and where it next occurs in
    // folded texts at or after `from` (npos when nowhere).
    size_t needleBytes() const;
    size_t find(std::string_view folded, size_t from) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};
