#include "data/TextCut.h"

namespace {

// The UTF-16 units of the character that starts at `at`.
qsizetype unitsAt(const QString &text, qsizetype at)
{
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

// The UTF-16 units of the text's first n characters (all of them when it has fewer).
qsizetype unitsOfFirst(const QString &text, int n)
{
    qsizetype units = 0;
    for (int counted = 0; counted < n && units < text.size(); ++counted)
        units += unitsAt(text, units);
    return units;
}

} // namespace

int TextCut::characters(const QString &text)
{
    int n = 0;
    for (qsizetype at = 0; at < text.size(); at += unitsAt(text, at))
        ++n;
    return n;
}

QString TextCut::firstCharacters(const QString &text, int n)
{
    return text.left(unitsOfFirst(text, n));
}

QString TextCut::shortened(const QString &text, int n, const QString &mark)
{
    const qsizetype units = unitsOfFirst(text, n);
    return units == text.size() ? text : text.left(units) + mark;
}
