#include "platform/TurkishText.h"

#include "platform/TurkishTextInternal.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace TurkishFolding {

inline char32_t foldTurkish(char32_t c)
{
    if (c < 0x80) {
        if (c == U'I')
            return U'ı';
        if (c >= U'A' && c <= U'Z')
            return c + 32;
        return c;
    }
    if (c == U'İ')
        return U'i';
    if (c > 0xFFFF)
        return c;
    return QChar::toLower(char32_t(c));
}

// Position in the Turkish alphabet, so that ORDER BY sorts ç after c, ı before i and so on.
inline std::uint32_t turkishWeight(char32_t folded)
{
    static const std::u32string alphabet = U"abcçdefgğhıijklmnoöpqrsştuüvwxyz";
    if (folded < 0x80 && (folded < U'a' || folded > U'z'))
        return folded;
    const auto pos = alphabet.find(folded);
    if (pos != std::u32string::npos)
        return 0x80 + std::uint32_t(pos);
    return 0x100 + folded;
}

// The fold of each ASCII character: lower case, with I going to ı as Turkish pairs them.
struct AsciiFold {
    char32_t to[128];
    constexpr AsciiFold() : to()
    {
        for (char32_t c = 0; c < 128; ++c)
            to[c] = c == U'I' ? U'ı' : (c >= U'A' && c <= U'Z') ? c + 32 : c;
    }
};
constexpr AsciiFold kAsciiFold;

// Decodes the character of more than one byte (or the bad byte) at s[i] and moves i past it;
// a bad byte passes as itself.
inline char32_t decodeAt(const unsigned char *s, int n, int &i)
{
    const unsigned char b = s[i];
    if ((b & 0xE0) == 0xC0 && i + 1 < n) {
        i += 2;
        return ((b & 0x1F) << 6) | (s[i - 1] & 0x3F);
    }
    if ((b & 0xF0) == 0xE0 && i + 2 < n) {
        i += 3;
        return ((b & 0x0F) << 12) | ((s[i - 2] & 0x3F) << 6) | (s[i - 1] & 0x3F);
    }
    if ((b & 0xF8) == 0xF0 && i + 3 < n) {
        i += 4;
        return ((b & 0x07) << 18) | ((s[i - 3] & 0x3F) << 12) | ((s[i - 2] & 0x3F) << 6) | (s[i - 1] & 0x3F);
    }
    ++i;
    return b;
}

// Decodes UTF-8 and folds each character. Runs of ASCII, the usual case, take the table alone.
void foldUtf8(const unsigned char *s, int n, std::u32string &out)
{
    out.resize(size_t(n > 0 ? n : 0));  // never more characters than bytes
    char32_t *o = out.data();
    int i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *o++ = kAsciiFold.to[b];
            ++i;
            continue;
        }
        *o++ = foldTurkish(decodeAt(s, n, i));
    }
    out.resize(size_t(o - out.data()));
}

// Writes one character as UTF-8 at o; a decoded value beyond Unicode (from bytes that were
// not UTF-8) still takes the four-byte form, so distinct characters stay distinct.
inline char *encodeAt(char32_t c, char *o)
{
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xF0 | ((c >> 18) & 0x07));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return o;
}

// A character that is a letter of its own at the first level: ASCII and the Turkish letters
// (ç ğ ı ö ş ü, whose marks make them letters apart). None of them is ever joined to the
// character before it by normalisation.
inline bool ownLetter(char32_t folded)
{
    return folded < 0x80 || folded == U'ç' || folded == U'ğ' || folded == U'ı' || folded == U'ö'
        || folded == U'ş' || folded == U'ü';
}

