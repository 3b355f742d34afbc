#pragma once
// The SQL pieces and display formats that every cheque list shares.

#include "platform/Database.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace SqlTexts {

// mm/dd/yyyy, whatever the regional settings; the caller puts '#' around it.
QString ToJetDate(const QDate &date);
// "#mm/dd/yyyy#"
QString JetDateLiteral(const QDate &date);
// dd.mm.yyyy; empty text for a null or invalid date.
QString DateDisplayFormat(const DbValue &value);
QString DateDisplayFormat(const QDate &date);
// A date "in the system's short date": the locale's short form with the year always in four
// digits, and under Turkish settings the day and month in two ("05.10.2025"; Qt's own Turkish
// short form is "5.10.2025"). The format in Qt's letters, and a date in it.
QString ShortDateFormat(const QLocale &locale = QLocale());
QString ShortDateText(const QDate &date, const QLocale &locale = QLocale());
// "#,##0.00" with the separators of the system's locale.
QString AmountDisplayFormat(Currency amount);
// The same of a total of any size, also one past the currency's range.
QString AmountDisplayFormat(const CurrencyTotal &total);
// What a total's label shows in place of a total that cannot be worked out.
QString TotalNotComputed();
// The first 30 characters of a note, "..." after them when it is longer (withEllipsis);
// characters as TextCut counts them.
QString NoteExcerpt(const DbValue &note, bool withEllipsis = true);

// The head of every cheque list's query, ending in a blank.
QString ReportQuery();
// The main window's filter: the transaction-date range, then type and status unless "Tümü".
// A report's further condition (" AND ...") goes right after the range.
QString ReportFilter(const QDate &from, const QDate &to, const QString &chequeType, const QString &status,
                     const QString &afterRange = {});

} // namespace SqlTexts
