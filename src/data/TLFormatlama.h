#pragma once
// The amount text of the cheque entry window: Turkish money as the user types it,
// "." between groups of thousands and "," before at most two decimals ("2.000,00").
// Partial forms ("1.234", "12,", "12,5", ",7") exist only while typing; completing
// the text when the box loses the focus gives the full form.

#include "platform/Database.h"

#include <QString>
#include <optional>

namespace TLFormatlama {

// Anything with a text and a caret position; the routines reach nothing else.
class TextCaretBox {
public:
    virtual ~TextCaretBox() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    virtual void setCaret(int position) = 0;
};

// True only while FormatTLInput writes the box: the write raises the box's change
// event again, whose handler must not format a second time.
extern bool FormatBusy;

// The shape FormatTLInput gives a text: its digits and first ",", at most two decimals,
// the integer part grouped ("1.23.567" -> "123.567", "12," stays "12,").
QString FormattedAmountText(const QString &text);
// The full form CompleteTLInput gives a text: "" -> "0,00", ",7" -> "0,70", "12" -> "12,00".
QString CompletedAmountText(const QString &text);
// Digits grouped by three from the right with "." ("1234567" -> "1.234.567").
QString GroupThousands(const QString &digits);

// Puts the box's text into shape and the caret at its end, every time it is called
// (unless FormatBusy).
void FormatTLInput(TextCaretBox &box);
// Writes the full form into the box.
void CompleteTLInput(TextCaretBox &box);

// The amount of an amount text ("2.000,50" -> 2000.5), read by the box's own rule ("."
// between groups, "," before the decimals) whatever the system's settings; 0 for an empty
// or unreadable text.
double ParseAmount(const QString &text);
// "2.000,50" -> "2000.50": every "." removed, every "," made ".". Nothing added.
QString ConvertToAccessNumber(const QString &text);
// The exact amount of a ConvertToAccessNumber text ("0012.00" is twelve; "12." and ".7"
// read too); nothing when the text holds no number.
std::optional<Currency> AccessNumberToCurrency(const QString &accessNumber);
// A stored amount as plain text for editing: digits, "," before the decimals that are
// not zero, no grouping (2000.5 -> "2000,5", 2000 -> "2000").
QString AmountEditText(Currency amount);

} // namespace TLFormatlama
