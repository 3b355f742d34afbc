#include "platform/Database.h"

#include "platform/SystemReason.h"

#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// ---------------------------------------------------------------- Currency

bool Currency::parse(const QString &text, Currency &out)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString whole = m.captured(2);
    QString frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty())
        return false;
    if (whole.size() > 15)
        return false;
    // Beyond four decimals Jet rounds; we round half away from zero on the fifth.
    bool roundUp = frac.size() > 4 && frac.at(4) >= QLatin1Char('5');
    frac = frac.left(4).leftJustified(4, QLatin1Char('0'));
    std::int64_t v = whole.isEmpty() ? 0 : whole.toLongLong();
    if (__builtin_mul_overflow(v, std::int64_t(10000), &v)
        || __builtin_add_overflow(v, frac.toLongLong() + (roundUp ? 1 : 0), &v))
        return false;
    out.tenThousandths = m.captured(1) == QLatin1String("-") ? -v : v;
    return true;
}

QString Currency::toPlainText() const
{
    // The size unsigned: the lowest value has no positive counterpart.
    const std::uint64_t a = tenThousandths < 0 ? 0 - std::uint64_t(tenThousandths) : std::uint64_t(tenThousandths);
    QString s = QString::number(a / 10000);
    if (const std::uint64_t frac = a % 10000) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return tenThousandths < 0 ? QLatin1Char('-') + s : s;
}

namespace {
[[noreturn]] void amountOutOfRange(const QString &amount)
{
    throw DbError(QStringLiteral("Tutar para biriminin sınırı dışında: %1").arg(amount));
}
} // namespace

Currency Currency::fromUnits(std::int64_t units)
{
    Currency out;
    if (__builtin_mul_overflow(units, std::int64_t(10000), &out.tenThousandths))
        amountOutOfRange(QString::number(units));
    return out;
}

bool Currency::fromLira(double lira, Currency &out)
{
    const double scaled = lira * 10000.0;
    // Half away from zero: the truncation below goes towards zero.
    const double rounded = scaled + (scaled < 0 ? -0.5 : 0.5);
    // Exactly the reals whose truncation lies in the range (a NaN fails both).
    if (!(rounded >= -0x1p63 && rounded < 0x1p63))
        return false;
    out.tenThousandths = std::int64_t(rounded);
    return true;
}

bool CurrencyTotal::fits() const
{
    return m_sum >= INT64_MIN && m_sum <= INT64_MAX;
}

Currency CurrencyTotal::value() const
{
    if (!fits())
        throw DbError(QStringLiteral("Taşma: toplam, para biriminin sınırını aşıyor."));
    return {std::int64_t(m_sum)};
}

// ---------------------------------------------------------------- DbValue

DbValue DbValue::text(const QString &s)
{
    DbValue v;
    v.m_kind = Kind::Text;
    v.m_text = s;
    return v;
}

DbValue DbValue::longValue(std::int64_t n)
{
    DbValue v;
    v.m_kind = Kind::Long;
    v.m_int = n;
    return v;
}

DbValue DbValue::currency(Currency c)
{
    DbValue v;
    v.m_kind = Kind::Currency;
    v.m_int = c.tenThousandths;
    return v;
}

DbValue DbValue::date(const QDate &d)
{
    if (!d.isValid())
        return {};
    DbValue v;
    v.m_kind = Kind::Date;
    v.m_int = d.toJulianDay();
    return v;
}

DbValue DbValue::doubleValue(double d)
{
    DbValue v;
    v.m_kind = Kind::Double;
    v.m_double = d;
    return v;
}

QString DbValue::toText() const
{
    switch (m_kind) {
    case Kind::Null: return {};
    case Kind::Text: return m_text;
    case Kind::Long: return QString::number(m_int);
    case Kind::Currency: return Currency{m_int}.toPlainText();
    case Kind::Date: return QDate::fromJulianDay(m_int).toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Double: return QString::number(m_double, 'g', 15);
    }
    return {};
}

std::int64_t DbValue::toLong() const
{
    switch (m_kind) {
    case Kind::Long: return m_int;
    case Kind::Currency: return m_int / 10000;
    case Kind::Double: return std::int64_t(m_double);
    case Kind::Text: return m_text.trimmed().toLongLong();
    default: return 0;
    }
}

Currency DbValue::toCurrency() const
{
    switch (m_kind) {
    case Kind::Currency: return {m_int};
    case Kind::Long: return Currency::fromUnits(m_int);
    case Kind::Double: {
        Currency c;
        if (!Currency::fromLira(m_double, c))
            amountOutOfRange(QString::number(m_double, 'g', 17));
        return c;
    }
    case Kind::Text: {
        Currency c;
        return Currency::parse(m_text, c) ? c : Currency{};
    }
    default: return {};
    }
}

QDate DbValue::toDate() const
{
    if (m_kind == Kind::Date)
        return QDate::fromJulianDay(m_int);
    if (m_kind == Kind::Text)
        return QDate::fromString(m_text.left(10), QStringLiteral("yyyy-MM-dd"));
    return {};
}

double DbValue::toDouble() const
{
    switch (m_kind) {
    case Kind::Double: return m_double;
    case Kind::Long: return double(m_int);
    case Kind::Currency: return Currency{m_int}.toDouble();
    case Kind::Text: return m_text.toDouble();
    default: return 0;
    }
}

DbError::DbError(const QString &description, bool busy, bool damaged)
    : std::runtime_error(description.toStdString()), m_description(description), m_busy(busy), m_damaged(damaged)
{
}

// ---------------------------------------------------------------- Turkish text