// The sort keys of a folded text, as a Turkish dictionary orders: first its letters, each
// accented letter as its base (â as a, ǖ as ü), then its accents, each letter's in turn (a
// letter without one before a letter with one). Decomposed input counts as its composed form.
void accentKeys(const std::u32string &folded, std::u32string &letters, std::u32string &accents)
{
    letters.clear();
    accents.clear();
    const QString composed =
        QString::fromUcs4(folded.data(), qsizetype(folded.size())).normalized(QString::NormalizationForm_C);
    for (const char32_t ch : composed.toUcs4()) {
        char32_t base = ch;
        std::u32string marks;
        // Peel canonical accents off until a Turkish letter or a character without them.
        while (!ownLetter(base) && QChar::decompositionTag(base) == QChar::Canonical) {
            const QList<uint> parts = QChar::decomposition(base).toUcs4();
            if (parts.size() < 2 || !std::all_of(parts.begin() + 1, parts.end(), [](uint m) { return QChar::isMark(m); }))
                break;
            marks.insert(marks.begin(), parts.begin() + 1, parts.end());
            base = parts.front();
        }
        if (QChar::isMark(base)) {  // an accent standing alone counts at the second level only
            accents += base;
            continue;
        }
        letters += turkishWeight(base);
        accents += U'\0';
        accents += marks;
    }
}

