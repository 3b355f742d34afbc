#include "platform/StartUp.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>

namespace StartUp {

QLocale RegionalLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return system;
}

void UseRegionalSettings()
{
    QLocale::setDefault(RegionalLocale());
}

namespace {

// Debian's tahomabd.ttf holds, for most letters, the regular outlines set on the bold advances:
// drawn, "bold" text looks thin and letter-spaced. A bold file counts only when its letters
// really are heavier than the regular ones; without it Qt emboldens the regular face.
bool drawsBolder(const QString &regularFile, const QString &boldFile)
{
    const QRawFont regular(regularFile, 100), bold(boldFile, 100);
    if (!regular.isValid() || !bold.isValid())
        return bold.isValid();
    for (const char *letter : {"n", "o", "H"}) {
        const QList<quint32> r = regular.glyphIndexesForString(QLatin1String(letter)),
                             b = bold.glyphIndexesForString(QLatin1String(letter));
        if (r.isEmpty() || b.isEmpty())
            continue;
        if (bold.pathForGlyph(b.first()).boundingRect().width() > regular.pathForGlyph(r.first()).boundingRect().width() * 1.05)
            return true;
    }
    return false;
}

quint16 readU16(const QByteArray &data, qsizetype at)
{
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

// The offset of a table of a TrueType file, or -1.
qsizetype tableOffset(const QByteArray &data, const char (&tag)[5])
{
    if (data.size() < 12)
        return -1;
    const int tables = readU16(data, 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        if (record + 16 > data.size())
            return -1;
        if (data.mid(record, 4) == QByteArray(tag)) {
            const qsizetype at = (qsizetype(readU16(data, record + 8)) << 16) | readU16(data, record + 10);
            return at < data.size() ? at : -1;
        }
    }
    return -1;
}

} // namespace

bool MendDottedCapitalI(QByteArray &fontData)
{
    const QRawFont font(fontData, 100);
    if (!font.isValid())
        return false;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(0x0130)));
    const qsizetype hhea = tableOffset(fontData, "hhea"), hmtx = tableOffset(fontData, "hmtx");
    if (glyphs.isEmpty() || glyphs.first() == 0 || hhea < 0 || hmtx < 0 || hhea + 36 > fontData.size())
        return false;
    const quint32 glyph = glyphs.first();
    const qsizetype entry = hmtx + 4 * qsizetype(glyph);
    if (glyph >= readU16(fontData, hhea + 34) || entry + 4 > fontData.size())
        return false;
    const int advance = readU16(fontData, entry);
    const int leftBearing = qint16(readU16(fontData, entry + 2));
    // The outline's right edge in font units.
    const QRawFont units(fontData, font.unitsPerEm());
    const int right = qRound(units.pathForGlyph(glyph).boundingRect().right());
    // fonts-wine's İ is a plain bar left on the serifed I's advance, which leaves a gap after
    // every İ of the Turkish captions; give it the bar's own width, its bearing on each side.
    if (leftBearing < 0 || right <= leftBearing || advance - right <= 2 * leftBearing)
        return false;
    const int mended = right + leftBearing;
    fontData[entry] = char(mended >> 8);
    fontData[entry + 1] = char(mended & 0xff);
    return true;
}

QStringList RegisterDesignFonts(const QString &folder)
{
    const QDir dir(folder);
    const QString regular = dir.filePath(QStringLiteral("tahoma.ttf"));
    const QString bold = dir.filePath(QStringLiteral("tahomabd.ttf"));
    QStringList files;
    if (QFile::exists(regular))
        files << regular;
    if (QFile::exists(bold) && (!QFile::exists(regular) || drawsBolder(regular, bold)))
        files << bold;
    QStringList registered;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray data = file.readAll();
        MendDottedCapitalI(data);
        if (QFontDatabase::addApplicationFontFromData(data) >= 0)
            registered << path;
    }
    return registered;
}

void Prepare()
{
    UseRegionalSettings();
    RegisterDesignFonts();
}

} // namespace StartUp