namespace {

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

int trCollation(void *, int n1, const void *s1, int n2, const void *s2)
{
    thread_local std::u32string a, b;
    foldUtf8(static_cast<const unsigned char *>(s1), n1, a);
    foldUtf8(static_cast<const unsigned char *>(s2), n2, b);
    return compareFolded(a, b);
}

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

void trLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value [, escape]); NULL in, NULL out, as the engine's own LIKE.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t esc = 0;
    if (argc == 3) {
        std::u32string e;
        foldUtf8(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), e);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    const unsigned char *ps = sqlite3_value_text(argv[0]);
    const int pn = sqlite3_value_bytes(argv[0]);
    auto *compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || compiled->escape != esc || compiled->source.size() != size_t(pn)
        || std::memcmp(compiled->source.data(), ps, size_t(pn)) != 0) {
        compiled = new CompiledLike;
        compileLike(*compiled, ps, pn, esc);
        sqlite3_set_auxdata(ctx, 0, compiled, [](void *p) { delete static_cast<CompiledLike *>(p); });
        // The engine may have dropped it at once; read it back before use.
        compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            CompiledLike local;
            compileLike(local, ps, pn, esc);
            thread_local std::u32string v;
            foldUtf8(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), v);
            sqlite3_result_int(ctx, likeFolded(local.folded, v, esc) ? 1 : 0);
            return;
        }
    }
    thread_local std::u32string v;
    foldUtf8(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), v);
    const bool match = compiled->contains ? std::u32string_view(v).find(compiled->needle) != std::u32string_view::npos
                                          : likeFolded(compiled->folded, v, esc);
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// A stored amount as the program reads it: an integer is ten-thousandths, a real is lira (as
// another program may have written it), a text what Currency::parse reads in it (0 when none).
// A real past the currency's range throws DbError: it is never read wrapped round.
Currency storedAmount(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return {sqlite3_value_int64(v)};
    case SQLITE_FLOAT: return DbValue::doubleValue(sqlite3_value_double(v)).toCurrency();
    default: {
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return DbValue::text(QString::fromUtf8(text, sqlite3_value_bytes(v))).toCurrency();
    }
    }
}

// CurrencySum(x): the exact sum of the amounts x (stored amounts as storedAmount reads them),
// NULL when there are none. Its partial sums may leave the currency's range (the engine's SUM
// fails on them); only the total has to lie within it, or the statement fails.
struct CurrencySumState {
    CurrencyTotal total;
    bool any = false;
};

// The state in the engine's memory for the aggregate, made on the first step (`create`); null
// before it, or when the engine has no memory for it.
CurrencySumState *currencySumState(sqlite3_context *ctx, bool create)
{
    // The engine aligns it for 8 bytes only; the wide sum wants 16.
    constexpr size_t size = sizeof(CurrencySumState) + alignof(CurrencySumState);
    void *memory = sqlite3_aggregate_context(ctx, 0);  // no memory until it is asked for with a size
    const bool fresh = !memory && create;
    if (fresh)
        memory = sqlite3_aggregate_context(ctx, int(size));
    if (!memory)
        return nullptr;
    size_t space = size;
    void *at = std::align(alignof(CurrencySumState), sizeof(CurrencySumState), memory, space);
    return fresh ? new (at) CurrencySumState : static_cast<CurrencySumState *>(at);
}

void currencySumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    CurrencySumState *state = currencySumState(ctx, true);
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        state->total.add(storedAmount(argv[0]));
        state->any = true;
    } catch (const DbError &e) {
        sqlite3_result_error(ctx, e.description().toUtf8().constData(), -1);
    }
}

void currencySumFinal(sqlite3_context *ctx)
{
    const CurrencySumState *state = currencySumState(ctx, false);
    if (!state || !state->any) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        sqlite3_result_int64(ctx, state->total.value().tenThousandths);
    } catch (const DbError &e) {
        sqlite3_result_error(ctx, e.description().toUtf8().constData(), -1);
    }
}

// ---------------------------------------------------------------- the file system under the engine

// The engine keeps only the system's last error number, which later calls overwrite: a journal
// that could not be made for a full disk was reported with the "no such file" of the engine's
// read-only retry. A thin layer over the system's own engine file layer notes, for the first call
// that fails, its error number, taken right after the call, and the file it was for; describe()
// tells that one. Cleared before each engine call that may touch the files.
struct FileFailure {
    bool set = false;
    int error = 0;
    QByteArray path;
};
thread_local FileFailure t_fileFailure;
// The first failing open() within one opening of a file: the engine retries read-only.
thread_local int t_firstOpenError = 0;
// The descriptor the last open() within one opening of a file gave.
thread_local int t_openedFd = -1;

void clearFileFailure()
{
    t_fileFailure.set = false;
}

void noteFileFailure(const char *path, int error)
{
    if (!t_fileFailure.set)
        t_fileFailure = {true, error, QByteArray(path ? path : "")};
}

