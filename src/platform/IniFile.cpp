#include "platform/IniFile.h"

#include "platform/SystemReason.h"
#include "platform/TemporaryFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

// Writes every byte at the device's position (an unbuffered device, so that nothing waits in
// a buffer to fail later). A write that stops short (the disk filled up) reports no reason of
// its own, so the rest is tried again: that attempt fails with the system's reason.
bool writeAll(QFileDevice &file, const QByteArray &data, QString *reason)
{
    for (qint64 written = 0; written < data.size();) {
        const qint64 w = file.write(data.constData() + written, data.size() - written);
        if (w <= 0) {
            *reason = SystemReason::of(file);
            return false;
        }
        written += w;
    }
    return true;
}

// What was written is on the disk, or the system's reason why not (a file system that
// reserves space only when it writes the data out fails here).
bool syncToDisk(QFileDevice &file, QString *reason)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        *reason = SystemReason::text(errno);
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(reason);
#endif
    return true;
}

// The bytes of one page of the file's cache, or 0 where it is not known.
qsizetype pageSize()
{
#ifdef Q_OS_UNIX
    return qsizetype(std::max(0L, ::sysconf(_SC_PAGESIZE)));
#else
    return 0;
#endif
}

// Rewrites the file where it is, for a folder that takes no new file. With no second file there
// is nowhere to keep the old text while the new one goes over it, and the file's readers (the
// profile functions too) know no journal inside it. A kill stops a write only between the pages
// of the file's cache, never inside one, so only bytes that change within one page are written
// here; a change reaching over more than one page (only a file larger than a page has one) is
// refused, the file untouched. The file is first lengthened to what both texts need (blank lines
// after the old text, which readers pass over), so the new text then goes only into room the file
// already holds: a full disk stops the lengthening and the old text stays as it was. The changed
// bytes of the new text, padded with blank lines to that length, replace the old in one write,
// and the padding is cut last; a kill at any step leaves the old settings or the new ones whole.
bool rewriteInPlace(const QString &path, const QByteArray &data, QString *reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        *reason = SystemReason::of(file);
        return false;
    }
    const QByteArray old = file.readAll();
    const qint64 size = std::max(old.size(), data.size());
    QByteArray padded = data;
    padded.append(size - data.size(), '\n');
    const QByteArray lengthened = old + QByteArray(size - old.size(), '\n');
    qint64 first = 0;
    while (first < size && padded[first] == lengthened[first])
        ++first;
    const qsizetype page = pageSize();
    if (first < size && (page <= 0 || first / page != (size - 1) / page)) {
        *reason = QStringLiteral("%1 dosyasının klasörüne yeni dosya yazılamıyor ve dosya, yerinde yazılırken "
                                 "kesilirse bozulabilecek kadar büyük; dosya değiştirilmedi.")
                      .arg(QFileInfo(path).fileName());
        return false;
    }
    if (size > old.size()
        && (!file.seek(old.size()) || !writeAll(file, QByteArray(size - old.size(), '\n'), reason)
            || !syncToDisk(file, reason))) {
        file.resize(old.size());
        return false;
    }
    if (!file.seek(first) || !writeAll(file, padded.mid(first), reason) || !syncToDisk(file, reason)) {
        // The room was there, so this is a device error: the old text goes back if it can.
        QString ignored;
        if (file.seek(first) && writeAll(file, lengthened.mid(first), &ignored))
            file.resize(old.size());
        return false;
    }
    // The new settings are whole already; a padding that stays is blank lines.
    if (file.resize(data.size()))
        syncToDisk(file, reason);
    return true;
}

// Where a save puts the new text: the file a symbolic link at `path` names, so that the link
// stays; `path` itself when it names no file.
QString placeOf(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
}

// Removes the temporaries that saves of the file at `place` left when they were killed part-way,
// never one that a save running now holds.
void removeStaleTemporaries(const QString &place)
{
    const QFileInfo info(place);
    TemporaryFiles::removeStale(info.absolutePath(), QRegularExpression::escape(info.fileName()));
}

// Writes `data` to the temporary held by `making` and gives it the name `place` with rename(2),
// which replaces the old file in one step and never copies over it.
bool writeAndPlace(const TemporaryFiles::Making &making, const QString &place, const QByteArray &data,
                   const QFileInfo &existing, QString *reason)
{
    QFile out;
    if (!out.open(making.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        *reason = SystemReason::of(out);
        return false;
    }
    if (existing.exists())
        out.setPermissions(existing.permissions());
    if (!writeAll(out, data, reason) || !syncToDisk(out, reason))
        return false;
    if (std::rename(QFile::encodeName(making.path()).constData(), QFile::encodeName(place).constData()) != 0) {
        *reason = SystemReason::text(errno);
        return false;
    }
    return true;
}

// Puts `data` in the file's place only once every byte of it is on the disk: written to a
// temporary file beside it, held while it is made, that then takes its name. A save killed
// before that leaves the temporary, which the next read or save of the file removes. Otherwise
// the file stays as it was and `error` gets the system's reason.
bool replaceContents(const QString &path, const QByteArray &data, QString *error)
{
    QString reason;
    const QString place = placeOf(path);
    const QFileInfo existing(place);
    // A file we may not write is not replaced either.
    if (!existing.exists() || existing.isWritable()) {
        TemporaryFiles::Making making(place);
        if (making.isOpen()) {
            if (writeAndPlace(making, place, data, existing, &reason))
                return true;
            QFile::remove(making.path());
            if (error)
                *error = reason;
            return false;
        }
        reason = making.errorString();
    }
    // A folder that takes no new file, holding a file we may write.
    if (existing.exists() && rewriteInPlace(place, data, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

} // namespace

namespace IniFile {

QString readString(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    removeStaleTemporaries(placeOf(path));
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

bool writeString(const QString &path, const QString &section, const QString &key, const QString &value,
                 QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || key.contains(QLatin1Char('='))
        || section.contains(QLatin1Char(']')))
        return fail(QStringLiteral("Geçersiz bölüm ya da anahtar adı."));
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return fail(QStringLiteral("Değer satır sonu içeremez."));

    if (QFileInfo(path).isDir())
        return fail(SystemReason::text(EISDIR));
    removeStaleTemporaries(placeOf(path));
    IniText text;
    QFile existing(path);
    if (existing.exists()) {
        // A file we cannot read is left alone: rewriting it would lose its other settings.
        if (!existing.open(QIODevice::ReadOnly))
            return fail(SystemReason::of(existing));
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

    return replaceContents(path, data, error);
}

} // namespace IniFile
