#pragma once
// A small ADO-like layer over SQLCipher: one Connection, forward-only Recordsets,
// typed values and bound parameters. The SQL texts the program uses are written in
// the Jet dialect; JetToSqlite() rewrites what SQLite reads differently.

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Exact money: integer ten-thousandths of a lira, as Jet's CURRENCY.
struct Currency {
    std::int64_t tenThousandths = 0;

    // Whole lira; past the currency's range throws DbError.
    static Currency fromUnits(std::int64_t units);
    // Lira as a real number (a value another program may have stored), rounded half away from
    // zero to ten-thousandths; false when it is no number or lies past the currency's range.
    static bool fromLira(double lira, Currency &out);
    // Parses "2000.50", "-12", "0012.00", ".7" (a '.' decimal point, at most four decimals);
    // returns false for anything else.
    static bool parse(const QString &text, Currency &out);
    double toDouble() const { return double(tenThousandths) / 10000.0; }
    // Plain digits with '.' and the decimals that are not zero ("2000.5", "2000").
    QString toPlainText() const;
    friend bool operator==(Currency a, Currency b) { return a.tenThousandths == b.tenThousandths; }
    friend Currency operator+(Currency a, Currency b) { return {a.tenThousandths + b.tenThousandths}; }
};

// A total of amounts, kept wider than the currency: adding and taking away never overflow, so
// only the total itself has to lie within the currency's range, however its partial sums run
// (+900.000.000.000.000, +900.000.000.000.000, -900.000.000.000.000 total 900.000.000.000.000).
class CurrencyTotal {
public:
    using Wide = __int128;

    CurrencyTotal() = default;
    explicit CurrencyTotal(Wide tenThousandths) : m_sum(tenThousandths) {}

    void add(Currency amount) { m_sum += amount.tenThousandths; }
    void subtract(Currency amount) { m_sum -= amount.tenThousandths; }
    Wide tenThousandths() const { return m_sum; }
    bool fits() const;
    // The total as a currency; past the currency's range it throws DbError ("Taşma: ..."), so a
    // total never wraps round to a wrong figure.
    Currency value() const;

private:
    Wide m_sum = 0;
};

class DbValue {
public:
    enum class Kind { Null, Text, Long, Currency, Date, Double };

    DbValue() = default;
    static DbValue null() { return {}; }
    static DbValue text(const QString &s);
    static DbValue longValue(std::int64_t v);
    static DbValue currency(Currency c);
    static DbValue date(const QDate &d);
    static DbValue doubleValue(double d);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    QString toText() const;           // the value as text; dates yyyy-mm-dd, currency plain
    std::int64_t toLong() const;      // 0 when null or not a number
    // A Long is whole lira, a Double lira; a number past the currency's range throws DbError.
    Currency toCurrency() const;
    QDate toDate() const;             // invalid when null or not a date
    double toDouble() const;

private:
    // Kept small: grids hold one value per cell. A date is kept as its Julian day.
    Kind m_kind = Kind::Null;
    QString m_text;
    union {
        std::int64_t m_int = 0;
        double m_double;
    };
};

using DbParams = std::vector<DbValue>;

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &description, bool busy = false, bool damaged = false);
    QString description() const { return m_description; }
    // Whether another connection held the file (busy or locked): the same step may succeed later.
    bool busy() const { return m_busy; }
    // Whether the engine found the file damaged (or keyed otherwise: it cannot tell the two apart).
    bool damaged() const { return m_damaged; }

private:
    QString m_description;
    bool m_busy = false;
    bool m_damaged = false;
};

// Rewrites one Jet SQL text into SQLite's: #mm/dd/yyyy# literals, TOP n, the DDL types,
// the parenthesised joins. Text inside quotes is never touched.
QString JetToSqlite(const QString &jetSql);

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

class Connection {
public:
    enum State { adStateClosed = 0, adStateOpen = 1 };

    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString ConnectionString;

