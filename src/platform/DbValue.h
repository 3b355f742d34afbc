#pragma once
// The values that pass between the program and the engine: exact money, typed values and
// their parameter lists, and the error every database step throws.

#include <QDate>
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <vector>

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
