/*
 * Builds the texts shared by the cheque lists: month-first Jet date literals, day-first display
 * dates, locale short-date formats, grouped amounts, note excerpts, and a report's query head and
 * filter. Both amount overloads pass a sign and an unsigned size in ten-thousandths to one
 * template: 64 bits for a single amount and 128 bits for a total. ReportFilter's condition names
 * the alias c that ReportQuery gives the cheque table.
 */
#include "data/SqlTexts.h"

#include "data/TextCut.h"
#include "data/ValueSets.h"

#include <QLocale>

namespace SqlTexts {

QString ToJetDate(const QDate &date)
{
    // Putting "0" in front and keeping the last two characters pads to two digits: month 3 gives
    // "03" and month 11 gives "11". The year is not padded.
    const QString month = (QStringLiteral("0") + QString::number(date.month())).right(2);
    const QString day = (QStringLiteral("0") + QString::number(date.day())).right(2);
    return month + QLatin1Char('/') + day + QLatin1Char('/') + QString::number(date.year());
}

QString JetDateLiteral(const QDate &date)
{
    return QLatin1Char('#') + ToJetDate(date) + QLatin1Char('#');
}

QString DateDisplayFormat(const QDate &date)
{
    if (!date.isValid())
        return QString();
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    // A year outside 1 to 9999 does not fit the four fixed digit places below, so Qt's formatter
    // writes it instead.
    if (y < 1 || y > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    // Written by hand: grids show two dates a row, and Qt's format parser is costly per call.
    const char16_t text[10] = {char16_t(u'0' + d / 10), char16_t(u'0' + d % 10), u'.',
                               char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'.',
                               char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString ShortDateFormat(const QLocale &locale)
{
    const QString system = locale.dateFormat(QLocale::ShortFormat);
    const bool turkish = locale.language() == QLocale::Turkish;
    QString format;
    bool quoted = false;
    // The system format is walked in runs of equal letters. Text between single quotes is literal
    // and is copied one character at a time, unchanged.
    for (qsizetype i = 0; i < system.size();) {
        const QChar c = system.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            format += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (!quoted && i + run < system.size() && system.at(i + run) == c)
            ++run;
        i += run;
        // A year of fewer than four letters becomes four. Under Turkish settings, a single d or M
        // becomes two, while longer runs stay as they are. For example, Turkish "d.MM.yyyy"
        // becomes "dd.MM.yyyy", and "M/d/yy" becomes "M/d/yyyy" elsewhere.
        if (!quoted && c == QLatin1Char('y') && run < 4)
            run = 4;
        else if (!quoted && turkish && (c == QLatin1Char('d') || c == QLatin1Char('M')) && run == 1)
            run = 2;
        format += QString(run, c);
    }
    return format;
}

QString ShortDateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, ShortDateFormat(locale));
}

QString DateDisplayFormat(const DbValue &value)
{
    return value.isNull() ? QString() : DateDisplayFormat(value.toDate());
}

namespace {

QString decimalDigits(std::uint64_t n)
{
    return QString::number(n);
}

QString decimalDigits(unsigned __int128 n)
{
    // Values that fit 64 bits use Qt's conversion. Larger ones are written digit by digit from the
    // lowest, each digit prepended.
    if (n <= UINT64_MAX)
        return QString::number(std::uint64_t(n));
    QString digits;
    for (; n; n /= 10)
        digits.prepend(QLatin1Char(char('0' + int(n % 10))));
    return digits;
}

// "#,##0.00" of an amount given as its sign and its size in ten-thousandths (unsigned: the
// lowest value has no positive counterpart). The currency's amounts take 64 bits, totals more.
template <class Size>
QString amountText(bool negative, Size size)
{
    const QLocale locale;
    // Round half away from zero to hundredths, without adding first: the ends of the range
    // have no room above them.
    Size cents = size / 100 + (size % 100 >= 50 ? 1 : 0);
    const Size whole = cents / 100;
    cents %= 100;
    QString digits = decimalDigits(whole);
    // A separator goes before every third digit counted from the right: "1234567" gives
    // "1.234.567" under a "." grouping.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, locale.groupSeparator());
    QString s = digits + locale.decimalPoint() + QStringLiteral("%1").arg(int(cents), 2, 10, QLatin1Char('0'));
    // A negative amount that rounds to zero shows no sign, so the text is never "-0,00".
    if (negative && (whole || cents))
        s.prepend(locale.negativeSign());
    return s;
}

} // namespace

QString AmountDisplayFormat(Currency amount)
{
    const std::int64_t v = amount.tenThousandths;
    // The size comes from unsigned negation, so the lowest int64 value gives 2^63 without
    // overflowing.
    return amountText(v < 0, v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v));
}

QString AmountDisplayFormat(const CurrencyTotal &total)
{
    using Size = unsigned __int128;
    const CurrencyTotal::Wide v = total.tenThousandths();
    return amountText(v < 0, v < 0 ? 0 - Size(v) : Size(v));
}

QString TotalNotComputed()
{
    return QStringLiteral("Hesaplanamadı");
}

QString NoteExcerpt(const DbValue &note, bool withEllipsis)
{
    const QString text = note.isNull() ? QString() : note.toText();
    return TextCut::shortened(text, 30, withEllipsis ? QStringLiteral("...") : QString());
}

QString ReportQuery()
{
    // Each LEFT JOIN is nested in parentheses, as Jet needs for more than one join. The aliased
    // names put the firm, bank and endorser names beside every cheque column.
    return QStringLiteral("SELECT c.*, f.Adi AS FirmaAdi, b.Adi AS BankaAdi, ce.Adi AS CiroEdenAdi ")
        + QStringLiteral("FROM (((Cekler c ") + QStringLiteral("LEFT JOIN Firmalar f ON c.FirmaID = f.ID) ")
        + QStringLiteral("LEFT JOIN Bankalar b ON c.BankaID = b.ID) ")
        + QStringLiteral("LEFT JOIN CiroEdenler ce ON c.CiroEdenID = ce.ID) ");
}

QString ReportFilter(const QDate &from, const QDate &to, const QString &chequeType, const QString &status,
                     const QString &afterRange)
{
    // The type and status are texts of the program's own fixed lists, never typed.
    QString where = QStringLiteral("c.IslemTarihi BETWEEN #") + ToJetDate(from) + QStringLiteral("# AND #")
        + ToJetDate(to) + QStringLiteral("#") + afterRange;
    // Each of the two conditions is left out when it holds FilterAllItem, so "Tümü" in both keeps
    // only the date range.
    if (chequeType != ValueSets::FilterAllItem)
        where += QStringLiteral(" AND c.CekTipi = '") + chequeType + QStringLiteral("'");
    if (status != ValueSets::FilterAllItem)
        where += QStringLiteral(" AND c.Durum = '") + status + QStringLiteral("'");
    return where;
}

} // namespace SqlTexts