struct NotingFile {
    sqlite3_file base;
    const char *path;  // the engine keeps the name until the file is closed
    int fd;            // the descriptor its opening got, -1 when it took one it had already
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

NotingFile *noting(sqlite3_file *file)
{
    return reinterpret_cast<NotingFile *>(file);
}

// Runs one call on the real file, noting its failure; `benign` is a result that is no failure.
template <typename Call>
int notedCall(sqlite3_file *file, Call call, int benign = SQLITE_OK)
{
    NotingFile *f = noting(file);
    const int rc = call(f->real());
    const int error = errno;
    if (rc != SQLITE_OK && rc != benign)
        noteFileFailure(f->path, error);
    return rc;
}

// Whether the name no longer names the file open at `fd` (it was moved away, or a file renamed
// over it: writes to `fd` would be lost). The two are compared as they are now: a cloud mount
// (rclone with its write cache) gives a file another inode number a moment after it was written
// or uploaded, which the engine's own check, against the number at the opening, takes for a move
// again and again, refusing every write, however often the file is opened anew.
bool namesAnotherFile(int fd, const char *path)
{
    struct stat open {}, named {};
    if (::fstat(fd, &open) != 0 || ::stat(path, &named) != 0)
        return true;
    return open.st_dev != named.st_dev || open.st_ino != named.st_ino;
}

const sqlite3_io_methods *realMethods(sqlite3_file *file)
{
    return noting(file)->real()->pMethods;
}

const sqlite3_io_methods notingMethods = {
    3,
    [](sqlite3_file *file) { return realMethods(file)->xClose(noting(file)->real()); },
    [](sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xRead(r, buffer, amount, offset); },
                         SQLITE_IOERR_SHORT_READ);
    },
    [](sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xWrite(r, buffer, amount, offset); });
    },
    [](sqlite3_file *file, sqlite3_int64 size) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xTruncate(r, size); });
    },
    [](sqlite3_file *file, int flags) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xSync(r, flags); });
    },
    [](sqlite3_file *file, sqlite3_int64 *size) {
        return notedCall(file, [&](sqlite3_file *r) { return r->pMethods->xFileSize(r, size); });
    },
    [](sqlite3_file *file, int lock) { return realMethods(file)->xLock(noting(file)->real(), lock); },
    [](sqlite3_file *file, int lock) { return realMethods(file)->xUnlock(noting(file)->real(), lock); },
    [](sqlite3_file *file, int *out) { return realMethods(file)->xCheckReservedLock(noting(file)->real(), out); },
    [](sqlite3_file *file, int op, void *arg) {
        NotingFile *f = noting(file);
        if (op == SQLITE_FCNTL_HAS_MOVED && f->fd >= 0 && f->path) {
            *static_cast<int *>(arg) = namesAnotherFile(f->fd, f->path) ? 1 : 0;
            return SQLITE_OK;
        }
        return realMethods(file)->xFileControl(f->real(), op, arg);
    },
    [](sqlite3_file *file) { return realMethods(file)->xSectorSize(noting(file)->real()); },
    [](sqlite3_file *file) { return realMethods(file)->xDeviceCharacteristics(noting(file)->real()); },
    [](sqlite3_file *file, int page, int size, int extend, void volatile **out) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(noting(file)->real(), page, size, extend, out) : SQLITE_IOERR_SHMMAP;
    },
    [](sqlite3_file *file, int offset, int n, int flags) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(noting(file)->real(), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
    },
    [](sqlite3_file *file) {
        const sqlite3_io_methods *m = realMethods(file);
        if (m->iVersion >= 2 && m->xShmBarrier)
            m->xShmBarrier(noting(file)->real());
    },
    [](sqlite3_file *file, int deleteFlag) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(noting(file)->real(), deleteFlag) : SQLITE_OK;
    },
    [](sqlite3_file *file, sqlite3_int64 offset, int amount, void **out) {
        const sqlite3_io_methods *m = realMethods(file);
        if (m->iVersion >= 3 && m->xFetch)
            return m->xFetch(noting(file)->real(), offset, amount, out);
        *out = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file *file, sqlite3_int64 offset, void *page) {
        const sqlite3_io_methods *m = realMethods(file);
        return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(noting(file)->real(), offset, page) : SQLITE_OK;
    },
};

sqlite3_vfs *realVfs(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

using OpenCall = int (*)(const char *, int, int);
OpenCall g_systemOpen = nullptr;

int notingOpenCall(const char *path, int flags, int mode)
{
    const int fd = g_systemOpen(path, flags, mode);
    if (fd < 0 && t_firstOpenError == 0)
        t_firstOpenError = errno;
    if (fd >= 0)
        t_openedFd = fd;
    return fd;
}

int notingOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    NotingFile *f = noting(file);
    f->path = name;
    t_firstOpenError = 0;
    t_openedFd = -1;
    sqlite3_vfs *real = realVfs(vfs);
    const int rc = real->xOpen(real, name, f->real(), flags, outFlags);
    const int error = t_firstOpenError ? t_firstOpenError : errno;
    if (rc != SQLITE_OK) {
        noteFileFailure(name, error);
        f->base.pMethods = nullptr;
        return rc;
    }
    f->fd = t_openedFd;
    f->base.pMethods = &notingMethods;
    return SQLITE_OK;
}

