/*
 * Converts between exact money, typed cell values and text. Currency keeps ten-thousandths in an
 * int64: parse, fromUnits and fromLira build one from text, whole lira and reals, refusing or
 * throwing DbError past its range, and toPlainText writes it back. DbValue's factories each set
 * one kind with its payload, and its to* methods read every kind into the asked type, reusing
 * Currency's conversions. CurrencyTotal::value throws rather than narrow a wide sum that no longer
 * fits.
 */
#include "platform/DbValue.h"

#include <QRegularExpression>
#include <cstdint>

// ---------------------------------------------------------------- Currency

bool Currency::parse(const QString &text, Currency &out)
{
    // Both digit groups may be empty, so "", "." and "-" match here and are refused by the check
    // below.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    const QString whole = m.captured(2);
    QString frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty())
        return false;
    // Keeps toLongLong, which gives 0 rather than failing on overflow, within int64; fifteen-digit
    // amounts past the range are still caught by the multiply below.
    if (whole.size() > 15)
        return false;
    // Beyond four decimals Jet rounds; we round half away from zero on the fifth.
    bool roundUp = frac.size() > 4 && frac.at(4) >= QLatin1Char('5');
    frac = frac.left(4).leftJustified(4, QLatin1Char('0'));
    std::int64_t v = whole.isEmpty() ? 0 : whole.toLongLong();
    // The add can overflow too, when the rounding carry or the decimals push the largest whole
    // amount past int64.
    if (__builtin_mul_overflow(v, std::int64_t(10000), &v)
        || __builtin_add_overflow(v, frac.toLongLong() + (roundUp ? 1 : 0), &v))
        return false;
    // v is never negative here, so negating it cannot overflow; "-0" gives 0.
    out.tenThousandths = m.captured(1) == QLatin1String("-") ? -v : v;
    return true;
}

QString Currency::toPlainText() const
{
    // The size unsigned: the lowest value has no positive counterpart.
    const std::uint64_t a = tenThousandths < 0 ? 0 - std::uint64_t(tenThousandths) : std::uint64_t(tenThousandths);
    QString s = QString::number(a / 10000);
    if (const std::uint64_t frac = a % 10000) {
        // 20005000 splits into 2000 and 5000, padded to "5000", trimmed to "5": "2000.5".
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    // A zero amount is never written with a sign.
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
    // The bounds are int64's own, the same as the currency's range.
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
    // An invalid date becomes a null value, not a date.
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
    // Fifteen significant digits.
    case Kind::Double: return QString::number(m_double, 'g', 15);
    }
    return {};
}

std::int64_t DbValue::toLong() const
{
    switch (m_kind) {
    case Kind::Long: return m_int;
    // Division truncates towards zero: -15000 (-1.5 lira) gives -1.
    case Kind::Currency: return m_int / 10000;
    case Kind::Double: return std::int64_t(m_double);
    // A text that is no number reads as 0.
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
        // Unlike a Double or Long, a text that does not parse gives zero instead of throwing.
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
