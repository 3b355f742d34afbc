#include "data/TextCut.h"

#include <QTextBoundaryFinder>

#include <climits>

namespace {

// A unit below U+0300 other than CR is a character of its own: nothing there combines, joins or
// pairs (only CR with a following LF), so a character ends between two such units. Plain and
// Turkish text is all of them and is counted without the boundary finder, which the lists run
// for every row of a fill.
bool standsAlone(QChar c)
{
    return c.unicode() < 0x300 && c != u'\r';
}

struct Prefix {
    qsizetype units;  // the UTF-16 units of the first n characters (of all, when fewer)
    int characters;   // how many characters those are
};

Prefix prefix(const QString &text, int n)
{
    const qsizetype size = text.size();
    qsizetype at = 0;  // always a character boundary
    int counted = 0;
    while (counted < n && at < size) {
        if (standsAlone(text.at(at)) && (at + 1 == size || standsAlone(text.at(at + 1)))) {
            ++at;
            ++counted;
            continue;
        }
        // A stretch that may hold characters of several units, up to the next sure boundary:
        // the finder sees each character there whole, and no further than it must.
        qsizetype end = at + 1;
        while (end < size && !(standsAlone(text.at(end - 1)) && standsAlone(text.at(end))))
            ++end;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + at, end - at);
        qsizetype reached = 0;
        for (qsizetype boundary; counted < n && (boundary = finder.toNextBoundary()) != -1; ++counted)
            reached = boundary;
        at += reached;
    }
    return {at, counted};
}

} // namespace

int TextCut::characters(const QString &text)
{
    return prefix(text, INT_MAX).characters;
}

QString TextCut::firstCharacters(const QString &text, int n)
{
    return text.left(prefix(text, n).units);
}

QString TextCut::shortened(const QString &text, int n, const QString &mark)
{
    const qsizetype units = prefix(text, n).units;
    return units == text.size() ? text : text.left(units) + mark;
}