    // Opens the file named by "Data Source=" with the key of "Jet OLEDB:Database Password=";
    // without a password the file is a plain one. create=false refuses a missing file.
    void Open(bool create = false);
    State state() const { return m_db ? adStateOpen : adStateClosed; }
    // Runs a statement that returns no rows; returns the number of rows it changed.
    // A file that was moved or replaced under the open connection (a sync tool, a cloud mount
    // that renumbers a new file) refuses every write: the connection is then opened again on the
    // file under the name and the write, with what its transaction ran before it, runs again once.
    int Execute(const QString &jetSql, const DbParams &params = {});
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // Stays possible whatever the engine reported.
    void Close();

    // What every message that says the file is damaged ends with (where its backups are); none
    // when unset. Once the engine has reported damage, no statement that would write runs on this
    // connection again: each is refused with that damage's message.
    void setDamageAdvice(std::function<QString()> advice) { m_damageAdvice = std::move(advice); }
    bool damaged() const { return !m_damage.isEmpty(); }

    sqlite3 *handle() const { return m_db; }
    // Changes whenever the file's data or schema changed since it was last taken, through this
    // connection or another, and with every opening. Lets the program trust rows it read earlier.
    struct ChangeStamp {
        std::uint64_t openSerial = 0;
        std::int64_t dataVersion = -1, schemaVersion = -1, ownChanges = -1;
        bool operator==(const ChangeStamp &) const = default;
    };
    ChangeStamp changeStamp();
    // The declared type of a column, looked up over every table (for expression columns).
    QString declaredTypeOf(const QString &column);
    // Keys that a connection text holds.
    static QString connectionValue(const QString &connectionString, const QString &key);

private:
    friend class Recordset;
    // The engine's failure `rc` on this connection, described; damage is latched.
    DbError failure(sqlite3 *db, int rc, const QString &file = {});
    // The statement, prepared and bound, unless it would write to a file found damaged.
    sqlite3_stmt *prepareStatement(const QString &jetSql, const DbParams &params);
    // Runs a statement; none (nullopt) when the engine refused it for the file's having moved.
    std::optional<int> run(const QString &jetSql, const DbParams &params);

    sqlite3 *m_db = nullptr;
    std::function<QString()> m_damageAdvice;
    QString m_damage;
    // The statements the open transaction ran, its BEGIN first: replayed on the file that
    // replaced a moved one.
    std::vector<std::pair<QString, DbParams>> m_transaction;
    std::vector<std::pair<QString, QString>> m_columnTypes;
    bool m_columnTypesRead = false;
    std::uint64_t m_openSerial = 0;
};

class Recordset {
public:
    Recordset() = default;
    Recordset(const QString &jetSql, Connection &conn, const DbParams &params = {}) { Open(jetSql, conn, params); }
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    void Open(const QString &jetSql, Connection &conn, const DbParams &params = {});
    // Sees each statement a recordset opens, with its parameters, before it runs; the
    // benchmark replays what a window ran on the bare engine. Empty (the default): none.
    using StatementObserver = std::function<void(const QString &jetSql, const DbParams &params)>;
    static void setStatementObserver(StatementObserver observer);
    bool isEOF() const { return m_eof; }
    void MoveNext();
    void Close();

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int i) const { return m_names[size_t(i)]; }
    int fieldIndex(const QString &name) const;  // -1 when absent
    DbValue field(int i) const;
    // The same value without copying a text: for a text value returns Kind::Text and sets
    // `text` to its UTF-8 bytes (valid until the next MoveNext or Close); for any other
    // value returns its kind and sets `value`.
    DbValue::Kind fieldView(int i, DbValue &value, QByteArrayView &text) const;
    DbValue field(const QString &name) const;    // throws DbError when absent

private:
    void step();

    Connection *m_conn = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_eof = true;
    std::vector<QString> m_names;
    std::vector<DbValue::Kind> m_kinds;
};