// The name of the noting layer, registered over the system's default on first use.
const char *notingVfs()
{
    static const char *const name = [] {
        static sqlite3_vfs vfs;
        sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "malvoran-noting";
        vfs.pNext = nullptr;
        vfs.pAppData = real;
        vfs.szOsFile = int(sizeof(NotingFile)) + real->szOsFile;
        vfs.xOpen = notingOpen;
        vfs.xDelete = [](sqlite3_vfs *v, const char *path, int syncDir) {
            const int rc = realVfs(v)->xDelete(realVfs(v), path, syncDir);
            const int error = errno;
            if (rc != SQLITE_OK && rc != SQLITE_IOERR_DELETE_NOENT)
                noteFileFailure(path, error);
            return rc;
        };
        vfs.xAccess = [](sqlite3_vfs *v, const char *path, int flags, int *out) {
            const int rc = realVfs(v)->xAccess(realVfs(v), path, flags, out);
            const int error = errno;
            if (rc != SQLITE_OK)
                noteFileFailure(path, error);
            return rc;
        };
        vfs.xFullPathname = [](sqlite3_vfs *v, const char *path, int n, char *out) {
            return realVfs(v)->xFullPathname(realVfs(v), path, n, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs *v, const char *path) { return realVfs(v)->xDlOpen(realVfs(v), path); };
        vfs.xDlError = [](sqlite3_vfs *v, int n, char *out) { realVfs(v)->xDlError(realVfs(v), n, out); };
        vfs.xDlSym = [](sqlite3_vfs *v, void *lib, const char *symbol) { return realVfs(v)->xDlSym(realVfs(v), lib, symbol); };
        vfs.xDlClose = [](sqlite3_vfs *v, void *lib) { realVfs(v)->xDlClose(realVfs(v), lib); };
        vfs.xRandomness = [](sqlite3_vfs *v, int n, char *out) { return realVfs(v)->xRandomness(realVfs(v), n, out); };
        vfs.xSleep = [](sqlite3_vfs *v, int micro) { return realVfs(v)->xSleep(realVfs(v), micro); };
        vfs.xCurrentTime = [](sqlite3_vfs *v, double *out) { return realVfs(v)->xCurrentTime(realVfs(v), out); };
        vfs.xGetLastError = [](sqlite3_vfs *v, int n, char *out) { return realVfs(v)->xGetLastError(realVfs(v), n, out); };
        if (real->iVersion >= 2)
            vfs.xCurrentTimeInt64 = [](sqlite3_vfs *v, sqlite3_int64 *out) {
                return realVfs(v)->xCurrentTimeInt64(realVfs(v), out);
            };
        if (real->iVersion >= 3) {
            vfs.xSetSystemCall = [](sqlite3_vfs *v, const char *call, sqlite3_syscall_ptr p) {
                return realVfs(v)->xSetSystemCall(realVfs(v), call, p);
            };
            vfs.xGetSystemCall = [](sqlite3_vfs *v, const char *call) { return realVfs(v)->xGetSystemCall(realVfs(v), call); };
            vfs.xNextSystemCall = [](sqlite3_vfs *v, const char *call) { return realVfs(v)->xNextSystemCall(realVfs(v), call); };
            // The engine retries a failed opening read-only; the first failure is the cause.
            if (const sqlite3_syscall_ptr open = real->xGetSystemCall(real, "open")) {
                g_systemOpen = reinterpret_cast<OpenCall>(open);
                real->xSetSystemCall(real, "open", reinterpret_cast<sqlite3_syscall_ptr>(notingOpenCall));
            }
        }
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

// ---------------------------------------------------------------- the engine's failures

// What the engine's text says, in Turkish, for the texts that reach users; "" for any other.
QString engineTextInTurkish(const QString &engine)
{
    static const struct {
        const char *pattern;
        const char *turkish;
    } known[] = {
        {"^no such table: (.*)$", "Böyle bir tablo yok: %1"},
        {"^no such column: (.*)$", "Böyle bir sütun yok: %1"},
        {"^no such function: (.*)$", "Böyle bir işlev yok: %1"},
        {"^table (.*) already exists$", "Bu adda bir tablo zaten var: %1"},
        {"^(?:index|trigger|view) (.*) already exists$", "Bu adda bir nesne zaten var: %1"},
        {"^near (.*): syntax error$", "SQL ifadesinde sözdizimi hatası, şunun yakınında: %1"},
        {"^incomplete input$", "SQL ifadesi eksik"},
        {"^table (\\S+) has no column named (.*)$", "%1 tablosunda %2 adlı sütun yok"},
        {"^ambiguous column name: (.*)$", "Sütun adı birden çok tabloda var: %1"},
        {"^cannot commit - no transaction is active$", "Açık bir işlem yok, onaylanamadı"},
        {"^cannot rollback - no transaction is active$", "Açık bir işlem yok, geri alınamadı"},
        {"^cannot start a transaction within a transaction$", "Bir işlem zaten açık"},
        {"^(?:.*) constraint failed(?:: (.*))?$", "Kayıt bir kısıtlamaya uymuyor: %1"},
        {"^datatype mismatch$", "Veri türü uyuşmuyor"},
    };
    for (const auto &k : known) {
        const QRegularExpression re(QString::fromUtf8(k.pattern));
        const auto m = re.match(engine);
        if (!m.hasMatch())
            continue;
        QString text = QString::fromUtf8(k.turkish);
        for (int i = 1; i <= m.lastCapturedIndex(); ++i)
            text = text.arg(m.captured(i));
        if (text.endsWith(QLatin1String(": ")))
            text.chop(2);
        return text;
    }
    return {};
}

// What an I/O failure of the engine did, by its extended code: "" when it does not say.
QString failedFileStep(int extended)
{
    switch (extended) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ: return QStringLiteral("okunamadı");
    case SQLITE_IOERR_WRITE: return QStringLiteral("yazılamadı");
    case SQLITE_IOERR_FSYNC: return QStringLiteral("diske işlenemedi");
    case SQLITE_IOERR_DIR_FSYNC: return QStringLiteral("klasörü diske işlenemedi");
    case SQLITE_IOERR_TRUNCATE: return QStringLiteral("kısaltılamadı");
    case SQLITE_IOERR_FSTAT: return QStringLiteral("bilgileri okunamadı");
    case SQLITE_IOERR_UNLOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_CHECKRESERVEDLOCK: return QStringLiteral("kilitlenemedi ya da kilidi açılamadı");
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DELETE_NOENT: return QStringLiteral("silinemedi");
    case SQLITE_IOERR_ACCESS: return QStringLiteral("denetlenemedi");
    case SQLITE_IOERR_CLOSE:
    case SQLITE_IOERR_DIR_CLOSE: return QStringLiteral("kapatılamadı");
    case SQLITE_IOERR_NOMEM: return QStringLiteral("için bellek yetmedi");
    case SQLITE_IOERR_SEEK: return QStringLiteral("içinde konumlanılamadı");
    case SQLITE_IOERR_MMAP: return QStringLiteral("belleğe eşlenemedi");
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMLOCK:
    case SQLITE_IOERR_SHMMAP: return QStringLiteral("ortak belleği kullanılamadı");
    default: return {};
    }
}

// The engine's failure `rc` in words: what it means, in Turkish, the file it failed on and the
// system's reason of the call that failed, then the engine's own text as a detail. `file`, when
// given, is named when no file call failed.
QString describe(sqlite3 *db, int rc, const QString &file = {})
{
    const int primary = rc & 0xFF;
    int extended = db ? sqlite3_extended_errcode(db) : rc;
    if ((extended & 0xFF) != primary)
        extended = rc;
    const QString engine = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const FileFailure failed = t_fileFailure;
    const bool fileStep = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL
        || primary == SQLITE_PERM || primary == SQLITE_READONLY;
    const bool failedFile = fileStep && failed.set && !failed.path.isEmpty();
    const QString path = failedFile ? QFile::decodeName(failed.path) : file;
    // The entry that failed: the register, or the journal the engine keeps beside it.
    const QString subject = path.endsWith(QLatin1String("-journal")) ? QStringLiteral("Veritabanının günlük dosyası")
                                                                    : QStringLiteral("Veritabanı dosyası");
    QString meaning;
    switch (primary) {
    case SQLITE_NOTADB: meaning = QStringLiteral("Veritabanı dosyası okunamıyor: dosya bozuk ya da şifresi farklı"); break;
    case SQLITE_CORRUPT: meaning = QStringLiteral("Veritabanı dosyası bozuk"); break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: meaning = QStringLiteral("Veritabanı dosyası kilitli"); break;
    case SQLITE_CANTOPEN: meaning = subject + QStringLiteral(" açılamıyor"); break;
    case SQLITE_READONLY:
        meaning = extended == SQLITE_READONLY_DBMOVED
            ? QStringLiteral("Veritabanı dosyası program açıkken taşındı ya da değiştirildi; ona yazılamıyor")
            : QStringLiteral("Veritabanı dosyasına yazılamıyor");
        break;
    case SQLITE_PERM: meaning = QStringLiteral("Veritabanı dosyasına erişim izni yok"); break;
    case SQLITE_FULL: meaning = QStringLiteral("Disk dolu"); break;
    case SQLITE_IOERR: {
        const QString step = failedFileStep(extended);
        meaning = step.isEmpty() ? subject + QStringLiteral(" kullanılırken disk hatası oluştu")
                                 : QStringLiteral("Disk hatası: ") + subject.toLower() + QLatin1Char(' ') + step;
        break;
    }
    case SQLITE_ERROR: meaning = engineTextInTurkish(engine); break;
    case SQLITE_INTERNAL: meaning = QStringLiteral("Veritabanı motorunda iç hata"); break;
    case SQLITE_ABORT: meaning = QStringLiteral("İşlem iptal edildi"); break;
    case SQLITE_NOMEM: meaning = QStringLiteral("Bellek yetersiz"); break;
    case SQLITE_INTERRUPT: meaning = QStringLiteral("İşlem yarıda kesildi"); break;
    case SQLITE_PROTOCOL: meaning = QStringLiteral("Veritabanı dosyası kilitlenemedi"); break;
    case SQLITE_SCHEMA: meaning = QStringLiteral("Veritabanının yapısı değişti; işlem yeniden denenmeli"); break;
    case SQLITE_TOOBIG: meaning = QStringLiteral("Metin ya da veri çok büyük"); break;
    case SQLITE_CONSTRAINT: meaning = engineTextInTurkish(engine); break;
    case SQLITE_MISMATCH: meaning = QStringLiteral("Veri türü uyuşmuyor"); break;
    case SQLITE_MISUSE: meaning = QStringLiteral("Veritabanı motoru yanlış kullanıldı"); break;
    case SQLITE_NOLFS: meaning = QStringLiteral("Dosya sistemi büyük dosyaları desteklemiyor"); break;
    case SQLITE_AUTH: meaning = QStringLiteral("İşleme izin verilmedi"); break;
    case SQLITE_RANGE: meaning = QStringLiteral("Parametre sırası geçersiz"); break;
    default: break;
    }
    // The texts of the program's own functions (Turkish already) stand alone.
    if (meaning.isEmpty() && primary == SQLITE_ERROR)
        return path.isEmpty() ? engine : engine + QStringLiteral(": ") + path;
    if (meaning.isEmpty())
        meaning = primary == SQLITE_CONSTRAINT ? QStringLiteral("Kayıt bir kısıtlamaya uymuyor")
                                               : QStringLiteral("Veritabanı işlemi başarısız oldu");
    QString text = meaning;
    if (!path.isEmpty())
        text += QStringLiteral(": ") + path;
    text += QStringLiteral(" (ayrıntı: %1)").arg(engine);
    if (failedFile && failed.error != 0)
        text += QStringLiteral(": ") + SystemReason::text(failed.error);
    return text;
}

// A failure that is not the file's: no damage is latched by it.
[[noreturn]] void fail(sqlite3 *db, int rc)
{
    throw DbError(describe(db, rc), (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED);
}

void bindAll(sqlite3 *db, sqlite3_stmt *stmt, const DbParams &params)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != int(params.size()))
        throw DbError(QStringLiteral("Parametre sayısı uyuşmuyor: %1 beklendi, %2 verildi")
                          .arg(expected).arg(params.size()));
    for (int i = 0; i < int(params.size()); ++i) {
        const DbValue &p = params[size_t(i)];
        int rc = SQLITE_OK;
        switch (p.kind()) {
        case DbValue::Kind::Null: rc = sqlite3_bind_null(stmt, i + 1); break;
        case DbValue::Kind::Long: rc = sqlite3_bind_int64(stmt, i + 1, p.toLong()); break;
        case DbValue::Kind::Currency: rc = sqlite3_bind_int64(stmt, i + 1, p.toCurrency().tenThousandths); break;
        case DbValue::Kind::Double: rc = sqlite3_bind_double(stmt, i + 1, p.toDouble()); break;
        case DbValue::Kind::Date:
        case DbValue::Kind::Text: {
            const QByteArray u = p.toText().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail(db, rc);
    }
}

} // namespace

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

// ---------------------------------------------------------------- Jet dialect

QString JetToSqlite(const QString &jet)
{
    // Split into quoted and unquoted stretches; only unquoted text is rewritten.
    QString out;
    out.reserve(jet.size() + 16);
    const int n = int(jet.size());
    int i = 0;
    while (i < n) {
        const QChar c = jet.at(i);
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (jet.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && jet.at(j + 1) == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += jet.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int close = jet.indexOf(QLatin1Char('#'), i + 1);
            if (close > i) {
                const QStringList parts = jet.mid(i + 1, close - i - 1).trimmed().split(QLatin1Char('/'));
                if (parts.size() == 3) {
                    const QDate d(parts[2].toInt(), parts[0].toInt(), parts[1].toInt());
                    if (d.isValid()) {
                        out += QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        out += c;
        ++i;
    }

    // DDL: a column added by ALTER TABLE takes the same types and collation as one created.
    static const QRegularExpression createRe(QStringLiteral("^\\s*(?:CREATE|ALTER)\\s"), QRegularExpression::CaseInsensitiveOption);
    if (createRe.match(out).hasMatch()) {
        static const QRegularExpression autoRe(QStringLiteral("\\bAUTOINCREMENT\\s+PRIMARY\\s+KEY\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression textRe(QStringLiteral("\\bTEXT\\s*\\(\\s*\\d+\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression memoRe(QStringLiteral("\\bMEMO\\b"), QRegularExpression::CaseInsensitiveOption);
        out.replace(autoRe, QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        out.replace(textRe, QStringLiteral("TEXT COLLATE TRNOCASE"));
        out.replace(memoRe, QStringLiteral("TEXT COLLATE TRNOCASE"));
        return out;
    }

    // SELECT TOP n ... becomes SELECT ... LIMIT n.
    static const QRegularExpression topRe(QStringLiteral("^(\\s*SELECT\\s+)TOP\\s+(\\d+)\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString limit;
    if (const auto m = topRe.match(out); m.hasMatch()) {
        limit = m.captured(2);
        out.replace(m.capturedStart(0), m.capturedLength(0), m.captured(1));
    }

    // FROM ((a x LEFT JOIN b ...) LEFT JOIN c ...): drop the grouping parentheses
    // that Jet requires around chained joins.
    static const QRegularExpression fromRe(QStringLiteral("\\bFROM\\s*(\\(+)\\s*(?!SELECT\\b)"), QRegularExpression::CaseInsensitiveOption);
    int searchFrom = 0;
    while (true) {
        const auto m = fromRe.match(out, searchFrom);
        if (!m.hasMatch())
            break;
        int open = int(m.capturedLength(1));
        const int start = int(m.capturedStart(1));
        out.remove(start, open);
        int depth = 0;
        bool quoted = false;
        for (int k = start; k < out.size() && open > 0; ++k) {
            const QChar ch = out.at(k);
            if (ch == QLatin1Char('\''))
                quoted = !quoted;
            if (quoted)
                continue;
            if (ch == QLatin1Char('('))
                ++depth;
            else if (ch == QLatin1Char(')')) {
                if (depth == 0) {
                    out.remove(k, 1);
                    --k;
                    --open;
                } else {
                    --depth;
                }
            }
        }
        searchFrom = start;
    }

    if (!limit.isEmpty()) {
        while (!out.isEmpty() && (out.back().isSpace() || out.back() == QLatin1Char(';')))
            out.chop(1);
        out += QStringLiteral(" LIMIT ") + limit;
    }
    return out;
}

// ---------------------------------------------------------------- Connection

Connection::~Connection()
{
    Close();
}

QString Connection::connectionValue(const QString &cs, const QString &key)
{
    for (const QString &part : cs.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

void Connection::Open(bool create)
{
    if (m_db)
        throw DbError(QStringLiteral("Bağlantı zaten açık"));
    const QString path = connectionValue(ConnectionString, QStringLiteral("Data Source"));
    const QString password = connectionValue(ConnectionString, QStringLiteral("Jet OLEDB:Database Password"));
    if (path.isEmpty())
        throw DbError(QStringLiteral("Bağlantı metninde veri kaynağı yok"));
    if (!create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(path));

    sqlite3 *db = nullptr;
    const QByteArray p = path.toUtf8();
    clearFileFailure();
    // One connection, used by one thread at a time: the engine need not lock it on every call.
    int rc = sqlite3_open_v2(p.constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0), notingVfs());
    auto bail = [&](int code) {
        const DbError error = failure(db, code, path);
        sqlite3_close(db);
        throw error;
    };
    if (rc != SQLITE_OK)
        bail(rc);
    sqlite3_extended_result_codes(db, 0);
    if (!password.isEmpty()) {
        const QByteArray k = password.toUtf8();
        rc = sqlite3_key(db, k.constData(), int(k.size()));
        if (rc != SQLITE_OK)
            bail(rc);
    }
    sqlite3_busy_timeout(db, 2000);
    // Proves the key: a wrong key or a damaged file fails here.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        bail(rc);
    // Every page is decrypted on read; a cache that holds the file keeps scans fast.
    sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    sqlite3_create_collation(db, "TRNOCASE", SQLITE_UTF8, nullptr, trCollation);
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, trLike, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, trLike, nullptr, nullptr);
    sqlite3_create_function(db, "CurrencySum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                            currencySumStep, currencySumFinal);
    m_db = db;
    static std::uint64_t opened = 0;
    m_openSerial = ++opened;
    m_columnTypesRead = false;
    m_transaction.clear();
}

DbError Connection::failure(sqlite3 *db, int rc, const QString &file)
{
    const int primary = rc & 0xFF;
    const bool damage = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    QString text = describe(db, rc, file);
    if (damage && m_damageAdvice)
        text += QStringLiteral(". ") + m_damageAdvice();
    if (damage && m_damage.isEmpty())
        m_damage = text;
    return DbError(text, primary == SQLITE_BUSY || primary == SQLITE_LOCKED, damage);
}

sqlite3_stmt *Connection::prepareStatement(const QString &jetSql, const DbParams &params)
{
    if (!m_db)
        throw DbError(QStringLiteral("Veritabanı bağlantısı açık değil"));
    clearFileFailure();
    const QByteArray sql = JetToSqlite(jetSql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK)
        throw failure(m_db, rc);
    if (!stmt)
        throw DbError(QStringLiteral("Boş SQL ifadesi"));
    // One statement per call, as Jet runs it: anything after the first is refused.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("Tek bir SQL ifadesi bekleniyordu"));
    }
    // A damaged file is only read: a write could spread the damage over what still reads.
    if (damaged() && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("Değişiklik kaydedilmedi; veritabanı dosyası bozuk bulunduğu için ona artık "
                                     "yazılmıyor. %1")
                          .arg(m_damage),
                      false, true);
    }
    try {
        bindAll(m_db, stmt, params);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    return stmt;
}

std::optional<int> Connection::run(const QString &jetSql, const DbParams &params)
{
    sqlite3_stmt *stmt = prepareStatement(jetSql, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    const int changed = sqlite3_changes(m_db);
    if (rc != SQLITE_DONE) {
        const bool moved = sqlite3_extended_errcode(m_db) == SQLITE_READONLY_DBMOVED;
        const DbError error = failure(m_db, sqlite3_errcode(m_db));
        sqlite3_finalize(stmt);
        if (moved)
            return std::nullopt;
        throw error;
    }
    sqlite3_finalize(stmt);
    if (jetSql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
        || jetSql.trimmed().startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive))
        m_columnTypesRead = false;
    // Within a transaction, what it ran so far (from its BEGIN) is kept for a replay.
    if (sqlite3_get_autocommit(m_db))
        m_transaction.clear();
    else
        m_transaction.emplace_back(jetSql, params);
    return changed;
}

int Connection::Execute(const QString &jetSql, const DbParams &params)
{
    if (const std::optional<int> changed = run(jetSql, params))
        return *changed;
    // The engine refuses every write to a file whose name now holds another: the file under the
    // name is the register. Its transaction, which wrote nothing to it, runs again there.
    const QString movedText = QStringLiteral("Veritabanı dosyası program açıkken taşındı ya da değiştirildi ve "
                                             "yeniden açılamadı: ");
    const auto transaction = std::exchange(m_transaction, {});
    Close();
    std::optional<int> changed;
    try {
        Open();
        for (const auto &[sql, values] : transaction)
            if (!run(sql, values))
                throw failure(m_db, SQLITE_READONLY_DBMOVED);
        changed = run(jetSql, params);
        if (!changed)
            throw failure(m_db, SQLITE_READONLY_DBMOVED);
    } catch (const DbError &e) {
        if (m_db && !sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_transaction.clear();
        throw DbError(movedText + e.description(), e.busy(), e.damaged());
    }
    return *changed;
}

void Connection::BeginTrans() { Execute(QStringLiteral("BEGIN")); }
void Connection::CommitTrans() { Execute(QStringLiteral("COMMIT")); }

void Connection::RollbackTrans()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        Execute(QStringLiteral("ROLLBACK"));
    m_transaction.clear();
}

Connection::ChangeStamp Connection::changeStamp()
{
    // data_version moves with other connections' commits, total_changes with this one's rows,
    // schema_version with any change of the tables.
    auto pragma = [this](const char *name) {
        Recordset rs(QStringLiteral("PRAGMA ") + QLatin1String(name), *this);
        return rs.isEOF() ? std::int64_t(-1) : std::int64_t(rs.field(0).toLong());
    };
    ChangeStamp stamp;
    stamp.openSerial = m_openSerial;
    stamp.dataVersion = pragma("data_version");
    stamp.schemaVersion = pragma("schema_version");
    stamp.ownChanges = sqlite3_total_changes(m_db);
    return stamp;
}

void Connection::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_transaction.clear();
}

QString Connection::declaredTypeOf(const QString &column)
{
    if (!m_db)
        return {};
    if (!m_columnTypesRead) {
        m_columnTypes.clear();
        sqlite3_stmt *tables = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &tables, nullptr) == SQLITE_OK) {
            QStringList names;
            while (sqlite3_step(tables) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
            sqlite3_finalize(tables);
            for (const QString &t : names) {
                sqlite3_stmt *info = nullptr;
                const QByteArray q = QStringLiteral("PRAGMA table_info(\"%1\")").arg(t).toUtf8();
                if (sqlite3_prepare_v2(m_db, q.constData(), -1, &info, nullptr) != SQLITE_OK)
                    continue;
                while (sqlite3_step(info) == SQLITE_ROW)
                    m_columnTypes.emplace_back(
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1))),
                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 2))));
                sqlite3_finalize(info);
            }
        }
        m_columnTypesRead = true;
    }
    for (const auto &[name, type] : m_columnTypes)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return type;
    return {};
}

// ---------------------------------------------------------------- Recordset

namespace {
DbValue::Kind kindOfDeclared(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.isEmpty())
        return DbValue::Kind::Null;
    if (t.contains(QLatin1String("CURRENCY")))
        return DbValue::Kind::Currency;
    if (t.contains(QLatin1String("DATE")))
        return DbValue::Kind::Date;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("LONG")))
        return DbValue::Kind::Long;
    if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("MEMO")))
        return DbValue::Kind::Text;
    return DbValue::Kind::Null;
}
} // namespace

