/*
 * Translates one Jet SQL text into SQLite SQL by building a single output string in passes. A
 * character scan copies quoted literals as they are and turns #m/d/y# date literals into quoted
 * ISO dates. After that, a CREATE or ALTER statement only has its column types rewritten and is
 * returned. Any other statement has a leading TOP n moved to a trailing LIMIT, and the grouping
 * parentheses after each FROM are stripped.
 */
#include "platform/JetDialect.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

QString JetToSqlite(const QString &jet)
{
    // Split into quoted and unquoted stretches; only unquoted text is rewritten.
    QString out;
    // A little room beyond the input, since a rewritten date literal can come out longer than the
    // one it replaces.
    out.reserve(jet.size() + 16);
    const int n = int(jet.size());
    int i = 0;
    while (i < n) {
        const QChar c = jet.at(i);
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n) {
                if (jet.at(j) == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote inside the literal, so the scan steps
                    // over both and goes on; an unterminated literal runs j to n, and mid then
                    // copies the rest of the text unchanged.
                    if (j + 1 < n && jet.at(j + 1) == QLatin1Char('\'')) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += jet.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // A '#' that starts no valid date (no closing '#', not three slash-separated parts, or an
        // impossible day) falls through and is copied as an ordinary character.
        if (c == QLatin1Char('#')) {
            const int close = jet.indexOf(QLatin1Char('#'), i + 1);
            if (close > i) {
                const QStringList parts = jet.mid(i + 1, close - i - 1).trimmed().split(QLatin1Char('/'));
                if (parts.size() == 3) {
                    // Parts are month, day, year in that order; toInt gives 0 for a non-number,
                    // and QDate rejects a zero month, day or year.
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
    // Returning here means DDL never gets the TOP or join rewriting.
    if (createRe.match(out).hasMatch()) {
        static const QRegularExpression autoRe(QStringLiteral("\\bAUTOINCREMENT\\s+PRIMARY\\s+KEY\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression textRe(QStringLiteral("\\bTEXT\\s*\\(\\s*\\d+\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression memoRe(QStringLiteral("\\bMEMO\\b"), QRegularExpression::CaseInsensitiveOption);
        // A counter column written AUTOINCREMENT PRIMARY KEY takes SQLite's INTEGER PRIMARY KEY
        // AUTOINCREMENT; sized TEXT(n) and MEMO both become unsized text with the TRNOCASE
        // collation, which SQLite needs registered under that name to run the statement.
        out.replace(autoRe, QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        out.replace(textRe, QStringLiteral("TEXT COLLATE TRNOCASE"));
        out.replace(memoRe, QStringLiteral("TEXT COLLATE TRNOCASE"));
        return out;
    }

    // SELECT TOP n ... becomes SELECT ... LIMIT n.
    static const QRegularExpression topRe(QStringLiteral("^(\\s*SELECT\\s+)TOP\\s+(\\d+)\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString limit;
    // Only a TOP right after the statement's first SELECT is seen; captured(1) keeps the SELECT
    // and its spacing, so SELECT TOP 5 a FROM t becomes SELECT a FROM t, with LIMIT 5 appended at
    // the end.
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
        // open counts the '(' removed; each ')' met at depth 0 closes one of them and is removed
        // too, while parentheses opened later, as in ON (x = y), raise depth and are kept.
        // Example: FROM ((a LEFT JOIN b ON p) LEFT JOIN c ON q) loses two and two, giving FROM a
        // LEFT JOIN b ON p LEFT JOIN c ON q.
        int open = int(m.capturedLength(1));
        const int start = int(m.capturedStart(1));
        out.remove(start, open);
        int depth = 0;
        bool quoted = false;
        for (int k = start; k < out.size() && open > 0; ++k) {
            const QChar ch = out.at(k);
            // Each quote flips the state, so a doubled quote flips twice and the literal stays
            // quoted.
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
        // This FROM no longer has a '(' after it and fails to match again; a FROM further on is
        // still found.
        searchFrom = start;
    }

    if (!limit.isEmpty()) {
        // Trailing blanks and semicolons go first, so LIMIT lands inside the statement.
        while (!out.isEmpty() && (out.back().isSpace() || out.back() == QLatin1Char(';')))
            out.chop(1);
        out += QStringLiteral(" LIMIT ") + limit;
    }
    return out;
}
