/*
 * Shapes and reads the Turkish amount text of an entry box. One routine cleans the text while it
 * is typed, another gives its full form on leaving, and both group the whole part through
 * GroupThousands. FormatTLInput and CompleteTLInput write those results into any TextCaretBox.
 * FormatTLInput is guarded by the shared FormatBusy flag against the change event its own write
 * raises. The remaining routines convert between that text, doubles, and the exact Currency
 * amount.
 */
#include "data/TLFormatlama.h"

#include <QRegularExpression>

namespace TLFormatlama {

bool FormatBusy = false;

namespace {

// Only the ten ASCII digits belong to an amount; other scripts' digits do not.
bool isAmountDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString GroupThousands(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A "." goes before each digit whose count of remaining digits is a multiple of three: in
        // "1234567" that is before positions 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

QString FormattedAmountText(const QString &text)
{
    QString kept;
    bool comma = false;
    for (QChar c : text) {
        if (isAmountDigit(c)) {
            kept += c;
        } else if (c == QLatin1Char(',') && !comma) {
            kept += c;
            comma = true;
        }
    }
    if (!comma)
        return GroupThousands(kept);
    const qsizetype at = kept.indexOf(QLatin1Char(','));
    // Decimals past two are cut: "12,345" gives "12,34".
    return GroupThousands(kept.left(at)) + QLatin1Char(',') + kept.mid(at + 1).left(2);
}

QString CompletedAmountText(const QString &text)
{
    QString kept;
    for (QChar c : text) {
        if (isAmountDigit(c) || c == QLatin1Char(','))
            kept += c;
    }
    if (kept.isEmpty())
        return QStringLiteral("0,00");
    if (!kept.contains(QLatin1Char(',')))
        return GroupThousands(kept) + QStringLiteral(",00");

    // Every "," was kept here, but only the first two pieces are read: "1,2,3" gives "1,20".
    const QStringList pieces = kept.split(QLatin1Char(','));
    QString whole = pieces.at(0);
    QString decimals = pieces.at(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (decimals.isEmpty())
        decimals = QStringLiteral("00");
    else if (decimals.size() == 1)
        decimals += QLatin1Char('0');
    else
        decimals = decimals.left(2);
    return GroupThousands(whole) + QLatin1Char(',') + decimals;
}

void FormatTLInput(TextCaretBox &box)
{
    if (FormatBusy)
        return;
    const QString result = FormattedAmountText(box.text());
    // The flag is set before setText, so the change handler raised by that write returns at once.
    // The caret is put at the end because the grouping may change the text's length.
    FormatBusy = true;
    box.setText(result);
    box.setCaret(int(result.size()));
    FormatBusy = false;
}

void CompleteTLInput(TextCaretBox &box)
{
    box.setText(CompletedAmountText(box.text()));
}

double ParseAmount(const QString &text)
{
    // The box writes "." between groups and "," before the decimals whatever the system's
    // settings, so the text is read by that rule alone: under a locale whose own separators
    // differ (a blank or "," grouping) the system's reading would refuse every amount.
    static const QRegularExpression number(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    // For example, " 2.000,50 " is trimmed, loses its ".", and becomes "2000.50", which the
    // pattern accepts. "12a" fails the pattern and gives 0.
    QString s = text.trimmed();
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(s).hasMatch())
        return 0;
    bool ok = false;
    const double value = s.toDouble(&ok);
    return ok ? value : 0;
}

QString ConvertToAccessNumber(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

std::optional<Currency> AccessNumberToCurrency(const QString &accessNumber)
{
    Currency amount;
    if (!Currency::parse(accessNumber, amount))
        return std::nullopt;
    return amount;
}

QString AmountEditText(Currency amount)
{
    QString s = amount.toPlainText();
    // Only the decimal point changes. No grouping is added, so the text can be edited and then
    // reshaped by FormatTLInput.
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace TLFormatlama