// Characters alone, as the engine's equality sees them: 0 only for the same folded text.
int compareCharacters(const std::u32string &a, const std::u32string &b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const auto wa = turkishWeight(a[i]), wb = turkishWeight(b[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareFolded(const std::u32string &a, const std::u32string &b)
{
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    // The usual case, decided where the texts first differ: two letters of their own that take
    // no accent from what follows (or one text ended before such a letter) order as letters.
    const auto ownAt = [](const std::u32string &s, size_t k) { return k >= s.size() || ownLetter(s[k]); };
    if (i == n) {
        if (a.size() == b.size())
            return 0;
        if (ownLetter((a.size() > n ? a : b)[n]))
            return a.size() < b.size() ? -1 : 1;
    } else if (ownLetter(a[i]) && ownLetter(b[i]) && ownAt(a, i + 1) && ownAt(b, i + 1)) {
        return turkishWeight(a[i]) < turkishWeight(b[i]) ? -1 : 1;
    }
    // An accent near the difference: letters first, then accents, then the characters.
    thread_local std::u32string la, aa, lb, ab;
    accentKeys(a, la, aa);
    accentKeys(b, lb, ab);
    if (const int c = la.compare(lb))
        return c < 0 ? -1 : 1;
    if (const int c = aa.compare(ab))
        return c < 0 ? -1 : 1;
    return compareCharacters(a, b);
}

// Wildcard match of folded texts: '%' any run, '_' one character, esc makes the next literal.
bool likeFolded(const std::u32string &p, const std::u32string &v, char32_t esc)
{
    size_t pi = 0, vi = 0, starP = std::u32string::npos, starV = 0;
    while (vi < v.size()) {
        if (pi < p.size()) {
            char32_t pc = p[pi];
            if (esc && pc == esc && pi + 1 < p.size()) {
                if (p[pi + 1] == v[vi]) { pi += 2; ++vi; continue; }
            } else if (pc == U'%') {
                starP = pi++;
                starV = vi;
                continue;
            } else if (pc == U'_' || pc == v[vi]) {
                ++pi; ++vi;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        pi = starP + 1;
        vi = ++starV;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

std::u32string foldQString(const QString &s)
{
    const QByteArray u = s.toUtf8();
    std::u32string out;
    foldUtf8(reinterpret_cast<const unsigned char *>(u.constData()), int(u.size()), out);
    return out;
}

void compileLike(CompiledLike &c, const unsigned char *pattern, int bytes, char32_t escape)
{
    c.source.assign(reinterpret_cast<const char *>(pattern), size_t(bytes));
    c.escape = escape;
    foldUtf8(pattern, bytes, c.folded);
    const std::u32string &f = c.folded;
    c.contains = f.size() >= 2 && f.front() == U'%' && f.back() == U'%';
    for (size_t k = 1; c.contains && k + 1 < f.size(); ++k)
        if (f[k] == U'%' || f[k] == U'_' || (escape && f[k] == escape))
            c.contains = false;
    c.needle = c.contains ? f.substr(1, f.size() - 2) : std::u32string();
    c.needleUtf8.assign(c.needle.size() * 4, '\0');
    char *o = c.needleUtf8.data();
    for (const char32_t ch : c.needle)
        o = encodeAt(ch, o);
    c.needleUtf8.resize(size_t(o - c.needleUtf8.data()));
}

} // namespace TurkishFolding

using namespace TurkishFolding;

int TurkishCompare(const QString &a, const QString &b)
{
    return compareFolded(foldQString(a), foldQString(b));
}

namespace {

// The folds of every value a two-byte sequence decodes to, ready as UTF-8 (Turkish letters
// are all two bytes); the same fold as foldTurkish, looked up instead of computed.
struct TwoByteFolds {
    struct Entry {
        char bytes[3];
        std::uint8_t size;
    };
    Entry of[0x800];
    TwoByteFolds()
    {
        for (char32_t c = 0; c < 0x800; ++c) {
            char *end = encodeAt(foldTurkish(c), of[c].bytes);
            of[c].size = std::uint8_t(end - of[c].bytes);
        }
    }
};
const TwoByteFolds &twoByteFolds()
{
    static const TwoByteFolds folds;
    return folds;
}

constexpr std::uint64_t Bytes(unsigned char b)
{
    return 0x0101010101010101ULL * b;
}

} // namespace

char *WriteTurkishFold(QByteArrayView utf8, char *out)
{
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const int n = int(utf8.size());
    const TwoByteFolds &two = twoByteFolds();
    int i = 0;
    while (i < n) {
        // Eight ASCII bytes without an I at a time: A-Z take their lower case.
        if (i + 8 <= n) {
            std::uint64_t x;
            std::memcpy(&x, s + i, 8);
            const std::uint64_t notI = x ^ Bytes('I');
            if ((x & Bytes(0x80)) == 0 && ((notI - Bytes(0x01)) & ~notI & Bytes(0x80)) == 0) {
                const std::uint64_t atLeastA = x + Bytes(0x80 - 'A');
                const std::uint64_t aboveZ = x + Bytes(0x7F - 'Z');
                x |= ((atLeastA ^ aboveZ) & Bytes(0x80)) >> 2;
                std::memcpy(out, &x, 8);
                out += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
            if (b == 'I') {
                *out++ = char(0xC4);  // ı
                *out++ = char(0xB1);
            } else {
                *out++ = char(kAsciiFold.to[b]);
            }
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0 && i + 1 < n) {
            const auto &e = two.of[((b & 0x1F) << 6) | (s[i + 1] & 0x3F)];
            std::memcpy(out, e.bytes, 3);
            out += e.size;
            i += 2;
            continue;
        }
        out = encodeAt(foldTurkish(decodeAt(s, n, i)), out);
    }
    return out;
}

std::string TurkishFolded(QByteArrayView utf8)
{
    std::string out(2 * size_t(utf8.size()), '\0');
    out.resize(size_t(WriteTurkishFold(utf8, out.data()) - out.data()));
    return out;
}

struct TurkishLikePattern::Compiled : CompiledLike {};

TurkishLikePattern::TurkishLikePattern(const QString &pattern)
    : m_compiled(std::make_unique<Compiled>())
{
    const QByteArray p = pattern.toUtf8();
    compileLike(*m_compiled, reinterpret_cast<const unsigned char *>(p.constData()), int(p.size()), 0);
}

TurkishLikePattern::~TurkishLikePattern() = default;

bool TurkishLikePattern::matches(QByteArrayView utf8) const
{
    thread_local std::u32string v;
    foldUtf8(reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()), v);
    return m_compiled->contains ? std::u32string_view(v).find(m_compiled->needle) != std::u32string_view::npos
                                : likeFolded(m_compiled->folded, v, 0);
}

bool TurkishLikePattern::isOccurrence() const
{
    return m_compiled->contains;
}

size_t TurkishLikePattern::needleBytes() const
{
    return m_compiled->needleUtf8.size();
}

size_t TurkishLikePattern::find(std::string_view folded, size_t from) const
{
    // UTF-8 synchronises itself: a byte match of a folded text is a match of its characters.
    const std::string &needle = m_compiled->needleUtf8;
    if (from > folded.size())
        return std::string_view::npos;
    if (needle.empty())
        return from;
    const void *at = memmem(folded.data() + from, folded.size() - from, needle.data(), needle.size());
    return at ? size_t(static_cast<const char *>(at) - folded.data()) : std::string_view::npos;
}
