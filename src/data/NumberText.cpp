/*
 * Tests whether a whole text is a number under a locale, and reads the number a text starts with.
 * IsNumeric builds a regular expression from the locale's sign, group-separator and decimal-point
 * texts on each call, because the expression depends on the locale. Val uses fixed static
 * expressions and rebuilds what it matched as a plain decimal literal for std::from_chars. The two
 * functions share nothing.
 */
#include "data/NumberText.h"

#include <QRegularExpression>
#include <charconv>
#include <limits>

namespace NumberText {

bool IsNumeric(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const auto esc = [](const QString &s) { return QRegularExpression::escape(s); };
    // Either an ASCII sign or the locale's own negative or positive sign text is accepted. The
    // locale texts are escaped so that they match literally.
    const QString signs = QStringLiteral("(?:[+-]|%1|%2)?").arg(esc(locale.negativeSign()), esc(locale.positiveSign()));
    const QString group = locale.groupSeparator();
    // Group separators may stand anywhere after the first digit, even at the end, but never before
    // it: under a "," grouping, "1,,2" and "12," both match.
    const QString whole = group.isEmpty() ? QStringLiteral("[0-9]*")
                                          : QStringLiteral("(?:[0-9](?:[0-9]|%1)*)?").arg(esc(group));
    // Capture 1 is the whole part and capture 2 the fraction. D is accepted as an exponent letter
    // beside E.
    const QRegularExpression number(QStringLiteral("^%1(%2)(?:%3([0-9]*))?(?:[EeDd][+-]?[0-9]+)?$")
                                        .arg(signs, whole, esc(locale.decimalPoint())));
    const QRegularExpressionMatch m = number.match(t);
    // Some digit must stand in the whole part or in the fraction.
    return m.hasMatch() && (!m.captured(1).isEmpty() || !m.captured(2).isEmpty());
}

double Val(const QString &text)
{
    QString plain = text;
    // Only these three are skipped, so "1 2" reads as 12, while another blank such as CR ends the
    // number.
    static const QRegularExpression skipped(QStringLiteral("[ \\t\\n]"));
    plain.remove(skipped);
    // The pattern is anchored only at the start, so the match stops where the number can no longer
    // continue: "12abc" gives 12, and "E5" has no digits and gives 0.
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[EeDd]([+-]?[0-9]+))?"));
    const QRegularExpressionMatch m = number.match(plain);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;
    const bool negative = m.captured(1) == QLatin1String("-");
    // An empty whole part becomes "0" and a "+" is dropped, so from_chars always starts at a digit
    // or "-": "+.5" becomes "0.5".
    QString literal = (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
        literal += QLatin1Char('.') + fraction;
    // A D exponent is rewritten as e, the only exponent letter from_chars reads.
    if (!m.captured(4).isEmpty())
        literal += QLatin1Char('e') + m.captured(4);
    // from_chars reads "." whatever the C locale says; a value beyond double's range is
    // taken as infinity (or 0 when it is too small), not as no number.
    const QByteArray bytes = literal.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // A negative exponent means the value was too small, so 0 is returned. Otherwise it was
        // too large and infinity is returned. For example, "1e-400" gives 0 and "-1e400" gives
        // minus infinity.
        const bool tiny = m.captured(4).startsWith(QLatin1Char('-'));
        const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -magnitude : magnitude;
    }
    return value;
}

} // namespace NumberText