Recordset::~Recordset()
{
    Close();
}

namespace {
Recordset::StatementObserver &statementObserver()
{
    static Recordset::StatementObserver observer;
    return observer;
}
} // namespace

void Recordset::setStatementObserver(StatementObserver observer)
{
    statementObserver() = std::move(observer);
}

void Recordset::Open(const QString &jetSql, Connection &conn, const DbParams &params)
{
    Close();
    if (const auto &observer = statementObserver())
        observer(jetSql, params);
    m_conn = &conn;
    m_stmt = conn.prepareStatement(jetSql, params);
    const int n = sqlite3_column_count(m_stmt);
    // SUM(x) AS y over a currency column stays currency, as Jet types it; so does CurrencySum.
    static const QRegularExpression sumRe(QStringLiteral("\\b(?:SUM|CurrencySum)\\s*\\(\\s*(?:\\w+\\.)?(\\w+)\\s*\\)\\s+AS\\s+(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < n; ++i) {
        m_names.push_back(QString::fromUtf8(sqlite3_column_name(m_stmt, i)));
        const char *decl = sqlite3_column_decltype(m_stmt, i);
        DbValue::Kind k = kindOfDeclared(decl ? QString::fromUtf8(decl) : QString());
        if (!decl) {
            auto it = sumRe.globalMatch(jetSql);
            while (it.hasNext()) {
                const auto m = it.next();
                if (m.captured(2).compare(m_names.back(), Qt::CaseInsensitive) == 0)
                    k = kindOfDeclared(conn.declaredTypeOf(m.captured(1)));
            }
        }
        m_kinds.push_back(k);
    }
    m_eof = false;
    step();
}

void Recordset::step()
{
    clearFileFailure();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        sqlite3 *db = sqlite3_db_handle(m_stmt);
        const DbError error = m_conn->failure(db, sqlite3_errcode(db));
        Close();
        throw error;
    }
}

