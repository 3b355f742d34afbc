#include "platform/IniFile.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

struct IniText {
    QList<QByteArray> lines;  // without their line ends
    QByteArray eol = "\r\n";
    bool bom = false;
};

IniText splitLines(QByteArray data)
{
    IniText text;
    if (data.startsWith(Utf8Bom)) {
        text.bom = true;
        data.remove(0, Utf8Bom.size());
    }
    if (!data.contains("\r\n") && data.contains('\n'))
        text.eol = "\n";
    if (data.isEmpty())
        return text;
    text.lines = data.split('\n');
    if (data.endsWith('\n'))
        text.lines.removeLast();
    for (QByteArray &line : text.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return text;
}

// "[name]" gives name; anything else gives a null string.
QString sectionOf(const QByteArray &line)
{
    const QString t = QString::fromLocal8Bit(line).trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    QString name = t.mid(1, close - 1).trimmed();
    if (name.isNull())
        name = QLatin1String("");
    return name;
}

bool keyOf(const QByteArray &line, QString *key, QString *value)
{
    const QString t = QString::fromLocal8Bit(line);
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = t.left(eq).trimmed();
    QString v = t.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the first header line of `section`, or -1.
qsizetype findSection(const IniText &text, const QString &section)
{
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const QString name = sectionOf(text.lines[i]);
        if (!name.isNull() && sameName(name, section))
            return i;
    }
    return -1;
}

// One past the last line that belongs to the section whose header is at `header`.
qsizetype sectionEnd(const IniText &text, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < text.lines.size() && sectionOf(text.lines[i]).isNull())
        ++i;
    return i;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

namespace IniFile {

QString readString(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return defaultValue;
    const IniText text = splitLines(file.readAll());
    const qsizetype header = findSection(text, section);
    if (header < 0)
        return defaultValue;
    const qsizetype end = sectionEnd(text, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k, v;
        if (keyOf(text.lines[i], &k, &v) && sameName(k, key))
            return v;
    }
    return defaultValue;
}

bool writeString(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || hasLineBreak(section) || hasLineBreak(key)
        || hasLineBreak(value) || key.contains(QLatin1Char('=')) || section.contains(QLatin1Char(']')))
        return false;

    IniText text;
    QFile existing(path);
    if (existing.exists()) {
        // A file we cannot read is left alone: rewriting it would lose its other settings.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        text = splitLines(existing.readAll());
        existing.close();
    }

    const QByteArray keyLine = (key.trimmed() + QLatin1Char('=') + value).toLocal8Bit();
    const qsizetype header = findSection(text, section);
    if (header < 0) {
        text.lines.append(QByteArray("[") + section.trimmed().toLocal8Bit() + ']');
        text.lines.append(keyLine);
    } else {
        const qsizetype end = sectionEnd(text, header);
        qsizetype found = -1;
        qsizetype lastFilled = header;
        for (qsizetype i = header + 1; i < end; ++i) {
            QString k, v;
            if (found < 0 && keyOf(text.lines[i], &k, &v) && sameName(k, key))
                found = i;
            if (!text.lines[i].trimmed().isEmpty())
                lastFilled = i;
        }
        if (found >= 0)
            text.lines[found] = keyLine;
        else
            text.lines.insert(lastFilled + 1, keyLine);
    }

    QByteArray data = text.bom ? Utf8Bom : QByteArray();
    for (const QByteArray &line : std::as_const(text.lines))
        data += line + text.eol;

    QSaveFile out(path);
    out.setDirectWriteFallback(true);  // a folder we may not create files in, but a file we may write
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace IniFile