void Recordset::MoveNext()
{
    if (m_eof || !m_stmt)
        throw DbError(QStringLiteral("Kayıt kümesinin sonuna gelindi"));
    step();
}

void Recordset::Close()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_eof = true;
    m_names.clear();
    m_kinds.clear();
}

int Recordset::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

DbValue Recordset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return field(i);
}

namespace {
// The stored form of a date, "yyyy-mm-dd" (anything after it, such as a time, is not read).
// Exactly what QDate::fromString(text.left(10), "yyyy-MM-dd") accepts for texts of that
// shape, without building a parser for every value; other shapes return false.
bool parseStoredDate(const char *s, int n, QDate &out)
{
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return false;
    int v[8];
    static constexpr int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int k = 0; k < 8; ++k) {
        const char c = s[at[k]];
        if (c < '0' || c > '9')
            return false;
        v[k] = c - '0';
    }
    const QDate d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    if (!d.isValid())
        return false;
    out = d;
    return true;
}
} // namespace

DbValue Recordset::field(int i) const
{
    DbValue value;
    QByteArrayView text;
    if (fieldView(i, value, text) == DbValue::Kind::Text)
        return DbValue::text(QString::fromUtf8(text));
    return value;
}

DbValue::Kind Recordset::fieldView(int i, DbValue &value, QByteArrayView &textOut) const
{
    if (m_eof || !m_stmt)
        throw DbError(QStringLiteral("Geçerli kayıt yok"));
    const int type = sqlite3_column_type(m_stmt, i);
    if (type == SQLITE_NULL) {
        value = {};
        return DbValue::Kind::Null;
    }
    const DbValue::Kind k = m_kinds[size_t(i)];
    auto bytes = [&] {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        return QByteArrayView(p, sqlite3_column_bytes(m_stmt, i));
    };
    auto asText = [&] {
        textOut = bytes();
        value = {};
        return DbValue::Kind::Text;
    };
    switch (k) {
    case DbValue::Kind::Currency:
        value = DbValue::currency(storedAmount(sqlite3_column_value(m_stmt, i)));
        return DbValue::Kind::Currency;
    case DbValue::Kind::Date: {
        const QByteArrayView t = bytes();
        QDate d;
        if (parseStoredDate(t.data(), int(t.size()), d)
            || (d = QDate::fromString(QString::fromUtf8(t).left(10), QStringLiteral("yyyy-MM-dd"))).isValid()) {
            value = DbValue::date(d);
            return DbValue::Kind::Date;
        }
        return asText();
    }
    case DbValue::Kind::Long:
        if (type == SQLITE_INTEGER) {
            value = DbValue::longValue(sqlite3_column_int64(m_stmt, i));
            return DbValue::Kind::Long;
        }
        break;
    case DbValue::Kind::Text:
        return asText();
    default:
        break;
    }
    switch (type) {
    case SQLITE_INTEGER:
        value = DbValue::longValue(sqlite3_column_int64(m_stmt, i));
        return DbValue::Kind::Long;
    case SQLITE_FLOAT:
        value = DbValue::doubleValue(sqlite3_column_double(m_stmt, i));
        return DbValue::Kind::Double;
    default:
        return asText();
    }
}
